// SPDX-License-Identifier: MIT
// The real binary in a real terminal when things go wrong: every way out
// gives the terminal back as it was (signals, a stack overflow, memory
// running out, a terminal that takes no output), the size changes under it
// hundreds of times, the terminal is unusable or no terminal at all, a
// megabyte is pasted.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/stalled_term.h"
#include "tests/support/tmux_term.h"

#if defined(__SANITIZE_ADDRESS__)
#define LINKCTL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINKCTL_SANITIZED 1
#endif
#endif

namespace {

using tvtest::ShellQuote;
using tvtest::TTmuxTerm;

const std::string kBinary = LINKCTL_DEMO_BINARY;

// Faults come into the real binary from a library of the tests, preloaded;
// not beside a sanitizer, whose runtime must come first and owns the heap.
#ifdef LINKCTL_SANITIZED
constexpr bool kFaultsInjectable = false;
#else
constexpr bool kFaultsInjectable = true;
#endif
const std::string kFaults = "LD_PRELOAD=" + ShellQuote(LINKCTL_FAULT_INJECT) + " ";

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

enum class TEnd : std::uint8_t {
  Quit,          // the user quits with Alt-X
  Signal,        // the signal is sent to the program
  StackOverflow  // a key makes its stack overflow (the tests' fault library)
};

struct TWayOut {
  const char* Name;
  TEnd End;
  int Signal;
  int ExitStatus;  // as the shell reports it
};
void PrintTo(const TWayOut& w, std::ostream* os) { *os << w.Name; }

class TerminalRestore : public ::testing::TestWithParam<TWayOut> {};

TEST_P(TerminalRestore, GivesBackTheScreenTheCursorAndTheModes) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const TWayOut way = GetParam();
  const bool overflow = way.End == TEnd::StackOverflow;
  if (overflow && !kFaultsInjectable) GTEST_SKIP() << "no faults beside a sanitizer";
  // Ctrl-] (29) is the key that overflows the stack.
  const std::string run =
      overflow ? "run env " + kFaults + "LINKCTL_OVERFLOW_ON_BYTE=29 " + kBinary : "run " + kBinary;
  // No core files from the crashes; the terminal settings around the run.
  TTmuxTerm term("ulimit -c 0; stty -a > \"$D/before\"; echo TEXT-BEFORE-THE-PROGRAM; " + run +
                 "; echo EXIT=$?; stty -a > \"$D/after\"; echo ALL-DONE");
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  // With the dialog open: the cursor shows in its input line, the mouse is on.
  term.Keys("F1");
  ASSERT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  EXPECT_NE(term.Format(kModes), kShellModes) << "the program did not take the terminal";
  switch (way.End) {
    case TEnd::Quit:
      term.Keys("Escape");
      ASSERT_TRUE(term.WaitFor("Ein Test", false)) << term.Capture();
      term.Keys("M-x");
      break;
    case TEnd::Signal:
      ASSERT_GT(term.Pid(), 0);
      ASSERT_EQ(kill(term.Pid(), way.Signal), 0);
      break;
    case TEnd::StackOverflow:
      term.Keys("C-]");
      break;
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
                         ::testing::Values(TWayOut{"AltX", TEnd::Quit, 0, 0},
                                           TWayOut{"SIGINT", TEnd::Signal, SIGINT, 128 + SIGINT},
                                           TWayOut{"SIGTERM", TEnd::Signal, SIGTERM, 128 + SIGTERM},
                                           TWayOut{"SIGHUP", TEnd::Signal, SIGHUP, 128 + SIGHUP},
                                           TWayOut{"SIGSEGV", TEnd::Signal, SIGSEGV, 128 + SIGSEGV},
                                           TWayOut{"SIGABRT", TEnd::Signal, SIGABRT, 128 + SIGABRT},
                                           TWayOut{"StackOverflow", TEnd::StackOverflow, 0,
                                                   128 + SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every allocation from the N-th on fails. Whatever N is, the program ends
// normally or with its one line and status 1, and the terminal is back.
// When this was written: 2 failed before the terminal was looked up; about
// 430 to 475 after it was taken, while the program was being built; from
// about 476 F1 found no memory for the dialog, and the way out none at all.
// (Inside ncurses' start-up, before the terminal is taken, some N end the
// program in ncurses itself; not ours to test.)
class ScarceMemory : public ::testing::TestWithParam<int> {};

TEST_P(ScarceMemory, EndsWithOneLineOrNormallyAndGivesTheTerminalBack) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!kFaultsInjectable) GTEST_SKIP() << "no faults beside a sanitizer";
  TTmuxTerm term("ulimit -c 0; stty -a > \"$D/before\"; echo TEXT-BEFORE-THE-PROGRAM; " + kFaults +
                 "LINKCTL_FAIL_ALLOC_FROM=" + std::to_string(GetParam()) + " " + kBinary +
                 "; echo EXIT=$?; stty -a > \"$D/after\"; echo ALL-DONE");
  // Up, or already ended.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string screen;
  do {
    screen = term.Capture();
    if (screen.find("ALL-DONE") != std::string::npos) break;
    if (screen.find("Alt-X Exit") != std::string::npos) {
      // The dialog, shown or refused, and out: the keys are taken in order.
      term.Keys("F1 Escape M-x");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  ASSERT_TRUE(term.WaitFor("ALL-DONE")) << term.Capture();
  const std::vector<std::string> lines = Lines(term.Capture());
  ASSERT_GE(lines.size(), 3u) << term.Capture();
  EXPECT_EQ(lines.front(), "TEXT-BEFORE-THE-PROGRAM");
  if (lines.size() == 3) {
    EXPECT_EQ(lines[1], "EXIT=0") << term.Capture();
  } else {
    ASSERT_EQ(lines.size(), 4u) << term.Capture();
    EXPECT_EQ(lines[1], "ein-test: out of memory");
    EXPECT_EQ(lines[2], "EXIT=1");
  }
  EXPECT_EQ(term.Format(kModes), kShellModes);
  EXPECT_FALSE(term.File("before").empty());
  EXPECT_EQ(term.File("after"), term.File("before")) << "the terminal settings changed";
}

INSTANTIATE_TEST_SUITE_P(FailFrom, ScarceMemory,
                         ::testing::Values(2, 430, 440, 450, 460, 470, 480, 495, 510, 700));

// Memory gone just as the program gives the terminal back (from the
// moment it turns the mouse off, which only the way out does): whatever is
// left of ending needs none, and the status is still the program's own.
TEST(ScarceMemoryOnTheWayOut, AltXStillEndsWithStatusZeroAndTheTerminalBack) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!kFaultsInjectable) GTEST_SKIP() << "no faults beside a sanitizer";
  TTmuxTerm term("ulimit -c 0; stty -a > \"$D/before\"; echo TEXT-BEFORE-THE-PROGRAM; " + kFaults +
                 "LINKCTL_FAIL_ALLOC_AFTER_WRITE=\"$(printf '\\033[?1000l')\" " + kBinary +
                 "; echo EXIT=$?; stty -a > \"$D/after\"; echo ALL-DONE");
  ASSERT_TRUE(term.WaitFor("Alt-X Exit")) << term.Capture();
  term.Keys("F1");
  ASSERT_TRUE(term.WaitFor("Ein Test")) << term.Capture();
  term.Keys("Escape");
  ASSERT_TRUE(term.WaitFor("Ein Test", false)) << term.Capture();
  term.Keys("M-x");
  ASSERT_TRUE(term.WaitFor("ALL-DONE")) << term.Capture();
  const std::vector<std::string> lines = Lines(term.Capture());
  ASSERT_EQ(lines.size(), 3u) << term.Capture();
  EXPECT_EQ(lines[0], "TEXT-BEFORE-THE-PROGRAM");
  EXPECT_EQ(lines[1], "EXIT=0");
  EXPECT_EQ(term.Format(kModes), kShellModes);
  EXPECT_EQ(term.File("after"), term.File("before")) << "the terminal settings changed";
}

// A terminal that takes no more output makes every write to it wait, the
// signal handlers' too; a fatal signal must end the program all the same.
class StalledTerminal : public ::testing::TestWithParam<int> {};

TEST_P(StalledTerminal, AFatalSignalStillEndsTheProgram) {
  const int sig = GetParam();
  tvtest::TStalledTerm term(kBinary, 80, 25);
  ASSERT_GT(term.Pid(), 0);
  if (!term.CanSeeWaits()) GTEST_SKIP() << "the kernel does not tell what a process waits in";
  // Up and waiting for input; then stalled, and made to draw everything again.
  ASSERT_TRUE(term.WaitUntilIdle(std::chrono::seconds(20))) << "the program did not start";
  term.Stall();
  term.Resize(81, 25);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!term.BlockedInWrite() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(term.BlockedInWrite()) << "the program never waited to write";
  ASSERT_EQ(kill(term.Pid(), sig), 0);
  // It ends at once; the wait is long only for a loaded machine.
  const std::optional<int> status = term.WaitForEnd(std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value()) << "the program is still running";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << "wait status " << *status;
  // What the terminal did not take is lost, but its settings are back.
  const struct termios now = term.Settings(), before = term.Initial();
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT), [](const auto& info) {
                           return std::string("SIG") + sigabbrev_np(info.param);
                         });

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
#ifdef LINKCTL_SANITIZED
  // The sanitizers test whether memory can be read through a pipe of their
  // own: with no descriptor free they take a sound object for a broken one.
  if (std::string(b.Name) == "OneDescriptorLeft")
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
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
  EXPECT_EQ(term.Format("#{pane_title}"), term.Format("#{host}")) << "the title changed";
  EXPECT_EQ(term.File("out"), "") << "the program wrote to its output";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BadStart,
    ::testing::Values(
        TBadStart{"TermUnset", "env -u TERM %s; echo EXIT=$?", "TERM"},
        TBadStart{"TermEmpty", "TERM= %s; echo EXIT=$?", "TERM"},
        TBadStart{"TermDumb", "TERM=dumb %s; echo EXIT=$?", "dumb"},
        TBadStart{"TermUnknown", "TERM=no-such-terminal-type %s; echo EXIT=$?",
                  "no-such-terminal-type"},
        // Beyond what the terminal database looks up.
        TBadStart{"TermTooLong", "TERM=\"$(printf 'x%.0s' $(seq 5000))\" %s; echo EXIT=$?",
                  "TERM is too long (5000 bytes"},
        // A title and a colour, shown as text.
        TBadStart{"TermWithControls",
                  "TERM=\"$(printf 'x\\033]2;PWNED\\007\\033[31mRED')\" %s; "
                  "echo EXIT=$?",
                  "'x\\x1b]2;PWNED\\x07\\x1b[31mRED'"},
        // One descriptor left: enough to look the terminal type up, not for
        // the pipe that wakes the program on a signal.
        TBadStart{"OneDescriptorLeft", "(ulimit -n 4; exec %s); echo EXIT=$?",
                  "cannot set up terminal input"},
        TBadStart{"InputNotATerminal", "%s < /dev/null; echo EXIT=$?", "terminal"},
        TBadStart{"OutputNotATerminal", "%s > \"$D/out\"; echo EXIT=$?", "terminal"},
        TBadStart{"OutputIntoAPipe", "{ %s; echo EXIT=$? >&2; } | cat > \"$D/out\"", "terminal"}),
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
