// SPDX-License-Identifier: MIT
// The demo program: the menu bar, the desktop, the status line, and on F1
// the dialog "Ein Test".
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "demo/test_app.h"
#include "tv/core/memory.h"
#include "tv/term/default_backend.h"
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

int RunDemo() {
  try {
    // In a browser the page's terminal emulator, elsewhere the real terminal.
    tv::TProgram::UseBackend(tv::term::DefaultBackend());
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

}  // namespace

int main() {
  const int status = RunDemo();
#ifdef __EMSCRIPTEN__
  // Once the program has waited for the page, main returns to the browser's
  // loop, which ignores what it returns: exit ends the program and tells the
  // page how.
  std::exit(status);
#else
  return status;
#endif
}
