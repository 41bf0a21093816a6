// SPDX-License-Identifier: MIT
// The test dialog in the real binary, in a real terminal (tmux): a few of
// its links by keys and by the mouse, read from the pane's text and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/tmux_term.h"

namespace {

using tvtest::TTmuxTerm;

// The dialog's colours on the terminal: buttons are green while enabled and
// take the grey of the dialog while disabled.
constexpr int kGreen = 2, kGrey = 7;

class RealDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
    tmux = std::make_unique<TTmuxTerm>(std::string(LINKCTL_DEMO_BINARY));
    ASSERT_TRUE(tmux->WaitFor("Press F1 to test")) << tmux->Capture();
    tmux->Keys("F1");
    ASSERT_TRUE(tmux->WaitFor("Ein Test")) << tmux->Capture();
  }
  // Waits until the background of text becomes bg.
  bool WaitForBackground(const std::string& text, int bg) {
    for (int i = 0; i < 250; ++i) {
      if (tmux->BackgroundOf(text) == bg) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::unique_ptr<TTmuxTerm> tmux;
};

TEST_F(RealDialog, TypingSwitchesHalloByTheXorOfTheTopLines) {
  EXPECT_TRUE(WaitForBackground("Hallo", kGrey));
  tmux->Text("a");
  EXPECT_TRUE(WaitForBackground("Hallo", kGreen)) << tmux->Capture();
  tmux->Keys("Tab");
  tmux->Text("b");
  EXPECT_TRUE(WaitForBackground("Hallo", kGrey)) << tmux->Capture();
  tmux->Keys("BSpace");
  EXPECT_TRUE(WaitForBackground("Hallo", kGreen)) << tmux->Capture();
}

TEST_F(RealDialog, TickingEinschaltenBringsTheHistoryIconAndLabel) {
  EXPECT_EQ(tmux->Capture().find("▐↓▌"), std::string::npos);
  tmux->Keys("M-e");
  EXPECT_TRUE(tmux->WaitFor("[X] einschalten")) << tmux->Capture();
  EXPECT_TRUE(tmux->WaitFor("▐↓▌")) << tmux->Capture();
  tmux->Keys("M-i");
  tmux->Text("merk");
  EXPECT_TRUE(tmux->WaitFor("Eingabe:  merk")) << tmux->Capture();
}

TEST_F(RealDialog, ClickingCheckboxenSwitchesTheButtonsAndClusters) {
  EXPECT_TRUE(WaitForBackground("an, wenn <- ein", kGreen));
  EXPECT_TRUE(WaitForBackground("an, wenn <- aus", kGrey));
  // The dialog is centred: column 6, row 5; "Checkboxen" is item 3 of the
  // radio buttons at (1, 6) inside it.
  tmux->Click(6 + 1 + 6, 5 + 6 + 3);
  EXPECT_TRUE(tmux->WaitFor("(•) Checkboxen")) << tmux->Capture();
  EXPECT_TRUE(WaitForBackground("an, wenn <- ein", kGrey)) << tmux->Capture();
  EXPECT_TRUE(WaitForBackground("an, wenn <- aus", kGreen)) << tmux->Capture();
  // A click on "Feld A" of the check boxes, enabled now, ticks it.
  tmux->Click(6 + 25 + 6, 5 + 11);
  EXPECT_TRUE(tmux->WaitFor("[X] Feld A")) << tmux->Capture();
}

TEST_F(RealDialog, EscClosesAndReopeningShowsTheInitialState) {
  tmux->Text("abc");
  tmux->Keys("M-e");
  ASSERT_TRUE(tmux->WaitFor("[X] einschalten"));
  tmux->Keys("Escape");
  ASSERT_TRUE(tmux->WaitFor("Ein Test", false)) << tmux->Capture();
  tmux->Keys("F1");
  ASSERT_TRUE(tmux->WaitFor("[ ] einschalten")) << tmux->Capture();
  EXPECT_EQ(tmux->Capture().find("abc"), std::string::npos);
  tmux->Keys("Escape");
  tmux->Keys("M-x");
}

// Where the active dialog's top-left corner is on the pane: column and row,
// or {-1, -1}. Every character of the demo's screen takes one cell.
std::pair<int, int> DialogCorner(const std::string& capture) {
  std::istringstream in(capture);
  int row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    const std::size_t at = line.find("╔═[■]");
    if (at == std::string::npos) continue;
    int column = 0;
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    return {column, row};
  }
  return {-1, -1};
}

// Polls until the dialog's corner is at (x, y) on a pane of `rows` rows.
bool WaitForCorner(const TTmuxTerm& tmux, int x, int y, int rows) {
  for (int i = 0; i < 500; ++i) {
    const std::string screen = tmux.Capture();
    if (std::count(screen.begin(), screen.end(), '\n') >= rows &&
        DialogCorner(screen) == std::pair{x, y})
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Ctrl-F5 as the terminal sends it reaches the modal dialog through the
// status line; the dialog then stays where the keys put it when the
// terminal is resized, instead of going back to the centre (16, 8).
TEST_F(RealDialog, CtrlF5MovesTheDialogAndAResizeLeavesItThere) {
  ASSERT_TRUE(WaitForCorner(*tmux, 6, 5, 25)) << tmux->Capture();
  tmux->Keys("C-F5");
  for (int i = 0; i < 4; ++i) tmux->Keys("Left");
  for (int i = 0; i < 3; ++i) tmux->Keys("Up");
  tmux->Keys("Enter");
  ASSERT_TRUE(WaitForCorner(*tmux, 2, 2, 25)) << tmux->Capture();
  tmux->Resize(100, 30);
  EXPECT_TRUE(WaitForCorner(*tmux, 2, 2, 30)) << tmux->Capture();
  // Still the dialog's keys: Enter ended the move, Esc ends the dialog.
  tmux->Text("a");
  EXPECT_TRUE(WaitForBackground("Hallo", kGreen)) << tmux->Capture();
  tmux->Keys("Escape");
  EXPECT_TRUE(tmux->WaitFor("Ein Test", false)) << tmux->Capture();
  tmux->Keys("M-x");
}

// Over a slow connection the letter of an Alt key comes long after its Esc;
// ESCDELAY says how long to wait for it, as for other curses programs.
TEST(RealDialogSlowLink, EscDelayKeepsAltWhenTheLetterComesLate) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TTmuxTerm tmux("ESCDELAY=3000 run " + std::string(LINKCTL_DEMO_BINARY));
  ASSERT_TRUE(tmux.WaitFor("Press F1 to test")) << tmux.Capture();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("[ ] einschalten")) << tmux.Capture();
  // Far beyond the default delay, well inside the one set.
  tmux.Keys("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Text("e");
  EXPECT_TRUE(tmux.WaitFor("[X] einschalten")) << tmux.Capture();
  // A lone Esc still closes the dialog, once the delay has passed.
  tmux.Keys("Escape");
  EXPECT_TRUE(tmux.WaitFor("Ein Test", false)) << tmux.Capture();
  tmux.Keys("M-x");
}

}  // namespace
