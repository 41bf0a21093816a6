// SPDX-License-Identifier: MIT
// Text typed into the line with the history icon is kept in its list when
// the dialog closes while that line has the focus, whichever way it closes:
// headless for each way, and once in the real binary in a real terminal.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo/test_app.h"
#include "tests/demo/open_dialog.h"
#include "tests/support/headless_env.h"
#include "tests/support/tmux_term.h"
#include "tv/controls/history.h"
#include "tv/core/events.h"

namespace {

using namespace tv;
using tvtest::OpenDialog;

TEST(HistoryOnClose, TheFocusedLinesTextIsKeptWhicheverWayTheDialogCloses) {
  struct TCase {
    const char* Name;
    std::function<void(term::THeadlessBackend& t)> Close;
  };
  const TCase cases[] = {
      {"Esc", [](term::THeadlessBackend& t) { t.PushKey(kbEsc); }},
      {"Alt-F3", [](term::THeadlessBackend& t) { t.PushKey(kbAltF3); }},
      {"the close icon",
       [](term::THeadlessBackend& t) {
         t.PushCheckpoint([&t] {
           ASSERT_NE(OpenDialog(), nullptr);
           // The icon "[■]" starts at column 1 of the frame's top line.
           const TPoint p = OpenDialog()->MakeGlobal({3, 0});
           t.PushClick(p.X, p.Y);
         });
       }},
      {"cmCancel",
       [](term::THeadlessBackend& t) {
         t.PushCheckpoint([] {
           ASSERT_NE(OpenDialog(), nullptr);
           // The next event, as a button carrying it would make it.
           TEvent e;
           e.What = evCommand;
           e.Command = cmCancel;
           OpenDialog()->PutEvent(e);
         });
         // A key the line only moves its caret on: the queue's next input,
         // after which the program takes the event put.
         t.PushKey(kbHome);
       }},
      // Leaving the line first was always kept; it stays so.
      {"Tab, then Esc",
       [](term::THeadlessBackend& t) {
         t.PushKey(kbTab);
         t.PushKey(kbEsc);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env;
    env.Start<demo::TTestApp>();
    auto& t = env.Term();
    ClearHistory();
    t.PushKey(kbF1);
    t.PushKey(kbAltE);
    t.PushKey(kbAltI);
    t.PushText("abc");
    c.Close(t);
    bool closed = false;
    t.PushCheckpoint([&] { closed = OpenDialog() == nullptr; });
    t.PushKey(kbAltX);
    env.Run();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(env.Quit());
    EXPECT_EQ(HistoryCount(1), 1);
    EXPECT_EQ(HistoryStr(1, 0), "abc");  // empty when there is no entry
  }
}

TEST(HistoryOnCloseReal, EscWithTheFocusOnTheLineKeepsItsText) {
  if (!tvtest::TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  tvtest::TTmuxTerm tmux(std::string(LINKCTL_DEMO_BINARY));
  ASSERT_TRUE(tmux.WaitFor("Press F1 to test")) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("Ein Test")) << tmux.Capture();
  tmux.Keys("M-e");
  ASSERT_TRUE(tmux.WaitFor("[X] einschalten")) << tmux.Capture();
  tmux.Keys("M-i");
  tmux.Text("abc");
  ASSERT_TRUE(tmux.WaitFor("Eingabe:  abc")) << tmux.Capture();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Ein Test", false)) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("[ ] einschalten")) << tmux.Capture();
  tmux.Keys("M-e");
  ASSERT_TRUE(tmux.WaitFor("[X] einschalten")) << tmux.Capture();
  tmux.Keys("M-i");
  tmux.Keys("Down");
  // The history window lists the text; an empty list would say so.
  EXPECT_TRUE(tmux.WaitFor("║ abc")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("(no entries)"), std::string::npos) << tmux.Capture();
  tmux.Keys("Escape");
  tmux.Keys("Escape");
  tmux.Keys("M-x");
}

}  // namespace
