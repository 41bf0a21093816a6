// SPDX-License-Identifier: MIT
#include "tv/controls/history.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "tv/controls/history_window.h"
#include "tv/core/group.h"
#include "tv/core/root.h"
#include "tv/term/unicode.h"

namespace tv {

int HistoryMaxEntries = 64;

namespace {

// Texts longer than a short string are cut, so the lists stay bounded by
// entries times length whatever the lines they come from hold.
constexpr std::size_t kMaxEntryLength = 255;
// Rows of entries the window shows at most; the frame takes two more.
constexpr int kWindowEntries = 7;

// Oldest first, so adding the newest is a push at the back.
std::array<std::vector<std::string>, 256> Lists;

std::size_t Limit() { return static_cast<std::size_t>(std::max(0, HistoryMaxEntries)); }

void Trim(std::vector<std::string>& list) {
  const std::size_t limit = Limit();
  if (list.size() > limit)
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(limit));
}

}  // namespace

void InitHistory() { ClearHistory(); }

void DoneHistory() {
  // Gives the memory back, not only the entries.
  for (auto& list : Lists) std::vector<std::string>().swap(list);
}

void ClearHistory() {
  for (auto& list : Lists) list.clear();
}

void HistoryAdd(std::uint8_t id, std::string_view text) {
  text = text.substr(0, term::FitClusters(text, kMaxEntryLength));
  if (text.empty() || Limit() == 0) return;
  auto& list = Lists[id];
  const auto found = std::find(list.begin(), list.end(), text);
  if (found != list.end()) {
    std::rotate(found, found + 1, list.end());
  } else {
    try {
      // A failed push_back leaves the list as it was.
      list.emplace_back(text);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  Trim(list);
}

int HistoryCount(std::uint8_t id) { return static_cast<int>(std::min(Lists[id].size(), Limit())); }

std::string_view HistoryStr(std::uint8_t id, int index) {
  const auto& list = Lists[id];
  if (index < 0 || index >= HistoryCount(id)) return {};
  return list[list.size() - 1 - static_cast<std::size_t>(index)];
}

THistory::THistory(const TRect& bounds, PInputLine link, std::uint8_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
  Options |= ofPostProcess;
  EventMask |= evBroadcast;
}

PPalette THistory::GetPalette() const {
  static const TPalette palette{22, 23};
  return &palette;
}

void THistory::Draw() {
  TDrawBuffer b;
  // Sides in the low byte (entry 2), the arrow highlighted (entry 1).
  b.MoveCStr(0, "▐~↓~▌", GetColor(0x0102));
  WriteLine(0, 0, Size.X, Size.Y, b);
}

PHistoryWindow THistory::InitHistoryWindow(const TRect& bounds) {
  auto* window = new THistoryWindow(bounds, HistoryId);
  window->HelpCtx = Link->HelpCtx;
  return window;
}

void THistory::RecordHistory(std::string_view s) { HistoryAdd(HistoryId, s); }

namespace {

// The full window below the line if it fits there, else above it if it
// fits there, else cut to the side with more room (below on a tie). Always
// inside the area given, so never over the owner's frame.
TRect HistoryBounds(const TRect& link, const TRect& icon, const TRect& area) {
  const int left = std::min(link.A.X, icon.A.X) - 1;
  const int right = std::max(link.B.X, icon.B.X) + 1;
  const int rows = kWindowEntries + 2;
  TRect below(left, link.B.Y, right, link.B.Y + rows);
  below.Intersect(area);
  TRect above(left, link.A.Y - rows, right, link.A.Y);
  above.Intersect(area);
  const int belowRows = below.B.Y - below.A.Y;  // an empty cut has B = A
  const int aboveRows = above.B.Y - above.A.Y;
  if (belowRows == rows) return below;
  if (aboveRows == rows) return above;
  return belowRows >= aboveRows ? below : above;
}

// What a window may cover of its owner: all of it but a frame.
TRect OwnerInterior(PGroup owner) {
  TRect r = owner->GetExtent();
  const auto* window = dynamic_cast<const TWindow*>(owner);
  if (window != nullptr && window->Frame != nullptr) r.Grow(-1, -1);
  return r;
}

}  // namespace

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  ForgetRemoved(event, Link);
  const bool open =
      event.What == evMouseDown || (event.What == evKeyDown && event.KeyCode == kbDown &&
                                    Link != nullptr && (Link->State & sfFocused) != 0);
  if (open) {
    ClearEvent(event);
    // A line that cannot take the focus gets no text from the list either.
    if (Link == nullptr || Owner == nullptr || (Link->Options & ofSelectable) == 0 ||
        Link->GetState(sfDisabled) || !Link->Focus() || !Link->GetState(sfSelected)) {
      return;
    }
    // Recorded first, so the list offers the text the line holds now and
    // the viewer can start on the entry before it.
    RecordHistory(Link->Data);
    const TRect r = HistoryBounds(Link->GetBounds(), GetBounds(), OwnerInterior(Owner));
    if (r.B.X - r.A.X < 3 || r.B.Y - r.A.Y < 3) return;
    PHistoryWindow window = nullptr;
    try {
      window = InitHistoryWindow(r);
    } catch (const std::bad_alloc&) {
      return;
    }
    if (TRoot::Current != nullptr) {
      window = static_cast<PHistoryWindow>(TRoot::Current->ValidView(window));
    }
    if (window == nullptr) return;
    PHistoryViewer viewer = window->Viewer;
    if (viewer != nullptr && viewer->Range > 1 && HistoryStr(HistoryId, 0) == Link->Data) {
      viewer->FocusItemNum(1);
    }
    // The line may have left the dialog during the run (Link is then nil).
    const bool chosen = Owner->ExecView(window) == cmOK && Link != nullptr;
    // What may enter a line, as far as whole clusters fit.
    if (chosen) Link->SetText(window->GetSelection());
    delete window;
    // Last: what the line's handler sets off may destroy this icon.
    if (chosen) Message(Link, evBroadcast, cmHistoryChosen, this);
  } else if (event.What == evBroadcast && Link != nullptr) {
    if ((event.Command == cmReleasedFocus && event.InfoPtr == Link) ||
        event.Command == cmRecordHistory) {
      RecordHistory(Link->Data);
    }
  }
}

}  // namespace tv
