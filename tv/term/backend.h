// SPDX-License-Identifier: MIT
// The small interface between the framework and a terminal. The framework
// owns the cell grid and works out what changed, once; a backend is handed
// the update whole (the changed runs and what the terminal shows now), sends
// it, and reads input.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tv/term/cell.h"
#include "tv/term/keys.h"
#include "tv/term/printable.h"

namespace tv::term {

// A terminal size in cells.
struct TTermSize {
  int Width = 0;   // columns
  int Height = 0;  // rows
};

// The largest screen: as many columns and rows as a terminal's size can
// say (16 bits each), and no more cells in all than the few grids of a
// screen (the framework's and a backend's) hold in a 32-bit program's
// memory, as in the browser. A backend refuses a terminal beyond them.
constexpr int MaxColumns = 65535;
constexpr int MaxRows = 65535;
constexpr long long MaxCells = 1LL << 24;

// Empty for a size within the limits; else a message naming it (what: the
// terminal it was reported by) and the limit it breaks.
inline std::string SizeError(std::string_view what, TTermSize size) {
  const long long cells = static_cast<long long>(size.Width) * size.Height;
  if (size.Width <= MaxColumns && size.Height <= MaxRows && cells <= MaxCells) return {};
  return std::string(what) + " is " + std::to_string(size.Width) + "x" +
         std::to_string(size.Height) + " cells, more than a screen can have (at most " +
         std::to_string(MaxColumns) + " columns, " + std::to_string(MaxRows) + " rows and " +
         std::to_string(MaxCells) + " cells)";
}

// How the cursor looks: hidden, the normal one, or a block (overwrite mode).
enum class TCursorShape : std::uint8_t { Hidden, Normal, Block };

// Where the cursor stands (cells, 0-based) and how it looks.
struct TCursor {
  int X = 0;                                                         // column
  int Y = 0;                                                         // row
  TCursorShape Shape = TCursorShape::Hidden;                         // hidden, normal or block
  friend bool operator==(const TCursor&, const TCursor&) = default;  // all three
};

// The cells [X0, X1) of row Y.
struct TRun {
  int Y = 0;   // row
  int X0 = 0;  // first column
  int X1 = 0;  // one past the last column
};

// One update of the screen: the cells it is to show, what the terminal
// shows now, the runs of cells that differ, in the order of the screen (a
// wide character whole in one), and the cursor.
struct TUpdate {
  int Width = 0;                 // columns of the grids
  int Height = 0;                // rows of the grids
  const TCell* Cells = nullptr;  // Width x Height, row by row: what is to show
  // What the terminal shows, the same size; null when that is not known
  // (at the start, after a resize): the runs then cover every cell.
  const TCell* Shown = nullptr;
  const TRun* Runs = nullptr;  // the changed runs
  int RunCount = 0;            // how many
  TCursor Cursor;              // where the cursor is to stand, and how it looks
};

// One decoded piece of input.
struct TInput {
  // What happened: nothing, a key, a mouse press, release or move, a new
  // size, or a notch of the mouse wheel.
  enum class Kind : std::uint8_t { None, Key, MouseDown, MouseUp, MouseMove, Resize, MouseWheel };
  Kind What = Kind::None;  // which of the fields below count
  // Key: classic key code, its character byte (the low byte: ASCII, else
  // 0), the shift state (kbShift, kbCtrlShift, kbAltShift), what it types
  // as UTF-8, and whether that was pasted.
  std::uint16_t KeyCode = 0;
  std::uint8_t CharCode = 0;    // see KeyCode
  std::uint8_t Shift = 0;       // see KeyCode
  TKeyText Text;                // see KeyCode
  TPaste Paste = TPaste::None;  // see KeyCode
  // Mouse: cell position (0-based; -1 where the report gave none, and
  // possibly beyond the screen) and the buttons held after the event;
  // for MouseDown and MouseUp, Button is the one that changed (mb* bits);
  // for MouseWheel, the way the wheel turned (one mw* bit).
  int X = 0;
  int Y = 0;                 // see X
  std::uint8_t Buttons = 0;  // see X
  std::uint8_t Button = 0;   // see X
  // Resize: the new size.
  TTermSize Size;
  // Milliseconds on a monotonic clock, for double clicks and auto repeat.
  std::uint32_t TimeMs = 0;
};

// Raised by a backend that cannot start (no terminal, unusable TERM...).
// The message is one line, meant for the user; what in it came from outside
// (TERM) cannot act on the terminal: it is kept as Printable makes it.
class TTermError : public std::runtime_error {
 public:
  explicit TTermError(std::string_view message)
      : std::runtime_error(Printable(message)) {}  // see above
};

// A terminal as the framework uses it.
class TBackend {
 public:
  virtual ~TBackend() = default;
  // The terminal's size now.
  virtual TTermSize Size() = 0;
  // Sends the update and makes it visible, the cursor placed. Returns false
  // when the backend holds it back (more input is already waiting): the
  // terminal then still shows update.Shown, and the next update includes
  // this one. Not called when nothing changed.
  virtual bool Update(const TUpdate& update) = 0;
  // Waits up to timeoutMs (-1: until input arrives) for one input.
  // Returns false when nothing arrived in time, and at once, instead of
  // waiting, while an update is held back: the caller sends it again first.
  virtual bool ReadEvent(TInput& input, int timeoutMs) = 0;
  // The current time on the clock that TInput::TimeMs uses.
  virtual std::uint32_t NowMs() = 0;
  // Gives the terminal back as it was found. Idempotent.
  virtual void Restore() = 0;
};

}  // namespace tv::term
