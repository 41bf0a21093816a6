// SPDX-License-Identifier: MIT
// The link record, the class tags and the condition evaluator.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "linkctl/extend.h"
#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// A tag is known by its address and not by its text, so the checks compare pointers.
TEST(TLinkInfo, EachSourceClassFillsItsOwnFixedTagAndItself) {
  TLinkCheckBoxes boxes(TRect(0, 0, 10, 1), Items({"a"}));
  TLinkRadioButtons radios(TRect(0, 0, 10, 1), Items({"a"}));
  TLinkInputLine line(TRect(0, 0, 10, 1), 20);
  TLinkGate gate(1, 1, nullptr, nullptr);
  // A set drops duplicates: four entries remain only if the four addresses differ.
  const std::set<PLinkTag> tags{&TLinkCheckBoxes::Tag, &TLinkRadioButtons::Tag,
                                &TLinkInputLine::Tag, &TLinkGate::Tag};
  EXPECT_EQ(tags.size(), 4u);
  EXPECT_EQ(boxes.Info.Kind, &TLinkCheckBoxes::Tag);
  EXPECT_EQ(radios.Info.Kind, &TLinkRadioButtons::Tag);
  EXPECT_EQ(line.Info.Kind, &TLinkInputLine::Tag);
  EXPECT_EQ(gate.Info.Kind, &TLinkGate::Tag);
  EXPECT_EQ(boxes.Info.Source, &boxes);
  EXPECT_EQ(radios.Info.Source, &radios);
  EXPECT_EQ(line.Info.Source, &line);
  EXPECT_EQ(gate.Info.Source, &gate);
  // A derived class keeps the tag of the constructor that filled Info.
  struct TMyBoxes : TLinkCheckBoxes {
    using TLinkCheckBoxes::TLinkCheckBoxes;
  } mine(TRect(0, 0, 10, 1), Items({"a"}));
  EXPECT_EQ(mine.Info.Kind, &TLinkCheckBoxes::Tag);
  EXPECT_EQ(cmLinkState, 65000);
  EXPECT_EQ(cmLinkQuery, 65001);
}

// Every case sets the state of all the sources, but only the one named by Info may decide the
// outcome.
TEST(EvaluateLink, DecidesEachKindFromTheSourcesStateNow) {
  TLinkCheckBoxes boxes(TRect(0, 0, 10, 1), Items({"a"}));
  TLinkRadioButtons radios(TRect(0, 0, 10, 1), Items({"a"}));
  TLinkInputLine line(TRect(0, 0, 10, 1), 20);
  TLinkGate gate(1, 1, nullptr, nullptr);
  // The record points at real check boxes whose value 5 would satisfy match 4, yet an unknown tag
  // must leave the outcome as it was.
  static const TLinkTag foreign{"foreign"};
  TLinkInfo unknown{&foreign, &boxes};

  struct TCase {
    const char* Name;
    const TLinkInfo* Info;
    std::int32_t Value;  // check boxes and radio buttons
    const char* Text;    // input line
    bool GateResult;
    std::uint16_t Match;
    // The two differ only for the unknown tag, where the starting value survives; a known kind
    // overwrites it.
    bool FromFalse, FromTrue;  // the outcome starting false, and starting true
  };
  // Check boxes hold when any bit is shared: 5 & 4 is 4, but 5 & 2 is 0. Radio buttons need
  // equality over 32 bits with the match widened without sign, so 65535 equals 0xFFFF while -1
  // does not, and 65536 is not 0. Lines and gates ignore the match: a line holds when it has any
  // text, even one blank, and a gate gives its Result.
  const TCase cases[] = {
      {"boxes 5, match 4", &boxes.Info, 5, "", false, 4, true, true},
      {"boxes 5, match 2", &boxes.Info, 5, "", false, 2, false, false},
      {"boxes 5, match 0", &boxes.Info, 5, "", false, 0, false, false},
      {"boxes 5, match 0xFFFF", &boxes.Info, 5, "", false, 0xFFFF, true, true},
      {"boxes 65536: bit 16 is out of any match", &boxes.Info, 65536, "", false, 0xFFFF, false,
       false},
      {"boxes -1, match 0x8000: zero extension", &boxes.Info, -1, "", false, 0x8000, true, true},
      {"radios 2, match 2", &radios.Info, 2, "", false, 2, true, true},
      {"radios 2, match 3", &radios.Info, 2, "", false, 3, false, false},
      {"radios 65535, match 0xFFFF: not -1", &radios.Info, 65535, "", false, 0xFFFF, true, true},
      {"radios -1, match 0xFFFF", &radios.Info, -1, "", false, 0xFFFF, false, false},
      {"radios 65536, match 0", &radios.Info, 65536, "", false, 0, false, false},
      {"line empty", &line.Info, 0, "", false, 1, false, false},
      {"line of one blank", &line.Info, 0, " ", false, 0, true, true},
      {"line filled", &line.Info, 0, "text", false, 7, true, true},
      {"gate true", &gate.Info, 0, "", true, 0, true, true},
      {"gate false", &gate.Info, 0, "", false, 9, false, false},
      {"unknown tag", &unknown, 5, "x", true, 4, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    boxes.Value = c.Value;
    radios.Value = c.Value;
    SetText(line, c.Text);
    gate.Result = c.GateResult;
    for (bool start : {false, true}) {
      // The byte itself: exactly 0 or 1.
      bool outcome = start;
      EvaluateLink(*c.Info, c.Match, outcome);
      const bool expected = start ? c.FromTrue : c.FromFalse;
      // A result such as 5 & 4 stored unreduced would leave the byte 4. Reading that through a
      // bool is undefined, so the byte is copied out and compared as a number.
      unsigned char raw;
      std::memcpy(&raw, &outcome, 1);
      EXPECT_EQ(raw, expected ? 1 : 0) << "starting " << start;
    }
  }
}

// Followers recognise an announcement by its record: anything else is not one.
TEST(LinkState, IsTheRecordOfACmLinkStateBroadcastWithASourceOnly) {
  TLinkCheckBoxes boxes(TRect(0, 0, 10, 1), Items({"a"}));
  TLinkInfo sourceless{&TLinkCheckBoxes::Tag, nullptr};
  struct TCase {
    const char* Name;
    std::uint16_t What;
    std::uint16_t Command;
    TLinkInfo* Info;
    bool IsState;
  };
  const TCase cases[] = {
      {"announcement", evBroadcast, cmLinkState, &boxes.Info, true},
      {"query", evBroadcast, cmLinkQuery, &boxes.Info, false},
      {"other broadcast", evBroadcast, cmCommandSetChanged, &boxes.Info, false},
      {"command of the same number", evCommand, cmLinkState, &boxes.Info, false},
      {"no record", evBroadcast, cmLinkState, nullptr, false},
      {"record without source", evBroadcast, cmLinkState, &sourceless, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEvent event;
    event.What = c.What;
    event.Command = c.Command;
    event.InfoPtr = c.Info;
    EXPECT_EQ(LinkState(event), c.IsState ? c.Info : nullptr);
    EXPECT_EQ(LinkStateFrom(event, &boxes), c.IsState ? c.Info : nullptr);
    EXPECT_EQ(LinkStateFrom(event, nullptr), nullptr);
  }
}

// Until a source answers, a follower is as Match > 0 says: with no source
// that is the state it keeps.
TEST(Followers, StartAsIfTheConditionHeldExactlyForAPositiveMatch) {
  const struct {
    std::int32_t Match;
    bool Active;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {0x10000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Match);
    TDepInputLine line(TRect(0, 0, 10, 1), 10, c.Match, 1, nullptr);
    TDepButton button(TRect(0, 0, 10, 2), "~b~", 100, bfNormal, c.Match, 1, nullptr);
    TDepCheckBoxes boxes(TRect(0, 0, 10, 2), Items({"a", "b"}), c.Match, 2, nullptr);
    TDepRadioButtons radios(TRect(0, 0, 10, 2), Items({"a", "b"}), c.Match, -2, nullptr);
    const TLinkFollower follower(nullptr, c.Match);
    EXPECT_EQ(line.Active, c.Active);
    EXPECT_EQ(line.GetState(sfDisabled), !c.Active);
    EXPECT_EQ(button.Active, c.Active);
    EXPECT_EQ(button.GetState(sfDisabled), !c.Active);
    EXPECT_EQ(boxes.Active, c.Active);
    EXPECT_EQ(boxes.ButtonState(1), c.Active);  // enabled while it holds
    EXPECT_EQ(radios.Active, c.Active);
    EXPECT_EQ(radios.ButtonState(1), !c.Active);  // disabled while it holds
    EXPECT_EQ(follower.Active(), c.Active);
  }
}

// A copy that fills its whole room holds every byte and is compared whole;
// a longer text is cut to the room and still differs from what was kept.
TEST(TLinkText, AFullCopyIsKeptWholeAndComparedToTheLastByte) {
  constexpr std::size_t room = 23;
  const std::string full(room, 'f');
  TLinkText text;
  text.Reserve(room);
  EXPECT_STREQ(text, "");
  text.Assign(full.c_str());
  EXPECT_EQ(std::string(text), full);
  std::string last = full;
  last.back() = 'g';
  const struct {
    const char* Name;
    std::string Text;
    bool Differs;
  } cases[] = {
      {"the same", full, false},
      {"last byte changed", last, true},
      {"one byte shorter", full.substr(0, room - 1), true},
      {"one byte longer", full + "f", true},
      {"empty", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(text.Differs(c.Text.c_str()), c.Differs);
  }
  text.Assign((full + "xyz").c_str());
  EXPECT_EQ(std::string(text), full);
  EXPECT_TRUE(text.Differs((full + "xyz").c_str()));
  text.Assign("short");
  EXPECT_STREQ(text, "short");
  EXPECT_FALSE(text.Differs("short"));
}

// A copy follows a paste key by key from where each key changed the line,
// and one that fell behind (keys it was not given) takes the whole text
// again: the bytes it missed are not left out.
TEST(TLinkText, ACopyFollowsAPasteAlsoAfterFallingBehind) {
  TGroup group(TRect(0, 0, 30, 2));
  auto* line = new TInputLine(TRect(0, 0, 20, 1), 20);
  group.Insert(line);
  line->SetState(sfSelected, true);
  TLinkText text;
  text.Reserve(20);
  auto paste = [&](char c, TPaste part) {
    TEvent key;
    key.SetKey(static_cast<std::uint16_t>(c));
    key.Paste = part;
    line->HandleEvent(key);
  };
  paste('a', TPaste::First);
  EXPECT_TRUE(text.Differs(*line));
  text.Assign(*line);
  for (char c : std::string("bc")) {
    paste(c, TPaste::More);
    EXPECT_TRUE(text.Differs(*line));
    text.Assign(*line);
    EXPECT_STREQ(text, line->Data);
    EXPECT_FALSE(text.Differs(*line));
  }
  for (char c : std::string("defg")) paste(c, TPaste::More);  // the copy not told
  ASSERT_STREQ(line->Data, "abcdefg");
  EXPECT_TRUE(text.Differs(*line));
  text.Assign(*line);
  EXPECT_STREQ(text, "abcdefg");
  EXPECT_FALSE(text.Differs(*line));
}

// Before Reserve there is no room: the copy stays empty whatever it is
// given, a line in the middle of a paste included.
TEST(TLinkText, WithoutRoomItStaysEmptyWhateverItIsGiven) {
  TLinkText text;
  text.Assign("abc");
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(text.Differs("abc"));
  EXPECT_FALSE(text.Differs(""));
  // A line of no room, its paste refused key by key.
  TGroup group(TRect(0, 0, 20, 2));
  auto* line = new TInputLine(TRect(0, 0, 10, 1), 0);
  group.Insert(line);
  line->SetState(sfSelected, true);
  for (TPaste part : {TPaste::First, TPaste::More}) {
    TEvent key;
    key.SetKey('a');
    key.Paste = part;
    line->HandleEvent(key);
    EXPECT_STREQ(line->Data, "");
    EXPECT_FALSE(text.Differs(*line));
    text.Assign(*line);
    EXPECT_STREQ(text, "");
  }
}

// A copy that follows a line key by key through a paste, as a linked line's
// does: a text the program sets in the middle of the paste is a new line,
// so the next key, whatever it types, brings the copy the whole of it.
TEST(TLinkText, FollowsALineWhoseTextIsSetInTheMiddleOfAPaste) {
  const struct {
    const char* Name;
    const char* Piece;  // of the paste, after the text was set
    const char* Text;
  } cases[] = {
      {"a piece that types", "d", "d"},
      {"a piece that types nothing", "\x01", "xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGroup group(TRect(0, 0, 20, 2));
    auto* line = new TInputLine(TRect(0, 0, 10, 1), 10);
    group.Insert(line);
    line->SetState(sfSelected, true);
    TLinkText copy;
    copy.Reserve(10);
    const auto key = [&](const char* text, TPaste part) {
      TEvent e;
      e.SetKey(0);
      e.Text.Assign(text);
      e.Paste = part;
      line->HandleEvent(e);
      if (copy.Differs(*line)) copy.Assign(*line);
    };
    key("a", TPaste::First);
    key("b", TPaste::More);
    key("c", TPaste::More);
    ASSERT_STREQ(copy, "abc");
    line->SetText("xyz");
    key(c.Piece, TPaste::More);
    EXPECT_STREQ(line->Data, c.Text);
    EXPECT_STREQ(copy, c.Text);
  }
}

}  // namespace
