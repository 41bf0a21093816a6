// SPDX-License-Identifier: MIT
#include "tv/controls/label.h"

#include <algorithm>

#include "tv/core/group.h"
#include "tv/core/text.h"
#include "tv/term/unicode.h"

namespace tv {

TLabel::TLabel(const TRect& bounds, std::string_view text, PView link)
    : TStaticText(bounds, text), Link(link) {
  Options |= ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

PPalette TLabel::GetPalette() const {
  static const TPalette palette{7, 8, 9, 9};
  return &palette;
}

void TLabel::Draw() {
  const TAttrPair colors = Light ? GetColor(0x0402) : GetColor(0x0301);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(colors & 0xFF), Size.X);
  b.MoveCStr(1, Text, colors);
  WriteBuf(0, 0, Size.X, 1, b);
  if (Size.Y > 1) {
    TDrawBuffer blank;
    blank.MoveChar(0, ' ', static_cast<std::uint8_t>(colors & 0xFF), Size.X);
    WriteLine(0, 1, Size.X, Size.Y - 1, blank);
  }
}

namespace {

bool CanFocus(const TView* link) {
  return link != nullptr && (link->Options & ofSelectable) && !(link->State & sfDisabled);
}

}  // namespace

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  ForgetRemoved(event, Link);
  if (event.What == evMouseDown) {
    if (CanFocus(Link)) Link->Focus();
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    // The plain letter only after the focused view has left it alone.
    const bool postPhase = Owner != nullptr && Owner->Phase == TGroup::phPostProcess;
    const bool hit = HotKeyHit(HotKey(Text), event, postPhase);
    // The hot key of a control that cannot take the focus stays free for others.
    if (hit && CanFocus(Link)) {
      Link->Focus();
      ClearEvent(event);
    }
  } else if (event.What == evBroadcast &&
             (event.Command == cmReceivedFocus || event.Command == cmReleasedFocus)) {
    // Any focus change counts, not only the link's: a link disabled while it
    // had the focus is caught up with on the next one.
    const bool light = Link != nullptr && (Link->State & sfFocused) != 0;
    if (light != Light) {
      Light = light;
      DrawView();
    }
  }
}

}  // namespace tv
