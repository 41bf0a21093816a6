// SPDX-License-Identifier: MIT
#include "tv/controls/list_box.h"

#include <algorithm>
#include <limits>

#include "tv/controls/scroll_bar.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// Range is an int: a longer list shows its first entries only.
constexpr std::size_t kMaxItems = std::numeric_limits<int>::max();

// The first grapheme cluster of a text.
std::string_view FirstCluster(std::string_view s) {
  return s.empty() ? s : s.substr(0, term::NextCluster(s, 0));
}

}  // namespace

TListBox::TListBox(const TRect& bounds, int numCols, PScrollBar vScrollBar, PScrollBar hScrollBar)
    : TListViewer(bounds, numCols, hScrollBar, vScrollBar) {
  SetRange(0);
  UpdateHRange();
}

void TListBox::NewList(std::vector<std::string> items) {
  Own = std::move(items);
  Items = &Own;
  Focused = 0;
  TopItem = 0;
  ListChanged();
}

void TListBox::NewList(const std::vector<std::string>* items) {
  if (items != &Own) {
    // The box's own list would otherwise be kept for nothing.
    Own.clear();
    Own.shrink_to_fit();
    Items = items != nullptr ? items : &Own;
  }
  Focused = 0;
  TopItem = 0;
  ListChanged();
}

void TListBox::ListChanged() {
  const int count = static_cast<int>(std::min<std::size_t>(Items->size(), kMaxItems));
  const int keep = std::clamp(Focused, 0, std::max(0, count - 1));
  SetRange(count);
  if (HScrollBar != nullptr) {
    Widest = 0;
    for (int i = 0; i < count; ++i)
      Widest = std::max(Widest, term::TextWidth((*Items)[static_cast<std::size_t>(i)]));
  }
  UpdateHRange();
  if (count > 0) FocusItem(keep);
}

std::string_view TListBox::FocusedText() const {
  if (Focused < 0 || Focused >= Range) return {};
  return (*Items)[static_cast<std::size_t>(Focused)];
}

bool TListBox::FocusNextStartingWith(std::string_view letter) {
  const std::string_view wanted = FirstCluster(letter);
  if (wanted.empty() || Range <= 0) return false;
  for (int n = 1; n <= Range; ++n) {
    const int item = (Focused + n) % Range;
    if (term::SameLetter(FirstCluster((*Items)[static_cast<std::size_t>(item)]), wanted)) {
      FocusItem(item);
      return true;
    }
  }
  return false;
}

std::size_t TListBox::DataSize() { return sizeof(TListBoxRec); }

void TListBox::GetData(void* rec) {
  auto* r = static_cast<TListBoxRec*>(rec);
  r->Items = Items;
  r->Selection = Focused;
}

void TListBox::SetData(void* rec) {
  const auto* r = static_cast<const TListBoxRec*>(rec);
  NewList(r->Items);
  FocusItemNum(r->Selection);
}

std::string TListBox::GetText(int item, int maxLen) {
  if (item < 0 || item >= Range) return {};
  const std::string_view text = (*Items)[static_cast<std::size_t>(item)];
  return std::string(text.substr(0, term::FitWidth(text, std::max(0, maxLen))));
}

void TListBox::HandleEvent(TEvent& event) {
  // A character typed, not a key: Space stays the viewer's (it selects),
  // and Alt or Ctrl with a letter is some other view's hot key.
  if (event.What == evKeyDown && !event.Text.Empty() && event.Paste == TPaste::None &&
      event.CharCode != ' ' && (event.KeyShift & (kbAltShift | kbCtrlShift)) == 0 &&
      GetAltChar(event.KeyCode) == 0) {
    const auto first = static_cast<unsigned char>(event.Text.Bytes[0]);
    if (first >= 0x20 && first != 0x7F) {
      FocusNextStartingWith(event.Text.View());
      ClearEvent(event);
      return;
    }
  }
  TListViewer::HandleEvent(event);
}

void TListBox::ChangeBounds(const TRect& bounds) {
  TListViewer::ChangeBounds(bounds);
  UpdateHRange();
}

void TListBox::UpdateHRange() {
  if (HScrollBar == nullptr) return;
  // A column shows its text between a blank and the divider.
  const int shown = std::max(1, Size.X / NumCols + 1) - 2;
  HScrollBar->SetRange(0, std::max(0, Widest - shown));
}

}  // namespace tv
