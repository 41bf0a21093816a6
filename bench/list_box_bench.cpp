// SPDX-License-Identifier: MIT
// The cost of a key in a list box of 1,000 and of 1,000,000 entries, in a
// dialog of a running (headless) application: the key's routing, the list's
// move, drawing, the idle step and the flush of the changed cells, as the
// program's loop does between two reads of input. Only the rows in view are
// drawn, so the two sizes should cost the same.
//
// Keys: a cycle of Down, PgDn, Up, PgUp, Ctrl-PgDn and Ctrl-PgUp, which
// steps, pages and jumps from one end of the list to the other; and the
// wheel, three entries a notch, down and back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/controls/list_box.h"
#include "tv/controls/scroll_bar.h"
#include "tv/core/window.h"
#include "tv/term/headless.h"
#include "tv/term/keys.h"

namespace {

using namespace tv;

// A running application with a dialog over the desktop and a list box of n
// entries in it, focused, its first screen sent.
class TListDialog {
 public:
  explicit TListDialog(std::size_t n) {
    TProgram::UseBackend(std::make_unique<term::THeadlessBackend>(80, 25));
    App = std::make_unique<TApplication>();
    auto* dialog = new TDialog(TProgram::DeskTop->GetExtent(), "List");
    auto* bar = new TScrollBar(TRect(61, 2, 62, 20));
    dialog->Insert(bar);
    Box = new TListBox(TRect(2, 2, 61, 20), 1, bar);
    dialog->Insert(Box);
    std::vector<std::string> items;
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "entry %07zu of the list", i);
      items.emplace_back(buf);
    }
    Box->NewList(std::move(items));
    TProgram::DeskTop->Insert(dialog);
    Box->Focus();
    Flush();
  }
  ~TListDialog() { App.reset(); }
  TListDialog(const TListDialog&) = delete;
  TListDialog& operator=(const TListDialog&) = delete;

  // One event, as the program's loop handles it.
  void Handle(TEvent& event) {
    TProgram::Application->HandleEvent(event);
    Flush();
  }
  static void Flush() {
    TProgram::Application->Idle();
    TProgram::Application->FlushScreen();
  }

  PListBox Box;

 private:
  std::unique_ptr<TApplication> App;
};

void Report(benchmark::State& state, std::uint64_t allocations) {
  state.counters["entries"] = static_cast<double>(state.range(0));
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ListBoxKey(benchmark::State& state) {
  TListDialog d(static_cast<std::size_t>(state.range(0)));
  static constexpr std::uint16_t kKeys[] = {kbDown, kbPgDn, kbUp, kbPgUp, kbCtrlPgDn, kbCtrlPgUp};
  std::size_t k = 0;
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) {
    TEvent event;
    event.SetKey(kKeys[k]);
    k = (k + 1) % std::size(kKeys);
    d.Handle(event);
  }
  Report(state, bench::Allocations() - before);
}

void BM_ListBoxWheel(benchmark::State& state) {
  TListDialog d(static_cast<std::size_t>(state.range(0)));
  const TPoint where = d.Box->MakeGlobal({5, 5});
  int notch = 0;
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) {
    TEvent event;
    event.What = evMouseWheel;
    event.Where = where;
    // Ten notches down, ten back: the list scrolls every time.
    event.Wheel = notch++ % 20 < 10 ? mwDown : mwUp;
    d.Handle(event);
  }
  Report(state, bench::Allocations() - before);
}

BENCHMARK(BM_ListBoxKey)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_ListBoxWheel)->Arg(1000)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
