// SPDX-License-Identifier: MIT
#include <algorithm>

#include "tv/app/menu.h"
#include "tv/app/menu_internal.h"
#include "tv/core/text.h"

namespace tv {

using namespace menu_internal;

namespace {

// Box lines.
constexpr char32_t kTopLeft = U'┌', kTopRight = U'┐', kBottomLeft = U'└', kBottomRight = U'┘';
constexpr char32_t kHorizontal = U'─', kVertical = U'│', kTeeLeft = U'├', kTeeRight = U'┤';
// Shown at the right edge of an item that opens a further box.
constexpr std::string_view kSubMenuMark = "►";

// An item with a submenu shows the mark even if Param is set. The result may point into Param, so
// it must not outlive the item.
std::string_view RightText(const TMenuItem* p) {
  return p->SubMenu != nullptr ? kSubMenuMark : std::string_view(p->Param);
}

}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, PMenu menu, PMenuView parent)
    : TMenuView(bounds, menu, parent) {
  State |= sfShadow;
}

// A name of 4 columns with a right-hand text of 6 needs 4 + 2 + 6 + 2 = 14 inside and 16 with the
// frame. Draw relies on this sum: the name ends at column 5 and the text starts at 8.
TRect TMenuBox::FitBounds(TPoint origin, PMenu menu, const TRect& limits) {
  // Each row: a blank, the name, and the right-hand text two blanks on,
  // then a blank before the frame.
  int inner = 0, rows = 0;
  for (PMenuItem p = menu != nullptr ? menu->Items : nullptr; p != nullptr; p = p->Next) {
    ++rows;
    if (IsSeparator(p)) continue;
    const std::string_view right = RightText(p);
    const int w = CStrLen(p->Name) + 2 + (right.empty() ? 0 : CStrLen(right) + 2);
    inner = std::max(inner, w);
  }
  const int w = inner + 2, h = rows + 2;
  TRect r(origin.X, origin.Y, origin.X + w, origin.Y + h);
  // Shifts left by the overhang, but not past the left limit. With limits 0 to 80, a box 16 wide
  // at column 70 moves by -6 to column 64.
  if (r.B.X > limits.B.X) r.Move(std::max(limits.B.X - r.B.X, limits.A.X - r.A.X), 0);
  if (r.B.Y > limits.B.Y) r.Move(0, std::max(limits.B.Y - r.B.Y, limits.A.Y - r.A.Y));
  return r;
}

// Unlike in the bar, separators take up a row here, so y steps for them as well, in line with the
// row count in FitBounds and with Draw.
TRect TMenuBox::GetItemRect(PMenuItem item) {
  int y = 1;
  for (PMenuItem p = Menu != nullptr ? Menu->Items : nullptr; p != nullptr; p = p->Next, ++y)
    if (p == item) return TRect(1, y, Size.X - 1, y + 1);
  return TRect(0, 0, 0, 0);
}

void TMenuBox::Draw() {
  const int w = Size.X;
  if (w < 2 || Size.Y < 1) return;
  const TAttrPair cNormal = GetColor(0x0301);
  const TAttrPair cSelect = GetColor(0x0604);
  const TAttrPair cNormDisabled = GetColor(0x0202);
  const TAttrPair cSelDisabled = GetColor(0x0505);
  const auto cFrame = static_cast<std::uint8_t>(cNormal);
  TDrawBuffer b;

  // The fill covers the whole width first, then the end characters overwrite its two outer cells.
  auto frameLine = [&](int y, char32_t left, char32_t fill, char32_t right) {
    b.MoveChar(0, fill, cFrame, w);
    b.PutChar(0, left);
    b.PutChar(w - 1, right);
    WriteLine(0, y, w, 1, b);
  };

  frameLine(0, kTopLeft, kHorizontal, kTopRight);
  int y = 1;
  // The last row is kept for the bottom frame, so a box shorter than its menu leaves out the items
  // at the end.
  for (PMenuItem p = Menu != nullptr ? Menu->Items : nullptr; p != nullptr && y < Size.Y - 1;
       p = p->Next, ++y) {
    if (IsSeparator(p)) {
      frameLine(y, kTeeLeft, kHorizontal, kTeeRight);
      continue;
    }
    const bool enabled = ItemEnabled(p);
    const TAttrPair color =
        p == Current ? (enabled ? cSelect : cSelDisabled) : (enabled ? cNormal : cNormDisabled);
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(color), w);
    // Written after the fill, so that the frame keeps its own colour on the selected row.
    b.MoveChar(0, kVertical, cFrame, 1);
    b.MoveChar(w - 1, kVertical, cFrame, 1);
    b.MoveCStr(2, p->Name, color);
    const std::string_view right = RightText(p);
    if (!right.empty()) b.MoveCStr(w - 2 - CStrLen(right), right, color);
    WriteLine(0, y, w, 1, b);
  }
  // With a height of 1 the top line already fills the box.
  if (y < Size.Y) frameLine(Size.Y - 1, kBottomLeft, kHorizontal, kBottomRight);
}

}  // namespace tv
