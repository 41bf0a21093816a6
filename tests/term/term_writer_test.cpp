// SPDX-License-Identifier: MIT
// The terminal writer on its own, without a pty or terminfo: random updates
// replayed on a model terminal for the browser's set, the bytes of a few
// keys typed, and the exact bytes of single moves, colour changes, the
// bottom right cell, the cursor and synchronized output.
#include "tv/term/term_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "output_model.h"
#include "test_screen.h"

namespace {

using tv::term::StandardCaps;
using tv::term::TCell;
using tv::term::TCursor;
using tv::term::TCursorShape;
using tv::term::TTermCaps;
using tv::term::TTermWriter;
using namespace tv::term::testing;

// Runs each list of frames through a writer of its own, as RunBackends
// does through a backend on a pty: one piece per frame, then an empty one
// for leaving.
std::vector<std::string> RunWriter(const TTermCaps& caps, int cols, int rows,
                                   const std::vector<std::vector<TFrame>>& lists) {
  std::vector<std::string> pieces;
  for (const auto& frames : lists) {
    TTermWriter writer(caps, cols, rows);
    TTestScreen screen(cols, rows);
    for (const TFrame& f : frames) {
      for (const TDraw& d : f.Draws) screen.Put(d.X, d.Y, d.Cells);
      screen.SetCursor(
          {f.CursorX, f.CursorY, f.Visible ? TCursorShape::Normal : TCursorShape::Hidden});
      std::string out;
      writer.Write(screen.Make(), out);
      screen.Sent();
      pieces.push_back(out);
    }
    pieces.emplace_back();
  }
  return pieces;
}

// The bytes of an update without the synchronized frame around it.
std::string Unsynced(std::string s) {
  for (const std::string_view mark : {"\x1b[?2026h", "\x1b[?2026l"})
    for (std::size_t at; (at = s.find(mark)) != std::string::npos;) s.erase(at, mark.size());
  return s;
}

// The browser's set, on the same random updates as every terminal type's
// (ncurses_writer_test.cpp), and the same keys.
TEST(TermWriter, UpdatesLeaveThePagesScreenAsDrawn) {
  const TRunner writer = [](const char*, int cols, int rows,
                            const std::vector<std::vector<TFrame>>& lists,
                            bool) { return RunWriter(StandardCaps(), cols, rows, lists); };
  for (const int cols : {30, 33}) {
    SCOPED_TRACE(std::to_string(cols) + " columns");
    CheckRandomUpdates({"browser", cols, false}, writer);
  }
}

TEST(TermWriter, ThePagesUpdateEndsWhereTheNextKeyWrites) {
  const auto pieces = RunWriter(StandardCaps(), 40, 6, {TypingInALine()});
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(Escaped(Unsynced(pieces[2])), "b");
  EXPECT_EQ(Escaped(Unsynced(pieces[3])), "c");
  EXPECT_EQ(Escaped(Unsynced(pieces[4])), "\\x08 \\x08");
  EXPECT_EQ(Unsynced(pieces[1]).back(), 'a') << Escaped(pieces[1]);
}

// More changes than are worth ordering (every other cell of a screen, in
// another colour than the cells between) still all arrive, once each.
TEST(TermWriter, AnUpdateOfManyScatteredChangesArrivesWhole) {
  constexpr int kCols = 30, kRows = 4;
  std::vector<TFrame> frames(2);
  frames[0].Visible = frames[1].Visible = false;
  for (int y = 0; y < kRows; ++y) {
    frames[0].Draws.push_back({0, y, Text(std::string(kCols, '.'), kSurface)});
    for (int x = 1; x < kCols; x += 2) frames[1].Draws.push_back({x, y, Text("x", kField)});
  }
  const auto pieces = RunWriter(StandardCaps(), kCols, kRows, {frames});
  TModel model(kCols, kRows);
  model.Feed(pieces[0]);
  model.Feed(pieces[1]);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(model.At(x, y).Ch, x % 2 == 1 ? U'x' : U'.');
    }
  EXPECT_EQ(std::count(pieces[1].begin(), pieces[1].end(), 'x'), kCols / 2 * kRows);
}

// The standard sequences with only what a case allows: no tabs, carriage
// returns, backspaces, newlines or synchronized output unless it says so.
TTermCaps Plain() {
  TTermCaps c = StandardCaps();
  c.Tabs = c.CarriageReturn = c.LineFeed = false;
  c.Back.clear();
  c.SyncBegin.clear();
  c.SyncEnd.clear();
  return c;
}

// The bytes of the last of these frames, sent after a blank screen of
// cols x rows; the cursor stays hidden.
std::string LastBytes(const TTermCaps& caps, int cols, int rows, std::vector<TFrame> frames) {
  for (TFrame& f : frames) f.Visible = false;
  frames.insert(frames.begin(), TFrame{{}, 0, 0, false});
  return RunWriter(caps, cols, rows, {frames}).at(frames.size() - 1);
}

// A frame of one cell.
TFrame One(int x, int y, char32_t c, std::uint8_t attr = kField) {
  return TFrame{{{x, y, {TCell{c, attr}}}}, 0, 0, false};
}

TEST(TermWriterBytes, EachMoveIsTheShortestByItsRealLength) {
  const auto with = [](const std::function<void(TTermCaps&)>& change) {
    TTermCaps c = Plain();
    change(c);
    return c;
  };
  const struct {
    const char* Name;
    TTermCaps Caps;
    int Cols;
    std::vector<TFrame> Frames;  // the pen rests after the first cell
    const char* Bytes;
  } cases[] = {
      {"one cell right: no count", Plain(), 40, {One(0, 0, 'a'), One(2, 0, 'x')}, "\x1b[Cx"},
      {"one cell left: no count", Plain(), 40, {One(5, 0, 'a'), One(5, 0, 'x')}, "\x1b[Dx"},
      {"to column 10, nine left: the shorter count",
       Plain(),
       40,
       {One(17, 0, 'a'), One(9, 0, 'x')},
       "\x1b[9Dx"},
      {"to column 10, ten left: the column, as long",
       Plain(),
       40,
       {One(18, 0, 'a'), One(9, 0, 'x')},
       "\x1b[10Gx"},
      {"to column 100, 99 left: the shorter count",
       Plain(),
       240,
       {One(197, 0, 'a'), One(99, 0, 'x')},
       "\x1b[99Dx"},
      {"to column 100, 100 left: the column, as long",
       Plain(),
       240,
       {One(198, 0, 'a'), One(99, 0, 'x')},
       "\x1b[100Gx"},
      {"a row down is never a reverse index",
       Plain(),
       40,
       {One(4, 1, 'a'), One(5, 2, 'x')},
       "\x1b[Bx"},
      {"a row up is one", Plain(), 40, {One(4, 1, 'a'), One(5, 0, 'x')}, "\x1bMx"},
      {"a row down by a newline where the tty passes it",
       with([](TTermCaps& c) { c.LineFeed = true; }),
       40,
       {One(4, 1, 'a'), One(5, 2, 'x')},
       "\nx"},
      {"up to a row of one digit by its row",
       Plain(),
       40,
       {One(4, 10, 'a'), One(5, 0, 'x')},
       "\x1b[1dx"},
      {"down rows by a count", Plain(), 40, {One(4, 1, 'a'), One(5, 10, 'x')}, "\x1b[9Bx"},
      {"tabs where the tty passes them",
       with([](TTermCaps& c) { c.Tabs = true; }),
       40,
       {One(0, 0, 'a'), One(16, 0, 'x')},
       "\t\tx"},
      {"no tabs where they do not go as counted",
       Plain(),
       40,
       {One(0, 0, 'a'), One(16, 0, 'x')},
       "\x1b[17Gx"},
      {"back to the margin by a carriage return",
       with([](TTermCaps& c) { c.CarriageReturn = true; }),
       40,
       {One(20, 3, 'a'), One(0, 3, 'x')},
       "\rx"},
      {"cells of the pen's colour written again",
       Plain(),
       40,
       {TFrame{{{0, 0, Text("abc", kField)}}, 0, 0, false}, One(0, 0, 'z'), One(2, 0, 'x')},
       "bx"},
      {"somewhere else entirely", Plain(), 40, {One(0, 0, 'a'), One(30, 9, 'x')}, "\x1b[10;31Hx"},
      {"three cells written again: shorter than a count of three",
       Plain(),
       40,
       {TFrame{{{0, 0, Text("abcdef", kField)}}, 0, 0, false}, One(0, 0, 'z'), One(4, 0, 'x')},
       "bcdx"},
      {"characters of several bytes written again by their length",
       Plain(),
       40,
       {TFrame{{{0, 0, {TCell{'a', kField}, TCell{U'\u00e9', kField}, TCell{'c', kField}}}},
               0,
               0,
               false},
        One(0, 0, 'z'), One(2, 0, 'x')},
       "\xc3\xa9x"},
      {"without column and relative moves: cells written again beat the absolute move",
       with([](TTermCaps& c) { c.ColumnMove = c.RelativeMoves = false; }),
       40,
       {TFrame{{{0, 0, Text("abcdefg", kField)}}, 0, 0, false}, One(0, 0, 'z'), One(6, 0, 'x')},
       "bcdefx"},
      {"outside UTF-8 nothing is written again",
       with([](TTermCaps& c) { c.Utf8 = false; }),
       40,
       {TFrame{{{0, 0, Text("abc", kField)}}, 0, 0, false}, One(0, 0, 'z'), One(2, 0, 'x')},
       "\x1b[Cx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Escaped(LastBytes(c.Caps, c.Cols, 12, c.Frames)), Escaped(c.Bytes));
  }
}

TEST(TermWriterBytes, AColourChangeIsOneSequenceOfWhatDiffers) {
  const struct {
    const char* Name;
    std::uint8_t From, To;
    const char* Bytes;
  } cases[] = {
      {"both colours", 0x07, 0x1F, "\x1b[97;44mx"},
      {"the foreground", 0x1F, 0x1E, "\x1b[93mx"},
      {"the background", 0x1F, 0x2F, "\x1b[42mx"},
      {"nothing", 0x1F, 0x1F, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Escaped(LastBytes(Plain(), 20, 4, {One(0, 0, 'a', c.From), One(1, 0, 'x', c.To)})),
              Escaped(c.Bytes));
  }
  // Bold and reverse on at once: one sequence; off again only by a reset.
  TTermCaps caps = Plain();
  caps.Looks[0x1F].Bold = caps.Looks[0x1F].Reverse = true;
  EXPECT_EQ(Escaped(LastBytes(caps, 20, 4, {One(0, 0, 'a', 0x07), One(1, 0, 'x', 0x1F)})),
            Escaped("\x1b[1;7;97;44mx"));
  EXPECT_EQ(Escaped(LastBytes(caps, 20, 4, {One(0, 0, 'a', 0x1F), One(1, 0, 'x', 0x07)})),
            Escaped("\x1b[0;37;40mx"));
  // Each attribute switched on alone: its parameter and nothing of what stays.
  const struct {
    const char* Name;
    bool tv::term::TAttrLook::*Look;
    const char* Bytes;
  } looks[] = {
      {"bold", &tv::term::TAttrLook::Bold, "\x1b[1mx"},
      {"dim", &tv::term::TAttrLook::Dim, "\x1b[2mx"},
      {"underline", &tv::term::TAttrLook::Underline, "\x1b[4mx"},
      {"reverse", &tv::term::TAttrLook::Reverse, "\x1b[7mx"},
  };
  for (const auto& l : looks) {
    SCOPED_TRACE(l.Name);
    TTermCaps on = Plain();
    on.Looks[0x1E] = on.Looks[0x1F];
    on.Looks[0x1E].*l.Look = true;
    EXPECT_EQ(Escaped(LastBytes(on, 20, 4, {One(0, 0, 'a', 0x1F), One(1, 0, 'x', 0x1E)})),
              Escaped(l.Bytes));
    EXPECT_EQ(Escaped(LastBytes(on, 20, 4, {One(0, 0, 'a', 0x1E), One(1, 0, 'x', 0x1E)})), "x");
  }
}

// The bytes of the last of these frames, the cursor as each frame has it.
std::string LastWithCursor(const TTermCaps& caps, int cols, int rows,
                           const std::vector<TFrame>& frames) {
  return RunWriter(caps, cols, rows, {frames}).at(frames.size() - 1);
}

// A cell changed at column 5 of each of these rows, and the cursor.
TFrame Column5(int from, int to, int skip, TFrame f) {
  for (int y = from; y < to; ++y)
    if (y != skip) f.Draws.push_back({5, y, {TCell{'x', kField}}});
  return f;
}

// The runs of an update go in the order that costs the fewest bytes: a few
// nearest first from where the pen rests, the one the cursor is in last so
// that the pen ends where the next key writes.
TEST(TermWriterBytes, TheRunsGoInTheOrderThatCostsLeast) {
  // A column of changes above the pen goes up from it, a row at a time.
  for (const int rows : {2, 7, 12}) {
    SCOPED_TRACE(std::to_string(rows) + " rows up");
    std::string up = "\x1b[Dx";
    for (int y = 1; y < rows; ++y) up += "\x1bM\x1b[Dx";
    EXPECT_EQ(
        Escaped(LastBytes(Plain(), 40, rows, {One(5, rows - 1, 'a'), Column5(0, rows, -1, {})})),
        Escaped(up));
  }
  // Changes on both sides of the pen: up from it first, then the rest down.
  {
    SCOPED_TRACE("both sides");
    std::string both = "\x1b[Dx";
    for (int y = 5; y >= 0; --y) both += "\x1bM\x1b[Dx";
    both += "\x1b[8;6Hx";
    for (int y = 8; y < 12; ++y) both += y < 9 ? "\x1b[9;6Hx" : "\x1b[B\x1b[Dx";
    EXPECT_EQ(Escaped(LastBytes(Plain(), 40, 12, {One(5, 6, 'a'), Column5(0, 12, -1, {})})),
              Escaped(both));
  }
  // A colour change costs too: the run in the pen's colour first, though
  // further away.
  EXPECT_EQ(
      Escaped(LastBytes(
          Plain(), 40, 4,
          {One(4, 0, 'a'), TFrame{{{5, 1, {TCell{'y', 0x1E}}}, {5, 2, {TCell{'x', kField}}}}}})),
      Escaped("\x1b[3dx\x1bM\x1b[D\x1b[93my"));
  // A few runs go nearest first also with the cursor's run held for last:
  // up from the pen, then down to the cursor's.
  {
    SCOPED_TRACE("nearest first, the cursor's last");
    std::string up;
    // (The first frame, everything, left the pen in the blank's colours.)
    for (int y = 10; y >= 0; --y) up += y == 10 ? "\x1bM\x1b[D\x1b[97;44mx" : "\x1bM\x1b[Dx";
    up += "\x1b[12;6Hx";
    EXPECT_EQ(Escaped(LastWithCursor(Plain(), 40, 12,
                                     {TFrame{{{5, 11, Text("a", kField)}}, 6, 11, true},
                                      Column5(0, 12, -1, {{}, 6, 11, true})})),
              Escaped(up));
  }
  // Among many runs the cursor's goes last, wherever it is on the screen.
  // (Fewer bytes than either order would take with the cursor's run in its
  // place on the screen and a move back to the cursor at the end.)
  const struct {
    int CursorRow;
    std::size_t Bytes;
  } cursors[] = {{0, 115}, {7, 115}, {14, 116}};
  for (const auto& [cursorRow, size] : cursors) {
    SCOPED_TRACE("the cursor on row " + std::to_string(cursorRow));
    TFrame last = Column5(0, 15, cursorRow, {{}, 30, cursorRow, true});
    last.Draws.push_back({28, cursorRow, Text("ab", kField)});
    const std::string bytes =
        LastWithCursor(Plain(), 40, 15, {TFrame{{}, 30, cursorRow, true}, last});
    const std::string end = "\x1b[" + std::to_string(cursorRow + 1) + ";29Hab";
    ASSERT_GE(bytes.size(), end.size());
    EXPECT_EQ(Escaped(bytes.substr(bytes.size() - end.size())), Escaped(end)) << Escaped(bytes);
    EXPECT_EQ(bytes.size(), size) << Escaped(bytes);
  }
}

// Outside UTF-8, line-drawing characters go inside the terminal's
// line-drawing set, which is switched only where that changes.
TEST(TermWriterBytes, TheLineDrawingSetIsSwitchedOnlyWhereItChanges) {
  TTermCaps caps = Plain();
  caps.Utf8 = false;
  caps.LineDrawingOn = "<on>";
  caps.LineDrawingOff = "<off>";
  caps.Narrow = [](char32_t cp, bool) {
    return cp == U'\u2500' ? tv::term::TNarrowText{"q", true} : tv::term::TNarrowText{};
  };
  const TCell line{U'\u2500', kField}, a{'a', kField};
  EXPECT_EQ(
      Escaped(LastBytes(caps, 20, 4, {One(0, 0, 'z'), TFrame{{{1, 0, {line, line, a, a, line}}}}})),
      "<on>qq<off>aa<on>q");
}

// A terminal with automatic margins and no xenl: writing the bottom right
// cell would scroll. It is written a cell further left and pushed into place
// by inserting characters, or a row higher and pushed down by a line
// inserted above; without either it stays unsent.
TEST(TermWriterBytes, TheBottomRightCellIsPushedIntoPlace) {
  const auto corner = [](const std::function<void(TTermCaps&)>& inserts) {
    TTermCaps c = Plain();
    c.AutoMargin = true;
    c.EatNewline = false;
    inserts(c);
    return c;
  };
  const struct {
    const char* Name;
    TTermCaps Caps;
    const char* Bytes;
  } cases[] = {
      {"inserting a character", corner([](TTermCaps& c) {
         c.InsertChars = {"\x1b[@", ""};
       }),
       "\x1b[3;9H\x1b[97;44ma\x1b[Db\x1b[D\x1b[@a"},
      {"in insert mode", corner([](TTermCaps& c) {
         c.InsertOn = "\x1b[4h";
         c.InsertOff = "\x1b[4l";
       }),
       "\x1b[3;9H\x1b[97;44ma\x1b[Db\x1b[D\x1b[4ha\x1b[4l"},
      {"inserting a line", corner([](TTermCaps& c) { c.InsertLine = "\x1b[L"; }),
       "\x1b[3;9H\x1b[97;44ma\x1b[2;1H\x1b[37;40m        \x1b[97;44mab\x1b[2;1H\x1b[L"
       "\x1b[30;47m0123456789"},
      {"no way to insert", corner([](TTermCaps&) {}), "\x1b[3;9H\x1b[97;44ma"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TFrame> frames = {TFrame{{{0, 1, Text("0123456789", kSurface)}}, 0, 0, false},
                                        TFrame{{{8, 2, Text("ab", kField)}}, 0, 0, false}};
    const std::string bytes = LastBytes(c.Caps, 10, 3, frames);
    EXPECT_EQ(Escaped(bytes), Escaped(c.Bytes));
    // Replayed: nothing scrolled, the row above kept, the corner written
    // where the terminal can insert.
    const auto pieces = RunWriter(c.Caps, 10, 3, {frames});
    TModel model(10, 3, false);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) model.Feed(pieces[i]);
    EXPECT_EQ(model.Scrolls, 0);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(model.At(x, 1).Ch, static_cast<char32_t>('0' + x));
    EXPECT_EQ(model.At(8, 2).Ch, U'a');
    EXPECT_EQ(model.At(9, 2).Ch, std::string(c.Name) == "no way to insert" ? U' ' : U'b');
  }
}

TEST(TermWriterBytes, TheCursorShowsInItsShape) {
  TTermCaps caps = Plain();
  caps.Hide = "<hide>";
  caps.ShowNormal = "<normal>";
  caps.ShowBlock = "<block>";
  caps.ShowAgain = "<again>";
  TTermCaps noAgain = caps;
  noAgain.ShowAgain.clear();
  const struct {
    TCursorShape Shape;
    const char* Bytes;
    const char* WithoutAgain;
  } steps[] = {
      {TCursorShape::Normal, "\x1b[2;3H<normal>", "\x1b[2;3H<normal>"},
      {TCursorShape::Normal, "", ""},
      {TCursorShape::Block, "<block>", "<block>"},
      {TCursorShape::Hidden, "<hide>", "<hide>"},
      {TCursorShape::Block, "<again>", "<block>"},  // as it was hidden
      {TCursorShape::Hidden, "<hide>", "<hide>"},
      {TCursorShape::Normal, "<normal>", "<normal>"},  // not as it was hidden
  };
  for (const TTermCaps& c : {caps, noAgain}) {
    TTermWriter writer(c, 10, 4);
    TTestScreen screen(10, 4);
    std::string blank;
    writer.Write(screen.Make(), blank);
    screen.Sent();
    for (const auto& s : steps) {
      screen.SetCursor({2, 1, s.Shape});
      std::string out;
      writer.Write(screen.Make(), out);
      EXPECT_EQ(Escaped(out), Escaped(c.ShowAgain.empty() ? s.WithoutAgain : s.Bytes));
    }
  }
}

// Synchronized output only where the terminal declares it, and only around
// updates that draw.
TEST(TermWriterBytes, AnUpdateIsSynchronizedWhereTheTerminalDeclaresIt) {
  TTermCaps sync = Plain();
  sync.SyncBegin = "<begin>";
  sync.SyncEnd = "<end>";
  EXPECT_EQ(LastBytes(sync, 20, 4, {One(0, 0, 'a'), One(1, 0, 'x')}), "<begin>x<end>");
  EXPECT_EQ(LastBytes(Plain(), 20, 4, {One(0, 0, 'a'), One(1, 0, 'x')}), "x");
  TTermWriter writer(sync, 20, 4);
  TTestScreen screen(20, 4);
  std::string out;
  writer.Write(screen.Make(), out);
  screen.Sent();
  out.clear();
  screen.SetCursor({3, 2, TCursorShape::Normal});
  writer.Write(screen.Make(), out);
  EXPECT_EQ(out.find("<begin>"), std::string::npos) << "the cursor alone: " << Escaped(out);
}

}  // namespace
