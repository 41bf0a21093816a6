// SPDX-License-Identifier: MIT
// The desktop and its background pattern.
#pragma once

#include "tv/core/group.h"

namespace tv {

class TBackground;
class TDeskTop;
// Pointers to the classes below.
using PBackground = TBackground*;
using PDeskTop = TDeskTop*;

// The desktop's pattern: one character over the whole view.
class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char32_t pattern);  // grows with the desktop
  char32_t Pattern;                                    // the character that fills the view
  void Draw() override;
  PPalette GetPalette() const override;
};

// The group that holds the windows and dialogs, on its background.
class TDeskTop : public TGroup {
 public:
  // With the background of InitBackground, behind everything inserted later.
  explicit TDeskTop(const TRect& bounds);
  PBackground Background = nullptr;                // a subview; null when InitBackground gave none
  static constexpr char32_t DefaultBkgrnd = U'░';  // light shade
  void HandleEvent(TEvent& event) override;
  // After the grow modes (and ofCentered) have placed the windows for the
  // new size, moves each one that it left partly off the desktop back on,
  // as far as it fits, without resizing it: one larger than the desktop
  // gets the top-left corner, so its title line and close icon stay in reach.
  void ChangeBounds(const TRect& bounds) override;
  // Builds the background for the desktop's extent.
  static PBackground InitBackground(TRect bounds);
};

}  // namespace tv
