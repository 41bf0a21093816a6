// SPDX-License-Identifier: MIT
// The desktop and its background pattern.
#pragma once

#include <vector>

#include "tv/core/group.h"

namespace tv {

// Window commands of the desktop. The program enables cmTile and cmCascade
// while a window can be tiled, and cmWindowList while there is a window.
constexpr std::uint16_t cmTile = 25;        // the tileable windows side by side
constexpr std::uint16_t cmCascade = 26;     // the tileable windows stacked, one row apart
constexpr std::uint16_t cmWindowList = 27;  // a list of the windows to choose one from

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

// The group that holds the windows and dialogs, on its background. It
// carries out the window commands: cmNext and cmPrev, cmTile and cmCascade
// over its extent, cmWindowList.
class TDeskTop : public TGroup {
 public:
  // With the background of InitBackground, behind everything inserted later.
  explicit TDeskTop(const TRect& bounds);
  PBackground Background = nullptr;                // a subview; null when InitBackground gave none
  static constexpr char32_t DefaultBkgrnd = U'░';  // light shade
  void HandleEvent(TEvent& event) override;
  // The visible subviews with ofTileable, front to back.
  std::vector<PView> TileableViews() const;
  // Arranges the tileable views in columns over r (desktop coordinates),
  // the front one at the top left, column by column: as many columns as the
  // square root of their number rounded up, the later columns one view
  // longer where the number does not fill them. Where a view would get less
  // than its smallest size, more columns of fewer rows are tried; when no
  // grid fits, nothing moves and TileError is called.
  void Tile(const TRect& r);
  // Stacks the tileable views over r, each one column and one row further
  // in than the one behind it, all reaching r's bottom right corner, the
  // front one the smallest. When that would be less than a view's smallest
  // size nothing moves and TileError is called.
  void Cascade(const TRect& r);
  // Called when Tile or Cascade cannot fit the views; the base does nothing.
  virtual void TileError() {}
  // Runs the window list (TWindowList) modally over the windows here and
  // brings the one chosen to the front; false when there was no window or
  // the user cancelled.
  bool ChooseWindow();
  // After the grow modes (and ofCentered) have placed the windows for the
  // new size, moves each one that it left partly off the desktop back on,
  // as far as it fits, without resizing it: one larger than the desktop
  // gets the top-left corner, so its title line and close icon stay in reach.
  void ChangeBounds(const TRect& bounds) override;
  // Builds the background for the desktop's extent.
  static PBackground InitBackground(TRect bounds);
};

}  // namespace tv
