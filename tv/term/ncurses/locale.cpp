// SPDX-License-Identifier: MIT
#include <langinfo.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "tv/term/ncurses/locale_internal.h"

namespace tv::term::detail {

bool IsUtf8Codeset(const char* codeset) {
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool IsAsciiCodeset(const char* codeset) {
  // A null name counts as ASCII here but not as UTF-8 above, so the backend then writes narrow
  // text yet leaves locale input off.
  return codeset == nullptr || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
         std::strcmp(codeset, "ASCII") == 0;
}

bool Utf8Locale() { return IsUtf8Codeset(nl_langinfo(CODESET)); }

bool AsciiLocale() { return IsAsciiCodeset(nl_langinfo(CODESET)); }

std::string LocaleBytes(char32_t cp) {
  std::string bytes;
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(cp), &state);
  // A nonzero shift state after the conversion means the bytes would leave the terminal in another
  // set, so they are refused like a failed conversion.
  if (n == static_cast<std::size_t>(-1) || n == 0 || std::mbsinit(&state) == 0) return bytes;
  bytes.assign(buf, n);
  // The cast matters where char is signed: 0xE9 would be -23 and pass for a control. Code point 0
  // converts to one zero byte and is dropped here.
  for (const char b : bytes)
    if (static_cast<unsigned char>(b) < 0x20 || b == 0x7F) return {};
  return bytes;
}

}  // namespace tv::term::detail
