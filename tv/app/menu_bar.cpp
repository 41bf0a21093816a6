// SPDX-License-Identifier: MIT
#include "tv/app/menu.h"
#include "tv/app/menu_internal.h"
#include "tv/core/text.h"

namespace tv {

using namespace menu_internal;

TMenuBar::TMenuBar(const TRect& bounds, PMenu menu) : TMenuView(bounds, menu) {
  Horizontal = true;
  GrowMode = gfGrowHiX;
  // Sees the keys before the focused view: hot letters and item keys work
  // from anywhere.
  Options |= ofPreProcess;
}

// The bar owns the menu passed to its constructor, so the caller must neither delete that menu nor
// use it once the bar is gone.
TMenuBar::~TMenuBar() { delete Menu; }

void TMenuBar::Draw() {
  const TAttrPair cNormal = GetColor(0x0301);
  const TAttrPair cSelect = GetColor(0x0604);
  const TAttrPair cNormDisabled = GetColor(0x0202);
  const TAttrPair cSelDisabled = GetColor(0x0505);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(cNormal), Size.X);
  if (Menu != nullptr) {
    for (PMenuItem p = Menu->Items; p != nullptr; p = p->Next) {
      if (IsSeparator(p)) continue;
      const TRect r = GetItemRect(p);
      // Entries run left to right, so once one starts past the right edge all later ones do too.
      if (r.A.X >= Size.X) break;
      const bool enabled = ItemEnabled(p);
      const TAttrPair color =
          p == Current ? (enabled ? cSelect : cSelDisabled) : (enabled ? cNormal : cNormDisabled);
      b.MoveChar(r.A.X, ' ', static_cast<std::uint8_t>(color), r.B.X - r.A.X);
      b.MoveCStr(r.A.X + 1, p->Name, color);
    }
  }
  WriteLine(0, 0, Size.X, 1, b);
}

// Sums the widths of the entries in front of the item. With names of 4 and 6 columns the first
// covers columns 1 to 6 and the second 7 to 14.
TRect TMenuBar::GetItemRect(PMenuItem item) {
  // Entries are " name " runs from column 1 on.
  int x = 1;
  for (PMenuItem p = Menu != nullptr ? Menu->Items : nullptr; p != nullptr; p = p->Next) {
    if (IsSeparator(p)) continue;
    const int w = CStrLen(p->Name) + 2;
    if (p == item) return TRect(x, 0, x + w, 1);
    x += w;
  }
  // Reached for a null item, a separator or an item of another menu.
  return TRect(0, 0, 0, 0);
}

}  // namespace tv
