// SPDX-License-Identifier: MIT
// The demo program: the menu bar, the desktop, the status line, and on F1
// the dialog "Ein Test".
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "demo/test_app.h"
#include "tv/core/memory.h"
#include "tv/term/ncurses_backend.h"
#include "tv/term/printable.h"

namespace {

// The one application object: static storage, built and destroyed explicitly
// so that the low-memory threshold is raised before it exists.
std::optional<demo::TTestApp> App;

// Any failure ends the same way: the terminal given back first, so that the
// one line lands on the user's screen, and nothing in the message acts on
// the terminal. Allocates nothing: memory may be what ran out.
int Fail(const char* message) {
  App.reset();
  tv::TProgram::UseBackend(nullptr);
  std::fputs("ein-test: ", stderr);
  tv::term::WritePrintable(stderr, message);
  std::fputc('\n', stderr);
  return 1;
}

}  // namespace

int main() {
  try {
    tv::TProgram::UseBackend(std::make_unique<tv::term::TNcursesBackend>());
    tv::LowMemSize = 4096;  // 64 KiB must stay free
    App.emplace();
    App->Run();
    App.reset();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::exception& e) {
    // A terminal that cannot be used, or went away, among others.
    return Fail(e.what());
  } catch (...) {
    return Fail("an unexpected error ended the program");
  }
  return 0;
}
