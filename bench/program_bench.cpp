// SPDX-License-Identifier: MIT
// The whole demo program in-process: one keystroke in the dialog "Ein Test"
// end to end (the event loop, routing, the announcements the key causes,
// drawing, the change detection of the cell grid and the hand-over of the
// changed cells), and full redraws of small and large screens.
//
// The program runs its real event loop (F1 opens the dialog modally); the
// terminal is a stand-in whose ReadEvent drives the benchmark, so that one
// iteration is everything between two reads of input. Per key it counts
// allocations, the cells handed to the terminal and the bytes those cells
// take as UTF-8 plus one cursor move: the least any terminal output for
// that key can be.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "bench/alloc_counter.h"
#include "demo/test_app.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/term/backend.h"
#include "tv/term/cell.h"
#include "tv/term/keys.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using term::TInput;

term::TInput Key(std::uint16_t code) {
  TInput in;
  in.What = TInput::Kind::Key;
  in.KeyCode = code;
  // Printable keys carry their character, as the input decoder gives them.
  in.CharCode = code < 0x100 ? static_cast<std::uint8_t>(code) : 0;
  if (code >= 0x20 && code < 0x7F) {
    const char c = static_cast<char>(code);
    in.Text.Assign(std::string_view(&c, 1));
  }
  return in;
}

// The keys that type text, a grapheme cluster each, as the decoder gives
// them: ASCII with its code, the rest with code 0.
std::vector<TInput> Typed(std::string_view text) {
  std::vector<TInput> keys;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = term::NextCluster(text, i);
    TInput in = Key(next == i + 1 ? static_cast<std::uint8_t>(text[i]) : 0);
    in.Text.Assign(text.substr(i, next - i));
    keys.push_back(in);
    i = next;
  }
  return keys;
}

// A terminal for the benchmark: keeps what it was sent and counts it. Its
// input comes from the driver, which also runs the benchmark's loop.
class TBenchTerm : public term::TBackend {
 public:
  TBenchTerm(int width, int height, std::function<bool(TInput&)> next)
      : W(width), H(height), Next(std::move(next)) {}

  std::uint64_t Cells = 0;
  std::uint64_t Runs = 0;
  std::uint64_t GlyphBytes = 0;
  std::uint64_t FloorBytes = 0;
  std::uint64_t Flushes = 0;

  term::TTermSize Size() override { return {W, H}; }
  bool Update(const term::TUpdate& u) override {
    ++Flushes;
    for (int r = 0; r < u.RunCount; ++r) {
      const term::TRun& run = u.Runs[r];
      const TCell* cells = u.Cells + static_cast<std::size_t>(run.Y) * u.Width + run.X0;
      const int count = run.X1 - run.X0;
      ++Runs;
      Cells += static_cast<std::uint64_t>(count);
      for (int i = 0; i < count; ++i) GlyphBytes += Utf8Length(cells[i]);
    }
    // The one cursor move: ESC [ row ; column H.
    if (u.RunCount > 0) MoveBytes += 4 + Digits(u.Cursor.Y + 1) + Digits(u.Cursor.X + 1);
    FloorBytes = GlyphBytes + MoveBytes;
    return true;
  }
  // Nothing is ever waiting: the driver hands out input only when the
  // program blocks for it, as a paced user would.
  bool ReadEvent(TInput& input, int timeoutMs) override {
    if (timeoutMs == 0) return false;
    if (!Next(input)) return false;
    input.TimeMs = Clock += 100;
    return true;
  }
  std::uint32_t NowMs() override { return Clock; }
  void Restore() override {}

 private:
  static int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
  // Cheap enough not to distort the figures: the narrow code points of the
  // first plane, which is all that most cells hold, by their range.
  static std::uint64_t Utf8Length(const TCell& c) {
    const std::uint32_t g = c.Glyph;
    if (g < 0x10000) return g < 0x80 ? 1 : g < 0x800 ? 2 : 3;
    char buf[4];
    return c.IsTrail() ? 0 : term::CellText(c, buf).size();
  }
  int W, H;
  std::function<bool(TInput&)> Next;
  std::uint64_t MoveBytes = 0;
  std::uint32_t Clock = 1000;
};

// Runs the demo program: setup keys untimed, then one step per benchmark
// iteration, then Esc and Alt-X to close the dialog and end the program.
// A step gives one key, or runs an action and gives no input (the program
// then goes round its loop once: idle work and the screen flush).
struct TStep {
  TInput In;
  std::function<void()> Action;
};

void RunProgram(benchmark::State& state, int width, int height, std::vector<TInput> setup,
                std::vector<TStep> cycle, const std::function<void()>& prepare = nullptr) {
  std::size_t setupAt = 0, cycleAt = 0, endAt = 0;
  bool timing = false, ended = false;
  const std::vector<TInput> ending = {Key(kbEsc), Key(kbAltX)};
  TBenchTerm* term = nullptr;
  std::uint64_t allocs0 = 0, cells0 = 0, runs0 = 0, glyphs0 = 0, floor0 = 0;
  std::uint64_t allocs = 0, cells = 0, runs = 0, glyphs = 0, floor = 0;

  auto next = [&](TInput& in) {
    if (setupAt < setup.size()) {
      in = setup[setupAt++];
      return true;
    }
    if (!ended) {
      if (!timing) {
        timing = true;
        if (prepare) prepare();
        allocs0 = bench::Allocations();
        cells0 = term->Cells;
        runs0 = term->Runs;
        glyphs0 = term->GlyphBytes;
        floor0 = term->FloorBytes;
      }
      if (state.KeepRunning()) {
        const TStep& step = cycle[cycleAt++ % cycle.size()];
        if (step.Action) {
          step.Action();
          return false;
        }
        in = step.In;
        return true;
      }
      ended = true;
      allocs = bench::Allocations() - allocs0;
      cells = term->Cells - cells0;
      runs = term->Runs - runs0;
      glyphs = term->GlyphBytes - glyphs0;
      floor = term->FloorBytes - floor0;
    }
    if (endAt < ending.size()) {
      in = ending[endAt++];
      return true;
    }
    std::fprintf(stderr, "the program did not end after Esc, Alt-X\n");
    std::abort();
  };

  auto backend = std::make_unique<TBenchTerm>(width, height, next);
  term = backend.get();
  TProgram::UseBackend(std::move(backend));
  {
    demo::TTestApp app;
    app.Run();
  }
  const auto perKey = [](std::uint64_t n) {
    return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
  };
  state.counters["allocs"] = perKey(allocs);
  state.counters["cells"] = perKey(cells);
  state.counters["runs"] = perKey(runs);
  state.counters["glyph_bytes"] = perKey(glyphs);
  state.counters["floor_bytes"] = perKey(floor);
}

std::vector<TStep> Keys(std::initializer_list<std::uint16_t> codes) {
  std::vector<TStep> steps;
  for (std::uint16_t c : codes) steps.push_back({Key(c), nullptr});
  return steps;
}

// A character typed into the top input line, then taken back: every key
// flips the XOR gate, so "Hallo" switches and the AND gate re-evaluates.
void BM_KeyCharIntoFirstLine(benchmark::State& state) {
  RunProgram(state, 80, 25, {Key(kbF1)}, Keys({'a', kbBack}));
}

// The radio buttons walk their four items and back: each change is
// announced, and the ten controls that follow them re-evaluate.
void BM_KeyRadioButtons(benchmark::State& state) {
  RunProgram(state, 80, 25, {Key(kbF1), Key(kbTab), Key(kbTab), Key(kbTab)},
             Keys({kbDown, kbDown, kbDown, kbUp, kbUp, kbUp}));
}

// Tab around the dialog in its initial state (#1, #2, #5, #9, #10, #13).
void BM_KeyTab(benchmark::State& state) { RunProgram(state, 80, 25, {Key(kbF1)}, Keys({kbTab})); }

// In the history line #6 (switched on by the check box): a letter, Tab
// away (the line stores its text in the history), Shift-Tab back and
// Backspace. The text is the same each time, so after the first round the
// entry only moves to the front.
void BM_KeyHistoryEntry(benchmark::State& state) {
  RunProgram(state, 80, 25, {Key(kbF1), Key(kbTab), Key(kbTab), Key(' '), Key(kbTab)},
             Keys({'y', kbTab, kbShiftTab, kbBack}));
}

// The 38-key cycle of the side-by-side measurement (tools/perf), per key:
// every kind of link, and the history entries that leaving #6 stores.
void BM_KeyCycle(benchmark::State& state) {
  RunProgram(state, 80, 25, {Key(kbF1)},
             Keys({'a',   'b',   'c',   kbBack, kbBack, kbBack, kbTab,  'x',    kbTab, kbTab,
                   ' ',   kbTab, 'y',   kbBack, kbTab,  kbDown, kbDown, kbDown, kbTab, kbTab,
                   kbTab, ' ',   ' ',   kbTab,  kbTab,  kbBack, kbTab,  ' ',    kbTab, kbUp,
                   kbUp,  kbUp,  kbTab, kbTab,  kbDown, kbUp,   ' ',    kbTab}));
}

// A letter typed into the top line, then taken back, while the line holds
// mixed text: Latin with accents (one combining), CJK, an emoji with a
// skin-tone modifier; the line is scrolled, and the caret, scrolling and
// drawing go by clusters and columns.
void BM_KeyIntoMixedText(benchmark::State& state) {
  std::vector<TInput> setup = {Key(kbF1)};
  for (const TInput& in : Typed("Łódź 東京 \U0001F44D\U0001F3FD e\u0301")) setup.push_back(in);
  std::vector<TStep> cycle;
  for (const TInput& in : Typed("日")) cycle.push_back({in, nullptr});
  cycle.push_back({Key(kbBack), nullptr});
  RunProgram(state, 80, 25, setup, cycle);
}

// A screen of CJK text, every row of it wide characters and their fullwidth
// punctuation, drawn again in full.
class TCjkText : public TView {
 public:
  explicit TCjkText(const TRect& r) : TView(r) {}
  void Draw() override {
    static constexpr std::string_view kText =
        "東京都の天気は晴れ、明日は雨でしょう。大阪では桜が咲き始めました。";
    for (int y = 0; y < Size.Y; ++y) {
      TDrawBuffer b;
      // Each row from another column of the text, so that rows start with
      // whole characters and with cut ones.
      const int begin = y % 7;
      int x = 0;
      while (x < Size.X) x += b.MoveStr(x, kText, 0x1F, Size.X - x, x == 0 ? begin : 0);
      WriteLine(0, y, Size.X, 1, b);
    }
  }
};

void BM_FullRedrawCjk(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  RunProgram(state, w, h, {}, {{TInput{}, [] { TProgram::Application->Redraw(); }}},
             [] { TProgram::DeskTop->Insert(new TCjkText(TProgram::DeskTop->GetExtent())); });
}

// Every view draws itself again with the dialog open; nothing changes, so
// the diff finds nothing to send.
void BM_FullRedraw(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  RunProgram(state, w, h, {Key(kbF1)}, {{TInput{}, [] { TProgram::Application->Redraw(); }}});
}

// As after a resize: the whole screen is drawn and every cell is sent.
void BM_FullRepaint(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  RunProgram(state, w, h, {Key(kbF1)},
             {{TInput{}, [w, h] { TProgram::Application->SetScreenSize(w, h); }}});
}

BENCHMARK(BM_KeyCharIntoFirstLine)->MinTime(0.3);
BENCHMARK(BM_KeyRadioButtons)->MinTime(0.3);
BENCHMARK(BM_KeyTab)->MinTime(0.3);
BENCHMARK(BM_KeyHistoryEntry)->MinTime(0.3);
BENCHMARK(BM_KeyCycle)->MinTime(0.3);
BENCHMARK(BM_KeyIntoMixedText)->MinTime(0.3);
BENCHMARK(BM_FullRedraw)->Args({80, 25})->Args({400, 150})->MinTime(0.3);
BENCHMARK(BM_FullRedrawCjk)->Args({80, 25})->Args({400, 150})->MinTime(0.3);
BENCHMARK(BM_FullRepaint)->Args({80, 25})->Args({400, 150})->MinTime(0.3);

}  // namespace

BENCHMARK_MAIN();
