// SPDX-License-Identifier: MIT
#include "tv/term/headless.h"

#include <algorithm>
#include <string_view>

#include "tv/term/keys.h"
#include "tv/term/unicode.h"

namespace tv::term {

// Plays a script of input against an in-memory grid of cells, so a program can run with no
// terminal. The Push methods build inputs, checkpoints and pauses, and Enqueue puts them in one
// queue that ReadEvent consumes from the front. Update copies changed runs into the grid through
// Draw, which is what a checkpoint then sees. Time is simulated: Clock moves only as ReadEvent
// takes inputs and pauses. Sizes below 1 become 1, so the grid has at least one cell.
THeadlessBackend::THeadlessBackend(int width, int height)
    : W(std::max(width, 1)),
      H(std::max(height, 1)),
      Cells(static_cast<std::size_t>(W) * H, TCell{' ', 0x07}) {}

// While a checkpoint runs, InsertAt starts at 0 and grows with each push, so two pushes land at
// positions 0 and 1 and keep their order ahead of the older items.
void THeadlessBackend::Enqueue(TItem item) {
  if (InsertAt >= 0)
    Queue.insert(Queue.begin() + InsertAt++, std::move(item));
  else
    Queue.push_back(std::move(item));
}

void THeadlessBackend::Push(const TInput& input) { Enqueue(input); }

void THeadlessBackend::PushKey(std::uint16_t keyCode, std::uint8_t shift) {
  TInput in;
  in.What = TInput::Kind::Key;
  in.KeyCode = keyCode;
  in.CharCode = static_cast<std::uint8_t>(keyCode & 0xFF);
  in.Shift = shift;
  Push(in);
}

namespace {

// The key events of text as typed or pasted.
void PushTyped(THeadlessBackend& t, std::string_view text, bool paste) {
  TPaste mark = paste ? TPaste::First : TPaste::None;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = NextCluster(text, i);
    std::string_view piece = text.substr(i, next - i);
    if (paste && piece == "\r\n") piece = "\n";
    if (paste && piece == "\r") piece = "\n";
    // A cluster comes whole in one key, as from the input decoder, which
    // drops one too long for a key.
    if (piece.size() <= TKeyText::Capacity) {
      TInput in;
      in.What = TInput::Kind::Key;
      const auto b = static_cast<std::uint8_t>(piece[0]);
      // Only a single printable ASCII byte gets a code: "a" gives 0x61, while a pasted "\n" or an
      // accented letter gives 0 and is carried by Text alone.
      in.KeyCode = piece.size() == 1 && b >= 0x20 && b < 0x7F ? b : 0;
      in.CharCode = static_cast<std::uint8_t>(in.KeyCode);
      in.Paste = mark;
      in.Text.Assign(piece);
      t.Push(in);
      // Moves on only after a key was pushed, so a dropped cluster at the start leaves First for
      // the next one.
      if (paste) mark = TPaste::More;
    }
    i = next;
  }
}

}  // namespace

void THeadlessBackend::PushText(std::string_view text) { PushTyped(*this, text, false); }

void THeadlessBackend::PushPaste(std::string_view text) { PushTyped(*this, text, true); }

void THeadlessBackend::PushMouse(TInput::Kind kind, int x, int y, std::uint8_t buttons,
                                 std::uint8_t button) {
  TInput in;
  in.What = kind;
  in.X = x;
  in.Y = y;
  in.Buttons = buttons;
  in.Button = button;
  Push(in);
}

void THeadlessBackend::PushClick(int x, int y) {
  PushMouse(TInput::Kind::MouseDown, x, y, mbLeftButton, mbLeftButton);
  PushMouse(TInput::Kind::MouseUp, x, y, 0, mbLeftButton);
}

void THeadlessBackend::PushDoubleClick(int x, int y) {
  PushClick(x, y);
  PushClick(x, y);
}

void THeadlessBackend::PushResize(int width, int height) {
  TInput in;
  in.What = TInput::Kind::Resize;
  in.Size = {std::max(width, 1), std::max(height, 1)};
  Push(in);
}

void THeadlessBackend::PushCheckpoint(std::function<void()> check) { Enqueue(std::move(check)); }

void THeadlessBackend::PushPause(std::uint32_t ms) { Enqueue(TPause{ms}); }

void THeadlessBackend::Draw(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= H) return;
  for (int i = 0; i < count; ++i) {
    const int cx = x + i;
    if (cx < 0 || cx >= W) continue;
    Cells[static_cast<std::size_t>(y) * W + cx] = cells[i];
    // Counts only cells that landed on the screen, not those cut off at its edges.
    ++CellsDrawn;
  }
}

bool THeadlessBackend::Update(const TUpdate& update) {
  for (int i = 0; i < update.RunCount; ++i) {
    const TRun& r = update.Runs[i];
    if (r.Y >= update.Height) continue;
    const std::size_t row = static_cast<std::size_t>(r.Y) * static_cast<std::size_t>(update.Width);
    // A run that starts beyond the grid's width gives a negative count, for which Draw does
    // nothing.
    Draw(r.X0, r.Y, update.Cells + row + r.X0, std::min(r.X1, update.Width) - r.X0);
  }
  Cur = update.Cursor;
  ++Flushes;
  return true;
}

bool THeadlessBackend::ReadEvent(TInput& input, int timeoutMs) {
  while (!Queue.empty()) {
    TItem item = std::move(Queue.front());
    // The item leaves the queue before it is handled, so index 0 is the next script item when a
    // checkpoint pushes.
    Queue.pop_front();
    if (auto* check = std::get_if<std::function<void()>>(&item)) {
      InsertAt = 0;
      try {
        (*check)();
      } catch (...) {
        // Reset on a throw too, or later pushes would still go to the front of the script.
        InsertAt = -1;
        throw;
      }
      InsertAt = -1;
      continue;
    }
    if (auto* pause = std::get_if<TPause>(&item)) {
      // A wait shorter than the pause times out and leaves the rest of it.
      if (timeoutMs >= 0 && static_cast<std::uint32_t>(timeoutMs) < pause->Ms) {
        Clock += static_cast<std::uint32_t>(timeoutMs);
        Queue.emplace_front(TPause{pause->Ms - static_cast<std::uint32_t>(timeoutMs)});
        return false;
      }
      Clock += pause->Ms;
      continue;
    }
    input = std::get<TInput>(item);
    Clock += StepMs;
    input.TimeMs = Clock;
    // The new size takes effect when the input is read, not when it is pushed, so earlier script
    // items still see the old screen.
    if (input.What == TInput::Kind::Resize) {
      W = input.Size.Width;
      H = input.Size.Height;
      Cells.assign(static_cast<std::size_t>(W) * H, TCell{' ', 0x07});
    }
    return true;
  }
  throw TScriptEnd{};
}

}  // namespace tv::term
