// SPDX-License-Identifier: MIT
// Event routing in groups, Message, focus order and focus broadcasts; data
// transfer, modal runs, membership, the current view, resizing, the first
// click and validation.
#include "tv/core/group.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tests/tv/controls/controls_fixture.h"
#include "tv/app/desktop.h"
#include "tv/controls/button.h"
#include "tv/controls/cluster.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/core/window.h"

namespace {

using namespace tv;

using TLog = std::vector<std::string>;

// Logs every event it is handed; optionally clears it.
class TRecorder : public TView {
 public:
  // The mask replaces EventMask as a whole, so the recorder is handed just the kinds of event a
  // test names. The default bounds are the single cell (0, 0), which is enough for keys and
  // broadcasts; mouse tests pass their own.
  TRecorder(TLog& log, std::string name, std::uint16_t mask, bool clears = false,
            TRect bounds = TRect(0, 0, 1, 1))
      : TView(bounds), Log(log), Name(std::move(name)), Clears(clears) {
    EventMask = mask;
  }
  void HandleEvent(TEvent& event) override {
    // The name is logged before the event is cleared, so a view that stops an event still appears
    // as the last entry.
    Log.push_back(Name);
    if (Clears) ClearEvent(event);
  }
  // A reference, shared by the recorders of one test: the sequence of names is then the order of
  // delivery across views, not just within one.
  TLog& Log;
  std::string Name;
  bool Clears;
};

// Holds one group and the log its recorders write to. A test adds views, sends an event to the
// group and compares the names logged with the expected order of delivery.
struct TRouting : ::testing::Test {
  // Selected, as a group that gets input is: a click on an unselected group
  // would only select it.
  TRouting() { group.State |= sfSelected; }
  // Declared before the group and so destroyed after it: the recorders the group owns refer to the
  // log for as long as they live.
  TLog log;
  TGroup group{TRect(0, 0, 10, 10)};
  // Creates a recorder and inserts it in front of those already there; the group owns it from then
  // on. Options set on the returned view come after the insertion, so they have no part in whether
  // the insertion made it current.
  TRecorder* Add(const std::string& name, std::uint16_t mask, bool clears = false,
                 TRect bounds = TRect(0, 0, 1, 1)) {
    auto* v = new TRecorder(log, name, mask, clears, bounds);
    group.Insert(v);
    return v;
  }
};

// Insertion order runs from back to front, so a, b, c are heard as c, b, a. The deaf view lacks
// evBroadcast in its mask and is passed over, while b still hears the broadcast although it is
// disabled. Nobody clears the event, hence the null result.
TEST_F(TRouting, BroadcastGoesFrontToBackToListenersDisabledIncluded) {
  Add("a", evBroadcast);
  Add("deaf", evKeyDown);
  Add("b", evBroadcast)->SetState(sfDisabled, true);
  Add("c", evBroadcast);
  EXPECT_EQ(Message(&group, evBroadcast, 1000, nullptr), nullptr);
  EXPECT_EQ(log, (TLog{"c", "b", "a"}));
}

// The broadcast reaches c first, then b, which clears it; a, behind them, is not handed it.
// Message reports b as the view that answered. A null receiver is allowed too and gives null.
TEST_F(TRouting, ClearedBroadcastStopsAndMessageReturnsTheClearer) {
  Add("a", evBroadcast);
  TRecorder* b = Add("b", evBroadcast, /*clears=*/true);
  Add("c", evBroadcast);
  EXPECT_EQ(Message(&group, evBroadcast, 1000, nullptr), b);
  EXPECT_EQ(log, (TLog{"c", "b"}));
  EXPECT_EQ(Message(nullptr, evBroadcast, 1000, nullptr), nullptr);
}

// A record the caller holds const goes out without a cast, to Message as
// to SetData, also through a class that overrides SetData.
TEST_F(TRouting, ConstRecordsNeedNoCast) {
  // Keeps the pointer of the last broadcast, so that a test can tell whether the sender's address
  // arrived unchanged. It needs no area on the screen, as broadcasts are not routed by position.
  struct TInfoLog : TView {
    TInfoLog() : TView(TRect(0, 0, 0, 0)) { EventMask = evBroadcast; }
    void HandleEvent(TEvent& event) override { Seen = event.InfoPtr; }
    const void* Seen = nullptr;
  };
  // Hides the fixture's log of names, which this test does not use.
  auto* log = new TInfoLog;
  group.Insert(log);
  const int payload = 7;
  Message(&group, evBroadcast, 1000, &payload);
  EXPECT_EQ(log->Seen, &payload);
  Message(&group, evBroadcast, 1000, nullptr);
  EXPECT_EQ(log->Seen, nullptr);

  // A cluster of check boxes takes its word as bits: 5 is binary 101, so the first and third items
  // are checked. Radio buttons take theirs as an index from 0, so the 1 below selects the second
  // item.
  const std::uint16_t word = 5;
  TCheckBoxes boxes(TRect(0, 0, 10, 3), NewSItem("a", NewSItem("b", NewSItem("c", nullptr))));
  boxes.SetData(&word);
  EXPECT_EQ(boxes.Value, 5);
  TRadioButtons radios(TRect(0, 0, 10, 3), NewSItem("a", NewSItem("b", nullptr)));
  const std::uint16_t second = 1;
  radios.SetData(&second);
  EXPECT_EQ(radios.Sel, 1);
  TInputLine line(TRect(0, 0, 10, 1), 8);
  line.SetData("text");
  EXPECT_STREQ(line.Data, "text");
}

// The pre-process views come first, from front to back: both, then pre. Then comes the current
// view, and last the post-process views, again from front to back: both, then post. A view with
// both options is therefore handed the same event twice. The disabled view is the front-most
// pre-process view and would head the list if it were not skipped.
TEST_F(TRouting, KeysAndCommandsGoThroughThreePhases) {
  TRecorder* pre = Add("pre", evKeyDown | evCommand);
  pre->Options |= ofPreProcess;
  TRecorder* focused = Add("focused", evKeyDown | evCommand);
  focused->Options |= ofSelectable;
  TRecorder* post = Add("post", evKeyDown | evCommand);
  post->Options |= ofPostProcess;
  TRecorder* both = Add("both", evKeyDown | evCommand);
  both->Options |= ofPreProcess | ofPostProcess;
  TRecorder* off = Add("disabled-pre", evKeyDown | evCommand);
  off->Options |= ofPreProcess;
  off->SetState(sfDisabled, true);
  // The view became selectable after Add had inserted it, so its insertion did not make it
  // current. Without this call there would be no middle round to observe.
  focused->Select();
  ASSERT_EQ(group.Current, focused);

  for (std::uint16_t what : {evKeyDown, evCommand}) {
    log.clear();
    TEvent e;
    e.What = what;
    e.KeyCode = 'x';
    e.Command = 1000;
    group.HandleEvent(e);
    EXPECT_EQ(log, (TLog{"both", "pre", "focused", "both", "post"})) << "what=" << what;
  }
}

// A handler that broadcasts to its own group (as a control announcing a
// change does) still runs in its round afterwards: views such as buttons
// and labels read the round to decide what their hot key is. After a key
// that went through every round the group is back in the focused one.
TEST_F(TRouting, ABroadcastSentFromARoundLeavesTheGroupInThatRound) {
  // Notes the group's round on entry, sends a broadcast through the same group from inside the
  // handler, and notes the round again. Differing entries would mean that the nested delivery had
  // changed the round under the handler still running.
  struct TProbe : TView {
    explicit TProbe(std::uint16_t options) : TView(TRect(0, 0, 1, 1)) {
      // Listening to broadcasts as well makes the nested Message really travel to the probes, so
      // that the group goes through a whole delivery inside the outer one.
      EventMask = evKeyDown | evBroadcast;
      Options |= options;
    }
    void HandleEvent(TEvent& event) override {
      // The probe's own broadcast comes back to it through the group. Without this return the
      // handler would send another one each time and recurse without end.
      if (event.What != evKeyDown) return;
      Before.push_back(Owner->Phase);
      Message(Owner, evBroadcast, 1000, nullptr);
      After.push_back(Owner->Phase);
    }
    std::vector<TGroup::TPhase> Before, After;
  };
  auto* pre = new TProbe(ofPreProcess);
  auto* focused = new TProbe(ofSelectable);
  auto* post = new TProbe(ofPostProcess);
  group.Insert(pre);
  group.Insert(focused);
  group.Insert(post);
  focused->Select();
  TEvent e;
  e.SetKey('x');
  group.HandleEvent(e);
  using TPhases = std::vector<TGroup::TPhase>;
  // A list of exactly one phase also shows that each probe was handed the key once. Comparing
  // After with Before then checks that the broadcast left the round as it was.
  EXPECT_EQ(pre->Before, TPhases{TGroup::phPreProcess});
  EXPECT_EQ(pre->After, pre->Before);
  EXPECT_EQ(focused->Before, TPhases{TGroup::phFocused});
  EXPECT_EQ(focused->After, focused->Before);
  EXPECT_EQ(post->Before, TPhases{TGroup::phPostProcess});
  EXPECT_EQ(post->After, post->Before);
  // Between events the group rests in the focused round, in which a key
  // handed to one of its views directly is taken.
  EXPECT_EQ(group.Phase, TGroup::phFocused);
}

// The pre-process round comes before the current view's turn, so a key cleared there is gone by
// the time the focused view would get it. The caller sees the same through its own event, which is
// left as evNothing.
TEST_F(TRouting, ClearingInPreProcessStopsTheOtherPhases) {
  TRecorder* focused = Add("focused", evKeyDown);
  focused->Options |= ofSelectable;
  TRecorder* pre = Add("pre", evKeyDown, /*clears=*/true);
  pre->Options |= ofPreProcess;
  focused->Select();
  TEvent e;
  e.SetKey('x');
  group.HandleEvent(e);
  EXPECT_EQ(e.What, evNothing);
  EXPECT_EQ(log, (TLog{"pre"}));
}

// At (1, 1) only the back view and the hidden one lie under the pointer, and the hidden one does
// not count. At (3, 3) the middle view is in front of the back one. At (8, 8) there is just the
// hidden view, so nobody is handed the press.
TEST_F(TRouting, MouseGoesToTheFrontMostVisibleViewUnderThePointer) {
  Add("back", evMouseDown, false, TRect(0, 0, 5, 5));
  TRecorder* middle = Add("middle", evMouseDown, false, TRect(2, 2, 6, 6));
  TRecorder* hidden = Add("hidden", evMouseDown, false, TRect(0, 0, 10, 10));
  hidden->Hide();
  // Clears the log first and returns a copy of it, so each result holds the receivers of that one
  // click.
  auto click = [&](int x, int y) {
    log.clear();
    TEvent e;
    e.What = evMouseDown;
    e.Where = {x, y};
    group.HandleEvent(e);
    return log;
  };
  EXPECT_EQ(click(1, 1), (TLog{"back"}));
  EXPECT_EQ(click(3, 3), (TLog{"middle"}));
  EXPECT_EQ(click(8, 8), TLog{});
  // A disabled view still covers the views behind it.
  middle->SetState(sfDisabled, true);
  EXPECT_EQ(click(3, 3), TLog{});
}

TEST_F(TRouting, DisabledViewsGetBroadcastsOnly) {
  // The mask lets through any kind of event, and the options on the next line add the view to
  // every round of key and command delivery. If nothing arrives, it is because of sfDisabled.
  TRecorder* v = Add("v", 0xFFFF, false, TRect(0, 0, 5, 5));
  v->Options |= ofSelectable | ofPreProcess | ofPostProcess;
  // Selected before it is disabled, because a disabled view does not become current. This way the
  // test covers a view that loses its ability to act while it holds the focus.
  v->Select();
  v->SetState(sfDisabled, true);
  for (std::uint16_t what : {evMouseDown, evKeyDown, evCommand}) {
    TEvent e;
    e.What = what;
    group.HandleEvent(e);
  }
  EXPECT_TRUE(log.empty());
  Message(&group, evBroadcast, 1000, nullptr);
  EXPECT_EQ(log, (TLog{"v"}));
}

// A one-cell view that can take the focus unless told otherwise. State and options are set in the
// constructor, before any insertion, because Insert decides by them whether the view becomes
// current. An options value of 0 adds nothing and leaves it unselectable.
struct TSelectable : TView {
  explicit TSelectable(std::uint16_t state = 0, std::uint16_t options = ofSelectable)
      : TView(TRect(0, 0, 1, 1)) {
    Options |= options;
    State |= state;
  }
};

TEST(TGroupFocus, SelectNextFollowsInsertionOrderAndSkipsTheUnfit) {
  TGroup g(TRect(0, 0, 10, 10));
  std::vector<PView> v;
  auto add = [&](PView p) {
    g.Insert(p);
    v.push_back(p);
  };
  add(new TSelectable);              // 0
  add(new TSelectable(0, 0));        // 1: not selectable
  add(new TSelectable);              // 2
  add(new TSelectable(sfDisabled));  // 3: disabled
  add(new TSelectable);              // 4
  add(new TSelectable);              // 5: hidden below
  // As the last fit view inserted, view 5 was current until now. Hiding it passes the focus back
  // to view 4, the front-most one that can still take it.
  v[5]->Hide();
  add(new TSelectable(sfDisabled));  // 6: the last inserted, current
  // Each insertion of a view that can take the focus made it current; the
  // disabled v[6] was passed over.
  ASSERT_EQ(g.Current, v[4]);

  std::vector<PView> order;
  // Starting at view 4, the first step passes the hidden 5 and the disabled 6 and wraps round to
  // 0. The next skips the unselectable 1 and reaches 2, then the disabled 3 is skipped for 4, and
  // the last step wraps to 0 again. The backward step after the loop goes from 0 past 6 and 5 to
  // 4.
  for (int i = 0; i < 4; ++i) {
    g.SelectNext(false);
    order.push_back(g.Current);
  }
  EXPECT_EQ(order, (std::vector<PView>{v[0], v[2], v[4], v[0]}));
  g.SelectNext(true);
  EXPECT_EQ(g.Current, v[4]);
  EXPECT_TRUE(v[4]->GetState(sfSelected));
  EXPECT_FALSE(v[0]->GetState(sfSelected));
}

TEST(TGroupFocus, FocusChangesBroadcastToTheOwner) {
  TLog log;
  TGroup g(TRect(0, 0, 10, 10));
  // Set before the insertions, so that the group's current view is focused and not merely
  // selected. The focus broadcasts checked here depend on that.
  g.State |= sfFocused;
  auto* a = new TSelectable;
  auto* b = new TSelectable;
  g.Insert(a);
  g.Insert(b);
  struct TFocusLog : TView {
    // The listener is not selectable, so its insertion leaves b current. InfoPtr names the view
    // that gained or lost the focus; it is compared with a, and any other view is logged as b.
    TFocusLog(TLog& l, PView a) : TView(TRect(0, 0, 0, 0)), L(l), A(a) { EventMask = evBroadcast; }
    void HandleEvent(TEvent& e) override {
      if (e.Command == cmReceivedFocus || e.Command == cmReleasedFocus)
        L.push_back(std::string(e.Command == cmReceivedFocus ? "+" : "-") +
                    (e.InfoPtr == A ? "a" : "b"));
    }
    TLog& L;
    PView A;
  };
  // Inserted last on purpose: the focus changes caused by inserting a and b are over by then, and
  // the log holds just those of the Select call below.
  g.Insert(new TFocusLog(log, a));
  ASSERT_EQ(g.Current, b);
  a->Select();
  // The old view's release is announced before the new view's receipt, so a listener does not see
  // two views holding the focus at once.
  EXPECT_EQ(log, (TLog{"-b", "+a"}));
  EXPECT_TRUE(a->GetState(sfFocused));
  EXPECT_FALSE(b->GetState(sfFocused));
}

// ---- Shared views -----------------------------------------------------

// Answers Valid with !Refuses and logs every command it was asked about.
class TRefuser : public TView {
 public:
  explicit TRefuser(TRect bounds = TRect(0, 0, 1, 1)) : TView(bounds) { Options |= ofSelectable; }
  // The base class is not consulted: the answer depends on Refuses alone, for whatever command is
  // asked. The command is logged first, so refused questions are counted as well.
  bool Valid(std::uint16_t command) override {
    Asked.push_back(command);
    return !Refuses;
  }
  bool Refuses = true;
  std::vector<std::uint16_t> Asked;
};

// A group that gets input: selected and focused, as the current view of
// its owner is.
void MakeFocused(TGroup& g) {
  // The groups passed here have no owner that would select and focus them. Without these states
  // their current views would be selected but not focused, and the checks of sfFocused would have
  // nothing to go by.
  g.State |= sfSelected;
  g.SetState(sfFocused, true);
}

// A left press at a global position, as the mouse reports it. Callers that aim at a view pass its
// origin through MakeGlobal first.
TEvent MouseDown(TPoint where) {
  TEvent e;
  e.What = evMouseDown;
  e.Buttons = mbLeftButton;
  e.Where = where;
  return e;
}

using tvtest::Items;

// ---- Data transfer -----------------------------------------------------

// The record of a dialog, built part by part in the order of its controls.
struct TRecord {
  std::vector<unsigned char> Bytes;
  // Appends a field of a fixed size, filled up with zero bytes. The size is the line's maximum
  // length plus one for the terminator: for a line of 3 characters, Text("ab", 4) gives a, b and
  // two zeros. A text as long as the size or longer would lose its terminator.
  void Text(const char* text, std::size_t size) {
    std::string s(text);
    s.resize(size, '\0');
    Bytes.insert(Bytes.end(), s.begin(), s.end());
  }
  void Word(std::uint16_t w) {
    // Copied byte by byte in the machine's own order, which is how a control reads its word. No
    // padding is added, so a word may start at an odd offset.
    unsigned char b[2];
    std::memcpy(b, &w, sizeof b);
    Bytes.insert(Bytes.end(), b, b + 2);
  }
};

// The record is laid out in insertion order, from back to front, and each control takes as many
// bytes as its DataSize says. Label, history button, static text and push button take none. The
// inner group counts as one control whose part is the sum of its own.
TEST(TGroupData, SetDataSpreadsTheRecordOverTheControlsInOrderAndGetDataGathersIt) {
  tvtest::THeadlessEnv env(60, 20);
  env.Start();
  auto* d = new TDialog(TRect(0, 0, 50, 16), "Data");
  auto* name = new TInputLine(TRect(12, 1, 30, 2), 6);
  d->Insert(new TLabel(TRect(2, 1, 11, 2), "~N~ame", name));
  d->Insert(name);
  d->Insert(new THistory(TRect(30, 1, 33, 2), name, 1));
  auto* boxes = new TCheckBoxes(TRect(2, 3, 20, 6), Items({"a", "b", "c"}));
  d->Insert(boxes);
  auto* radios = new TRadioButtons(TRect(22, 3, 40, 6), Items({"x", "y", "z"}));
  d->Insert(radios);
  d->Insert(new TStaticText(TRect(2, 7, 20, 8), "static"));
  // A group among the controls holds its own part, in its own order.
  auto* inner = new TGroup(TRect(2, 8, 40, 11));
  auto* code = new TInputLine(TRect(0, 0, 10, 1), 3);
  auto* flags = new TCheckBoxes(TRect(0, 1, 20, 3), Items({"p", "q"}));
  inner->Insert(code);
  inner->Insert(flags);
  d->Insert(inner);
  auto* tail = new TInputLine(TRect(2, 12, 20, 13), 4);
  d->Insert(tail);
  d->Insert(new TButton(TRect(30, 12, 40, 14), "O~K~", cmOK, bfDefault));
  TProgram::DeskTop->Insert(d);

  // The 7-byte line puts every word after it at an odd offset.
  TRecord rec;
  rec.Text("Anna", 7);  // name
  rec.Word(5);          // boxes: a and c
  rec.Word(2);          // radios: z
  rec.Text("ab", 4);    // code
  rec.Word(2);          // flags: q
  rec.Text("end", 5);   // tail
  // The parts add up to 7 + 2 + 2 + 4 + 2 + 5 = 22 bytes, of which the inner group accounts for 4
  // + 2 = 6. They start at offsets 0, 7, 9, 11, 15 and 17. A control that claimed a byte too many
  // would shift all those after it.
  ASSERT_EQ(d->DataSize(), rec.Bytes.size());
  EXPECT_EQ(inner->DataSize(), 6u);

  d->SetData(rec.Bytes.data());
  EXPECT_STREQ(name->Data, "Anna");
  EXPECT_EQ(boxes->Value, 5);
  EXPECT_EQ(radios->Value, 2);
  EXPECT_EQ(radios->Sel, 2);
  EXPECT_STREQ(code->Data, "ab");
  EXPECT_EQ(flags->Value, 2);
  EXPECT_STREQ(tail->Data, "end");

  // The whole record comes back, and not one byte beyond it is written.
  std::vector<unsigned char> out(rec.Bytes.size() + 4, 0xA5);
  d->GetData(out.data());
  EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 4), rec.Bytes);
  EXPECT_EQ(std::vector<unsigned char>(out.end() - 4, out.end()),
            std::vector<unsigned char>(4, 0xA5));

  // What the user changes lands in the part of its own control.
  boxes->Press(1);
  radios->Press(0);
  TRecord changed;
  changed.Text("Anna", 7);
  // The boxes held 5, the bits of items 0 and 2; pressing item 1 adds its bit and makes 7. The
  // radio buttons replace their value instead of adding to it, so pressing item 0 turns 2 into 0.
  changed.Word(7);
  changed.Word(0);
  changed.Text("ab", 4);
  changed.Word(2);
  changed.Text("end", 5);
  d->GetData(out.data());
  EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 4), changed.Bytes);
}

// ---- Modal runs ----------------------------------------------------------

constexpr std::uint16_t cmTurnedOn = 150;   // disabled before the run, enabled in it
constexpr std::uint16_t cmTurnedOff = 151;  // enabled before the run, disabled in it

// On F9, changes the command set and ends the modal run it is part of.
class TEnder : public TView {
 public:
  // Takes no room and no focus. As a pre-process view it gets F9 ahead of the current view, so the
  // tests need not care which view is current.
  explicit TEnder(std::uint16_t command) : TView(TRect(0, 0, 0, 0)), Command(command) {
    Options |= ofPreProcess;
  }
  void HandleEvent(TEvent& event) override {
    if (event.What != evKeyDown || event.KeyCode != kbF9) return;
    EnableCommand(cmTurnedOn);
    DisableCommand(cmTurnedOff);
    // The key is consumed before the run is told to end, so no other view acts on it as well.
    // EndModal is called on this view, not on the dialog: the request has to find its way to the
    // modal view, even from a nested group.
    ClearEvent(event);
    EndModal(Command);
  }
  std::uint16_t Command;
};

// Keeps the program's command set as it was before the test.
struct TGroupModal : ::testing::Test {
  // The command set is shared by all views of the program, so a change made in one test would
  // carry over into the next. Restoring it in the destructor also covers a test that leaves early
  // through a failed ASSERT.
  TGroupModal() { TView::GetCommands(Saved); }
  ~TGroupModal() override { TView::SetCommands(Saved); }
  TCommandSet Saved;
};

// Runs a dialog that is ended by a view inside it, once directly and once from a nested group.
// Afterwards it compares the modal state, the top view, the command set and the focus with what
// they were before.
TEST_F(TGroupModal, ExecViewEndsWithTheChildsCommandAndRestoresWhatItChanged) {
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "a view in a group of the dialog" : "a view of the dialog");
    tvtest::THeadlessEnv env(60, 20);
    env.Start();
    auto* behind = new TWindow(TRect(1, 1, 30, 10), "Behind", 1);
    TProgram::DeskTop->Insert(behind);
    // Each command starts in the state opposite to the one TEnder gives it. Both therefore really
    // change during the run, and a set that was not restored would show up in either direction.
    TView::DisableCommand(cmTurnedOn);
    TView::EnableCommand(cmTurnedOff);
    TCommandSet before;
    TView::GetCommands(before);
    const PView topBefore = TView::TheTopView;

    auto* d = new TDialog(TRect(5, 2, 45, 12), "Modal");
    auto* ender = new TEnder(cmYes);
    if (nested) {
      auto* g = new TGroup(TRect(1, 1, 10, 3));
      g->Insert(ender);
      d->Insert(g);
    } else {
      d->Insert(ender);
    }
    bool modal = false, active = false;
    PView top = nullptr;
    // ExecView does not return until the run is over, so what holds during the run has to be
    // collected by a callback queued beforehand. It comes ahead of F9 in the script, while the
    // dialog is still modal; the values are kept in locals and checked afterwards.
    env.Term().PushCheckpoint([&] {
      modal = d->GetState(sfModal);
      active = d->GetState(sfActive);
      top = ender->TopView();
    });
    env.Term().PushKey(kbF9);
    EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmYes);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(active);
    EXPECT_EQ(top, d);

    EXPECT_FALSE(d->GetState(sfModal));
    // ExecView has taken the dialog out of the desktop again, so it belongs to the caller, who
    // deletes it at the end of the loop body.
    EXPECT_EQ(d->Owner, nullptr);
    EXPECT_EQ(TView::TheTopView, topBefore);
    TCommandSet after;
    TView::GetCommands(after);
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(TView::CommandEnabled(cmTurnedOn));
    EXPECT_TRUE(TView::CommandEnabled(cmTurnedOff));
    EXPECT_EQ(TProgram::DeskTop->Current, behind);
    EXPECT_TRUE(behind->GetState(sfFocused));
    delete d;
  }
}

// ---- Membership ----------------------------------------------------------

// What a group holds, and the state of each view it holds.
struct TMembers {
  std::vector<PView> Views;
  PView Current = nullptr;
  std::vector<PGroup> Owners;
  std::vector<std::uint16_t> States;
  // Compares all the fields, in order: the views from back to front, the current one, and each
  // view's owner and complete state word. A field added later is compared too.
  bool operator==(const TMembers&) const = default;
};

TMembers MembersOf(const TGroup& g) {
  TMembers m;
  m.Views = g.SubViews();
  m.Current = g.Current;
  for (PView v : g.SubViews()) {
    m.Owners.push_back(v->Owner);
    m.States.push_back(v->State);
  }
  return m;
}

TEST(TGroupMembership, NullAndForeignViewsChangeNeitherGroup) {
  struct TCase {
    const char* Name;
    // The views handed in are one of g's that is not current, the current one of the other group,
    // and one that belongs to no group. The refusals are checked inside the action, the unchanged
    // groups after it.
    std::function<void(TGroup& g, PView mine, PView foreign, PView loose)> Act;
  };
  const TCase cases[] = {
      {"Insert(nullptr)", [](TGroup& g, PView, PView, PView) { EXPECT_FALSE(g.Insert(nullptr)); }},
      {"InsertBefore(nullptr, a view of the group)",
       [](TGroup& g, PView mine, PView, PView) { EXPECT_FALSE(g.InsertBefore(nullptr, mine)); }},
      {"Insert a view of another group",
       [](TGroup& g, PView, PView foreign, PView) { EXPECT_FALSE(g.Insert(foreign)); }},
      {"InsertBefore with a view of another group",
       [](TGroup& g, PView mine, PView foreign, PView) {
         EXPECT_FALSE(g.InsertBefore(foreign, mine));
       }},
      {"InsertBefore a target in another group",
       [](TGroup& g, PView, PView foreign, PView loose) {
         EXPECT_FALSE(g.InsertBefore(loose, foreign));
       }},
      {"Remove(nullptr)", [](TGroup& g, PView, PView, PView) { g.Remove(nullptr); }},
      {"Remove a view of another group",
       [](TGroup& g, PView, PView foreign, PView) { g.Remove(foreign); }},
      {"Remove a view of no group", [](TGroup& g, PView, PView, PView loose) { g.Remove(loose); }},
      {"BringToFront(nullptr)", [](TGroup& g, PView, PView, PView) { g.BringToFront(nullptr); }},
      {"BringToFront a view of another group",
       [](TGroup& g, PView, PView foreign, PView) { g.BringToFront(foreign); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGroup g(TRect(0, 0, 10, 10)), other(TRect(0, 0, 10, 10));
    for (TGroup* group : {&g, &other}) {
      // With both groups focused and active, their views carry state bits that a wrongly accepted
      // call would be likely to disturb, so the snapshots can reveal more than a change of order.
      MakeFocused(*group);
      group->SetState(sfActive, true);
    }
    auto* current = new TSelectable;
    auto* mine = new TSelectable;
    g.Insert(current);
    g.Insert(mine);
    current->Select();
    // The foreign view is the current one of its group, behind another.
    auto* foreign = new TSelectable;
    other.Insert(foreign);
    other.Insert(new TSelectable);
    foreign->Select();
    auto* loose = new TSelectable;
    // Taken after the whole setup, so that just the effect of the action lies between these
    // snapshots and the comparison.
    const TMembers g0 = MembersOf(g), other0 = MembersOf(other);

    c.Act(g, mine, foreign, loose);
    EXPECT_TRUE(MembersOf(g) == g0);
    EXPECT_TRUE(MembersOf(other) == other0);
    EXPECT_EQ(loose->Owner, nullptr);
    // For a view it does not hold, and for null, IndexOf answers Count(), one past the last valid
    // index. Callers must compare against that before they use the result as an index.
    EXPECT_EQ(g.IndexOf(foreign), g.Count());
    EXPECT_EQ(g.IndexOf(loose), g.Count());
    EXPECT_EQ(g.IndexOf(nullptr), g.Count());
    EXPECT_EQ(other.IndexOf(foreign), 0u);
    // Refused, the loose view is still the caller's; taken, it is the group's.
    EXPECT_TRUE(g.Insert(loose));
    EXPECT_EQ(loose->Owner, &g);
  }
}

// ---- The current view ----------------------------------------------------

TEST(TGroupCurrent, RemovingOrHidingAnotherViewKeepsTheCurrentOne) {
  struct TCase {
    const char* Name;
    int Other;  // the view acted on; view 1 is current
    std::function<void(TGroup&, PView)> Act;
  };
  // Remove gives the view back to the caller, who has to delete it. The destroy case deletes a
  // view that is still inserted, and there the view has to leave its group by itself.
  const auto remove = [](TGroup& g, PView v) {
    g.Remove(v);
    delete v;
  };
  const auto destroy = [](TGroup&, PView v) { delete v; };
  const auto hide = [](TGroup&, PView v) { v->Hide(); };
  const TCase cases[] = {
      {"remove a view behind it", 0, remove}, {"remove the front view", 3, remove},
      {"destroy the front view", 3, destroy}, {"hide the front view", 3, hide},
      {"hide a view behind it", 0, hide},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGroup g(TRect(0, 0, 10, 10));
    MakeFocused(g);
    std::vector<PView> v;
    for (int i = 0; i < 4; ++i) {
      v.push_back(new TSelectable);
      g.Insert(v.back());
    }
    // The last view inserted, number 3, is current up to here. Selecting number 1 leaves views
    // both behind and in front of the current one to act on.
    v[1]->Select();
    c.Act(g, v[static_cast<std::size_t>(c.Other)]);
    EXPECT_EQ(g.Current, v[1]);
    EXPECT_TRUE(v[1]->GetState(sfSelected | sfFocused));
    // Walks the group's own list and not the vector v, in which the view acted on may by now be a
    // dangling pointer.
    for (PView s : g.SubViews()) {
      if (s != v[1]) {
        EXPECT_FALSE(s->GetState(sfSelected)) << g.IndexOf(s);
      }
    }
  }
}

TEST(TGroupCurrent, LosingTheCurrentViewSelectsTheFrontMostViewThatCanTakeTheFocus) {
  struct TCase {
    const char* Name;
    std::function<void(TGroup&, PView)> Act;
  };
  const TCase cases[] = {
      {"hidden", [](TGroup&, PView v) { v->Hide(); }},
      {"removed",
       [](TGroup& g, PView v) {
         g.Remove(v);
         delete v;
       }},
      {"destroyed", [](TGroup&, PView v) { delete v; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGroup g(TRect(0, 0, 20, 10));
    MakeFocused(g);
    auto add = [&](PView p) {
      g.Insert(p);
      return p;
    };
    // Back to front.
    PView a = add(new TSelectable);
    PView e = add(new TSelectable);
    // The label's link stays: a label holds on to it.
    PView disabled = add(new TSelectable(sfDisabled));
    add(new TLabel(TRect(2, 0, 10, 1), "~L~abel", disabled));
    // Selectable, but hidden right after the insertion. With the disabled view, its label and the
    // unselectable one, it stands between front and e, so the search for a successor has to pass
    // over four unfit views.
    add(new TSelectable)->Hide();
    add(new TSelectable(0, 0));
    PView front = add(new TSelectable);
    ASSERT_EQ(g.Current, front);
    // Each round takes away the view that the round before made current. Front gives way to e, e
    // to a, and after a no view is left that can take the focus, so Current ends up null. Two of
    // the actions delete the view, so lost[i] must not be followed afterwards.
    const PView lost[] = {front, e, a};
    const PView next[] = {e, a, nullptr};
    for (int i = 0; i < 3; ++i) {
      c.Act(g, lost[i]);
      EXPECT_EQ(g.Current, next[i]) << i;
      if (next[i] != nullptr) {
        EXPECT_TRUE(next[i]->GetState(sfSelected | sfFocused)) << i;
      }
    }
  }
}

TEST(TGroupCurrent, ARemovedViewIsNeverLeftCurrent) {
  TGroup g(TRect(0, 0, 20, 10));
  MakeFocused(g);
  g.Insert(new TSelectable);
  auto* boxes = new TCheckBoxes(TRect(0, 1, 10, 2), Items({"a"}));
  g.Insert(boxes);
  ASSERT_EQ(g.Current, boxes);
  // With no item left enabled it is not selectable, yet still current.
  boxes->SetButtonState(1, false);
  ASSERT_FALSE(boxes->Options & ofSelectable);
  // Leaving the group has to clear Current because the view was current, whether or not it still
  // counts as selectable. Otherwise the group would keep a pointer to a view the next lines
  // delete.
  g.Remove(boxes);
  EXPECT_NE(g.Current, boxes);
  delete boxes;
}

TEST(TGroupCurrent, VisibilityOutlastsRemoveAndInsert) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible" : "hidden");
    TGroup g(TRect(0, 0, 10, 10)), other(TRect(0, 0, 10, 10));
    MakeFocused(g);
    MakeFocused(other);
    auto* keep = new TSelectable;
    auto* otherKeep = new TSelectable;
    g.Insert(keep);
    other.Insert(otherKeep);
    auto* v = new TSelectable;
    g.Insert(v);
    if (!visible) v->Hide();
    // Makes sure v is not the current view when it is removed, so that g.Current can be expected
    // to stay the same in both runs.
    keep->Select();

    g.Remove(v);
    EXPECT_EQ(v->GetState(sfVisible), visible);
    EXPECT_EQ(g.Current, keep);
    other.Insert(v);
    EXPECT_EQ(v->GetState(sfVisible), visible);
    // Only a visible view is made current by its insertion.
    EXPECT_EQ(other.Current, visible ? v : otherKeep);
    other.Remove(v);
    g.Insert(v);
    EXPECT_EQ(v->GetState(sfVisible), visible);
    EXPECT_EQ(g.Current, visible ? v : keep);
  }
}

TEST(TGroupCurrent, AViewTakesTheActiveStateOfTheGroupItIsInsertedInto) {
  tvtest::THeadlessEnv env(60, 20);
  env.Start();
  auto* back = new TWindow(TRect(0, 0, 30, 10), "Back", 1);
  auto* front = new TWindow(TRect(20, 5, 50, 15), "Front", 2);
  TProgram::DeskTop->Insert(back);
  TProgram::DeskTop->Insert(front);
  ASSERT_TRUE(front->GetState(sfActive));
  ASSERT_FALSE(back->GetState(sfActive));

  auto* fresh = new TSelectable;
  front->Insert(fresh);
  EXPECT_TRUE(fresh->GetState(sfActive)) << "inserted into the active window";

  auto* v = new TSelectable;
  back->Insert(v);
  EXPECT_FALSE(v->GetState(sfActive)) << "inserted into an inactive window";
  // Selecting the window changes the active state of both windows and of the views inside them: v
  // gains it and fresh loses it. The moves below then start from an active window and end in an
  // inactive one.
  back->Select();
  ASSERT_TRUE(v->GetState(sfActive));
  ASSERT_FALSE(fresh->GetState(sfActive));
  // Moved between the windows, it takes the state of the one it goes to.
  back->Remove(v);
  front->Insert(v);
  EXPECT_FALSE(v->GetState(sfActive)) << "moved from the active window";
  front->Remove(v);
  back->Insert(v);
  EXPECT_TRUE(v->GetState(sfActive)) << "moved back";
}

// Tries each kind of unfit view with each way of getting the focus. A fit view is current
// beforehand and must still be so afterwards, and no other view in the group may be left marked as
// selected.
TEST(TGroupCurrent, UnfitViewsNeverBecomeCurrent) {
  struct TKind {
    const char* Name;
    // Inserts the unfit view (and what it needs) and returns it.
    std::function<PView(TGroup&)> Add;
  };
  const TKind kinds[] = {
      {"disabled",
       [](TGroup& g) {
         // The flags are set before the insertion, since Insert looks at them to decide whether
         // the view becomes current.
         PView p = new TView(TRect(5, 5, 7, 7));
         p->Options |= ofSelectable;
         p->State |= sfDisabled;
         g.Insert(p);
         return p;
       }},
      {"not selectable",
       [](TGroup& g) {
         PView p = new TView(TRect(5, 5, 7, 7));
         g.Insert(p);
         return p;
       }},
      {"label of a disabled view",
       [](TGroup& g) {
         // A label passes the focus on to its link, so the link has to be in the group as well.
         // The loop over the subviews at the end checks that it was not selected through the label
         // either.
         PView link = new TSelectable(sfDisabled);
         g.Insert(link);
         PView label = new TLabel(TRect(5, 5, 7, 7), "~X~", link);
         g.Insert(label);
         return label;
       }},
  };
  struct TWay {
    const char* Name;
    std::function<void(TGroup&, PView)> Try;
  };
  const TWay ways[] = {
      {"Insert", [](TGroup&, PView) {}},
      {"SelectNext",
       [](TGroup& g, PView) {
         // One step forward and one back. As the current view is the sole one that is fit, both
         // steps have to end where they began.
         g.SelectNext(false);
         g.SelectNext(true);
       }},
      {"a click",
       [](TGroup& g, PView p) {
         // The unfit view's own corner is at (5, 5), while the current view covers just the cell
         // (0, 0), so the press cannot land on the current view by mistake.
         TEvent e = MouseDown(p->MakeGlobal({0, 0}));
         g.HandleEvent(e);
       }},
      // As no group does; the view itself still refuses.
      {"a click handed to it directly",
       [](TGroup&, PView p) {
         TEvent e = MouseDown(p->MakeGlobal({0, 0}));
         p->HandleEvent(e);
       }},
  };
  for (const TKind& kind : kinds) {
    for (const TWay& way : ways) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + way.Name);
      TGroup g(TRect(0, 0, 10, 10));
      MakeFocused(g);
      auto* current = new TSelectable;
      g.Insert(current);
      // This already carries out the insertion, which is why the way called Insert has nothing
      // left to do.
      const PView unfit = kind.Add(g);
      way.Try(g, unfit);
      EXPECT_EQ(g.Current, current);
      EXPECT_TRUE(current->GetState(sfSelected | sfFocused));
      for (PView s : g.SubViews()) {
        if (s != current) {
          EXPECT_FALSE(s->GetState(sfSelected)) << g.IndexOf(s);
        }
      }
    }
  }
}

// ---- Resizing ------------------------------------------------------------

TEST(TGroupResize, ChildrenFollowTheirGrowModes) {
  // One child and its expected bounds, in the group's own coordinates. After[k] belongs to
  // deltas[k], so the two arrays have to keep the same order and length.
  struct TCase {
    const char* Name;
    std::uint8_t GrowMode;
    TRect Start;
    TRect After[3];  // for the deltas below
  };
  const TPoint deltas[] = {{1, 0}, {0, 1}, {-1, 0}};
  const TRect r(2, 1, 8, 4);
  const TCase cases[] = {
      {"none", 0, r, {r, r, r}},
      {"lo x", gfGrowLoX, r, {{3, 1, 8, 4}, r, {1, 1, 8, 4}}},
      {"hi x", gfGrowHiX, r, {{2, 1, 9, 4}, r, {2, 1, 7, 4}}},
      {"lo y", gfGrowLoY, r, {r, {2, 2, 8, 4}, r}},
      {"hi y", gfGrowHiY, r, {r, {2, 1, 8, 5}, r}},
      {"both x", gfGrowLoX | gfGrowHiX, r, {{3, 1, 9, 4}, r, {1, 1, 7, 4}}},
      {"hi x and y", gfGrowHiX | gfGrowHiY, r, {{2, 1, 9, 4}, {2, 1, 8, 5}, {2, 1, 7, 4}}},
      {"all", gfGrowAll, r, {{3, 1, 9, 4}, {2, 2, 8, 5}, {1, 1, 7, 4}}},
      // As a frame: as large as the group, so held to its new size.
      {"hi x and y, the whole extent",
       gfGrowHiX | gfGrowHiY,
       {0, 0, 20, 10},
       {{0, 0, 21, 10}, {0, 0, 20, 11}, {0, 0, 19, 10}}},
      // In proportion to the group's 20 x 10: (i * new + old / 2) / old.
      {"all, relative",
       gfGrowAll | gfGrowRel,
       {10, 4, 19, 9},
       {{11, 4, 20, 9}, {10, 4, 19, 10}, {10, 4, 18, 9}}},
  };
  for (int k = 0; k < 3; ++k) {
    const TPoint d = deltas[k];
    SCOPED_TRACE("delta " + std::to_string(d.X) + "," + std::to_string(d.Y));
    // A new group for each delta, so that the changes do not add up. Its corner is not at the
    // origin, which would expose a mix-up of the group's coordinates with those of its children.
    TGroup g(TRect(5, 3, 25, 13));
    std::vector<PView> children;
    for (const TCase& c : cases) {
      auto* v = new TView(c.Start);
      v->GrowMode = c.GrowMode;
      g.Insert(v);
      children.push_back(v);
    }
    // Resizing the group moves its children by their grow modes. In the relative case with delta
    // (1, 0), the left edge 10 becomes (10 * 21 + 10) / 20 = 11 and the right edge 19 becomes 409
    // / 20 = 20, rounded down; the height is unchanged, so the rows stay.
    g.ChangeBounds(TRect(5, 3, 25 + d.X, 13 + d.Y));
    EXPECT_EQ(g.GetBounds(), TRect(5, 3, 25 + d.X, 13 + d.Y));
    for (std::size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(children[i]->GetBounds(), cases[i].After[k]) << cases[i].Name;
  }
}

// ---- The first click -----------------------------------------------------

// A window that logs whether each press it handled came back consumed.
struct TPressLog : TWindow {
  TPressLog(const TRect& r) : TWindow(r, "Back", 1) {}
  void HandleEvent(TEvent& event) override {
    // Remembered before the base class handles the event, because a consumed event comes back as
    // evNothing and could no longer be recognized as a press.
    const bool press = event.What == evMouseDown;
    TWindow::HandleEvent(event);
    if (press) Consumed.push_back(event.What == evNothing);
  }
  std::vector<bool> Consumed;
};

// Queues a press, a single move and a release, all in screen coordinates. The distance dragged is
// the difference of the two points: from (10, 2) to (14, 5) is 4 columns and 3 rows.
void Drag(term::THeadlessBackend& t, TPoint from, TPoint to) {
  tvtest::Press(t, from);
  tvtest::MoveTo(t, to);
  tvtest::Release(t, to);
}

TEST(TGroupFirstClick, AClickOnAnInactiveWindowOnlySelectsIt) {
  // On a 60 x 20 screen the desktop starts at row 1. The window at the back
  // lies at desktop (1, 1) and is 20 x 6: its top line is screen row 2, its
  // close icon columns 4 to 6, its zoom icon columns 16 to 18, its lower
  // right corner screen (20, 7). The front window leaves all of it free.
  struct TCase {
    const char* Name;
    bool Active;  // the back window is selected first
    std::function<void(term::THeadlessBackend&)> Script;
    TRect Bounds;  // afterwards
    bool Consumed;
  };
  const TRect start(1, 1, 21, 7);
  const TCase cases[] = {
      {"drag on the top line", false,
       [](auto& t) {
         Drag(t, {10, 2}, {14, 5});
       },
       start, true},
      {"close icon", false, [](auto& t) { t.PushClick(5, 2); }, start, true},
      {"zoom icon", false, [](auto& t) { t.PushClick(17, 2); }, start, true},
      {"drag on the corner", false,
       [](auto& t) {
         Drag(t, {20, 7}, {24, 9});
       },
       start, true},
      {"blank area", false, [](auto& t) { t.PushClick(8, 4); }, start, true},
      // Once active, the same presses do their work.
      {"active: drag on the top line", true,
       [](auto& t) {
         Drag(t, {10, 2}, {14, 5});
       },
       TRect(5, 4, 25, 10), true},
      {"active: blank area", true, [](auto& t) { t.PushClick(8, 4); }, start, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    tvtest::THeadlessEnv env(60, 20);
    env.Start();
    auto* back = new TPressLog(start);
    TProgram::DeskTop->Insert(back);
    auto* front = new TWindow(TRect(30, 2, 55, 12), "Front", 2);
    TProgram::DeskTop->Insert(front);
    // The front window became active by being inserted last, so the back one is inactive unless it
    // is selected here.
    if (c.Active) back->Select();
    ASSERT_EQ(back->GetState(sfActive), c.Active);
    c.Script(env.Term());
    bool inDeskTop = false;
    TRect bounds;
    // Queued behind the script, so it runs once the clicks have been handled and while the desktop
    // still exists in its running state.
    env.Term().PushCheckpoint([&] {
      // Looks the window up by its address alone, without following the pointer: had the close
      // icon worked, the window would be gone. Its bounds are read just when it is found, and the
      // ASSERT below guards the later uses.
      inDeskTop = TProgram::DeskTop->IndexOf(back) < TProgram::DeskTop->Count();
      if (inDeskTop) bounds = back->GetBounds();
    });
    env.Run();
    ASSERT_TRUE(inDeskTop);
    // For the drag in the active window, the start (1, 1)-(21, 7) shifted by 4 columns and 3 rows
    // gives (5, 4)-(25, 10). In the inactive cases the bounds must be those it started with.
    EXPECT_EQ(bounds, c.Bounds);
    EXPECT_EQ(TProgram::DeskTop->First(), back);
    EXPECT_EQ(TProgram::DeskTop->Current, back);
    EXPECT_TRUE(back->GetState(sfActive));
    EXPECT_FALSE(front->GetState(sfActive));
    // Exactly one press reached the window. On an inactive window the selection uses it up,
    // wherever it lands; on an active one a press on the blank area is left unhandled and comes
    // back unconsumed.
    EXPECT_EQ(back->Consumed, std::vector<bool>{c.Consumed});
  }
}

// ---- Validation ----------------------------------------------------------

TEST(TGroupValid, AViewThatRefusesMakesItsGroupRefuse) {
  TGroup g(TRect(0, 0, 10, 10));
  // Inserted first and so behind two views that agree: their consent must not settle the answer
  // for the group.
  auto* first = new TRefuser;
  g.Insert(first);
  g.Insert(new TSelectable);
  g.Insert(new TSelectable);
  EXPECT_FALSE(g.Valid(cmOK));
  EXPECT_EQ(first->Asked, std::vector<std::uint16_t>{cmOK});
  first->Refuses = false;
  EXPECT_TRUE(g.Valid(cmOK));

  TDialog d(TRect(0, 0, 30, 10), "Valid");
  d.Insert(new TSelectable);
  auto* middle = new TRefuser;
  d.Insert(middle);
  d.Insert(new TSelectable);
  EXPECT_FALSE(d.Valid(cmOK));
  // The view in the middle still refuses, and it would refuse this command too. A dialog therefore
  // has to accept cmCancel regardless of its subviews, or the user could not leave it with invalid
  // input.
  EXPECT_TRUE(d.Valid(cmCancel));
  middle->Refuses = false;
  EXPECT_TRUE(d.Valid(cmOK));
}

TEST_F(TGroupModal, ARefusedEndingKeepsTheRunGoing) {
  tvtest::THeadlessEnv env(60, 20);
  env.Start();
  auto* d = new TDialog(TRect(5, 2, 45, 12), "Modal");
  auto* refuser = new TRefuser;
  d->Insert(refuser);
  d->Insert(new TEnder(cmOK));
  bool modal = false;
  env.Term().PushKey(kbF9);
  // Runs between the two F9 keys. The first attempt to end has been refused by then, so the dialog
  // must still be modal; lifting the refusal here lets the second F9 end the run.
  env.Term().PushCheckpoint([&] {
    modal = d->GetState(sfModal);
    refuser->Refuses = false;
  });
  env.Term().PushKey(kbF9);
  EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmOK);
  EXPECT_TRUE(modal);
  // The view was asked once for each F9, with the command the run was to end with. A single entry
  // would mean that the first attempt had not been checked or had already ended the run.
  EXPECT_EQ(refuser->Asked, (std::vector<std::uint16_t>{cmOK, cmOK}));
  delete d;
}

// Moves the focus away from a view that refuses to let go, in three ways, both inside one group
// and between two groups. With ofValidate the move must fail after a single question; without it
// the move succeeds and the view is not asked.
TEST(TGroupValid, TheCurrentViewIsAskedToLetTheFocusGoOnlyWithOfValidate) {
  struct TMove {
    const char* Name;
    std::function<void(TGroup& top, PView to, PView target)> Move;
  };
  const TMove moves[] = {
      // Nested, b is already selected in its group: its group is focused.
      {"Focus", [](TGroup&, PView to, PView) { to->Focus(); }},
      {"a click",
       [](TGroup& top, PView, PView target) {
         // The target b has its corner at (5, 5) of top in both layouts, clear of a at the origin,
         // so the same press serves for the nested and the flat case.
         TEvent e = MouseDown(target->MakeGlobal({0, 0}));
         top.HandleEvent(e);
       }},
      {"FocusNext", [](TGroup& top, PView, PView) { top.FocusNext(false); }},
  };
  for (bool nested : {false, true}) {
    for (bool validate : {true, false}) {
      for (const TMove& m : moves) {
        SCOPED_TRACE(std::string(nested ? "in groups, " : "") +
                     (validate ? "ofValidate, " : "no ofValidate, ") + m.Name);
        TGroup top(TRect(0, 0, 20, 10));
        MakeFocused(top);
        auto* a = new TRefuser;
        auto* b = new TSelectable;
        // Nested, the views lie in two groups of top; the first one asks
        // its current view, the view itself only with its own ofValidate.
        PView from = a, to = b;
        if (nested) {
          auto* g1 = new TGroup(TRect(0, 0, 4, 4));
          auto* g2 = new TGroup(TRect(5, 5, 10, 10));
          g1->Insert(a);
          g2->Insert(b);
          top.Insert(g1);
          top.Insert(g2);
          // Set whether or not a itself has the option, so the group does get asked when it is
          // left. Whether the question goes on to a then depends on a's own flag alone.
          g1->Options |= ofValidate;
          from = g1;
          to = g2;
        } else {
          b->MoveTo(5, 5);
          top.Insert(a);
          top.Insert(b);
        }
        ASSERT_TRUE(from->Focus());
        ASSERT_EQ(top.Current, from);
        // Set after a has received the focus, so that the insertions and the Focus call above
        // cannot leave entries in Asked. The log then holds just what the move under test caused.
        if (validate) a->Options |= ofValidate;
        m.Move(top, to, b);
        EXPECT_EQ(top.Current, validate ? from : to);
        // A refused move has to leave the focus itself with a, not merely keep top.Current
        // unchanged; a successful one has to take it from a and give it to b, through the nested
        // group if there is one.
        EXPECT_EQ(a->GetState(sfFocused), validate);
        EXPECT_EQ(b->GetState(sfFocused), !validate);
        EXPECT_EQ(a->Asked, validate ? std::vector<std::uint16_t>{cmReleasedFocus}
                                     : std::vector<std::uint16_t>{});
      }
    }
  }
}

}  // namespace
