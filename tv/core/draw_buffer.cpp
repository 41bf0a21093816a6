// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "tv/core/cells_internal.h"
#include "tv/core/view.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

bool InRange(int i) { return i >= 0 && i < TDrawBuffer::MaxWidth; }

// The glyph bits of one character of a text, its code points shown as
// DisplayChar has them.
std::uint32_t GlyphBits(std::string_view piece) {
  const term::TUtf8Char first = term::DecodeUtf8(piece, 0);
  if (first.Len == piece.size())
    return term::DisplayChar(first.Valid ? first.Cp : term::kReplacementChar);
  char buf[term::MaxGlyphBytes];
  std::size_t n = 0;
  for (std::size_t i = 0; i < piece.size();) {
    const term::TUtf8Char c = term::DecodeUtf8(piece, i);
    char enc[4];
    const auto len = static_cast<std::size_t>(
        term::EncodeUtf8(term::DisplayChar(c.Valid ? c.Cp : term::kReplacementChar), enc));
    if (n + len > sizeof buf) break;
    std::copy(enc, enc + len, buf + n);
    n += len;
    i += c.Len;
  }
  return term::GlyphOf(std::string_view(buf, n));
}

// Writes cells of one character at Data[x]: width 1 or 2, inside [lo, hi)
// of the buffer; what falls outside is not written, and a wide character
// with only one cell inside leaves a blank there.
void PutGlyph(TCell* data, int x, std::uint32_t glyph, int width, std::uint8_t attr, bool keepAttr,
              int lo, int hi) {
  const bool whole = x >= lo && x + width <= hi;
  for (int k = 0; k < width; ++k) {
    const int i = x + k;
    if (i < lo || i >= hi) continue;
    const std::uint32_t g = !whole       ? ' '
                            : width == 1 ? glyph
                                         : glyph | (k == 0 ? TCell::Wide : TCell::Trail);
    if (keepAttr) {
      data[i].Glyph = g;
    } else {
      TCell cell;
      cell.Glyph = g;
      cell.Attr = attr;
      data[i] = cell;
    }
  }
}

}  // namespace

namespace cells_internal {

void Fill(TCell* data, int size, int indent, char32_t c, std::uint8_t attr, int count) {
  const int lo = std::max(indent, 0), hi = std::min(indent + std::max(count, 0), size);
  if (lo >= hi) return;
  if (c == 0) {
    if (attr != 0)
      for (int i = lo; i < hi; ++i) data[i].Attr = attr;
    return;
  }
  c = term::DisplayChar(c);
  const int width = c < 0x7F ? 1 : term::CharWidth(c);
  if (width == 1) {
    if (attr != 0)
      std::fill(data + lo, data + hi, TCell{c, attr});
    else
      for (int i = lo; i < hi; ++i) data[i].Glyph = c;
  } else {
    // A character of no width is no character: blanks. A wide one in pairs
    // from indent, a blank where the last pair is cut.
    if (width == 0) c = ' ';
    for (int x = indent; x < hi; x += std::max(width, 1))
      PutGlyph(data, x, c, std::max(width, 1), attr, attr == 0, lo, hi);
  }
  term::SealRun(data, size, lo, hi);
}

int Text(TCell* data, int size, int indent, std::string_view str, std::uint8_t attr, bool keepAttr,
         int width, int begin) {
  const int end = begin + std::max(width, 0);
  // The cells of the buffer that columns [begin, end) of the text land on.
  const int lo = std::max(indent, 0), hi = std::min(indent + (end - begin), size);
  int col = 0;
  const std::size_t n = str.size();
  for (std::size_t i = 0; i < n && col < end;) {
    const auto b = static_cast<unsigned char>(str[i]);
    if (b < 0x80 && (i + 1 == n || static_cast<unsigned char>(str[i + 1]) < 0x80)) {
      // ASCII that no combining character follows: a character of its own.
      if (col >= begin) {
        const int x = indent + col - begin;
        if (x >= lo && x < hi) {
          const char32_t g = b >= 0x20 && b != 0x7F ? b : term::DisplayChar(b);
          if (keepAttr)
            data[x].Glyph = g;
          else
            data[x] = TCell{g, attr};
        }
      }
      ++col;
      ++i;
      continue;
    }
    const std::size_t next = term::NextCluster(str, i);
    term::ForEachGlyph(str.substr(i, next - i), [&](const term::TGlyphPiece& g) {
      const int x = indent + col - begin;
      if (col + g.Width > begin && col < end)
        PutGlyph(data, x, GlyphBits(str.substr(i + g.Begin, g.End - g.Begin)), g.Width, attr,
                 keepAttr, lo, hi);
      col += g.Width;
    });
    i = next;
  }
  const int written = std::max(std::min(col, end) - begin, 0);
  term::SealRun(data, size, lo, std::min(indent + written, hi));
  return written;
}

}  // namespace cells_internal

void TDrawBuffer::MoveChar(int indent, char32_t c, std::uint8_t attr, int count) {
  cells_internal::Fill(Data, MaxWidth, indent, c, attr, count);
}

int TDrawBuffer::MoveStr(int indent, std::string_view str, std::uint8_t attr, int width,
                         int begin) {
  return cells_internal::Text(Data, MaxWidth, indent, str, attr, attr == 0, width, begin);
}

int TDrawBuffer::MoveCStr(int indent, std::string_view str, TAttrPair attrs) {
  bool high = false;
  int x = indent;
  for (std::size_t i = 0; i <= str.size();) {
    const std::size_t tilde = std::min(str.find('~', i), str.size());
    const auto attr = static_cast<std::uint8_t>(high ? attrs >> 8 : attrs & 0xFF);
    x +=
        cells_internal::Text(Data, MaxWidth, x, str.substr(i, tilde - i), attr, false, MaxWidth, 0);
    high = !high;
    i = tilde + 1;
  }
  return x - indent;
}

void TDrawBuffer::MoveBuf(int indent, const TCell* source, std::uint8_t attr, int count) {
  for (int k = 0; k < count; ++k) {
    const int i = indent + k;
    if (!InRange(i)) continue;
    Data[i].Glyph = source[k].Glyph;
    Data[i].Attr = attr != 0 ? attr : source[k].Attr;
  }
  term::SealRun(Data, MaxWidth, std::max(indent, 0), std::min(indent + count, MaxWidth));
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (InRange(indent)) Data[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, char32_t c) {
  if (!InRange(indent)) return;
  c = term::DisplayChar(c);
  const int width = c < 0x7F ? 1 : term::CharWidth(c);
  if (width == 1)
    Data[indent].Glyph = c;
  else
    PutGlyph(Data, indent, width == 0 ? ' ' : c, std::max(width, 1), Data[indent].Attr, false, 0,
             MaxWidth);
  term::SealRun(Data, MaxWidth, indent, std::min(indent + std::max(width, 1), MaxWidth));
}

// The command set.

TCommandSet::TCommandSet() { std::memset(Bits, 0xFF, sizeof Bits); }

bool TCommandSet::Has(std::uint16_t cmd) const {
  return cmd > 255 || (Bits[cmd >> 5] >> (cmd & 31)) & 1u;
}

void TCommandSet::EnableCmd(std::uint16_t cmd) {
  if (cmd <= 255) Bits[cmd >> 5] |= 1u << (cmd & 31);
}

void TCommandSet::DisableCmd(std::uint16_t cmd) {
  if (cmd <= 255) Bits[cmd >> 5] &= ~(1u << (cmd & 31));
}

void TCommandSet::Clear() { std::memset(Bits, 0, sizeof Bits); }

}  // namespace tv
