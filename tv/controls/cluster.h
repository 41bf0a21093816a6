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
using PSItem = TSItem*;
using PCluster = TCluster*;
using PCheckBoxes = TCheckBoxes*;
using PRadioButtons = TRadioButtons*;

// A list of strings; the cluster that takes a list deletes it.
struct TSItem {
  std::string Value;
  PSItem Next = nullptr;
};
PSItem NewSItem(std::string_view str, PSItem next);

// A group of items in columns with one Value; Sel is the item the
// cursor is on. Items can be enabled and disabled one by one.
class TCluster : public TView {
 public:
  // Takes over the list. Value 0, Sel 0, every item enabled;
  // ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess; no evBroadcast.
  TCluster(const TRect& bounds, PSItem strings);

  std::int32_t Value = 0;
  int Sel = 0;
  std::uint32_t EnableMask = 0xFFFFFFFFu;
  std::vector<std::string> Strings;

  std::size_t DataSize() override;  // one 16-bit word
  void GetData(void* rec) override;
  void SetData(void* rec) override;  // Value := the word, zero-extended; redrawn
  using TView::SetData;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  // 1 normal, 2 selected, 3 shortcut, 4 selected shortcut, 5 disabled item.
  PPalette GetPalette() const override;

  // Whether item is marked, what pressing it does, and what the cursor's
  // arrival on it does.
  virtual bool Mark(int item);
  virtual void Press(int item);
  virtual void MovedTo(int item);
  // Whether item is enabled.
  bool ButtonState(int item) const;
  // Sets (enable) or clears the mask's bits in EnableMask; with at most 32
  // items, ofSelectable then follows whether any item is enabled. No redraw.
  void SetButtonState(std::uint32_t aMask, bool enable);

 protected:
  // Draws every item as icon + text; marker goes at the icon's marker column.
  void DrawMultiBox(std::string_view icon, std::u32string_view markers);
  void DrawBox(std::string_view icon, char32_t marker);
  int Column(int item) const;
  int Row(int item) const;
  int FindSel(TPoint p) const;  // local point; -1 when none
};

// Check boxes: bit i of Value is item i, pressing toggles it.
class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;  // " [X] "
  bool Mark(int item) override;
  void Press(int item) override;
};

// Radio buttons: Value is the pressed item; moving the cursor presses.
class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;  // " (•) "
  bool Mark(int item) override;
  void Press(int item) override;
  void MovedTo(int item) override;
  void SetData(void* rec) override;  // as the cluster's, then Sel := Value when it names an item
  using TView::SetData;
};

}  // namespace tv
