// SPDX-License-Identifier: MIT
// The real binary in a real terminal (tmux), fed mouse reports directly:
// reports below the screen, and keys typed while a press is held.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux_term.h"

namespace {

using tvtest::TTmuxTerm;

const std::string kBinary = LINKCTL_DEMO_BINARY;

// An SGR report of the left button at the 0-based cell (x, y).
std::string Report(int x, int y, bool press) {
  return "\x1b[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + (press ? "M" : "m");
}

TEST(RealTerminalMouse, ClicksBelowTheScreenDoNothingAndKeysWaitForTheRelease) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux(kBinary + "; echo EXIT=$?", 80, 25);
  ASSERT_TRUE(tmux.WaitFor("Alt-X Exit")) << tmux.Capture();
  // Below "Alt-X Exit" on the last row, one row and far beyond the screen.
  for (int row : {25, 59, 999}) tmux.Click(3, row);
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("Ein Test")) << tmux.Capture();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Ein Test", false)) << tmux.Capture();
  // Pressed on the blank part of the status line; Alt-X while it is held
  // is carried out once the button comes up.
  tmux.Text(Report(40, 24, true));
  tmux.Keys("M-x");
  tmux.Text(Report(40, 24, false));
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Capture();
}

}  // namespace
