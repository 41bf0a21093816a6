// SPDX-License-Identifier: MIT
// Check boxes and radio buttons: items and their enabling, layout and
// drawing, keys, hot keys, clicks, and the data word.
#include "tv/controls/cluster.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/button.h"
#include "tv/controls/input_line.h"

namespace {

using namespace tv;
using TKind = term::TInput::Kind;

using tvtest::Items;

// Tests check boxes and radio buttons, which share one cluster base: Sel is the item the cursor is
// on, Value the data, and EnableMask holds one enabling bit for each of the first 32 items. In
// check boxes Value is a set of bits, in radio buttons the index of the chosen item. Tests without
// a dialog call the methods directly; the others add a cluster to a dialog, send keys or queue
// mouse input for Run, and look at both numbers, the focus and the screen. The item list is built
// from the last item to the first, because NewSItem puts its text in front of the list it is
// given.
PSItem Numbered(int n) {
  PSItem list = nullptr;
  for (int i = n; i-- > 0;) list = NewSItem("item " + std::to_string(i), list);
  return list;
}

// Also cuts a longer string. It counts bytes, so it fits plain ASCII rows only: the bullet of a
// chosen radio button takes three bytes but one column.
std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Turns item numbers into a mask, {0, 1} into 3. Items must be 0 to 31, as a wider shift is
// undefined.
std::uint32_t Bits(std::initializer_list<int> items) {
  std::uint32_t m = 0;
  for (int i : items) m |= 1u << i;
  return m;
}

// A cluster in a dialog on the desktop of a running program.
struct TClusterInDialog : tvtest::TControlsTest {};

TEST(TCluster, TakesTheItemsInOrderAndStartsClearEnabledAndDeafToBroadcasts) {
  TCheckBoxes c(TRect(0, 0, 20, 3), Items({"~O~ne", "Two", "Three"}));
  EXPECT_EQ(c.Strings, (std::vector<std::string>{"~O~ne", "Two", "Three"}));
  EXPECT_EQ(c.Value, 0);
  EXPECT_EQ(c.Sel, 0);
  // Bits beyond the three items are set as well, so the mask does not depend on the number of
  // items.
  EXPECT_EQ(c.EnableMask, 0xFFFFFFFFu);
  const std::uint16_t options = ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EXPECT_EQ(c.Options & options, options);
  // Compared as a whole, so that a broadcast bit in the mask would fail the test.
  EXPECT_EQ(c.EventMask, evMouseDown | evKeyDown | evCommand);
  EXPECT_TRUE(c.GetState(sfCursorVis));
  // Value has 32 bits, but the data exchanged with a dialog record is one 16-bit word.
  EXPECT_EQ(c.DataSize(), 2u);
  TCheckBoxes empty(TRect(0, 0, 10, 1), nullptr);
  EXPECT_TRUE(empty.Strings.empty());
}

TEST(TCluster, SetButtonStateChangesTheMaskAndSelectabilityFollowsTheRealItems) {
  struct TStep {
    // Steps of a case run on the same cluster, so each one starts from the mask the last one left.
    // Turning both items off gives 0xFFFFFFFC, and turning item 1 on again gives 0xFFFFFFFE.
    std::uint32_t Mask;
    bool Enable;
    std::uint32_t EnableMask;
    bool Selectable;
  };
  struct TCase {
    const char* Name;
    int Items;
    std::vector<TStep> Steps;
  };
  const TCase cases[] = {
      {"one of two items off", 2, {{Bits({0}), false, ~Bits({0}), true}}},
      {"both items off, then one on again",
       2,
       {{Bits({0, 1}), false, ~Bits({0, 1}), false}, {Bits({1}), true, ~Bits({0}), true}}},
      {"bits past the last item do not count",
       2,
       {{Bits({0, 1}), false, ~Bits({0, 1}), false},
        {Bits({5, 31}), true, ~Bits({0, 1}), false},
        {Bits({2, 3}), false, ~Bits({0, 1, 2, 3}), false}}},
      {"turning off only bits past the items keeps it selectable",
       2,
       {{Bits({2, 31}), false, ~Bits({2, 31}), true}}},
      {"all 32 items off",
       32,
       {{0xFFFFFFFFu, false, 0u, false}, {Bits({31}), true, Bits({31}), true}}},
      // With more items than mask bits the cluster's options are left alone.
      {"33 items, every bit off", 33, {{0xFFFFFFFFu, false, 0u, true}}},
      {"an empty mask changes nothing", 3, {{0u, false, 0xFFFFFFFFu, true}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckBoxes cluster(TRect(0, 0, 20, 4), Numbered(c.Items));
    for (const TStep& s : c.Steps) {
      cluster.SetButtonState(s.Mask, s.Enable);
      EXPECT_EQ(cluster.EnableMask, s.EnableMask);
      // Selectable means that at least one existing item is enabled. Bits 5 and 31 set in a
      // cluster of two items do not make it so.
      EXPECT_EQ((cluster.Options & ofSelectable) != 0, s.Selectable);
    }
  }
  // Past 32 items the options stay as someone else set them.
  TCheckBoxes many(TRect(0, 0, 20, 4), Numbered(33));
  // Complements the 33-item case above: there the option was not taken away, here it is not given
  // back. The cast narrows the result of ~, which is an int, to the 16 bits of Options.
  many.Options &= static_cast<std::uint16_t>(~ofSelectable);
  many.SetButtonState(0xFFFFFFFFu, true);
  EXPECT_EQ(many.Options & ofSelectable, 0);
}

TEST(TCluster, ButtonStateReadsTheMaskForTheFirst32ItemsOnly) {
  TRadioButtons c(TRect(0, 0, 20, 4), Numbered(34));
  // Turns off the 32 items that have a bit, then item 3 on again. Items 32 and 33 have no bit and
  // count as enabled, while a negative index counts as disabled.
  c.SetButtonState(0xFFFFFFFFu, false);
  c.SetButtonState(Bits({3}), true);
  EXPECT_FALSE(c.ButtonState(0));
  EXPECT_TRUE(c.ButtonState(3));
  EXPECT_FALSE(c.ButtonState(31));
  EXPECT_TRUE(c.ButtonState(32));
  EXPECT_TRUE(c.ButtonState(33));
  EXPECT_FALSE(c.ButtonState(-1));
}

TEST_F(TClusterInDialog, LaysOutColumnsAsWideAsTheirLongestText) {
  // Three rows: items 0-2 in the first column, 3-4 in the second, whose
  // left edge is the longest text of the first ("Longest", 7) plus 6.
  auto* c = Add(
      new TCheckBoxes(TRect(2, 2, 40, 5), Items({"A", "Longest", "~B~c", "Fourth", "Fifth item"})));
  // Bits 1 and 4 tick "Longest" and "Fifth item", one in each column.
  c->Value = static_cast<std::int32_t>(Bits({1, 4}));
  // Writing to Value directly does not draw, so the test asks for it.
  c->DrawView();
  EXPECT_EQ(Text(c, 0), Pad(Pad(" [ ] A", 13) + " [ ] Fourth", 38));
  EXPECT_EQ(Text(c, 1), Pad(Pad(" [X] Longest", 13) + " [X] Fifth item", 38));
  // The tildes around "B" take no column on the screen, and no sixth item stands beside this one.
  EXPECT_EQ(Text(c, 2), Pad(" [ ] Bc", 38));
  auto* r = Add(new TRadioButtons(TRect(2, 6, 20, 8), Items({"One", "Two", "Three"})));
  // The index of the item, not a bit: 2 chooses "Three".
  r->Value = 2;
  r->DrawView();
  // The second column starts at 3 + 6 and is cut at the cluster's edge.
  EXPECT_EQ(Text(r, 0), " ( ) One  (•) Thre");
  EXPECT_EQ(Text(r, 1), Pad(" ( ) Two", 18));
}

TEST_F(TClusterInDialog, ColoursNormalSelectedShortcutAndDisabledItems) {
  // Takes the focus for the first half of the test, so that the cluster can be seen without it.
  auto* other = Add(new TInputLine(TRect(2, 10, 20, 11), 10));
  auto* c = Add(new TRadioButtons(TRect(2, 2, 20, 5), Items({"~A~b", "~C~d", "Ef"})));
  c->SetButtonState(Bits({2}), false);
  c->Sel = 1;
  const std::uint8_t normal = Color(16), selected = Color(17), shortcut = Color(18),
                     disabled = Color(31);
  // The checks below compare runs of colour and could not tell two equal colours apart.
  ASSERT_EQ(std::set<std::uint8_t>({normal, selected, shortcut, disabled}).size(), 4u);

  other->Focus();
  EXPECT_EQ(Attrs(c, 0), Runs({{normal, 5}, {shortcut, 1}, {normal, 12}}));
  // Without the focus the Sel item looks like the others, although Sel is already 1.
  EXPECT_EQ(Attrs(c, 1), Runs({{normal, 5}, {shortcut, 1}, {normal, 12}}));
  // Five columns of marker and the two letters of "Ef" are grey; the rest of the row after the
  // text stays normal.
  EXPECT_EQ(Attrs(c, 2), Runs({{disabled, 7}, {normal, 11}}));

  // Focused: the Sel item stands out, its shortcut in entry 4 (also 18).
  c->Focus();
  EXPECT_EQ(Attrs(c, 0), Runs({{normal, 5}, {shortcut, 1}, {normal, 12}}));
  EXPECT_EQ(Attrs(c, 1), Runs({{selected, 5}, {shortcut, 1}, {selected, 1}, {normal, 11}}));
  EXPECT_EQ(Attrs(c, 2), Runs({{disabled, 7}, {normal, 11}}));
  // The cursor sits on the Sel item's marker.
  const TPoint marker = At(c, 2, 1);
  EXPECT_TRUE(Env.Term().CursorVisible());
  EXPECT_EQ(Env.Term().CursorX(), marker.X);
  EXPECT_EQ(Env.Term().CursorY(), marker.Y);
}

// Four items in two columns of two rows: 0 and 1 on the left, 2 and 3 on
// the right; the rows read 0 2 / 1 3.
TEST_F(TClusterInDialog, ArrowsMoveOverEnabledItemsAndSpacePresses) {
  // The table is run for both kinds of cluster. Sel must end the same in both, while Value
  // differs: radio buttons carry it along, check boxes wait for Space.
  struct TCase {
    const char* Name;
    std::uint32_t Disabled;
    int Sel;
    std::vector<std::uint16_t> Keys;
    int ExpectSel;
    std::uint32_t RadioValue;  // radio buttons move their value with Sel
    std::uint32_t CheckValue;  // check boxes change only on Space
  };
  // With two rows, Down adds 1 and Right adds 2. In the last case Sel goes from 0 to 1 and then to
  // 3, and Space ticks bit 3, a value of 8.
  const TCase cases[] = {
      {"Down goes to the next item", 0, 0, {kbDown}, 1, 1, 0},
      {"Down wraps to the first", 0, 3, {kbDown}, 0, 0, 0},
      {"Up wraps to the last", 0, 0, {kbUp}, 3, 3, 0},
      {"Down skips a disabled item", Bits({1}), 0, {kbDown}, 2, 2, 0},
      {"Up skips disabled items and wraps", Bits({3, 2}), 0, {kbUp}, 1, 1, 0},
      {"Right jumps a column", 0, 0, {kbRight}, 2, 2, 0},
      {"Right in the last column goes on to the next row", 0, 2, {kbRight}, 1, 1, 0},
      {"Left from the first wraps to the last", 0, 0, {kbLeft}, 3, 3, 0},
      {"Right skips a disabled item", Bits({2}), 0, {kbRight}, 1, 1, 0},
      {"Space presses Sel", 0, 1, {kbSpace}, 1, 1, Bits({1})},
      {"Space twice unticks a box", 0, 1, {kbSpace, kbSpace}, 1, 1, 0},
      {"Space on a disabled Sel does nothing", Bits({1}), 1, {kbSpace}, 1, 0, 0},
      {"the only enabled item stays", Bits({1, 2, 3}), 0, {kbDown, kbRight}, 0, 0, 0},
      {"arrows then Space", 0, 0, {kbDown, kbRight, kbSpace}, 3, 3, Bits({3})},
  };
  for (bool radio : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(radio ? "radio: " : "check: ") + c.Name);
      const TRect r(2, 2, 30, 4);
      // The two kinds are different pointer types, so both are cast to the base for the
      // conditional to have one type.
      PCluster cluster = radio ? static_cast<PCluster>(new TRadioButtons(r, Numbered(4)))
                               : static_cast<PCluster>(new TCheckBoxes(r, Numbered(4)));
      Add(cluster);
      cluster->SetButtonState(c.Disabled, false);
      // Written directly, so Value does not follow and still is 0. That is why Space on a disabled
      // Sel of 1 leaves the radio value at 0.
      cluster->Sel = c.Sel;
      cluster->Focus();
      // The key counts as used even when nothing moves, as with a single enabled item or Space on
      // a disabled one.
      for (std::uint16_t k : c.Keys) EXPECT_EQ(Key(k).What, evNothing) << "key " << k;
      EXPECT_EQ(cluster->Sel, c.ExpectSel);
      EXPECT_EQ(static_cast<std::uint32_t>(cluster->Value), radio ? c.RadioValue : c.CheckValue);
      // Removed before the next case puts its cluster in the same place.
      delete cluster;
    }
  }
}

// Left and Right read the items row by row; a last column that is not full
// leaves holes that the cursor passes over on to the next row.
TEST_F(TClusterInDialog, LeftAndRightWrapOverAPartialLastColumn) {
  // The place after the last item of a short row is a hole. In "5/2" Right from 3 would land on
  // it, and as there is no further row it goes on to item 0; Left from 0 passes the same hole and
  // ends on 3.
  struct TCase {
    const char* Name;
    int Items, Rows;
    std::uint32_t Disabled;
    int Sel;
    std::uint16_t Key;
    int ExpectSel;
  };
  // 5 in 2 rows: 0 2 4 / 1 3 .   3 in 2 rows: 0 2 / 1 .   5 in 3 rows: 0 3 / 1 4 / 2 .
  const TCase cases[] = {
      {"5/2: Right along the first row", 5, 2, 0, 2, kbRight, 4},
      {"5/2: Right at the end of a full row goes on to the next", 5, 2, 0, 4, kbRight, 1},
      {"5/2: Right before the hole wraps to the first item", 5, 2, 0, 3, kbRight, 0},
      {"5/2: Left from the first item wraps to the last of the short row", 5, 2, 0, 0, kbLeft, 3},
      {"5/2: Left at the start of a row goes back to the end of the last", 5, 2, 0, 1, kbLeft, 4},
      {"5/2: Right skips a disabled item on the next row", 5, 2, Bits({1}), 4, kbRight, 3},
      {"5/2: Left skips a disabled item across the wrap", 5, 2, Bits({3}), 0, kbLeft, 1},
      {"3/2: Right at the end of the first row", 3, 2, 0, 2, kbRight, 1},
      {"3/2: Right from the short row wraps to the first", 3, 2, 0, 1, kbRight, 0},
      {"3/2: Left from the first", 3, 2, 0, 0, kbLeft, 1},
      {"3/2: Left at the start of the short row", 3, 2, 0, 1, kbLeft, 2},
      {"5/3: Right from the short row", 5, 3, 0, 2, kbRight, 0},
      {"5/3: Left from the short row", 5, 3, 0, 2, kbLeft, 4},
      {"5/3: Right on the middle row", 5, 3, 0, 4, kbRight, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The height of the rectangle sets the number of rows and so the shape of the grid.
    auto* r = Add(new TRadioButtons(TRect(2, 2, 48, 2 + c.Rows), Numbered(c.Items)));
    // Disabled items are passed over like holes: from 4, Right comes to 1 first and, with that one
    // off, goes on to 3.
    r->SetButtonState(c.Disabled, false);
    r->Sel = c.Sel;
    r->Focus();
    EXPECT_EQ(Key(c.Key).What, evNothing);
    EXPECT_EQ(r->Sel, c.ExpectSel);
    EXPECT_EQ(r->Value, c.ExpectSel);
    delete r;
  }
}

// A follower redraws itself with Draw, which DrawView would not call for a
// view without rows; such a cluster lays its items out in one row.
TEST_F(TClusterInDialog, WithoutRowsDrawsNothingAndStillTakesArrowsAndHotKeys) {
  // In a single row neighbours are one apart, so Right moves from 1 to 2 just as Down would. With
  // three items, Up and Left from 0 both wrap to 2.
  struct TCase {
    const char* Name;
    int Sel;
    std::uint16_t Key;
    int ExpectSel;
  };
  const TCase cases[] = {
      {"Down", 0, kbDown, 1},       {"Up wraps", 0, kbUp, 2},     {"Right", 1, kbRight, 2},
      {"Left wraps", 0, kbLeft, 2}, {"Alt+letter", 0, kbAltC, 1}, {"plain letter", 2, 'a', 0},
  };
  // The screen position of the cluster's upper left corner, from which its 28 columns are read.
  const TPoint corner = Dialog->MakeGlobal({2, 2});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* r = Add(new TRadioButtons(TRect(2, 2, 30, 2), Items({"~A~b", "~C~d", "Ef"})));
    r->Sel = c.Sel;
    r->Focus();
    Env.Flush();
    const std::string before = tvtest::RowText(Env.Term(), corner.Y, corner.X, 28);
    // Called directly, because DrawView would stop before Draw for a view without rows. The screen
    // must be the same afterwards, so nothing may be written into the row below the cluster.
    r->Draw();
    EXPECT_EQ(tvtest::RowText(Env.Term(), corner.Y, corner.X, 28), before);
    EXPECT_EQ(Key(c.Key).What, evNothing);
    EXPECT_EQ(r->Sel, c.ExpectSel);
    EXPECT_EQ(r->Value, c.ExpectSel);
    r->Draw();
    delete r;
  }
}

TEST_F(TClusterInDialog, HotKeysWorkForEnabledItemsOnlyAndPlainLettersOnlyWhenFocused) {
  // Taken tells whether the event was used up by anyone, the cluster or the line. A plain letter
  // typed into the line is therefore taken while Value stays 0.
  struct TCase {
    const char* Name;
    bool Focused;  // else an input line has the focus
    std::uint16_t Key;
    std::uint32_t Disabled;
    bool Taken;
    std::int32_t Value;
    std::uint8_t Shift = 0;
  };
  // "!" has no Alt code: only its character can press its item.
  const TCase cases[] = {
      {"Alt+letter from elsewhere", false, kbAltB, 0, true, 1},
      {"Alt+letter while focused", true, kbAltC, 0, true, 2},
      {"plain letter while focused", true, 'c', 0, true, 2},
      {"plain capital while focused", true, 'B', 0, true, 1},
      {"plain letter from elsewhere goes to the line", false, 'b', 0, true, 0},
      {"Alt+letter of a disabled item", false, kbAltB, Bits({1}), false, 0},
      {"plain letter of a disabled item", true, 'b', Bits({1}), false, 0},
      {"a letter that is no hot key", true, 'x', 0, false, 0},
      {"an Alt key that is no hot key", false, kbAltX, 0, false, 0},
      {"no Alt code: a key with code 0 while focused", true, kbNoKey, 0, false, 0},
      {"no Alt code: a key with code 0 from elsewhere", false, kbNoKey, 0, false, 0},
      {"no Alt code: the plain character while focused", true, '!', 0, true, 3},
      {"no Alt code: Alt with the character from elsewhere", false, '!', 0, false, 0, kbAltShift},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* line = Add(new TInputLine(TRect(2, 10, 20, 11), 10));
    // The hot key need not be the first letter: "C~c~c" answers to its second. The "!" item has no
    // Alt code, and a key with code 0 must not be mistaken for a match with it.
    auto* r =
        Add(new TRadioButtons(TRect(2, 2, 20, 5), Items({"~A~ab", "~B~bb", "C~c~c", "~!~ bang"})));
    r->SetButtonState(c.Disabled, false);
    if (c.Focused)
      r->Focus();
    else
      line->Focus();
    const TEvent e = Key(c.Key, c.Shift);
    // The line types what reaches it; that is "taken" too.
    EXPECT_EQ(e.What == evNothing, c.Taken);
    EXPECT_EQ(r->Value, c.Value);
    // No case presses item 0, so a value of 0 means that nothing was pressed. A press also moves
    // Sel and brings the focus to the cluster; without one the focus stays where the case put it.
    if (c.Value != 0) {
      EXPECT_EQ(r->Sel, c.Value);
      EXPECT_EQ(Dialog->Current, r);
    } else {
      EXPECT_EQ(Dialog->Current, c.Focused ? static_cast<PView>(r) : line);
    }
    delete r;
    delete line;
  }
}

TEST_F(TClusterInDialog, CheckBoxHotKeyTogglesItsBox) {
  auto* c = Add(new TCheckBoxes(TRect(2, 2, 20, 4), Items({"~O~ne", "~T~wo"})));
  // Focus on a button, so the hot key has to reach the boxes from elsewhere in the dialog.
  Add(new TButton(TRect(2, 6, 12, 8), "OK", cmOK, bfNormal))->Focus();
  Key(kbAltT);
  // Bit 1, the second box, is set. Pressing the same key again clears it, where a radio button
  // would keep its value.
  EXPECT_EQ(c->Value, 2);
  EXPECT_EQ(c->Sel, 1);
  Key(kbAltT);
  EXPECT_EQ(c->Value, 0);
}

TEST_F(TClusterInDialog, ClickPressesTheItemReleasedOnAndNothingElse) {
  struct TCase {
    const char* Name;
    // Cells relative to the cluster. An item is pressed only if press and release both fall on it:
    // down on "One" at 7 and up on "Thr" at 11 changes neither Value nor Sel.
    int DownX, DownY, UpX, UpY;
    std::uint32_t Value;
    int Sel;
  };
  // "One" and "Two" in the first column, "Thr" in the second (from column
  // 3 + 6), whose second row holds no item; "Two" is disabled.
  const TCase cases[] = {
      {"click on an item's text", 7, 0, 7, 0, Bits({0}), 0},
      {"click on an item's box", 11, 0, 11, 0, Bits({2}), 2},
      {"released on another item", 7, 0, 11, 0, 0, 0},
      {"released outside the cluster", 11, 0, 11, 5, 0, 0},
      {"click on a disabled item", 7, 1, 7, 1, 0, 0},
      {"click where no item is", 11, 1, 11, 1, 0, 0},
      {"click on the first cell of the second column", 9, 0, 9, 0, Bits({2}), 2},
      {"click on the last cell before it", 8, 0, 8, 0, Bits({0}), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* cb = Add(new TCheckBoxes(TRect(2, 2, 40, 4), Items({"One", "Two", "Thr"})));
    auto* other = Add(new TButton(TRect(2, 8, 12, 10), "OK", cmOK, bfNormal));
    cb->SetButtonState(Bits({1}), false);
    // The focus starts elsewhere, so that the check on Dialog->Current shows that the click
    // brought it to the cluster.
    other->Focus();
    Mouse(TKind::MouseDown, cb, c.DownX, c.DownY);
    Mouse(TKind::MouseUp, cb, c.UpX, c.UpY);
    Run();
    EXPECT_EQ(static_cast<std::uint32_t>(cb->Value), c.Value);
    EXPECT_EQ(cb->Sel, c.Sel);
    // Any click on the cluster focuses it, pressing or not.
    EXPECT_EQ(Dialog->Current, cb);
    delete other;
    delete cb;
  }
}

TEST_F(TClusterInDialog, RadioClickMovesValueAndSel) {
  auto* r = Add(new TRadioButtons(TRect(2, 2, 20, 5), Items({"One", "Two", "Three"})));
  // Row 2 holds the third item, and column 3 lies within its marker: the box is as good a target
  // as the text.
  Click(r, 3, 2);
  Run();
  EXPECT_EQ(r->Value, 2);
  EXPECT_EQ(r->Sel, 2);
  EXPECT_EQ(Dialog->Current, r);
  EXPECT_EQ(Text(r, 2), " (•) Three        ");
}

TEST_F(TClusterInDialog, WithoutEnabledItemsIsSkippedByTabAndIgnoresInput) {
  auto* first = Add(new TInputLine(TRect(2, 2, 20, 3), 10));
  auto* c = Add(new TCheckBoxes(TRect(2, 4, 20, 6), Items({"~O~ne", "~T~wo"})));
  auto* last = Add(new TButton(TRect(2, 8, 12, 10), "OK", cmOK, bfNormal));
  // With no item enabled the cluster stops being selectable, which is what makes Tab pass from the
  // line straight to the button.
  c->SetButtonState(Bits({0, 1}), false);
  first->Focus();
  Env.Term().PushKey(kbTab);
  // Checked right after Tab, so the click and the hot key queued next cannot disturb the result.
  Env.Term().PushCheckpoint([&] { EXPECT_EQ(Dialog->Current, last); });
  Click(c, 6, 0);
  Env.Term().PushKey(kbAltO);
  Run();
  EXPECT_EQ(Dialog->Current, last);
  EXPECT_EQ(c->Value, 0);
  // Even handed the keys directly it does nothing.
  for (std::uint16_t k : {kbSpace, kbDown, kbAltT}) {
    TEvent e;
    e.SetKey(k);
    c->HandleEvent(e);
    // The event is left as it was, so that another view could still use the key.
    EXPECT_EQ(e.What, evKeyDown);
  }
  EXPECT_EQ(c->Value, 0);
  EXPECT_EQ(c->Sel, 0);
}

TEST(TCluster, DataIsOneWordZeroExtendedAndRadioButtonsFollowWithSel) {
  // In is the word given to SetData. It must come back from GetData unchanged, even when it names
  // no item.
  struct TCase {
    const char* Name;
    bool Radio;
    std::uint16_t In;
    std::int32_t Value;
    int Sel;
    int SelBefore = 0;
  };
  const TCase cases[] = {
      {"check boxes", false, 0x0005, 5, 0},
      {"check boxes, high bit", false, 0xFFFF, 65535, 0},
      {"check boxes leave Sel", false, 0x0001, 1, 2, 2},
      {"radio buttons move Sel", true, 2, 2, 2},
      {"radio buttons move Sel back to the first item", true, 0, 0, 0, 2},
      {"radio buttons: a value naming no item keeps Sel on an item", true, 0x8000, 32768, 0},
      {"radio buttons: a value naming no item leaves Sel", true, 3, 3, 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect r(0, 0, 20, 3);
    PCluster cl = c.Radio ? static_cast<PCluster>(new TRadioButtons(r, Numbered(3)))
                          : static_cast<PCluster>(new TCheckBoxes(r, Numbered(3)));
    // Set beforehand to see whether SetData moves it. Radio buttons follow a value that names one
    // of the three items; 3 and 0x8000 name none, so Value takes them and Sel stays.
    cl->Sel = c.SelBefore;
    std::uint16_t word = c.In;
    cl->SetData(&word);
    EXPECT_EQ(cl->Value, c.Value);
    EXPECT_EQ(cl->Sel, c.Sel);
    std::uint16_t out = 0;
    cl->GetData(&out);
    EXPECT_EQ(out, c.In);
    delete cl;
  }
  // Only the low half of a wider value goes out.
  TCheckBoxes wide(TRect(0, 0, 20, 3), Numbered(3));
  wide.Value = 0x12345;
  std::uint16_t out = 0;
  wide.GetData(&out);
  EXPECT_EQ(out, 0x2345);
}

TEST(TCheckBoxes, PressTogglesOneBitOfTheFull32) {
  TCheckBoxes c(TRect(0, 0, 20, 10), Numbered(34));
  c.Press(31);
  // Bit 31 is the sign bit of Value, so it is compared as unsigned.
  EXPECT_EQ(static_cast<std::uint32_t>(c.Value), 0x80000000u);
  EXPECT_TRUE(c.Mark(31));
  c.Press(0);
  c.Press(31);
  // Box 0 was ticked and box 31 unticked again, which leaves bit 0 alone.
  EXPECT_EQ(c.Value, 1);
  // Items past the value's bits have no box to tick.
  c.Press(32);
  // A shift by 32 that wrapped round to bit 0 would have unticked the first box and left 0.
  EXPECT_EQ(c.Value, 1);
  EXPECT_FALSE(c.Mark(32));
}

}  // namespace
