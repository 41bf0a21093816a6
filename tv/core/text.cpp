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

namespace {

// The letter a key names: the one of its Alt code, or the text it types.
std::string_view Letter(const TEvent& event, char& alt) {
  alt = GetAltChar(event.KeyCode);
  if (alt != 0) return {&alt, 1};
  return event.Text.View();
}

}  // namespace

bool AltLetter(const TEvent& event) {
  if (event.What != evKeyDown) return false;
  if (GetAltChar(event.KeyCode) != 0) return true;
  // Letters beyond ASCII have no Alt code: Alt and the letter typed.
  if ((event.KeyShift & kbAltShift) == 0 || event.Text.Empty()) return false;
  const term::TUtf8Char c = term::DecodeUtf8(event.Text.View(), 0);
  return c.Valid && term::IsLetter(c.Cp);
}

bool HotKeyHit(std::string_view hot, const TEvent& event, bool plain) {
  if (hot.empty() || event.What != evKeyDown || (event.KeyShift & kbCtrlShift) != 0) return false;
  char alt;
  const std::string_view letter = Letter(event, alt);
  // With Alt always; the letter alone only where the caller allows it.
  const bool hit = AltLetter(event) || (plain && (event.KeyShift & kbAltShift) == 0);
  return hit && term::SameLetter(hot, letter);
}

std::string_view KeyLetter(const TEvent& event, char (&buf)[1]) { return Letter(event, buf[0]); }

}  // namespace tv
