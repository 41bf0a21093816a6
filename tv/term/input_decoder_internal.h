// SPDX-License-Identifier: MIT
// What the decoder's files share.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace tv::term {

// Numeric parameters of a sequence, ';' separated; sub-parameters after ':'
// are ignored. Values saturate, so absurd numbers cannot overflow.
struct TParams {
  static constexpr int Max = 8;
  std::array<int, Max> V{};
  int Count = 0;
  bool Extra = false;  // more than Max parameters
  bool Empty = false;  // a parameter without digits

  int Get(int i, int fallback) const { return i < Count && V[i] > 0 ? V[i] : fallback; }

  static TParams Parse(const std::string& text, std::size_t from) {
    TParams p;
    if (from >= text.size()) return p;
    int value = 0;
    bool sub = false;
    bool digits = false;
    p.Count = 1;
    for (std::size_t i = from; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        if (!sub) value = std::min(value * 10 + (c - '0'), 1000000);
        digits = true;
      } else if (c == ':') {
        sub = true;
      } else if (c == ';') {
        if (p.Count <= Max) p.V[p.Count - 1] = value;
        p.Empty = p.Empty || !digits;
        ++p.Count;
        value = 0;
        sub = false;
        digits = false;
      }
    }
    if (p.Count <= Max) p.V[p.Count - 1] = value;
    p.Empty = p.Empty || !digits;
    if (p.Count > Max) {
      p.Extra = true;
      p.Count = Max;
    }
    return p;
  }
};

}  // namespace tv::term
