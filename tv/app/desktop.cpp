// SPDX-License-Identifier: MIT
#include "tv/app/desktop.h"

#include <algorithm>
#include <cstddef>

namespace tv {

TBackground::TBackground(const TRect& bounds, char32_t pattern) : TView(bounds), Pattern(pattern) {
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

void TDeskTop::ChangeBounds(const TRect& bounds) {
  const TPoint oldSize = Size;
  TGroup::ChangeBounds(bounds);
  if (Size == oldSize) return;
  // Moved here rather than in the views' own CalcBounds: only the desktop
  // knows that its views are windows the user must be able to reach.
  const auto onto = [](int origin, int size, int room) {
    return std::max(0, std::min(origin, room - size)) - origin;
  };
  bool moved = false;
  const auto& views = SubViews();
  for (std::size_t i = 0; i < views.size(); ++i) {
    PView v = views[i];
    TRect r = v->GetBounds();
    r.Move(onto(r.A.X, v->Size.X, Size.X), onto(r.A.Y, v->Size.Y, Size.Y));
    if (r == v->GetBounds()) continue;
    v->ChangeBounds(r);
    moved = true;
  }
  // What the old places showed must go.
  if (moved) DrawView();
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
