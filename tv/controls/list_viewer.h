// SPDX-License-Identifier: MIT
// The list viewer: a scrolling list of items in columns, one focused.
#pragma once

#include <string>

#include "tv/core/view.h"

namespace tv {

class TScrollBar;
class TListViewer;
// Pointers to the classes below.
using PScrollBar = TScrollBar*;
using PListViewer = TListViewer*;

// The base of lists: the items come from GetText.
class TListViewer : public TView {
 public:
  // Items run down the columns. The vertical bar's value is Focused; the
  // horizontal one's is the indent of every item. Either bar may be null.
  // ofSelectable | ofFirstClick; evBroadcast.
  TListViewer(const TRect& bounds, int numCols, PScrollBar hScrollBar, PScrollBar vScrollBar);

  PScrollBar HScrollBar;  // scrolls the items sideways; may be null
  PScrollBar VScrollBar;  // follows Focused; may be null
  int NumCols;            // items are shown in this many columns
  int TopItem = 0;        // the first item shown
  int Focused = 0;        // the focused item
  int Range = 0;          // the number of items

  // 1 normal while focused, 2 normal otherwise, 3 focused item, 4 selected
  // item, 5 column divider.
  PPalette GetPalette() const override;
  void Draw() override;
  // Arrows, pages, Home/End (first/last shown), Ctrl-PgUp/PgDn (first/last
  // item) move the focus; a click focuses, a double click or Space selects.
  // The wheel moves the focus (a column at a time in several columns);
  // turned sideways it moves the horizontal bar, or the columns.
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;

  // The text of an item, in at most maxLen columns (more is not shown).
  virtual std::string GetText(int item, int maxLen);
  // Whether item is drawn as selected (the focused one in the base).
  virtual bool IsSelected(int item);
  // Broadcasts cmListItemSelected to the owner.
  virtual void SelectItem(int item);
  // Focuses item, scrolls it into view and draws.
  virtual void FocusItem(int item);
  // As FocusItem, with item first kept inside 0 .. Range - 1.
  void FocusItemNum(int item);
  // The number of items; the bars follow.
  void SetRange(int aRange);

 private:
  void UpdateSteps();
  void HandleWheel(TEvent& event);
  int ItemAt(TPoint local) const;
};

}  // namespace tv
