// SPDX-License-Identifier: MIT
// Terminfo look-ups for the ncurses backend, kept apart because <term.h>
// defines a macro for every capability name.
#pragma once

#include <cstddef>
#include <string>

namespace tv::term::detail {

struct TTermInfo {
  // Empty when the terminal can run a full-screen program; else why not.
  std::string Error;
  // Leaving full-screen mode (line drawing, attributes and colours off,
  // cursor normal, keypad local, normal screen), padding removed, for writing from a
  // signal handler or without memory.
  std::string Leave;
  // The entry declares a size (lines and columns), which ncurses can take
  // for its own windows in place of the terminal's.
  bool Sized = false;
};

// The longest TERM that ncurses looks up, in bytes.
constexpr std::size_t kMaxTermName = 512;

// Looks TERM up without writing anything to the terminal.
TTermInfo ProbeTerminal(const char* term);

// A capability of the terminal set up as plain bytes, empty when it has
// none: "$<5>" padding means nothing to a modern terminal and would show as
// text when written raw.
std::string Capability(const char* name);

}  // namespace tv::term::detail
