// SPDX-License-Identifier: MIT
// Moving and resizing a view by the mouse and by the keyboard.
#include <algorithm>

#include "tv/core/group.h"
#include "tv/core/view.h"

namespace tv {

namespace {

// Puts v at bounds r as they are, without the size limits that Locate
// applies: a move and the return to where a drag began keep the size.
void Place(TView* v, const TRect& r) {
  if (r == v->GetBounds()) return;
  v->ChangeBounds(r);
  // Whatever the old place showed of the views behind must come back.
  if (v->Owner != nullptr && (v->State & sfVisible)) v->Owner->Redraw();
}

// Puts v at p with size s. A move keeps the size, at least one cell within
// limits and the limited edges inside them. A resize never moves the
// origin: the limits hold the size instead, and the view's own smallest
// and largest sizes come first.
void MoveGrow(TView* v, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
              std::uint8_t mode, bool grow) {
  if (!grow) {
    // A view larger than its owner (a dialog on a small screen) is not
    // squeezed for good by being moved.
    s = v->Size;
    p.X = std::min(std::max(p.X, limits.A.X - s.X + 1), limits.B.X - 1);
    p.Y = std::min(std::max(p.Y, limits.A.Y - s.Y + 1), limits.B.Y - 1);
    if (mode & dmLimitLoX) p.X = std::max(p.X, limits.A.X);
    if (mode & dmLimitLoY) p.Y = std::max(p.Y, limits.A.Y);
    if (mode & dmLimitHiX) p.X = std::min(p.X, limits.B.X - s.X);
    if (mode & dmLimitHiY) p.Y = std::min(p.Y, limits.B.Y - s.Y);
    Place(v, TRect(p.X, p.Y, p.X + s.X, p.Y + s.Y));
    return;
  }
  if (mode & dmLimitHiX) s.X = std::min(s.X, limits.B.X - p.X);
  if (mode & dmLimitHiY) s.Y = std::min(s.Y, limits.B.Y - p.Y);
  s.X = std::max(s.X, limits.A.X - p.X + 1);
  s.Y = std::max(s.Y, limits.A.Y - p.Y + 1);
  s.X = std::min(std::max(s.X, minSize.X), maxSize.X);
  s.Y = std::min(std::max(s.Y, minSize.Y), maxSize.Y);
  TRect r(p.X, p.Y, p.X + s.X, p.Y + s.Y);
  v->Locate(r);
}

// How far Ctrl-Left and Ctrl-Right move or resize in one press.
constexpr int kFarStep = 8;

// One key of a keyboard drag applied to v. Arrows move by a cell, with
// Shift they resize within the limits; Ctrl-Left and Ctrl-Right go
// kFarStep columns; Home, End, PgUp and PgDn move to the limits' edges.
// Keys that the mode does not allow, and all others, change nothing.
void DragKey(TView* v, const TEvent& key, std::uint8_t mode, const TRect& limits, TPoint minSize,
             TPoint maxSize) {
  TPoint d;
  switch (key.KeyCode) {
    case kbLeft:
      d.X = -1;
      break;
    case kbRight:
      d.X = 1;
      break;
    case kbCtrlLeft:
      d.X = -kFarStep;
      break;
    case kbCtrlRight:
      d.X = kFarStep;
      break;
    case kbUp:
      d.Y = -1;
      break;
    case kbDown:
      d.Y = 1;
      break;
    default: {
      if (!(mode & dmDragMove)) return;
      TPoint p = v->Origin;
      switch (key.KeyCode) {
        case kbHome:
          p.X = limits.A.X;
          break;
        case kbEnd:
          p.X = limits.B.X - v->Size.X;
          break;
        case kbPgUp:
          p.Y = limits.A.Y;
          break;
        case kbPgDn:
          p.Y = limits.B.Y - v->Size.Y;
          break;
        default:
          return;
      }
      MoveGrow(v, p, v->Size, limits, minSize, maxSize, mode, false);
      return;
    }
  }
  // Shift chooses the size, as the mouse chooses by the corner it takes.
  if (key.KeyShift & kbShift) {
    if (!(mode & dmDragGrow)) return;
    // Growing stops at the limits' far edges, as the pointer stops at the
    // screen's; a view beyond them already is not cut back.
    TPoint s = v->Size + d;
    if (d.X > 0) s.X = std::min(s.X, std::max(v->Size.X, limits.B.X - v->Origin.X));
    if (d.Y > 0) s.Y = std::min(s.Y, std::max(v->Size.Y, limits.B.Y - v->Origin.Y));
    MoveGrow(v, v->Origin, s, limits, minSize, maxSize, mode, true);
  } else if (mode & dmDragMove) {
    MoveGrow(v, v->Origin + d, v->Size, limits, minSize, maxSize, mode, false);
  }
}

}  // namespace

void TView::DragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize,
                     TPoint maxSize) {
  if (!(mode & (dmDragMove | dmDragGrow))) return;
  const TRect start = GetBounds();
  const TPoint ownerStart = Owner != nullptr ? Owner->Size : TPoint{};
  // Not centred while the user moves it: should the owner change size
  // meanwhile (the terminal resized), the view stays under the user's hand.
  const auto centring = static_cast<std::uint16_t>(Options & ofCentered);
  Options &= static_cast<std::uint16_t>(~ofCentered);
  bool keep = true;
  SetState(sfDragging, true);
  if (event.What == evMouseDown) {
    if (mode & dmDragMove) {
      const TPoint offset = Origin - event.Where;
      do {
        MoveGrow(this, event.Where + offset, Size, limits, minSize, maxSize, mode, false);
      } while (MouseEvent(event, evMouseMove));
    } else {
      const TPoint offset = Size - event.Where;
      do {
        MoveGrow(this, Origin, event.Where + offset, limits, minSize, maxSize, mode, true);
      } while (MouseEvent(event, evMouseMove));
    }
  } else {
    // Limits that are the owner's extent follow the owner's size.
    const bool ownerLimits = Owner != nullptr && limits == Owner->GetExtent();
    // Driven by keys until Enter keeps the new bounds or Esc gives the old
    // ones back; when no further event can come, as for Esc.
    for (;;) {
      KeyEvent(event);
      if (ownerLimits) limits = Owner->GetExtent();
      if (event.What != evKeyDown || event.KeyCode == kbEsc) {
        keep = false;
        Options |= centring;
        Place(this, start);
        if (Owner != nullptr && Owner->Size != ownerStart) {
          // Where the owner's change of size would have taken it.
          TRect r;
          CalcBounds(r, Owner->Size - ownerStart);
          Place(this, r);
        }
        break;
      }
      if (event.KeyCode == kbEnter) break;
      DragKey(this, event, mode, limits, minSize, maxSize);
    }
  }
  SetState(sfDragging, false);
  // Where the user put the view it stays: it is centred again only when
  // the drag changed nothing.
  if (!keep || GetBounds() == start) Options |= centring;
}

}  // namespace tv
