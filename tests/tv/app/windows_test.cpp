// SPDX-License-Identifier: MIT
// Several windows on the desktop: their numbers, the window keys with and
// without a status line, Tile and Cascade, the window list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/app/status_line.h"
#include "tv/app/window_list.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using term::THeadlessBackend;

// On an 80 x 25 screen the desktop is rows 1 to 23, 80 x 23.
constexpr int kDeskW = 80, kDeskH = 23;

// Without a status line: the window keys come from the program alone.
struct TBareApp : TApplication {
  TBareApp() : TApplication(TProgInit{nullptr, &TProgram::InitMenuBar, &TProgram::InitDeskTop}) {}
};

// A status line that binds F5 to a command of its own, as an application
// may; the commands that reach the program are kept.
constexpr std::uint16_t cmOwnF5 = 300;
struct TOwnF5App : TApplication {
  TOwnF5App()
      : TApplication(TProgInit{&MakeStatusLine, &TProgram::InitMenuBar, &TProgram::InitDeskTop}) {}
  static PStatusLine MakeStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(
        r, NewStatusDef(0, 0xFFFF, NewStatusKey("~F5~ Own", kbF5, cmOwnF5, nullptr), nullptr));
  }
  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == evCommand) {
      Commands.push_back(event.Command);
      ClearEvent(event);
    }
  }
  std::vector<std::uint16_t> Commands;
};

// Counts the calls of TileError.
struct TCountingDeskTop : TDeskTop {
  using TDeskTop::TDeskTop;
  void TileError() override { ++Errors; }
  int Errors = 0;
};
struct TCountingApp : TApplication {
  TCountingApp()
      : TApplication(TProgInit{&TProgram::InitStatusLine, &TProgram::InitMenuBar, &MakeDeskTop}) {}
  static PDeskTop MakeDeskTop(TRect r) {
    r.A.Y += 1;
    r.B.Y -= 1;
    return new TCountingDeskTop(r);
  }
  static TCountingDeskTop& Desk() { return *static_cast<TCountingDeskTop*>(DeskTop); }
};

// Windows as the tests insert them: title "A", "B"... at a staggered place.
PWindow AddWindow(const std::string& title, std::int16_t number = wnNextAvailable) {
  // Behind the windows lies the background.
  const int n = static_cast<int>(TProgram::DeskTop->Count()) - 1;
  auto* w = new TWindow(TRect(n, n, n + 30, n + 10), title, number);
  TProgram::DeskTop->Insert(w);
  return w;
}

void AddWindows(int count) {
  for (int i = 0; i < count; ++i) AddWindow(std::string(1, static_cast<char>('A' + i)));
}

std::vector<PWindow> WindowsFrontToBack() {
  std::vector<PWindow> windows;
  TProgram::DeskTop->FirstThat([&](PView v) {
    if (auto* w = dynamic_cast<PWindow>(v)) windows.push_back(w);
    return false;
  });
  return windows;
}

std::string TitlesFrontToBack() {
  std::string s;
  for (PWindow w : WindowsFrontToBack()) s += w->Title;
  return s;
}

std::vector<TRect> BoundsFrontToBack() {
  std::vector<TRect> r;
  for (PWindow w : WindowsFrontToBack()) r.push_back(w->GetBounds());
  return r;
}

std::string Show(const std::vector<TRect>& rects) {
  std::string s;
  for (const TRect& r : rects)
    s += "(" + std::to_string(r.A.X) + "," + std::to_string(r.A.Y) + "," + std::to_string(r.B.X) +
         "," + std::to_string(r.B.Y) + ") ";
  return s;
}

TEST(TWindow, ANextAvailableNumberIsTheLowestFreeOneWhenInserted) {
  tvtest::THeadlessEnv env;
  env.Start();
  PWindow two = AddWindow("Two", 2);
  PWindow a = AddWindow("A");
  PWindow b = AddWindow("B");
  PWindow c = AddWindow("C");
  EXPECT_EQ(two->Number, 2);
  EXPECT_EQ(a->Number, 1);
  EXPECT_EQ(b->Number, 3) << "2 is taken";
  EXPECT_EQ(c->Number, 4);
  // A number given up is the next one taken.
  delete b;
  EXPECT_EQ(AddWindow("D")->Number, 3);
  // Up to 9; then no number, and no Alt key selects the window.
  for (int i = 5; i <= 9; ++i) EXPECT_EQ(AddWindow("E")->Number, i);
  EXPECT_EQ(AddWindow("F")->Number, wnNoNumber);
  // A dialog is not numbered.
  auto* d = new TDialog(TRect(0, 0, 20, 6), "Dlg");
  TProgram::DeskTop->Insert(d);
  EXPECT_EQ(d->Number, wnNoNumber);
}

TEST(TWindow, TheNumberTakenShowsInTheFrameAndStaysThroughF6AndShiftF6) {
  tvtest::THeadlessEnv env;
  env.Start();
  AddWindows(3);
  env.Term().PushKey(kbF6);
  env.Term().PushKey(kbShiftF6);
  env.Term().PushKey(kbShiftF6);
  std::vector<std::int16_t> numbers;
  env.Term().PushCheckpoint([&] {
    for (PWindow w : WindowsFrontToBack()) numbers.push_back(w->Number);
  });
  env.Run();
  EXPECT_EQ(TitlesFrontToBack(), "BAC");
  EXPECT_EQ(numbers, (std::vector<std::int16_t>{2, 1, 3}));
  // The front window B, 30 wide at desktop (1, 1): its number left of the
  // zoom icon.
  env.Flush();
  EXPECT_EQ(tvtest::RowText(env.Term(), 2, 1, 30), "╔═[■]════════ B ═══════2═[↑]═╗");
}

struct TKeyCase {
  const char* Name;
  std::vector<std::uint16_t> Keys;
  std::string FrontToBack;  // after the keys
  TRect FrontBounds;        // of the front window after the keys
};

// Three windows A, B, C (C in front), each 30 x 10, at desktop (0, 0),
// (1, 1) and (2, 2); numbered 1, 2, 3.
const TKeyCase kKeyCases[] = {
    {"F6 brings the back window to the front", {kbF6}, "ACB", TRect(0, 0, 30, 10)},
    {"Shift-F6 sends the front window to the back", {kbShiftF6}, "BAC", TRect(1, 1, 31, 11)},
    {"Alt-1 selects window 1", {kbAlt1}, "ACB", TRect(0, 0, 30, 10)},
    {"F5 zooms the front window", {kbF5}, "CBA", TRect(0, 0, kDeskW, kDeskH)},
    {"F5 twice gives it back", {kbF5, kbF5}, "CBA", TRect(2, 2, 32, 12)},
    {"Alt-F3 closes it", {kbAltF3}, "BA", TRect(1, 1, 31, 11)},
    {"Ctrl-F5 moves it by keys", {kbCtrlF5, kbRight, kbDown, kbEnter}, "CBA", TRect(3, 3, 33, 13)},
    {"Alt-0 and Enter keep the front one", {kbAlt0, kbEnter}, "CBA", TRect(2, 2, 32, 12)},
    {"Alt-0, Down and Enter choose the second",
     {kbAlt0, kbDown, kbEnter},
     "BCA",
     TRect(1, 1, 31, 11)},
};

template <class App>
void RunKeyCases() {
  for (const TKeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env;
    env.Start<App>();
    AddWindows(3);
    for (std::uint16_t k : c.Keys) env.Term().PushKey(k);
    env.Run();
    EXPECT_EQ(TitlesFrontToBack(), c.FrontToBack);
    ASSERT_FALSE(WindowsFrontToBack().empty());
    EXPECT_EQ(WindowsFrontToBack().front()->GetBounds(), c.FrontBounds);
    EXPECT_EQ(TProgram::DeskTop->Current, WindowsFrontToBack().front());
  }
}

TEST(TProgram, WindowKeysWorkThroughTheStandardStatusLine) { RunKeyCases<TApplication>(); }

TEST(TProgram, WindowKeysWorkWithoutAStatusLine) { RunKeyCases<TBareApp>(); }

TEST(TProgram, AStatusLineThatBindsAWindowKeyKeepsItForItsCommand) {
  tvtest::THeadlessEnv env;
  auto& app = env.Start<TOwnF5App>();
  AddWindows(2);
  env.Term().PushKey(kbF5);
  env.Term().PushKey(kbF6);  // not bound there: still the program's
  env.Run();
  EXPECT_EQ(app.Commands, (std::vector<std::uint16_t>{cmOwnF5}));
  EXPECT_EQ(TitlesFrontToBack(), "AB");
  EXPECT_EQ(WindowsFrontToBack()[1]->GetBounds(), TRect(1, 1, 31, 11)) << "B not zoomed";
}

TEST(TProgram, TileCascadeAndTheListAreEnabledWhileThereAreWindowsForThem) {
  tvtest::THeadlessEnv env;
  env.Start();
  struct TSeen {
    bool Tile, Cascade, List;
    bool operator==(const TSeen&) const = default;
  };
  std::vector<TSeen> seen;
  const auto look = [&] {
    // A key nothing takes, so that the program goes idle before the look.
    env.Term().PushKey(kbF2);
    env.Term().PushCheckpoint([&] {
      seen.push_back({TView::CommandEnabled(cmTile), TView::CommandEnabled(cmCascade),
                      TView::CommandEnabled(cmWindowList)});
    });
  };
  PDialog dialog = nullptr;
  look();
  env.Term().PushCheckpoint([&] {
    dialog = new TDialog(TRect(0, 0, 20, 6), "Dlg");
    TProgram::DeskTop->Insert(dialog);
  });
  look();
  env.Term().PushCheckpoint([&] { AddWindow("A"); });
  look();
  env.Term().PushKey(kbAltF3);
  look();
  env.Term().PushCheckpoint([&] { delete dialog; });
  look();
  env.Run();
  EXPECT_EQ(seen, (std::vector<TSeen>{{false, false, false},
                                      {false, false, true},  // a dialog is no tile
                                      {true, true, true},
                                      {false, false, true},
                                      {false, false, false}}));
}

struct TTileCase {
  int Windows;
  std::vector<TRect> FrontToBack;
};

TEST(TDeskTop, TileSetsTheWindowsInColumnsTheFrontOneTopLeft) {
  const TTileCase cases[] = {
      {1, {TRect(0, 0, 80, 23)}},
      {2, {TRect(0, 0, 40, 23), TRect(40, 0, 80, 23)}},
      // The later column takes the one that does not fill the grid.
      {3, {TRect(0, 0, 40, 23), TRect(40, 0, 80, 11), TRect(40, 11, 80, 23)}},
      {4, {TRect(0, 0, 40, 11), TRect(0, 11, 40, 23), TRect(40, 0, 80, 11), TRect(40, 11, 80, 23)}},
      {5,
       {TRect(0, 0, 26, 23), TRect(26, 0, 53, 11), TRect(26, 11, 53, 23), TRect(53, 0, 80, 11),
        TRect(53, 11, 80, 23)}},
  };
  for (const TTileCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Windows) + " windows");
    tvtest::THeadlessEnv env;
    env.Start();
    AddWindows(c.Windows);
    TEvent e;
    e.What = evCommand;
    e.Command = cmTile;
    TProgram::Application->PutEvent(e);
    env.Run();
    EXPECT_EQ(Show(BoundsFrontToBack()), Show(c.FrontToBack));
  }
}

TEST(TDeskTop, TileCoversTheDesktopWithoutGapsForAnyCount) {
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(std::to_string(n) + " windows");
    tvtest::THeadlessEnv env;
    env.Start();
    AddWindows(n);
    TProgram::DeskTop->Tile(TProgram::DeskTop->GetExtent());
    std::vector<int> covered(kDeskW * kDeskH, 0);
    for (const TRect& r : BoundsFrontToBack())
      for (int y = r.A.Y; y < r.B.Y; ++y)
        for (int x = r.A.X; x < r.B.X; ++x)
          ++covered[static_cast<std::size_t>(y) * kDeskW + static_cast<std::size_t>(x)];
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int k) { return k == 1; }))
        << Show(BoundsFrontToBack());
  }
}

TEST(TDeskTop, CascadeStacksTheWindowsOneCellApartTheFrontOneInnermost) {
  tvtest::THeadlessEnv env;
  env.Start();
  AddWindows(3);
  TEvent e;
  e.What = evCommand;
  e.Command = cmCascade;
  TProgram::Application->PutEvent(e);
  env.Run();
  EXPECT_EQ(Show(BoundsFrontToBack()),
            Show({TRect(2, 2, 80, 23), TRect(1, 1, 80, 23), TRect(0, 0, 80, 23)}));
  EXPECT_EQ(TitlesFrontToBack(), "CBA") << "the order stays";
}

TEST(TDeskTop, TileAndCascadeLeaveDialogsHiddenAndUntileableViewsAlone) {
  for (bool cascade : {false, true}) {
    SCOPED_TRACE(cascade ? "cascade" : "tile");
    tvtest::THeadlessEnv env;
    env.Start();
    PWindow hidden = AddWindow("H");
    hidden->Hide();
    PWindow fixed = AddWindow("F");
    fixed->Options &= static_cast<std::uint16_t>(~ofTileable);
    auto* dialog = new TDialog(TRect(5, 5, 25, 11), "Dlg");
    TProgram::DeskTop->Insert(dialog);
    PWindow a = AddWindow("A");
    if (cascade)
      TProgram::DeskTop->Cascade(TProgram::DeskTop->GetExtent());
    else
      TProgram::DeskTop->Tile(TProgram::DeskTop->GetExtent());
    EXPECT_EQ(a->GetBounds(), TRect(0, 0, kDeskW, kDeskH)) << "the only tileable one";
    EXPECT_EQ(hidden->GetBounds(), TRect(0, 0, 30, 10));
    EXPECT_EQ(fixed->GetBounds(), TRect(1, 1, 31, 11));
    EXPECT_EQ(dialog->GetBounds(), TRect(5, 5, 25, 11));
    EXPECT_EQ(TProgram::DeskTop->Background->GetBounds(), TRect(0, 0, kDeskW, kDeskH));
  }
}

TEST(TDeskTop, TileAndCascadeMoveNothingWhenTheWindowsWouldBeTooSmall) {
  struct TCase {
    const char* Name;
    int Windows;
    bool Cascade;
    int Errors;
  };
  // A window is at least 16 x 6: on 80 x 23 five columns of three rows,
  // 16 x 7; 15 windows fit so, only as 5 columns (4 would need columns of
  // 4, 5 rows high), 16 not at all. Cascaded on 23 rows, 18 leave the
  // front one 6 rows, 19 leave it 5.
  const TCase cases[] = {
      {"tile 15", 15, false, 0},
      {"tile 16", 16, false, 1},
      {"cascade 18", 18, true, 0},
      {"cascade 19", 19, true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env;
    env.Start<TCountingApp>();
    for (int i = 0; i < c.Windows; ++i) {
      auto* w = new TWindow(TRect(i % 5, i % 5, i % 5 + 20, i % 5 + 8), "W", wnNoNumber);
      TProgram::DeskTop->Insert(w);
    }
    const std::vector<TRect> before = BoundsFrontToBack();
    auto& desk = TCountingApp::Desk();
    if (c.Cascade)
      desk.Cascade(desk.GetExtent());
    else
      desk.Tile(desk.GetExtent());
    EXPECT_EQ(desk.Errors, c.Errors);
    if (c.Errors != 0)
      EXPECT_EQ(Show(BoundsFrontToBack()), Show(before));
    else
      EXPECT_NE(Show(BoundsFrontToBack()), Show(before));
  }
}

// A window that may grow only so far keeps to its largest size, from the
// top left of its tile or its step of the cascade.
struct TSmallWindow : TWindow {
  TSmallWindow() : TWindow(TRect(5, 5, 25, 11), "Small", wnNoNumber) {}
  void SizeLimits(TPoint& min, TPoint& max) override {
    TWindow::SizeLimits(min, max);
    max = {24, 8};
  }
};

TEST(TDeskTop, TileAndCascadeKeepAWindowToItsLargestSize) {
  for (bool cascade : {false, true}) {
    SCOPED_TRACE(cascade ? "cascade" : "tile");
    tvtest::THeadlessEnv env;
    env.Start();
    AddWindow("A");
    auto* small = new TSmallWindow;
    TProgram::DeskTop->Insert(small);
    if (cascade)
      TProgram::DeskTop->Cascade(TProgram::DeskTop->GetExtent());
    else
      TProgram::DeskTop->Tile(TProgram::DeskTop->GetExtent());
    EXPECT_EQ(small->GetBounds(), cascade ? TRect(1, 1, 25, 9) : TRect(0, 0, 24, 8));
  }
}

// A window placed in the middle is centred again when the screen changes
// size, unless the user has put it somewhere: tiled, it stays tiled.
TEST(TDeskTop, TiledWindowsFollowTheScreenAsTilesNotCentredAgain) {
  tvtest::THeadlessEnv env;
  env.Start();
  AddWindows(2);
  for (PWindow w : WindowsFrontToBack()) w->Options |= ofCentered;
  TProgram::DeskTop->Tile(TProgram::DeskTop->GetExtent());
  env.Term().PushResize(100, 25);
  env.Run();
  EXPECT_EQ(Show(BoundsFrontToBack()), Show({TRect(0, 0, 50, 23), TRect(50, 0, 100, 23)}));
}

TEST(TWindowList, ShowsEachWindowsNumberAndTitleFrontFirst) {
  tvtest::THeadlessEnv env;
  env.Start();
  AddWindow("Plain");
  AddWindow("Без номера", wnNoNumber);
  AddWindow("日本語の窓");
  env.Term().PushKey(kbAlt0);
  std::string screen;
  TPoint at;
  env.Term().PushCheckpoint([&] {
    env.Flush();
    screen = tvtest::ScreenText(env.Term());
    at = tvtest::FindText(env.Term(), "Windows");
  });
  env.Run();
  ASSERT_NE(at.X, -1) << screen;
  // The entries line up, the wide title whole, the unnumbered one with a
  // blank where the number goes.
  const TPoint first = tvtest::FindText(env.Term(), "2  日本語の窓");
  EXPECT_NE(first.X, -1) << screen;
  EXPECT_EQ(tvtest::FindText(env.Term(), "   Без номера"), (TPoint{first.X, first.Y + 1}))
      << screen;
  EXPECT_EQ(tvtest::FindText(env.Term(), "1  Plain"), (TPoint{first.X, first.Y + 2})) << screen;
}

TEST(TWindowListViewer, EntriesAreCutToTheWidthByCharacters) {
  TWindow w(TRect(0, 0, 20, 6), "日本語の窓", 4);
  TWindow none(TRect(0, 0, 20, 6), "abcdef", wnNoNumber);
  struct TCase {
    TWindow* Window;
    int MaxLen;
    std::string Text;
  };
  const TCase cases[] = {
      {&w, 40, "4  日本語の窓"}, {&w, 8, "4  日本"},  // a wide character is not cut in half
      {&w, 7, "4  日本"},        {&w, 2, "4 "},      {&none, 6, "   abc"}, {&none, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.MaxLen);
    EXPECT_EQ(TWindowListViewer::EntryText(*c.Window, c.MaxLen), c.Text);
  }
}

struct TChooseCase {
  const char* Name;
  std::function<void(THeadlessBackend&)> Script;  // with the list open
  std::string FrontToBack;
};

TEST(TWindowList, TheWindowChosenComesToTheFrontACancelChangesNothing) {
  // The list of A, B, C (C first) is centred: its entries lie on rows 10,
  // 11 and 12 of the screen.
  const TChooseCase cases[] = {
      {"Enter on the second", [](auto& t) { t.PushKey(kbDown), t.PushKey(kbEnter); }, "BCA"},
      {"Space on the last", [](auto& t) { t.PushKey(kbCtrlPgDn), t.PushKey(' '); }, "ACB"},
      {"a digit, then Enter", [](auto& t) { t.PushKey('1'), t.PushKey(kbEnter); }, "ACB"},
      {"a double click on the third", [](auto& t) { t.PushDoubleClick(30, 12); }, "ACB"},
      {"Esc", [](auto& t) { t.PushKey(kbDown), t.PushKey(kbEsc); }, "CBA"},
      {"Select by its hot key", [](auto& t) { t.PushKey(kbDown), t.PushKey(kbAltS); }, "BCA"},
  };
  for (const TChooseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env;
    env.Start();
    AddWindows(3);
    env.Term().PushKey(kbAlt0);
    std::string rows;
    env.Term().PushCheckpoint([&] {
      env.Flush();
      rows = tvtest::RowText(env.Term(), 10) + "\n" + tvtest::RowText(env.Term(), 12);
    });
    c.Script(env.Term());
    bool listGone = false;
    env.Term().PushCheckpoint(
        [&] { listGone = dynamic_cast<PWindowList>(TProgram::DeskTop->First()) == nullptr; });
    env.Run();
    EXPECT_NE(rows.find("3  C"), std::string::npos) << rows;
    EXPECT_NE(rows.find("1  A"), std::string::npos) << rows;
    EXPECT_TRUE(listGone);
    EXPECT_EQ(TitlesFrontToBack(), c.FrontToBack);
    EXPECT_EQ(TProgram::DeskTop->Current, WindowsFrontToBack().front());
  }
}

TEST(TWindowList, AWindowThatGoesWhileTheListIsOpenLeavesTheList) {
  tvtest::THeadlessEnv env;
  env.Start();
  AddWindows(3);
  env.Term().PushKey(kbAlt0);
  env.Term().PushKey(kbDown);  // on B
  int entries = -1;
  env.Term().PushCheckpoint([&] {
    // B goes; the focus moves to the entry that takes its place.
    for (PWindow w : WindowsFrontToBack())
      if (w->Title == "B") delete w;
    entries = dynamic_cast<PWindowList>(TProgram::DeskTop->First())->List->Range;
  });
  env.Term().PushKey(kbEnter);
  env.Run();
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(TitlesFrontToBack(), "AC");
}

TEST(TWindowList, WithoutAWindowAlt0OpensNothing) {
  tvtest::THeadlessEnv env;
  env.Start();
  env.Term().PushKey(kbAlt0);
  bool opened = true;
  env.Term().PushCheckpoint([&] { opened = TProgram::DeskTop->Count() > 1; });
  env.Run();
  EXPECT_FALSE(opened);
  EXPECT_FALSE(TProgram::DeskTop->ChooseWindow());
}

}  // namespace

namespace {

// The corner drags the size within the window's limits: not below 16 x 6,
// and not beyond the desktop, also when the mouse goes onto the status line.
TEST(TFrame, TheCornerResizesWithinTheSizeLimits) {
  struct TCase {
    const char* Name;
    TPoint To;    // where the corner is released, on the screen
    TRect After;  // in desktop coordinates
  };
  // On 40 x 12 the desktop is rows 1 to 10; the window 20 x 6 at desktop
  // (2, 1), its corner at screen (21, 7).
  const TCase cases[] = {
      {"larger", {30, 9}, TRect(2, 1, 31, 9)},
      {"smaller, down to the least", {3, 2}, TRect(2, 1, 18, 7)},
      {"onto the status line: the desktop's last row", {30, 11}, TRect(2, 1, 31, 10)},
      {"to the last column, not below the least height", {39, 5}, TRect(2, 1, 40, 7)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    auto* w = new TWindow(TRect(2, 1, 22, 7), "W", 1);
    TProgram::DeskTop->Insert(w);
    tvtest::Press(env.Term(), 21, 7);
    tvtest::MoveTo(env.Term(), c.To);
    tvtest::Release(env.Term(), c.To);
    env.Run();
    EXPECT_EQ(w->GetBounds(), c.After);
  }
}

}  // namespace
