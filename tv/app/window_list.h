// SPDX-License-Identifier: MIT
// The window list: a dialog that shows the desktop's windows and brings the
// one chosen to the front.
#pragma once

#include <string>
#include <vector>

#include "tv/controls/list_viewer.h"
#include "tv/core/window.h"

namespace tv {

class TWindowListViewer;
class TWindowList;
// Pointers to the classes below.
using PWindowListViewer = TWindowListViewer*;
using PWindowList = TWindowList*;

// One entry per window: its number (blank without one) and its title.
class TWindowListViewer : public TListViewer {
 public:
  // One column over windows, in the order given.
  TWindowListViewer(const TRect& bounds, PScrollBar vScrollBar, std::vector<PWindow> windows);
  std::vector<PWindow> Windows;  // the entries; the list does not own them
  // "n  title", the title as the window's GetTitle gives it, cut to maxLen.
  std::string GetText(int item, int maxLen) override;
  // A window that leaves the tree while the list is open leaves the list.
  void HandleEvent(TEvent& event) override;
  // The window of the focused entry, or null when the list is empty.
  PWindow FocusedWindow() const;
  // The entry text of a window, as GetText shows it.
  static std::string EntryText(TWindow& window, int maxLen);
};

// A dialog around the list with the buttons Select (the default) and
// Cancel. Enter, Select, a double click or Space on an entry end the modal
// run with cmOK; Esc and Cancel with cmCancel.
class TWindowList : public TDialog {
 public:
  // Sized to the windows' entries, within limits (the owner's size, as a
  // rule), and centred.
  TWindowList(TPoint limits, std::vector<PWindow> windows);
  PWindowListViewer List = nullptr;  // a subview
  PScrollBar ScrollBar = nullptr;    // a subview
  void HandleEvent(TEvent& event) override;
  // The window chosen: the focused entry's.
  PWindow Chosen() const { return List->FocusedWindow(); }
};

}  // namespace tv
