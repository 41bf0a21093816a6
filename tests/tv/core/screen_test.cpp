// SPDX-License-Identifier: MIT
// The screen's one diff: what each flush hands the backend, recorded.
#include "tv/core/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tv::TCell;
using tv::TScreen;
using tv::term::TCursor;
using tv::term::TCursorShape;
using tv::term::TUpdate;

// A backend that keeps a copy of every update it is handed, and sends or
// holds back as told.
class TRecordingBackend : public tv::term::TBackend {
 public:
  struct TRecord {
    std::vector<tv::term::TRun> Runs;
    bool ShownKnown = false;
    // The text of each run as it is to be, and as the terminal shows it.
    std::vector<std::string> Want, Shown;
    TCursor Cursor;
  };
  tv::term::TTermSize Size() override { return {10, 3}; }
  bool Update(const TUpdate& u) override {
    TRecord r;
    r.ShownKnown = u.Shown != nullptr;
    r.Cursor = u.Cursor;
    for (int i = 0; i < u.RunCount; ++i) {
      const tv::term::TRun& run = u.Runs[i];
      r.Runs.push_back(run);
      std::string want, shown;
      for (int x = run.X0; x < run.X1; ++x) {
        const std::size_t at = static_cast<std::size_t>(run.Y) * u.Width + x;
        want += static_cast<char>(u.Cells[at].Glyph & 0x7F);
        if (u.Shown != nullptr) shown += static_cast<char>(u.Shown[at].Glyph & 0x7F);
      }
      r.Want.push_back(want);
      r.Shown.push_back(shown);
    }
    Records.push_back(r);
    return Sends;
  }
  bool ReadEvent(tv::term::TInput&, int) override { return false; }
  std::uint32_t NowMs() override { return 0; }
  void Restore() override {}

  std::vector<TRecord> Records;
  bool Sends = true;
};

std::vector<TCell> Text(const std::string& s, std::uint8_t attr = 0x1F) {
  std::vector<TCell> cells;
  for (char c : s) cells.push_back(TCell{static_cast<char32_t>(c), attr});
  return cells;
}

class ScreenFlush : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen.Flush();  // the first has every cell
    Term.Records.clear();
  }
  void Put(int x, int y, const std::string& s, std::uint8_t attr = 0x1F) {
    const auto cells = Text(s, attr);
    Screen.Put(x, y, cells.data(), static_cast<int>(cells.size()));
  }
  TRecordingBackend Term;
  TScreen Screen{Term};
};

TEST(ScreenFirstFlush, HandsOverEveryCellWithWhatIsShownUnknown) {
  TRecordingBackend term;
  TScreen screen(term);
  screen.Flush();
  ASSERT_EQ(term.Records.size(), 1u);
  const auto& r = term.Records[0];
  EXPECT_FALSE(r.ShownKnown);
  ASSERT_EQ(r.Runs.size(), 3u);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(r.Runs[static_cast<std::size_t>(y)].Y, y);
    EXPECT_EQ(r.Runs[static_cast<std::size_t>(y)].X0, 0);
    EXPECT_EQ(r.Runs[static_cast<std::size_t>(y)].X1, 10);
  }
}

TEST_F(ScreenFlush, HandsOverOneUpdateOfTheChangedRunsInTheOrderOfTheScreen) {
  Put(6, 2, "xy");
  Put(1, 0, "ab");
  Put(5, 0, "c");
  Put(2, 0, "b", 0x1F);  // the same again: no change
  Screen.Flush();
  ASSERT_EQ(Term.Records.size(), 1u);
  const auto& r = Term.Records[0];
  EXPECT_TRUE(r.ShownKnown);
  ASSERT_EQ(r.Runs.size(), 3u);
  EXPECT_EQ(r.Want, (std::vector<std::string>{"ab", "c", "xy"}));
  EXPECT_EQ(r.Shown, (std::vector<std::string>{"  ", " ", "  "}));
  EXPECT_EQ(r.Runs[2].Y, 2);
  EXPECT_EQ(r.Runs[2].X0, 6);
}

TEST_F(ScreenFlush, SendsNothingWhenNothingChanged) {
  Screen.Flush();
  Put(0, 1, "  ", 0x07);  // what is shown already
  Screen.Flush();
  EXPECT_TRUE(Term.Records.empty());
  // The cursor alone is an update of no runs.
  Screen.SetCursor({3, 1, TCursorShape::Normal});
  Screen.Flush();
  ASSERT_EQ(Term.Records.size(), 1u);
  EXPECT_TRUE(Term.Records[0].Runs.empty());
  EXPECT_EQ(Term.Records[0].Cursor, (TCursor{3, 1, TCursorShape::Normal}));
  Screen.Flush();
  EXPECT_EQ(Term.Records.size(), 1u);
}

TEST_F(ScreenFlush, WhatTheBackendHoldsBackComesAgainWithTheNext) {
  Term.Sends = false;
  Put(1, 0, "ab");
  Screen.SetCursor({3, 0, TCursorShape::Block});
  Screen.Flush();
  Put(4, 1, "z");
  Term.Sends = true;
  Screen.Flush();
  ASSERT_EQ(Term.Records.size(), 2u);
  // The terminal still shows what it showed before the first.
  const auto& again = Term.Records[1];
  EXPECT_EQ(again.Want, (std::vector<std::string>{"ab", "z"}));
  EXPECT_EQ(again.Shown, (std::vector<std::string>{"  ", " "}));
  EXPECT_EQ(again.Cursor, (TCursor{3, 0, TCursorShape::Block}));
  // Sent now: nothing is left.
  Screen.Flush();
  EXPECT_EQ(Term.Records.size(), 2u);
}

TEST_F(ScreenFlush, AWideCharacterGoesOverWhole) {
  // At the left edge, inside, and at the right edge of the screen.
  for (const int at : {0, 1, 3, 8}) {
    SCOPED_TRACE(at);
    TCell wide[2] = {{U'東', 0x1F}, {U'東', 0x1F}};
    wide[0].Glyph |= TCell::Wide;
    wide[1].Glyph |= TCell::Trail;
    Screen.Put(at, 1, wide, 2);
    Screen.Flush();
    Term.Records.clear();
    // Only the colour of the second half changes, then of the first.
    for (const int half : {1, 0}) {
      wide[half].Attr = half == 1 ? 0x2F : 0x4F;
      Screen.Put(at + half, 1, wide + half, 1);
      Screen.Flush();
      ASSERT_EQ(Term.Records.size(), 1u);
      ASSERT_EQ(Term.Records[0].Runs.size(), 1u);
      EXPECT_EQ(Term.Records[0].Runs[0].X0, at);
      EXPECT_EQ(Term.Records[0].Runs[0].X1, at + 2);
      Term.Records.clear();
    }
    const TCell blank[2] = {{' ', 0x07}, {' ', 0x07}};
    Screen.Put(at, 1, blank, 2);
    Screen.Flush();
    Term.Records.clear();
  }
}

TEST_F(ScreenFlush, ACursorOutsideTheScreenIsHidden) {
  Screen.SetCursor({3, 1, TCursorShape::Normal});
  Screen.Flush();
  Screen.SetCursor({10, 0, TCursorShape::Normal});
  Screen.Flush();
  ASSERT_EQ(Term.Records.size(), 2u);
  EXPECT_EQ(Term.Records[1].Cursor.Shape, TCursorShape::Hidden);
}

// Every cell of the screen can hold the cursor, its edges included; one
// beyond any edge cannot.
TEST_F(ScreenFlush, TheCursorShowsOnEveryCellAndOnNoneBeyond) {
  const struct {
    int X, Y;
    bool Shows;
  } cases[] = {{0, 0, true},   {9, 0, true},   {0, 2, true},  {9, 2, true},   {-1, 0, false},
               {0, -1, false}, {10, 2, false}, {9, 3, false}, {-1, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    Screen.SetCursor({5, 1, TCursorShape::Block});
    Screen.Flush();
    Term.Records.clear();
    Screen.SetCursor({c.X, c.Y, TCursorShape::Block});
    Screen.Flush();
    ASSERT_EQ(Term.Records.size(), 1u);
    const TCursor& cur = Term.Records[0].Cursor;
    if (c.Shows) {
      EXPECT_EQ(cur, (TCursor{c.X, c.Y, TCursorShape::Block}));
    } else {
      EXPECT_EQ(cur.Shape, TCursorShape::Hidden);
    }
  }
}

// A shadow, like any text, is cut to the screen: rows outside it are left.
TEST_F(ScreenFlush, AShadowOutsideTheScreenChangesNothing) {
  const auto cells = Text("abcd");
  for (const int y : {-1, 3, 4}) Screen.PutShadow(2, y, cells.data(), 4);
  Screen.Flush();
  EXPECT_TRUE(Term.Records.empty());
  Screen.PutShadow(-2, 2, cells.data(), 4);
  Screen.Flush();
  ASSERT_EQ(Term.Records.size(), 1u);
  EXPECT_EQ(Term.Records[0].Want, (std::vector<std::string>{"cd"}));
}

// A shadow over half of a wide character leaves no broken half: the other
// half shows blank.
TEST_F(ScreenFlush, AShadowOverHalfAWideCharacterLeavesNoBrokenHalf) {
  TCell wide[2] = {{U'東', 0x1F}, {U'東', 0x1F}};
  wide[0].Glyph |= TCell::Wide;
  wide[1].Glyph |= TCell::Trail;
  Screen.Put(3, 1, wide, 2);
  Screen.Flush();
  Term.Records.clear();
  const auto a = Text("a");
  Screen.PutShadow(4, 1, a.data(), 1);
  Screen.Flush();
  ASSERT_EQ(Term.Records.size(), 1u);
  std::string row;
  for (const std::string& w : Term.Records[0].Want) row += w;
  EXPECT_EQ(row, " a");
}

}  // namespace
