// SPDX-License-Identifier: MIT
#include "tv/app/window_list.h"

#include <algorithm>
#include <utility>

#include "tv/controls/button.h"
#include "tv/controls/scroll_bar.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// The number, two blanks, then the title; a window without a number is
// indented as far, so that the titles line up.
constexpr int kNumberWidth = 3;
constexpr int kButtonWidth = 12;
// Frame, a blank on each side of the list, the scroll bar.
constexpr int kListMarginX = 6;
// Frame, the rows above and below the list, the buttons' row.
constexpr int kListMarginY = 6;
constexpr int kMinWidth = 2 * kButtonWidth + 8;

}  // namespace

TWindowListViewer::TWindowListViewer(const TRect& bounds, PScrollBar vScrollBar,
                                     std::vector<PWindow> windows)
    : TListViewer(bounds, 1, nullptr, vScrollBar), Windows(std::move(windows)) {
  SetRange(static_cast<int>(Windows.size()));
}

std::string TWindowListViewer::EntryText(TWindow& window, int maxLen) {
  std::string text;
  if (window.Number >= 1 && window.Number <= 9)
    text = static_cast<char>('0' + window.Number);
  else
    text = " ";
  text.append(kNumberWidth - 1, ' ');
  text += window.GetTitle(std::max(0, maxLen - kNumberWidth));
  return text.substr(0, term::FitWidth(text, std::max(0, maxLen)));
}

std::string TWindowListViewer::GetText(int item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(Windows.size())) return {};
  return EntryText(*Windows[static_cast<std::size_t>(item)], maxLen);
}

void TWindowListViewer::HandleEvent(TEvent& event) {
  if (event.What == evBroadcast && event.Command == cmViewRemoved) {
    // The window may be freed next: its entry goes now.
    const auto gone = [&](PWindow w) {
      PWindow link = w;
      ForgetRemoved(event, link);
      return link == nullptr;
    };
    const std::size_t before = Windows.size();
    const int focused = Focused;
    std::erase_if(Windows, gone);
    if (Windows.size() != before) {
      SetRange(static_cast<int>(Windows.size()));
      FocusItemNum(std::min(focused, Range - 1));
      DrawView();
    }
  }
  TListViewer::HandleEvent(event);
}

PWindow TWindowListViewer::FocusedWindow() const {
  if (Focused < 0 || Focused >= static_cast<int>(Windows.size())) return nullptr;
  return Windows[static_cast<std::size_t>(Focused)];
}

TWindowList::TWindowList(TPoint limits, std::vector<PWindow> windows)
    : TDialog(TRect(0, 0, kMinWidth, kListMarginY + 1), "Windows") {
  int widest = 0;
  for (PWindow w : windows)
    widest = std::max(widest, term::TextWidth(TWindowListViewer::EntryText(*w, 1 << 16)));
  const int count = static_cast<int>(windows.size());
  // No larger than the owner, but never so small that the buttons collide.
  const int width = std::clamp(widest + kListMarginX, kMinWidth, std::max(kMinWidth, limits.X));
  const int height = std::clamp(std::max(count, 1) + kListMarginY, kListMarginY + 1,
                                std::max(kListMarginY + 1, limits.Y));
  ChangeBounds(TRect(0, 0, width, height));
  Options |= ofCentered;

  const TRect list(2, 2, width - 3, height - 4);
  ScrollBar = new TScrollBar(TRect(list.B.X, list.A.Y, list.B.X + 1, list.B.Y));
  Insert(ScrollBar);
  List = new TWindowListViewer(list, ScrollBar, std::move(windows));
  Insert(List);
  const int x = width / 2 - kButtonWidth - 1;
  Insert(
      new TButton(TRect(x, height - 3, x + kButtonWidth, height - 1), "~S~elect", cmOK, bfDefault));
  Insert(new TButton(TRect(x + kButtonWidth + 2, height - 3, x + 2 * kButtonWidth + 2, height - 1),
                     "Cancel", cmCancel, bfNormal));
  // The list takes the keys first: the arrows move in it at once.
  List->Select();
}

void TWindowList::HandleEvent(TEvent& event) {
  // A digit focuses the window of that number, as Alt and the digit would
  // select it outside the list.
  if (event.What == evKeyDown && event.CharCode >= '1' && event.CharCode <= '9' &&
      event.KeyShift == 0) {
    const auto& windows = List->Windows;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (windows[i]->Number == event.CharCode - '0') {
        List->FocusItemNum(static_cast<int>(i));
        List->DrawView();
        ClearEvent(event);
        return;
      }
    }
  }
  TDialog::HandleEvent(event);
  if (event.What == evBroadcast && event.Command == cmListItemSelected && event.InfoPtr == List) {
    ClearEvent(event);
    if (State & sfModal) EndModal(cmOK);
  }
}

}  // namespace tv
