// SPDX-License-Identifier: MIT
#include "tv/term/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

namespace tv::term {
namespace {

// The classic screen glyphs of the control codes 1..31; DEL shows as ⌂.
constexpr char32_t kControlGlyph[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kDelGlyph = 0x2302;

bool Ascii(unsigned char b) { return b < 0x80; }

// Code points of a text for segmentation; an invalid byte is U+FFFD.
char32_t CodeAt(std::string_view text, std::size_t at, std::size_t& len) {
  const TUtf8Char c = DecodeUtf8(text, at);
  len = c.Len;
  return c.Valid ? c.Cp : kReplacementChar;
}

// A position where a cluster surely starts, at or before pos: after an
// ASCII character other than CR that an ASCII character other than LF
// follows (only a combining character, a joiner or a prepended mark could
// join them, and none of those is ASCII), or the start of the text.
std::size_t SafeStart(std::string_view text, std::size_t pos) {
  for (std::size_t i = std::min(pos, text.size()); i > 1; --i) {
    const auto a = static_cast<unsigned char>(text[i - 2]);
    const auto b = static_cast<unsigned char>(text[i - 1]);
    if (Ascii(a) && Ascii(b) && a != '\r' && b != '\n') return i - 1;
  }
  return 0;
}

}  // namespace

TUtf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  TUtf8Char out;
  out.Cp = kReplacementChar;
  if (at >= text.size()) return out;
  const auto byte = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
  };
  const unsigned char b = byte(0);
  if (b < 0x80) return {b, 1, true};
  std::size_t len;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return out;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char c = byte(k);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return out;
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, static_cast<std::uint8_t>(len), true};
}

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
  utf8proc_int32_t state = 0;
  std::size_t len;
  char32_t prev = CodeAt(text, pos, len);
  std::size_t i = pos + len;
  // Below the combining diacritical marks (U+0300) no code point joins
  // another, except LF after CR.
  if (prev < 0x300 && prev != '\r') {
    std::size_t next;
    if (i >= n || CodeAt(text, i, next) < 0x300) return i;
  }
  while (i < n) {
    const char32_t cp = CodeAt(text, i, len);
    if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                         static_cast<utf8proc_int32_t>(cp), &state))
      break;
    prev = cp;
    i += len;
  }
  return i;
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
  // The last cluster of before again, for the state its rules keep.
  const std::size_t start = PrevCluster(before, before.size());
  utf8proc_int32_t state = 0;
  std::size_t len;
  char32_t prev = CodeAt(before, start, len);
  for (std::size_t i = start + len; i < before.size(); i += len) {
    const char32_t cp = CodeAt(before, i, len);
    utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                     static_cast<utf8proc_int32_t>(cp), &state);
    prev = cp;
  }
  const char32_t next = CodeAt(after, 0, len);
  return !utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                           static_cast<utf8proc_int32_t>(next), &state);
}

bool IsBlank(char32_t cp) {
  if (cp < 0x80) return cp == ' ' || cp == '\t';
  return utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ZS;
}

bool IsLetter(char32_t cp) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

char32_t ComposedChar(std::string_view character) {
  const TUtf8Char first = DecodeUtf8(character, 0);
  if (!first.Valid) return 0;
  if (first.Len == character.size()) return first.Cp;
  constexpr utf8proc_ssize_t kRoom = 16;
  utf8proc_int32_t buf[kRoom];
  const utf8proc_ssize_t n = utf8proc_decompose(
      reinterpret_cast<const utf8proc_uint8_t*>(character.data()),
      static_cast<utf8proc_ssize_t>(character.size()), buf, kRoom, UTF8PROC_DECOMPOSE);
  if (n <= 0 || n > kRoom) return 0;
  const utf8proc_ssize_t m = utf8proc_normalize_utf32(buf, n, UTF8PROC_COMPOSE);
  return m == 1 ? static_cast<char32_t>(buf[0]) : 0;
}

char32_t ControlGlyph(char32_t cp) { return cp < 0x20 ? kControlGlyph[cp] : kDelGlyph; }

int CharWidth(char32_t cp) {
  if (cp < 0x7F) return cp >= 0x20 ? 1 : 0;
  // The widths last asked for, by code point: texts repeat their
  // characters (frames, blocks, a script's letters).
  struct TSeen {
    char32_t Cp = 0;
    int Width = 1;
  };
  thread_local TSeen seen[256];
  TSeen& s = seen[cp & 0xFF];
  if (s.Cp == cp) return s.Width;
  const auto c = static_cast<utf8proc_int32_t>(cp);
  const utf8proc_property_t* p = utf8proc_get_property(c);
  int w = utf8proc_charwidth(c);
  if (p->boundclass == UTF8PROC_BOUNDCLASS_V || p->boundclass == UTF8PROC_BOUNDCLASS_T)
    w = 0;
  else if (w == 0 && p->category == UTF8PROC_CATEGORY_MC)
    w = 1;
  s = {cp, w};
  return w;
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

namespace {

// The canonical decomposition of a case-folded text; false when it is not
// valid UTF-8 or longer than the room given.
bool Folded(std::string_view s, utf8proc_int32_t* out, utf8proc_ssize_t room,
            utf8proc_ssize_t& len) {
  len = utf8proc_decompose(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                           static_cast<utf8proc_ssize_t>(s.size()), out, room,
                           static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD));
  return len >= 0 && len <= room;
}

}  // namespace

bool SameLetter(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  if (a.size() == 1 && b.size() == 1 && Ascii(static_cast<unsigned char>(a[0])) &&
      Ascii(static_cast<unsigned char>(b[0]))) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(a[0]) == lower(b[0]);
  }
  constexpr utf8proc_ssize_t kRoom = 32;
  utf8proc_int32_t fa[kRoom], fb[kRoom];
  utf8proc_ssize_t la = 0, lb = 0;
  if (!Folded(a, fa, kRoom, la) || !Folded(b, fb, kRoom, lb)) return false;
  return la == lb && std::equal(fa, fa + la, fb);
}

}  // namespace tv::term
