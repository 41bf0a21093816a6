// SPDX-License-Identifier: MIT
// Texts whose tildes mark a highlighted run: their widths, their hot
// letters, and the keys that name those letters.
#include "tv/core/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace tv;

TEST(Text, CStrLenCountsColumnsWithoutTheTildes) {
  struct TCase {
    const char* Text;
    int Width;
  };
  const TCase cases[] = {
      {"", 0},           {"~", 0},         {"~~", 0},           {"a~", 1},
      {"~A~bc", 3},      {"Ab~c~", 3},     {"~N~ein", 4},       {"東~京~", 4},
      {"~e\u0301~b", 2}, {"a~b~c~d~e", 5}, {"~\U0001F600~", 2},
  };
  for (const TCase& c : cases) EXPECT_EQ(CStrLen(c.Text), c.Width) << c.Text;
}

TEST(Text, HotKeyIsTheClusterAfterTheFirstTilde) {
  struct TCase {
    const char* Text;
    const char* Hot;
  };
  const TCase cases[] = {
      {"~N~ein", "N"},     {"a~B~c", "B"},         {"no tilde", ""},
      {"at the end~", ""}, {"~~doubled", ""},      {"~e\u0301~ accented", "e\u0301"},
      {"~東~京", "東"},    {"a~bc~ and ~d~", "b"},
  };
  for (const TCase& c : cases) EXPECT_EQ(HotKey(c.Text), c.Hot) << c.Text;
}

TEvent Key(std::uint16_t code, std::uint8_t shift = 0, std::string_view text = {}) {
  TEvent e;
  e.SetKey(code, shift);
  if (!text.empty()) e.Text.Assign(text);
  return e;
}

// Alt with a letter of any script is a hot key; Alt with what is no letter,
// or a letter without Alt, is not.
TEST(Text, AltLetterIsAltWithALetterOfAnyScript) {
  struct TCase {
    const char* Name;
    TEvent Event;
    bool Alt;
  };
  TEvent mouse;
  mouse.What = evMouseDown;
  const TCase cases[] = {
      {"an Alt code", Key(kbAltX), true},
      {"an Alt digit", Key(kbAlt1), true},
      {"Alt with ä typed", Key(0, kbAltShift, "ä"), true},
      {"Alt with ж typed", Key(0, kbAltShift, "ж"), true},
      {"Alt with € typed", Key(0, kbAltShift, "€"), false},
      {"Alt with an accent alone", Key(0, kbAltShift, "\u0301"), false},
      {"Alt with invalid UTF-8", Key(0, kbAltShift, "\xC3"), false},
      {"Alt with nothing typed", Key(0, kbAltShift), false},
      {"ä without Alt", Key(0, 0, "ä"), false},
      {"a plain letter", Key('x'), false},
      {"a mouse event", mouse, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(AltLetter(c.Event), c.Alt) << c.Name;
}

TEST(Text, HotKeyHitFoldsCaseAndAllowsTheLetterAloneOnlyWhenPlain) {
  struct TCase {
    const char* Name;
    const char* Hot;
    TEvent Event;
    bool Plain, Hit;
  };
  TEvent mouse;
  mouse.What = evMouseDown;
  // A key another view took: cleared, its code and text still in it.
  TEvent taken = Key('n', 0, "n");
  taken.What = evNothing;
  TEvent takenAlt = Key(kbAltN, kbAltShift);
  takenAlt.What = evNothing;
  const TCase cases[] = {
      {"Alt code", "N", Key(kbAltN), false, true},
      {"Alt code, another letter", "N", Key(kbAltM), false, false},
      {"Alt code of a lower-case hot letter", "n", Key(kbAltN), false, true},
      {"Alt with ä for Ä", "Ä", Key(0, kbAltShift, "ä"), false, true},
      {"Alt with € for €: no letter", "€", Key(0, kbAltShift, "€"), true, false},
      {"the letter alone where plain", "N", Key('n'), true, true},
      {"the letter alone elsewhere", "N", Key('n'), false, false},
      {"the upper-case letter alone", "z", Key('Z', kbLeftShift), true, true},
      {"ä alone for Ä where plain", "Ä", Key(0, 0, "ä"), true, true},
      {"Ctrl with the letter", "N", Key('n', kbCtrlShift), true, false},
      {"Ctrl with the Alt code", "N", Key(kbAltN, kbCtrlShift), true, false},
      {"a one-letter hot key against a letter with an accent", "a", Key(0, 0, "a\u0301"), true,
       false},
      {"a letter with an accent against its composed form", "e\u0301", Key(0, 0, "é"), true, true},
      {"no hot letter", "", Key(kbAltN), true, false},
      {"not a key", "N", mouse, true, false},
      {"a letter another view took", "N", taken, true, false},
      {"an Alt code another view took", "N", takenAlt, false, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(HotKeyHit(c.Hot, c.Event, c.Plain), c.Hit) << c.Name;
}

TEST(Text, KeyLetterIsTheAltCodesLetterOrTheTextTyped) {
  char buf[1];
  EXPECT_EQ(KeyLetter(Key(kbAltX), buf), "X");
  EXPECT_EQ(KeyLetter(Key(kbAlt1), buf), "1");
  EXPECT_EQ(KeyLetter(Key(0, kbAltShift, "ä"), buf), "ä");
  EXPECT_EQ(KeyLetter(Key('q'), buf), "q");
  EXPECT_EQ(KeyLetter(Key(kbF1), buf), "");
}

// A text handed over without a terminator ends where its view ends: each
// function here gets one on a heap buffer of its exact size, so that a read
// past it is a fault under the sanitizers.
TEST(Text, ReadsStopAtTheEndOfATextWithoutATerminator) {
  const auto exact = [](std::string_view s) {
    auto buf = std::make_unique<char[]>(s.size());
    std::copy(s.begin(), s.end(), buf.get());
    return buf;
  };
  const std::string_view texts[] = {"~A~b", "ab~", "a~", "~", "Ab~c~", "東~京~"};
  const int widths[] = {2, 2, 1, 0, 3, 4};
  const std::string_view hots[] = {"A", "", "", "", "c", "京"};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const auto buf = exact(texts[i]);
    const std::string_view s(buf.get(), texts[i].size());
    EXPECT_EQ(CStrLen(s), widths[i]) << texts[i];
    EXPECT_EQ(HotKey(s), hots[i]) << texts[i];
  }
}

}  // namespace
