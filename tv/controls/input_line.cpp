// SPDX-License-Identifier: MIT
#include "tv/controls/input_line.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "tv/controls/validator.h"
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
  delete Validator;
  delete[] Data;
}

void TInputLine::SetValidator(TValidator* v) {
  if (v == Validator) return;
  delete Validator;
  Validator = v;
}

PPalette TInputLine::GetPalette() const {
  static const TPalette palette{19, 19, 20, 21};
  // Disabled: the text in the colour of a disabled cluster item, the
  // arrows in that of a disabled button, as the dialog's other controls.
  static const TPalette disabled{31, 31, 31, 13};
  return (State & sfDisabled) ? &disabled : &palette;
}

namespace {

// Columns 0 and Size.X - 1 are margins for the arrows; the text and the
// cursor stay on the columns between.
int Room(const TView& v) { return std::max(v.Size.X - 2, 0); }

int Next(std::string_view text, int pos) {
  return static_cast<int>(term::NextCluster(text, static_cast<std::size_t>(pos)));
}

int Prev(std::string_view text, int pos) {
  return static_cast<int>(term::PrevCluster(text, static_cast<std::size_t>(pos)));
}

// The columns of the text from byte from to byte to, both on clusters. The
// count stops once it is beyond limit: what lies past what can be shown is
// not measured, so a key costs the same at any length of the line.
int Columns(std::string_view text, int from, int to, int limit = INT_MAX) {
  const auto ascii = [&](int i) {
    return static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) < 0x80;
  };
  const int len = static_cast<int>(text.size());
  int width = 0;
  for (int i = from; i < to && width <= limit;) {
    // The text has no controls: ASCII that no combining character follows
    // takes one column.
    if (ascii(i) && (i + 1 == len || ascii(i + 1))) {
      ++width;
      ++i;
      continue;
    }
    const int next = Next(text, i);
    width += term::ClusterWidth(
        text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(next - i)));
    i = next;
  }
  return width;
}

// The cluster boundary at or before pos, and the one at or after it. An
// edit can join a cluster to its neighbours (an accent typed after a
// letter, a letter typed before a lone accent, a regional indicator put
// before another, a character between two others taken out), so that a
// position that was on a boundary lies inside one.
int Floor(std::string_view text, int pos) {
  const int len = static_cast<int>(text.size());
  pos = std::clamp(pos, 0, len);
  if (pos == 0 || pos == len) return pos;
  const auto at = static_cast<std::size_t>(pos);
  // ASCII after ASCII other than CR always starts a cluster.
  if (static_cast<unsigned char>(text[at]) < 0x80 &&
      static_cast<unsigned char>(text[at - 1]) < 0x80 && text[at - 1] != '\r')
    return pos;
  const int start = Prev(text, pos);
  return Next(text, start) == pos ? pos : start;
}

int Ceil(std::string_view text, int pos) {
  const int floor = Floor(text, pos);
  return floor == std::clamp(pos, 0, static_cast<int>(text.size())) ? floor : Next(text, floor);
}

// The position nearest the cell column (0: the first cell after the left
// margin) of the text shown from first: before a character clicked on,
// after a wide one clicked on its second half; the end past the text.
int PosAtColumn(std::string_view text, int first, int column) {
  const int len = static_cast<int>(text.size());
  int pos = first, col = 0;
  while (pos < len) {
    const int next = Next(text, pos);
    const int w = Columns(text, pos, next);
    if (column < col + w) return column >= col + (w + 1) / 2 ? next : pos;
    col += w;
    pos = next;
  }
  return len;
}

}  // namespace

void TInputLine::Draw() {
  // Drawn from outside an event, Data may have been written directly.
  if (!Handling) Sync();
  const std::string_view text(Data, static_cast<std::size_t>(Len));
  const auto color = static_cast<std::uint8_t>(GetColor((State & sfFocused) ? 2 : 1));
  const int room = Room(*this);
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.X);
  // A wide character that does not fit before the right margin is cut
  // there to a blank, never drawn half.
  int shown = 0;
  if (FirstPos < Len && room > 0)
    shown = b.MoveStr(1, text.substr(static_cast<std::size_t>(FirstPos)), color, room);
  // The selection only shows where the user is working.
  if (State & sfFocused) {
    const int l = Columns(text, FirstPos, std::max(SelStart, FirstPos), room);
    const int r = std::min(Columns(text, FirstPos, SelEnd, room), room);
    if (l < r) b.MoveChar(1 + l, 0, static_cast<std::uint8_t>(GetColor(3)), r - l);
  }
  // The caret's columns; at the end of the text (as while pasting) they are
  // also all the text shown has.
  const int caret = Columns(text, FirstPos, CurPos, std::max(room, shown));
  const auto arrows = static_cast<std::uint8_t>(GetColor(4));
  if (FirstPos > 0) b.MoveChar(0, U'◄', arrows, 1);
  if (FirstPos < Len && (CurPos == Len ? caret : Columns(text, FirstPos, Len, shown)) > shown &&
      Size.X > 1)
    b.MoveChar(Size.X - 1, U'►', arrows, 1);
  WriteLine(0, 0, Size.X, Size.Y, b);
  // The caret's cell, where the terminal's cursor goes (and an input method
  // shows what it composes). A line of one column has no cell after its
  // left margin: the caret shares that one.
  SetCursor(std::min(caret + 1, std::max(Size.X - 1, 0)), 0);
}

void TInputLine::SelectAll(bool enable) {
  if (!Handling) Measure();
  // The start of the text is shown, all of it marked for replacement.
  CurPos = 0;
  FirstPos = 0;
  SelStart = 0;
  SelEnd = enable ? Len : 0;
  DrawView();
}

void TInputLine::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState == sfSelected || (aState == sfActive && (State & sfSelected)))
    SelectAll(enable);
  else if (aState & sfFocused)
    DrawView();
}

std::size_t TInputLine::DataSize() {
  if (Validator != nullptr) {
    std::string text;
    if (const std::size_t n = Validator->Transfer(text, nullptr, TVTransfer::DataSize)) return n;
  }
  return static_cast<std::size_t>(MaxLen) + 1;
}

void TInputLine::GetData(void* rec) {
  if (Validator != nullptr) {
    std::string text(Data, strnlen(Data, static_cast<std::size_t>(MaxLen)));
    if (Validator->Transfer(text, rec, TVTransfer::GetData) != 0) return;
  }
  // The whole record is written, padded with NULs, so no stale byte is left.
  auto* out = static_cast<char*>(rec);
  const std::size_t len = strnlen(Data, static_cast<std::size_t>(MaxLen));
  std::memcpy(out, Data, len);
  std::memset(out + len, 0, DataSize() - len);
}

void TInputLine::SetData(void* rec) {
  std::string text;
  if (Validator == nullptr || Validator->Transfer(text, rec, TVTransfer::SetData) == 0) {
    // Reads no further than the record's size, even without a NUL in it.
    const auto* in = static_cast<const char*>(rec);
    text.assign(in, strnlen(in, static_cast<std::size_t>(MaxLen)));
  }
  if (Validator != nullptr) {
    std::string shaped = text;
    if (Validator->IsValidInput(shaped, true)) text = std::move(shaped);
  }
  SetText(text);
}

void TInputLine::SetText(std::string_view text) {
  Len = static_cast<int>(Typeable(text, Data, static_cast<std::size_t>(MaxLen)));
  Data[Len] = '\0';
  PasteFull = false;
  InPaste = false;
  SelectAll(true);
}

bool TInputLine::Valid(std::uint16_t command) {
  if (Validator == nullptr || command == cmCancel) return true;
  if (command == cmValid) {
    if (Validator->Status == vsOk) return true;
    Validator->Error();
    return false;
  }
  if (Validator->Status == vsOk &&
      Validator->IsValid(std::string_view(Data, strnlen(Data, static_cast<std::size_t>(MaxLen)))))
    return true;
  // The field is brought forward before the validator says why, so that
  // the user sees which one is meant, and is where the typing goes after.
  for (PView v = this; v->Owner != nullptr && !(v->State & sfModal); v = v->Owner) v->Select();
  Validator->Error();
  return false;
}

void TInputLine::Measure() {
  Len = static_cast<int>(strnlen(Data, static_cast<std::size_t>(MaxLen)));
  Data[Len] = '\0';
}

void TInputLine::Sync() {
  Measure();
  Scroll();
}

// Keeps the positions on clusters of the text, the cursor visible, and no
// columns empty on the right while text is hidden on the left. Measures
// from the cursor and the first column shown, never from the start.
void TInputLine::Scroll() {
  const std::string_view text(Data, static_cast<std::size_t>(Len));
  const int last = std::max(Room(*this) - 1, 0);
  CurPos = Ceil(text, CurPos);
  SelStart = Floor(text, SelStart);
  SelEnd = std::max(Ceil(text, SelEnd), SelStart);
  FirstPos = Floor(text, std::min(FirstPos, CurPos));
  // The cursor at most last columns after FirstPos. Near it, FirstPos steps
  // on; far from it (after End, a click on a margin), the columns are
  // counted back from the cursor.
  const int near = 4 * (last + 1);
  int width = Columns(text, FirstPos, CurPos, near);
  if (width > near) {
    int pos = CurPos;
    width = 0;
    while (pos > FirstPos) {
      const int prev = Prev(text, pos);
      const int w = Columns(text, prev, pos);
      if (width + w > last) break;
      width += w;
      pos = prev;
    }
    FirstPos = pos;
  }
  while (FirstPos < CurPos && width > last) {
    const int next = Next(text, FirstPos);
    width -= Columns(text, FirstPos, next);
    FirstPos = next;
  }
  if (FirstPos == 0) return;
  // At the end of the text (as while pasting) the columns after FirstPos
  // are the cursor's.
  int rest = CurPos == Len && width <= near ? width : Columns(text, FirstPos, Len, last);
  while (FirstPos > 0 && rest <= last) {
    const int prev = Prev(text, FirstPos);
    const int w = Columns(text, prev, FirstPos);
    if (rest + w > last) break;
    rest += w;
    FirstPos = prev;
  }
}

void TInputLine::Replace(int at, int removed, std::string_view add) {
  const int size = static_cast<int>(add.size());
  std::memmove(Data + at + size, Data + at + removed,
               static_cast<std::size_t>(Len - at - removed) + 1);
  if (!add.empty()) std::memcpy(Data + at, add.data(), add.size());
  Len += size - removed;
  if (Edited != AnyEdit) Edited = Edited == NoEdit ? at : std::min(Edited, at);
  // The first column shown keeps its text; inside what was replaced, or
  // just after it, it goes to the start of what came instead (which shows
  // then), never into its bytes.
  if (FirstPos > at + removed)
    FirstPos += size - removed;
  else if (FirstPos > at)
    FirstPos = at;
}

bool TInputLine::CheckValid(bool noAutoFill, const TSaved& before) {
  const std::string_view now(Data, static_cast<std::size_t>(Len));
  if (now == before.Text) return true;
  std::string text(now);
  if (!Validator->IsValidInput(text, noAutoFill)) {
    std::memcpy(Data, before.Text.data(), before.Text.size());
    Len = static_cast<int>(before.Text.size());
    Data[Len] = '\0';
    CurPos = before.CurPos;
    FirstPos = before.FirstPos;
    SelStart = before.SelStart;
    SelEnd = before.SelEnd;
    if (Edited != AnyEdit) Edited = NoEdit;
    return false;
  }
  if (text == now) return true;
  // Its form (literals filled in, capitals): a caret at the end stays there.
  const bool atEnd = CurPos >= Len;
  Len = static_cast<int>(Typeable(text, Data, static_cast<std::size_t>(MaxLen)));
  Data[Len] = '\0';
  if (atEnd) CurPos = Len;
  CurPos = std::min(CurPos, Len);
  SelStart = std::min(SelStart, Len);
  SelEnd = std::min(SelEnd, Len);
  FirstPos = std::min(FirstPos, Len);
  Edited = AnyEdit;
  return true;
}

void TInputLine::DeleteSelection() {
  if (SelStart >= SelEnd) return;
  Replace(SelStart, SelEnd - SelStart, {});
  CurPos = SelStart;
  SelStart = SelEnd = 0;
}

namespace {

// Moves the cursor; with extend the selection grows or shrinks from the
// end the cursor is not on, else it goes.
void MoveCursor(TInputLine& l, int to, bool extend) {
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
bool BlankAt(std::string_view text, int pos) {
  const term::TUtf8Char c = term::DecodeUtf8(text, static_cast<std::size_t>(pos));
  return c.Valid && term::IsBlank(c.Cp);
}

// The start of the word before pos, or of the next word after it.
int WordLeft(std::string_view text, int pos) {
  while (pos > 0 && BlankAt(text, Prev(text, pos))) pos = Prev(text, pos);
  while (pos > 0 && !BlankAt(text, Prev(text, pos))) pos = Prev(text, pos);
  return pos;
}

int WordRight(std::string_view text, int pos) {
  const int len = static_cast<int>(text.size());
  while (pos < len && !BlankAt(text, pos)) pos = Next(text, pos);
  while (pos < len && BlankAt(text, pos)) pos = Next(text, pos);
  return pos;
}

}  // namespace

// Puts typed text (one cluster, or the piece of one a key brings) at the
// cursor. A selection is what it replaces, in either mode; without one,
// overwriting replaces the cluster at the cursor, if there is one and the
// text does not join the cluster before it (an accent after its letter). A
// text that would make the line longer than MaxLen bytes is refused before
// anything changes; false then. So is, after a refusal, one that would join
// the cluster before the cursor: it is the rest of the one refused.
bool TInputLine::Insert(std::string_view typed, bool overwrite, bool afterRefusal) {
  // Tabs and line breaks (from a paste) are blanks on a single line.
  char buf[TKeyText::Capacity];
  std::size_t n = 0;
  for (std::size_t i = 0; i < typed.size() && n < sizeof buf; ++i)
    buf[n++] = typed[i] == '\t' || typed[i] == '\n' ? ' ' : typed[i];
  char text[TKeyText::Capacity];
  const std::size_t size = Typeable(std::string_view(buf, n), text, sizeof text);
  if (size == 0) return true;
  const std::string_view add(text, size);
  const std::string_view data(Data, static_cast<std::size_t>(Len));
  const int selected = SelEnd - SelStart;
  const int at = selected > 0 ? SelStart : CurPos;
  const std::string_view before = data.substr(0, static_cast<std::size_t>(at));
  const int replaced = selected > 0                                         ? selected
                       : overwrite && at < Len && !term::Joins(before, add) ? Next(data, at) - at
                                                                            : 0;
  if (Len - replaced + static_cast<int>(size) > MaxLen) return false;
  if (afterRefusal && selected == 0 && term::Joins(before, add)) return false;
  Replace(at, replaced, add);
  // The caret after what was typed, at the end of its cluster: what follows
  // may have joined it (a letter typed before a lone accent).
  CurPos = Ceil(std::string_view(Data, static_cast<std::size_t>(Len)), at + static_cast<int>(size));
  SelStart = SelEnd = 0;
  return true;
}

void TInputLine::HandleEvent(TEvent& event) {
  Edited = AnyEdit;
  TView::HandleEvent(event);
  if (!(State & sfSelected) || (State & sfDisabled)) return;
  // A key of a paste after another builds on what the line left; anything
  // else takes Data as it is now.
  const bool pasted = event.What == evKeyDown && event.Paste != TPaste::None;
  if (pasted && event.Paste == TPaste::More && InPaste)
    Edited = NoEdit;
  else
    Sync();
  InPaste = false;
  // Whatever comes between ends what a refused key left to refuse.
  const bool afterRefusal = Refused;
  Refused = false;
  struct TInside {
    bool& Flag;
    ~TInside() { Flag = false; }
  } inside{Handling};
  Handling = true;
  const std::string_view text(Data, static_cast<std::size_t>(Len));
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
        CurPos = Prev(text, FirstPos);
      else if (m.X >= Size.X - 1)
        CurPos = Next(text, PosAtColumn(text, FirstPos, std::max(Room(*this), 1) - 1));
      else
        CurPos = PosAtColumn(text, FirstPos, m.X - 1);
      if (anchor < 0) anchor = CurPos;
      SelStart = std::min(anchor, CurPos);
      SelEnd = std::max(anchor, CurPos);
      Scroll();
      DrawView();
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  const bool extend = (event.KeyShift & kbShift) != 0;
  // What the validator, if any, judges the edit against.
  TSaved before;
  if (Validator != nullptr) before = {std::string(text), CurPos, FirstPos, SelStart, SelEnd};
  bool deletion = false;
  switch (event.KeyCode) {
    case kbLeft:
      MoveCursor(*this, Prev(text, CurPos), extend);
      break;
    case kbRight:
      MoveCursor(*this, Next(text, CurPos), extend);
      break;
    case kbHome:
      MoveCursor(*this, 0, extend);
      break;
    case kbEnd:
      MoveCursor(*this, Len, extend);
      break;
    case kbCtrlLeft:
      MoveCursor(*this, WordLeft(text, CurPos), extend);
      break;
    case kbCtrlRight:
      MoveCursor(*this, WordRight(text, CurPos), extend);
      break;
    case kbBack:
      if (SelStart >= SelEnd && CurPos > 0) {
        SelStart = Prev(text, CurPos);
        SelEnd = CurPos;
      }
      DeleteSelection();
      deletion = true;
      break;
    case kbDel:
      if (SelStart >= SelEnd && CurPos < Len) {
        SelStart = CurPos;
        SelEnd = Next(text, CurPos);
      }
      DeleteSelection();
      deletion = true;
      break;
    case kbIns:
      SetState(sfCursorIns, !(State & sfCursorIns));
      break;
    case kbCtrlY:
      Replace(0, Len, {});
      CurPos = SelStart = SelEnd = 0;
      deletion = true;
      break;
    default:
      // Keys that type nothing, Alt and Ctrl keys are somebody else's (Tab,
      // Enter, Esc, the history's Down...).
      if (event.Text.Empty() || (event.KeyShift & (kbCtrlShift | kbAltShift))) return;
      // A paste stops where the line is full: what would follow does not
      // fit either, or would stand apart from the text it belongs to.
      InPaste = pasted;
      if (event.Paste == TPaste::First) PasteFull = false;
      if (pasted && PasteFull) {
        ClearEvent(event);
        return;
      }
      if (!Insert(event.Text.View(), (State & sfCursorIns) != 0, afterRefusal && !pasted)) {
        if (pasted)
          PasteFull = true;
        else
          Refused = true;
      } else if (Validator != nullptr && !CheckValid(false, before) && !pasted) {
        // A key of a paste the validator refuses is left out; the rest of
        // the paste goes on.
        Refused = true;
      }
      break;
  }
  if (deletion && Validator != nullptr) CheckValid(true, before);
  Scroll();
  DrawView();
  ClearEvent(event);
}

}  // namespace tv
