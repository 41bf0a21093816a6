// SPDX-License-Identifier: MIT
#include "tv/term/unicode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tv/term/cell.h"

namespace {

using namespace tv::term;

// The Unicode Consortium's own cases: every line's boundaries, walked both
// ways with the functions the input line moves its caret by.
TEST(GraphemeClusters, EveryLineOfTheUnicodeTestDataSplitsAsItSays) {
  std::ifstream in(LINKCTL_GRAPHEME_BREAK_TEST);
  ASSERT_TRUE(in) << "no " << LINKCTL_GRAPHEME_BREAK_TEST << " (Debian: unicode-data)";
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    // Without a # find gives npos, and substr then keeps the whole line.
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // "÷ 0020 × 0308 ÷ 0020 ÷": the text, and where it breaks.
    std::istringstream fields(line);
    std::string text;
    std::vector<std::size_t> breaks;
    // Breaks are byte offsets into the UTF-8 text, not counts of code points. The line above gives
    // 0, 3 and 4: the blank takes one byte, U+0308 two, the second blank one.
    for (std::string f; fields >> f;) {
      if (f == "÷")
        breaks.push_back(text.size());
      else if (f != "×")
        AppendUtf8(text, static_cast<char32_t>(std::stoul(f, nullptr, 16)));
    }
    ++lines;
    // The walk is seeded with 0 to match the ÷ that opens a line, and ends only if NextCluster
    // moves past p each time.
    std::vector<std::size_t> forward{0};
    for (std::size_t p = 0; p < text.size();) forward.push_back(p = NextCluster(text, p));
    std::vector<std::size_t> backward{text.size()};
    // Inserting at the front keeps the offsets ascending, so both walks compare with the same
    // list.
    for (std::size_t p = text.size(); p > 0;)
      backward.insert(backward.begin(), p = PrevCluster(text, p));
    EXPECT_EQ(forward, breaks) << line;
    EXPECT_EQ(backward, breaks) << line;
  }
  // A file that opens but holds hardly any cases would otherwise pass with nothing checked.
  EXPECT_GT(lines, 500);
}

// The widths agree with what a terminal does (the same cases run in tmux in
// tests/term/width_terminal_test.cpp).
struct TWidthCase {
  const char* Name;
  const char* Text;
  int Width;
};

// Width counts columns, not bytes or code points. The ZWJ family is five code points joined into
// one character of 2 columns, while the thumb and its skin-tone modifier count 2 each, 4 together.
const TWidthCase kWidths[] = {
    {"ascii", "abc", 3},
    {"latin", "Łódź", 4},
    {"combining accent", "e\u0301", 1},
    {"two accents", "x\u0300\u0301", 1},
    {"cjk", "東京", 4},
    {"fullwidth", "\uFF21", 2},
    {"ideographic space", "\u3000", 2},
    {"emoji", "\U0001F600", 2},
    {"text emoji with VS16 stays narrow", "\u2764\uFE0F", 1},
    {"wide emoji with VS15", "\U0001F600\uFE0E", 2},
    {"skin-tone modifier: two characters", "\U0001F44D\U0001F3FD", 4},
    {"ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},
    {"ZWJ with a narrow heart", "\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468", 2},
    {"flag", "\U0001F1E9\U0001F1EA", 2},
    {"zero-width space", "a\u200Bb", 2},
    {"lone combining mark", "\u0301", 0},
    {"soft hyphen", "\u00AD", 1},
    {"Devanagari spacing mark", "\u0915\u093F", 2},
    {"Hangul jamo syllable", "\u1100\u1161\u11A8", 2},
    {"box drawing", "╔═╗░", 4},
    {"control glyphs", "\x01\x7F", 2},
};

TEST(Widths, AgreeWithTheTerminal) {
  for (const TWidthCase& c : kWidths) EXPECT_EQ(TextWidth(c.Text), c.Width) << c.Name;
}

// The text is 15 bytes in 8 columns. Its clusters end at bytes 1, 4, 12 and 15, which are columns
// 1, 3, 7 and 8; FitWidth returns the last such byte offset that fits the given columns.
TEST(Widths, FitWidthNeverSplitsACluster) {
  const std::string text = "a東\U0001F44D\U0001F3FDe\u0301";
  EXPECT_EQ(FitWidth(text, 0), 0u);
  EXPECT_EQ(FitWidth(text, 2), 1u);   // 東 would take columns 2-3
  EXPECT_EQ(FitWidth(text, 3), 4u);   // "a東"
  EXPECT_EQ(FitWidth(text, 6), 4u);   // the thumb with its modifier takes 4
  EXPECT_EQ(FitWidth(text, 7), 12u);  // and then all of it
  EXPECT_EQ(FitWidth(text, 8), text.size());
  // FitClusters takes its limit in bytes, not columns.
  EXPECT_EQ(FitClusters(text, 11), 4u);   // the thumb's 8 bytes do not fit after 4
  EXPECT_EQ(FitClusters(text, 14), 12u);  // nor the e without its accent
}

TEST(Utf8, InvalidSequencesAreSingleBytesShownAsReplacement) {
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  const TCase cases[] = {
      {"stray continuation", "\x80"},
      {"cut off", "\xE6\x9D"},
      {"overlong", "\xC0\xAF"},
      {"overlong 3", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"beyond", "\xF4\x90\x80\x80"},
      {"no lead", "\xFF"},
  };
  for (const TCase& c : cases) {
    const TUtf8Char d = DecodeUtf8(c.Bytes, 0);
    EXPECT_FALSE(d.Valid) << c.Name;
    // Even a bad sequence of several bytes gives up just its first one, so a caller stepping by
    // Len tries again at the very next byte.
    EXPECT_EQ(d.Len, 1) << c.Name;
    EXPECT_EQ(d.Cp, kReplacementChar) << c.Name;
    EXPECT_FALSE(IsValidUtf8(c.Bytes)) << c.Name;
  }
  EXPECT_TRUE(IsValidUtf8("Łódź 東京 \U0001F44D\U0001F3FD"));
  const TUtf8Char d = DecodeUtf8("\xF0\x9F\x98\x80", 0);
  EXPECT_TRUE(d.Valid);
  EXPECT_EQ(d.Cp, 0x1F600u);
  EXPECT_EQ(d.Len, 4);
}

TEST(Letters, CaseIsFoldedForEveryScript) {
  EXPECT_TRUE(SameLetter("a", "A"));
  EXPECT_TRUE(SameLetter("ä", "Ä"));
  EXPECT_TRUE(SameLetter("ł", "Ł"));
  EXPECT_TRUE(SameLetter("ж", "Ж"));
  // Composed and decomposed forms match, and one letter may match two, so comparing code point by
  // code point would not do.
  EXPECT_TRUE(SameLetter("é", "E\u0301"));
  EXPECT_TRUE(SameLetter("ß", "SS"));
  EXPECT_FALSE(SameLetter("a", "b"));
  EXPECT_FALSE(SameLetter("e", "é"));
  // Empty or invalid text is no letter, so it does not match even itself.
  EXPECT_FALSE(SameLetter("", ""));
  EXPECT_FALSE(SameLetter("\xFF", "\xFF"));
}

TEST(Cells, AreFourBytesWithTheGlyphBelowTheAttribute) {
  static_assert(offsetof(TCell, Attr) == 3);
  // The attribute is the top byte and the glyph the 24 bits below it: 0x70 and 0x6771 make
  // 0x70006771.
  EXPECT_EQ(TCell(U'\u6771', 0x70).Word(), 0x70006771u);
  EXPECT_EQ(TCell().Word(), 0x07000020u);
}

TEST(Cells, CharactersOfSeveralCodePointsAreHeldOnce) {
  // The table outlives a single call, so its growth is measured and not its size: the first lookup
  // adds an entry, the second finds it.
  const std::size_t before = GlyphTableSize();
  const std::uint32_t a = GlyphOf("e\u0301");
  const std::uint32_t b = GlyphOf("e\u0301");
  EXPECT_EQ(a, b);
  EXPECT_NE(a & TCell::InTable, 0u);
  EXPECT_EQ(GlyphTableSize(), before + 1);
  // A single code point needs no entry; the glyph is its own value, without the InTable bit.
  EXPECT_EQ(GlyphOf("東"), 0x6771u);
  EXPECT_EQ(GlyphOf("x"), static_cast<std::uint32_t>('x'));
  TCell c;
  c.Glyph = a;
  char buf[4];
  EXPECT_EQ(CellText(c, buf), "e\u0301");
  // Trail marks the right half of a wide character; the flag does not change the text read back.
  c.Glyph = 0x6771 | TCell::Trail;
  EXPECT_EQ(CellText(c, buf), "東");
  // A character beyond the size kept keeps its first code points.
  std::string zalgo = "a";
  for (int i = 0; i < 40; ++i) zalgo += "\u0301";
  c.Glyph = GlyphOf(zalgo);
  // The a takes one byte and each accent two, so the division rounds down to whole accents. With a
  // limit of 32, say, 31 / 2 gives 15 accents, 31 bytes in all.
  EXPECT_EQ(CellText(c, buf), zalgo.substr(0, 1 + 2 * ((MaxGlyphBytes - 1) / 2)));
}

}  // namespace
