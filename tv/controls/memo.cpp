// SPDX-License-Identifier: MIT
#include "tv/controls/memo.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "tv/controls/memo_text_internal.h"
#include "tv/controls/scroll_bar.h"
#include "tv/core/group.h"
#include "tv/term/unicode.h"

namespace tv {

// Edits UTF-8 text held in a gap buffer and shows it in a scrolling view. Positions are byte
// offsets, and the walkers that step by unit from a line's start or a cluster's turn them into
// characters and columns. Key, paste and command edits reach the buffer through Replace, which
// records the single undo step and places the cursor. After a change to the text or cursor,
// TrackCursor must run to scroll, set the bars and draw, then UpdateCommands to match the commands
// to the selection, clipboard and undo state.
std::string& Clipboard() {
  // Constructed on the first call, so it can be used whatever the order of static initialisation.
  static std::string clipboard;
  return clipboard;
}

// Lines (or columns) a notch of the wheel moves the text.
constexpr int kWheelCells = 3;

using memotext::BlankAt;
using memotext::EscapeBytes;
using memotext::Escaped;
using memotext::TUnit;
using memotext::Typeable;
using memotext::UnitAt;

TMemo::TMemo(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar) {
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
  // The wheel has to be in the mask for HandleEvent to get it; the bars report their changes by
  // broadcast.
  EventMask |= evBroadcast | evMouseWheel;
  UpdateBars();
}

PPalette TMemo::GetPalette() const {
  static const TPalette palette{26, 27};
  return &palette;
}

// A '\r' counts as part of the break only when a '\n' follows it: in a last line that ends at
// Buffer.Length() it stays text. The test end > start keeps an empty line from looking at the byte
// before its start.
std::size_t TMemo::ContentEnd(std::size_t line) const {
  const std::size_t start = Buffer.LineStart(line);
  const std::size_t end = Buffer.LineEnd(line);
  if (end < Buffer.Length() && end > start && Buffer.At(end - 1) == '\r') return end - 1;
  return end;
}

// The view owns no bytes, so a TLine must be fetched again after the buffer is edited.
TMemo::TLine TMemo::Line(std::size_t line) {
  const std::size_t start = Buffer.LineStart(line);
  return {start, Buffer.View(start, ContentEnd(line))};
}

// A tab's width depends on the column it starts in, so the line is walked from its start. With
// TabSize 8, the 'c' of "ab\tc" is at column 8: two letters, then a tab six columns wide. A pos
// inside the line break gives the column of the text's end.
int TMemo::ColumnOf(std::size_t pos) {
  const TLine l = Line(Buffer.LineOf(pos));
  const std::size_t to = std::min(pos - l.Start, l.Text.size());
  const int tab = std::max(TabSize, 1);
  int col = 0;
  for (std::size_t i = 0; i < to;) {
    const TUnit u = UnitAt(l.Text, i, col, tab);
    col += u.Width;
    i = u.End;
  }
  return col;
}

std::size_t TMemo::PosAtColumn(std::size_t line, int col) {
  const TLine l = Line(line);
  const int tab = std::max(TabSize, 1);
  int c = 0;
  for (std::size_t i = 0; i < l.Text.size();) {
    const TUnit u = UnitAt(l.Text, i, c, tab);
    // A column inside a wide character or a tab gives that character's start: in "ab\tc" with
    // TabSize 8, column 5 gives offset 2, the tab. A unit of no width can never cover a column and
    // is passed over.
    if (col < c + u.Width) return l.Start + i;
    c += u.Width;
    i = u.End;
  }
  return l.Start + l.Text.size();
}

// A pos past the text is taken to its end, and one between '\r' and '\n' to before the '\r', so
// the cursor cannot split a line break.
std::size_t TMemo::Snap(std::size_t pos) {
  pos = std::min(pos, Buffer.Length());
  const std::size_t line = Buffer.LineOf(pos);
  const TLine l = Line(line);
  const std::size_t off = std::min(pos - l.Start, l.Text.size());
  if (off == 0 || off == l.Text.size()) return l.Start + off;
  // From a cluster's start before pos, character by character.
  std::size_t i = term::PrevCluster(l.Text, off);
  const int tab = std::max(TabSize, 1);
  for (;;) {
    // Only End is used here, so the column passed can be 0. An end beyond off means that pos lies
    // inside this unit; an end at off means that pos is already a boundary.
    const std::size_t end = UnitAt(l.Text, i, 0, tab).End;
    if (end > off) return l.Start + i;
    if (end == off) return pos;
    i = end;
  }
}

std::size_t TMemo::PrevChar(std::size_t pos) {
  const std::size_t line = Buffer.LineOf(pos);
  const TLine l = Line(line);
  // From a line's start the step goes to before the whole break: in "ab\r\ncd" from 4 to 2.
  // Backspace therefore removes "\r\n" in one go.
  if (pos <= l.Start) return line > 0 ? ContentEnd(line - 1) : 0;
  const std::size_t off = std::min(pos - l.Start, l.Text.size());
  std::size_t i = term::PrevCluster(l.Text, off);
  const int tab = std::max(TabSize, 1);
  for (;;) {
    const std::size_t end = UnitAt(l.Text, i, 0, tab).End;
    // The unit that reaches off is the one before pos. One cluster can hold several units, hence
    // the walk from the cluster's start.
    if (end >= off) return l.Start + i;
    i = end;
  }
}

std::size_t TMemo::NextChar(std::size_t pos) {
  const std::size_t line = Buffer.LineOf(pos);
  const TLine l = Line(line);
  // At the end of the text, or within the break, the step is to the next line's start; on the last
  // line it stops at the buffer's end.
  if (pos >= l.Start + l.Text.size())
    return line + 1 < Buffer.LineCount() ? Buffer.LineStart(line + 1) : Buffer.Length();
  return l.Start + UnitAt(l.Text, pos - l.Start, 0, std::max(TabSize, 1)).End;
}

// Skips blanks, then the word before them: in "foo bar  " from 9 to 7, then to 4. From a line's
// start it only goes to the end of the line above.
std::size_t TMemo::WordLeft(std::size_t pos) {
  const std::size_t line = Buffer.LineOf(pos);
  const TLine l = Line(line);
  if (pos <= l.Start) return line > 0 ? ContentEnd(line - 1) : 0;
  std::size_t off = std::min(pos - l.Start, l.Text.size());
  const auto prev = [&](std::size_t at) { return PrevChar(l.Start + at) - l.Start; };
  while (off > 0 && BlankAt(l.Text, prev(off))) off = prev(off);
  while (off > 0 && !BlankAt(l.Text, prev(off))) off = prev(off);
  return l.Start + off;
}

// Skips the rest of the word, then the blanks after it: in "foo bar" from 0 to 3, then to 4. From
// a line's end it goes to the first non-blank of the next line, and on the last line it stays.
std::size_t TMemo::WordRight(std::size_t pos) {
  std::size_t line = Buffer.LineOf(pos);
  TLine l = Line(line);
  std::size_t off = std::min(pos - l.Start, l.Text.size());
  const int tab = std::max(TabSize, 1);
  if (off == l.Text.size()) {
    if (line + 1 >= Buffer.LineCount()) return l.Start + off;
    l = Line(++line);
    off = 0;
  } else {
    while (off < l.Text.size() && !BlankAt(l.Text, off)) off = UnitAt(l.Text, off, 0, tab).End;
  }
  while (off < l.Text.size() && BlankAt(l.Text, off)) off = UnitAt(l.Text, off, 0, tab).End;
  return l.Start + off;
}

std::size_t TMemo::SelStart() const { return std::min(Anchor, CurPos); }

std::size_t TMemo::SelEnd() const { return std::max(Anchor, CurPos); }

// The ends may come in either order: Anchor takes from and the cursor takes to, while SelStart and
// SelEnd sort them.
void TMemo::SetSelection(std::size_t from, std::size_t to) {
  Anchor = Snap(from);
  CurPos = Snap(to);
  Goal = -1;
  TrackCursor();
  UpdateCommands();
}

// Takes pos as it is, so callers pass an offset that is already a character's start. It neither
// scrolls nor draws: TrackCursor has to follow. Closing the undo step makes typing after a move a
// new edit.
void TMemo::MoveTo(std::size_t pos, bool extend, bool keepGoal) {
  CurPos = pos;
  if (!extend) Anchor = pos;
  if (!keepGoal) Goal = -1;
  UndoOpen = false;
}

// The text is read again after Buffer.Assign, to find its line break, so it must not be a view
// into this memo's own buffer.
void TMemo::SetText(std::string_view text) {
  Buffer.Assign(text);
  CurPos = Anchor = 0;
  Delta = {0, 0};
  Goal = -1;
  UndoValid = UndoOpen = false;
  UndoRemoved.clear();
  UndoInserted.clear();
  Modified = false;
  const std::size_t lf = text.find('\n');
  // The first break decides for the whole text: "a\r\nb" has its '\n' at 2 and a '\r' at 1, so
  // Enter will type "\r\n". The test lf > 0 covers a text that begins with '\n'.
  LineBreak = lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
  // The widest line, for the horizontal bar: measured once here, and then
  // on the cursor's line as it is edited.
  Widest = 0;
  const int tab = std::max(TabSize, 1);
  for (std::size_t line = 0; line < Buffer.LineCount(); ++line) {
    const TLine l = Line(line);
    int col = 0;
    for (std::size_t i = 0; i < l.Text.size();) {
      const TUnit u = UnitAt(l.Text, i, col, tab);
      col += u.Width;
      i = u.End;
    }
    Widest = std::max(Widest, col);
  }
  TrackCursor();
  UpdateCommands();
}

// The undo record says that UndoInserted now stands at UndoAt where UndoRemoved stood. It is
// updated before the buffer changes, because the removed bytes are read from there. The text must
// not be a view into Buffer, as the erase comes before the insert.
void TMemo::Replace(std::size_t from, std::size_t to, std::string_view text, bool typing) {
  // An edit joins the last one only if both are typing, nothing closed the step in between, and it
  // touches the end of what was inserted. With UndoAt 5 and "abc" inserted, that end is 8.
  const bool carryOn = typing && UndoOpen && UndoValid;
  if (carryOn && from == UndoAt + UndoInserted.size()) {
    // Typing on, or deleting forward from where typing stopped.
    UndoRemoved += Buffer.Text(from, to);
    UndoInserted.append(text);
  } else if (carryOn && text.empty() && from < to && to == UndoAt + UndoInserted.size()) {
    // Deleting backwards over what was typed, and on before it.
    if (from >= UndoAt) {
      // With UndoAt 5 and "abc" inserted, deleting 7 to 8 leaves "ab". These bytes were never in
      // the text before the edit, so they do not go into UndoRemoved.
      UndoInserted.resize(from - UndoAt);
    } else {
      // Only the bytes before UndoAt are original text. They go in front of what was removed
      // earlier, so that UndoRemoved stays in text order.
      UndoRemoved.insert(0, Buffer.Text(from, UndoAt));
      UndoInserted.clear();
      UndoAt = from;
    }
  } else {
    UndoAt = from;
    UndoRemoved = Buffer.Text(from, to);
    UndoInserted.assign(text);
  }
  UndoValid = true;
  Buffer.Erase(from, to - from);
  Buffer.Insert(from, text);
  // The cursor after the new text, at the end of its character: what
  // follows may have joined it (a letter typed before a lone accent).
  const std::size_t after = from + text.size();
  const std::size_t snapped = Snap(after);
  // When the cursor is pushed past a joined character it no longer stands at the end of
  // UndoInserted, so the next typed text starts a new undo step.
  CurPos = Anchor = snapped == after ? after : NextChar(snapped);
  Goal = -1;
  Modified = true;
  UndoOpen = typing;
}

bool TMemo::DeleteSelection() {
  if (!HasSelection()) return false;
  // Not marked as typing, so the deletion is an undo step of its own.
  Replace(SelStart(), SelEnd(), {});
  return true;
}

void TMemo::Type(std::string_view text, bool overwrite) {
  if (text.empty()) return;
  if (HasSelection()) {
    // Closing the step first makes typing over a selection start a new one, which the keys after
    // it then carry on.
    UndoOpen = false;
    Replace(SelStart(), SelEnd(), text, true);
    return;
  }
  std::size_t to = CurPos;
  const std::size_t line = Buffer.LineOf(CurPos);
  // Overwriting never eats a line break: at the end of the text, or when the text itself holds a
  // '\n', to stays at CurPos and the text is inserted.
  if (overwrite && CurPos < ContentEnd(line) && text.find('\n') == std::string_view::npos) {
    const TLine l = Line(line);
    // An accent typed after its letter joins it rather than replacing the
    // next character.
    if (!term::Joins(l.Text.substr(0, CurPos - l.Start), text)) to = NextChar(CurPos);
  }
  Replace(CurPos, to, text, true);
}

void TMemo::InsertText(std::string_view text) {
  const std::string add = Typeable(text, LineBreak);
  UndoOpen = false;
  // Text with nothing typeable in it still deletes the selection.
  Replace(SelStart(), SelEnd(), add);
  TrackCursor();
  UpdateCommands();
}

bool TMemo::Copy() {
  if (!HasSelection()) return false;
  Clipboard() = Buffer.Text(SelStart(), SelEnd());
  UpdateCommands();
  return true;
}

bool TMemo::Clear() {
  if (!DeleteSelection()) return false;
  TrackCursor();
  UpdateCommands();
  return true;
}

// Clear runs only if Copy took something, so the selection is not deleted without being in the
// clipboard.
bool TMemo::Cut() { return Copy() && Clear(); }

bool TMemo::Paste() {
  if (Clipboard().empty()) return false;
  // The clipboard holds a memo's bytes: they go in as they were taken.
  UndoOpen = false;
  Replace(SelStart(), SelEnd(), Clipboard());
  TrackCursor();
  UpdateCommands();
  return true;
}

// After the swap the record describes the reverse edit. If "cat" was replaced by "dog", the first
// call puts "cat" back and leaves "dog" in UndoRemoved, so a second call brings "dog" back.
bool TMemo::Undo() {
  if (!UndoValid) return false;
  const std::size_t at = UndoAt;
  Buffer.Erase(at, UndoInserted.size());
  Buffer.Insert(at, UndoRemoved);
  std::swap(UndoRemoved, UndoInserted);
  CurPos = Anchor = at + UndoInserted.size();
  Goal = -1;
  // Typing after an undo must not be added to the swapped record.
  UndoOpen = false;
  Modified = true;
  TrackCursor();
  UpdateCommands();
  return true;
}

// Scrolling is set around both calls because HandleEvent reads both bars on a change. The vertical
// bar is set first, and its echo would otherwise copy the horizontal bar's old value into Delta.X.
void TMemo::UpdateBars() {
  Scrolling = true;
  const int lines = static_cast<int>(std::min<std::size_t>(Buffer.LineCount(), INT_MAX));
  if (VScrollBar != nullptr)
    VScrollBar->SetParams(Delta.Y, 0, std::max(0, lines - Size.Y), std::max(1, Size.Y - 1), 1);
  if (HScrollBar != nullptr)
    HScrollBar->SetParams(Delta.X, 0, std::max(0, Widest + 1 - Size.X), std::max(1, Size.X / 2), 1);
  Scrolling = false;
}

// Clamps, so callers may pass values out of range. The extra column leaves room for the cursor
// after the widest line: with Widest 100 and Size.X 80, Delta.X goes up to 21 and column 100 shows
// in the last cell, 79.
void TMemo::ScrollTo(int x, int y) {
  const int lines = static_cast<int>(std::min<std::size_t>(Buffer.LineCount(), INT_MAX));
  Delta.X = std::clamp(x, 0, std::max(0, Widest + 1 - Size.X));
  Delta.Y = std::clamp(y, 0, std::max(0, lines - Size.Y));
  UpdateBars();
  DrawView();
}

// Finds the cursor's column and the line's width in one walk. Widest must be raised before
// ScrollTo, which clamps with it; it does not shrink again until SetText.
void TMemo::TrackCursor() {
  const std::size_t line = Buffer.LineOf(CurPos);
  const TLine l = Line(line);
  // The cursor's line is measured whole: it may have grown past the widest.
  const std::size_t off = CurPos - l.Start;
  const int tab = std::max(TabSize, 1);
  int col = 0, cursor = 0;
  for (std::size_t i = 0; i < l.Text.size();) {
    if (i == off) cursor = col;
    const TUnit u = UnitAt(l.Text, i, col, tab);
    col += u.Width;
    i = u.End;
  }
  // The walk stops before the end of the text, so a cursor there, or on an empty line, is placed
  // here.
  if (off >= l.Text.size()) cursor = col;
  Widest = std::max(Widest, col);
  const int y = static_cast<int>(std::min<std::size_t>(line, INT_MAX));
  TPoint d = Delta;
  if (y < d.Y) d.Y = y;
  if (y >= d.Y + Size.Y) d.Y = y - Size.Y + 1;
  if (cursor < d.X) d.X = cursor;
  // Scrolls just far enough: with Size.X 80 and Delta.X 0, a cursor at column 85 gives Delta.X 6
  // and shows in cell 79.
  if (cursor >= d.X + Size.X) d.X = cursor - Size.X + 1;
  ScrollTo(d.X, d.Y);
}

// Has to run after a change to the selection, the clipboard, the undo record or the view's state.
// Without the state bits tested here all five commands are disabled.
void TMemo::UpdateCommands() {
  const bool on = GetState(sfSelected | sfActive);
  const auto set = [](std::uint16_t command, bool enable) {
    if (enable)
      EnableCommand(command);
    else
      DisableCommand(command);
  };
  set(cmCut, on && HasSelection());
  set(cmCopy, on && HasSelection());
  set(cmClear, on && HasSelection());
  set(cmPaste, on && !Clipboard().empty());
  set(cmUndo, on && UndoValid);
}

void TMemo::Draw() {
  const auto normal = static_cast<std::uint8_t>(GetColor(1));
  const auto selected = static_cast<std::uint8_t>(GetColor(2));
  const std::size_t selFrom = SelStart(), selTo = SelEnd();
  const int tab = std::max(TabSize, 1);
  const int right = Delta.X + Size.X;
  TDrawBuffer b;
  for (int row = 0; row < Size.Y; ++row) {
    b.MoveChar(0, ' ', normal, Size.X);
    const std::size_t line = static_cast<std::size_t>(Delta.Y) + static_cast<std::size_t>(row);
    if (line < Buffer.LineCount()) {
      const TLine l = Line(line);
      int col = 0;
      std::size_t i = 0;
      // Only what lies left of the view is measured, and nothing right of it.
      while (i < l.Text.size() && col < right) {
        const TUnit u = UnitAt(l.Text, i, col, tab);
        // Units of no width and those wholly left of the view draw nothing, but are still walked,
        // since the columns after them depend on it.
        if (u.Width > 0 && col + u.Width > Delta.X) {
          const std::size_t at = l.Start + i;
          const auto color = at >= selFrom && at < selTo ? selected : normal;
          // A character cut by the left edge shows its columns from there
          // (a wide one as a blank), one cut by the right edge up to it.
          const int skip = std::max(Delta.X - col, 0);
          // A wide character at column 9 with Delta.X 10 gives skip 1, x 0 and width 1. With
          // Delta.X 0 and Size.X 10 it gives skip 0, x 9 and a width cut to 1.
          const int x = col + skip - Delta.X;
          const int width = std::min(u.Width - skip, Size.X - x);
          const std::string_view unit = l.Text.substr(i, u.End - i);
          if (unit[0] == '\t')
            b.MoveChar(x, ' ', color, width);
          else if (Escaped(term::DecodeUtf8(unit, 0)))
            b.MoveStr(x, EscapeBytes(unit), color, width, skip);
          else
            b.MoveStr(x, unit, color, width, skip);
        }
        col += u.Width;
        i = u.End;
      }
      // A selected line break shows as one selected cell after the text.
      const std::size_t end = l.Start + l.Text.size();
      // The test on i makes sure that the walk reached the end of the text, so that col is the
      // line's true width. The last line has no break to show.
      if (i == l.Text.size() && line + 1 < Buffer.LineCount() && end >= selFrom && end < selTo &&
          col >= Delta.X && col < right)
        b.MoveChar(col - Delta.X, ' ', selected, 1);
    }
    WriteLine(0, row, Size.X, 1, b);
  }
  const int y = static_cast<int>(std::min<std::size_t>(Buffer.LineOf(CurPos), INT_MAX));
  // After a scroll by wheel or bar the cursor may be outside the view, so these can be negative or
  // beyond Size.
  SetCursor(ColumnOf(CurPos) - Delta.X, y - Delta.Y);
}

void TMemo::MouseTrack(TEvent& event) {
  const int lines = static_cast<int>(std::min<std::size_t>(Buffer.LineCount(), INT_MAX));
  const auto at = [&](TPoint m) {
    // Held beyond an edge, the text scrolls a line or a column a report.
    TPoint d = Delta;
    if (m.Y < 0) --d.Y;
    if (m.Y >= Size.Y) ++d.Y;
    if (m.X < 0) --d.X;
    if (m.X >= Size.X) ++d.X;
    if (d != Delta) ScrollTo(d.X, d.Y);
    const int y = std::clamp(m.Y, 0, std::max(Size.Y - 1, 0)) + Delta.Y;
    const int x = std::clamp(m.X, 0, std::max(Size.X - 1, 0)) + Delta.X;
    // A point below the text counts as on the last line; this needs LineCount to be at least 1.
    return PosAtColumn(static_cast<std::size_t>(std::min(y, lines - 1)), x);
  };
  const std::size_t pos = at(MakeLocal(event.Where));
  if (event.Double) {
    // The word (or the run of blanks) under the pointer.
    const std::size_t line = Buffer.LineOf(pos);
    const std::size_t start = Buffer.LineStart(line), end = ContentEnd(line);
    const std::string_view text = Line(line).Text;
    // At the end of the line blank is false, so a double click past "foo bar" selects "bar".
    const bool blank = pos < end && BlankAt(text, pos - start);
    std::size_t from = pos, to = pos;
    while (from > start && BlankAt(text, PrevChar(from) - start) == blank) from = PrevChar(from);
    while (to < end && BlankAt(text, to - start) == blank) to = NextChar(to);
    Anchor = from;
    CurPos = to;
    Goal = -1;
    UndoOpen = false;
    TrackCursor();
    ClearEvent(event);
    return;
  }
  MoveTo(pos, false);
  TrackCursor();
  // The auto reports keep the text scrolling while the button is held still beyond an edge. The
  // anchor stays where the first click put it.
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    MoveTo(at(MakeLocal(event.Where)), true);
    TrackCursor();
  }
  ClearEvent(event);
}

void TMemo::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast) {
    // The null test comes first because a missing bar is null too, and a broadcast without a
    // sender would match it.
    if (event.InfoPtr == nullptr || (event.InfoPtr != HScrollBar && event.InfoPtr != VScrollBar))
      return;
    if (event.Command == cmScrollBarClicked) {
      Select();
    } else if (event.Command == cmScrollBarChanged && !Scrolling) {
      // Delta is taken straight from the bars, not through ScrollTo, which would set them again.
      Delta.X = HScrollBar != nullptr ? HScrollBar->Value : Delta.X;
      Delta.Y = VScrollBar != nullptr ? VScrollBar->Value : Delta.Y;
      DrawView();
    }
    return;
  }
  if (event.What == evMouseWheel) {
    // The view moves, the cursor stays, as with the bars; focused or not.
    if (State & sfDisabled) return;
    // Up and left move towards the start: from Delta.Y 10 a notch up gives 7. ScrollTo stops at
    // either end.
    const int step = (event.Wheel & (mwUp | mwLeft)) != 0 ? -kWheelCells : kWheelCells;
    if ((event.Wheel & (mwLeft | mwRight)) != 0)
      ScrollTo(Delta.X + step, Delta.Y);
    else
      ScrollTo(Delta.X, Delta.Y + step);
    ClearEvent(event);
    return;
  }
  // The bars and the wheel are handled above, so they work without the selection; the mouse,
  // commands and keys below need it.
  if (!(State & sfSelected) || (State & sfDisabled)) return;
  if (event.What == evMouseDown) {
    MouseTrack(event);
    UpdateCommands();
    return;
  }
  if (event.What == evCommand) {
    switch (event.Command) {
      case cmCut:
        Cut();
        break;
      case cmCopy:
        Copy();
        break;
      case cmPaste:
        Paste();
        break;
      case cmUndo:
        Undo();
        break;
      case cmClear:
        Clear();
        break;
      default:
        // A command that is not for the memo leaves uncleared, for other views. The five above are
        // cleared even when they had nothing to do.
        return;
    }
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  const bool extend = (event.KeyShift & kbShift) != 0;
  const std::size_t line = Buffer.LineOf(CurPos);
  const std::size_t lines = Buffer.LineCount();
  // Up and Down keep to the column they started from.
  const auto vertical = [&](std::size_t to) {
    // The column is read before MoveTo changes CurPos. Starting at column 20, a line of 5 columns
    // puts the cursor at its end, but Goal stays 20 for the next line.
    const int goal = Goal >= 0 ? Goal : ColumnOf(CurPos);
    MoveTo(PosAtColumn(to, goal), extend, true);
    Goal = goal;
  };
  const int page = std::max(Size.Y - 1, 1);
  switch (event.KeyCode) {
    case kbLeft:
      MoveTo(PrevChar(CurPos), extend);
      break;
    case kbRight:
      MoveTo(NextChar(CurPos), extend);
      break;
    case kbUp:
      if (line > 0)
        vertical(line - 1);
      else
        MoveTo(0, extend);
      break;
    case kbDown:
      if (line + 1 < lines)
        vertical(line + 1);
      else
        MoveTo(Buffer.Length(), extend);
      break;
    case kbPgUp:
      // The view moves a page with the cursor, so that the rows around it
      // stay where they were.
      Delta.Y = std::max(Delta.Y - page, 0);
      vertical(line - std::min<std::size_t>(line, static_cast<std::size_t>(page)));
      break;
    case kbPgDn:
      // May go past the end for now; TrackCursor brings it back. With 100 lines and 25 rows, 90
      // becomes 114, then 99 for the cursor's line, and is clamped to 75.
      Delta.Y += page;
      vertical(std::min(line + static_cast<std::size_t>(page), lines - 1));
      break;
    case kbHome:
      MoveTo(Buffer.LineStart(line), extend);
      break;
    case kbEnd:
      MoveTo(ContentEnd(line), extend);
      break;
    case kbCtrlHome:
    case kbCtrlPgUp:
      MoveTo(0, extend);
      break;
    case kbCtrlEnd:
    case kbCtrlPgDn:
      MoveTo(Buffer.Length(), extend);
      break;
    case kbCtrlLeft:
      MoveTo(WordLeft(CurPos), extend);
      break;
    case kbCtrlRight:
      MoveTo(WordRight(CurPos), extend);
      break;
    case kbBack:
      // A selection is deleted alone, as its own undo step; single characters are marked as
      // typing, so a run of them is undone at once.
      if (!DeleteSelection() && CurPos > 0) Replace(PrevChar(CurPos), CurPos, {}, true);
      break;
    case kbDel:
      if (!DeleteSelection() && CurPos < Buffer.Length())
        Replace(CurPos, NextChar(CurPos), {}, true);
      break;
    case kbIns:
      SetState(sfCursorIns, !(State & sfCursorIns));
      break;
    case kbEnter:
      Type(LineBreak, false);
      // Closes the step after the break, so that one undo takes back at most the typing up to and
      // including one Enter.
      UndoOpen = false;
      break;
    case kbTab:
      // Returns before ClearEvent, so the key stays for the owner.
      if (!TabTypes) return;
      Type("\t", false);
      break;
    case kbCtrlA:
      Anchor = 0;
      CurPos = Buffer.Length();
      Goal = -1;
      break;
    case kbCtrlY: {
      // The cursor's line with its break.
      const std::size_t from = Buffer.LineStart(line);
      const std::size_t to = line + 1 < lines ? Buffer.LineStart(line + 1) : Buffer.Length();
      // The last line has no break, so only its text goes. If it is empty nothing is replaced,
      // which keeps the earlier undo record.
      if (from < to) Replace(from, to, {});
      break;
    }
    case kbShiftDel:
    case kbCtrlX:
      Cut();
      break;
    case kbCtrlIns:
    case kbCtrlC:
      Copy();
      break;
    case kbShiftIns:
    case kbCtrlV:
      Paste();
      break;
    case kbCtrlZ:
      Undo();
      break;
    default:
      // Keys without text, and those with Ctrl or Alt held, are left uncleared for other views.
      if (event.Text.Empty() || (event.KeyShift & (kbCtrlShift | kbAltShift))) return;
      if (event.Paste != TPaste::None) {
        // A paste goes in as it comes, its line breaks and tabs too, and
        // is undone as one edit.
        const bool first = event.Paste == TPaste::First;
        if (first) UndoOpen = false;
        const std::string add = Typeable(event.Text.View(), LineBreak);
        // A first part that comes out empty still removes the selection. Each Replace leaves the
        // step open, so the next part joins it.
        if (!add.empty() || (first && HasSelection())) Replace(SelStart(), SelEnd(), add, true);
      } else {
        Type(Typeable(event.Text.View(), LineBreak), (State & sfCursorIns) != 0);
      }
      break;
  }
  TrackCursor();
  UpdateCommands();
  ClearEvent(event);
}

void TMemo::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // The base has already changed State, which UpdateCommands reads. Other bits, such as the
  // sfCursorIns that Ins switches, need neither step.
  if (aState & (sfSelected | sfActive | sfFocused)) {
    UpdateCommands();
    DrawView();
  }
}

void TMemo::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // The limits of Delta and the bars depend on Size, so they are worked out again, with the cursor
  // kept in view.
  TrackCursor();
}

std::size_t TMemo::DataSize() { return sizeof(TMemoData); }

// Modified is left as it is: taking the text out does not count as saving it.
void TMemo::GetData(void* rec) {
  TMemoData data;
  std::memcpy(&data, rec, sizeof data);
  if (data.Text != nullptr) *data.Text = Buffer.Text();
}

void TMemo::SetData(void* rec) {
  TMemoData data;
  std::memcpy(&data, rec, sizeof data);
  // Going through SetText also drops the selection, the undo record and Modified.
  SetText(data.Text != nullptr ? std::string_view(*data.Text) : std::string_view());
}

}  // namespace tv
