// SPDX-License-Identifier: MIT
// The one terminal writer: an update of the screen (the changed runs and
// what the terminal shows now) and the cursor in, the bytes that show them
// out, for a terminal described by a plain set of capabilities. It asks no
// terminal, terminfo or locale: a backend fills the capabilities, the writer
// plans the moves, the colour changes and the order of the runs, keeping the
// terminal's pen (its cursor, colours and cursor shape) between updates.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tv/term/backend.h"
#include "tv/term/cell.h"

namespace tv::term {

// An attribute's look in the standard sequences: what it switches on, and
// its colours as the parameters of a colour sequence ("97" for "\x1b[97m").
struct TAttrLook {
  bool Bold = false;       // ESC [ 1 m
  bool Dim = false;        // ESC [ 2 m
  bool Underline = false;  // ESC [ 4 m
  bool Reverse = false;    // ESC [ 7 m
  std::string Fg;          // foreground parameters; empty: the terminal's own
  std::string Bg;          // background parameters; empty: the terminal's own
};

// What shows a character outside UTF-8: its bytes, and whether they are of
// the terminal's line-drawing set; no bytes: a placeholder shows instead.
struct TNarrowText {
  std::string_view Bytes;    // the bytes to send
  bool LineDrawing = false;  // sent inside the line-drawing set
};

// What the writer may send a terminal. Every sequence is plain bytes,
// padding removed; an empty one is one the terminal lacks.
struct TTermCaps {
  // The absolute move to column x of row y, for a terminal whose move is
  // not the standard ESC [ y ; x H (which is used, and combined with the
  // shorter moves below, when this is empty).
  std::function<std::string(int x, int y)> Goto;
  bool ColumnMove = false;      // ESC [ n G: to a column of the row
  bool RowMove = false;         // ESC [ n d: to a row in the column
  bool RelativeMoves = false;   // ESC [ n A, B, C, D: up, down, right, left
  bool ReverseIndex = false;    // ESC M: a row up (it scrolls only at the top)
  bool LineFeed = false;        // a newline goes straight down, as the tty passes it
  bool Tabs = false;            // a tab goes to the next of the stops every 8 columns
  bool CarriageReturn = false;  // a carriage return goes to the left margin
  std::string Back;             // a column left (cub1)

  // Colours: StandardLooks, the looks combine into one ESC [ ... m that
  // changes only what differs; else Full[a] sets attribute a from any state.
  bool StandardLooks = false;
  std::array<TAttrLook, 256> Looks;   // per classic attribute, with StandardLooks
  std::array<std::string, 256> Full;  // per classic attribute, without

  // Characters: UTF-8, or else what Narrow gives for a character's code
  // point (0 for one of several code points), wide or not.
  bool Utf8 = true;
  std::function<TNarrowText(char32_t cp, bool wide)> Narrow;  // see Utf8
  std::string LineDrawingOn;                                  // into the line-drawing set (smacs)
  std::string LineDrawingOff;                                 // out of it again (rmacs)

  // The cursor.
  std::string Hide;        // hidden (civis)
  std::string ShowNormal;  // shown, normal (cnorm)
  std::string ShowBlock;   // shown as a block (overwrite mode)
  // Shown in the shape it had when it was hidden; empty: one of the others.
  std::string ShowAgain;

  // The bottom right cell: AutoMargin without EatNewline, writing it
  // scrolls, so it is written elsewhere and pushed into place by inserting
  // characters or a line.
  bool AutoMargin = false;                 // am
  bool EatNewline = false;                 // xenl
  std::array<std::string, 2> InsertChars;  // [n - 1] inserts n characters
  std::string InsertOn;                    // insert mode on (smir)...
  std::string InsertOff;                   // ...and off (rmir)
  std::string InsertLine;                  // a line inserted above the cursor's

  // Synchronized output: an update that draws cells goes between these, so
  // that the terminal shows it whole, never half drawn.
  std::string SyncBegin;
  std::string SyncEnd;  // see SyncBegin
};

// The standard sequences a modern emulator understands (the page's): the
// standard moves, tabs and carriage return, 16 colours, the cursor's shape
// (a blinking underline normally, a blinking block in overwrite mode),
// UTF-8, no automatic margin (switched off at the start) and synchronized
// output.
TTermCaps StandardCaps();

// Turns updates into bytes for one terminal.
class TTermWriter {
 public:
  // For a terminal of cols x rows cells with these capabilities; nothing of
  // its state is known yet.
  TTermWriter(TTermCaps caps, int cols, int rows);
  // The capabilities. Those that depend on the tty's modes (LineFeed, Tabs,
  // CarriageReturn) may change between updates; the looks may not.
  TTermCaps& Caps() { return C; }
  // A new size of the terminal; its state is unknown then.
  void Resize(int cols, int rows);
  // The terminal's state is unknown (it was resized, reset, given back):
  // the next bytes set position, colours and cursor from scratch.
  void Forget();
  // Appends to out the bytes that bring the terminal from update.Shown to
  // update.Cells, the cursor placed last. Cells beyond the terminal's size
  // are left out. Nothing is appended when nothing changes.
  void Write(const TUpdate& update, std::string& out);

 private:
  int Move(int fromX, int fromY, int attr, int x, int y, std::string* out) const;
  int Column(int fromX, int x, int y, int attr, std::string* out) const;
  int Sgr(int from, int to, std::string* out) const;
  int AttrLen(int from, int to) const;
  int RewriteLen(int y, int from, int to, int attr, int limit) const;
  // The cell at (x, y) as the update wants it, and as the terminal shows it.
  const TCell& Want(int x, int y) const { return U->Cells[Index(x, y)]; }
  const TCell& Showing(int x, int y) const;
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(U->Width) +
           static_cast<std::size_t>(x);
  }
  // Whether the cell at (x, y) is still to be sent. Runs never touch: only
  // the bottom right cell's rows may have been written out of turn.
  bool Pending(int x, int y) const {
    if (U->Shown == nullptr) return true;
    const TCell& want = Want(x, y);
    if (want == U->Shown[Index(x, y)]) return false;
    return !CornerWritten || !(want == Showing(x, y));
  }
  // The pen to (x, y), and to attr; most calls find it there already.
  void MoveTo(int x, int y) {
    if (x != OutX || y != OutY) MoveFar(x, y);
  }
  void SetAttr(std::uint8_t attr) {
    if (attr != OutAttr) ChangeAttr(attr);
  }
  void MoveFar(int x, int y);
  void ChangeAttr(std::uint8_t attr);
  void AppendGlyph(const TCell& c);
  void AppendNarrow(const TCell& c);
  void LineDrawing(bool on);
  int EmitCell(int x, int y);
  void EmitCorner(int at, int cells);
  void AppendRow(int y);
  bool CollectRuns();
  int StepCost(int x, int y, int attr, const TRun& r) const;
  int FinishCost(int x, int y, int attr) const;
  int EndX(const TRun& r) const { return r.X1 < Cols ? r.X1 : -1; }
  int EndAttr(const TRun& r) const { return Want(r.X1 - 1, r.Y).Attr; }
  int StartAttr(const TRun& r) const { return Want(r.X0, r.Y).Attr; }
  int StepAt(int from, int j) const;
  int FinishAt(int from) const;
  int PlanCost(const int* order, int n) const;
  void Greedy(int hold, int* order) const;
  void PlanOrder();
  void PlaceCursor();

  TTermCaps C;
  int Cols, Rows;
  // Per attribute (StandardLooks): which foreground and background
  // parameters it has, as the first attribute with the same ones.
  std::array<std::uint8_t, 256> FgId{}, BgId{};

  // The pen: the terminal's cursor (-1: not known, or at the right margin
  // waiting to wrap), the attribute it writes with (-1: not known), the
  // cursor's shape (-1: not known) and the one it had when last hidden,
  // and whether the line-drawing set is on (-1: not known).
  int OutX = -1, OutY = -1, OutAttr = -1;
  std::optional<TCursorShape> Shape, HiddenFrom;
  int AcsOn = -1;

  // The update being written.
  const TUpdate* U = nullptr;
  std::string* Out = nullptr;
  int VisibleCols = 0, VisibleRows = 0;  // of the update, within the terminal
  bool CursorShows = false;              // the cursor is shown, on the terminal
  // The runs of the update as sent, joined where rewriting a gap costs less
  // than moving over it, and the order they go in.
  static constexpr int kMaxRuns = 32;
  static constexpr int kMaxNearest = 12;  // nearest first costs the square of the runs
  TRun Runs[kMaxRuns];
  int RunOrder[kMaxRuns] = {};
  int RunCount = 0;
  // For a few runs (up to kMaxNearest), what each step costs: Step[0][j]
  // from the pen to run j, Step[i + 1][j] from the end of run i; Finish[0]
  // and Finish[i + 1] from there to the cursor.
  // -1 where not worked out yet.
  mutable int Step[kMaxNearest + 1][kMaxNearest] = {};
  mutable int Finish[kMaxNearest + 1] = {};
  // Cells already written by this update out of the order of the screen:
  // the terminal shows Cells there, Shown elsewhere.
  std::vector<TRun> Written;
  bool CornerWritten = false;  // the bottom right cell's rows are among them
};

}  // namespace tv::term
