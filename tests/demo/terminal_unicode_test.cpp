// SPDX-License-Identifier: MIT
// Text beyond ASCII in the real binary, in a real terminal (tmux): typed and
// pasted into the top input line, in a UTF-8 locale and in the C locale.
// The line shows it, every later cell stays in its column, the terminal's
// cursor stands right after it, Backspace removes whole clusters, and
// "Hallo" still follows the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_term.h"
#include "tv/term/unicode.h"

namespace {

using tvtest::TPaneCell;
using tvtest::TTmuxTerm;

const std::string kBinary = LINKCTL_DEMO_BINARY;

// The dialog (67 x 14) centred on an 80 x 25 screen below the menu bar;
// the top line at (1, 1) in it, 17 cells wide, its text between margins.
constexpr int kDialogX = (80 - 67) / 2;
constexpr int kLineX = kDialogX + 1, kLineRoom = 17 - 2;
constexpr int kGreen = 2;

// "é" last with a combining accent.
const std::string kText = "Łódź 東京 \U0001F44D\U0001F3FD e\u0301";

struct TWay {
  const char* Name;
  bool CLocale;
  bool Paste;
};
// By name: Google Test would otherwise print the bytes of the record,
// padding included.
void PrintTo(const TWay& way, std::ostream* os) { *os << way.Name; }

class RealUnicode : public ::testing::TestWithParam<TWay> {};

std::string Joined(const std::vector<TPaneCell>& row, int from, int to) {
  std::string s;
  for (int x = from; x < to && x < static_cast<int>(row.size()); ++x)
    s += row[static_cast<std::size_t>(x)].Ch;
  return s;
}

// The caret's column after a text of the given width: the line scrolls so
// that it stays on the last column of text at most.
int Caret(int width) { return kLineX + 1 + std::min(width, kLineRoom - 1); }

// Waits until the terminal's cursor stands in column x.
bool WaitForCursor(const TTmuxTerm& t, int x) {
  for (int i = 0; i < 500; ++i) {
    if (t.Format("#{cursor_x}") == std::to_string(x)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_P(RealUnicode, ALineOfMixedTextKeepsTheLayoutTheCursorAndTheLinks) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const TWay& way = GetParam();
  TTmuxTerm tmux((way.CLocale ? "LANG=C LC_ALL=C " : "") + kBinary);
  ASSERT_TRUE(tmux.WaitFor("Press F1 to test")) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("Ein Test")) << tmux.Capture();
  // The row of the line: where "Hallo" is; what lies right of the line.
  const auto before = tmux.Cells();
  int y = -1, hallo = -1;
  for (std::size_t r = 0; r < before.size() && y < 0; ++r) {
    const std::string s = Joined(before[r], 0, static_cast<int>(before[r].size()));
    if (s.find("Hallo") != std::string::npos) {
      y = static_cast<int>(r);
      for (int x = 0; x + 5 <= static_cast<int>(before[r].size()); ++x)
        if (Joined(before[r], x, x + 5) == "Hallo") hallo = x;
    }
  }
  ASSERT_GE(y, 0) << tmux.Capture();
  if (way.CLocale) {
    // Frames in the terminal's line-drawing set (its letters in the
    // capture), shades as its checkerboard, the close icon as its block.
    const auto& top = before[static_cast<std::size_t>(y - 1)];
    EXPECT_EQ(Joined(top, kDialogX - 1, kDialogX + 6), "alq[0]q") << tmux.Capture();
  }
  const int right = kLineX + kLineRoom + 2;  // the first cell after the line
  ASSERT_LT(right, hallo);
  const auto& row = before[static_cast<std::size_t>(y)];
  const std::string rest = Joined(row, right, static_cast<int>(row.size()));

  if (way.Paste) {
    // A tab in a paste becomes a blank.
    std::string pasted = kText;
    pasted.replace(pasted.find(' '), 1, "\t");
    tmux.Paste(pasted);
  } else {
    tmux.Text(kText);
  }
  // The caret after the text, which has scrolled so that it shows.
  const int width = tv::term::TextWidth(kText);
  ASSERT_GT(width, kLineRoom - 1);
  ASSERT_TRUE(WaitForCursor(tmux, Caret(width))) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{cursor_y}"), std::to_string(y));
  auto now = tmux.Cells();
  EXPECT_EQ(Joined(now[static_cast<std::size_t>(y)], right,
                   static_cast<int>(now[static_cast<std::size_t>(y)].size())),
            rest)
      << tmux.Capture();
  if (!way.CLocale) {
    EXPECT_EQ(Joined(now[static_cast<std::size_t>(y)], kLineX, right),
              "◄dź 東京 \U0001F44D\U0001F3FD e\u0301  ")
        << tmux.Capture();
  }
  EXPECT_EQ(tmux.BackgroundOf("Hallo"), kGreen) << "a line with text switches Hallo on";

  // Backspace: the e with its accent, then the blank and the thumb with its
  // skin tone, each whole.
  tmux.Keys("BSpace");
  const std::string three = "Łódź 東京 \U0001F44D\U0001F3FD ";
  ASSERT_TRUE(WaitForCursor(tmux, Caret(tv::term::TextWidth(three)))) << tmux.Capture();
  tmux.Keys("BSpace");
  tmux.Keys("BSpace");
  const std::string two = "Łódź 東京 ";
  ASSERT_TRUE(WaitForCursor(tmux, Caret(tv::term::TextWidth(two)))) << tmux.Capture();
  now = tmux.Cells();
  if (!way.CLocale) {
    EXPECT_EQ(Joined(now[static_cast<std::size_t>(y)], kLineX, right), " Łódź 東京       ")
        << tmux.Capture();
  } else {
    // What the C locale cannot show is a placeholder for each cell.
    EXPECT_EQ(Joined(now[static_cast<std::size_t>(y)], kLineX, right), " ??d? ????       ")
        << tmux.Capture();
  }
  EXPECT_EQ(Joined(now[static_cast<std::size_t>(y)], right,
                   static_cast<int>(now[static_cast<std::size_t>(y)].size())),
            rest);
  EXPECT_EQ(tmux.BackgroundOf("Hallo"), kGreen);
}

// The dialog opened, and the row of its top line (where "Hallo" is).
int OpenAtTopLine(TTmuxTerm& tmux) {
  if (!tmux.WaitFor("Press F1 to test")) return -1;
  tmux.Keys("F1");
  if (!tmux.WaitFor("Ein Test")) return -1;
  const auto cells = tmux.Cells();
  for (std::size_t r = 0; r < cells.size(); ++r)
    if (Joined(cells[r], 0, static_cast<int>(cells[r].size())).find("Hallo") != std::string::npos)
      return static_cast<int>(r);
  return -1;
}

// Waits until the top line's cells (margins included) show what is expected.
bool WaitForLine(const TTmuxTerm& t, int y, const std::string& expected) {
  for (int i = 0; i < 250; ++i) {
    const auto cells = t.Cells();
    if (y < static_cast<int>(cells.size()) &&
        Joined(cells[static_cast<std::size_t>(y)], kLineX, kLineX + kLineRoom + 2) == expected)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A wide character typed over a selection that begins left of the first
// column shown takes that column's place; a click on its second cell and a
// letter typed there leave it whole.
TEST(RealUnicodeLine, TypingOverASelectionBegunLeftOfTheViewKeepsCharactersWhole) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux(kBinary);
  const int y = OpenAtTopLine(tmux);
  ASSERT_GE(y, 0) << tmux.Capture();
  tmux.Text("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
  tmux.Keys("Home");
  for (int i = 0; i < 15; ++i) tmux.Keys("S-Right");
  tmux.Text("\u6771");
  EXPECT_TRUE(WaitForLine(tmux, y, " \u6771pqrstuvwxyz01\u25BA")) << tmux.Capture();
  // The second cell of the wide character: the caret goes after it.
  tmux.Click(kLineX + 2, y);
  tmux.Text("Z");
  tmux.Keys("Home");
  EXPECT_TRUE(WaitForLine(tmux, y, " \u6771Zpqrstuvwxyz0\u25BA")) << tmux.Capture();
  EXPECT_TRUE(WaitForCursor(tmux, kLineX + 1)) << tmux.Capture();
}

// A cluster longer than a key held of old, typed into a line without room
// for it, is refused whole: nothing of it is glued to the letter before.
TEST(RealUnicodeLine, ALongClusterThatDoesNotFitIsRefusedWhole) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux(kBinary);
  const int y = OpenAtTopLine(tmux);
  ASSERT_GE(y, 0) << tmux.Capture();
  // 45 of the line's 64 bytes: a family of 41 does not fit, its last 11
  // bytes would.
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHx";
  tmux.Text(text);
  tmux.Text(
      "\U0001F468\U0001F3FD\u200D\U0001F469\U0001F3FD\u200D\U0001F467\U0001F3FD\u200D"
      "\U0001F466\U0001F3FD");
  tmux.Text("!");
  EXPECT_TRUE(WaitForLine(tmux, y, "\u25C4" + (text + "!").substr(32) + "  ")) << tmux.Capture();
}

INSTANTIATE_TEST_SUITE_P(Ways, RealUnicode,
                         ::testing::Values(TWay{"TypedUtf8", false, false},
                                           TWay{"PastedUtf8", false, true},
                                           TWay{"TypedInTheCLocale", true, false},
                                           TWay{"PastedInTheCLocale", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
