// SPDX-License-Identifier: MIT
// An application that keeps every command reaching it, for the tests of
// the parts that issue commands (menus, the status line).
#pragma once

#include <cstdint>
#include <vector>

#include "tv/app/program.h"

namespace tvtest {

struct TRecordingApp : tv::TApplication {
  std::vector<std::uint16_t> Commands;
  void HandleEvent(tv::TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == tv::evCommand) {
      Commands.push_back(event.Command);
      ClearEvent(event);
    }
  }
};

}  // namespace tvtest
