// SPDX-License-Identifier: MIT
// The test dialog as terminals of every kind show it: golden screens of the
// pane's text and attributes, read back from tmux, for a terminal without
// colours, three with eight (the Linux console, xterm and screen, the last
// two where bold need not be bright) and one with more than sixteen. What a
// colour means (disabled, focused, a hot letter) must show on each of them,
// and no text may take the colour of its background.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/headless_env.h"
#include "tests/support/tmux_term.h"

namespace {

using tvtest::TTmuxTerm;

// The dialog in an 80x25 pane, without its shadow.
constexpr int kX = 6, kY = 5, kWidth = 67, kHeight = 14;

// The dialog once the pane has stopped changing; after a key press, once it
// differs from before.
std::string SettledDump(const TTmuxTerm& tmux, const std::string& before = "") {
  std::string last;
  int same = 0;
  for (int i = 0; i < 1000 && same < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::string now = tmux.Dump(kX, kY, kWidth, kHeight);
    same = now == last && now != before ? same + 1 : 0;
    last = now;
  }
  return last;
}

// Every character of the dialog differs in colour from its background:
// none shows only where the terminal draws bold as bright.
void ExpectEveryCharacterShows(const TTmuxTerm& tmux, const std::string& when) {
  const auto rows = tmux.Cells();
  int hidden = 0;
  std::string first;
  for (int y = kY; y < kY + kHeight && y < static_cast<int>(rows.size()); ++y) {
    const auto& row = rows[static_cast<std::size_t>(y)];
    for (int x = kX; x < kX + kWidth && x < static_cast<int>(row.size()); ++x) {
      const tvtest::TPaneCell& c = row[static_cast<std::size_t>(x)];
      // The terminal's own colours (-1) are its pair of text and background.
      if (c.Ch == " " || c.Ch.empty() || c.Style.Fg < 0 || c.Style.Fg != c.Style.Bg) continue;
      if (hidden++ == 0)
        first = "'" + c.Ch + "' at " + std::to_string(x - kX) + "," + std::to_string(y - kY) +
                " in the dialog, " + c.Style.Describe();
    }
  }
  EXPECT_EQ(hidden, 0) << when << ": characters in their background's colour, the first " << first;
}

class TerminalColours : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalColours, DialogKeepsItsMeaningInTheAttributesThereAre) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux(std::string("TERM=") + GetParam() + " run " + LINKCTL_DEMO_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Press F1 to test")) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("( ) Feld B")) << tmux.Capture();
  // Disabled: "Hallo", both right-hand buttons, the check boxes at the bottom.
  const std::string opened = SettledDump(tmux);
  ExpectEveryCharacterShows(tmux, "as opened");
  // The focused check box, the label that came on with its hot letter.
  tmux.Keys("M-e");
  ASSERT_TRUE(tmux.WaitFor("[X] einschalten")) << tmux.Capture();
  const std::string ticked = SettledDump(tmux, opened);
  ExpectEveryCharacterShows(tmux, "after Alt-E");
  // The focus on the button "an, wenn <- ein".
  tmux.Keys("Tab Tab Tab");
  const std::string button = SettledDump(tmux, ticked);
  ExpectEveryCharacterShows(tmux, "after three times Tab");
  tvtest::ExpectGolden(std::string("terminal_") + GetParam(),
                       "Colours by their SGR names: white is light grey, bright black dark "
                       "grey.\n\nAs opened:\n" +
                           opened + "\nAfter Alt-E:\n" + ticked + "\nAfter three times Tab:\n" +
                           button);
  tmux.Keys("Escape");
  tmux.Keys("M-x");
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalColours,
                         ::testing::Values("vt100", "linux", "xterm", "screen", "xterm-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
