// SPDX-License-Identifier: MIT
// The view's state and events: where the terminal cursor shows, what a
// click on an unfocused view does, hiding, bringing to front, the shared
// command set, and reading events.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/tv/core/view_fixture.h"

namespace {

using namespace tv;

using tvtest::TBareProgram;
using tvtest::TFill;

// On a 20 x 6 screen a group lies at (2, 1), 10 x 4; the view in it at
// (1, 1), 5 x 2: its cells are screen (3, 2) to (7, 3). The view is the
// focused one without being selectable, as a view in a modal run is, so
// that hiding it leaves the focus with it.
struct TCursorScene {
  // Members are initialised from top to bottom and App is started from Env, so this order must
  // stay.
  tvtest::THeadlessEnv Env{20, 6};
  TProgram& App = Env.Start<TBareProgram>();
  TGroup* Group = new TGroup(TRect(2, 1, 12, 5));
  TView* View = new TView(TRect(1, 1, 6, 3));
  TCursorScene() {
    Group->Insert(View);
    App.Insert(Group);
    // Inserting a view that is not selectable does not make it current, so this is done by hand;
    // without it the view has no focus and no case could show a cursor.
    Group->SetCurrent(View, TSelectMode::Normal);
    View->ShowCursor();
  }
};

// The cursor cell is relative to the view; adding the origins of the view, (1, 1), and the group,
// (2, 1), gives the screen cell, so (4, 1) lands on (7, 3). Other cases push that cell out of the
// view, out of the group or under another view, and the terminal cursor must then be off.
TEST(TViewCursor, ShowsOnlyWhereTheFocusedViewsCursorCellIsVisible) {
  struct TCase {
    const char* Name;
    std::function<void(TCursorScene&)> Setup;
    bool Visible;
    TPoint At;  // on the screen, when visible
    bool Block = false;
  };
  const TCase cases[] = {
      {"first cell", [](auto& s) { s.View->SetCursor(0, 0); }, true, {3, 2}},
      {"last cell", [](auto& s) { s.View->SetCursor(4, 1); }, true, {7, 3}},
      {"left of the view", [](auto& s) { s.View->SetCursor(-1, 0); }, false, {}},
      {"right of the view", [](auto& s) { s.View->SetCursor(5, 0); }, false, {}},
      {"above the view", [](auto& s) { s.View->SetCursor(0, -1); }, false, {}},
      {"below the view", [](auto& s) { s.View->SetCursor(0, 2); }, false, {}},
      {"last column inside the group",
       [](auto& s) {
         s.View->MoveTo(8, 1);  // reaches two columns beyond the group
         // Group column 8 + 1 = 9 is the last of ten, which is screen column 11.
         s.View->SetCursor(1, 0);
       },
       true,
       {11, 2}},
      {"outside the group",
       [](auto& s) {
         s.View->MoveTo(8, 1);
         // Column 8 + 2 = 10 is still inside the view but the first one past the group.
         s.View->SetCursor(2, 0);
       },
       false,
       {}},
      {"hidden view", [](auto& s) { s.View->Hide(); }, false, {}},
      {"under a view in front in its group",
       [](auto& s) { s.Group->Insert(new TView(TRect(1, 1, 2, 2))); },
       false,
       {}},
      {"beside a view in front in its group",
       [](auto& s) {
         s.Group->Insert(new TView(TRect(1, 1, 2, 2)));
         s.View->SetCursor(1, 0);
       },
       true,
       {4, 2}},
      {"under a view in front of its group",
       [](auto& s) { s.App.Insert(new TView(TRect(3, 2, 4, 3))); },
       false,
       {}},
      {"cursor switched off", [](auto& s) { s.View->HideCursor(); }, false, {}},
      {"block cursor", [](auto& s) { s.View->BlockCursor(); }, true, {3, 2}, true},
      {"block, then normal cursor",
       [](auto& s) {
         s.View->BlockCursor();
         s.View->NormalCursor();
       },
       true,
       {3, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCursorScene scene;
    // Without the focus, the cases that expect no cursor would pass for the wrong reason.
    ASSERT_TRUE(scene.View->GetState(sfFocused));
    c.Setup(scene);
    scene.Env.Flush();
    const auto& t = scene.Env.Term();
    EXPECT_EQ(t.CursorVisible(), c.Visible);
    if (c.Visible) {
      EXPECT_EQ((TPoint{t.CursorX(), t.CursorY()}), c.At);
      EXPECT_EQ(t.CursorBlock(), c.Block);
    }
  }
}

// Counts the clicks that reach it beyond what the base view does with them;
// may refuse to let the focus go.
class TClickProbe : public TView {
 public:
  TClickProbe(TRect r, std::uint16_t options) : TView(r) { Options |= ofSelectable | options; }
  // The base view decides first. It clears a press that merely focuses the view or whose focus was
  // refused, so what is still evMouseDown afterwards is a click the view may act on. Counting
  // before the base call would count those presses too.
  void HandleEvent(TEvent& event) override {
    TView::HandleEvent(event);
    if (event.What == evMouseDown) {
      ++Clicks;
      ClearEvent(event);
    }
  }
  // Asked with cmReleasedFocus before the focus may leave the view; LetsGo answers that one, and
  // every other command is accepted.
  bool Valid(std::uint16_t command) override { return command != cmReleasedFocus || LetsGo; }
  int Clicks = 0;
  bool LetsGo = true;
};

// One view holds the focus while the other is clicked twice at the same spot. Without ofFirstClick
// the first press is used up by focusing, so the counts are 0, then 1; with it they are 1, then 2.
// When the focused view refuses to let go, both presses are dropped, even with ofFirstClick.
TEST(TViewFocus, FirstClickOnAnUnfocusedViewCountsOnlyWithFirstClick) {
  struct TCase {
    const char* Name;
    std::uint16_t Options;  // of the view clicked
    bool CurrentLetsGo;
    bool Focused;    // after the first click
    int FirstClick;  // clicks counted after the first and the second click
    int SecondClick;
  };
  const TCase cases[] = {
      {"without ofFirstClick it only focuses", 0, true, true, 0, 1},
      {"with ofFirstClick it counts as well", ofFirstClick, true, true, 1, 2},
      {"refused focus: neither", ofFirstClick, false, false, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(20, 5);
    TProgram& app = env.Start<TBareProgram>();
    auto* g = new TGroup(TRect(0, 0, 20, 5));
    // With ofValidate, this view is asked through Valid before the focus is taken from it.
    auto* other = new TClickProbe(TRect(0, 0, 5, 1), ofValidate);
    other->LetsGo = c.CurrentLetsGo;
    auto* clicked = new TClickProbe(TRect(0, 2, 5, 3), c.Options);
    g->Insert(other);
    g->Insert(clicked);
    app.Insert(g);
    other->Select();
    ASSERT_EQ(g->Current, other);
    bool focused = false;
    int first = -1, second = -1;
    env.Term().PushClick(1, 2);
    // Runs between the two clicks, so the first is judged before the second arrives; a count still
    // at -1 would show that it never ran.
    env.Term().PushCheckpoint([&] {
      focused = clicked->GetState(sfFocused);
      first = clicked->Clicks;
    });
    env.Term().PushClick(1, 2);
    env.Term().PushCheckpoint([&] { second = clicked->Clicks; });
    env.Run();
    EXPECT_EQ(focused, c.Focused);
    EXPECT_EQ(first, c.FirstClick);
    EXPECT_EQ(second, c.SecondClick);
    EXPECT_EQ(other->Clicks, 0);
  }
}

TEST(TViewFocus, HidingAHiddenViewChangesNothing) {
  tvtest::THeadlessEnv env(20, 5);
  TProgram& app = env.Start<TBareProgram>();
  auto* g = new TGroup(TRect(0, 0, 20, 5));
  auto make = [&](TRect r, char c) {
    auto* v = new TFill(r, c, 0x07);
    v->Options |= ofSelectable;
    return v;
  };
  TFill* hidden = make(TRect(0, 0, 4, 1), 'h');
  // The flag is cleared directly and before the insertion, so that the Hide below meets a view
  // that is already invisible.
  hidden->State &= static_cast<std::uint16_t>(~sfVisible);
  TFill* back = make(TRect(0, 1, 4, 2), 'b');
  TFill* front = make(TRect(0, 2, 4, 3), 'f');
  g->Insert(hidden);
  g->Insert(back);
  g->Insert(front);
  app.Insert(g);
  back->Select();  // not the front-most: a reset would move the focus
  ASSERT_EQ(g->Current, back);
  // Taken after the set-up has drawn and focused, so that only draws caused by Hide can make a
  // difference.
  const int backDraws = back->Draws, frontDraws = front->Draws;
  hidden->Hide();
  EXPECT_EQ(g->Current, back);
  EXPECT_TRUE(back->GetState(sfFocused));
  EXPECT_EQ(back->Draws, backDraws) << "nothing to draw again";
  EXPECT_EQ(front->Draws, frontDraws);
  EXPECT_FALSE(hidden->GetState(sfVisible));
}

// The two views overlap in columns 2 and 3. Bringing plain forward gives it those cells, but the
// current view stays as it was, since a view without ofSelectable does not take the focus by
// coming to the front.
TEST(TViewFocus, MakeFirstOfAViewThatCannotBeSelectedOnlyBringsItToTheFront) {
  tvtest::THeadlessEnv env(8, 2);
  TProgram& app = env.Start<TBareProgram>();
  auto* g = new TGroup(TRect(0, 0, 8, 2));
  auto* plain = new TFill(TRect(0, 0, 4, 1), 'p', 0x07);
  auto* chosen = new TFill(TRect(2, 0, 6, 1), 'c', 0x07);
  chosen->Options |= ofSelectable;
  g->Insert(plain);
  g->Insert(chosen);
  app.Insert(g);
  ASSERT_EQ(g->Current, chosen);
  env.Flush();
  ASSERT_EQ(tvtest::RowText(env.Term(), 0), "ppcccc  ");
  plain->MakeFirst();
  env.Flush();
  EXPECT_EQ(g->First(), plain);
  EXPECT_EQ(tvtest::RowText(env.Term(), 0), "ppppcc  ");
  EXPECT_EQ(g->Current, chosen);
  EXPECT_TRUE(chosen->GetState(sfFocused));
  EXPECT_FALSE(plain->GetState(sfSelected));
}

// Select leaves a view that cannot be selected as it is, also one that
// would come to the front when selected: the current view keeps the focus.
TEST(TViewFocus, SelectOfAViewThatCannotBeSelectedChangesNothing) {
  for (const std::uint16_t options : {std::uint16_t{0}, ofTopSelect}) {
    SCOPED_TRACE(options);
    tvtest::THeadlessEnv env(8, 2);
    TProgram& app = env.Start<TBareProgram>();
    auto* g = new TGroup(TRect(0, 0, 8, 2));
    auto* plain = new TFill(TRect(0, 0, 4, 1), 'p', 0x07);
    plain->Options |= options;
    auto* chosen = new TFill(TRect(2, 0, 6, 1), 'c', 0x07);
    chosen->Options |= ofSelectable;
    g->Insert(plain);
    g->Insert(chosen);
    app.Insert(g);
    ASSERT_EQ(g->Current, chosen);
    plain->Select();
    EXPECT_EQ(g->Current, chosen);
    EXPECT_TRUE(chosen->GetState(sfFocused));
    EXPECT_FALSE(plain->GetState(sfSelected));
    EXPECT_EQ(g->First(), chosen);
  }
}

// Focus of the view that has the focus already agrees at once: a view that
// would not let the focus go is not asked, since it keeps it.
TEST(TViewFocus, TheViewThatHasTheFocusIsNotAskedToLetItGo) {
  struct TClinging : TFill {
    using TFill::TFill;
    bool Valid(std::uint16_t command) override {
      if (command != cmReleasedFocus) return true;
      ++Asked;
      return false;
    }
    int Asked = 0;
  };
  tvtest::THeadlessEnv env(8, 2);
  TProgram& app = env.Start<TBareProgram>();
  auto* g = new TGroup(TRect(0, 0, 8, 2));
  auto* clinging = new TClinging(TRect(0, 0, 4, 1), 'c', 0x07);
  clinging->Options |= ofSelectable | ofValidate;
  g->Insert(clinging);
  app.Insert(g);
  ASSERT_TRUE(clinging->GetState(sfFocused));
  EXPECT_TRUE(clinging->Focus());
  EXPECT_EQ(clinging->Asked, 0);
  EXPECT_TRUE(clinging->GetState(sfFocused));
}

// The changed flag goes up exactly when the set of enabled commands differs
// afterwards; the program announces the change from it when idle.
class TCommandSetFlag : public ::testing::Test {
 protected:
  // The command set and its flag are static, shared by all views in the process, so each test puts
  // back what it found.
  void SetUp() override {
    Saved = TView::CurCommandSet;
    SavedChanged = TView::CommandSetChanged;
  }
  void TearDown() override {
    TView::CurCommandSet = Saved;
    TView::CommandSetChanged = SavedChanged;
  }
  // All enabled except 100 and 101, and the flag down.
  static void Reset() {
    TCommandSet start;
    start.DisableCmd(100);
    start.DisableCmd(101);
    TView::SetCommands(start);
    // Lowered last, because setting the commands may itself raise it.
    TView::CommandSetChanged = false;
  }
  // A new set starts with commands enabled, which Reset relies on, so it is emptied before the
  // listed ones go in.
  static TCommandSet Only(std::initializer_list<std::uint16_t> commands) {
    TCommandSet s;
    s.Clear();
    for (std::uint16_t c : commands) s.EnableCmd(c);
    return s;
  }
  TCommandSet Saved;
  bool SavedChanged = false;
};

// With 5 enabled and 100 disabled at the start, a call counts as a change when at least one
// command flips: enabling 5 and 100 raises the flag because of 100, enabling 5 and 6 does not.
// SetCommands replaces the whole set, so setting only 100 also switches 5 off.
TEST_F(TCommandSetFlag, RisesExactlyWhenTheSetChanges) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Changed;
    bool Has5, Has100;  // afterwards
  };
  const TCase cases[] = {
      {"enable a disabled one",
       [] {
         TView::EnableCommands(Only({5, 100}));
       },
       true, true, true},
      {"enable enabled ones",
       [] {
         TView::EnableCommands(Only({5, 6}));
       },
       false, true, false},
      {"enable none", [] { TView::EnableCommands(Only({})); }, false, true, false},
      {"disable an enabled one",
       [] {
         TView::DisableCommands(Only({5, 100}));
       },
       true, false, false},
      {"disable disabled ones",
       [] {
         TView::DisableCommands(Only({100, 101}));
       },
       false, true, false},
      {"set the same set",
       [] {
         TCommandSet same;
         TView::GetCommands(same);
         TView::SetCommands(same);
       },
       false, true, false},
      {"set another set", [] { TView::SetCommands(Only({100})); }, true, false, true},
      {"enable one", [] { TView::EnableCommand(100); }, true, true, true},
      {"enable an enabled one", [] { TView::EnableCommand(5); }, false, true, false},
      {"disable one", [] { TView::DisableCommand(5); }, true, false, false},
      {"disable a disabled one", [] { TView::DisableCommand(100); }, false, true, false},
      {"disable one that is always enabled", [] { TView::DisableCommand(300); }, false, true,
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    c.Change();
    EXPECT_EQ(TView::CommandSetChanged, c.Changed);
    EXPECT_EQ(TView::CommandEnabled(5), c.Has5);
    EXPECT_EQ(TView::CommandEnabled(100), c.Has100);
    // Holds even after a set without 300 was installed, or after 300 was disabled by number.
    EXPECT_TRUE(TView::CommandEnabled(300));
  }
}

// Command 0 is one of the set like any other: the whole set is walked,
// from its first command to its last.
TEST_F(TCommandSetFlag, TheFirstAndLastCommandsAreEnabledAndDisabledWithTheRest) {
  Reset();
  TView::DisableCommands(Only({0, 255}));
  EXPECT_FALSE(TView::CommandEnabled(0));
  EXPECT_FALSE(TView::CommandEnabled(255));
  EXPECT_TRUE(TView::CommandEnabled(1));
  EXPECT_TRUE(TView::CommandSetChanged);
  TView::CommandSetChanged = false;
  TView::EnableCommands(Only({0, 255}));
  EXPECT_TRUE(TView::CommandEnabled(0));
  EXPECT_TRUE(TView::CommandEnabled(255));
  EXPECT_TRUE(TView::CommandSetChanged);
}

// A view in no group has nothing to take the focus from: Focus agrees,
// whether or not the view could be selected, and changes none of its state.
TEST(TViewFocus, AViewInNoGroupTakesTheFocusAtOnce) {
  for (const std::uint16_t options : {std::uint16_t{0}, ofSelectable}) {
    SCOPED_TRACE(options);
    TView v(TRect(0, 0, 3, 1));
    v.Options = options;
    EXPECT_TRUE(v.Focus());
    EXPECT_EQ(v.State, sfVisible);
  }
}

TEST(TViewEvents, EventAvailTellsOfAWaitingEventAndLeavesItWaiting) {
  tvtest::THeadlessEnv env(20, 5);
  TProgram& app = env.Start<TBareProgram>();
  auto* v = new TView(TRect(0, 0, 5, 1));
  app.Insert(v);
  env.Term().PushKey(kbF2);
  env.Term().PushPause(1000);  // then nothing for a while
  EXPECT_TRUE(v->EventAvail());
  EXPECT_TRUE(v->EventAvail()) << "the first look took nothing";
  TEvent e;
  v->GetEvent(e);
  EXPECT_EQ(e.What, evKeyDown);
  EXPECT_EQ(e.KeyCode, kbF2);
  EXPECT_FALSE(v->EventAvail());
  EXPECT_EQ(env.Term().Pending(), 1u) << "the pause is still to come";
}

// KeyEvent reads and discards until a key comes: the click and the mouse move are lost, F3 is
// returned, and F4 stays queued as the one item pending.
TEST(TViewEvents, KeyEventSkipsToTheNextKey) {
  tvtest::THeadlessEnv env(20, 5);
  TProgram& app = env.Start<TBareProgram>();
  auto* v = new TView(TRect(0, 0, 5, 1));
  app.Insert(v);
  auto& t = env.Term();
  t.PushClick(1, 0);
  t.PushMouse(term::TInput::Kind::MouseMove, 3, 2, 0, 0);
  t.PushKey(kbF3);
  t.PushKey(kbF4);
  TEvent e;
  v->KeyEvent(e);
  EXPECT_EQ(e.What, evKeyDown);
  EXPECT_EQ(e.KeyCode, kbF3);
  EXPECT_EQ(t.Pending(), 1u) << "the next key is left for later";
}

TEST(TViewEvents, KeyEventWithoutAProgramAboveReturnsNothing) {
  tvtest::TSilentGroup g(TRect(0, 0, 10, 2));
  auto* v = new TView(TRect(0, 0, 5, 1));
  g.Insert(v);
  TEvent e;
  // A stale key in the record: if KeyEvent left it untouched, it would look like a real key.
  e.What = evKeyDown;
  v->KeyEvent(e);
  EXPECT_EQ(e.What, evNothing);
  // One empty read ends the search; a loop waiting on for a key would make TSilentGroup throw
  // after 100 reads.
  EXPECT_EQ(g.Reads, 1);
}

}  // namespace
