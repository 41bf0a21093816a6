// SPDX-License-Identifier: MIT
// How the ncurses backend stands in for what a terminal lacks: colours it
// does not have, characters its locale cannot show. Pure functions of the
// terminal's capabilities, kept apart so that they are tested without one.
#pragma once

#include <cstdint>
#include <span>

namespace tv::term::detail {

// A classic attribute as a terminal of eight colours shows it: the colours
// among its eight (classic order: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey) and the attributes that stand in for
// the bright ones.
struct TEightLook {
  int Fg = 7, Bg = 0;
  bool Bold = false, Dim = false;
};

// The look of attr (foreground in the low nibble, background in the high,
// each of the 16 classic colours) with eight colours; canDim: the terminal
// can dim text.
TEightLook EightColourLook(std::uint8_t attr, bool canDim);

// What a terminal shows for a character its locale's character set lacks:
// a character of its line-drawing set, given by its VT100 letter, or for the
// framework's own glyphs an ASCII look-alike.
struct TNarrowGlyph {
  char LineDrawing = 0;  // the VT100 letter ('q' a horizontal line); 0: none
  char Ascii = 0;        // else a plain look-alike; 0: none (a placeholder shows)
};

// A character the framework draws, or one of the line-drawing set's, and
// what stands in for it: the set's characters by their VT100 letters, the
// first the terminal has, else a plain look-alike (0: none, for text that is
// not the framework's own).
struct TStandIn {
  char32_t Cp;
  const char* Letters;
  char Ascii;
};
// The table NarrowGlyph looks in, sorted by code point.
std::span<const TStandIn> StandIns();

// The stand-in for code point cp; acs holds the terminal's byte for each
// VT100 letter of its line-drawing set (from its acsc), 0 for one it lacks,
// all 0 when it cannot switch to that set.
TNarrowGlyph NarrowGlyph(char32_t cp, const char (&acs)[128]);

}  // namespace tv::term::detail
