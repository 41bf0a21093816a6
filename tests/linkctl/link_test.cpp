// SPDX-License-Identifier: MIT
// The link record, the class tags and the condition evaluator.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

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

}  // namespace
