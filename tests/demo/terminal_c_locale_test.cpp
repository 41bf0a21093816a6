// SPDX-License-Identifier: MIT
// The real binary in the C locale, in a real terminal (tmux): the
// framework's glyphs in the terminal's line-drawing set where its entry has
// them, else as ASCII look-alikes, for a terminal with the whole set
// (screen) and one without its block and arrows (xterm). A placeholder
// stands only for text the locale cannot show. Golden screens of the text,
// the line-drawing cells as the glyphs the set shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/headless_env.h"
#include "tests/support/tmux_term.h"

namespace {

using tvtest::TTmuxTerm;

// The glyph a VT100 line-drawing letter shows; the letter where none is
// known.
std::string LineDrawing(char letter) {
  static const std::string_view kLetters = "`afg~,+.-0jklmnqtuvwxyz{|}";
  static const char* const kGlyphs[] = {"◆", "▒", "°", "±", "·", "←", "→", "↓", "↑",
                                        "█", "┘", "┐", "┌", "└", "┼", "─", "├", "┤",
                                        "┴", "┬", "│", "≤", "≥", "π", "≠", "£"};
  const std::size_t at = kLetters.find(letter);
  return at == std::string_view::npos ? std::string(1, letter) : kGlyphs[at];
}

// The pane's text, row by row, from its capture with escapes: tmux marks
// the cells of the line-drawing set with SO and SI, which carry on from one
// row to the next.
std::string Screen(const TTmuxTerm& tmux) {
  const std::string command = "tmux -L " + tmux.Server() + " capture-pane -p -e -t t 2>/dev/null";
  std::string captured;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) captured.append(buf.data(), n);
    pclose(p);
  }
  std::string out;
  bool lines = false;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    const char c = captured[i];
    if (c == '\x0e' || c == '\x0f') {
      lines = c == '\x0e';
    } else if (c == '\x1b') {
      // A colour sequence, or any other, skipped whole.
      if (i + 1 < captured.size() && captured[i + 1] == '[') {
        i += 2;
        while (i < captured.size() && (captured[i] < 0x40 || captured[i] > 0x7E)) ++i;
      } else {
        ++i;
      }
    } else if (c == '\n') {
      // tmux leaves out the plain blanks at the end of a row.
      out += "|\n";
    } else {
      out += lines ? LineDrawing(c) : std::string(1, c);
    }
  }
  return out;
}

// The screen once it has stopped changing, and differs from before.
std::string Settled(const TTmuxTerm& tmux, const std::string& before) {
  std::string last;
  int same = 0;
  for (int i = 0; i < 1000 && same < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::string now = Screen(tmux);
    same = now == last && now != before ? same + 1 : 0;
    last = now;
  }
  return last;
}

// The placeholders below the menu bar, whose "Drücke" and "für" the locale
// cannot show: the dialog and its windows hold none.
int PlaceholdersBelowTheMenuBar(const std::string& screen) {
  const std::size_t row1 = screen.find('\n');
  return static_cast<int>(
      std::count(screen.begin() + static_cast<std::ptrdiff_t>(row1 + 1), screen.end(), '?'));
}

class TerminalCLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalCLocale, FrameworkGlyphsShowAsLineDrawingOrLookAlikes) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux(std::string("TERM=") + GetParam() + " LANG=C LC_ALL=C run " + LINKCTL_DEMO_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Press F1 to test")) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("Feld B")) << tmux.Capture();
  // Radio marks, the close icon, button shadows; the top line scrolled, its
  // arrow on the left.
  tmux.Text("Ein langer Text, der rollt");
  ASSERT_TRUE(tmux.WaitFor("der rollt")) << tmux.Capture();
  const std::string typed = Settled(tmux, "");
  // The history icon; the top line's arrow on the right.
  tmux.Keys("M-e");
  ASSERT_TRUE(tmux.WaitFor("[X] einschalten")) << tmux.Capture();
  const std::string ticked = Settled(tmux, typed);
  // The history window: its frame, close icon and scroll bar.
  for (const char* entry : {"eins", "zwei"}) {
    tmux.Keys("M-i");
    tmux.Text(entry);
    tmux.Keys("Tab");
  }
  tmux.Keys("M-i");
  tmux.Keys("Down");
  const std::string history = Settled(tmux, ticked);
  for (const std::string* s : {&typed, &ticked, &history})
    EXPECT_EQ(PlaceholdersBelowTheMenuBar(*s), 0) << *s;
  EXPECT_EQ(typed.substr(0, typed.find('\n')), "  Dr?cke F1 f?r Test / Press F1 to test|");
  tvtest::ExpectGolden(std::string("terminal_c_locale_") + GetParam(),
                       "Line-drawing cells as the glyphs they show.\n\nAfter typing into the "
                       "top line:\n" +
                           typed + "\nAfter Alt-E:\n" + ticked +
                           "\nThe history window of the second line:\n" + history);
  tmux.Keys("Escape");
  tmux.Keys("Escape");
  tmux.Keys("M-x");
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalCLocale, ::testing::Values("xterm", "screen"));

}  // namespace
