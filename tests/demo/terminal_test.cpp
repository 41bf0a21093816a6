// SPDX-License-Identifier: MIT
// The real binary in a real terminal (tmux).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/tmux_term.h"

namespace {

using tvtest::TTmuxTerm;

const std::string kBinary = LINKCTL_DEMO_BINARY;

TEST(RealTerminal, OpensAndClosesTheDialogAndQuitsRestoringTheScreen) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux("echo BEFORE-THE-PROGRAM; " + kBinary + "; echo EXIT=$?");
  ASSERT_TRUE(tmux.WaitFor("Drücke F1 für Test / Press F1 to test")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor("Alt-X Exit")) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("Ein Test")) << tmux.Capture();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Ein Test", false)) << tmux.Capture();
  tmux.Keys("M-x");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  // The shell's screen is back: the text from before, nothing of the program.
  EXPECT_NE(screen.find("BEFORE-THE-PROGRAM"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Alt-X Exit"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Drücke"), std::string::npos) << screen;
}

TEST(RealTerminal, WithoutATerminalItSaysSoAndFails) {
  const std::string out = [] {
    std::string s;
    FILE* p = popen((kBinary + " </dev/null 2>&1; echo EXIT=$?").c_str(), "r");
    char buf[512];
    while (p != nullptr && fgets(buf, sizeof buf, p) != nullptr) s += buf;
    if (p != nullptr) pclose(p);
    return s;
  }();
  EXPECT_NE(out.find("terminal"), std::string::npos) << out;
  EXPECT_EQ(out.find("EXIT=0"), std::string::npos) << out;
  // One line of message, then the exit code.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
}

}  // namespace
