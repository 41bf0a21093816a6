// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "tv/term/ncurses/signals_internal.h"

namespace tv::term::detail {
namespace {

// What the handlers need, set up before they are installed. Only
// async-signal-safe calls may touch it from a handler.
volatile sig_atomic_t gActive = 0;
int gWakeWrite = -1;
struct termios gOrigTermios;
// CAN first: it ends any escape sequence the program was in the middle of;
// then the cursor to the last row, where the shell goes on, and the modes
// off. Made while memory is there, and again for every new size.
char gLeave[512];
std::size_t gLeaveLen = 0;
// The terminal opened once more, non-blocking, for the handlers: a write to
// a terminal that nobody reads must not keep a dying process alive. Its own
// open file, so standard output, shared with the shell, stays blocking.
int gLeaveFd = -1;
// How long a handler tries to give back a terminal that does not drain.
constexpr int kLeaveMs = 500;
// A stack overflow leaves no stack for the handler: it runs on this one.
alignas(16) char gAltStack[64 * 1024];

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS,  SIGFPE, SIGILL};
constexpr int kWakeSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

int RemainingMs(const struct timespec& deadline) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long ms = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000 +
                       (deadline.tv_nsec - now.tv_nsec) / 1000000;
  return ms <= 0 ? 0 : static_cast<int>(ms);
}

// Writes what the terminal takes within kLeaveMs.
void WriteBounded(const char* data, std::size_t n) {
  int fd = gLeaveFd, flags = -1;
  if (fd < 0) {
    // No second opening of the terminal: standard output itself, made
    // non-blocking only for as long as this takes.
    fd = STDOUT_FILENO;
    flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  }
  struct timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += kLeaveMs / 1000;
  deadline.tv_nsec += (kLeaveMs % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    ++deadline.tv_sec;
    deadline.tv_nsec -= 1000000000L;
  }
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w > 0) {
      data += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    const int wait = RemainingMs(deadline);
    if (wait == 0) break;
    struct pollfd p = {fd, POLLOUT, 0};
    poll(&p, 1, wait);
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
}

void LeaveFromSignal() {
  if (!gActive) return;
  const int saved = errno;
  WriteBounded(gLeave, gLeaveLen);
  // Now, not once the output has drained: it may never drain.
  tcsetattr(STDIN_FILENO, TCSANOW, &gOrigTermios);
  gActive = 0;
  errno = saved;
}

void OnFatalSignal(int sig) {
  LeaveFromSignal();
  // The default action, so that the exit status tells what happened. The
  // signal stays blocked until this handler returns, then ends the process;
  // a fault simply happens again with the default action in place.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

void OnWakeSignal(int sig) {
  const int saved = errno;
  const char c = sig == SIGWINCH ? kWakeResize : sig == SIGTSTP ? kWakeStop : kWakeContinue;
  if (gWakeWrite >= 0) {
    [[maybe_unused]] const ssize_t w = write(gWakeWrite, &c, 1);
  }
  errno = saved;
}

}  // namespace

void WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

bool SaveOriginalModes() { return tcgetattr(STDIN_FILENO, &gOrigTermios) == 0; }

const struct termios& OriginalModes() { return gOrigTermios; }

void SetLeave(std::string_view bytes) {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  gLeaveLen = std::min(bytes.size(), sizeof gLeave);
  std::memcpy(gLeave, bytes.data(), gLeaveLen);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void SetActive(bool active) { gActive = active ? 1 : 0; }

void GiveBack() noexcept {
  WriteAll(STDOUT_FILENO, gLeave, gLeaveLen);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gOrigTermios);
  gActive = 0;
}

static_assert(std::size(kFatalSignals) + std::size(kWakeSignals) == 12,
              "TSignals keeps one old handler per signal");

bool TSignals::Open() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  WakeRead = fds[0];
  gWakeWrite = fds[1];
  char tty[256];
  if (ttyname_r(STDOUT_FILENO, tty, sizeof tty) == 0)
    gLeaveFd = open(tty, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return true;
}

void TSignals::Install() {
  stack_t old;
  if (sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE) != 0) {
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = gAltStack;
    ss.ss_size = sizeof gAltStack;
    OwnAltStack = sigaltstack(&ss, nullptr) == 0;
  }
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  int i = 0;
  for (int sig : kFatalSignals) {
    sigaction(sig, nullptr, &Old[i]);
    // Signals the user chose to ignore (nohup) stay ignored.
    if (Old[i].sa_handler != SIG_IGN) {
      sa.sa_handler = OnFatalSignal;
      // No other signal in the middle of giving the terminal back.
      sigfillset(&sa.sa_mask);
      sa.sa_flags = SA_ONSTACK;
      Installed[i] = sigaction(sig, &sa, nullptr) == 0;
      if (sig == SIGHUP) Hangup = Installed[i];
    }
    ++i;
  }
  for (int sig : kWakeSignals) {
    sigaction(sig, nullptr, &Old[i]);
    if (Old[i].sa_handler != SIG_IGN) {
      sa.sa_handler = OnWakeSignal;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_RESTART;
      Installed[i] = sigaction(sig, &sa, nullptr) == 0;
      if (sig == SIGTSTP) Suspend = Installed[i];
    }
    ++i;
  }
}

void TSignals::KeepIgnored() {
  int i = 0;
  for (int sig : kFatalSignals) {
    if (Old[i].sa_handler == SIG_IGN) sigaction(sig, &Old[i], nullptr);
    ++i;
  }
  for (int sig : kWakeSignals) {
    if (Old[i].sa_handler == SIG_IGN) sigaction(sig, &Old[i], nullptr);
    ++i;
  }
}

void TSignals::Uninstall() noexcept {
  int i = 0;
  for (int sig : kFatalSignals) {
    if (Installed[i]) sigaction(sig, &Old[i], nullptr);
    Installed[i++] = false;
  }
  for (int sig : kWakeSignals) {
    if (Installed[i]) sigaction(sig, &Old[i], nullptr);
    Installed[i++] = false;
  }
  if (OwnAltStack) {
    stack_t off;
    std::memset(&off, 0, sizeof off);
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    OwnAltStack = false;
  }
}

void TSignals::Close() noexcept {
  const int w = gWakeWrite, l = gLeaveFd;
  gWakeWrite = gLeaveFd = -1;
  if (w >= 0) close(w);
  if (l >= 0) close(l);
  if (WakeRead >= 0) close(WakeRead);
  WakeRead = -1;
}

}  // namespace tv::term::detail
