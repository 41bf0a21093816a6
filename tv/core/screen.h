// SPDX-License-Identifier: MIT
// The screen's cell grid. Views write here; Flush hands the backend one
// update: the runs of cells that differ from what the terminal already
// shows, the only diff of the program. Writes that change nothing leave no
// trace: a redraw of what is shown costs one comparison of the cells
// written, and the flush after it looks at nothing.
#pragma once

#include <vector>

#include "tv/term/backend.h"

namespace tv {

using term::TCell;

// The cells the terminal is to show, and the cursor.
class TScreen {
 public:
  // Of the backend's size, all blank; the backend must outlive the screen.
  explicit TScreen(term::TBackend& backend);
  int Width() const { return W; }   // in cells
  int Height() const { return H; }  // in cells
  // A new size: blank cells, all sent at the next Flush. At least 1 x 1,
  // at most term::MaxColumns x term::MaxRows and term::MaxCells in all.
  void Resize(int width, int height);
  // count cells on row y from column x; the caller has clipped them.
  void Put(int x, int y, const TCell* cells, int count);
  // As Put, in the shadow's colour: a window's shadow shows the characters
  // of the views behind it, dimmed.
  void PutShadow(int x, int y, const TCell* cells, int count);
  // The cell at (x, y) as the views left it; the caller keeps inside the grid.
  const TCell& At(int x, int y) const { return Cells[static_cast<std::size_t>(y) * W + x]; }
  // Where the cursor goes at the next Flush, and how it looks; outside the
  // screen it is hidden.
  void SetCursor(term::TCursor cursor);
  // Sends the changed cells and the cursor, everything after a Resize;
  // nothing when nothing changed. What the backend holds back is sent again
  // with the next Flush.
  void Flush();
  term::TBackend& Backend() { return Term; }        // the terminal the cells go to
  static constexpr std::uint8_t ShadowAttr = 0x08;  // dark grey on black, for PutShadow

 private:
  term::TBackend& Term;
  int W = 0;
  int H = 0;
  std::vector<TCell> Cells;
  std::vector<TCell> Shown;
  // Per row, the columns [lo, hi) changed since the last Flush; outside
  // them Cells equals Shown.
  std::vector<int> DirtyLo, DirtyHi;
  bool ShownValid = false;
  void Changed(int y, int from, int to);
  std::vector<term::TRun> Runs;  // of the update being made
  term::TCursor Cur, ShownCur;
  bool CursorValid = false;
};

}  // namespace tv
