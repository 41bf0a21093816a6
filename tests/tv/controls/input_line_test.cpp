// SPDX-License-Identifier: MIT
// The input line: editing, selection, the length limit, data transfer,
// drawing with scroll arrows, and the mouse.
#include "tv/controls/input_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/input_line_walk.h"
#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/button.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using TKind = term::TInput::Kind;

// An aggregate, so a case can write just {kbEnd} or {kbLeft, kShift}; the members left out keep
// their defaults: no shift state, no text of its own, no paste.
struct TKey {
  std::uint16_t Code;
  std::uint8_t Shift = 0;
  std::string Text = {};  // beyond what the code types
  TPaste Paste = TPaste::None;
};
using TKeys = std::vector<TKey>;

// Each grapheme cluster of text as a typed key, as a terminal's input comes
// decoded: ASCII with its code, the rest with code 0 and its text.
TKeys Typed(const std::string& text, TPaste paste = TPaste::None) {
  // The result holds one key for each cluster, so empty text gives no keys at all.
  TKeys keys;
  for (std::size_t i = 0; i < text.size();) {
    // The byte offset just past the cluster that starts at i. It has to lie beyond i, or the loop
    // would never end.
    const std::size_t next = term::NextCluster(text, i);
    const auto b = static_cast<std::uint8_t>(text[i]);
    // Only a cluster of a single ASCII byte gets a code: "b" gives 0x62, while "ü" (two bytes)
    // gives 0. So does "e" with a combining accent, though its first byte is ASCII, as its cluster
    // is three bytes long.
    const auto code = static_cast<std::uint16_t>(next == i + 1 && b < 0x80 ? b : 0);
    keys.push_back({code, 0, text.substr(i, next - i), paste});
    // Only the first key of a paste carries First and the others carry More, so Pasted("ab") gives
    // First, More. A paste of None stays None throughout.
    if (paste == TPaste::First) paste = TPaste::More;
    i = next;
  }
  return keys;
}

// The keys of a paste.
TKeys Pasted(const std::string& text) { return Typed(text, TPaste::First); }

// The left side is taken by value and grown, so cases can chain fixed keys and typed text, as in
// TKeys{home} + Typed("x"), without changing either operand.
TKeys operator+(TKeys a, const TKeys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr std::uint8_t kShift = kbLeftShift;

// What a handled key or a refused one leaves: the event's class.
std::uint16_t Press(TInputLine& line, const TKey& k) {
  // The event goes straight to HandleEvent, with no dialog or event queue between. The result is
  // evNothing when the line took the key and still evKeyDown when it left it.
  TEvent e;
  e.SetKey(k.Code, k.Shift);
  // A key without text of its own, such as {'a'}, keeps whatever SetKey has set up for its code;
  // assigning the empty string would overwrite that.
  if (!k.Text.empty()) e.Text.Assign(k.Text);
  e.Paste = k.Paste;
  line.HandleEvent(e);
  return e.What;
}

// The masks are compared exactly where it matters: an added evBroadcast bit in EventMask would
// fail the test just as a missing key or mouse bit would.
TEST(TInputLine, StartsEmptySelectableAndDeafToBroadcasts) {
  TInputLine line(TRect(0, 0, 12, 1), 20);
  EXPECT_STREQ(line.Data, "");
  EXPECT_EQ(line.MaxLen, 20);
  // The record is one byte longer than the text may be, for the closing NUL: 20 + 1 = 21.
  EXPECT_EQ(line.DataSize(), 21u);
  EXPECT_EQ(line.Options & (ofSelectable | ofFirstClick), ofSelectable | ofFirstClick);
  EXPECT_EQ(line.EventMask, evMouseDown | evKeyDown | evCommand);
  EXPECT_TRUE(line.GetState(sfCursorVis));
  EXPECT_TRUE(line.Valid(cmValid));
  // A negative length gives a line that holds nothing rather than a fault.
  TInputLine none(TRect(0, 0, 12, 1), -5);
  EXPECT_EQ(none.MaxLen, 0);
  // A line that is not selected ignores keys anyway, so without this the check below would pass
  // whatever the length limit did.
  none.SetState(sfSelected, true);
  Press(none, {'a'});
  EXPECT_STREQ(none.Data, "");
}

TEST(TInputLine, EditsTextCursorAndSelectionByKeys) {
  struct TCase {
    const char* Name;
    int MaxLen;
    std::string Initial;  // set with SetData: all of it selected, cursor at 0
    TKeys Keys;
    std::string Text;
    int Cur, SelStart, SelEnd;
  };
  const TKey end{kbEnd}, home{kbHome}, left{kbLeft}, right{kbRight}, back{kbBack}, del{kbDel},
      ins{kbIns};
  const TKey sLeft{kbLeft, kShift}, sRight{kbRight, kShift}, sHome{kbHome, kShift},
      sEnd{kbEnd, kShift};
  const TCase cases[] = {
      {"typing replaces what SetData selected", 8, "abc", Typed("xy"), "xy", 2, 0, 0},
      {"End, then typing appends", 8, "abc", TKeys{end} + Typed("d"), "abcd", 4, 0, 0},
      {"Home, then typing inserts in front", 8, "abc", TKeys{end, home} + Typed("x"), "xabc", 1, 0,
       0},
      {"Left, then typing inserts before the last", 8, "abc", TKeys{end, left} + Typed("x"), "abxc",
       3, 0, 0},
      {"Backspace deletes before the cursor", 8, "abc", {end, left, back}, "ac", 1, 0, 0},
      {"Backspace at the start does nothing", 8, "abc", {home, back}, "abc", 0, 0, 0},
      {"Backspace after the first character deletes it",
       8,
       "abc",
       {home, right, back},
       "bc",
       0,
       0,
       0},
      {"Del deletes at the cursor", 8, "abc", {home, del}, "bc", 0, 0, 0},
      {"Del at the end does nothing", 8, "abc", {end, del}, "abc", 3, 0, 0},
      {"Right stops at the end", 8, "ab", {end, right, right}, "ab", 2, 0, 0},
      {"Del deletes the selection",
       8,
       "abcdef",
       {home, right, sRight, sRight, del},
       "adef",
       1,
       0,
       0},
      {"Backspace deletes the selection",
       8,
       "abcdef",
       {home, right, sRight, sRight, back},
       "adef",
       1,
       0,
       0},
      {"Shift+End selects to the end", 8, "abcdef", {home, right, sEnd}, "abcdef", 6, 1, 6},
      {"Shift+Home selects to the start", 8, "abc", {end, sHome}, "abc", 0, 0, 3},
      {"Shift+Left shrinks a selection",
       8,
       "abcdef",
       {home, sRight, sRight, sRight, sLeft},
       "abcdef",
       2,
       0,
       2},
      {"Shift+Left past the anchor turns the selection round",
       8,
       "abcdef",
       {home, right, right, sRight, sLeft, sLeft},
       "abcdef",
       1,
       1,
       2},
      {"an arrow without Shift drops the selection", 8, "abc", {right}, "abc", 1, 0, 0},
      {"typing replaces a selection made with Shift", 8, "abcdef",
       TKeys{home, sRight, sRight} + Typed("X"), "Xcdef", 1, 0, 0},
      {"Ctrl-Y clears the line", 8, "abc", {{kbCtrlY}}, "", 0, 0, 0},
      {"Ctrl+arrows move by words", 12, "ab cd ef",
       TKeys{end, {kbCtrlLeft}, {kbCtrlLeft}} + Typed("x") + TKeys{{kbCtrlRight}} + Typed("y"),
       "ab xcd yef", 8, 0, 0},
      {"overwrite replaces", 8, "abc", TKeys{home, ins} + Typed("xy"), "xyc", 2, 0, 0},
      {"overwrite at the end appends", 8, "abc", TKeys{end, ins} + Typed("d"), "abcd", 4, 0, 0},
      {"Ins twice inserts again", 8, "abc", TKeys{home, ins, ins} + Typed("x"), "xabc", 1, 0, 0},
      {"overwrite over a selection to the end replaces just the selection", 8, "abcdef",
       TKeys{home, right, right, ins, sEnd} + Typed("X"), "abX", 3, 0, 0},
      {"overwrite over all of a full line", 4, "abcd", TKeys{ins} + Typed("X"), "X", 1, 0, 0},
      {"overwrite over a selection in the middle keeps what follows it", 8, "abcdef",
       TKeys{home, right, ins, sRight, sRight} + Typed("X"), "aXdef", 2, 0, 0},
      {"full: a key that would make it longer is ignored", 4, "abcd", TKeys{end} + Typed("e"),
       "abcd", 4, 0, 0},
      {"full: nothing is inserted in the middle either", 4, "abcd", TKeys{home} + Typed("x"),
       "abcd", 0, 0, 0},
      {"full: overwriting still works", 4, "abcd", TKeys{home, ins} + Typed("x"), "xbcd", 1, 0, 0},
      {"full: a selection can still be replaced", 4, "abcd", Typed("x"), "x", 1, 0, 0},
      {"typing stops at the maximum", 4, "", Typed("abcdefg"), "abcd", 4, 0, 0},
      {"no control character enters the text", 8, "ab",
       TKeys{end, {kbCtrlA}, {kbTab}, {kbEnter}, {kbEsc}, {kbCtrlBack}, {0x007F}, {0x0009}}, "ab",
       2, 0, 0},
      {"letters beyond ASCII are typed", 8, "", Typed("üöß"), "üöß", 6, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), c.MaxLen);
    line.SetState(sfSelected, true);
    line.SetText(c.Initial);
    for (const TKey& k : c.Keys) Press(line, k);
    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.CurPos, c.Cur);
    EXPECT_EQ(line.SelStart, c.SelStart);
    EXPECT_EQ(line.SelEnd, c.SelEnd);
  }
}

// Editing mixed text: ASCII, a letter with a combining accent, CJK, an
// emoji with a skin-tone modifier (two wide characters as terminals lay it
// out, one cluster), a ZWJ family. The caret moves, deletes and selects by
// clusters; Caret is its cell in a line of 12 (10 columns of text).
TEST(TInputLine, EditsMixedTextByGraphemeClusters) {
  // The accent takes 2 bytes and the thumb 4 + 4, so mixed is 1 + 3 + 3 + 8 + 1 = 16 bytes long.
  // In columns it is 1 + 1 + 2 + 4 + 1 = 9.
  const std::string e = "e\u0301", thumb = "\U0001F44D\U0001F3FD";
  // Three emoji of 4 bytes joined by two U+200D of 3 bytes: 18 bytes that must come and go as one
  // cluster.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const std::string mixed = "a" + e + "東" + thumb + "x";  // bytes 0 1 4 7 15 16
  struct TCase {
    const char* Name;
    int MaxLen;
    std::string Initial;
    TKeys Keys;
    std::string Text;
    // The first three are byte offsets, Caret is a cell. Cell 0 is the left margin, so a caret
    // before the first shown cluster is at 1: End in mixed gives byte 16, but cell 1 + 9 = 10.
    int Cur, SelStart, SelEnd, Caret;
  };
  const TKey end{kbEnd}, home{kbHome}, left{kbLeft}, right{kbRight}, back{kbBack}, del{kbDel},
      ins{kbIns}, sRight{kbRight, kShift}, cRight{kbCtrlRight}, cLeft{kbCtrlLeft};
  // Paste limit: with MaxLen 4, "ab" is in, "東" would make 5 bytes, and from there the rest of the
  // paste is dropped, even the "c" that would fit; the typed "z" is taken again. Scrolling: "東京",
  // the ideographic space, "大阪", a blank and "x" fill 12 columns, so at End the first 4 are
  // scrolled off; Ctrl+Left twice reaches column 6, which is cell 6 - 4 + 1 = 3.
  const TCase cases[] = {
      {"End: after the last cluster, in its column", 40, mixed, {end}, mixed, 16, 0, 0, 10},
      {"Left steps over x, then the whole thumb", 40, mixed, {end, left, left}, mixed, 7, 0, 0, 5},
      {"Right steps over a letter with its accent",
       40,
       mixed,
       {home, right, right},
       mixed,
       4,
       0,
       0,
       3},
      {"Backspace removes the thumb with its modifier",
       40,
       mixed,
       {end, left, back},
       "a" + e + "東x",
       7,
       0,
       0,
       5},
      {"Backspace removes the accent with its letter",
       40,
       mixed,
       {home, right, right, back},
       "a東" + thumb + "x",
       1,
       0,
       0,
       2},
      {"Del removes a CJK character whole",
       40,
       mixed,
       {home, right, right, del},
       "a" + e + thumb + "x",
       4,
       0,
       0,
       3},
      {"Del removes a ZWJ family whole", 40, family + "z", {home, del}, "z", 0, 0, 0, 1},
      {"Shift+Right selects whole clusters",
       40,
       mixed,
       {home, sRight, sRight, sRight},
       mixed,
       7,
       0,
       7,
       5},
      {"typing replaces the selected clusters", 40, mixed,
       TKeys{home, sRight, sRight, sRight} + Typed("Z"), "Z" + thumb + "x", 1, 0, 0, 2},
      {"an accent typed after its letter joins it", 40, "e", TKeys{end} + Typed("\u0301"), e, 3, 0,
       0, 2},
      {"a letter typed before a lone accent takes it", 40, "\u0301b", TKeys{home} + Typed("e"),
       e + "b", 3, 0, 0, 2},
      {"overwrite replaces one cluster each", 40, mixed, TKeys{home, ins} + Typed("ZY"),
       "ZY東" + thumb + "x", 2, 0, 0, 3},
      {"overwrite: an accent joins its letter, replacing nothing", 40, "ab",
       TKeys{home, ins} + Typed("x") + Typed("\u0301"), "x\u0301b", 3, 0, 0, 2},
      {"overwrite replaces a wide character with a narrow one", 40, "東京",
       TKeys{home, ins} + Typed("a"), "a京", 1, 0, 0, 2},
      {"full in the middle of a character: it is refused whole", 5, "abc",
       TKeys{end} + Typed("東") + Typed("é"), "abcé", 5, 0, 0, 5},
      {"full: an emoji with its modifier is refused whole", 10, "abc", TKeys{end} + Typed(thumb),
       "abc", 3, 0, 0, 4},
      {"Ctrl+Right by words across CJK and an ideographic space",
       40,
       "東京\u3000大阪 x",
       {home, cRight},
       "東京\u3000大阪 x",
       9,
       0,
       0,
       7},
      {"Ctrl+Left back to the start of a CJK word, the line scrolled",
       40,
       "東京\u3000大阪 x",
       {end, cLeft, cLeft},
       "東京\u3000大阪 x",
       9,
       0,
       0,
       3},
      {"a paste turns tabs and line breaks into blanks", 40, "", Pasted("a\tb\nc"), "a b c", 5, 0,
       0, 6},
      {"a paste stops whole where the line is full; typing goes on", 4, "",
       Pasted("ab東c") + Typed("z"), "abz", 3, 0, 0, 4},
      {"a second paste starts afresh", 4, "", Pasted("ab東c") + Pasted("x"), "abx", 3, 0, 0, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), c.MaxLen);
    line.SetState(sfSelected, true);
    line.SetText(c.Initial);
    for (const TKey& k : c.Keys) Press(line, k);
    // Drawn by hand, as no dialog owns the line; Cursor is checked as it stands after drawing.
    line.Draw();
    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.CurPos, c.Cur);
    EXPECT_EQ(line.SelStart, c.SelStart);
    EXPECT_EQ(line.SelEnd, c.SelEnd);
    EXPECT_EQ(line.Cursor.X, c.Caret);
  }
  // SetText keeps whole clusters within MaxLen: "ab" and "e" with its
  // accent are 5 bytes.
  TInputLine line(TRect(0, 0, 12, 1), 4);
  // Cutting at 4 bytes would split the accent, and cutting at 3 would leave a bare "e", a
  // different character. The cluster is left out whole instead.
  line.SetText("ab" + e);
  EXPECT_EQ(std::string(line.Data), "ab");
}

// Edits that join clusters or move the text under a position: every
// position must still stand on a cluster boundary of valid UTF-8, so that
// nothing is drawn or typed inside a character. Lines of 16 (14 columns of
// text) unless said.
TEST(TInputLine, EditsLeaveEveryPositionOnAClusterBoundary) {
  const std::string abc = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const std::string de = "\U0001F1E9\U0001F1EA", d = "\U0001F1E9", e = "\U0001F1EA";
  const std::string man = "\U0001F468", woman = "\U0001F469", zwj = "\u200D";
  struct TCase {
    const char* Name;
    int Width;
    std::string Initial;
    TKeys Keys;
    std::string Text;
    int Cur, First;
  };
  const TKey home{kbHome}, end{kbEnd}, left{kbLeft}, right{kbRight}, back{kbBack}, del{kbDel},
      sRight{kbRight, kShift}, ctrlY{kbCtrlY};
  const TKeys select15 = TKeys{home} + TKeys(15, sRight);
  const TCase cases[] = {
      // The selection starts left of the first column shown: the first
      // column shown was inside what the character replaced.
      {"a wide character typed over a selection begun left of the view", 16, abc,
       select15 + Typed("\u6771"), "\u6771" + abc.substr(15), 3, 0},
      {"then a letter typed where the view starts", 16, abc,
       select15 + Typed("\u6771") + TKeys{home} + Typed("Z"), "Z\u6771" + abc.substr(15), 1, 0},
      {"a selection begun left of the view deleted", 16, abc, select15 + TKeys{del}, abc.substr(15),
       0, 0},
      // The caret at the first column shown: an accent typed there joins
      // the letter hidden before it, which must then show.
      {"an accent typed at the first column shown", 6, "abcdefghij",
       TKeys{end, left, left, left, left, left, left} + Typed("\u0301"), "abcd\u0301efghij", 6, 3},
      // Taking out what stood between two characters joins them.
      {"Backspace between two regional indicators", 16, d + "x" + e,
       TKeys{home, right, right, back}, de, 8, 0},
      {"Del between a joiner and an emoji", 16, man + zwj + "x" + woman, TKeys{home, right, del},
       man + zwj + woman, 11, 0},
      {"Backspace between a Hangul consonant and vowel", 16, "\u1100x\u1161",
       TKeys{home, right, right, back}, "\u1100\u1161", 6, 0},
      // A regional indicator typed before flags pairs with the first: every
      // flag after it is paired anew, the view's first column among them.
      {"a regional indicator typed before scrolled flags", 6, de + de + de + de + de,
       TKeys{end, left, left} + Typed(d), de + de + de + d + de + de, 32, 24},
      {"Ctrl-Y on a scrolled line", 6, abc, TKeys{end, ctrlY} + Typed("x"), "x", 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, c.Width, 1), 60);
    line.SetState(sfSelected, true);
    line.SetState(sfFocused, true);
    line.SetText(c.Initial);
    for (const TKey& k : c.Keys) {
      Press(line, k);
      EXPECT_EQ(tvtest::InputLineFault(line), "");
    }
    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.CurPos, c.Cur);
    EXPECT_EQ(line.FirstPos, c.First);
  }
}

// A cluster longer than a key of old carried (an emoji family with skin
// tones, a letter with a stack of accents) is typed in one key: it goes in
// whole where it fits and is refused whole where it does not, leaving the
// character before the caret as it was.
TEST(TInputLine, ALongClusterGoesInWholeOrNotAtAll) {
  const std::string family =
      "\U0001F468\U0001F3FD\u200D\U0001F469\U0001F3FD\u200D\U0001F467\U0001F3FD\u200D"
      "\U0001F466\U0001F3FD";
  std::string stack = "a";
  for (char32_t cp = 0x301; cp < 0x301 + 25; ++cp) term::AppendUtf8(stack, cp);
  struct TCase {
    const char* Name;
    int MaxLen;
    std::string Typed;
    std::string Text;
  };
  const TCase cases[] = {
      {"a family where it fits", 60, family, "abcx" + family},
      {"a family where it does not", 44, family, "abcx"},
      {"a stack of accents where it fits", 60, stack, "abcx" + stack},
      {"a stack of accents where it does not", 50, stack, "abcx"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), c.MaxLen);
    line.SetState(sfSelected, true);
    line.SetText("abcx");
    Press(line, {kbEnd});
    Press(line, {0, 0, c.Typed});

    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.CurPos, static_cast<int>(c.Text.size()));
    EXPECT_EQ(tvtest::InputLineFault(line), "");
  }
}

// A long cluster that a read of the terminal cut in two keys: where the
// first is refused, the rest, which would carry on the character before the
// caret, is refused too. A key between ends that: an accent typed then is
// the user's own.
TEST(TInputLine, TheRestOfARefusedClusterIsRefusedToo) {
  const std::string family =
      "\U0001F468\U0001F3FD\u200D\U0001F469\U0001F3FD\u200D\U0001F467\U0001F3FD\u200D"
      "\U0001F466\U0001F3FD";
  std::string stack = "a";
  for (char32_t cp = 0x301; cp < 0x301 + 25; ++cp) term::AppendUtf8(stack, cp);
  struct TCase {
    const char* Name;
    int MaxLen;
    std::string First, Rest;   // the rest fits, the first does not
    bool ByCodePoint = false;  // the rest comes one code point a key
  };
  const TCase cases[] = {
      {"a family cut before its last member", 20, family.substr(0, 30), family.substr(30)},
      {"a stack of accents cut in the middle", 30, stack.substr(0, 31), stack.substr(31)},
      {"a stack's rest accent by accent", 30, stack.substr(0, 31), stack.substr(31), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), c.MaxLen);
    line.SetState(sfSelected, true);
    line.SetText("abcx");
    Press(line, {kbEnd});
    Press(line, {0, 0, c.First});
    if (c.ByCodePoint) {
      for (std::size_t i = 0; i < c.Rest.size();) {
        const std::size_t len = term::DecodeUtf8(c.Rest, i).Len;
        Press(line, {0, 0, c.Rest.substr(i, len)});
        i += len;
      }
    } else {
      Press(line, {0, 0, c.Rest});
    }
    EXPECT_EQ(std::string(line.Data), "abcx");
    Press(line, {kbLeft});
    Press(line, {kbRight});
    Press(line, {0, 0, "\u0301"});
    EXPECT_EQ(std::string(line.Data), "abcx\u0301");
  }
}

// Keys, clicks, selections, pastes and texts set from outside, at any
// scrolled position, in lines of any width and length: after every step the
// text is valid UTF-8 without controls and every position is on one of its
// cluster boundaries, the cursor in view. The same walk is fuzzed.
TEST(TInputLine, RandomEditsKeepTheTextAndItsPositionsWhole) {
  std::mt19937 rng(20270103);
  for (int walk = 0; walk < 1000; ++walk) {
    std::vector<std::uint8_t> bytes(600);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
    ASSERT_EQ(tvtest::WalkInputLine(bytes.data(), bytes.size()), "") << "walk " << walk;
  }
}

// A taken key is cleared to evNothing; a key left alone keeps its class, so that others can still
// act on it.
TEST(TInputLine, TakesItsEditingKeysAndLeavesEverythingElse) {
  TInputLine line(TRect(0, 0, 12, 1), 8);
  line.SetState(sfSelected, true);
  line.SetText("ab");
  // The keys run on one line in sequence, and several have nothing to do but are taken all the
  // same: "a" replaces the selected "ab", Left goes to 0, Backspace finds nothing before it, Del
  // empties the line, and Ctrl-Y and Shift+Home then act on no text. The two Ins leave the mode as
  // it was.
  for (const TKey& k : {TKey{'a'}, TKey{kbLeft}, TKey{kbBack}, TKey{kbDel}, TKey{kbIns},
                        TKey{kbIns}, TKey{kbCtrlY}, TKey{kbHome, kShift}}) {
    EXPECT_EQ(Press(line, k), evNothing) << "key " << std::hex << k.Code;
  }
  // Dialog keys, the history's Down and Alt hot keys belong to others.
  for (std::uint16_t k : {kbTab, kbShiftTab, kbEnter, kbEsc, kbDown, kbUp, kbF1, kbAltA, kbCtrlA}) {
    EXPECT_EQ(Press(line, {k}), evKeyDown) << "key " << std::hex << k;
  }
  // Handed in directly, so EventMask does not keep them out: HandleEvent itself has to leave them
  // alone, even with InfoPtr naming this very line.
  for (std::uint16_t cmd : {cmReceivedFocus, cmRecordHistory, std::uint16_t{65000}}) {
    TEvent e;
    e.What = evBroadcast;
    e.Command = cmd;
    e.InfoPtr = &line;
    line.HandleEvent(e);
    EXPECT_EQ(e.What, evBroadcast);
    EXPECT_EQ(e.InfoPtr, &line);
  }
  // A line that is not selected edits nothing.
  TInputLine idle(TRect(0, 0, 12, 1), 8);
  // This line never had sfSelected set, so the key must come back unhandled as well as leave no
  // text.
  EXPECT_EQ(Press(idle, {'a'}), evKeyDown);
  EXPECT_STREQ(idle.Data, "");
}

// Alt and Ctrl with a key that has no Alt or Ctrl code of its own arrive as
// the character with the shift state; they are commands, not text.
TEST(TInputLine, AltOrCtrlWithAPrintableKeyIsNotTyped) {
  struct TCase {
    const char* Name;
    TKey Key;
    // Whether the line takes the key and adds its character; otherwise both the event and the text
    // must stay as they were.
    bool Typed;
  };
  // The case with code 0 carries its letter in Text alone, so the shift state has to be checked
  // for keys with text too, not just for those with a code.
  const TCase cases[] = {
      {"Alt with punctuation", {'!', kbAltShift}, false},
      {"Ctrl with punctuation", {'.', kbCtrlShift}, false},
      {"Ctrl+Alt", {'~', kbCtrlShift | kbAltShift}, false},
      {"Alt with a letter beyond ASCII", {0, kbAltShift, "ü"}, false},
      {"Alt with Shift", {'?', kbAltShift | kShift}, false},
      {"Shift alone types", {'?', kShift}, true},
      {"a plain key types", {'!'}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), 8);
    line.SetState(sfSelected, true);
    line.SetText("ab");
    // Drops the selection that SetText made, so a typed key is added to "ab" instead of replacing
    // it.
    Press(line, {kbEnd});
    EXPECT_EQ(Press(line, c.Key), c.Typed ? evNothing : evKeyDown);
    // The expected text is built from the key's code, so a case that types must use an ASCII key;
    // one with code 0 would expect a NUL after "ab".
    EXPECT_EQ(std::string(line.Data),
              c.Typed ? "ab" + std::string(1, static_cast<char>(c.Key.Code)) : std::string("ab"));
  }
}

// Ctrl+arrows from the first or the last word, or from among blanks at
// either end, stop at the line's ends. One key each: a word walk that ran
// on past an end would never come back.
TEST(TInputLine, CtrlArrowsStopAtTheEndsOfTheLine) {
  struct TCase {
    const char* Name;
    std::string Text;
    int From;
    std::uint16_t Key;
    int To;
  };
  const TCase cases[] = {
      {"Ctrl+Left in the first word", "abc", 3, kbCtrlLeft, 0},
      {"Ctrl+Left inside the first word", "abc", 2, kbCtrlLeft, 0},
      {"Ctrl+Left with only blanks before", "  abc", 1, kbCtrlLeft, 0},
      {"Ctrl+Left at the start", "abc", 0, kbCtrlLeft, 0},
      {"Ctrl+Left after trailing blanks", "ab cd  ", 7, kbCtrlLeft, 3},
      {"Ctrl+Left over blanks of any width", "ab\u3000\u00A0cd", 7, kbCtrlLeft, 0},
      {"Ctrl+Right in the last word", "ab cd", 3, kbCtrlRight, 5},
      {"Ctrl+Right with only blanks after", "abc  ", 4, kbCtrlRight, 5},
      {"Ctrl+Right at the end", "abc", 3, kbCtrlRight, 3},
      {"Ctrl+Right to the next word", "ab  cd", 0, kbCtrlRight, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), 20);
    line.SetState(sfSelected, true);
    line.SetText(c.Text);
    Press(line, {kbHome});
    while (line.CurPos < c.From) Press(line, {kbRight});
    ASSERT_EQ(line.CurPos, c.From);
    EXPECT_EQ(Press(line, {c.Key}), evNothing);
    EXPECT_EQ(line.CurPos, c.To);
    // With Shift, the same move selects what it passes.
    line.SetText(c.Text);
    Press(line, {kbHome});
    while (line.CurPos < c.From) Press(line, {kbRight});
    Press(line, {c.Key, kShift});
    EXPECT_EQ(line.CurPos, c.To);
    EXPECT_EQ(line.SelStart, std::min(c.From, c.To));
    EXPECT_EQ(line.SelEnd, std::max(c.From, c.To));
  }
}

// A move far beyond what is shown (a long word passed with Ctrl+Right)
// counts the columns back from the caret: it stands in the last column
// for text, the view as full as it can be.
TEST(TInputLine, AFarMoveShowsTheCaretInTheLastColumn) {
  struct TCase {
    const char* Name;
    std::string Text;
    TKeys Keys;
    int Cur, First, Caret;
  };
  const std::string word(50, 'a');
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "東";
  const TCase cases[] = {
      {"Ctrl+Right over a long word",
       word + " bcdefghijklmn",
       {{kbHome}, {kbCtrlRight}},
       51,
       42,
       10},
      {"Ctrl+Right over a long word of wide characters",
       wide + " b",
       {{kbHome}, {kbCtrlRight}},
       91,
       78,
       10},
      {"End of a long line", word, {{kbHome}, {kbEnd}}, 50, 41, 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), 100);
    line.SetState(sfSelected, true);
    line.SetText(c.Text);
    for (const TKey& k : c.Keys) Press(line, k);
    line.Draw();
    EXPECT_EQ(line.CurPos, c.Cur);
    EXPECT_EQ(line.FirstPos, c.First);
    EXPECT_EQ(line.Cursor.X, c.Caret);
  }
}

// An edit at or after the first column shown leaves the view where it is;
// one that takes away text from before it shows the text from where that
// was. The line shows 10 columns of 40 letters.
TEST(TInputLine, AnEditKeepsTheFirstColumnShownUnlessItTakesItsText) {
  struct TCase {
    const char* Name;
    TKeys Keys;
    std::string Text;
    int First, Cur;
  };
  const std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  TKeys right25, shiftLeft10, shiftRight20;
  for (int i = 0; i < 25; ++i) right25.push_back({kbRight});
  for (int i = 0; i < 10; ++i) shiftLeft10.push_back({kbLeft, kShift});
  for (int i = 0; i < 20; ++i) shiftRight20.push_back({kbRight, kShift});
  const TKey home{kbHome}, del{kbDel}, back{kbBack};
  const std::string cut = text.substr(0, 15) + text.substr(25);
  const TCase cases[] = {
      {"a selection from the first column deleted",
       TKeys{home} + right25 + shiftLeft10 + TKeys{del}, cut, 15, 15},
      {"and taken back by Backspace", TKeys{home} + right25 + shiftLeft10 + TKeys{back}, cut, 15,
       15},
      {"and typed over", TKeys{home} + right25 + shiftLeft10 + Typed("_"),
       text.substr(0, 15) + "_" + text.substr(25), 15, 16},
      {"a selection from before the first column typed over",
       TKeys{home} + shiftRight20 + Typed("_"), "_" + text.substr(20), 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), 50);
    line.SetState(sfSelected, true);
    line.SetText(text);
    for (const TKey& k : c.Keys) Press(line, k);
    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.FirstPos, c.First);
    EXPECT_EQ(line.CurPos, c.Cur);
  }
}

// The keys of a paste: each is taken (consumed), whether it types, types
// nothing, or comes after the line is full; and what does not fit never
// stops what is set afresh.
TEST(TInputLine, PastedKeysAreAllTakenAndOnlyAFullLineStopsThem) {
  const auto piece = [](std::string text, bool first = false) {
    return TKey{0, 0, std::move(text), first ? TPaste::First : TPaste::More};
  };
  struct TCase {
    const char* Name;
    int MaxLen;
    TKeys Keys;
    std::string Text;
  };
  const TCase cases[] = {
      {"a piece of C0 controls only types nothing and the paste goes on",
       8,
       {piece("a", true), piece("\x01\x02"), piece("b")},
       "ab"},
      {"a piece of a C1 control only", 8, {piece("a", true), piece("\xC2\x85"), piece("b")}, "ab"},
      {"a piece of DEL and invalid bytes",
       8,
       {piece("a", true), piece("\x7F\xFF"), piece("b")},
       "ab"},
      {"a first piece of controls only", 8, {piece("\x1B", true), piece("a"), piece("b")}, "ab"},
      {"the pieces after the line is full are dropped",
       3,
       {piece("a", true), piece("b"), piece("c"), piece("d"), piece("e")},
       "abc"},
      {"a piece too long for the room left stops the rest, though they would fit",
       4,
       {piece("a", true), piece("b"), piece("東"), piece("c")},
       "ab"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), c.MaxLen);
    line.SetState(sfSelected, true);
    for (const TKey& k : c.Keys) EXPECT_EQ(Press(line, k), evNothing) << k.Text;
    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.CurPos, static_cast<int>(c.Text.size()));
  }
}

// A text set from outside (a linked control, the program) while a paste
// runs is a new line: the paste's later pieces go into it, even after the
// old one was full.
TEST(TInputLine, SetTextInTheMiddleOfAPasteKeepsItsLaterPieces) {
  const auto piece = [](std::string text, bool first = false) {
    return TKey{0, 0, std::move(text), first ? TPaste::First : TPaste::More};
  };
  struct TCase {
    const char* Name;
    TKeys Before;
    std::string Set;
    TKeys After;
    std::string Text;
  };
  const TCase cases[] = {
      {"after the line was full",
       {piece("a", true), piece("b"), piece("c"), piece("d")},
       "",
       {piece("e"), piece("f")},
       "ef"},
      {"before it was", {piece("a", true)}, "", {piece("b"), piece("c")}, "bc"},
      {"a text set replaced by the rest, as what is selected",
       {piece("a", true)},
       "xy",
       {piece("b"), piece("c")},
       "bc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), 3);
    line.SetState(sfSelected, true);
    for (const TKey& k : c.Before) Press(line, k);
    line.SetText(c.Set);
    for (const TKey& k : c.After) EXPECT_EQ(Press(line, k), evNothing) << k.Text;
    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.CurPos, static_cast<int>(c.Text.size()));
    EXPECT_EQ(tvtest::InputLineFault(line), "");
  }
}

// An edit moves the rest of the text and its terminator, and touches no
// byte after them: the bytes of the buffer past the text are marked before,
// and still there after. In a full line that is the end of the buffer.
TEST(TInputLine, EditsMoveOnlyTheRestOfTheLine) {
  struct TCase {
    const char* Name;
    int MaxLen;
    std::string Initial;
    TKeys Keys;
    std::string Text;
  };
  const TKey home{kbHome}, end{kbEnd}, right{kbRight}, ins{kbIns}, del{kbDel}, back{kbBack};
  const TCase cases[] = {
      {"overwriting a wide character with a narrow one", 16, "東京b", TKeys{home, ins} + Typed("a"),
       "a京b"},
      {"overwriting in the middle", 16, "東京b", TKeys{home, right, ins} + Typed("a"), "東ab"},
      {"overwriting a narrow character with a wide one", 16, "abc", TKeys{home, ins} + Typed("東"),
       "東bc"},
      {"overwriting in a full line", 7, "東京b", TKeys{home, ins} + Typed("a"), "a京b"},
      {"overwriting the last of a full line", 7, "東京b", TKeys{end, back, ins} + Typed("x"),
       "東京x"},
      {"deleting in the middle", 16, "東京b", {home, right, del}, "東b"},
      {"deleting in a full line", 7, "東京b", {home, del}, "京b"},
      {"inserting", 16, "東京b", TKeys{home, right} + Typed("a"), "東a京b"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), c.MaxLen);
    line.SetState(sfSelected, true);
    const std::size_t size = line.DataSize();
    // The text written directly, the rest of the buffer marked.
    for (std::size_t i = 0; i < size; ++i) line.Data[i] = static_cast<char>('A' + i);
    std::memcpy(line.Data, c.Initial.c_str(), c.Initial.size() + 1);
    const std::string before(line.Data, size);
    for (const TKey& k : c.Keys) Press(line, k);
    EXPECT_EQ(std::string(line.Data), c.Text);
    const std::size_t touched = std::max(c.Initial.size(), c.Text.size()) + 1;
    EXPECT_EQ(std::string(line.Data, size).substr(touched), before.substr(touched));
  }
}

// A click hits the cell of a character: the left half of a wide one puts
// the caret before it, the right half after it.
TEST(TInputLine, AClickOnAWideCharacterPutsTheCaretOnTheNearerSide) {
  struct TCase {
    int Column;  // of the line; 0 is the left margin
    int Cur;
  };
  const TCase cases[] = {{1, 0}, {2, 3}, {3, 3}, {4, 6}, {5, 6}, {6, 7}, {7, 11}, {8, 11}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Column);
    TInputLine line(TRect(0, 0, 12, 1), 20);
    line.SetState(sfSelected, true);
    line.SetText("東京a\U0001F600");  // columns 1-2, 3-4, 5, 6-7
    TEvent e;
    e.What = evMouseDown;
    e.Buttons = mbLeftButton;
    e.Where = {c.Column, 0};
    line.HandleEvent(e);
    EXPECT_EQ(line.CurPos, c.Cur);
    EXPECT_EQ(line.SelStart, c.Cur);
    EXPECT_EQ(line.SelEnd, c.Cur);
    // The click is the line's: cleared by it.
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(e.InfoPtr, &line);
  }
  // A double click too.
  TInputLine line(TRect(0, 0, 12, 1), 20);
  line.SetState(sfSelected, true);
  line.SetText("東京");
  TEvent e;
  e.What = evMouseDown;
  e.Buttons = mbLeftButton;
  e.Double = true;
  e.Where = {2, 0};
  line.HandleEvent(e);
  EXPECT_EQ(line.SelEnd, 6);
  EXPECT_EQ(e.What, evNothing);
  EXPECT_EQ(e.InfoPtr, &line);
}

TEST(TInputLine, SetDataCopiesTypeableBytesUpToMaxLenAndSelectsAll) {
  struct TCase {
    const char* Name;
    int MaxLen;
    // Each record is exactly MaxLen + 1 bytes, the line's data size, so reading further would
    // leave the vector. The record without a NUL fills all 5 bytes, and "e" is dropped because
    // MaxLen is 4.
    std::vector<char> Record;
    std::string Text;
  };
  // In the invalid record, C3 lacks its second byte, C2 9B is the well-formed code for the C1
  // control U+009B, and E6 9D breaks off before its third byte. Each is dropped without taking the
  // letter after it. In the cut record, "ab" and the 3 bytes of "東" make 5, over the limit of 4.
  const TCase cases[] = {
      {"a text", 8, {'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0}, "hello"},
      {"control bytes are dropped", 8, {'a', '\t', 'b', '\x01', 'c', '\x7F', 0, 0, 0}, "abc"},
      {"no NUL within the record: cut at MaxLen", 4, {'a', 'b', 'c', 'd', 'e'}, "abcd"},
      {"invalid UTF-8 and C1 controls are dropped",
       8,
       {'a', '\xC3', 'b', '\xC2', '\x9B', '\xE6', '\x9D', 'c', 0},
       "abc"},
      {"cut at MaxLen: no character in part", 4, {'a', 'b', '\xE6', '\x9D', '\xB1'}, "ab"},
      {"empty", 4, {0, 'x', 'y', 0, 0}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine line(TRect(0, 0, 12, 1), c.MaxLen);
    // A copy, as the cases are const and SetData is given a writable buffer.
    std::vector<char> rec = c.Record;
    line.SetData(rec.data());
    EXPECT_EQ(std::string(line.Data), c.Text);
    EXPECT_EQ(line.CurPos, 0);
    EXPECT_EQ(line.FirstPos, 0);
    EXPECT_EQ(line.SelStart, 0);
    EXPECT_EQ(line.SelEnd, static_cast<int>(c.Text.size()));
  }
}

TEST(TInputLine, GetDataWritesTheTextPaddedToTheDataSize) {
  TInputLine line(TRect(0, 0, 12, 1), 6);
  line.SetText("abc");
  // One byte more than the data size, all set to 'z'. GetData must overwrite 7 bytes, "abc" and
  // four NULs, and leave the eighth alone; a tail it did not pad would still show 'z'.
  std::vector<char> rec(line.DataSize() + 1, 'z');
  line.GetData(rec.data());
  EXPECT_EQ(std::string(rec.data(), rec.size()), std::string("abc\0\0\0\0z", 8));
}

// A line in a real dialog, with a button beside it to take the focus away. Tests that need focus,
// colours, the terminal's cursor or the mouse use this instead of Press.
struct TInputLineInDialog : tvtest::TControlsTest {
  PInputLine Line = nullptr;
  PButton Other = nullptr;
  void Build(int maxLen, const std::string& text) {
    // 12 cells wide: one margin on each side and 10 columns of text.
    Line = Add(new TInputLine(TRect(2, 2, 14, 3), maxLen));
    Other = Add(new TButton(TRect(2, 6, 12, 8), "OK", cmOK, bfNormal));
    Line->SetText(text);
    // Comes after SetText, so each test starts with the focus on the line and its text selected.
    Line->Focus();
  }
};

TEST_F(TInputLineInDialog, GainingTheFocusSelectsAllAndLosingItDropsTheSelection) {
  Build(30, "abcdef");
  // Clears the selection first, so that the one found after focusing again can only come from
  // gaining the focus.
  Key(kbEnd);
  EXPECT_EQ(Line->SelEnd, 0);
  Other->Focus();
  EXPECT_EQ(Line->SelStart, Line->SelEnd);
  Line->Focus();
  EXPECT_EQ(Line->SelStart, 0);
  EXPECT_EQ(Line->SelEnd, 6);
}

TEST_F(TInputLineInDialog, DrawsTheVisiblePartWithArrowsSelectionAndCursor) {
  Build(30, "abcdefghijklmnopqrst");  // 20 characters, 10 columns for text
  // The expected colours are looked up through the dialog's fixture, and the rows below are
  // spelled out as runs of them.
  const std::uint8_t text = Color(19), selection = Color(20), arrows = Color(21);
  // Were two of these colours equal, the attribute checks could not tell a selected cell or an
  // arrow from plain text.
  ASSERT_NE(text, selection);
  ASSERT_NE(text, arrows);
  struct TStep {
    const char* Name;
    TKeys Keys;
    std::string Row;
    std::vector<std::uint8_t> Attrs;
    int CursorColumn;
  };
  // Each step goes on from the state the last one left. At End the cursor at 20 needs a column of
  // its own, so the text starts at 11, shows 9 characters and has the cursor in cell 20 - 11 + 1 =
  // 10. After Home, ten times Right puts the cursor at 10, one past the shown text, and the start
  // moves to 1.
  const TStep steps[] = {
      {"as focused: the start, all of it selected, more on the right",
       {},
       " abcdefghij►",
       Runs({{text, 1}, {selection, 10}, {arrows, 1}}),
       1},
      {"End: the end, more on the left, the cursor after the text",
       {{kbEnd}},
       "◄lmnopqrst  ",
       Runs({{arrows, 1}, {text, 11}}),
       10},
      {"Shift+Left twice: two selected",
       {{kbLeft, kShift}, {kbLeft, kShift}},
       "◄lmnopqrst  ",
       Runs({{arrows, 1}, {text, 7}, {selection, 2}, {text, 2}}),
       8},
      {"Home: the start again", {{kbHome}}, " abcdefghij►", Runs({{text, 11}, {arrows, 1}}), 1},
      {"Right past the edge scrolls by one", TKeys(10, TKey{kbRight}), "◄bcdefghijk►",
       Runs({{arrows, 1}, {text, 10}, {arrows, 1}}), 10},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    // Only the code and shift state are passed on; a step whose key needs Text or Paste would lose
    // them here.
    for (const TKey& k : s.Keys) Key(k.Code, k.Shift);
    EXPECT_EQ(Text(Line), s.Row);
    EXPECT_EQ(Attrs(Line), s.Attrs);
    EXPECT_TRUE(Env.Term().CursorVisible());
    EXPECT_EQ(Env.Term().CursorX(), At(Line, s.CursorColumn).X);
    EXPECT_EQ(Env.Term().CursorY(), At(Line).Y);
  }
  // Unfocused, a selection is kept but not shown; the text colour is the same.
  Other->Focus();
  // Losing the focus has dropped the old selection. SetText makes a new one even on an unfocused
  // line, so there is something that drawing must leave unmarked.
  Line->SetText("abcdefghijklmnopqrst");
  EXPECT_EQ(Line->SelEnd, 20);
  EXPECT_EQ(Attrs(Line), Runs({{text, 11}, {arrows, 1}}));
}

// The scroll position has to follow the text when it gets shorter, not just when the cursor moves
// out of view.
TEST_F(TInputLineInDialog, DeletingScrollsBackSoNoColumnStaysEmptyWhileTextIsHidden) {
  Build(30, "abcdefghijklmnopqrst");
  Key(kbEnd);
  // End scrolled the start to 11. Had it stayed there, only "lmno" of the 15 remaining characters
  // would show; it has to come back to 6.
  for (int i = 0; i < 5; ++i) Key(kbBack);
  // 15 left: the last 9 show, with room for the cursor after them.
  EXPECT_EQ(Text(Line), "◄ghijklmno  ");
  Key(kbCtrlY);
  EXPECT_EQ(Text(Line), std::string(12, ' '));
  EXPECT_EQ(Line->FirstPos, 0);
}

TEST_F(TInputLineInDialog, InsKeyShowsTheBlockCursorForOverwriting) {
  Build(30, "abc");
  // The cursor's shape is read from the terminal, so pending output is flushed before each look at
  // it.
  Env.Flush();
  EXPECT_FALSE(Env.Term().CursorBlock());
  Key(kbIns);
  Env.Flush();
  EXPECT_TRUE(Env.Term().CursorBlock());
  EXPECT_TRUE(Line->GetState(sfCursorIns));
  Key(kbIns);
  Env.Flush();
  EXPECT_FALSE(Env.Term().CursorBlock());
}

TEST_F(TInputLineInDialog, ALongPasteStopsAtMaxLenAndLeavesTheRestOut) {
  Build(10, "");
  // 42 characters for a line that holds 10. The tail differs from the rest, so anything let in
  // from the end of the paste would show up among the x's.
  Env.Term().PushText(std::string(40, 'x') + "yz");
  Run();
  EXPECT_EQ(std::string(Line->Data), std::string(10, 'x'));
  EXPECT_EQ(Line->CurPos, 10);
}

TEST_F(TInputLineInDialog, MousePlacesTheCursorDragsASelectionAndDoubleClickSelectsAll) {
  struct TMove {
    TKind Kind;
    // A column within the line: 0 is the left margin and the text starts at 1.
    int X;
  };
  struct TCase {
    const char* Name;
    std::string Text;
    bool FocusedBefore;
    std::vector<TMove> Moves;
    // Unlike the keys, a click leaves SelStart and SelEnd both at the caret, not at 0: a click on
    // column 4 gives 3, 3, 3.
    int First, Cur, SelStart, SelEnd;
  };
  const TKind down = TKind::MouseDown, move = TKind::MouseMove, up = TKind::MouseUp;
  // A drag keeps its anchor where the button went down: from column 6 to 3 the caret ends at 2
  // with 2 to 5 selected. On the right arrow each move report scrolls once, so two of them give a
  // start of 2 and a caret of 11.
  const TCase cases[] = {
      {"a click places the cursor", "abcdefgh", true, {{down, 4}, {up, 4}}, 0, 3, 3, 3},
      {"a click past the text goes to its end",
       "abcdefgh",
       true,
       {{down, 11}, {up, 11}},
       0,
       8,
       8,
       8},
      {"a click on an unfocused line focuses it and places the cursor",
       "abcdefgh",
       false,
       {{down, 2}, {up, 2}},
       0,
       1,
       1,
       1},
      {"a drag selects", "abcdefgh", true, {{down, 2}, {move, 4}, {move, 6}, {up, 6}}, 0, 5, 1, 5},
      {"a drag to the left selects backwards",
       "abcdefgh",
       true,
       {{down, 6}, {move, 3}, {up, 3}},
       0,
       2,
       2,
       5},
      {"a drag onto the right arrow scrolls",
       "abcdefghijklmnopqrst",
       true,
       {{down, 2}, {move, 11}, {move, 11}, {up, 11}},
       2,
       11,
       1,
       11},
      {"a double click selects all",
       "abcdefgh",
       true,
       {{down, 4}, {up, 4}, {down, 4}, {up, 4}},
       0,
       0,
       0,
       8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Build(30, c.Text);
    // Takes the focus away again, so that the first click has to bring it back as well as place
    // the caret.
    if (!c.FocusedBefore) Other->Focus();
    for (const TMove& m : c.Moves) Mouse(m.Kind, Line, m.X);
    // A pause, so that the next case's first click is no double click.
    Env.Term().PushPause(1000);
    Run();
    EXPECT_EQ(Dialog->Current, Line);
    EXPECT_EQ(Line->FirstPos, c.First);
    EXPECT_EQ(Line->CurPos, c.Cur);
    EXPECT_EQ(Line->SelStart, c.SelStart);
    EXPECT_EQ(Line->SelEnd, c.SelEnd);
    // Build puts a new line and button in the same places on every round, so this round's pair has
    // to go first.
    delete Line;
    delete Other;
  }
}

// Columns 1 to 10 of the 12 show text; 0 and 11 are the arrows' margins. A
// report on a margin (or beyond) puts the caret one past the shown text on
// that side, so each report scrolls by one; the caret can reach either end.
TEST_F(TInputLineInDialog, MouseColumnsAndMarginsPlaceTheCaretAndScroll) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool AtEnd;  // End pressed first: the text scrolled to its end
    // Where the button goes down, as a column of the line; moves may lie outside it, such as 15 or
    // -2.
    int Down;
    std::vector<int> Moves;  // the button comes up where the last one was
    int First, Cur, SelStart, SelEnd;
    std::string Row;
    int Caret;
  };
  const std::string t20 = "abcdefghijklmnopqrst", t10 = "abcdefghij", t8 = "abcdefgh";
  // At End the 20 characters start at 11. Held on the right margin, report n puts the caret at 9 +
  // n: the eleventh reaches 20 and the twelfth changes nothing. Held past the left edge, report n
  // puts it at 11 - n, so again the twelfth finds nothing left. A text of 10 fills the columns, so
  // a caret after it needs one more and scrolls the start to 1.
  const TCase cases[] = {
      {"left margin at the start", t20, false, 0, {}, 0, 0, 0, 0, " abcdefghij►", 1},
      {"first column", t20, false, 1, {}, 0, 0, 0, 0, " abcdefghij►", 1},
      {"a middle column", t20, false, 5, {}, 0, 4, 4, 4, " abcdefghij►", 5},
      {"last column", t20, false, 10, {}, 0, 9, 9, 9, " abcdefghij►", 10},
      {"right arrow scrolls by one", t20, false, 11, {}, 1, 10, 10, 10, "◄bcdefghijk►", 10},
      {"scrolled: left arrow scrolls back by one",
       t20,
       true,
       0,
       {},
       10,
       10,
       10,
       10,
       "◄klmnopqrst ",
       1},
      {"scrolled: first column", t20, true, 1, {}, 11, 11, 11, 11, "◄lmnopqrst  ", 1},
      {"scrolled: past the text", t20, true, 10, {}, 11, 20, 20, 20, "◄lmnopqrst  ", 10},
      {"scrolled: right margin at the end", t20, true, 11, {}, 11, 20, 20, 20, "◄lmnopqrst  ", 10},
      {"short text: past its end", t8, false, 11, {}, 0, 8, 8, 8, " abcdefgh   ", 9},
      {"filling text: last column", t10, false, 10, {}, 0, 9, 9, 9, " abcdefghij ", 10},
      {"filling text: right margin goes to its end",
       t10,
       false,
       11,
       {},
       1,
       10,
       10,
       10,
       "◄bcdefghij  ",
       10},
      {"filling text scrolled: left margin", t10, true, 0, {}, 0, 0, 0, 0, " abcdefghij ", 1},
      {"filling text scrolled: last column", t10, true, 10, {}, 1, 10, 10, 10, "◄bcdefghij  ", 10},
      {"drag within the text", t10, false, 3, {5, 7}, 0, 6, 2, 6, " abcdefghij ", 7},
      {"drag onto the right margin selects a filling text to its end",
       t10,
       false,
       1,
       {11},
       1,
       10,
       0,
       10,
       "◄bcdefghij  ",
       10},
      {"drag held on the right margin reaches the end", t20, false, 1, std::vector<int>(12, 11), 11,
       20, 0, 20, "◄lmnopqrst  ", 10},
      {"drag past the right edge scrolls as the margin does",
       t20,
       false,
       1,
       {15, 15},
       2,
       11,
       0,
       11,
       "◄cdefghijkl►",
       10},
      {"drag held on the left margin", t20, true, 5, {0, 0, 0}, 8, 8, 8, 15, "◄ijklmnopqr►", 1},
      {"drag past the left edge reaches the start", t20, true, 3, std::vector<int>(12, -2), 0, 0, 0,
       13, " abcdefghij►", 1},
  };
  const TKind down = TKind::MouseDown, move = TKind::MouseMove, up = TKind::MouseUp;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Build(30, c.Text);
    // Brings the start to 11 for the 20 characters and to 1 for the 10, so the left margin has
    // something to scroll back to.
    if (c.AtEnd) Key(kbEnd);
    Mouse(down, Line, c.Down);
    for (int x : c.Moves) Mouse(move, Line, x);
    // Letting go on a margin must not scroll again: down and up on column 11 move the start by
    // one, not two.
    Mouse(up, Line, c.Moves.empty() ? c.Down : c.Moves.back());
    // A pause, so that the next case's click is no double click.
    Env.Term().PushPause(1000);
    Run();
    EXPECT_EQ(Line->FirstPos, c.First);
    EXPECT_EQ(Line->CurPos, c.Cur);
    EXPECT_EQ(Line->SelStart, c.SelStart);
    EXPECT_EQ(Line->SelEnd, c.SelEnd);
    EXPECT_EQ(Text(Line), c.Row);
    EXPECT_TRUE(Env.Term().CursorVisible());
    EXPECT_EQ(Env.Term().CursorX(), At(Line, c.Caret).X);
    delete Line;
    delete Other;
  }
}

// Lines without room for text between the margins still edit, scroll and
// draw their arrows and caret inside themselves.
TEST_F(TInputLineInDialog, LinesOfThreeColumnsAndFewerEditAndDrawInsideThemselves) {
  struct TCase {
    const char* Name;
    int Width;
    TKeys Keys;
    std::vector<int> Clicks;
    int First, Cur;
    std::string Row;
    int Caret;  // -1: no cell to show it on
  };
  const TKey home{kbHome}, right{kbRight};
  const TCase cases[] = {
      // Three columns: one for text between the margins.
      {"3: typed", 3, Typed("abc"), {}, 3, 3, "◄  ", 1},
      {"3: Home", 3, Typed("abc") + TKeys{home}, {}, 0, 0, " a►", 1},
      {"3: in the middle", 3, Typed("abc") + TKeys{home, right}, {}, 1, 1, "◄b►", 1},
      {"2: typed", 2, Typed("abc"), {}, 3, 3, "◄ ", 1},
      {"2: Home", 2, Typed("abc") + TKeys{home}, {}, 0, 0, " ►", 1},
      {"2: in the middle", 2, Typed("abc") + TKeys{home, right}, {}, 1, 1, "◄►", 1},
      {"2: right margin scrolls on", 2, Typed("abc") + TKeys{home}, {1, 1}, 2, 2, "◄►", 1},
      {"2: left margin scrolls back", 2, Typed("abc"), {0}, 2, 2, "◄►", 1},
      {"1: typed", 1, Typed("abc"), {}, 3, 3, "◄", 0},
      {"1: Home", 1, Typed("abc") + TKeys{home}, {}, 0, 0, " ", 0},
      {"1: a click scrolls back", 1, Typed("abc"), {0}, 2, 2, "◄", 0},
      {"0: typed", 0, Typed("abc"), {}, 3, 3, "", -1},
      {"0: Home", 0, Typed("abc") + TKeys{home}, {}, 0, 0, "", -1},
  };
  const tv::TPoint corner = Dialog->MakeGlobal({2, 2});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Other = Add(new TButton(TRect(2, 6, 12, 8), "OK", cmOK, bfNormal));
    Line = Add(new TInputLine(TRect(2, 2, 2 + c.Width, 3), 10));
    Line->Focus();
    Env.Flush();
    const std::string around = tvtest::RowText(Env.Term(), corner.Y, corner.X + c.Width, 4);
    for (const TKey& k : c.Keys) Key(k.Code, k.Shift);
    for (int x : c.Clicks) {
      Click(Line, x);
      Env.Term().PushPause(1000);
    }
    Run();
    EXPECT_EQ(std::string(Line->Data), "abc");
    EXPECT_EQ(Line->FirstPos, c.First);
    EXPECT_EQ(Line->CurPos, c.Cur);
    EXPECT_EQ(Text(Line), c.Row);
    EXPECT_EQ(tvtest::RowText(Env.Term(), corner.Y, corner.X + c.Width, 4), around);
    EXPECT_EQ(Env.Term().CursorVisible(), c.Caret >= 0);
    if (c.Caret >= 0) {
      EXPECT_EQ(Env.Term().CursorX(), At(Line, c.Caret).X);
    }
    delete Line;
    delete Other;
  }
}

// Counts its draws, for the states that must not redraw.
class TCountingLine : public TInputLine {
 public:
  using TInputLine::TInputLine;
  // Counts, then draws as usual, so the line under test behaves like any other.
  void Draw() override {
    ++Draws;
    TInputLine::Draw();
  }
  int Draws = 0;
};

TEST_F(TInputLineInDialog, DisablingDrawsNothing) {
  auto* line = Add(new TCountingLine(TRect(2, 2, 14, 3), 10));
  // With the focus on the button, the line is idle while its state changes, so no focus change can
  // add to the count.
  Add(new TButton(TRect(2, 6, 12, 8), "OK", cmOK, bfNormal))->Focus();
  // Taken once both views are in place and the focus is settled, so the draws from setting up do
  // not matter.
  const int before = line->Draws;
  line->SetState(sfDisabled, true);
  line->SetState(sfDisabled, false);
  EXPECT_EQ(line->Draws, before);
  // The counterpart: gaining the focus does redraw, which also shows that the counter works and
  // that the equal counts above mean something.
  line->Focus();
  EXPECT_GT(line->Draws, before);
}

}  // namespace
