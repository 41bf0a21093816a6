// SPDX-License-Identifier: MIT
// The ncurses backend's signal handling and its way out from a handler. A
// fatal signal gives the terminal back before the process ends, with only
// async-signal-safe calls and what was set up beforehand; resize, suspend
// and continue wake the event loop through a self-pipe, since ncurses is
// not safe to call from a handler.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace tv::term::detail {

// What the self-pipe carries for each signal that wakes the event loop.
inline constexpr char kWakeResize = 'W';
inline constexpr char kWakeStop = 'T';
inline constexpr char kWakeContinue = 'C';

// Writes all of data to fd, going on after interruptions; a terminal that
// fails is given up on quietly, as nothing sensible is left to do.
void WriteAll(int fd, const char* data, std::size_t n);

// The terminal's settings before the program took it over, which every way
// out restores. Read once at the start; false (with errno) when they cannot be.
bool SaveOriginalModes();
const struct termios& OriginalModes();

// The bytes that give the terminal back (the cursor to the last row, the
// modes off), kept for the handlers; at most 512 bytes are kept. No signal
// is handled while they change.
void SetLeave(std::string_view bytes);

// Whether the terminal is the program's: a fatal signal gives it back only
// then. Stays set until it is given back, so that a signal during any way
// out still restores it.
void SetActive(bool active);

// The way out in the program's own flow: the leave bytes, written whole,
// and the original settings once the output has drained.
void GiveBack() noexcept;

// The handlers and the files they write to, for one backend at a time.
class TSignals {
 public:
  TSignals() = default;
  TSignals(const TSignals&) = delete;
  TSignals& operator=(const TSignals&) = delete;

  // The self-pipe, and the terminal opened once more for the handlers.
  // False (with errno) when the pipe cannot be made.
  bool Open();
  // The end the event loop polls: kWake* bytes arrive there.
  int WakeFd() const { return WakeRead; }
  // The handlers in place of what the program had; signals it ignores stay
  // ignored. On an alternate stack, unless the program has one already.
  void Install();
  // ncurses takes SIGWINCH even where it was ignored: what the user chose to
  // ignore is ignored again, and stays so. Called after newterm.
  void KeepIgnored();
  // What the program had before Install, and its stack.
  void Uninstall() noexcept;
  // The files of Open.
  void Close() noexcept;

  // Whether the handler for a hang-up, or for a suspend, is ours.
  bool HangupHandled() const { return Hangup; }
  bool SuspendHandled() const { return Suspend; }

 private:
  static constexpr int kCount = 12;
  struct sigaction Old[kCount] = {};
  bool Installed[kCount] = {};
  bool Hangup = false, Suspend = false, OwnAltStack = false;
  int WakeRead = -1;
};

}  // namespace tv::term::detail
