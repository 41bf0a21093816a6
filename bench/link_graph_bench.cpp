// SPDX-License-Identifier: MIT
// Graphs of gates whose cost grows exponentially when every gate announces
// after every announcement of its sources (the default), against the same
// graphs with gates that announce only real changes. One iteration is one
// change of the source, as one key would make it; the counters give the
// announcements delivered in the group for it.
//
//   build/bench/link_graph_bench                       # about a minute
//   build/bench/link_graph_bench --benchmark_filter=ChangesOnly
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "linkctl/linkctl.h"
#include "tv/core/group.h"

namespace {

using namespace tv;

// Counts the announcements delivered in its owner. Covers no cell.
class TCounter : public TView {
 public:
  TCounter() : TView(TRect(0, 0, 0, 0)) { EventMask = evBroadcast; }
  void HandleEvent(TEvent& event) override {
    if (event.What == evBroadcast && event.Command == cmLinkState) ++Announcements;
  }
  std::uint64_t Announcements = 0;
};

enum class TShape {
  Ladder,  // each gate follows the two before it (the first two: the source)
  Chain,   // each gate follows the one before it, and has a label
};

// A check-box source, n AND gates in the shape, a dependent line on the
// last gate and the counter, in a bare group: nothing is drawn, so only the
// link traffic counts.
void Graph(benchmark::State& state, TShape shape, bool changesOnly) {
  const auto n = static_cast<int>(state.range(0));
  TGroup group(TRect(0, 0, 80, 25));
  auto* source = new TLinkCheckBoxes(TRect(0, 0, 10, 1), NewSItem("x", nullptr));
  group.Insert(source);
  std::vector<PView> nodes{source, source};
  for (int i = 0; i < n; ++i) {
    PView last = nodes[nodes.size() - 1];
    PView before = shape == TShape::Ladder ? nodes[nodes.size() - 2] : last;
    auto* gate = new TLinkGate(1, 1, last, before);
    gate->AnnounceChangesOnly = changesOnly;
    group.Insert(gate);
    if (shape == TShape::Chain) group.Insert(new TDepLabel(TRect(0, 0, 5, 1), "~g~", gate));
    nodes.push_back(gate);
  }
  auto* line = new TDepInputLine(TRect(0, 1, 20, 2), 8, 1, 1, nodes.back());
  group.Insert(line);
  auto* counter = new TCounter;
  group.Insert(counter);
  std::uint16_t value = 0;
  for (auto _ : state) {
    value ^= 1;
    source->SetData(&value);
  }
  if (line->GetState(sfDisabled) != (value == 0)) state.SkipWithError("the last gate lost track");
  state.counters["gates"] = n;
  state.counters["announcements"] = benchmark::Counter(static_cast<double>(counter->Announcements),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_LadderDefault(benchmark::State& state) { Graph(state, TShape::Ladder, false); }
void BM_LadderChangesOnly(benchmark::State& state) { Graph(state, TShape::Ladder, true); }
void BM_ChainWithLabelsDefault(benchmark::State& state) { Graph(state, TShape::Chain, false); }
void BM_ChainWithLabelsChangesOnly(benchmark::State& state) { Graph(state, TShape::Chain, true); }

// The default runs grow by about 1.6 (ladder) and 2 (chain) per gate, so
// their largest sizes take seconds per change and run once.
BENCHMARK(BM_LadderDefault)->Arg(10)->Arg(20)->Arg(26)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LadderDefault)->Arg(34)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LadderChangesOnly)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(34)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainWithLabelsDefault)->Arg(10)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainWithLabelsDefault)->Arg(22)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainWithLabelsChangesOnly)
    ->Arg(10)
    ->Arg(16)
    ->Arg(22)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
