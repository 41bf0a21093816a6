// SPDX-License-Identifier: MIT
// The ncurses backend's life on a pty of its own, in a child process: the
// signal handlers it finds and gives back, a stop and a continue, the
// terminal going away under it, and text in a locale that is not UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "test_screen.h"
#include "tv/term/backend.h"
#include "tv/term/cell.h"
#include "tv/term/keys.h"
#include "tv/term/ncurses/ncurses_backend.h"

namespace {

using tv::term::TInput;
using tv::term::TNcursesBackend;

// A child process on a pty that is not its controlling terminal (so that
// closing it sends no hang-up of the kernel's): the body's report comes
// back through a pipe, line by line.
class TChild {
 public:
  using TBody = std::function<void(int report)>;

  explicit TChild(const TBody& body, const std::vector<std::string>& env = {}) {
    struct winsize ws = {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int slave = -1;
    if (openpty(&Master, &slave, nullptr, nullptr, &ws) != 0) return;
    Slave = slave;
    tcgetattr(Slave, &Before);
    int fds[2];
    if (pipe(fds) != 0) return;
    Pid = fork();
    if (Pid != 0) {
      close(fds[1]);
      Report = fds[0];
      return;
    }
    // Its own session, so no kill of the test's group reaches it: it goes
    // with the test however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    close(Master);
    setsid();
    dup2(Slave, STDIN_FILENO);
    dup2(Slave, STDOUT_FILENO);
    if (Slave > STDOUT_FILENO) close(Slave);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    try {
      body(fds[1]);
    } catch (const std::exception& e) {
      Say(fds[1], std::string("threw: ") + e.what());
    }
    _exit(0);
  }

  ~TChild() {
    if (Pid > 0 && !Status) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    for (int fd : {Master, Slave, Report})
      if (fd >= 0) close(fd);
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  // A line for the parent.
  static void Say(int report, const std::string& line) {
    const std::string s = line + "\n";
    [[maybe_unused]] const ssize_t n = write(report, s.data(), s.size());
  }

  void Type(std::string_view bytes) {
    [[maybe_unused]] const ssize_t n = write(Master, bytes.data(), bytes.size());
  }
  void CloseTerminal() {
    close(Master);
    Master = -1;
  }

  // The next line of the report, reading what the terminal gets meanwhile
  // (the child must never wait to write); nullopt when the report ends.
  std::optional<std::string> Next() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (const std::size_t nl = Reported.find('\n'); nl != std::string::npos) {
        std::string line = Reported.substr(0, nl);
        Reported.erase(0, nl + 1);
        return line;
      }
      if (Report < 0) return std::nullopt;
      struct pollfd p[2] = {{Report, POLLIN, 0}, {Master, POLLIN, 0}};
      if (poll(p, Master >= 0 ? 2 : 1, 100) < 0) continue;
      char buf[4096];
      if ((p[1].revents & POLLIN) != 0) {
        const ssize_t n = read(Master, buf, sizeof buf);
        if (n > 0) Output.append(buf, static_cast<std::size_t>(n));
      }
      if ((p[0].revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t n = read(Report, buf, sizeof buf);
        if (n > 0) {
          Reported.append(buf, static_cast<std::size_t>(n));
        } else {
          close(Report);
          Report = -1;
        }
      }
    }
    return std::nullopt;
  }
  // The report to its end, line by line.
  std::vector<std::string> Rest() {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = Next()) lines.push_back(*line);
    return lines;
  }

  // The child's wait status once it has ended.
  std::optional<int> End() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Status && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid)
        Status = status;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Status;
  }

  pid_t Pid = -1;
  int Master = -1;
  int Slave = -1;  // kept, for the settings after the child
  struct termios Before {};
  std::string Output;  // what the terminal got

 private:
  int Report = -1;
  std::string Reported;
  std::optional<int> Status;
};

// The first input that is not a resize, within 10 s.
std::optional<TInput> NextKey(TNcursesBackend& backend) {
  TInput in;
  for (int i = 0; i < 100; ++i)
    if (backend.ReadEvent(in, 100) && in.What != TInput::Kind::Resize) return in;
  return std::nullopt;
}

bool SameSettings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The files open in this process.
int OpenFiles() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}

// One backend at a time; once it is gone, nothing of it stays open and
// the next one can take the terminal.
TEST(BackendLifetime, OneAtATimeAndNothingLeftOpenAfterIt) {
  TChild child([](int report) {
    const int before = OpenFiles();
    for (int round = 0; round < 2; ++round) {
      TNcursesBackend backend;
      try {
        TNcursesBackend second;
        TChild::Say(report, "a second backend started");
      } catch (const tv::term::TTermError& e) {
        TChild::Say(report, e.what());
      }
    }
    TChild::Say(report, "open files " + std::to_string(OpenFiles() - before));
  });
  EXPECT_EQ(child.Rest(), (std::vector<std::string>{
                              "the terminal is already in use by this program",
                              "the terminal is already in use by this program", "open files 0"}));
}

// ---- output held back -----------------------------------------------------

// Keys that arrive together cost one update: while more input is waiting,
// the backend holds each update back (the screen keeps it for the next),
// and before it would wait it hands control back so that the screen sends
// what it holds.
TEST(BackendOutput, KeysThatArriveTogetherCostOneUpdate) {
  TChild child([](int report) {
    TNcursesBackend backend;
    const tv::term::TTermSize size = backend.Size();
    tv::term::testing::TTestScreen screen(size.Width, size.Height);
    if (backend.Update(screen.Make())) screen.Sent();
    TChild::Say(report, "ready");
    int held = 0, sent = 0, x = 0;
    TInput in;
    while (x < 3) {
      if (!backend.ReadEvent(in, 5000)) {
        // Held output first, as the program's loop does.
        if (backend.Update(screen.Make())) {
          screen.Sent();
          ++sent;
        }
        continue;
      }
      if (in.What != TInput::Kind::Key) continue;
      screen.Put(x++, 0, {tv::term::TCell{static_cast<char32_t>(in.CharCode), 0x07}});
      if (backend.Update(screen.Make())) {
        screen.Sent();
        ++sent;
      } else {
        ++held;
      }
    }
    TChild::Say(report, "held " + std::to_string(held) + ", sent " + std::to_string(sent));
  });
  ASSERT_EQ(child.Next(), "ready");
  child.Type("abc");
  EXPECT_EQ(child.Next(), "held 2, sent 1");
  child.Rest();
  EXPECT_NE(child.Output.find("abc"), std::string::npos) << "all three in one write";
}

// ---- signals -------------------------------------------------------------

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT,  SIGSEGV, SIGABRT,
                            SIGBUS, SIGFPE,  SIGILL, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kFatal[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                          SIGABRT, SIGBUS,  SIGFPE, SIGILL};

void ProgramsOwn(int /*sig*/) {}

// What the program set before the backend.
// Some: a hang-up and a stop ignored (nohup, a shell without job control),
// the rest as they were.
enum class TBefore : std::uint8_t { Default, Own, Ignored, SomeIgnored };
struct TSignalCase {
  const char* Name;
  TBefore Before;
};
void PrintTo(const TSignalCase& c, std::ostream* os) { *os << c.Name; }

std::string Describe(int sig, const struct sigaction& sa) {
  std::string s = std::string("SIG") + sigabbrev_np(sig) + " ";
  if (sa.sa_handler == SIG_DFL)
    s += "default";
  else if (sa.sa_handler == SIG_IGN)
    s += "ignored";
  else if (sa.sa_handler == ProgramsOwn)
    s += "the program's";
  else
    s += "another handler";
  s += " flags=" + std::to_string(sa.sa_flags) + " mask=";
  for (int other = 1; other < 32; ++other) s += sigismember(&sa.sa_mask, other) == 1 ? '1' : '0';
  return s;
}

class BackendSignals : public ::testing::TestWithParam<TSignalCase> {};

// Each signal has, during the run, a handler of the backend unless it was
// ignored; after it, exactly the one it had. The fatal signals' handlers
// block every other signal while they give the terminal back.
TEST_P(BackendSignals, AreTakenOverUnlessIgnoredAndGivenBackAsTheyWere) {
  const TBefore before = GetParam().Before;
  TChild child([before](int report) {
    static char ownStack[64 * 1024];
    if (before == TBefore::Own) {
      stack_t ss = {};
      ss.ss_sp = ownStack;
      ss.ss_size = sizeof ownStack;
      sigaltstack(&ss, nullptr);
    }
    std::vector<struct sigaction> was;
    for (int sig : kHandled) {
      struct sigaction sa = {};
      const bool ignore = before == TBefore::Ignored ||
                          (before == TBefore::SomeIgnored && (sig == SIGHUP || sig == SIGTSTP));
      sa.sa_handler = before == TBefore::Own ? ProgramsOwn : ignore ? SIG_IGN : SIG_DFL;
      if (before == TBefore::Own) {
        sa.sa_flags = SA_RESTART | SA_NODEFER;
        sigaddset(&sa.sa_mask, SIGUSR1);
        sigaddset(&sa.sa_mask, sig == SIGINT ? SIGQUIT : SIGINT);
      }
      sigaction(sig, &sa, nullptr);
      sigaction(sig, nullptr, &sa);
      was.push_back(sa);
    }
    stack_t stackBefore = {};
    sigaltstack(nullptr, &stackBefore);
    {
      TNcursesBackend backend;
      std::size_t i = 0;
      for (int sig : kHandled) {
        struct sigaction now = {};
        sigaction(sig, nullptr, &now);
        const bool ignored = was[i++].sa_handler == SIG_IGN;
        if (ignored != (now.sa_handler == SIG_IGN))
          TChild::Say(report, "during: " + Describe(sig, now));
        if (ignored) continue;
        if (now.sa_handler == SIG_DFL || now.sa_handler == ProgramsOwn)
          TChild::Say(report, "during, not taken over: " + Describe(sig, now));
        const bool fatal = std::find(std::begin(kFatal), std::end(kFatal), sig) != std::end(kFatal);
        if (fatal) {
          for (int other : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, SIGALRM,
                            SIGUSR1, SIGCHLD, SIGPIPE})
            if (other != sig && sigismember(&now.sa_mask, other) != 1)
              TChild::Say(report, "during, not blocked in the handler: " + Describe(sig, now));
          if ((now.sa_flags & SA_ONSTACK) == 0)
            TChild::Say(report, "during, not on the other stack: " + Describe(sig, now));
        }
      }
    }
    std::size_t i = 0;
    for (int sig : kHandled) {
      struct sigaction after = {};
      sigaction(sig, nullptr, &after);
      const std::string want = Describe(sig, was[i++]), got = Describe(sig, after);
      if (got != want) TChild::Say(report, "after: " + got + ", before: " + want);
    }
    stack_t stackAfter = {};
    sigaltstack(nullptr, &stackAfter);
    if (stackAfter.ss_sp != stackBefore.ss_sp ||
        (stackAfter.ss_flags & SS_DISABLE) != (stackBefore.ss_flags & SS_DISABLE))
      TChild::Say(report, "after: the signal stack is not the one before");
    TChild::Say(report, "done");
  });
  ASSERT_GT(child.Pid, 0);
  const std::vector<std::string> lines = child.Rest();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "done");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) ADD_FAILURE() << lines[i];
  const std::optional<int> status = child.End();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
}

INSTANTIATE_TEST_SUITE_P(Before, BackendSignals,
                         ::testing::Values(TSignalCase{"Defaults", TBefore::Default},
                                           TSignalCase{"TheProgramsOwn", TBefore::Own},
                                           TSignalCase{"Ignored", TBefore::Ignored},
                                           TSignalCase{"SomeIgnored", TBefore::SomeIgnored}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The terminal's suspend character, with SIGTSTP ignored, is a key like any
// other: nothing would have stopped the program without the backend either.
TEST(BackendSuspend, WithSigtstpIgnoredTheSuspendKeyIsAKey) {
  TChild child([](int report) {
    signal(SIGTSTP, SIG_IGN);
    TNcursesBackend backend;
    TChild::Say(report, "up");
    const std::optional<TInput> in = NextKey(backend);
    TChild::Say(report, in ? "key " + std::to_string(in->KeyCode) : "no key");
  });
  ASSERT_EQ(child.Next(), "up");
  child.Type("\x1a");
  EXPECT_EQ(child.Next(), "key " + std::to_string(tv::kbCtrlZ));
}

// Stopped by its suspend key and continued (here the stop does not happen:
// the child's process group has no shell to stop it for), the terminal is
// the backend's again, and a fatal signal still gives it back.
TEST(BackendSuspend, AfterAStopAndAContinueAFatalSignalStillGivesTheTerminalBack) {
  TChild child([](int report) {
    TNcursesBackend backend;
    TChild::Say(report, "up");
    TInput in;
    bool back = false;
    for (int i = 0; i < 100 && !back; ++i)
      back = backend.ReadEvent(in, 100) && in.What == TInput::Kind::Resize;
    TChild::Say(report, back ? "back" : "not back");
    for (;;) backend.ReadEvent(in, 1000);
  });
  ASSERT_EQ(child.Next(), "up");
  child.Type("\x1a");
  ASSERT_EQ(child.Next(), "back");
  struct termios taken {};
  tcgetattr(child.Slave, &taken);
  ASSERT_FALSE(SameSettings(taken, child.Before)) << "the terminal was not taken again";
  const std::size_t from = child.Output.size();
  ASSERT_EQ(kill(child.Pid, SIGTERM), 0);
  const std::optional<int> status = child.End();
  child.Rest();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
  struct termios now {};
  tcgetattr(child.Slave, &now);
  EXPECT_TRUE(SameSettings(now, child.Before)) << "the settings were not given back";
  EXPECT_NE(child.Output.find("\x1b[?1000l", from), std::string::npos)
      << "the mouse was not turned off";
}

// ---- resizes ----------------------------------------------------------------

// Every new size is told as a resize and taken as the backend's size,
// whichever of its sides changed; a SIGWINCH without one tells the same size.
TEST(BackendResize, EveryChangedSideIsTakenAndTold) {
  TChild child([](int report) {
    TNcursesBackend backend;
    const struct { int W, H; } sizes[] = {{100, 25}, {100, 40}, {60, 30}, {60, 30}, {1, 1}};
    for (const auto& size : sizes) {
      struct winsize ws = {};
      ws.ws_col = static_cast<unsigned short>(size.W);
      ws.ws_row = static_cast<unsigned short>(size.H);
      ioctl(STDOUT_FILENO, TIOCSWINSZ, &ws);
      // Not the controlling terminal here: the signal comes from the test.
      raise(SIGWINCH);
      TInput in;
      bool told = false;
      for (int i = 0; i < 100 && !told; ++i)
        told = backend.ReadEvent(in, 100) && in.What == TInput::Kind::Resize;
      const tv::term::TTermSize now = backend.Size();
      TChild::Say(
          report,
          (told ? "told " + std::to_string(in.Size.Width) + "x" + std::to_string(in.Size.Height)
                : std::string("not told")) +
              ", size " + std::to_string(now.Width) + "x" + std::to_string(now.Height));
    }
  });
  EXPECT_EQ(child.Rest(),
            (std::vector<std::string>{"told 100x25, size 100x25", "told 100x40, size 100x40",
                                      "told 60x30, size 60x30", "told 60x30, size 60x30",
                                      "told 1x1, size 1x1"}));
}

// ---- the terminal going away -----------------------------------------------

enum class TGone : std::uint8_t { EndOfFile, Closed };
struct TGoneCase {
  const char* Name;
  TGone How;
  bool HangupIgnored;
};
void PrintTo(const TGoneCase& c, std::ostream* os) { *os << c.Name; }

class TerminalGone : public ::testing::TestWithParam<TGoneCase> {};

// End of file or an error on reading ends the program as a hang-up does:
// by SIGHUP, or where that is ignored, by the backend's error.
TEST_P(TerminalGone, EndsTheProgramAsAHangUpDoes) {
  const TGoneCase c = GetParam();
  TChild child([c](int report) {
    if (c.HangupIgnored) signal(SIGHUP, SIG_IGN);
    TNcursesBackend backend;
    TChild::Say(report, "up");
    TInput in;
    if (c.How == TGone::EndOfFile) {
      // A resize first, told as the terminal would; then input that has
      // ended: a read gives nothing, ever again.
      raise(SIGWINCH);
      for (int i = 0; i < 100; ++i)
        if (backend.ReadEvent(in, 100) && in.What == TInput::Kind::Resize) break;
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, STDIN_FILENO);
    }
    for (int i = 0; i < 100; ++i) backend.ReadEvent(in, 100);
    TChild::Say(report, "still reading");
  });
  ASSERT_EQ(child.Next(), "up");
  if (c.How == TGone::Closed) child.CloseTerminal();
  const std::vector<std::string> rest = child.Rest();
  const std::optional<int> status = child.End();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  if (c.HangupIgnored) {
    EXPECT_EQ(rest, std::vector<std::string>{"threw: the terminal was closed"});
    EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
  } else {
    EXPECT_TRUE(rest.empty()) << rest.front();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << "wait status " << *status;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalGone,
                         ::testing::Values(TGoneCase{"EndOfFile", TGone::EndOfFile, false},
                                           TGoneCase{"EndOfFileHangupIgnored", TGone::EndOfFile,
                                                     true},
                                           TGoneCase{"Closed", TGone::Closed, false},
                                           TGoneCase{"ClosedHangupIgnored", TGone::Closed, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- locales that are not UTF-8 --------------------------------------------

// A locale made for the test in a folder of its own (LOCPATH), or "" when
// localedef cannot make it.
class TLocales : public ::testing::Environment {
 public:
  static std::string Dir() {
    static const std::string dir = [] {
      char templ[] = "/tmp/linkctl-locales-XXXXXX";
      const char* made = mkdtemp(templ);
      return made != nullptr ? std::string(made) : std::string();
    }();
    return dir;
  }
  // The locale "<language>.<charset>", made once.
  static bool Make(const std::string& language, const std::string& charset) {
    if (Dir().empty()) return false;
    const std::string name = Dir() + "/" + language + "." + charset;
    if (access(name.c_str(), F_OK) == 0) return true;
    const std::string command =
        "localedef -i " + language + " -f " + charset + " " + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && access(name.c_str(), F_OK) == 0;
  }
  void TearDown() override {
    if (!Dir().empty()) std::system(("rm -rf '" + Dir() + "'").c_str());
  }
};
const auto* const kLocales = ::testing::AddGlobalTestEnvironment(new TLocales);

std::vector<std::string> LocaleEnv(const std::string& locale) {
  return {"LOCPATH=" + TLocales::Dir(), "LC_ALL=" + locale};
}

std::string Hex(std::string_view s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

struct TTypedCase {
  const char* Name;
  const char* Charset;  // "" for the C locale, "UTF-8" for C.UTF-8
  std::string Bytes;    // what the terminal sends
  const char* Text;     // what it types, UTF-8
};
void PrintTo(const TTypedCase& c, std::ostream* os) { *os << c.Name; }

class LocaleInput : public ::testing::TestWithParam<TTypedCase> {};

// A key beyond ASCII arrives as the character it is in the locale's set:
// in the C locale what a terminal sends beyond ASCII can only be UTF-8.
TEST_P(LocaleInput, ATypedCharacterArrivesAsItsText) {
  const TTypedCase c = GetParam();
  std::string locale = "C";
  if (std::string_view(c.Charset) == "UTF-8") {
    locale = "C.UTF-8";
  } else if (*c.Charset != '\0') {
    if (!TLocales::Make("de_DE", c.Charset)) GTEST_SKIP() << "localedef cannot make the locale";
    locale = std::string("de_DE.") + c.Charset;
  }
  TChild child(
      [](int report) {
        TNcursesBackend backend;
        TChild::Say(report, "up");
        const std::optional<TInput> in = NextKey(backend);
        TChild::Say(report, in ? Hex(in->Text.View()) : "no key");
      },
      LocaleEnv(locale));
  ASSERT_EQ(child.Next(), "up");
  child.Type(c.Bytes);
  EXPECT_EQ(child.Next(), Hex(c.Text));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleInput,
                         ::testing::Values(TTypedCase{"Latin1", "ISO-8859-1", "\xE9", "é"},
                                           TTypedCase{"Latin1Umlaut", "ISO-8859-1", "\xFC", "ü"},
                                           // The same byte is another character in another set.
                                           TTypedCase{"Latin9Euro", "ISO-8859-15", "\xA4", "€"},
                                           TTypedCase{"Latin1Currency", "ISO-8859-1", "\xA4", "¤"},
                                           TTypedCase{"Utf8", "UTF-8", "\xC3\xA9", "é"},
                                           TTypedCase{"CLocaleTakesUtf8", "", "\xC3\xA9", "é"}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TShownCase {
  const char* Name;
  const char* Text;   // one character, UTF-8
  std::string Bytes;  // what the terminal gets for it in ISO-8859-1
};
void PrintTo(const TShownCase& c, std::ostream* os) { *os << c.Name; }

class LocaleOutput : public ::testing::TestWithParam<TShownCase> {};

// In ISO-8859-1 a character goes out as its byte there, one with combining
// accents as its precomposed form where the set has that, and one the set
// lacks as a placeholder per cell.
TEST_P(LocaleOutput, ACharacterIsSentInTheLocalesSet) {
  const TShownCase c = GetParam();
  if (!TLocales::Make("de_DE", "ISO-8859-1")) GTEST_SKIP() << "localedef cannot make the locale";
  const std::string text = c.Text;
  TChild child(
      [text](int report) {
        TNcursesBackend backend;
        TInput in;
        while (backend.ReadEvent(in, 0)) {
        }
        const std::uint32_t glyph = tv::term::GlyphOf(text);
        const bool wide = text == "東";
        std::vector<tv::term::TCell> cells = {{'<', 0x07}};
        tv::term::TCell cell;
        cell.Glyph = glyph | (wide ? tv::term::TCell::Wide : 0);
        cells.push_back(cell);
        if (wide) {
          cell.Glyph = glyph | tv::term::TCell::Trail;
          cells.push_back(cell);
        }
        cells.push_back({'>', 0x07});
        const tv::term::TTermSize size = backend.Size();
        tv::term::testing::TTestScreen screen(size.Width, size.Height);
        screen.Put(10, 5, cells);
        backend.Update(screen.Make());
        TChild::Say(report, "drawn");
      },
      LocaleEnv("de_DE.ISO-8859-1"));
  ASSERT_EQ(child.Next(), "drawn");
  child.Rest();
  EXPECT_NE(child.Output.find("<" + c.Bytes + ">"), std::string::npos) << Hex(child.Output);
}

INSTANTIATE_TEST_SUITE_P(Characters, LocaleOutput,
                         ::testing::Values(TShownCase{"Precomposed", "é", "\xE9"},
                                           TShownCase{"CombiningAccent", "e\u0301", "\xE9"},
                                           TShownCase{"CombiningDiaeresis", "u\u0308", "\xFC"},
                                           TShownCase{"NotInTheSet", "ł", "?"},
                                           TShownCase{"WideNotInTheSet", "東", "??"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
