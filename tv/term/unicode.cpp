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
  utf8proc_int32_t state = 0;
  std::size_t len;
  char32_t prev = CodeAt(text, pos, len);
  std::size_t i = pos + len;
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

namespace {

// What the layout asks of a code point, remembered for the last ones asked
// by their low byte: texts repeat their characters (frames, blocks, a
// script's letters).
struct TCharInfo {
  char32_t Cp = 0;
  std::int8_t Width = 1;
  std::uint8_t Bound = UTF8PROC_BOUNDCLASS_OTHER;
};

const TCharInfo& Info(char32_t cp) {
  thread_local TCharInfo seen[256];
  TCharInfo& s = seen[cp & 0xFF];
  if (s.Cp == cp && cp != 0) return s;
  const auto c = static_cast<utf8proc_int32_t>(cp);
  const utf8proc_property_t* p = utf8proc_get_property(c);
  int w = utf8proc_charwidth(c);
  if (p->boundclass == UTF8PROC_BOUNDCLASS_V || p->boundclass == UTF8PROC_BOUNDCLASS_T)
    w = 0;
  else if (w == 0 && p->category == UTF8PROC_CATEGORY_MC)
    w = 1;
  s.Cp = cp;
  s.Width = static_cast<std::int8_t>(w);
  s.Bound = static_cast<std::uint8_t>(p->boundclass);
  return s;
}

}  // namespace

int CharWidth(char32_t cp) {
  if (cp < 0x7F) return cp >= 0x20 ? 1 : 0;
  return Info(cp).Width;
}

TCodeInfo CodeInfo(char32_t cp) {
  if (cp < 0x80) return {CharWidth(cp), Plain(cp), false};
  const TCharInfo& i = Info(cp);
  const bool continues =
      i.Bound == UTF8PROC_BOUNDCLASS_EXTEND || i.Bound == UTF8PROC_BOUNDCLASS_ZWJ ||
      i.Bound == UTF8PROC_BOUNDCLASS_SPACINGMARK || i.Bound == UTF8PROC_BOUNDCLASS_E_MODIFIER;
  return {i.Width, i.Bound == UTF8PROC_BOUNDCLASS_OTHER, continues};
}

bool Plain(char32_t cp) {
  if (cp < 0x80) return cp >= 0x20 && cp != 0x7F;
  return Info(cp).Bound == UTF8PROC_BOUNDCLASS_OTHER;
}

bool Continues(char32_t cp) {
  if (cp < 0x80) return false;
  switch (Info(cp).Bound) {
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_ZWJ:
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
    case UTF8PROC_BOUNDCLASS_E_MODIFIER:
      return true;
    default:
      return false;
  }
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
