// SPDX-License-Identifier: MIT
// A program on a terminal that takes no more output, as when the connection
// stalls or the terminal emulator freezes: a pseudo-terminal of its own
// whose output is stopped, so that every write the program makes waits.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

namespace tvtest {

class TStalledTerm {
 public:
  // Starts program (TERM=xterm-256color, no core files) on a terminal of
  // width x height cells.
  TStalledTerm(const std::string& program, int width, int height);
  // Kills the program if it still runs.
  ~TStalledTerm();
  TStalledTerm(const TStalledTerm&) = delete;
  TStalledTerm& operator=(const TStalledTerm&) = delete;

  pid_t Pid() const { return Child; }
  // The program is told by SIGWINCH, and draws everything again.
  void Resize(int width, int height);
  // From now on the terminal takes no output: writes wait, however short.
  void Stall();
  // Whether the kernel tells what the program waits in (the two below).
  bool CanSeeWaits() const;
  // Waits up to timeout until the program waits for input.
  bool WaitUntilIdle(std::chrono::milliseconds timeout) const;
  // True while the program waits in a write (to the terminal: it has
  // nothing else to write to).
  bool BlockedInWrite() const;
  // The program's wait status once it has ended, waiting up to timeout.
  std::optional<int> WaitForEnd(std::chrono::milliseconds timeout);
  // The terminal's settings now, and before the program started.
  struct termios Settings() const;
  const struct termios& Initial() const { return Before; }

 private:
  int Master = -1;
  int Slave = -1;  // kept open, for the settings after the program ended
  pid_t Child = -1;
  bool Reaped = false;
  struct termios Before {};
};

}  // namespace tvtest
