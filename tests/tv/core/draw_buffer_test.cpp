// SPDX-License-Identifier: MIT
// The draw buffer makes its cells as they are used: every cell read is one
// that was written, or a blank, never what the memory held before.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/headless_env.h"
#include "tests/tv/core/view_fixture.h"
#include "tv/term/cell.h"

namespace {

using namespace tv;

using tvtest::TBareProgram;

// A buffer made where other bytes were: a cell that was never written but
// is read anyway would show them ('X' in attribute 0x58).
class TDirtyBuffer {
 public:
  TDirtyBuffer() {
    // Volatile stores: the compiler may not drop them as dead before the
    // buffer is made here.
    volatile std::byte* p = Storage;
    for (std::size_t i = 0; i < sizeof Storage; ++i) p[i] = std::byte{'X'};
    Buf = new (Storage) TDrawBuffer;
  }
  ~TDirtyBuffer() { Buf->~TDrawBuffer(); }
  TDirtyBuffer(const TDirtyBuffer&) = delete;
  TDirtyBuffer& operator=(const TDirtyBuffer&) = delete;
  TDrawBuffer& operator*() { return *Buf; }
  TDrawBuffer* operator->() { return Buf; }

 private:
  alignas(TDrawBuffer) std::byte Storage[sizeof(TDrawBuffer)];
  TDrawBuffer* Buf;
};

// The characters (the second half of a wide one as '+'), then the
// attributes in hex, of cells [from, from + n).
std::string Picture(const TDrawBuffer& b, int from, int n) {
  const TCell* cells = b.Cells(from + n);
  std::string text, attrs;
  for (int i = from; i < from + n; ++i) {
    char buf[4];
    text += cells[i].IsTrail() ? std::string_view("+") : term::CellText(cells[i], buf);
    static const char kHex[] = "0123456789ABCDEF";
    attrs += kHex[cells[i].Attr >> 4];
    attrs += kHex[cells[i].Attr & 15];
    attrs += ' ';
  }
  return text + "|" + attrs;
}

TEST(TDrawBuffer, CellsNeverWrittenReadAsBlanks) {
  struct TCase {
    const char* Name;
    std::function<void(TDrawBuffer&)> Draw;
    const char* Picture;  // cells 0..5
  };
  const TCase cases[] = {
      {"nothing written", [](TDrawBuffer&) {}, "      |07 07 07 07 07 07 "},
      {"a text in the middle", [](TDrawBuffer& b) { b.MoveStr(2, "ab", 0x1F); },
       "  ab  |07 07 1F 1F 07 07 "},
      {"a text that keeps the attributes", [](TDrawBuffer& b) { b.MoveStr(1, "ab", 0); },
       " ab   |07 07 07 07 07 07 "},
      {"a colour that keeps the characters", [](TDrawBuffer& b) { b.MoveChar(3, 0, 0x2E, 2); },
       "      |07 07 07 2E 2E 07 "},
      {"characters that keep the attributes", [](TDrawBuffer& b) { b.MoveChar(4, '-', 0, 2); },
       "    --|07 07 07 07 07 07 "},
      {"one attribute and one character beyond all else",
       [](TDrawBuffer& b) {
         b.MoveChar(0, '=', 0x30, 1);
         b.PutAttribute(3, 0x4F);
         b.PutChar(5, '!');
       },
       "=    !|30 07 07 4F 07 07 "},
      {"a highlighted text after a gap", [](TDrawBuffer& b) { b.MoveCStr(1, "a~b~c", 0x5E1A); },
       " abc  |07 1A 5E 1A 07 07 "},
      {"cells with their own attributes after a gap",
       [](TDrawBuffer& b) {
         const TCell xyz[3] = {{'x', 0x4E}, {'y', 0x4E}, {'z', 0x4E}};
         b.MoveBuf(2, xyz, 0, 3);
       },
       "  xyz |07 07 4E 4E 4E 07 "},
      {"a wide character", [](TDrawBuffer& b) { b.MoveStr(1, "東", 0x1F); },
       " 東+   |07 1F 1F 07 07 07 "},
      {"half of a wide character written over",
       [](TDrawBuffer& b) {
         b.MoveStr(0, "東東", 0x1F);
         b.PutChar(1, 'x');
         b.MoveChar(5, U'日', 0x2E, 1);
       },
       " x東+  |1F 1F 1F 1F 07 2E "},
      {"a wide character cut by the width shown",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(0, "a東b", 0x1F, 2), 2); },
       "a     |1F 1F 07 07 07 07 "},
      {"a text shown from inside a wide character",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(0, "東bc", 0x1F, 3, 1), 3); },
       " bc   |1F 1F 1F 07 07 07 "},
      {"a character of several code points",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveCStr(0, "~e\u0301~x", 0x2070), 2); },
       "e\u0301x    |20 70 07 07 07 07 "},
      {"writes before the row's start are clipped",
       [](TDrawBuffer& b) {
         b.MoveStr(-2, "abc", 0x1F);
         b.MoveCStr(-1, "~de~", 0x2070);
         b.MoveChar(-3, '#', 0x30, 2);
         b.PutChar(-1, '?');
       },
       "e     |20 07 07 07 07 07 "},
      {"a second write over the first",
       [](TDrawBuffer& b) {
         b.MoveChar(0, '.', 0x17, 4);
         b.MoveStr(2, "abc", 0);
       },
       "..abc |17 17 17 17 07 07 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDirtyBuffer b;
    c.Draw(*b);
    EXPECT_EQ(Picture(*b, 0, 6), c.Picture);
  }
}

// What each write puts in a fresh buffer: texts shown from a column and
// for a width, controls as their screen glyphs, single cells, and wide
// characters that a later write cuts, whose broken halves become blanks.
TEST(TDrawBuffer, EachWriteShowsItsColumnsAndLeavesNoHalfCharacter) {
  // A half of a wide character in 0x4E, as a cell taken from a screen holds it.
  const auto half = [](char32_t c, std::uint32_t which) {
    TCell cell(c, 0x4E);
    cell.Glyph = c | which;
    return cell;
  };
  struct TCase {
    const char* Name;
    std::function<void(TDrawBuffer&)> Draw;
    const char* Picture;  // cells 0..5
  };
  const TCase cases[] = {
      {"a text from its third column",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "abcdef", 0x1F, 3, 2), 3); },
       " cde  |07 1F 1F 1F 07 07 "},
      {"an ASCII text in a width, from a cell inside the row",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(2, "abcdef", 0x1F, 3), 3); },
       "  abc |07 07 1F 1F 1F 07 "},
      {"a text from a column beyond its end",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "ab", 0x1F, 4, 5), 0); },
       "      |07 07 07 07 07 07 "},
      {"a text from a column, keeping the attributes",
       [](TDrawBuffer& b) {
         b.MoveChar(0, '.', 0x17, 6);
         EXPECT_EQ(b.MoveStr(0, "abcd", 0, 2, 1), 2);
       },
       "bc....|17 17 17 17 17 17 "},
      {"a text of non-ASCII from a column",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(0, "äöüß", 0x1F, 2, 1), 2); },
       "öü    |1F 1F 07 07 07 07 "},
      {"a text from a column, cut inside a wide character",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(0, "ab東c", 0x1F, 2, 1), 2); },
       "b     |1F 1F 07 07 07 07 "},
      {"a text of combined characters from a column",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "xe\u0301y\u0308z", 0x1F, 2, 1), 2); },
       " e\u0301y\u0308   |07 1F 1F 07 07 07 "},
      {"a text in no width", [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "abc", 0x1F, 0), 0); },
       "      |07 07 07 07 07 07 "},
      {"a text in a negative width",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "äbc", 0x1F, -3), 0); },
       "      |07 07 07 07 07 07 "},
      {"ASCII, then a letter of two bytes",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "abé", 0x1F), 3); },
       " abé  |07 1F 1F 1F 07 07 "},
      {"ASCII, then an accent on its last letter",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(2, "ae\u0301x", 0x1F), 3); },
       "  ae\u0301x |07 07 1F 1F 1F 07 "},
      {"ASCII, then a wide character",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "ab東", 0x1F), 4); },
       " ab東+ |07 1F 1F 1F 1F 07 "},
      {"a wide character, then a letter of two bytes",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(1, "東é", 0x1F), 3); },
       " 東+é  |07 1F 1F 1F 07 07 "},
      {"ASCII, then a byte that starts no character",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(0, "a\x80", 0x1F), 2); },
       "a\uFFFD    |1F 1F 07 07 07 07 "},
      {"DEL and a control", [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(0, "a\x7F\x01", 0x1F), 3); },
       "a⌂☺   |1F 1F 1F 07 07 07 "},
      {"DEL first, and before a letter of two bytes",
       [](TDrawBuffer& b) { EXPECT_EQ(b.MoveStr(0, "\x7F\x7Fé", 0x1F), 3); },
       "⌂⌂é   |1F 1F 1F 07 07 07 "},
      {"DEL keeping the attributes",
       [](TDrawBuffer& b) {
         b.MoveChar(0, '.', 0x17, 3);
         b.MoveStr(1, "\x7F", 0);
       },
       ".⌂.   |17 17 17 07 07 07 "},
      {"DEL as a character repeated and put",
       [](TDrawBuffer& b) {
         b.MoveChar(0, 0x7F, 0x1F, 2);
         b.PutChar(3, 0x7F);
       },
       "⌂⌂ ⌂  |1F 1F 07 07 07 07 "},
      {"an attribute in the first cell",
       [](TDrawBuffer& b) {
         b.PutAttribute(0, 0x4F);
         b.PutAttribute(-1, 0x2E);
       },
       "      |4F 07 07 07 07 07 "},
      {"a wide character put, keeping the attribute",
       [](TDrawBuffer& b) {
         b.MoveChar(0, '.', 0x17, 6);
         b.PutAttribute(1, 0x4E);
         b.PutChar(1, U'東');
       },
       ".東+...|17 4E 4E 17 17 17 "},
      {"a wide character put on the second half of another",
       [](TDrawBuffer& b) {
         b.MoveStr(0, "東東東", 0x1F);
         b.PutChar(1, U'日');
       },
       " 日+ 東+|1F 1F 1F 1F 1F 1F "},
      {"a character of no width put: a blank",
       [](TDrawBuffer& b) {
         b.MoveStr(0, "東ab", 0x1F);
         b.PutChar(2, U'\u0301');
         b.PutChar(0, 'x');
       },
       "x  b  |1F 1F 1F 1F 07 07 "},
      {"a wide character keeping the attributes",
       [](TDrawBuffer& b) {
         b.MoveChar(0, '.', 0x17, 6);
         EXPECT_EQ(b.MoveStr(1, "東", 0), 2);
       },
       ".東+...|17 17 17 17 17 17 "},
      {"a text that ends on the first half of a wide character",
       [](TDrawBuffer& b) {
         b.MoveStr(0, "東東東", 0x1F);
         b.MoveStr(0, "abc", 0x2E);
       },
       "abc 東+|2E 2E 2E 1F 1F 1F "},
      {"a text that ends there keeping the attributes",
       [](TDrawBuffer& b) {
         b.MoveStr(0, "東東東", 0x1F);
         b.MoveStr(1, "ä", 0);
       },
       " ä東+東+|1F 1F 1F 1F 1F 1F "},
      // The half left inside is a blank even where the cell after it holds
      // the second half of that very character, from an earlier write.
      {"a wide character cut by the width shown, over the same one",
       [](TDrawBuffer& b) {
         b.MoveStr(2, "日", 0x1F);
         EXPECT_EQ(b.MoveStr(2, "日", 0x2E, 1), 1);
       },
       "      |07 07 2E 1F 07 07 "},
      {"a wide character repeated into an odd count, over the same one",
       [](TDrawBuffer& b) {
         b.MoveStr(2, "日", 0x1F);
         b.MoveChar(0, U'日', 0x2E, 3);
       },
       "日+    |2E 2E 2E 1F 07 07 "},
      {"a highlighted text over the second half of a wide character",
       [](TDrawBuffer& b) {
         b.MoveStr(0, "東東", 0x1F);
         EXPECT_EQ(b.MoveCStr(1, "~x~", 0x2070), 1);
       },
       " x東+  |1F 20 1F 1F 07 07 "},
      {"cells from the second half of a wide one",
       [&](TDrawBuffer& b) {
         const TCell src[3] = {half(U'東', TCell::Trail), {'x', 0x4E}, {'y', 0x4E}};
         b.MoveBuf(1, src, 0, 3);
       },
       "  xy  |07 4E 4E 4E 07 07 "},
      {"cells that end on the first half of a wide one",
       [&](TDrawBuffer& b) {
         const TCell src[3] = {{'x', 0x4E}, half(U'日', TCell::Wide), half(U'日', TCell::Trail)};
         b.MoveBuf(0, src, 0x30, 2);
       },
       "x     |30 30 07 07 07 07 "},
      {"cells cut by the row's start",
       [&](TDrawBuffer& b) {
         const TCell src[3] = {half(U'日', TCell::Wide), half(U'日', TCell::Trail), {'z', 0x4E}};
         b.MoveBuf(-1, src, 0, 3);
       },
       " z    |4E 4E 07 07 07 07 "},
      {"whole wide cells over halves of others",
       [&](TDrawBuffer& b) {
         b.MoveStr(0, "東東東", 0x1F);
         const TCell src[2] = {half(U'日', TCell::Wide), half(U'日', TCell::Trail)};
         b.MoveBuf(1, src, 0, 2);
       },
       " 日+ 東+|1F 4E 4E 1F 1F 1F "},
      {"cells whose halves are of two characters",
       [&](TDrawBuffer& b) {
         b.MoveStr(0, "東東東", 0x1F);
         const TCell src[1] = {half(U'日', TCell::Trail)};
         b.MoveBuf(1, src, 0, 1);
       },
       "  東+東+|1F 4E 1F 1F 1F 1F "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDirtyBuffer b;
    c.Draw(*b);
    EXPECT_EQ(Picture(*b, 0, 6), c.Picture);
  }
}

// The cells hold a control as the glyph it is shown as, never the control
// itself, by every write that takes characters.
TEST(TDrawBuffer, ControlsAreHeldAsTheirScreenGlyphs) {
  const struct {
    const char* Name;
    std::function<void(TDrawBuffer&)> Draw;
  } cases[] = {
      {"a text of DEL alone", [](TDrawBuffer& b) { b.MoveStr(1, "\x7F", 0x1F); }},
      {"DEL after ASCII", [](TDrawBuffer& b) { b.MoveStr(0, "a\x7F", 0x1F); }},
      {"DEL keeping the attribute", [](TDrawBuffer& b) { b.MoveStr(1, "\x7F", 0); }},
      {"DEL before a letter of two bytes",
       [](TDrawBuffer& b) { b.MoveStr(1, "\x7F\u00E9", 0x1F); }},
      {"DEL highlighted", [](TDrawBuffer& b) { b.MoveCStr(0, "a~\x7F~", 0x2070); }},
      {"DEL repeated", [](TDrawBuffer& b) { b.MoveChar(1, 0x7F, 0x1F, 1); }},
      {"DEL repeated keeping the attribute", [](TDrawBuffer& b) { b.MoveChar(1, 0x7F, 0, 1); }},
      {"DEL put", [](TDrawBuffer& b) { b.PutChar(1, 0x7F); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDirtyBuffer b;
    c.Draw(*b);
    EXPECT_EQ(b->Cells(2)[1].Char(), U'\u2302');
  }
}

// A byte that starts no character (here the lowest such, 0x80) is held as
// the replacement character, never as the C1 control of its value, by
// every way a text is drawn.
TEST(TDrawBuffer, AByteThatStartsNoCharacterIsHeldAsTheReplacementCharacter) {
  const struct {
    const char* Name;
    std::function<void(TDrawBuffer&)> Draw;
  } cases[] = {
      {"alone", [](TDrawBuffer& b) { b.MoveStr(1, "\x80", 0x1F); }},
      {"after ASCII", [](TDrawBuffer& b) { b.MoveStr(0, "a\x80", 0x1F); }},
      {"before ASCII",
       [](TDrawBuffer& b) {
         b.MoveStr(1,
                   "\x80"
                   "a",
                   0x1F);
       }},
      {"keeping the attribute", [](TDrawBuffer& b) { b.MoveStr(1, "\x80", 0); }},
      {"from a column", [](TDrawBuffer& b) { b.MoveStr(0, "ab\x80", 0x1F, 2, 1); }},
      {"highlighted", [](TDrawBuffer& b) { b.MoveCStr(0, "a~\x80~", 0x2070); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDirtyBuffer b;
    c.Draw(*b);
    EXPECT_EQ(b->Cells(2)[1].Char(), U'\uFFFD');
  }
}

// A copy of a text whose last byte is the last readable one: the page after
// it may not be touched, so a read past the text's end stops the test
// binary in any build, not only in the sanitizer build.
class TGuardedText {
 public:
  explicit TGuardedText(std::string_view s) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    Size = (s.size() / page + 2) * page;
    void* m = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("no memory for a guarded text");
    Map = static_cast<char*>(m);
    if (mprotect(Map + Size - page, page, PROT_NONE) != 0) {
      munmap(Map, Size);
      throw std::runtime_error("the guard page could not be made");
    }
    char* at = Map + Size - page - s.size();
    std::copy(s.begin(), s.end(), at);
    Text = std::string_view(at, s.size());
  }
  ~TGuardedText() { munmap(Map, Size); }
  TGuardedText(const TGuardedText&) = delete;
  TGuardedText& operator=(const TGuardedText&) = delete;
  std::string_view Text;

 private:
  char* Map = nullptr;
  std::size_t Size = 0;
};

// A text is read within its own bytes only, by every way a text is drawn:
// here it ends where its memory ends, on the heap (which the sanitizer
// build watches) and before a page that may not be read.
TEST(TDrawBuffer, ReadsATextWithinItsBytes) {
  const struct {
    const char* Name;
    std::function<void(TDrawBuffer&, std::string_view)> Draw;
    const char* Picture;  // cells 0..3
  } cases[] = {
      {"from its first column", [](TDrawBuffer& b, std::string_view s) { b.MoveStr(0, s, 0x1F); },
       "ab  |1F 1F 07 07 "},
      {"from its second column",
       [](TDrawBuffer& b, std::string_view s) { b.MoveStr(0, s, 0x1F, 4, 1); },
       "b   |1F 07 07 07 "},
      {"keeping the attributes", [](TDrawBuffer& b, std::string_view s) { b.MoveStr(1, s, 0); },
       " ab |07 07 07 07 "},
      {"from before the row's start",
       [](TDrawBuffer& b, std::string_view s) { b.MoveStr(-1, s, 0x1F); }, "b   |1F 07 07 07 "},
      {"highlighted", [](TDrawBuffer& b, std::string_view s) { b.MoveCStr(0, s, 0x2070); },
       "ab  |70 70 07 07 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto bytes = std::make_unique<char[]>(2);
    bytes[0] = 'a';
    bytes[1] = 'b';
    TDirtyBuffer b;
    c.Draw(*b, std::string_view(bytes.get(), 2));
    EXPECT_EQ(Picture(*b, 0, 4), c.Picture);
    const TGuardedText guarded("ab");
    TDirtyBuffer g;
    c.Draw(*g, guarded.Text);
    EXPECT_EQ(Picture(*g, 0, 4), c.Picture);
  }
}

// The same for a text whose last character is a letter of two bytes, which
// the buffer reads by the general way.
TEST(TDrawBuffer, ReadsATextEndingInALetterOfTwoBytesWithinItsBytes) {
  const struct {
    const char* Name;
    std::function<void(TDrawBuffer&, std::string_view)> Draw;
    const char* Picture;  // cells 0..3
  } cases[] = {
      {"from its first column", [](TDrawBuffer& b, std::string_view s) { b.MoveStr(0, s, 0x1F); },
       "aé  |1F 1F 07 07 "},
      {"from its second column",
       [](TDrawBuffer& b, std::string_view s) { b.MoveStr(0, s, 0x1F, 4, 1); },
       "é   |1F 07 07 07 "},
      {"keeping the attributes", [](TDrawBuffer& b, std::string_view s) { b.MoveStr(1, s, 0); },
       " aé |07 07 07 07 "},
      {"highlighted", [](TDrawBuffer& b, std::string_view s) { b.MoveCStr(0, s, 0x2070); },
       "aé  |70 70 07 07 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TGuardedText guarded("aé");
    TDirtyBuffer b;
    c.Draw(*b, guarded.Text);
    EXPECT_EQ(Picture(*b, 0, 4), c.Picture);
  }
}

// A text drawn up to the row's end: its cells to the last, the rest of it
// dropped, the columns of the whole text returned, by either way a
// highlighted text is drawn.
TEST(TDrawBuffer, AHighlightedTextFillsTheRowToItsLastCell) {
  constexpr int kMax = TDrawBuffer::MaxWidth, kLast = kMax - 1;
  const struct {
    const char* Text;
    const char* Picture;  // the last three cells
  } ends[] = {{"~a~bcd", " ab|07 20 70 "}, {"~ä~bcd", " äb|07 20 70 "}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.Text);
    TDirtyBuffer b;
    EXPECT_EQ(b->MoveCStr(kLast - 1, e.Text, 0x2070), 4);
    EXPECT_EQ(Picture(*b, kLast - 2, 3), e.Picture);
    EXPECT_EQ(b->Cells(kMax + 1)[kLast].Char(), U'b');
  }
  // As wide as the row, from its first cell.
  std::string row(static_cast<std::size_t>(kMax), 'r');
  row[0] = '~';
  row[2] = '~';
  TDirtyBuffer b;
  EXPECT_EQ(b->MoveCStr(0, row, 0x2070), kMax - 2);
  EXPECT_EQ(Picture(*b, 0, 2), "rr|20 70 ");
  EXPECT_EQ(Picture(*b, kMax - 4, 4), "rr  |70 70 07 07 ");
  row += "rrrr";
  EXPECT_EQ(b->MoveCStr(0, row, 0x2070), kMax + 2);
  EXPECT_EQ(Picture(*b, kLast - 1, 2), "rr|70 70 ");
  // What lies beyond the row was never held: a copy takes the row alone.
  const TDrawBuffer copy(*b);
  EXPECT_EQ(Picture(copy, kLast - 1, 2), "rr|70 70 ");
}

TEST(TDrawBuffer, EndsAtTheLastCellAndCopiesOnlyWhatItHolds) {
  TDirtyBuffer b;
  constexpr int kLast = TDrawBuffer::MaxWidth - 1;
  b->MoveStr(kLast - 1, "abcd", 0x1F);
  b->MoveCStr(kLast, "~xy~", 0x2070);
  b->MoveChar(kLast, 0, 0x30, 5);
  b->PutChar(kLast + 1, '!');
  EXPECT_EQ(Picture(*b, kLast - 2, 3), " ax|07 1F 30 ");
  // Reading more than the row holds reads the row.
  EXPECT_EQ(b->Cells(TDrawBuffer::MaxWidth + 10)[kLast].Char(), U'x');
  // A wide character has no room in the last cell: a blank.
  b->MoveStr(kLast, "東", 0x1F);
  EXPECT_EQ(Picture(*b, kLast, 1), " |1F ");

  TDirtyBuffer partial;
  partial->MoveStr(1, "ab", 0x1F);
  const TDrawBuffer copy(*partial);
  EXPECT_EQ(Picture(copy, 0, 5), " ab  |07 1F 1F 07 07 ");
  TDirtyBuffer assigned;
  assigned->MoveChar(0, '#', 0x30, 8);
  *assigned = *partial;
  EXPECT_EQ(Picture(*assigned, 0, 5), " ab  |07 1F 1F 07 07 ");
}

// Rows wider than the cells the buffer holds itself move to the heap as
// they are reached: what was written stays, the gaps read as blanks, a wide
// character may straddle the old end, and copies hold the whole row.
TEST(TDrawBuffer, GrowsToTheWidestRowKeepingWhatItHolds) {
  constexpr int kIn = TDrawBuffer::InlineWidth, kLast = TDrawBuffer::MaxWidth - 1;
  const TCell source[3] = {{'p', 0x4F}, {'q', 0x4F}, {'r', 0x4F}};
  const struct {
    int From, Count;
    std::string Picture;
  } want[] = {
      {0, 4, " ab |07 1F 1F 07 "},
      {kIn - 2, 4, " 東+ |07 1F 1F 07 "},
      {kIn + 100, 6, " pqrA |07 4F 4F 4F 2E 07 "},
      {kIn + 2000, 4, " ##b|07 30 30 17 "},
      {kLast - 1, 2, " z|07 07 "},
  };
  TDirtyBuffer b;
  b->MoveStr(1, "ab", 0x1F);
  b->MoveStr(kIn - 1, "東", 0x1F);
  b->MoveBuf(kIn + 101, source, 0, 3);
  b->MoveCStr(kIn + 104, "~A~", 0x2E17);
  b->MoveChar(kIn + 2001, '#', 0x30, 2);
  b->MoveStr(kIn + 2003, "b", 0x17);
  b->PutChar(kLast, 'z');
  const TDrawBuffer copy(*b);
  TDirtyBuffer small, regrown;
  small->MoveStr(0, "s", 0x07);
  *small = *b;
  regrown->MoveChar(0, '#', 0x30, kLast + 1);
  *regrown = copy;
  for (const auto& w : want) {
    SCOPED_TRACE(w.From);
    EXPECT_EQ(Picture(*b, w.From, w.Count), w.Picture);
    EXPECT_EQ(Picture(copy, w.From, w.Count), w.Picture);
    EXPECT_EQ(Picture(*small, w.From, w.Count), w.Picture);
    EXPECT_EQ(Picture(*regrown, w.From, w.Count), w.Picture);
  }
  // A row a screen wide, written at once, reads back whole.
  TDrawBuffer row;
  row.MoveChar(0, U'░', 0x17, TDrawBuffer::MaxWidth);
  const TCell* cells = row.Cells(TDrawBuffer::MaxWidth);
  EXPECT_EQ(cells[kLast].Char(), U'░');
  EXPECT_EQ(cells[kLast].Attr, 0x17);
}

// Each growth gives back the room it outgrew: a row grown again and again
// leaves nothing behind once the buffer is gone.
TEST(TDrawBuffer, GivesBackTheRoomItOutgrows) {
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const std::size_t before = inUse();
  {
    TDrawBuffer b;
    for (int room = TDrawBuffer::InlineWidth; room < TDrawBuffer::MaxWidth; room *= 2)
      b.PutChar(room, 'x');
    EXPECT_EQ(b.Cells(TDrawBuffer::MaxWidth)[TDrawBuffer::InlineWidth].Char(), U'x');
  }
  EXPECT_EQ(inUse(), before);
}

// A row of up to InlineWidth cells, the common case, never touches the
// heap, whatever width a write is allowed (MoveStr's default is MaxWidth);
// the first cell beyond takes one allocation.
TEST(TDrawBuffer, RowsUpToItsOwnCellsNeedNoAllocation) {
  constexpr int kIn = TDrawBuffer::InlineWidth;
  const TCell source[4] = {{'a', 0x07}, {'b', 0x07}, {'c', 0x07}, {'d', 0x07}};
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not counted here";
  const std::uint64_t before = tvtest::AllocCount();
  {
    TDrawBuffer b;
    b.MoveStr(0, "Łódź 東京", 0x1F);
    b.MoveStr(kIn - 3, "abc", 0x1F);
    b.MoveStr(kIn - 8, "abcdefgh", 0);
    b.MoveCStr(kIn - 5, "~A~lt-X", 0x2070);
    b.MoveCStr(kIn - 8, "~Ä~ndern", 0x2070);
    b.MoveChar(0, U'░', 0x17, kIn);
    b.MoveBuf(kIn - 4, source, 0, 4);
    b.PutChar(kIn - 1, 'z');
    b.PutAttribute(kIn - 1, 0x70);
    const TDrawBuffer copy(b);
    EXPECT_EQ(copy.Cells(kIn)[kIn - 1].Char(), U'z');
  }
  EXPECT_EQ(tvtest::AllocCount() - before, 0u);
  {
    TDrawBuffer b;
    b.MoveChar(0, ' ', 0x07, kIn + 1);
    EXPECT_EQ(tvtest::AllocCount() - before, 1u);
  }
}

// A view that writes part of a buffer and then the whole width shows what
// it wrote and blanks, on every row it writes, by WriteLine and WriteBuf.
TEST(TDrawBuffer, AViewShowsExactlyWhatItWroteAndBlanksElsewhere) {
  class TPartial : public TView {
   public:
    explicit TPartial(TRect r) : TView(r) {}
    void Draw() override {
      TDirtyBuffer b;
      b->MoveStr(1, "ab", 0x1F);
      b->PutAttribute(4, 0x2E);
      WriteLine(0, 0, 6, 2, *b);
      // Two rows of three from one buffer.
      TDirtyBuffer block;
      block->MoveStr(0, "cd", 0x1F);
      block->PutChar(4, 'e');
      WriteBuf(0, 2, 3, 2, *block);
    }
  };
  tvtest::THeadlessEnv env(8, 4);
  TProgram& app = env.Start<TBareProgram>();
  app.Insert(new TPartial(TRect(0, 0, 6, 4)));
  env.Flush();
  std::string cells, attrs;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      cells += static_cast<char>(env.Term().At(x, y).Char());
      attrs += std::to_string(env.Term().At(x, y).Attr) + " ";
    }
  EXPECT_EQ(cells,
            " ab   "
            " ab   "
            "cd    "
            " e    ");
  EXPECT_EQ(attrs,
            "7 31 31 7 46 7 "
            "7 31 31 7 46 7 "
            "31 31 7 7 7 7 "
            "7 7 7 7 7 7 ");
}

}  // namespace
