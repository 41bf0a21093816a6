// SPDX-License-Identifier: MIT
// The test dialog as terminals of every kind show it: golden screens of the
// pane's text and attributes, read back from tmux, for a terminal without
// colours, one with eight and one with more than sixteen. What a colour
// means (disabled, focused, a hot letter) must show on each of them.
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

class TerminalColours : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalColours, DialogKeepsItsMeaningInTheAttributesThereAre) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux(std::string("TERM=") + GetParam() + " run " + LINKCTL_DEMO_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Press F1 to test")) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("( ) Feld B")) << tmux.Capture();
  // Disabled: "Hallo", both right-hand buttons, the check boxes at the bottom.
  const std::string opened = SettledDump(tmux);
  // The focused check box, the label that came on with its hot letter.
  tmux.Keys("M-e");
  ASSERT_TRUE(tmux.WaitFor("[X] einschalten")) << tmux.Capture();
  const std::string ticked = SettledDump(tmux, opened);
  // The focus on the button "an, wenn <- ein".
  tmux.Keys("Tab Tab Tab");
  const std::string button = SettledDump(tmux, ticked);
  tvtest::ExpectGolden(std::string("terminal_") + GetParam(),
                       "Colours by their SGR names: white is light grey, bright black dark "
                       "grey.\n\nAs opened:\n" +
                           opened + "\nAfter Alt-E:\n" + ticked + "\nAfter three times Tab:\n" +
                           button);
  tmux.Keys("Escape");
  tmux.Keys("M-x");
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalColours,
                         ::testing::Values("vt100", "linux", "xterm-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
