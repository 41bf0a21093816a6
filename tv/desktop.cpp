// SPDX-License-Identifier: MIT
#include "tv/desktop.h"

namespace tv {

TBackground::TBackground(const TRect& bounds, char pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, static_cast<std::uint8_t>(GetColor(1)), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

PPalette TBackground::GetPalette() const {
  static const TPalette palette{1};
  return &palette;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = InitBackground(GetExtent());
  if (Background != nullptr) Insert(Background);
}

PBackground TDeskTop::InitBackground(TRect bounds) {
  return new TBackground(bounds, DefaultBkgrnd);
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Command) {
    case cmNext:
      // The window at the back comes to the front.
      if (Valid(cmReleasedFocus)) SelectNext(false);
      ClearEvent(event);
      break;
    case cmPrev:
      // The front window goes to the back, just before the background, and
      // the one behind it becomes current.
      if (Current != nullptr && Current != Background && Valid(cmReleasedFocus)) {
        PView p = Current;
        Remove(p);
        InsertBefore(p, Background);
      }
      ClearEvent(event);
      break;
    default:
      break;
  }
}

}  // namespace tv
