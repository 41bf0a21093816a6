// SPDX-License-Identifier: MIT
// What the ncurses backend lets the writer send: the terminal's terminfo
// entry read into the writer's capabilities, and the moves the tty passes.
#pragma once

#include <termios.h>

#include <array>
#include <string>

#include "tv/term/term_writer.h"

namespace tv::term::detail {

// The entry of the terminal that setupterm or newterm set up.
struct TTerminfoCaps {
  // LineFeed, Tabs and CarriageReturn as the entry has them: the tty may
  // take them away (PassedByTty).
  TTermCaps Writer;
  // The terminal's byte for each VT100 line-drawing letter (from acsc), 0
  // for one it lacks; all 0 when it cannot switch to that set.
  char Acs[128] = {};
  std::string Cup;  // the absolute move, for the way out
};

// Reads the entry; Narrow and Utf8 are the locale's, left to the backend.
TTerminfoCaps TerminfoCaps();

// The entry of terminal type term, looked up without a terminal (and left
// set up for none); false, caps untouched, where there is none.
bool TerminfoCapsOf(const char* term, TTerminfoCaps& caps);

// Of the entry's moves, the ones that reach the terminal as counted: a
// newline that is not turned into CR LF, tabs a tty does not expand into
// blanks (TAB3), carriage returns it neither turns nor drops. tty null:
// the tty's modes are unknown, and none of them is used.
void PassedByTty(TTermCaps& caps, const TTermCaps& entry, const struct termios* tty);

}  // namespace tv::term::detail
