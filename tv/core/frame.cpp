// SPDX-License-Identifier: MIT
#include <algorithm>
#include <string>

#include "tv/core/window.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// Corner and line characters: top-left, horizontal, top-right, vertical,
// bottom-left, bottom-right.
struct TFrameChars {
  char32_t TopLeft, Horizontal, TopRight, Vertical, BottomLeft, BottomRight;
};
constexpr TFrameChars kDouble{U'╔', U'═', U'╗', U'║', U'╚', U'╝'};
constexpr TFrameChars kSingle{U'┌', U'─', U'┐', U'│', U'└', U'┘'};

// The icons sit on the top line; the tildes put the glyph in the icon colour.
constexpr int kCloseIconX = 2;
constexpr std::string_view kCloseIcon = "[~■~]";
constexpr std::string_view kZoomIcon = "[~↑~]";
constexpr std::string_view kUnzoomIcon = "[~↕~]";
constexpr int kIconWidth = 3;

bool IsZoomed(TWindow* w) {
  TPoint min, max;
  w->SizeLimits(min, max);
  return w->Size == max;
}

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) { GrowMode = gfGrowHiX | gfGrowHiY; }

PPalette TFrame::GetPalette() const {
  static const TPalette palette{1, 1, 2, 2, 3};
  return &palette;
}

void TFrame::Draw() {
  const int w = Size.X, h = Size.Y;
  if (w <= 0 || h <= 0) return;
  auto* window = dynamic_cast<TWindow*>(Owner);
  const bool active = (State & sfActive) != 0;
  const bool dragging = (State & sfDragging) != 0;
  // A window being moved shows a single line in the icon colour, so the
  // user sees which one follows the mouse.
  std::uint8_t cFrame, cTitle;
  if (dragging) {
    cFrame = cTitle = MapColor(5);
  } else if (active) {
    cFrame = MapColor(3);
    cTitle = MapColor(4);
  } else {
    cFrame = MapColor(1);
    cTitle = MapColor(2);
  }
  const std::uint8_t cIcon = MapColor(5);
  const TFrameChars& fc = active && !dragging ? kDouble : kSingle;
  const TAttrPair iconPair = static_cast<TAttrPair>(cFrame | (cIcon << 8));

  TDrawBuffer b;
  b.MoveChar(0, fc.Horizontal, cFrame, w);
  b.PutChar(0, fc.TopLeft);
  b.PutChar(w - 1, fc.TopRight);
  const std::uint8_t flags = window != nullptr ? window->Flags : 0;
  const bool showNumber = window != nullptr && window->Number > 0 && window->Number < 10;
  const bool hasZoom = (flags & wfZoom) != 0;
  // Room for the corners and the icons on both sides, so that the title
  // stays centred, never runs into an icon and keeps its place whether the
  // window is active or not.
  const int avail = w - 10 - (showNumber && hasZoom ? 4 : 0);
  if (window != nullptr && avail > 0) {
    const std::string_view title = window->GetTitle(avail - 2);
    if (!title.empty()) {
      const int len = term::TextWidth(title) + 2;
      const int x = (w - len) / 2;
      b.MoveChar(x, ' ', cTitle, len);
      b.MoveStr(x + 1, title, cTitle);
    }
  }
  if (showNumber && w > 4) {
    const int x = hasZoom ? w - 7 : w - 3;
    if (x > kCloseIconX + kIconWidth)
      b.MoveChar(x, static_cast<char32_t>(U'0' + window->Number), cFrame, 1);
  }
  if (active && (flags & wfClose) && w >= kCloseIconX + kIconWidth + 1)
    b.MoveCStr(kCloseIconX, kCloseIcon, iconPair);
  if (active && hasZoom && w >= 2 * (kCloseIconX + kIconWidth) + 1)
    b.MoveCStr(w - 2 - kIconWidth, IsZoomed(window) ? kUnzoomIcon : kZoomIcon, iconPair);
  WriteLine(0, 0, w, 1, b);
  if (h == 1) return;

  // The interior is blank in the frame colour: the window has no other
  // background of its own.
  b.MoveChar(0, ' ', cFrame, w);
  b.PutChar(0, fc.Vertical);
  b.PutChar(w - 1, fc.Vertical);
  WriteLine(0, 1, w, h - 2, b);

  b.MoveChar(0, fc.Horizontal, cFrame, w);
  b.PutChar(0, fc.BottomLeft);
  b.PutChar(w - 1, fc.BottomRight);
  WriteLine(0, h - 1, w, 1, b);
}

bool TFrame::TrackIcon(TEvent& event, int iconX) {
  // Only a release on the icon counts: the user may still slide away.
  while (MouseEvent(event, evMouseMove)) {
  }
  const TPoint m = MakeLocal(event.Where);
  return m.Y == 0 && m.X >= iconX && m.X < iconX + kIconWidth;
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What != evMouseDown) return;
  auto* window = dynamic_cast<TWindow*>(Owner);
  if (window == nullptr) return;
  const TPoint m = MakeLocal(event.Where);
  const bool active = (State & sfActive) != 0;
  const std::uint8_t flags = window->Flags;
  const int zoomX = Size.X - 2 - kIconWidth;

  auto putCommand = [&](std::uint16_t command) {
    TEvent e;
    e.What = evCommand;
    e.Command = command;
    e.InfoPtr = window;
    PutEvent(e);
  };

  if (m.Y == 0) {
    if (active && (flags & wfClose) && m.X >= kCloseIconX && m.X < kCloseIconX + kIconWidth) {
      if (TrackIcon(event, kCloseIconX)) putCommand(cmClose);
    } else if (active && (flags & wfZoom) && m.X >= zoomX && m.X < zoomX + kIconWidth) {
      if (TrackIcon(event, zoomX)) putCommand(cmZoom);
    } else if (event.Double && (flags & wfZoom)) {
      putCommand(cmZoom);
    } else if (flags & wfMove) {
      DragWindow(event, dmDragMove);
    }
    ClearEvent(event);
  } else if (active && (flags & wfGrow) && m.Y == Size.Y - 1 && m.X >= Size.X - 2) {
    DragWindow(event, dmDragGrow);
    ClearEvent(event);
  }
}

void TFrame::DragWindow(TEvent& event, std::uint8_t mode) {
  PGroup window = Owner;
  if (window == nullptr || window->Owner == nullptr) return;
  TPoint min, max;
  window->SizeLimits(min, max);
  if (mode & dmDragGrow) {
    // The corner stays on the owner, where it can be taken again: not
    // under the status line, as the size limits alone would let it go.
    const TPoint room = window->Owner->Size - window->Origin;
    max.X = std::max(min.X, std::min(max.X, room.X));
    max.Y = std::max(min.Y, std::min(max.Y, room.Y));
  }
  window->DragView(event, static_cast<std::uint8_t>(window->DragMode | mode),
                   window->Owner->GetExtent(), min, max);
}

void TFrame::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfDragging)) DrawView();
}

}  // namespace tv
