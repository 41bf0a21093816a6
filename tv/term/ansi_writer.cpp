// SPDX-License-Identifier: MIT
#include "tv/term/ansi_writer.h"

#include <charconv>

#include "tv/term/cell.h"

namespace tv::term {
namespace {

// The standard colour numbers of the classic colours 0..7 (classic blue is
// 1, the standard one 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

int AppendCellText(std::string& out, const TCell& cell) {
  if (cell.IsTrail()) return 0;
  char buf[4];
  out += CellText(cell, buf);
  return cell.IsWide() ? 2 : 1;
}

std::string AnsiColours(std::uint8_t attr) {
  const int fg = attr & 0x0F, bg = attr >> 4;
  std::string p;
  AppendNumber(p, fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]);
  p += ';';
  AppendNumber(p, bg < 8 ? 40 + kAnsi[bg] : 100 + kAnsi[bg - 8]);
  return p;
}

void TAnsiWriter::MoveTo(int x, int y) {
  if (x == OutX && y == OutY) return;
  Out += "\x1b[";
  if (y == OutY) {
    AppendNumber(Out, x + 1);
    Out += 'G';
  } else {
    AppendNumber(Out, y + 1);
    Out += ';';
    AppendNumber(Out, x + 1);
    Out += 'H';
  }
  OutX = x;
  OutY = y;
}

void TAnsiWriter::SetAttr(std::uint8_t attr) {
  if (attr == OutAttr) return;
  // Only colours: a reset first when nothing is known, so that no bold or
  // underline of someone else's stays on.
  Out += OutAttr < 0 ? "\x1b[0;" : "\x1b[";
  Out += AnsiColours(attr);
  Out += 'm';
  OutAttr = attr;
}

void TAnsiWriter::Cells(int x, int y, const TCell* cells, int count) {
  for (int i = 0; i < count; ++i) {
    // The second cell of a wide character is covered by its first.
    if (cells[i].IsTrail() && i > 0 && cells[i - 1].IsWide()) continue;
    MoveTo(x + i, y);
    SetAttr(cells[i].Attr);
    int columns = AppendCellText(Out, cells[i]);
    if (columns == 0) {
      // A second half alone (the screen sends whole characters): a blank.
      Out += ' ';
      columns = 1;
    }
    OutX += columns;
  }
}

void TAnsiWriter::Cursor(int x, int y, bool visible, bool block) { Want = {x, y, visible, block}; }

std::string TAnsiWriter::Take() {
  const bool drawn = !Out.empty();
  const int shape = Want.Visible ? (Want.Block ? 2 : 1) : 0;
  if (shape != 0) MoveTo(Want.X, Want.Y);
  if (shape != Shape) {
    // DECSCUSR: 1 a blinking block, 3 a blinking underline.
    Out += shape == 0 ? "\x1b[?25l" : shape == 2 ? "\x1b[1 q\x1b[?25h" : "\x1b[3 q\x1b[?25h";
    Shape = shape;
  }
  std::string bytes;
  bytes.swap(Out);
  // Cells in one frame: the emulator shows none of them before it has all.
  if (drawn) bytes = "\x1b[?2026h" + bytes + "\x1b[?2026l";
  return bytes;
}

void TAnsiWriter::Forget() { OutX = OutY = OutAttr = Shape = -1; }

}  // namespace tv::term
