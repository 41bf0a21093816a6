// SPDX-License-Identifier: MIT
#include "tv/controls/label.h"

#include <algorithm>

#include "tv/core/group.h"
#include "tv/core/text.h"
#include "tv/term/unicode.h"

namespace tv {

TStaticText::TStaticText(const TRect& bounds, std::string_view text) : TView(bounds), Text(text) {}

PPalette TStaticText::GetPalette() const {
  static const TPalette palette{6};
  return &palette;
}

void TStaticText::Draw() {
  const auto color = static_cast<std::uint8_t>(GetColor(1));
  const std::size_t len = Text.size();
  const std::size_t width = static_cast<std::size_t>(std::max(Size.X, 0));
  std::size_t pos = 0;
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.X);
    if (pos < len && width > 0) {
      // A line that starts with Ctrl-C is centred; '\n' ends a line early.
      const bool center = Text[pos] == '\x03';
      if (center) ++pos;
      // As much of the line as fits in columns; at least one character,
      // even one wider than the view, so that the text goes on.
      const std::size_t stop = std::min(Text.find('\n', pos), len);
      const std::string_view rest = std::string_view(Text).substr(pos, stop - pos);
      std::size_t fit = term::FitWidth(rest, static_cast<int>(width));
      if (fit == 0 && !rest.empty()) fit = term::NextCluster(rest, 0);
      std::size_t end = pos + fit;
      std::size_t next = end;
      if (end < stop && Text[end] != ' ') {
        // Cut inside a word: wrap at the last blank, if the line has one.
        const std::size_t blank = Text.rfind(' ', end);
        if (blank != std::string::npos && blank > pos) next = end = blank;
      }
      const std::string_view line = std::string_view(Text).substr(pos, end - pos);
      const int indent = center ? std::max(Size.X - term::TextWidth(line), 0) / 2 : 0;
      b.MoveStr(indent, line, color);
      pos = next;
      if (pos < len && Text[pos] == '\n') {
        ++pos;
      } else {
        while (pos < len && Text[pos] == ' ') ++pos;
      }
    }
    WriteBuf(0, y, Size.X, 1, b);
  }
}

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
