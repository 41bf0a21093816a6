// SPDX-License-Identifier: MIT
// The list box: a list viewer of UTF-8 strings, one of them focused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tv/controls/list_viewer.h"

namespace tv {

class TListBox;
using PListBox = TListBox*;  // how list boxes are passed around

// A list box's part of a data record: the list it shows and the entry
// focused in it.
struct TListBoxRec {
  // The list; null for an empty one. SetData shows it where it is (the
  // caller keeps it); GetData gives the box's list, valid until it changes.
  const std::vector<std::string>* Items = nullptr;
  int Selection = 0;  // the focused entry
};

// A list of strings, held by the box or by the caller, with one entry
// focused. Only the rows in view are drawn, so a key costs the same in a
// list of a million entries as in a short one. Typing a character focuses
// the next entry that starts with it, case folded.
class TListBox : public TListViewer {
 public:
  // An empty list in numCols columns. The vertical bar follows the focus;
  // the horizontal one, when given, scrolls entries wider than a column.
  TListBox(const TRect& bounds, int numCols, PScrollBar vScrollBar,
           PScrollBar hScrollBar = nullptr);

  // Shows items, held by the box from now on; the first entry is focused.
  void NewList(std::vector<std::string> items);
  // Shows the caller's list where it is, without copying it: it must stay
  // until the next NewList or the box's end, and a change to it is shown
  // after ListChanged. Null: an empty list.
  void NewList(const std::vector<std::string>* items);
  // Takes a change of the caller's list: its length again, the focus kept
  // where it still lies inside.
  void ListChanged();
  // The list shown.
  const std::vector<std::string>& List() const { return *Items; }
  // The focused entry's text; empty when the list is.
  std::string_view FocusedText() const;
  // Focuses the next entry after the focused one (round to the top) whose
  // first character is letter, case folded; false, the focus kept, when
  // none is.
  bool FocusNextStartingWith(std::string_view letter);

  // sizeof(TListBoxRec).
  std::size_t DataSize() override;
  // Writes a TListBoxRec: the box's list and the focused entry.
  void GetData(void* rec) override;
  // Reads a TListBoxRec: shows its list, as NewList with the caller's list
  // does, and focuses its entry (kept inside the list).
  void SetData(void* rec) override;
  using TView::SetData;
  // The entry's text cut to maxLen columns at a cluster's end.
  std::string GetText(int item, int maxLen) override;
  // Type-ahead on the characters typed; the rest as the list viewer does.
  void HandleEvent(TEvent& event) override;
  // The horizontal bar's range follows the columns' width.
  void ChangeBounds(const TRect& bounds) override;

 private:
  // The horizontal bar's range: from no indent to the widest entry's end.
  void UpdateHRange();

  std::vector<std::string> Own;                  // the list while the box holds it
  const std::vector<std::string>* Items = &Own;  // the list shown
  int Widest = 0;                                // columns of the widest entry
};

}  // namespace tv
