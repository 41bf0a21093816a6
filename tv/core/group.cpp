// SPDX-License-Identifier: MIT
#include "tv/core/group.h"

#include <algorithm>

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
  // Front to back; detached first so that no destructor routes or draws.
  while (!Views.empty()) {
    PView p = Views.back();
    Views.pop_back();
    p->Owner = nullptr;
    delete p;
  }
}

std::size_t TGroup::IndexOf(const TView* p) const {
  // Searched from the front: most lookups are for recent views.
  for (std::size_t i = Views.size(); i-- > 0;)
    if (Views[i] == p) return i;
  return Views.size();
}

bool TGroup::Insert(PView p) { return InsertBefore(p, First()); }

bool TGroup::InsertBefore(PView p, PView target) {
  if (p == nullptr || p->Owner != nullptr || (target != nullptr && target->Owner != this))
    return false;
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
  if (target == nullptr)
    Views.insert(Views.begin(), p);
  else if (target == Views.back())
    Views.push_back(p);
  else
    Views.insert(Views.begin() + static_cast<std::ptrdiff_t>(IndexOf(target) + 1), p);
  p->Owner = this;
  // Active exactly when its new siblings are: what it was in a group it
  // came from does not carry over. Before it is shown, since a window that
  // its showing selects becomes active by that.
  const bool active = (State & sfActive) != 0;
  if (((p->State & sfActive) != 0) != active) p->SetState(sfActive, active);
  if (saveState & sfVisible) p->Show();
  return true;
}

void TGroup::Remove(PView p) {
  if (p == nullptr || p->Owner != this) return;
  const std::uint16_t saveState = p->State;
  p->Hide();
  const std::size_t i = IndexOf(p);
  if (i < Views.size()) Views.erase(Views.begin() + static_cast<std::ptrdiff_t>(i));
  if (Current == p) Current = nullptr;
  p->Owner = nullptr;
  if (saveState & sfVisible) p->State |= sfVisible;
  // A pointer to p may be held anywhere in the tree, not only in this group.
  PGroup top = this;
  while (top->Owner != nullptr) top = top->Owner;
  Message(top, evBroadcast, cmViewRemoved, p);
}

void TGroup::BringToFront(PView p) {
  if (p == nullptr || p->Owner != this || Views.back() == p) return;
  Views.erase(Views.begin() + static_cast<std::ptrdiff_t>(IndexOf(p)));
  Views.push_back(p);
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
  PView saveCurrent = Current;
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
  SetCurrent(saveCurrent, TSelectMode::Leave);
  p->SetState(sfModal, false);
  p->Options = saveOptions;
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

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evNothing) return;
  // Indexes rather than iterators: handlers may insert or remove views.
  auto forEach = [&](TPhase phase) {
    Phase = phase;
    for (std::size_t i = Views.size(); i-- > 0;) {
      if (i >= Views.size()) continue;
      DoHandleEvent(Views[i], event);
      if (event.What == evNothing) break;
    }
  };
  if (event.What & (evKeyboard | evCommand)) {
    forEach(phPreProcess);
    if (event.What != evNothing) {
      Phase = phFocused;
      DoHandleEvent(Current, event);
    }
    if (event.What != evNothing) forEach(phPostProcess);
    Phase = phFocused;
  } else if (event.What & evMouse) {
    Phase = phFocused;
    DoHandleEvent(FirstThat([&](PView v) { return v->ContainsMouse(event); }), event);
  } else {
    // A broadcast may be sent from inside another phase of this group.
    const TPhase saved = Phase;
    forEach(phFocused);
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
  auto* p = static_cast<char*>(rec);
  for (PView v : Views) {
    v->SetData(p);
    p += v->DataSize();
  }
}

}  // namespace tv
