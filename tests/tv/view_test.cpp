// SPDX-License-Identifier: MIT
// Palettes through owners, clipping of writes, shadows and the screen output.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/headless_env.h"
#include "tv/group.h"

namespace {

using namespace tv;

// A program with no desktop, menu or status line: the views under test are
// the only ones on the screen.
struct TBareProgram : TProgram {
  TBareProgram() : TProgram(TProgInit{nullptr, nullptr, nullptr}) {}
};

class TFill : public TView {
 public:
  TFill(TRect r, char c, std::uint8_t attr) : TView(r), Ch(c), Attr(attr) {}
  void Draw() override {
    ++Draws;
    TDrawBuffer b;
    b.MoveChar(0, Ch, Attr, Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
  }
  char Ch;
  std::uint8_t Attr;
  int Draws = 0;
};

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
  std::string attrs;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x)
      attrs += env.Term().At(x, y).Attr == TScreen::ShadowAttr ? 's' : '-';
  EXPECT_EQ(attrs,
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
    std::string text, shadow;
    for (int y = 0; y < 3; ++y) {
      text += tvtest::RowText(env.Term(), y);
      for (int x = 0; x < 8; ++x)
        shadow += env.Term().At(x, y).Attr == TScreen::ShadowAttr ? 's' : '-';
    }
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(shadow, c.Shadow);
  }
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

}  // namespace
