// SPDX-License-Identifier: MIT
// The character properties that the text functions of unicode.h stand on,
// from one of two sources, chosen when the framework is built: utf8proc in
// the native build (unicode_utf8proc.cpp), the browser's own in the web
// build (unicode_browser.cpp), where utf8proc is not. Internal to tv_term;
// the fast paths for ASCII stay in unicode.cpp, so only other text gets here.
#pragma once

#include <cstddef>
#include <string_view>

#include "tv/term/unicode.h"

namespace tv::term::props {

// A code point of a text for segmentation: an invalid byte is U+FFFD.
inline char32_t CodeAt(std::string_view text, std::size_t at, std::size_t& len) {
  const TUtf8Char c = DecodeUtf8(text, at);
  len = c.Len;
  return c.Cp;
}

// The end of the grapheme cluster that starts at pos (a boundary, before
// the end of the text).
std::size_t ClusterEnd(std::string_view text, std::size_t pos);
// What the layout asks of a code point of U+007F or above: its columns (as
// CharWidth describes), and Plain and Continues as unicode.h describes them.
struct TCharProps {
  int Width = 1;
  bool Plain = true, Continues = false;
};
TCharProps Props(char32_t cp);
// Unicode's general categories: a space separator (Zs); a letter (L*).
bool IsSpaceSeparator(char32_t cp);
bool IsLetter(char32_t cp);
// ToUpper for a code point of U+0080 or above.
char32_t Upper(char32_t cp);
// SameLetter for texts that are not both one ASCII character.
bool SameFolded(std::string_view a, std::string_view b);
// ComposedChar for valid UTF-8 of more than one code point.
char32_t Composed(std::string_view character);

}  // namespace tv::term::props
