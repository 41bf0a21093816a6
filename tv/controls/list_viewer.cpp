// SPDX-License-Identifier: MIT
#include "tv/controls/list_viewer.h"

#include <algorithm>

#include "tv/controls/scroll_bar.h"
#include "tv/core/group.h"

namespace tv {

namespace {
// While the pointer is held above or below a one-column list, only every
// fourth auto-repeat scrolls, so the list does not race away.
constexpr int kMouseAutosToSkip = 4;
// Entries a notch of the wheel moves a one-column list by.
constexpr int kWheelLines = 3;
constexpr char32_t kDivider = U'│';
}  // namespace

TListViewer::TListViewer(const TRect& bounds, int numCols, PScrollBar hScrollBar,
                         PScrollBar vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), NumCols(std::max(1, numCols)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  UpdateSteps();
}

// Both steps depend on Size and NumCols, so this has to run again after a resize. Three columns of
// 10 rows page by 30 items; one column of 10 rows pages by 9.
void TListViewer::UpdateSteps() {
  if (VScrollBar != nullptr) {
    // One column pages by a screenful less one, so one item stays in view.
    const int pgStep = NumCols == 1 ? std::max(1, Size.Y - 1) : std::max(1, Size.Y * NumCols);
    VScrollBar->SetStep(pgStep, 1);
  }
  if (HScrollBar != nullptr) HScrollBar->SetStep(std::max(1, Size.X / NumCols), 1);
}

PPalette TListViewer::GetPalette() const {
  static const TPalette palette{26, 26, 27, 28, 29};
  return &palette;
}

// The base has no texts of its own, so its rows come out blank until a derived list overrides
// this.
std::string TListViewer::GetText(int, int) { return {}; }

bool TListViewer::IsSelected(int item) { return item == Focused; }

void TListViewer::SelectItem(int) { Message(Owner, evBroadcast, cmListItemSelected, this); }

void TListViewer::Draw() {
  const bool active = GetState(sfSelected | sfActive);
  const auto normalColor = static_cast<std::uint8_t>(GetColor(active ? 1 : 2));
  const auto focusedColor = static_cast<std::uint8_t>(GetColor(3));
  const auto selectedColor = static_cast<std::uint8_t>(GetColor(4));
  const auto dividerColor = static_cast<std::uint8_t>(GetColor(5));
  // The extra column holds the divider and pushes the last one out of the view. With Size.X 21 and
  // two columns colWidth is 11, so the dividers fall at 10 and 21 and only the first is written.
  const int colWidth = std::max(1, Size.X / NumCols + 1);
  const int indent = HScrollBar != nullptr ? std::max(0, HScrollBar->Value) : 0;
  TDrawBuffer b;
  for (int i = 0; i < Size.Y; ++i) {
    for (int j = 0; j < NumCols; ++j) {
      // With 5 rows and TopItem 10, row 2 of column 1 shows item 1 * 5 + 2 + 10 = 17. ItemAt
      // reverses this sum, so the two must change together.
      const int item = j * Size.Y + i + TopItem;
      const int curCol = j * colWidth;
      std::uint8_t color = normalColor;
      // An empty list still has Focused at 0, and without the Range test its first blank cell
      // would be drawn as the focused item.
      if (active && Focused == item && Range > 0) {
        color = focusedColor;
        SetCursor(curCol + 1, i);
      } else if (item < Range && IsSelected(item)) {
        color = selectedColor;
      }
      b.MoveChar(curCol, ' ', color, colWidth);
      // Cells past the last item keep the blanks just written, and still get their divider.
      if (item < Range) {
        // Columns [indent, indent + colWidth - 2) of the text.
        b.MoveStr(curCol + 1, GetText(item, colWidth + indent), color, colWidth - 2, indent);
      }
      b.MoveChar(curCol + colWidth - 1, kDivider, dividerColor, 1);
    }
    WriteLine(0, i, Size.X, 1, b);
  }
}

void TListViewer::FocusItem(int item) {
  Focused = item;
  if (item < TopItem) {
    TopItem = NumCols == 1 ? item : item - item % Size.Y;
  } else if (item >= TopItem + Size.Y * NumCols) {
    TopItem = NumCols == 1 ? item - Size.Y + 1 : item - item % Size.Y - Size.Y * (NumCols - 1);
  }
  TopItem = std::max(0, TopItem);
  // The bar answers with cmScrollBarChanged, which finds the focus there
  // already and stops.
  if (VScrollBar != nullptr) VScrollBar->SetValue(item);
  DrawView();
}

// Callers pass plain sums such as Focused + 1 and rely on the clamp here. In an empty list nothing
// moves.
void TListViewer::FocusItemNum(int item) {
  if (Range <= 0) return;
  FocusItem(std::clamp(item, 0, Range - 1));
}

void TListViewer::SetRange(int aRange) {
  Range = std::max(0, aRange);
  // Focused and TopItem are put right before the bar is told, because a changed bar value is
  // broadcast and answered from these fields. A focus beyond the new end goes to the first item,
  // not the last.
  if (Focused >= Range) Focused = 0;
  if (TopItem >= Range) TopItem = 0;
  if (VScrollBar != nullptr) {
    VScrollBar->SetParams(Focused, 0, std::max(0, Range - 1), VScrollBar->PgStep,
                          VScrollBar->ArStep);
  }
  DrawView();
}

// The result is not checked against Range, so a click on a blank row gives a number past the end.
// With 10 rows, colWidth 21 and TopItem 0, the point X 25, Y 3 is item 13.
int TListViewer::ItemAt(TPoint local) const {
  const int colWidth = std::max(1, Size.X / NumCols + 1);
  return local.Y + Size.Y * (local.X / colWidth) + TopItem;
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    // The release of a double click carries no flag: remember the press.
    const bool isDouble = event.Double;
    int oldItem = Focused;
    int newItem = Focused;
    int count = 0;
    if (MouseInView(event.Where)) newItem = ItemAt(MakeLocal(event.Where));
    do {
      if (newItem != oldItem) {
        FocusItemNum(newItem);
        DrawView();
      }
      oldItem = newItem;
      const TPoint mouse = MakeLocal(event.Where);
      if (MouseInView(event.Where)) {
        newItem = ItemAt(mouse);
      } else if (NumCols == 1) {
        if (event.What == evMouseAuto) ++count;
        if (count == kMouseAutosToSkip) {
          count = 0;
          if (mouse.Y < 0)
            newItem = Focused - 1;
          else if (mouse.Y >= Size.Y)
            newItem = Focused + 1;
        }
      }
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    FocusItemNum(newItem);
    DrawView();
    if (isDouble && newItem < Range && newItem == Focused) SelectItem(Focused);
    ClearEvent(event);
  } else if (event.What == evMouseWheel) {
    HandleWheel(event);
  } else if (event.What == evKeyDown) {
    if (event.CharCode == ' ' && Focused < Range) {
      SelectItem(Focused);
      ClearEvent(event);
      return;
    }
    int newItem;
    switch (event.KeyCode) {
      case kbUp:
        newItem = Focused - 1;
        break;
      case kbDown:
        newItem = Focused + 1;
        break;
      case kbRight:
        if (NumCols == 1) return;
        newItem = Focused + Size.Y;
        break;
      case kbLeft:
        if (NumCols == 1) return;
        newItem = Focused - Size.Y;
        break;
      case kbPgDn:
        newItem = Focused + Size.Y * NumCols;
        break;
      case kbPgUp:
        newItem = Focused - Size.Y * NumCols;
        break;
      case kbHome:
        newItem = TopItem;
        break;
      case kbEnd:
        newItem = TopItem + Size.Y * NumCols - 1;
        break;
      case kbCtrlPgDn:
        newItem = Range - 1;
        break;
      case kbCtrlPgUp:
        newItem = 0;
        break;
      default:
        return;
    }
    FocusItemNum(newItem);
    ClearEvent(event);
  } else if (event.What == evBroadcast && (Options & ofSelectable) != 0) {
    if (event.Command == cmScrollBarClicked &&
        (event.InfoPtr == HScrollBar || event.InfoPtr == VScrollBar) && event.InfoPtr != nullptr) {
      Select();
    } else if (event.Command == cmScrollBarChanged && event.InfoPtr != nullptr) {
      if (event.InfoPtr == VScrollBar) {
        // FocusItem moves the bar after the focus: that change is no news,
        // and FocusItem draws once when it is done.
        if (VScrollBar->Value != Focused) FocusItemNum(VScrollBar->Value);
      } else if (event.InfoPtr == HScrollBar) {
        DrawView();
      }
    }
  }
}

void TListViewer::HandleWheel(TEvent& event) {
  const bool across = (event.Wheel & (mwLeft | mwRight)) != 0;
  const bool back = (event.Wheel & (mwUp | mwLeft)) != 0;
  if (across && HScrollBar != nullptr) {
    // Sideways: the indent, as the horizontal bar's arrows move it.
    HScrollBar->SetValue(HScrollBar->Value + (back ? -kWheelLines : kWheelLines));
  } else if (!across || NumCols > 1) {
    // Columns move by a column; a single one by a few entries, as far as
    // the view shows at least one of them again.
    const int step = NumCols > 1 ? std::max(1, Size.Y) : std::clamp(Size.Y - 1, 1, kWheelLines);
    FocusItemNum(Focused + (back ? -step : step));
  } else {
    return;
  }
  ClearEvent(event);
}

void TListViewer::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Draw picks its colours by these states, so a change has to be shown at once.
  if ((aState & (sfSelected | sfActive | sfFocused)) != 0) DrawView();
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // Must follow the base call, which sets the Size that the steps are computed from.
  UpdateSteps();
}

}  // namespace tv
