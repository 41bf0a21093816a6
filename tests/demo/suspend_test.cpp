// SPDX-License-Identifier: MIT
// The real binary stopped and continued from an interactive shell, which has
// job control: while stopped the terminal is the shell's (modes, screen,
// mouse); after fg the screen is as it was, at the terminal's size now, and
// the keys work.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/tmux_term.h"

namespace {

using tvtest::ShellQuote;
using tvtest::TTmuxTerm;

const std::string kBinary = LINKCTL_DEMO_BINARY;
constexpr auto kTimeout = std::chrono::seconds(20);

const std::string kModes =
    "cursor=#{cursor_flag} alternate=#{alternate_on} mouse=#{mouse_any_flag}#{mouse_button_flag}"
    "#{mouse_sgr_flag} keypad=#{keypad_flag}#{keypad_cursor_flag}";
const std::string kShellModes = "cursor=1 alternate=0 mouse=000 keypad=00";

// The state letter of a process (R, S, T...), or 0 when it is gone.
// A read can fail with ESRCH while the process execs or exits, which the
// stream reports by throwing: it is read again, and a file that no longer
// opens means the process is gone.
char ProcessState(int pid) {
  for (int attempt = 0;; ++attempt) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return '\0';
    try {
      std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::size_t paren = stat.rfind(')');
      return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '\0';
    } catch (const std::ios_base::failure&) {
      if (attempt == 100) return '\0';
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

// stty -a without the size, which the terminal, not the program, sets.
std::string Settings(const std::string& stty) {
  return std::regex_replace(stty, std::regex("rows [0-9]+; columns [0-9]+; "), "");
}

bool WaitForState(int pid, bool stopped) {
  const auto end = std::chrono::steady_clock::now() + kTimeout;
  while ((ProcessState(pid) == 'T') != stopped) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// An interactive shell in the pane, the demo started from it with the
// terminal settings noted first, and the test dialog open with "abc" typed.
class TJob {
 public:
  TJob() : Term("export PS1='JOBS> '; exec sh -i"), Dir(Term.Dir()) {}

  bool Start(const std::string& stty) {
    if (!Term.WaitFor("JOBS>", true, kTimeout)) return false;
    Type((stty.empty() ? "" : "stty " + stty + "; ") + "stty -a > " + ShellQuote(Dir + "/before") +
         "; sh -c 'echo $$ > \"$0/pid\"; exec \"$1\"' " + ShellQuote(Dir) + " " +
         ShellQuote(kBinary));
    if (!Term.WaitFor("Alt-X Exit", true, kTimeout)) return false;
    Term.Keys("F1");
    if (!Term.WaitFor("Ein Test", true, kTimeout)) return false;
    Term.Text("abc");
    return Term.WaitFor("║ abc ", true, kTimeout);
  }

  // A command line for the shell.
  void Type(const std::string& line) {
    Term.Text(line);
    Term.Keys("Enter");
  }

  // The whole pane: text, colours and cursor.
  std::string Screen() const { return Term.Dump(0, 0, Width(), Height()); }
  // The pane once it has stopped changing: an update may be caught half done.
  std::string SettledScreen() const {
    std::string last = Screen();
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::string now = Screen();
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  }
  int Width() const { return std::atoi(Term.Format("#{pane_width}").c_str()); }
  int Height() const { return std::atoi(Term.Format("#{pane_height}").c_str()); }

  // Until the pane shows want.
  bool WaitForScreen(const std::string& want) const {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (Screen() != want) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Stopped, the terminal as the shell had it: its modes, its screen with
  // the prompt, the settings from before the program.
  void ExpectGivenBack() {
    ASSERT_TRUE(WaitForState(Term.Pid(), true)) << "not stopped\n" << Term.Capture();
    ASSERT_TRUE(Term.WaitFor("Stopped", true, kTimeout)) << Term.Capture();
    // The quotes keep the typed line from showing what the output shows.
    Type("stty -a > " + ShellQuote(Dir + "/stopped") + "; echo MODES''-NOTED");
    ASSERT_TRUE(Term.WaitFor("MODES-NOTED", true, kTimeout)) << Term.Capture();
    EXPECT_EQ(Term.Format(kModes), kShellModes);
    const std::string screen = Term.Capture();
    for (const char* own : {"Alt-X Exit", "Ein Test", "░"})
      EXPECT_EQ(screen.find(own), std::string::npos) << own << " on the shell's screen:\n"
                                                     << screen;
    EXPECT_NE(Term.File("before").find(" icanon"), std::string::npos) << Term.File("before");
    EXPECT_EQ(Settings(Term.File("stopped")), Settings(Term.File("before")))
        << "the terminal settings while stopped";
  }

  // More text, the dialog closed, Alt-X: status 0 and the terminal back.
  void ExpectKeysWorkAndQuit(const std::string& typed) {
    Term.Text("def");
    ASSERT_TRUE(Term.WaitFor("║ " + typed + "def ", true, kTimeout)) << Term.Capture();
    Term.Keys("Escape");
    ASSERT_TRUE(Term.WaitFor("Ein Test", false, kTimeout)) << Term.Capture();
    Term.Keys("M-x");
    ASSERT_TRUE(WaitForGone()) << Term.Capture();
    Type("s=$?; stty -a > " + ShellQuote(Dir + "/after") + "; echo EXIT''=$s");
    ASSERT_TRUE(Term.WaitFor("EXIT=", true, kTimeout)) << Term.Capture();
    EXPECT_NE(Term.Capture().find("EXIT=0\n"), std::string::npos) << Term.Capture();
    EXPECT_EQ(Term.Format(kModes), kShellModes);
    EXPECT_EQ(Settings(Term.File("after")), Settings(Term.File("before")))
        << "the terminal settings changed";
  }

  bool WaitForGone() const {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (ProcessState(Term.Pid()) != '\0' && ProcessState(Term.Pid()) != 'Z') {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  TTmuxTerm Term;
  std::string Dir;
};

struct TStopCase {
  const char* Name;
  const char* Stty;  // before the program starts
  const char* Key;   // the key that stops it; none: SIGTSTP from outside
};
void PrintTo(const TStopCase& c, std::ostream* os) { *os << c.Name; }

class Suspend : public ::testing::TestWithParam<TStopCase> {};

TEST_P(Suspend, GivesTheTerminalBackAndAfterFgShowsTheSameScreen) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const TStopCase c = GetParam();
  TJob job;
  ASSERT_TRUE(job.Start(c.Stty)) << job.Term.Capture();
  const std::string before = job.SettledScreen(), modes = job.Term.Format(kModes);
  if (c.Key != nullptr)
    job.Term.Keys(c.Key);
  else
    ASSERT_EQ(kill(job.Term.Pid(), SIGTSTP), 0);
  job.ExpectGivenBack();
  if (HasFatalFailure()) return;

  job.Type("fg");
  ASSERT_TRUE(WaitForState(job.Term.Pid(), false)) << job.Term.Capture();
  EXPECT_TRUE(job.WaitForScreen(before)) << "before:\n" << before << "after fg:\n" << job.Screen();
  // The alternate screen, the mouse, the keypad: all taken again.
  EXPECT_EQ(job.Term.Format(kModes), modes);
  job.ExpectKeysWorkAndQuit("abc");
}

INSTANTIATE_TEST_SUITE_P(
    Stops, Suspend,
    ::testing::Values(TStopCase{"CtrlZ", "", "C-z"},
                      // Whatever the terminal's suspend character is, that key.
                      TStopCase{"TheTerminalsSuspendCharacter", "susp ^Y", "C-y"},
                      TStopCase{"SigtstpFromOutside", "", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SuspendOff, WithTheSuspendCharacterDisabledCtrlZDoesNotStop) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TJob job;
  ASSERT_TRUE(job.Start("susp undef")) << job.Term.Capture();
  job.Term.Keys("C-z");
  // Had it stopped, the text would go to the shell.
  job.Term.Text("xyz");
  ASSERT_TRUE(job.Term.WaitFor("║ abcxyz ", true, kTimeout)) << job.Term.Capture();
  EXPECT_NE(ProcessState(job.Term.Pid()), 'T');
  job.ExpectKeysWorkAndQuit("abcxyz");
}

TEST(SuspendResize, ResizedWhileStoppedComesBackAtTheNewSize) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TJob job;
  ASSERT_TRUE(job.Start("")) << job.Term.Capture();
  job.Term.Keys("C-z");
  ASSERT_TRUE(WaitForState(job.Term.Pid(), true)) << job.Term.Capture();
  ASSERT_TRUE(job.Term.WaitFor("Stopped", true, kTimeout)) << job.Term.Capture();
  // Only the shell, in the foreground, is told of this size.
  job.Term.Resize(100, 30);
  job.Type("fg");
  // The status line on the new last row, the desktop across the new width.
  const auto end = std::chrono::steady_clock::now() + kTimeout;
  bool resized = false;
  while (!resized && std::chrono::steady_clock::now() < end) {
    const auto cells = job.Term.Cells();
    std::string last, second;
    if (cells.size() == 30) {
      for (const auto& c : cells[29]) last += c.Ch;
      for (const auto& c : cells[1]) second += c.Ch;
    }
    std::string fill;
    for (int i = 0; i < 100; ++i) fill += "░";
    resized = last.rfind(" Alt-X Exit", 0) == 0 && second == fill;
    if (!resized) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(resized) << job.Term.Capture();
  ASSERT_TRUE(job.Term.WaitFor("║ abc ", true, kTimeout)) << job.Term.Capture();
  job.ExpectKeysWorkAndQuit("abc");
}

// A SIGCONT without a stop before it: the terminal may show anything by
// then, so everything is drawn again.
TEST(SuspendContinue, ContinueWithoutAStopRepaintsEverything) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TJob job;
  ASSERT_TRUE(job.Start("")) << job.Term.Capture();
  const std::string before = job.SettledScreen();
  // Text written to the terminal behind the program's back.
  {
    std::ofstream tty(job.Term.Format("#{pane_tty}"));
    tty << "\x1b[5;10HSCRIBBLED-OVER" << std::flush;
  }
  ASSERT_TRUE(job.Term.WaitFor("SCRIBBLED-OVER", true, kTimeout)) << job.Term.Capture();
  ASSERT_EQ(kill(job.Term.Pid(), SIGCONT), 0);
  EXPECT_TRUE(job.WaitForScreen(before)) << "before:\n" << before << "after:\n" << job.Screen();
  job.ExpectKeysWorkAndQuit("abc");
}

// Stopped and brought back with fg, the program is ended by a signal: the
// terminal is the shell's again, as after any other way out.
TEST(SuspendThenSignal, AFatalSignalAfterFgStillGivesTheTerminalBack) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TJob job;
  ASSERT_TRUE(job.Start("")) << job.Term.Capture();
  const std::string before = job.SettledScreen();
  job.Term.Keys("C-z");
  job.ExpectGivenBack();
  if (HasFatalFailure()) return;
  job.Type("fg");
  ASSERT_TRUE(WaitForState(job.Term.Pid(), false)) << job.Term.Capture();
  ASSERT_TRUE(job.WaitForScreen(before)) << "after fg:\n" << job.Screen();
  ASSERT_EQ(kill(job.Term.Pid(), SIGTERM), 0);
  ASSERT_TRUE(job.WaitForGone()) << job.Term.Capture();
  job.Type("s=$?; stty -a > " + ShellQuote(job.Dir + "/after") + "; echo EXIT''=$s");
  ASSERT_TRUE(job.Term.WaitFor("EXIT=", true, kTimeout)) << job.Term.Capture();
  EXPECT_NE(job.Term.Capture().find("EXIT=" + std::to_string(128 + SIGTERM)), std::string::npos)
      << job.Term.Capture();
  EXPECT_EQ(job.Term.Format(kModes), kShellModes);
  const std::string screen = job.Term.Capture();
  for (const char* own : {"Alt-X Exit", "Ein Test", "░"})
    EXPECT_EQ(screen.find(own), std::string::npos) << own << " left on the screen:\n" << screen;
  EXPECT_EQ(Settings(job.Term.File("after")), Settings(job.Term.File("before")))
      << "the terminal settings changed";
}

}  // namespace
