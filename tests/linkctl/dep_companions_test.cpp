// SPDX-License-Identifier: MIT
// The dependent label and history icon: inert and plain while their line is
// disabled, passing every announcement on to it before they redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/linkctl/link_fixture.h"
#include "tv/controls/history_window.h"

namespace {

using namespace tv;
using namespace linktest;

// Draws counted, and the line's disabled state seen at each draw.
template <class TBase>
class TWatched : public TBase {
 public:
  using TBase::TBase;
  void Draw() override {
    if (this->Link != nullptr) SeenDisabled.push_back(this->Link->GetState(sfDisabled));
    TBase::Draw();
  }
  std::vector<bool> SeenDisabled;
};

// The check box switches the line; history and label are inserted after
// the line, as in a dialog built in reading order, so the dialog's delivery
// reaches them before the line.
struct TCompanions : TDialogTest {
  PLinkCheckBoxes Box = nullptr;
  PInputLine Other = nullptr;
  TCounted<TDepInputLine>* Line = nullptr;
  TWatched<TDepHistory>* History = nullptr;
  TWatched<TDepLabel>* Label = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    ClearHistory();
    Box = Add(new TLinkCheckBoxes(TRect(1, 4, 18, 5), Items({"~e~inschalten"})));
    Other = Add(new TInputLine(TRect(1, 8, 18, 9), 20));
    Line = Add(new TCounted<TDepInputLine>(TRect(29, 4, 62, 5), 64, 1, 1, Box));
    History = Add(new TWatched<TDepHistory>(TRect(62, 4, 65, 5), Line, 1));
    Label = Add(new TWatched<TDepLabel>(TRect(19, 4, 28, 5), "E~in~gabe:", Line));
    Other->Focus();
  }
  void TearDown() override {
    TDialogTest::TearDown();
    ClearHistory();
  }
  bool WindowOpen() const { return dynamic_cast<PHistoryWindow>(Dialog->Current) != nullptr; }
  // The label's cells for the text around the hot letter and the letter.
  std::pair<std::uint8_t, std::uint8_t> LabelColours() {
    int hot = -1;
    for (int x = 0; x < Label->Size.X; ++x)
      if (CharAt(Label, x, 0) == 'i') hot = x;
    EXPECT_GT(hot, 0);
    return {AttrAt(Label, hot - 1, 0), AttrAt(Label, hot, 0)};
  }
};

TEST_F(TCompanions, TheLabelIgnoresClickAndHotKeyAndDropsItsHighlightWhileTheLineIsOff) {
  for (bool on : {false, true, false}) {
    SCOPED_TRACE(on ? "line enabled" : "line disabled");
    SetWord(*Box, on ? 1 : 0);
    ASSERT_EQ(Line->GetState(sfDisabled), !on);
    EXPECT_EQ(PaletteOf(*Label),
              on ? (std::vector<int>{7, 8, 9, 9}) : (std::vector<int>{7, 8, 7, 8}));
    const auto [text, letter] = LabelColours();
    if (on)
      EXPECT_NE(text, letter);
    else
      EXPECT_EQ(text, letter);

    std::vector<PView> focus;
    Other->Focus();
    Click(Label, 1, 0);
    Check([&] { focus.push_back(Dialog->Current); });
    Check([&] { Other->Focus(); });
    Key(kbAltI);
    Check([&] { focus.push_back(Dialog->Current); });
    Run();
    const PView expected = on ? static_cast<PView>(Line) : Other;
    EXPECT_EQ(focus, (std::vector<PView>{expected, expected}));
  }
}

TEST_F(TCompanions, TheLabelStaysLitWhenItsFocusedLineIsSwitchedOffUntilItIsBack) {
  SetWord(*Box, 1);
  Line->Focus();
  EXPECT_TRUE(Label->Light);
  SetWord(*Box, 0);  // the program switches the focused line off
  Other->Focus();
  EXPECT_TRUE(Label->Light);
  SetWord(*Box, 1);
  EXPECT_TRUE(Label->Light);
  Line->Focus();
  Other->Focus();
  EXPECT_FALSE(Label->Light);
}

TEST_F(TCompanions, TheHistoryIsBlankAndInertWhileTheLineIsOff) {
  const std::uint8_t sides = Dialog->GetColor(23) & 0xFF;
  SetText(*Line, "typed");
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "line enabled" : "line disabled");
    SetWord(*Box, on ? 1 : 0);
    const char32_t disabledIcon[3] = {U' ', U' ', U' '};
    const char32_t icon[3] = {U'▐', U'↓', U'▌'};
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(CharAt(History, x, 0), on ? icon[x] : disabledIcon[x]) << x;
      if (!on) {
        EXPECT_EQ(AttrAt(History, x, 0), sides) << x;
      }
    }
    Message(Dialog, evBroadcast, cmRecordHistory, nullptr);
    EXPECT_EQ(HistoryCount(1), on ? 1 : 0);
    bool opened = false;
    Click(History, 1, 0);
    Check([&] { opened = WindowOpen(); });
    Key(kbEsc);
    Run();
    EXPECT_EQ(opened, on);
    EXPECT_FALSE(WindowOpen());
  }
}

TEST_F(TCompanions, OneAnnouncementReachesTheLineThriceAndChangesItOnce) {
  Line->ResetCounts();
  Label->SeenDisabled.clear();  // drawn when inserted
  History->SeenDisabled.clear();
  SetWord(*Box, 1);
  EXPECT_EQ(Line->DisabledSets, 1);
  EXPECT_EQ(Line->Draws, 1);
  // Label and history were reached first and passed it on: they drew the
  // line's new state.
  EXPECT_EQ(Label->SeenDisabled, (std::vector<bool>{false}));
  EXPECT_EQ(History->SeenDisabled, (std::vector<bool>{false}));

  // An announcement that does not concern the line: passed on and redrawn
  // all the same, and the line stays as it was.
  auto* stranger = Add(new TLinkCheckBoxes(TRect(1, 10, 18, 11), Items({"x"})));
  Line->ResetCounts();
  Label->SeenDisabled = {false};  // the stranger announced itself when inserted
  History->SeenDisabled = {false};
  SetWord(*stranger, 1);
  EXPECT_EQ(Line->DisabledSets + Line->Draws, 0);
  EXPECT_EQ(Label->SeenDisabled, (std::vector<bool>{false, false}));
  EXPECT_EQ(History->SeenDisabled, (std::vector<bool>{false, false}));
}

// A history without a label, reached before its line: it passes the
// announcement on itself, and so draws the line's new state.
TEST_F(TCompanions, AHistoryAloneDrawsTheNewStateOfItsLine) {
  auto* line = Add(new TCounted<TDepInputLine>(TRect(29, 6, 62, 7), 64, 1, 1, Box));
  auto* history = Add(new TWatched<TDepHistory>(TRect(62, 6, 65, 7), line, 2));
  history->SeenDisabled.clear();
  SetWord(*Box, 1);
  EXPECT_EQ(history->SeenDisabled, (std::vector<bool>{false}));
  EXPECT_EQ(CharAt(history, 1, 0), U'↓');
  SetWord(*Box, 0);
  EXPECT_EQ(history->SeenDisabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(CharAt(history, 1, 0), U' ');
}

TEST_F(TCompanions, CompanionsInsertedBeforeTheLineWorkTheSame) {
  auto* label = Add(new TWatched<TDepLabel>(TRect(19, 6, 28, 7), "~Z~weite:", nullptr));
  auto* history = Add(new TWatched<TDepHistory>(TRect(62, 6, 65, 7), nullptr, 2));
  auto* line = Add(new TCounted<TDepInputLine>(TRect(29, 6, 62, 7), 64, 1, 1, Box));
  label->Link = line;
  history->Link = line;
  SetWord(*Box, 1);
  EXPECT_EQ(line->DisabledSets, 1);
  EXPECT_EQ(label->SeenDisabled, (std::vector<bool>{false}));
  EXPECT_EQ(history->SeenDisabled, (std::vector<bool>{false}));
}

TEST(TDepCompanions, ANilLinkIsNeverDisabledAndGetsNothing) {
  TGroup group(TRect(0, 0, 40, 5));
  auto* box = new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"x"}));
  auto* label = new TDepLabel(TRect(0, 1, 10, 2), "~N~il", nullptr);
  auto* history = new TDepHistory(TRect(10, 1, 13, 2), nullptr, 1);
  for (PView v : {static_cast<PView>(box), static_cast<PView>(label), static_cast<PView>(history)})
    group.Insert(v);
  SetWord(*box, 1);
  TEvent key;
  key.SetKey(kbAltN);
  label->HandleEvent(key);
  key.SetKey(kbDown);
  history->HandleEvent(key);
  EXPECT_EQ(PaletteOf(*label), (std::vector<int>{7, 8, 9, 9}));
  EXPECT_EQ(label->EventMask & evBroadcast, evBroadcast);
}

// Link is a field anyone may write: a companion given another line watches
// that one from its next event on, so that the line is forgotten once it is
// destroyed where the companion hears of no removal (never in its group),
// and the line it had before no longer concerns it.
TEST(TDepCompanions, ALinkWrittenLaterIsWatchedFromTheNextEvent) {
  for (const bool isHistory : {false, true}) {
    SCOPED_TRACE(isHistory ? "history" : "label");
    TGroup group(TRect(0, 0, 40, 5));
    auto* first = new TInputLine(TRect(0, 0, 10, 1), 10);
    group.Insert(first);
    TDepLabel* label = nullptr;
    TDepHistory* history = nullptr;
    if (isHistory) {
      history = new TDepHistory(TRect(10, 1, 13, 2), first, 1);
      group.Insert(history);
    } else {
      label = new TDepLabel(TRect(10, 1, 20, 2), "~l~ine", first);
      group.Insert(label);
    }
    auto link = [&]() -> PView { return isHistory ? history->Link : label->Link; };
    auto* second = new TInputLine(TRect(0, 2, 10, 3), 10);  // in no group
    if (isHistory)
      history->Link = second;
    else
      label->Link = second;
    Message(&group, evBroadcast, cmCommandSetChanged, nullptr);  // any event
    delete first;
    EXPECT_EQ(link(), second);
    delete second;
    EXPECT_EQ(link(), nullptr);
  }
}

// A line that leaves the dialog while it is off no longer holds its
// companions back: they forget it, and the label takes its own colours.
TEST_F(TCompanions, BothForgetALineThatLeavesTheDialogWhileItIsOff) {
  ASSERT_TRUE(Line->GetState(sfDisabled));
  const TDepLabel plain(TRect(0, 0, 8, 1), "~p~lain", nullptr);
  Dialog->Remove(Line);
  EXPECT_EQ(Label->Link, nullptr);
  EXPECT_EQ(History->Link, nullptr);
  EXPECT_EQ(PaletteOf(*Label), PaletteOf(plain));
  delete Line;
  Line = nullptr;
}

}  // namespace
