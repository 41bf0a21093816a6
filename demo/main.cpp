// SPDX-License-Identifier: MIT
// The demo program: the menu bar, the desktop, the status line, and on F1
// the dialog "Ein Test".
#include <cstdio>
#include <memory>
#include <optional>

#include "demo/test_app.h"
#include "tv/memory.h"
#include "tv/term/ncurses_backend.h"

namespace {

// The one application object: static storage, built and destroyed explicitly
// so that the low-memory threshold is raised before it exists.
std::optional<demo::TTestApp> App;

}  // namespace

int main() {
  try {
    tv::TProgram::UseBackend(std::make_unique<tv::term::TNcursesBackend>());
  } catch (const tv::term::TTermError& e) {
    std::fprintf(stderr, "ein-test: %s\n", e.what());
    return 1;
  }
  tv::LowMemSize = 4096;  // 64 KiB must stay free
  App.emplace();
  try {
    App->Run();
  } catch (const tv::term::TTermError& e) {
    // The terminal went away under us: give back what is left of it.
    App.reset();
    std::fprintf(stderr, "ein-test: %s\n", e.what());
    return 1;
  }
  App.reset();
  return 0;
}
