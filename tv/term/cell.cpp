// SPDX-License-Identifier: MIT
#include "tv/term/cell.h"

#include <deque>
#include <new>
#include <string>
#include <unordered_map>

#include "tv/term/unicode.h"

namespace tv::term {
namespace {

// The characters of several code points, each once; the map's keys point
// into the deque, whose elements never move.
struct TGlyphTable {
  std::deque<std::string> Texts;
  std::unordered_map<std::string_view, std::uint32_t> Index;
};

TGlyphTable& Table() {
  static TGlyphTable table;
  return table;
}

// The end of the longest run of whole code points within limit bytes.
std::size_t WholeCodePoints(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + DecodeUtf8(text, end).Len;
    if (next > limit) break;
    end = next;
  }
  return end;
}

// The code point that gives the character its width, for a character the
// table cannot take.
std::uint32_t FirstCodePoint(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(text, i);
    if (c.Valid && CharWidth(c.Cp) > 0) return c.Cp;
    i += c.Len;
  }
  return kReplacementChar;
}

}  // namespace

std::uint32_t GlyphOf(std::string_view utf8) {
  if (utf8.empty()) return ' ';
  if (static_cast<unsigned char>(utf8[0]) < 0x80 && utf8.size() == 1)
    return static_cast<unsigned char>(utf8[0]);
  const TUtf8Char first = DecodeUtf8(utf8, 0);
  if (first.Len == utf8.size()) return first.Cp;
  utf8 = utf8.substr(0, WholeCodePoints(utf8, MaxGlyphBytes));
  TGlyphTable& t = Table();
  if (const auto it = t.Index.find(utf8); it != t.Index.end()) return it->second | TCell::InTable;
  if (t.Texts.size() >= GlyphTableRoom) return FirstCodePoint(utf8);
  try {
    const auto number = static_cast<std::uint32_t>(t.Texts.size());
    t.Texts.emplace_back(utf8);
    try {
      t.Index.emplace(std::string_view(t.Texts.back()), number);
    } catch (...) {
      t.Texts.pop_back();
      throw;
    }
    return number | TCell::InTable;
  } catch (const std::bad_alloc&) {
    // Without memory for the table the character keeps its first code point.
    return FirstCodePoint(utf8);
  }
}

namespace {

bool Pair(const TCell& head, const TCell& trail) {
  return head.IsWide() && trail.IsTrail() &&
         ((head.Glyph ^ trail.Glyph) & (TCell::CodeMask | TCell::InTable)) == 0;
}

void Blank(TCell& c) { c.Glyph = ' '; }

}  // namespace

void SealEdges(TCell* row, int size, int from, int to) {
  if (row[from].IsTrail() && (from == 0 || !Pair(row[from - 1], row[from]))) Blank(row[from]);
  if (row[to - 1].IsWide() && (to == size || !Pair(row[to - 1], row[to]))) Blank(row[to - 1]);
  if (from > 0 && row[from - 1].IsWide() && !Pair(row[from - 1], row[from])) Blank(row[from - 1]);
  if (to < size && row[to].IsTrail() && !Pair(row[to - 1], row[to])) Blank(row[to]);
}

std::size_t GlyphTableSize() { return Table().Texts.size(); }

std::string_view CellText(const TCell& cell, char (&buf)[4]) {
  const std::uint32_t code = cell.Glyph & TCell::CodeMask;
  if ((cell.Glyph & TCell::InTable) != 0) {
    const TGlyphTable& t = Table();
    return code < t.Texts.size() ? std::string_view(t.Texts[code]) : std::string_view(" ");
  }
  // A cell made by hand with a control or no code point in it still shows
  // as text.
  return std::string_view(buf, static_cast<std::size_t>(EncodeUtf8(DisplayChar(code), buf)));
}

}  // namespace tv::term
