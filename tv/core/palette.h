// SPDX-License-Identifier: MIT
// Palettes: short strings of entries, each an index into the owner's palette.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tv {

// Entries are numbered from 1; Len 0 means "no palette of its own": colours
// pass through to the owner unchanged.
struct TPalette {
  std::uint8_t Len = 0;
  std::uint8_t Data[256] = {};

  TPalette() = default;
  TPalette(std::initializer_list<std::uint8_t> entries) { Assign(entries); }
  // Rewrites the entries in place; never allocates.
  void Assign(std::initializer_list<std::uint8_t> entries) {
    Len = 0;
    for (std::uint8_t e : entries) Data[++Len] = e;
  }
  std::uint8_t operator[](int index) const { return Data[index]; }
};

using PPalette = const TPalette*;
// Two attributes: the normal one in the low byte, the highlight in the high byte.
using TAttrPair = std::uint16_t;

}  // namespace tv
