// SPDX-License-Identifier: MIT
// The small interface between the framework and a terminal. The framework
// owns the cell grid and works out what changed; a backend draws the changed
// cells, places the cursor and reads input.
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
  // A run of count cells on row y from column x, all changed.
  virtual void Draw(int x, int y, const TCell* cells, int count) = 0;
  // block: a block cursor (overwrite mode) rather than the normal one.
  virtual void SetCursor(int x, int y, bool visible, bool block) = 0;
  // Makes the drawing and the cursor visible.
  virtual void Flush() = 0;
  // Waits up to timeoutMs (-1: until input arrives) for one input.
  // Returns false when nothing arrived in time.
  virtual bool ReadEvent(TInput& input, int timeoutMs) = 0;
  // The current time on the clock that TInput::TimeMs uses.
  virtual std::uint32_t NowMs() = 0;
  // Gives the terminal back as it was found. Idempotent.
  virtual void Restore() = 0;
};

}  // namespace tv::term
