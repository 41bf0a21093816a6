// SPDX-License-Identifier: MIT
#include "tv/term/unicode.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tv/term/unicode_internal.h"

namespace tv::term {
namespace {

// The classic screen glyphs of the control codes 1..31; DEL shows as ⌂.
constexpr char32_t kControlGlyph[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kDelGlyph = 0x2302;

bool Ascii(unsigned char b) { return b < 0x80; }

// A position where a cluster surely starts, before pos (or the start of the
// text): after an ASCII character other than CR that an ASCII character
// other than LF follows (only a combining character, a joiner or a prepended
// mark could join them, and none of those is ASCII), or after a plain code
// point that one which continues no cluster follows (no rule joins those:
// most letters and ideographs), so that text without ASCII is not walked
// from its start.
std::size_t SafeStart(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = std::min(pos, text.size()); i > 1; --i) {
    const std::size_t p = i - 1;
    const unsigned char b = byte(p);
    if (Ascii(b) && Ascii(byte(p - 1))) {
      if (byte(p - 1) != '\r' && b != '\n') return p;
      continue;
    }
    if ((b & 0xC0) == 0x80) continue;  // inside a code point
    const TUtf8Char after = DecodeUtf8(text, p);
    if (!after.Valid || Continues(after.Cp)) continue;
    // The code point that ends at p, if its bytes are one.
    std::size_t lead = p - 1;
    while (lead > 0 && p - lead < 4 && (byte(lead) & 0xC0) == 0x80) --lead;
    const TUtf8Char before = DecodeUtf8(text, lead);
    if (before.Valid && lead + before.Len == p && Plain(before.Cp)) return p;
  }
  return 0;
}

}  // namespace

int EncodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, static_cast<std::size_t>(EncodeUtf8(cp, buf)));
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (Ascii(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const TUtf8Char c = DecodeUtf8(text, i);
    if (!c.Valid) return false;
    i += c.Len;
  }
  return true;
}

std::size_t NextCluster(std::string_view text, std::size_t pos) {
  const std::size_t n = text.size();
  if (pos >= n) return n;
  const auto b = static_cast<unsigned char>(text[pos]);
  // Most text is ASCII: a character other than CR that ASCII follows
  // stands alone.
  if (Ascii(b) && (pos + 1 == n || Ascii(static_cast<unsigned char>(text[pos + 1])))) {
    return b == '\r' && pos + 1 < n && text[pos + 1] == '\n' ? pos + 2 : pos + 1;
  }
  if (const std::size_t end = PlainCluster(text, pos); end != 0) return end;
  return props::ClusterEnd(text, pos);
}

std::size_t PrevCluster(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  if (pos == 0) return 0;
  std::size_t start = SafeStart(text, pos);
  for (;;) {
    const std::size_t next = NextCluster(text, start);
    if (next >= pos) return start;
    start = next;
  }
}

std::size_t FitClusters(std::string_view text, std::size_t maxBytes) {
  if (maxBytes >= text.size()) return text.size();
  std::size_t end = 0;
  for (;;) {
    const std::size_t next = NextCluster(text, end);
    if (next > maxBytes || next == end) return end;
    end = next;
  }
}

bool Joins(std::string_view before, std::string_view after) {
  if (before.empty() || after.empty()) return false;
  // The last cluster of before and the first code point of after: one
  // cluster when they join.
  const std::size_t start = PrevCluster(before, before.size());
  std::string both(before.substr(start));
  both += after.substr(0, DecodeUtf8(after, 0).Len);
  return NextCluster(both, 0) > before.size() - start;
}

bool IsBlank(char32_t cp) {
  if (cp < 0x80) return cp == ' ' || cp == '\t';
  return props::IsSpaceSeparator(cp);
}

bool IsLetter(char32_t cp) {
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  return props::IsLetter(cp);
}

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 0x20 : cp;
  return props::Upper(cp);
}

std::string UpperText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(text, i);
    if (c.Valid)
      AppendUtf8(out, ToUpper(c.Cp));
    else
      out.append(text.substr(i, c.Len));
    i += c.Len;
  }
  return out;
}

char32_t ComposedChar(std::string_view character) {
  const TUtf8Char first = DecodeUtf8(character, 0);
  if (!first.Valid) return 0;
  if (first.Len == character.size()) return first.Cp;
  return props::Composed(character);
}

char32_t ControlGlyph(char32_t cp) { return cp < 0x20 ? kControlGlyph[cp] : kDelGlyph; }

namespace {

// What the layout asks of a code point, remembered for the last ones asked
// by their low byte: texts repeat their characters (frames, blocks, a
// script's letters).
struct TCharInfo {
  char32_t Cp = 0;
  props::TCharProps Props;
};

const props::TCharProps& Info(char32_t cp) {
  thread_local TCharInfo seen[256];
  TCharInfo& s = seen[cp & 0xFF];
  if (s.Cp == cp && cp != 0) return s.Props;
  s.Cp = cp;
  s.Props = props::Props(cp);
  return s.Props;
}

}  // namespace

int CharWidth(char32_t cp) {
  if (cp < 0x7F) return cp >= 0x20 ? 1 : 0;
  return Info(cp).Width;
}

TCodeInfo CodeInfo(char32_t cp) {
  if (cp < 0x80) return {CharWidth(cp), Plain(cp), false};
  const props::TCharProps& i = Info(cp);
  return {i.Width, i.Plain, i.Continues};
}

bool Plain(char32_t cp) {
  if (cp < 0x80) return cp >= 0x20 && cp != 0x7F;
  return Info(cp).Plain;
}

bool Continues(char32_t cp) {
  if (cp < 0x80) return false;
  return Info(cp).Continues;
}

std::size_t PlainCluster(std::string_view text, std::size_t pos) {
  const TUtf8Char c = DecodeUtf8(text, pos);
  if (!c.Valid || !Plain(c.Cp)) return 0;
  const std::size_t end = pos + c.Len;
  if (end >= text.size() || static_cast<unsigned char>(text[end]) < 0x80) return end;
  const TUtf8Char next = DecodeUtf8(text, end);
  return next.Valid && Continues(next.Cp) ? 0 : end;
}

int ClusterWidth(std::string_view cluster) {
  int width = 0;
  ForEachGlyph(cluster, [&](const TGlyphPiece& g) { width += g.Width; });
  return width;
}

int TextWidth(std::string_view text) {
  int width = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    // ASCII that no combining character follows takes one column.
    if (Ascii(static_cast<unsigned char>(text[i])) &&
        (i + 1 == n || Ascii(static_cast<unsigned char>(text[i + 1])))) {
      ++width;
      ++i;
      continue;
    }
    const std::size_t next = NextCluster(text, i);
    width += ClusterWidth(text.substr(i, next - i));
    i = next;
  }
  return width;
}

std::size_t FitWidth(std::string_view text, int width) {
  std::size_t end = 0;
  int used = 0;
  while (end < text.size()) {
    const std::size_t next = NextCluster(text, end);
    used += ClusterWidth(text.substr(end, next - end));
    if (used > width) break;
    end = next;
  }
  return end;
}

bool SameLetter(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  if (a.size() == 1 && b.size() == 1 && Ascii(static_cast<unsigned char>(a[0])) &&
      Ascii(static_cast<unsigned char>(b[0]))) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(a[0]) == lower(b[0]);
  }
  return props::SameFolded(a, b);
}

}  // namespace tv::term
