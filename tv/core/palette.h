// SPDX-License-Identifier: MIT
// Palettes: short strings of entries, each an index into the owner's palette.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tv {

// Entries are numbered from 1; Len 0 means "no palette of its own": colours
// pass through to the owner unchanged.
struct TPalette {
  std::uint8_t Len = 0;         // the number of entries
  std::uint8_t Data[256] = {};  // entry i at Data[i]; Data[0] is unused

  TPalette() = default;
  TPalette(std::initializer_list<std::uint8_t> entries) { Assign(entries); }  // entries from 1
  // Rewrites the entries in place; never allocates.
  void Assign(std::initializer_list<std::uint8_t> entries) {
    Len = 0;
    for (std::uint8_t e : entries) Data[++Len] = e;
  }
  std::uint8_t operator[](int index) const { return Data[index]; }  // entry index, from 1
};

// What GetPalette returns: palettes are static, never owned by a view.
using PPalette = const TPalette*;
// Two attributes: the normal one in the low byte, the highlight in the high byte.
using TAttrPair = std::uint16_t;

}  // namespace tv
