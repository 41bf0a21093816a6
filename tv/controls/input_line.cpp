// SPDX-License-Identifier: MIT
#include "tv/controls/input_line.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tv/core/group.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// What may enter the text: valid UTF-8 without controls (C0, DEL, C1). The
// bytes of text that qualify are appended to out, up to room bytes and to
// whole clusters; the bytes kept.
std::size_t Typeable(std::string_view text, char* out, std::size_t room) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    const term::TUtf8Char c = term::DecodeUtf8(text, i);
    const bool keep = c.Valid && c.Cp >= 0x20 && c.Cp != 0x7F && !(c.Cp >= 0x80 && c.Cp < 0xA0);
    if (keep && n + c.Len > room) {
      // Full: a cluster the rest would have continued goes whole.
      const std::string_view kept(out, n);
      return term::Joins(kept, text.substr(i)) ? term::PrevCluster(kept, n) : n;
    }
    if (keep) {
      std::memcpy(out + n, text.data() + i, c.Len);
      n += c.Len;
    }
    i += c.Len;
  }
  return n;
}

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

std::string_view Text(const TInputLine& l) { return std::string_view(l.Data); }
int TextLen(const TInputLine& l) { return static_cast<int>(std::strlen(l.Data)); }

// Columns 0 and Size.X - 1 are margins for the arrows; the text and the
// cursor stay on the columns between.
int Room(const TView& v) { return std::max(v.Size.X - 2, 0); }

// The columns of the text from byte from to byte to.
int Columns(const TInputLine& l, int from, int to) {
  if (to <= from) return 0;
  return term::TextWidth(
      Text(l).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

int Next(const TInputLine& l, int pos) {
  return static_cast<int>(term::NextCluster(Text(l), static_cast<std::size_t>(pos)));
}

int Prev(const TInputLine& l, int pos) {
  return static_cast<int>(term::PrevCluster(Text(l), static_cast<std::size_t>(pos)));
}

// The position nearest the cell column (0: the first cell after the left
// margin) of the text shown from FirstPos: before a character clicked on,
// after a wide one clicked on its second half; the end past the text.
int PosAtColumn(const TInputLine& l, int column) {
  const int len = TextLen(l);
  int pos = l.FirstPos, col = 0;
  while (pos < len) {
    const int next = Next(l, pos);
    const int w = Columns(l, pos, next);
    if (column < col + w) return column >= col + (w + 1) / 2 ? next : pos;
    col += w;
    pos = next;
  }
  return len;
}

}  // namespace

void TInputLine::Draw() {
  const auto color = static_cast<std::uint8_t>(GetColor((State & sfFocused) ? 2 : 1));
  const int len = TextLen(*this);
  const int room = Room(*this);
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.X);
  // A wide character that does not fit before the right margin is cut
  // there to a blank, never drawn half.
  int shown = 0;
  if (FirstPos < len && room > 0)
    shown = b.MoveStr(1, Text(*this).substr(static_cast<std::size_t>(FirstPos)), color, room);
  // The selection only shows where the user is working.
  if (State & sfFocused) {
    const int l = Columns(*this, FirstPos, std::max(SelStart, FirstPos));
    const int r = std::min(Columns(*this, FirstPos, SelEnd), room);
    if (l < r) b.MoveChar(1 + l, 0, static_cast<std::uint8_t>(GetColor(3)), r - l);
  }
  const auto arrows = static_cast<std::uint8_t>(GetColor(4));
  if (FirstPos > 0) b.MoveChar(0, U'◄', arrows, 1);
  if (FirstPos < len && Columns(*this, FirstPos, len) > shown && Size.X > 1)
    b.MoveChar(Size.X - 1, U'►', arrows, 1);
  WriteLine(0, 0, Size.X, Size.Y, b);
  // The caret's cell, where the terminal's cursor goes (and an input method
  // shows what it composes). A line of one column has no cell after its
  // left margin: the caret shares that one.
  SetCursor(std::min(Columns(*this, FirstPos, CurPos) + 1, std::max(Size.X - 1, 0)), 0);
}

void TInputLine::SelectAll(bool enable) {
  // The start of the text is shown, all of it marked for replacement.
  CurPos = 0;
  FirstPos = 0;
  SelStart = 0;
  SelEnd = enable ? TextLen(*this) : 0;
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
  const auto* in = static_cast<const char*>(rec);
  SetText(std::string_view(in, strnlen(in, static_cast<std::size_t>(MaxLen))));
}

void TInputLine::SetText(std::string_view text) {
  Data[Typeable(text, Data, static_cast<std::size_t>(MaxLen))] = '\0';
  PasteFull = false;
  SelectAll(true);
}

bool TInputLine::Valid(std::uint16_t) { return true; }

namespace {

// Keeps the cursor on the text and visible, and no columns empty on the
// right while text is hidden on the left.
void Scroll(TInputLine& l) {
  const int len = TextLen(l);
  const int last = std::max(Room(l) - 1, 0);
  l.CurPos = std::clamp(l.CurPos, 0, len);
  l.SelStart = std::clamp(l.SelStart, 0, len);
  l.SelEnd = std::clamp(l.SelEnd, l.SelStart, len);
  l.FirstPos = std::clamp(l.FirstPos, 0, l.CurPos);
  while (l.FirstPos < l.CurPos && Columns(l, l.FirstPos, l.CurPos) > last)
    l.FirstPos = Next(l, l.FirstPos);
  while (l.FirstPos > 0 && Columns(l, Prev(l, l.FirstPos), len) <= last)
    l.FirstPos = Prev(l, l.FirstPos);
}

void DeleteSelection(TInputLine& l) {
  const int len = TextLen(l);
  if (l.SelStart >= l.SelEnd) return;
  std::memmove(l.Data + l.SelStart, l.Data + l.SelEnd,
               static_cast<std::size_t>(len - l.SelEnd) + 1);
  l.CurPos = l.SelStart;
  l.SelStart = l.SelEnd = 0;
}

// Moves the cursor; with extend the selection grows or shrinks from the
// end the cursor is not on, else it goes.
void MoveCursor(TInputLine& l, int to, bool extend) {
  const int len = TextLen(l);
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

// Whether the cluster that starts at pos is a blank between words.
bool BlankAt(const TInputLine& l, int pos) {
  const term::TUtf8Char c = term::DecodeUtf8(Text(l), static_cast<std::size_t>(pos));
  return c.Valid && term::IsBlank(c.Cp);
}

// The start of the word before the cursor, or of the next word after it.
int WordLeft(const TInputLine& l) {
  int i = l.CurPos;
  while (i > 0 && BlankAt(l, Prev(l, i))) i = Prev(l, i);
  while (i > 0 && !BlankAt(l, Prev(l, i))) i = Prev(l, i);
  return i;
}

int WordRight(const TInputLine& l) {
  const int len = TextLen(l);
  int i = l.CurPos;
  while (i < len && !BlankAt(l, i)) i = Next(l, i);
  while (i < len && BlankAt(l, i)) i = Next(l, i);
  return i;
}

}  // namespace

// Puts typed text (one cluster, or the piece of one a key brings) at the
// cursor. A selection is what it replaces, in either mode; without one,
// overwriting replaces the cluster at the cursor, if there is one and the
// text does not join the cluster before it (an accent after its letter). A
// text that would make the line longer than MaxLen bytes is refused before
// anything changes; false then.
bool TInputLine::Insert(std::string_view typed, bool overwrite) {
  // Tabs and line breaks (from a paste) are blanks on a single line.
  char buf[TKeyText::Capacity];
  std::size_t n = 0;
  for (std::size_t i = 0; i < typed.size() && n < sizeof buf; ++i)
    buf[n++] = typed[i] == '\t' || typed[i] == '\n' ? ' ' : typed[i];
  char text[TKeyText::Capacity];
  const std::size_t size = Typeable(std::string_view(buf, n), text, sizeof text);
  if (size == 0) return true;
  const std::string_view add(text, size);
  const int len = TextLen(*this);
  const int selected = SelEnd - SelStart;
  const int at = selected > 0 ? SelStart : CurPos;
  const std::string_view before = Text(*this).substr(0, static_cast<std::size_t>(at));
  const int replaced = selected > 0                                         ? selected
                       : overwrite && at < len && !term::Joins(before, add) ? Next(*this, at) - at
                                                                            : 0;
  if (len - replaced + static_cast<int>(size) > MaxLen) return false;
  std::memmove(Data + at + size, Data + at + replaced,
               static_cast<std::size_t>(len - at - replaced) + 1);
  std::memcpy(Data + at, add.data(), size);
  // The caret after what was typed, at the end of its cluster: what follows
  // may have joined it (a letter typed before a lone accent).
  CurPos = Next(*this, Prev(*this, at + static_cast<int>(size)));
  SelStart = SelEnd = 0;
  return true;
}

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
      if (m.X < 1)
        CurPos = Prev(*this, FirstPos);
      else if (m.X >= Size.X - 1)
        CurPos = Next(*this, PosAtColumn(*this, std::max(Room(*this), 1) - 1));
      else
        CurPos = PosAtColumn(*this, m.X - 1);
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
      MoveCursor(*this, Prev(*this, CurPos), extend);
      break;
    case kbRight:
      MoveCursor(*this, Next(*this, CurPos), extend);
      break;
    case kbHome:
      MoveCursor(*this, 0, extend);
      break;
    case kbEnd:
      MoveCursor(*this, TextLen(*this), extend);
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
        SelStart = Prev(*this, CurPos);
        SelEnd = CurPos;
        DeleteSelection(*this);
      }
      break;
    case kbDel:
      if (SelStart < SelEnd) {
        DeleteSelection(*this);
      } else if (CurPos < TextLen(*this)) {
        SelStart = CurPos;
        SelEnd = Next(*this, CurPos);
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
      // Keys that type nothing, Alt and Ctrl keys are somebody else's (Tab,
      // Enter, Esc, the history's Down...).
      if (event.Text.Empty() || (event.KeyShift & (kbCtrlShift | kbAltShift))) return;
      // A paste stops where the line is full: what would follow does not
      // fit either, or would stand apart from the text it belongs to.
      if (event.Paste == TPaste::First) PasteFull = false;
      if (event.Paste != TPaste::None && PasteFull) {
        ClearEvent(event);
        return;
      }
      if (!Insert(event.Text.View(), (State & sfCursorIns) != 0) && event.Paste != TPaste::None)
        PasteFull = true;
      break;
  }
  Scroll(*this);
  DrawView();
  ClearEvent(event);
}

}  // namespace tv
