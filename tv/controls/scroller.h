// SPDX-License-Identifier: MIT
// The scroller: a view onto contents larger than itself, moved by scroll
// bars, the keyboard and the wheel; and the scroll bars on a window's frame.
#pragma once

#include <cstdint>

#include "tv/core/view.h"

namespace tv {

class TScrollBar;
class TScroller;
class TWindow;
using PScrollBar = TScrollBar*;
using PScroller = TScroller*;  // how scrollers are passed around

// Options of StandardScrollBar.
constexpr std::uint16_t sbHorizontal = 0x0000;      // along the bottom edge
constexpr std::uint16_t sbVertical = 0x0001;        // down the right edge
constexpr std::uint16_t sbHandleKeyboard = 0x0002;  // takes the keys the focused view leaves

// A scroll bar on the frame of window, inserted into it: down its right edge
// (sbVertical) or along its bottom edge, clear of the corners, following
// the window's size. With sbHandleKeyboard it gets ofPostProcess.
PScrollBar StandardScrollBar(TWindow* window, std::uint16_t options);

// Shows a part of contents Limit in size, from the point Delta of them at
// its top-left corner. A derived class draws the contents from Delta; the
// base keeps Delta, the bars and Limit in step. The bars are shown only
// while the scroller is selected in the active window.
class TScroller : public TView {
 public:
  // Contents of no size. Either bar may be null. ofSelectable; evBroadcast
  // and the wheel.
  TScroller(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar);

  PScrollBar HScrollBar;  // its value is Delta.X; may be null
  PScrollBar VScrollBar;  // its value is Delta.Y; may be null
  TPoint Delta;           // the point of the contents at the top-left corner
  TPoint Limit;           // the size of the contents

  // 1 normal text, 2 selected text.
  PPalette GetPalette() const override;
  // The bars' changes move Delta; arrows move by one, PgUp/PgDn and
  // Ctrl-Left/Ctrl-Right by a page less one, Ctrl-PgUp/Ctrl-PgDn to the top
  // and bottom, Home/End to the left and right edges; the wheel by three.
  void HandleEvent(TEvent& event) override;
  // The bars' ranges and pages follow the new size.
  void ChangeBounds(const TRect& bounds) override;
  // Shows or hides the bars as the scroller becomes selected and active.
  void SetState(std::uint16_t aState, bool enable) override;

  // Takes the bars' values as Delta; on a change moves the cursor with the
  // contents and redraws.
  virtual void ScrollDraw();
  // Scrolls to the point (x, y) of the contents, kept inside them.
  void ScrollTo(int x, int y);
  // New size of the contents: the bars' ranges follow, Delta stays inside.
  void SetLimit(int x, int y);

 private:
  void ShowSBar(PScrollBar bar);
  // Moves Delta to d, kept inside the contents.
  void Scroll(TPoint d);
  // Ends a change begun with ++DrawLock, drawing if it asked to.
  void Unlock();
  // The largest Delta: the contents' far edge at the view's.
  TPoint MaxDelta() const;
  // While above 0, redraws wait for the end of the change (DrawFlag).
  int DrawLock = 0;
  bool DrawFlag = false;
};

}  // namespace tv
