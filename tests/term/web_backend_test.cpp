// SPDX-License-Identifier: MIT
// The web backend on a page made here: what it writes is read back by a small
// emulator of the standard sequences, what the page sends is the byte stream
// a terminal sends.
#include "tv/term/web_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "test_screen.h"
#include "tv/term/cell.h"
#include "tv/term/keys.h"
#include "tv/term/term_writer.h"
#include "tv/term/unicode.h"

namespace {

using tv::term::TCell;
using tv::term::TCursor;
using tv::term::TCursorShape;
using tv::term::TInput;
using tv::term::TTermSize;
using tv::term::TTermWriter;
using tv::term::TWebBackend;
using tv::term::testing::TTestScreen;

// Just enough of a terminal emulator to check the writer: moves (the
// standard ones, backspace, tab, carriage return, newline, reverse index),
// the 16 colours, text, the cursor's visibility and shape. Anything else it does
// not know fails the test, so that nothing unexpected is sent.
class TMiniEmulator {
 public:
  TMiniEmulator(int w, int h) : W(w), H(h), Cells(static_cast<std::size_t>(w) * h) {}
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (Control(bytes[i])) {
        ++i;
        continue;
      }
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        if (bytes[i + 1] == 'M') {
          ASSERT_GT(Y, 0) << "a reverse index at the top scrolls";
          --Y;
          i += 2;
          continue;
        }
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
        std::size_t j = i + 2;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7e)) ++j;
        ASSERT_LT(j, bytes.size()) << "unterminated sequence";
        Csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
        continue;
      }
      // Text up to the next sequence, laid out as a terminal does: its
      // characters one after the other, a wide one in two cells.
      std::size_t end = i;
      while (end < bytes.size() && bytes[end] != '\x1b' && !IsControl(bytes[end])) ++end;
      const std::string_view text = std::string_view(bytes).substr(i, end - i);
      ASSERT_TRUE(tv::term::IsValidUtf8(text)) << "not UTF-8 at byte " << i;
      tv::term::ForEachGlyph(text, [&](const tv::term::TGlyphPiece& g) {
        ASSERT_TRUE(X >= 0 && X + g.Width <= W && Y >= 0 && Y < H) << "text outside the screen";
        const std::uint32_t glyph = tv::term::GlyphOf(text.substr(g.Begin, g.End - g.Begin));
        if (g.Width == 1) {
          StoreCell(&At(X, Y), glyph, Attr);
        } else {
          StoreCell(&At(X, Y), glyph | TCell::Wide, Attr);
          StoreCell(&At(X + 1, Y), glyph | TCell::Trail, Attr);
        }
        X += g.Width;
      });
      i = end;
    }
  }
  TCell& At(int x, int y) { return Cells[static_cast<std::size_t>(y) * W + x]; }
  int X = 0, Y = 0;
  bool CursorShown = true;
  int CursorStyle = 0;  // the last DECSCUSR parameter

 private:
  static bool IsControl(char c) { return c == '\b' || c == '\t' || c == '\r' || c == '\n'; }
  bool Control(char c) {
    if (!IsControl(c)) return false;
    if (c == '\b') X = std::max(X - 1, 0);
    if (c == '\t') X = std::min((X / 8 + 1) * 8, W - 1);
    if (c == '\r') X = 0;
    if (c == '\n') {
      EXPECT_LT(Y, H - 1) << "a newline on the last row scrolls";
      ++Y;
    }
    return true;
  }
  static int Classic(int ansi) {
    static constexpr int kClassic[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kClassic[ansi];
  }
  void Csi(const std::string& p, char final) {
    std::vector<int> n;
    int v = -1;
    for (char c : p) {
      if (c >= '0' && c <= '9') {
        v = (v < 0 ? 0 : v * 10) + (c - '0');
      } else if (c == ';') {
        n.push_back(v);
        v = -1;
      }
    }
    n.push_back(v);
    if (final == 'H') {
      Y = n.at(0) - 1;
      X = n.at(1) - 1;
    } else if (final == 'G') {
      X = n.at(0) - 1;
    } else if (final == 'd') {
      Y = n.at(0) - 1;
    } else if (final == 'A' || final == 'B' || final == 'C' || final == 'D') {
      ASSERT_NE(n.at(0), 0) << "a count of 0 is taken as 1: say nothing instead";
      const int count = std::max(n.at(0), 1);
      if (final == 'A') Y -= count;
      if (final == 'B') Y += count;
      if (final == 'C') X += count;
      if (final == 'D') X -= count;
    } else if (final == 'm') {
      for (int s : n) {
        if (s == 0)
          Attr = 0x07;
        else if (s >= 30 && s <= 37)
          Attr = static_cast<std::uint8_t>((Attr & 0xF0) | Classic(s - 30));
        else if (s >= 90 && s <= 97)
          Attr = static_cast<std::uint8_t>((Attr & 0xF0) | (8 + Classic(s - 90)));
        else if (s >= 40 && s <= 47)
          Attr = static_cast<std::uint8_t>((Attr & 0x0F) | Classic(s - 40) << 4);
        else if (s >= 100 && s <= 107)
          Attr = static_cast<std::uint8_t>((Attr & 0x0F) | (8 + Classic(s - 100)) << 4);
        else
          ADD_FAILURE() << "unexpected SGR " << s;
      }
    } else if (final == 'q' && p.size() == 2 && p[1] == ' ') {
      CursorStyle = p[0] - '0';
    } else if ((final == 'h' || final == 'l') && !p.empty() && p[0] == '?') {
      if (p == "?25") CursorShown = final == 'h';
    } else {
      ADD_FAILURE() << "unexpected sequence CSI " << p << final;
    }
  }
  int W, H;
  std::vector<TCell> Cells;
  std::uint8_t Attr = 0x07;
};

// The page's writer and a screen that makes its updates.
struct TPageWriter {
  TPageWriter(int w, int h) : Screen(w, h), Writer(tv::term::StandardCaps(), w, h) {}
  std::string Send() {
    std::string out;
    Writer.Write(Screen.Make(), out);
    Screen.Sent();
    return out;
  }
  TTestScreen Screen;
  TTermWriter Writer;
};

TEST(PageWriter, ClassicColoursBecomeTheStandardOnes) {
  struct TCase {
    std::uint8_t Attr;
    const char* Params;
  } cases[] = {
      {0x07, "37;40"},   // grey on black
      {0x1E, "93;44"},   // yellow on blue: classic 1 is blue, standard 4
      {0x4F, "97;41"},   // white on red
      {0x30, "30;46"},   // black on cyan
      {0x78, "90;47"},   // dark grey on grey
      {0xE1, "34;103"},  // bright backgrounds are colours of their own
      {0x9C, "91;104"},
  };
  const tv::term::TTermCaps caps = tv::term::StandardCaps();
  for (const TCase& c : cases) {
    const auto& look = caps.Looks[c.Attr];
    EXPECT_EQ(look.Fg + ";" + look.Bg, c.Params) << int(c.Attr);
    EXPECT_EQ(caps.Full[c.Attr], std::string("\x1b[0;") + c.Params + "m") << int(c.Attr);
  }
}

TEST(PageWriter, SendsEachChangeOnceAndMovesOnlyWhereNeeded) {
  TPageWriter w(20, 5);
  // The first update has every cell, in one write and without a
  // synchronized frame (the emulator takes a write whole); its colour
  // resets whatever was set before.
  const std::string blank = w.Send();
  EXPECT_EQ(blank.find("\x1b[1;1H\x1b[0;37;40m     "), 0u) << blank;
  EXPECT_EQ(blank.substr(blank.size() - 6), "\x1b[?25l");
  EXPECT_EQ(blank.find("\x1b[?2026"), std::string::npos) << blank;
  // Then one move for the run, colours changing only in what differs, the
  // light shade as UTF-8.
  w.Screen.Put(2, 1, {{'a', 0x1F}, {'b', 0x1F}, {U'░', 0x13}});
  EXPECT_EQ(w.Send(), "\x1b[2;3H\x1b[97;44mab\x1b[36m\xe2\x96\x91");
  // Nothing changed: nothing to send.
  EXPECT_EQ(w.Send(), "");
  // Further on the row: a tab to column 8 and a step back beat any count.
  w.Screen.Put(7, 1, {{'a', 0x1F}});
  EXPECT_EQ(w.Send(), "\t\b\x1b[97ma");
  // After Forget every part is set again.
  w.Writer.Forget();
  w.Screen.Forget();
  w.Screen.At(7, 1) = TCell{'b', 0x1F};
  const std::string all = w.Send();
  EXPECT_EQ(all.find("\x1b[1;1H\x1b[0;37;40m"), 0u) << all;
  EXPECT_NE(all.find("\x1b[97;44mb"), std::string::npos) << all;
  EXPECT_NE(all.find("\x1b[?25l"), std::string::npos) << all;
}

TEST(PageWriter, CursorShapeFollowsTheInsertMode) {
  TMiniEmulator term(20, 5);
  TPageWriter w(20, 5);
  w.Screen.SetCursor({4, 2, TCursorShape::Normal});
  term.Feed(w.Send());
  EXPECT_TRUE(term.CursorShown);
  EXPECT_EQ(term.CursorStyle, 3);  // a blinking underline
  EXPECT_EQ(term.X, 4);
  EXPECT_EQ(term.Y, 2);
  // Cells drawn elsewhere: the cursor is put back where it stands.
  w.Screen.Put(10, 0, {{'x', 0x17}});
  term.Feed(w.Send());
  EXPECT_EQ(term.X, 4);
  EXPECT_EQ(term.Y, 2);
  w.Screen.SetCursor({5, 2, TCursorShape::Block});
  term.Feed(w.Send());
  EXPECT_EQ(term.CursorStyle, 1);  // a blinking block
  EXPECT_EQ(term.X, 5);
  w.Screen.SetCursor({5, 2, TCursorShape::Hidden});
  term.Feed(w.Send());
  EXPECT_FALSE(term.CursorShown);
}

// Random runs drawn over each other: the emulator ends up showing exactly the
// cells drawn last, whatever moves and colours the writer chose to skip.
// Among them are wide characters and characters of several code points; a
// run is sent as the screen sends it, in whole characters, with the halves
// it cut off made blank.
TEST(PageWriter, TheEmulatorShowsWhatWasDrawn) {
  constexpr int kW = 30, kH = 8;
  static constexpr const char* kChars[] = {
      "a",       "Z",      "\u00e4",     "\u2591",
      "e\u0301", "\u6771", "\U0001F600", "\U0001F469\u200D\U0001F4BB",
      "\uFF21",
  };
  std::mt19937 rng(7);
  std::vector<TCell> model(kW * kH, TCell{' ', 0x07});
  TMiniEmulator term(kW, kH);
  TPageWriter w(kW, kH);
  for (int frame = 0; frame < 200; ++frame) {
    for (int runs = static_cast<int>(rng() % 4); runs >= 0; --runs) {
      const int y = static_cast<int>(rng() % kH), x = static_cast<int>(rng() % kW);
      const int n = 1 + static_cast<int>(rng() % (kW - x));
      TCell* row = model.data() + y * kW;
      for (int i = x; i < x + n;) {
        const char* ch = kChars[rng() % std::size(kChars)];
        const std::uint32_t glyph = tv::term::GlyphOf(ch);
        const auto attr = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0x1F);
        if (tv::term::TextWidth(ch) == 2 && i + 1 < x + n) {
          StoreCell(row + i, glyph | TCell::Wide, attr);
          StoreCell(row + i + 1, glyph | TCell::Trail, attr);
          i += 2;
        } else {
          StoreCell(row + i, tv::term::TextWidth(ch) == 2 ? ' ' : glyph, attr);
          ++i;
        }
      }
      tv::term::SealRun(row, kW, x, x + n);
      w.Screen.Put(0, y, std::vector<TCell>(row, row + kW));
    }
    if (frame % 50 == 49) {  // as after a resize
      w.Writer.Forget();
      w.Screen.Forget();
    }
    const int shape = static_cast<int>(rng() % 3);
    w.Screen.SetCursor({static_cast<int>(rng() % kW), static_cast<int>(rng() % kH),
                        shape == 0   ? TCursorShape::Hidden
                        : shape == 1 ? TCursorShape::Normal
                                     : TCursorShape::Block});
    term.Feed(w.Send());
    ASSERT_FALSE(HasFailure()) << "frame " << frame;
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      ASSERT_EQ(term.At(x, y), model[y * kW + x]) << "cell " << x << "," << y;
}

// A page whose emulator answers from a script: each Wait hands out the next
// step -- bytes, a new size, or nothing (the time passes).
class TScriptedPage : public tv::term::TWebPage {
 public:
  struct TStep {
    std::string Bytes;
    TTermSize Resize;  // zero: the size stays
  };
  TTermSize Size() override { return Current; }
  void Write(std::string_view bytes) override { Written += bytes; }
  void Wait(std::string& bytes, int timeoutMs) override {
    ++Waits;
    LastTimeout = timeoutMs;
    if (Steps.empty()) {
      // Nothing comes: the whole timeout passes.
      if (timeoutMs < 0) throw std::runtime_error("waiting for ever on an empty script");
      Clock += static_cast<std::uint32_t>(timeoutMs);
      return;
    }
    TStep s = Steps.front();
    Steps.pop_front();
    Clock += 1;
    bytes += s.Bytes;
    if (s.Resize.Width != 0) Current = s.Resize;
  }
  std::uint32_t NowMs() override { return Clock; }

  TTermSize Current{80, 25};
  std::deque<TStep> Steps;
  std::string Written;
  std::uint32_t Clock = 1000;
  int Waits = 0;
  int LastTimeout = 0;
};

class WebBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = std::make_unique<TScriptedPage>();
    page = p.get();
    backend = std::make_unique<TWebBackend>(std::move(p));
  }
  std::vector<TInput> ReadAll() {
    std::vector<TInput> got;
    TInput in;
    while (backend->ReadEvent(in, 0)) got.push_back(in);
    return got;
  }
  TScriptedPage* page = nullptr;
  std::unique_ptr<TWebBackend> backend;
};

TEST_F(WebBackend, TakesThePageOverAndGivesItBackOnce) {
  EXPECT_EQ(page->Written, TWebBackend::Enter);
  backend->Restore();
  backend->Restore();
  EXPECT_EQ(page->Written, std::string(TWebBackend::Enter) + std::string(TWebBackend::Leave));
  // Nothing reaches the page after that.
  TTestScreen screen(80, 25);
  screen.Put(0, 0, {{'x', 0x07}});
  backend->Update(screen.Make());
  EXPECT_EQ(page->Written.size(), TWebBackend::Enter.size() + TWebBackend::Leave.size());
}

TEST_F(WebBackend, DecodesWhatTheEmulatorSendsAsTheTerminalsInput) {
  // F1, Alt-E, a press and release of the left button at column 5, row 3
  // (1-based in the report), then a paste.
  page->Steps = {{"\x1bOP", {}},
                 {"\x1b"
                  "e",
                  {}},
                 {"\x1b[<0;5;3M\x1b[<0;5;3m", {}},
                 {"\x1b[200~ab\x1b[201~", {}}};
  std::vector<TInput> got;
  TInput in;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(backend->ReadEvent(in, -1)) << i;
    got.push_back(in);
  }
  EXPECT_EQ(got[0].KeyCode, tv::kbF1);
  EXPECT_EQ(got[1].KeyCode, tv::kbAltE);
  EXPECT_EQ(got[2].What, TInput::Kind::MouseDown);
  EXPECT_EQ(got[2].X, 4);
  EXPECT_EQ(got[2].Y, 2);
  EXPECT_EQ(got[3].What, TInput::Kind::MouseUp);
  EXPECT_EQ(got[4].CharCode, 'a');
  EXPECT_EQ(got[5].CharCode, 'b');
}

TEST_F(WebBackend, ALoneEscArrivesOnceItsDelayHasPassed) {
  page->Steps = {{"\x1b", {}}};
  TInput in;
  ASSERT_TRUE(backend->ReadEvent(in, -1));
  EXPECT_EQ(in.KeyCode, tv::kbEsc);
  // The wait after the Esc was bounded by the decoder's delay, not endless.
  EXPECT_EQ(page->LastTimeout, static_cast<int>(tv::term::TInputDecoder::EscDelayMs));
}

TEST_F(WebBackend, TimesOutWhenNothingComes) {
  TInput in;
  const std::uint32_t start = page->NowMs();
  EXPECT_FALSE(backend->ReadEvent(in, 120));
  EXPECT_GE(page->NowMs() - start, 120u);
  // A poll only asks once.
  const int waits = page->Waits;
  EXPECT_FALSE(backend->ReadEvent(in, 0));
  EXPECT_EQ(page->Waits, waits + 1);
}

TEST_F(WebBackend, ANewSizeIsAResizeAndTheNextCellsSetEverythingAgain) {
  const TCell cell{'x', 0x1F};
  TTestScreen screen(80, 25);
  screen.Put(0, 0, {cell});
  backend->Update(screen.Make());
  page->Steps = {{"", {100, 30}}};
  TInput in;
  ASSERT_TRUE(backend->ReadEvent(in, -1));
  EXPECT_EQ(in.What, TInput::Kind::Resize);
  EXPECT_EQ(in.Size.Width, 100);
  EXPECT_EQ(in.Size.Height, 30);
  EXPECT_EQ(backend->Size().Width, 100);
  // The same cell and colour again: sent in full, since the emulator's state
  // is no longer taken as known.
  page->Written.clear();
  TTestScreen larger(100, 30);
  larger.Put(90, 29, {cell});
  backend->Update(larger.Make());
  EXPECT_NE(page->Written.find("\x1b[1;1H\x1b[0;37;40m"), std::string::npos) << page->Written;
  EXPECT_NE(page->Written.find("\x1b[97;44mx"), std::string::npos) << page->Written;
  EXPECT_NE(page->Written.find("\x1b[?25l"), std::string::npos);
}

TEST_F(WebBackend, ClipsToTheEmulatorWhenItShrankFirst) {
  page->Steps = {{"", {10, 4}}};
  TInput in;
  ASSERT_TRUE(backend->ReadEvent(in, -1));
  // The framework still draws for 80 x 25 until it has handled the resize.
  TTestScreen screen(80, 25);
  screen.Put(0, 1, std::vector<TCell>(80, TCell{'y', 0x07}));
  screen.Put(0, 20, std::vector<TCell>(80, TCell{'y', 0x07}));
  page->Written.clear();
  backend->Update(screen.Make());
  TMiniEmulator term(10, 4);
  term.Feed(page->Written);
  ASSERT_FALSE(HasFailure()) << page->Written;
  for (int x = 0; x < 10; ++x) EXPECT_EQ(term.At(x, 1), (TCell{'y', 0x07}));
}

// A page as wide as no screen before: every cell of a row reaches the
// emulator, the last column too.
TEST(WebBackendSize, APageThousandsOfColumnsWideGetsItsWholeRows) {
  auto p = std::make_unique<TScriptedPage>();
  TScriptedPage* page = p.get();
  page->Current = {5000, 3};
  TWebBackend backend(std::move(p));
  ASSERT_EQ(backend.Size().Width, 5000);
  std::vector<TCell> row(5000, TCell{U'░', 0x17});
  row.back() = TCell{'Z', 0x70};
  TTestScreen screen(5000, 3);
  screen.Put(0, 2, row);
  backend.Update(screen.Make());
  TMiniEmulator term(5000, 3);
  term.Feed(page->Written.substr(TWebBackend::Enter.size()));
  ASSERT_FALSE(HasFailure());
  for (int x = 0; x < 5000; ++x) ASSERT_EQ(term.At(x, 2), row[static_cast<std::size_t>(x)]) << x;
}

// A size no screen can have, from the start or from a resize: an error
// that names it and the limit, not an allocation that fails somewhere.
TEST(WebBackendSize, AnImpossiblePageSizeIsRefusedWithTheSizeAndTheLimit) {
  const std::string limit =
      "more than a screen can have (at most 65535 columns, 65535 rows and 16777216 cells)";
  const struct {
    TTermSize Size;
    const char* Says;
  } cases[] = {
      {{100000, 25}, "the page's terminal is 100000x25 cells, "},
      {{80, 70000}, "the page's terminal is 80x70000 cells, "},
      {{2147483647, 2147483647}, "the page's terminal is 2147483647x2147483647 cells, "},
      {{20000, 1000}, "the page's terminal is 20000x1000 cells, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Says);
    auto p = std::make_unique<TScriptedPage>();
    TScriptedPage* page = p.get();
    page->Current = c.Size;
    try {
      TWebBackend backend(std::move(p));
      ADD_FAILURE() << "the page was taken";
    } catch (const tv::term::TTermError& e) {
      EXPECT_EQ(e.what(), c.Says + limit);
    }
    // Later, as a new size of a page that started well; the page is left
    // to be given back.
    auto q = std::make_unique<TScriptedPage>();
    page = q.get();
    TWebBackend backend(std::move(q));
    page->Steps = {{"", c.Size}};
    TInput in;
    try {
      backend.ReadEvent(in, -1);
      ADD_FAILURE() << "the new size was taken";
    } catch (const tv::term::TTermError& e) {
      EXPECT_EQ(e.what(), c.Says + limit);
    }
    EXPECT_EQ(backend.Size().Width, 80);
    backend.Restore();
    EXPECT_NE(page->Written.find(TWebBackend::Leave), std::string::npos);
  }
  // The largest sizes there may be are taken.
  for (const TTermSize ok : {TTermSize{65535, 256}, TTermSize{4096, 4096}, TTermSize{0, 0}}) {
    auto p = std::make_unique<TScriptedPage>();
    p->Current = ok;
    EXPECT_NO_THROW(TWebBackend{std::move(p)}) << ok.Width << "x" << ok.Height;
  }
}

}  // namespace
