// SPDX-License-Identifier: MIT
// Frames, windows, dialogs and the desktop, run headless.
#include "tv/core/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"

namespace {

using namespace tv;
using term::THeadlessBackend;
using term::TInput;

// Drives dialogs and windows with scripted keys and mouse actions and compares the screen, the
// window order and the command a modal run returns. A test first starts an application on a 40 x
// 12 screen, then queues input and checkpoints on the headless terminal, and finally calls Run,
// which works through that queue in order. Checkpoints are callbacks that read live state between
// two inputs, so what they store in locals can be checked after Run returns. Tests of pure
// appearance skip Run and only Flush, and the Tab test hands its events straight to the dialog.
constexpr std::uint16_t cmRunDialog = 200;
constexpr std::uint16_t cmDemo = 101;  // nothing handles it

// Turns one key into a command, as a button of the dialog would.
class TKeyCommand : public TView {
 public:
  // The view is empty and draws nothing. ofPreProcess lets it see a key before the focused view
  // does, so it works without ever holding the focus.
  TKeyCommand(std::uint16_t key, std::uint16_t command)
      : TView(TRect(0, 0, 0, 0)), Key(key), Command(command) {
    Options |= ofPreProcess;
  }
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown && event.KeyCode == Key) {
      // The event is rewritten in place and not cleared, so whatever handles it next, the dialog
      // included, meets a command instead of a key.
      event.What = evCommand;
      event.Command = Command;
      event.InfoPtr = nullptr;
    }
  }
  std::uint16_t Key, Command;
};

// Counts the default-button broadcasts that reach the dialog's views.
class TDefaultProbe : public TView {
 public:
  // Broadcasts are added to the event mask because a view does not get them by default; without
  // this the count would stay 0.
  TDefaultProbe() : TView(TRect(0, 0, 0, 0)) { EventMask |= evBroadcast; }
  void HandleEvent(TEvent& event) override {
    // Counts without clearing the event, so the probe does not change how the broadcast travels
    // on.
    if (event.What == evBroadcast && event.Command == cmDefault) ++Defaults;
  }
  int Defaults = 0;
};

// Runs a dialog modally on the desktop when cmRunDialog arrives and keeps
// the command each run ended with.
struct TDialogApp : TApplication {
  std::function<PDialog()> Make;
  std::vector<std::uint16_t> Results;
  // ExecuteDialog returns only when the modal run is over, so Results gains its entry after the
  // dialog has ended, and input queued meanwhile goes to the dialog's own loop. Make is called
  // afresh for each run and must be set before, since calling an empty std::function throws.
  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmRunDialog) {
      Results.push_back(ExecuteDialog(Make(), nullptr));
      ClearEvent(event);
    }
  }
  // Only queues the command. The dialog opens once Run fetches it, ahead of the scripted input, so
  // the script may be pushed after this call.
  void StartDialog() {
    TEvent e;
    e.What = evCommand;
    e.Command = cmRunDialog;
    PutEvent(e);
  }
};

// Null when the desktop's front view is something other than a dialog, which is how a checkpoint
// sees that the run is over.
PDialog FrontDialog() { return dynamic_cast<PDialog>(TProgram::DeskTop->First()); }

// On a 40 x 12 screen the desktop holds rows 1 to 10; the dialog lies at
// desktop (2, 1), that is screen (2, 2), and is 24 x 7.
constexpr int kDialogX = 2, kDialogY = 2;

// F2, F7 and F8 stand in for buttons with ending commands; F9 sends a command that must leave the
// dialog open. There is no default button, which the Enter case relies on.
PDialog MakeTestDialog() {
  auto* d = new TDialog(TRect(2, 1, 26, 8), "Ein Test");
  d->Insert(new TKeyCommand(kbF2, cmOK));
  d->Insert(new TKeyCommand(kbF7, cmYes));
  d->Insert(new TKeyCommand(kbF8, cmNo));
  d->Insert(new TKeyCommand(kbF9, cmDemo));
  return d;
}

struct TEnding {
  const char* Name;
  std::function<void(THeadlessBackend&)> Script;
  // State at the checkpoint directly after Script, before the closing Esc.
  bool StillOpen;
  std::uint16_t Result;  // of the run, ended by Esc when still open
};

// The close icon is the fourth cell of the top line, so the click goes to screen column 2 + 3 = 5.
// Each case expects exactly one result, which also shows that the trailing Esc does not start or
// end a second run.
TEST(TDialog, ModalRunEndsOnlyOnItsOwnCommands) {
  const TEnding cases[] = {
      {"Esc", [](auto& t) { t.PushKey(kbEsc); }, false, cmCancel},
      {"close icon", [](auto& t) { t.PushClick(kDialogX + 3, kDialogY); }, false, cmCancel},
      {"Alt-F3", [](auto& t) { t.PushKey(kbAltF3); }, false, cmCancel},
      {"cmOK", [](auto& t) { t.PushKey(kbF2); }, false, cmOK},
      {"cmYes", [](auto& t) { t.PushKey(kbF7); }, false, cmYes},
      {"cmNo", [](auto& t) { t.PushKey(kbF8); }, false, cmNo},
      {"other commands, the menu and quit do nothing",
       [](auto& t) {
         t.PushKey(kbF9);
         t.PushKey(kbF10);
         t.PushKey(kbAltX);
       },
       true, cmCancel},
      {"Enter without a default button", [](auto& t) { t.PushKey(kbEnter); }, true, cmCancel},
      {"close icon pressed, released beside it",
       [](auto& t) {
         // Pressed at column 5 and released at column 10: the icon acts on the release, and only
         // if the pointer is still on it.
         t.PushMouse(TInput::Kind::MouseDown, kDialogX + 3, kDialogY, mbLeftButton, mbLeftButton);
         t.PushMouse(TInput::Kind::MouseMove, kDialogX + 8, kDialogY, mbLeftButton, 0);
         t.PushMouse(TInput::Kind::MouseUp, kDialogX + 8, kDialogY, 0, mbLeftButton);
       },
       true, cmCancel},
  };
  for (const TEnding& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    auto& app = env.Start<TDialogApp>();
    app.Make = MakeTestDialog;
    app.StartDialog();
    c.Script(env.Term());
    bool open = false;
    env.Term().PushCheckpoint(
        [&] { open = FrontDialog() != nullptr && FrontDialog()->GetState(sfModal); });
    // The order matters: Alt-X is ignored while a dialog is modal, so Esc must first close one
    // that is still open. In the other cases the dialog is already gone and Alt-X alone ends the
    // application.
    env.Term().PushKey(kbEsc);
    env.Term().PushKey(kbAltX);
    env.Run();
    EXPECT_EQ(open, c.StillOpen);
    EXPECT_EQ(app.Results, std::vector<std::uint16_t>{c.Result});
    EXPECT_TRUE(env.Quit()) << "Alt-X works again once the dialog is gone";
  }
}

TEST(TDialog, EnterBroadcastsDefaultToItsViews) {
  tvtest::THeadlessEnv env(40, 12);
  auto& app = env.Start<TDialogApp>();
  // Set when Make runs, inside Run, and owned by the dialog; read it only while the dialog is
  // open.
  TDefaultProbe* probe = nullptr;
  app.Make = [&] {
    PDialog d = MakeTestDialog();
    d->Insert(probe = new TDefaultProbe);
    return d;
  };
  app.StartDialog();
  env.Term().PushKey(kbEnter);
  // Starts at -1 so that a checkpoint that never ran cannot pass for a count of none.
  int defaults = -1;
  env.Term().PushCheckpoint([&] { defaults = probe->Defaults; });
  env.Term().PushKey(kbEsc);
  env.Run();
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(app.Results, std::vector<std::uint16_t>{cmCancel});
}

// Five views go in, of which the second is disabled and the fourth not selectable. Tab therefore
// walks a, c, e and back to a, and Shift-Tab walks e, c, a.
TEST(TWindow, TabAndShiftTabFollowInsertionOrderSkippingWhatCannotTakeFocus) {
  tvtest::THeadlessEnv env(40, 12);
  env.Start();
  auto* d = new TDialog(TRect(0, 0, 30, 8), "Tab");
  auto make = [&](std::uint16_t options, bool disabled) {
    auto* v = new TView(TRect(1, 1, 5, 2));
    v->Options |= options;
    if (disabled) v->State |= sfDisabled;
    d->Insert(v);
    return v;
  };
  PView a = make(ofSelectable, false);
  make(ofSelectable, true);  // disabled
  PView c = make(ofSelectable, false);
  make(0, false);  // not selectable
  PView e = make(ofSelectable, false);
  TProgram::DeskTop->Insert(d);
  // Fixes the starting point, so the expected order does not depend on which view insertion made
  // current.
  a->Select();
  auto press = [&](std::uint16_t key) {
    TEvent ev;
    ev.SetKey(key);
    d->HandleEvent(ev);
    EXPECT_EQ(ev.What, evNothing) << "the window takes Tab and Shift-Tab";
    return d->Current;
  };
  EXPECT_EQ(press(kbTab), c);
  EXPECT_EQ(press(kbTab), e);
  EXPECT_EQ(press(kbTab), a) << "wraps to the first inserted";
  EXPECT_EQ(press(kbShiftTab), e);
  EXPECT_EQ(press(kbShiftTab), c);
  EXPECT_EQ(press(kbShiftTab), a);
}

// The dialog covers screen columns 2 to 25 and rows 2 to 8, its shadow reaches column 27 and row
// 9. The dumped area, columns 1 to 28 and rows 1 to 10, adds one cell of desktop on each side, so
// drawing too far shows up as well.
TEST(TFrame, ActiveDialogOnTheDesktop) {
  tvtest::THeadlessEnv env(40, 12);
  env.Start();
  TProgram::DeskTop->Insert(new TDialog(TRect(2, 1, 26, 8), "Ein Test"));
  env.Flush();
  // Double line, close icon, centred title, blank interior; the shadow
  // darkens the desktop two columns to the right and one row below.
  tvtest::ExpectGolden("dialog_active", tvtest::DumpScreen(env.Term(), TRect(1, 1, 29, 11)));
}

struct TTopLine {
  const char* Name;
  std::function<PWindow()> Make;
  bool Active;
  const char* Top;
};

TEST(TFrame, TopLineShowsStateIconsAndTheTitleCutToFit) {
  const TTopLine cases[] = {
      {"active dialog", [] { return new TDialog(TRect(0, 0, 24, 6), "Ein Test"); }, true,
       "╔═[■]══ Ein Test ══════╗"},
      {"passive dialog", [] { return new TDialog(TRect(0, 0, 24, 6), "Ein Test"); }, false,
       "┌────── Ein Test ──────┐"},
      {"title cut", [] { return new TDialog(TRect(0, 0, 16, 6), "Dialogfenster"); }, true,
       "╔═[■] Dial ════╗"},
      {"no room for a title", [] { return new TDialog(TRect(0, 0, 11, 6), "Titel"); }, true,
       "╔═[■]═════╗"},
      {"window with number and zoom icon",
       [] { return new TWindow(TRect(0, 0, 20, 6), "Fenster", 3); }, true, "╔═[■]══ Fens 3═[↑]═╗"},
      {"passive window keeps title and number in place",
       [] { return new TWindow(TRect(0, 0, 20, 6), "Fenster", 3); }, false, "┌────── Fens 3─────┐"},
      {"window numbered 10: no digit for it",
       [] { return new TWindow(TRect(0, 0, 20, 6), "Fenster", 10); }, true, "╔═[■] Fenster ═[↑]═╗"},
      {"window as large as the desktop: the unzoom icon",
       [] { return new TWindow(TRect(0, 0, 40, 10), "Fenster", 0); }, true,
       "╔═[■]══════════ Fenster ═══════════[↕]═╗"},
      // The icons only where they fit whole beside the corners.
      {"window just wide enough for both icons",
       [] { return new TWindow(TRect(0, 0, 11, 6), "F", 0); }, true, "╔═[■]═[↑]═╗"},
      {"window one column too narrow for the zoom icon",
       [] { return new TWindow(TRect(0, 0, 10, 6), "F", 0); }, true, "╔═[■]════╗"},
      {"dialog just wide enough for the close icon",
       [] { return new TDialog(TRect(0, 0, 6, 6), "T"); }, true, "╔═[■]╗"},
      {"window with a number and no zoom icon",
       [] {
         auto* w = new TWindow(TRect(0, 0, 20, 6), "Fenster", 3);
         w->Flags = wfMove | wfGrow | wfClose;
         return w;
       },
       true, "╔═[■] Fenster ═══3═╗"},
      // Its number would stand where the active window has its close icon.
      {"passive window too narrow for its number",
       [] { return new TWindow(TRect(0, 0, 10, 6), "F", 3); }, false, "┌────────┐"},
      {"dialog one column too narrow for the close icon",
       [] { return new TDialog(TRect(0, 0, 5, 6), "T"); }, true, "╔═══╗"},
  };
  for (const TTopLine& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    PWindow w = c.Make();
    TProgram::DeskTop->Insert(w);
    if (!c.Active) w->SetState(sfSelected, false);
    env.Flush();
    const std::string top = tvtest::RowText(env.Term(), 1, 0, w->Size.X);
    EXPECT_EQ(top, c.Top);
    const char* side = c.Active ? "║" : "│";
    EXPECT_EQ(tvtest::RowText(env.Term(), 2, 0, 1), side);
    EXPECT_EQ(tvtest::RowText(env.Term(), 2, 1, w->Size.X - 2), std::string(w->Size.X - 2, ' '));
  }
}

// Counts destructions, since a closed window can no longer be asked anything through its pointer.
struct TCountedWindow : TWindow {
  TCountedWindow() : TWindow(TRect(2, 1, 22, 7), "Fenster", 1) {}
  ~TCountedWindow() override { ++Destroyed; }
  static inline int Destroyed = 0;
};

struct TFrameMouse {
  const char* Name;
  std::function<void(THeadlessBackend&)> Script;
  TRect Bounds;  // afterwards, in desktop coordinates
  bool Destroyed = false;
};

// Passes through the halfway point, so a drag takes two moves and an offset applied twice would
// show in the final bounds. From (10, 2) to (13, 4) it stops at (11, 3).
void Drag(THeadlessBackend& t, TPoint from, TPoint to) {
  tvtest::Press(t, from);
  tvtest::MoveTo(t, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
  tvtest::MoveTo(t, to);
  tvtest::Release(t, to);
}

TEST(TFrame, MouseMovesZoomsGrowsAndClosesTheWindow) {
  // The window is 20 x 6 at desktop (2, 1): its top line is screen row 2,
  // its bottom-right corner screen (21, 7). The desktop is 40 x 10.
  const TFrameMouse cases[] = {
      {"drag the top line",
       [](auto& t) {
         Drag(t, {10, 2}, {13, 4});
       },
       TRect(5, 3, 25, 9)},
      {"not above the desktop",
       [](auto& t) {
         Drag(t, {10, 2}, {10, 0});
       },
       TRect(2, 0, 22, 6)},
      {"double click zooms", [](auto& t) { t.PushDoubleClick(10, 2); }, TRect(0, 0, 40, 10)},
      {"double click again restores",
       [](auto& t) {
         t.PushDoubleClick(10, 2);
         t.PushDoubleClick(10, 1);
       },
       TRect(2, 1, 22, 7)},
      {"zoom icon", [](auto& t) { t.PushClick(2 + 16, 2); }, TRect(0, 0, 40, 10)},
      {"zoom icon, its first cell", [](auto& t) { t.PushClick(2 + 15, 2); }, TRect(0, 0, 40, 10)},
      {"drag the top line right beside the close icon",
       [](auto& t) {
         Drag(t, {2 + 5, 2}, {2 + 8, 4});
       },
       TRect(5, 3, 25, 9)},
      {"drag the corner",
       [](auto& t) {
         Drag(t, {21, 7}, {25, 9});
       },
       TRect(2, 1, 26, 9)},
      {"not below the minimum size",
       [](auto& t) {
         Drag(t, {21, 7}, {5, 4});
       },
       TRect(2, 1, 18, 7)},
      {"press inside moves nothing",
       [](auto& t) {
         Drag(t, {10, 4}, {14, 6});
       },
       TRect(2, 1, 22, 7)},
      {"close icon", [](auto& t) { t.PushClick(2 + 3, 2); }, TRect(), true},
      {"close icon pressed, released just beside it",
       [](auto& t) {
         tvtest::Press(t, {2 + 3, 2});
         tvtest::MoveTo(t, 2 + 5, 2);
         tvtest::Release(t, {2 + 5, 2});
       },
       TRect(2, 1, 22, 7)},
  };
  for (const TFrameMouse& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    TCountedWindow::Destroyed = 0;
    auto* w = new TCountedWindow;
    TProgram::DeskTop->Insert(w);
    c.Script(env.Term());
    TRect bounds;
    bool inDeskTop = true;
    env.Term().PushCheckpoint([&] {
      // By address only: after the close icon, w is gone.
      const auto& views = TProgram::DeskTop->SubViews();
      inDeskTop = std::find(views.begin(), views.end(), w) != views.end();
      if (inDeskTop) bounds = w->GetBounds();
    });
    env.Run();
    EXPECT_EQ(TCountedWindow::Destroyed, c.Destroyed ? 1 : 0);
    EXPECT_EQ(inDeskTop, !c.Destroyed);
    if (!c.Destroyed) {
      EXPECT_EQ(bounds, c.Bounds);
      EXPECT_FALSE(w->GetState(sfDragging));
    }
  }
}

// Without wfClose the place of the close icon is top line like any other,
// which moves the window; without wfGrow the corner does not resize it.
TEST(TFrame, AWindowWithoutAFlagHasNoMouseSpotForIt) {
  const TFrameMouse cases[] = {
      {"drag from where the close icon would be",
       [](auto& t) {
         Drag(t, {2 + 3, 2}, {2 + 6, 4});
       },
       TRect(5, 3, 25, 9)},
      {"drag the corner",
       [](auto& t) {
         Drag(t, {21, 7}, {25, 9});
       },
       TRect(2, 1, 22, 7)},
  };
  for (const TFrameMouse& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    auto* w = new TWindow(TRect(2, 1, 22, 7), "Fenster", 1);
    w->Flags = wfMove | wfZoom;
    TProgram::DeskTop->Insert(w);
    c.Script(env.Term());
    TRect bounds;
    env.Term().PushCheckpoint([&] { bounds = w->GetBounds(); });
    env.Run();
    EXPECT_EQ(bounds, c.Bounds);
    EXPECT_EQ(w->Owner, TProgram::DeskTop);
  }
}

// The frame's parts take the window's colours: passive and active frame,
// icons, and the icon colour while the window is dragged.
TEST(TFrame, TakesTheWindowsColoursForEachOfItsParts) {
  tvtest::THeadlessEnv env(40, 12);
  env.Start();
  auto* w = new TWindow(TRect(2, 1, 22, 7), "Fenster", 1);
  TProgram::DeskTop->Insert(w);
  auto attrAt = [&](int x, int y) {
    env.Flush();
    const TPoint p = w->MakeGlobal({x, y});
    return env.Term().At(p.X, p.Y).Attr;
  };
  const auto colour = [&](int entry) { return static_cast<std::uint8_t>(w->GetColor(entry)); };
  EXPECT_EQ(attrAt(0, 0), colour(2)) << "active frame";
  EXPECT_EQ(attrAt(3, 0), colour(3)) << "the close icon's glyph";
  EXPECT_EQ(attrAt(0, 3), colour(2)) << "active side";
  w->SetState(sfSelected, false);
  EXPECT_EQ(attrAt(0, 0), colour(1)) << "passive frame";
  EXPECT_EQ(attrAt(0, 3), colour(1)) << "passive side";
  w->Frame->SetState(sfDragging, true);
  EXPECT_EQ(attrAt(0, 0), colour(3)) << "dragged";
  w->Frame->SetState(sfDragging, false);
}

// While the window is dragged its frame is a single line in the icon
// colour, from the press on, before anything moved, until the release.
TEST(TFrame, ShowsTheDraggingLookExactlyWhileDragged) {
  struct TLook {
    std::string Corner, Side;
    std::uint8_t Attr = 0;
  };
  // A blue window: the icon colour is program entry 10, the active frame 9.
  const TLook dragging{"┌", "│", 0x1A}, active{"╔", "║", 0x1F};
  tvtest::THeadlessEnv env(40, 12);
  env.Start();
  auto* w = new TWindow(TRect(2, 1, 22, 7), "Fenster", 1);
  TProgram::DeskTop->Insert(w);
  auto& t = env.Term();
  std::vector<TLook> looks;
  auto look = [&] {
    // Follows the window: its corner is at screen (2, 2) at first and at (4, 3) after the move by
    // 2 and 1.
    const TPoint p = w->MakeGlobal({0, 0});
    looks.push_back({tvtest::RowText(t, p.Y, p.X, 1), tvtest::RowText(t, p.Y + 1, p.X, 1),
                     t.At(p.X, p.Y).Attr});
  };
  t.PushCheckpoint(look);
  t.PushMouse(TInput::Kind::MouseDown, 10, 2, mbLeftButton, mbLeftButton);
  t.PushCheckpoint(look);
  t.PushMouse(TInput::Kind::MouseMove, 12, 3, mbLeftButton, 0);
  t.PushCheckpoint(look);
  t.PushMouse(TInput::Kind::MouseUp, 12, 3, 0, mbLeftButton);
  t.PushCheckpoint(look);
  env.Run();
  // An assertion that stops the test, because the loop below indexes four entries.
  ASSERT_EQ(looks.size(), 4u);
  const char* names[] = {"before", "pressed", "moved", "released"};
  const TLook* expected[] = {&active, &dragging, &dragging, &active};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(looks[i].Corner, expected[i]->Corner);
    EXPECT_EQ(looks[i].Side, expected[i]->Side);
    EXPECT_EQ(looks[i].Attr, expected[i]->Attr);
  }
  EXPECT_EQ(w->Origin, (TPoint{4, 2}));
}

// The same look while the window is moved by the keys: from Ctrl-F5 on,
// before anything moved, until Enter.
TEST(TFrame, ShowsTheDraggingLookWhileMovedByKeys) {
  tvtest::THeadlessEnv env(40, 12);
  env.Start();
  auto* w = new TWindow(TRect(2, 1, 22, 7), "Fenster", 1);
  TProgram::DeskTop->Insert(w);
  auto& t = env.Term();
  // Corner, side and the corner's colour: blue window, icon colour 0x1A,
  // active frame 0x1F.
  std::vector<std::string> looks;
  auto look = [&] {
    const TPoint p = w->MakeGlobal({0, 0});
    char attr[8];
    std::snprintf(attr, sizeof attr, " %02X", t.At(p.X, p.Y).Attr);
    looks.push_back(tvtest::RowText(t, p.Y, p.X, 1) + tvtest::RowText(t, p.Y + 1, p.X, 1) + attr);
  };
  t.PushKey(kbCtrlF5);
  t.PushCheckpoint(look);
  t.PushKey(kbRight);
  t.PushCheckpoint(look);
  t.PushKey(kbEnter);
  t.PushCheckpoint(look);
  env.Run();
  EXPECT_EQ(looks, (std::vector<std::string>{"┌│ 1A", "┌│ 1A", "╔║ 1F"}));
  EXPECT_EQ(w->Origin, (TPoint{3, 1}));
}

// Windows of each kind of flags, by what Ctrl-F5 lets the user do.
PWindow WindowWithFlags(std::uint8_t flags, TRect r = TRect(2, 1, 22, 7)) {
  auto* w = new TWindow(r, "Fenster", wnNoNumber);
  w->Flags = flags;
  return w;
}

// The selected window offers each window command its flags allow, and
// only those; Next and Prev always.
TEST(TWindow, OffersTheWindowCommandsItsFlagsAllowWhileSelected) {
  struct TCase {
    const char* Name;
    std::uint8_t Flags;
    bool Close, Zoom, Resize;
  };
  const TCase cases[] = {
      {"every flag", wfMove | wfGrow | wfClose | wfZoom, true, true, true},
      {"a dialog's flags", wfMove | wfClose, true, false, true},
      {"zoom only", wfZoom, false, true, false},
      {"close only", wfClose, true, false, false},
      {"none", 0, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    TProgram::DeskTop->Insert(WindowWithFlags(c.Flags));
    EXPECT_EQ(TView::CommandEnabled(cmClose), c.Close);
    EXPECT_EQ(TView::CommandEnabled(cmZoom), c.Zoom);
    EXPECT_EQ(TView::CommandEnabled(cmResize), c.Resize);
    EXPECT_TRUE(TView::CommandEnabled(cmNext));
    EXPECT_TRUE(TView::CommandEnabled(cmPrev));
  }
}

// A window that lacks the flag for a window command leaves that command to
// others, as it stands, without acting on it.
TEST(TWindow, LeavesTheWindowCommandsItCannotCarryOutToOthers) {
  const struct {
    const char* Name;
    std::uint16_t Command;
    std::uint8_t Flags;  // all but the one the command needs
  } cases[] = {
      {"close", cmClose, wfMove | wfGrow | wfZoom},
      {"zoom", cmZoom, wfMove | wfGrow | wfClose},
      {"resize", cmResize, wfClose | wfZoom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    PWindow w = WindowWithFlags(c.Flags);
    TProgram::DeskTop->Insert(w);
    TEvent e;
    e.What = evCommand;
    e.Command = c.Command;
    e.InfoPtr = nullptr;
    w->HandleEvent(e);
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Command, c.Command);
    EXPECT_EQ(w->GetBounds(), TRect(2, 1, 22, 7));
    EXPECT_EQ(w->Owner, TProgram::DeskTop);
  }
}

TEST(TWindow, OffersCmResizeWhileSelectedWhenItCanMoveOrGrow) {
  struct TCase {
    const char* Name;
    std::uint8_t Flags;
    bool Offered;
  };
  const TCase cases[] = {
      {"movable and growable", wfMove | wfGrow | wfClose | wfZoom, true},
      {"movable only", wfMove, true},
      {"growable only", wfGrow, true},
      {"neither", wfClose | wfZoom, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    EXPECT_FALSE(TView::CommandEnabled(cmResize)) << "no window yet";
    PWindow w = WindowWithFlags(c.Flags);
    TProgram::DeskTop->Insert(w);
    EXPECT_EQ(TView::CommandEnabled(cmResize), c.Offered) << "selected";
    // A window in front that can do neither takes the offer back.
    PWindow fixed = WindowWithFlags(wfClose);
    TProgram::DeskTop->Insert(fixed);
    EXPECT_FALSE(TView::CommandEnabled(cmResize)) << "another window selected";
    w->Select();
    EXPECT_EQ(TView::CommandEnabled(cmResize), c.Offered) << "selected again";
    delete w;
    EXPECT_FALSE(TView::CommandEnabled(cmResize)) << "closed";
    delete fixed;
    EXPECT_FALSE(TView::CommandEnabled(cmResize)) << "no window left";
  }
}

// Ctrl-F5 reaches the modal dialog through the status line while the
// dialog runs, and a plain window on the desktop without one.
TEST(TWindow, CtrlF5MovesAndResizesByKeysUntilEnterOrEsc) {
  struct TCase {
    const char* Name;
    bool Modal;
    std::vector<std::uint16_t> Keys;  // after Ctrl-F5; Shift with the arrows after kbF12
    TRect Bounds;                     // on the desktop, afterwards
    bool Dragging = false;            // Esc or Enter still to come
  };
  // The dialog lies at desktop (2, 1), 24 x 7; the window too, 20 x 6.
  const TCase cases[] = {
      {"dialog: arrows and Enter", true, {kbRight, kbRight, kbDown, kbEnter}, TRect(4, 2, 28, 9)},
      {"dialog: Esc puts it back", true, {kbRight, kbDown, kbEsc}, TRect(2, 1, 26, 8)},
      {"dialog: not above the desktop", true, {kbUp, kbUp, kbEnter}, TRect(2, 0, 26, 7)},
      {"dialog: no resize", true, {kbF12, kbRight, kbDown, kbEnter}, TRect(2, 1, 26, 8)},
      {"dialog: PgDn and End, to the corner", true, {kbPgDn, kbEnd, kbEnter}, TRect(16, 3, 40, 10)},
      {"dialog: still dragging until Enter", true, {kbRight}, TRect(3, 1, 27, 8), true},
      {"window: Shift-arrows resize",
       false,
       {kbF12, kbRight, kbRight, kbUp, kbEnter},
       TRect(2, 1, 24, 7)},
      {"window: no further than the desktop's edges",
       false,
       {kbF12, kbCtrlRight, kbCtrlRight, kbCtrlRight, kbDown, kbDown, kbDown, kbDown, kbEnter},
       TRect(2, 1, 40, 10)},
      {"window: Esc gives the size back",
       false,
       {kbF12, kbRight, kbDown, kbEsc},
       TRect(2, 1, 22, 7)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    auto& app = env.Start<TDialogApp>();
    auto& t = env.Term();
    if (c.Modal) {
      app.Make = MakeTestDialog;
      app.StartDialog();
    } else {
      TProgram::DeskTop->Insert(new TWindow(TRect(2, 1, 22, 7), "Fenster", 1));
    }
    t.PushKey(kbCtrlF5);
    std::uint8_t shift = 0;
    for (std::uint16_t k : c.Keys) {
      if (k == kbF12)
        shift = kbLeftShift;
      else
        t.PushKey(k, k == kbEnter || k == kbEsc ? 0 : shift);
    }
    TRect bounds;
    bool dragging = false, modal = false;
    t.PushCheckpoint([&] {
      auto* w = dynamic_cast<PWindow>(TProgram::DeskTop->First());
      ASSERT_NE(w, nullptr);
      bounds = w->GetBounds();
      dragging = w->GetState(sfDragging);
      modal = w->GetState(sfModal);
    });
    env.Run();
    EXPECT_EQ(bounds, c.Bounds);
    EXPECT_EQ(dragging, c.Dragging);
    EXPECT_EQ(modal, c.Modal) << "the drag's Esc and Enter are not the dialog's";
    EXPECT_TRUE(app.Results.empty());
  }
}

// A centred dialog on a 40 x 12 screen (desktop 40 x 10), 24 x 7: at
// (8, 1); on 60 x 20 (desktop 60 x 18) at (18, 5).
PDialog MakeCentredDialog() {
  auto* d = new TDialog(TRect(0, 0, 24, 7), "Ein Test");
  d->Options |= ofCentered;
  return d;
}

// The user's place survives a change of the screen's size; a dialog that
// was only looked at, or whose move was called off, is centred again.
TEST(TWindow, AMovedDialogStaysWhereTheUserPutItWhenTheScreenChanges) {
  struct TCase {
    const char* Name;
    std::function<void(THeadlessBackend&)> Script;
    TPoint Before;  // on the desktop of 40 x 10
    TPoint After;   // on the desktop of 60 x 18
  };
  const TCase cases[] = {
      {"never moved", [](auto&) {}, {8, 1}, {18, 5}},
      {"dragged by the mouse",
       [](auto& t) {
         Drag(t, {16, 2}, {14, 5});
       },
       {6, 4},
       {6, 4}},
      {"moved by the keys",
       [](auto& t) {
         for (std::uint16_t k : {kbCtrlF5, kbLeft, kbLeft, kbDown, kbEnter}) t.PushKey(k);
       },
       {6, 2},
       {6, 2}},
      {"clicked on the title line", [](auto& t) { t.PushClick(16, 2); }, {8, 1}, {18, 5}},
      {"moved by the keys, called off",
       [](auto& t) {
         for (std::uint16_t k : {kbCtrlF5, kbLeft, kbDown, kbEsc}) t.PushKey(k);
       },
       {8, 1},
       {18, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    auto& app = env.Start<TDialogApp>();
    auto& t = env.Term();
    app.Make = MakeCentredDialog;
    app.StartDialog();
    c.Script(t);
    TPoint before{-1, -1}, after{-1, -1};
    t.PushCheckpoint([&] {
      ASSERT_NE(FrontDialog(), nullptr);
      before = FrontDialog()->Origin;
    });
    t.PushResize(60, 20);
    t.PushCheckpoint([&] {
      ASSERT_NE(FrontDialog(), nullptr);
      after = FrontDialog()->Origin;
    });
    env.Run();
    EXPECT_EQ(before, c.Before);
    EXPECT_EQ(after, c.After);
  }
}

// The screen changes size while the user moves the dialog by the keys: it
// is not centred under the user's hands, the keys then reach the new edges,
// and Esc puts it where it would be had it not been moved.
TEST(TWindow, AResizeDuringAKeyMoveNeitherCentresItNorHoldsItToTheOldScreen) {
  struct TCase {
    const char* Name;
    std::vector<std::uint16_t> After;  // the keys after the resize
    TPoint Origin;                     // afterwards
  };
  const TCase cases[] = {
      {"the bottom edge of the new desktop", {kbPgDn, kbEnter}, {10, 11}},
      {"Esc: centred on the new desktop", {kbEsc}, {18, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    auto& app = env.Start<TDialogApp>();
    auto& t = env.Term();
    app.Make = MakeCentredDialog;
    app.StartDialog();
    for (std::uint16_t k : {kbCtrlF5, kbRight, kbRight}) t.PushKey(k);
    t.PushResize(60, 20);
    TPoint during{-1, -1}, after{-1, -1};
    t.PushCheckpoint([&] {
      ASSERT_NE(FrontDialog(), nullptr);
      during = FrontDialog()->Origin;
    });
    for (std::uint16_t k : c.After) t.PushKey(k);
    t.PushCheckpoint([&] {
      ASSERT_NE(FrontDialog(), nullptr);
      after = FrontDialog()->Origin;
    });
    env.Run();
    EXPECT_EQ(during, (TPoint{10, 1}));
    EXPECT_EQ(after, c.Origin);
  }
}

// Runs one dialog modally on each F3, keeping it in between.
struct TReusedDialogApp : TApplication {
  PDialog Dialog = MakeCentredDialog();
  ~TReusedDialogApp() override { delete Dialog; }
  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == evKeyDown && event.KeyCode == kbF3) {
      DeskTop->ExecView(Dialog);
      ClearEvent(event);
    }
  }
};

// A dialog run again, not destroyed in between, opens where the user left
// it, and stays there when the screen changes.
TEST(TWindow, ADialogRunAgainKeepsThePlaceTheUserGaveIt) {
  tvtest::THeadlessEnv env(40, 12);
  auto& app = env.Start<TReusedDialogApp>();
  auto& t = env.Term();
  for (std::uint16_t k : {kbF3, kbCtrlF5, kbRight, kbRight, kbEnter, kbEsc}) t.PushKey(k);
  bool closed = false;
  t.PushCheckpoint([&] { closed = app.Dialog->Owner == nullptr; });
  t.PushKey(kbF3);
  TPoint again{-1, -1}, resized{-1, -1};
  t.PushCheckpoint([&] {
    if (app.Dialog->Owner != nullptr) again = app.Dialog->Origin;
  });
  t.PushResize(60, 20);
  t.PushCheckpoint([&] {
    if (app.Dialog->Owner != nullptr) resized = app.Dialog->Origin;
  });
  env.Run();
  EXPECT_TRUE(closed);
  EXPECT_EQ(again, (TPoint{10, 1})) << "not centred again";
  EXPECT_EQ(resized, (TPoint{10, 1}));
}

// With three windows, F6 twice and Shift-F6 once give the same order, BAC; the single F6 case
// tells the two directions apart. Alt-2 differs from cycling: B comes to the front while C and A
// keep their order.
TEST(TDeskTop, WindowKeysCycleAndSelectWindows) {
  struct TCase {
    const char* Name;
    std::vector<std::uint16_t> Keys;
    std::string FrontToBack;
  };
  constexpr std::uint16_t kbShiftF6 = 0x5900;
  const TCase cases[] = {
      {"as inserted", {}, "CBA"},
      {"F6 brings the back window to the front", {kbF6}, "ACB"},
      {"F6 twice", {kbF6, kbF6}, "BAC"},
      {"Shift-F6 sends the front window to the back", {kbShiftF6}, "BAC"},
      {"F6 and Shift-F6 undo each other", {kbF6, kbShiftF6}, "CBA"},
      {"Alt and a window's number select it", {kbAlt2}, "BCA"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(40, 12);
    env.Start();
    std::int16_t n = 1;
    // The number n also staggers the windows and goes up only after each insertion, so A, B and C
    // get 1, 2 and 3.
    for (const char* title : {"A", "B", "C"})
      TProgram::DeskTop->Insert(new TWindow(TRect(n, n, n + 20, n + 6), title, n)), ++n;
    for (std::uint16_t k : c.Keys) env.Term().PushKey(k);
    std::string order;
    PView current = nullptr;
    env.Term().PushCheckpoint([&] {
      const auto& views = TProgram::DeskTop->SubViews();
      // SubViews runs from back to front, so it is read from the end. Testing before decrementing
      // keeps the unsigned index valid down to 0, and views that are not windows are skipped.
      for (std::size_t i = views.size(); i-- > 0;)
        if (auto* w = dynamic_cast<PWindow>(views[i])) order += w->Title;
      current = TProgram::DeskTop->Current;
    });
    env.Run();
    EXPECT_EQ(order, c.FrontToBack);
    EXPECT_EQ(current, TProgram::DeskTop->First()) << "the front window is the current one";
  }
}

// Alt and the number of a window that may not be selected (as a modal
// dialog's own window is not, while it runs) pass it by: the window of that
// number behind it is selected.
TEST(TDeskTop, AltAndANumberPassByAWindowThatMayNotBeSelected) {
  tvtest::THeadlessEnv env(40, 12);
  env.Start();
  std::vector<PWindow> windows;
  const std::int16_t numbers[] = {1, 2, 3, 2};
  for (const std::int16_t n : numbers) {
    windows.push_back(new TWindow(TRect(n, n, n + 20, n + 6), "W", n));
    if (windows.size() == 4) windows.back()->Options &= static_cast<std::uint16_t>(~ofSelectable);
    TProgram::DeskTop->Insert(windows.back());
  }
  ASSERT_EQ(TProgram::DeskTop->Current, windows[2]);
  env.Term().PushKey(kbAlt2);
  PView current = nullptr;
  env.Term().PushCheckpoint([&] { current = TProgram::DeskTop->Current; });
  env.Run();
  EXPECT_EQ(current, windows[1]);
}

}  // namespace
