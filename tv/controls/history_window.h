// SPDX-License-Identifier: MIT
// The window that offers a history list for choosing, and its viewer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/controls/list_viewer.h"
#include "tv/core/window.h"

namespace tv {

class TScrollBar;
class THistoryViewer;
class THistoryWindow;
using PHistoryViewer = THistoryViewer*;  // how history viewers are passed around
using PHistoryWindow = THistoryWindow*;

// The entries of one history list, newest first.
class THistoryViewer : public TListViewer {
 public:
  // One column of the list's entries, the newest focused.
  THistoryViewer(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar,
                 std::uint8_t historyId);
  std::uint8_t HistoryId;  // which list

  // Shown in the first row of an empty list. Only drawn: it is no entry,
  // so nothing can focus, choose or copy it.
  static constexpr std::string_view EmptyHint = "(no entries)";

  // The entries, or EmptyHint when there are none.
  void Draw() override;
  // Entries 6 and 7 of the history window.
  PPalette GetPalette() const override;
  std::string GetText(int item, int maxLen) override;
};

// A closable frame around a viewer of one list, with a scroll bar on the
// right edge; meant to be run modally. Its palette maps into a dialog's.
class THistoryWindow : public TWindow {
 public:
  // The frame, the scroll bar and the viewer of list historyId.
  THistoryWindow(const TRect& bounds, std::uint8_t historyId);
  PHistoryViewer Viewer = nullptr;  // a subview
  PScrollBar ScrollBar = nullptr;   // a subview

  // 1-2 frame, 3 frame icons, 4-5 scroll bar, 6 list, 7 focused entry.
  PPalette GetPalette() const override;
  // Enter, a double click or Space on an entry end the run with cmOK; Esc,
  // the close icon and a click outside the window with cmCancel.
  void HandleEvent(TEvent& event) override;
  // The focused entry; empty when the list is.
  std::string GetSelection();

 private:
  // Only a modal run is ended: outside one, EndModal would reach the view
  // that runs modally around this window.
  void Finish(std::uint16_t command);
};

}  // namespace tv
