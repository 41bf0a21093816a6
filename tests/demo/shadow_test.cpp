// SPDX-License-Identifier: MIT
// Shadows in the whole demo: the cells under the shadows of the dialog, the
// menu box and the history window show what lies beneath them, dimmed, after
// full redraws (resizes, the return from a suspension) and after the dialog
// was dragged across the screen.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/test_app.h"
#include "demo/test_dialog.h"
#include "tests/demo/open_dialog.h"
#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/controls/history_window.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using term::TCell;
using term::THeadlessBackend;
using term::TInput;

// What the terminal showed at one moment.
struct TShot {
  int W = 0, H = 0;
  std::vector<TCell> Cells;
  bool Has(TPoint p) const { return p.X >= 0 && p.Y >= 0 && p.X < W && p.Y < H; }
  const TCell& At(TPoint p) const { return Cells[static_cast<std::size_t>(p.Y) * W + p.X]; }
};

TShot Shoot(const THeadlessBackend& t) {
  TShot s{t.Width(), t.Height(), {}};
  for (int y = 0; y < s.H; ++y)
    for (int x = 0; x < s.W; ++x) s.Cells.push_back(t.At(x, y));
  return s;
}

std::string Describe(TPoint p, const TCell& c) {
  char buf[4];
  const std::string_view glyph = term::CellText(c, buf);
  std::ostringstream out;
  out << p.X << "," << p.Y << " '" << glyph << "' 0x" << std::hex << int{c.Attr};
  return out.str();
}

// Collects faults, showing the first few and how many there were.
class TFaults {
 public:
  void Add(const std::string& fault) {
    if (N++ < 8) Text += fault + "\n";
  }
  std::string Str() const { return N > 8 ? Text + std::to_string(N) + " cells in all\n" : Text; }

 private:
  int N = 0;
  std::string Text;
};

// The cells that differ, characters and colours.
std::string Differences(const TShot& want, const TShot& got) {
  if (want.W != got.W || want.H != got.H) return "the screens differ in size";
  TFaults out;
  for (int y = 0; y < want.H; ++y)
    for (int x = 0; x < want.W; ++x) {
      const TPoint p{x, y};
      if (!(want.At(p) == got.At(p)))
        out.Add(Describe(p, got.At(p)) + " instead of " + Describe(p, want.At(p)));
    }
  return out.Str();
}

// The screen cells under v's shadow (two columns to the right, one row
// below), as far as v's owners show them.
std::vector<TPoint> ShadowCells(const TView* v) {
  TRect clip(0, 0, INT_MAX / 2, INT_MAX / 2);
  for (const TView* o = v->Owner; o != nullptr; o = o->Owner) {
    const TPoint a = o->MakeGlobal({0, 0});
    clip.Intersect(TRect(a, a + o->Size));
  }
  const TPoint a = v->Owner->MakeGlobal(v->Origin), b = a + v->Size;
  std::vector<TPoint> cells;
  auto add = [&](int x, int y) {
    if (clip.Contains({x, y})) cells.push_back({x, y});
  };
  for (int y = a.Y + 1; y < b.Y; ++y) {
    add(b.X, y);
    add(b.X + 1, y);
  }
  for (int x = a.X + 2; x < b.X + 2; ++x) add(x, b.Y);
  return cells;
}

// Every shadow cell that does not show the character beneath it (as the
// screen showed it before the window opened, moved by shift along with the
// window) in the shadow's colour.
std::string ShadowFaults(const TShot& beneath, const TShot& now, const std::vector<TPoint>& cells,
                         TPoint shift = {}) {
  TFaults out;
  for (TPoint p : cells) {
    if (!beneath.Has(p - shift) || !now.Has(p)) {
      out.Add(std::to_string(p.X) + "," + std::to_string(p.Y) + " off the screen");
      continue;
    }
    TCell want = beneath.At(p - shift);
    want.Attr = TScreen::ShadowAttr;
    if (!(now.At(p) == want)) out.Add(Describe(p, now.At(p)) + " instead of " + Describe(p, want));
  }
  return out.Str();
}

using tvtest::OpenDialog;

struct TOpenCase {
  const char* Name;
  // Input up to the moment before the window opens, and the input that opens it.
  std::function<void(THeadlessBackend&)> Before;
  std::function<void(THeadlessBackend&)> Open;
  // The shadowed window, once open.
  std::function<const TView*()> Window;
};

const TOpenCase kOpenCases[] = {
    {"dialog", [](THeadlessBackend&) {}, [](THeadlessBackend& t) { t.PushKey(kbF1); },
     [] { return static_cast<const TView*>(OpenDialog()); }},
    {"menu box", [](THeadlessBackend&) {},
     [](THeadlessBackend& t) {
       t.PushKey(kbF10);
       t.PushKey(kbDown);
     },
     [] {
       return static_cast<const TView*>(dynamic_cast<TMenuBox*>(TProgram::Application->First()));
     }},
    {"history window",
     [](THeadlessBackend& t) {
       // Something to offer, and the focus on the line beside the icon.
       t.PushKey(kbF1);
       t.PushKey(kbAltE);
       t.PushKey(kbAltI);
       t.PushText("erster");
       t.PushKey(kbTab);
       t.PushKey(kbAltI);
     },
     [](THeadlessBackend& t) { t.PushKey(kbDown); },
     [] {
       return static_cast<const TView*>(
           OpenDialog() ? dynamic_cast<THistoryWindow*>(OpenDialog()->First()) : nullptr);
     }},
};

// A full redraw (a resize, or the same size after a suspension) draws the
// cells under a shadow again from what lies beneath: the screen comes back
// exactly as it was. On a larger screen the centred dialog moves to the new
// centre, and what lies beneath moves along with it.
TEST(Shadow, FullRedrawsShowWhatLiesBeneathDimmed) {
  for (const TOpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env;
    env.Start<demo::TTestApp>();
    auto& t = env.Term();
    TShot beneath, opened;
    TPoint openedAt;
    int checks = 0;
    c.Before(t);
    t.PushCheckpoint([&] { beneath = Shoot(t); });
    c.Open(t);
    t.PushCheckpoint([&] {
      ++checks;
      const TView* w = c.Window();
      ASSERT_NE(w, nullptr) << "the window did not open";
      ASSERT_FALSE(ShadowCells(w).empty()) << "the shadow lies off the screen";
      opened = Shoot(t);
      openedAt = w->MakeGlobal({0, 0});
      EXPECT_EQ(ShadowFaults(beneath, opened, ShadowCells(w)), "") << "as opened";
    });
    const struct {
      const char* What;
      int W, H;
    } redraws[] = {{"same size, as after a suspension", 80, 25},
                   {"larger", 100, 30},
                   {"back to the first size", 80, 25}};
    for (const auto& r : redraws) {
      t.PushResize(r.W, r.H);
      t.PushCheckpoint([&, r] {
        ++checks;
        SCOPED_TRACE(r.What);
        const TView* w = c.Window();
        ASSERT_NE(w, nullptr) << "the window closed";
        EXPECT_EQ(ShadowFaults(beneath, Shoot(t), ShadowCells(w), w->MakeGlobal({0, 0}) - openedAt),
                  "");
        if (r.W == opened.W && r.H == opened.H) {
          EXPECT_EQ(Differences(opened, Shoot(t)), "");
        }
      });
    }
    env.Run();
    EXPECT_EQ(checks, 4);
  }
}

// The demo with its dialog opened at a given place instead of the centre:
// the dialog drawn there once, on an untouched desktop.
class TPlacedApp : public demo::TTestApp {
 public:
  static inline TPoint Place;
  // F1 opens the dialog here before the menu bar makes it the demo's command.
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown && event.KeyCode == kbF1) {
      auto* d = new demo::TTestDialog();
      d->Options &= static_cast<std::uint16_t>(~ofCentered);
      d->MoveTo(Place.X, Place.Y);
      ExecuteDialog(d, nullptr);
      ClearEvent(event);
      return;
    }
    demo::TTestApp::HandleEvent(event);
  }
};

struct TDrag {
  const char* Name;
  std::vector<TPoint> Steps;  // where the mouse moves to; released at the last
};

const TDrag kDrags[] = {
    {"left in three steps", {{35, 5}, {30, 5}, {25, 5}}},
    {"right in three steps", {{44, 5}, {48, 5}, {52, 5}}},
    {"up in three steps", {{40, 4}, {40, 3}, {40, 2}}},
    {"down in three steps", {{40, 7}, {40, 9}, {40, 11}}},
    {"up and left", {{37, 4}, {33, 3}, {29, 2}}},
    {"down and right", {{43, 6}, {47, 8}, {51, 10}}},
    {"there and back", {{30, 6}, {50, 9}, {45, 3}, {38, 4}}},
    {"in one step", {{25, 5}}},
};

// After a drag the screen is that of a program whose dialog was opened
// where the drag left it: nothing drawn during the drag stays in the shadow.
TEST(Shadow, DraggedDialogLooksAsIfOpenedWhereItWasLeft) {
  const TPoint title{40, 5};
  for (const TDrag& d : kDrags) {
    SCOPED_TRACE(d.Name);
    TShot dragged, placed;
    TPoint place{-1000, -1000};
    {
      tvtest::THeadlessEnv env;
      env.Start<demo::TTestApp>();
      auto& t = env.Term();
      t.PushKey(kbF1);
      t.PushCheckpoint([&] { ASSERT_EQ(tvtest::FindText(t, "Ein Test").Y, title.Y); });
      t.PushMouse(TInput::Kind::MouseDown, title.X, title.Y, mbLeftButton, mbLeftButton);
      for (TPoint p : d.Steps) t.PushMouse(TInput::Kind::MouseMove, p.X, p.Y, mbLeftButton, 0);
      t.PushMouse(TInput::Kind::MouseUp, d.Steps.back().X, d.Steps.back().Y, 0, mbLeftButton);
      t.PushCheckpoint([&] {
        ASSERT_NE(OpenDialog(), nullptr);
        place = OpenDialog()->Origin;
        dragged = Shoot(t);
      });
      env.Run();
    }
    ASSERT_NE(place.X, -1000) << "the drag did not end in the dialog";
    const TPoint moved = d.Steps.back() - title;
    EXPECT_EQ(place, (TPoint{6 + moved.X, 4 + moved.Y})) << "the dialog follows the mouse";
    {
      TPlacedApp::Place = place;
      tvtest::THeadlessEnv env;
      env.Start<TPlacedApp>();
      auto& t = env.Term();
      t.PushKey(kbF1);
      t.PushCheckpoint([&] {
        ASSERT_NE(OpenDialog(), nullptr);
        ASSERT_EQ(OpenDialog()->Origin, place);
        placed = Shoot(t);
      });
      env.Run();
    }
    EXPECT_EQ(Differences(placed, dragged), "");
  }
}

}  // namespace
