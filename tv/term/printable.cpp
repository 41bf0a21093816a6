// SPDX-License-Identifier: MIT
#include "tv/term/printable.h"

#include <cstddef>
#include <cstdint>

namespace tv::term {
namespace {

// The length of the valid UTF-8 sequence of a printable character at
// text[i], or 0: for a control, DEL, a C1 control, or a broken sequence.
std::size_t PrintableLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return i + k < text.size() ? static_cast<std::uint8_t>(text[i + k]) : 0;
  };
  const std::uint8_t b = at(0);
  if (b < 0x80) return b >= 0x20 && b != 0x7F ? 1 : 0;
  const auto cont = [&](std::size_t k, std::uint8_t lo = 0x80, std::uint8_t hi = 0xBF) {
    const std::uint8_t c = at(k);
    return c >= lo && c <= hi;
  };
  // Two bytes: U+0080..U+009F are the C1 controls.
  if (b == 0xC2) return cont(1, 0xA0) ? 2 : 0;
  if (b >= 0xC3 && b <= 0xDF) return cont(1) ? 2 : 0;
  // Three and four bytes, without overlong forms, surrogates or more than U+10FFFF.
  if (b >= 0xE0 && b <= 0xEF) {
    const bool second = b == 0xE0 ? cont(1, 0xA0) : b == 0xED ? cont(1, 0x80, 0x9F) : cont(1);
    return second && cont(2) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const bool second = b == 0xF0 ? cont(1, 0x90) : b == 0xF4 ? cont(1, 0x80, 0x8F) : cont(1);
    return second && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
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
