// SPDX-License-Identifier: MIT
#include "tv/term/keys.h"

namespace tv {
namespace {

// Scan codes of A..Z on the classic keyboard.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Only ASCII letters change, whatever the locale; other bytes pass through and fail the callers'
// range tests.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::uint16_t GetAltCode(char c) {
  c = Upper(c);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(kLetterScan[c - 'A'] << 8);
  // The scan codes run on from 0x78, so '3' gives 0x7A00 (kbAlt3); '0' comes after '9', at 0x81,
  // and needs its own case.
  if (c >= '1' && c <= '9') return static_cast<std::uint16_t>((0x78 + (c - '1')) << 8);
  if (c == '0') return kbAlt0;
  if (c == '-') return kbAltMinus;
  if (c == '=') return kbAltEqual;
  if (c == ' ') return kbAltSpace;
  return 0;
}

char GetAltChar(std::uint16_t keyCode) {
  // Ctrl+A (0x1E01) shares its scan code with Alt+A (0x1E00); without this test it would come back
  // as 'A'.
  if ((keyCode & 0xFF) != 0) return 0;
  const std::uint8_t scan = static_cast<std::uint8_t>(keyCode >> 8);
  // Letters come back in upper case, even if GetAltCode was given 'q'.
  for (int i = 0; i < 26; ++i)
    if (kLetterScan[i] == scan) return static_cast<char>('A' + i);
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (keyCode == kbAlt0) return '0';
  if (keyCode == kbAltMinus) return '-';
  if (keyCode == kbAltEqual) return '=';
  if (keyCode == kbAltSpace) return ' ';
  return 0;
}

std::uint16_t GetCtrlCode(char c) {
  c = Upper(c);
  if (c < 'A' || c > 'Z') return 0;
  // For 'c': scan code 0x2E and control character 3 make 0x2E03, kbCtrlC.
  return static_cast<std::uint16_t>((kLetterScan[c - 'A'] << 8) | (c - 'A' + 1));
}

}  // namespace tv
