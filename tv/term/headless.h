// SPDX-License-Identifier: MIT
// A backend without a terminal: an in-memory screen of any size and a
// scripted input queue. Checkpoints in the queue run when the program asks
// for its next input, so they see the screen as it was just sent; what a
// checkpoint pushes comes next, before the rest of the script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include "tv/term/backend.h"

namespace tv::term {

// Thrown by ReadEvent when the script is used up, to end the run.
struct TScriptEnd {};

// The in-memory terminal: a screen of width x height cells and a script.
class THeadlessBackend : public TBackend {
 public:
  // All blank, the cursor hidden at (0, 0), the script empty.
  explicit THeadlessBackend(int width = 80, int height = 25);

  // Script. Each input advances the clock by StepMs.

  // Appends one input to the script.
  void Push(const TInput& input);
  // A key; its character is the low byte of keyCode.
  void PushKey(std::uint16_t keyCode, std::uint8_t shift = 0);
  // UTF-8 text typed, a key for each grapheme cluster as a terminal's
  // decoded input has it (an ASCII character with its code, others with
  // key code 0 and their text).
  void PushText(std::string_view text);
  // Text pasted (the keys a bracketed paste gives): as PushText, marked as
  // a paste, its tabs and line breaks as the texts "\t" and "\n".
  void PushPaste(std::string_view text);
  // One mouse input, as TInput describes it.
  void PushMouse(TInput::Kind kind, int x, int y, std::uint8_t buttons, std::uint8_t button);
  // Press and release of the left button at (x, y).
  void PushClick(int x, int y);
  void PushDoubleClick(int x, int y);  // two clicks, close enough in time to count as one
  // A new terminal size: the screen is blank in it, as after a real resize.
  void PushResize(int width, int height);
  // Runs check when the program asks for the input after everything before it.
  void PushCheckpoint(std::function<void()> check);
  // Lets the clock run: the next input arrives ms later.
  void PushPause(std::uint32_t ms);
  bool ScriptDone() const { return Queue.empty(); }     // every input has been read
  std::size_t Pending() const { return Queue.size(); }  // inputs, checkpoints and pauses left

  // What the "terminal" shows.
  const TCell& At(int x, int y) const { return Cells[static_cast<std::size_t>(y) * W + x]; }
  int Width() const { return W; }                // in cells
  int Height() const { return H; }               // in cells
  const TCursor& Cursor() const { return Cur; }  // as the last update left it
  int CursorX() const { return Cur.X; }          // where the cursor was last set
  int CursorY() const { return Cur.Y; }          // where the cursor was last set
  bool CursorVisible() const { return Cur.Shape != TCursorShape::Hidden; }  // as last set
  bool CursorBlock() const { return Cur.Shape == TCursorShape::Block; }     // as last set
  bool Restored() const { return WasRestored; }  // Restore has been called
  // Counters for tests of the output path.
  std::uint64_t CellsDrawn = 0;
  std::uint64_t Flushes = 0;  // updates sent
  std::uint32_t StepMs = 10;  // how far the clock moves for each input

  // count cells on row y from column x put on the screen directly, as an
  // update would (for pictures made without a program); cut to the screen.
  void Draw(int x, int y, const TCell* cells, int count);
  // The cursor set directly, as an update would.
  void SetCursor(TCursor cursor) { Cur = cursor; }

  TTermSize Size() override { return {W, H}; }
  // Takes every update at once.
  bool Update(const TUpdate& update) override;
  // Throws TScriptEnd once the script is used up.
  bool ReadEvent(TInput& input, int timeoutMs) override;
  std::uint32_t NowMs() override { return Clock; }
  void Restore() override { WasRestored = true; }

 private:
  struct TPause {
    std::uint32_t Ms;
  };
  using TItem = std::variant<TInput, std::function<void()>, TPause>;
  void Enqueue(TItem item);
  std::deque<TItem> Queue;
  // While a checkpoint runs: where its pushes go; -1 otherwise.
  std::ptrdiff_t InsertAt = -1;
  int W, H;
  std::vector<TCell> Cells;
  TCursor Cur;
  bool WasRestored = false;
  std::uint32_t Clock = 1000;
};

}  // namespace tv::term
