// SPDX-License-Identifier: MIT
#include "tests/support/stalled_term.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tvtest {

TStalledTerm::TStalledTerm(const std::string& program, int width, int height) {
  Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0 ||
      ptsname_r(Master, name, sizeof name) != 0)
    return;
  Slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (Slave < 0) return;
  tcgetattr(Slave, &Before);
  Resize(width, height);
  // Everything the child needs, made before the fork.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/tmp", "TERM=xterm-256color",
                                  "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  std::vector<char*> envp, argv = {const_cast<char*>(program.c_str()), nullptr};
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  Child = fork();
  if (Child != 0) return;
  // The child: a session of its own, with the terminal as its controlling one.
  setsid();
  const int tty = open(name, O_RDWR);
  if (tty < 0) _exit(127);
  dup2(tty, STDIN_FILENO);
  dup2(tty, STDOUT_FILENO);
  dup2(tty, STDERR_FILENO);
  if (tty > STDERR_FILENO) close(tty);
  const struct rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

TStalledTerm::~TStalledTerm() {
  if (Child > 0 && !Reaped) {
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
  }
  if (Slave >= 0) close(Slave);
  if (Master >= 0) close(Master);
}

// Output stopped as by the stop character, but by the terminal's side:
// turning flow control off in the program does not start it again.
void TStalledTerm::Stall() { tcflow(Slave, TCOOFF); }

void TStalledTerm::Resize(int width, int height) {
  struct winsize ws = {};
  ws.ws_col = static_cast<unsigned short>(width);
  ws.ws_row = static_cast<unsigned short>(height);
  ioctl(Master, TIOCSWINSZ, &ws);
}

namespace {

// What the process waits in: the number of the system call first, or
// "running"; empty when the kernel does not tell.
std::string Waiting(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  in >> first;
  return first;
}

}  // namespace

bool TStalledTerm::CanSeeWaits() const { return Child > 0 && !Waiting(Child).empty(); }

bool TStalledTerm::WaitUntilIdle(std::chrono::milliseconds timeout) const {
  std::vector<std::string> polls = {std::to_string(SYS_ppoll), std::to_string(SYS_pselect6)};
#ifdef SYS_poll
  polls.push_back(std::to_string(SYS_poll));
#endif
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    const std::string now = Waiting(Child);
    for (const std::string& p : polls)
      if (now == p) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool TStalledTerm::BlockedInWrite() const {
  return Child > 0 && Waiting(Child) == std::to_string(SYS_write);
}

std::optional<int> TStalledTerm::WaitForEnd(std::chrono::milliseconds timeout) {
  if (Child <= 0) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(Child, &status, WNOHANG) == Child) {
      Reaped = true;
      return status;
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct termios TStalledTerm::Settings() const {
  struct termios now {};
  if (Slave >= 0) tcgetattr(Slave, &now);
  return now;
}

}  // namespace tvtest
