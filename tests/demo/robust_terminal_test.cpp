// SPDX-License-Identifier: MIT
// The real binary in a real terminal when things go wrong: every way out
// gives the terminal back as it was, the size changes under it hundreds of
// times, the terminal is unusable or no terminal at all, a megabyte is
// pasted.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_term.h"

namespace {

using tvtest::TTmuxTerm;

const std::string kBinary = LINKCTL_DEMO_BINARY;

// The pane's modes that a full-screen program changes; all must be back.
const std::string kModes =
    "cursor=#{cursor_flag} alternate=#{alternate_on} mouse=#{mouse_any_flag}#{mouse_button_flag}"
    "#{mouse_sgr_flag} keypad=#{keypad_flag}#{keypad_cursor_flag}";
const std::string kShellModes = "cursor=1 alternate=0 mouse=000 keypad=00";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

struct TWayOut {
  const char* Name;
  int Signal;      // 0: the user quits with Alt-X
  int ExitStatus;  // as the shell reports it
};
void PrintTo(const TWayOut& w, std::ostream* os) { *os << w.Name; }

class TerminalRestore : public ::testing::TestWithParam<TWayOut> {};

TEST_P(TerminalRestore, GivesBackTheScreenTheCursorAndTheModes) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const TWayOut way = GetParam();
  // No core files from the crashes; the terminal settings around the run.
  TTmuxTerm term("ulimit -c 0; stty -a > \"$D/before\"; echo TEXT-BEFORE-THE-PROGRAM; run " +
                 kBinary + "; echo EXIT=$?; stty -a > \"$D/after\"; echo ALL-DONE");
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  // With the dialog open: the cursor shows in its input line, the mouse is on.
  term.Keys("F1");
  ASSERT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  EXPECT_NE(term.Format(kModes), kShellModes) << "the program did not take the terminal";
  if (way.Signal == 0) {
    term.Keys("Escape");
    ASSERT_TRUE(term.WaitFor("Ein Test", false)) << term.Capture();
    term.Keys("M-x");
  } else {
    ASSERT_GT(term.Pid(), 0);
    ASSERT_EQ(kill(term.Pid(), way.Signal), 0);
  }
  ASSERT_TRUE(term.WaitFor("ALL-DONE")) << term.Capture();
  const std::string screen = term.Capture();
  EXPECT_NE(screen.find("EXIT=" + std::to_string(way.ExitStatus)), std::string::npos) << screen;
  EXPECT_NE(screen.find("TEXT-BEFORE-THE-PROGRAM"), std::string::npos) << screen;
  for (const char* own : {"Alt-X Exit", "Drücke", "Ein Test", "░"})
    EXPECT_EQ(screen.find(own), std::string::npos) << own << " left on the screen:\n" << screen;
  EXPECT_EQ(term.Format(kModes), kShellModes);
  EXPECT_FALSE(term.File("before").empty());
  EXPECT_EQ(term.File("after"), term.File("before")) << "the terminal settings changed";
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalRestore,
                         ::testing::Values(TWayOut{"AltX", 0, 0},
                                           TWayOut{"SIGINT", SIGINT, 128 + SIGINT},
                                           TWayOut{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                           TWayOut{"SIGHUP", SIGHUP, 128 + SIGHUP},
                                           TWayOut{"SIGSEGV", SIGSEGV, 128 + SIGSEGV},
                                           TWayOut{"SIGABRT", SIGABRT, 128 + SIGABRT}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TBadStart {
  const char* Name;
  const char* Run;  // how the script starts the program (%s) and reports its exit status
  const char* Says;
};
void PrintTo(const TBadStart& b, std::ostream* os) { *os << b.Name; }

class BadStart : public ::testing::TestWithParam<TBadStart> {};

TEST_P(BadStart, SaysSoInOneLineAndFailsLeavingTheScreenAlone) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const TBadStart b = GetParam();
  std::string run = b.Run;
  run.replace(run.find("%s"), 2, kBinary);
  // Wide enough that the message never wraps.
  TTmuxTerm term("echo START; " + run + "; echo ALL-DONE", 200, 25);
  ASSERT_TRUE(term.WaitFor("ALL-DONE")) << term.Capture();
  const std::vector<std::string> lines = Lines(term.Capture());
  // START, the one line, the exit status, ALL-DONE: nothing else on the screen.
  ASSERT_EQ(lines.size(), 4u) << term.Capture();
  EXPECT_EQ(lines[1].rfind("ein-test: ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(b.Says), std::string::npos) << lines[1];
  EXPECT_NE(lines[2], "EXIT=0");
  EXPECT_EQ(term.Format(kModes), kShellModes);
  EXPECT_EQ(term.File("out"), "") << "the program wrote to its output";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BadStart,
    ::testing::Values(TBadStart{"TermUnset", "env -u TERM %s; echo EXIT=$?", "TERM"},
                      TBadStart{"TermEmpty", "TERM= %s; echo EXIT=$?", "TERM"},
                      TBadStart{"TermDumb", "TERM=dumb %s; echo EXIT=$?", "dumb"},
                      TBadStart{"TermUnknown", "TERM=no-such-terminal-type %s; echo EXIT=$?",
                                "no-such-terminal-type"},
                      TBadStart{"InputNotATerminal", "%s < /dev/null; echo EXIT=$?", "terminal"},
                      TBadStart{"OutputNotATerminal", "%s > \"$D/out\"; echo EXIT=$?", "terminal"},
                      TBadStart{"OutputIntoAPipe", "{ %s; echo EXIT=$? >&2; } | cat > \"$D/out\"",
                                "terminal"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Terminals that are known but poor (no colour, eight colours, no
// alternate screen) get a working program, and their modes back.
class LimitedTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(LimitedTerminal, WorksAndGivesTheModesBack) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm term(std::string("stty -a > \"$D/before\"; TERM=") + GetParam() + " run " + kBinary +
                 "; echo EXIT=$?; stty -a > \"$D/after\"; echo ALL-DONE");
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  term.Keys("F1");
  ASSERT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  term.Text("Wort");
  ASSERT_TRUE(term.WaitFor("Wort")) << term.Capture();
  term.Keys("Escape");
  ASSERT_TRUE(term.WaitFor("Ein Test", false)) << term.Capture();
  term.Keys("M-x");
  ASSERT_TRUE(term.WaitFor("ALL-DONE")) << term.Capture();
  EXPECT_NE(term.Capture().find("EXIT=0"), std::string::npos) << term.Capture();
  EXPECT_EQ(term.Format(kModes), kShellModes);
  EXPECT_EQ(term.File("after"), term.File("before")) << "the terminal settings changed";
}

INSTANTIATE_TEST_SUITE_P(Terms, LimitedTerminal, ::testing::Values("xterm-mono", "linux", "vt100"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The layout after the last resize: menu bar on top, status line at the
// bottom. Polled: the program may still be working through the resizes.
void ExpectLayout(const TTmuxTerm& term, int width, int height) {
  const auto laidOut = [&] {
    std::vector<std::string> rows;
    std::istringstream in(term.Capture());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return static_cast<int>(rows.size()) == height &&
           rows.front().find("Drücke F1") != std::string::npos &&
           rows.back().find("Alt-X Exit") != std::string::npos;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!laidOut() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(laidOut()) << term.Capture();
  EXPECT_EQ(term.Format("#{pane_width}x#{pane_height}"),
            std::to_string(width) + "x" + std::to_string(height));
}

TEST(RealTerminalResize, HundredsOfResizesWhileKeysArriveNeverBreakIt) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm term("run " + kBinary + "; echo EXIT=$?");
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  term.Keys("F1");
  ASSERT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  // The extremes first and last, random sizes between; keys that keep the
  // dialog open, some of them in the middle of a resize.
  const std::vector<std::pair<int, int>> fixed = {{1, 1}, {20, 5}, {400, 150}, {2, 1}, {1, 40}};
  const std::vector<std::string> keys = {"a", "Tab", "b", "BSpace", "Down", "Up", "BTab", "Space"};
  std::mt19937 rng(7);
  constexpr int kResizes = 300;
  for (int i = 0; i < kResizes; ++i) {
    const auto [w, h] =
        i < 5 ? fixed[static_cast<std::size_t>(i)]
              : std::pair{1 + static_cast<int>(rng() % 200), 1 + static_cast<int>(rng() % 70)};
    term.Resize(w, h);
    term.Keys(keys[rng() % keys.size()]);
  }
  for (const auto& [w, h] : fixed) term.Resize(w, h);
  // Still there, and laid out for the size it has now.
  term.Resize(90, 30);
  ExpectLayout(term, 90, 30);
  EXPECT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  // Down may have opened the history list of line #6: Esc closes that first.
  for (int i = 0; i < 2 && !term.WaitFor("Ein Test", false, std::chrono::seconds(2)); ++i)
    term.Keys("Escape");
  ASSERT_TRUE(term.WaitFor("Ein Test", false)) << term.Capture();
  term.Keys("M-x");
  EXPECT_TRUE(term.WaitFor("EXIT=0")) << term.Capture();
}

TEST(RealTerminalResize, ADialogLargerThanTheScreenIsClippedWorksAndCloses) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm term("run " + kBinary + "; echo EXIT=$?");
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  term.Resize(20, 5);
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  term.Keys("F1");
  // The dialog covers all three desktop rows, cut at every side; menu bar
  // and status line stay.
  ASSERT_TRUE(term.WaitFor("░", false)) << term.Capture();
  ExpectLayout(term, 20, 5);
  term.Text("Wort");
  term.Resize(80, 25);
  // Grown again, the dialog shows what was typed into its first line.
  ASSERT_TRUE(term.WaitFor("Wort")) << term.Capture();
  term.Keys("Escape");
  ASSERT_TRUE(term.WaitFor("Wort", false)) << term.Capture();
  ExpectLayout(term, 80, 25);
  term.Keys("M-x");
  EXPECT_TRUE(term.WaitFor("EXIT=0")) << term.Capture();
}

// Row y of the pane, once it holds text at column x (counted in cells);
// polled, as the program may still be working through a resize. Empty when
// it never does.
std::string WaitForRow(const TTmuxTerm& term, int y, int x, const std::string& text) {
  std::string row;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    std::istringstream in(term.Capture());
    for (int i = 0; i <= y; ++i)
      if (!std::getline(in, row)) row.clear();
    // One cell a character here; a character's UTF-8 continuation bytes
    // are 10xxxxxx.
    std::size_t at = 0;
    for (int i = 0; i < x && at < row.size(); ++i) {
      ++at;
      while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80) ++at;
    }
    if (row.compare(at, text.size(), text) == 0) return row;
    if (std::chrono::steady_clock::now() >= end) return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The dialog opened on a large screen follows the screen down to the
// centre, then to the desktop's corner, and still takes keys there.
TEST(RealTerminalResize, AnOpenDialogIsCentredAgainWhenTheScreenShrinks) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm term("run " + kBinary + "; echo EXIT=$?", 200, 60);
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  term.Keys("F1");
  ASSERT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  // The title line with the close icon where a dialog opened at that size
  // goes: centred, or at the desktop's corner when it is too small.
  const struct { int W, H, TitleX, TitleY; } steps[] = {{80, 25, 6, 5}, {40, 12, 0, 1}};
  for (const auto& s : steps) {
    term.Resize(s.W, s.H);
    EXPECT_NE(WaitForRow(term, s.TitleY, s.TitleX, "╔═[■]═"), "")
        << "at " << s.W << "x" << s.H << "\n"
        << term.Capture();
    ExpectLayout(term, s.W, s.H);
  }
  // Typed text shows in the first line, right below the title line.
  term.Text("Wort");
  EXPECT_NE(WaitForRow(term, 2, 2, "Wort"), "") << term.Capture();
  term.Keys("Escape");
  EXPECT_TRUE(term.WaitFor("Ein Test", false)) << term.Capture();
  term.Keys("M-x");
  EXPECT_TRUE(term.WaitFor("EXIT=0")) << term.Capture();
}

TEST(RealTerminalFlood, APastedMegabyteKeepsTheLineLimitAndTheProgramResponds) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm term("run " + kBinary + "; echo EXIT=$?");
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  term.Keys("F1");
  ASSERT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  // The first line holds 64 characters: they are all 'a'; what follows is
  // 'b' up to a megabyte, with line ends as a file has them.
  std::string text(64, 'a');
  while (text.size() < (1u << 20)) text += std::string(79, 'b') + "\n";
  term.Paste(text);
  // Only once the paste is through do these keys arrive: the second line
  // takes the Z, and the first line, seen from its end, shows no 'b'.
  term.Keys("Tab");
  term.Text("Z");
  ASSERT_TRUE(term.WaitFor("Z", true, std::chrono::seconds(240))) << term.Capture();
  term.Keys("BTab");
  term.Keys("End");
  ASSERT_TRUE(term.WaitFor("aaaaaaaaaa")) << term.Capture();
  const std::string screen = term.Capture();
  EXPECT_EQ(screen.find("bbb"), std::string::npos) << screen;
  term.Keys("Escape");
  ASSERT_TRUE(term.WaitFor("Ein Test", false)) << term.Capture();
  term.Keys("M-x");
  EXPECT_TRUE(term.WaitFor("EXIT=0")) << term.Capture();
}

}  // namespace
