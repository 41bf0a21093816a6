// SPDX-License-Identifier: MIT
// The writer with each terminal type's capabilities as the ncurses backend
// reads them from terminfo, without a pty: the random updates and the keys
// typed of the backend's own tests, and which controls a tty passes.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "output_model.h"
#include "test_screen.h"
#include "tests/support/temp_tree.h"
#include "tv/term/ncurses/caps_internal.h"
#include "tv/term/ncurses/ncurses_terminfo_internal.h"
#include "tv/term/term_writer.h"

namespace {

using tv::term::StandardCaps;
using tv::term::TCursorShape;
using tv::term::TTermCaps;
using tv::term::TTermWriter;
using namespace tv::term::testing;

bool KnownTerminal(const char* term) { return tv::term::detail::ProbeTerminal(term).Error.empty(); }

// What the writer may send a terminal of this type, as the ncurses backend
// has it on a tty that passes newlines, tabs and carriage returns as they
// are, or expands tabs.
TTermCaps CapsOf(const char* term, bool expandTabs = false) {
  tv::term::detail::TTerminfoCaps entry;
  if (!tv::term::detail::TerminfoCapsOf(term, entry)) return {};
  TTermCaps caps = entry.Writer;
  struct termios tty = {};
  tty.c_oflag = OPOST | (expandTabs ? TAB3 : 0);
  tv::term::detail::PassedByTty(caps, entry.Writer, &tty);
  return caps;
}

// The capabilities of terminal types made by the test from this terminfo
// source, compiled with tic into a folder of their own that TERMINFO names
// while they are read; none when tic cannot make them.
std::vector<TTermCaps> MadeEntries(const char* source, const std::vector<const char*>& names) {
  const tvtest::TTempTree tree;
  if (tree.Root.empty()) return {};
  const std::string file = tree.File("entries.src", source);
  const std::string tic = "tic -x -o '" + tree.Root + "' '" + file + "' 2>/dev/null";
  if (std::system(tic.c_str()) != 0) return {};
  setenv("TERMINFO", tree.Root.c_str(), 1);
  std::vector<TTermCaps> caps;
  for (const char* name : names)
    if (KnownTerminal(name)) caps.push_back(CapsOf(name));
  unsetenv("TERMINFO");
  if (caps.size() != names.size()) caps.clear();
  return caps;
}

// As RunBackends, through a writer of its own per list.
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

const char* const kTerms[] = {"tmux-256color", "xterm-256color", "xterm",
                              "screen",        "linux",          "vt100"};

TEST(NcursesWriter, UpdatesLeaveTheScreenAsDrawn) {
  const TRunner writer = [](const char* term, int cols, int rows,
                            const std::vector<std::vector<TFrame>>& lists, bool expandTabs) {
    return RunWriter(CapsOf(term, expandTabs), cols, rows, lists);
  };
  for (const char* term : kTerms) {
    if (!KnownTerminal(term)) continue;
    for (const int cols : {30, 33}) {
      SCOPED_TRACE(std::string(term) + ", " + std::to_string(cols) + " columns");
      CheckRandomUpdates({term, cols, false}, writer);
    }
  }
  SCOPED_TRACE("tabs expanded by the tty");
  CheckRandomUpdates({"tmux-256color", 30, true}, writer);
}

TEST(NcursesWriter, TheUpdateEndsWhereTheNextKeyWrites) {
  // After "a" (which also turns the button on) the pen rests at the cursor
  // in the line's colours: "b" and "c" are their character alone, and
  // Backspace a blank and one step back.
  for (const char* term : kTerms) {
    if (!KnownTerminal(term) || std::string(term) == "vt100") continue;
    SCOPED_TRACE(term);
    const auto pieces = RunWriter(CapsOf(term), 40, 6, {TypingInALine()});
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(Escaped(pieces[2]), "b");
    EXPECT_EQ(Escaped(pieces[3]), "c");
    EXPECT_EQ(Escaped(pieces[4]), "\\x08 \\x08");
    EXPECT_EQ(pieces[1].back(), 'a') << Escaped(pieces[1]);
  }
}

// The page's emulator gets the stream an xterm-256color terminal gets,
// apart from how the cursor is shown and the synchronized frames.
TEST(NcursesWriter, ThePageGetsWhatAnXtermGets) {
  if (!KnownTerminal("xterm-256color")) GTEST_SKIP() << "no xterm-256color entry";
  const TTermCaps xterm = CapsOf("xterm-256color");
  TTermCaps page = StandardCaps();
  page.Hide = xterm.Hide;
  page.ShowNormal = xterm.ShowNormal;
  page.ShowBlock = xterm.ShowBlock;
  page.ShowAgain = xterm.ShowAgain;
  page.SyncBegin = xterm.SyncBegin;
  page.SyncEnd = xterm.SyncEnd;
  const TRunner both = [&](const char*, int cols, int rows,
                           const std::vector<std::vector<TFrame>>& lists, bool) {
    auto native = RunWriter(xterm, cols, rows, lists);
    const auto web = RunWriter(page, cols, rows, lists);
    EXPECT_EQ(native.size(), web.size());
    for (std::size_t i = 0; i < std::min(native.size(), web.size()); ++i)
      EXPECT_EQ(Escaped(web[i]), Escaped(native[i])) << "update " << i;
    return native;
  };
  CheckRandomUpdates({"xterm-256color", 30, false}, both);
  both("xterm-256color", 40, 6, {TypingInALine()}, false);
}

TEST(NcursesWriter, NoTabsToATtyThatExpandsThem) {
  if (!KnownTerminal("xterm-256color")) GTEST_SKIP() << "no xterm-256color entry";
  const std::vector<TFrame> frames = {TFrame{{}, 0, 0, false},
                                      TFrame{{{0, 0, Text("a", kField)}}, 0, 0, false},
                                      TFrame{{{16, 0, Text("x", kField)}}, 0, 0, false}};
  EXPECT_EQ(Escaped(RunWriter(CapsOf("xterm-256color"), 40, 4, {frames}).at(2)), "\\x09\\x09x");
  EXPECT_EQ(Escaped(RunWriter(CapsOf("xterm-256color", true), 40, 4, {frames}).at(2)), "\\e[17Gx");
}

// What a tty does with newlines, tabs and carriage returns decides which the
// writer may use.
TEST(NcursesWriter, TheTtyDecidesWhichControlsMoveAsCounted) {
  const TTermCaps entry = StandardCaps();
  const struct {
    const char* Name;
    tcflag_t Oflag;
    bool Known, LineFeed, Tabs, Cr;
  } cases[] = {
      {"no output processing", 0, true, true, true, true},
      {"no output processing: the turning flags do nothing", ONLCR | TAB3 | OCRNL, true, true, true,
       true},
      {"processing, nothing turned", OPOST, true, true, true, true},
      {"newlines as CR LF", OPOST | ONLCR, true, false, true, true},
      {"tabs expanded", OPOST | TAB3, true, true, false, true},
      {"carriage returns as newlines", OPOST | OCRNL, true, true, true, false},
      {"carriage returns dropped at the margin", OPOST | ONOCR, true, true, true, false},
      {"the tty unknown", 0, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    struct termios tty = {};
    tty.c_oflag = c.Oflag;
    TTermCaps caps = entry;
    tv::term::detail::PassedByTty(caps, entry, c.Known ? &tty : nullptr);
    EXPECT_EQ(caps.LineFeed, c.LineFeed);
    EXPECT_EQ(caps.Tabs, c.Tabs);
    EXPECT_EQ(caps.CarriageReturn, c.Cr);
  }
}

// Without colours (a vt100) the classic colours are told by attributes,
// each change one standard sequence of what differs.
TEST(NcursesWriter, ATerminalWithoutColoursShowsThemAsAttributes) {
  if (!KnownTerminal("vt100")) GTEST_SKIP() << "no vt100 entry";
  const TTermCaps vt100 = CapsOf("vt100");
  const struct {
    const char* Name;
    std::uint8_t From, To;
    const char* Bytes;
  } cases[] = {
      {"a field (white on blue): reversed, not bold", 0x70, 0x1F, "\x1b[7mx"},
      {"a button (black on green): reversed", 0x70, 0x20, "\x1b[7mx"},
      {"white on black: bold", 0x70, 0x0F, "\x1b[1mx"},
      {"a hot letter (yellow on grey): underlined", 0x70, 0x7E, "\x1b[4mx"},
      {"the focused cluster item (white on cyan): reversed", 0x30, 0x3F, "\x1b[7mx"},
      {"ink the colour of its ground: only the ground's look", 0x70, 0x11, "\x1b[7mx"},
      {"back to the plain surface: a reset", 0x1F, 0x70, "\x1b[0mx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TFrame> frames = {TFrame{{}, 0, 0, false},
                                        TFrame{{{0, 0, Text("a", c.From)}}, 0, 0, false},
                                        TFrame{{{1, 0, Text("x", c.To)}}, 0, 0, false}};
    EXPECT_EQ(Escaped(RunWriter(vt100, 20, 4, {frames}).at(2)), Escaped(c.Bytes));
  }
}

// Without automatic margins the bottom right cell is written where it is,
// as any other: nothing scrolls. A terminal type made for it: the ansi
// entry without am.
TEST(NcursesWriter, WithoutAutomaticMarginsTheBottomRightCellIsWrittenInPlace) {
  const auto made =
      MadeEntries("no-margins|ansi without automatic margins,\n\tam@, use=ansi,\n", {"no-margins"});
  if (made.empty()) GTEST_SKIP() << "tic cannot make the terminal type";
  const TTermCaps& caps = made[0];
  const std::vector<TFrame> frames = {TFrame{{}, 0, 0, false},
                                      TFrame{{{0, 1, Text("0123456789", kSurface)}}, 0, 0, false},
                                      TFrame{{{8, 2, Text("ab", kField)}}, 0, 0, false}};
  EXPECT_EQ(Escaped(RunWriter(caps, 10, 3, {frames}).at(2)), Escaped("\x1b[3;9H\x1b[1;37;44mab"));
}

// What the entry lacks the writer does without, and what it has in an
// unusual form it sends as the entry has it. Terminal types made for it
// from the installed ones.
TEST(NcursesWriter, EachEntrySendsOnlyWhatItDeclares) {
  const auto made = MadeEntries(
      "no-background|colours without a way to set the background,\n\tsetab@, use=ansi,\n"
      "sixteen-pairs|sixteen colours but only as many pairs,\n"
      "\tcolors#16, pairs#16, use=xterm-256color,\n",
      {"no-background", "sixteen-pairs"});
  if (made.empty() || !KnownTerminal("ansi")) GTEST_SKIP() << "tic cannot make the terminal types";
  const TTermCaps &noBackground = made[0], &sixteenPairs = made[1];
  const TTermCaps ansi = CapsOf("ansi");
  const struct {
    const char* Name;
    const TTermCaps* Caps;
    TFrame Before, Last;
    const char* Bytes;
  } cases[] = {
      {"without a reverse index a row up is a count", &ansi,
       TFrame{{{4, 1, Text("a", kField)}}, 0, 0, false},
       TFrame{{{5, 0, Text("x", kField)}}, 0, 0, false}, "\x1b[Ax"},
      {"without a background the colours are told by attributes", &noBackground,
       TFrame{{{0, 0, Text("a", kSurface)}}, 0, 0, false},
       TFrame{{{1, 0, Text("x", kField)}}, 0, 0, false}, "\x1b[7mx"},
      {"sixteen colours in as many pairs: eight, bright ones bold", &sixteenPairs,
       TFrame{{{0, 0, Text("a", 0x07)}}, 0, 0, false},
       TFrame{{{1, 0, Text("x", 0x0F)}}, 0, 0, false}, "\x1b[1mx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(
        Escaped(RunWriter(*c.Caps, 20, 4, {{TFrame{{}, 0, 0, false}, c.Before, c.Last}}).at(2)),
        Escaped(c.Bytes));
  }
}

// Synchronized output as the entry declares it, in the usual form of the
// extended capability (1 begins, 2 ends): an update that draws goes
// between the two. A form that gives the same for both, or only one of
// them, is none. A line-drawing table with a byte beyond ASCII is read
// without harm.
TEST(NcursesWriter, AnUpdateIsSynchronizedOnlyWhereTheEntryDeclaresBothEnds) {
  const auto made = MadeEntries(
      "with-sync|xterm with synchronized output,\n"
      "\tSync=\\E[?2026%?%p1%{1}%-%tl%eh%;, use=xterm-256color,\n"
      "one-sided|a synchronized output with one end,\n"
      "\tSync=\\E[?2026h, use=xterm-256color,\n"
      "odd-acsc|a line-drawing table with a byte beyond ASCII,\n"
      "\tacsc=\\200xqqjj``, use=xterm-256color,\n",
      {"with-sync", "one-sided", "odd-acsc"});
  if (made.empty()) GTEST_SKIP() << "tic cannot make the terminal types";
  const std::vector<TFrame> frames = {TFrame{{}, 0, 0, false},
                                      TFrame{{{2, 1, Text("ab", kField)}}, 0, 0, false}};
  const std::string plain = RunWriter(CapsOf("xterm-256color"), 20, 4, {frames}).at(1);
  EXPECT_EQ(Escaped(RunWriter(made[0], 20, 4, {frames}).at(1)),
            Escaped("\x1b[?2026h" + plain + "\x1b[?2026l"));
  EXPECT_EQ(Escaped(RunWriter(made[1], 20, 4, {frames}).at(1)), Escaped(plain));
  EXPECT_EQ(Escaped(RunWriter(made[2], 20, 4, {frames}).at(1)), Escaped(plain));
}

// A carriage return is sent only where the entry's cr is one: an entry
// that goes to the first column another way is sent no CR at all.
TEST(NcursesWriter, ACarriageReturnOnlyWhereTheEntrySaysSo) {
  const auto made = MadeEntries(
      "no-cr|ansi going to the first column by a count,\n\tcr=\\E[1G, use=ansi,\n", {"no-cr"});
  if (made.empty() || !KnownTerminal("ansi")) GTEST_SKIP() << "tic cannot make the terminal type";
  const std::vector<TFrame> frames = {TFrame{{}, 0, 0, false},
                                      TFrame{{{8, 1, Text("ab", kField)}}, 0, 0, false},
                                      TFrame{{{0, 2, Text("c", kField)}}, 0, 0, false}};
  const std::string ansi = RunWriter(CapsOf("ansi"), 20, 4, {frames}).at(2);
  const std::string noCr = RunWriter(made[0], 20, 4, {frames}).at(2);
  EXPECT_NE(ansi.find('\r'), std::string::npos) << Escaped(ansi);
  EXPECT_EQ(noCr.find('\r'), std::string::npos) << Escaped(noCr);
}

// An xterm's cursor, hidden and shown again, keeps its shape: showing it
// again is the one sequence that shows it.
TEST(NcursesWriter, AnXtermsCursorShownAgainKeepsItsShape) {
  if (!KnownTerminal("xterm-256color")) GTEST_SKIP() << "no xterm-256color entry";
  const std::vector<TFrame> frames = {TFrame{{}, 2, 1, true}, TFrame{{}, 2, 1, false},
                                      TFrame{{}, 2, 1, true}};
  const auto pieces = RunWriter(CapsOf("xterm-256color"), 20, 4, {frames});
  EXPECT_EQ(Escaped(pieces.at(1)), "\\e[?25l");
  EXPECT_EQ(Escaped(pieces.at(2)), "\\e[?25h");
}

}  // namespace
