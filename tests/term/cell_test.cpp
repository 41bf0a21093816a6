// SPDX-License-Identifier: MIT
// Cells: the glyph a character becomes, the table of characters of several
// code points, and the sealing of rows where a write cut a wide character.
#include "tv/term/cell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv::term;

// The text of a glyph as a cell shows it.
std::string TextOf(std::uint32_t glyph) {
  TCell c;
  c.Glyph = glyph;
  char buf[4];
  return std::string(CellText(c, buf));
}

TEST(Glyphs, EachCharacterBecomesTheCodePointOrTheTextAShowsAs) {
  struct TCase {
    const char* Name;
    std::string Utf8;
    std::uint32_t Glyph;  // 0: a table entry that shows Utf8 itself
  };
  const TCase cases[] = {
      {"nothing: a blank", "", ' '},
      {"ASCII", "x", 'x'},
      {"DEL, a byte below 0x80", "\x7F", 0x7F},
      {"a stray continuation byte", "\x80", kReplacementChar},
      {"a lead byte alone", "\xC3", kReplacementChar},
      {"a byte that leads nothing", "\xFF", kReplacementChar},
      {"a letter of two bytes", "\u00E9", 0xE9},
      {"an ideograph", "\u6771", 0x6771},
      {"an emoji of four bytes", "\U0001F600", 0x1F600},
      {"a letter with an accent", "q\u0307", 0},
      {"a flag", "\U0001F1E9\U0001F1EA", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::uint32_t g = GlyphOf(c.Utf8);
    if (c.Glyph != 0) {
      EXPECT_EQ(g, c.Glyph);
    } else {
      EXPECT_NE(g & TCell::InTable, 0u);
      EXPECT_EQ(TextOf(g), c.Utf8);
    }
  }
}

// The longest character a cell holds is kept whole at exactly that size,
// and cut at its last whole code point beyond it, never inside one.
TEST(Glyphs, ACharacterOfTheLargestSizeIsKeptWhole) {
  std::string exact = "\u00E9";  // two bytes, then accents of two
  while (exact.size() < MaxGlyphBytes) exact += "\u0301";
  ASSERT_EQ(exact.size(), MaxGlyphBytes);
  EXPECT_EQ(TextOf(GlyphOf(exact)), exact);

  EXPECT_EQ(TextOf(GlyphOf(exact + "\u0301")), exact);
  // An accent of three bytes that would end past the limit is left out.
  std::string odd = "a";
  while (odd.size() + 2 <= MaxGlyphBytes - 3) odd += "\u0301";
  EXPECT_EQ(TextOf(GlyphOf(odd + "\u20D0\u20D0")), odd + "\u20D0");
}

// A cell made by hand may name a table number the table does not hold (a
// stale copy, a cell from elsewhere): it shows as a blank, whether the
// number is just past the table's last or far beyond.
TEST(GlyphTable, ANumberItDoesNotHoldShowsAsABlank) {
  const std::uint32_t held = GlyphOf("o\u0308\u0301");
  const std::size_t size = GlyphTableSize();
  ASSERT_GT(size, 0u);
  for (const std::size_t number : {size, size + 1, std::size_t{TCell::CodeMask}}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(TextOf(static_cast<std::uint32_t>(number) | TCell::InTable), " ");
    EXPECT_EQ(TextOf(static_cast<std::uint32_t>(number) | TCell::InTable | TCell::Trail), " ");
  }
  EXPECT_EQ(TextOf(held), "o\u0308\u0301");
}

// The table is filled up in a child process, so that the other tests keep
// a table with room. Once full it holds exactly its room, still finds what
// it holds, and gives a new character the first of its code points that
// takes a column.
TEST(GlyphTable, HoldsAtMostItsRoomAndThenFallsBackToAWidthBearingCodePoint) {
  EXPECT_EXIT(
      {
        int faults = 0;
        const auto expect = [&faults](bool ok, const char* what) {
          if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++faults;
          }
        };
        const std::uint32_t kept = GlyphOf("e\u0301");
        std::string s;
        for (char32_t cp = 0x10000; GlyphTableSize() < GlyphTableRoom + 8 && cp < 0x40000; ++cp) {
          s.clear();
          AppendUtf8(s, cp);
          s += "\u0301";
          GlyphOf(s);
        }
        expect(GlyphTableSize() == GlyphTableRoom, "the table holds exactly its room");
        expect(GlyphOf("e\u0301") == kept, "a character held is still found");
        expect(TextOf(kept) == "e\u0301", "and still shows");
        expect(GlyphOf("\u0301x\u0302") == 'x', "the first code point with a width");
        expect(GlyphOf("\u6771\u0301") == 0x6771, "a wide one keeps its width");
        expect(GlyphOf("\u0301\u0302") == kReplacementChar, "none with a width: U+FFFD");
        expect(GlyphOf("\x80\xC3\u0301") == kReplacementChar, "broken bytes count for none");
        expect(GlyphTableSize() == GlyphTableRoom, "and the table did not grow");
        std::exit(faults == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Without memory for the table a character keeps its first code point with
// a width, and the table is left as it was: what it takes afterwards, with
// memory again, it holds and shows whole. Tried at each place of the
// table's storage, where either of its two parts may be the one to fail.
TEST(GlyphTable, WithoutMemoryACharacterKeepsItsFirstCodePointAndTheTableIsUnchanged) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not counted here";
  std::string failing, filler;
  for (char32_t i = 0; i < 40; ++i) {
    SCOPED_TRACE(static_cast<int>(i));
    failing.clear();
    AppendUtf8(failing, 0x3041 + i);  // hiragana, with a mark that does not compose
    failing += "\u20DD";
    filler.clear();
    AppendUtf8(filler, 0x3041 + i);
    filler += "\u20DE";
    const std::size_t before = GlyphTableSize();
    tvtest::SetAllocBudget(0);
    const std::uint32_t fallback = GlyphOf(failing);
    const std::size_t during = GlyphTableSize();
    tvtest::SetAllocBudget(-1);
    EXPECT_EQ(fallback, 0x3041 + i);
    EXPECT_EQ(during, before);
    const std::uint32_t kept = GlyphOf(filler);
    EXPECT_NE(kept & TCell::InTable, 0u);
    EXPECT_EQ(TextOf(kept), filler);
    EXPECT_EQ(GlyphTableSize(), before + 1);
  }
}

// A row of cells as text: a wide head as its letter ('A' for 東, 'B' for 日,
// 'T' for a table character), a trail as the lower case letter of its
// glyph, any other cell as its character.
std::string Row(const std::vector<TCell>& row) {
  std::string s;
  for (const TCell& c : row) {
    const std::uint32_t code = c.Glyph & (TCell::CodeMask | TCell::InTable);
    char letter = code == 0x6771 ? 'A' : code == 0x65E5 ? 'B' : (code & TCell::InTable) ? 'T' : '?';
    if (c.IsWide())
      s += letter;
    else if (c.IsTrail())
      s += static_cast<char>(letter - 'A' + 'a');
    else
      s += static_cast<char>(c.Glyph & 0x7F);
  }
  return s;
}

// The other way: 'A'/'a' and 'B'/'b' are the halves of two ideographs, 'T'
// and 't' of a character of the table, 'n' a trail of the code point whose
// number that character has; the rest is ASCII.
std::vector<TCell> Cells(const std::string& text, std::uint32_t table) {
  const struct {
    char Letter;
    std::uint32_t Glyph;
  } halves[] = {
      {'A', 0x6771 | TCell::Wide},
      {'a', 0x6771 | TCell::Trail},
      {'B', 0x65E5 | TCell::Wide},
      {'b', 0x65E5 | TCell::Trail},
      {'T', table | TCell::Wide},
      {'t', table | TCell::Trail},
      {'n', (table & TCell::CodeMask) | TCell::Trail},
  };
  std::vector<TCell> row;
  for (const char ch : text) {
    TCell c;
    c.Glyph = static_cast<unsigned char>(ch);
    for (const auto& h : halves)
      if (h.Letter == ch) c.Glyph = h.Glyph;
    row.push_back(c);
  }
  return row;
}

// After a write of cells [From, To): a whole character stays, a half whose
// other half is gone or belongs to another character becomes a blank, at
// both edges and on both sides of each.
TEST(SealedRows, KeepWholeCharactersAndBlankBrokenHalves) {
  const std::uint32_t table = GlyphOf("\U0001F468\u200D\U0001F469");
  ASSERT_NE(table & TCell::InTable, 0u);
  struct TCase {
    const char* Name;
    const char* Before;
    int From, To;
    const char* After;
  };
  const TCase cases[] = {
      {"whole characters inside and around", "AaxBbyAa", 2, 6, "AaxBbyAa"},
      {"whole characters at both edges", "AaBbAa", 1, 5, "AaBbAa"},
      {"a write that starts on a trail", "xaBbAa", 1, 4, "x BbAa"},
      {"a write that ends on a head", "AaxBAa", 0, 4, "Aax Aa"},
      {"a write that starts on a trail and ends on a head", "xbAx", 1, 3, "x  x"},
      {"a head left before the write", "xAyyyy", 2, 4, "x yyyy"},
      {"a trail left after the write", "xxxxay", 1, 4, "xxxx y"},
      {"a head at the row's end", "xxxA", 1, 4, "xxx "},
      {"a trail at the row's start", "axxx", 0, 2, " xxx"},
      {"halves of two characters at the write's left", "Abxxx", 1, 3, "  xxx"},
      {"halves of two characters at the write's right", "xxxAb", 1, 4, "xxx  "},
      {"a character of the table", "xTtx", 2, 3, "xTtx"},
      {"a table character and the code point of its number", "xTnx", 2, 3, "x  x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TCell> row = Cells(c.Before, table);
    SealRun(row.data(), static_cast<int>(row.size()), c.From, c.To);
    EXPECT_EQ(Row(row), c.After);
  }
}

// A row is often a part of a larger block of cells (a line of a buffer, a
// screen's row). Sealing at the row's own edges looks at no cell outside
// it and changes none: here the cells on either side are halves that a
// look outside the row would take for the broken other half of the row's
// first or last cell.
TEST(SealedRows, StayInsideTheRowAtItsEdges) {
  struct TCase {
    const char* Name;
    const char* Before;
    int From, To;
    const char* After;
  };
  const TCase cases[] = {
      {"a trail at the start, a head at the end", "axA", 0, 3, " x "},
      {"a trail at the start", "axx", 0, 1, " xx"},
      {"a head at the end", "xxA", 2, 3, "xx "},
      {"whole characters filling the row", "BbAa", 0, 4, "BbAa"},
      {"a write from the start ending before a trail", "xxa", 0, 2, "xx "},
      {"a write to the end starting after a head", "Axx", 1, 3, " xx"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // 'A' before the row, 'a' after it: the row is the cells between.
    std::vector<TCell> block = Cells(std::string("A") + c.Before + "a", 0);
    const int size = static_cast<int>(block.size()) - 2;
    SealRun(block.data() + 1, size, c.From, c.To);
    EXPECT_EQ(Row(block), std::string("A") + c.After + "a");
  }
}

}  // namespace
