// SPDX-License-Identifier: MIT
#include "tv/controls/cluster.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tv/core/group.h"
#include "tv/core/text.h"

namespace tv {

namespace {

// Icon (5 cells) and the gap before the next column.
constexpr int kIconWidth = 5;
constexpr int kColumnGap = 6;
// EnableMask and the check-box value hold one bit per item for these.
constexpr int kMaskBits = 32;

}  // namespace

PSItem NewSItem(std::string_view str, PSItem next) {
  auto* item = new TSItem;
  item->Value = std::string(str);
  item->Next = next;
  return item;
}

TCluster::TCluster(const TRect& bounds, PSItem strings) : TView(bounds) {
  // The whole list goes even when copying a text fails half way.
  try {
    for (PSItem p = strings; p != nullptr; p = p->Next) Strings.push_back(p->Value);
  } catch (...) {
    while (strings != nullptr) delete std::exchange(strings, strings->Next);
    throw;
  }
  while (strings != nullptr) delete std::exchange(strings, strings->Next);
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  State |= sfCursorVis;
}

std::size_t TCluster::DataSize() { return sizeof(std::uint16_t); }

void TCluster::GetData(void* rec) {
  const auto word = static_cast<std::uint16_t>(static_cast<std::uint32_t>(Value) & 0xFFFFu);
  std::memcpy(rec, &word, sizeof word);
}

void TCluster::SetData(void* rec) {
  std::uint16_t word;
  std::memcpy(&word, rec, sizeof word);
  Value = word;
  DrawView();
}

PPalette TCluster::GetPalette() const {
  static const TPalette palette{16, 17, 18, 18, 31};
  return &palette;
}

bool TCluster::Mark(int) { return false; }
void TCluster::Press(int) {}
void TCluster::MovedTo(int) {}

bool TCluster::ButtonState(int item) const {
  if (item < 0) return false;
  if (item >= kMaskBits) return true;
  return ((EnableMask >> item) & 1u) != 0;
}

void TCluster::SetButtonState(std::uint32_t aMask, bool enable) {
  if (enable)
    EnableMask |= aMask;
  else
    EnableMask &= ~aMask;
  const std::size_t n = Strings.size();
  if (n > static_cast<std::size_t>(kMaskBits)) return;
  // Only the bits of real items count: mask bits past the last item are kept
  // but must not make an empty cluster selectable.
  const std::uint32_t items = n == kMaskBits ? 0xFFFFFFFFu : (1u << n) - 1u;
  if ((EnableMask & items) != 0)
    Options |= ofSelectable;
  else
    Options &= static_cast<std::uint16_t>(~ofSelectable);
}

int TCluster::Row(int item) const { return item % std::max(Size.Y, 1); }

int TCluster::Column(int item) const {
  const int rows = std::max(Size.Y, 1);
  const int count = static_cast<int>(Strings.size());
  int col = 0;
  // Each column before the item's is as wide as its longest text.
  for (int first = 0; first + rows <= item; first += rows) {
    int width = 0;
    for (int i = first; i < first + rows && i < count; ++i)
      width = std::max(width, CStrLen(Strings[static_cast<std::size_t>(i)]));
    col += width + kColumnGap;
  }
  return col;
}

int TCluster::FindSel(TPoint p) const {
  if (!GetExtent().Contains(p)) return -1;
  const int rows = std::max(Size.Y, 1);
  const int count = static_cast<int>(Strings.size());
  int first = 0;
  while (first + rows < count && p.X >= Column(first + rows)) first += rows;
  const int item = first + p.Y;
  return item < count ? item : -1;
}

void TCluster::DrawBox(std::string_view icon, char32_t marker) {
  const char32_t markers[2] = {U' ', marker};
  DrawMultiBox(icon, std::u32string_view(markers, 2));
}

void TCluster::DrawMultiBox(std::string_view icon, std::u32string_view markers) {
  const auto normal = static_cast<std::uint8_t>(GetColor(1));
  const TAttrPair normalPair = GetColor(0x0301);
  const TAttrPair selectedPair = GetColor(0x0402);
  const TAttrPair disabledPair = GetColor(0x0505);
  const int rows = std::max(Size.Y, 1);
  const int count = static_cast<int>(Strings.size());
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.X);
    for (int item = y; item < count; item += rows) {
      const int col = Column(item);
      if (col >= Size.X) break;
      TAttrPair pair = normalPair;
      // A disabled cluster shows every item disabled, whatever its bit.
      if (!ButtonState(item) || (State & sfDisabled))
        pair = disabledPair;
      else if (item == Sel && (State & sfFocused))
        pair = selectedPair;
      b.MoveStr(col, icon, static_cast<std::uint8_t>(pair & 0xFF));
      const std::size_t mark = Mark(item) ? 1 : 0;
      if (mark < markers.size()) b.PutChar(col + 2, markers[mark]);
      b.MoveCStr(col + kIconWidth, Strings[static_cast<std::size_t>(item)], pair);
    }
    WriteBuf(0, y, Size.X, 1, b);
  }
  SetCursor(Column(Sel) + 2, Row(Sel));
}

namespace {

// The next enabled item after from in the order that order(k) gives for
// k = 0..n-1; -1 when no other item is enabled.
template <class F>
int NextEnabled(const TCluster& c, int n, int fromIndex, int step, F order) {
  for (int k = 1; k < n; ++k) {
    const int item = order(((fromIndex + step * k) % n + n) % n);
    if (item >= 0 && c.ButtonState(item)) return item;
  }
  return -1;
}

}  // namespace

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // A cluster without an enabled item takes no input at all.
  if (!(Options & ofSelectable) || (State & sfDisabled)) return;
  const int count = static_cast<int>(Strings.size());
  if (event.What == evMouseDown) {
    const int item = FindSel(MakeLocal(event.Where));
    if (item < 0 || !ButtonState(item)) {
      ClearEvent(event);
      return;
    }
    // The item counts only when the button comes up on it again.
    while (MouseEvent(event, evMouseMove)) {
    }
    if (FindSel(MakeLocal(event.Where)) == item) {
      Press(item);
      MovedTo(item);
      Sel = item;
      DrawView();
    }
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown || count == 0) return;

  if (State & sfFocused) {
    const int rows = std::max(Size.Y, 1);
    const int cols = (count + rows - 1) / rows;
    int next = -2;  // -2: not an arrow key
    const int cur = std::clamp(Sel, 0, count - 1);
    // Up and Down follow the items; Left and Right go along the rows, one
    // column at a time, on to the next row at the end of one.
    auto byItem = [](int k) { return k; };
    auto byRow = [&](int k) {
      const int item = (k % cols) * rows + k / cols;
      return item < count ? item : -1;
    };
    const int rowIndex = Row(cur) * cols + cur / rows;
    switch (event.KeyCode) {
      case kbUp:
        next = NextEnabled(*this, count, cur, -1, byItem);
        break;
      case kbDown:
        next = NextEnabled(*this, count, cur, 1, byItem);
        break;
      case kbLeft:
        next = NextEnabled(*this, rows * cols, rowIndex, -1, byRow);
        break;
      case kbRight:
        next = NextEnabled(*this, rows * cols, rowIndex, 1, byRow);
        break;
      default:
        break;
    }
    if (next != -2) {
      if (next >= 0) {
        Sel = next;
        MovedTo(Sel);
        DrawView();
      }
      ClearEvent(event);
      return;
    }
  }

  for (int item = 0; item < count; ++item) {
    if (!ButtonState(item)) continue;
    // The plain letter only while the cluster has the key to itself.
    const bool focusedPhase = Owner == nullptr || Owner->Phase == TGroup::phFocused;
    if (!HotKeyHit(HotKey(Strings[static_cast<std::size_t>(item)]), event, focusedPhase)) continue;
    if (Focus()) {
      Sel = item;
      MovedTo(Sel);
      Press(Sel);
      DrawView();
    }
    ClearEvent(event);
    return;
  }

  if (event.CharCode == ' ' && (State & sfFocused)) {
    if (Sel >= 0 && Sel < count && ButtonState(Sel)) {
      Press(Sel);
      DrawView();
    }
    ClearEvent(event);
  }
}

void TCluster::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfSelected | sfFocused)) DrawView();
}

void TCheckBoxes::Draw() { DrawBox(" [ ] ", 'X'); }

bool TCheckBoxes::Mark(int item) {
  return item >= 0 && item < kMaskBits && ((static_cast<std::uint32_t>(Value) >> item) & 1u) != 0;
}

void TCheckBoxes::Press(int item) {
  if (item < 0 || item >= kMaskBits) return;
  Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(Value) ^ (1u << item));
}

void TRadioButtons::Draw() { DrawBox(" ( ) ", U'•'); }

bool TRadioButtons::Mark(int item) { return item == Value; }
void TRadioButtons::Press(int item) { Value = item; }
void TRadioButtons::MovedTo(int item) { Value = item; }

void TRadioButtons::SetData(void* rec) {
  TCluster::SetData(rec);
  // A value that names no item leaves the cursor on a real one.
  if (Value >= 0 && Value < static_cast<std::int32_t>(Strings.size())) Sel = Value;
}

}  // namespace tv
