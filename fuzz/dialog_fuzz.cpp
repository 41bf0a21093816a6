// SPDX-License-Identifier: MIT
// Arbitrary bytes as keys, mouse events, raw terminal input, resizes and
// pauses for the demo's test dialog on the headless backend. After every event the program must
// still stand, the layout must fit the screen, and every control's enabled
// state and what the screen shows of it must agree with the model of the
// dialog's wiring.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "demo/test_app.h"
#include "demo/test_dialog.h"
#include "tests/support/test_dialog_oracle.h"
#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/app/status_line.h"
#include "tv/term/headless.h"
#include "tv/term/input_decoder.h"

namespace {

using namespace tv;
using term::THeadlessBackend;
using term::TInput;

// Keys that leave the dialog open: no Esc and no Alt-F3. Ctrl-F5 starts
// moving the dialog by keyboard, Down on line #6 opens its history window.
constexpr std::uint16_t kKeys[] = {
    'a',     'b',    'Z',        ' ',         '1',     kbBack,     kbDel,     kbLeft,
    kbRight, kbHome, kbEnd,      kbIns,       kbTab,   kbTab,      kbTab,     kbShiftTab,
    kbUp,    kbDown, kbDown,     kbEnter,     kbAltE,  kbAltI,     kbAltA,    kbAltB,
    kbF1,    kbAltX, kbF10,      kbSpace,     kbCtrlY, kbF5,       kbCtrlF5,  kbF6,
    kbPgUp,  kbPgDn, kbCtrlLeft, kbCtrlRight, kbAltD,  kbShiftIns, kbCtrlIns, 0x7F};

struct TRun {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t At = 0;
  THeadlessBackend* Term = nullptr;
  int Steps = 0;

  std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
};

[[noreturn]] void Fail(const TRun& run, const std::string& what) {
  std::fprintf(stderr, "dialog_fuzz: after event %d: %s\n", run.Steps, what.c_str());
  std::abort();
}

demo::TTestDialog* FindDialog() {
  if (TProgram::DeskTop == nullptr) return nullptr;
  for (PView v : TProgram::DeskTop->SubViews())
    if (auto* d = dynamic_cast<demo::TTestDialog*>(v)) return d;
  return nullptr;
}

void CheckLayout(const TRun& run) {
  // A one-row screen shows the menu bar; the status line lies below it.
  const int w = run.Term->Width(), h = std::max(run.Term->Height(), 2);
  const TProgram* app = TProgram::Application;
  if (app->Size.X != w || app->Size.Y != h) Fail(run, "the program does not cover the screen");
  if (TProgram::MenuBar->Origin.Y != 0 || TProgram::MenuBar->Size.X != w)
    Fail(run, "the menu bar is not the top row");
  if (TProgram::StatusLine->Origin.Y != h - 1 || TProgram::StatusLine->Size.X != w)
    Fail(run, "the status line is not the bottom row");
}

// The close icon sits on the top frame line, near its left end.
bool OnCloseIcon(int x, int y) {
  const demo::TTestDialog* d = FindDialog();
  if (d == nullptr) return false;
  const TPoint p = d->MakeGlobal({0, 0});
  return y == p.Y && x >= p.X && x <= p.X + 6;
}

// Decodes the next event from the input and pushes it, followed by the
// checkpoint that looks at its outcome.
void Step(TRun& run);

void Checkpoint(TRun& run) {
  ++run.Steps;
  CheckLayout(run);
  if (demo::TTestDialog* d = FindDialog()) {
    std::string diff = tvtest::CompareWithModel(d);
    if (diff.empty()) diff = tvtest::CompareScreenWithModel(d, *run.Term);
    if (!diff.empty()) Fail(run, diff);
  }
  Step(run);
}

void Step(TRun& run) {
  if (run.At >= run.Size) return;  // the script ends, and with it the run
  THeadlessBackend& t = *run.Term;
  if (FindDialog() == nullptr) {
    t.PushKey(kbF1);
  } else {
    const std::uint8_t op = run.Byte();
    const auto pos = [&](int& x, int& y) {
      // Up to three cells beyond every edge of the screen.
      x = run.Byte() % (t.Width() + 6) - 3;
      y = run.Byte() % (t.Height() + 6) - 3;
    };
    const std::uint8_t buttons[] = {mbLeftButton, mbLeftButton, mbRightButton, mbMiddleButton};
    int x = 0, y = 0;
    switch (op % 16) {
      case 8:
        t.PushKey(static_cast<std::uint16_t>(0x20 + run.Byte() % 0xDF));
        break;
      case 9: {
        pos(x, y);
        const std::uint8_t b = buttons[run.Byte() % 4];
        if (!OnCloseIcon(x, y)) t.PushMouse(TInput::Kind::MouseDown, x, y, b, b);
        break;
      }
      case 10: {
        pos(x, y);
        const std::uint8_t b = buttons[run.Byte() % 4];
        t.PushMouse(TInput::Kind::MouseUp, x, y, 0, b);
        break;
      }
      case 11: {
        pos(x, y);
        const std::uint8_t held = run.Byte() % 8;
        t.PushMouse(TInput::Kind::MouseMove, x, y, held, 0);
        break;
      }
      case 12:
        pos(x, y);
        if (!OnCloseIcon(x, y)) t.PushClick(x, y);
        break;
      case 13:
        pos(x, y);
        if (!OnCloseIcon(x, y)) t.PushDoubleClick(x, y);
        break;
      case 14: {
        const int w = 1 + run.Byte() % 160;
        const int h = 1 + run.Byte() % 60;
        t.PushResize(w, h);
        break;
      }
      case 15:
        t.PushPause(run.Byte() * 10u);
        break;
      case 7: {
        // Raw terminal bytes through the decoder, as the real backend reads
        // them: mouse reports far outside the screen reach the program too.
        const std::size_t n = 1 + run.Byte() % 24;
        std::string bytes;
        for (std::size_t i = 0; i < n && run.At < run.Size; ++i)
          bytes += static_cast<char>(run.Byte());
        term::TInputDecoder decoder;
        decoder.Feed(bytes.data(), bytes.size(), 0);
        decoder.Expire(10 * term::TInputDecoder::PasteIdleMs);
        for (TInput in; decoder.Next(in);) {
          const bool closes =
              in.What == TInput::Kind::Key && (in.KeyCode == kbEsc || in.KeyCode == kbAltF3);
          const bool onIcon = in.What == TInput::Kind::MouseDown && OnCloseIcon(in.X, in.Y);
          if (!closes && !onIcon) t.Push(in);
        }
        break;
      }
      default:
        t.PushKey(kKeys[run.Byte() % std::size(kKeys)]);
        break;
    }
  }
  t.PushCheckpoint([&run] { Checkpoint(run); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TRun run{data, size};
  auto backend = std::make_unique<THeadlessBackend>(80, 25);
  run.Term = backend.get();
  TProgram::UseBackend(std::move(backend));
  auto app = std::make_unique<demo::TTestApp>();
  run.Term->PushKey(kbF1);
  run.Term->PushCheckpoint([&run] {
    if (FindDialog() == nullptr) Fail(run, "F1 did not open the dialog");
    Checkpoint(run);
  });
  try {
    app->Run();
  } catch (const term::TScriptEnd&) {
    // The input is used up; open modal runs go with the program.
  }
  app.reset();
  return 0;
}
