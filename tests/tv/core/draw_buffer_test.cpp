// SPDX-License-Identifier: MIT
// The draw buffer makes its cells as they are used: every cell read is one
// that was written, or a blank, never what the memory held before.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <string>

#include "tests/tv/core/view_fixture.h"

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

// The characters, then the attributes in hex, of cells [from, from + n).
std::string Picture(const TDrawBuffer& b, int from, int n) {
  const TCell* cells = b.Cells(from + n);
  std::string text, attrs;
  for (int i = from; i < from + n; ++i) {
    text += static_cast<char>(cells[i].Ch);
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
      {"bytes without attributes after a gap", [](TDrawBuffer& b) { b.MoveBuf(2, "xyz", 0, 3); },
       "  xyz |07 07 07 07 07 07 "},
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

TEST(TDrawBuffer, EndsAtTheLastCellAndCopiesOnlyWhatItHolds) {
  TDirtyBuffer b;
  constexpr int kLast = TDrawBuffer::MaxWidth - 1;
  b->MoveStr(kLast - 1, "abcd", 0x1F);
  b->MoveCStr(kLast, "~xy~", 0x2070);
  b->MoveChar(kLast, 0, 0x30, 5);
  b->PutChar(kLast + 1, '!');
  EXPECT_EQ(Picture(*b, kLast - 2, 3), " ax|07 1F 30 ");
  // Reading more than the row holds reads the row.
  EXPECT_EQ(b->Cells(TDrawBuffer::MaxWidth + 10)[kLast].Ch, 'x');

  TDirtyBuffer partial;
  partial->MoveStr(1, "ab", 0x1F);
  const TDrawBuffer copy(*partial);
  EXPECT_EQ(Picture(copy, 0, 5), " ab  |07 1F 1F 07 07 ");
  TDirtyBuffer assigned;
  assigned->MoveChar(0, '#', 0x30, 8);
  *assigned = *partial;
  EXPECT_EQ(Picture(*assigned, 0, 5), " ab  |07 1F 1F 07 07 ");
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
      cells += static_cast<char>(env.Term().At(x, y).Ch);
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
