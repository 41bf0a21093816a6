// SPDX-License-Identifier: MIT
// The real binary in a real terminal (tmux).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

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

// Terminals whose entries say that writing the bottom right cell scrolls
// (automatic margins, no xenl): the status line reaches it all the same,
// through the insertion the entry offers (ansi: of characters; pcansi: of
// lines), and nothing scrolls away the menu bar. Eleven columns wide, the
// screen ends with the last letter of " Alt-X Exit".
class BottomRightCell : public ::testing::TestWithParam<const char*> {};

TEST_P(BottomRightCell, TheStatusLineReachesTheLastCell) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string type = GetParam();
  if (std::system(("infocmp " + type + " >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no terminfo entry for " << type;
  constexpr int kWidth = 11, kHeight = 6;
  TTmuxTerm tmux("TERM=" + type + " run " + kBinary + "; echo EXIT=$?", kWidth, kHeight);
  ASSERT_TRUE(tmux.WaitFor("Alt-X Exi")) << tmux.Capture();
  const auto row = [&](int y) {
    std::istringstream in(tmux.Capture());
    std::string line;
    for (int i = 0; i <= y && std::getline(in, line);) ++i;
    return line;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (row(kHeight - 1) != " Alt-X Exit" && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(row(kHeight - 1), " Alt-X Exit") << tmux.Capture();
  EXPECT_NE(row(0).find("Drücke"), std::string::npos) << tmux.Capture();
  tmux.Keys("M-x");
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Capture();
}

INSTANTIATE_TEST_SUITE_P(Terms, BottomRightCell, ::testing::Values("ansi", "pcansi"),
                         [](const auto& info) { return std::string(info.param); });

// Wider than any row used to be: the desktop's pattern fills every row to
// the last column.
TEST(RealTerminal, AScreenThousandsOfColumnsWideIsDrawnToTheLastColumn) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  constexpr int kWidth = 1500, kHeight = 6;
  TTmuxTerm tmux("run " + kBinary + "; echo EXIT=$?", kWidth, kHeight);
  ASSERT_TRUE(tmux.WaitFor("Alt-X Exit")) << tmux.Capture();
  if (tmux.Format("#{pane_width}") != std::to_string(kWidth))
    GTEST_SKIP() << "tmux made the pane " << tmux.Format("#{pane_width}") << " wide";
  std::string pattern;
  for (int i = 0; i < kWidth; ++i) pattern += "░";
  const auto filled = [&] {
    std::istringstream in(tmux.Capture());
    std::string line;
    int rows = 0;
    for (int y = 0; std::getline(in, line); ++y)
      if (y >= 1 && y < kHeight - 1 && line == pattern) ++rows;
    return rows == kHeight - 2;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!filled() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(filled()) << tmux.Capture().substr(0, 20000);
  tmux.Keys("M-x");
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Capture();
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
