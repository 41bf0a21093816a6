// SPDX-License-Identifier: MIT
// An independent model of the test dialog's wiring: from the values of its
// four sources to the enabled state of every control and governed item.
// Used by the end-to-end, randomized and fuzz tests.
#pragma once

#include <string>

#include "tv/core/group.h"
#include "tv/term/headless.h"

namespace tvtest {

// What the sources hold.
struct TDialogSources {
  bool Line1Text = false;  // #1 holds text
  bool Line2Text = false;  // #2 holds text
  bool Ticked = false;     // the box of #5
  int Choice = 0;          // the pressed item of #9
};

// What the wiring makes of them.
struct TDialogExpect {
  bool Gate3 = false;         // exactly one of the two top lines holds text
  bool Gate15 = false;        // that, and "Der Butten" chosen
  bool Hallo = false;         // #4
  bool Input6 = false;        // #6, and with it the label #8 and history #7
  bool ButtonEin = false;     // #10
  bool ButtonAus = false;     // #11
  bool Input12 = false;       // #12
  bool Radio13ItemB = true;   // item 1 of #13 (item 0 is always enabled)
  bool Check14Items = false;  // items 0 and 1 of #14, and #14's selectability
  bool DerButton = false;     // #16
};

TDialogExpect Expect(const TDialogSources& s);

// The dialog's controls by their number (1..16): subview n of the dialog,
// after its frame.
tv::PView DialogControl(const tv::TGroup* dialog, int n);
TDialogSources ReadSources(const tv::TGroup* dialog);
// Every mismatch between the controls' states and the model; empty when
// they agree.
std::string CompareWithModel(const tv::TGroup* dialog);
// The same for what the screen shows: disabled controls and items in their
// disabled colours, the history icon and the label's highlight. The screen
// must have been flushed.
std::string CompareScreenWithModel(const tv::TGroup* dialog,
                                   const tv::term::THeadlessBackend& term);

}  // namespace tvtest
