// SPDX-License-Identifier: MIT
// A long paste into one input line of a dialog in a running program: a key
// event a grapheme cluster, as the input decoder hands a bracketed paste to
// the program, each routed, handled, drawn and its changed cells handed to
// the terminal. Its time must grow with the paste's length, not with its
// square.
//
// Three texts: ASCII words; mixed text (letters with accents, CJK, an emoji
// with its modifier), which takes the general ways through the clusters and
// their widths; and ASCII pasted in front of a text already there, so that
// what follows the caret is carried along. And ASCII into a linked line,
// which tests and copies its text at every key, with a line following it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "linkctl/linkctl.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/controls/input_line.h"
#include "tv/core/window.h"
#include "tv/term/backend.h"
#include "tv/term/keys.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using term::TInput;
using TClock = std::chrono::steady_clock;

// bytes of text made of piece again and again, cut to whole clusters.
std::string Repeated(std::string_view piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  text.resize(term::FitClusters(text, bytes));
  return text;
}

TInput Key(std::uint16_t code) {
  TInput in;
  in.What = TInput::Kind::Key;
  in.KeyCode = code;
  return in;
}

// A terminal that types the paste: its keys one after the other, all
// waiting at once as a paste's are, then Alt-X. It takes the cells it is
// given and keeps nothing.
class TPasteTerm : public term::TBackend {
 public:
  TPasteTerm(std::string_view text, TClock::time_point& start, TClock::time_point& end)
      : Text(text), Start(start), End(end) {}
  term::TTermSize Size() override { return {80, 25}; }
  bool Update(const term::TUpdate&) override { return true; }
  bool ReadEvent(TInput& input, int) override {
    if (At == 0) Start = TClock::now();
    if (At >= Text.size()) {
      if (Ended) return false;
      End = TClock::now();
      Ended = true;
      input = Key(kbAltX);
      input.Shift = kbAltShift;
      return true;
    }
    const std::size_t next = term::NextCluster(Text, At);
    const auto b = static_cast<std::uint8_t>(Text[At]);
    input = Key(next == At + 1 && b >= 0x20 && b < 0x7F ? b : 0);
    input.CharCode = static_cast<std::uint8_t>(input.KeyCode);
    input.Text.Assign(Text.substr(At, next - At));
    input.Paste = At == 0 ? TPaste::First : TPaste::More;
    input.TimeMs = Clock;
    At = next;
    return true;
  }
  std::uint32_t NowMs() override { return Clock; }
  void Restore() override {}

 private:
  std::string_view Text;
  TClock::time_point& Start;
  TClock::time_point& End;
  std::size_t At = 0;
  bool Ended = false;
  std::uint32_t Clock = 1000;
};

void Paste(benchmark::State& state, std::string_view piece, std::string_view after,
           bool linked = false) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const std::string text = Repeated(piece, bytes);
  std::size_t keys = 0;
  for (std::size_t i = 0; i < text.size(); i = term::NextCluster(text, i)) ++keys;
  for (auto _ : state) {
    TClock::time_point start, end;
    TProgram::UseBackend(std::make_unique<TPasteTerm>(text, start, end));
    PInputLine line = nullptr;
    {
      TApplication app;
      auto* dialog = new TDialog(TRect(5, 5, 75, 10), "Paste");
      const auto maxLen = static_cast<int>(text.size() + after.size());
      if (linked) {
        line = new TLinkInputLine(TRect(2, 2, 62, 3), maxLen);
        dialog->Insert(line);
        dialog->Insert(new TDepInputLine(TRect(2, 3, 62, 4), 10, 0, 1, line));
      } else {
        line = new TInputLine(TRect(2, 2, 62, 3), maxLen);
        dialog->Insert(line);
      }
      TProgram::DeskTop->Insert(dialog);
      line->SetText(after);
      line->Focus();
      // The paste goes in front of the text, not in place of it.
      TEvent home;
      home.SetKey(kbHome);
      line->HandleEvent(home);
      app.Run();
      if (std::string_view(line->Data).size() != text.size() + after.size()) {
        std::fprintf(stderr, "the paste did not arrive whole\n");
        std::abort();
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["keys"] = static_cast<double>(keys);
}

void BM_PasteAscii(benchmark::State& state) { Paste(state, "lorem ipsum dolor sit amet, ", ""); }

void BM_PasteMixed(benchmark::State& state) {
  Paste(state, "Łódź e\u0301 東京 \U0001F44D\U0001F3FD ", "");
}

void BM_PasteBeforeText(benchmark::State& state) {
  Paste(state, "lorem ipsum dolor sit amet, ", std::string(1000, 'z'));
}

void BM_PasteLinked(benchmark::State& state) {
  Paste(state, "lorem ipsum dolor sit amet, ", "", true);
}

// 100 KB, 300 KB and 1 MB, each pasted once and timed from its first key.
void Sizes(benchmark::internal::Benchmark* b) {
  constexpr std::int64_t kKB = 1024;
  for (std::int64_t kb : {100, 300, 1024}) b->Arg(kb * kKB);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
}

}  // namespace

BENCHMARK(BM_PasteAscii)->Apply(Sizes);
BENCHMARK(BM_PasteMixed)->Apply(Sizes);
BENCHMARK(BM_PasteBeforeText)->Apply(Sizes);
BENCHMARK(BM_PasteLinked)->Apply(Sizes);

BENCHMARK_MAIN();
