// SPDX-License-Identifier: MIT
// The test dialog in the real binary, in a real terminal (tmux): a few of
// its links by keys and by the mouse, read from the pane's text and colours.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
