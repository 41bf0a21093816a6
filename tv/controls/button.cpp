// SPDX-License-Identifier: MIT
#include "tv/controls/button.h"

#include <algorithm>

#include "tv/core/group.h"
#include "tv/core/text.h"

namespace tv {

namespace {

constexpr char32_t kShadowTop = U'▄';     // lower half block beside the first face row
constexpr char32_t kShadowSide = U'█';    // full block beside the rows below
constexpr char32_t kShadowBottom = U'▀';  // upper half block under the face

}  // namespace

TButton::TButton(const TRect& bounds, std::string_view title, std::uint16_t command,
                 std::uint8_t flags)
    : TView(bounds),
      Title(title.substr(0, std::min(title.size(), MaxTitle))),
      Command(command),
      Flags(flags),
      AmDefault((flags & bfDefault) != 0) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
  if (!CommandEnabled(command)) State |= sfDisabled;
}

PPalette TButton::GetPalette() const {
  static const TPalette palette{10, 11, 12, 13, 14, 14, 14, 15};
  return &palette;
}

void TButton::Draw() { DrawState(false); }

void TButton::DrawState(bool down) {
  // Text colour in the low byte, its shortcut colour in the high byte.
  TAttrPair colors;
  if (State & sfDisabled)
    colors = GetColor(0x0404);
  else if (State & sfFocused)
    colors = GetColor(0x0703);
  else if (AmDefault)
    colors = GetColor(0x0602);
  else
    colors = GetColor(0x0501);
  const auto face = static_cast<std::uint8_t>(colors & 0xFF);
  const auto shadow = static_cast<std::uint8_t>(GetColor(8));
  // The face leaves the last column and row to the shadow; pressed, it moves
  // one column right onto the shadow, which disappears.
  const int faceWidth = std::max(Size.X - 1, 0);
  const int faceRows = std::max(Size.Y - 1, 1);
  const int left = down ? 1 : 0;
  const int titleRow = (faceRows - 1) / 2;
  const int titleLen = CStrLen(Title);
  const int titleAt = left + ((Flags & bfLeftJust) ? 1 : std::max((faceWidth - titleLen) / 2, 0));
  for (int y = 0; y < faceRows && y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', shadow, Size.X);
    b.MoveChar(left, ' ', face, faceWidth);
    if (y == titleRow) {
      b.MoveCStr(titleAt, Title, colors);
      // A title wider than the face stops at its edge.
      if (!down) b.MoveChar(faceWidth, ' ', shadow, Size.X - faceWidth);
    }
    if (!down && Size.X > 0) b.PutChar(faceWidth, y == 0 ? kShadowTop : kShadowSide);
    WriteBuf(0, y, Size.X, 1, b);
  }
  if (Size.Y >= 2) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', shadow, Size.X);
    if (!down) b.MoveChar(1, kShadowBottom, shadow, Size.X - 1);
    WriteBuf(0, Size.Y - 1, Size.X, 1, b);
  }
}

void TButton::MakeDefault(bool enable) {
  // The button made for it keeps the default; others borrow it while they
  // have the focus, so that Enter presses the button the user is on.
  if (Flags & bfDefault) return;
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::Press() {
  if (State & sfDisabled) return;
  // The history lists first, so that the command's handler finds them current.
  Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  if (Flags & bfBroadcast) {
    Message(Owner, evBroadcast, Command, this);
  } else {
    TEvent e;
    e.What = evCommand;
    e.Command = Command;
    e.InfoPtr = this;
    PutEvent(e);
  }
}

void TButton::HandleEvent(TEvent& event) {
  const bool disabled = (State & sfDisabled) != 0;
  if (disabled && (event.What & (evMouse | evKeyboard | evCommand))) return;
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown: {
      const TRect face(0, 0, std::max(Size.X - 1, 1), std::max(Size.Y - 1, 1));
      bool down = false;
      // The pressed look follows the pointer; only a release on the face counts.
      do {
        const bool inside = face.Contains(MakeLocal(event.Where));
        if (inside != down) {
          down = inside;
          DrawState(down);
        }
      } while (MouseEvent(event, evMouseMove));
      const bool released = face.Contains(MakeLocal(event.Where));
      if (down) DrawState(false);
      if (released) Press();
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      const bool postPhase = Owner != nullptr && Owner->Phase == TGroup::phPostProcess;
      const bool hot = HotKeyHit(HotKey(Title), event, postPhase);
      const bool own = (State & sfFocused) && (event.CharCode == ' ' || event.KeyCode == kbEnter);
      if (hot || own) {
        if (hot && (Flags & bfGrabFocus)) Focus();
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.Command) {
        case cmDefault:
          if (AmDefault && !disabled) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if ((Flags & bfDefault) && event.InfoPtr != this) {
            AmDefault = event.Command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged: {
          const bool off = !CommandEnabled(Command);
          if (off != disabled) {
            SetState(sfDisabled, off);
            DrawView();
          }
          break;
        }
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void TButton::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Never redrawn for sfDisabled alone: whoever disables the button decides.
  if ((aState & sfFocused) && !(Flags & bfDefault))
    MakeDefault(enable);
  else if (aState & (sfSelected | sfActive | sfFocused))
    DrawView();
}

}  // namespace tv
