// SPDX-License-Identifier: MIT
#include "tv/controls/history_window.h"

#include <algorithm>
#include <limits>

#include "tv/controls/history.h"
#include "tv/controls/scroll_bar.h"
#include "tv/term/unicode.h"

namespace tv {

THistoryViewer::THistoryViewer(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar,
                               std::uint8_t historyId)
    : TListViewer(bounds, 1, hScrollBar, vScrollBar), HistoryId(historyId) {
  // The count is read once, here, so the list must be up to date before the window is built;
  // THistory records the line's text first for that reason.
  SetRange(HistoryCount(historyId));
  FocusItemNum(0);
}

void THistoryViewer::Draw() {
  TListViewer::Draw();
  if (Range > 0 || Size.X < 2 || Size.Y < 1) return;
  // Where the first entry's text would stand, in the list's own colour.
  const std::uint8_t color = GetState(sfSelected | sfActive) ? 1 : 2;
  // Column 0 stays blank, so the hint has Size.X - 1 cells: a width of 8 shows "(no ent".
  WriteStr(1, 0, EmptyHint.substr(0, static_cast<std::size_t>(Size.X - 1)), color);
}

PPalette THistoryViewer::GetPalette() const {
  // Normal and focused list colours only: the window has no others.
  static const TPalette palette{6, 6, 7, 6, 6};
  return &palette;
}

std::string THistoryViewer::GetText(int item, int maxLen) {
  const std::string_view text = HistoryStr(HistoryId, item);
  // FitWidth turns maxLen columns into a byte count. An index outside the list gives an empty
  // text.
  return std::string(text.substr(0, term::FitWidth(text, maxLen)));
}

THistoryWindow::THistoryWindow(const TRect& bounds, std::uint8_t historyId)
    : TWindow(bounds, "", wnNoNumber) {
  Flags = wfClose;
  // On the right frame column between the corners: in a 20 by 9 window, column 19, rows 1 to 7.
  ScrollBar = new TScrollBar(TRect(Size.X - 1, 1, Size.X, Size.Y - 1));
  Insert(ScrollBar);
  TRect r = GetExtent();
  r.Grow(-1, -1);
  // The viewer takes the bar as an argument, so the bar is created first.
  Viewer = new THistoryViewer(r, nullptr, ScrollBar, historyId);
  Insert(Viewer);
  Viewer->Select();
}

PPalette THistoryWindow::GetPalette() const {
  // The viewer's colours pass through here: its entry 3 is 7, which becomes 27.
  static const TPalette palette{19, 19, 21, 24, 25, 26, 27};
  return &palette;
}

std::string THistoryWindow::GetSelection() {
  if (Viewer == nullptr || Viewer->Range <= 0) return {};
  // The largest int as width means the text comes back uncut by columns.
  return Viewer->GetText(Viewer->Focused, std::numeric_limits<int>::max());
}

void THistoryWindow::Finish(std::uint16_t command) {
  if (GetState(sfModal)) EndModal(command);
}

void THistoryWindow::HandleEvent(TEvent& event) {
  switch (event.What) {
    case evMouseDown:
      // A modal run sees every press, also those beside it.
      if (!MouseInView(event.Where)) {
        Finish(cmCancel);
        ClearEvent(event);
        return;
      }
      break;
    case evKeyDown:
      // Handled before TWindow sees the key, so Enter ends the run without reaching the viewer.
      if (event.KeyCode == kbEnter) {
        // An empty list offers nothing to take.
        Finish(Viewer != nullptr && Viewer->Range > 0 ? cmOK : cmCancel);
        ClearEvent(event);
        return;
      }
      if (event.KeyCode == kbEsc) {
        Finish(cmCancel);
        ClearEvent(event);
        return;
      }
      break;
    case evCommand:
      // The close icon: a modal window is never closed, only ended.
      if (event.Command == cmClose || event.Command == cmCancel) {
        Finish(cmCancel);
        ClearEvent(event);
        return;
      }
      break;
    default:
      break;
  }
  TWindow::HandleEvent(event);
  // Tested after the base call, which may have changed the event. The null test keeps a broadcast
  // with a null InfoPtr from matching an absent viewer.
  if (event.What == evBroadcast && event.Command == cmListItemSelected && event.InfoPtr == Viewer &&
      Viewer != nullptr) {
    Finish(cmOK);
    ClearEvent(event);
  }
}

}  // namespace tv
