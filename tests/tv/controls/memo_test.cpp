// SPDX-License-Identifier: MIT
// The memo: editing keys, selection, the clipboard and its commands,
// pastes, undo, clusters and wide characters, tabs, escaped bytes, long
// lines, the scroll bars, the mouse, the data record, and the edit window
// with its files.
#include "tv/controls/memo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/edit_window.h"
#include "tv/controls/input_line.h"
#include "tv/controls/scroll_bar.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using TKind = term::TInput::Kind;

constexpr std::uint8_t kShift = kbLeftShift;
// Three bytes and two code points but a single cluster, so a step counted in bytes or in code
// points would stop inside it.
const std::string kE = "e\xcc\x81";  // e and a combining acute
// Eleven bytes (4 + 3 + 4) that one Del or one arrow key must take as a single character.
const std::string kFamily = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9";  // man ZWJ woman
const std::string kWide = "\xe6\x9d\xb1";                                    // 東, two columns

// One key event as Press sends it. Code and Shift go to SetKey; Text, when not empty, replaces the
// event's text; Paste marks a piece of a paste. The defaults let a plain key be written as just
// its code.
struct TKey {
  std::uint16_t Code = 0;
  std::uint8_t Shift = 0;
  std::string Text = {};
  TPaste Paste = TPaste::None;
};
using TKeys = std::vector<TKey>;

// Takes the left side by value and appends to that copy, so a table can chain K(...) + Typed(...)
// without changing either operand.
TKeys operator+(TKeys a, const TKeys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each cluster of text as a typed key, or the pieces of a paste (its tabs
// and line breaks as their own pieces, as the terminal's decoder gives them).
TKeys Typed(const std::string& text, TPaste paste = TPaste::None) {
  TKeys keys;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = term::NextCluster(text, i);
    const auto b = static_cast<std::uint8_t>(text[i]);
    // A key code is given just to a lone printable ASCII byte. An "e" followed by a combining
    // accent ends at i + 3, not i + 1, so the whole cluster goes out with code 0 and is carried by
    // Text alone, as tabs and line breaks are.
    const bool ascii = next == i + 1 && b >= 0x20 && b < 0x7F;
    keys.push_back({static_cast<std::uint16_t>(ascii ? b : 0), 0, text.substr(i, next - i), paste});
    // Just the first piece is marked First: pasting "1\t2" sends First, More, More. A typed text
    // keeps None throughout.
    if (paste == TPaste::First) paste = TPaste::More;
    i = next;
  }
  return keys;
}
TKeys Pasted(const std::string& text) { return Typed(text, TPaste::First); }
TKeys K(std::uint16_t code, std::uint8_t shift = 0) { return {{code, shift}}; }
TKeys Times(int n, const TKeys& keys) {
  TKeys out;
  for (int i = 0; i < n; ++i) out = out + keys;
  return out;
}

// Hands the event straight to the memo, with no program loop or owner between. Text is assigned
// after SetKey so that the event ends up with the cluster meant by the test.
void Press(TMemo& memo, const TKey& k) {
  TEvent e;
  e.SetKey(k.Code, k.Shift);
  if (!k.Text.empty()) e.Text.Assign(k.Text);
  e.Paste = k.Paste;
  memo.HandleEvent(e);
}

void Command(TMemo& memo, std::uint16_t command) {
  TEvent e;
  e.What = evCommand;
  e.Command = command;
  memo.HandleEvent(e);
}

// A text with the cursor marked '|' and, where a selection starts apart
// from it, its other end '^'.
void Put(TMemo& memo, const std::string& marked) {
  std::string text;
  std::size_t cursor = std::string::npos, anchor = std::string::npos;
  // Offsets are taken from the text built so far, so the marks themselves don't count: "a^bc|d"
  // becomes "abcd" with the anchor at 1 and the cursor at 3. A text under test can therefore hold
  // neither '|' nor '^'.
  for (const char c : marked) {
    if (c == '|')
      cursor = text.size();
    else if (c == '^')
      anchor = text.size();
    else
      text += c;
  }
  // The text goes in before the selection, because the offsets refer to the new text.
  memo.SetText(text);
  if (cursor == std::string::npos) cursor = 0;
  // The second argument is the end where the cursor stands. Without a '^' both ends are equal and
  // nothing is selected.
  memo.SetSelection(anchor == std::string::npos ? cursor : anchor, cursor);
}

// The reverse of Put: writes the memo's text with its cursor and anchor marked, so that one string
// comparison checks text, cursor and the direction of the selection together.
std::string Marked(const TMemo& memo) {
  std::string text = memo.GetText();
  const std::size_t cursor = memo.CursorPos();
  // The memo gives the selection as start and end, without a direction; the anchor is whichever
  // end the cursor is not at. With nothing selected, both equal the cursor.
  const std::size_t anchor = cursor == memo.SelStart() ? memo.SelEnd() : memo.SelStart();
  // The later mark is inserted first, so the earlier offset still holds. With the cursor at 1 and
  // the anchor at 3, "abcd" becomes "abc^d" and then "a|bc^d".
  if (anchor > cursor) {
    text.insert(anchor, "^");
    text.insert(cursor, "|");
  } else {
    text.insert(cursor, "|");
    // An empty selection shows the cursor alone, which is why the expected strings without a '^'
    // also prove that nothing is selected.
    if (anchor != cursor) text.insert(anchor, "^");
  }
  return text;
}

// A memo of 20 x 5 cells, selected, without an owner.
struct TLoose {
  TMemo Memo{TRect(0, 0, 20, 5), nullptr, nullptr};
  TLoose() { Memo.SetState(sfSelected, true); }
  // Sets the marked text, sends the keys in order and returns the marked result, so a table row
  // reads as before, keys, after.
  std::string Run(const std::string& start, const TKeys& keys) {
    Put(Memo, start);
    for (const TKey& k : keys) Press(Memo, k);
    return Marked(Memo);
  }
};

TEST(TMemo, KeysEditAndMoveByCharactersWordsAndLines) {
  struct TCase {
    const char* Name;
    std::string Start;
    TKeys Keys;
    std::string End;
  };
  // Ten lines, each ended by a break, so an empty eleventh follows. The memo shows 5 rows and a
  // page is 4 lines: PgDn goes from l0 to l4, and PgDn, PgDn, PgUp goes 0, 4, 8, 4.
  const std::string five = "l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\n";
  // Rows with several keys are traced step by step. For the overwriting of a cluster, "x" replaces
  // "a", "y" replaces all three bytes of the accented letter, the second Ins goes back to
  // inserting, and "z" lands before "c". In the row on what may not be typed, one event brings "a"
  // with control characters, the last a two-byte one, and only "a" stays.
  const TCase cases[] = {
      {"typing inserts at the cursor", "ab|c", Typed("xy"), "abxy|c"},
      {"typing into an empty text", "|", Typed(kWide + "a"), kWide + "a|"},
      {"Enter breaks the line", "ab|cd", K(kbEnter), "ab\n|cd"},
      {"Enter keeps a text's CR LF", "a\r\nb|c", K(kbEnter), "a\r\nb\r\n|c"},
      {"Backspace at a line's start joins it to the one before", "ab\n|cd", K(kbBack), "ab|cd"},
      {"Backspace takes a CR LF as one break", "ab\r\n|cd", K(kbBack), "ab|cd"},
      {"Del at a line's end joins the next one", "ab|\ncd", K(kbDel), "ab|cd"},
      {"Backspace and Del at the ends do nothing", "|ab", K(kbBack) + K(kbEnd) + K(kbDel), "ab|"},
      {"Backspace takes a whole cluster", "a" + kE + "|b", K(kbBack), "a|b"},
      {"Del takes a whole ZWJ sequence", "a|" + kFamily + "b", K(kbDel), "a|b"},
      {"Left and Right step over clusters", "|" + kE + kFamily + "x",
       K(kbRight) + K(kbRight) + K(kbLeft), kE + "|" + kFamily + "x"},
      {"Right and Left cross line breaks", "ab|\ncd",
       K(kbRight) + K(kbRight) + K(kbLeft) + K(kbLeft) + K(kbLeft), "a|b\ncd"},
      {"Right at the end of a CR LF line skips the CR", "a|\r\nb", K(kbRight), "a\r\n|b"},
      {"Up and Down keep the column across a shorter line", "abcdef|\nab\nabcdefgh",
       K(kbDown) + K(kbDown), "abcdef\nab\nabcdef|gh"},
      {"Up on the first line goes to its start", "ab|c", K(kbUp), "|abc"},
      {"Down on the last line goes to its end", "a\nb|c", K(kbDown), "a\nbc|"},
      {"Down counts a wide character's columns", "ab|cd\n" + kWide + "xy", K(kbDown),
       "abcd\n" + kWide + "|xy"},
      {"Home and End go to the line's ends", "x\nab|cd\ny", K(kbHome) + Typed("<") + K(kbEnd),
       "x\n<abcd|\ny"},
      {"End stops before a CR LF", "a|b\r\nc", K(kbEnd), "ab|\r\nc"},
      {"Ctrl-Home and Ctrl-End go to the text's ends", "a\nb|\nc", K(kbCtrlEnd) + Typed("z"),
       "a\nb\ncz|"},
      {"Ctrl-Home", "a\nb|\nc", K(kbCtrlHome), "|a\nb\nc"},
      {"Ctrl-Right goes to the next word's start", "|one two\nthree", Times(3, K(kbCtrlRight)),
       "one two\n|three"},
      {"Ctrl-Left goes back a word, and over a break", "one two\nth|ree", Times(3, K(kbCtrlLeft)),
       "one |two\nthree"},
      {"PgDn moves a page less a line", "|" + five, K(kbPgDn),
       "l0\nl1\nl2\nl3\n|l4\nl5\nl6\nl7\nl8\nl9\n"},
      {"PgDn and PgUp keep the column", "l|0\n" + five.substr(3), K(kbPgDn) + K(kbPgDn) + K(kbPgUp),
       "l0\nl1\nl2\nl3\nl|4\nl5\nl6\nl7\nl8\nl9\n"},
      {"Ctrl-Y takes the cursor's line", "a\nb|b\nc", K(kbCtrlY), "a\n|c"},
      {"Ins overwrites a character, and a cluster whole", "|a" + kE + "c",
       K(kbIns) + Typed("xy") + K(kbIns) + Typed("z"), "xyz|c"},
      {"overwriting at a line's end inserts", "ab|\ncd", K(kbIns) + Typed("xy"), "abxy|\ncd"},
      {"overwriting, an accent joins its letter", "e|x", K(kbIns) + Typed("\xcc\x81"), kE + "|x"},
      {"a letter typed before a lone accent takes it", "|\xcc\x81x", Typed("e"), kE + "|x"},
      {"what may not be typed stays out", "|", {{0, 0, "a\x01\x7f\xc2\x9b"}}, "a|"},
      {"Tab is the owner's unless the memo types tabs", "a|b", K(kbTab), "a|b"},
  };
  for (const TCase& c : cases) {
    // A fresh memo for each row, so that overwrite mode switched on by Ins in one row doesn't
    // reach the next.
    TLoose m;
    EXPECT_EQ(m.Run(c.Start, c.Keys), c.End) << c.Name;
  }
}

// In these rows '^' is the end that stays and '|' the end that Shift with a move carries along. A
// selection may thus shrink as well as grow: from "^ab|c", Shift-Left gives "^a|bc".
TEST(TMemo, ShiftSelectsAndWhatIsTypedOrDeletedTakesTheSelection) {
  struct TCase {
    const char* Name;
    std::string Start;
    TKeys Keys;
    std::string End;
  };
  // Overwriting with a selection takes the selection and no more: in "a^bc|d" the typed "X"
  // replaces "bc", and the "d" after it stays.
  const TCase cases[] = {
      {"Shift-Right selects", "|abc", Times(2, K(kbRight, kShift)), "^ab|c"},
      {"Shift-Left shrinks it from the cursor's end", "^ab|c", K(kbLeft, kShift), "^a|bc"},
      {"Shift-Down selects to the line below", "a|bc\ndef", K(kbDown, kShift), "a^bc\nd|ef"},
      {"Shift-Ctrl-End selects to the end", "a|b\nc", K(kbCtrlEnd, kShift), "a^b\nc|"},
      {"a move without Shift drops it", "^ab|c", K(kbRight), "abc|"},
      {"typing replaces it", "a^bc|d", Typed("X"), "aX|d"},
      {"Backspace deletes it", "a^b\nc|d", K(kbBack), "a|d"},
      {"Del deletes it", "a|bc^d", K(kbDel), "a|d"},
      {"Enter replaces it", "a^bc|d", K(kbEnter), "a\n|d"},
      {"overwriting replaces just it", "a^bc|d", K(kbIns) + Typed("X"), "aX|d"},
      {"Ctrl-A selects all", "a|b\nc", K(kbCtrlA), "^ab\nc|"},
  };
  for (const TCase& c : cases) {
    TLoose m;
    EXPECT_EQ(m.Run(c.Start, c.Keys), c.End) << c.Name;
  }
}

TEST(TMemo, TheClipboardKeysAndCommandsCutCopyAndPasteWithinTheProgram) {
  struct TCase {
    const char* Name;
    std::string Start;
    TKeys Keys;
    std::uint16_t Command;  // after the keys; 0 for none
    std::string End;
    std::string Clip;
  };
  // In the row where a paste replaces the selection, Ctrl-C takes "ab", Right drops the selection
  // and goes to the end, Shift-Left selects "c", and Ctrl-V puts "ab" in its place, giving "abab".
  const TCase cases[] = {
      {"Ctrl-C copies, Ctrl-V pastes", "^ab|c", K(kbCtrlC) + K(kbEnd) + K(kbCtrlV), 0, "abcab|",
       "ab"},
      {"Ctrl-X cuts", "a^b\nc|d", K(kbCtrlX), 0, "a|d", "b\nc"},
      {"Shift-Del cuts, Shift-Ins pastes", "^ab|c", K(kbShiftDel, kShift) + K(kbShiftIns, kShift),
       0, "ab|c", "ab"},
      {"Ctrl-Ins copies", "^" + kWide + "|c", K(kbCtrlIns, kbCtrlShift), 0, "^" + kWide + "|c",
       kWide},
      {"a paste replaces the selection", "^ab|c",
       K(kbCtrlC) + K(kbRight) + K(kbLeft, kShift) + K(kbCtrlV), 0, "abab|", "ab"},
      {"cmCopy", "^ab|c", {}, cmCopy, "^ab|c", "ab"},
      {"cmCut", "^ab|c", {}, cmCut, "|c", "ab"},
      {"cmClear deletes and leaves the clipboard", "^ab|c", {}, cmClear, "|c", "old"},
      {"cmPaste", "a|b", {}, cmPaste, "aold|b", "old"},
      {"nothing selected, a copy keeps the clipboard", "a|b", K(kbCtrlC) + K(kbCtrlX), 0, "a|b",
       "old"},
      {"a text's odd bytes go through the clipboard unchanged", "^a\xff\r\n|b",
       K(kbCtrlX) + K(kbEnd) + K(kbCtrlV), 0, "ba\xff\r\n|", "a\xff\r\n"},
  };
  for (const TCase& c : cases) {
    // A known text beforehand tells a clipboard left alone from one that was emptied or
    // overwritten. Rows that expect "old" rest on this.
    Clipboard() = "old";
    TLoose m;
    Put(m.Memo, c.Start);
    for (const TKey& k : c.Keys) Press(m.Memo, k);
    if (c.Command != 0) Command(m.Memo, c.Command);
    EXPECT_EQ(Marked(m.Memo), c.End) << c.Name;
    EXPECT_EQ(Clipboard(), c.Clip) << c.Name;
  }
  // The clipboard is shared by the whole program and outlives the memo, so it is emptied for the
  // tests that follow.
  Clipboard().clear();
}

TEST(TMemo, ThePastedTextGoesInWithItsBreaksAndTabsAndIsUndoneAsOne) {
  TLoose m;
  // Six pieces arrive as six events: "1", the tab, "2", the break, the accented letter and "3".
  // The first one also replaces the selected "ab".
  EXPECT_EQ(m.Run("x^ab|y", Pasted("1\t2\n" + kE + "3")), "x1\t2\n" + kE + "3|y");
  Press(m.Memo, {kbCtrlZ});
  // A single undo takes back all the pieces and returns the replaced "ab". The cursor comes to
  // stand after it, and the selection itself is not restored.
  EXPECT_EQ(Marked(m.Memo), "xab|y");
  // Into a CR LF text, its breaks are the text's.
  EXPECT_EQ(m.Run("a\r\n|", Pasted("b\nc")), "a\r\nb\r\nc|");
  // Overwriting leaves a paste alone: it inserts.
  EXPECT_EQ(m.Run("|abc", K(kbIns) + Pasted("xy")), "xy|abc");
  // A paste in a memo that does not type tabs still brings them.
  EXPECT_EQ(m.Run("|", Pasted("\t")), "\t|");
}

// Undo is one step deep: a second Ctrl-Z brings the edit back instead of going further into the
// past. What counts as one edit is therefore what most rows are about.
TEST(TMemo, UndoTakesBackTheLastEditAndAgainRedoesIt) {
  struct TCase {
    const char* Name;
    std::string Start;
    TKeys Keys;
    std::string End;
  };
  // Typing and Backspace join while the cursor isn't moved in between. From "abc|", "xy" and three
  // Backspaces leave "ab", one character less than at the start, and a single undo gives "abc"
  // again. Left and Right return the cursor to the same place but still end the edit, so there
  // just the "d" is undone.
  const TCase cases[] = {
      {"typing on is one edit", "a|", Typed("bcd") + K(kbCtrlZ), "a|"},
      {"undo again redoes it", "a|", Typed("bcd") + K(kbCtrlZ) + K(kbCtrlZ), "abcd|"},
      {"a move starts another edit", "a|",
       Typed("bc") + K(kbLeft) + K(kbRight) + Typed("d") + K(kbCtrlZ), "abc|"},
      {"Backspace on is one edit with the typing before", "abc|",
       Typed("xy") + Times(3, K(kbBack)) + K(kbCtrlZ), "abc|"},
      {"Del on is one edit", "|abcd", Times(3, K(kbDel)) + K(kbCtrlZ), "abc|d"},
      {"a cut is undone", "^ab|c", K(kbCtrlX) + K(kbCtrlZ), "ab|c"},
      {"typing over a selection is undone with it", "^ab|c", Typed("xy") + K(kbCtrlZ), "ab|c"},
      {"overwriting is undone, the cursor after what it gives back", "|abc",
       K(kbIns) + Typed("xy") + K(kbCtrlZ), "ab|c"},
      {"nothing to undo", "a|b", K(kbCtrlZ), "a|b"},
  };
  for (const TCase& c : cases) {
    TLoose m;
    EXPECT_EQ(m.Run(c.Start, c.Keys), c.End) << c.Name;
  }
  TLoose m;
  m.Run("|", Typed("x"));
  EXPECT_TRUE(m.Memo.CanUndo());
  EXPECT_TRUE(m.Memo.Modified);
  // Setting the text from the program is not an edit: it drops what could be undone and clears
  // Modified.
  m.Memo.SetText("new");
  EXPECT_FALSE(m.Memo.CanUndo());
  EXPECT_FALSE(m.Memo.Modified);
}

// Whether a command is enabled is kept for the whole program, not per memo. The steps build on
// each other, each key changing what the next checks expect.
TEST(TMemo, TheEditingCommandsAreEnabledAsTheyApplyWhileTheMemoIsActive) {
  TMemo memo(TRect(0, 0, 20, 5), nullptr, nullptr);
  memo.SetState(sfSelected, true);
  memo.SetState(sfActive, true);
  // Emptied first, since a text left in the clipboard would enable cmPaste from the start.
  Clipboard().clear();
  memo.SetText("abc");
  EXPECT_FALSE(TView::CommandEnabled(cmCopy));
  EXPECT_FALSE(TView::CommandEnabled(cmPaste));
  EXPECT_FALSE(TView::CommandEnabled(cmUndo));
  // Selects "a", which is what cutting, copying and clearing need.
  Press(memo, {kbRight, kShift});
  EXPECT_TRUE(TView::CommandEnabled(cmCut));
  EXPECT_TRUE(TView::CommandEnabled(cmCopy));
  EXPECT_TRUE(TView::CommandEnabled(cmClear));
  Press(memo, {kbCtrlC});
  EXPECT_TRUE(TView::CommandEnabled(cmPaste));
  // Deleting the selection gives something to undo and leaves nothing to copy, so the two commands
  // swap their states.
  Press(memo, {kbDel});
  EXPECT_TRUE(TView::CommandEnabled(cmUndo));
  EXPECT_FALSE(TView::CommandEnabled(cmCopy));
  // Inactive, none of them.
  memo.SetState(sfActive, false);
  for (const std::uint16_t c : {cmCut, cmCopy, cmPaste, cmUndo, cmClear})
    EXPECT_FALSE(TView::CommandEnabled(c)) << c;
  // The memo left these commands disabled for the whole program; they are enabled again so that
  // later tests don't inherit that.
  for (const std::uint16_t c : {cmCut, cmCopy, cmPaste, cmUndo, cmClear}) TView::EnableCommand(c);
  Clipboard().clear();
}

// A memo with both bars in a dialog.
struct TMemoInDialog : tvtest::TControlsTest {
  PMemo Memo = nullptr;
  PScrollBar H = nullptr;
  PScrollBar V = nullptr;
  // Places the memo at (2, 2) with the horizontal bar on the row below it and the vertical one in
  // the column to its right. With the default size that is columns 2 to 11 and rows 2 to 5. The
  // bars come first because the memo's constructor takes them, and the focus is given last, once
  // the text is in.
  void Build(const std::string& text, int width = 10, int height = 4) {
    H = Add(new TScrollBar(TRect(2, 2 + height, 2 + width, 3 + height)));
    V = Add(new TScrollBar(TRect(2 + width, 2, 3 + width, 2 + height)));
    Memo = Add(new TMemo(TRect(2, 2, 2 + width, 2 + height), H, V));
    Memo->SetText(text);
    Memo->Focus();
  }
  std::string Row(int y) { return Text(Memo, y); }
  // Sends the keys to the memo directly, so the dialog has no chance to take them first. Tests
  // about Tab and Enter in a dialog use Key instead.
  void Keys(const TKeys& keys) {
    for (const TKey& k : keys) Press(*Memo, k);
  }
  // Where the terminal's cursor stands, counted from the memo's top left cell. The flush comes
  // first, as the terminal knows the new position only after it.
  tv::TPoint CursorCell() {
    Env.Flush();
    const tv::TPoint at = At(Memo);
    return {Env.Term().CursorX() - at.X, Env.Term().CursorY() - at.Y};
  }
};

TEST_F(TMemoInDialog, DrawsTabsToTheirStopEscapesOddBytesAndShowsTheSelection) {
  // The literal is split after \xff because a "c" right behind it would be read as another hex
  // digit.
  Build(
      "a\tb\n\xff"
      "c\x01\nsel",
      12, 4);
  Memo->TabSize = 4;
  // TabSize is a plain field, so a change to it shows only after a redraw.
  Memo->DrawView();
  EXPECT_EQ(Row(0), "a   b       ");
  // An escaped byte takes four columns: \xff fills 0 to 3, "c" stands at 4, and \x01 fills 5 to 8.
  EXPECT_EQ(Row(1), "\\xffc\\x01   ");
  EXPECT_EQ(Row(2), "sel         ");
  // Right steps over a tab, and over an escaped byte, as one character.
  Keys(K(kbRight) + K(kbRight));
  // "a" takes column 0 and the tab runs up to the stop at 4, so two steps lead to column 4. Down
  // keeps that column, which on the next line is the "c".
  EXPECT_EQ(CursorCell(), (tv::TPoint{4, 0}));
  Keys(K(kbDown));
  EXPECT_EQ(CursorCell(), (tv::TPoint{4, 1}));
  Keys(K(kbRight, kShift) + K(kbRight, kShift) + K(kbRight, kShift));
  const std::uint8_t text = Color(26), selection = Color(27);
  // With equal colours the runs below would melt into one and say nothing about the selection.
  ASSERT_NE(text, selection);
  // "c", "\x01" and the line break, which shows as one cell after the line.
  EXPECT_EQ(Attrs(Memo, 1), Runs({{text, 4}, {selection, 6}, {text, 2}}));
  // The selection ends right at the start of this line, so none of its cells are coloured.
  EXPECT_EQ(Attrs(Memo, 2), Runs({{text, 12}}));
}

TEST_F(TMemoInDialog, ALongLineScrollsSidewaysAndWideCharactersAreNeverDrawnHalf) {
  // 10 columns of a line of 19: the wide characters at columns 7 and 11
  // stand at the edges as the view scrolls.
  Build("abcdefg" + kWide + "ij" + kWide + "klmnop\nx", 10, 3);
  EXPECT_EQ(Row(0), "abcdefg" + kWide + "i");
  // 19 columns and one for the cursor, less the 10 shown.
  EXPECT_EQ(H->Max, 10);  // room for the cursor after the line's end
  Keys(K(kbEnd));
  EXPECT_EQ(Memo->Delta.X, 10);
  EXPECT_EQ(H->Value, 10);
  EXPECT_EQ(CursorCell(), (tv::TPoint{9, 0}));
  // The view starts at column 10: "j", the wide character at 11 and 12, "klmnop" at 13 to 18, and
  // the blank cell where the cursor stands.
  EXPECT_EQ(Row(0), "j" + kWide + "klmnop ");
  EXPECT_EQ(Row(1), "          ");
  // Back along the line: the view follows the cursor past its left edge.
  Keys(Times(9, K(kbLeft)));
  // Nine steps from column 19 cover six letters, the wide character, "j" and "i", which is ten
  // columns and ends at 9.
  EXPECT_EQ(Memo->Delta.X, 9);
  EXPECT_EQ(Row(0), "ij" + kWide + "klmnop");
  Keys(K(kbLeft));
  // One step over a wide character moves the view by two columns, from 9 to 7, so the character
  // shows whole at the left edge.
  EXPECT_EQ(Memo->Delta.X, 7);
  EXPECT_EQ(CursorCell(), (tv::TPoint{0, 0}));
  EXPECT_EQ(Row(0), kWide + "ij" + kWide + "klmn");
  // Cut by the left edge, a wide character is a blank.
  H->SetValue(8);
  EXPECT_EQ(Memo->Delta.X, 8);
  EXPECT_EQ(Row(0), " ij" + kWide + "klmno");
  // And by the right edge.
  Memo->SetText("abcdefghi" + kWide + "z");
  EXPECT_EQ(Memo->Delta.X, 0);
  // The wide character would need columns 9 and 10, but the view ends after 9, so that cell stays
  // blank.
  EXPECT_EQ(Row(0), "abcdefghi ");
}

TEST_F(TMemoInDialog, TheBarsFollowTheCursorAndScrollTheText) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
  Build(text, 10, 4);
  EXPECT_EQ(V->Max, 27);  // 31 lines, 4 shown
  Keys(K(kbCtrlEnd));
  EXPECT_EQ(V->Value, 27);
  EXPECT_EQ(Row(3), "          ");
  EXPECT_EQ(Row(0), "line 27   ");
  V->SetValue(5);
  EXPECT_EQ(Memo->Delta.Y, 5);
  EXPECT_EQ(Row(0), "line 5    ");
  // A key brings the cursor back into view.
  Keys(K(kbUp));
  EXPECT_EQ(Memo->Delta.Y, 26);
  EXPECT_EQ(Row(3), "line 29   ");
  // The view pages with PgUp, the cursor staying on its row.
  Keys(K(kbPgUp));
  // A page is the 4 rows less one, so view and cursor both go up 3 lines.
  EXPECT_EQ(Memo->Delta.Y, 23);
  EXPECT_EQ(CursorCell(), (tv::TPoint{0, 3}));
  // Text taken away shortens the range.
  Memo->SetText("a\nb");
  EXPECT_EQ(V->Max, 0);
  EXPECT_EQ(V->Value, 0);
}

// Through the program, as the terminal reports it: three lines a notch,
// sideways three columns; the cursor stays where it was.
TEST_F(TMemoInDialog, TheWheelScrollsTheTextAndLeavesTheCursor) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + " of the text\n";
  Build(text, 10, 4);
  // Only queues the event at a cell inside the memo. Nothing is handled until Run, which also
  // calls the checkpoints at their places between the events.
  auto wheel = [&](std::uint8_t way) {
    const tv::TPoint p = At(Memo, 1, 1);
    Env.Term().PushMouse(tv::term::TInput::Kind::MouseWheel, p.X, p.Y, 0, way);
  };
  wheel(tv::mwDown);
  wheel(tv::mwDown);
  Env.Term().PushCheckpoint([&] {
    EXPECT_EQ(Memo->Delta.Y, 6);
    EXPECT_EQ(V->Value, 6);
    EXPECT_EQ(Row(0), "line 6 of ");
  });
  wheel(tv::mwUp);
  wheel(tv::mwRight);
  Env.Term().PushCheckpoint([&] {
    EXPECT_EQ(Memo->Delta, (tv::TPoint{3, 3}));
    EXPECT_EQ(H->Value, 3);
    EXPECT_EQ(Row(0), "e 3 of the");
  });
  // Past the top it stops there.
  wheel(tv::mwUp);
  wheel(tv::mwUp);
  wheel(tv::mwLeft);
  Run();
  EXPECT_EQ(Memo->Delta, (tv::TPoint{0, 0}));
  EXPECT_EQ(Memo->CursorPos(), 0u);
}

// Each key is sent with Shift, so that the moves also try to stretch a selection over an empty
// text.
TEST_F(TMemoInDialog, AnEmptyMemoDrawsBlankAndTakesEveryKey) {
  Build("", 10, 3);
  for (const std::uint16_t k :
       {kbLeft, kbRight, kbUp, kbDown, kbHome, kbEnd, kbPgUp, kbPgDn, kbCtrlLeft, kbCtrlRight,
        kbCtrlHome, kbCtrlEnd, kbBack, kbDel, kbCtrlY, kbCtrlX, kbCtrlC, kbCtrlZ})
    Keys(K(k, kShift));
  EXPECT_EQ(Memo->GetText(), "");
  EXPECT_EQ(Row(0), "          ");
  EXPECT_EQ(CursorCell(), (tv::TPoint{0, 0}));
  EXPECT_EQ(H->Max, 0);
  EXPECT_EQ(V->Max, 0);
}

TEST_F(TMemoInDialog, InADialogTabGoesOnToTheNextControlAndEnterBreaksTheLine) {
  // Added before the memo, so that Build's Focus comes last and the memo has the focus when the
  // keys start.
  PInputLine next = Add(new TInputLine(TRect(20, 2, 30, 3), 10));
  Build("ab");
  Memo->SetCursorPos(1);
  Key(kbEnter);
  EXPECT_EQ(Memo->GetText(), "a\nb");
  EXPECT_TRUE(Memo->GetState(sfSelected));
  Key(kbTab);
  EXPECT_EQ(Memo->GetText(), "a\nb");
  EXPECT_TRUE(next->GetState(sfSelected));
  // Typing a tab is the memo's own where it is told so.
  Memo->Focus();
  Memo->TabTypes = true;
  Key(kbTab);
  // The cursor was still after the break from Enter, so the tab goes in before "b".
  EXPECT_EQ(Memo->GetText(), "a\n\tb");
  EXPECT_TRUE(Memo->GetState(sfSelected));
}

TEST_F(TMemoInDialog, TheEditingCommandsReachTheFocusedMemoThroughItsOwners) {
  Build("one two");
  Clipboard().clear();
  // Cutting "one" leaves " two"; the first paste gives "one two", the second "oneone two", and the
  // undo takes back just the second.
  Memo->SetSelection(0, 3);
  // As a menu's Edit items send them: to the program, on to the focused view.
  for (const std::uint16_t command : {cmCut, cmPaste, cmPaste, cmUndo}) {
    TEvent e;
    e.What = evCommand;
    e.Command = command;
    TProgram::Application->HandleEvent(e);
    // A handled command is cleared to evNothing, which shows that it reached the memo and was not
    // just passed around.
    EXPECT_EQ(e.What, evNothing) << command;
  }
  EXPECT_EQ(Marked(*Memo), "one| two");  // the second paste undone
  Clipboard().clear();
}

TEST_F(TMemoInDialog, TheInsertModeShowsInTheCursorShape) {
  Build("abc");
  Run();
  EXPECT_FALSE(Env.Term().CursorBlock());
  Key(kbIns);
  Env.Flush();
  EXPECT_TRUE(Env.Term().CursorBlock());
}

TEST_F(TMemoInDialog, MousePlacesTheCursorDragsASelectionAndDoubleClickSelectsAWord) {
  // One mouse event, with X and Y counted in cells from the memo's top left corner.
  struct TMove {
    TKind Kind;
    int X, Y;
  };
  struct TCase {
    const char* Name;
    std::vector<TMove> Moves;
    std::string End;
  };
  const TKind down = TKind::MouseDown, move = TKind::MouseMove, up = TKind::MouseUp;
  // On the second line the wide character covers columns 0 and 1 and the "x" stands at 2, so a
  // click at column 1 hits its second half.
  const std::string text = "one two\n" + kWide + "x\nlast";
  const TCase cases[] = {
      {"a click places the cursor", {{down, 5, 0}, {up, 5, 0}}, "one t|wo\n" + kWide + "x\nlast"},
      {"a click past a line's end goes to it",
       {{down, 9, 2}, {up, 9, 2}},
       "one two\n" + kWide + "x\nlast|"},
      {"a click on a wide character's second half goes before it",
       {{down, 1, 1}, {up, 1, 1}},
       "one two\n|" + kWide + "x\nlast"},
      {"a click below the text goes to the last line",
       {{down, 1, 3}, {up, 1, 3}},
       "one two\n" + kWide + "x\nl|ast"},
      {"a drag selects across lines",
       {{down, 2, 0}, {move, 4, 1}, {move, 2, 2}, {up, 2, 2}},
       "on^e two\n" + kWide + "x\nla|st"},
      {"a drag backwards",
       {{down, 2, 2}, {move, 1, 0}, {up, 1, 0}},
       "o|ne two\n" + kWide + "x\nla^st"},
      {"a double click selects the word",
       {{down, 5, 0}, {up, 5, 0}, {down, 5, 0}, {up, 5, 0}},
       "one ^two|\n" + kWide + "x\nlast"},
  };
  for (const TCase& c : cases) {
    Build(text, 10, 4);
    // Every case starts from the same cursor with nothing selected.
    Memo->SetCursorPos(0);
    for (const TMove& m : c.Moves) Mouse(m.Kind, Memo, m.X, m.Y);
    Run();
    EXPECT_EQ(Marked(*Memo), c.End) << c.Name;
    // Taken out of its owner before it is deleted, so the dialog keeps no pointer to it. The next
    // round builds a new memo.
    Memo->Owner->Remove(Memo);
    delete Memo;
  }
}

TEST_F(TMemoInDialog, ADragBelowTheMemoScrollsItDown) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += std::to_string(i) + "\n";
  Build(text, 10, 3);
  Mouse(TKind::MouseDown, Memo, 0, 0);
  // Row 5 is below the memo's three rows, so each of the four moves scrolls one line although the
  // mouse stays in the same cell.
  for (int i = 0; i < 4; ++i) Mouse(TKind::MouseMove, Memo, 0, 5);
  Mouse(TKind::MouseUp, Memo, 0, 5);
  Run();
  EXPECT_EQ(Memo->Delta.Y, 4);
  EXPECT_EQ(Memo->SelStart(), 0u);
  EXPECT_EQ(Memo->LineOf(Memo->SelEnd()), 6u);
}

TEST_F(TMemoInDialog, APasteFromTheTerminalGoesIntoTheFocusedMemo) {
  Build("", 20, 4);
  // Goes in as terminal input, unlike the pastes made by Pasted. The tab arrives as text and does
  // not move the focus.
  Env.Term().PushPaste("one\ttwo\nthree");
  Run();
  EXPECT_EQ(Memo->GetText(), "one\ttwo\nthree");
  EXPECT_EQ(Row(1), "three               ");
}

TEST_F(TMemoInDialog, TheRecordPointsToAStringOfAnyLengthEvenUnaligned) {
  PInputLine line = Add(new TInputLine(TRect(20, 2, 30, 3), 4));  // a record of 5 bytes before
  Build("", 10, 4);
  // The offsets below rest on this layout: 4 characters and their ending zero, then the memo's
  // part right behind them, without padding.
  ASSERT_EQ(Dialog->DataSize(), 5 + sizeof(TMemoData));
  std::string in(100000, 'x');
  in += "\n\xff\xfe end";  // bytes that are no UTF-8 come back as they went in
  std::vector<char> rec(Dialog->DataSize());
  std::memcpy(rec.data(), "abcd", 5);
  // Writes a pointer to the string, not its characters, into the record. It lands at offset 5,
  // where a pointer need not be aligned, hence memcpy instead of an assignment through a cast. The
  // string must live until the record has been used.
  const auto put = [&](std::string* text) {
    const TMemoData data{text};
    std::memcpy(rec.data() + 5, &data, sizeof data);
  };
  put(&in);
  Dialog->SetData(rec.data());
  EXPECT_STREQ(line->Data, "abcd");
  EXPECT_EQ(Memo->GetText(), in);
  Memo->Focus();
  Keys(K(kbCtrlEnd) + Typed("!"));
  std::string out = "old";
  put(&out);
  // The memo writes its text through the pointer, replacing the "old" in that string.
  Dialog->GetData(rec.data());
  EXPECT_EQ(out, in + "!");
  // A null pointer sets an empty text and takes none.
  put(nullptr);
  Dialog->GetData(rec.data());
  Dialog->SetData(rec.data());
  EXPECT_EQ(Memo->GetText(), "");
}

// A temporary folder, gone with the test.
struct TTempDir {
  // Stays empty when the folder could not be made; the tests check this before they build a name
  // from it.
  std::string Path;
  TTempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "memo-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a buffer that it may
    // change.
    if (mkdtemp(templ.data()) != nullptr) Path = templ;
  }
  ~TTempDir() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
};

std::string Slurp(const std::string& path) {
  // Binary, so that no platform turns CR LF into a plain line break and hides a difference.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct TEditWindowTest : ::testing::Test {
  tvtest::THeadlessEnv Env{60, 20};
  PEditWindow Window = nullptr;
  void SetUp() override {
    Env.Start();
    Window = new TEditWindow(TRect(0, 0, 40, 12), "Untitled", 1);
    TProgram::DeskTop->Insert(Window);
  }
};

TEST_F(TEditWindowTest, AFilesBytesLoadShowEscapedAndSaveBackUnchanged) {
  TTempDir dir;
  ASSERT_FALSE(dir.Path.empty());
  const std::string name = dir.Path + "/odd.txt";
  const std::string bytes = "caf\xc3\xa9\r\nbad \xff\xc0 byte\r\n\x1b[31m\tend";
  // The stream is a temporary: it is closed at the end of this statement, so the bytes are on disk
  // before LoadFile reads them.
  std::ofstream(name, std::ios::binary) << bytes;
  std::string error;
  ASSERT_TRUE(Window->LoadFile(name, error)) << error;
  EXPECT_EQ(Window->Memo->GetText(), bytes);
  EXPECT_EQ(Window->GetTitle(40), "odd.txt");
  Env.Flush();
  // Screen row 3 is the file's second line: the desktop starts at row 1, the window's frame takes
  // one row and the first line another.
  EXPECT_EQ(tvtest::RowText(Env.Term(), 3, 1, 20), "bad \\xff\\xc0 byte   ");
  // The escaped byte and "[31m" take 4 + 4 columns, so the tab runs from 8 to the stop at 16.
  EXPECT_EQ(tvtest::RowText(Env.Term(), 4, 1, 20), "\\x1b[31m        end ");
  // The memo fills the window inside its frame; the bars stand on it.
  EXPECT_EQ(Window->Memo->GetBounds(), TRect(1, 1, 39, 11));
  EXPECT_EQ(Window->VScrollBar->GetBounds(), TRect(39, 1, 40, 11));
  EXPECT_EQ(Window->HScrollBar->GetBounds(), TRect(2, 11, 38, 12));
  // An edit in the middle; the rest is saved as it was, CR LF included.
  Window->Memo->Focus();
  // Offset 5 is the end of the first word, whose last letter takes two bytes, right before its CR
  // LF.
  Window->Memo->SetCursorPos(5);
  TEvent e;
  e.SetKey(kbEnter);
  Window->Memo->HandleEvent(e);
  e.SetKey(kbTab);
  Window->Memo->HandleEvent(e);
  EXPECT_TRUE(Window->Memo->Modified);
  const std::string copy = dir.Path + "/copy.txt";
  ASSERT_TRUE(Window->SaveFile(copy, error)) << error;
  // Saving makes the text count as unmodified and takes over the new name as the window's own.
  EXPECT_FALSE(Window->Memo->Modified);
  EXPECT_EQ(Window->FileName, copy);
  std::string expected = bytes;
  // Enter put in CR LF, as the file's other breaks are, and Tab went in as a character.
  expected.insert(5, "\r\n\t");
  EXPECT_EQ(Slurp(copy), expected);
}

TEST_F(TEditWindowTest, AFileThatCannotBeReadOrWrittenGivesAReasonAndChangesNothing) {
  TTempDir dir;
  ASSERT_FALSE(dir.Path.empty());
  Window->Memo->SetText("kept");
  std::string error;
  EXPECT_FALSE(Window->LoadFile(dir.Path + "/missing\x1b.txt", error));
  // The escape character in the name comes back spelled out, so that showing the message does not
  // send it to the terminal.
  EXPECT_NE(error.find("missing\\x1b.txt"), std::string::npos) << error;
  EXPECT_EQ(Window->Memo->GetText(), "kept");
  EXPECT_TRUE(Window->FileName.empty());
  EXPECT_EQ(Window->GetTitle(40), "Untitled");
  // Emptied before each call, so that a reason left by the one before cannot pass for its own.
  error.clear();
  EXPECT_FALSE(Window->LoadFile(dir.Path, error));  // a folder
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(Window->SaveFile("", error));  // no name yet
  EXPECT_FALSE(error.empty());
  error.clear();
  // The folder that should hold the file does not exist.
  EXPECT_FALSE(Window->SaveFile(dir.Path + "/no/such/folder", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
