// SPDX-License-Identifier: MIT
// An application for the tests of mouse input: it logs the keys and
// commands that reach it, in order, and watches how its status line's
// mouse handling nests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/status_line.h"

namespace tvtest {

// The standard status line, counting how deeply presses nest in it.
class TDepthStatusLine : public tv::TStatusLine {
 public:
  explicit TDepthStatusLine(const tv::TRect& bounds)
      : TStatusLine(bounds,
                    tv::NewStatusDef(0, 0xFFFF,
                                     tv::NewStatusKey("~Alt-X~ Exit", tv::kbAltX, tv::cmQuit,
                                                      tv::StdStatusKeys(nullptr)),
                                     nullptr)) {}
  void HandleEvent(tv::TEvent& event) override {
    const bool press = event.What == tv::evMouseDown;
    if (press) {
      ++Presses;
      MaxDepth = std::max(MaxDepth, ++Depth);
    }
    TStatusLine::HandleEvent(event);
    if (press) --Depth;
  }
  int Presses = 0;
  int Depth = 0;
  int MaxDepth = 0;
};

class TLoggingApp : public tv::TApplication {
 public:
  TLoggingApp() {
    const tv::TRect r = StatusLine->GetBounds();
    delete StatusLine;
    Line = new TDepthStatusLine(r);
    StatusLine = Line;
    Insert(Line);
  }
  void HandleEvent(tv::TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == tv::evKeyDown) {
      Log.push_back(KeyLog(event.KeyCode));
      ClearEvent(event);
    } else if (event.What == tv::evCommand) {
      Log.push_back(CommandLog(event.Command));
      ClearEvent(event);
    }
  }
  static std::string KeyLog(std::uint16_t keyCode) { return "key " + std::to_string(keyCode); }
  static std::string CommandLog(std::uint16_t command) {
    return "command " + std::to_string(command);
  }

  TDepthStatusLine* Line = nullptr;
  std::vector<std::string> Log;
};

}  // namespace tvtest
