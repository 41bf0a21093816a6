// SPDX-License-Identifier: MIT
// Wide and combined characters on the screen: a wide one takes two cells,
// and wherever something cuts it (the view's edge, its owner's, a view in
// front, a window's edge) the half left over shows a blank; a character of
// several code points fills one cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/tv/core/view_fixture.h"
#include "tv/core/window.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using tvtest::TBareProgram;

// Writes its text on its first row, in one attribute.
class TText : public TView {
 public:
  TText(TRect r, std::string text) : TView(r), Text(std::move(text)) {}
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, ' ', 0x1F, Size.X);
    b.MoveStr(0, Text, 0x1F);
    WriteLine(0, 0, Size.X, 1, b);
  }
  std::string Text;
};

// Every wide character on the screen is whole: a first half followed by
// its second, and no second half alone. "" when so.
std::string HalfCharacters(const tvtest::THeadlessBackend& t) {
  std::string out;
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const term::TCell& c = t.At(x, y);
      const bool pairs = x + 1 < t.Width() && t.At(x + 1, y).IsTrail();
      if ((c.IsWide() && !pairs) || (c.IsTrail() && (x == 0 || !t.At(x - 1, y).IsWide())))
        out += std::to_string(x) + "," + std::to_string(y) + " ";
    }
  return out;
}

TEST(WideCharacters, ACutHalfIsABlankWhateverCutsIt) {
  struct TCase {
    const char* Name;
    std::function<void(TProgram&)> Build;
    const char* Row;  // row 0 of a 10-cell screen, from column From
    int From = 0;
  };
  const TCase cases[] = {
      {"whole", [](TProgram& a) { a.Insert(new TText(TRect(0, 0, 10, 1), "ab東c")); },
       "ab東c     "},
      {"the view's right edge",
       [](TProgram& a) { a.Insert(new TText(TRect(0, 0, 4, 1), "abc東")); }, "abc       "},
      {"the owner's left edge",
       [](TProgram& a) {
         auto* g = new TGroup(TRect(2, 0, 10, 1));
         g->Insert(new TText(TRect(-1, 0, 6, 1), "東ab"));
         a.Insert(g);
       },
       "   ab    "
       " "},
      {"a view in front, drawn after",
       [](TProgram& a) {
         a.Insert(new TText(TRect(0, 0, 6, 1), "東東東"));
         a.Insert(new TText(TRect(1, 0, 3, 1), "xy"));
       },
       " xy 東    "},
      {"a view in front, there before the one behind draws",
       [](TProgram& a) {
         auto* back = new TText(TRect(0, 0, 6, 1), "");
         a.Insert(back);
         a.Insert(new TText(TRect(1, 0, 3, 1), "xy"));
         back->Text = "東東東";
         back->DrawView();
       },
       " xy 東    "},
      {"a window's edge",
       [](TProgram& a) {
         auto* w = new TWindow(TRect(0, 0, 8, 1), "", 0);
         w->Insert(new TText(TRect(1, 0, 12, 1), "ab東東東"));
         a.Insert(w);
       },
       "ab東東   ", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(10, 1);
    TProgram& app = env.Start<TBareProgram>();
    c.Build(app);
    env.Flush();
    EXPECT_EQ(tvtest::RowText(env.Term(), 0, c.From), c.Row);
    EXPECT_EQ(HalfCharacters(env.Term()), "");
  }
}

TEST(WideCharacters, ACharacterOfSeveralCodePointsTakesOneCell) {
  tvtest::THeadlessEnv env(10, 1);
  TProgram& app = env.Start<TBareProgram>();
  // e with a combining accent; a thumb with a skin tone, which terminals lay
  // out as two wide characters; a ZWJ family, one wide character.
  app.Insert(new TText(TRect(0, 0, 10, 1),
                       "e\u0301x\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467"));
  env.Flush();
  char buf[4];
  const auto text = [&](int x) { return std::string(term::CellText(env.Term().At(x, 0), buf)); };
  EXPECT_EQ(text(0), "e\u0301");
  EXPECT_EQ(text(1), "x");
  EXPECT_EQ(text(2), "\U0001F44D");
  EXPECT_TRUE(env.Term().At(2, 0).IsWide());
  EXPECT_TRUE(env.Term().At(3, 0).IsTrail());
  EXPECT_EQ(text(4), "\U0001F3FD");
  EXPECT_EQ(text(6), "\U0001F468\u200D\U0001F469\u200D\U0001F467");
  EXPECT_TRUE(env.Term().At(7, 0).IsTrail());
  EXPECT_EQ(text(8), " ");
  EXPECT_EQ(HalfCharacters(env.Term()), "");
}

// A change to one half of a wide character sends the whole character, so
// that a terminal never gets half of one.
TEST(WideCharacters, AreSentWholeWhenOneHalfChanges) {
  tvtest::THeadlessEnv env(6, 1);
  TProgram& app = env.Start<TBareProgram>();
  auto* v = new TText(TRect(0, 0, 6, 1), "a東b");
  app.Insert(v);
  env.Flush();
  const std::uint64_t before = env.Term().CellsDrawn;
  // The second half alone takes another attribute.
  v->Text = "a東b";
  TDrawBuffer b;
  b.MoveChar(0, ' ', 0x1F, 6);
  b.MoveStr(0, v->Text, 0x1F);
  b.PutAttribute(2, 0x4E);
  v->WriteLine(0, 0, 6, 1, b);
  env.Flush();
  EXPECT_EQ(env.Term().CellsDrawn, before + 2);
  EXPECT_EQ(HalfCharacters(env.Term()), "");
}

}  // namespace
