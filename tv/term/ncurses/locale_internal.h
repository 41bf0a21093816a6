// SPDX-License-Identifier: MIT
// What the locale says about the terminal: whether it shows and sends
// UTF-8, or another character set, in which the ncurses backend writes
// what that set has and draws the rest otherwise.
#pragma once

#include <string>

namespace tv::term::detail {

// By the name nl_langinfo(CODESET) gives (null where it gives none).
bool IsUtf8Codeset(const char* codeset);
// The C locale's character set, plain ASCII: no byte beyond it is a
// character there, so what a terminal sends beyond it can only be UTF-8.
bool IsAsciiCodeset(const char* codeset);

// The same of the locale's LC_CTYPE now.
bool Utf8Locale();
bool AsciiLocale();

// The bytes of code point cp in the locale's character set, or none where
// it has no such character. Bytes that would act on the terminal (a
// control, a shift of a stateful character set) do not count as showing it.
std::string LocaleBytes(char32_t cp);

}  // namespace tv::term::detail
