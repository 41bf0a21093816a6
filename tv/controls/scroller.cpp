// SPDX-License-Identifier: MIT
#include "tv/controls/scroller.h"

#include <algorithm>

#include "tv/controls/scroll_bar.h"
#include "tv/core/window.h"

namespace tv {

namespace {
// Cells a notch of the wheel moves the contents by.
constexpr int kWheelCells = 3;
}  // namespace

PScrollBar StandardScrollBar(TWindow* window, std::uint16_t options) {
  if (window == nullptr) return nullptr;
  const TPoint s = window->Size;
  // In a window of 80 by 25 the vertical bar takes column 79, rows 1 to 23, and the horizontal one
  // row 24, columns 2 to 77.
  const TRect r = (options & sbVertical) != 0 ? TRect(s.X - 1, 1, s.X, s.Y - 1)
                                              : TRect(2, s.Y - 1, s.X - 2, s.Y);
  auto* bar = new TScrollBar(r);
  if ((options & sbHandleKeyboard) != 0) bar->Options |= ofPostProcess;
  window->Insert(bar);
  return bar;
}

TScroller::TScroller(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar) {
  Options |= ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  // Gives the bars their first range and page. While the constructor runs, the ScrollDraw reached
  // from here is TScroller's own, not a derived class's override.
  SetLimit(0, 0);
  ShowSBar(HScrollBar);
  ShowSBar(VScrollBar);
}

PPalette TScroller::GetPalette() const {
  static const TPalette palette{6, 7};
  return &palette;
}

// Contents 100 wide in a view 80 wide give 20. Contents smaller than the view give 0, which keeps
// the clamps in Scroll from getting an upper bound below the lower one.
TPoint TScroller::MaxDelta() const {
  return {std::max(0, Limit.X - Size.X), std::max(0, Limit.Y - Size.Y)};
}

// An axis without a bar passes its own Delta, which Scroll still clamps, so it comes back inside
// after Limit shrinks.
void TScroller::ScrollDraw() {
  Scroll({HScrollBar != nullptr ? HScrollBar->Value : Delta.X,
          VScrollBar != nullptr ? VScrollBar->Value : Delta.Y});
}

void TScroller::Scroll(TPoint d) {
  const TPoint top = MaxDelta();
  d = {std::clamp(d.X, 0, top.X), std::clamp(d.Y, 0, top.Y)};
  // The same point can arrive twice, once through a bar's broadcast and once from ScrollTo or
  // SetLimit directly; the second time ends here without a redraw.
  if (d == Delta) return;
  // The cursor stays on the same point of the contents.
  SetCursor(Cursor.X + Delta.X - d.X, Cursor.Y + Delta.Y - d.Y);
  // Set only after the cursor has moved, as that step needs the old Delta: going from 10 to 13
  // takes a cursor on row 5 to row 2.
  Delta = d;
  if (DrawLock != 0)
    DrawFlag = true;
  else
    DrawView();
}

// Changes nest, as when ChangeBounds calls SetLimit: the inner Unlock only lowers the count, and
// the outermost one draws. Each ++DrawLock needs exactly one Unlock.
void TScroller::Unlock() {
  if (--DrawLock == 0 && DrawFlag) {
    DrawFlag = false;
    DrawView();
  }
}

void TScroller::ScrollTo(int x, int y) {
  // Moving both bars can change Delta twice; the lock turns that into one redraw.
  ++DrawLock;
  // A bar tells its group of the change, and the scroller follows it there;
  // the axis without a bar, or a bar in another group, follows here.
  if (HScrollBar != nullptr) HScrollBar->SetValue(x);
  if (VScrollBar != nullptr) VScrollBar->SetValue(y);
  // The bars' values are read back because SetValue clamps x and y to the bars' ranges.
  Scroll({HScrollBar != nullptr ? HScrollBar->Value : x,
          VScrollBar != nullptr ? VScrollBar->Value : y});
  Unlock();
}

void TScroller::SetLimit(int x, int y) {
  Limit = {std::max(0, x), std::max(0, y)};
  const TPoint top = MaxDelta();
  ++DrawLock;
  // SetParams pulls the old value into the new range. A page is one cell less than the view, so
  // that one row or column stays in sight, but at least 1.
  if (HScrollBar != nullptr)
    HScrollBar->SetParams(HScrollBar->Value, 0, top.X, std::max(1, Size.X - 1), HScrollBar->ArStep);
  if (VScrollBar != nullptr)
    VScrollBar->SetParams(VScrollBar->Value, 0, top.Y, std::max(1, Size.Y - 1), VScrollBar->ArStep);
  // A bar broadcasts only when its value changes, and an axis may have no bar, so Delta is brought
  // inside the new Limit here in any case.
  ScrollDraw();
  Unlock();
}

void TScroller::ChangeBounds(const TRect& bounds) {
  // Must come before SetLimit, which works out the ranges and pages from Size.
  SetBounds(bounds);
  ++DrawLock;
  SetLimit(Limit.X, Limit.Y);
  // Drawn once, whether Delta moved or not: the size did.
  DrawFlag = true;
  Unlock();
}

void TScroller::ShowSBar(PScrollBar bar) {
  if (bar == nullptr) return;
  if (GetState(sfActive | sfSelected))
    bar->Show();
  else
    bar->Hide();
}

void TScroller::SetState(std::uint16_t aState, bool enable) {
  // The base goes first, so that ShowSBar reads the state after the change.
  TView::SetState(aState, enable);
  if ((aState & (sfActive | sfSelected)) != 0) {
    ShowSBar(HScrollBar);
    ShowSBar(VScrollBar);
  }
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast) {
    // A missing bar is null, so without the null test a broadcast with no InfoPtr would match it.
    if (event.Command == cmScrollBarChanged && event.InfoPtr != nullptr &&
        (event.InfoPtr == HScrollBar || event.InfoPtr == VScrollBar))
      ScrollDraw();
    // The broadcast is not cleared, so other views can still act on it.
    return;
  }
  TPoint to = Delta;
  const int pageX = std::max(1, Size.X - 1);
  const int pageY = std::max(1, Size.Y - 1);
  if (event.What == evMouseWheel) {
    const int step = (event.Wheel & (mwUp | mwLeft)) != 0 ? -kWheelCells : kWheelCells;
    if ((event.Wheel & (mwLeft | mwRight)) != 0)
      to.X += step;
    else
      to.Y += step;
  } else if (event.What == evKeyDown) {
    switch (event.KeyCode) {
      case kbUp:
        --to.Y;
        break;
      case kbDown:
        ++to.Y;
        break;
      case kbLeft:
        --to.X;
        break;
      case kbRight:
        ++to.X;
        break;
      case kbPgUp:
        to.Y -= pageY;
        break;
      case kbPgDn:
        to.Y += pageY;
        break;
      case kbCtrlLeft:
        to.X -= pageX;
        break;
      case kbCtrlRight:
        to.X += pageX;
        break;
      case kbCtrlPgUp:
        to.Y = 0;
        break;
      case kbCtrlPgDn:
        // Past the largest Delta on purpose; the clamping under ScrollTo brings it back. With 100
        // rows in a view of 25, Delta.Y becomes 75.
        to.Y = Limit.Y;
        break;
      case kbHome:
        to.X = 0;
        break;
      case kbEnd:
        to.X = Limit.X;
        break;
      default:
        // Other keys leave uncleared, free for other views to handle.
        return;
    }
  } else {
    return;
  }
  ScrollTo(to.X, to.Y);
  ClearEvent(event);
}

}  // namespace tv
