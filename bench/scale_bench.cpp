// SPDX-License-Identifier: MIT
// The cost of a key as a dialog grows to many views, on a 400 x 150 screen
// of a running (headless) application: N followers that all switch on each
// key, one follower among N that switches, Tab among N input lines, a chain
// of N gates, and putting a view in front of N and taking it out again.
//
// One iteration is what the program's loop does between two reads of
// input: the key's routing through the program, the announcements it
// causes, drawing, the idle step and the flush of the changed cells. The
// dialog fills the desktop; its views sit side by side in rows of cells
// four wide, and only past one screenful (beyond about 14,000 views) start
// again from the top, in front of the ones already there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <new>

#include "bench/alloc_counter.h"
#include "linkctl/linkctl.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/core/group.h"
#include "tv/core/window.h"
#include "tv/term/headless.h"
#include "tv/term/keys.h"

namespace {

using namespace tv;

constexpr int ScreenWidth = 400;
constexpr int ScreenHeight = 150;
constexpr int CellWidth = 4;

// A running application with one dialog over the whole desktop, a check box
// in its top row and below it the cells that the views of a case take.
class TScaleDialog {
 public:
  TScaleDialog() {
    TProgram::UseBackend(std::make_unique<term::THeadlessBackend>(ScreenWidth, ScreenHeight));
    App = std::make_unique<TApplication>();
    Dialog = new TDialog(TProgram::DeskTop->GetExtent(), "Scale");
    Box = new TLinkCheckBoxes(TRect(1, 1, 12, 2), NewSItem("~s~witch", nullptr));
    Dialog->Insert(Box);
  }
  ~TScaleDialog() { App.reset(); }
  TScaleDialog(const TScaleDialog&) = delete;
  TScaleDialog& operator=(const TScaleDialog&) = delete;

  // The bounds of the i-th view of a case.
  TRect Cell(std::size_t i) const {
    const int cols = (Dialog->Size.X - 2) / CellWidth;
    const int rows = Dialog->Size.Y - 3;
    const auto k = static_cast<int>(i % static_cast<std::size_t>(cols * rows));
    const int x = 1 + (k % cols) * CellWidth, y = 2 + k / cols;
    return TRect(x, y, x + CellWidth, y + 1);
  }

  // Puts the dialog on the desktop, focuses `focus` and sends the first
  // screen, so that the keys measured only change what they change.
  void Open(PView focus) {
    TProgram::DeskTop->Insert(Dialog);
    focus->Focus();
    Flush();
  }

  // One key, as the program's loop handles it.
  void Key(std::uint16_t code) {
    TEvent event;
    event.SetKey(code);
    TProgram::Application->HandleEvent(event);
    Flush();
  }

  // The idle step and the flush, as the loop does before it reads input.
  static void Flush() {
    TProgram::Application->Idle();
    TProgram::Application->FlushScreen();
  }

  TDialog* Dialog;
  TLinkCheckBoxes* Box;

 private:
  std::unique_ptr<TApplication> App;
};

void Report(benchmark::State& state, const TScaleDialog& d, std::uint64_t allocations) {
  state.counters["subviews"] = static_cast<double>(d.Dialog->Count());
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Space on the check box: every one of N lines follows it and switches.
void BM_ScaleAllSwitching(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TScaleDialog d;
  for (std::size_t i = 0; i < n; ++i)
    d.Dialog->Insert(new TDepInputLine(d.Cell(i), 8, 1, 1, d.Box));
  d.Open(d.Box);
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) d.Key(' ');
  Report(state, d, bench::Allocations() - before);
}

// Space on the check box: the first of N lines follows it and switches, the
// others follow a source that stays silent. Every line still hears the
// announcement.
void BM_ScaleOneSwitching(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TScaleDialog d;
  auto* quiet = new TLinkCheckBoxes(TRect(13, 1, 24, 2), NewSItem("~q~uiet", nullptr));
  d.Dialog->Insert(quiet);
  for (std::size_t i = 0; i < n; ++i)
    d.Dialog->Insert(new TDepInputLine(d.Cell(i), 8, 1, 1, i == 0 ? PView(d.Box) : quiet));
  d.Open(d.Box);
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) d.Key(' ');
  Report(state, d, bench::Allocations() - before);
}

// Tab from one of N input lines to the next (and from the last one round to
// the check box): two views change their look.
void BM_ScaleTab(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TScaleDialog d;
  for (std::size_t i = 0; i < n; ++i) d.Dialog->Insert(new TInputLine(d.Cell(i), 8));
  d.Open(d.Box);
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) d.Key(kbTab);
  Report(state, d, bench::Allocations() - before);
}

// Space on the check box, which a chain of N gates follows, each the one
// before; one line follows the last gate and switches. By the protocol each
// gate's announcement is a delivery over every view of the dialog: N + 1
// deliveries over N + 3 views.
void BM_ScaleGateChain(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TScaleDialog d;
  PView last = d.Box;
  for (std::size_t i = 0; i < n; ++i) {
    auto* gate = new TLinkGate(1, 1, last, last);
    d.Dialog->Insert(gate);
    last = gate;
  }
  d.Dialog->Insert(new TDepInputLine(d.Cell(0), 8, 1, 1, last));
  d.Open(d.Box);
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) d.Key(' ');
  Report(state, d, bench::Allocations() - before);
}

// A small view put in front of N lines and taken out again, then the
// flush. Taking a visible view out draws the whole dialog again, N views.
void BM_ScaleInsertRemove(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TScaleDialog d;
  for (std::size_t i = 0; i < n; ++i) d.Dialog->Insert(new TInputLine(d.Cell(i), 8));
  d.Open(d.Box);
  auto* view = new TInputLine(TRect(30, 1, 40, 2), 8);
  for (auto _ : state) {
    d.Dialog->Insert(view);
    d.Dialog->Remove(view);
    TScaleDialog::Flush();
  }
  delete view;
  state.counters["subviews"] = static_cast<double>(d.Dialog->Count());
}

BENCHMARK(BM_ScaleAllSwitching)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->MinTime(0.2);
BENCHMARK(BM_ScaleOneSwitching)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->MinTime(0.2);
BENCHMARK(BM_ScaleTab)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->MinTime(0.2);
BENCHMARK(BM_ScaleGateChain)->Arg(10)->Arg(100)->Arg(1000)->MinTime(0.2);
BENCHMARK(BM_ScaleInsertRemove)->Arg(10)->Arg(1000)->Arg(10000)->MinTime(0.2);

}  // namespace

BENCHMARK_MAIN();
