// SPDX-License-Identifier: MIT
// Text from outside the program (TERM, a file name, a message made of them)
// as a terminal may show it: a byte that would not print as itself -- a C0
// control, DEL, a C1 control, or part of broken UTF-8 -- is written as \xHH
// (ESC as \x1b; the C1 control U+009B, C2 9B in UTF-8, as \xc2\x9b), so
// nothing reaches the terminal as a command. Printable text is kept as it
// is, backslashes included: escaping twice changes nothing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tv::term {

// The text, each byte that would not print as itself written as \xHH.
std::string Printable(std::string_view text);
// The same, written to out without allocating: also for reporting that
// memory has run out.
void WritePrintable(std::FILE* out, std::string_view text);

}  // namespace tv::term
