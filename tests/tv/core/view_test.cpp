// SPDX-License-Identifier: MIT
// Palettes through owners, clipping of writes, shadows and the screen output.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/tv/core/view_fixture.h"
#include "tv/core/screen.h"
#include "tv/term/headless.h"

namespace {

using namespace tv;

using tvtest::TBareProgram;
using tvtest::TFill;

class TPaletted : public TGroup {
 public:
  TPaletted(TRect r, TPalette p) : TGroup(r), Pal(p) {}
  PPalette GetPalette() const override { return &Pal; }
  TPalette Pal;
};

class TPalView : public TView {
 public:
  TPalView(TPalette p) : TView(TRect(0, 0, 1, 1)), Pal(p) {}
  PPalette GetPalette() const override { return &Pal; }
  TPalette Pal;
};

TEST(TViewColor, MapsThroughEveryOwnersPaletteUpToTheApplication) {
  tvtest::THeadlessEnv env(20, 5);
  TProgram& app = env.Start<TBareProgram>();
  // view entry 2 -> group entry 3 -> program entry 34 = 0x7A (frame icon).
  auto* g = new TPaletted(TRect(0, 0, 5, 5), TPalette{1, 1, 34});
  auto* v = new TPalView(TPalette{9, 3});
  g->Insert(v);
  app.Insert(g);
  EXPECT_EQ(v->GetColor(2), 0x7A);
  EXPECT_EQ(v->GetColor(0x0202), (0x7A << 8) | 0x7A);
  // Out of range anywhere on the way is an error colour, not a wild read.
  EXPECT_EQ(v->GetColor(3), TView::ErrorAttr);
  EXPECT_EQ(v->GetColor(1), TView::ErrorAttr);  // group has no entry 9
  // A view without a palette passes colours through unchanged.
  auto* plain = new TView(TRect(0, 0, 1, 1));
  g->Insert(plain);
  EXPECT_EQ(plain->GetColor(3), 0x7A);
}

TEST(TViewDraw, WritesLandOnlyWhereTheViewIsVisible) {
  tvtest::THeadlessEnv env(12, 4);
  TProgram& app = env.Start<TBareProgram>();
  auto* g = new TGroup(TRect(1, 0, 11, 3));
  auto* back = new TFill(TRect(0, 0, 8, 3), 'b', 0x17);
  auto* front = new TFill(TRect(3, 1, 6, 2), 'f', 0x2F);
  // Part of it lies outside the group: clipped there.
  auto* wide = new TFill(TRect(7, 2, 20, 3), 'w', 0x4E);
  g->Insert(back);
  g->Insert(front);
  g->Insert(wide);
  app.Insert(g);
  back->DrawView();  // redrawn behind the others: must not touch them
  env.Flush();
  EXPECT_EQ(tvtest::RowText(env.Term(), 0), " bbbbbbbb   ");
  EXPECT_EQ(tvtest::RowText(env.Term(), 1), " bbbfffbb   ");
  EXPECT_EQ(tvtest::RowText(env.Term(), 2), " bbbbbbbwww ");
  EXPECT_EQ(tvtest::RowText(env.Term(), 3), "            ");
  EXPECT_EQ(env.Term().At(4, 1).Attr, 0x2F);

  // Views with no owner, or hidden ones, draw nothing.
  TFill orphan(TRect(0, 0, 5, 1), 'o', 0x70);
  orphan.DrawView();
  orphan.Draw();
  front->Hide();
  front->Draw();
  env.Flush();
  EXPECT_EQ(tvtest::RowText(env.Term(), 1), " bbbbbbbb   ");
  EXPECT_EQ(tvtest::RowText(env.Term(), 0), " bbbbbbbb   ");
}

TEST(TViewDraw, ShadowDarkensTheCellsBelowAndRight) {
  tvtest::THeadlessEnv env(8, 4);
  TProgram& app = env.Start<TBareProgram>();
  app.Insert(new TFill(TRect(0, 0, 8, 4), '.', 0x1E));
  auto* box = new TFill(TRect(1, 0, 4, 2), '#', 0x70);
  box->State |= sfShadow;
  app.Insert(box);
  app.Redraw();
  env.Flush();
  EXPECT_EQ(tvtest::RowText(env.Term(), 0), ".###....");
  EXPECT_EQ(tvtest::RowText(env.Term(), 1), ".###....");
  // Characters stay; only their colour changes.
  EXPECT_EQ(tvtest::ShadowRows(env.Term(), 0, 3),
            "--------"
            "----ss--"
            "---sss--");
}

// The cells under a shadow show what the views behind draw there now, never
// what the screen held before: a blank screen, the box's own old place, an
// older picture of the view behind.
TEST(TViewDraw, ShadowShowsWhatTheViewsBehindDrawNow) {
  struct TCase {
    const char* Name;
    std::function<void(TProgram&, TFill& back, TView& box)> Change;
    const char* Text;
    const char* Shadow;
  };
  const TCase cases[] = {
      {"full redraw of a blank screen",
       [](TProgram& app, TFill&, TView&) {
         TProgram::Screen->Resize(8, 4);
         app.Redraw();
       },
       ".###...."
       ".###...."
       "........",
       "--------"
       "----ss--"
       "---sss--"},
      {"the view behind draws anew",
       [](TProgram&, TFill& back, TView&) {
         back.Ch = ',';
         back.DrawView();
       },
       ",###,,,,"
       ",###,,,,"
       ",,,,,,,,",
       "--------"
       "----ss--"
       "---sss--"},
      {"the box moves onto its own shadow's place",
       [](TProgram&, TFill&, TView& box) { box.MoveTo(0, 0); },
       "###....."
       "###....."
       "........",
       "--------"
       "---ss---"
       "--sss---"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(8, 3);
    TProgram& app = env.Start<TBareProgram>();
    // The view behind sits in a group of its own: the shadow reaches into it.
    auto* group = new TGroup(TRect(0, 0, 8, 3));
    auto* back = new TFill(TRect(0, 0, 8, 3), '.', 0x1E);
    group->Insert(back);
    app.Insert(group);
    auto* box = new TFill(TRect(1, 0, 4, 2), '#', 0x70);
    box->State |= sfShadow;
    app.Insert(box);
    env.Flush();
    c.Change(app, *back, *box);
    env.Flush();
    EXPECT_EQ(tvtest::Rows(env.Term(), 0, 3), c.Text);
    EXPECT_EQ(tvtest::ShadowRows(env.Term(), 0, 3), c.Shadow);
  }
}

// A palette of no entries passes every colour on to the owner; a palette of
// one entry maps colour 1 and nothing beyond.
TEST(TViewColor, ShortPalettesPassOnOrMapTheirEntries) {
  struct TCase {
    const char* Name;
    TPalette Pal;
    std::uint8_t Color;
    std::uint8_t Attr;
  };
  // The group maps 1 -> program entry 2 (0x70), 2 -> 10 (0x1A), 3 -> 34 (0x7A).
  const TCase cases[] = {
      {"empty palette, colour 1", TPalette{}, 1, 0x70},
      {"empty palette, colour 3", TPalette{}, 3, 0x7A},
      {"one entry, colour 1", TPalette{3}, 1, 0x7A},
      {"one entry, colour 2 is beyond it", TPalette{3}, 2, TView::ErrorAttr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(20, 5);
    TProgram& app = env.Start<TBareProgram>();
    auto* g = new TPaletted(TRect(0, 0, 5, 5), TPalette{2, 10, 34});
    auto* v = new TPalView(c.Pal);
    g->Insert(v);
    app.Insert(g);
    EXPECT_EQ(v->GetColor(c.Color), c.Attr);
  }
}

TEST(TViewDraw, PlainViewPaintsBlanksInItsFirstColour) {
  tvtest::THeadlessEnv env(8, 3);
  TProgram& app = env.Start<TBareProgram>();
  // Colour 1 of the group is program entry 2.
  auto* g = new TPaletted(TRect(0, 0, 8, 3), TPalette{2, 10});
  g->Insert(new TFill(TRect(0, 0, 8, 3), 'x', 0x1E));
  g->Insert(new TView(TRect(2, 0, 5, 2)));
  app.Insert(g);
  env.Flush();
  EXPECT_EQ(tvtest::Rows(env.Term(), 0, 3),
            "xx   xxx"
            "xx   xxx"
            "xxxxxxxx");
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 5; ++x) EXPECT_EQ(env.Term().At(x, y).Attr, 0x70) << x << "," << y;
}

// Each write changes exactly its own cells of the view (the six columns on
// the left) and no others.
TEST(TViewDraw, EachWriteCoversExactlyItsCells) {
  struct TCase {
    const char* Name;
    std::function<void(TView&)> Write;
    const char* Text;
    TPoint Cell;  // a written cell, and its attribute
    std::uint8_t Attr;
  };
  TDrawBuffer bcd;
  bcd.MoveStr(0, "bcd", 0x1F);
  const TCase cases[] = {
      {"WriteLine of one middle row",
       [&](TView& v) { v.WriteLine(1, 1, 3, 1, bcd); },
       "aaaaaa  "
       "abcdaa  "
       "aaaaaa  ",
       {1, 1},
       0x1F},
      {"WriteLine repeats the row",
       [&](TView& v) { v.WriteLine(0, 1, 3, 2, bcd); },
       "aaaaaa  "
       "bcdaaa  "
       "bcdaaa  ",
       {0, 2},
       0x1F},
      {"WriteChar repeats the character in the mapped colour",
       [](TView& v) { v.WriteChar(2, 2, 'x', 1, 3); },
       "aaaaaa  "
       "aaaaaa  "
       "aaxxxa  ",
       {4, 2},
       0x71},
      {"WriteChar of no character writes blanks",
       [](TView& v) { v.WriteChar(0, 0, 0, 1, 2); },
       "  aaaa  "
       "aaaaaa  "
       "aaaaaa  ",
       {1, 0},
       0x71},
      {"WriteChar is clipped at the view's edge",
       [](TView& v) { v.WriteChar(4, 1, 'x', 2, 5); },
       "aaaaaa  "
       "aaaaxx  "
       "aaaaaa  ",
       {5, 1},
       0x70},
      {"WriteChar of no count writes nothing",
       [](TView& v) { v.WriteChar(0, 0, 'x', 1, 0); },
       "aaaaaa  "
       "aaaaaa  "
       "aaaaaa  ",
       {0, 0},
       0x07},
      {"WriteBuf lays a buffer out row after row",
       [&](TView& v) { v.WriteBuf(1, 0, 2, 2, bcd); },
       "abcaaa  "
       "ad aaa  "
       "aaaaaa  ",
       {2, 1},
       0x07},
      {"WriteBuf of a buffer one column wide",
       [&](TView& v) { v.WriteBuf(5, 0, 1, 2, bcd); },
       "aaaaab  "
       "aaaaac  "
       "aaaaaa  ",
       {5, 1},
       0x1F},
      {"WriteBuf of cells lays them out row after row",
       [&](TView& v) { v.WriteBuf(3, 1, 1, 3, bcd.Cells(3)); },
       "aaaaaa  "
       "aaabaa  "
       "aaacaa  ",
       {3, 2},
       0x1F},
      {"writes of no width or height write nothing",
       [&](TView& v) {
         v.WriteBuf(0, 0, 0, 2, bcd);
         v.WriteBuf(0, 0, 3, 0, bcd);
         v.WriteBuf(0, 0, -1, 2, bcd);
         v.WriteBuf(0, 0, 0, 2, bcd.Cells(3));
         v.WriteLine(0, 0, 0, 2, bcd);
         v.WriteStr(0, 0, "", 1);
       },
       "aaaaaa  "
       "aaaaaa  "
       "aaaaaa  ",
       {0, 0},
       0x07},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(8, 3);
    TProgram& app = env.Start<TBareProgram>();
    auto* v = new TFill(TRect(0, 0, 6, 3), 'a', 0x07);
    app.Insert(v);
    c.Write(*v);
    env.Flush();
    // The bytes themselves: a NUL would look like a blank on the screen.
    std::string cells;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) cells += static_cast<char>(env.Term().At(x, y).Char());
    EXPECT_EQ(cells, c.Text);
    EXPECT_EQ(env.Term().At(c.Cell.X, c.Cell.Y).Attr, c.Attr);
  }
}

// A view is exposed only while it and each owner up to the program are
// visible and have cells: no width or no height at any level means none.
TEST(TViewDraw, ExposedOnlyWithCellsAtEveryLevel) {
  const struct {
    const char* Name;
    TRect Group, View;
    bool Exposed;
  } cases[] = {
      {"cells at both levels", TRect(0, 0, 6, 3), TRect(0, 0, 2, 1), true},
      {"a view of no width", TRect(0, 0, 6, 3), TRect(1, 0, 1, 2), false},
      {"a view of no height", TRect(0, 0, 6, 3), TRect(0, 1, 2, 1), false},
      {"in a group of no width", TRect(2, 0, 2, 3), TRect(0, 0, 2, 1), false},
      {"in a group of no height", TRect(0, 1, 6, 1), TRect(0, 0, 2, 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(8, 3);
    TProgram& app = env.Start<TBareProgram>();
    auto* g = new TGroup(c.Group);
    auto* v = new TFill(c.View, 'a', 0x07);
    g->Insert(v);
    app.Insert(g);
    EXPECT_EQ(v->Exposed(), c.Exposed);
  }
}

// Writes of more rows than the view has, or below its last row, end at
// that row: the owner's row below the view keeps what is there.
TEST(TViewDraw, WritesEndAtTheViewsLastRow) {
  TDrawBuffer bcd;
  bcd.MoveStr(0, "bcdbcd", 0x1F);
  const struct {
    const char* Name;
    std::function<void(TView&)> Write;
    const char* Text;
  } cases[] = {
      {"WriteLine of four rows", [&](TView& v) { v.WriteLine(0, 0, 6, 4, bcd); },
       "bcdbcdzz"
       "bcdbcdzz"
       "zzzzzzzz"},
      {"WriteBuf of four rows", [&](TView& v) { v.WriteBuf(0, 0, 1, 4, bcd); },
       "baaaaazz"
       "caaaaazz"
       "zzzzzzzz"},
      {"WriteBuf of cells, four rows", [&](TView& v) { v.WriteBuf(0, 0, 1, 4, bcd.Cells(4)); },
       "baaaaazz"
       "caaaaazz"
       "zzzzzzzz"},
      {"WriteChar and WriteStr on the row below",
       [](TView& v) {
         v.WriteChar(0, 2, 'x', 1, 6);
         v.WriteStr(0, 2, "xyz", 1);
       },
       "aaaaaazz"
       "aaaaaazz"
       "zzzzzzzz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(8, 3);
    TProgram& app = env.Start<TBareProgram>();
    app.Insert(new TFill(TRect(0, 0, 8, 3), 'z', 0x07));
    auto* v = new TFill(TRect(0, 0, 6, 2), 'a', 0x07);
    app.Insert(v);
    c.Write(*v);
    env.Flush();
    EXPECT_EQ(tvtest::Rows(env.Term(), 0, 3), c.Text);
  }
}

// The shadow is two columns wide right of the view, below its first row,
// and one row deep below it, two columns in: also for the narrowest views.
TEST(TViewDraw, EveryShapeCastsItsShadowAndAnEmptyViewNone) {
  struct TCase {
    const char* Name;
    TRect Box;
    const char* Shadow;
  };
  const TCase cases[] = {
      {"one column", TRect(1, 0, 2, 3),
       "--------"
       "--ss----"
       "--ss----"
       "---s----"},
      {"one row", TRect(1, 1, 4, 2),
       "--------"
       "--------"
       "---sss--"
       "--------"},
      {"one cell", TRect(1, 1, 2, 2),
       "--------"
       "--------"
       "---s----"
       "--------"},
      {"off the left edge", TRect(-2, 0, 1, 3),
       "--------"
       "-ss-----"
       "-ss-----"
       "sss-----"},
      {"off the left edge by more than its width", TRect(-4, 0, -1, 2),
       "--------"
       "s-------"
       "s-------"
       "--------"},
      {"no column", TRect(1, 0, 1, 3),
       "--------"
       "--------"
       "--------"
       "--------"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(8, 4);
    TProgram& app = env.Start<TBareProgram>();
    app.Insert(new TFill(TRect(0, 0, 8, 4), '.', 0x1E));
    auto* box = new TFill(c.Box, '#', 0x70);
    box->State |= sfShadow;
    app.Insert(box);
    app.Redraw();
    env.Flush();
    EXPECT_EQ(tvtest::ShadowRows(env.Term(), 0, 4), c.Shadow);
  }
}

TEST(TViewDraw, TogglingTheShadowRedrawsWhatItFallsOn) {
  tvtest::THeadlessEnv env(8, 3);
  TProgram& app = env.Start<TBareProgram>();
  app.Insert(new TFill(TRect(0, 0, 8, 3), '.', 0x1E));
  auto* box = new TFill(TRect(1, 0, 4, 2), '#', 0x70);
  app.Insert(box);
  env.Flush();
  const std::string none(24, '-');
  ASSERT_EQ(tvtest::ShadowRows(env.Term(), 0, 3), none);
  box->SetState(sfShadow, true);
  env.Flush();
  EXPECT_EQ(tvtest::ShadowRows(env.Term(), 0, 3),
            "--------"
            "----ss--"
            "---sss--");
  box->SetState(sfShadow, false);
  env.Flush();
  EXPECT_EQ(tvtest::ShadowRows(env.Term(), 0, 3), none);
  EXPECT_EQ(tvtest::Rows(env.Term(), 0, 3),
            ".###...."
            ".###...."
            "........");
}

TEST(TScreenOutput, SendsOnlyTheCellsThatChanged) {
  tvtest::THeadlessEnv env(20, 3);
  TProgram& app = env.Start<TBareProgram>();
  auto* v = new TFill(TRect(0, 0, 20, 3), 'x', 0x07);
  app.Insert(v);
  env.Flush();
  const auto before = env.Term().CellsDrawn;
  env.Flush();
  EXPECT_EQ(env.Term().CellsDrawn, before) << "nothing changed, nothing sent";
  v->Ch = 'y';
  v->Size.X = 2;  // narrower: only two cells change
  v->DrawView();
  env.Flush();
  EXPECT_EQ(env.Term().CellsDrawn, before + 2 * 3);
}

// A size beyond the screen's limits (which backends refuse) is cut to them
// rather than allocated: the columns to the widest, then the rows to the
// cells there may be.
TEST(TScreenOutput, KeepsItsSizeWithinTheLimits) {
  term::THeadlessBackend backend(10, 10);
  TScreen screen(backend);
  const struct {
    int W, H, WantW, WantH;
  } cases[] = {
      {5000, 25, 5000, 25},
      {0, -3, 1, 1},
      {100000, 2, term::MaxColumns, 2},
      {term::MaxColumns, term::MaxRows, term::MaxColumns,
       static_cast<int>(term::MaxCells / term::MaxColumns)},
      {1, 1 << 30, 1, term::MaxRows},
  };
  for (const auto& c : cases) {
    screen.Resize(c.W, c.H);
    EXPECT_EQ(screen.Width(), c.WantW) << c.W << "x" << c.H;
    EXPECT_EQ(screen.Height(), c.WantH) << c.W << "x" << c.H;
  }
}

}  // namespace
