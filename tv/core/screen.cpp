// SPDX-License-Identifier: MIT
#include "tv/core/screen.h"

#include <algorithm>
#include <cstring>

namespace tv {

TScreen::TScreen(term::TBackend& backend) : Term(backend) {
  const auto size = backend.Size();
  Resize(size.Width, size.Height);
}

void TScreen::Resize(int width, int height) {
  W = std::max(width, 1);
  H = std::max(height, 1);
  Cells.assign(static_cast<std::size_t>(W) * H, TCell{' ', 0x07});
  Shown.assign(Cells.size(), TCell{' ', 0x07});
  // The terminal's contents are unknown after a resize: send everything.
  ShownValid = false;
  CursorValid = false;
}

void TScreen::Put(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= H) return;
  const int from = std::max(x, 0), to = std::min(x + count, W);
  if (from >= to) return;
  std::copy(cells + (from - x), cells + (to - x),
            Cells.begin() + (static_cast<std::ptrdiff_t>(y) * W + from));
}

void TScreen::PutShadow(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= H) return;
  const int from = std::max(x, 0), to = std::min(x + count, W);
  TCell* row = &Cells[static_cast<std::size_t>(y) * W];
  for (int i = from; i < to; ++i) row[i] = TCell{cells[i - x].Ch, ShadowAttr};
}

void TScreen::SetCursor(int x, int y, bool visible, bool block) {
  Cur.X = x;
  Cur.Y = y;
  Cur.Visible = visible && x >= 0 && y >= 0 && x < W && y < H;
  Cur.Block = block;
}

void TScreen::Flush() {
  static_assert(sizeof(TCell) == 2, "cells are compared as memory");
  bool drawn = false;
  for (int y = 0; y < H; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * W;
    // Most rows have not changed: one comparison of memory tells.
    if (ShownValid &&
        std::memcmp(&Cells[row], &Shown[row], static_cast<std::size_t>(W) * sizeof(TCell)) == 0)
      continue;
    int x = 0;
    while (x < W) {
      if (ShownValid && Cells[row + x] == Shown[row + x]) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < W && !(ShownValid && Cells[row + end] == Shown[row + end])) ++end;
      Term.Draw(x, y, &Cells[row + x], end - x);
      std::copy(Cells.begin() + static_cast<std::ptrdiff_t>(row + x),
                Cells.begin() + static_cast<std::ptrdiff_t>(row + end),
                Shown.begin() + static_cast<std::ptrdiff_t>(row + x));
      drawn = true;
      x = end;
    }
  }
  ShownValid = true;
  const bool cursorChanged = !CursorValid || Cur.X != ShownCur.X || Cur.Y != ShownCur.Y ||
                             Cur.Visible != ShownCur.Visible || Cur.Block != ShownCur.Block;
  // Drawing moves the terminal's cursor, so it is placed again after any output.
  if (drawn || cursorChanged) {
    Term.SetCursor(Cur.X, Cur.Y, Cur.Visible, Cur.Block);
    ShownCur = Cur;
    CursorValid = true;
    Term.Flush();
  }
}

}  // namespace tv
