// SPDX-License-Identifier: MIT
#include "tv/core/text.h"

#include "tv/term/unicode.h"

namespace tv {

int CStrLen(std::string_view s) {
  int n = 0;
  for (std::size_t i = 0; i <= s.size();) {
    const std::size_t tilde = std::min(s.find('~', i), s.size());
    n += term::TextWidth(s.substr(i, tilde - i));
    i = tilde + 1;
  }
  return n;
}

std::string_view HotKey(std::string_view s) {
  const auto p = s.find('~');
  if (p == std::string_view::npos || p + 1 >= s.size() || s[p + 1] == '~') return {};
  return s.substr(p + 1, term::NextCluster(s, p + 1) - (p + 1));
}

bool HotKeyHit(std::string_view hot, const TEvent& event, bool plain) {
  if (hot.empty() || event.What != evKeyDown) return false;
  if (const char alt = GetAltChar(event.KeyCode); alt != 0)
    return term::SameLetter(hot, std::string_view(&alt, 1));
  if (!plain || event.CharCode == 0 || event.CharCode >= 0x80) return false;
  const char c = static_cast<char>(event.CharCode);
  return term::SameLetter(hot, std::string_view(&c, 1));
}

}  // namespace tv
