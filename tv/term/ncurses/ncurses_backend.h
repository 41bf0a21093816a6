// SPDX-License-Identifier: MIT
// The real terminal: output through ncurses (wide characters, colour pairs),
// input read raw from standard input and decoded by TInputDecoder.
#pragma once

#include <cstdint>
#include <memory>

#include "tv/term/backend.h"
#include "tv/term/input_decoder.h"

namespace tv::term {

// The backend for a real terminal, on standard input and output.
class TNcursesBackend : public TBackend {
 public:
  // Takes over the terminal on standard input and output. Throws TTermError,
  // with the terminal untouched, when they are not a usable terminal. Only
  // one may exist at a time: signal handlers restore the terminal.
  TNcursesBackend();
  ~TNcursesBackend() override;
  TNcursesBackend(const TNcursesBackend&) = delete;
  TNcursesBackend& operator=(const TNcursesBackend&) = delete;

  TTermSize Size() override;
  // Held back while input is already waiting, for at most 40 ms.
  bool Update(const TUpdate& update) override;
  // Also reports a resize, and a return from suspension, as Resize input.
  bool ReadEvent(TInput& input, int timeoutMs) override;
  std::uint32_t NowMs() override;
  // Allocates nothing and throws nothing.
  void Restore() noexcept override;

 private:
  struct TState;
  // What stops the program: nothing, a SIGTSTP sent to it, or the suspend
  // key (which stops the whole job).
  enum class TStop : std::uint8_t { None, Self, Group };
  // Acts on the signals told through the self-pipe, and on a stop; true
  // when input tells the framework (a new size, or everything to repaint).
  bool HandleWakeups(TInput& input, TStop stop);
  // Gives the terminal back as it was found, without ncurses and without
  // memory.
  void GiveBack() noexcept;
  void Suspend(bool group);
  // Takes the terminal again; suspended: it had been given back.
  void ReEnter(bool suspended);
  void UpdateSize();
  [[noreturn]] void TerminalGone();

  std::unique_ptr<TState> S;
  TInputDecoder Decoder;
  bool Active = false;
};

}  // namespace tv::term
