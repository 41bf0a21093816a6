// SPDX-License-Identifier: MIT
#include "tv/controls/scroll_bar.h"

#include <algorithm>

#include "tv/core/group.h"

namespace tv {

namespace {
// Towards Min, towards Max, track, thumb.
constexpr char32_t kVChars[4] = {U'▲', U'▼', U'▒', U'■'};
constexpr char32_t kHChars[4] = {U'◄', U'►', U'▒', U'■'};
// Arrow steps a notch of the wheel moves the bar by.
constexpr int kWheelSteps = 3;
}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evMouseWheel;
  GrowMode = Vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

PPalette TScrollBar::GetPalette() const {
  // DrawPos uses entry 1 for the track, 2 for the arrows and 3 for the thumb.
  static const TPalette palette{4, 5, 5};
  return &palette;
}

// Three cells are the least that hold two arrows and one track cell. This keeps the track length
// in DrawPos and the clamp bounds in HandleEvent valid for a shorter view.
int TScrollBar::GetSize() const { return std::max(3, Vertical() ? Size.Y : Size.X); }

// The result lies in 1 .. GetSize() - 2. With size 13, range 0 to 100 and Value 37 it is (370 +
// 50) / 100 + 1 = 5.
int TScrollBar::GetPos() const {
  const int range = Max - Min;
  if (range <= 0) return 1;
  // Rounded, so that Min lands on the first track cell and Max on the last.
  return static_cast<int>((static_cast<long long>(Value - Min) * (GetSize() - 3) + range / 2) /
                          range) +
         1;
}

// The reverse of GetPos, also rounded: in a bar of size 13 over 0 to 100, cell 5 gives (400 + 5) /
// 10 = 40. A single track cell leaves no steps to divide by, so the answer is Min.
int TScrollBar::ValueAt(int pos) const {
  const int steps = GetSize() - 3;
  if (steps <= 0 || Max <= Min) return Min;
  const long long range = static_cast<long long>(Max) - Min;
  return static_cast<int>(((pos - 1) * range + steps / 2) / steps + Min);
}

void TScrollBar::Draw() { DrawPos(GetPos()); }

void TScrollBar::DrawPos(int pos) {
  const char32_t* chars = Vertical() ? kVChars : kHChars;
  const int s = GetSize();
  TDrawBuffer b;
  b.MoveChar(0, chars[0], static_cast<std::uint8_t>(GetColor(2)), 1);
  b.MoveChar(1, chars[2], static_cast<std::uint8_t>(GetColor(1)), s - 2);
  // Without a range there is nothing to scroll, and no thumb to show.
  if (Max > Min) b.MoveChar(pos, chars[3], static_cast<std::uint8_t>(GetColor(3)), 1);
  b.MoveChar(s - 1, chars[1], static_cast<std::uint8_t>(GetColor(2)), 1);
  if (Vertical()) {
    // One cell per row: write the buffer column by column.
    const int n = std::min(s, TDrawBuffer::MaxWidth);
    const TCell* cells = b.Cells(n);
    for (int y = 0; y < n; ++y) WriteBuf(0, y, 1, 1, cells + y);
  } else {
    WriteBuf(0, 0, s, 1, b);
  }
}

// Returns -1 outside the bar. With size 13 and the thumb at 5, cells 1 to 4 page back, 6 to 11
// page forward, and 0 and 12 are the arrows.
int TScrollBar::GetPartCode(TPoint local) const {
  if (!GetExtent().Contains(local)) return -1;
  const int mark = Vertical() ? local.Y : local.X;
  const int pos = GetPos();
  const int last = GetSize() - 1;
  int part;
  // The thumb counts only while it is drawn; without a range its cell belongs to the track.
  if (mark == pos && Max > Min) {
    return sbIndicator;
  } else if (mark < 1) {
    part = sbLeftArrow;
  } else if (mark < pos) {
    part = sbPageLeft;
  } else if (mark < last) {
    part = sbPageRight;
  } else {
    part = sbRightArrow;
  }
  // The vertical codes are the horizontal ones plus 4, which leaves the two low bits that
  // ScrollStep reads unchanged.
  return Vertical() ? part + 4 : part;
}

// Bit 1 of the part code chooses a page over a single step, bit 0 the direction towards Max. The
// part codes have to keep this pattern. The thumb has no step, and the callers leave it out.
int TScrollBar::ScrollStep(int part) {
  const int step = (part & 2) ? PgStep : ArStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    // Lets a list viewer take the focus before it is scrolled.
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    const int clickPart = GetPartCode(MakeLocal(event.Where));
    if (clickPart == sbIndicator) {
      int pos = GetPos();
      do {
        const TPoint mouse = MakeLocal(event.Where);
        const int mark = std::clamp(Vertical() ? mouse.Y : mouse.X, 1, GetSize() - 2);
        if (mark != pos) {
          pos = mark;
          // The thumb follows the pointer exactly; the value follows it.
          SetValue(ValueAt(pos));
          DrawPos(pos);
        }
      } while (MouseEvent(event, evMouseMove));
      DrawView();
    } else if (clickPart >= 0) {
      // Steps while the button is held, but only while the pointer stays on
      // the part first pressed (a page part shrinks as the thumb moves).
      do {
        if (GetPartCode(MakeLocal(event.Where)) == clickPart)
          SetValue(Value + ScrollStep(clickPart));
      } while (MouseEvent(event, evMouseAuto));
    }
    ClearEvent(event);
  } else if (event.What == evMouseWheel) {
    // Either way of the wheel moves the bar under the pointer along itself.
    const bool back = (event.Wheel & (mwUp | mwLeft)) != 0;
    SetValue(Value + (back ? -kWheelSteps : kWheelSteps) * ArStep);
    ClearEvent(event);
  } else if (event.What == evKeyDown && GetState(sfVisible)) {
    int part = sbIndicator;
    int target = Value;
    if (Vertical()) {
      switch (event.KeyCode) {
        case kbUp:
          part = sbUpArrow;
          break;
        case kbDown:
          part = sbDownArrow;
          break;
        case kbPgUp:
          part = sbPageUp;
          break;
        case kbPgDn:
          part = sbPageDown;
          break;
        case kbCtrlPgUp:
          target = Min;
          break;
        case kbCtrlPgDn:
          target = Max;
          break;
        default:
          return;
      }
    } else {
      switch (event.KeyCode) {
        case kbLeft:
          part = sbLeftArrow;
          break;
        case kbRight:
          part = sbRightArrow;
          break;
        case kbCtrlLeft:
          part = sbPageLeft;
          break;
        case kbCtrlRight:
          part = sbPageRight;
          break;
        case kbHome:
          target = Min;
          break;
        case kbEnd:
          target = Max;
          break;
        default:
          return;
      }
    }
    ClearEvent(event);
    if (part != sbIndicator) target = Value + ScrollStep(part);
    SetValue(target);
  }
}

// The other setters all pass through here, so the limits hold for each of them. Max is raised to
// Min first, as std::clamp needs ordered bounds.
void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  const int oldValue = Value;
  // An unchanged call neither redraws nor broadcasts. This ends the exchange with a list viewer
  // that sets the same value in reply.
  if (aValue != Value || aMin != Min || aMax != Max) {
    Value = aValue;
    Min = aMin;
    Max = aMax;
    DrawView();
    // Sent after the fields are stored, because receivers read Value from the bar. A change of
    // limits alone is not announced.
    if (oldValue != Value) ScrollDraw();
  }
  PgStep = aPgStep;
  ArStep = aArStep;
}

// Narrowing the range can move the value: 50 in 0 to 100 becomes 20 when the range is cut to 0 to
// 20, and that is broadcast.
void TScrollBar::SetRange(int aMin, int aMax) { SetParams(Value, aMin, aMax, PgStep, ArStep); }

void TScrollBar::SetStep(int aPgStep, int aArStep) { SetParams(Value, Min, Max, aPgStep, aArStep); }

void TScrollBar::SetValue(int aValue) { SetParams(aValue, Min, Max, PgStep, ArStep); }

// Passes the bar itself, so that a receiver with two bars can tell which one moved.
void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

}  // namespace tv
