// SPDX-License-Identifier: MIT
// Clusters of items: check boxes and radio buttons.
#pragma once

#include <string>
#include <vector>

#include "tv/core/view.h"

namespace tv {

struct TSItem;
class TCluster;
class TCheckBoxes;
class TRadioButtons;
// Pointers to the classes below.
using PSItem = TSItem*;
using PCluster = TCluster*;
using PCheckBoxes = TCheckBoxes*;
using PRadioButtons = TRadioButtons*;

// A list of strings; the cluster that takes a list deletes it.
struct TSItem {
  std::string Value;      // the item's text; a tilde marks its hot letter
  PSItem Next = nullptr;  // the next item, or null
};
// A new item in front of next: NewSItem("~A~", NewSItem("~B~", nullptr)).
PSItem NewSItem(std::string_view str, PSItem next);

// A group of items in columns with one Value; Sel is the item the
// cursor is on. Items can be enabled and disabled one by one.
class TCluster : public TView {
 public:
  // Takes over the list. Value 0, Sel 0, every item enabled;
  // ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess; no evBroadcast.
  TCluster(const TRect& bounds, PSItem strings);

  std::int32_t Value = 0;                  // what the items show: a bit each, or an index
  int Sel = 0;                             // the item the cursor is on
  std::uint32_t EnableMask = 0xFFFFFFFFu;  // bit i set: item i is enabled
  std::vector<std::string> Strings;        // the items' texts

  std::size_t DataSize() override;   // one 16-bit word
  void GetData(void* rec) override;  // the low 16 bits of Value
  void SetData(void* rec) override;  // Value := the word, zero-extended; redrawn
  using TView::SetData;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  // 1 normal, 2 selected, 3 shortcut, 4 selected shortcut, 5 disabled item
  // (every item while the cluster is disabled).
  PPalette GetPalette() const override;

  // Whether item is marked, what pressing it does, and what the cursor's
  // arrival on it does.
  virtual bool Mark(int item);
  virtual void Press(int item);    // the base does nothing
  virtual void MovedTo(int item);  // the base does nothing
  // Whether item is enabled.
  bool ButtonState(int item) const;
  // Sets (enable) or clears the mask's bits in EnableMask; with at most 32
  // items, ofSelectable then follows whether any item is enabled. No redraw.
  void SetButtonState(std::uint32_t aMask, bool enable);

 protected:
  // Draws every item as icon + text; marker goes at the icon's marker column.
  void DrawMultiBox(std::string_view icon, std::u32string_view markers);
  // DrawMultiBox with the markers " " and marker.
  void DrawBox(std::string_view icon, char32_t marker);
  int Column(int item) const;   // the item's first column: columns are as wide as their widest item
  int Row(int item) const;      // the item's row: items run down the columns
  int FindSel(TPoint p) const;  // local point; -1 when none
};

// Check boxes: bit i of Value is item i, pressing toggles it.
class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;           // " [X] "
  bool Mark(int item) override;   // its bit is set
  void Press(int item) override;  // toggles its bit
};

// Radio buttons: Value is the pressed item; moving the cursor presses.
class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;              // " (•) "
  bool Mark(int item) override;      // it is Value
  void Press(int item) override;     // makes it Value
  void MovedTo(int item) override;   // presses it
  void SetData(void* rec) override;  // as the cluster's, then Sel := Value when it names an item
  using TView::SetData;
};

}  // namespace tv
