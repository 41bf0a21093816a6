// SPDX-License-Identifier: MIT
// The menu bar and its boxes: keyboard, mouse, item keys and disabled items.
#include "tv/app/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/headless_env.h"
#include "tests/tv/app/recording_app.h"

namespace {

using namespace tv;
using term::THeadlessBackend;
using term::TInput;

// Each test item gets its own number, so the recorded command list shows which item was chosen.
constexpr std::uint16_t cmOpen = 150;
constexpr std::uint16_t cmSave = 151;  // disabled
constexpr std::uint16_t cmCloseAll = 152;
constexpr std::uint16_t cmAbout = 153;

using tvtest::TRecordingApp;

// The bar reads " File  Help " from column 1. The File box lies at (1, 1),
// 13 x 6: Open (row 2), Save (row 3), a separator, Close all (row 5). The
// Help box lies at (7, 1) with About on row 2.
struct TMenuApp : TRecordingApp {
  // Items are chained through the last argument, so the innermost call is the last item. Four
  // entries in File, counting the line, plus two frame rows give the box its height of 6.
  TMenuApp() {
    TRect r = GetExtent();
    // The bottom edge is exclusive, so the bar takes exactly one row: on the 60 x 15 test screen,
    // rows 0 up to but not including 1.
    r.B.Y = r.A.Y + 1;
    // clang-format off
    PMenu file = NewMenu(NewItem("~O~pen", "F3", kbF3, cmOpen, hcNoContext,
                         NewItem("~S~ave", "F2", kbF2, cmSave, hcNoContext,
                         NewLine(
                         NewItem("~C~lose all", "", kbNoKey, cmCloseAll, hcNoContext)))));
    PMenu help = NewMenu(NewItem("~A~bout", "F1", kbF1, cmAbout, hcNoContext));
    MenuBar = new TMenuBar(r, NewMenu(NewSubMenu("~F~ile", hcNoContext, file,
                                      NewSubMenu("~H~elp", hcNoContext, help))));
    // clang-format on
    Insert(MenuBar);
    // The item stays in the menu and can still be highlighted, but it must issue nothing. The
    // cases that use F2, the letter s or a click on Save rest on this call.
    DisableCommand(cmSave);
  }
};

// Points are column, then row, and depend on the layout described above. The File entry covers
// columns 1 to 6 and Help 7 to 12, so 3 and 9 fall inside them. Changing a title or the item order
// means changing these too.
constexpr TPoint kFile{3, 0}, kHelp{9, 0};
constexpr TPoint kOpen{4, 2}, kSave{4, 3}, kSeparator{4, 4}, kCloseAll{4, 5}, kAbout{10, 2};
// Outside both boxes and off the bar, so a click or release here misses the menu.
constexpr TPoint kDeskTop{40, 10};

void Click(THeadlessBackend& t, TPoint p) { t.PushClick(p.X, p.Y); }

using tvtest::MoveTo;
using tvtest::Press;
using tvtest::Release;

// An open box is a direct subview of the running program, so counting subviews of that type gives
// the depth of open boxes. The application must still exist when this is called.
int OpenBoxes() {
  int n = 0;
  for (PView v : TProgram::Application->SubViews())
    if (dynamic_cast<PMenuBox>(v) != nullptr) ++n;
  return n;
}

// Both checks are needed: after Esc closes a box, no box is left but the bar still has a current
// entry and is active.
bool MenuClosed() { return OpenBoxes() == 0 && TProgram::MenuBar->Current == nullptr; }

// The script only queues input; nothing is handled until the environment runs. The commands are
// the full expected list in order, and an empty list means that nothing may be issued.
struct TMenuCase {
  const char* Name;
  std::function<void(THeadlessBackend&)> Script;
  std::vector<std::uint16_t> Commands;
};

// Every case gets a fresh screen and application, so no menu state or recorded command carries
// over. A script must leave the menu closed by itself, since that is checked before the program is
// told to quit.
void RunCases(const std::vector<TMenuCase>& cases) {
  for (const TMenuCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(60, 15);
    auto& app = env.Start<TMenuApp>();
    c.Script(env.Term());
    bool closed = false;
    // Queued between the script and Alt-X, so it sees the state the script left behind. Checking
    // after the run would prove less, because Alt-X closes an open menu too. The flag starts
    // false, so a checkpoint that is never reached also fails the case.
    env.Term().PushCheckpoint([&] { closed = MenuClosed(); });
    env.Term().PushKey(kbAltX);
    env.Run();
    EXPECT_TRUE(closed) << "the menu is closed again";
    EXPECT_EQ(app.Commands, c.Commands);
    EXPECT_TRUE(env.Quit());
  }
}

TEST(TMenuBar, KeysAndMouseChooseItemsAndTheirCommandArrives) {
  RunCases({
      {"F10 Enter Enter",
       [](auto& t) {
         // F10 activates the bar on File, the first Enter opens its box on Open, and the second
         // takes that item.
         t.PushKey(kbF10);
         t.PushKey(kbEnter);
         t.PushKey(kbEnter);
       },
       {cmOpen}},
      {"Down opens the box, then steps over the line",
       [](auto& t) {
         // The first Down opens the box on Open, the second moves to the disabled Save, and the
         // third skips the line and lands on Close all.
         for (auto k : {kbF10, kbDown, kbDown, kbDown, kbEnter}) t.PushKey(k);
       },
       {cmCloseAll}},
      {"Up wraps to the last item",
       [](auto& t) {
         for (auto k : {kbAltF, kbUp, kbEnter}) t.PushKey(k);
       },
       {cmCloseAll}},
      {"End and Home",
       [](auto& t) {
         for (auto k : {kbAltF, kbEnd, kbHome, kbEnter}) t.PushKey(k);
       },
       {cmOpen}},
      {"Right on the bar",
       [](auto& t) {
         for (auto k : {kbF10, kbRight, kbEnter, kbEnter}) t.PushKey(k);
       },
       {cmAbout}},
      {"Right wraps along the bar",
       [](auto& t) {
         // With two entries, the second Right goes from Help back to File.
         for (auto k : {kbF10, kbRight, kbRight, kbDown, kbEnter}) t.PushKey(k);
       },
       {cmOpen}},
      {"Alt and the entry's letter",
       [](auto& t) {
         for (auto k : {kbAltF, kbEnter}) t.PushKey(k);
       },
       {cmOpen}},
      {"Alt-H",
       [](auto& t) {
         for (auto k : {kbAltH, kbEnter}) t.PushKey(k);
       },
       {cmAbout}},
      {"the item's letter",
       [](auto& t) {
         t.PushKey(kbAltF);
         t.PushText("c");
       },
       {cmCloseAll}},
      {"Right in a box moves to the next entry's box",
       [](auto& t) {
         for (auto k : {kbAltF, kbRight, kbEnter}) t.PushKey(k);
       },
       {cmAbout}},
      {"Alt-H inside the File box",
       [](auto& t) {
         for (auto k : {kbAltF, kbAltH, kbEnter}) t.PushKey(k);
       },
       {cmAbout}},
      {"item key from anywhere", [](auto& t) { t.PushKey(kbF3); }, {cmOpen}},
      {"item key in a submenu of another entry", [](auto& t) { t.PushKey(kbF1); }, {cmAbout}},
      {"item key while the menu is open",
       [](auto& t) {
         t.PushKey(kbAltF);
         t.PushKey(kbF1);
       },
       {cmAbout}},
      {"click the entry, click the item",
       [](auto& t) {
         Click(t, kFile);
         Click(t, kOpen);
       },
       {cmOpen}},
      {"press the entry, drag to the item, release",
       [](auto& t) {
         Press(t, kFile);
         // Passing over Open must not choose it; only the item under the release counts.
         MoveTo(t, kOpen);
         MoveTo(t, kCloseAll);
         Release(t, kCloseAll);
       },
       {cmCloseAll}},
      {"click one entry, then another",
       [](auto& t) {
         Click(t, kFile);
         Click(t, kHelp);
         Click(t, kAbout);
       },
       {cmAbout}},
      {"drag along the bar to the other entry",
       [](auto& t) {
         Press(t, kFile);
         MoveTo(t, kHelp);
         MoveTo(t, kAbout);
         Release(t, kAbout);
       },
       {cmAbout}},
      {"keyboard after a click",
       [](auto& t) {
         Click(t, kFile);
         // The click leaves the box open on Open, so two Downs pass Save and reach Close all.
         t.PushKey(kbDown);
         t.PushKey(kbDown);
         t.PushKey(kbEnter);
       },
       {cmCloseAll}},
  });
}

TEST(TMenuBar, LeavingAndDisabledItemsIssueNothing) {
  RunCases({
      {"F10 Esc",
       [](auto& t) {
         t.PushKey(kbF10);
         t.PushKey(kbEsc);
       },
       {}},
      {"F10 twice",
       [](auto& t) {
         t.PushKey(kbF10);
         t.PushKey(kbF10);
       },
       {}},
      {"Esc closes the box, Esc leaves the bar",
       [](auto& t) {
         for (auto k : {kbAltF, kbEsc, kbEsc}) t.PushKey(k);
       },
       {}},
      {"Enter on the disabled item",
       [](auto& t) {
         // Enter on Save issues nothing; the two Escs then close the box and leave the bar.
         for (auto k : {kbAltF, kbDown, kbEnter, kbEsc, kbEsc}) t.PushKey(k);
       },
       {}},
      {"the disabled item's letter",
       [](auto& t) {
         t.PushKey(kbAltF);
         t.PushText("s");
         t.PushKey(kbEsc);
         t.PushKey(kbEsc);
       },
       {}},
      {"the disabled item's key", [](auto& t) { t.PushKey(kbF2); }, {}},
      {"click on the disabled item and the line",
       [](auto& t) {
         Click(t, kFile);
         Click(t, kSave);
         Click(t, kSeparator);
         t.PushKey(kbEsc);
         t.PushKey(kbEsc);
       },
       {}},
      {"click outside",
       [](auto& t) {
         Click(t, kFile);
         Click(t, kDeskTop);
       },
       {}},
      {"second click on the open entry closes its box",
       [](auto& t) {
         Click(t, kFile);
         Click(t, kFile);
         // One Esc is enough here, because the second click has already closed the box and only
         // the bar is still active.
         t.PushKey(kbEsc);
       },
       {}},
      {"released away from the menu",
       [](auto& t) {
         Press(t, kFile);
         MoveTo(t, kOpen);
         MoveTo(t, kDeskTop);
         Release(t, kDeskTop);
       },
       {}},
      {"Alt and a letter no entry has", [](auto& t) { t.PushKey(kbAltZ); }, {}},
  });
}

// Keys are queued between the press and the release, and the final Enter shows whether they
// arrived. In the box, Up must wrap from Open to Close all; if it were lost, Enter would issue the
// Open command instead.
TEST(TMenuBar, KeysWhileAStatusLineClickIsHeldReachTheOpenMenu) {
  // The status line is row 14; its blank part issues nothing.
  RunCases({
      {"in the box",
       [](auto& t) {
         t.PushKey(kbAltF);
         Press(t, {30, 14});
         t.PushKey(kbUp);
         Release(t, {30, 14});
         t.PushKey(kbEnter);
       },
       {cmCloseAll}},
      {"on the bar",
       [](auto& t) {
         t.PushKey(kbF10);
         Press(t, {30, 14});
         // Right moves to Help and Down opens its box, so Enter takes About. Without them, Enter
         // would merely open the File box.
         t.PushKey(kbRight);
         t.PushKey(kbDown);
         Release(t, {30, 14});
         t.PushKey(kbEnter);
       },
       {cmAbout}},
  });
}

// These scripts end the program themselves, so they can't use the shared runner, which adds its
// own checkpoint and Alt-X. The menu is examined after the run instead, while the environment
// still holds the application. Quitting doesn't appear among the recorded commands, hence the
// empty lists.
TEST(TMenuBar, ACommandFromTheStatusLineClosesTheMenuAndIsCarriedOut) {
  const TMenuCase cases[] = {
      {"Alt-X on the bar",
       [](auto& t) {
         t.PushKey(kbF10);
         t.PushKey(kbAltX);
       },
       {}},
      {"Alt-X in a box",
       [](auto& t) {
         t.PushKey(kbAltF);
         t.PushKey(kbAltX);
       },
       {}},
      {"Alt-X Exit clicked with a box open",
       [](auto& t) {
         Click(t, kFile);
         Click(t, {3, 14});
       },
       {}},
  };
  for (const TMenuCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(60, 15);
    auto& app = env.Start<TMenuApp>();
    c.Script(env.Term());
    env.Run();
    EXPECT_TRUE(env.Quit());
    EXPECT_TRUE(MenuClosed());
    EXPECT_EQ(app.Commands, c.Commands);
  }
}

// Checkpoints alternate with keys, so each one sees the state after exactly one more key: box and
// bar, then bar alone, then neither.
TEST(TMenuBar, EscClosesOneLevelAtATime) {
  tvtest::THeadlessEnv env(60, 15);
  env.Start<TMenuApp>();
  auto& t = env.Term();
  int boxes = -1;
  bool barActive = false;
  auto look = [&] {
    boxes = OpenBoxes();
    barActive = TProgram::MenuBar->Current != nullptr;
  };
  t.PushKey(kbAltH);
  t.PushCheckpoint([&] {
    look();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(barActive);
  });
  t.PushKey(kbEsc);
  t.PushCheckpoint([&] {
    look();
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(barActive);
    // The attribute is read from the screen at the Help entry, so this checks what is drawn and
    // not just the menu's state.
    EXPECT_EQ(env.Term().At(kHelp.X, 0).Attr, 0x20) << "the entry stays highlighted";
  });
  t.PushKey(kbEsc);
  t.PushCheckpoint([&] {
    look();
    EXPECT_FALSE(barActive);
  });
  env.Run();
}

TEST(TMenuBox, OpenBoxShowsItemsParametersAndStates) {
  tvtest::THeadlessEnv env(60, 15);
  env.Start<TMenuApp>();
  auto& t = env.Term();
  t.PushKey(kbAltF);
  t.PushKey(kbDown);  // onto the disabled item
  std::string dump, openRow;
  // The screen has to be captured while the box is open, as the Escs queued below remove it before
  // the run returns.
  t.PushCheckpoint([&] {
    // Row 2 from column 1, 13 cells: the full width of the box, both frame sides included.
    openRow = tvtest::RowText(env.Term(), 2, 1, 13);
    // Columns 0 to 16 and rows 0 to 7. The box ends at column 13 and row 6, which leaves room for
    // its shadow and some desktop.
    dump = tvtest::DumpScreen(env.Term(), TRect(0, 0, 17, 8));
  });
  t.PushKey(kbEsc);
  t.PushKey(kbEsc);
  env.Run();
  EXPECT_EQ(openRow, "│ Open   F3 │") << "the parameter ends one blank before the frame";
  // Bar entry File selected; in the box Open normal with its shortcut
  // letter, Save selected and disabled, the separator, Close all; the
  // shadow on the desktop.
  tvtest::ExpectGolden("menu_box_open", dump);
}

// Only one command may be recorded, so Alt-F and the click must add nothing, and Alt-X must still
// end the program.
TEST(TMenuBar, WithoutAMenuItIgnoresEverything) {
  tvtest::THeadlessEnv env(60, 15);
  auto& app = env.Start<TRecordingApp>();  // the program's default bar
  auto& t = env.Term();
  t.PushKey(kbF10);
  t.PushKey(kbAltF);
  Click(t, kFile);
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(env.Quit());
  EXPECT_EQ(app.Commands, std::vector<std::uint16_t>{cmMenu}) << "cmMenu passes on unhandled";
}

// The bar is built directly, with no program running, since the searches need only the menu tree.
// Deep sits two levels down, under File and then More, so finding F4 proves that the search
// descends.
TEST(TMenuView, HotKeySearchesSubmenusAndSkipsItemsWithoutKey) {
  TMenuBar bar(TRect(0, 0, 40, 1),
               NewMenu(NewSubMenu(
                   "~F~ile", hcNoContext,
                   NewMenu(NewItem(
                       "~O~pen", "", kbNoKey, cmOpen, hcNoContext,
                       NewSubMenu("~M~ore", hcNoContext,
                                  NewMenu(NewItem("~D~eep", "F4", kbF4, cmAbout, hcNoContext))))),
                   NewItem("~Q~uit", "", kbAltX, cmQuit, hcNoContext))));
  // A fatal check, because the next line dereferences the result.
  ASSERT_NE(bar.HotKey(kbF4), nullptr);
  EXPECT_EQ(bar.HotKey(kbF4)->Command, cmAbout);
  EXPECT_EQ(bar.HotKey(kbAltX)->Command, cmQuit);
  // Open carries this same value to mean that it has no key, so a plain comparison would wrongly
  // return it.
  EXPECT_EQ(bar.HotKey(kbNoKey), nullptr);
  EXPECT_EQ(bar.HotKey(kbF3), nullptr);
  // The lower-case letter finds the entry marked with a capital Q, so case doesn't matter.
  EXPECT_EQ(bar.FindItem("q")->Command, cmQuit);
  EXPECT_EQ(bar.FindItem("x"), nullptr);
  // A new menu starts with its first item as the default.
  EXPECT_EQ(bar.Menu->Default, bar.Menu->Items);
}

}  // namespace
