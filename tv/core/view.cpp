// SPDX-License-Identifier: MIT
#include "tv/core/view.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>

#include "tv/core/group.h"
#include "tv/core/root.h"
#include "tv/core/screen.h"

namespace tv {

namespace {

TCommandSet InitialCommands() {
  TCommandSet set;
  // Window commands are enabled by the window that can carry them out.
  for (std::uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) set.DisableCmd(c);
  return set;
}

// The row y, columns [x1, x2) in v's own coordinates; the cell for column c
// is src[c - off]. Clips to v, then to everything in front of v and of each
// owner, and lands on the screen only when the chain ends at the program.
void WriteLevel(const TView* v, int y, int x1, int x2, const TCell* src, int off, bool shadow);

void WriteBehind(const TGroup* g, std::size_t i, int y, int x1, int x2, const TCell* src, int off,
                 bool shadow) {
  const auto& views = g->SubViews();
  // Only the views whose cells or shadow may lie on this piece of the row.
  for (; (i = g->NextCovering(i, y, x1, x2)) < views.size(); ++i) {
    const TView* s = views[i];
    if (!(s->State & sfVisible)) continue;
    const int top = s->Origin.Y, bottom = top + s->Size.Y;
    const int left = s->Origin.X, right = left + s->Size.X;
    if (y >= top && y < bottom && x1 < right && x2 > left) {
      // The pieces beside s may still lie in its shadow: test s again.
      if (x1 < left) WriteBehind(g, i, y, x1, left, src, off, shadow);
      if (x2 > right) WriteBehind(g, i, y, right, x2, src, off, shadow);
      return;
    }
    if ((s->State & sfShadow) && !shadow && s->Size.X > 0 && s->Size.Y > 0) {
      // The shadow is two columns to the right and one row below.
      int sl = 0, sr = 0;
      if (y > top && y < bottom) {
        sl = right;
        sr = right + 2;
      } else if (y == bottom) {
        sl = left + 2;
        sr = right + 2;
      }
      if (sl < sr && x1 < sr && x2 > sl) {
        const int a = std::max(x1, sl), b = std::min(x2, sr);
        if (x1 < a) WriteBehind(g, i + 1, y, x1, a, src, off, shadow);
        WriteBehind(g, i + 1, y, a, b, src, off, true);
        if (b < x2) WriteBehind(g, i + 1, y, b, x2, src, off, shadow);
        return;
      }
    }
  }
  WriteLevel(g, y, x1, x2, src, off, shadow);
}

void WriteLevel(const TView* v, int y, int x1, int x2, const TCell* src, int off, bool shadow) {
  if (y < 0 || y >= v->Size.Y || !(v->State & sfVisible)) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, v->Size.X);
  if (x1 >= x2) return;
  const TGroup* g = v->Owner;
  if (g == nullptr) {
    if (!TRoot::IsRoot(v)) return;
    TScreen* screen = TRoot::Current->Screen;
    if (screen == nullptr) return;
    if (y >= screen->Height()) return;
    x2 = std::min(x2, screen->Width());
    if (x1 >= x2) return;
    // In a shadow the cell is what the view behind writes, dimmed.
    if (shadow)
      screen->PutShadow(x1, y, src + (x1 - off), x2 - x1);
    else
      screen->Put(x1, y, src + (x1 - off), x2 - x1);
    return;
  }
  // What lies outside the owner would be dropped there: cut it off before
  // the search for views in front.
  const int dx = v->Origin.X;
  y += v->Origin.Y;
  if (y < 0 || y >= g->Size.Y) return;
  const int gx1 = std::max(x1 + dx, 0), gx2 = std::min(x2 + dx, g->Size.X);
  if (gx1 >= gx2) return;
  // Nothing in front of v comes near it (the common case): no search.
  if (g->Uncovered(v))
    WriteLevel(g, y, gx1, gx2, src, off + dx, shadow);
  else
    WriteBehind(g, g->IndexOf(v) + 1, y, gx1, gx2, src, off + dx, shadow);
}

}  // namespace

TCommandSet TView::CurCommandSet = InitialCommands();
bool TView::CommandSetChanged = false;
PView TView::TheTopView = nullptr;

TView::TView(const TRect& bounds) { SetBounds(bounds); }

TView::~TView() {
  if (Owner != nullptr) Owner->Remove(this);
  // After the removal, whose broadcast may still look at the view: from
  // here on nobody may.
  TGroup::ForgetDelivered(this);
  while (TViewWatch* w = Watches) {
    Watches = w->Next;
    if (Watches != nullptr) Watches->Prev = nullptr;
    w->Watched = nullptr;
    w->Prev = w->Next = nullptr;
    w->Destroyed();
  }
}

void TViewWatch::Watch(const TView* view) {
  if (Watched == view) return;
  if (Watched != nullptr) {
    if (Prev != nullptr)
      Prev->Next = Next;
    else
      Watched->Watches = Next;
    if (Next != nullptr) Next->Prev = Prev;
    Prev = Next = nullptr;
  }
  Watched = view;
  if (view != nullptr) {
    Next = view->Watches;
    if (Next != nullptr) Next->Prev = this;
    view->Watches = this;
  }
}

void TView::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && !(State & (sfSelected | sfDisabled)) &&
      (Options & ofSelectable)) {
    // Focus first; the click itself counts only for views that ask for it.
    if (!Focus() || !(Options & ofFirstClick)) ClearEvent(event);
  }
}

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(GetColor(1)), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

void TView::SetState(std::uint16_t aState, bool enable) {
  if (enable)
    State |= aState;
  else
    State &= static_cast<std::uint16_t>(~aState);
  if (Owner == nullptr) return;
  // Before anything is drawn: what is drawn next is clipped by the new state.
  if (aState & (sfVisible | sfShadow)) Owner->SubViewChanged(this);
  switch (aState) {
    case sfVisible:
      // A shadow falls on the views behind, so they are drawn again too.
      if (enable && !(State & sfShadow))
        DrawView();
      else
        Owner->Redraw();
      // Hiding another view leaves the owner's current one alone.
      if ((Options & ofSelectable) && (enable || Owner->Current == this)) Owner->ResetCurrent();
      break;
    case sfShadow:
      Owner->Redraw();
      break;
    case sfFocused:
      Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

PPalette TView::GetPalette() const { return nullptr; }
std::size_t TView::DataSize() { return 0; }
void TView::GetData(void*) {}
void TView::SetData(void*) {}
bool TView::Valid(std::uint16_t) { return true; }

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

void TView::CalcBounds(TRect& bounds, TPoint delta) {
  bounds = GetBounds();
  auto grow = [this](int& i, int s, int d) {
    if (GrowMode & gfGrowRel) {
      // To the nearest cell, halves up, also left of or above the owner:
      // the quotient is rounded down, never towards zero.
      const int old = s - d;
      if (old > 0) {
        const int n = i * s + (old >> 1);
        i = n / old - (n % old < 0 ? 1 : 0);
      }
    } else {
      i += d;
    }
  };
  const TPoint os = Owner ? Owner->Size : Size;
  if (GrowMode & gfGrowLoX) grow(bounds.A.X, os.X, delta.X);
  if (GrowMode & gfGrowHiX) grow(bounds.B.X, os.X, delta.X);
  if (GrowMode & gfGrowLoY) grow(bounds.A.Y, os.Y, delta.Y);
  if (GrowMode & gfGrowHiY) grow(bounds.B.Y, os.Y, delta.Y);
  // Only a size that follows the owner is held to the limits: a view that
  // does not grow (a dialog) keeps its size on a screen smaller than it and
  // is clipped, instead of being squeezed for good.
  TPoint minLim, maxLim;
  SizeLimits(minLim, maxLim);
  if (GrowMode & (gfGrowLoX | gfGrowHiX))
    bounds.B.X =
        bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, minLim.X, std::max(minLim.X, maxLim.X));
  if (GrowMode & (gfGrowLoY | gfGrowHiY))
    bounds.B.Y =
        bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, minLim.Y, std::max(minLim.Y, maxLim.Y));
  // Centred by the rule the owner applied when the view was inserted.
  CenterIn(bounds, os);
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (Owner != nullptr)
    max = Owner->Size;
  else
    max = {INT_MAX / 2, INT_MAX / 2};
}

std::uint16_t TView::Execute() { return cmCancel; }

void TView::EndModal(std::uint16_t command) {
  if (PView top = TopView(); top != nullptr && top != this) top->EndModal(command);
}

void TView::GetEvent(TEvent& event) {
  if (Owner != nullptr)
    Owner->GetEvent(event);
  else
    event.What = evNothing;
}

void TView::PutEvent(TEvent& event) {
  if (Owner != nullptr) Owner->PutEvent(event);
}

TRect TView::GetBounds() const { return TRect(Origin, Origin + Size); }
TRect TView::GetExtent() const { return TRect({0, 0}, Size); }

void TView::SetBounds(const TRect& bounds) {
  Origin = bounds.A;
  Size = bounds.B - bounds.A;
  if (Owner != nullptr) Owner->SubViewChanged(this);
}

void TView::CenterIn(TRect& bounds, TPoint ownerSize) const {
  if (Options & ofCenterX)
    bounds.Move(std::max(0, (ownerSize.X - (bounds.B.X - bounds.A.X)) / 2) - bounds.A.X, 0);
  if (Options & ofCenterY)
    bounds.Move(0, std::max(0, (ownerSize.Y - (bounds.B.Y - bounds.A.Y)) / 2) - bounds.A.Y);
}

void TView::Locate(TRect& bounds) {
  TPoint min, max;
  SizeLimits(min, max);
  bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, min.X, std::max(min.X, max.X));
  bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, min.Y, std::max(min.Y, max.Y));
  if (bounds == GetBounds()) return;
  ChangeBounds(bounds);
  // Whatever the old place showed of the views behind must come back.
  if (Owner != nullptr && (State & sfVisible)) Owner->Redraw();
}

void TView::MoveTo(int x, int y) {
  TRect r(x, y, x + Size.X, y + Size.Y);
  Locate(r);
}

void TView::GrowTo(int x, int y) {
  TRect r(Origin.X, Origin.Y, Origin.X + x, Origin.Y + y);
  Locate(r);
}

TPoint TView::MakeGlobal(TPoint source) const {
  for (const TView* v = this; v != nullptr; v = v->Owner) source += v->Origin;
  return source;
}

TPoint TView::MakeLocal(TPoint source) const {
  for (const TView* v = this; v != nullptr; v = v->Owner) source -= v->Origin;
  return source;
}

bool TView::MouseInView(TPoint mouse) const { return GetExtent().Contains(MakeLocal(mouse)); }

bool TView::ContainsMouse(const TEvent& event) const {
  return (State & sfVisible) && MouseInView(event.Where);
}

void TView::Show() {
  if (!(State & sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
  if (State & sfVisible) SetState(sfVisible, false);
}

void TView::Select() {
  if (!(Options & ofSelectable)) return;
  if (Options & ofTopSelect)
    MakeFirst();
  else if (Owner != nullptr)
    Owner->SetCurrent(this, TSelectMode::Normal);
}

bool TView::Focus() {
  if (State & (sfSelected | sfModal)) return true;
  if (Owner == nullptr) return true;
  if (!Owner->Focus()) return false;
  PView cur = Owner->Current;
  if (cur == nullptr || !(cur->Options & ofValidate) || cur->Valid(cmReleasedFocus)) {
    Select();
    return true;
  }
  return false;
}

void TView::MakeFirst() {
  if (Owner == nullptr) return;
  Owner->BringToFront(this);
  if ((Options & ofSelectable) && Owner->Current != this)
    Owner->SetCurrent(this, TSelectMode::Normal);
}

PView TView::TopView() const {
  if (TheTopView != nullptr) return TheTopView;
  for (const TView* p = this; p != nullptr; p = p->Owner)
    if (p->State & sfModal) return const_cast<PView>(p);
  return nullptr;
}

bool TView::Exposed() const {
  for (const TView* v = this;; v = v->Owner) {
    if (!(v->State & sfVisible) || v->Size.X <= 0 || v->Size.Y <= 0) return false;
    if (v->Owner == nullptr) return TRoot::IsRoot(v);
  }
}

void TView::ClearEvent(TEvent& event) {
  event.What = evNothing;
  event.InfoPtr = this;
}

bool TView::EventAvail() {
  TEvent event;
  if (TRoot::Current == nullptr || !TRoot::Current->PeekEvent(event)) return false;
  return true;
}

namespace {

// Marks the reads of a tracking loop for the program, also when the read
// ends in an exception.
class TTrackingRead {
 public:
  explicit TTrackingRead(TRoot* root) : Root(root), Saved(root != nullptr && root->TrackingMouse) {
    if (Root != nullptr) Root->TrackingMouse = true;
  }
  ~TTrackingRead() {
    if (Root != nullptr) Root->TrackingMouse = Saved;
  }
  TTrackingRead(const TTrackingRead&) = delete;
  TTrackingRead& operator=(const TTrackingRead&) = delete;

 private:
  TRoot* Root;
  bool Saved;
};

}  // namespace

bool TView::MouseEvent(TEvent& event, std::uint16_t mask) {
  TRoot* const root = TRoot::Current;
  for (;;) {
    {
      const TTrackingRead tracking(root);
      GetEvent(event);
    }
    // No program above this view: no further events will ever come.
    if (event.What == evNothing) return false;
    if (event.What & (mask | evMouseUp)) return event.What != evMouseUp;
    // Keys and commands wait for the end of the tracking; further presses
    // belong to no one while the first is held.
    if (!(event.What & evMouse) && root != nullptr) root->KeepEvent(event);
  }
}

void TView::KeyEvent(TEvent& event) {
  do {
    GetEvent(event);
  } while (event.What != evKeyDown && event.What != evNothing);
}

void TView::DrawView() {
  if (Exposed()) Draw();
}

TAttrPair TView::GetColor(std::uint16_t color) const {
  TAttrPair result = 0;
  if (color & 0xFF00)
    result = static_cast<TAttrPair>(MapColor(static_cast<std::uint8_t>(color >> 8)) << 8);
  result |= MapColor(static_cast<std::uint8_t>(color & 0xFF));
  return result;
}

std::uint8_t TView::MapColor(std::uint8_t index) const {
  if (index == 0) return ErrorAttr;
  for (const TView* v = this; v != nullptr; v = v->Owner) {
    PPalette p = v->GetPalette();
    if (p == nullptr || p->Len == 0) continue;
    if (index > p->Len) return ErrorAttr;
    index = (*p)[index];
    if (index == 0) return ErrorAttr;
  }
  return index;
}

namespace {

// The rows of a block of w x h cells, the view known to be exposed.
void WriteRows(const TView* v, int x, int y, int w, int h, const TCell* buf) {
  for (int r = 0; r < h; ++r)
    WriteLevel(v, y + r, x, x + w, buf + static_cast<std::ptrdiff_t>(r) * w, x, false);
}

}  // namespace

void TView::WriteBuf(int x, int y, int w, int h, const TCell* buf) {
  if (w <= 0 || !Exposed()) return;
  WriteRows(this, x, y, w, h, buf);
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
  if (w <= 0 || h <= 0 || !Exposed()) return;
  w = std::min(w, TDrawBuffer::MaxWidth);
  h = std::min(h, TDrawBuffer::MaxWidth / w);
  WriteRows(this, x, y, w, h, buf.Cells(w * h));
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
  if (w <= 0 || !Exposed()) return;
  w = std::min(w, TDrawBuffer::MaxWidth);
  const TCell* cells = buf.Cells(w);
  for (int r = 0; r < h; ++r) WriteLevel(this, y + r, x, x + w, cells, x, false);
}

void TView::WriteChar(int x, int y, char32_t c, std::uint8_t color, int count) {
  if (count <= 0 || !Exposed()) return;
  count = std::min(count, TDrawBuffer::MaxWidth);
  TDrawBuffer row;
  row.MoveChar(0, c, MapColor(color), count);
  WriteLevel(this, y, x, x + count, row.Cells(count), x, false);
}

void TView::WriteStr(int x, int y, std::string_view str, std::uint8_t color) {
  if (str.empty() || !Exposed()) return;
  TDrawBuffer row;
  const int n = row.MoveStr(0, str, MapColor(color));
  if (n > 0) WriteLevel(this, y, x, x + n, row.Cells(n), x, false);
}

void TView::SetCursor(int x, int y) { Cursor = {x, y}; }
void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }
void TView::NormalCursor() { SetState(sfCursorIns, false); }
void TView::BlockCursor() { SetState(sfCursorIns, true); }

bool TView::IsCellVisible(int x, int y) const {
  const TView* v = this;
  for (;;) {
    if (!(v->State & sfVisible) || x < 0 || y < 0 || x >= v->Size.X || y >= v->Size.Y) return false;
    const TGroup* g = v->Owner;
    if (g == nullptr) return TRoot::IsRoot(v);
    x += v->Origin.X;
    y += v->Origin.Y;
    const auto& views = g->SubViews();
    if (!g->Uncovered(v)) {
      for (std::size_t i = g->IndexOf(v) + 1; (i = g->NextCovering(i, y, x, x + 1)) < views.size();
           ++i)
        if ((views[i]->State & sfVisible) && views[i]->GetBounds().Contains({x, y})) return false;
    }
    v = g;
  }
}

bool TView::CommandEnabled(std::uint16_t command) { return CurCommandSet.Has(command); }

// Both compare afterwards: a command above 255 is enabled whatever is done
// to it, so disabling it changes nothing.
void TView::EnableCommand(std::uint16_t command) {
  const bool had = CurCommandSet.Has(command);
  CurCommandSet.EnableCmd(command);
  if (CurCommandSet.Has(command) != had) CommandSetChanged = true;
}

void TView::DisableCommand(std::uint16_t command) {
  const bool had = CurCommandSet.Has(command);
  CurCommandSet.DisableCmd(command);
  if (CurCommandSet.Has(command) != had) CommandSetChanged = true;
}

void TView::EnableCommands(const TCommandSet& commands) {
  for (int c = 0; c < 256; ++c)
    if (commands.Has(static_cast<std::uint16_t>(c))) EnableCommand(static_cast<std::uint16_t>(c));
}

void TView::DisableCommands(const TCommandSet& commands) {
  for (int c = 0; c < 256; ++c)
    if (commands.Has(static_cast<std::uint16_t>(c))) DisableCommand(static_cast<std::uint16_t>(c));
}

void TView::GetCommands(TCommandSet& commands) { commands = CurCommandSet; }

void TView::SetCommands(const TCommandSet& commands) {
  if (!(commands == CurCommandSet)) CommandSetChanged = true;
  CurCommandSet = commands;
}

void* Message(PView receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  TEvent event;
  event.What = what;
  event.Command = command;
  event.InfoPtr = infoPtr;
  receiver->HandleEvent(event);
  return event.What == evNothing ? event.InfoPtr : nullptr;
}

}  // namespace tv
