// SPDX-License-Identifier: MIT
// One cell of the screen: the character a terminal shows in one column and
// its colour attribute.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tv::term {

// A character (see ForEachGlyph in unicode.h) and an attribute (foreground
// in the low nibble, background in the high nibble), in four bytes that are
// compared as memory. A character of one code point is held in the cell; one
// of several (a letter with combining accents, an emoji sequence) is held
// once in the glyph table, and the cell holds its number. A wide character
// takes this cell and the next, whose cell is its trail: the same glyph,
// marked so.
struct TCell {
  static constexpr std::uint32_t CodeMask = 0x1FFFFF;  // code point or table number
  static constexpr std::uint32_t InTable = 0x200000;   // the code is a table number
  static constexpr std::uint32_t Wide = 0x400000;      // the first of two cells
  static constexpr std::uint32_t Trail = 0x800000;     // the second of two cells

  std::uint32_t Glyph : 24 = ' ';  // the character: code or table number, and flags
  std::uint8_t Attr = 0x07;        // in the fourth byte, beside the glyph's three

  constexpr TCell() = default;
  // A narrow cell of one code point.
  constexpr TCell(char32_t ch, std::uint8_t attr) : Glyph(ch & CodeMask), Attr(attr) {}

  bool IsWide() const { return (Glyph & Wide) != 0; }    // the first of a wide character's two
  bool IsTrail() const { return (Glyph & Trail) != 0; }  // the second of a wide character's two
  // The code point of a glyph of one, else 0.
  char32_t Char() const { return (Glyph & InTable) != 0 ? 0 : Glyph & CodeMask; }
  // The cell as one word: the glyph in the low 24 bits, the attribute above.
  // (The builtin: the web build's standard library has no std::bit_cast.)
  std::uint32_t Word() const { return __builtin_bit_cast(std::uint32_t, *this); }
  friend bool operator==(const TCell&, const TCell&) = default;  // glyph and colours
};
static_assert(sizeof(TCell) == 4, "cells are compared as memory");
static_assert(offsetof(TCell, Attr) == 3 && std::endian::native == std::endian::little,
              "the glyph is the low 24 bits of a cell's word, the attribute the high 8");

// Cells written through their words: one store each, where setting the
// fields takes three.
inline void StoreCell(TCell* at, std::uint32_t glyph, std::uint8_t attr) {
  const std::uint32_t word = (glyph & 0xFFFFFFu) | std::uint32_t{attr} << 24;
  std::memcpy(static_cast<void*>(at), &word, sizeof word);  // trivially copyable
}
// count cells from at, all of glyph in attr.
inline void FillCells(TCell* at, int count, std::uint32_t glyph, std::uint8_t attr) {
  const std::uint32_t word = (glyph & 0xFFFFFFu) | std::uint32_t{attr} << 24;
  for (int i = 0; i < count; ++i) std::memcpy(static_cast<void*>(at + i), &word, sizeof word);
}

// The glyph bits of a character given as UTF-8 (a single code point, or the
// table's number for several; the table keeps each character once, for the
// run of the program). Never fails: a character the table has no more room
// for, or longer than MaxGlyphBytes, keeps as many of its first code points
// as fit.
std::uint32_t GlyphOf(std::string_view utf8);
constexpr std::size_t MaxGlyphBytes = 64;  // the longest character a cell holds, in bytes
// How many characters the glyph table holds; at most GlyphTableRoom.
std::size_t GlyphTableSize();
constexpr std::size_t GlyphTableRoom = 1u << 16;  // the most characters the table takes

// After cells [from, to) of a row of size cells were written: a half of a
// wide character at either edge of them whose other half is gone becomes
// a blank, on both sides of each edge. Rows whose writes are all sealed so
// hold no half characters.
void SealEdges(TCell* row, int size, int from, int to);
// SealEdges where a wide character is at an edge; nothing elsewhere.
inline void SealRun(TCell* row, int size, int from, int to) {
  // Most writes touch no wide character at all.
  if (from < to && (row[from].IsTrail() || row[to - 1].IsWide() ||
                    (from > 0 && row[from - 1].IsWide()) || (to < size && row[to].IsTrail())))
    SealEdges(row, size, from, to);
}

// The UTF-8 of a cell's character (of the head's for a trail), in buf for a
// single code point.
std::string_view CellText(const TCell& cell, char (&buf)[4]);

}  // namespace tv::term
