// SPDX-License-Identifier: MIT
// The output byte stream of a terminal emulator that speaks the standard
// sequences (the page's emulator; no terminfo to ask): cursor moves, the 16
// colours, the cursor's shape, and the modes for mouse and paste.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/term/backend.h"

namespace tv::term {

// The text of one cell as the terminal is sent it: the only place that knows
// what a cell holds. Appends the UTF-8 of its character and returns the
// columns it covers: 2 for a wide one, 0 (and nothing appended) for the
// second cell of a wide one, which its first covers.
int AppendCellText(std::string& out, const TCell& cell);

// The colour sequence's parameters for a classic attribute: foreground in
// the low nibble, background in the high one, both of the 16 colours.
std::string AnsiColours(std::uint8_t attr);

// Turns changed cells and the cursor into bytes, moving the terminal's
// cursor and changing its colours only where needed.
class TAnsiWriter {
 public:
  // Switched on when the program starts: the alternate screen, no wrap at
  // the right margin (the last cell is written like any other), mouse
  // presses, releases and drags with SGR coordinates, bracketed paste.
  static constexpr std::string_view Enter =
      "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h\x1b[0m\x1b[2J";
  // The same off again, with plain colours and the terminal's own cursor.
  static constexpr std::string_view Leave =
      "\x1b[0m\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

  // count cells on row y from column x.
  void Cells(int x, int y, const TCell* cells, int count);
  // Where the cursor is to stand, and how it looks: an underline normally, a
  // block in overwrite mode, both blinking.
  void Cursor(int x, int y, bool visible, bool block);
  // What has been written since the last Take, the cursor placed last; the
  // buffer is cleared.
  std::string Take();
  // The terminal's state is unknown (it was resized or reset): the next
  // bytes set position, colours and cursor from scratch.
  void Forget();

 private:
  void MoveTo(int x, int y);
  void SetAttr(std::uint8_t attr);

  std::string Out;
  int OutX = -1, OutY = -1;  // the terminal's cursor; -1: not known
  int OutAttr = -1;          // the attribute it writes with; -1: not known
  int Shape = -1;            // 0 hidden, 1 normal, 2 block; -1: not known
  struct {
    int X = 0, Y = 0;
    bool Visible = false, Block = false;
  } Want;
};

}  // namespace tv::term
