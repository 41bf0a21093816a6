// SPDX-License-Identifier: MIT
#include "tv/core/group.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace tv {

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable | ofBuffered;
  EventMask = 0xFFFF;
}

TGroup::~TGroup() {
  // Out of the owner first, while the subviews still exist: views that
  // point into this group hear it go and can still look at where they point.
  if (Owner != nullptr) Owner->Remove(this);
  DestroySubViews();
}

void TGroup::DestroySubViews() {
  Current = nullptr;
  Leaves = 0;
  Changed();
  // Front to back; detached first so that no destructor routes or draws.
  while (!Views.empty()) {
    PView p = Views.back();
    Views.pop_back();
    p->Owner = nullptr;
    delete p;
  }
}

std::size_t TGroup::IndexOf(const TView* p) const {
  if (p == nullptr || p->Owner != this) return Views.size();
  const std::size_t i = p->OwnerIndex;
  return i < Views.size() && Views[i] == p ? i : Views.size();
}

void TGroup::Renumber(std::size_t i) {
  for (; i < Views.size(); ++i) Views[i]->OwnerIndex = i;
  Leaves = 0;
  Changed();
}

TGroup::TBox TGroup::Union(const TBox& a, const TBox& b) {
  return {std::min(a.Top, b.Top), std::max(a.Bottom, b.Bottom), std::min(a.Left, b.Left),
          std::max(a.Right, b.Right)};
}

TGroup::TBox TGroup::BoxOf(const TView* p) {
  if (!(p->State & sfVisible) || p->Size.X <= 0 || p->Size.Y <= 0) return NoBox;
  TBox b{p->Origin.Y, p->Origin.Y + p->Size.Y, p->Origin.X, p->Origin.X + p->Size.X};
  // The shadow: two columns to the right and one row below.
  if (p->State & sfShadow) {
    b.Bottom += 1;
    b.Right += 2;
  }
  return b;
}

bool TGroup::BoxesReady() const {
  if (Leaves != 0) return true;
  // Tried once per state of the subviews, not on every write.
  if (NoRoomAt == Changes) return false;
  const std::size_t leaves = std::bit_ceil(std::max<std::size_t>(Views.size(), 1));
  try {
    Boxes.assign(2 * leaves, NoBox);
  } catch (const std::bad_alloc&) {
    Boxes.clear();
    NoRoomAt = Changes;
    return false;
  }
  for (std::size_t i = 0; i < Views.size(); ++i) Boxes[leaves + i] = BoxOf(Views[i]);
  for (std::size_t k = leaves; k-- > 1;) Boxes[k] = Union(Boxes[2 * k], Boxes[2 * k + 1]);
  Leaves = leaves;
  return true;
}

void TGroup::UpdateBox(std::size_t i) {
  Changed();
  if (Leaves == 0) return;
  if (i >= Leaves) {
    // Outgrown: built again, twice the size, when it is next needed.
    Leaves = 0;
    return;
  }
  std::size_t k = Leaves + i;
  Boxes[k] = i < Views.size() ? BoxOf(Views[i]) : NoBox;
  for (k /= 2; k >= 1; k /= 2) {
    const TBox b = Union(Boxes[2 * k], Boxes[2 * k + 1]);
    if (b == Boxes[k]) break;  // and so are all above it
    Boxes[k] = b;
  }
}

std::size_t TGroup::FirstHit(std::size_t from, const TBox& q) const {
  const std::size_t n = Views.size();
  if (from >= n) return n;
  if (!BoxesReady()) {
    for (std::size_t i = from; i < n; ++i)
      if (Hits(BoxOf(Views[i]), q)) return i;
    return n;
  }
  // Left to right through the tree from the leaf of `from`: into a node
  // whose union meets q, past one that does not.
  std::size_t k = Leaves + from;
  for (;;) {
    if (Hits(Boxes[k], q)) {
      if (k >= Leaves) return std::min(k - Leaves, n);
      k *= 2;
      continue;
    }
    while (k & 1) k /= 2;  // up while k is a right child
    if (k == 0) return n;  // past the root
    ++k;
  }
}

std::size_t TGroup::NextCovering(std::size_t from, int y, int x1, int x2) const {
  return FirstHit(from, TBox{y, y + 1, x1, x2});
}

bool TGroup::Uncovered(const TView* p) const {
  if (p->UncoveredAt == Changes) return true;
  const std::size_t i = IndexOf(p);
  if (i >= Views.size()) return false;
  const TBox own{p->Origin.Y, p->Origin.Y + p->Size.Y, p->Origin.X, p->Origin.X + p->Size.X};
  if (FirstHit(i + 1, own) < Views.size()) return false;
  p->UncoveredAt = Changes;
  return true;
}

bool TGroup::Insert(PView p) { return InsertBefore(p, First()); }

bool TGroup::InsertBefore(PView p, PView target) {
  if (p == nullptr || p->Owner != nullptr || (target != nullptr && target->Owner != this))
    return false;
  // A group inside itself would make every walk up the owners endless.
  for (const TView* g = this; g != nullptr; g = g->Owner)
    if (g == p) return false;
  if (p->Options & ofCentered) {
    TRect r = p->GetBounds();
    p->CenterIn(r, Size);
    p->SetBounds(r);
  }
  // Room first: a group that cannot take the view destroys it, so that an
  // allocation failure while a dialog is built leaks nothing.
  try {
    if (Views.size() == Views.capacity()) Views.reserve(std::max<std::size_t>(8, Views.size() * 2));
  } catch (...) {
    delete p;
    throw;
  }
  const std::uint16_t saveState = p->State;
  p->Hide();
  const std::size_t at = target == nullptr ? 0 : IndexOf(target) + 1;
  Views.insert(Views.begin() + static_cast<std::ptrdiff_t>(at), p);
  p->Owner = this;
  if (at + 1 == Views.size()) {
    p->OwnerIndex = at;
    UpdateBox(at);
  } else {
    Renumber(at);
  }
  // Active exactly when its new siblings are: what it was in a group it
  // came from does not carry over. Before it is shown, since a window that
  // its showing selects becomes active by that.
  const bool active = (State & sfActive) != 0;
  if (((p->State & sfActive) != 0) != active) p->SetState(sfActive, active);
  if (saveState & sfVisible) p->Show();
  p->Inserted();
  return true;
}

void TGroup::Remove(PView p) {
  if (p == nullptr || p->Owner != this) return;
  const std::uint16_t saveState = p->State;
  p->Hide();
  // Hiding moves the focus off a selectable view only; the modal view of
  // ExecView, made unselectable, would leave with it.
  if (Current == p) SetCurrent(nullptr, TSelectMode::Normal);
  const std::size_t i = IndexOf(p);
  if (i < Views.size()) {
    Views.erase(Views.begin() + static_cast<std::ptrdiff_t>(i));
    if (i == Views.size())
      UpdateBox(i);
    else
      Renumber(i);
  }
  p->Owner = nullptr;
  if (saveState & sfVisible) p->State |= sfVisible;
  // A pointer to p may be held anywhere in the tree, not only in this group.
  PGroup top = this;
  while (top->Owner != nullptr) top = top->Owner;
  Message(top, evBroadcast, cmViewRemoved, p);
}

void TGroup::BringToFront(PView p) {
  if (p == nullptr || p->Owner != this || Views.back() == p) return;
  const std::size_t i = IndexOf(p);
  Views.erase(Views.begin() + static_cast<std::ptrdiff_t>(i));
  Views.push_back(p);
  Renumber(i);
  if (p->State & sfVisible) {
    if (p->State & sfShadow)
      Redraw();
    else
      p->DrawView();
  }
}

namespace {

bool CanTakeFocus(const TView* p) {
  return (p->State & (sfVisible | sfDisabled)) == sfVisible && (p->Options & ofSelectable);
}

}  // namespace

PView TGroup::FindNext(bool forwards) const {
  if (Current == nullptr || Views.empty()) return nullptr;
  const std::size_t n = Views.size();
  const std::size_t i = IndexOf(Current);
  if (i >= n) return nullptr;
  for (std::size_t k = 1; k < n; ++k) {
    // Forwards runs against insertion order, as Shift-Tab does.
    const std::size_t j = forwards ? (i + n - k) % n : (i + k) % n;
    if (CanTakeFocus(Views[j])) return Views[j];
  }
  return nullptr;
}

void TGroup::SelectNext(bool forwards) {
  if (PView p = FindNext(forwards)) p->Select();
}

bool TGroup::FocusNext(bool forwards) {
  PView p = FindNext(forwards);
  return p == nullptr || p->Focus();
}

void TGroup::FocusView(PView p, bool enable) {
  if ((State & sfFocused) && p != nullptr) p->SetState(sfFocused, enable);
}

void TGroup::SetCurrent(PView p, TSelectMode mode) {
  if (Current == p) return;
  FocusView(Current, false);
  if (mode != TSelectMode::Enter && Current != nullptr) Current->SetState(sfSelected, false);
  if (mode != TSelectMode::Leave && p != nullptr) p->SetState(sfSelected, true);
  FocusView(p, true);
  Current = p;
}

void TGroup::ResetCurrent() { SetCurrent(FirstThat(CanTakeFocus), TSelectMode::Normal); }

std::uint16_t TGroup::ExecView(PView p) {
  if (p == nullptr) return cmCancel;
  const std::uint16_t saveOptions = p->Options;
  PGroup saveOwner = p->Owner;
  PView saveTopView = TheTopView;
  // The run may destroy the view that was current, or take it elsewhere.
  const TViewWatch saveCurrent(Current);
  TCommandSet saveCommands;
  GetCommands(saveCommands);
  TheTopView = p;
  p->Options &= static_cast<std::uint16_t>(~ofSelectable);
  p->SetState(sfModal, true);
  // Inserted before it is selected: a window's selection makes it active,
  // which its insertion into an inactive group would otherwise undo.
  if (saveOwner == nullptr) Insert(p);
  SetCurrent(p, TSelectMode::Enter);
  const std::uint16_t result = p->Execute();
  if (saveOwner == nullptr) Remove(p);
  PView back = const_cast<PView>(saveCurrent.View());
  if (back != nullptr && back->Owner != this) back = nullptr;
  SetCurrent(back, TSelectMode::Leave);
  p->SetState(sfModal, false);
  // Only what the run changed: a dialog the user moved during it is no
  // longer centred, and stays so.
  p->Options =
      static_cast<std::uint16_t>((p->Options & ~ofSelectable) | (saveOptions & ofSelectable));
  TheTopView = saveTopView;
  SetCommands(saveCommands);
  return result;
}

std::uint16_t TGroup::Execute() {
  do {
    EndState = 0;
    do {
      TEvent event;
      GetEvent(event);
      HandleEvent(event);
      if (event.What != evNothing) EventError(event);
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

void TGroup::EndModal(std::uint16_t command) {
  if (State & sfModal)
    EndState = command;
  else
    TView::EndModal(command);
}

void TGroup::EventError(TEvent& event) {
  if (Owner != nullptr) Owner->EventError(event);
}

void TGroup::DoHandleEvent(PView p, TEvent& event) {
  if (p == nullptr) return;
  // Disabled views hear broadcasts only.
  if ((p->State & sfDisabled) && (event.What & (evMouse | evKeyboard | evCommand))) return;
  switch (Phase) {
    case phPreProcess:
      if (!(p->Options & ofPreProcess)) return;
      break;
    case phPostProcess:
      if (!(p->Options & ofPostProcess)) return;
      break;
    default:
      break;
  }
  if (event.What & p->EventMask) p->HandleEvent(event);
}

void TGroup::ForgetDelivered(const TView* p) {
  for (TDelivery* d = Deliveries; d != nullptr; d = d->Outer)
    for (std::size_t i = 0; i < d->Count; ++i)
      if (d->Views[i] == p) d->Views[i] = nullptr;
}

bool TGroup::Deliver(TEvent& event, TPhase phase) {
  // The views present now, front first: handlers may insert, remove,
  // reorder or destroy views, and places would then skip or repeat some.
  const std::size_t n = Views.size();
  PView few[32];
  PView* list = few;
  if (n > std::size(few)) {
    // Larger lists in buffers kept for each depth of nesting, so that a
    // delivery allocates only when it is the largest one yet at its depth.
    try {
      if (Spare.size() <= Depth) Spare.resize(Depth + 1);
      std::vector<PView>& buffer = Spare[Depth];
      if (buffer.size() < n) buffer.resize(n);
      list = buffer.data();
    } catch (const std::bad_alloc&) {
      list = nullptr;
    }
  }
  const TViewWatch self(this);
  if (list == nullptr) {
    // No memory for the list: by place as the views stand, which still
    // reaches each view present, though one may then be reached twice.
    for (std::size_t i = Views.size(); i-- > 0;) {
      if (i >= Views.size()) continue;
      Phase = phase;
      DoHandleEvent(Views[i], event);
      if (self.View() == nullptr) return false;
      if (event.What == evNothing) break;
    }
    return true;
  }
  for (std::size_t i = 0; i < n; ++i) list[i] = Views[n - 1 - i];
  TDelivery delivery{Deliveries, list, n};
  Deliveries = &delivery;
  ++Depth;
  struct TPop {
    TDelivery& D;
    ~TPop() {
      Deliveries = D.Outer;
      --Depth;
    }
  } pop{delivery};
  for (std::size_t i = 0; i < n; ++i) {
    PView p = list[i];
    // Destroyed ones are null here; a removed one has another owner or none.
    if (p == nullptr || p->Owner != this) continue;
    list[i] = nullptr;
    Phase = phase;
    DoHandleEvent(p, event);
    if (self.View() == nullptr) return false;
    if (event.What == evNothing) break;
  }
  return true;
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evNothing) return;
  if (event.What & (evKeyboard | evCommand)) {
    if (!Deliver(event, phPreProcess)) return;
    if (event.What != evNothing) {
      const TViewWatch self(this);
      Phase = phFocused;
      DoHandleEvent(Current, event);
      if (self.View() == nullptr) return;
    }
    if (event.What != evNothing && !Deliver(event, phPostProcess)) return;
    Phase = phFocused;
  } else if (event.What & evMouse) {
    Phase = phFocused;
    DoHandleEvent(FirstThat([&](PView v) { return v->ContainsMouse(event); }), event);
  } else {
    // A broadcast may be sent from inside another phase of this group.
    const TPhase saved = Phase;
    if (!Deliver(event, phFocused)) return;
    Phase = saved;
  }
}

void TGroup::Draw() {
  for (std::size_t i = 0; i < Views.size(); ++i) Views[i]->DrawView();
}

void TGroup::Redraw() { DrawView(); }

void TGroup::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfDragging)) {
    for (std::size_t i = 0; i < Views.size(); ++i) Views[i]->SetState(aState, enable);
  }
  if ((aState & sfFocused) && Current != nullptr) Current->SetState(sfFocused, enable);
}

void TGroup::ChangeBounds(const TRect& bounds) {
  const TPoint d = (bounds.B - bounds.A) - Size;
  SetBounds(bounds);
  if (d.X != 0 || d.Y != 0) {
    for (std::size_t i = 0; i < Views.size(); ++i) {
      TRect r;
      Views[i]->CalcBounds(r, d);
      Views[i]->ChangeBounds(r);
    }
  }
  DrawView();
}

bool TGroup::Valid(std::uint16_t command) {
  if (command == cmReleasedFocus) {
    if (Current != nullptr && (Current->Options & ofValidate)) return Current->Valid(command);
    return true;
  }
  for (std::size_t i = Views.size(); i-- > 0;)
    if (!Views[i]->Valid(command)) return false;
  return true;
}

std::size_t TGroup::DataSize() {
  std::size_t n = 0;
  for (PView v : Views) n += v->DataSize();
  return n;
}

void TGroup::GetData(void* rec) {
  auto* p = static_cast<char*>(rec);
  for (PView v : Views) {
    v->GetData(p);
    p += v->DataSize();
  }
}

void TGroup::SetData(void* rec) {
  // A source's SetData announces, and a follower may then insert, remove or
  // destroy views: each view present now takes its part of the record as
  // laid out now, if it is still here when its turn comes.
  auto* p = static_cast<char*>(rec);
  const std::size_t n = Views.size();
  std::unique_ptr<TViewWatch[]> present;
  std::vector<std::size_t> at;
  try {
    present.reset(new TViewWatch[n]);
    at.resize(n + 1);
  } catch (const std::bad_alloc&) {
    present.reset();
  }
  const TViewWatch self(this);
  if (!present) {
    // No memory for the list: by place as the views stand, never beyond
    // the record, though a view may then be missed or take another's part.
    std::size_t size = 0, offset = 0;
    for (PView v : Views) size += v->DataSize();
    for (std::size_t i = 0; self.View() != nullptr && i < Views.size(); ++i) {
      PView v = Views[i];
      const std::size_t part = v->DataSize();
      if (offset + part > size) break;
      v->SetData(p + offset);
      offset += part;
    }
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    present[i].Watch(Views[i]);
    at[i + 1] = at[i] + Views[i]->DataSize();
  }
  for (std::size_t i = 0; i < n && self.View() != nullptr; ++i) {
    auto* v = const_cast<PView>(present[i].View());
    if (v != nullptr && v->Owner == this) v->SetData(p + at[i]);
  }
}

}  // namespace tv
