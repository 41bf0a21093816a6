// SPDX-License-Identifier: MIT
// Where views go: moving and resizing them, dragging them with the mouse
// within limits, and following an owner that grows or shrinks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tv/app/mouse_fixture.h"
#include "tests/tv/core/view_fixture.h"
#include "tv/core/window.h"

namespace {

using namespace tv;

using tvtest::TBareProgram;
using tvtest::TFill;

// ChangeBounds itself draws the view at its new bounds, in its new size.
TEST(TViewGeometry, ChangeBoundsDrawsTheViewWhereItIsNow) {
  tvtest::THeadlessEnv env(8, 3);
  TProgram& app = env.Start<TBareProgram>();
  app.Insert(new TFill(TRect(0, 0, 8, 3), '.', 0x07));
  auto* v = new TFill(TRect(0, 0, 2, 1), '#', 0x70);
  app.Insert(v);
  // Taken after Insert, so that draws made while inserting do not count; the check below then asks
  // for exactly one more draw from ChangeBounds.
  const int draws = v->Draws;
  // From 2 x 1 to 4 x 2 and to another origin at once. Rows 1 and 2 must then show four '#' from
  // column 3, and the old cells are outside those rows.
  v->ChangeBounds(TRect(3, 1, 7, 3));
  env.Flush();
  EXPECT_EQ(v->GetBounds(), TRect(3, 1, 7, 3));
  EXPECT_EQ(v->Draws, draws + 1);
  EXPECT_EQ(tvtest::Rows(env.Term(), 1, 2),
            "...####."
            "...####.");
}

// A group's ChangeBounds draws it where it is now too: moved in its own
// size, where none of its subviews changes, as well as grown with them.
TEST(TViewGeometry, ChangeBoundsDrawsAGroupWhereItIsNow) {
  const struct {
    const char* Name;
    TRect Bounds;
    const char* Rows;  // rows 1 and 2
  } cases[] = {
      {"moved", TRect(3, 1, 5, 2),
       "...##..."
       "........"},
      {"moved and grown", TRect(3, 1, 7, 3),
       "...####."
       "...####."},
  };
  // Each case starts a program and views of its own, so no bounds or screen cells carry over from
  // the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(8, 3);
    TProgram& app = env.Start<TBareProgram>();
    app.Insert(new TFill(TRect(0, 0, 8, 3), '.', 0x07));
    auto* g = new TGroup(TRect(0, 0, 2, 1));
    auto* inside = new TFill(TRect(0, 0, 2, 1), '#', 0x70);
    // Both high edges follow the group: when it grows from 2 x 1 to 4 x 2, the filler gains the
    // same two columns and one row and covers it. In the case that only moves, the size change is
    // zero and the filler's own bounds stay as they are.
    inside->GrowMode = gfGrowHiX | gfGrowHiY;
    g->Insert(inside);
    app.Insert(g);
    g->ChangeBounds(c.Bounds);
    env.Flush();
    EXPECT_EQ(g->GetBounds(), c.Bounds);
    EXPECT_EQ(tvtest::Rows(env.Term(), 1, 2), c.Rows);
  }
}

// The view starts at (2, 1), 3 x 2, over a field of dots of the owner's size. Wherever it leaves a
// cell, a dot must come back, so the pictures check the uncovered cells as well as the new ones.
TEST(TViewGeometry, MoveToAndGrowToChangeOneHalfAndShowWhatWasBehind) {
  struct TCase {
    const char* Name;
    std::function<void(TView&)> Change;
    TRect Bounds;
    const char* Screen;
  };
  // Bounds are in the owner and may reach past it, while the screen shows only the part inside.
  // GrowTo(20, 9) is cut to the owner's 8 x 4, not to the room left from (2, 1), which gives (2,
  // 1, 10, 5). GrowTo(-1, 1) takes the width as 0 and keeps the height of 1, so nothing of the
  // view is seen.
  const TCase cases[] = {
      {"MoveTo keeps the size", [](TView& v) { v.MoveTo(6, 2); }, TRect(6, 2, 9, 4),
       "........"
       "........"
       "......vv"
       "......vv"},
      {"MoveTo partly out of the owner", [](TView& v) { v.MoveTo(-2, 3); }, TRect(-2, 3, 1, 5),
       "........"
       "........"
       "........"
       "v......."},
      {"GrowTo keeps the origin", [](TView& v) { v.GrowTo(5, 3); }, TRect(2, 1, 7, 4),
       "........"
       "..vvvvv."
       "..vvvvv."
       "..vvvvv."},
      {"GrowTo no further than the owner's size", [](TView& v) { v.GrowTo(20, 9); },
       TRect(2, 1, 10, 5),
       "........"
       "..vvvvvv"
       "..vvvvvv"
       "..vvvvvv"},
      {"GrowTo no less than nothing", [](TView& v) { v.GrowTo(-1, 1); }, TRect(2, 1, 2, 2),
       "........"
       "........"
       "........"
       "........"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(8, 4);
    TProgram& app = env.Start<TBareProgram>();
    auto* g = new TGroup(TRect(0, 0, 8, 4));
    // Inserted before the view so that it lies behind it.
    g->Insert(new TFill(TRect(0, 0, 8, 4), '.', 0x07));
    auto* v = new TFill(TRect(2, 1, 5, 3), 'v', 0x70);
    g->Insert(v);
    app.Insert(g);
    c.Change(*v);
    env.Flush();
    EXPECT_EQ(v->GetBounds(), c.Bounds);
    EXPECT_EQ(tvtest::Rows(env.Term(), 0, 4), c.Screen);
  }
}

// Drags itself with the mouse when pressed, in the mode given, within its
// owner; the smallest size is 2 x 1, the largest the owner's.
class TDragger : public TFill {
 public:
  TDragger(TRect r, std::uint8_t mode) : TFill(r, '#', 0x70), Mode(mode) {}
  void HandleEvent(TEvent& event) override {
    // Everything but a press is left untouched. Moves and releases that belong to a drag do not
    // come through here: DragView reads them itself before it returns.
    if (event.What != evMouseDown) return;
    ++Presses;
    // The limits are the owner's extent, in the owner's coordinates, and the mode says which of
    // its edges hold. Owner is used without a check, so this view must be in a group before it
    // gets a press.
    DragView(event, Mode, Owner->GetExtent(), {2, 1}, Owner->Size);
    ClearEvent(event);
  }
  std::uint8_t Mode;
  int Presses = 0;
};

// Logs the keys that reach the program.
struct TKeyLogProgram : TBareProgram {
  void HandleEvent(TEvent& event) override {
    // The views and the base program go first; a key that one of them cleared is no longer
    // evKeyDown and is not logged. The log therefore holds just the keys nobody else took.
    TBareProgram::HandleEvent(event);
    if (event.What == evKeyDown) {
      Keys.push_back(event.KeyCode);
      ClearEvent(event);
    }
  }
  std::vector<std::uint16_t> Keys;
};

// On a 24 x 12 screen the owner lies at (2, 1), 20 x 10; the view in it at
// (8, 4), 4 x 2 unless given, that is screen (10, 5) to (13, 6).
struct TDragScene {
  // The members below are initialized before this body runs, so Env, App and Group exist here.
  // View is made in the body because it needs the bounds and the mode.
  explicit TDragScene(std::uint8_t mode, TRect bounds = TRect(8, 4, 12, 6)) {
    Group->Insert(View = new TDragger(bounds, mode));
    App.Insert(Group);
  }
  // Must stay declared before App: members are initialized in the order of their declaration, and
  // App is started from Env.
  tvtest::THeadlessEnv Env{24, 12};
  TKeyLogProgram& App = Env.Start<TKeyLogProgram>();
  TGroup* Group = new TGroup(TRect(2, 1, 22, 11));
  TDragger* View = nullptr;
};

// A moved view keeps the distance from its origin to the cell it was taken at. Where no limit
// holds an edge, one column and one row must still stay inside the owner, so that the view can be
// taken again.
TEST(TViewDrag, EachLimitHoldsItsEdgeAndWithoutOneACellStaysInside) {
  struct TCase {
    const char* Name;
    std::uint8_t Mode;
    TPoint From, To;  // screen
    TRect Bounds;     // afterwards, in the owner
    TRect Start = TRect(8, 4, 12, 6);
  };
  // Up and left: taken at the view's last cell, pulled to the screen's
  // first, five columns and two rows beyond the owner's edges.
  const TPoint last{13, 6}, first{10, 5}, topLeft{0, 0}, bottomRight{23, 11};
  // Pulling from (13, 6) to (0, 0) is -13, -6, which would put the origin at (-5, -2). One cell
  // kept inside makes that (-3, -1) for a 4 x 2 view; low limits make it (0, 0). Down and right,
  // +13, +6 would give (21, 10): without limits it stops at (19, 9), with them at (16, 8). Growing
  // adds the same way to the size: +4, +2 turns 4 x 2 into 8 x 4.
  const TCase cases[] = {
      {"no limit, up and left", dmDragMove, last, topLeft, TRect(-3, -1, 1, 1)},
      {"dmLimitLoX", dmDragMove | dmLimitLoX, last, topLeft, TRect(0, -1, 4, 1)},
      {"dmLimitLoY", dmDragMove | dmLimitLoY, last, topLeft, TRect(-3, 0, 1, 2)},
      {"high limits leave the low edges free", dmDragMove | dmLimitHiX | dmLimitHiY, last, topLeft,
       TRect(-3, -1, 1, 1)},
      {"no limit, down and right", dmDragMove, first, bottomRight, TRect(19, 9, 23, 11)},
      {"dmLimitHiX", dmDragMove | dmLimitHiX, first, bottomRight, TRect(16, 9, 20, 11)},
      {"dmLimitHiY", dmDragMove | dmLimitHiY, first, bottomRight, TRect(19, 8, 23, 10)},
      {"low limits leave the high edges free", dmDragMove | dmLimitLoX | dmLimitLoY, first,
       bottomRight, TRect(19, 9, 23, 11)},
      {"all limits, up and left", dmDragMove | dmLimitAll, last, topLeft, TRect(0, 0, 4, 2)},
      {"all limits, down and right", dmDragMove | dmLimitAll, first, bottomRight,
       TRect(16, 8, 20, 10)},
      {"growing follows the corner", dmDragGrow, last, {17, 8}, TRect(8, 4, 16, 8)},
      {"growing not below the smallest size", dmDragGrow, last, topLeft, TRect(8, 4, 10, 5)},
      {"growing without limits passes the owner's edges", dmDragGrow, last, bottomRight,
       TRect(8, 4, 22, 11)},
      {"growing against high limits stops at them, the origin stays",
       dmDragGrow | dmLimitHiX | dmLimitHiY, last, bottomRight, TRect(8, 4, 20, 10)},
      // Screen columns -1 to 4: taken at the last cell, pulled left.
      {"shrinking keeps a column inside",
       dmDragGrow,
       {4, 6},
       {0, 6},
       TRect(-3, 4, 1, 6),
       TRect(-3, 4, 3, 6)},
      // 22 columns in an owner of 20, the largest size: moved, not squeezed.
      {"a move keeps the size of a view wider than the largest",
       dmDragMove,
       {5, 5},
       {7, 6},
       TRect(4, 5, 26, 7),
       TRect(2, 4, 24, 6)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDragScene s(c.Mode, c.Start);
    auto& t = s.Env.Term();
    tvtest::Press(t, c.From.X, c.From.Y);
    // A stop halfway, in whole cells, so that the drag has to follow more than one move: from (13,
    // 6) to (0, 0) it goes by way of (6, 3).
    tvtest::MoveTo(t, (c.From.X + c.To.X) / 2, (c.From.Y + c.To.Y) / 2);
    tvtest::MoveTo(t, c.To.X, c.To.Y);
    tvtest::Release(t, c.To.X, c.To.Y);
    s.Env.Run();
    // One press reached the view, and the single DragView call it started took the rest of the
    // gesture.
    EXPECT_EQ(s.View->Presses, 1);
    EXPECT_EQ(s.View->GetBounds(), c.Bounds);
    EXPECT_FALSE(s.View->GetState(sfDragging));
  }
}

// A key that comes while the view is dragged neither moves it nor ends the
// drag: the program keeps it and handles it once the button is released.
TEST(TViewDrag, AKeyDuringTheDragWaitsForItsEnd) {
  TDragScene s(dmDragMove);
  auto& t = s.Env.Term();
  struct TSeen {
    // The starting values differ from what the checks expect, so a checkpoint that never ran
    // cannot pass for one that saw the right state.
    TPoint Origin{-1, -1};
    bool Dragging = false;
    std::size_t Keys = 99;
  } during, after;
  // Makes a checkpoint that writes into the given record when the input gets to it. It holds
  // references, so during, after and the scene must outlive Run.
  auto look = [&](TSeen& seen) {
    return [&] {
      seen.Origin = s.View->Origin;
      seen.Dragging = s.View->GetState(sfDragging);
      seen.Keys = s.App.Keys.size();
    };
  };
  // Taken at the view's first cell, screen (10, 5), with its origin at (8, 4) in the owner. Two
  // columns to the right give (10, 4); the later move to (14, 6) is four columns and one row from
  // the press and gives (12, 5).
  tvtest::Press(t, 10, 5);
  tvtest::MoveTo(t, 12, 5);
  t.PushKey(kbF2);
  // Queued between the key and the next move, so it sees the drag still going with the key already
  // sent.
  t.PushCheckpoint(look(during));
  tvtest::MoveTo(t, 14, 6);
  tvtest::Release(t, 14, 6);
  t.PushCheckpoint(look(after));
  s.Env.Run();
  EXPECT_EQ(during.Origin, (TPoint{10, 4})) << "where the last move put it";
  EXPECT_TRUE(during.Dragging);
  EXPECT_EQ(during.Keys, 0u);
  EXPECT_EQ(after.Origin, (TPoint{12, 5})) << "the moves after the key still count";
  EXPECT_FALSE(after.Dragging);
  EXPECT_EQ(s.App.Keys, std::vector<std::uint16_t>{kbF2});
}

TEST(TViewDrag, TheDragEndsWithTheRelease) {
  TDragScene s(dmDragMove);
  auto& t = s.Env.Term();
  tvtest::Press(t, 10, 5);
  tvtest::MoveTo(t, 12, 5);
  tvtest::Release(t, 12, 5);
  // Had the drag gone on, this would be six columns and two rows from the press and would put the
  // origin at (14, 6) instead of (10, 4).
  t.PushMouse(term::TInput::Kind::MouseMove, 16, 7, 0, 0);  // no button held
  TPoint origin{-1, -1};
  t.PushCheckpoint([&] { origin = s.View->Origin; });
  s.Env.Run();
  EXPECT_EQ(origin, (TPoint{10, 4}));
}

// With no program above, the drag asks its owner for the next event and gets evNothing. It must
// take that as its end after a single read, leaving the bounds alone and sfDragging off.
TEST(TViewDrag, TheDragEndsWhenNoEventsCome) {
  tvtest::TSilentGroup g(TRect(0, 0, 20, 10));
  auto* v = new TDragger(TRect(8, 4, 12, 6), dmDragMove);
  g.Insert(v);
  TEvent press;
  press.What = evMouseDown;
  press.Where = {9, 4};
  press.Buttons = mbLeftButton;
  // Called directly, since no program is there to deliver the press. The group lies at (0, 0), so
  // the press at (9, 4) is the same point on the screen and in the owner.
  v->HandleEvent(press);
  EXPECT_EQ(g.Reads, 1);
  EXPECT_EQ(v->GetBounds(), TRect(8, 4, 12, 6));
  EXPECT_FALSE(v->GetState(sfDragging));
}

// dmLimitAll only says which edges would hold; with neither dmDragMove nor dmDragGrow in the mode
// there is nothing to drag. The press still counts once, because the view's handler runs before
// DragView decides that.
TEST(TViewDrag, NeitherMoveNorGrowLeavesTheViewAndTheMouseAlone) {
  TDragScene s(dmLimitAll);
  auto& t = s.Env.Term();
  tvtest::Press(t, 13, 6);
  t.PushKey(kbF2);
  tvtest::MoveTo(t, 17, 8);
  tvtest::Release(t, 17, 8);
  std::vector<std::uint16_t> keys;
  t.PushCheckpoint([&] { keys = s.App.Keys; });
  s.Env.Run();
  EXPECT_EQ(s.View->Presses, 1);
  EXPECT_EQ(s.View->GetBounds(), TRect(8, 4, 12, 6));
  EXPECT_FALSE(s.View->GetState(sfDragging));
  EXPECT_EQ(keys, std::vector<std::uint16_t>{kbF2}) << "read by the program, not by a drag";
}

// Drags itself by the keys when F3 comes, in the mode given, within its
// owner; the smallest size is 2 x 1, the largest 12 x 6. Sees the keys
// before the program does.
class TKeyDragger : public TFill {
 public:
  TKeyDragger(TRect r, std::uint8_t mode) : TFill(r, '#', 0x70), Mode(mode) {
    // The view gets keys in the pass before the focused view, so F3 starts the drag without the
    // view having the focus.
    Options |= ofPreProcess;
  }
  void HandleEvent(TEvent& event) override {
    // Keys other than F3 pass by untouched when no drag runs, which lets the keys after a drag
    // reach the program's log.
    if (event.What != evKeyDown || event.KeyCode != kbF3) return;
    // The largest size is less than the owner's 20 x 10, so that stopping at the size and stopping
    // at the owner's edge can be told apart.
    DragView(event, Mode, Owner->GetExtent(), {2, 1}, {12, 6});
    // DragView leaves the event that ended it in its argument. It is copied before ClearEvent, so
    // the tests can still tell Enter, Esc and evNothing apart.
    Last = event;
    ClearEvent(event);
  }
  std::uint8_t Mode;
  TEvent Last;  // the event the last drag ended with
};

// A key of a script, with the shift state it comes with.
struct TKey {
  std::uint16_t Code;
  std::uint8_t Shift = 0;
};

// In an owner of 20 x 10 (all limits: the view's edges stay inside it).
TEST(TViewDrag, KeysMoveAndResizeWithinTheLimitsUntilEnterOrEsc) {
  struct TCase {
    const char* Name;
    std::uint8_t Mode;
    std::vector<TKey> Keys;  // after F3; Enter follows unless the last is Esc
    TRect Bounds;            // afterwards
    // Cases that need another start give it last; the others get this 4 x 2 view at (8, 4).
    TRect Start = TRect(8, 4, 12, 6);
  };
  const std::uint8_t both = dmDragMove | dmDragGrow;
  const std::uint8_t shift = kbLeftShift;
  // Ctrl makes a sideways step eight columns, and the result is then held to the limits: Ctrl-Left
  // twice from 8 would be -8, but a 4-column view stops at -3 to keep a column inside, or at 0
  // under dmLimitLoX. Growing by keys stops at the owner's edge even without a limit, unlike
  // growing by mouse: 18 + 8 is held to 20. A high edge already at 22 is not pulled back. End uses
  // the present width: 4 + 2 columns put the origin at 20 - 6 = 14.
  const TCase cases[] = {
      {"arrows move a cell each",
       dmDragMove,
       {{kbRight}, {kbRight}, {kbDown}, {kbLeft}},
       TRect(9, 5, 13, 7)},
      {"Shift-arrows resize, the origin stays",
       both,
       {{kbRight, shift}, {kbRight, shift}, {kbDown, kbRightShift}},
       TRect(8, 4, 14, 7)},
      {"Shift-arrows shrink to the smallest size, no less",
       both,
       {{kbLeft, shift}, {kbLeft, shift}, {kbLeft, shift}, {kbUp, shift}, {kbUp, shift}},
       TRect(8, 4, 10, 5)},
      {"Shift-arrows grow to the largest size, no more",
       dmDragGrow,
       {{kbDown, shift}, {kbDown, shift}, {kbDown, shift}, {kbDown, shift}, {kbDown, shift}},
       TRect(8, 4, 12, 10)},
      {"growing stops at a high limit",
       dmDragGrow | dmLimitHiX,
       {{kbCtrlRight, shift}, {kbRight, shift}},
       TRect(14, 4, 20, 6),
       TRect(14, 4, 18, 6)},
      {"growing stops at the owner's edge without a limit too",
       dmDragGrow,
       {{kbCtrlRight, shift}, {kbDown, shift}},
       TRect(14, 4, 20, 7),
       TRect(14, 4, 18, 6)},
      {"growing does not cut back a view beyond the edge",
       dmDragGrow,
       {{kbRight, shift}, {kbDown, shift}},
       TRect(16, 4, 22, 7),
       TRect(16, 4, 22, 6)},
      {"Ctrl-Right moves eight columns", dmDragMove, {{kbCtrlRight}}, TRect(16, 4, 20, 6)},
      {"Ctrl-Left twice keeps a column inside",
       dmDragMove,
       {{kbCtrlLeft}, {kbCtrlLeft}},
       TRect(-3, 4, 1, 6)},
      {"Ctrl-Left twice, the low limit holds",
       dmDragMove | dmLimitLoX,
       {{kbCtrlLeft}, {kbCtrlLeft}},
       TRect(0, 4, 4, 6)},
      {"Ctrl-Shift-Right grows eight columns, to the largest size",
       both,
       {{kbCtrlRight, shift}, {kbCtrlRight, shift}},
       TRect(8, 4, 20, 6)},
      {"up without a limit keeps a row inside",
       dmDragMove,
       {{kbUp}, {kbUp}, {kbUp}, {kbUp}, {kbUp}, {kbUp}},
       TRect(8, -1, 12, 1)},
      {"up against dmLimitLoY",
       dmDragMove | dmLimitLoY,
       {{kbUp}, {kbUp}, {kbUp}, {kbUp}, {kbUp}, {kbUp}},
       TRect(8, 0, 12, 2)},
      {"Home and PgDn: the bottom-left corner",
       dmDragMove | dmLimitAll,
       {{kbHome}, {kbPgDn}},
       TRect(0, 8, 4, 10)},
      {"End and PgUp: the top-right corner",
       dmDragMove | dmLimitAll,
       {{kbEnd}, {kbPgUp}},
       TRect(16, 0, 20, 2)},
      {"End keeps the size of a view resized before",
       both,
       {{kbRight, shift}, {kbRight, shift}, {kbEnd}},
       TRect(14, 4, 20, 6)},
      {"a move only: Shift-arrows do nothing",
       dmDragMove,
       {{kbRight, shift}, {kbDown, shift}},
       TRect(8, 4, 12, 6)},
      {"a resize only: arrows and the edges do nothing",
       dmDragGrow,
       {{kbRight}, {kbHome}, {kbPgDn}, {kbCtrlLeft}},
       TRect(8, 4, 12, 6)},
      {"other keys change nothing and end nothing",
       dmDragMove,
       {{kbRight}, {'a'}, {kbF2}, {kbTab}, {kbF3}, {kbRight}},
       TRect(10, 4, 14, 6)},
      {"Esc gives the old bounds back",
       both,
       {{kbRight}, {kbDown, shift}, {kbEsc}},
       TRect(8, 4, 12, 6)},
      // 14 columns, wider than the largest size: Locate would cut it to 12.
      {"Esc gives back bounds beyond the size limits",
       both,
       {{kbPgUp}, {kbLeft, shift}, {kbEsc}},
       TRect(2, 4, 16, 6),
       TRect(2, 4, 16, 6)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(24, 12);
    auto& app = env.Start<TKeyLogProgram>();
    auto* g = new TGroup(TRect(2, 1, 22, 11));
    auto* v = new TKeyDragger(c.Start, c.Mode);
    g->Insert(v);
    app.Insert(g);
    auto& t = env.Term();
    t.PushKey(kbF3);
    for (const TKey& k : c.Keys) t.PushKey(k.Code, k.Shift);
    // Reads the last key of the case, so its list must not be empty. Enter is added where Esc is
    // missing, because a drag by keys goes on until one of the two comes.
    const bool escaped = c.Keys.back().Code == kbEsc;
    if (!escaped) t.PushKey(kbEnter);
    env.Run();
    EXPECT_EQ(v->GetBounds(), c.Bounds);
    // Shows which key ended the drag, not just that it ended: Esc and Enter can leave the same
    // bounds when nothing moved.
    EXPECT_EQ(v->Last.KeyCode, escaped ? kbEsc : kbEnter);
    EXPECT_FALSE(v->GetState(sfDragging));
    EXPECT_TRUE(app.Keys.empty()) << "the drag took every key up to its end";
  }
}

// The owner, 20 x 10, grows by four columns and two rows during a drag by
// keys: limits that were its extent follow it, and Esc puts the view where
// the owner's growth would have put it from where the drag began.
TEST(TViewDrag, AnOwnerThatGrowsDuringAKeyDragMovesTheLimitsAndTheWayBack) {
  struct TCase {
    const char* Name;
    std::uint8_t GrowMode;
    std::vector<TKey> Keys;  // after the growth; the last is Enter or Esc
    TRect Bounds;            // afterwards
  };
  // The limits become 24 x 12, so End and PgDn put the 4 x 2 view at (20, 10). Esc starts from (8,
  // 4, 12, 6), not from the moved (9, 5, 13, 7): with both high edges growing, +4 and +2 give (8,
  // 4, 16, 8); with both X edges following, +4 gives (12, 4, 16, 6).
  const TCase cases[] = {
      {"End goes to the new right edge", 0, {{kbEnd}, {kbPgDn}, {kbEnter}}, TRect(20, 10, 24, 12)},
      {"Esc: back, then grown as the view grows",
       gfGrowHiX | gfGrowHiY,
       {{kbEsc}},
       TRect(8, 4, 16, 8)},
      {"Esc: back, then moved as the view moves",
       gfGrowLoX | gfGrowHiX,
       {{kbEsc}},
       TRect(12, 4, 16, 6)},
      {"Esc: back where it began when it follows nothing", 0, {{kbEsc}}, TRect(8, 4, 12, 6)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(30, 14);
    auto& app = env.Start<TKeyLogProgram>();
    auto* g = new TGroup(TRect(2, 1, 22, 11));
    auto* v = new TKeyDragger(TRect(8, 4, 12, 6), dmDragMove | dmLimitAll);
    v->GrowMode = c.GrowMode;
    g->Insert(v);
    app.Insert(g);
    auto& t = env.Term();
    t.PushKey(kbF3);
    // These two steps take the view away from its start before the owner grows, so that a way back
    // reckoned from its present place would show as a wrong result.
    t.PushKey(kbRight);
    t.PushKey(kbDown);
    // Runs while the drag is waiting for its next key, so the owner changes under limits the drag
    // was given at its start.
    t.PushCheckpoint([g] { g->ChangeBounds(TRect(2, 1, 26, 13)); });
    for (const TKey& k : c.Keys) t.PushKey(k.Code, k.Shift);
    env.Run();
    EXPECT_EQ(v->GetBounds(), c.Bounds);
    EXPECT_FALSE(v->GetState(sfDragging));
  }
}

// The first Enter ends the drag, so the Right and Enter behind it must go to the program and leave
// the view where it is.
TEST(TViewDrag, AKeyDragShowsWhileItRunsAndTheKeysAfterItGoOn) {
  tvtest::THeadlessEnv env(24, 12);
  auto& app = env.Start<TKeyLogProgram>();
  auto* g = new TGroup(TRect(2, 1, 22, 11));
  g->Insert(new TFill(TRect(0, 0, 20, 10), '.', 0x07));
  auto* v = new TKeyDragger(TRect(8, 4, 12, 6), dmDragMove);
  g->Insert(v);
  app.Insert(g);
  auto& t = env.Term();
  bool during = false;
  std::string screen;
  t.PushKey(kbF3);
  t.PushKey(kbRight);
  t.PushCheckpoint([&] {
    during = v->GetState(sfDragging);
    // Screen row 5 is the owner's row 4, the view's first. Its origin is 9 after one step, so the
    // 24 columns are 2 blank, 9 dots, 4 '#', 7 dots and 2 blank.
    screen = tvtest::Rows(t, 5, 1);
  });
  t.PushKey(kbEnter);
  t.PushKey(kbRight);
  t.PushKey(kbEnter);
  env.Run();
  EXPECT_TRUE(during);
  // Drawn at its new place at once, its old cell given back to the owner.
  EXPECT_EQ(screen, "  " + std::string(9, '.') + "####" + std::string(7, '.') + "  ");
  EXPECT_FALSE(v->GetState(sfDragging));
  EXPECT_EQ(v->GetBounds(), TRect(9, 4, 13, 6));
  EXPECT_EQ(app.Keys, (std::vector<std::uint16_t>{kbRight, kbEnter}));
}

// The same end as for a mouse drag without events: one read that brings evNothing. Last keeps it,
// which shows that the drag was ended neither by Enter nor by Esc.
TEST(TViewDrag, AKeyDragEndsWhenNoEventsCome) {
  tvtest::TSilentGroup g(TRect(0, 0, 20, 10));
  auto* v = new TKeyDragger(TRect(8, 4, 12, 6), dmDragMove);
  g.Insert(v);
  TEvent key;
  key.SetKey(kbF3);
  v->HandleEvent(key);
  EXPECT_EQ(g.Reads, 1);
  EXPECT_EQ(v->Last.What, evNothing);
  EXPECT_EQ(v->GetBounds(), TRect(8, 4, 12, 6));
  EXPECT_FALSE(v->GetState(sfDragging));
}

// A view in no group has no events to come either: its drag by keys ends
// at once, where it started.
TEST(TViewDrag, AKeyDragOfAViewInNoGroupEndsWhereItStarted) {
  TFill v(TRect(8, 4, 12, 6), '#', 0x70);
  TEvent key;
  key.SetKey(kbF3);
  // DragView is called directly on a plain TFill, because TKeyDragger's handler reads Owner, which
  // is null here. The limits are therefore given as numbers.
  v.DragView(key, dmDragMove | dmDragGrow, TRect(0, 0, 20, 10), {2, 1}, {12, 6});
  EXPECT_EQ(key.What, evNothing);
  EXPECT_EQ(v.GetBounds(), TRect(8, 4, 12, 6));
  EXPECT_FALSE(v.GetState(sfDragging));
}

// Largest size 8 x 3.
class TCapped : public TView {
 public:
  using TView::TView;
  void SizeLimits(TPoint& min, TPoint& max) override {
    // The base call comes first to fill in the smallest size; the largest is then replaced,
    // whatever the owner's size. In the other order the base could overwrite it.
    TView::SizeLimits(min, max);
    max = {8, 3};
  }
};

// With gfGrowRel an edge is scaled by the owner's new size over its old one and rounded to the
// nearest cell; without it, an edge that follows is moved by the change in size. The view's size
// limits are applied after that.
TEST(TViewGrowth, FollowsTheOwnerAsGrowModeSaysWithinTheSizeLimits) {
  struct TCase {
    const char* Name;
    std::function<PView(TRect)> Make;
    std::uint8_t GrowMode;
    TRect Bounds;
    TPoint OwnerSize;  // from 10 x 10
    TRect After;
  };
  auto plain = [](TRect r) -> PView { return new TView(r); };
  auto window = [](TRect r) -> PView { return new TWindow(r, "W", wnNoNumber); };
  auto capped = [](TRect r) -> PView { return new TCapped(r); };
  const std::uint8_t rel = gfGrowAll | gfGrowRel;
  // Scaling from 10 to 12 turns 4 into 4.8, so 5. Rounding has to work below zero too: adding a
  // half to -1.2 and cutting toward zero would give 0, not -1. Without gfGrowRel, +3 moves a high
  // edge from 4 to 7. The window would scale to 9 x 4 but is held at 16 x 6; the capped view would
  // be 11 x 7 but is held at 8 x 3. An edge at 5 that loses 5 stops at the low edge, 2.
  const TCase cases[] = {
      // 1.2 -> 1, 4.8 -> 5; 1.5 -> 2, 3.5 -> 4.
      {"relative, to the nearest cell", plain, rel, TRect(1, 3, 4, 7), {12, 5}, TRect(1, 2, 5, 4)},
      // -6, 6; 1.5 -> 2, 3.5 -> 4.
      {"relative, left of the owner", plain, rel, TRect(-5, 3, 5, 7), {12, 5}, TRect(-6, 2, 6, 4)},
      // -1.2 -> -1, 4.8 -> 5.
      {"relative, just left of the owner",
       plain,
       rel,
       TRect(-1, 0, 4, 1),
       {12, 10},
       TRect(-1, 0, 5, 1)},
      // 1.5 -> 2, 3.5 -> 4.
      {"relative, shrinking", plain, rel, TRect(3, 0, 7, 1), {5, 10}, TRect(2, 0, 4, 1)},
      {"the high edges follow the change",
       plain,
       gfGrowHiX | gfGrowHiY,
       TRect(1, 1, 4, 3),
       {13, 12},
       TRect(1, 1, 7, 5)},
      {"not growing, nothing changes", plain, 0, TRect(1, 1, 9, 9), {5, 5}, TRect(1, 1, 9, 9)},
      {"the smallest size holds a window",
       window,
       rel,
       TRect(0, 0, 18, 8),
       {5, 5},
       TRect(0, 0, 16, 6)},
      {"the largest size holds a view",
       capped,
       gfGrowHiX | gfGrowHiY,
       TRect(0, 0, 6, 2),
       {15, 15},
       TRect(0, 0, 8, 3)},
      {"a view shrinks to no width, not less",
       plain,
       gfGrowHiX,
       TRect(2, 0, 5, 1),
       {5, 10},
       TRect(2, 0, 2, 1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(20, 20);
    TProgram& app = env.Start<TBareProgram>();
    auto* g = new TGroup(TRect(0, 0, 10, 10));
    PView v = c.Make(c.Bounds);
    // Set after the view is made, so that it replaces any mode its constructor chose.
    v->GrowMode = c.GrowMode;
    g->Insert(v);
    app.Insert(g);
    // Only the owner is resized here; the view's new bounds come from the group passing the change
    // in its size on to its subviews.
    g->ChangeBounds(TRect(0, 0, c.OwnerSize.X, c.OwnerSize.Y));
    EXPECT_EQ(v->GetBounds(), c.After);
  }
}

}  // namespace
