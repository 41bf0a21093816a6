// SPDX-License-Identifier: MIT
// The cost of a key in a memo of 1 KB and of 10 MB of text: typing,
// cursor moves and PgDn, each key handled and the memo drawn into the
// screen of a running program (an edit window on its desktop, 80 x 25 on
// the headless backend). A key should cost the same in both: the text is a
// gap buffer with a line index, and only the rows shown are drawn.
//
// The text is lines of about 60 columns, mostly ASCII with a letter with an
// accent and a CJK character now and then, so that the clusters' general
// ways are taken too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/controls/edit_window.h"
#include "tv/controls/memo.h"
#include "tv/term/headless.h"

namespace {

using namespace tv;

std::string MakeText(std::size_t bytes) {
  static const char* const kLines[] = {
      "The quick brown fox jumps over the lazy dog, again and again.\n",
      "Caf\xc3\xa9 au lait, cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
      "e and \xe6\x9d\xb1\xe4\xba\xac: a line of mixed text.\n",
      "\tindented by a tab, then some words to fill the line up.\n",
  };
  std::string text;
  text.reserve(bytes + 80);
  for (std::size_t i = 0; text.size() < bytes; ++i) text += kLines[i % 3];
  text.resize(bytes);
  // Whole lines only, ending in a break.
  text.resize(text.rfind('\n') + 1);
  return text;
}

// A program with one edit window holding the text, its memo focused.
struct TSetup {
  std::unique_ptr<TApplication> App;
  PMemo Memo = nullptr;
  explicit TSetup(std::size_t bytes) {
    App = std::make_unique<TApplication>(std::make_unique<term::THeadlessBackend>(80, 25));
    auto* w = new TEditWindow(TProgram::DeskTop->GetExtent(), "Bench", 1);
    TProgram::DeskTop->Insert(w);
    Memo = w->Memo;
    Memo->SetText(MakeText(bytes));
    Memo->Focus();
    // In the middle of the text, as an edit far from either end is.
    Memo->SetCursorPos(Memo->Text().LineStart(Memo->Text().LineCount() / 2));
  }
  void Press(std::uint16_t code, const char* text = nullptr) {
    TEvent e;
    e.SetKey(code);
    if (text != nullptr) e.Text.Assign(text);
    Memo->HandleEvent(e);
  }
};

void BM_MemoTyping(benchmark::State& state) {
  TSetup s(static_cast<std::size_t>(state.range(0)));
  bool type = true;
  for (auto _ : state) {
    // A letter typed, then taken back: the text keeps its size.
    if (type)
      s.Press('a', "a");
    else
      s.Press(kbBack);
    type = !type;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MemoCursorMoves(benchmark::State& state) {
  TSetup s(static_cast<std::size_t>(state.range(0)));
  static const std::uint16_t kKeys[] = {kbRight, kbDown, kbCtrlRight, kbEnd,  kbLeft,
                                        kbUp,    kbHome, kbCtrlLeft,  kbDown, kbUp};
  std::size_t i = 0;
  for (auto _ : state) s.Press(kKeys[i++ % std::size(kKeys)]);
  state.SetItemsProcessed(state.iterations());
}

void BM_MemoPgDn(benchmark::State& state) {
  TSetup s(static_cast<std::size_t>(state.range(0)));
  const std::size_t last = s.Memo->Text().LineCount() - 1;
  bool down = true;
  for (auto _ : state) {
    // Down a page at a time to the end, then up again (PgUp costs the same).
    const std::size_t line = s.Memo->LineOf(s.Memo->CursorPos());
    if (line == last) down = false;
    if (line == 0) down = true;
    s.Press(down ? kbPgDn : kbPgUp);
  }
  state.SetItemsProcessed(state.iterations());
}

constexpr std::int64_t kSmall = 1 << 10;
constexpr std::int64_t kLarge = 10 << 20;

BENCHMARK(BM_MemoTyping)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_MemoCursorMoves)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_MemoPgDn)->Arg(kSmall)->Arg(kLarge);

}  // namespace

BENCHMARK_MAIN();
