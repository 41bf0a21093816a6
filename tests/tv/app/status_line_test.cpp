// SPDX-License-Identifier: MIT
// The status line: visible and hidden keys, clicks, drawing, help contexts.
#include "tv/app/status_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tests/tv/app/mouse_fixture.h"
#include "tests/tv/app/recording_app.h"
#include "tests/tv/core/view_fixture.h"
#include "tv/app/desktop.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using term::THeadlessBackend;
using term::TInput;

using tvtest::TRecordingApp;

// Queues keys, mouse reports and checkpoints in a headless terminal, runs the program over them
// and compares what the status line made of them: the quit flag, the commands or keys the app
// logged, and the cells on the screen. The standard line serves most tests; the help context test
// builds its own and hands it events directly. Input has to be queued before Run, and state such
// as a disabled command has to be set after Start. The window type here counts its destructions,
// which is how a case sees that a window was closed.
struct TWindowCounted : TWindow {
  TWindowCounted() : TWindow(TRect(1, 1, 25, 8), "W", wnNoNumber) {}
  ~TWindowCounted() override { ++Destroyed; }
  // Static, because the count is read after the window it counts is gone. It runs on across cases,
  // so it has to be set to zero before each one.
  static inline int Destroyed = 0;
};

// On a 40 x 10 screen the status line is row 9: " Alt-X Exit " at 0..11.
constexpr int kRow = 9;

// One run of the table. Commands holds what is left after TApplication has handled the event, so a
// case that quits expects an empty list there and reports through Quit alone.
struct TStatusCase {
  const char* Name;
  bool WithWindow;
  std::function<void(THeadlessBackend&)> Script;
  bool Quit;
  std::vector<std::uint16_t> Commands;
  int WindowsClosed = 0;
};

TEST(TStatusLine, KeysAndClicksBecomeTheirItemsCommands) {
  const TStatusCase cases[] = {
      {"Alt-X", false, [](auto& t) { t.PushKey(kbAltX); }, true, {}},
      {"click on Alt-X Exit", false, [](auto& t) { t.PushClick(3, kRow); }, true, {}},
      {"click on its last blank", false, [](auto& t) { t.PushClick(11, kRow); }, true, {}},
      {"hidden F10 becomes cmMenu", false, [](auto& t) { t.PushKey(kbF10); }, false, {cmMenu}},
      {"pressed on Alt-X Exit, released beside it",
       false,
       [](auto& t) {
         // Column 3 lies on the item and column 20 beyond its last cell, 11, so the release finds
         // no item and no command is issued.
         t.PushMouse(TInput::Kind::MouseDown, 3, kRow, mbLeftButton, mbLeftButton);
         t.PushMouse(TInput::Kind::MouseMove, 20, kRow, mbLeftButton, 0);
         t.PushMouse(TInput::Kind::MouseUp, 20, kRow, 0, mbLeftButton);
       },
       false,
       {}},
      {"click on the blank rest", false, [](auto& t) { t.PushClick(30, kRow); }, false, {}},
      {"window keys stay keys without a window",
       false,
       [](auto& t) {
         for (std::uint16_t k : {kbAltF3, kbF5, kbF6}) t.PushKey(k);
       },
       false,
       {}},
      {"Alt-F3 closes the selected window",
       true,
       [](auto& t) { t.PushKey(kbAltF3); },
       false,
       {},
       1},
      {"F6 with a window", true, [](auto& t) { t.PushKey(kbF6); }, false, {}},
  };
  for (const TStatusCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 10);
    auto& app = env.Start<TRecordingApp>();
    // Reset here because a window left open by the previous case may have been destroyed with that
    // case's env, after its count was checked.
    TWindowCounted::Destroyed = 0;
    // The desktop exists only once the app has been started, so the window goes in after Start and
    // before the script's input is run.
    if (c.WithWindow) TProgram::DeskTop->Insert(new TWindowCounted);
    c.Script(env.Term());
    env.Run();
    EXPECT_EQ(env.Quit(), c.Quit);
    EXPECT_EQ(app.Commands, c.Commands);
    // Read while env is still alive, so only a window closed during the run counts.
    EXPECT_EQ(TWindowCounted::Destroyed, c.WindowsClosed);
  }
}

TEST(TStatusLine, DrawsItsVisibleItemsWithTheShortcutHighlighted) {
  tvtest::THeadlessEnv env(40, 10);
  env.Start();
  env.Flush();
  auto& t = env.Term();
  // One leading blank and the ten characters of the text make 11 columns; 29 blanks fill the row
  // up to 40.
  EXPECT_EQ(tvtest::RowText(t, kRow), " Alt-X Exit" + std::string(29, ' '));
  // Application entries 2 (normal) and 4 (shortcut).
  for (int x = 0; x < 40; ++x) {
    SCOPED_TRACE(x);
    // Columns 1 to 5 hold "Alt-X"; the blank before it and the word "Exit" have the normal colour.
    EXPECT_EQ(t.At(x, kRow).Attr, x >= 1 && x <= 5 ? 0x74 : 0x70);
  }
}

TEST(TStatusLine, DisabledCommandIsDrawnGreyAndItsKeyAndClickDoNothing) {
  tvtest::THeadlessEnv env(40, 10);
  auto& app = env.Start<TRecordingApp>();
  TView::DisableCommand(cmQuit);
  auto& t = env.Term();
  t.PushKey(kbAltX);
  t.PushClick(3, kRow);
  // Zero is neither of the expected colours, so the test fails if the checkpoint never runs.
  std::uint8_t text = 0, shortcut = 0;
  t.PushCheckpoint([&] {
    // Column 8 is inside "Exit" and column 2 inside "Alt-X". Both must be grey, so the shortcut
    // loses its highlight too.
    text = env.Term().At(8, kRow).Attr;
    shortcut = env.Term().At(2, kRow).Attr;
  });
  env.Run();
  EXPECT_FALSE(env.Quit());
  EXPECT_TRUE(app.Commands.empty());
  // Application entry 3, for the whole item.
  EXPECT_EQ(text, 0x78);
  EXPECT_EQ(shortcut, 0x78);
}

using tvtest::Press;
using tvtest::Release;
using tvtest::TLoggingApp;
constexpr auto KeyLog = &TLoggingApp::KeyLog;
constexpr auto CommandLog = &TLoggingApp::CommandLog;

TEST(TStatusLine, KeysWhileAPressIsHeldAreHandledInOrderOnceItIsReleased) {
  struct TCase {
    const char* Name;
    std::function<void(THeadlessBackend&)> Script;
    bool Quit;
    std::vector<std::string> Log;
  };
  const TCase cases[] = {
      {"keys and a hidden item's key",
       [](auto& t) {
         // Column 30 is on the blank part, yet the press still holds the keys back until the
         // release.
         Press(t, 30, kRow);
         t.PushKey(kbF2);
         // Put between two plain keys to show that turning a key into a command does not move it
         // ahead of or behind its neighbours.
         t.PushKey(kbF10);
         t.PushKey(kbF3);
         Release(t, 30, kRow);
       },
       false,
       {KeyLog(kbF2), CommandLog(cmMenu), KeyLog(kbF3)}},
      {"Alt-X quits after the release",
       [](auto& t) {
         Press(t, 30, kRow);
         t.PushKey(kbAltX);
         // Never logged: the quit from Alt-X ends the run before F1 has its turn.
         t.PushKey(kbF1);
         Release(t, 30, kRow);
       },
       true,
       {}},
      {"further presses while held start nothing",
       [](auto& t) {
         Press(t, 30, kRow);
         for (int i = 0; i < 5; ++i) Press(t, 30 - i, kRow);
         t.PushKey(kbF2);
         Release(t, 20, kRow);
         t.PushKey(kbF3);
       },
       false,
       {KeyLog(kbF2), KeyLog(kbF3)}},
      {"the item's command comes first, the keys after it",
       [](auto& t) {
         Press(t, 3, kRow);
         t.PushKey(kbF2);
         // The place of the release decides. This one, at 30, chooses nothing and lets F2 through;
         // the one at 3 below chooses Exit although its press began on the blank, and the program
         // quits before F3 is logged.
         Release(t, 30, kRow);
         Press(t, 30, kRow);
         t.PushKey(kbF3);
         Release(t, 3, kRow);
       },
       true,
       {KeyLog(kbF2)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 10);
    auto& app = env.Start<TLoggingApp>();
    c.Script(env.Term());
    env.Run();
    EXPECT_EQ(env.Quit(), c.Quit);
    EXPECT_EQ(app.Log, c.Log);
    // A depth of 2 would mean that a press started a second loop inside the first, and 0 that the
    // line was never pressed.
    EXPECT_EQ(app.Line->MaxDepth, 1);
  }
}

TEST(TStatusLine, PressesWhileTrackingNeverNest) {
  // Enough presses to exhaust the stack if each started a loop of its own.
  constexpr int kPresses = 100000;
  tvtest::THeadlessEnv env(40, 10);
  auto& app = env.Start<TLoggingApp>();
  auto& t = env.Term();
  // The columns run from 3 to 22, so the presses fall on the item as well as on the blank part.
  for (int i = 0; i < kPresses; ++i) Press(t, 3 + i % 20, kRow);
  t.PushKey(kbF2);
  // Released off the item, so that it is the Alt-X queued next that quits, after F2 has been
  // logged.
  Release(t, 30, kRow);
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(env.Quit());
  EXPECT_EQ(app.Line->MaxDepth, 1);
  EXPECT_EQ(app.Log, std::vector<std::string>{KeyLog(kbF2)});
}

// A program with only the status line under test and one selectable view
// whose help context picks the definition.
using tvtest::TBareProgram;

TEST(TStatusLine, ShowsAndHearsTheItemsOfTheFocusedViewsHelpContext) {
  struct TCase {
    std::uint16_t HelpCtx;
    std::string Row;
    std::uint16_t F2, F4;  // the commands the keys become, 0: they stay keys
  };
  const TCase cases[] = {
      {0, " F2 Speichern ", 151, 0},
      {9, " F2 Speichern ", 151, 0},
      {10, " F3 Laden ", 0, 153},  // F4 is a hidden item there
      {20, " F3 Laden ", 0, 153},
      {21, "", 0, 0},  // no definition holds it: nothing shown, no keys
  };
  // The contexts are the two ends of both ranges, 0 to 9 and 10 to 20, and 21 as the first value
  // past them.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.HelpCtx);
    tvtest::THeadlessEnv env(30, 3);
    TProgram& prog = env.Start<TBareProgram>();
    auto* line = new TStatusLine(
        TRect(0, 2, 30, 3), NewStatusDef(0, 9, NewStatusKey("~F2~ Speichern", kbF2, 151),
                                         NewStatusDef(10, 20,
                                                      NewStatusKey("~F3~ Laden", kbF3, 152,
                                                                   NewStatusKey("", kbF4, 153)))));
    prog.Insert(line);
    auto* v = new TView(TRect(0, 0, 5, 1));
    // The view has to be selectable for Select to give it the focus, from which the line takes its
    // help context.
    v->Options |= ofSelectable;
    v->HelpCtx = c.HelpCtx;
    prog.Insert(v);
    v->Select();
    line->Update();
    env.Flush();
    EXPECT_EQ(tvtest::RowText(env.Term(), 2), c.Row + std::string(30 - c.Row.size(), ' '));
    for (auto [key, command] : {std::pair{kbF2, c.F2}, std::pair{kbF4, c.F4}}) {
      TEvent e;
      e.SetKey(key);
      // The line rewrites the event in place: a key of the shown definition comes back as a
      // command, another key unchanged. With context 10, F2 stays a key and F4 becomes 153.
      line->HandleEvent(e);
      EXPECT_EQ(e.What, command != 0 ? evCommand : evKeyDown) << key;
      if (command != 0) {
        EXPECT_EQ(e.Command, command);
      }
    }
  }
}

}  // namespace
