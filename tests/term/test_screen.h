// SPDX-License-Identifier: MIT
// A screen for tests of the output path: cells put into it, and the update
// of what differs from what the terminal was last sent, made as the
// framework's screen makes it (runs in the order of the screen, a wide
// character whole in one).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tv/term/backend.h"

namespace tv::term::testing {

class TTestScreen {
 public:
  TTestScreen(int width, int height)
      : W(width),
        H(height),
        Cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
        Shown(Cells.size()) {}

  // cells on row y from column x, cut to the screen.
  void Put(int x, int y, const std::vector<TCell>& cells) {
    if (y < 0 || y >= H) return;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int cx = x + static_cast<int>(i);
      if (cx >= 0 && cx < W) At(cx, y) = cells[i];
    }
  }
  void SetCursor(TCursor cursor) { Cur = cursor; }
  // What the terminal shows is unknown: the next update has every cell.
  void Forget() { Known = false; }
  // The update of what changed since Sent.
  const TUpdate& Make() {
    Runs.clear();
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W;) {
        if (Known && At(x, y) == Shown[Index(x, y)]) {
          ++x;
          continue;
        }
        int end = x + 1;
        while (end < W && (!Known || !(At(end, y) == Shown[Index(end, y)]))) ++end;
        const int from = x > 0 && At(x, y).IsTrail() ? x - 1 : x;
        if (end < W && At(end - 1, y).IsWide()) ++end;
        Runs.push_back({y, from, end});
        x = end;
      }
    }
    Update = {W,
              H,
              Cells.data(),
              Known ? Shown.data() : nullptr,
              Runs.data(),
              static_cast<int>(Runs.size()),
              Cur};
    return Update;
  }
  // The terminal shows the cells now.
  void Sent() {
    Shown = Cells;
    Known = true;
  }
  TCell& At(int x, int y) { return Cells[Index(x, y)]; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x);
  }
  int W, H;
  std::vector<TCell> Cells, Shown;
  std::vector<TRun> Runs;
  TCursor Cur;
  TUpdate Update;
  bool Known = false;
};

}  // namespace tv::term::testing
