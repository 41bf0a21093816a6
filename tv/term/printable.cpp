// SPDX-License-Identifier: MIT
#include "tv/term/printable.h"

#include <cstddef>
#include <cstdint>

#include "tv/term/unicode.h"

namespace tv::term {
namespace {

// The length of the valid UTF-8 sequence of a printable character at
// text[i], or 0: for a control, DEL, a C1 control, or a broken sequence.
std::size_t PrintableLength(std::string_view text, std::size_t i) {
  const TUtf8Char c = DecodeUtf8(text, i);
  const bool control = c.Cp < 0x20 || (c.Cp >= 0x7F && c.Cp <= 0x9F);
  return c.Valid && !control ? c.Len : 0;
}

template <typename TSink>
void Escape(std::string_view text, TSink&& sink) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < text.size()) {
    // The printable run from i, in one piece.
    std::size_t end = i;
    for (std::size_t n; end < text.size() && (n = PrintableLength(text, end)) > 0;) end += n;
    if (end > i) {
      sink(text.data() + i, end - i);
      i = end;
      continue;
    }
    // One byte at a time: a C1 control (C2 9B) then shows as \xc2\x9b.
    const auto b = static_cast<std::uint8_t>(text[i++]);
    const char escaped[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 0x0F]};
    sink(escaped, sizeof escaped);
  }
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Escape(text, [&](const char* p, std::size_t n) { out.append(p, n); });
  return out;
}

void WritePrintable(std::FILE* out, std::string_view text) {
  Escape(text, [&](const char* p, std::size_t n) { std::fwrite(p, 1, n, out); });
}

}  // namespace tv::term
