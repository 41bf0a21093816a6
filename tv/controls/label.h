// SPDX-License-Identifier: MIT
// Static text and the label that names another control.
#pragma once

#include <string>

#include "tv/core/view.h"

namespace tv {

class TStaticText;
class TLabel;
// Pointers to the classes below.
using PStaticText = TStaticText*;
using PLabel = TLabel*;

// Fixed text, wrapped at blanks to the view's width; '\n' ends a line, a
// line that starts with Ctrl-C is centred.
class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view text);  // not selectable
  std::string Text;                                         // what Draw shows
  void Draw() override;
  PPalette GetPalette() const override;
};

// A line of text that names Link: it lights up while Link has the focus.
class TLabel : public TStaticText {
 public:
  // ofPreProcess | ofPostProcess; evBroadcast.
  TLabel(const TRect& bounds, std::string_view text, PView link);
  PView Link;            // the control it names; may be null
  bool Light = false;    // Link has the focus
  void Draw() override;  // entries 1 and 3 unlit, 2 and 4 lit
  PPalette GetPalette() const override;
  // A click or the hot key focuses the link; focus broadcasts set Light.
  void HandleEvent(TEvent& event) override;
};

}  // namespace tv
