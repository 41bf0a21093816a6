// SPDX-License-Identifier: MIT
#include "tv/controls/memo_text_internal.h"

namespace tv::memotext {

// UnitAt and Typeable both decide by this test: invalid bytes, C0 controls, DEL and 0x80 to 0x9F
// count as escaped. Tab and line breaks count too, so a caller that treats them specially must
// look for them first.
bool Escaped(const term::TUtf8Char& c) {
  return !c.Valid || c.Cp < 0x20 || (c.Cp >= 0x7F && c.Cp < 0xA0);
}

TUnit UnitAt(std::string_view text, std::size_t i, int col, int tab) {
  const auto b = static_cast<unsigned char>(text[i]);
  // Most text is printable ASCII that no combining character follows.
  if (b >= 0x20 && b < 0x7F &&
      (i + 1 == text.size() || static_cast<unsigned char>(text[i + 1]) < 0x80))
    return {i + 1, 1};
  // With tab 4, a tab at column 5 takes 4 - 1 = 3 columns and one at column 8 takes all 4. tab
  // must not be zero.
  if (b == '\t') return {i + 1, tab - col % tab};
  const term::TUtf8Char first = term::DecodeUtf8(text, i);
  // Four columns a byte matches the output of EscapeBytes: U+0085 is two bytes in UTF-8, so it
  // takes eight.
  if (Escaped(first)) return {i + first.Len, 4 * first.Len};
  std::size_t end = term::NextCluster(text, i);
  // A cluster stops before anything shown escaped, which stands alone.
  for (std::size_t k = i + first.Len; k < end;) {
    const term::TUtf8Char c = term::DecodeUtf8(text, k);
    if (Escaped(c)) {
      end = k;
      break;
    }
    k += c.Len;
  }
  return {end, term::ClusterWidth(text.substr(i, end - i))};
}

std::string EscapeBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : bytes) {
    // Unsigned, so that the shift below gives an index from 0 to 15 even for bytes above 0x7F.
    const auto b = static_cast<unsigned char>(ch);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

bool BlankAt(std::string_view text, std::size_t i) {
  const term::TUtf8Char c = term::DecodeUtf8(text, i);
  return c.Valid && term::IsBlank(c.Cp);
}

std::string Typeable(std::string_view text, std::string_view lineBreak) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const term::TUtf8Char c = term::DecodeUtf8(text, i);
    if (c.Valid && c.Cp == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;  // a CR LF is one line break
      continue;
    }
    // The LF after a skipped CR arrives here, so CR LF, a lone CR and a lone LF each give one
    // lineBreak.
    if (c.Valid && (c.Cp == '\n' || c.Cp == '\r'))
      out += lineBreak;
    else if (c.Valid && (c.Cp == '\t' || !Escaped(c)))
      out.append(text.substr(i, c.Len));
    i += c.Len;
  }
  return out;
}

}  // namespace tv::memotext
