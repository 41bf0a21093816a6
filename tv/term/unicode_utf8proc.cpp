// SPDX-License-Identifier: MIT
// The character properties of the native build, from utf8proc.
#include <utf8proc.h>

#include <algorithm>

#include "tv/term/unicode_internal.h"

namespace tv::term::props {

// Walks pairs of neighbouring code points from pos until utf8proc reports a break, or returns the
// text's size when none comes. CodeAt decodes at pos unconditionally, so pos must lie before the
// end.
std::size_t ClusterEnd(std::string_view text, std::size_t pos) {
  const std::size_t n = text.size();
  // Carried from pair to pair, because some breaks depend on more than two code points: regional
  // indicators join in twos, so a third one starts a new cluster. Starting from 0 is right only at
  // a cluster boundary.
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

TCharProps Props(char32_t cp) {
  const auto c = static_cast<utf8proc_int32_t>(cp);
  const utf8proc_property_t* p = utf8proc_get_property(c);
  TCharProps out;
  out.Width = utf8proc_charwidth(c);
  // Terminals join the conjoining vowels and final consonants of Hangul to
  // the syllable, and give spacing marks their column.
  if (p->boundclass == UTF8PROC_BOUNDCLASS_V || p->boundclass == UTF8PROC_BOUNDCLASS_T)
    out.Width = 0;
  else if (out.Width == 0 && p->category == UTF8PROC_CATEGORY_MC)
    out.Width = 1;
  // Conjoining Hangul vowels and finals end up neither Plain nor Continues, though their width is
  // 0. U+0301, an extending mark, gets width 0, Plain false and Continues true.
  out.Plain = p->boundclass == UTF8PROC_BOUNDCLASS_OTHER;
  switch (p->boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_ZWJ:
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
    case UTF8PROC_BOUNDCLASS_E_MODIFIER:
      out.Continues = true;
      break;
    default:
      break;
  }
  return out;
}

bool IsSpaceSeparator(char32_t cp) {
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

char32_t Upper(char32_t cp) {
  // Unicode's simple mapping leaves "ß" as it is (its capital is "SS");
  // utf8proc gives the rare "ẞ", which the browser's does not.
  if (cp == 0xDF) return cp;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp)));
}

namespace {

// The canonical decomposition of a case-folded text; false when it is not
// valid UTF-8 or longer than the room given.
bool Folded(std::string_view s, utf8proc_int32_t* out, utf8proc_ssize_t room,
            utf8proc_ssize_t& len) {
  // The return value is the length needed, even when it exceeds room, or a negative error code;
  // beyond room the contents of out are incomplete.
  len = utf8proc_decompose(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                           static_cast<utf8proc_ssize_t>(s.size()), out, room,
                           static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD));
  return len >= 0 && len <= room;
}

}  // namespace

// Compares the folded decompositions, so "ß" and "SS" both become "ss" and match. A text that
// folds to more than 32 code points matches nothing, not even itself.
bool SameFolded(std::string_view a, std::string_view b) {
  constexpr utf8proc_ssize_t kRoom = 32;
  utf8proc_int32_t fa[kRoom], fb[kRoom];
  utf8proc_ssize_t la = 0, lb = 0;
  if (!Folded(a, fa, kRoom, la) || !Folded(b, fb, kRoom, lb)) return false;
  // The lengths go first, since std::equal takes its count from fa alone.
  return la == lb && std::equal(fa, fa + la, fb);
}

char32_t Composed(std::string_view character) {
  constexpr utf8proc_ssize_t kRoom = 16;
  utf8proc_int32_t buf[kRoom];
  // Decomposing first brings composed and loose spellings to one canonical order. Empty or invalid
  // input, or more than 16 code points, gives 0.
  const utf8proc_ssize_t n = utf8proc_decompose(
      reinterpret_cast<const utf8proc_uint8_t*>(character.data()),
      static_cast<utf8proc_ssize_t>(character.size()), buf, kRoom, UTF8PROC_DECOMPOSE);
  if (n <= 0 || n > kRoom) return 0;
  // Composes in place and returns the new length: "e" with U+0301 shrinks from 2 to 1 and gives
  // U+00E9, while "x" with U+0301 stays at 2 and gives 0.
  const utf8proc_ssize_t m = utf8proc_normalize_utf32(buf, n, UTF8PROC_COMPOSE);
  return m == 1 ? static_cast<char32_t>(buf[0]) : 0;
}

}  // namespace tv::term::props
