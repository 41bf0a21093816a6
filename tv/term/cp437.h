// SPDX-License-Identifier: MIT
// Code page 437: every byte has a glyph, so no text byte is ever sent to a
// terminal as a control character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/term/unicode.h"

namespace tv::term {

// The Unicode code point of a code page 437 byte's glyph.
char32_t Cp437ToUnicode(std::uint8_t byte);
// The printable code page 437 byte (0x20..0xFF, not 0x7F) for a code point, or -1.
int UnicodeToCp437(char32_t cp);
// The glyphs of code page 437 bytes, in UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// Drops invalid sequences and characters that code page 437 lacks.
std::string Utf8ToCp437(std::string_view text);

}  // namespace tv::term
