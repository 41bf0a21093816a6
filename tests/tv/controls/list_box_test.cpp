// SPDX-License-Identifier: MIT
// The list box: keys and mouse over a list of strings, type-ahead, its data
// record, the lists it holds or borrows, and its rows at the edges.
#include "tv/controls/list_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/scroll_bar.h"

namespace {

using namespace tv;
using TKind = term::TInput::Kind;
using TList = std::vector<std::string>;

// "item 000" ... in the order given.
TList Numbered(int n) {
  TList out;
  for (int i = 0; i < n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "item %03d", i);
    out.emplace_back(buf);
  }
  return out;
}

// A list box of 6 rows and 20 columns with a vertical bar on its right,
// and an input line before it in the Tab order.
struct TListBoxTest : tvtest::TControlsTest {
  static constexpr int kRows = 6;
  PScrollBar VBar = nullptr;
  PScrollBar HBar = nullptr;
  PListBox Box = nullptr;

  void Build(TList items, int width = 20, bool hBar = false, int numCols = 1) {
    VBar = Add(new TScrollBar(TRect(2 + width, 2, 3 + width, 2 + kRows)));
    if (hBar) HBar = Add(new TScrollBar(TRect(2, 2 + kRows, 2 + width, 3 + kRows)));
    Box = Add(new TListBox(TRect(2, 2, 2 + width, 2 + kRows), numCols, VBar, HBar));
    Box->NewList(std::move(items));
    Box->Select();
    Dialog->Select();  // the active window: the focus shows
  }
  // A notch of the wheel at a cell of a view, through the program.
  void Wheel(const TView* v, std::uint8_t way, int x = 0, int y = 0) {
    const TPoint p = At(v, x, y);
    Env.Term().PushMouse(TKind::MouseWheel, p.X, p.Y, 0, way);
  }
  // A typed character, routed as a key through the dialog.
  TEvent Type(std::string_view text, std::uint8_t shift = 0) {
    TEvent e;
    e.SetKey(0, shift);
    e.Text.Assign(text);
    if (text.size() == 1) {
      e.KeyCode = static_cast<std::uint8_t>(text[0]);
      e.CharCode = static_cast<std::uint8_t>(text[0]);
    }
    Dialog->HandleEvent(e);
    return e;
  }
};

TEST_F(TListBoxTest, KeysMoveTheFocusAndScrollOnlyAsFarAsNeeded) {
  struct TCase {
    const char* Name;
    int Start;  // focused before the keys
    std::vector<std::uint16_t> Keys;
    int Focused;
    int Top;
  };
  const TCase cases[] = {
      {"down", 0, {kbDown}, 1, 0},
      {"down past the last row scrolls one", 5, {kbDown}, 6, 1},
      {"up at the top stays", 0, {kbUp, kbUp}, 0, 0},
      {"a page down: the next six", 0, {kbPgDn}, 6, 1},
      {"page up from the second page", 20, {kbPgUp}, 14, 14},
      {"End: the last row shown", 0, {kbEnd}, 5, 0},
      {"Home: the first row shown", 20, {kbHome}, 15, 15},
      {"Ctrl-PgDn: the last entry", 0, {kbCtrlPgDn}, 99, 94},
      {"Ctrl-PgUp: the first entry", 50, {kbCtrlPgUp}, 0, 0},
      {"down at the end stays", 99, {kbDown, kbPgDn}, 99, 94},
  };
  Build(Numbered(100));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Box->FocusItemNum(0);
    Box->FocusItemNum(c.Start);
    for (std::uint16_t k : c.Keys) EXPECT_EQ(Key(k).What, evNothing);
    EXPECT_EQ(Box->Focused, c.Focused);
    EXPECT_EQ(Box->TopItem, c.Top);
    EXPECT_EQ(VBar->Value, c.Focused);  // the bar follows
    EXPECT_EQ(Box->FocusedText(), Box->List()[static_cast<std::size_t>(c.Focused)]);
  }
}

TEST_F(TListBoxTest, DrawsTheRowsInViewWithTheFocusedOneHighlighted) {
  Build(Numbered(100));
  Box->FocusItemNum(7);
  Run();
  // The list viewer's entries 1 (normal, active) and 3 (focused), which are
  // the dialog's 26 and 27.
  const std::uint8_t normal = Color(26), focused = Color(27);
  ASSERT_NE(normal, focused);
  for (int y = 0; y < kRows; ++y) {
    SCOPED_TRACE(y);
    const int item = 2 + y;
    EXPECT_EQ(Text(Box, y), " " + Box->List()[static_cast<std::size_t>(item)] + "           ");
    EXPECT_EQ(Attrs(Box, y), Runs({{item == 7 ? focused : normal, 20}}));
  }
}

// Counts its draws.
class TCountingBox : public TListBox {
 public:
  using TListBox::TListBox;
  void Draw() override {
    ++Draws;
    TListBox::Draw();
  }
  int Draws = 0;
};

TEST_F(TListBoxTest, AMoveDrawsTheListOnceWithOrWithoutABar) {
  for (const bool bar : {true, false}) {
    SCOPED_TRACE(bar);
    auto* v = bar ? Add(new TScrollBar(TRect(22, 2, 23, 8))) : nullptr;
    auto* box = Add(new TCountingBox(TRect(2, 2, 22, 8), 1, v));
    box->NewList(Numbered(100));
    box->Select();
    Dialog->Select();
    struct TStep {
      const char* Name;
      std::function<void()> Do;
      int Focused;
    };
    const TStep steps[] = {
        {"a key", [&] { Key(kbDown); }, 1},
        {"a page", [&] { Key(kbPgDn); }, 7},
        {"type-ahead", [&] { Type("i"); }, 8},
        {"from the program", [&] { box->FocusItemNum(50); }, 50},
        {"the wheel",
         [&] {
           Wheel(box, mwUp, 1, 1);
           Run();
         },
         47},
    };
    for (const TStep& s : steps) {
      SCOPED_TRACE(s.Name);
      box->Draws = 0;
      s.Do();
      EXPECT_EQ(box->Focused, s.Focused);
      EXPECT_EQ(box->Draws, 1);
    }
    delete box;
    delete v;
  }
}

TEST_F(TListBoxTest, EmptyListAndListOfOneTakeEveryKeyCalmly) {
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    Build(Numbered(n));
    for (std::uint16_t k : {kbDown, kbUp, kbPgDn, kbPgUp, kbHome, kbEnd, kbCtrlPgDn, kbCtrlPgUp})
      Key(k);
    Type("i");
    EXPECT_EQ(Box->Focused, 0);
    EXPECT_EQ(Box->TopItem, 0);
    EXPECT_EQ(Box->FocusedText(), n == 0 ? "" : "item 000");
    EXPECT_EQ(VBar->Value, 0);
    EXPECT_EQ(VBar->Max, 0);
    TListBoxRec rec;
    Box->GetData(&rec);
    ASSERT_NE(rec.Items, nullptr);
    EXPECT_EQ(rec.Items->size(), static_cast<std::size_t>(n));
    EXPECT_EQ(rec.Selection, 0);
    Run();
    EXPECT_EQ(Text(Box, 0), n == 0 ? std::string(20, ' ') : " item 000           ");
    EXPECT_EQ(Text(Box, 1), std::string(20, ' '));
    delete Box;
    delete VBar;
  }
}

TEST_F(TListBoxTest, TypeAheadFindsTheNextEntryByItsFirstLetterCaseFolded) {
  // "éclair" starts with an e and a combining accent.
  const std::string eclair = std::string("e\xcc\x81") + "clair";
  Build({"apple", "Banana", "blueberry", "cherry", "Ärger", "ärmel", eclair, "10"});
  struct TStep {
    const char* Typed;
    int Focused;
  };
  const TStep steps[] = {
      {"b", 1}, {"B", 2}, {"b", 1},  // round to the top after the last b
      {"z", 1},                      // none: the focus stays
      {"ä", 4}, {"Ä", 5}, {"A", 0},  // Ä is no A
      {"é", 6},                      // composed finds decomposed
      {"1", 7}, {"c", 3},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Typed);
    EXPECT_EQ(Type(s.Typed).What, evNothing);  // taken, found or not
    EXPECT_EQ(Box->Focused, s.Focused);
    EXPECT_EQ(VBar->Value, s.Focused);
  }
  // Alt or Ctrl with a letter is another view's key; Space selects.
  EXPECT_EQ(Type("b", kbAltShift).What, evKeyDown);
  EXPECT_EQ(Key(kbAltB).What, evKeyDown);
  EXPECT_EQ(Box->Focused, 3);
  auto* rec = Add(new tvtest::TRecorder({cmListItemSelected}));
  EXPECT_EQ(Key(kbSpace).What, evNothing);
  EXPECT_EQ(rec->Log, (std::vector<std::string>{"b56"}));
  EXPECT_EQ(rec->Infos, (std::vector<void*>{Box}));
}

TEST_F(TListBoxTest, DataRecordShowsTheCallersListAndFocusesItsEntry) {
  Build(Numbered(3));
  const TList mine = Numbered(40);
  EXPECT_EQ(Box->DataSize(), sizeof(TListBoxRec));
  struct TCase {
    int Selection;
    int Focused;
  };
  for (const TCase c : {TCase{25, 25}, TCase{-4, 0}, TCase{400, 39}}) {
    SCOPED_TRACE(c.Selection);
    const TListBoxRec in{&mine, c.Selection};
    Box->SetData(&in);
    EXPECT_EQ(&Box->List(), &mine);  // shown where it is, not copied
    EXPECT_EQ(Box->Focused, c.Focused);
    EXPECT_EQ(Box->Range, 40);
    EXPECT_EQ(VBar->Max, 39);
    EXPECT_EQ(VBar->Value, c.Focused);
    TListBoxRec out;
    Box->GetData(&out);
    EXPECT_EQ(out.Items, &mine);
    EXPECT_EQ(out.Selection, c.Focused);
  }
  // Null: an empty list; the record of the box's own list goes back in.
  const TListBoxRec none{nullptr, 3};
  Box->SetData(&none);
  EXPECT_EQ(Box->Range, 0);
  EXPECT_TRUE(Box->List().empty());
  Box->NewList(Numbered(9));
  TListBoxRec own;
  Box->GetData(&own);
  own.Selection = 4;
  Box->SetData(&own);
  EXPECT_EQ(Box->List().size(), 9u);
  EXPECT_EQ(Box->FocusedText(), "item 004");
}

TEST_F(TListBoxTest, NewListStartsAtTheTopAndListChangedKeepsTheFocus) {
  Build(Numbered(100));
  Box->FocusItemNum(80);
  Box->NewList(Numbered(10));
  EXPECT_EQ(Box->Focused, 0);
  EXPECT_EQ(Box->TopItem, 0);
  EXPECT_EQ(VBar->Value, 0);
  EXPECT_EQ(VBar->Max, 9);

  TList mine = Numbered(50);
  Box->NewList(&mine);
  Box->FocusItemNum(30);
  mine.resize(20);  // shrunk under the box: the focus moves inside
  Box->ListChanged();
  EXPECT_EQ(Box->Focused, 19);
  EXPECT_EQ(VBar->Max, 19);
  EXPECT_EQ(VBar->Value, 19);
  mine.insert(mine.begin(), "new");
  Box->ListChanged();
  EXPECT_EQ(Box->Focused, 19);
  EXPECT_EQ(Box->Range, 21);
  Run();
  EXPECT_EQ(Text(Box, kRows - 1), " item 018           ");
}

TEST_F(TListBoxTest, MouseFocusesAndChoosesWheelAndBarScroll) {
  Build(Numbered(100));
  auto* rec = Add(new tvtest::TRecorder({cmListItemSelected}));
  Click(Box, 3, 2);
  Env.Term().PushCheckpoint([&] { EXPECT_EQ(Box->Focused, 2); });
  Wheel(Box, mwDown, 5, 0);
  Env.Term().PushCheckpoint([&] {
    EXPECT_EQ(Box->Focused, 5);
    EXPECT_EQ(Box->TopItem, 0);
  });
  Wheel(Box, mwDown, 5, 0);
  Wheel(Box, mwUp, 5, 0);
  Wheel(Box, mwDown, 5, 0);
  Env.Term().PushCheckpoint([&] {
    EXPECT_EQ(Box->Focused, 8);
    EXPECT_EQ(Box->TopItem, 3);
    EXPECT_EQ(VBar->Value, 8);
  });
  // On the bar: its down arrow steps one, the wheel three.
  Click(VBar, 0, kRows - 1);
  Env.Term().PushCheckpoint([&] { EXPECT_EQ(Box->Focused, 9); });
  Wheel(VBar, mwDown, 0, 2);
  Env.Term().PushCheckpoint([&] { EXPECT_EQ(Box->Focused, 12); });
  // Wheel beside the box: nothing moves.
  const TPoint beside = At(Box, 30, 0);
  Env.Term().PushMouse(TKind::MouseWheel, beside.X, beside.Y, 0, mwDown);
  const TPoint row = At(Box, 2, 1);
  Env.Term().PushDoubleClick(row.X, row.Y);
  Run();
  EXPECT_EQ(Box->Focused, Box->TopItem + 1);
  EXPECT_EQ(Box->TopItem, 7);
  EXPECT_EQ(rec->Log, (std::vector<std::string>{"b56"}));
  EXPECT_EQ(Text(Box, 1), " item 008           ");
}

TEST_F(TListBoxTest, WideEntriesScrollSidewaysAndCutWideCharactersToBlanks) {
  // Five columns of text between the blank and the divider.
  Build({"abcd漢x", "ä\xcc\x88ö"}, 6, true);
  EXPECT_EQ(HBar->Max, 7 - 5);  // the widest entry is 7 columns
  struct TCase {
    int Indent;
    std::string Row0;
  };
  const TCase cases[] = {
      {0, " abcd "},  // 漢 would be cut by the divider: a blank
      {1, " bcd漢"},
      {5, "  x   "},  // cut at its left half: a blank, then x
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Indent);
    HBar->SetParams(c.Indent, 0, 7, 1, 1);
    Run();
    EXPECT_EQ(Text(Box, 0), c.Row0);
  }
  HBar->SetParams(0, 0, 2, 1, 1);
  Run();
  EXPECT_EQ(Text(Box, 1), " ä\xcc\x88ö   ");  // the cluster stays whole
  // The wheel turned sideways moves the horizontal bar, as far as it goes.
  Wheel(Box, mwRight, 2, 0);
  Env.Term().PushCheckpoint([&] { EXPECT_EQ(HBar->Value, 2); });
  Wheel(Box, mwLeft, 2, 0);
  Run();
  EXPECT_EQ(HBar->Value, 0);
  EXPECT_EQ(Box->Focused, 0);
}

TEST_F(TListBoxTest, BytesThatAreNoTextNeverReachTheTerminalAsControls) {
  // Not UTF-8, an escape sequence, a line break and a tab inside entries.
  const std::string odd = std::string("a\xff\xfe") + "b";
  Build({odd, "\x1b[31mred", "two\nlines", "tab\there", ""});
  Run();
  for (int y = 0; y < 5; ++y) {
    SCOPED_TRACE(y);
    const std::string row = Text(Box, y);
    for (const char c : row) EXPECT_FALSE(c >= 0 && c < 0x20) << row;
    EXPECT_EQ(Attrs(Box, y).size(), 20u);
  }
  EXPECT_EQ(Box->FocusedText(), odd);  // the entry itself stays as it was
  EXPECT_EQ(Type("t").What, evNothing);
  EXPECT_EQ(Box->Focused, 2);
}

TEST_F(TListBoxTest, SeveralColumnsMoveByColumnsAndTheWheelByAColumn) {
  Build(Numbered(30), 20, false, 2);
  EXPECT_EQ(Key(kbRight).What, evNothing);
  EXPECT_EQ(Box->Focused, kRows);
  Wheel(Box, mwDown, 1, 1);
  Run();
  EXPECT_EQ(Box->Focused, 2 * kRows);
  EXPECT_EQ(Box->TopItem, kRows);
  // Columns of ten text cells, a divider between.
  EXPECT_EQ(Text(Box, 0), " item 006 │ item 012");
}

TEST_F(TListBoxTest, ALabelFocusesItInADialog) {
  auto* line = Add(new TInputLine(TRect(2, 12, 20, 13), 10));
  Build(Numbered(5));
  auto* label = Add(new TLabel(TRect(2, 1, 12, 2), "~F~iles", Box));
  line->Select();
  EXPECT_FALSE(Box->GetState(sfSelected));
  EXPECT_EQ(Key(kbAltF).What, evNothing);
  EXPECT_TRUE(Box->GetState(sfSelected));
  Run();
  EXPECT_TRUE(label->Light);
  line->Select();
  Click(label, 1);
  Run();
  EXPECT_TRUE(Box->GetState(sfSelected));
}

}  // namespace
