// SPDX-License-Identifier: MIT
#include "tv/controls/input_line.h"

#include <algorithm>
#include <cstring>

#include "tv/core/group.h"

namespace tv {

namespace {

// Bytes that may enter the text: code page 437 glyphs, no control character.
bool Typeable(unsigned char c) { return c >= 0x20 && c != 0x7F; }

}  // namespace

TInputLine::TInputLine(const TRect& bounds, int maxLen)
    : TView(bounds),
      Data(new char[static_cast<std::size_t>(std::max(maxLen, 0)) + 1]),
      MaxLen(std::max(maxLen, 0)) {
  Data[0] = '\0';
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
}

TInputLine::~TInputLine() {
  // Out of the owner while still a whole line: leaving gives up the focus,
  // and a history icon then records Data.
  if (Owner != nullptr) Owner->Remove(this);
  delete[] Data;
}

PPalette TInputLine::GetPalette() const {
  static const TPalette palette{19, 19, 20, 21};
  // Disabled: the text in the colour of a disabled cluster item, the
  // arrows in that of a disabled button, as the dialog's other controls.
  static const TPalette disabled{31, 31, 31, 13};
  return (State & sfDisabled) ? &disabled : &palette;
}

namespace {

int TextLen(const char* s) { return static_cast<int>(std::strlen(s)); }

// Columns 0 and Size.X - 1 are margins for the arrows; the text and the
// cursor stay on the columns between.
int Room(const TView& v) { return std::max(v.Size.X - 2, 0); }

}  // namespace

void TInputLine::Draw() {
  const auto color = static_cast<std::uint8_t>(GetColor((State & sfFocused) ? 2 : 1));
  const int len = TextLen(Data);
  const int room = Room(*this);
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.X);
  if (FirstPos < len) b.MoveStr(1, std::string_view(Data + FirstPos), color, room);
  // The selection only shows where the user is working.
  if (State & sfFocused) {
    const int l = std::max(SelStart - FirstPos, 0);
    const int r = std::min(SelEnd - FirstPos, room);
    if (l < r) b.MoveChar(1 + l, 0, static_cast<std::uint8_t>(GetColor(3)), r - l);
  }
  const auto arrows = static_cast<std::uint8_t>(GetColor(4));
  if (FirstPos > 0) b.MoveChar(0, U'◄', arrows, 1);
  if (len - FirstPos > room && Size.X > 1) b.MoveChar(Size.X - 1, U'►', arrows, 1);
  WriteLine(0, 0, Size.X, Size.Y, b);
  // A line of one column has no cell after its left margin: the caret
  // shares that one.
  SetCursor(std::min(CurPos - FirstPos + 1, std::max(Size.X - 1, 0)), 0);
}

void TInputLine::SelectAll(bool enable) {
  // The start of the text is shown, all of it marked for replacement.
  CurPos = 0;
  FirstPos = 0;
  SelStart = 0;
  SelEnd = enable ? TextLen(Data) : 0;
  DrawView();
}

void TInputLine::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState == sfSelected || (aState == sfActive && (State & sfSelected)))
    SelectAll(enable);
  else if (aState & sfFocused)
    DrawView();
}

std::size_t TInputLine::DataSize() { return static_cast<std::size_t>(MaxLen) + 1; }

void TInputLine::GetData(void* rec) {
  // The whole record is written, padded with NULs, so no stale byte is left.
  auto* out = static_cast<char*>(rec);
  const std::size_t len = std::strlen(Data);
  std::memcpy(out, Data, len);
  std::memset(out + len, 0, DataSize() - len);
}

void TInputLine::SetData(void* rec) {
  // Reads no further than the record's size, even without a NUL in it.
  const auto* in = static_cast<const unsigned char*>(rec);
  int len = 0;
  for (int i = 0; i < MaxLen && in[i] != 0; ++i)
    if (Typeable(in[i])) Data[len++] = static_cast<char>(in[i]);
  Data[len] = '\0';
  SelectAll(true);
}

bool TInputLine::Valid(std::uint16_t) { return true; }

namespace {

// Keeps the cursor on the text and visible, and no columns empty on the
// right while text is hidden on the left.
void Scroll(TInputLine& l) {
  const int len = TextLen(l.Data);
  const int last = std::max(Room(l) - 1, 0);
  l.CurPos = std::clamp(l.CurPos, 0, len);
  l.SelStart = std::clamp(l.SelStart, 0, len);
  l.SelEnd = std::clamp(l.SelEnd, l.SelStart, len);
  if (l.FirstPos > l.CurPos) l.FirstPos = l.CurPos;
  if (l.CurPos - l.FirstPos > last) l.FirstPos = l.CurPos - last;
  l.FirstPos = std::max(std::min(l.FirstPos, len - last), 0);
}

void DeleteSelection(TInputLine& l) {
  const int len = TextLen(l.Data);
  if (l.SelStart >= l.SelEnd) return;
  std::memmove(l.Data + l.SelStart, l.Data + l.SelEnd,
               static_cast<std::size_t>(len - l.SelEnd) + 1);
  l.CurPos = l.SelStart;
  l.SelStart = l.SelEnd = 0;
}

// Moves the cursor; with extend the selection grows or shrinks from the
// end the cursor is not on, else it goes.
void MoveCursor(TInputLine& l, int to, bool extend) {
  const int len = TextLen(l.Data);
  to = std::clamp(to, 0, len);
  if (extend) {
    int anchor = l.CurPos;
    if (l.SelStart < l.SelEnd) anchor = l.CurPos == l.SelStart ? l.SelEnd : l.SelStart;
    l.SelStart = std::min(anchor, to);
    l.SelEnd = std::max(anchor, to);
  } else {
    l.SelStart = l.SelEnd = 0;
  }
  l.CurPos = to;
}

// The start of the word before the cursor, or of the next word after it.
int WordLeft(const TInputLine& l) {
  int i = l.CurPos;
  while (i > 0 && l.Data[i - 1] == ' ') --i;
  while (i > 0 && l.Data[i - 1] != ' ') --i;
  return i;
}

int WordRight(const TInputLine& l) {
  const int len = TextLen(l.Data);
  int i = l.CurPos;
  while (i < len && l.Data[i] != ' ') ++i;
  while (i < len && l.Data[i] == ' ') ++i;
  return i;
}

// Puts one character at the cursor. A selection is what it replaces, in
// either mode; without one, overwriting replaces the character at the
// cursor, if there is one. A character that would make the text too long is
// refused before anything changes.
void TypeChar(TInputLine& l, char c, bool overwrite) {
  const int len = TextLen(l.Data);
  const int selected = l.SelEnd - l.SelStart;
  const int at = selected > 0 ? l.SelStart : l.CurPos;
  const bool replaces = selected == 0 && overwrite && at < len;
  if (len - selected + (replaces ? 0 : 1) > l.MaxLen) return;
  DeleteSelection(l);
  if (!replaces) {
    std::memmove(l.Data + at + 1, l.Data + at, static_cast<std::size_t>(len - selected - at) + 1);
  }
  l.Data[at] = c;
  l.CurPos = at + 1;
  l.SelStart = l.SelEnd = 0;
}

}  // namespace

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(State & sfSelected) || (State & sfDisabled)) return;
  if (event.What == evMouseDown) {
    if (event.Double) {
      SelectAll(true);
      ClearEvent(event);
      return;
    }
    int anchor = -1;
    do {
      const TPoint m = MakeLocal(event.Where);
      // A report on a margin, or beyond it, puts the caret just past the
      // text shown on that side, and Scroll brings it into view: a drag held
      // there scrolls one character per report, on to either end.
      int column = m.X - 1;
      if (m.X < 1)
        column = -1;
      else if (m.X >= Size.X - 1)
        column = std::max(Room(*this), 1);
      CurPos = std::clamp(FirstPos + column, 0, TextLen(Data));
      if (anchor < 0) anchor = CurPos;
      SelStart = std::min(anchor, CurPos);
      SelEnd = std::max(anchor, CurPos);
      Scroll(*this);
      DrawView();
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  const bool extend = (event.KeyShift & kbShift) != 0;
  switch (event.KeyCode) {
    case kbLeft:
      MoveCursor(*this, CurPos - 1, extend);
      break;
    case kbRight:
      MoveCursor(*this, CurPos + 1, extend);
      break;
    case kbHome:
      MoveCursor(*this, 0, extend);
      break;
    case kbEnd:
      MoveCursor(*this, TextLen(Data), extend);
      break;
    case kbCtrlLeft:
      MoveCursor(*this, WordLeft(*this), extend);
      break;
    case kbCtrlRight:
      MoveCursor(*this, WordRight(*this), extend);
      break;
    case kbBack:
      if (SelStart < SelEnd) {
        DeleteSelection(*this);
      } else if (CurPos > 0) {
        SelStart = CurPos - 1;
        SelEnd = CurPos;
        DeleteSelection(*this);
      }
      break;
    case kbDel:
      if (SelStart < SelEnd) {
        DeleteSelection(*this);
      } else if (CurPos < TextLen(Data)) {
        SelStart = CurPos;
        SelEnd = CurPos + 1;
        DeleteSelection(*this);
      }
      break;
    case kbIns:
      SetState(sfCursorIns, !(State & sfCursorIns));
      break;
    case kbCtrlY:
      Data[0] = '\0';
      CurPos = SelStart = SelEnd = 0;
      break;
    default:
      // Keys with a scan code only, Alt keys and control characters are
      // somebody else's (Tab, Enter, Esc, the history's Down...).
      if (!Typeable(event.CharCode) || (event.KeyShift & (kbCtrlShift | kbAltShift))) return;
      TypeChar(*this, static_cast<char>(event.CharCode), (State & sfCursorIns) != 0);
      break;
  }
  Scroll(*this);
  DrawView();
  ClearEvent(event);
}

}  // namespace tv
