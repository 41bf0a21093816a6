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
  // Backends report no more than the limits; a size beyond them is cut to
  // them, the rows first, rather than allocated.
  W = std::clamp(width, 1, term::MaxColumns);
  H = std::clamp(height, 1,
                 static_cast<int>(std::min<long long>(term::MaxRows, term::MaxCells / W)));
  Cells.resize(static_cast<std::size_t>(W) * H);
  Shown.resize(Cells.size());
  term::FillCells(Cells.data(), static_cast<int>(Cells.size()), ' ', 0x07);
  term::FillCells(Shown.data(), static_cast<int>(Shown.size()), ' ', 0x07);
  DirtyLo.assign(static_cast<std::size_t>(H), W);
  DirtyHi.assign(static_cast<std::size_t>(H), 0);
  // The terminal's contents are unknown after a resize: send everything.
  ShownValid = false;
  CursorValid = false;
}

void TScreen::Changed(int y, int from, int to) {
  // Sealing may have changed the cell on either side.
  const auto yi = static_cast<std::size_t>(y);
  DirtyLo[yi] = std::min(DirtyLo[yi], std::max(from - 1, 0));
  DirtyHi[yi] = std::max(DirtyHi[yi], std::min(to + 1, W));
}

namespace {

bool SameCells(const TCell* a, const TCell* b, int n) {
  // Short runs (a label, a field) are compared here, long ones by memcmp.
  if (n > 16) return std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(TCell)) == 0;
  for (int i = 0; i < n; ++i)
    if (a[i].Word() != b[i].Word()) return false;
  return true;
}

}  // namespace

void TScreen::Put(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= H) return;
  const int from = std::max(x, 0), to = std::min(x + count, W);
  if (from >= to) return;
  TCell* row = &Cells[static_cast<std::size_t>(y) * W];
  const TCell* src = cells + (from - x);
  // Until the next Flush everything is sent anyway: no comparison.
  if (ShownValid && SameCells(row + from, src, to - from)) return;
  std::memcpy(row + from, src, static_cast<std::size_t>(to - from) * sizeof(TCell));
  // A clip, a view in front or the owner's edge may cut a wide character.
  term::SealRun(row, W, from, to);
  Changed(y, from, to);
}

void TScreen::PutShadow(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= H) return;
  const int from = std::max(x, 0), to = std::min(x + count, W);
  if (from >= to) return;
  TCell* row = &Cells[static_cast<std::size_t>(y) * W];
  std::uint32_t changed = 0;
  for (int i = from; i < to; ++i) {
    const std::uint32_t was = row[i].Word();
    term::StoreCell(row + i, cells[i - x].Glyph, ShadowAttr);
    changed |= was ^ row[i].Word();
  }
  if (changed == 0 && ShownValid) return;
  term::SealRun(row, W, from, to);
  Changed(y, from, to);
}

void TScreen::SetCursor(term::TCursor cursor) {
  // A cursor outside the screen is hidden, wherever it was to be.
  Cur = cursor.X < 0 || cursor.Y < 0 || cursor.X >= W || cursor.Y >= H ? term::TCursor{} : cursor;
}

void TScreen::Flush() {
  Runs.clear();
  for (int y = 0; y < H; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    const std::size_t row = yi * static_cast<std::size_t>(W);
    int x = ShownValid ? DirtyLo[yi] : 0;
    const int hi = ShownValid ? DirtyHi[yi] : W;
    while (x < hi) {
      if (ShownValid && Cells[row + x] == Shown[row + x]) {
        ++x;
        continue;
      }
      int end = ShownValid ? x + 1 : hi;
      while (end < hi && !(Cells[row + end] == Shown[row + end])) ++end;
      // A wide character goes out whole, also when one half changed.
      const int from = x > 0 && Cells[row + x].IsTrail() ? x - 1 : x;
      if (end < W && Cells[row + end - 1].IsWide()) ++end;
      Runs.push_back({y, from, end});
      x = end;
    }
  }
  // Drawing moves the terminal's cursor, so it is placed again after any output.
  const bool cursorChanged = !CursorValid || !(Cur == ShownCur);
  if (Runs.empty() && !cursorChanged) return;
  const term::TUpdate update{W,
                             H,
                             Cells.data(),
                             ShownValid ? Shown.data() : nullptr,
                             Runs.data(),
                             static_cast<int>(Runs.size()),
                             Cur};
  // Held back: Shown stays what the terminal shows, and the rows keep
  // their changed spans for the next Flush.
  if (!Term.Update(update)) return;
  for (const term::TRun& r : Runs)
    std::copy(
        Cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r.Y) * W + r.X0),
        Cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r.Y) * W + r.X1),
        Shown.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r.Y) * W + r.X0));
  std::fill(DirtyLo.begin(), DirtyLo.end(), W);
  std::fill(DirtyHi.begin(), DirtyHi.end(), 0);
  ShownValid = true;
  ShownCur = Cur;
  CursorValid = true;
}

}  // namespace tv
