// SPDX-License-Identifier: MIT
// The push button: its look, the ways to press it, the default button and
// the command set.
#include "tv/controls/button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/input_line.h"

namespace {

using namespace tv;
using TKind = term::TInput::Kind;
using TLog = std::vector<std::string>;

// Builds buttons, most of them in a dialog of a running program, and checks how they look, what
// presses them and what they send. The fixture's Build puts a line, a second button, the button
// under test and a recorder into the dialog, a script queues input, Run delivers it, and the
// recorder's log shows the broadcasts and commands in order. Clear then takes the views out for
// the next case. In the log "b" marks a broadcast and "c" a command, followed by its number. The
// command set is shared by the views, so a test that changes it affects the buttons built
// afterwards.
constexpr std::uint16_t cmPressed = 1000;
constexpr std::uint16_t cmOther = 1001;
// Below 256, so that the command set can switch it off.
constexpr std::uint16_t cmSwitchable = 200;

TEST(TButton, CutsTheTitleTakesItsFlagsAndFollowsTheCommandSet) {
  const std::string longTitle(100, 't');
  TButton b(TRect(0, 0, 10, 2), longTitle, cmPressed, bfDefault | bfLeftJust);
  // The title is cut to 80 characters, from the 100 given.
  EXPECT_EQ(b.Title, std::string(80, 't'));
  EXPECT_EQ(b.Command, cmPressed);
  EXPECT_EQ(b.Flags, bfDefault | bfLeftJust);
  EXPECT_TRUE(b.AmDefault);
  const std::uint16_t options = ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EXPECT_EQ(b.Options & options, options);
  EXPECT_EQ(b.EventMask & evBroadcast, evBroadcast);
  EXPECT_FALSE(b.GetState(sfDisabled));

  TButton normal(TRect(0, 0, 10, 2), "OK", cmPressed, bfNormal);
  EXPECT_FALSE(normal.AmDefault);
  // The button takes its disabled state from the command set while it is constructed. The set is
  // put back before the check, which shows that the state stays with the button, and no later test
  // finds the command switched off.
  TCommandSet saved;
  TView::GetCommands(saved);
  TView::DisableCommand(cmSwitchable);
  TButton off(TRect(0, 0, 10, 2), "Off", cmSwitchable, bfNormal);
  TView::SetCommands(saved);
  EXPECT_TRUE(off.GetState(sfDisabled));
}

// Holds the views that Build adds. The pointers are valid from Build to Clear, so a table calls
// the two in pairs.
struct TButtonInDialog : tvtest::TControlsTest {
  PInputLine Line = nullptr;
  PButton Other = nullptr;
  PButton Button = nullptr;
  tvtest::TRecorder* Rec = nullptr;

  // A line, another button and the button under test, which is focused
  // when focusButton, else the line is.
  void Build(std::uint16_t command, std::uint8_t flags, bool focusButton,
             std::string_view title = "~H~allo") {
    Line = Add(new TInputLine(TRect(2, 8, 20, 9), 20));
    Other = Add(new TButton(TRect(25, 8, 35, 10), "Other", cmOther, bfNormal));
    Button = Add(new TButton(TRect(2, 2, 12, 4), title, command, flags));
    // The recorder is given the codes to log. The history broadcast is among them because a press
    // sends it ahead of the command.
    Rec = Add(new tvtest::TRecorder({cmRecordHistory, cmPressed, cmOther, cmSwitchable}));
    if (focusButton)
      Button->Focus();
    else
      Line->Focus();
  }
  // Takes the built views out again, for the next case of a table.
  void Clear() {
    // Deletes in the reverse order of adding. The casts give the list a single element type, which
    // the range for needs to deduce it.
    for (PView v : {static_cast<PView>(Rec), static_cast<PView>(Button), static_cast<PView>(Other),
                    static_cast<PView>(Line)})
      delete v;
    // Nulled so that no pointer to a deleted view is left over between two cases.
    Line = nullptr;
    Other = Button = nullptr;
    Rec = nullptr;
  }
};

TEST_F(TButtonInDialog, IsPressedByMouseKeysAndDefaultAndIssuesTheCommandAfterRecording) {
  using TScript = std::function<void(TButtonInDialog&)>;
  struct TCase {
    const char* Name;
    std::uint8_t Flags;
    bool Focused;
    TScript Script;
    TLog Log;
  };
  // A press first broadcasts cmRecordHistory, 60, and then issues cmPressed, 1000; the log has to
  // show them in this order.
  const TLog pressed{"b60", "c1000"};
  const auto down = [](TButtonInDialog& t, int x, int y) {
    // The coordinates are relative to the button: column 3 of row 0 is on the face, while (20, 3)
    // is outside its 10 x 2 cells.
    t.Mouse(TKind::MouseDown, t.Button, x, y);
  };
  const auto move = [](TButtonInDialog& t, int x, int y) {
    t.Mouse(TKind::MouseMove, t.Button, x, y);
  };
  const auto up = [](TButtonInDialog& t, int x, int y) { t.Mouse(TKind::MouseUp, t.Button, x, y); };
  const auto key = [](std::uint16_t k) {
    // Captures k by value, because the returned script runs long after the call that made it has
    // ended.
    return [k](TButtonInDialog& t) { t.Env.Term().PushKey(k); };
  };
  const TCase cases[] = {
      {"mouse press and release on the face", bfNormal, false,
       [&](auto& t) {
         down(t, 3, 0);
         up(t, 3, 0);
       },
       pressed},
      {"released outside",
       bfNormal,
       false,
       [&](auto& t) {
         down(t, 3, 0);
         up(t, 20, 3);
       },
       {}},
      {"dragged out and back in", bfNormal, false,
       [&](auto& t) {
         down(t, 3, 0);
         // Leaving the face does not end the press. What counts is where the mouse is at the
         // release, so coming back before it still presses the button.
         move(t, 20, 3);
         move(t, 5, 0);
         up(t, 5, 0);
       },
       pressed},
      {"dragged out and released there",
       bfNormal,
       false,
       [&](auto& t) {
         down(t, 3, 0);
         move(t, 5, 0);
         move(t, 20, 3);
         up(t, 20, 3);
       },
       {}},
      {"released on the shadow",
       bfNormal,
       false,
       [&](auto& t) {
         down(t, 3, 0);
         // Row 1 is shadow only. It belongs to the view but not to the face, so a release there
         // does not press.
         up(t, 5, 1);
       },
       {}},
      {"Space while focused", bfNormal, true, key(kbSpace), pressed},
      {"Enter while focused", bfNormal, true, key(kbEnter), pressed},
      {"Alt+letter from elsewhere", bfNormal, false, key(kbAltH), pressed},
      {"plain letter while another button has the focus", bfNormal, false,
       [](auto& t) {
         // Build can focus only the line or the button under test, so the script moves the focus
         // to the other button itself. That button leaves the letter alone, whereas a line would
         // type it.
         t.Other->Focus();
         t.Env.Term().PushKey('h');
       },
       pressed},
      {"plain letter while a line has the focus goes into the line", bfNormal, false, key('h'), {}},
      {"Space while a line has the focus", bfNormal, false, key(kbSpace), {}},
      {"Enter elsewhere presses the default button", bfDefault, false, key(kbEnter), pressed},
      {"Enter elsewhere: no default button", bfNormal, false, key(kbEnter), {}},
      {"broadcasting its command", bfBroadcast, true, key(kbSpace), {"b60", "b1000"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Build(cmPressed, c.Flags, c.Focused);
    c.Script(*this);
    Env.Term().PushPause(1000);
    Run();
    EXPECT_EQ(Rec->Log, c.Log);
    // The command names its button; the history broadcast carries nothing.
    if (c.Log.size() == 2) {
      EXPECT_EQ(Rec->Infos, (std::vector<void*>{nullptr, Button}));
    }
    // Compared as a string, since comparing two char pointers would compare addresses and not the
    // text.
    if (c.Name == std::string("plain letter while a line has the focus goes into the line")) {
      EXPECT_STREQ(Line->Data, "h");
    }
    Clear();
  }
}

TEST_F(TButtonInDialog, CmDefaultPressesOnlyTheDefaultButton) {
  for (std::uint8_t flags : {bfNormal, bfDefault}) {
    SCOPED_TRACE(flags);
    Build(cmPressed, flags, false);
    // Message gives a result other than null only when a view has taken the broadcast, so this
    // tells whether the button answered.
    const bool cleared = Message(Dialog, evBroadcast, cmDefault, nullptr) != nullptr;
    EXPECT_EQ(cleared, flags == bfDefault);
    // The history broadcast goes out within the Message call, while the command is only queued;
    // hence "b60" alone here and "c1000" after Run.
    EXPECT_EQ(Rec->Log, flags == bfDefault ? (TLog{"b60"}) : TLog{});
    Run();  // delivers the issued command
    EXPECT_EQ(Rec->Log, flags == bfDefault ? (TLog{"b60", "c1000"}) : TLog{});
    Clear();
  }
}

TEST_F(TButtonInDialog, DisabledButtonIsNeverPressed) {
  // Switched off before Build, since the button reads the command set in its constructor. With
  // bfDefault, Enter and cmDefault would reach it if it were enabled.
  TView::DisableCommand(cmSwitchable);
  Build(cmSwitchable, bfDefault, false, "~D~is");
  // Stops the test here if the button is enabled, as the checks below would then say nothing about
  // a disabled one.
  ASSERT_TRUE(Button->GetState(sfDisabled));
  Mouse(TKind::MouseDown, Button, 3, 0);
  Mouse(TKind::MouseUp, Button, 3, 0);
  Env.Term().PushKey(kbAltD);
  Env.Term().PushKey(kbEnter);
  Run();
  TEvent e;
  e.What = evBroadcast;
  e.Command = cmDefault;
  Button->HandleEvent(e);
  // Calls Press without any event, so Press itself has to refuse, not only the event handling in
  // front of it.
  Button->Press();
  EXPECT_EQ(Rec->Log, TLog{});
  // The click did not move the focus to the disabled button either.
  EXPECT_EQ(Dialog->Current, Line);
}

TEST_F(TButtonInDialog, CommandSetChangesDisableAndEnableItWithARedraw) {
  Build(cmSwitchable, bfNormal, false, "~S~w");
  const std::uint8_t normal = Color(10), disabled = Color(13);
  // With equal colours the checks on the screen would pass even if the button were never redrawn.
  ASSERT_NE(normal, disabled);
  EXPECT_EQ(Attrs(Button)[0], normal);
  TView::DisableCommand(cmSwitchable);
  // The program announces the change when it is idle, before the next input.
  Env.Term().PushCheckpoint([&] {
    EXPECT_TRUE(Button->GetState(sfDisabled));
    // Reads the terminal's cell and does not ask the button to draw, so it proves that the button
    // redrew itself.
    EXPECT_EQ(Env.Term().At(At(Button).X, At(Button).Y).Attr, disabled);
    TView::EnableCommand(cmSwitchable);
  });
  // Gives the program an input between the two checkpoints; the change made in the first is
  // announced before it and is visible in the second.
  Env.Term().PushKey(kbF12);
  Env.Term().PushCheckpoint([&] {
    EXPECT_FALSE(Button->GetState(sfDisabled));
    EXPECT_EQ(Env.Term().At(At(Button).X, At(Button).Y).Attr, normal);
  });
  // Pressing by hot key shows that the button works again: cmSwitchable arrives as "c200".
  Env.Term().PushKey(kbAltS);
  Run();
  EXPECT_EQ(Rec->Log, (TLog{"b60", "c200"}));
}

TEST_F(TButtonInDialog, DrawsAFaceWithShadowAndTheColourOfItsState) {
  const std::uint8_t normal = Color(10), byDefault = Color(11), focused = Color(12),
                     disabled = Color(13), shortcut = Color(14), shadow = Color(15);
  struct TCase {
    const char* Name;
    std::uint8_t Flags;
    bool Focused;
    bool Disabled;
    std::uint8_t Face, Shortcut;
  };
  // Focus wins over the default colour, and disabled wins over the default and also takes the
  // shortcut's colour away.
  const TCase cases[] = {
      {"normal", bfNormal, false, false, normal, shortcut},
      {"default", bfDefault, false, false, byDefault, shortcut},
      {"focused", bfNormal, true, false, focused, shortcut},
      {"focused default", bfDefault, true, false, focused, shortcut},
      {"disabled", bfDefault, false, true, disabled, disabled},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Build(cmPressed, c.Flags, c.Focused, "~O~K");
    if (c.Disabled) {
      Button->SetState(sfDisabled, true);
      // Setting sfDisabled does not draw, so the new colour appears only after an explicit redraw.
      Button->DrawView();
    }
    // Face of 9 columns with the title centred, the shadow to its right and
    // below, one column in.
    EXPECT_EQ(Text(Button, 0), "   OK    ▄");
    EXPECT_EQ(Text(Button, 1), " ▀▀▀▀▀▀▀▀▀");
    // The three blanks before "OK", the shortcut "O", then "K" with four blanks, and the shadow: 3
    // + 1 + 5 + 1 = 10 columns.
    EXPECT_EQ(Attrs(Button, 0), Runs({{c.Face, 3}, {c.Shortcut, 1}, {c.Face, 5}, {shadow, 1}}));
    EXPECT_EQ(Attrs(Button, 1), Runs({{shadow, 10}}));
    Clear();
  }
}

TEST_F(TButtonInDialog, TallAndLeftJustifiedButtonsAndThePressedLook) {
  auto* tall = Add(new TButton(TRect(2, 2, 12, 6), "~T~all", cmPressed, bfNormal));
  auto* left = Add(new TButton(TRect(14, 2, 24, 4), "Left", cmPressed, bfLeftJust));
  // Three face rows: the title on the middle one.
  EXPECT_EQ(Text(tall, 0), "         ▄");
  // "Tall" leaves 5 of the 9 face columns free: two go to the left and three to the right.
  EXPECT_EQ(Text(tall, 1), "  Tall   █");
  EXPECT_EQ(Text(tall, 2), "         █");
  EXPECT_EQ(Text(tall, 3), " ▀▀▀▀▀▀▀▀▀");
  EXPECT_EQ(Text(left, 0), " Left    ▄");
  // Held down, the face moves onto the shadow's column and the shadow goes.
  // The click has focused it as well.
  const std::uint8_t shadow = Color(15), face = Color(12), shortcut = Color(14);
  // The button stays down until the release queued after the checkpoint, so the checkpoint sees
  // the pressed look.
  Mouse(TKind::MouseDown, tall, 3, 1);
  Env.Term().PushCheckpoint([&] {
    EXPECT_EQ(Text(tall, 1), "   Tall   ");
    EXPECT_EQ(Text(tall, 3), std::string(10, ' '));
    // The face has moved one column right: column 0 takes the shadow colour, and the shortcut "T"
    // stands in column 3 instead of 2.
    EXPECT_EQ(Attrs(tall, 1), Runs({{shadow, 1}, {face, 2}, {shortcut, 1}, {face, 6}}));
    EXPECT_EQ(Attrs(tall, 3), Runs({{shadow, 10}}));
  });
  Mouse(TKind::MouseUp, tall, 3, 1);
  Run();
  EXPECT_EQ(Text(tall, 1), "  Tall   █");
}

TEST_F(TButtonInDialog, FocusLendsTheDefaultToAnotherButtonUntilItLeaves) {
  auto* line = Add(new TInputLine(TRect(2, 8, 20, 9), 20));
  auto* def = Add(new TButton(TRect(2, 2, 12, 4), "Def", cmPressed, bfDefault));
  auto* normal = Add(new TButton(TRect(14, 2, 24, 4), "Nor", cmOther, bfNormal));
  struct TStep {
    PView Focus;
    bool DefDefault, NormalDefault;
  };
  // Each step starts from the focus the last one left, so the order matters: the default is lent
  // to the normal button, returned to its owner, and kept when the line takes the focus.
  for (const TStep& s : {TStep{line, true, false}, TStep{normal, false, true},
                         TStep{def, true, false}, TStep{line, true, false}}) {
    s.Focus->Focus();
    EXPECT_EQ(def->AmDefault, s.DefDefault);
    EXPECT_EQ(normal->AmDefault, s.NormalDefault);
  }
  // The default drawn as such only while no other button has borrowed it.
  normal->Focus();
  // The button still has its bfDefault flag but is drawn in the normal colour, as the focused one
  // holds the default.
  EXPECT_EQ(Attrs(def)[0], Color(10));
  line->Focus();
  EXPECT_EQ(Attrs(def)[0], Color(11));
}

// Counts its draws, for the states that must not redraw.
class TCountingButton : public TButton {
 public:
  using TButton::TButton;
  void Draw() override {
    ++Draws;
    TButton::Draw();
  }
  int Draws = 0;
};

TEST_F(TButtonInDialog, DisablingDrawsNothing) {
  auto* b = Add(new TCountingButton(TRect(2, 2, 12, 4), "OK", cmPressed, bfNormal));
  // Taken after Add, so that draws caused by the insertion are not counted.
  const int before = b->Draws;
  b->SetState(sfDisabled, true);
  b->SetState(sfDisabled, false);
  EXPECT_EQ(b->Draws, before);
}

}  // namespace
