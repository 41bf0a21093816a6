// SPDX-License-Identifier: MIT
// Event routing in groups, Message, focus order and focus broadcasts.
#include "tv/group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_env.h"

namespace {

using namespace tv;

using TLog = std::vector<std::string>;

// Logs every event it is handed; optionally clears it.
class TRecorder : public TView {
 public:
  TRecorder(TLog& log, std::string name, std::uint16_t mask, bool clears = false,
            TRect bounds = TRect(0, 0, 1, 1))
      : TView(bounds), Log(log), Name(std::move(name)), Clears(clears) {
    // The tests choose this mask to decide which kinds of event the group hands to the view.
    EventMask = mask;
  }
  void HandleEvent(TEvent& event) override {
    // Logged before clearing, so a view that stops an event still shows up as its last receiver.
    Log.push_back(Name);
    if (Clears) ClearEvent(event);
  }
  TLog& Log;
  std::string Name;
  bool Clears;
};

struct TRouting : ::testing::Test {
  // Selected, as a group that gets input is: a click on an unselected group
  // would only select it.
  TRouting() { group.State |= sfSelected; }
  // Declared before group and so destroyed after it, because the recorders inside the group keep a
  // reference to this log.
  TLog log;
  TGroup group{TRect(0, 0, 10, 10)};
  // Insert puts the new view in front of the earlier ones, so within one pass the names are logged
  // in reverse order of the Add calls.
  TRecorder* Add(const std::string& name, std::uint16_t mask, bool clears = false,
                 TRect bounds = TRect(0, 0, 1, 1)) {
    auto* v = new TRecorder(log, name, mask, clears, bounds);
    group.Insert(v);
    return v;
  }
};

TEST_F(TRouting, BroadcastGoesFrontToBackToListenersDisabledIncluded) {
  Add("a", evBroadcast);
  Add("deaf", evKeyDown);
  Add("b", evBroadcast)->SetState(sfDisabled, true);
  Add("c", evBroadcast);
  EXPECT_EQ(Message(&group, evBroadcast, 1000, nullptr), nullptr);
  // "deaf" is passed over for its mask, while the disabled "b" is still reached.
  EXPECT_EQ(log, (TLog{"c", "b", "a"}));
}

TEST_F(TRouting, ClearedBroadcastStopsAndMessageReturnsTheClearer) {
  Add("a", evBroadcast);
  TRecorder* b = Add("b", evBroadcast, /*clears=*/true);
  Add("c", evBroadcast);
  EXPECT_EQ(Message(&group, evBroadcast, 1000, nullptr), b);
  EXPECT_EQ(log, (TLog{"c", "b"}));
  EXPECT_EQ(Message(nullptr, evBroadcast, 1000, nullptr), nullptr);
}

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
  // ofSelectable was set only after Add, so the insertion did not make this view current and an
  // explicit Select is needed.
  focused->Select();
  ASSERT_EQ(group.Current, focused);

  for (std::uint16_t what : {evKeyDown, evCommand}) {
    log.clear();
    TEvent e;
    e.What = what;
    e.KeyCode = 'x';
    e.Command = 1000;
    group.HandleEvent(e);
    // Front to back the views stand as disabled-pre, both, post, focused, pre. The first phase
    // therefore takes both, then pre; the second takes the current view; the third takes both
    // again, then post.
    EXPECT_EQ(log, (TLog{"both", "pre", "focused", "both", "post"})) << "what=" << what;
  }
}

TEST_F(TRouting, ClearingInPreProcessStopsTheOtherPhases) {
  TRecorder* focused = Add("focused", evKeyDown);
  focused->Options |= ofSelectable;
  TRecorder* pre = Add("pre", evKeyDown, /*clears=*/true);
  pre->Options |= ofPreProcess;
  focused->Select();
  TEvent e;
  e.SetKey('x');
  group.HandleEvent(e);
  // The event travels by reference, so clearing it deep inside the group shows in the caller's own
  // copy.
  EXPECT_EQ(e.What, evNothing);
  EXPECT_EQ(log, (TLog{"pre"}));
}

TEST_F(TRouting, MouseGoesToTheFrontMostVisibleViewUnderThePointer) {
  Add("back", evMouseDown, false, TRect(0, 0, 5, 5));
  TRecorder* middle = Add("middle", evMouseDown, false, TRect(2, 2, 6, 6));
  TRecorder* hidden = Add("hidden", evMouseDown, false, TRect(0, 0, 10, 10));
  hidden->Hide();
  // The log is emptied first and returned by value, so each result holds the receivers of that one
  // click.
  auto click = [&](int x, int y) {
    log.clear();
    TEvent e;
    e.What = evMouseDown;
    e.Where = {x, y};
    group.HandleEvent(e);
    return log;
  };
  // (1, 1) lies in back alone, since middle starts at 2. (3, 3) lies in both and goes to middle,
  // inserted later. (8, 8) lies only in the hidden view.
  EXPECT_EQ(click(1, 1), (TLog{"back"}));
  EXPECT_EQ(click(3, 3), (TLog{"middle"}));
  EXPECT_EQ(click(8, 8), TLog{});
  // A disabled view still covers the views behind it.
  middle->SetState(sfDisabled, true);
  EXPECT_EQ(click(3, 3), TLog{});
}

TEST_F(TRouting, DisabledViewsGetBroadcastsOnly) {
  // The full mask and the options set next leave the disabled state as the one reason for silence.
  TRecorder* v = Add("v", 0xFFFF, false, TRect(0, 0, 5, 5));
  v->Options |= ofSelectable | ofPreProcess | ofPostProcess;
  v->Select();
  v->SetState(sfDisabled, true);
  for (std::uint16_t what : {evMouseDown, evKeyDown, evCommand}) {
    TEvent e;
    e.What = what;
    group.HandleEvent(e);
  }
  // The log is not cleared between the rounds, so this one check covers all three kinds.
  EXPECT_TRUE(log.empty());
  Message(&group, evBroadcast, 1000, nullptr);
  EXPECT_EQ(log, (TLog{"v"}));
}

struct TSelectable : TView {
  // Options and state are in place before Insert sees the view, so the insertion itself can make
  // it current.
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
  v[5]->Hide();
  add(new TSelectable(sfDisabled));  // 6: the last inserted, current
  // Each insertion of a selectable view made it current, disabled or not.
  ASSERT_EQ(g.Current, v[6]);

  std::vector<PView> order;
  for (int i = 0; i < 4; ++i) {
    g.SelectNext(false);
    order.push_back(g.Current);
  }
  // From v[6] the search wraps to 0, passes 1 to reach 2, passes 3 to reach 4, then passes 5 and 6
  // and wraps to 0 again.
  EXPECT_EQ(order, (std::vector<PView>{v[0], v[2], v[4], v[0]}));
  g.SelectNext(true);
  // Backwards from v[0] come 6, disabled, and 5, hidden, so the search stops at 4.
  EXPECT_EQ(g.Current, v[4]);
  EXPECT_TRUE(v[4]->GetState(sfSelected));
  EXPECT_FALSE(v[0]->GetState(sfSelected));
}

TEST(TGroupFocus, FocusChangesBroadcastToTheOwner) {
  TLog log;
  TGroup g(TRect(0, 0, 10, 10));
  // Selecting a view passes the focus on only inside a group that is itself focused; the
  // broadcasts depend on this flag.
  g.State |= sfFocused;
  auto* a = new TSelectable;
  auto* b = new TSelectable;
  g.Insert(a);
  g.Insert(b);
  struct TFocusLog : TView {
    TFocusLog(TLog& l, PView a) : TView(TRect(0, 0, 0, 0)), L(l), A(a) { EventMask = evBroadcast; }
    void HandleEvent(TEvent& e) override {
      if (e.Command == cmReceivedFocus || e.Command == cmReleasedFocus)
        L.push_back(std::string(e.Command == cmReceivedFocus ? "+" : "-") +
                    (e.InfoPtr == A ? "a" : "b"));
    }
    TLog& L;
    PView A;
  };
  // Inserted last, so the focus changes from inserting a and b stay out of the log. It is not
  // selectable, which leaves b current.
  g.Insert(new TFocusLog(log, a));
  ASSERT_EQ(g.Current, b);
  a->Select();
  // The old view gives up the focus before the new one reports it.
  EXPECT_EQ(log, (TLog{"-b", "+a"}));
  EXPECT_TRUE(a->GetState(sfFocused));
  EXPECT_FALSE(b->GetState(sfFocused));
}

}  // namespace
