// SPDX-License-Identifier: MIT
// Runs a whole program on the headless backend, and reads its screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tv/app/program.h"
#include "tv/term/headless.h"

namespace tvtest {

using tv::term::THeadlessBackend;

// Owns a program built on a fresh headless backend. The script is pushed to
// Term() before or during Run(); Run() returns when the program ends or the
// script is used up (open modal runs are then left as they are and go with
// the program).
class THeadlessEnv {
 public:
  explicit THeadlessEnv(int width = 80, int height = 25);
  ~THeadlessEnv();

  // Builds the program; App must have a default constructor.
  template <class App = tv::TApplication>
  App& Start() {
    auto app = std::make_unique<App>();
    App& ref = *app;
    Prog = std::move(app);
    return ref;
  }
  THeadlessBackend& Term() { return *Backend; }
  tv::TProgram& Program() { return *Prog; }
  // Runs the program's event loop over the script.
  void Run();
  // True when the last Run() ended through the program's own quit.
  bool Quit() const { return EndedByQuit; }
  // Sends what was drawn to the headless screen, as after an event.
  void Flush();
  // Destroys the program now (its destructor runs as at the end of a run).
  void Stop();

 private:
  THeadlessBackend* Backend;  // owned by the program once started
  std::unique_ptr<THeadlessBackend> Unused;
  std::unique_ptr<tv::TProgram> Prog;
  bool EndedByQuit = false;
};

// The screen as text: one line per row, as UTF-8.
std::string ScreenText(const THeadlessBackend& term);
// One row, or part of it, as UTF-8: a wide character once, a half of one
// cut off by the part's edge as a blank.
std::string RowText(const THeadlessBackend& term, int y, int x = 0, int width = -1);
// Text grid, attribute grid with a legend in order of first use, and the
// cursor, for the rectangle given (all of the screen by default).
std::string DumpScreen(const THeadlessBackend& term, tv::TRect area = tv::TRect(0, 0, 0, 0));
// Compares a dump with tests/golden/<name>.txt; GOLDEN_UPDATE=1 rewrites it.
// On a difference, fails the current test with both dumps and the first
// differing cells.
void ExpectGolden(const std::string& name, const std::string& dump);
// Finds the first occurrence of a UTF-8 text on the screen; {-1, -1} if none.
tv::TPoint FindText(const THeadlessBackend& term, const std::string& utf8);

// The left button pressed, the mouse moved with it held, and released, at
// a place on the screen.
inline void Press(THeadlessBackend& t, int x, int y) {
  t.PushMouse(tv::term::TInput::Kind::MouseDown, x, y, tv::mbLeftButton, tv::mbLeftButton);
}
inline void MoveTo(THeadlessBackend& t, int x, int y) {
  t.PushMouse(tv::term::TInput::Kind::MouseMove, x, y, tv::mbLeftButton, 0);
}
inline void Release(THeadlessBackend& t, int x, int y) {
  t.PushMouse(tv::term::TInput::Kind::MouseUp, x, y, 0, tv::mbLeftButton);
}
inline void Press(THeadlessBackend& t, tv::TPoint p) { Press(t, p.X, p.Y); }
inline void MoveTo(THeadlessBackend& t, tv::TPoint p) { MoveTo(t, p.X, p.Y); }
inline void Release(THeadlessBackend& t, tv::TPoint p) { Release(t, p.X, p.Y); }

// Counting global allocator, for tests that prove a path allocates nothing
// and for tests that make allocations fail.
std::uint64_t AllocCount();
// False when another allocator took over (as under valgrind): then budgets
// and counts mean nothing, and tests that need them skip.
bool CountingAllocatorActive();
// Allocations beyond this many further bytes fail (the new-handler is
// called as for real memory exhaustion); negative: no limit.
void SetAllocBudget(long long bytes);

}  // namespace tvtest
