// SPDX-License-Identifier: MIT
// Static text and the label: wrapping, the label's look, and how it hands
// the focus to its link.
#include "tv/controls/label.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/button.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"

namespace {

using namespace tv;
using TLines = std::vector<std::string>;

struct TLabelInDialog : tvtest::TControlsTest {
  PInputLine Link = nullptr;
  PLabel Label = nullptr;
  PInputLine Line = nullptr;
  PButton Button = nullptr;

  void Build() {
    Link = Add(new TInputLine(TRect(12, 2, 30, 3), 20));
    Label = Add(new TLabel(TRect(2, 2, 12, 3), "~N~ame:", Link));
    Line = Add(new TInputLine(TRect(12, 4, 30, 5), 20));
    Button = Add(new TButton(TRect(2, 8, 12, 10), "OK", cmOK, bfNormal));
  }
  void Clear() {
    delete Button;
    delete Line;
    delete Label;
    delete Link;
  }
};

TEST(TStaticText, WrapsAtBlanksBreaksAtNewlinesAndCentresOnCtrlC) {
  struct TCase {
    const char* Name;
    std::string Text;
    int Width;
    TLines Rows;
  };
  const TCase cases[] = {
      {"fits", "Hello", 8, {"Hello   ", "        "}},
      {"wraps at the last blank", "one two three", 8, {"one two ", "three   "}},
      {"a word longer than the line is cut", "abcdefghij kl", 4, {"abcd", "efgh", "ij  "}},
      {"newline ends a line", "a\nb", 4, {"a   ", "b   "}},
      {"Ctrl-C centres", "\x03mid", 7, {"  mid  ", "       "}},
      {"more text than rows is left out", "a\nb\nc", 3, {"a  ", "b  "}},
      // Columns, not bytes: two-byte letters, a wide character, a word cut.
      {"letters of two bytes wrap by columns", "ää ää ää", 6, {"ää ää ", "ää    "}},
      {"a wide character takes two columns", "日本 語", 5, {"日本 ", "語   "}},
      {"a long word is cut between characters", "ääääää", 4, {"ääää", "ää  "}},
      {"centred by columns", "\x03äö", 6, {"  äö  ", "      "}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 10);
    env.Start();
    const int rows = static_cast<int>(c.Rows.size());
    auto* t = new TStaticText(TRect(0, 0, c.Width, rows), c.Text);
    TProgram::DeskTop->Insert(t);
    env.Flush();
    for (int y = 0; y < rows; ++y) {
      const TPoint p = t->MakeGlobal({0, y});
      EXPECT_EQ(tvtest::RowText(env.Term(), p.Y, p.X, c.Width), c.Rows[static_cast<std::size_t>(y)])
          << "row " << y;
    }
  }
}

TEST(TLabel, ListensToBroadcastsAndSeesKeysBeforeAndAfterTheFocusedView) {
  TInputLine link(TRect(0, 0, 10, 1), 5);
  TLabel label(TRect(0, 0, 10, 1), "~N~ame", &link);
  EXPECT_EQ(label.Link, &link);
  EXPECT_FALSE(label.Light);
  EXPECT_EQ(label.Options & (ofPreProcess | ofPostProcess), ofPreProcess | ofPostProcess);
  EXPECT_EQ(label.Options & ofSelectable, 0);
  EXPECT_EQ(label.EventMask & evBroadcast, evBroadcast);
  EXPECT_EQ(label.Text, "~N~ame");
}

TEST_F(TLabelInDialog, DrawsABlankThenTheTextLitWhileItsLinkHasTheFocus) {
  Build();
  const std::uint8_t normal = Color(7), lit = Color(8), shortcut = Color(9);
  ASSERT_EQ(std::set<std::uint8_t>({normal, lit, shortcut}).size(), 3u);
  Line->Focus();
  EXPECT_FALSE(Label->Light);
  EXPECT_EQ(Text(Label), " Name:    ");
  EXPECT_EQ(Attrs(Label), Runs({{normal, 1}, {shortcut, 1}, {normal, 8}}));
  Link->Focus();
  EXPECT_TRUE(Label->Light);
  EXPECT_EQ(Attrs(Label), Runs({{lit, 1}, {shortcut, 1}, {lit, 8}}));
  Button->Focus();
  EXPECT_FALSE(Label->Light);
  EXPECT_EQ(Attrs(Label), Runs({{normal, 1}, {shortcut, 1}, {normal, 8}}));
}

TEST_F(TLabelInDialog, LightFollowsAnyFocusChangeAndNoBroadcastIsCleared) {
  Build();
  Line->Focus();
  // Stale, as when the label was kept from hearing its link's last change:
  // the next focus change anywhere, not only the link's, puts it right.
  Label->Light = true;
  Button->Focus();
  EXPECT_FALSE(Label->Light);
  for (std::uint16_t cmd :
       {cmReceivedFocus, cmReleasedFocus, cmRecordHistory, std::uint16_t{65000}}) {
    TEvent e;
    e.What = evBroadcast;
    e.Command = cmd;
    e.InfoPtr = Link;
    Label->HandleEvent(e);
    EXPECT_EQ(e.What, evBroadcast) << cmd;
  }
}

TEST_F(TLabelInDialog, ClickOrHotKeyFocusesTheLinkWhenItCanTakeTheFocus) {
  enum class TWay { Click, AltKey, Letter };
  struct TCase {
    const char* Name;
    TWay Way;
    bool ButtonFocused;  // else the other line is focused
    bool LinkDisabled;
    bool LinkFocused;
    bool Cleared;
  };
  const TCase cases[] = {
      {"click", TWay::Click, false, false, true, true},
      {"Alt+letter from a line", TWay::AltKey, false, false, true, true},
      {"Alt+letter from a button", TWay::AltKey, true, false, true, true},
      {"plain letter after a button left it", TWay::Letter, true, false, true, true},
      // The line types the letter; the label never sees it.
      {"plain letter typed into a line", TWay::Letter, false, false, false, true},
      {"click, link disabled", TWay::Click, false, true, false, true},
      {"Alt+letter, link disabled: left for others", TWay::AltKey, false, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Build();
    if (c.ButtonFocused)
      Button->Focus();
    else
      Line->Focus();
    Link->SetState(sfDisabled, c.LinkDisabled);
    bool cleared = true;
    if (c.Way == TWay::Click) {
      Click(Label, 3);
      Run();
    } else {
      cleared = Key(c.Way == TWay::AltKey ? kbAltN : 'n').What == evNothing;
    }
    EXPECT_EQ(Dialog->Current == Link, c.LinkFocused);
    EXPECT_EQ(cleared, c.Cleared);
    if (c.Way == TWay::Letter && !c.ButtonFocused) {
      EXPECT_STREQ(Line->Data, "n");
    }
    Clear();
  }
}

TEST_F(TLabelInDialog, LinkThatCannotBeSelectedKeepsTheFocusWhereItIs) {
  auto* text = Add(new TStaticText(TRect(12, 6, 30, 7), "static"));
  auto* label = Add(new TLabel(TRect(2, 6, 12, 7), "~S~tatic", text));
  auto* line = Add(new TInputLine(TRect(12, 4, 30, 5), 20));
  line->Focus();
  Key(kbAltS);
  Click(label, 2);
  Run();
  EXPECT_EQ(Dialog->Current, line);
}

// The line a label or a history icon names can be destroyed while both stay:
// they forget it, and the focus changes, clicks and keys that used to reach
// it through them do nothing (no freed view is looked into).
TEST_F(TLabelInDialog, ALabelAndAHistoryIconForgetALineThatIsDestroyed) {
  Build();
  auto* icon = Add(new THistory(TRect(30, 2, 33, 3), Link, 1));
  Link->Select();
  ASSERT_TRUE(Link->GetState(sfFocused));
  delete Link;
  EXPECT_EQ(Label->Link, nullptr);
  EXPECT_EQ(icon->Link, nullptr);
  Line->Select();  // a focus change: the label looks at its link
  Click(Label, 1);
  Click(icon, 1);
  Run();
  EXPECT_EQ(Dialog->Current, Line);
  EXPECT_EQ(Text(Label), " Name:    ");
  Link = nullptr;
  delete icon;
  Clear();
}

}  // namespace
