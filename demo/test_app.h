// SPDX-License-Identifier: MIT
// The demo application: a menu bar with one entry, and the test dialog on F1.
#pragma once

#include "demo/commands.h"
#include "tv/app/program.h"

namespace demo {

class TTestApp : public tv::TApplication {
 public:
  TTestApp();
  // After the inherited handling: cmTest builds a fresh test dialog and runs it.
  void HandleEvent(tv::TEvent& event) override;
};

}  // namespace demo
