// SPDX-License-Identifier: MIT
// The bytes of a multi-line text, in a gap buffer that also keeps where its
// lines start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// A text of any bytes, edited where its gap is: an edit moves the gap to
// its place (which costs the bytes between it and the last edit's) and then
// costs what it adds or takes away, however long the text. The line breaks
// ('\n') are kept in a second gap array that moves with the first, those
// before the gap by their offset from the start and those after it by
// their offset from the end, so that no edit rewrites the others: a line's
// start is found in constant time and the line of an offset by a binary
// search. Offsets are bytes from the start of the text.
class TTextBuffer {
 public:
  TTextBuffer() = default;
  // A buffer holding text.
  explicit TTextBuffer(std::string_view text) { Assign(text); }

  // The bytes held.
  std::size_t Length() const { return Bytes.size() - (GapEnd - GapBegin); }
  bool Empty() const { return Length() == 0; }  // whether it holds no byte
  // The byte at pos, which lies before Length().
  char At(std::size_t pos) const { return Bytes[pos < GapBegin ? pos : pos + (GapEnd - GapBegin)]; }

  // The lines: one more than the line breaks.
  std::size_t LineCount() const { return Breaks() + 1; }
  // The offset of line's first byte (the last line's for a line beyond it).
  std::size_t LineStart(std::size_t line) const;
  // The offset of the line break that ends line, or Length() for the last.
  std::size_t LineEnd(std::size_t line) const;
  // The line that the byte at pos belongs to (the last one at Length()).
  std::size_t LineOf(std::size_t pos) const;

  // A copy of the bytes [from, to), or of all of them.
  std::string Text(std::size_t from, std::size_t to) const;
  std::string Text() const { return Text(0, Length()); }  // see Text(from, to)
  // The bytes [from, to) in one piece: the gap moves out of them if it lies
  // inside, which costs at most their length. Valid until the next change.
  std::string_view View(std::size_t from, std::size_t to);

  // Puts text before the byte at pos (at most Length()).
  void Insert(std::size_t pos, std::string_view text);
  // Takes count bytes away from pos (as many as there are).
  void Erase(std::size_t pos, std::size_t count);
  // Replaces the whole text.
  void Assign(std::string_view text);

 private:
  // The line breaks, and the offset of break i.
  std::size_t Breaks() const { return Lines.size() - (LinesEnd - LinesBegin); }
  std::size_t BreakAt(std::size_t i) const {
    return i < LinesBegin ? Lines[i] : Length() - Lines[i - LinesBegin + LinesEnd];
  }
  void MoveGap(std::size_t pos);
  // Room in the gaps for bytes more bytes, of which breaks are line breaks.
  void Reserve(std::size_t bytes, std::size_t breaks);

  // [0, GapBegin) and [GapEnd, size) are the text.
  std::vector<char> Bytes;
  std::size_t GapBegin = 0;
  std::size_t GapEnd = 0;
  // The line breaks in order: [0, LinesBegin) those before the gap, by
  // offset; [LinesEnd, size) those after it, by Length() - offset.
  std::vector<std::size_t> Lines;
  std::size_t LinesBegin = 0;
  std::size_t LinesEnd = 0;
};

}  // namespace tv
