// SPDX-License-Identifier: MIT
// The demo headless under abuse: the screen resized hundreds of times while
// keys arrive, screens smaller than the dialog, a megabyte typed into an
// input line, a hundred thousand random mouse events. After every step the
// program stands, its layout fits the screen, and the dialog agrees with the
// model of its wiring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "demo/test_app.h"
#include "demo/test_dialog.h"
#include "tests/demo/open_dialog.h"
#include "tests/support/headless_env.h"
#include "tests/support/test_dialog_oracle.h"
#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/app/status_line.h"
#include "tv/controls/input_line.h"

namespace {

using namespace tv;
using term::TInput;
using tvtest::DialogControl;

using tvtest::OpenDialog;

const char* LineText(int n) {
  return dynamic_cast<TInputLine*>(DialogControl(OpenDialog(), n))->Data;
}

// Every mismatch of the program's parts with a screen of the terminal's size.
std::string LayoutFaults(const term::THeadlessBackend& t) {
  std::string out;
  // A one-row screen shows the menu bar; the status line lies below it.
  const int w = t.Width(), h = std::max(t.Height(), 2);
  if (TProgram::Application->Size != TPoint{w, h}) out += "program not the screen's size; ";
  if (TProgram::MenuBar->Origin.Y != 0 || TProgram::MenuBar->Size.X != w)
    out += "menu bar not the top row; ";
  if (TProgram::StatusLine->Origin.Y != h - 1 || TProgram::StatusLine->Size.X != w)
    out += "status line not the bottom row; ";
  if (h >= 3 && (TProgram::DeskTop->Origin.Y != 1 || TProgram::DeskTop->Size != TPoint{w, h - 2}))
    out += "desktop not between them; ";
  // What the screen shows of them, where there is room.
  if (w >= 40 && tvtest::RowText(t, 0).find("Drücke F1 für Test") == std::string::npos)
    out += "menu bar not shown; ";
  if (t.Height() >= 2 && w >= 12 &&
      tvtest::RowText(t, h - 1).find("Alt-X Exit") == std::string::npos)
    out += "status line not shown; ";
  return out;
}

std::string DialogFaults(const term::THeadlessBackend& t) {
  const demo::TTestDialog* d = OpenDialog();
  if (d == nullptr) return "the dialog is gone; ";
  if (d->Size != TPoint{67, 14}) return "the dialog was squeezed; ";
  std::string diff = tvtest::CompareWithModel(d);
  if (diff.empty()) diff = tvtest::CompareScreenWithModel(d, t);
  return diff;
}

// Keys that keep the dialog open.
constexpr std::uint16_t kKeys[] = {'a',     'b',    ' ',    kbBack,  kbTab,  kbShiftTab,
                                   kbUp,    kbDown, kbLeft, kbRight, kbHome, kbEnd,
                                   kbSpace, kbAltE, kbAltA, kbF1};

TEST(RobustResize, HundredsOfResizesWhileKeysArriveKeepTheLayoutAndTheWiring) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  // The extremes first, then random sizes; a key after every resize.
  const std::vector<std::pair<int, int>> fixed = {{1, 1},   {20, 5}, {400, 150}, {1, 80},
                                                  {200, 1}, {2, 2},  {80, 25}};
  std::mt19937 rng(11);
  constexpr int kResizes = 600;
  int checked = 0;
  std::string faults;
  for (int i = 0; i < kResizes; ++i) {
    const auto [w, h] =
        i < static_cast<int>(fixed.size())
            ? fixed[static_cast<std::size_t>(i)]
            : std::pair{1 + static_cast<int>(rng() % 160), 1 + static_cast<int>(rng() % 60)};
    t.PushResize(w, h);
    t.PushCheckpoint([&, w = w, h = h] {
      const std::string f = (t.Width() == w && t.Height() == h ? "" : "wrong size; ") +
                            LayoutFaults(t) + DialogFaults(t);
      if (!f.empty() && faults.empty())
        faults = "after resize " + std::to_string(checked) + " to " + std::to_string(w) + "x" +
                 std::to_string(h) + ": " + f;
      ++checked;
    });
    t.PushKey(kKeys[rng() % std::size(kKeys)]);
  }
  t.PushResize(80, 25);
  bool closed = false;
  t.PushKey(kbEsc);
  t.PushCheckpoint([&] { closed = OpenDialog() == nullptr && LayoutFaults(t).empty(); });
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_EQ(faults, "");
  EXPECT_EQ(checked, kResizes);
  EXPECT_TRUE(closed) << "Esc did not close the dialog after the resizes";
  EXPECT_TRUE(env.Quit());
}

struct TSmall {
  int W, H;
};
void PrintTo(const TSmall& s, std::ostream* os) { *os << s.W << "x" << s.H; }

class RobustSmallScreen : public ::testing::TestWithParam<TSmall> {};

TEST_P(RobustSmallScreen, TheDialogIsClippedStillWorksAndCloses) {
  const TSmall s = GetParam();
  tvtest::THeadlessEnv env(s.W, s.H);
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  int steps = 0;
  t.PushCheckpoint([&] {
    ++steps;
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(OpenDialog()->Size, (TPoint{67, 14})) << "the dialog was squeezed";
    // It covers the whole desktop: no desktop pattern is left in view.
    for (int y = 1; y + 1 < s.H; ++y) EXPECT_EQ(tvtest::RowText(t, y).find("░"), std::string::npos);
    EXPECT_EQ(LayoutFaults(t), "");
  });
  // Typed into the unseen first line, then the second: the gate follows.
  t.PushText("abc");
  t.PushCheckpoint([&] {
    ++steps;
    EXPECT_STREQ(LineText(1), "abc");
    EXPECT_FALSE(DialogControl(OpenDialog(), 4)->GetState(sfDisabled)) << "#4 follows line #1";
    EXPECT_EQ(DialogFaults(t), "");
  });
  t.PushKey(kbTab);
  t.PushText("x");
  t.PushCheckpoint([&] {
    ++steps;
    EXPECT_EQ(OpenDialog()->Current, DialogControl(OpenDialog(), 2));
    EXPECT_STREQ(LineText(2), "x");
    EXPECT_TRUE(DialogControl(OpenDialog(), 4)->GetState(sfDisabled)) << "both lines hold text now";
    EXPECT_EQ(DialogFaults(t), "");
  });
  t.PushKey(kbEsc);
  t.PushCheckpoint([&] {
    ++steps;
    EXPECT_EQ(OpenDialog(), nullptr);
    if (s.H >= 3) {
      EXPECT_NE(tvtest::RowText(t, 1).find("░"), std::string::npos);
    }
  });
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_EQ(steps, 4);
  EXPECT_TRUE(env.Quit());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RobustSmallScreen,
                         ::testing::Values(TSmall{20, 5}, TSmall{1, 1}, TSmall{10, 3},
                                           TSmall{66, 13}, TSmall{80, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.W) + "x" + std::to_string(info.param.H);
                         });

// Screens wider than any row used to be: the menu bar, every row of the
// desktop's pattern and the status line reach the last column, in their
// colours, before and after the dialog opened (centred) and closed, and
// after growing to that width from 80 columns.
class RobustWideScreen : public ::testing::TestWithParam<int> {};

std::string WideFaults(const term::THeadlessBackend& t) {
  std::string out;
  const int w = t.Width(), h = t.Height();
  const auto whole = [&](int y, char32_t c, const char* what) {
    const TCell first = t.At(w - 1, y);
    for (int x = 0; x < w; ++x) {
      const TCell cell = t.At(x, y);
      if ((c != 0 && cell.Char() != c) || cell.Attr != first.Attr) {
        out += std::string(what) + " stops at column " + std::to_string(x) + " of row " +
               std::to_string(y) + "; ";
        return;
      }
    }
  };
  // The menu bar and status line: their blanks after the text, to the end.
  const int menuEnd = static_cast<int>(tvtest::RowText(t, 0).find("test")) + 4;
  for (int x = menuEnd; x < w && out.empty(); ++x)
    if (t.At(x, 0).Char() != ' ' || t.At(x, 0).Attr != t.At(0, 0).Attr)
      out += "menu bar stops at column " + std::to_string(x) + "; ";
  for (int x = 12; x < w && out.empty(); ++x)
    if (t.At(x, h - 1).Char() != ' ' || t.At(x, h - 1).Attr != t.At(0, h - 1).Attr)
      out += "status line stops at column " + std::to_string(x) + "; ";
  for (int y = 1; y < h - 1 && out.empty(); ++y) whole(y, U'░', "desktop");
  return out;
}

TEST_P(RobustWideScreen, MenuBarDesktopAndStatusLineReachTheLastColumn) {
  const int width = GetParam();
  tvtest::THeadlessEnv env(width, 25);
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  std::string atStart, whileOpen, afterClose, afterGrowing;
  int titleX = -1;
  t.PushCheckpoint([&] { atStart = WideFaults(t); });
  t.PushKey(kbF1);
  t.PushCheckpoint([&] {
    whileOpen = OpenDialog() != nullptr ? "" : "no dialog";
    titleX = tvtest::FindText(t, "Ein Test").X;
  });
  t.PushKey(kbEsc);
  t.PushCheckpoint([&] { afterClose = WideFaults(t); });
  t.PushResize(80, 25);
  t.PushResize(width, 25);
  t.PushCheckpoint([&] { afterGrowing = WideFaults(t); });
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_EQ(atStart, "");
  EXPECT_EQ(whileOpen, "");
  // The title is centred in the dialog, which is centred on the screen.
  const int centre = width / 2 - 4;
  EXPECT_TRUE(titleX >= centre - 2 && titleX <= centre + 2) << titleX << ", not about " << centre;
  EXPECT_EQ(afterClose, "");
  EXPECT_EQ(afterGrowing, "");
  EXPECT_TRUE(env.Quit());
}

INSTANTIATE_TEST_SUITE_P(Widths, RobustWideScreen, ::testing::Values(1025, 1500, 5000));

TEST(RobustFlood, AMegabyteTypedIntoALineKeepsItsLimitAndTheProgramResponds) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  // 64 'a' fill the line; a megabyte of 'b' and blanks follows, pushed in
  // parts as the program takes them.
  t.PushText(std::string(64, 'a'));
  constexpr std::size_t kTotal = 1u << 20;
  std::size_t typed = 64;
  std::function<void()> more = [&] {
    ASSERT_NE(OpenDialog(), nullptr);
    ASSERT_LE(std::strlen(LineText(1)), 64u);
    if (typed >= kTotal) return;
    std::string part;
    for (int i = 0; i < 4096; ++i) part += i % 17 == 16 ? ' ' : 'b';
    typed += part.size();
    t.PushText(part);
    t.PushCheckpoint(more);
  };
  t.PushCheckpoint(more);
  t.PushKey(kbTab);
  t.PushText("Z");
  bool checked = false;
  t.PushCheckpoint([&] {
    checked = true;
    EXPECT_EQ(std::string(LineText(1)), std::string(64, 'a'));
    EXPECT_STREQ(LineText(2), "Z") << "the key after the flood was lost";
    EXPECT_EQ(DialogFaults(t), "");
  });
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(checked);
  EXPECT_GE(typed, kTotal);
  EXPECT_TRUE(env.Quit());
}

std::uint64_t Seed() {
  if (const char* s = std::getenv("LINKCTL_SEED")) return std::strtoull(s, nullptr, 10);
  return 20240501;
}

TEST(RobustFlood, AHundredThousandRandomMouseEventsDoNoHarm) {
  const std::uint64_t seed = Seed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (LINKCTL_SEED to change it)");
  std::mt19937_64 rng(seed);
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  constexpr int kEvents = 100000;
  int sent = 0, reopened = 0;
  std::string faults;
  const std::uint8_t buttons[] = {mbLeftButton, mbLeftButton, mbRightButton, mbMiddleButton};
  std::function<void()> step = [&] {
    if (!faults.empty()) return;
    if (sent > 0) {
      const std::string f = LayoutFaults(t) + (OpenDialog() != nullptr ? DialogFaults(t) : "");
      if (!f.empty()) faults = "after mouse event " + std::to_string(sent) + ": " + f;
    }
    if (sent >= kEvents) return;
    if (OpenDialog() == nullptr) {
      ++reopened;
      t.PushKey(kbF1);
    }
    // Anywhere on the screen and up to five cells beyond it, except the
    // dialog's close icon.
    const int x = static_cast<int>(rng() % 90) - 5, y = static_cast<int>(rng() % 35) - 5;
    const TPoint icon =
        OpenDialog() != nullptr ? OpenDialog()->MakeGlobal({0, 0}) : TPoint{-100, -100};
    const bool onIcon = y == icon.Y && x >= icon.X && x <= icon.X + 6;
    const std::uint8_t b = buttons[rng() % 4];
    switch (rng() % 5) {
      case 0:
        t.PushMouse(TInput::Kind::MouseDown, onIcon ? x + 10 : x, y, b, b);
        break;
      case 1:
        t.PushMouse(TInput::Kind::MouseUp, x, y, 0, b);
        break;
      case 2:
      case 3:
        t.PushMouse(TInput::Kind::MouseMove, x, y, static_cast<std::uint8_t>(rng() % 8), 0);
        break;
      default:
        if (onIcon)
          t.PushMouse(TInput::Kind::MouseMove, x, y, 0, 0);
        else
          t.PushClick(x, y);
        break;
    }
    ++sent;
    t.PushCheckpoint(step);
  };
  t.PushCheckpoint(step);
  // Still in charge afterwards: the dialog closes and the program quits.
  t.PushMouse(TInput::Kind::MouseUp, 0, 0, 0, mbLeftButton | mbRightButton | mbMiddleButton);
  bool closed = false;
  t.PushKey(kbF1);
  t.PushKey(kbEsc);
  t.PushCheckpoint([&] { closed = OpenDialog() == nullptr; });
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_EQ(faults, "");
  EXPECT_EQ(sent, kEvents);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(env.Quit());
  RecordProperty("reopened", reopened);
}

}  // namespace
