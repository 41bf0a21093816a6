// SPDX-License-Identifier: MIT
// Mouse input through the program: reports outside the screen act on
// nothing, and every tracking loop keeps the keys that come while the
// button is held and lets no press on the status line nest inside it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tests/tv/app/mouse_fixture.h"
#include "tv/app/desktop.h"
#include "tv/controls/button.h"
#include "tv/controls/cluster.h"
#include "tv/controls/input_line.h"
#include "tv/controls/list_viewer.h"
#include "tv/controls/scroll_bar.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using tvtest::MoveTo;
using tvtest::Press;
using tvtest::Release;
using tvtest::TLoggingApp;

// Keeps where the presses and releases that reach it were.
class TMouseProbe : public TView {
 public:
  explicit TMouseProbe(const TRect& bounds) : TView(bounds) { EventMask |= evMouseUp; }
  void HandleEvent(TEvent& event) override {
    if (event.What == evMouseDown || event.What == evMouseUp) {
      Seen.push_back((event.What == evMouseDown ? "down " : "up ") + std::to_string(event.Where.X) +
                     "," + std::to_string(event.Where.Y));
      ClearEvent(event);
    }
  }
  std::vector<std::string> Seen;
};

// On 80 x 25 the probe covers rows 0 to 23; the status line is row 24 with
// "Alt-X Exit" at columns 0 to 11.
TEST(MouseInput, ReportsOutsideTheScreenActOnNothing) {
  struct TCase {
    int X, Y;
    bool Seen;  // the probe hears the click
    bool Quit;  // "Alt-X Exit" takes it
  };
  const TCase cases[] = {
      {3, 24, false, true},      // the last row is the status line
      {3, 25, false, false},     // one row below the screen
      {3, 59, false, false},     //
      {3, 999, false, false},    //
      {79, 10, true, false},     // the last column
      {80, 10, false, false},    // one column beyond it
      {1000, 10, false, false},  //
      {0, 0, true, false},       // the first cell
      {-1, 10, false, false},    // a zero coordinate in the report
      {10, -1, false, false},    //
      {80, 25, false, false},    // beyond both
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    tvtest::THeadlessEnv env(80, 25);
    auto& app = env.Start<TLoggingApp>();
    auto* probe = new TMouseProbe(TRect(0, 0, 80, 24));
    app.Insert(probe);
    auto& t = env.Term();
    t.PushClick(c.X, c.Y);
    t.PushKey(kbF2);
    env.Run();
    EXPECT_EQ(env.Quit(), c.Quit);
    const std::string at = std::to_string(c.X) + "," + std::to_string(c.Y);
    const std::vector<std::string> seen =
        c.Seen ? std::vector<std::string>{"down " + at, "up " + at} : std::vector<std::string>{};
    EXPECT_EQ(probe->Seen, seen);
    EXPECT_EQ(app.Line->Presses, c.Y == 24 ? 1 : 0);
    if (!c.Quit) {
      EXPECT_EQ(app.Log, std::vector<std::string>{TLoggingApp::KeyLog(kbF2)});
    }
  }
}

TEST(MouseInput, AReleaseOutsideTheScreenEndsThePressAndChoosesNothing) {
  tvtest::THeadlessEnv env(80, 25);
  auto& app = env.Start<TLoggingApp>();
  auto& t = env.Term();
  Press(t, 3, 24);
  MoveTo(t, 3, 30);  // not followed: the item stays shown
  Release(t, 3, 30);
  t.PushKey(kbF2);
  env.Run();
  EXPECT_FALSE(env.Quit());
  EXPECT_EQ(app.Line->Presses, 1);
  EXPECT_EQ(app.Log, std::vector<std::string>{TLoggingApp::KeyLog(kbF2)});
}

TEST(MouseInput, ARowBeyondTheScreenCountsOnceTheResizeHasArrived) {
  tvtest::THeadlessEnv env(80, 25);
  auto& app = env.Start<TLoggingApp>();
  auto& t = env.Term();
  // The terminal has grown to 30 rows; the resize is still on its way.
  t.PushClick(3, 29);
  t.PushKey(kbF2);
  t.PushResize(80, 30);
  t.PushClick(3, 29);
  env.Run();
  EXPECT_TRUE(env.Quit());
  EXPECT_EQ(app.Log, std::vector<std::string>{TLoggingApp::KeyLog(kbF2)});
}

// A dialog on the desktop with one control of each kind that follows the
// mouse. The dialog lies at (5, 2) on the desktop, 40 x 14.
struct TTrackingScene {
  PDialog Dialog = nullptr;
  TButton* Button = nullptr;
  TCheckBoxes* Boxes = nullptr;
  TInputLine* Line = nullptr;
  TScrollBar* Bar = nullptr;
  TListViewer* List = nullptr;

  TTrackingScene() {
    Dialog = new TDialog(TRect(5, 2, 45, 16), "Tracking");
    Dialog->Flags |= wfGrow;
    Button = new TButton(TRect(2, 2, 14, 4), "~O~K", kButtonCommand, bfNormal);
    Boxes = new TCheckBoxes(TRect(2, 5, 20, 6), NewSItem("~A~lpha", nullptr));
    Line = new TInputLine(TRect(2, 7, 20, 8), 20);
    std::strcpy(Line->Data, "abcdef");
    Bar = new TScrollBar(TRect(36, 1, 37, 11));
    Bar->Max = 10;
    List = new TListViewer(TRect(22, 2, 34, 6), 1, nullptr, nullptr);
    List->SetRange(4);
    for (PView v : std::initializer_list<PView>{Button, Boxes, Line, Bar, List}) Dialog->Insert(v);
    TProgram::DeskTop->Insert(Dialog);
  }
  // Global coordinates of a cell of the dialog.
  TPoint At(int x, int y) const { return Dialog->MakeGlobal({x, y}); }
  bool DialogOpen() const {
    for (PView v : TProgram::DeskTop->SubViews())
      if (v == Dialog) return true;
    return false;
  }

  static constexpr std::uint16_t kButtonCommand = 150;
};

TEST(MouseTracking, EveryLoopKeepsTheKeysAndNoStatusLinePressNestsInIt) {
  struct TCase {
    const char* Name;
    TPoint From;  // dialog cells
    TPoint To;
    std::vector<std::string> Before;  // logged ahead of the keys
    std::function<std::string(TTrackingScene&)> Outcome;
  };
  const auto state = [](bool ok, const char* what) { return ok ? std::string() : what; };
  const std::vector<TCase> cases = {
      {"button",
       {4, 2},
       {5, 2},
       {TLoggingApp::CommandLog(TTrackingScene::kButtonCommand)},
       [](auto&) { return std::string(); }},
      {"check box",
       {3, 5},
       {4, 5},
       {},
       [&](auto& s) { return state(s.Boxes->Value == 1, "the box is not ticked"); }},
      {"input line selection",
       {4, 7},
       {7, 7},
       {},
       [&](auto& s) {
         return state(s.Line->SelStart == 1 && s.Line->SelEnd == 4, "wrong selection");
       }},
      {"scroll bar thumb",
       {36, 2},
       {36, 6},
       {},
       [&](auto& s) { return state(s.Bar->Value > 0, "the value did not follow"); }},
      {"scroll bar arrow",
       {36, 10},
       {36, 10},
       {},
       [&](auto& s) { return state(s.Bar->Value > 0, "the arrow did not step"); }},
      {"list",
       {23, 2},
       {23, 4},
       {},
       [&](auto& s) { return state(s.List->Focused == 2, "the focus did not follow"); }},
      {"window drag",
       {20, 0},
       {25, 3},
       {},
       [&](auto& s) {
         return state(s.Dialog->Origin == TPoint{10, 5}, "the dialog did not move");
       }},
      {"window resize",
       {38, 13},
       {42, 15},
       {},
       [&](auto& s) {
         return state(s.Dialog->Size == TPoint{44, 16}, "the dialog did not grow");
       }},
      {"close icon",
       {3, 0},
       {3, 0},
       {},
       [&](auto& s) { return state(!s.DialogOpen(), "the dialog is still open"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(80, 25);
    auto& app = env.Start<TLoggingApp>();
    TTrackingScene scene;
    auto& t = env.Term();
    const TPoint from = scene.At(c.From.X, c.From.Y);
    const TPoint to = scene.At(c.To.X, c.To.Y);
    Press(t, from.X, from.Y);
    // Presses on the status line's blank part and keys, all while held.
    Press(t, 30, 24);
    t.PushKey(kbF2);
    Press(t, 40, 24);
    t.PushKey(kbF3);
    MoveTo(t, to.X, to.Y);
    Release(t, to.X, to.Y);
    std::string outcome = "not reached";
    t.PushCheckpoint([&] { outcome = c.Outcome(scene); });
    t.PushKey(kbF4);
    env.Run();
    EXPECT_EQ(outcome, "");
    std::vector<std::string> log = c.Before;
    for (auto k : {kbF2, kbF3, kbF4}) log.push_back(TLoggingApp::KeyLog(k));
    EXPECT_EQ(app.Log, log);
    EXPECT_EQ(app.Line->Presses, 0) << "the status line was entered during a tracking";
  }
}

}  // namespace
