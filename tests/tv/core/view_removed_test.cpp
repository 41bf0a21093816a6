// SPDX-License-Identifier: MIT
// The notice a group gives when a view leaves it, and broadcasts nested
// inside another phase of a group's routing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tv/core/group.h"

namespace {

using namespace tv;

// Hears broadcasts and logs the views named by cmViewRemoved; `OnRemoved`
// looks at the removed view while it is still there.
class TListener : public TView {
 public:
  TListener() : TView(TRect(0, 0, 1, 1)) { EventMask = evBroadcast; }
  void HandleEvent(TEvent& event) override {
    if (event.What != evBroadcast || event.Command != cmViewRemoved) return;
    Removed.push_back(static_cast<PView>(event.InfoPtr));
    if (OnRemoved) OnRemoved(static_cast<PView>(event.InfoPtr));
  }
  std::vector<PView> Removed;
  std::function<void(PView)> OnRemoved;
};

// A root group with a listener, and an inner group with a listener of its own.
struct TTree : ::testing::Test {
  TGroup Root{TRect(0, 0, 40, 20)};
  TListener* Outer = new TListener;
  PGroup Inner = new TGroup(TRect(0, 0, 20, 10));
  TListener* Near = new TListener;
  TTree() {
    Root.Insert(Outer);
    Root.Insert(Inner);
    Inner->Insert(Near);
  }
};

TEST_F(TTree, RemoveTellsTheWholeTreeButNotTheView) {
  auto* gone = new TListener;
  Inner->Insert(gone);
  Inner->Remove(gone);
  EXPECT_EQ(Outer->Removed, std::vector<PView>{gone});
  EXPECT_EQ(Near->Removed, std::vector<PView>{gone});
  EXPECT_TRUE(gone->Removed.empty());
  // Deleting it now, without an owner, says nothing more.
  delete gone;
  EXPECT_EQ(Outer->Removed.size(), 1u);

  auto* deleted = new TView(TRect(0, 0, 1, 1));
  Inner->Insert(deleted);
  delete deleted;  // leaves its owner on the way
  EXPECT_EQ(Near->Removed.back(), deleted);
}

TEST_F(TTree, AGroupDestroyedInItsOwnerTellsWhileItsSubviewsExist) {
  std::size_t countSeen = 0;
  Outer->OnRemoved = [&](PView p) { countSeen = static_cast<PGroup>(p)->Count(); };
  delete Inner;
  EXPECT_EQ(countSeen, 1u);
  // Its subviews went together, with no notice of their own.
  EXPECT_EQ(Outer->Removed.size(), 1u);
}

// A view that removes another while it pre-processes a key, without
// handling the key.
class TRemoving : public TView {
 public:
  TRemoving(PView victim) : TView(TRect(0, 0, 1, 1)), Victim(victim) { Options |= ofPreProcess; }
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown && Victim != nullptr && Victim->Owner != nullptr)
      Victim->Owner->Remove(Victim);
  }
  PView Victim;
};

class TKeyCounter : public TView {
 public:
  TKeyCounter() : TView(TRect(0, 0, 1, 1)) { Options |= ofSelectable; }
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown) ++Keys;
  }
  int Keys = 0;
};

// The removal notice is a broadcast inside the group's pre-processing; the
// rest of that pass still goes to pre-processing views only.
TEST(NestedBroadcast, KeepsThePhaseOfTheRoutingAroundIt) {
  TGroup group(TRect(0, 0, 20, 10));
  group.State |= sfSelected;
  auto* focused = new TKeyCounter;
  group.Insert(focused);
  auto* bystander = new TKeyCounter;  // neither focused nor pre-processing
  group.Insert(bystander);
  auto* victim = new TView(TRect(0, 0, 1, 1));
  group.Insert(victim);
  group.Insert(new TRemoving(victim));
  focused->Select();
  TEvent key;
  key.What = evKeyDown;
  key.KeyCode = 'x';
  group.HandleEvent(key);
  EXPECT_EQ(focused->Keys, 1);
  EXPECT_EQ(bystander->Keys, 0);
  delete victim;
}

}  // namespace
