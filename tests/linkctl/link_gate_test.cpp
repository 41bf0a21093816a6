// SPDX-License-Identifier: MIT
// The link gate: combination, announcements nested in its sources', queries,
// and its absence from the screen, the focus order and the data record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// Two one-item check-box sources in a plain group; the gate is built per test.
struct TGateGroup : ::testing::Test {
  TGroup Group{TRect(0, 0, 40, 10)};
  PLinkCheckBoxes A = Add(new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"})));
  PLinkCheckBoxes B = Add(new TLinkCheckBoxes(TRect(0, 1, 10, 2), Items({"b"})));
  template <class T>
  T* Add(T* v) {
    Group.Insert(v);
    return v;
  }
};

TEST_F(TGateGroup, CombinesByTheLow16BitsOfOp) {
  struct TCase {
    const char* Name;
    std::int32_t Op;
    bool Results[4];  // for (A, B) = (0,0), (0,1), (1,0), (1,1)
  };
  const TCase cases[] = {
      {"AND", 1, {false, false, false, true}},
      {"OR", 2, {false, true, true, true}},
      {"XOR", 3, {false, true, true, false}},
      {"AND in the low bits, whatever the upper ones", 0x10001, {false, false, false, true}},
      {"XOR with the sign bit set",
       static_cast<std::int32_t>(0x80000003u),
       {false, true, true, false}},
      {"0 combines nothing", 0, {true, true, true, true}},
      {"4 combines nothing", 4, {true, true, true, true}},
      {"0x10000 combines nothing", 0x10000, {true, true, true, true}},
      {"-1 combines nothing", -1, {true, true, true, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetWord(*A, 0);
    SetWord(*B, 0);
    auto* gate = Add(new TLinkGate(c.Op, 1, A, B));
    // The constructor's queries already gave both outcomes.
    EXPECT_FALSE(gate->State1);
    EXPECT_FALSE(gate->State2);
    for (int i : {0, 1, 2, 3, 0}) {
      SetWord(*A, (i & 2) ? 1 : 0);
      SetWord(*B, (i & 1) ? 1 : 0);
      EXPECT_EQ(gate->Result, c.Results[i]) << "A=" << (i >> 1) << " B=" << (i & 1);
      EXPECT_EQ(gate->State1, (i & 2) != 0);
      EXPECT_EQ(gate->State2, (i & 1) != 0);
    }
    Group.Remove(gate);
    delete gate;
  }
}

TEST_F(TGateGroup, TheMatchIsTheLow16BitsOfAuxForBothSources) {
  auto* radios = Add(new TLinkRadioButtons(TRect(0, 2, 10, 5), Items({"0", "1", "2"})));
  // Op XOR (3) would test item 3; Aux's low bits say item 1 and mask 2.
  auto* gate = Add(new TLinkGate(3, 0x70001, A, radios));
  auto* masked = Add(new TLinkGate(3, 0x70002, A, radios));
  SetWord(*radios, 1);
  EXPECT_TRUE(gate->State2);
  SetWord(*radios, 3);
  EXPECT_FALSE(gate->State2);
  SetWord(*A, 2);
  EXPECT_FALSE(gate->State1);  // mask 1 misses bit 1
  EXPECT_TRUE(masked->State1);
}

TEST_F(TGateGroup, TheSameViewAsBothSourcesGivesEqualStates) {
  const bool expectedWhenTicked[] = {true, true, false};  // AND, OR, XOR
  for (std::int32_t op : {1, 2, 3}) {
    SCOPED_TRACE(op);
    auto* gate = Add(new TLinkGate(op, 1, A, A));
    for (std::uint16_t v : {1, 0}) {
      SetWord(*A, v);
      EXPECT_EQ(gate->State1, v == 1);
      EXPECT_EQ(gate->State2, v == 1);
      EXPECT_EQ(gate->Result, v == 1 && expectedWhenTicked[op - 1]);
    }
    Group.Remove(gate);
    delete gate;
  }
}

TEST_F(TGateGroup, ANilSourceStaysTrueForGood) {
  struct TCase {
    std::int32_t Op;
    bool WhenTicked, WhenClear;
  };
  const TCase cases[] = {{1, true, false}, {2, true, true}, {3, false, true}};
  for (const TCase& c : cases) {
    for (bool nilFirst : {true, false}) {
      SCOPED_TRACE(std::to_string(c.Op) + (nilFirst ? " nil first" : " nil second"));
      auto* gate =
          Add(nilFirst ? new TLinkGate(c.Op, 1, nullptr, A) : new TLinkGate(c.Op, 1, A, nullptr));
      for (std::uint16_t v : {1, 0, 1}) {
        SetWord(*A, v);
        EXPECT_EQ(gate->Result, v == 1 ? c.WhenTicked : c.WhenClear);
        EXPECT_TRUE(nilFirst ? gate->State1 : gate->State2);
      }
      Group.Remove(gate);
      delete gate;
    }
  }
}

TEST_F(TGateGroup, AnnouncesAfterEveryAnnouncementOfItsSourcesAndPassesThemOn) {
  auto* back = Add(new TLinkRecorder);
  auto* other = Add(new TLinkCheckBoxes(TRect(0, 3, 10, 4), Items({"c"})));
  auto* gate = Add(new TLinkGate(4, 1, A, B));  // combines nothing, announces still
  auto* front = Add(new TLinkRecorder);
  back->Clear();  // the insertions of other and of the gate were announced
  SetWord(*A, 1);
  SetWord(*A, 1);      // unchanged
  SetWord(*B, 0);      // unchanged outcome
  SetWord(*other, 1);  // not followed: ignored, and still delivered past the gate
  const std::vector<PView> expectedFront{A, gate, A, gate, B, gate, other};
  // The back recorder has each gate announcement before the source's own,
  // which is delivered to it only once the nested one has ended.
  const std::vector<PView> expectedBack{gate, A, gate, A, gate, B, other};
  EXPECT_EQ(front->Sources, expectedFront);
  EXPECT_EQ(back->Sources, expectedBack);
  EXPECT_TRUE(gate->Result);
}

TEST_F(TGateGroup, GatesFollowGatesWithinOneDelivery) {
  auto* back = Add(new TLinkRecorder);
  auto* c = Add(new TLinkCheckBoxes(TRect(0, 3, 10, 4), Items({"c"})));
  auto* g1 = Add(new TLinkGate(3, 1, A, B));   // A XOR B
  auto* g2 = Add(new TLinkGate(1, 1, g1, c));  // (A XOR B) AND C
  auto* dep = Add(new TDepInputLine(TRect(0, 5, 10, 6), 10, 1, 1, g2));
  // What the back recorder sees of the outer announcement of A.
  bool g2AtA = false, depEnabledAtA = false;
  back->OnState = [&](const TLinkInfo& info) {
    if (info.Source != A) return;
    g2AtA = g2->Result;
    depEnabledAtA = !dep->GetState(sfDisabled);
  };
  SetWord(*c, 1);
  back->Clear();
  EXPECT_TRUE(dep->GetState(sfDisabled));
  SetWord(*A, 1);
  EXPECT_EQ(back->Sources, (std::vector<PView>{g2, g1, A}));
  EXPECT_TRUE(g2AtA);
  EXPECT_TRUE(depEnabledAtA);
  SetWord(*B, 1);
  EXPECT_FALSE(g2->Result);
  EXPECT_TRUE(dep->GetState(sfDisabled));

  // A longer chain nests one level per gate and ends in the right state.
  PView last = A;
  std::vector<PLinkGate> chain;
  for (int i = 0; i < 20; ++i) {
    chain.push_back(Add(new TLinkGate(1, 1, last, last)));
    last = chain.back();
  }
  for (std::uint16_t v : {0, 1, 0}) {
    SetWord(*A, v);
    EXPECT_EQ(chain.back()->Result, v == 1);
  }
}

// A stand-in source that logs the queries it gets and answers them with a
// record of a kind no evaluator knows.
class TQueryLog : public TView {
 public:
  TQueryLog(std::vector<std::string>& log, std::string name)
      : TView(TRect(0, 0, 0, 0)), Log(log), Name(std::move(name)) {
    Info.Kind = &Foreign;
    Info.Source = this;
  }
  void HandleEvent(TEvent& event) override {
    if (event.What != evBroadcast || event.Command != cmLinkQuery) return;
    Log.push_back(Name);
    Message(static_cast<PView>(event.InfoPtr), evBroadcast, cmLinkState, &Info);
    ClearEvent(event);
  }
  static inline const TLinkTag Foreign{"foreign"};
  std::vector<std::string>& Log;
  std::string Name;
  TLinkInfo Info;
};

TEST(TLinkGate, AsksSource1ThenSource2AndKeepsTrueForUnknownKinds) {
  std::vector<std::string> log;
  TQueryLog one(log, "one"), two(log, "two");
  TLinkGate gate(1, 1, &one, &two);
  EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(gate.State1);
  EXPECT_TRUE(gate.State2);
  EXPECT_TRUE(gate.Result);
  // A view that is no source answers nothing.
  TInputLine plain(TRect(0, 0, 5, 1), 5);
  TLinkGate deaf(2, 1, &plain, &plain);
  EXPECT_TRUE(deaf.State1 && deaf.State2 && deaf.Result);
}

TEST_F(TGateGroup, AnswersQueriesWithItsCurrentResultAndClearsThem) {
  auto* gate = Add(new TLinkGate(1, 1, A, B));
  auto* rec = Add(new TLinkRecorder);
  TLinkRecorder asker;
  bool seen = true;
  asker.OnState = [&](const TLinkInfo& info) {
    EXPECT_EQ(&info, &gate->Info);
    seen = static_cast<const TLinkGate*>(info.Source)->Result;
  };
  EXPECT_EQ(Message(gate, evBroadcast, cmLinkQuery, static_cast<PView>(&asker)),
            static_cast<void*>(static_cast<PView>(gate)));
  EXPECT_FALSE(seen);
  EXPECT_EQ(asker.Infos.size(), 1u);
  EXPECT_EQ(Message(gate, evBroadcast, cmLinkQuery, nullptr),
            static_cast<void*>(static_cast<PView>(gate)));
  EXPECT_TRUE(rec->Sources.empty());  // neither answer went to the owner
}

TEST(TLinkGate, ASourceInAnotherGroupIsHeardOnlyThroughTheQuery) {
  TGroup sourceGroup(TRect(0, 0, 20, 5));
  TGroup gateGroup(TRect(0, 0, 20, 5));
  auto* a = new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"}));
  sourceGroup.Insert(a);
  SetWord(*a, 1);
  auto* gate = new TLinkGate(2, 1, a, nullptr);
  gateGroup.Insert(gate);
  EXPECT_TRUE(gate->State1);
  SetWord(*a, 0);
  EXPECT_TRUE(gate->State1);
  // Likewise a follower of the gate held by another group hears it only
  // through its own query.
  auto* follower = new TDepInputLine(TRect(0, 1, 10, 2), 10, 0, 1, gate);
  sourceGroup.Insert(follower);
  EXPECT_TRUE(follower->Active);
  gate->Result = false;
  Message(&gateGroup, evBroadcast, cmLinkState, &gate->Info);
  EXPECT_TRUE(follower->Active);
}

// The gate inside a dialog on a running program, between two lines.
struct TGateInDialog : TDialogTest {};

TEST_F(TGateInDialog, TakesNoCellNoFocusNoKeysAndNoPartOfTheRecord) {
  auto* first = Add(new TInputLine(TRect(2, 2, 20, 3), 10));
  auto* a = Add(new TLinkCheckBoxes(TRect(2, 4, 20, 5), Items({"a"})));
  auto* gate = Add(new TLinkGate(1, 1, a, a));
  auto* second = Add(new TInputLine(TRect(2, 6, 20, 7), 10));
  EXPECT_TRUE(gate->GetBounds().Empty());
  EXPECT_TRUE(gate->GetState(sfDisabled));
  EXPECT_EQ(gate->EventMask & evBroadcast, evBroadcast);
  EXPECT_EQ(gate->DataSize(), 0u);
  EXPECT_EQ(Dialog->DataSize(), first->DataSize() + a->DataSize() + second->DataSize());

  std::vector<PView> focus;
  first->Focus();
  for (int i = 0; i < 3; ++i) {
    Key(kbTab);
    Check([&] { focus.push_back(Dialog->Current); });
  }
  Key('x');  // typed into the first line again, never into the gate
  Run();
  EXPECT_EQ(focus, (std::vector<PView>{a, second, first}));
  EXPECT_STREQ(first->Data, "x");
  EXPECT_STREQ(gate->Data, "");

  char rec[8] = "record";
  gate->GetData(rec);
  gate->SetData(rec);
  EXPECT_STREQ(rec, "record");
  EXPECT_STREQ(gate->Data, "");
  EXPECT_FALSE(gate->Result);  // the box is clear
}

}  // namespace
