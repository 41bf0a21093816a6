// SPDX-License-Identifier: MIT
// What a round of delivery reaches while its handlers change the group:
// views inserted, removed, moved or destroyed during a broadcast or a
// pre- or post-process round; groups refused inside themselves; the focus
// of a view removed from its group; watches and the insertion hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"
#include "tv/core/group.h"
#include "tv/core/window.h"

namespace {

using namespace tv;

using TLog = std::vector<std::string>;

// Logs the events it is handed (not the group's own cmViewRemoved) and then
// does what the case asks, once.
class TActor : public TView {
 public:
  TActor(TLog& log, std::string name, std::uint16_t options = 0)
      : TView(TRect(0, 0, 1, 1)), Log(log), Name(std::move(name)) {
    EventMask = evBroadcast | evKeyDown | evCommand;
    Options |= options;
  }
  void HandleEvent(TEvent& event) override {
    if (event.What == evBroadcast && event.Command == cmViewRemoved) return;
    Log.push_back(Name);
    if (auto act = std::move(Act)) {
      Act = nullptr;
      act(event);
    }
  }
  TLog& Log;
  std::string Name;
  std::function<void(TEvent&)> Act;
};

struct TDelivery : ::testing::Test {
  TDelivery() { Group.State |= sfSelected; }
  TLog Log;
  TGroup Group{TRect(0, 0, 10, 10)};
  // a is inserted first (behind all), e last (in front): delivered e..a.
  std::vector<TActor*> Make(std::uint16_t options = 0) {
    std::vector<TActor*> v;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      v.push_back(new TActor(Log, name, options));
      Group.Insert(v.back());
    }
    return v;
  }
};

TEST_F(TDelivery, EachViewPresentAtTheStartAndStillThereHearsABroadcastOnceInOrder) {
  struct TCase {
    const char* Name;
    // What d does while it hears the broadcast; v[0] is a, v[4] is e.
    std::function<void(TGroup& g, std::vector<TActor*>& v, TLog& log)> Act;
    TLog Expected;
  };
  const TCase cases[] = {
      {"nothing", [](TGroup&, std::vector<TActor*>&, TLog&) {}, {"e", "d", "c", "b", "a"}},
      // Places behind d shift down: by place, d would hear it again.
      {"removes b, behind it",
       [](TGroup& g, std::vector<TActor*>& v, TLog&) { g.Remove(v[1]); },
       {"e", "d", "c", "a"}},
      {"removes e, already reached",
       [](TGroup& g, std::vector<TActor*>& v, TLog&) { g.Remove(v[4]); },
       {"e", "d", "c", "b", "a"}},
      // Several at once: each later removal must still find its view.
      {"removes c, b and e, behind it and before",
       [](TGroup& g, std::vector<TActor*>& v, TLog&) {
         g.Remove(v[2]);
         g.Remove(v[1]);
         g.Remove(v[4]);
       },
       {"e", "d", "a"}},
      {"removes every other view",
       [](TGroup& g, std::vector<TActor*>& v, TLog&) {
         for (int i : {1, 4, 0, 2}) g.Remove(v[i]);
       },
       {"e", "d"}},
      {"deletes b and c, behind it",
       [](TGroup&, std::vector<TActor*>& v, TLog&) {
         delete v[1];
         delete v[2];
         v[1] = v[2] = nullptr;
       },
       {"e", "d", "a"}},
      // The new view is likely to be made where b was: it was not present.
      {"deletes b and inserts a new view in front of all",
       [](TGroup& g, std::vector<TActor*>& v, TLog& log) {
         delete v[1];
         v[1] = nullptr;
         g.Insert(new TActor(log, "new"));
       },
       {"e", "d", "c", "a"}},
      // Places shift up: by place, c would be skipped.
      {"inserts a view behind all",
       [](TGroup& g, std::vector<TActor*>&, TLog& log) {
         g.InsertBefore(new TActor(log, "new"), nullptr);
       },
       {"e", "d", "c", "b", "a"}},
      {"inserts a view in front of all",
       [](TGroup& g, std::vector<TActor*>&, TLog& log) { g.Insert(new TActor(log, "new")); },
       {"e", "d", "c", "b", "a"}},
      {"brings b to the front",
       [](TGroup& g, std::vector<TActor*>& v, TLog&) { g.BringToFront(v[1]); },
       {"e", "d", "c", "b", "a"}},
      {"brings e to the back by removing and inserting it behind all",
       [](TGroup& g, std::vector<TActor*>& v, TLog&) {
         g.Remove(v[4]);
         g.InsertBefore(v[4], nullptr);
       },
       {"e", "d", "c", "b", "a"}},
      // Taken out and put back before its turn: present then, heard once.
      {"takes c out and puts it back",
       [](TGroup& g, std::vector<TActor*>& v, TLog&) {
         g.Remove(v[2]);
         g.Insert(v[2]);
       },
       {"e", "d", "c", "b", "a"}},
      {"deletes itself",
       [](TGroup&, std::vector<TActor*>& v, TLog&) {
         delete v[3];
         v[3] = nullptr;
       },
       {"e", "d", "c", "b", "a"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    std::vector<TActor*> v = Make();
    TGroup& g = Group;
    TLog& log = Log;
    v[3]->Act = [&](TEvent&) { c.Act(g, v, log); };
    Message(&Group, evBroadcast, 1000, nullptr);
    EXPECT_EQ(Log, c.Expected);
    for (TActor* a : v)
      if (a != nullptr) {
        const bool listed = std::ranges::find(Group.SubViews(), a) != Group.SubViews().end();
        EXPECT_EQ(listed, a->Owner == &Group) << a->Name;
      }
    // Every view still here hears the next one exactly once.
    Log.clear();
    Message(&Group, evBroadcast, 1000, nullptr);
    EXPECT_EQ(Log.size(), Group.Count());
    for (TActor* a : v)
      if (a != nullptr && a->Owner == nullptr) delete a;
    while (Group.Count() > 0) delete Group.First();
  }
}

TEST_F(TDelivery, AClearedBroadcastStillStopsWhereverTheListChanged) {
  std::vector<TActor*> v = Make();
  v[3]->Act = [&](TEvent& event) {
    Group.Remove(v[1]);
    v[3]->ClearEvent(event);
  };
  EXPECT_EQ(Message(&Group, evBroadcast, 1000, nullptr), v[3]);
  EXPECT_EQ(Log, (TLog{"e", "d"}));
  delete v[1];
}

TEST_F(TDelivery, PreAndPostProcessRoundsKeepTheirViewsWhileTheListChanges) {
  std::vector<TActor*> v = Make(ofPreProcess | ofPostProcess);
  v[3]->Act = [&](TEvent&) { Group.Remove(v[1]); };
  v[2]->Act = [&](TEvent&) { Group.InsertBefore(new TActor(Log, "new"), nullptr); };
  TEvent key;
  key.What = evKeyDown;
  key.KeyCode = 'x';
  Group.HandleEvent(key);
  // No current view: the pre-process round, then the post-process round,
  // which the new view (without ofPostProcess) does not take part in.
  EXPECT_EQ(Log, (TLog{"e", "d", "c", "a", "e", "d", "c", "a"}));
  delete v[1];
}

// A view's handler that destroys the group delivering to it: the round
// ends there, and nothing of the freed group is touched (ASan).
TEST(TDeliveryEnd, AGroupDestroyedByAHandlerStopsDelivering) {
  TLog log;
  auto* group = new TGroup(TRect(0, 0, 10, 10));
  auto* behind = new TActor(log, "behind");
  auto* killer = new TActor(log, "killer");
  group->Insert(behind);
  group->Insert(killer);
  killer->Act = [&](TEvent&) { delete group; };
  Message(group, evBroadcast, 1000, nullptr);
  EXPECT_EQ(log, (TLog{"killer"}));
}

// A group larger than any delivery so far at its depth, without memory for
// the list of the views present: a broadcast still reaches every view, once
// when nobody changes the group, front to back, and stops where it is
// cleared; with memory the list is made at the next delivery.
TEST(TDeliveryEnd, WithoutMemoryForTheListABroadcastStillReachesEveryView) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not ours to limit here";
  constexpr int kViews = 1000;
  TLog log, expected;
  log.reserve(2 * kViews);  // names of up to three digits: no memory taken to log them
  TGroup group(TRect(0, 0, 10, 10));
  std::vector<TActor*> views;
  for (int i = 0; i < kViews; ++i) {
    views.push_back(new TActor(log, std::to_string(i)));
    group.Insert(views.back());
  }
  for (int i = kViews; i-- > 0;) expected.push_back(std::to_string(i));
  const std::uint64_t allocs = tvtest::AllocCount();
  tvtest::SetAllocBudget(0);
  Message(&group, evBroadcast, 1000, nullptr);
  views[500]->Act = [](TEvent& e) { e.What = evNothing; };
  Message(&group, evBroadcast, 1000, nullptr);
  tvtest::SetAllocBudget(-1);
  EXPECT_EQ(tvtest::AllocCount(), allocs);
  EXPECT_EQ(TLog(log.begin(), log.begin() + kViews), expected);
  EXPECT_EQ(TLog(log.begin() + kViews, log.end()),
            TLog(expected.begin(), expected.begin() + (kViews - 500)));
  log.clear();
  Message(&group, evBroadcast, 1000, nullptr);
  EXPECT_GT(tvtest::AllocCount(), allocs);
  EXPECT_EQ(log, expected);
}

// ---- Membership ------------------------------------------------------------

TEST(TGroupCycle, AGroupIsRefusedInsideItselfOrAnyOfItsSubgroups) {
  TGroup top(TRect(0, 0, 20, 20));
  auto* middle = new TGroup(TRect(0, 0, 10, 10));
  auto* inner = new TGroup(TRect(0, 0, 5, 5));
  top.Insert(middle);
  middle->Insert(inner);
  struct TCase {
    const char* Name;
    TGroup* Into;
    TGroup* What;
  };
  const TCase cases[] = {
      {"top into itself", &top, &top},
      {"top into its child", middle, &top},
      {"top into its grandchild", inner, &top},
      {"an owned group into itself", inner, inner},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t count = c.Into->Count();
    EXPECT_FALSE(c.Into->Insert(c.What));
    EXPECT_FALSE(c.Into->InsertBefore(c.What, nullptr));
    EXPECT_EQ(c.Into->Count(), count);
    EXPECT_EQ(top.Owner, nullptr);
    // The owners end: these walks up the tree return.
    EXPECT_FALSE(inner->Exposed());
    EXPECT_EQ(inner->MakeGlobal(TPoint{0, 0}), (TPoint{0, 0}));
  }
  EXPECT_EQ(inner->Owner, middle);
  EXPECT_EQ(middle->Owner, &top);
}

// Counts the calls of the insertion hook, and sees the group it is in.
class THooked : public TView {
 public:
  THooked() : TView(TRect(0, 0, 1, 1)) {}
  void Inserted() override { Owners.push_back(Owner); }
  std::vector<PGroup> Owners;
};

TEST(TGroupInserted, TheHookRunsOncePerInsertionWithTheOwnerInPlace) {
  TGroup a(TRect(0, 0, 10, 10)), b(TRect(0, 0, 10, 10));
  auto* v = new THooked;
  EXPECT_TRUE(a.Insert(v));
  EXPECT_FALSE(b.Insert(v));  // refused: no call
  a.Remove(v);
  EXPECT_TRUE(b.InsertBefore(v, nullptr));
  EXPECT_EQ(v->Owners, (std::vector<PGroup>{&a, &b}));
}

// ---- Focus on removal ------------------------------------------------------

// A dialog run modally is made unselectable, so hiding it moves no focus:
// its removal must, or the line in it keeps the focus into its destruction
// and its history icon never hears cmReleasedFocus.
TEST(TGroupRemoveFocus, ARemovedCurrentViewGivesUpTheFocusWhileItsSiblingsAreThere) {
  ClearHistory();
  TGroup desk(TRect(0, 0, 40, 20));
  desk.State |= sfSelected;
  desk.SetState(sfFocused, true);
  auto* dialog = new TDialog(TRect(0, 0, 30, 8), "d");
  auto* line = new TInputLine(TRect(1, 1, 20, 2), 20);
  dialog->Insert(line);
  dialog->Insert(new THistory(TRect(20, 1, 23, 2), line, 7));
  desk.Insert(dialog);
  dialog->Select();
  line->Select();
  ASSERT_TRUE(line->GetState(sfFocused));
  line->SetText("typed");
  dialog->Options &= static_cast<std::uint16_t>(~ofSelectable);  // as ExecView has it
  desk.Remove(dialog);
  EXPECT_FALSE(dialog->GetState(sfFocused));
  EXPECT_FALSE(dialog->GetState(sfSelected));
  EXPECT_FALSE(line->GetState(sfFocused));
  EXPECT_EQ(desk.Current, nullptr);
  delete dialog;
  ASSERT_EQ(HistoryCount(7), 1);
  EXPECT_EQ(HistoryStr(7, 0), "typed");
}

// ---- Watches -----------------------------------------------------------------

class TCountingWatch : public TViewWatch {
 public:
  using TViewWatch::TViewWatch;
  int Calls = 0;

 protected:
  void Destroyed() override { ++Calls; }
};

TEST(TViewWatchTest, WatchesLearnOfTheDestructionAndOnlyOfTheirView) {
  auto* a = new TView(TRect(0, 0, 1, 1));
  auto* b = new TView(TRect(0, 0, 1, 1));
  TCountingWatch first(a), second(a), other(b);
  {
    const TCountingWatch gone(a);  // unlinked again before a goes
  }
  TCountingWatch moved(a);
  moved.Watch(b);
  delete a;
  EXPECT_EQ(first.View(), nullptr);
  EXPECT_EQ(second.View(), nullptr);
  EXPECT_EQ(first.Calls + second.Calls, 2);
  EXPECT_EQ(other.View(), b);
  EXPECT_EQ(moved.View(), b);
  EXPECT_EQ(moved.Calls, 0);
  delete b;
  EXPECT_EQ(other.Calls, 1);
  EXPECT_EQ(moved.Calls, 1);
}

}  // namespace

namespace {

// A view with one byte of data, which records what SetData gave it and then
// does what the case asks, once.
class TByteView : public TView {
 public:
  TByteView(std::string& got, char name) : TView(TRect(0, 0, 1, 1)), Got(got), Name(name) {}
  std::size_t DataSize() override { return 1; }
  void SetData(void* rec) override {
    Got += Name;
    Got += *static_cast<const char*>(rec);
    if (auto act = std::move(Act)) {
      Act = nullptr;
      act();
    }
  }
  using TView::SetData;
  std::string& Got;
  char Name;
  std::function<void()> Act;
};

// A source's SetData announces, and a follower may change the group then:
// each view present at the start takes its own part of the record, if it is
// still there at its turn, and a view new since takes none.
TEST(TGroupData, SetDataGivesEachViewPresentAtTheStartItsOwnPart) {
  struct TCase {
    const char* Name;
    std::function<void(TGroup&, std::vector<TByteView*>&, std::string&)> Act;  // by a's SetData
    const char* Got;
  };
  const TCase cases[] = {
      {"nothing changes", [](TGroup&, std::vector<TByteView*>&, std::string&) {}, "aAbBcCdDeE"},
      {"a later view destroyed",
       [](TGroup&, std::vector<TByteView*>& v, std::string&) { delete v[2]; }, "aAbBdDeE"},
      {"a later view removed",
       [](TGroup& g, std::vector<TByteView*>& v, std::string&) { g.Remove(v[1]); }, "aAcCdDeE"},
      {"a view inserted",
       [](TGroup& g, std::vector<TByteView*>&, std::string& got) {
         g.Insert(new TByteView(got, 'n'));
       },
       "aAbBcCdDeE"},
      {"the view itself destroyed",
       [](TGroup&, std::vector<TByteView*>& v, std::string&) { delete v[0]; }, "aAbBcCdDeE"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string got;
    TGroup group(TRect(0, 0, 10, 10));
    std::vector<TByteView*> views;
    for (char name : std::string("abcde")) {
      views.push_back(new TByteView(got, name));
      group.Insert(views.back());
    }
    TByteView* removed = nullptr;
    views[0]->Act = [&] {
      c.Act(group, views, got);
      if (views[1]->Owner == nullptr) removed = views[1];
    };
    char rec[] = "ABCDE";
    group.SetData(rec);
    EXPECT_EQ(got, c.Got);
    delete removed;
  }
}

// Without memory for its list of the views present, SetData goes by place
// as the views stand: each still takes its own part, and a view inserted
// meanwhile in front, beyond the record, takes none.
TEST(TGroupData, SetDataWithoutMemoryStillGivesEachViewItsPart) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not ours to limit here";
  for (const bool insert : {false, true}) {
    SCOPED_TRACE(insert ? "a's SetData inserts a view" : "nothing changes");
    std::string got;
    got.reserve(32);
    TGroup group(TRect(0, 0, 10, 10));
    std::vector<TByteView*> views;
    for (char name : std::string("abcde")) {
      views.push_back(new TByteView(got, name));
      group.Insert(views.back());
    }
    auto* late = new TByteView(got, 'n');
    if (insert) views[0]->Act = [&] { group.Insert(late); };
    char rec[] = "ABCDE";
    const std::uint64_t allocs = tvtest::AllocCount();
    tvtest::SetAllocBudget(0);
    group.SetData(rec);
    tvtest::SetAllocBudget(-1);
    EXPECT_EQ(tvtest::AllocCount(), allocs);
    EXPECT_EQ(got, "aAbBcCdDeE");
    if (!insert) delete late;
  }
}

// Whichever of its lists SetData finds no memory for, the first or only the
// second, each view still takes its own part of the record.
TEST(TGroupData, SetDataWithMemoryForPartOfItsListsStillGivesEachViewItsPart) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not ours to limit here";
  for (long long budget = 0; budget <= 512; budget += 8) {
    SCOPED_TRACE("bytes to spare: " + std::to_string(budget));
    std::string got;
    got.reserve(32);
    TGroup group(TRect(0, 0, 10, 10));
    for (char name : std::string("abcde")) group.Insert(new TByteView(got, name));
    char rec[] = "ABCDE";
    tvtest::SetAllocBudget(budget);
    group.SetData(rec);
    tvtest::SetAllocBudget(-1);
    EXPECT_EQ(got, "aAbBcCdDeE");
  }
}

}  // namespace
