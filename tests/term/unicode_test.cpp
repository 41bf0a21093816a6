// SPDX-License-Identifier: MIT
#include "tv/term/unicode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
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

TEST(Letters, AsciiCaseFoldsAtBothEndsOfTheAlphabetAndNothingElse) {
  struct TCase {
    const char* A;
    const char* B;
    bool Same;
  };
  const TCase cases[] = {
      {"Z", "z", true},
      {"z", "Z", true},
      {"A", "a", true},
      {"@", "`", false},  // the neighbours of A and a
      {"[", "{", false},  // the neighbours of Z and z
      {"1", "1", true},
      // A one-letter hot key and a letter with an accent are not the same.
      {"a", "a\u0301", false},
      {"a\u0301", "a", false},
      {"a", "ab", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(SameLetter(c.A, c.B), c.Same) << c.A << " " << c.B;
}

TEST(Letters, LettersAndBlanksByTheirCategories) {
  for (char32_t cp : {U'a', U'z', U'A', U'Z', U'ä', U'ж', U'東', U'ß'})
    EXPECT_TRUE(IsLetter(cp)) << std::hex << static_cast<std::uint32_t>(cp);
  for (char32_t cp : {U'@', U'[', U'`', U'{', U'1', U' ', U'€', U'\u0301'})
    EXPECT_FALSE(IsLetter(cp)) << std::hex << static_cast<std::uint32_t>(cp);
  for (char32_t cp : {U' ', U'\t', U'\u00A0', U'\u2003', U'\u3000'})
    EXPECT_TRUE(IsBlank(cp)) << std::hex << static_cast<std::uint32_t>(cp);
  for (char32_t cp : {U'a', U'\n', U'\r', U'_', U'\u200B', U'\u2028'})
    EXPECT_FALSE(IsBlank(cp)) << std::hex << static_cast<std::uint32_t>(cp);
}

TEST(Letters, UpperIsTheSimpleCapitalOfEachCodePoint) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"abz", "ABZ"},
      {"äöü жё", "ÄÖÜ ЖЁ"},
      {"ß", "ß"},              // its capital is two letters: kept
      {"e\u0301", "E\u0301"},  // the letter of a cluster, its accent kept
      {"1-@", "1-@"},          // no letters
      {"a\xFF"
       "b",
       "A\xFF"
       "B"},       // a byte of no character kept as it is
      {"ǆ", "Ǆ"},  // a digraph to its capital, not its title case
  };
  for (const auto& c : cases) EXPECT_EQ(UpperText(c.In), c.Out) << c.In;
  EXPECT_EQ(ToUpper(U'東'), U'東');
}

TEST(Letters, ComposedCharIsTheOneCodePointOfACharacter) {
  EXPECT_EQ(ComposedChar("a"), U'a');
  EXPECT_EQ(ComposedChar("é"), U'é');
  EXPECT_EQ(ComposedChar("e\u0301"), U'é');
  EXPECT_EQ(ComposedChar("e\u0302\u0301"), U'\u1EBF');
  EXPECT_EQ(ComposedChar("x\u0301"), 0u);  // no precomposed form
  EXPECT_EQ(ComposedChar("\U0001F44D\U0001F3FD"), 0u);
  EXPECT_EQ(ComposedChar("\xFF"), 0u);
  EXPECT_EQ(ComposedChar(""), 0u);
  // A letter before bytes that are no UTF-8, and one under more accents
  // than any character composes: neither is one code point.
  EXPECT_EQ(ComposedChar("e\xFF"), 0u);
  std::string stacked = "e";
  for (int i = 0; i < 200; ++i) stacked += "\u0301";
  EXPECT_EQ(ComposedChar(stacked), 0u);
}

// A hot letter may be a long cluster: a letter under many accents is still
// the same letter as itself in the other case.
TEST(Letters, ALetterUnderManyAccentsIsStillTheSameLetter) {
  std::string lower = "a", upper = "A";
  for (int i = 0; i < 31; ++i) {
    lower += "\u0323";  // dots below: 32 code points in all
    upper += "\u0323";
  }
  EXPECT_TRUE(SameLetter(lower, upper));
  EXPECT_TRUE(SameLetter(upper, lower));
  EXPECT_FALSE(SameLetter(lower, lower.substr(0, lower.size() - 2)));
  // Longer ones that differ only in their last accent are not the same
  // letter (and are compared within what was decomposed, as the sanitizer
  // build sees).
  std::string dots = lower, other = lower;
  for (int i = 0; i < 8; ++i) {
    dots += "\u0323";
    other += "\u0323";
  }
  dots += "\u0323";
  other += "\u0301";
  EXPECT_FALSE(SameLetter(dots, other));
}

// Each length's first and last code point, and its round trip.
TEST(Utf8, EncodesEachLengthUpToItsLastCodePoint) {
  struct TCase {
    char32_t Cp;
    std::string Bytes;
  };
  const TCase cases[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE4, "\xC3\xA4"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x6771, "\xE6\x9D\xB1"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.Cp));
    char out[4];
    const int n = EncodeUtf8(c.Cp, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), c.Bytes);
    std::string appended = "x";
    AppendUtf8(appended, c.Cp);
    EXPECT_EQ(appended, "x" + c.Bytes);
    const TUtf8Char d = DecodeUtf8(c.Bytes, 0);
    EXPECT_TRUE(d.Valid);
    EXPECT_EQ(d.Cp, c.Cp);
    EXPECT_EQ(d.Len, c.Bytes.size());
  }
}

TEST(Widths, FitClustersGivesNothingWhenNoWholeClusterFits) {
  struct TCase {
    std::string Text;
    std::size_t Max, Fit;
  };
  const TCase cases[] = {
      {"東京", 2, 0}, {"e\u0301x", 2, 0}, {"e\u0301x", 3, 3}, {"\U0001F44D\U0001F3FD", 7, 0},
      {"abc", 0, 0},  {"abc", 2, 2},      {"abc", 3, 3},      {"abc", 100, 3},
      {"", 0, 0},     {"a\r\nb", 2, 1},  // CR LF is one cluster
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FitClusters(c.Text, c.Max), c.Fit) << c.Text << " " << c.Max;
}

TEST(Widths, CombiningMarksJoinTheLetterBeforeThem) {
  const TWidthCase cases[] = {
      {"accent after ASCII", "e\u0301", 1},
      {"accent between ASCII", "ae\u0301b", 3},
      {"accent at the start", "\u0301ab", 2},
      {"two letters with accents", "e\u0301e\u0301", 2},
      {"accent after CJK", "東\u0301", 2},
      {"Hangul vowel and final consonant", "\u1100\u1161\u11A8x", 3},
  };
  for (const TWidthCase& c : cases) EXPECT_EQ(TextWidth(c.Text), c.Width) << c.Name;
  for (const TWidthCase& c : cases) {
    int sum = 0;
    for (std::size_t i = 0; i < std::strlen(c.Text);) {
      const std::size_t next = NextCluster(c.Text, i);
      sum += ClusterWidth(std::string_view(c.Text).substr(i, next - i));
      i = next;
    }
    EXPECT_EQ(sum, c.Width) << c.Name;
  }
  EXPECT_EQ(CharWidth(U'\u0301'), 0);
  EXPECT_EQ(CharWidth(U'\u1161'), 0);  // a Hangul vowel joins its syllable
  EXPECT_EQ(CharWidth(U'\u11A8'), 0);  // and so does a final consonant
  EXPECT_EQ(CharWidth(U'\u093F'), 1);  // a spacing mark takes its column
  EXPECT_EQ(CharWidth(U'\u1100'), 2);
  EXPECT_EQ(CharWidth(U'\x1F'), 0);
  EXPECT_EQ(CharWidth(U' '), 1);
  EXPECT_EQ(CharWidth(U'~'), 1);
}

// What the cluster rules are told of a code point, beyond ASCII from the
// Unicode library.
TEST(GraphemeClusters, PlainAndContinuingCodePoints) {
  struct TCase {
    const char* Name;
    char32_t Cp;
    bool Plain, Continues;
  };
  const TCase cases[] = {
      {"ASCII letter", U'a', true, false},
      {"space", U' ', true, false},
      {"control", U'\x1F', false, false},
      {"DEL", U'\x7F', false, false},
      {"letter beyond ASCII", U'ä', true, false},
      {"ideograph", U'東', true, false},
      {"combining accent", U'\u0301', false, true},
      {"zero-width joiner", U'\u200D', false, true},
      {"spacing mark", U'\u093F', false, true},
      {"skin-tone modifier", U'\U0001F3FD', false, true},
      {"regional indicator", U'\U0001F1E9', false, false},
      {"Hangul leading consonant", U'\u1100', false, false},
      {"prepended mark", U'\u0600', false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Plain(c.Cp), c.Plain);
    EXPECT_EQ(Continues(c.Cp), c.Continues);
    const TCodeInfo info = CodeInfo(c.Cp);
    EXPECT_EQ(info.Plain, c.Plain);
    EXPECT_EQ(info.Continues, c.Continues);
    EXPECT_EQ(info.Width, CharWidth(c.Cp));
  }
}

TEST(GraphemeClusters, JoinsWhenTheFirstCodePointCarriesOnTheLastCluster) {
  struct TCase {
    std::string Before, After;
    bool Joins;
  };
  const TCase cases[] = {
      {"e", "\u0301", true},
      {"abe", "\u0301x", true},
      {"e\u0301", "\u0302", true},
      {"\U0001F1E9", "\U0001F1EA", true},
      {"\U0001F1E9\U0001F1EA", "\U0001F1E9", false},
      {"\U0001F468", "\u200D", true},
      {"\r", "\n", true},
      {"e", "x", false},
      {"東", "京", false},
      {"", "\u0301", false},
      {"e", "", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Joins(c.Before, c.After), c.Joins) << c.Before << "|" << c.After;
}

// Backwards from anywhere in long texts, ASCII and not, the same
// boundaries as forwards from the start.
TEST(GraphemeClusters, PrevClusterFindsTheBoundariesOfLongTexts) {
  const std::string flag = "\U0001F1E9\U0001F1EA";
  const std::string texts[] = {
      "ab\r\ncd\r\n\r\nef",
      "\r\r\n\n\r",
      "éé\u0301e\u0301\u0302xyz",
      "東京大阪名古屋",
      "東\u0301京\u0301大",
      flag + flag + flag + "\U0001F1E9" + flag,
      "x" + flag + "\U0001F1E9" + flag + flag,
      "a\u200D\U0001F468\u200D\U0001F469b",
      "\u1100\u1161\u11A8\u1100\u1161ab",
      "\u0600a\u0600\u0600b",
      "\xFF\xC3\x80\xE6\x9D" + flag,
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    std::vector<std::size_t> forward{0};
    for (std::size_t p = 0; p < t.size();) forward.push_back(p = NextCluster(t, p));
    for (std::size_t k = 1; k < forward.size(); ++k)
      EXPECT_EQ(PrevCluster(t, forward[k]), forward[k - 1]) << "from " << forward[k];
    EXPECT_EQ(PrevCluster(t, t.size() + 5), forward[forward.size() - 2]);
    EXPECT_EQ(PrevCluster(t, 0), 0u);
  }
}

// How a text's code points show: never as a control.
TEST(Utf8, ControlsAndWhatIsNoCharacterShowAsGlyphs) {
  struct TCase {
    char32_t Cp, Shown;
  };
  const TCase cases[] = {
      {0x00, U' '},     {0x01, U'☺'},         {0x1F, U'▼'},       {0x20, U' '},
      {0x7E, U'~'},     {0x7F, U'⌂'},         {0x80, 0xFFFD},     {0x9F, 0xFFFD},
      {0xA0, 0xA0},     {0xD7FF, 0xD7FF},     {0xD800, 0xFFFD},   {0xDFFF, 0xFFFD},
      {0xE000, 0xE000}, {0x10FFFF, 0x10FFFF}, {0x110000, 0xFFFD},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DisplayChar(c.Cp), c.Shown) << std::hex << static_cast<std::uint32_t>(c.Cp);
}

// A text handed over without a terminator ends where its view ends: each
// function gets one on a heap buffer of its exact size, so that a read past
// it is a fault under the sanitizers.
TEST(Utf8, ReadsStopAtTheEndOfATextWithoutATerminator) {
  struct TCase {
    std::string Text;
    int Width;
    bool Valid;
  };
  const TCase cases[] = {
      {"ab", 2, true},
      {"e\u0301", 1, true},
      {"ae", 2, true},
      {"東", 2, true},
      {"a\xE6\x9D", 3, false},  // cut off: each byte shows as U+FFFD
      {"\xF0\x9F\x98", 3, false},
      {"\r", 1, true},  // shown as its glyph
      {"x\U0001F1E9", 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::size_t n = c.Text.size();
    const auto buf = std::make_unique<char[]>(n);
    std::copy(c.Text.begin(), c.Text.end(), buf.get());
    const std::string_view s(buf.get(), n);
    EXPECT_EQ(TextWidth(s), c.Width);
    EXPECT_EQ(IsValidUtf8(s), c.Valid);
    EXPECT_EQ(FitWidth(s, 100), n);
    EXPECT_EQ(FitClusters(s, n), n);
    std::vector<std::size_t> forward{0};
    for (std::size_t p = 0; p < n;) forward.push_back(p = NextCluster(s, p));
    for (std::size_t k = 1; k < forward.size(); ++k)
      EXPECT_EQ(PrevCluster(s, forward[k]), forward[k - 1]);
    EXPECT_FALSE(DecodeUtf8(s, n).Valid);
    EXPECT_EQ(Joins(s, "\u0301"), c.Text != "\r");  // CR takes no accent
    if (c.Valid) {
      EXPECT_TRUE(SameLetter(s, c.Text));
    }
  }
}

// A text is often a view of a longer one (a line's text up to its caret,
// the part of a label that fits): what follows it in memory, though it
// would join its last character, is no part of it. Each function gives for
// the view what it gives for a copy of it standing alone.
TEST(Utf8, ATextEndsAtItsViewsEndWhateverFollowsInMemory) {
  struct TCase {
    const char* Name;
    std::string Text, After;
  };
  const TCase cases[] = {
      {"CR before LF", "a\r", "\n"},
      {"a CR alone before LF", "\r", "\n"},
      {"a letter before its accent", "ab", "\u0301"},
      {"a regional indicator before its pair", "x\U0001F1E9", "\U0001F1EA"},
      {"a person before a joiner", "\U0001F468", "\u200D\U0001F469"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string whole = c.Text + c.After;
    const std::string_view view(whole.data(), c.Text.size());
    const std::string& alone = c.Text;
    const std::size_t n = view.size();
    const std::size_t last = PrevCluster(alone, n);
    EXPECT_EQ(NextCluster(view, last), n);
    EXPECT_EQ(PrevCluster(view, n), last);
    EXPECT_EQ(TextWidth(view), TextWidth(alone));
    EXPECT_EQ(FitWidth(view, 100), n);
    EXPECT_EQ(FitClusters(view, n), n);
  }
}

TEST(Cells, AreFourBytesWithTheGlyphBelowTheAttribute) {
  static_assert(offsetof(TCell, Attr) == 3);
  // The attribute is the top byte and the glyph the 24 bits below it: 0x70 and 0x6771 make
  // 0x70006771.
  EXPECT_EQ(TCell(U'\u6771', 0x70).Word(), 0x70006771u);
  EXPECT_EQ(TCell().Word(), 0x07000020u);
}

TEST(Cells, CharactersOfSeveralCodePointsAreHeldOnce) {
  // The table is the program's: a character no other test writes, so that
  // it is new here whatever ran before.
  const char* rare = "\u0292\u0330\u0347";
  const std::size_t before = GlyphTableSize();
  const std::uint32_t a = GlyphOf(rare);
  const std::uint32_t b = GlyphOf(rare);
  EXPECT_EQ(a, b);
  EXPECT_NE(a & TCell::InTable, 0u);
  EXPECT_EQ(GlyphTableSize(), before + 1);
  EXPECT_EQ(GlyphOf("東"), 0x6771u);
  EXPECT_EQ(GlyphOf("x"), static_cast<std::uint32_t>('x'));
  TCell c;
  c.Glyph = a;
  char buf[4];
  EXPECT_EQ(CellText(c, buf), rare);
  c.Glyph = 0x6771 | TCell::Trail;
  EXPECT_EQ(CellText(c, buf), "東");
  // A character beyond the size kept keeps its first code points.
  std::string zalgo = "a";
  for (int i = 0; i < 40; ++i) zalgo += "\u0301";
  c.Glyph = GlyphOf(zalgo);
  EXPECT_EQ(CellText(c, buf), zalgo.substr(0, 1 + 2 * ((MaxGlyphBytes - 1) / 2)));
}

}  // namespace
