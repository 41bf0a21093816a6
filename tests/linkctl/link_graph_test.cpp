// SPDX-License-Identifier: MIT
// The shape of the link graph: cycles end, followers forget a view that has
// left the tree before it is freed, and gates can be told to announce only
// real changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "linkctl/extend.h"
#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// ---- Cycles ----------------------------------------------------------------

// Two check-box sources, and a recorder in front of everything that counts
// the announcements delivered in the dialog.
struct TCycles : TDialogTest {
  PLinkCheckBoxes A = nullptr;
  PLinkCheckBoxes B = nullptr;
  TLinkRecorder* Recorder = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    A = Add(new TLinkCheckBoxes(TRect(1, 1, 12, 2), Items({"~a~"})));
    B = Add(new TLinkCheckBoxes(TRect(1, 2, 12, 3), Items({"~b~"})));
  }
  void Listen() { Recorder = Add(new TLinkRecorder); }
};

// The library's link fields are read-only, so a cycle can only be closed
// through a control that lets its source be changed: a relay written on the
// extension API, as a user might, that follows Source and passes its
// outcome on as a source of its own.
class TRelay : public TView {
 public:
  static bool Holds(const TView& v, std::uint16_t);
  static const TLinkTag Tag;
  TRelay() : TView(TRect(0, 0, 0, 0)) {
    EventMask |= evBroadcast;
    Info.Kind = &Tag;
    Info.Source = this;
  }
  // Follows `source` from now on, as a follower's constructor would.
  void Follow(PView source) {
    Source = source;
    AskLinkSource(Source, this);
  }
  void HandleEvent(TEvent& event) override {
    bool changed = false;
    if (const TLinkInfo* info = LinkStateFrom(event, Source)) {
      const bool was = Outcome;
      EvaluateLink(*info, 1, Outcome);
      changed = Outcome != was;
    }
    FinishSourceEvent(*this, Info, event, changed, [] {});
  }
  PView Source = nullptr;
  bool Outcome = true;
  TLinkInfo Info;
};
bool TRelay::Holds(const TView& v, std::uint16_t) { return static_cast<const TRelay&>(v).Outcome; }
const TLinkTag TRelay::Tag{"TRelay", TRelay::Holds};

struct TCycle {
  const char* Name;
  // Builds the cycle; returns the gate whose first state follows A, or nil.
  std::function<PLinkGate(TCycles&)> Wire;
};
void PrintTo(const TCycle& c, std::ostream* os) { *os << c.Name; }

struct TCycleCase : TCycles, ::testing::WithParamInterface<TCycle> {};

TEST_P(TCycleCase, Ends) {
  PLinkGate gate = GetParam().Wire(*this);
  Listen();
  for (std::uint16_t value : {1, 0, 1}) {
    Recorder->Clear();
    SetWord(*A, value);
    // One announcement of A, then a few of the gates and relays in the
    // cycle: a gate does not announce again while its own announcement is
    // delivered.
    EXPECT_GE(Recorder->Sources.size(), 1u);
    EXPECT_LE(Recorder->Sources.size(), 12u);
    if (gate != nullptr) {
      EXPECT_EQ(gate->State1, value != 0);
    }
  }
  Dialog->DrawView();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TCycleCase,
    ::testing::Values(TCycle{"GateFollowingItself",
                             [](TCycles& t) {
                               auto* relay = t.Add(new TRelay);
                               auto* g = t.Add(new TLinkGate(2, 1, t.A, relay));
                               relay->Follow(g);
                               return g;
                             }},
                      TCycle{"GateXoringItselfWithAFollower",
                             [](TCycles& t) {
                               auto* relay = t.Add(new TRelay);
                               auto* g = t.Add(new TLinkGate(3, 1, t.A, relay));
                               t.Add(new TDepButton(TRect(1, 5, 12, 7), "~G~ate", 101, bfNormal, 1,
                                                    1, g));
                               relay->Follow(g);
                               return g;
                             }},
                      TCycle{"TwoGatesFollowingEachOther",
                             [](TCycles& t) {
                               auto* r1 = t.Add(new TRelay);
                               auto* r2 = t.Add(new TRelay);
                               auto* g1 = t.Add(new TLinkGate(1, 1, t.A, r1));
                               auto* g2 = t.Add(new TLinkGate(2, 1, t.A, r2));
                               r1->Follow(g2);
                               r2->Follow(g1);
                               return g1;
                             }},
                      TCycle{"ThreeGatesInARingWithFollowers",
                             [](TCycles& t) {
                               auto* relay = t.Add(new TRelay);
                               auto* g1 = t.Add(new TLinkGate(2, 1, t.A, relay));
                               auto* g2 = t.Add(new TLinkGate(3, 1, g1, t.B));
                               auto* g3 = t.Add(new TLinkGate(1, 1, g2, t.B));
                               t.Add(new TDepInputLine(TRect(1, 5, 12, 6), 8, 1, 1, g3));
                               t.Add(new TDepLabel(TRect(1, 4, 12, 5), "~R~ing", g2));
                               relay->Follow(g3);
                               return g1;
                             }},
                      TCycle{"LabelLinkedToItsOwnDialog",
                             [](TCycles& t) {
                               t.Add(new TDepLabel(TRect(1, 4, 12, 5), "~D~ialog", t.Dialog));
                               return nullptr;
                             }},
                      TCycle{"TwoLabelsLinkedToEachOther",
                             [](TCycles& t) {
                               auto* first =
                                   t.Add(new TDepLabel(TRect(1, 4, 12, 5), "~F~irst", nullptr));
                               auto* second =
                                   t.Add(new TDepLabel(TRect(13, 4, 24, 5), "~S~econd", first));
                               first->Link = second;
                               return nullptr;
                             }},
                      TCycle{"HistoryOnAGateFollowingItself",
                             [](TCycles& t) {
                               auto* relay = t.Add(new TRelay);
                               auto* g = t.Add(new TLinkGate(2, 1, t.A, relay));
                               t.Add(new TDepHistory(TRect(13, 1, 16, 2), g, 1));
                               relay->Follow(g);
                               return g;
                             }}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Views that leave the tree -----------------------------------------------

// A radio-button source S with one follower of each kind, and a dependent
// line L with a label and a history icon attached. S and L sit in the dialog
// itself or in a group inside it; the followers and companions sit in the
// dialog. B is a second source that stays.
struct TGoing : TDialogTest {
  PLinkCheckBoxes B = nullptr;
  PGroup Holder = nullptr;
  PLinkRadioButtons S = nullptr;
  PDepInputLine L = nullptr;
  PDepInputLine Line = nullptr;
  PDepButton Button = nullptr;
  PDepCheckBoxes Checks = nullptr;
  PDepRadioButtons Radios = nullptr;
  PLinkGate Gate = nullptr;
  PDepLabel Label = nullptr;
  PDepHistory History = nullptr;

  void Build(bool inHolder) {
    B = Add(new TLinkCheckBoxes(TRect(1, 1, 12, 2), Items({"~b~"})));
    Holder = Add(new TGroup(TRect(40, 1, 68, 8)));
    S = new TLinkRadioButtons(TRect(0, 0, 12, 2), Items({"~0~", "~1~"}));
    L = new TDepInputLine(TRect(0, 3, 12, 4), 8, 1, 1, B);
    if (inHolder) {
      Holder->Insert(S);
      Holder->Insert(L);
    } else {
      Add(S);
      Add(L);
    }
    Line = Add(new TDepInputLine(TRect(1, 3, 12, 4), 8, 1, 1, S));
    Button = Add(new TDepButton(TRect(1, 5, 12, 7), "~G~o", 101, bfNormal, 1, 1, S));
    Checks = Add(new TDepCheckBoxes(TRect(13, 1, 24, 3), Items({"~x~", "~y~"}), 1, 2, S));
    Radios = Add(new TDepRadioButtons(TRect(13, 4, 24, 6), Items({"~p~", "~q~"}), 1, -2, S));
    Gate = Add(new TLinkGate(2, 1, S, B));
    Label = Add(new TDepLabel(TRect(25, 1, 35, 2), "~L~ine", L));
    History = Add(new TDepHistory(TRect(36, 1, 39, 2), L, 1));
  }
};

struct THowGone {
  const char* Name;
  bool InHolder;
  std::function<void(TGoing&)> Go;
  bool Freed;  // the views are gone for good; otherwise they are freed last
};
void PrintTo(const THowGone& c, std::ostream* os) { *os << c.Name; }

struct TGoingCase : TGoing, ::testing::WithParamInterface<THowGone> {};

TEST_P(TGoingCase, FollowersForgetTheView) {
  const THowGone& c = GetParam();
  Build(c.InHolder);
  SetWord(*S, 1);
  SetWord(*B, 1);
  const bool lineWas = Line->GetState(sfDisabled);
  const bool radioWas = (Radios->EnableMask & 2u) != 0;
  c.Go(*this);
  EXPECT_EQ(Line->Source, nullptr);
  EXPECT_EQ(Button->Source, nullptr);
  EXPECT_EQ(Checks->Source, nullptr);
  EXPECT_EQ(Radios->Source, nullptr);
  EXPECT_EQ(Gate->Source1, nullptr);
  EXPECT_EQ(Gate->Source2, B);  // the other source is kept
  EXPECT_EQ(Label->Link, nullptr);
  EXPECT_EQ(History->Link, nullptr);
  // What reached the freed views before: a transfer into the dependent
  // radio buttons (they ask their source again), announcements of the
  // source that stays (the companions pass them on), and a redraw (the
  // companions read their link's state).
  SetWord(*Radios, 1);
  SetWord(*B, 0);
  SetWord(*B, 1);
  Dialog->DrawView();
  // Followers keep the state they had; the gate still follows B.
  EXPECT_EQ(Line->GetState(sfDisabled), lineWas);
  EXPECT_EQ((Radios->EnableMask & 2u) != 0, radioWas);
  EXPECT_TRUE(Gate->State2);
  if (!c.Freed) {
    if (c.InHolder) {
      delete Holder;
    } else {
      delete S;
      delete L;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TGoingCase,
    ::testing::Values(THowGone{"DeletedFromTheDialog", false,
                               [](TGoing& t) {
                                 delete t.S;
                                 delete t.L;
                               },
                               true},
                      THowGone{"TakenOutThenDeleted", false,
                               [](TGoing& t) {
                                 t.Dialog->Remove(t.S);
                                 t.Dialog->Remove(t.L);
                                 delete t.S;
                                 delete t.L;
                               },
                               true},
                      THowGone{"TakenOutAndKept", false,
                               [](TGoing& t) {
                                 t.Dialog->Remove(t.S);
                                 t.Dialog->Remove(t.L);
                               },
                               false},
                      THowGone{"DeletedFromAGroupInside", true,
                               [](TGoing& t) {
                                 delete t.S;
                                 delete t.L;
                               },
                               true},
                      THowGone{"TheirGroupDeleted", true, [](TGoing& t) { delete t.Holder; }, true},
                      THowGone{"TheirGroupTakenOut", true,
                               [](TGoing& t) { t.Dialog->Remove(t.Holder); }, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A follower in another window hears of it too: the notice goes to the
// whole tree, not only to the group that the view left.
TEST_F(TGoing, FollowersInAnotherWindowForgetItToo) {
  Build(false);
  auto* other = new TDialog(TRect(0, 0, 30, 10), "Other");
  auto* line = new TDepInputLine(TRect(1, 1, 12, 2), 8, 1, 1, S);
  other->Insert(line);
  auto* label = new TDepLabel(TRect(1, 2, 12, 3), "~O~ther", L);
  other->Insert(label);
  TProgram::DeskTop->Insert(other);
  delete S;
  delete L;
  EXPECT_EQ(line->Source, nullptr);
  EXPECT_EQ(label->Link, nullptr);
  Message(other, evBroadcast, cmLinkState, &B->Info);
  TProgram::DeskTop->DrawView();
}

// A dialog taken out of the desktop, as at the end of a modal run, keeps the
// links among its own controls: they are out of the tree with it and hear
// nothing of it.
TEST_F(TGoing, ADialogTakenOutKeepsItsOwnLinks) {
  Build(false);
  TProgram::DeskTop->Remove(Dialog);
  EXPECT_EQ(Line->Source, S);
  EXPECT_EQ(Gate->Source1, S);
  EXPECT_EQ(Label->Link, L);
  SetWord(*S, 1);
  EXPECT_FALSE(Line->GetState(sfDisabled));
  SetWord(*S, 0);
  EXPECT_TRUE(Line->GetState(sfDisabled));
  TProgram::DeskTop->Insert(Dialog);
}

// ---- Announcing only real changes ----------------------------------------

using TChangesOnly = TCycles;

TEST_F(TChangesOnly, AGateAnnouncesEveryTimeByDefaultAndOnlyChangesWhenAsked) {
  // OR over A and B, both clear: Result false. A button follows each gate.
  auto* plain = Add(new TLinkGate(2, 1, A, B));
  auto* quiet = Add(new TLinkGate(2, 1, A, B));
  quiet->AnnounceChangesOnly = true;
  auto* plainButton = Add(new TDepButton(TRect(1, 5, 12, 7), "~P~", 101, bfNormal, 1, 1, plain));
  auto* quietButton = Add(new TDepButton(TRect(13, 5, 24, 7), "~Q~", 101, bfNormal, 1, 1, quiet));
  Listen();
  struct TStep {
    const char* What;
    PLinkCheckBoxes Box;
    std::uint16_t Value;
    bool Result;
    int QuietAnnouncements;
  };
  const TStep steps[] = {
      {"A set to what it was", A, 0, false, 0},
      {"B ticked", B, 1, true, 1},
      {"A ticked as well", A, 1, true, 0},
      {"B cleared, A holds it", B, 0, true, 0},
      {"A cleared", A, 0, false, 1},
      {"A cleared again", A, 0, false, 0},
  };
  auto count = [&](PView gate) {
    return static_cast<int>(std::count(Recorder->Sources.begin(), Recorder->Sources.end(), gate));
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    Recorder->Clear();
    SetWord(*s.Box, s.Value);
    EXPECT_EQ(plain->Result, s.Result);
    EXPECT_EQ(quiet->Result, s.Result);
    EXPECT_EQ(count(plain), 1);
    EXPECT_EQ(count(quiet), s.QuietAnnouncements);
    EXPECT_EQ(plainButton->Active, s.Result);
    EXPECT_EQ(quietButton->Active, s.Result);
  }
}

// A change that nobody heard, because the gate had no owner yet, counts as
// not announced; a follower built before it asks again when it is inserted.
TEST_F(TChangesOnly, AChangeMadeWithoutAnOwnerIsAnnouncedLater) {
  auto* gate = new TLinkGate(2, 1, A, B);
  gate->AnnounceChangesOnly = true;
  auto* line = new TDepInputLine(TRect(1, 5, 12, 6), 8, 1, 1, gate);
  EXPECT_TRUE(line->GetState(sfDisabled));
  A->Value = 1;
  Message(gate, evBroadcast, cmLinkState, &A->Info);  // heard alone, told nobody
  EXPECT_TRUE(gate->Result);
  Add(gate);
  EXPECT_TRUE(line->GetState(sfDisabled));  // out of the group, it heard nothing
  Add(line);
  EXPECT_FALSE(line->GetState(sfDisabled));
  SetWord(*A, 1);
  EXPECT_FALSE(line->GetState(sfDisabled));
}

// The shapes whose cost explodes by default: a ladder of gates (each
// following the two before it) and a chain of gates with a label each. Per
// change of the source, the quiet gates announce once each.
TEST_F(TChangesOnly, LaddersAndChainsCostOneAnnouncementPerGate) {
  constexpr int n = 12;
  for (bool labels : {false, true}) {
    for (bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(labels ? "chain with labels" : "ladder") +
                   (quiet ? ", changes only" : ", by default"));
      auto* group = Add(new TGroup(TRect(0, 0, 1, 1)));
      auto* source = new TLinkCheckBoxes(TRect(0, 0, 1, 1), Items({"s"}));
      group->Insert(source);
      std::vector<PView> gates{source, source};
      for (int i = 0; i < n; ++i) {
        PView a = gates[gates.size() - 1];
        PView b = labels ? a : gates[gates.size() - 2];
        auto* gate = new TLinkGate(1, 1, a, b);
        gate->AnnounceChangesOnly = quiet;
        group->Insert(gate);
        if (labels) group->Insert(new TDepLabel(TRect(0, 0, 1, 1), "g", gate));
        gates.push_back(gate);
      }
      auto* last = new TDepInputLine(TRect(0, 0, 1, 1), 8, 1, 1, gates.back());
      group->Insert(last);
      auto* recorder = new TLinkRecorder;
      group->Insert(recorder);
      for (std::uint16_t value : {1, 0}) {
        recorder->Clear();
        SetWord(*source, value);
        EXPECT_EQ(last->GetState(sfDisabled), value == 0);
        if (quiet) {
          EXPECT_EQ(recorder->Sources.size(), static_cast<std::size_t>(n + 1));
        } else {
          // Exponential in n: 2^n for the chain and about 1.6^n for the
          // ladder, hundreds here against the quiet gates' thirteen.
          EXPECT_GT(recorder->Sources.size(), static_cast<std::size_t>(40 * (n + 1)));
        }
      }
      delete group;
    }
  }
}

}  // namespace

// A follower of the gate changes one of the gate's sources while it hears
// the gate (not a cycle: the gate's Result does not feed that source). The
// followers that heard before the change hear the new Result too.
TEST_F(TChangesOnly, ASourceChangedWhileTheGateIsHeardIsAnnouncedAfterwards) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "changes only" : "by default");
    auto* group = Add(new TGroup(TRect(0, 0, 1, 1)));
    auto* source = new TLinkCheckBoxes(TRect(0, 0, 1, 1), Items({"s"}));
    group->Insert(source);
    auto* gate = new TLinkGate(1, 1, source, source);
    gate->AnnounceChangesOnly = quiet;
    group->Insert(gate);
    // The last inserted hears first: the line before the meddler acts, the
    // radio buttons after.
    auto* after = new TDepRadioButtons(TRect(0, 0, 1, 1), Items({"x"}), 1, 0, gate);
    group->Insert(after);
    auto* meddler = new TLinkRecorder;
    bool armed = true;
    meddler->OnState = [&](const TLinkInfo& info) {
      if (info.Source != gate || !armed) return;
      armed = false;
      SetWord(*source, 0);
    };
    group->Insert(meddler);
    auto* before = new TDepInputLine(TRect(0, 0, 1, 1), 8, 1, 1, gate);
    group->Insert(before);
    SetWord(*source, 1);
    EXPECT_FALSE(gate->Result);
    EXPECT_FALSE(before->Active);
    EXPECT_FALSE(after->Active);
    delete group;
  }
}

// What a gate announced in one group is news to another: moved there, it
// tells the followers that asked it while it was away, whether it heard
// the change while away or learns it from its sources on arrival.
TEST_F(TChangesOnly, AGateMovedToAnotherGroupTellsItsFollowersThere) {
  for (bool heardAway : {true, false}) {
    SCOPED_TRACE(heardAway ? "heard the change while away" : "learns it on arrival");
    SetWord(*A, 0);
    // Outside the dialog's tree: the dialog hears nothing of it, not even
    // that the gate leaves it.
    TGroup away(TRect(0, 0, 1, 1));
    auto* gate = new TLinkGate(2, 1, A, A);
    gate->AnnounceChangesOnly = true;
    away.Insert(gate);
    // Asked the gate once, while A was clear: disabled.
    auto* line = Add(new TDepInputLine(TRect(1, 5, 12, 6), 8, 1, 1, gate));
    EXPECT_TRUE(line->GetState(sfDisabled));
    // A's announcement stays in the dialog; the gate, away, is told alone.
    SetWord(*A, 1);
    if (heardAway) {
      Message(gate, evBroadcast, cmLinkState, &A->Info);
      EXPECT_TRUE(gate->Result);
    }
    EXPECT_TRUE(line->GetState(sfDisabled));
    away.Remove(gate);
    Add(gate);
    EXPECT_TRUE(gate->Result);
    EXPECT_FALSE(line->GetState(sfDisabled));
    Dialog->Remove(line);
    Dialog->Remove(gate);
    delete line;
    delete gate;
  }
}
