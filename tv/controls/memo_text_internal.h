// SPDX-License-Identifier: MIT
// How the memo reads its text: characters and their columns, escapes for
// bytes that cannot be shown, what may be typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tv/term/unicode.h"

namespace tv::memotext {

// A byte that is no UTF-8, or a control, shows as \xHH: four columns a byte.
bool Escaped(const term::TUtf8Char& c);

// One character of a line's text: where it ends and the columns it takes.
struct TUnit {
  std::size_t End;
  int Width;
};

// The character at byte i of text, which stands at column col: a cluster,
// a tab up to the next stop, or an escaped code point or byte.
TUnit UnitAt(std::string_view text, std::size_t i, int col, int tab);

// The \xHH form of bytes.
std::string EscapeBytes(std::string_view bytes);

// Whether byte i starts a blank.
bool BlankAt(std::string_view text, std::size_t i);

// What may be typed or pasted into a memo: valid UTF-8 without controls
// other than tabs and line breaks; a line break as lineBreak.
std::string Typeable(std::string_view text, std::string_view lineBreak);

}  // namespace tv::memotext
