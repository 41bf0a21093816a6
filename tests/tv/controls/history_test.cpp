// SPDX-License-Identifier: MIT
// History lists, the history icon, and the window that offers a list: its
// viewer and scroll bar.
#include "tv/controls/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/controls/history_window.h"
#include "tv/controls/input_line.h"
#include "tv/controls/scroll_bar.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using tvtest::RowText;
using TList = std::vector<std::string>;

// Tests history from the bottom up: the global lists by direct calls, the icon by events and
// scripted input, then the window it opens, and a scroll bar on its own. A scripted test queues
// keys, clicks and checkpoints first, and Env.Run plays them in that order. Checkpoint callbacks
// copy out what the window shows while it is open, because it is closed again when Run returns;
// many comparisons follow afterwards, against starting values such as -1 that mean no window was
// seen. The lists outlive a test, so the fixtures that fill them also clear them.
TList ListOf(std::uint8_t id) {
  TList out;
  for (int i = 0; i < HistoryCount(id); ++i) out.emplace_back(HistoryStr(id, i));
  return out;
}

// The lists are global: every test starts from empty lists and the default bound.
struct THistoryLists : ::testing::Test {
  void SetUp() override {
    HistoryMaxEntries = 64;
    ClearHistory();
  }
  void TearDown() override {
    // The table of bounds below ends on 0; left in place, it would keep whatever runs next from
    // storing anything unless that sets its own bound.
    HistoryMaxEntries = 64;
    ClearHistory();
  }
};

TEST_F(THistoryLists, AddKeepsNewestFirstWithoutDuplicatesOrEmptiesWithinTheBound) {
  struct TCase {
    const char* Name;
    int Max;
    TList Adds;
    TList Expected;
  };
  const TCase cases[] = {
      {"newest first", 64, {"a", "b", "c"}, {"c", "b", "a"}},
      {"a repeat moves to the front", 64, {"a", "b", "c", "a"}, {"a", "c", "b"}},
      {"repeating the newest changes nothing", 64, {"a", "b", "b"}, {"b", "a"}},
      {"empty texts are not stored", 64, {"", "a", ""}, {"a"}},
      {"case matters", 64, {"a", "A"}, {"A", "a"}},
      {"the oldest go beyond the bound", 3, {"a", "b", "c", "d", "e"}, {"e", "d", "c"}},
      {"a repeat at the bound drops nothing", 3, {"a", "b", "c", "a"}, {"a", "c", "b"}},
      {"no room, nothing stored", 0, {"a"}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearHistory();
    HistoryMaxEntries = c.Max;
    // With a bound of 3, a to e go in one by one: after c the list is c, b, a; d pushes out a and
    // e pushes out b, leaving e, d, c. A repeat only moves, so at the bound it costs no other
    // entry.
    for (const std::string& s : c.Adds) HistoryAdd(7, s);
    EXPECT_EQ(ListOf(7), c.Expected);
  }
}

TEST_F(THistoryLists, ListsAreIndependentAndOutOfRangeIndexesAreEmpty) {
  // 0 and 255 are the ends of the id's 8-bit range.
  HistoryAdd(0, "zero");
  HistoryAdd(255, "last");
  // The same text in list 0 is no duplicate here: repeats are looked for within one list.
  HistoryAdd(255, "zero");
  EXPECT_EQ(ListOf(0), (TList{"zero"}));
  EXPECT_EQ(ListOf(255), (TList{"zero", "last"}));
  EXPECT_EQ(HistoryCount(1), 0);
  // List 255 holds two entries, so 2 is the first index past its end. That index, a negative one
  // and any index into an unused list all give an empty text.
  EXPECT_EQ(HistoryStr(255, 2), "");
  EXPECT_EQ(HistoryStr(255, -1), "");
  EXPECT_EQ(HistoryStr(1, 0), "");
  ClearHistory();
  EXPECT_EQ(HistoryCount(0) + HistoryCount(255), 0);
}

TEST_F(THistoryLists, LoweringTheBoundHidesAndThenDropsTheOldest) {
  for (const char* s : {"a", "b", "c", "d"}) HistoryAdd(3, s);
  HistoryMaxEntries = 2;
  EXPECT_EQ(ListOf(3), (TList{"d", "c"}));
  EXPECT_EQ(HistoryStr(3, 2), "");
  HistoryAdd(3, "e");
  // Raising the bound again tells hidden entries from dropped ones. Had the add of "e" only hidden
  // the rest, c, b and a would show up once more; that just e and d do proves they are gone.
  HistoryMaxEntries = 64;
  EXPECT_EQ(ListOf(3), (TList{"e", "d"}));
}

TEST_F(THistoryLists, LongTextsAreCutToAShortString) {
  const std::string longText(300, 'x');
  HistoryAdd(2, longText);
  HistoryAdd(2, longText + "y");  // the same once cut: still one entry
  EXPECT_EQ(ListOf(2), (TList{std::string(255, 'x')}));
  // UTF-8 is cut at whole clusters: 254 bytes and "東" (3) would be 257.
  HistoryAdd(4, std::string(254, 'x') + "東x");
  // The "e" and its combining accent are one cluster of three bytes, 256 with the 253 before it.
  // The "e" alone would fit, but the cluster goes as a whole, so 253 bytes stay. That differs from
  // the 254 of the entry before, hence two entries.
  HistoryAdd(4, std::string(253, 'x') + "e\u0301");
  EXPECT_EQ(ListOf(4), (TList{std::string(253, 'x'), std::string(254, 'x')}));
}

// A dialog on the desktop with a line, its history icon (list 1) and a
// second line. Events reach the dialog through the running program.
struct THistoryIcon : ::testing::Test {
  tvtest::THeadlessEnv Env{60, 20};
  PDialog Dialog = nullptr;
  PInputLine Line = nullptr;
  PHistory History = nullptr;
  PInputLine Other = nullptr;

  void SetUp() override {
    Env.Start();
    HistoryMaxEntries = 64;
    ClearHistory();
    Build(TRect(2, 2, 20, 3));
  }
  void TearDown() override { ClearHistory(); }

  // Kept apart from SetUp so that a test can put up a dialog of another size with the line
  // elsewhere. It assigns all four pointers anew, but does not remove an earlier dialog; the
  // caller does that first.
  void Build(TRect line, TPoint size = {40, 14}) {
    Dialog = new TDialog(TRect(0, 0, size.X, size.Y), "Test");
    Line = new TInputLine(line, 30);
    Dialog->Insert(Line);
    // The icon is three columns wide and touches the line's right end on the same row: a line over
    // columns 2..19 has its icon on 20..22.
    History = new THistory(TRect(line.B.X, line.A.Y, line.B.X + 3, line.B.Y), Line, 1);
    Dialog->Insert(History);
    // Row 10, or the last row inside the frame when the dialog is too low for that: row 4 in a
    // dialog of six rows.
    const int otherRow = std::min(10, size.Y - 2);
    Other = new TInputLine(TRect(25, otherRow, 38, otherRow + 1), 30);
    Dialog->Insert(Other);
    TProgram::DeskTop->Insert(Dialog);
    Line->Focus();
  }
  TPoint At(int x, int y) const { return Dialog->MakeGlobal({x, y}); }
  void Click(int x, int y) {
    const TPoint p = At(x, y);
    Env.Term().PushClick(p.X, p.Y);
  }
  // The middle of the three cells, where the arrow is.
  void ClickIcon() { Click(History->Origin.X + 1, History->Origin.Y); }
  // An open window is the dialog's current view. With the line or another view current, or none at
  // all, the cast gives null, which the tests read as "not open".
  PHistoryWindow Window() const { return dynamic_cast<PHistoryWindow>(Dialog->Current); }
};

TEST_F(THistoryIcon, DrawsAnArrowBetweenTwoHalfBlocksInEntries22And23) {
  Env.Flush();
  const TPoint p = At(History->Origin.X, History->Origin.Y);
  const auto arrow = static_cast<std::uint8_t>(Dialog->GetColor(22));
  const auto sides = static_cast<std::uint8_t>(Dialog->GetColor(23));
  ASSERT_NE(arrow, sides);  // else the test would not tell them apart
  const term::TCell expected[3] = {{U'▐', sides}, {U'↓', arrow}, {U'▌', sides}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Env.Term().At(p.X + i, p.Y), expected[i]);
  }
  // The line has the focus when Down is pressed, so the icon gets the key only in the post-process
  // phase. Focus changes and cmRecordHistory reach it as broadcasts, which its event mask has to
  // let in.
  EXPECT_EQ(History->Options & ofPostProcess, ofPostProcess);
  EXPECT_EQ(History->EventMask & evBroadcast, evBroadcast);
}

TEST_F(THistoryIcon, StoresTheLinksTextOnRecordAndOnItsFocusLossAndNeverClears) {
  struct TCase {
    const char* Name;
    std::uint16_t Command;
    bool FromLink;
    bool Stores;
  };
  const TCase cases[] = {
      {"cmRecordHistory", cmRecordHistory, false, true},
      {"cmReleasedFocus of the line", cmReleasedFocus, true, true},
      {"cmReleasedFocus of another view", cmReleasedFocus, false, false},
      {"cmReceivedFocus of the line", cmReceivedFocus, true, false},
      {"a link announcement", 65000, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearHistory();
    Line->SetText("typed");
    TEvent event;
    event.What = evBroadcast;
    event.Command = c.Command;
    // The focus broadcasts name the view concerned in InfoPtr, and only the icon's own line
    // counts. cmRecordHistory comes with the other line here and must store all the same, as it is
    // meant for every icon.
    event.InfoPtr = c.FromLink ? static_cast<void*>(Line) : static_cast<void*>(Other);
    History->HandleEvent(event);
    // The event stays uncleared, so that other views can still hear the same broadcast.
    EXPECT_EQ(event.What, evBroadcast);
    EXPECT_EQ(ListOf(1), c.Stores ? TList{"typed"} : TList{});
  }
}

TEST_F(THistoryIcon, LeavingTheLineStoresItsTextAndAnEmptyLineStoresNothing) {
  Line->SetText("first");
  Other->Focus();
  Line->Focus();
  Line->SetText("");
  // The line is left a second time, now empty. The list must neither gain an empty entry nor lose
  // "first".
  Other->Focus();
  EXPECT_EQ(ListOf(1), (TList{"first"}));
}

// One way through the window: the steps after the line holds "orig" and
// list 1 holds alpha, beta, gamma. Opening records "orig" first, so the
// window offers orig, gamma, beta, alpha and starts on gamma.
enum class TStep {
  Down,
  Up,
  CtrlPgDn,
  Enter,
  Esc,
  Space,
  ClickIcon,
  DoubleClickEntry,
  ClickOutside
};

// The first of the steps has to be one that opens the window, because the checkpoint that inspects
// it is queued right after that step.
struct TChoice {
  const char* Name;
  std::vector<TStep> Steps;
  int Entry;  // for DoubleClickEntry
  const char* Expected;
  // True where an entry was copied into the line; the whole text must then be selected.
  bool Taken;
};

TEST_F(THistoryIcon, TheWindowCopiesTheChosenEntryIntoTheLine) {
  const TChoice cases[] = {
      {"Down opens, Enter takes the entry before the line's",
       {TStep::Down, TStep::Enter},
       0,
       "gamma",
       true},
      {"moving down", {TStep::Down, TStep::Down, TStep::Enter}, 0, "beta", true},
      {"a click opens too; up to the line's own text",
       {TStep::ClickIcon, TStep::Up, TStep::Enter},
       0,
       "orig",
       true},
      {"to the last entry", {TStep::Down, TStep::CtrlPgDn, TStep::Enter}, 0, "alpha", true},
      {"a double click chooses", {TStep::ClickIcon, TStep::DoubleClickEntry}, 3, "alpha", true},
      {"Space chooses", {TStep::Down, TStep::Down, TStep::Space}, 0, "beta", true},
      {"Esc leaves the line", {TStep::Down, TStep::Down, TStep::Esc}, 0, "orig", false},
      {"a click beside the window leaves the line",
       {TStep::ClickIcon, TStep::ClickOutside},
       0,
       "orig",
       false},
  };
  for (const TChoice& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearHistory();
    for (const char* s : {"alpha", "beta", "gamma"}) HistoryAdd(1, s);
    Line->SetText("orig");
    Line->SelectAll(false);
    Line->Focus();
    // Compared again after the run: an equal count shows that the window was taken out of the
    // dialog and did not merely lose the focus.
    const std::size_t views = Dialog->Count();
    bool opened = false;
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
      switch (c.Steps[i]) {
        case TStep::Down:
          Env.Term().PushKey(kbDown);
          break;
        case TStep::Up:
          Env.Term().PushKey(kbUp);
          break;
        case TStep::CtrlPgDn:
          Env.Term().PushKey(kbCtrlPgDn);
          break;
        case TStep::Enter:
          Env.Term().PushKey(kbEnter);
          break;
        case TStep::Esc:
          Env.Term().PushKey(kbEsc);
          break;
        case TStep::Space:
          Env.Term().PushKey(kbSpace);
          break;
        case TStep::ClickIcon:
          ClickIcon();
          break;
        case TStep::ClickOutside:
          // The window covers columns 1..23 of the dialog, so column 30 lies outside it but still
          // inside the dialog, and row 6 is clear of the second line on row 10.
          Click(30, 6);
          break;
        case TStep::DoubleClickEntry: {
          // The list's first row is the row below the window's top frame.
          const TPoint p = At(5, Line->Origin.Y + 2 + c.Entry);
          // The line is on row 2 and the window's top frame on row 3, so entry 0 is on row 4 and
          // entry 3 on row 7.
          Env.Term().PushDoubleClick(p.X, p.Y);
          break;
        }
      }
      // Runs between the opening step and the next one. The four entries are "orig" and the three
      // added above. Entry 0 repeats what the line already holds, so the focus starts on entry 1.
      if (i == 0) {
        Env.Term().PushCheckpoint([&] {
          PHistoryWindow w = Window();
          opened = w != nullptr;
          if (!opened) return;
          EXPECT_EQ(w->Viewer->Range, 4);
          EXPECT_EQ(w->Viewer->Focused, 1);
          EXPECT_EQ(w->GetSelection(), "gamma");
          EXPECT_FALSE(Line->GetState(sfFocused));
        });
      }
    }
    // Up to here the steps are only queued; the whole case plays now.
    Env.Run();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Dialog->Count(), views);
    EXPECT_STREQ(Line->Data, c.Expected);
    EXPECT_TRUE(Line->GetState(sfFocused));
    if (c.Taken) {
      EXPECT_EQ(Line->SelStart, 0);
      EXPECT_EQ(Line->SelEnd, static_cast<int>(std::strlen(c.Expected)));
    }
    // Choosing never reorders the list; only the text the line held is new.
    EXPECT_EQ(ListOf(1), (TList{"orig", "gamma", "beta", "alpha"}));
  }
}

TEST_F(THistoryIcon, NothingOpensForADisabledLineAndAnEmptyListOffersNothing) {
  // Disabled: the click is taken, but nothing opens and nothing is stored.
  Line->SetText("kept");
  Line->SetState(sfDisabled, true);
  bool opened = false;
  ClickIcon();
  Env.Term().PushCheckpoint([&] { opened = Window() != nullptr; });
  Env.Run();
  EXPECT_FALSE(opened);
  // Opening would have recorded "kept" first, so the empty list shows that the icon stopped before
  // that step too.
  EXPECT_EQ(HistoryCount(1), 0);

  // Enabled, empty line and empty list: Enter closes without touching it.
  Line->SetState(sfDisabled, false);
  Line->SetText("");
  Line->Focus();
  // Tells "no window" (-1) from "a window over an empty list" (0), which the check below expects.
  int range = -1;
  Env.Term().PushKey(kbDown);
  Env.Term().PushCheckpoint([&] {
    if (Window() != nullptr) range = Window()->Viewer->Range;
  });
  Env.Term().PushKey(kbEnter);
  Env.Run();
  EXPECT_EQ(range, 0);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_STREQ(Line->Data, "");
}

TEST_F(THistoryIcon, AnEmptyListShowsAHintThatNothingCanTake) {
  struct TCase {
    const char* Name;
    std::function<void()> Script;  // after Down opened the window
  };
  // The hint stands where the first entry would, in the list's rows.
  const auto hintRow = [&] { return At(3, Line->Origin.Y + 2); };
  const TCase cases[] = {
      {"Enter", [&] { Env.Term().PushKey(kbEnter); }},
      {"Space", [&] { Env.Term().PushKey(kbSpace); }},
      {"Down, End and Ctrl-PgDn, then Enter",
       [&] {
         // Keys that would move the focus in a filled list; here there is no entry to move to, and
         // Enter must not take the hint for one.
         for (std::uint16_t k : {kbDown, kbEnd, kbCtrlPgDn, kbEnter}) Env.Term().PushKey(k);
       }},
      {"a click on the hint, then Enter",
       [&] {
         Env.Term().PushClick(hintRow().X, hintRow().Y);
         Env.Term().PushKey(kbEnter);
       }},
      {"a double click on the hint", [&] { Env.Term().PushDoubleClick(hintRow().X, hintRow().Y); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearHistory();
    Line->SetText("");
    Line->Focus();
    std::string hint, hintAfter;
    std::uint8_t hintAttr = 0, rowAttr = 0;
    int range = -1;
    Env.Term().PushKey(kbDown);
    // Taken before the script runs, as a reference for the second look. The row below the hint
    // never holds an entry here, so its attribute is the list's plain colour.
    Env.Term().PushCheckpoint([&] {
      PHistoryWindow w = Window();
      if (w == nullptr) return;
      const TPoint p = w->Viewer->MakeGlobal({0, 0});
      // Fourteen columns: the twelve of the hint with the blank on either side.
      hint = RowText(Env.Term(), p.Y, p.X, 14);
      hintAttr = Env.Term().At(p.X + 1, p.Y).Attr;
      rowAttr = Env.Term().At(p.X + 1, p.Y + 1).Attr;
    });
    c.Script();
    // Enter may already have closed the window. Then range stays -1 and the comparisons that
    // depend on this second look are left out.
    Env.Term().PushCheckpoint([&] {
      PHistoryWindow w = Window();
      if (w == nullptr) return;
      range = w->Viewer->Range;
      const TPoint p = w->Viewer->MakeGlobal({0, 0});
      hintAfter = RowText(Env.Term(), p.Y, p.X, 14);
      EXPECT_EQ(w->GetSelection(), "");
    });
    // Closes the window if the script left it open, so that the next case starts from the line.
    Env.Term().PushKey(kbEsc);
    Env.Run();
    EXPECT_EQ(hint, " (no entries) ");
    // The list's plain colour: the hint never looks like the focused entry.
    EXPECT_EQ(hintAttr, rowAttr);
    if (range >= 0) {
      EXPECT_EQ(range, 0);
      EXPECT_EQ(hintAfter, hint);
    }
    EXPECT_EQ(Window(), nullptr);
    EXPECT_STREQ(Line->Data, "");
    EXPECT_EQ(HistoryCount(1), 0);
  }
}

// The dialog's frame as drawn: its top and bottom rows, its side columns.
std::string FrameText(const term::THeadlessBackend& term, PDialog dialog) {
  const TPoint a = dialog->MakeGlobal({0, 0});
  const int w = dialog->Size.X, h = dialog->Size.Y;
  std::string out = RowText(term, a.Y, a.X, w) + "|" + RowText(term, a.Y + h - 1, a.X, w) + "|";
  // The two full rows already hold the corners, so the sides run from row 1 to row h - 2, left
  // cell and right cell in turn.
  for (int y = 1; y < h - 1; ++y)
    out += RowText(term, a.Y + y, a.X, 1) + RowText(term, a.Y + y, a.X + w - 1, 1);
  return out;
}

TEST_F(THistoryIcon, TheWindowOpensInsideTheDialogsFrameBelowOrAboveTheLine) {
  struct TCase {
    const char* Name;
    TPoint Dialog;
    TRect Line;
    TRect Expected;  // empty: nothing opens
  };
  // The window is the line and the icon with a frame around them, nine rows
  // high where there is room. A 40 by 14 dialog has rows 1..12 inside its
  // frame: nine rows fit below a line up to row 3 and above one from row 10.
  const TCase cases[] = {
      {"near the top: below", {40, 14}, TRect(2, 1, 20, 2), TRect(1, 2, 24, 11)},
      {"room below", {40, 14}, TRect(2, 2, 20, 3), TRect(1, 3, 24, 12)},
      {"middle, more room below: below, cut", {40, 14}, TRect(2, 4, 20, 5), TRect(1, 5, 24, 13)},
      {"middle, more room above: above, cut", {40, 14}, TRect(2, 9, 20, 10), TRect(1, 1, 24, 9)},
      {"only above fits", {40, 14}, TRect(2, 10, 20, 11), TRect(1, 1, 24, 10)},
      {"near the bottom: above", {40, 14}, TRect(2, 11, 20, 12), TRect(1, 2, 24, 11)},
      {"on the last row inside: above", {40, 14}, TRect(2, 12, 20, 13), TRect(1, 3, 24, 12)},
      {"small dialog, only above fits", {30, 12}, TRect(2, 10, 20, 11), TRect(1, 1, 24, 10)},
      {"small dialog, neither fits, more below", {30, 10}, TRect(2, 4, 20, 5), TRect(1, 5, 24, 9)},
      {"small dialog, neither fits, more above", {30, 10}, TRect(2, 5, 20, 6), TRect(1, 1, 24, 5)},
      {"small dialog, even room: below", {30, 11}, TRect(2, 5, 20, 6), TRect(1, 6, 24, 10)},
      {"small dialog, one entry shown", {30, 9}, TRect(2, 4, 20, 5), TRect(1, 5, 24, 8)},
      {"no room for one entry: nothing opens", {30, 6}, TRect(2, 2, 20, 3), TRect()},
      {"cut by the right edge", {40, 14}, TRect(25, 2, 37, 3), TRect(24, 3, 39, 12)},
      {"cut by the left edge", {40, 14}, TRect(1, 2, 10, 3), TRect(1, 3, 14, 12)},
  };
  for (const TCase& c : cases) {
    // What the list holds changes what the window shows, not where it goes.
    for (const bool filled : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (filled ? ", three entries" : ", empty list"));
      // The dialog must leave the desktop before it is deleted. Line, History and Other are not to
      // be used again until Build has assigned them.
      TProgram::DeskTop->Remove(Dialog);
      delete Dialog;
      ClearHistory();
      if (filled) {
        for (const char* s : {"alpha", "beta", "gamma"}) HistoryAdd(1, s);
      }
      Build(c.Line, c.Dialog);
      // Reading the screen without this would find the picture from before the new dialog.
      Env.Flush();
      // Compared with the dialog's own earlier picture and not with an ideal frame: in the right
      // edge case the icon itself reaches column 39, where the frame runs.
      const std::string frame = FrameText(Env.Term(), Dialog);
      // Stays empty if no window opens, which is just what the case without room expects.
      TRect bounds;
      std::string frameOpen, firstRow;
      ClickIcon();
      Env.Term().PushCheckpoint([&] {
        frameOpen = FrameText(Env.Term(), Dialog);
        PHistoryWindow w = Window();
        if (w == nullptr) return;
        bounds = w->GetBounds();
        // Texts start after one blank and leave the viewer's last column free.
        const TPoint p = w->Viewer->MakeGlobal({1, 0});
        firstRow = RowText(Env.Term(), p.Y, p.X, w->Viewer->Size.X - 2);
      });
      Env.Term().PushKey(kbEsc);
      Env.Run();
      EXPECT_EQ(bounds, c.Expected);
      EXPECT_TRUE(frameOpen == frame) << "the frame, open: " << frameOpen << "\nbefore: " << frame;
      if (!c.Expected.Empty()) {
        std::string shown = filled ? "gamma" : "(no entries)";
        // Pads a short text with blanks and also clips a long one: in a window narrower than the
        // hint, only its beginning is expected.
        shown.resize(firstRow.size(), ' ');
        EXPECT_EQ(firstRow, shown);
      }
    }
  }
}

TEST_F(THistoryIcon, OpenWindowLooksLikeAFramedListWithAScrollBar) {
  for (const char* s : {"alpha", "beta", "gamma"}) HistoryAdd(1, s);
  std::string dump;
  Env.Term().PushKey(kbDown);
  Env.Term().PushCheckpoint([&] {
    // The line's row and the window below it.
    const TPoint a = At(1, 2);
    // Ten rows from dialog row 2: the line's own and the nine of the window, over the window's 23
    // columns.
    dump = tvtest::DumpScreen(Env.Term(), TRect(a.X, a.Y, a.X + 23, a.Y + 10));
  });
  Env.Term().PushKey(kbEsc);
  Env.Run();
  // The line is empty, so the newest entry is focused, in entry 27.
  tvtest::ExpectGolden("history_window_open", dump);
}

TEST_F(THistoryIcon, EntriesAreCutToTheListsColumnsNotItsBytes) {
  // Wider than the list, in letters of two bytes and characters of two
  // columns: each row shows whole characters up to the column's width.
  const struct {
    const char* Name;
    const char* Char;
    int Width;  // of the character, in columns
  } cases[] = {{"two-byte letters", "é", 1}, {"wide characters", "日", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearHistory();
    std::string entry;
    // Thirty letters take 60 bytes and thirty wide characters 90, both under the 255 that the list
    // stores, so any cut seen comes from the drawing alone.
    for (int i = 0; i < 30; ++i) entry += c.Char;
    HistoryAdd(1, entry);
    Line->SetText("");
    Line->Focus();
    std::string row;
    int columns = 0;
    Env.Term().PushKey(kbDown);
    Env.Term().PushCheckpoint([&] {
      PHistoryWindow w = Window();
      if (w == nullptr || w->Viewer == nullptr) return;
      columns = w->Viewer->Size.X - 2;
      const TPoint p = w->Viewer->MakeGlobal({1, 0});
      row = tvtest::RowText(Env.Term(), p.Y, p.X, columns);
    });
    Env.Term().PushKey(kbEsc);
    Env.Run();
    // With no columns, both the row and the expected text would be empty and the comparison would
    // pass without testing anything.
    ASSERT_GT(columns, 0) << "the window did not open";
    std::string want;
    // Whole characters only, then blanks: 19 columns would hold nine wide characters and one
    // blank, never half of a tenth.
    for (int i = 0; i < columns / c.Width; ++i) want += c.Char;
    want.append(static_cast<std::size_t>(columns % c.Width), ' ');
    EXPECT_EQ(row, want);
  }
}

// A long list: twenty entries, "entry 19" the newest, seven rows shown.
// The scroll bar's value is always the focused entry.
struct TScrollCase {
  const char* Name;
  std::vector<std::uint16_t> Keys;
  int Focused;
  int TopItem;
};

TEST_F(THistoryIcon, KeysAndTheScrollBarMoveThroughALongList) {
  // Adding 100 and dropping the first digit pads the number to two digits: 7 gives "107" and then
  // "07". All entries so have the same width.
  for (int i = 0; i < 20; ++i) HistoryAdd(1, "entry " + std::to_string(100 + i).substr(1));
  // The list scrolls only as far as it must. Eight steps down focus entry 8, and with seven rows
  // the top becomes 2. A page is seven entries: two pages down reach 14 with top 8; one page up
  // goes to 7, above the top, so 7 becomes the top row.
  const TScrollCase cases[] = {
      {"down three", {kbDown, kbDown, kbDown}, 3, 0},
      {"up at the top stays", {kbUp}, 0, 0},
      {"down past the last row scrolls by one",
       {kbDown, kbDown, kbDown, kbDown, kbDown, kbDown, kbDown, kbDown},
       8,
       2},
      {"page down", {kbPgDn}, 7, 1},
      {"page down and up", {kbPgDn, kbPgDn, kbPgUp}, 7, 7},
      {"End is the last row shown", {kbEnd}, 6, 0},
      {"last entry", {kbCtrlPgDn}, 19, 13},
      {"Home is the first row shown", {kbCtrlPgDn, kbHome}, 13, 13},
      {"first entry", {kbCtrlPgDn, kbCtrlPgUp}, 0, 0},
      {"past the end stays", {kbCtrlPgDn, kbDown, kbPgDn}, 19, 13},
  };
  for (const TScrollCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Line->Focus();
    int focused = -1, top = -1, value = -1;
    std::string firstRow;
    // This Down only opens the window; the keys of the case come after it. The empty line matches
    // no entry, so they start from entry 0.
    Env.Term().PushKey(kbDown);
    for (std::uint16_t k : c.Keys) Env.Term().PushKey(k);
    Env.Term().PushCheckpoint([&] {
      PHistoryWindow w = Window();
      if (w == nullptr) return;
      focused = w->Viewer->Focused;
      top = w->Viewer->TopItem;
      value = w->ScrollBar->Value;
      const TPoint p = w->Viewer->MakeGlobal({0, 0});
      firstRow = RowText(Env.Term(), p.Y, p.X + 1, 8);
    });
    Env.Term().PushKey(kbEsc);
    Env.Run();
    EXPECT_EQ(focused, c.Focused);
    EXPECT_EQ(top, c.TopItem);
    EXPECT_EQ(value, c.Focused);
    // Entry 0 is the newest, "entry 19", so the numbers fall as the index grows: top item 13 shows
    // "entry 06".
    EXPECT_EQ(firstRow, "entry " + std::to_string(100 + 19 - c.TopItem).substr(1));
  }
}

TEST_F(THistoryIcon, MouseOnTheScrollBarAndTheListMovesTheFocus) {
  for (int i = 0; i < 20; ++i) HistoryAdd(1, "entry " + std::to_string(100 + i).substr(1));
  // The window spans dialog rows 3..11; the bar sits in its right frame
  // column, rows 4..10: up arrow, five track cells, down arrow.
  const int barX = 23;
  auto press = [&](term::TInput::Kind kind, int x, int y, std::uint8_t held) {
    const TPoint p = At(x, y);
    // The held buttons and the button that changed are separate arguments; on release nothing is
    // held any more.
    Env.Term().PushMouse(kind, p.X, p.Y, held, mbLeftButton);
  };
  using K = term::TInput::Kind;
  struct TCase {
    const char* Name;
    std::function<void()> Script;
    int Focused;
    int ThumbRow;  // in dialog rows
  };
  // Twenty values share five cells, four steps apart, rounded to the nearest. Value 2 gives 2 * 4
  // / 19 = 0.42 and stays on row 5; value 3 gives 0.63 and moves to row 6. The bar's page is 6,
  // where the PgDn key moves 7. The click on list row 7 hits entry 3, as the entries start on row
  // 4.
  const TCase cases[] = {
      {"down arrow", [&] { Click(barX, 10); }, 1, 5},
      {"down arrow twice",
       [&] {
         Click(barX, 10);
         // Keeps the two clicks apart in time, so that they count as single clicks and not as a
         // double click.
         Env.Term().PushPause(500);
         Click(barX, 10);
       },
       2, 5},
      {"track below the thumb pages", [&] { Click(barX, 8); }, 6, 6},
      {"thumb dragged to the bottom",
       [&] {
         press(K::MouseDown, barX, 5, mbLeftButton);
         press(K::MouseMove, barX, 9, mbLeftButton);
         press(K::MouseUp, barX, 9, 0);
       },
       19, 9},
      {"a click in the list", [&] { Click(5, 7); }, 3, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Line->Focus();
    int focused = -1, value = -1, thumb = -1;
    Env.Term().PushKey(kbDown);
    c.Script();
    Env.Term().PushCheckpoint([&] {
      PHistoryWindow w = Window();
      if (w == nullptr) return;
      focused = w->Viewer->Focused;
      value = w->ScrollBar->Value;
      // Only the track cells, rows 5..9, are searched; the arrows on rows 4 and 10 are left out.
      // If no thumb is found, -1 makes the check fail.
      for (int y = 5; y < 10; ++y) {
        const TPoint p = At(barX, y);
        if (Env.Term().At(p.X, p.Y).Char() == U'■') thumb = y;
      }
    });
    Env.Term().PushKey(kbEsc);
    Env.Term().PushPause(500);
    Env.Run();
    EXPECT_EQ(focused, c.Focused);
    EXPECT_EQ(value, c.Focused);
    EXPECT_EQ(thumb, c.ThumbRow);
  }
}

// Hears the bar's announcements.
class TBarOwner : public TGroup {
 public:
  TBarOwner() : TGroup(TRect(0, 0, 10, 10)) {}
  void HandleEvent(TEvent& event) override {
    // Counted before the group handles the event, so that nothing done there can hide an
    // announcement.
    if (event.What == evBroadcast && event.Command == cmScrollBarChanged) ++Changes;
    TGroup::HandleEvent(event);
  }
  int Changes = 0;
};

TEST(TScrollBar, SetParamsKeepsTheValueInRangeAndAnnouncesOnlyChanges) {
  struct TCase {
    const char* Name;
    int Value, Min, Max;
    int ExpectedValue, ExpectedMax;
    int Changes;
  };
  // Each starts from value 5 in 0..10.
  const TCase cases[] = {
      {"same", 5, 0, 10, 5, 10, 0},
      {"new value", 7, 0, 10, 7, 10, 1},
      {"above the range", 50, 0, 10, 10, 10, 1},
      {"below the range", -3, 0, 10, 0, 10, 1},
      {"range shrinks under the value", 5, 0, 3, 3, 3, 1},
      {"range only", 5, 0, 20, 5, 20, 0},
      {"max below min is raised", 5, 6, 2, 6, 6, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBarOwner owner;
    auto* bar = new TScrollBar(TRect(0, 0, 1, 10));
    // The bar's broadcast reaches the counter through its owner, so it must be inserted before its
    // first SetParams.
    owner.Insert(bar);
    bar->SetParams(5, 0, 10, 3, 1);
    // Setting the starting value may itself announce a change; only the second call is to be
    // counted.
    owner.Changes = 0;
    bar->SetParams(c.Value, c.Min, c.Max, 3, 1);
    EXPECT_EQ(bar->Value, c.ExpectedValue);
    EXPECT_EQ(bar->Max, c.ExpectedMax);
    EXPECT_EQ(owner.Changes, c.Changes);
  }
}

}  // namespace
