// SPDX-License-Identifier: MIT
// A group's life: what its destruction takes with it, a group emptied and
// filled again, the modal run's ending and its unhandled events, and the
// clipping of a group that finds no memory for its summary of places.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tv/core/view_fixture.h"
#include "tv/app/desktop.h"
#include "tv/core/group.h"
#include "tv/core/memory.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using tvtest::TFill;

struct TSelectableFill : TFill {
  TSelectableFill(TRect r, char c) : TFill(r, c, 0x1F) { Options |= ofSelectable; }
};

// A group whose owner empties it to fill it anew.
struct TRefillable : TGroup {
  using TGroup::DestroySubViews;
  using TGroup::TGroup;
};

TEST(TGroupLife, DestroyingAGroupDestroysItsSubviewsAtEveryDepth) {
  auto* outer = new TGroup(TRect(0, 0, 20, 10));
  auto* inner = new TGroup(TRect(1, 1, 10, 5));
  auto* a = new TFill(TRect(0, 0, 2, 1), 'a', 0x1E);
  auto* b = new TFill(TRect(0, 0, 2, 1), 'b', 0x1E);
  auto* c = new TFill(TRect(0, 0, 2, 1), 'c', 0x1E);
  inner->Insert(a);
  outer->Insert(inner);
  outer->Insert(b);
  outer->Insert(c);
  const TViewWatch wa(a), wb(b), wc(c), wi(inner);
  delete outer;
  EXPECT_EQ(wa.View(), nullptr);
  EXPECT_EQ(wb.View(), nullptr);
  EXPECT_EQ(wc.View(), nullptr);
  EXPECT_EQ(wi.View(), nullptr);
}

// Emptied, a group forgets its current view and where its views lay: views
// inserted then are selected, focused and clipped as in a new group,
// whether the old ones had been drawn (and their places summed up) or not.
TEST(TGroupLife, AGroupEmptiedByDestroySubViewsTakesNewViews) {
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "the old views drawn" : "the old views never drawn");
    tvtest::THeadlessEnv env(20, 4);
    TProgram& app = env.Start<tvtest::TBareProgram>();
    auto* g = new TRefillable(TRect(0, 0, 20, 4));
    // Old views that cover the left half, the front one current.
    auto* oldBack = new TFill(TRect(0, 0, 20, 4), '.', 0x1E);
    auto* oldFront = new TSelectableFill(TRect(0, 0, 10, 4), 'o');
    if (!drawn) {
      for (TFill* v : {static_cast<TFill*>(oldBack), static_cast<TFill*>(oldFront)})
        v->State &= static_cast<std::uint16_t>(~sfVisible);
    }
    g->Insert(oldBack);
    g->Insert(oldFront);
    app.Insert(g);
    g->Select();
    if (drawn) {
      g->DrawView();
      ASSERT_EQ(g->Current, oldFront);
    }
    const TViewWatch old(oldFront);

    g->DestroySubViews();
    EXPECT_EQ(old.View(), nullptr);
    EXPECT_EQ(g->Current, nullptr);
    EXPECT_EQ(g->Count(), 0u);

    // New ones: a back view, and one in front on the right half only.
    auto* back = new TSelectableFill(TRect(0, 0, 20, 4), 'b');
    auto* front = new TSelectableFill(TRect(10, 1, 20, 3), 'f');
    g->Insert(back);
    back->DrawView();
    g->Insert(front);
    EXPECT_EQ(g->Current, front);
    EXPECT_TRUE(front->GetState(sfFocused));
    EXPECT_FALSE(back->GetState(sfFocused));
    // Drawn front to back: the back view's writes land only beside the front.
    front->DrawView();
    back->DrawView();
    env.Flush();
    EXPECT_EQ(tvtest::Rows(env.Term(), 0, 4),
              "bbbbbbbbbbbbbbbbbbbb"
              "bbbbbbbbbbffffffffff"
              "bbbbbbbbbbffffffffff"
              "bbbbbbbbbbbbbbbbbbbb");
    back->Select();
    EXPECT_TRUE(back->GetState(sfFocused));
    EXPECT_FALSE(front->GetState(sfFocused));
  }
}

// A view inserted in front of a group whose summary of places is full
// (one, two or four views) outgrows it: the views behind are clipped by the
// new one all the same. One inserted hidden outgrows it too: the views
// behind write as if it were not there, through changes among them, until
// it is shown.
TEST(TGroupLife, AViewInsertedInFrontOfAFullSummaryClipsTheViewsBehind) {
  for (const bool hidden : {false, true}) {
    for (const int behind : {1, 2, 4}) {
      SCOPED_TRACE(std::to_string(behind) + " views behind" + (hidden ? ", inserted hidden" : ""));
      tvtest::THeadlessEnv env(20, 4);
      TProgram& app = env.Start<tvtest::TBareProgram>();
      auto* g = new TGroup(TRect(0, 0, 20, 4));
      app.Insert(g);
      std::vector<TFill*> backs;
      for (int i = 0; i < behind; ++i) {
        backs.push_back(new TFill(TRect(0, i % 4, 20, 4), 'b', 0x1E));
        g->Insert(backs.back());
      }
      g->DrawView();  // the summary is made, and full
      auto* front = new TFill(TRect(4, 1, 8, 3), 'f', 0x1F);
      if (hidden) front->State &= static_cast<std::uint16_t>(~sfVisible);
      g->Insert(front);
      if (hidden) {
        // A change behind it meanwhile: the views ask where the others lie.
        backs.front()->Hide();
        backs.front()->Show();
        for (TFill* b : backs) {
          b->Ch = 'c';
          b->DrawView();
        }
        env.Flush();
        EXPECT_EQ(tvtest::Rows(env.Term(), 0, 4), std::string(80, 'c'));
        for (TFill* b : backs) b->Ch = 'b';
        front->Show();
      }
      for (TFill* b : backs) b->DrawView();
      env.Flush();
      EXPECT_EQ(tvtest::Rows(env.Term(), 0, 4),
                "bbbbbbbbbbbbbbbbbbbb"
                "bbbbffffbbbbbbbbbbbb"
                "bbbbffffbbbbbbbbbbbb"
                "bbbbbbbbbbbbbbbbbbbb");
    }
  }
}

// Without memory for its summary of places from the very first search, a
// group looks at every view in front instead, and clips the same.
TEST(TGroupLife, AGroupThatNeverHadMemoryForItsSummaryStillClips) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not ours to limit here";
  const std::uint16_t saved = LowMemSize;
  LowMemSize = 16;  // a reserve too small for the summary
  tvtest::THeadlessEnv env(20, 4);
  TProgram& app = env.Start<tvtest::TBareProgram>();
  auto* g = new TGroup(TRect(0, 0, 20, 4));
  // Inserted hidden, so that nothing is drawn and no summary is made yet.
  auto* back = new TFill(TRect(0, 0, 20, 4), 'b', 0x1E);
  auto* front = new TFill(TRect(4, 1, 8, 3), 'f', 0x1F);
  for (TFill* v : {back, front}) {
    v->State &= static_cast<std::uint16_t>(~sfVisible);
    g->Insert(v);
  }
  app.Insert(g);
  back->State |= sfVisible;
  front->State |= sfVisible;
  tvtest::SetAllocBudget(0);
  front->DrawView();
  back->DrawView();
  tvtest::SetAllocBudget(-1);
  LowMemSize = saved;
  env.Flush();
  EXPECT_EQ(tvtest::Rows(env.Term(), 0, 4),
            "bbbbbbbbbbbbbbbbbbbb"
            "bbbbffffbbbbbbbbbbbb"
            "bbbbffffbbbbbbbbbbbb"
            "bbbbbbbbbbbbbbbbbbbb");
}

// ---- The modal run ---------------------------------------------------------

// On its key, has `Target` end the modal run with `Command`.
class TEnder : public TView {
 public:
  TEnder(std::uint16_t key, std::uint16_t command)
      : TView(TRect(0, 0, 0, 0)), Key(key), Command(command) {
    Options |= ofPreProcess;
  }
  void HandleEvent(TEvent& event) override {
    if (event.What != evKeyDown || event.KeyCode != Key) return;
    ClearEvent(event);
    (Target != nullptr ? Target : this)->EndModal(Command);
  }
  std::uint16_t Key, Command;
  PView Target = nullptr;
};

// Clears the keys it is given, leaves the others.
class TTaker : public TView {
 public:
  explicit TTaker(std::uint16_t key) : TView(TRect(0, 0, 0, 0)), Key(key) {
    Options |= ofPreProcess;
  }
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown && event.KeyCode == Key) ClearEvent(event);
  }
  std::uint16_t Key;
};

// Logs the events its run leaves unhandled.
class TErrorLog : public TDialog {
 public:
  TErrorLog() : TDialog(TRect(5, 2, 45, 12), "Modal") {}
  void EventError(TEvent& event) override {
    Unhandled.push_back(event.What == evKeyDown ? "key " + std::to_string(event.KeyCode)
                                                : "what " + std::to_string(event.What));
  }
  std::vector<std::string> Unhandled;
};

TEST(TGroupLifeModal, TheRunHandsOnlyTheEventsNoViewTookToEventError) {
  tvtest::THeadlessEnv env(60, 20);
  env.Start();
  auto* d = new TErrorLog;
  d->Insert(new TTaker(kbF7));
  d->Insert(new TEnder(kbF9, cmYes));
  env.Term().PushKey(kbF7);
  env.Term().PushKey(kbF8);
  env.Term().PushKey(kbF7);
  env.Term().PushKey(kbF9);
  EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmYes);
  EXPECT_EQ(d->Unhandled, std::vector<std::string>{"key " + std::to_string(kbF8)});
  delete d;
}

// EndModal on a group that runs no modal loop of its own ends the run of
// the modal view it lies in, however deep.
// Enter and Esc are the dialog's own keys: taken by it (Esc ending the run
// with cmCancel), never handed on as unhandled. (Enter's cmDefault finds no
// default button here, and that broadcast is what goes unhandled.)
TEST(TGroupLifeModal, EnterAndEscAreTakenByTheDialog) {
  tvtest::THeadlessEnv env(60, 20);
  env.Start();
  auto* d = new TErrorLog;
  env.Term().PushKey(kbEnter);
  env.Term().PushKey(kbEsc);
  EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmCancel);
  EXPECT_EQ(d->Unhandled, std::vector<std::string>{"what " + std::to_string(evBroadcast)});
  delete d;
}

TEST(TGroupLifeModal, EndModalOfAGroupInsideTheModalViewEndsThatViewsRun) {
  tvtest::THeadlessEnv env(60, 20);
  env.Start();
  auto* d = new TDialog(TRect(5, 2, 45, 12), "Modal");
  auto* outer = new TGroup(TRect(1, 1, 20, 5));
  auto* inner = new TGroup(TRect(0, 0, 10, 3));
  auto* ender = new TEnder(kbF9, cmYes);
  ender->Target = inner;
  inner->Insert(ender);
  outer->Insert(inner);
  d->Insert(outer);
  // Should the first ending be lost, this one ends the run instead.
  d->Insert(new TEnder(kbF10, cmNo));
  env.Term().PushKey(kbF9);
  env.Term().PushKey(kbF10);
  EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmYes);
  delete d;
}

// The view current before the run, taken into another group during it, is
// not made current again where it no longer is.
TEST(TGroupLifeModal, AViewTakenElsewhereDuringTheRunIsNotMadeCurrentAgain) {
  tvtest::THeadlessEnv env(60, 20);
  TProgram& app = env.Start<tvtest::TBareProgram>();
  auto* g = new TGroup(TRect(0, 0, 30, 10));
  auto* other = new TGroup(TRect(30, 0, 60, 10));
  app.Insert(other);
  app.Insert(g);
  auto* v = new TSelectableFill(TRect(0, 0, 5, 1), 'v');
  g->Insert(v);
  ASSERT_EQ(g->Current, v);
  auto* d = new TDialog(TRect(5, 2, 25, 8), "Modal");
  auto* ender = new TEnder(kbF9, cmYes);
  d->Insert(ender);
  env.Term().PushCheckpoint([&] {
    g->Remove(v);
    other->Insert(v);
  });
  env.Term().PushKey(kbF9);
  EXPECT_EQ(g->ExecView(d), cmYes);
  EXPECT_EQ(v->Owner, other);
  EXPECT_EQ(g->Current, nullptr);
  EXPECT_EQ(other->Current, v);
  delete d;
}

}  // namespace
