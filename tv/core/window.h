// SPDX-License-Identifier: MIT
// Frames, windows and dialogs.
#pragma once

#include <string>

#include "tv/core/group.h"

namespace tv {

class TFrame;
class TWindow;
class TDialog;
// Pointers to the classes below.
using PFrame = TFrame*;
using PWindow = TWindow*;
using PDialog = TDialog*;

// Window flags (TWindow::Flags).
constexpr std::uint8_t wfMove = 0x01;
constexpr std::uint8_t wfGrow = 0x02;
constexpr std::uint8_t wfClose = 0x04;
constexpr std::uint8_t wfZoom = 0x08;

// A window without a number: no Alt+digit selects it.
constexpr std::int16_t wnNoNumber = 0;
// A window that takes the lowest number 1-9 that no other window of its
// group has when it is inserted, or wnNoNumber when all nine are taken.
constexpr std::int16_t wnNextAvailable = -1;

// Window palettes (TWindow::Palette).
constexpr int wpBlueWindow = 0;
constexpr int wpCyanWindow = 1;
constexpr int wpGrayWindow = 2;

// The border of a window: its title, the close icon, dragging to move.
class TFrame : public TView {
 public:
  // The window's extent, drawn behind its other subviews.
  explicit TFrame(const TRect& bounds);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  PPalette GetPalette() const override;

 private:
  // Follows the mouse until release; true when it was released on the icon
  // that starts at column iconX of the top line.
  bool TrackIcon(TEvent& event, int iconX);
  // Moves or resizes the window with the mouse, within its owner.
  void DragWindow(TEvent& event, std::uint8_t mode);
};

// A framed group that can be moved, resized, zoomed and closed, with the
// mouse on its frame or by the commands cmResize, cmZoom and cmClose, which
// it enables while it is selected; Number (1-9) selects it with Alt and the
// digit.
class TWindow : public TGroup {
 public:
  // With a shadow and the frame of InitFrame; selectable, comes to the
  // front, tileable. number is 1-9, wnNoNumber or wnNextAvailable.
  TWindow(const TRect& bounds, std::string_view title, std::int16_t number);
  // Leaves its owner while it is still a window, so that losing the
  // selection takes back the window commands it offered.
  ~TWindow() override;
  std::uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;  // what the user may do (wf*)
  TRect ZoomRect;                                           // the bounds Zoom returns to
  std::int16_t Number;         // 1-9, or wnNoNumber (wnNextAvailable until inserted)
  int Palette = wpBlueWindow;  // wp*: which of the window palettes GetPalette gives
  PFrame Frame = nullptr;      // the frame, a subview; null when InitFrame gave none
  std::string Title;           // what GetTitle shows

  // Destroys the window if Valid(cmClose) agrees.
  virtual void Close();
  // The title the frame shows, in at most maxSize columns.
  virtual std::string_view GetTitle(int maxSize) const;
  void HandleEvent(TEvent& event) override;
  // A window inserted with wnNextAvailable takes its number here.
  void Inserted() override;
  PPalette GetPalette() const override;
  void SetState(std::uint16_t aState, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  // The lowest number 1-9 that no window in group has; wnNoNumber when all
  // are taken.
  static std::int16_t FreeNumber(const TGroup& group);
  // Switches between the largest size and ZoomRect.
  virtual void Zoom();
  // Builds the frame for the window's extent.
  static PFrame InitFrame(TRect bounds);

 private:
  // Lets the user move (wfMove) and resize (wfGrow) the window with the
  // keys within its owner, as cmResize asks: arrows move, Shift-arrows
  // resize, Enter keeps the new bounds and Esc gives the old ones back.
  void DragByKeys(TEvent& event);
};

// A modal-minded window: grey, Esc cancels, Enter presses the default button.
class TDialog : public TWindow {
 public:
  // Movable and closable only, no number, not tileable, in the grey palette.
  TDialog(const TRect& bounds, std::string_view title);
  void HandleEvent(TEvent& event) override;
  PPalette GetPalette() const override;
  // cmCancel always; cmReleasedFocus as the group; else each subview in
  // Tab order, stopping at the first that refuses (a field that focuses
  // itself and says why).
  bool Valid(std::uint16_t command) override;
};

}  // namespace tv
