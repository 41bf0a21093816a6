// SPDX-License-Identifier: MIT
// The width function against a real terminal (tmux): each text is written
// at the start of a line, and the terminal's cursor must stand where the
// width says.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/tmux_term.h"
#include "tv/term/unicode.h"

namespace {

using tvtest::TTmuxTerm;

bool WaitForFile(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(WidthInTerminal, EveryKindOfCharacterTakesTheColumnsTmuxGivesIt) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const char* const texts[] = {
      "Łódź",
      "e\u0301 x\u0300\u0301",                         // combining accents
      "東京 \uFF21\u3000",                             // CJK, fullwidth, ideographic space
      "\U0001F600 \U0001F600\uFE0E",                   // emoji, with VS15
      "\u2764\uFE0F \u263A\uFE0F",                     // narrow emoji with VS16
      "\U0001F44D\U0001F3FD",                          // skin-tone modifier
      "\U0001F468\u200D\U0001F469\u200D\U0001F467",    // ZWJ family
      "\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468",  // ZWJ with a narrow heart
      "\U0001F1E9\U0001F1EA",                          // flag
      "a\u200Bb\u2060c",                               // zero-width characters
      "\u0915\u093F \u1100\u1161\u11A8",               // spacing mark, jamo syllable
      "╔═╗░▄▀■",                                       // the framework's own glyphs
  };
  // Each text in a file; the shell writes one, marks it done, and waits.
  TTmuxTerm tmux(
      "while [ ! -e \"$D/ready\" ]; do sleep 0.05; done; i=0; "
      "while [ -e \"$D/s$i\" ]; do printf '\\r\\033[2K'; cat \"$D/s$i\"; : > \"$D/p$i\"; "
      "while [ ! -e \"$D/g$i\" ]; do sleep 0.05; done; i=$((i+1)); done");
  int i = 0;
  for (const char* t : texts) std::ofstream(tmux.Dir() + "/s" + std::to_string(i++)) << t;
  std::ofstream ready(tmux.Dir() + "/ready");
  ready.close();
  i = 0;
  for (const char* t : texts) {
    const std::string n = std::to_string(i++);
    ASSERT_TRUE(WaitForFile(tmux.Dir() + "/p" + n)) << tmux.Capture();
    EXPECT_EQ(tmux.Format("#{cursor_x}"), std::to_string(tv::term::TextWidth(t))) << t;
    std::ofstream go(tmux.Dir() + "/g" + n);
  }
}

}  // namespace
