// SPDX-License-Identifier: MIT
// The label that names another control.
#pragma once

#include <string>

#include "tv/controls/static_text.h"

namespace tv {

class TLabel;
using PLabel = TLabel*;  // how labels are passed around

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
