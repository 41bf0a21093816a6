// SPDX-License-Identifier: MIT
// The cost of one announcement: per subview of the owner, for owners of
// growing size, with every follower switching or none, through a chain of
// gates, and inside a dialog of a running (headless) application. Also
// counts the allocations an announcement makes, which should be none.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/alloc_counter.h"
#include "linkctl/linkctl.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/core/group.h"
#include "tv/core/window.h"
#include "tv/term/headless.h"

namespace {

using namespace tv;

PSItem OneItem() { return NewSItem("x", nullptr); }

// Reports time per visit of a subview (one HandleEvent call by a delivery)
// and allocations per announcement.
void Report(benchmark::State& state, std::size_t subviews, std::size_t visits,
            std::uint64_t allocations) {
  state.counters["subviews"] = static_cast<double>(subviews);
  state.counters["per_visit"] = benchmark::Counter(
      static_cast<double>(visits),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// One check-box source and n dependent lines in a bare group: no owner
// chain up to a program, so nothing is drawn and only link traffic counts.
// With `flip`, the source's value alternates, so every follower switches
// and calls its Draw; otherwise every announcement repeats the outcome.
void Followers(benchmark::State& state, bool flip) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TGroup group(TRect(0, 0, 80, 25));
  auto* source = new TLinkCheckBoxes(TRect(0, 0, 10, 1), OneItem());
  group.Insert(source);
  for (std::size_t i = 0; i < n; ++i)
    group.Insert(new TDepInputLine(TRect(0, 1, 20, 2), 8, 1, 1, source));
  std::int32_t value = 0;
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) {
    if (flip) value ^= 1;
    source->Value = value;
    Message(&group, evBroadcast, cmLinkState, &source->Info);
  }
  Report(state, group.Count(), group.Count(), bench::Allocations() - before);
}

void BM_AnnounceSwitchingAll(benchmark::State& state) { Followers(state, true); }
void BM_AnnounceChangingNothing(benchmark::State& state) { Followers(state, false); }

// A source and a chain of gates, each following the one before: one
// announcement of the source sets off one nested delivery per gate, each
// over the whole group, so the cost grows with the square of the length.
void BM_GateChain(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  TGroup group(TRect(0, 0, 80, 25));
  auto* source = new TLinkCheckBoxes(TRect(0, 0, 10, 1), OneItem());
  group.Insert(source);
  PView last = source;
  for (std::size_t i = 0; i < n; ++i) {
    auto* gate = new TLinkGate(1, 1, last, last);
    group.Insert(gate);
    last = gate;
  }
  group.Insert(new TDepInputLine(TRect(0, 1, 20, 2), 8, 1, 1, last));
  std::int32_t value = 0;
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) {
    source->Value = value ^= 1;
    Message(&group, evBroadcast, cmLinkState, &source->Info);
  }
  // Deliveries: the source's own and one per gate, each over every subview.
  Report(state, group.Count(), group.Count() * (n + 1), bench::Allocations() - before);
}

// A dialog like the demo's on the desktop of a running headless
// application: the switched followers really draw.
void BM_AnnounceInDialog(benchmark::State& state) {
  TProgram::UseBackend(std::make_unique<term::THeadlessBackend>(80, 25));
  auto app = std::make_unique<TApplication>();
  auto* dialog = new TDialog(TRect(0, 0, 67, 14), "Bench");
  auto* box = new TLinkCheckBoxes(TRect(1, 4, 18, 5), NewSItem("~e~inschalten", nullptr));
  dialog->Insert(box);
  auto* line = new TDepInputLine(TRect(29, 4, 62, 5), 64, 1, 1, box);
  dialog->Insert(line);
  dialog->Insert(new TDepHistory(TRect(62, 4, 65, 5), line, 1));
  dialog->Insert(new TDepLabel(TRect(19, 4, 28, 5), "E~in~gabe:", line));
  for (int i = 0; i < 4; ++i) {
    dialog->Insert(new TDepButton(TRect(1 + 16 * i, 6, 16 + 16 * i, 8), "Button", 101, bfNormal, 1,
                                  i % 2 ? 1 : -1, box));
    dialog->Insert(new TDepInputLine(TRect(1 + 16 * i, 9, 16 + 16 * i, 10), 20, 1, 1, box));
  }
  dialog->Insert(new TDepCheckBoxes(
      TRect(1, 11, 20, 13), NewSItem("Feld ~A~", NewSItem("Feld ~B~", nullptr)), 1, 3, box));
  TProgram::DeskTop->Insert(dialog);
  std::int32_t value = 0;
  const std::uint64_t before = bench::Allocations();
  for (auto _ : state) {
    box->Value = value ^= 1;
    Message(dialog, evBroadcast, cmLinkState, &box->Info);
  }
  Report(state, dialog->Count(), dialog->Count(), bench::Allocations() - before);
  app.reset();
}

BENCHMARK(BM_AnnounceSwitchingAll)->Arg(16)->Arg(1000)->Arg(100000)->MinTime(0.2);
BENCHMARK(BM_AnnounceChangingNothing)->Arg(16)->Arg(1000)->Arg(100000)->MinTime(0.2);
BENCHMARK(BM_GateChain)->Arg(10)->Arg(100)->MinTime(0.2);
BENCHMARK(BM_AnnounceInDialog)->MinTime(0.2);

}  // namespace

BENCHMARK_MAIN();
