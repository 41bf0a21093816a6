// SPDX-License-Identifier: MIT
// The screen resized while windows are open, in the whole demo: afterwards
// every window can still be reached. A centred dialog is centred again, as
// if it had been opened at the new size, until the user moves it; any other
// window is moved until its title line and close icon are on the desktop,
// and as much of it as fits; sizes change only as the grow modes ask; keys
// reach what the screen shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/test_app.h"
#include "demo/test_dialog.h"
#include "tests/demo/open_dialog.h"
#include "tests/support/headless_env.h"
#include "tests/tv/core/view_fixture.h"
#include "tv/app/desktop.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using term::THeadlessBackend;
using term::TInput;

struct TSize {
  int W, H;
};

std::string SizeName(TSize s) { return std::to_string(s.W) + "x" + std::to_string(s.H); }

std::string RectName(const TRect& r) {
  std::ostringstream out;
  out << "(" << r.A.X << "," << r.A.Y << ")-(" << r.B.X << "," << r.B.Y << ")";
  return out.str();
}

using tvtest::OpenDialog;

TWindow* PlainWindow() {
  if (TProgram::DeskTop == nullptr) return nullptr;
  for (PView v : TProgram::DeskTop->SubViews())
    if (auto* w = dynamic_cast<TWindow*>(v); w != nullptr && dynamic_cast<TDialog*>(v) == nullptr)
      return w;
  return nullptr;
}

// Whatever keeps w from being reached on the desktop: its title line and
// close icon off it, less of it on the desktop than fits, or the screen not
// showing the close icon where the window is.
std::string ReachFaults(const THeadlessBackend& t, const TWindow* w) {
  const TPoint desk = TProgram::DeskTop->Size;
  std::string out;
  // The close icon spans columns 2-4 of the title line.
  if (desk.Y >= 1 && (w->Origin.Y < 0 || w->Origin.Y >= desk.Y)) out += "title line off; ";
  if (desk.X >= 5 && (w->Origin.X + 2 < 0 || w->Origin.X + 5 > desk.X)) out += "close icon off; ";
  // On each axis the window shows as much of itself as the desktop holds,
  // its top-left corner first.
  const auto fits = [](int origin, int size, int room) {
    const int shown = std::min(origin + size, room) - std::max(origin, 0);
    return origin >= 0 && shown == std::min(size, room);
  };
  if (!fits(w->Origin.X, w->Size.X, desk.X) || !fits(w->Origin.Y, w->Size.Y, desk.Y))
    out += "less of it on the desktop than fits: " + RectName(w->GetBounds()) + " on " +
           std::to_string(desk.X) + "x" + std::to_string(desk.Y) + "; ";
  // What the user sees: the icon, on a desktop row of the screen.
  const TPoint g = w->MakeGlobal({0, 0});
  if (t.Height() >= 3 && desk.X >= 5 && tvtest::RowText(t, g.Y, g.X + 2, 3) != "[■]")
    out += "the close icon is not shown at " + std::to_string(g.X + 2) + "," + std::to_string(g.Y) +
           "; ";
  return out;
}

// The demo just started at a size, with F1 pressed: the screen and where
// the dialog went.
struct TOpened {
  std::string Screen;
  TPoint Origin{-1000, -1000};
};

// The rows of two screen dumps that differ, the first few of them.
std::string DumpDifferences(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string out, x, y;
  int row = -1, shown = 0;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(a, x)),
               moreB = static_cast<bool>(std::getline(b, y));
    if (!moreA && !moreB) break;
    if (x != y && shown++ < 3)
      out += "line " + std::to_string(row) + ":\n  want " + x + "\n  got  " + y + "\n";
    ++row;
  }
  return out;
}

TOpened OpenedAt(TSize s) {
  TOpened o;
  tvtest::THeadlessEnv env(s.W, s.H);
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  t.PushCheckpoint([&] {
    if (OpenDialog() == nullptr) return;
    o.Origin = OpenDialog()->Origin;
    o.Screen = tvtest::DumpScreen(t);
  });
  env.Run();
  return o;
}

struct TCentredCase {
  const char* Name;
  TSize Start;
  std::vector<TSize> Resizes;
};

const TCentredCase kCentredCases[] = {
    {"large_to_standard", {200, 60}, {{80, 25}}},
    {"standard_to_small", {80, 25}, {{40, 12}}},
    {"there_and_back", {80, 25}, {{200, 60}, {80, 25}}},
    {"tiny", {80, 25}, {{20, 5}}},
    {"one_desktop_row", {200, 60}, {{80, 3}}},
    {"one_row_and_back", {200, 60}, {{80, 1}, {80, 25}}},
    {"one_cell_then_small", {200, 60}, {{1, 1}, {40, 12}}},
    {"grown_from_smaller_than_the_dialog", {66, 13}, {{120, 40}}},
};

// After every resize the screen is the one the demo shows when started at
// that size and F1 pressed; typing then shows in the first line, where the
// cursor is, and Esc closes the dialog.
TEST(ResizeReach, CentredDialogIsCentredAgainAndKeysReachIt) {
  for (const TCentredCase& c : kCentredCases) {
    SCOPED_TRACE(c.Name);
    std::vector<TOpened> fresh;
    for (TSize s : c.Resizes) fresh.push_back(OpenedAt(s));
    tvtest::THeadlessEnv env(c.Start.W, c.Start.H);
    env.Start<demo::TTestApp>();
    auto& t = env.Term();
    t.PushKey(kbF1);
    int checked = 0;
    for (std::size_t i = 0; i < c.Resizes.size(); ++i) {
      const TSize s = c.Resizes[i];
      t.PushResize(s.W, s.H);
      t.PushCheckpoint([&, i, s] {
        SCOPED_TRACE("after the resize to " + SizeName(s));
        ++checked;
        ASSERT_NE(OpenDialog(), nullptr);
        EXPECT_EQ(OpenDialog()->Size, (TPoint{67, 14})) << "a dialog does not grow";
        EXPECT_EQ(OpenDialog()->Origin, fresh[i].Origin) << "not where a dialog opened now goes";
        EXPECT_EQ(ReachFaults(t, OpenDialog()), "");
        EXPECT_EQ(DumpDifferences(fresh[i].Screen, tvtest::DumpScreen(t)), "");
      });
    }
    t.PushText("Wort");
    t.PushCheckpoint([&] {
      ++checked;
      ASSERT_NE(OpenDialog(), nullptr);
      // The first line, one row below the title line, one column in.
      const TPoint line = OpenDialog()->MakeGlobal({1, 1});
      if (t.Height() >= 4) {
        const TPoint at = tvtest::FindText(t, "Wort");
        EXPECT_EQ(at.Y, line.Y) << tvtest::ScreenText(t);
        EXPECT_TRUE(at.X > line.X && at.X < line.X + 17) << at.X;
        EXPECT_TRUE(t.CursorVisible());
        EXPECT_EQ(t.CursorY(), line.Y);
      }
    });
    t.PushKey(kbEsc);
    t.PushCheckpoint([&] {
      ++checked;
      EXPECT_EQ(OpenDialog(), nullptr) << "Esc did not close the dialog";
    });
    t.PushKey(kbAltX);
    env.Run();
    EXPECT_EQ(checked, static_cast<int>(c.Resizes.size()) + 2);
    EXPECT_TRUE(env.Quit());
  }
}

// The demo whose F1 opens the dialog without ofCentered, at the desktop's
// top-left corner.
class TUncentredApp : public demo::TTestApp {
 public:
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown && event.KeyCode == kbF1) {
      auto* d = new demo::TTestDialog();
      d->Options &= static_cast<std::uint16_t>(~ofCentered);
      ExecuteDialog(d, nullptr);
      ClearEvent(event);
      return;
    }
    demo::TTestApp::HandleEvent(event);
  }
};

struct TMovedCase {
  const char* Name;
  // The demo's dialog (its grow mode leaves the size alone), or a plain
  // 20x6 window (it grows relative to the desktop, down to 16x6).
  bool Modal;
  TPoint DraggedTo;  // on the 80x23 desktop of the 80x25 screen
  std::vector<TSize> Resizes;
  TRect Expected;  // on the desktop, after the last resize
};

const TMovedCase kMovedCases[] = {
    // Pushed back up and left just as far as the dialog's size needs.
    {"dialog_near_the_corner_screen_smaller", true, {12, 8}, {{70, 20}}, {3, 4, 70, 18}},
    // Larger than the desktop: the top-left corner comes first.
    {"dialog_near_the_corner_screen_small", true, {12, 8}, {{40, 12}}, {0, 0, 67, 14}},
    {"dialog_near_the_corner_screen_tiny", true, {12, 8}, {{20, 5}}, {0, 0, 67, 14}},
    // Mostly off the screen, then a round trip through a large screen.
    {"dialog_mostly_off_there_and_back", true, {70, 20}, {{200, 60}, {80, 25}}, {13, 9, 80, 23}},
    {"dialog_one_row_and_back", true, {12, 8}, {{80, 1}, {80, 25}}, {12, 0, 79, 14}},
    // Scaled to 10x3, held at 16x6, then moved to fit.
    {"window_in_the_corner_screen_small", false, {60, 17}, {{40, 12}}, {24, 4, 40, 10}},
    {"window_in_the_corner_screen_tiny", false, {60, 17}, {{20, 5}}, {4, 0, 20, 6}},
    {"window_in_the_corner_one_row_and_back", false, {60, 17}, {{80, 1}, {80, 25}}, {60, 0, 80, 6}},
};

// A window left near the bottom-right corner comes back onto the desktop
// after the screen shrinks, at the size its grow mode gives, and the user
// can still use it: the dialog takes keys and Esc, the window's close icon
// a click.
TEST(ResizeReach, OtherWindowsAreMovedOntoTheDesktopAtTheSizeTheirGrowModeGives) {
  for (const TMovedCase& c : kMovedCases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(80, 25);
    env.Start<TUncentredApp>();
    auto& t = env.Term();
    const std::function<TWindow*()> window =
        c.Modal ? std::function<TWindow*()>([] { return OpenDialog(); }) : PlainWindow;
    if (c.Modal)
      t.PushKey(kbF1);
    else
      t.PushCheckpoint([] {
        TProgram::Application->InsertWindow(new TWindow(TRect(0, 0, 20, 6), "Fenster", 1));
      });
    // Dragged by the title line from the desktop's top-left corner.
    const TPoint grab{8, 1};
    const TPoint to = grab + c.DraggedTo;
    t.PushMouse(TInput::Kind::MouseDown, grab.X, grab.Y, mbLeftButton, mbLeftButton);
    t.PushMouse(TInput::Kind::MouseMove, to.X, to.Y, mbLeftButton, 0);
    t.PushMouse(TInput::Kind::MouseUp, to.X, to.Y, 0, mbLeftButton);
    int checked = 0;
    t.PushCheckpoint([&] {
      ++checked;
      ASSERT_NE(window(), nullptr);
      ASSERT_EQ(window()->Origin, c.DraggedTo) << "the drag did not move the window";
    });
    for (TSize s : c.Resizes) {
      t.PushResize(s.W, s.H);
      t.PushCheckpoint([&, s] {
        SCOPED_TRACE("after the resize to " + SizeName(s));
        ++checked;
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(ReachFaults(t, window()), "");
      });
    }
    TPoint icon{-1, -1};
    t.PushCheckpoint([&] {
      ++checked;
      ASSERT_NE(window(), nullptr);
      EXPECT_EQ(RectName(window()->GetBounds()), RectName(c.Expected));
      icon = window()->MakeGlobal({3, 0});
      if (c.Modal) t.PushText("Wort");
    });
    if (c.Modal) {
      t.PushCheckpoint([&] {
        ++checked;
        const TPoint line = OpenDialog()->MakeGlobal({1, 1});
        EXPECT_EQ(tvtest::FindText(t, "Wort").Y, line.Y) << tvtest::ScreenText(t);
      });
      t.PushKey(kbEsc);
    } else {
      t.PushCheckpoint([&] { t.PushClick(icon.X, icon.Y); });
    }
    t.PushCheckpoint([&] {
      ++checked;
      EXPECT_EQ(window(), nullptr)
          << (c.Modal ? "Esc" : "the close icon") << " did not close the window";
    });
    t.PushKey(kbAltX);
    env.Run();
    EXPECT_EQ(checked, static_cast<int>(c.Resizes.size()) + (c.Modal ? 4 : 3));
    EXPECT_TRUE(env.Quit());
  }
}

struct TPlacedCase {
  const char* Name;
  bool ByKeys;   // Ctrl-F5, then the arrows; else dragged by the mouse
  TPoint Moved;  // by so many cells from the centre of the 80x23 desktop
  std::vector<TSize> Resizes;
  TPoint Expected;  // on the desktop, after the last resize
};

// On the 80x25 screen the dialog opens centred at desktop (6, 4).
const TPlacedCase kPlacedCases[] = {
    // Centred it would go to (26, 12).
    {"keys_screen_larger", true, {-4, -3}, {{120, 40}}, {2, 1}},
    {"mouse_screen_larger", false, {14, 5}, {{120, 40}}, {20, 9}},
    // Centred it would go to (1, 2); where it lies it still fits.
    {"keys_screen_smaller_still_fits", true, {-4, -3}, {{70, 20}}, {2, 1}},
    // Pulled in just as far as the dialog's size needs, not to the centre.
    {"mouse_screen_smaller", false, {14, 5}, {{70, 20}}, {3, 4}},
    // Pulled into the corner, and left there when the screen grows again.
    {"keys_there_and_back", true, {4, 3}, {{60, 15}, {80, 25}}, {0, 0}},
};

// The demo's dialog, centred as it opens, moved by the user and then the
// screen resized: it stays where the user put it, as far as it fits, and
// takes keys as before.
TEST(ResizeReach, ADialogTheUserMovedStaysWhereItWasPut) {
  for (const TPlacedCase& c : kPlacedCases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(80, 25);
    env.Start<demo::TTestApp>();
    auto& t = env.Term();
    t.PushKey(kbF1);
    const TPoint centre{6, 4};
    if (c.ByKeys) {
      t.PushKey(kbCtrlF5);
      for (int i = 0; i < std::abs(c.Moved.X); ++i) t.PushKey(c.Moved.X < 0 ? kbLeft : kbRight);
      for (int i = 0; i < std::abs(c.Moved.Y); ++i) t.PushKey(c.Moved.Y < 0 ? kbUp : kbDown);
      t.PushKey(kbEnter);
    } else {
      // By the title line, left of the title, on the screen.
      const TPoint grab{centre.X + 10, centre.Y + 1};
      const TPoint to = grab + c.Moved;
      t.PushMouse(TInput::Kind::MouseDown, grab.X, grab.Y, mbLeftButton, mbLeftButton);
      t.PushMouse(TInput::Kind::MouseMove, to.X, to.Y, mbLeftButton, 0);
      t.PushMouse(TInput::Kind::MouseUp, to.X, to.Y, 0, mbLeftButton);
    }
    int checked = 0;
    t.PushCheckpoint([&] {
      ++checked;
      ASSERT_NE(OpenDialog(), nullptr) << "Enter ended the move, not the dialog";
      ASSERT_EQ(OpenDialog()->Origin, centre + c.Moved) << "the user did not move the dialog";
    });
    for (TSize s : c.Resizes) {
      t.PushResize(s.W, s.H);
      t.PushCheckpoint([&, s] {
        SCOPED_TRACE("after the resize to " + SizeName(s));
        ++checked;
        ASSERT_NE(OpenDialog(), nullptr);
        EXPECT_EQ(ReachFaults(t, OpenDialog()), "");
      });
    }
    t.PushText("Wort");
    t.PushCheckpoint([&] {
      ++checked;
      ASSERT_NE(OpenDialog(), nullptr);
      EXPECT_EQ(OpenDialog()->Origin, c.Expected);
      EXPECT_EQ(OpenDialog()->Size, (TPoint{67, 14}));
      const TPoint line = OpenDialog()->MakeGlobal({1, 1});
      EXPECT_EQ(tvtest::FindText(t, "Wort").Y, line.Y) << tvtest::ScreenText(t);
    });
    t.PushKey(kbEsc);
    t.PushCheckpoint([&] {
      ++checked;
      EXPECT_EQ(OpenDialog(), nullptr) << "Esc did not close the dialog";
    });
    t.PushKey(kbAltX);
    env.Run();
    EXPECT_EQ(checked, static_cast<int>(c.Resizes.size()) + 3);
    EXPECT_TRUE(env.Quit());
  }
}

}  // namespace
