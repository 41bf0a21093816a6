// SPDX-License-Identifier: MIT
// The dependent input line and button: first state, polarity, what moves
// them and what does not, their palettes, and the inactive button's deafness.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

using TCountedLine = TCounted<TDepInputLine>;
using TCountedButton = TCounted<TDepButton>;

// A check-box source with two items and a second one, in a plain group.
struct TDepGroup : ::testing::Test {
  TGroup Group{TRect(0, 0, 60, 10)};
  PLinkCheckBoxes Boxes = Add(new TLinkCheckBoxes(TRect(0, 0, 10, 2), Items({"a", "b"})));
  PLinkCheckBoxes OtherBoxes = Add(new TLinkCheckBoxes(TRect(0, 2, 10, 4), Items({"c"})));
  template <class T>
  T* Add(T* v) {
    Group.Insert(v);
    return v;
  }
};

TEST_F(TDepGroup, LinesAndButtonsFollowThePolarityOfSense) {
  struct TCase {
    std::int32_t Sense;
    bool LineEnabled[2];  // outcome false, outcome true
    bool ButtonEnabled[2];
  };
  const TCase cases[] = {
      {1, {false, true}, {false, true}},  {5000, {false, true}, {false, true}},
      {0, {true, true}, {false, true}},  // a line with Sense 0 is never disabled
      {-1, {true, false}, {true, false}}, {INT_MIN, {true, false}, {true, false}},
  };
  for (const TCase& c : cases) {
    for (bool startTicked : {false, true}) {
      SCOPED_TRACE("sense " + std::to_string(c.Sense) + (startTicked ? " ticked" : " clear"));
      SetWord(*Boxes, startTicked ? 1 : 0);
      auto* line = Add(new TCountedLine(TRect(12, 0, 30, 1), 20, 1, c.Sense, Boxes));
      auto* button =
          Add(new TCountedButton(TRect(12, 2, 30, 4), "~O~K", 200, bfNormal, 1, c.Sense, Boxes));
      bool outcome = startTicked;
      // From the constructor's query, then after each switch of the source.
      for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(line->Active, outcome) << step;
        EXPECT_EQ(!line->GetState(sfDisabled), c.LineEnabled[outcome]) << step;
        EXPECT_EQ(button->Active, c.ButtonEnabled[outcome]) << step;
        EXPECT_EQ(!button->GetState(sfDisabled), c.ButtonEnabled[outcome]) << step;
        // Exactly one state change and one redraw per switch, Sense 0 included.
        EXPECT_EQ(line->Draws, step) << step;
        EXPECT_EQ(line->DisabledSets, step) << step;
        EXPECT_EQ(button->Draws, step) << step;
        outcome = !outcome;
        SetWord(*Boxes, outcome ? 1 : 0);
      }
      Group.Remove(line);
      Group.Remove(button);
      delete line;
      delete button;
    }
  }
}

TEST_F(TDepGroup, AnnouncementsOfOtherSourcesAndRepeatsChangeNothing) {
  auto* line = Add(new TCountedLine(TRect(12, 0, 30, 1), 20, 1, 1, Boxes));
  auto* button = Add(new TCountedButton(TRect(12, 2, 30, 4), "B", 200, bfNormal, 1, -1, Boxes));
  SetWord(*Boxes, 1);
  line->ResetCounts();
  button->ResetCounts();
  ASSERT_TRUE(line->Active);
  ASSERT_FALSE(button->Active);
  SetWord(*Boxes, 3);       // item b as well: the outcome for mask 1 stays true
  SetWord(*Boxes, 3);       // a plain repeat
  SetWord(*OtherBoxes, 0);  // another source of the same class, whose outcome would differ
  // A record claiming the followed source but of a kind nobody knows: the
  // outcome is left alone, which for a negative Sense must not flip Active.
  static const TLinkTag foreign{"foreign"};
  TLinkInfo unknown{&foreign, Boxes};
  Message(&Group, evBroadcast, cmLinkState, &unknown);
  Message(&Group, evBroadcast, cmLinkState, nullptr);
  EXPECT_EQ(line->Draws + line->DisabledSets + button->Draws + button->DisabledSets, 0);
  EXPECT_TRUE(line->Active);
  EXPECT_FALSE(button->Active);
  EXPECT_FALSE(line->GetState(sfDisabled));
  EXPECT_TRUE(button->GetState(sfDisabled));
}

TEST(TDepInputLine, FirstStateComesFromMatchAndStaysWithoutAnAnsweringSource) {
  struct TCase {
    std::int32_t Match;
    bool Active;
  };
  const TCase cases[] = {{1, true},     {0, false},      {-1, false},
                         {65536, true}, {INT_MAX, true}, {INT_MIN, false}};
  TInputLine notASource(TRect(0, 0, 5, 1), 5);
  TGroup group(TRect(0, 0, 40, 5));
  auto* boxes = new TLinkCheckBoxes(TRect(0, 0, 5, 1), Items({"x"}));
  group.Insert(boxes);
  for (const TCase& c : cases) {
    for (PView source : {static_cast<PView>(nullptr), static_cast<PView>(&notASource)}) {
      SCOPED_TRACE(std::to_string(c.Match) + (source ? " plain line" : " nil"));
      auto* positive = new TDepInputLine(TRect(0, 1, 9, 2), 9, c.Match, 1, source);
      auto* negative = new TDepInputLine(TRect(10, 1, 19, 2), 9, c.Match, -1, source);
      auto* button = new TDepButton(TRect(20, 1, 30, 3), "B", 200, bfNormal, c.Match, 1, source);
      for (PView v :
           {static_cast<PView>(positive), static_cast<PView>(negative), static_cast<PView>(button)})
        group.Insert(v);
      for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(positive->Active, c.Active);
        EXPECT_EQ(negative->Active, c.Active);
        EXPECT_EQ(button->Active, c.Active);
        EXPECT_EQ(positive->GetState(sfDisabled), !c.Active);
        EXPECT_EQ(negative->GetState(sfDisabled), c.Active);
        EXPECT_EQ(button->GetState(sfDisabled), !c.Active);
        SetWord(*boxes, 1);  // the group's traffic concerns none of them
      }
      for (PView v : {static_cast<PView>(positive), static_cast<PView>(negative),
                      static_cast<PView>(button)}) {
        group.Remove(v);
        delete v;
      }
    }
  }
}

TEST(TDepInputLine, TheEvaluatorGetsTheLow16BitsOfMatch) {
  TGroup group(TRect(0, 0, 40, 5));
  auto* boxes = new TLinkCheckBoxes(TRect(0, 0, 5, 1), Items({"x"}));
  auto* radios = new TLinkRadioButtons(TRect(0, 1, 5, 2), Items({"x"}));
  group.Insert(boxes);
  group.Insert(radios);
  struct TCase {
    const char* Name;
    PView Source;
    std::int32_t Match;
    std::int32_t Value;
    bool Active;
  };
  const TCase cases[] = {
      {"boxes, 65536: the empty mask", boxes, 65536, 0xFFFF, false},
      {"boxes, -1: mask 0xFFFF", boxes, -1, 1, true},
      {"radios, 65536: item 0", radios, 65536, 0, true},
      {"radios, 65537: item 1", radios, 65537, 0, false},
      {"radios, -1: item 65535", radios, -1, 65535, true},
      {"radios, -1: not item -1", radios, -1, -1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto& cluster = static_cast<TCluster&>(*c.Source);
    cluster.Value = c.Value;
    TDepInputLine line(TRect(0, 2, 10, 3), 10, c.Match, 1, c.Source);
    EXPECT_EQ(line.Active, c.Active);
    cluster.Value = 0;
  }
}

// A palette pointer kept by one control keeps its entries when another
// control of the class, in the other look, is asked afterwards.
TEST(TDepPalettes, AKeptPointerIsNotRewrittenByAnotherInstance) {
  TDepInputLine offLine(TRect(0, 0, 10, 1), 10, 0, 1, nullptr);
  TDepInputLine onLine(TRect(0, 0, 10, 1), 10, 1, 1, nullptr);
  TDepButton offButton(TRect(0, 0, 10, 2), "B", 200, bfNormal, 0, 1, nullptr);
  TDepButton onButton(TRect(0, 0, 10, 2), "B", 200, bfNormal, 1, 1, nullptr);
  TDepLabel offLabel(TRect(0, 0, 10, 1), "~L~", &offLine);
  TDepLabel onLabel(TRect(0, 0, 10, 1), "~L~", &onLine);
  struct TCase {
    const char* Name;
    const TView& Kept;
    const TView& Other;
    std::vector<int> Entries;
  };
  const TCase cases[] = {
      {"input line", offLine, onLine, {31, 1, 1, 13}},
      {"button", offButton, onButton, {13, 13, 13, 13, 13, 13, 13, 15}},
      {"label", offLabel, onLabel, {7, 8, 7, 8}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PPalette kept = c.Kept.GetPalette();
    c.Other.GetPalette();
    std::vector<int> entries;
    for (int i = 1; i <= kept->Len; ++i) entries.push_back((*kept)[i]);
    EXPECT_EQ(entries, c.Entries);
  }
}

TEST(TDepInputLine, PaletteFollowsTheDisabledState) {
  TDepInputLine line(TRect(0, 0, 10, 1), 10, 1, 1, nullptr);
  EXPECT_EQ(PaletteOf(line), (std::vector<int>{19, 19, 20, 21}));
  line.SetState(sfDisabled, true);
  EXPECT_EQ(PaletteOf(line), (std::vector<int>{31, 1, 1, 13}));
  // Sense 0: the outcome never disables the line, so it keeps the colours.
  TDepInputLine neutral(TRect(0, 0, 10, 1), 10, 0, 0, nullptr);
  EXPECT_EQ(PaletteOf(neutral), (std::vector<int>{19, 19, 20, 21}));
}

TEST(TDepButton, PaletteFollowsActiveNotTheState) {
  TDepButton button(TRect(0, 0, 10, 2), "B", 200, bfNormal, 1, 1, nullptr);
  const std::vector<int> active{10, 11, 12, 13, 14, 14, 14, 15};
  const std::vector<int> inactive{13, 13, 13, 13, 13, 13, 13, 15};
  EXPECT_EQ(PaletteOf(button), active);
  button.SetState(sfDisabled, true);  // as a disabled command would
  EXPECT_EQ(PaletteOf(button), active);
  button.Active = false;
  button.SetState(sfDisabled, false);
  EXPECT_EQ(PaletteOf(button), inactive);
  // The title is the platform button's, cut to 80 characters.
  TDepButton longer(TRect(0, 0, 10, 2), std::string(100, 't'), 200, bfNormal, 1, 1, nullptr);
  EXPECT_EQ(longer.Title, std::string(80, 't'));
}

// In a dialog on a running program: the source is a check box, the
// followers a line and a default button with a hot key.
struct TDepDialog : TDialogTest {
  static constexpr std::uint16_t cmPress = 200;
  struct TPressed : TDepButton {
    using TDepButton::TDepButton;
    void Press() override { ++Presses; }
    int Presses = 0;
  };
  PLinkCheckBoxes Box = nullptr;
  PInputLine Plain = nullptr;
  PDepInputLine Line = nullptr;
  TPressed* Button = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    TView::EnableCommand(cmPress);
    Box = Add(new TLinkCheckBoxes(TRect(2, 2, 20, 3), Items({"~s~witch"})));
    Plain = Add(new TInputLine(TRect(2, 4, 20, 5), 20));
    Line = Add(new TDepInputLine(TRect(2, 6, 20, 7), 20, 1, 1, Box));
    Button = Add(new TPressed(TRect(2, 8, 14, 10), "~H~allo", cmPress, bfDefault, 1, 1, Box));
    Plain->Focus();
  }
  // Tries the four ways to work the button; yields the presses they made.
  int TryButton() {
    const int before = Button->Presses;
    Click(Button, 3, 0);
    Key(kbAltH);
    Key(kbEnter);  // cmDefault to the default button
    Run();
    Message(Dialog, evBroadcast, cmDefault, nullptr);
    return Button->Presses - before;
  }
};

TEST_F(TDepDialog, AnInactiveButtonIgnoresClicksHotKeyDefaultAndTheCommandSet) {
  ASSERT_FALSE(Button->Active);
  EXPECT_EQ(TryButton(), 0);
  // The command set says enabled; the inactive button does not listen.
  Message(Dialog, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_TRUE(Button->GetState(sfDisabled));
  Plain->Focus();

  SetWord(*Box, 1);
  ASSERT_TRUE(Button->Active);
  EXPECT_FALSE(Button->GetState(sfDisabled));
  Plain->Focus();
  EXPECT_EQ(TryButton(), 4);
  // Active, it follows the command set as the platform button does.
  TView::DisableCommand(cmPress);
  Message(Dialog, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_TRUE(Button->GetState(sfDisabled));
  EXPECT_TRUE(Button->Active);
  TView::EnableCommand(cmPress);
  Message(Dialog, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_FALSE(Button->GetState(sfDisabled));
}

TEST_F(TDepDialog, TheLineSwitchesDuringTheClickAndDrawsInItsOwnColours) {
  SetText(*Line, "kept");
  bool enabledAfterClick = false;
  Click(Box, 3, 0);
  Check([&] { enabledAfterClick = !Line->GetState(sfDisabled); });
  Click(Box, 3, 0);
  Run();
  EXPECT_TRUE(enabledAfterClick);
  EXPECT_TRUE(Line->GetState(sfDisabled));
  EXPECT_STREQ(Line->Data, "kept");
  // The text of the unfocused line: the disabled cluster item colour while
  // disabled, the plain input line colour while enabled.
  EXPECT_EQ(CharAt(Line, 1, 0), 'k');
  EXPECT_EQ(AttrAt(Line, 1, 0), Dialog->GetColor(31) & 0xFF);
  SetWord(*Box, 1);
  EXPECT_EQ(AttrAt(Line, 1, 0), Dialog->GetColor(19) & 0xFF);
  EXPECT_NE(Dialog->GetColor(19), Dialog->GetColor(31));
}

TEST_F(TDepDialog, ALineFollowingALineSourceIsOnWhileTheSourceHoldsText) {
  auto* source = Add(new TLinkInputLine(TRect(30, 2, 50, 3), 20));
  auto* dep = Add(new TDepInputLine(TRect(30, 4, 50, 5), 20, 0, 1, source));
  EXPECT_TRUE(dep->GetState(sfDisabled));
  source->Focus();
  std::vector<bool> enabled;
  for (std::uint16_t k : {std::uint16_t{'a'}, std::uint16_t{' '}, kbBack, kbBack}) {
    Key(k);
    Check([&] { enabled.push_back(!dep->GetState(sfDisabled)); });
  }
  Run();
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false}));
}

}  // namespace
