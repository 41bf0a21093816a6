// SPDX-License-Identifier: MIT
#include "tv/core/text.h"

namespace tv {

int CStrLen(std::string_view s) {
  int n = 0;
  for (char c : s)
    if (c != '~') ++n;
  return n;
}

char UpCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  // The German lower-case umlauts of code page 437 and their capitals.
  switch (static_cast<unsigned char>(c)) {
    case 0x81:
      return static_cast<char>(0x9A);  // ü
    case 0x84:
      return static_cast<char>(0x8E);  // ä
    case 0x94:
      return static_cast<char>(0x99);  // ö
    default:
      return c;
  }
}

char HotKey(std::string_view s) {
  const auto p = s.find('~');
  if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
  return UpCase(s[p + 1]);
}

}  // namespace tv
