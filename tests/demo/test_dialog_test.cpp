// SPDX-License-Identifier: MIT
// The dialog "Ein Test" end to end on the headless backend: its initial
// state, the Tab order, what each source switches, values kept across state
// changes, the history across openings, and golden screens.
#include "demo/test_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "demo/test_app.h"
#include "tests/demo/open_dialog.h"
#include "tests/support/headless_env.h"
#include "tests/support/test_dialog_oracle.h"
#include "tv/app/desktop.h"
#include "tv/controls/cluster.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"

namespace {

using namespace tv;
using tvtest::DialogControl;

using tvtest::OpenDialog;

bool On(int n) { return !(DialogControl(OpenDialog(), n)->State & sfDisabled); }
std::string Text(int n) { return dynamic_cast<TInputLine*>(DialogControl(OpenDialog(), n))->Data; }
TCluster* Cluster(int n) { return dynamic_cast<TCluster*>(DialogControl(OpenDialog(), n)); }
int FocusedControl() {
  for (int n = 1; n <= 16; ++n)
    if (DialogControl(OpenDialog(), n)->GetState(sfFocused)) return n;
  return 0;
}

// Runs the demo with F1 pressed, then the steps; each step pushes input and
// its checks (checkpoints run inside the dialog's modal loop).
class TDialogRun {
 public:
  TDialogRun() {
    app = &env.Start<demo::TTestApp>();
    Term().PushKey(kbF1);
  }
  term::THeadlessBackend& Term() { return env.Term(); }
  void Check(const std::function<void()>& f) {
    Term().PushCheckpoint([this, f] {
      ++checks;
      ASSERT_NE(OpenDialog(), nullptr) << "the dialog is not open";
      f();
    });
  }
  void Keys(std::initializer_list<std::uint16_t> keys) {
    for (auto k : keys) Term().PushKey(k);
  }
  // Clicks the cell (x, y) of control n.
  void ClickControl(int n, int x, int y) {
    Term().PushCheckpoint([this, n, x, y] {
      const TPoint p = DialogControl(OpenDialog(), n)->MakeGlobal({x, y});
      Term().PushClick(p.X, p.Y);
    });
  }
  // Runs the script; returns how many checkpoints ran.
  int Run() {
    Term().PushKey(kbEsc);
    env.Run();
    return checks;
  }
  tvtest::THeadlessEnv env;
  demo::TTestApp* app = nullptr;
  int checks = 0;
};

TEST(TestDialog, OpensInItsInitialState) {
  TDialogRun run;
  run.Check([&] {
    EXPECT_EQ(Text(1), "");
    EXPECT_EQ(Text(2), "");
    EXPECT_EQ(FocusedControl(), 1);
    // Controls #1 to #16: + enabled, - disabled. The gates are always
    // disabled; the label and history are enabled views, inert by their line.
    const std::string enabled = "++--+-++++--++--";
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(On(n), enabled[n - 1] == '+') << "#" << n;
    EXPECT_EQ(Cluster(5)->Value, 0);
    EXPECT_EQ(Cluster(9)->Value, 0);
    EXPECT_EQ(Cluster(13)->Value, 0);
    EXPECT_EQ(Cluster(14)->Value, 0);
    EXPECT_TRUE(Cluster(13)->ButtonState(0) && Cluster(13)->ButtonState(1));
    EXPECT_FALSE(Cluster(14)->ButtonState(0) || Cluster(14)->ButtonState(1));
    EXPECT_FALSE(Cluster(14)->Options & ofSelectable);
    EXPECT_EQ(tvtest::CompareWithModel(OpenDialog()), "");
    EXPECT_EQ(tvtest::CompareScreenWithModel(OpenDialog(), run.Term()), "");
  });
  EXPECT_EQ(run.Run(), 1);
}

TEST(TestDialog, TabCyclesThroughTheEnabledSelectableControlsInOrder) {
  TDialogRun run;
  std::vector<int> order;
  for (int i = 0; i < 7; ++i) {
    run.Keys({kbTab});
    run.Check([&] { order.push_back(FocusedControl()); });
  }
  run.Keys({kbShiftTab});
  run.Check([&] { order.push_back(FocusedControl()); });
  run.Run();
  EXPECT_EQ(order, (std::vector<int>{2, 5, 9, 10, 13, 1, 2, 1}));
}

struct TTyping {
  const char* Name;
  std::vector<std::uint16_t> Keys;  // from the initial state, focus on #1
  bool Hallo;
  bool DerButton;
};
void PrintTo(const TTyping& t, std::ostream* os) { *os << t.Name; }

class TestDialogGates : public ::testing::TestWithParam<TTyping> {};

TEST_P(TestDialogGates, XorOfTheTopLinesAndWithDerButten) {
  const TTyping& t = GetParam();
  TDialogRun run;
  for (auto k : t.Keys) run.Keys({k});
  run.Check([&] {
    EXPECT_EQ(On(4), t.Hallo);
    EXPECT_EQ(On(16), t.DerButton);
    EXPECT_EQ(tvtest::CompareWithModel(OpenDialog()), "");
  });
  run.Run();
}

// Alt-free paths: Tab from #1 reaches #2 and then #5, #9.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestDialogGates,
    ::testing::Values(
        TTyping{"OneCharInLine1", {'a'}, true, false},
        TTyping{"BothLines", {'a', kbTab, 'b'}, false, false},
        TTyping{"Line1DeletedAgain", {'a', kbTab, 'b', kbShiftTab, kbBack}, true, false},
        TTyping{"OnlyLine2", {kbTab, 'b'}, true, false},
        TTyping{"BlankCountsAsText", {' '}, true, false},
        // "Der Butten" is item 1 of #9: Tab, Tab reaches #9 with line 2 filled.
        // With "Hallo" enabled, Tab stops on it too.
        TTyping{"Line2AndDerButten", {kbTab, 'b', kbTab, kbTab, kbTab, kbDown}, true, true},
        TTyping{"BothAndDerButten", {'a', kbTab, 'b', kbTab, kbTab, kbDown}, false, false},
        TTyping{"EmptyAndDerButten", {kbTab, kbTab, kbTab, kbDown}, false, false},
        TTyping{"DerButtenThenOtherItem",
                {'a', kbTab, kbTab, kbTab, kbTab, kbDown, kbDown},
                true,
                false}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TChoice {
  int Item;
  bool Ein, Aus, Input12, Radio13B, Check14;
};
void PrintTo(const TChoice& c, std::ostream* os) { *os << "item " << c.Item; }

class TestDialogChoice : public ::testing::TestWithParam<TChoice> {};

TEST_P(TestDialogChoice, RadioButtonsSwitchTheirFollowers) {
  const TChoice& c = GetParam();
  TDialogRun run;
  run.Keys({kbTab, kbTab, kbTab});  // #9
  for (int i = 0; i < c.Item; ++i) run.Keys({kbDown});
  run.Check([&] {
    ASSERT_EQ(Cluster(9)->Value, c.Item);
    EXPECT_EQ(On(10), c.Ein);
    EXPECT_EQ(On(11), c.Aus);
    EXPECT_EQ(On(12), c.Input12);
    EXPECT_TRUE(Cluster(13)->ButtonState(0));
    EXPECT_EQ(Cluster(13)->ButtonState(1), c.Radio13B);
    EXPECT_EQ(Cluster(14)->ButtonState(0), c.Check14);
    EXPECT_EQ(Cluster(14)->ButtonState(1), c.Check14);
    EXPECT_EQ((Cluster(14)->Options & ofSelectable) != 0, c.Check14);
    EXPECT_EQ(tvtest::CompareScreenWithModel(OpenDialog(), run.Term()), "");
  });
  // Back to the first item restores the initial state of these controls.
  for (int i = 0; i < c.Item; ++i) run.Keys({kbUp});
  run.Check([&] {
    EXPECT_TRUE(On(10));
    EXPECT_FALSE(On(11));
    EXPECT_FALSE(On(12));
    EXPECT_TRUE(Cluster(13)->ButtonState(1));
    EXPECT_FALSE(Cluster(14)->ButtonState(0));
  });
  EXPECT_EQ(run.Run(), 2);
}

INSTANTIATE_TEST_SUITE_P(Items, TestDialogChoice,
                         ::testing::Values(TChoice{0, true, false, false, true, false},
                                           TChoice{1, false, true, false, true, false},
                                           TChoice{2, false, true, true, true, false},
                                           TChoice{3, false, true, false, false, true}));

TEST(TestDialog, ValuesSurviveStateChanges) {
  TDialogRun run;
  // "Inputline ein/aus": #12 on; type into it; choose another item.
  run.Keys({kbTab, kbTab, kbTab, kbDown, kbDown, kbTab, kbTab, 'q', 'r'});
  run.Check([&] {
    ASSERT_EQ(FocusedControl(), 12);
    EXPECT_EQ(Text(12), "qr");
  });
  run.Keys({kbShiftTab, kbShiftTab, kbDown});  // back on #9, "Checkboxen"
  run.Check([&] {
    EXPECT_FALSE(On(12));
    EXPECT_EQ(Text(12), "qr");
  });
  // "Feld B" of #13 chosen, then disabled by "Checkboxen": stays marked.
  run.Keys({kbUp, kbUp, kbUp, kbTab, kbTab, kbDown});
  run.Check([&] {
    ASSERT_EQ(FocusedControl(), 13);
    ASSERT_EQ(Cluster(13)->Value, 1);
  });
  run.Keys({kbShiftTab, kbShiftTab, kbDown, kbDown, kbDown});
  run.Check([&] {
    EXPECT_EQ(Cluster(9)->Value, 3);
    EXPECT_EQ(Cluster(13)->Value, 1) << "a disabled item keeps its mark";
    EXPECT_FALSE(Cluster(13)->ButtonState(1));
  });
  // Its hot key cannot press it now, a click on it neither; "Feld A" still works.
  run.Keys({kbAltB});
  run.ClickControl(13, 6, 1);
  run.Check([&] { EXPECT_EQ(Cluster(13)->Value, 1); });
  run.ClickControl(13, 6, 0);
  run.Check([&] {
    EXPECT_EQ(Cluster(13)->Value, 0);
    EXPECT_EQ(tvtest::CompareWithModel(OpenDialog()), "");
  });
  EXPECT_EQ(run.Run(), 6);
}

TEST(TestDialog, LabelHotKeyAndHistoryWorkOnlyWhileTheirLineIsEnabled) {
  TDialogRun run;
  run.Keys({kbAltI});
  run.Check([&] { EXPECT_EQ(FocusedControl(), 1) << "Alt-I while #6 is disabled"; });
  run.ClickControl(7, 1, 0);
  run.Check([&] {
    EXPECT_EQ(OpenDialog()->Current, DialogControl(OpenDialog(), 1)) << "no history window";
  });
  run.ClickControl(8, 3, 0);
  run.Check([&] { EXPECT_EQ(FocusedControl(), 1) << "click on the label"; });
  run.Keys({kbAltE});  // tick "einschalten" from anywhere
  run.Check([&] {
    EXPECT_TRUE(On(6));
    EXPECT_EQ(tvtest::CompareScreenWithModel(OpenDialog(), run.Term()), "");
  });
  run.Keys({kbAltI});
  run.Check([&] { EXPECT_EQ(FocusedControl(), 6); });
  run.Keys({'h', 'i'});
  run.Keys({kbTab});  // the focus leaves #6: its text goes into history list 1
  run.Check([&] {
    ASSERT_GE(HistoryCount(1), 1);
    EXPECT_EQ(HistoryStr(1, 0), "hi")
        << "count " << HistoryCount(1) << " text6=" << Text(6) << " focus=" << FocusedControl();
  });
  run.Run();
}

TEST(TestDialog, HistoryOutlivesTheDialogAndReopeningResetsEverythingElse) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  ClearHistory();
  t.PushKey(kbF1);
  // Change everything: text, the box, the choice, #13 and #6.
  t.PushText("abc");
  t.PushKey(kbAltE);
  t.PushKey(kbAltI);
  t.PushText("gemerkt");
  t.PushKey(kbTab);
  t.PushKey(kbTab);
  t.PushKey(kbDown);
  t.PushKey(kbEsc);
  t.PushKey(kbF1);
  bool checked = false;
  t.PushCheckpoint([&] {
    checked = true;
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(Text(1), "");
    EXPECT_EQ(Text(6), "");
    EXPECT_EQ(Cluster(5)->Value, 0);
    EXPECT_EQ(Cluster(9)->Value, 0);
    EXPECT_FALSE(On(6));
    EXPECT_EQ(FocusedControl(), 1);
    EXPECT_EQ(tvtest::CompareWithModel(OpenDialog()), "");
    ASSERT_EQ(HistoryCount(1), 1);
    EXPECT_EQ(HistoryStr(1, 0), "gemerkt");
  });
  // The history icon offers it again once #6 is on.
  t.PushKey(kbAltE);
  t.PushKey(kbAltI);
  t.PushKey(kbDown);
  t.PushKey(kbEnter);
  bool copied = false;
  t.PushCheckpoint([&] { copied = Text(6) == "gemerkt"; });
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(copied);
  EXPECT_TRUE(env.Quit());
}

TEST(TestDialog, EnterAndTheButtonsDoNothing) {
  TDialogRun run;
  run.Keys({kbEnter});
  run.Keys({'a'});  // "Hallo" on
  run.ClickControl(4, 3, 0);
  run.ClickControl(10, 3, 0);
  run.Keys({' '});  // Space on "an, wenn <- ein", focused by the click
  run.Check([&] {
    EXPECT_EQ(FocusedControl(), 10);
    EXPECT_EQ(Text(1), "a");
    EXPECT_EQ(tvtest::CompareWithModel(OpenDialog()), "");
  });
  EXPECT_EQ(run.Run(), 1) << "the dialog stayed open throughout";
}

// Golden screens of the dialog alone (the rectangle it covers, shadow included).
TRect DialogArea() {
  const TRect r = OpenDialog()->GetBounds();
  const TPoint a = OpenDialog()->Owner->MakeGlobal(r.A);
  return TRect(a.X, a.Y, a.X + r.B.X - r.A.X + 2, a.Y + r.B.Y - r.A.Y + 1);
}

TEST(TestDialogGolden, KeyStates) {
  TDialogRun run;
  run.Check([&] {
    tvtest::ExpectGolden("dialog_initial", tvtest::DumpScreen(run.Term(), DialogArea()));
  });
  run.Keys({kbTab, kbTab, kbTab, kbDown, kbDown, kbDown});
  run.Check([&] {
    tvtest::ExpectGolden("dialog_checkboxen", tvtest::DumpScreen(run.Term(), DialogArea()));
  });
  run.Keys({kbUp, kbUp, kbUp, kbAltE});
  run.Check([&] {
    tvtest::ExpectGolden("dialog_eingeschaltet", tvtest::DumpScreen(run.Term(), DialogArea()));
  });
  // Something to offer, then the history window open below #6.
  run.Keys({kbAltI, 'e', 'r', 's', 't', 'e', 'r', kbTab, kbAltI, kbDown});
  run.Check([&] {
    tvtest::ExpectGolden("dialog_history", tvtest::DumpScreen(run.Term(), DialogArea()));
  });
  run.Keys({kbEsc});
  EXPECT_EQ(run.Run(), 4);
}

}  // namespace
