// SPDX-License-Identifier: MIT
// The scroller in a window with scroll bars on its frame: keys, bars, the
// wheel, the contents' size, a resize of the window, and when the bars show.
#include "tv/controls/scroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/controls/scroll_bar.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using TKind = term::TInput::Kind;

// Contents of lines "NN:abcdef...", one a row; a line's column c is the
// letter c of the alphabet over and over. Line 3 has wide characters.
class TTextScroller : public TScroller {
 public:
  using TScroller::TScroller;
  static std::string Line(int y) {
    std::string s = std::to_string(100 + y).substr(1) + ":";
    if (y == 3) return s + "日本語日本語日本語";
    // Starts at 3, after the number and the colon, so that a letter tells its own column: column 3
    // is "d" and column 26 is "a" again. The line is 200 columns long, as wide as the limit set in
    // SetUp.
    for (int c = 3; c < 200; ++c) s += static_cast<char>('a' + c % 26);
    return s;
  }
  void Draw() override {
    const auto color = static_cast<std::uint8_t>(GetColor(1));
    for (int y = 0; y < Size.Y; ++y) {
      TDrawBuffer b;
      // The row is blanked first, so the cells after a short line and the rows past the contents
      // show no leftovers.
      b.MoveChar(0, ' ', color, Size.X);
      // Delta.Y picks the line and Delta.X is the number of its columns skipped at the left.
      if (Delta.Y + y < Limit.Y) b.MoveStr(0, Line(Delta.Y + y), color, Size.X, Delta.X);
      WriteLine(0, y, Size.X, 1, b);
    }
  }
};

struct TScrollerTest : ::testing::Test {
  tvtest::THeadlessEnv Env{60, 20};
  PWindow Window = nullptr;
  PScrollBar HBar = nullptr;
  PScrollBar VBar = nullptr;
  TTextScroller* Scroller = nullptr;

  void SetUp() override {
    Env.Start();
    // 20 x 8 inside: rows 1..8, columns 1..20 of the window.
    Window = new TWindow(TRect(2, 2, 24, 12), "Text", 1);
    // Only this bar asks for the keyboard, which shows up as ofPostProcess in the test of the
    // bars.
    VBar = StandardScrollBar(Window, sbVertical | sbHandleKeyboard);
    HBar = StandardScrollBar(Window, sbHorizontal);
    TRect r = Window->GetExtent();
    // The window is 22 x 10; one cell off each side leaves 20 x 8 for the scroller, and the bars
    // stand on the frame around it.
    r.Grow(-1, -1);
    Scroller = new TTextScroller(r, HBar, VBar);
    // The right and bottom edges move with the window's, so the view grows when the window does.
    Scroller->GrowMode = gfGrowHiX | gfGrowHiY;
    Window->Insert(Scroller);
    Scroller->SetLimit(200, 50);
    TProgram::DeskTop->Insert(Window);
    Scroller->Select();
  }
  void Run() {
    Env.Run();
    Env.Flush();
  }
  // Goes to the window, not to the scroller itself, and returns the event: evNothing means that
  // the key was used.
  TEvent Key(std::uint16_t code) {
    TEvent e;
    e.SetKey(code);
    Window->HandleEvent(e);
    return e;
  }
  // The scroller's row y on the screen.
  std::string Row(int y) {
    Env.Flush();
    const TPoint p = Scroller->MakeGlobal({0, y});
    return tvtest::RowText(Env.Term(), p.Y, p.X, Scroller->Size.X);
  }
  void Expect(TPoint delta) {
    EXPECT_EQ(Scroller->Delta, delta);
    EXPECT_EQ(HBar->Value, delta.X);
    EXPECT_EQ(VBar->Value, delta.Y);
    EXPECT_EQ(Row(0), TTextScroller::Line(delta.Y).substr(static_cast<std::size_t>(delta.X), 20));
  }
};

TEST_F(TScrollerTest, BarsSitOnTheFrameAndFollowTheContentsSize) {
  EXPECT_EQ(VBar->GetBounds(), TRect(21, 1, 22, 9));
  EXPECT_EQ(HBar->GetBounds(), TRect(2, 9, 20, 10));
  EXPECT_EQ(VBar->Owner, Window);
  EXPECT_NE(VBar->Options & ofPostProcess, 0);
  EXPECT_EQ(HBar->Options & ofPostProcess, 0);
  // Ranges: the far edge of the contents at the view's; a page less one.
  EXPECT_EQ(HBar->Max, 200 - 20);
  EXPECT_EQ(VBar->Max, 50 - 8);
  EXPECT_EQ(HBar->PgStep, 19);
  EXPECT_EQ(VBar->PgStep, 7);
  Scroller->ScrollTo(150, 40);
  // Contents shrunk: Delta comes back inside; smaller than the view: none.
  Scroller->SetLimit(100, 45);
  Run();
  // The ends are now 100 - 20 = 80 and 45 - 8 = 37, and the position (150, 40) is pulled back to
  // them.
  Expect({80, 37});
  Scroller->SetLimit(10, 3);
  EXPECT_EQ(HBar->Max, 0);
  EXPECT_EQ(VBar->Max, 0);
  Run();
  Expect({0, 0});
  // The key counts as used even though there is nowhere to scroll.
  EXPECT_EQ(Key(kbDown).What, evNothing);
  EXPECT_EQ(Scroller->Delta, (TPoint{0, 0}));
  EXPECT_EQ(Row(3), std::string(20, ' '));  // past the contents: blank
}

TEST_F(TScrollerTest, KeysScrollByLinesPagesAndToTheEdges) {
  struct TCase {
    const char* Name;
    TPoint Start;
    std::uint16_t Key;
    TPoint Delta;
  };
  // A page is 19 columns or 7 lines, and the ends are 180 and 42. Near the end a page is cut
  // short: 40 + 7 would be 47, so it stops at 42.
  const TCase cases[] = {
      {"down", {0, 0}, kbDown, {0, 1}},
      {"up at the top stays", {0, 0}, kbUp, {0, 0}},
      {"right", {5, 5}, kbRight, {6, 5}},
      {"left", {5, 5}, kbLeft, {4, 5}},
      {"page down: a page less one", {0, 0}, kbPgDn, {0, 7}},
      {"page up", {0, 12}, kbPgUp, {0, 5}},
      {"page down near the end", {0, 40}, kbPgDn, {0, 42}},
      {"Ctrl-Right: a page sideways", {0, 0}, kbCtrlRight, {19, 0}},
      {"Ctrl-Left", {30, 0}, kbCtrlLeft, {11, 0}},
      {"Ctrl-PgDn: the bottom", {7, 3}, kbCtrlPgDn, {7, 42}},
      {"Ctrl-PgUp: the top", {7, 30}, kbCtrlPgUp, {7, 0}},
      {"End: the right edge", {0, 2}, kbEnd, {180, 2}},
      {"Home: the left edge", {90, 2}, kbHome, {0, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Scroller->ScrollTo(c.Start.X, c.Start.Y);
    EXPECT_EQ(Key(c.Key).What, evNothing);
    Run();
    Expect(c.Delta);
  }
  // Keys the scroller has no use for pass on.
  EXPECT_EQ(Key(kbF2).What, evKeyDown);
}

TEST_F(TScrollerTest, BarsAndTheWheelMoveTheContents) {
  Run();
  // The last cell of the vertical bar is its arrow, and a click there moves one line.
  const TPoint down = VBar->MakeGlobal({0, VBar->Size.Y - 1});
  Env.Term().PushClick(down.X, down.Y);
  Env.Term().PushCheckpoint([&] { Expect({0, 1}); });
  const TPoint inside = Scroller->MakeGlobal({4, 4});
  Env.Term().PushMouse(TKind::MouseWheel, inside.X, inside.Y, 0, mwDown);
  // One notch is three lines: 1 + 3 = 4.
  Env.Term().PushCheckpoint([&] { Expect({0, 4}); });
  Env.Term().PushMouse(TKind::MouseWheel, inside.X, inside.Y, 0, mwRight);
  Env.Term().PushMouse(TKind::MouseWheel, inside.X, inside.Y, 0, mwRight);
  Env.Term().PushMouse(TKind::MouseWheel, inside.X, inside.Y, 0, mwLeft);
  // Two notches right and one left: 3 + 3 - 3 = 3.
  Env.Term().PushCheckpoint([&] { Expect({3, 4}); });
  // The horizontal bar's track pages it.
  const TPoint track = HBar->MakeGlobal({HBar->Size.X - 2, 0});
  Env.Term().PushClick(track.X, track.Y);
  // The cell next to the right arrow belongs to the track, so the click adds a page: 3 + 19 = 22.
  Env.Term().PushCheckpoint([&] { Expect({22, 4}); });
  Env.Term().PushMouse(TKind::MouseWheel, inside.X, inside.Y, 0, mwUp);
  Env.Term().PushMouse(TKind::MouseWheel, inside.X, inside.Y, 0, mwUp);
  Run();
  // The first notch goes from 4 to 1, and the second stops at 0.
  Expect({22, 0});
}

TEST_F(TScrollerTest, TheCursorStaysOnItsPointOfTheContents) {
  Scroller->SetCursor(5, 4);
  Scroller->ScrollTo(2, 3);
  // Set while nothing was scrolled, the cursor marks the point (5, 4) of the contents; less the
  // new Delta (2, 3) that is (3, 1) in the view.
  EXPECT_EQ(Scroller->Cursor, (TPoint{3, 1}));
  Key(kbUp);
  EXPECT_EQ(Scroller->Cursor, (TPoint{3, 2}));
}

TEST_F(TScrollerTest, WideCharactersCutByTheLeftEdgeLeaveABlank) {
  Scroller->ScrollTo(4, 3);
  Run();
  // "03:日本語…" from column 4: the right half of 日, then 本語...
  EXPECT_EQ(Row(0), " 本語日本語日本語   ");
  Scroller->ScrollTo(5, 3);
  Run();
  EXPECT_EQ(Row(0), "本語日本語日本語    ");
}

TEST_F(TScrollerTest, AResizedWindowGivesTheBarsNewRangesAndPages) {
  // The far corner, where a larger view would otherwise reach past the contents.
  Scroller->ScrollTo(180, 42);
  Window->GrowTo(32, 14);  // 30 x 12 inside
  Run();
  EXPECT_EQ(Scroller->Size, (TPoint{30, 12}));
  EXPECT_EQ(VBar->GetBounds(), TRect(31, 1, 32, 13));
  EXPECT_EQ(HBar->GetBounds(), TRect(2, 13, 30, 14));
  EXPECT_EQ(HBar->Max, 170);
  EXPECT_EQ(VBar->Max, 38);
  EXPECT_EQ(VBar->PgStep, 11);
  EXPECT_EQ(Scroller->Delta, (TPoint{170, 38}));
  EXPECT_EQ(Row(11), TTextScroller::Line(49).substr(170, 30));
}

TEST_F(TScrollerTest, BarsShowOnlyWhileTheScrollerIsSelectedInTheActiveWindow) {
  Run();
  EXPECT_TRUE(VBar->GetState(sfVisible));
  EXPECT_TRUE(HBar->GetState(sfVisible));
  // Starts at column 30, to the right of the first window, so it takes the active state without
  // covering the frame checked below.
  auto* other = new TWindow(TRect(30, 2, 50, 10), "Other", 2);
  TProgram::DeskTop->Insert(other);
  Run();
  EXPECT_FALSE(Window->GetState(sfActive));
  EXPECT_FALSE(VBar->GetState(sfVisible));
  EXPECT_FALSE(HBar->GetState(sfVisible));
  // The frame shows where the bars were.
  const TPoint edge = Window->MakeGlobal({21, 4});
  // This cell lies in the column of the hidden vertical bar.
  EXPECT_EQ(tvtest::RowText(Env.Term(), edge.Y, edge.X, 1), "│");
  Window->Select();
  Run();
  EXPECT_TRUE(VBar->GetState(sfVisible));
  const TPoint bar = VBar->MakeGlobal({0, 0});
  // The bar's top arrow is drawn over the frame again.
  EXPECT_EQ(tvtest::RowText(Env.Term(), bar.Y, bar.X, 1), "▲");
}

}  // namespace
