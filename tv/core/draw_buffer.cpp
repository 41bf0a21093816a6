// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "tv/core/view.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// Clips the cells [from, to) to the row; false when none is left.
bool Clip(int& from, int& to) {
  from = std::max(from, 0);
  to = std::min(to, TDrawBuffer::MaxWidth);
  return from < to;
}

// The glyph bits of one character of a text, its code points shown as
// DisplayChar has them.
std::uint32_t GlyphBits(std::string_view piece) {
  const term::TUtf8Char first = term::DecodeUtf8(piece, 0);
  if (first.Len == piece.size()) return term::DisplayChar(first.Cp);
  char buf[term::MaxGlyphBytes];
  std::size_t n = 0;
  for (std::size_t i = 0; i < piece.size();) {
    const term::TUtf8Char c = term::DecodeUtf8(piece, i);
    char enc[4];
    const auto len = static_cast<std::size_t>(term::EncodeUtf8(term::DisplayChar(c.Cp), enc));
    if (n + len > sizeof buf) break;
    std::copy(enc, enc + len, buf + n);
    n += len;
    i += c.Len;
  }
  return term::GlyphOf(std::string_view(buf, n));
}

// True when every byte is printable ASCII: each is a character of one cell.
bool PrintableAscii(std::string_view s) {
  unsigned char outside = 0;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    outside |= static_cast<unsigned char>((b < 0x20) | (b >= 0x7F));
  }
  return outside == 0;
}

// The columns a displayed code point takes in a cell row: a character of no
// width is no character (a blank).
int CellWidth(char32_t& c) {
  c = term::DisplayChar(c);
  const int width = c < 0x7F ? 1 : term::CharWidth(c);
  if (width > 0) return width;
  c = ' ';
  return 1;
}

}  // namespace

TDrawBuffer::TDrawBuffer(const TDrawBuffer& other) : HasWide(other.HasWide) {
  Reserve(other.Made);
  std::copy_n(other.Data(), other.Made, Data());
  Made = other.Made;
}

TDrawBuffer& TDrawBuffer::operator=(const TDrawBuffer& other) {
  if (this != &other) {
    Reserve(other.Made);
    std::copy_n(other.Data(), other.Made, Data());
    Made = other.Made;
    HasWide = other.HasWide;
  }
  return *this;
}

void TDrawBuffer::Grow(int end) const {
  // Doubling: a row drawn left to right grows a few times, not per write.
  const int room = std::min(std::max(end, 2 * Room), MaxWidth);
  auto* far = static_cast<TCell*>(::operator new(static_cast<std::size_t>(room) * sizeof(TCell)));
  std::copy_n(Data(), Made, far);
  if (Far != nullptr) ::operator delete(Far);
  Far = far;
  Room = room;
}

void TDrawBuffer::Blank(int end) const {
  if (end > Made) {
    Reserve(end);
    term::FillCells(Data() + Made, end - Made, ' ', 0x07);
  }
  Made = end;
}

void TDrawBuffer::Written(int from, int to) {
  if (from > Made) Blank(from);
  Made = std::max(Made, to);
}

TCell* TDrawBuffer::Reach(int end) {
  if (end > Made) Blank(end);
  return Data();
}

void TDrawBuffer::PutGlyph(int x, std::uint32_t glyph, int width, std::uint8_t attr, bool keepAttr,
                           int lo, int hi) {
  const bool whole = x >= lo && x + width <= hi;
  const int from = std::max(x, lo), to = std::min(x + width, hi);
  if (from >= to) return;
  Reserve(to);
  HasWide = HasWide || (whole && width == 2);
  TCell* cells = keepAttr ? Reach(to) : Data();
  for (int i = from; i < to; ++i) {
    const std::uint32_t g = !whole       ? ' '
                            : width == 1 ? glyph
                                         : glyph | (i == x ? TCell::Wide : TCell::Trail);
    if (keepAttr)
      cells[i].Glyph = g;
    else
      term::StoreCell(cells + i, g, attr);
  }
  if (!keepAttr) Written(from, to);
}

void TDrawBuffer::MoveChar(int indent, char32_t c, std::uint8_t attr, int count) {
  int from = indent, to = indent + count;
  if (!Clip(from, to)) return;
  Reserve(to);
  if (c == 0) {
    if (attr != 0) {
      TCell* cells = Reach(to);
      for (int i = from; i < to; ++i) cells[i].Attr = attr;
    }
    return;
  }
  const int width = CellWidth(c);
  if (width == 1 && attr != 0) {
    term::FillCells(Data() + from, to - from, c, attr);
    Written(from, to);
  } else if (width == 1) {
    TCell* cells = Reach(to);
    for (int i = from; i < to; ++i) cells[i].Glyph = c;
  } else {
    // In pairs from indent, a blank where the last pair is cut.
    for (int x = indent; x < to; x += 2) PutGlyph(x, c, 2, attr, attr == 0, from, to);
  }
  Seal(from, to);
}

int TDrawBuffer::Text(int indent, std::string_view str, std::uint8_t attr, bool keepAttr, int width,
                      int begin) {
  const int end = begin + std::max(width, 0);
  const std::size_t n = str.size();
  // The cells of the buffer that columns [begin, end) of the text land on.
  int lo = indent, hi = indent + (end - begin);
  if (!Clip(lo, hi)) return 0;
  // No character takes more columns than bytes: room for what str can
  // reach, not for the width asked (often MaxWidth). Text other than ASCII
  // may get more room than it fills.
  const long long reach = static_cast<long long>(indent) - begin + static_cast<long long>(n);
  Reserve(static_cast<int>(std::max<long long>(lo, std::min<long long>(hi, reach))));
  int col = 0;
  // Columns are written one after the other from lo: the cells before lo
  // are made first, and each written cell counts as made at once.
  if (!keepAttr) Written(lo, lo);
  TCell* cells = Data();
  std::size_t i = 0;
  if (begin == 0 && indent >= 0 && !keepAttr) {
    // Printable ASCII from the start takes a cell a byte, as far as it goes
    // and fits; its last byte is left to the general way when a character
    // that may combine with it follows.
    const auto fit = static_cast<std::size_t>(hi - indent);
    std::size_t k = 0;
    for (; k < n && k < fit; ++k) {
      const auto b = static_cast<unsigned char>(str[k]);
      if (b < 0x20 || b >= 0x7F) break;
      term::StoreCell(cells + indent + static_cast<int>(k), b, attr);
    }
    if (k > 0 && k < n && static_cast<unsigned char>(str[k]) >= 0x80) --k;
    i = k;
    col = static_cast<int>(k);
    Made = std::max(Made, indent + col);
  }
  while (i < n && col < end) {
    const auto b = static_cast<unsigned char>(str[i]);
    if (b < 0x80 && (i + 1 == n || static_cast<unsigned char>(str[i + 1]) < 0x80)) {
      // ASCII that no combining character follows: a character of its own.
      const int x = indent + col - begin;
      if (x >= lo && x < hi) {
        const char32_t g = b >= 0x20 && b != 0x7F ? b : term::DisplayChar(b);
        if (keepAttr) {
          Reach(x + 1)[x].Glyph = g;
        } else {
          term::StoreCell(cells + x, g, attr);
          Made = std::max(Made, x + 1);
        }
      }
      ++col;
      ++i;
      continue;
    }
    const term::TUtf8Char c = term::DecodeUtf8(str, i);
    const term::TCodeInfo info = term::CodeInfo(c.Cp);
    std::size_t stop = i + c.Len;
    bool alone = c.Valid && info.Plain;
    if (alone && stop < n && static_cast<unsigned char>(str[stop]) >= 0x80) {
      const term::TUtf8Char after = term::DecodeUtf8(str, stop);
      alone = !after.Valid || !term::CodeInfo(after.Cp).Continues;
    }
    if (alone) {
      // A letter, an ideograph, a symbol alone (most text): one character.
      const int w = info.Width;
      const int x = indent + col - begin;
      if (w == 2 && !keepAttr && x >= lo && x + 2 <= hi) {
        term::StoreCell(cells + x, c.Cp | TCell::Wide, attr);
        term::StoreCell(cells + x + 1, c.Cp | TCell::Trail, attr);
        Made = std::max(Made, x + 2);
        HasWide = true;
      } else if (w > 0 && col + w > begin && col < end) {
        PutGlyph(x, term::DisplayChar(c.Cp), w, attr, keepAttr, lo, hi);
        cells = Data();  // which PutGlyph may have moved
      }
      col += std::max(w, 0);
      i = stop;
      continue;
    }
    const std::size_t next = term::NextCluster(str, i);
    term::ForEachGlyph(str.substr(i, next - i), [&](const term::TGlyphPiece& g) {
      if (col + g.Width > begin && col < end)
        PutGlyph(indent + col - begin, GlyphBits(str.substr(i + g.Begin, g.End - g.Begin)), g.Width,
                 attr, keepAttr, lo, hi);
      col += g.Width;
    });
    cells = Data();
    i = next;
  }
  const int written = std::max(std::min(col, end) - begin, 0);
  const int last = std::min(indent + written, hi);
  if (lo < last) {
    if (!keepAttr) Written(lo, last);
    Seal(lo, last);
  }
  return written;
}

int TDrawBuffer::MoveStr(int indent, std::string_view str, std::uint8_t attr, int width,
                         int begin) {
  return Text(indent, str, attr, attr == 0, width, begin);
}

int TDrawBuffer::MoveCStr(int indent, std::string_view str, TAttrPair attrs) {
  const auto low = static_cast<std::uint8_t>(attrs & 0xFF);
  const auto high = static_cast<std::uint8_t>(attrs >> 8);
  bool highlight = false;
  if (indent >= 0 && indent < MaxWidth && PrintableAscii(str)) {
    // A cell a character, as the labels and titles of most programs are.
    const auto tildes = static_cast<std::size_t>(std::count(str.begin(), str.end(), '~'));
    Reserve(static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(indent) + str.size() - tildes, MaxWidth)));
    TCell* cells = Data();
    int x = indent;
    Written(indent, indent);
    for (const char c : str) {
      if (c == '~') {
        highlight = !highlight;
        continue;
      }
      if (x < MaxWidth)
        term::StoreCell(cells + x, static_cast<unsigned char>(c), highlight ? high : low);
      ++x;
    }
    Made = std::max(Made, std::min(x, MaxWidth));
    Seal(indent, std::min(x, MaxWidth));
    return x - indent;
  }
  int x = indent;
  for (std::size_t i = 0; i <= str.size();) {
    const std::size_t tilde = std::min(str.find('~', i), str.size());
    x += Text(x, str.substr(i, tilde - i), highlight ? high : low, false, MaxWidth, 0);
    highlight = !highlight;
    i = tilde + 1;
  }
  return x - indent;
}

void TDrawBuffer::MoveBuf(int indent, const TCell* source, std::uint8_t attr, int count) {
  int from = indent, to = indent + count;
  if (!Clip(from, to)) return;
  Reserve(to);
  const TCell* src = source + (from - indent);
  TCell* cells = Data();
  std::uint32_t glyphs = 0;
  for (int i = from; i < to; ++i, ++src) {
    term::StoreCell(cells + i, src->Glyph, attr != 0 ? attr : src->Attr);
    glyphs |= src->Glyph;
  }
  HasWide = HasWide || (glyphs & (TCell::Wide | TCell::Trail)) != 0;
  Written(from, to);
  Seal(from, to);
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (indent >= 0 && indent < MaxWidth) Reach(indent + 1)[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, char32_t c) {
  if (indent < 0 || indent >= MaxWidth) return;
  const int width = CellWidth(c);
  const int to = std::min(indent + width, MaxWidth);
  TCell* cells = Reach(to);
  if (width == 1)
    cells[indent].Glyph = c;
  else
    PutGlyph(indent, c, width, cells[indent].Attr, false, 0, MaxWidth);
  Seal(indent, to);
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
