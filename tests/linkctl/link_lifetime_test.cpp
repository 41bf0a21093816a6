// SPDX-License-Identifier: MIT
// Links over the life of their controls: a text chosen from the history
// list is announced; a view destroyed by a follower while an announcement
// runs is never touched again; a follower put back into a dialog catches
// up, and so do the followers of a source put back; a gate's Result with
// nil sources.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "linkctl/extend.h"
#include "tests/linkctl/link_fixture.h"
#include "tv/controls/history_window.h"

namespace {

using namespace tv;
using namespace linktest;

// ---- The history list --------------------------------------------------------

// The line gets a text from the list: its followers learn of it at once.
struct TPicked : TDialogTest {
  void TearDown() override {
    TDialogTest::TearDown();
    ClearHistory();
  }
  // Opens the icon's list with Down and takes its first entry.
  void Pick(PInputLine line) {
    Check([line] { line->Focus(); });
    Key(kbDown);
    Key(kbEnter);
  }
};

TEST_F(TPicked, AChosenEntryIsAnnouncedByEveryKindOfLinkedLine) {
  struct TCase {
    const char* Name;
    std::function<PInputLine(TPicked& t)> Make;
  };
  const TCase cases[] = {
      {"TLinkInputLine",
       [](TPicked& t) { return t.Add(new TLinkInputLine(TRect(1, 1, 20, 2), 20)); }},
      {"TChainInputLine",
       [](TPicked& t) {
         return t.Add(new TChainInputLine(TRect(1, 1, 20, 2), 20, TMatch::Filled(),
                                          TEnabled::WhileHolds, nullptr));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearHistory();
    HistoryAdd(2, "picked");
    PInputLine line = c.Make(*this);
    Add(new TDepHistory(TRect(20, 1, 23, 2), line, 2));
    auto* ok = Add(new TDepButton(TRect(30, 1, 40, 3), "~O~K", cmOK, bfNormal, TMatch::Filled(),
                                  TEnabled::WhileHolds, line));
    EXPECT_FALSE(ok->Active);
    Pick(line);
    bool active = false;
    std::string text;
    Check([&] {
      active = ok->Active;
      text = line->Data;
    });
    Run();
    EXPECT_EQ(text, "picked");
    EXPECT_TRUE(active);
    EXPECT_FALSE(ok->GetState(sfDisabled));
    while (Dialog->Count() > 0) delete Dialog->First();
  }
}

// The line goes while its list is open: the chosen entry goes nowhere.
TEST_F(TPicked, ALineDestroyedWhileItsListIsOpenGetsNothing) {
  HistoryAdd(2, "picked");
  auto* line = Add(new TLinkInputLine(TRect(1, 1, 20, 2), 20));
  auto* icon = Add(new TDepHistory(TRect(20, 1, 23, 2), line, 2));
  Check([line] { line->Focus(); });
  Key(kbDown);
  bool gone = false;
  // Runs inside the window's modal run, before the Enter that chooses.
  Check([&] {
    delete line;
    gone = icon->Link == nullptr;
  });
  Key(kbEnter);
  Run();
  EXPECT_TRUE(gone);
  EXPECT_EQ(icon->Link, nullptr);
}

// ---- Views destroyed during an announcement -----------------------------------

// A line that, on the first cmLinkState of Trigger it is handed, destroys
// Victim. As an input line it can be the link of a label or history icon.
class TDestroyer : public TInputLine {
 public:
  TDestroyer() : TInputLine(TRect(0, 10, 5, 11), 8) { EventMask |= evBroadcast; }
  void HandleEvent(TEvent& event) override {
    TInputLine::HandleEvent(event);
    const TLinkInfo* info = LinkState(event);
    if (Victim == nullptr || info == nullptr || info->Source != Trigger) return;
    PView victim = Victim;
    Victim = nullptr;
    delete victim;
  }
  PView Trigger = nullptr;
  PView Victim = nullptr;
};

struct TDestroyed : ::testing::Test {
  TGroup Group{TRect(0, 0, 60, 20)};
  template <class T>
  T* Add(T* view) {
    Group.Insert(view);
    return view;
  }
};

// Each case builds the group back to front (the last added hears first),
// with a recorder behind everything: what reaches it after the destruction
// must not be the freed record.
TEST_F(TDestroyed, NothingOfAViewDestroyedWhileItsAnnouncementRunsIsTouchedAgain) {
  struct TBuilt {
    PLinkCheckBoxes Source;
    TDestroyer* Destroyer;
    PView Victim;
  };
  struct TCase {
    const char* Name;
    std::function<TBuilt(TDestroyed& t, PLinkCheckBoxes source)> Build;
  };
  const TCase cases[] = {
      {"a follower destroys the source",
       [](TDestroyed& t, PLinkCheckBoxes s) {
         auto* d = t.Add(new TDestroyer);
         return TBuilt{s, d, s};
       }},
      // The label hands the announcement to its link, which destroys it.
      {"the label's link destroys the label",
       [](TDestroyed& t, PLinkCheckBoxes s) {
         auto* d = t.Add(new TDestroyer);
         auto* label = t.Add(new TDepLabel(TRect(0, 5, 8, 6), "~L~abel", d));
         return TBuilt{s, d, label};
       }},
      {"the label's link destroys the source",
       [](TDestroyed& t, PLinkCheckBoxes s) {
         auto* d = t.Add(new TDestroyer);
         t.Add(new TDepLabel(TRect(0, 5, 8, 6), "~L~abel", d));
         return TBuilt{s, d, s};
       }},
      {"the history icon's line destroys the icon",
       [](TDestroyed& t, PLinkCheckBoxes s) {
         auto* d = t.Add(new TDestroyer);
         auto* icon = t.Add(new TDepHistory(TRect(5, 10, 8, 11), d, 3));
         return TBuilt{s, d, icon};
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* recorder = Add(new TLinkRecorder);
    auto* behind = Add(new TDepInputLine(TRect(0, 2, 10, 3), 8, 1, 1, nullptr));
    auto* source = Add(new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"})));
    auto* follower = Add(new TDepInputLine(TRect(0, 3, 10, 4), 8, 1, 1, source));
    const TBuilt b = c.Build(*this, source);
    b.Destroyer->Trigger = source;
    b.Destroyer->Victim = b.Victim;
    recorder->Clear();
    SetWord(*source, 1);
    EXPECT_EQ(b.Destroyer->Victim, nullptr) << "nothing was destroyed";
    if (b.Victim == source) {
      // The recorder behind found no record: the freed one is not handed on.
      EXPECT_TRUE(recorder->Sources.empty());
      EXPECT_EQ(follower->Source.Get(), nullptr);
    } else {
      EXPECT_EQ(recorder->Sources, (std::vector<PView>{source}));
      EXPECT_TRUE(follower->Active);
    }
    // The group goes on as before, the view behind included.
    Message(&Group, evBroadcast, cmRecordHistory, nullptr);
    EXPECT_EQ(behind->Owner, &Group);
    while (Group.Count() > 0) delete Group.First();
  }
}

// A gate's follower destroys the gate while the gate forwards the source's
// announcement, or the source itself (a follower of a follower).
TEST_F(TDestroyed, AGateOrItsSourceDestroyedByTheGatesFollowerIsLeftAlone) {
  for (bool gateGoes : {true, false}) {
    SCOPED_TRACE(gateGoes ? "the gate goes" : "the source goes");
    auto* recorder = Add(new TLinkRecorder);
    auto* source = Add(new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"})));
    auto* gate = Add(new TLinkGate(TLinkOp::And, TMatch::AnyOf({0}), source, source));
    auto* destroyer = Add(new TDestroyer);
    auto* onGate = Add(new TDepButton(TRect(0, 4, 10, 6), "g", cmOK, bfNormal, TMatch::Holds(),
                                      TEnabled::WhileHolds, gate));
    destroyer->Trigger = gate;
    destroyer->Victim = gateGoes ? static_cast<PView>(gate) : source;
    recorder->Clear();
    SetWord(*source, 1);
    EXPECT_EQ(destroyer->Victim, nullptr);
    if (gateGoes) {
      // The source's own announcement still reaches the recorder.
      EXPECT_EQ(recorder->Sources, (std::vector<PView>{source}));
      EXPECT_EQ(onGate->Source.Get(), nullptr);
    } else {
      EXPECT_EQ(recorder->Sources, (std::vector<PView>{gate}));
      EXPECT_EQ(gate->Source1.Get(), nullptr);
      EXPECT_EQ(gate->Source2.Get(), nullptr);
    }
    while (Group.Count() > 0) delete Group.First();
  }
}

// A companion in one group, its link in another that destroys it: no
// cmViewRemoved reaches the companion, which forgets the link all the same.
TEST_F(TDestroyed, ACompanionForgetsALinkDestroyedInAnotherTree) {
  TGroup elsewhere(TRect(0, 0, 40, 10));
  auto* line = new TInputLine(TRect(0, 0, 10, 1), 8);
  elsewhere.Insert(line);
  auto* label = Add(new TDepLabel(TRect(0, 5, 8, 6), "~L~abel", line));
  auto* icon = Add(new TDepHistory(TRect(10, 5, 13, 6), line, 3));
  auto* source = Add(new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"})));
  delete line;
  EXPECT_EQ(label->Link, nullptr);
  EXPECT_EQ(icon->Link, nullptr);
  SetWord(*source, 1);  // both hear it and forward nothing
  while (Group.Count() > 0) delete Group.First();
}

// ---- Taken out and put back ---------------------------------------------------

struct TFollowerCase {
  const char* Name;
  // Builds a follower of source.
  std::function<PView(PLinkCheckBoxes source)> Make;
  // Whether its outcome says the condition (item 0 ticked) holds.
  std::function<bool(PView)> Holds;
  // The source it follows now (the gate: its first).
  std::function<PView(PView)> Source;
};

template <class T>
PView SourceOf(PView v) {
  return static_cast<T*>(v)->Source;
}

std::vector<TFollowerCase> FollowerCases() {
  const TRect r(0, 5, 20, 7);
  return {
      {"TDepInputLine",
       [r](PLinkCheckBoxes s) {
         return new TDepInputLine(r, 8, TMatch::AnyOf({0}), TEnabled::WhileHolds, s);
       },
       [](PView v) { return static_cast<PDepInputLine>(v)->Active; }, SourceOf<TDepInputLine>},
      {"TDepButton",
       [r](PLinkCheckBoxes s) {
         return new TDepButton(r, "b", cmOK, bfNormal, TMatch::AnyOf({0}), TEnabled::WhileHolds, s);
       },
       [](PView v) { return static_cast<PDepButton>(v)->Active; }, SourceOf<TDepButton>},
      {"TDepCheckBoxes",
       [r](PLinkCheckBoxes s) {
         return new TDepCheckBoxes(r, Items({"x"}), TMatch::AnyOf({0}), TItems{0},
                                   TEnabled::WhileHolds, s);
       },
       [](PView v) { return static_cast<PDepCheckBoxes>(v)->Active; }, SourceOf<TDepCheckBoxes>},
      {"TDepRadioButtons",
       [r](PLinkCheckBoxes s) {
         return new TDepRadioButtons(r, Items({"x"}), TMatch::AnyOf({0}), TItems{0},
                                     TEnabled::WhileHolds, s);
       },
       [](PView v) { return static_cast<PDepRadioButtons>(v)->Active; },
       SourceOf<TDepRadioButtons>},
      {"TChainInputLine",
       [r](PLinkCheckBoxes s) {
         return new TChainInputLine(r, 8, TMatch::AnyOf({0}), TEnabled::WhileHolds, s);
       },
       [](PView v) { return static_cast<PChainInputLine>(v)->Active; }, SourceOf<TChainInputLine>},
      {"TChainCheckBoxes",
       [r](PLinkCheckBoxes s) {
         return new TChainCheckBoxes(r, Items({"x"}), TMatch::AnyOf({0}), TItems{0},
                                     TEnabled::WhileHolds, s);
       },
       [](PView v) { return static_cast<PChainCheckBoxes>(v)->Active; },
       SourceOf<TChainCheckBoxes>},
      {"TChainRadioButtons",
       [r](PLinkCheckBoxes s) {
         return new TChainRadioButtons(r, Items({"x"}), TMatch::AnyOf({0}), TItems{0},
                                       TEnabled::WhileHolds, s);
       },
       [](PView v) { return static_cast<PChainRadioButtons>(v)->Active; },
       SourceOf<TChainRadioButtons>},
      {"TLinkGate",
       [](PLinkCheckBoxes s) { return new TLinkGate(TLinkOp::Or, TMatch::AnyOf({0}), s, s); },
       [](PView v) { return static_cast<PLinkGate>(v)->Result; },
       [](PView v) { return static_cast<PView>(static_cast<PLinkGate>(v)->Source1); }},
  };
}

TEST(TPutBack, AFollowerPutBackAsksItsSourceAgain) {
  for (const TFollowerCase& c : FollowerCases()) {
    SCOPED_TRACE(c.Name);
    TGroup dialog(TRect(0, 0, 40, 10));
    auto* source = new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"}));
    dialog.Insert(source);
    PView follower = c.Make(source);
    dialog.Insert(follower);
    for (std::uint16_t v : {1, 0, 1}) {
      dialog.Remove(follower);
      SetWord(*source, v);  // announced while the follower is away
      dialog.Insert(follower);
      EXPECT_EQ(c.Holds(follower), v == 1) << "value " << v;
    }
  }
}

// A source from outside the dialog (its followers there were built on
// its answers) tells them what changed since, once it is inserted.
TEST(TPutBack, ASourceInsertedTellsTheFollowersThere) {
  for (const TFollowerCase& c : FollowerCases()) {
    SCOPED_TRACE(c.Name);
    TGroup dialog(TRect(0, 0, 40, 10)), other(TRect(0, 0, 40, 10));
    auto* source = new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"}));
    other.Insert(source);
    PView follower = c.Make(source);
    dialog.Insert(follower);
    other.Remove(source);  // heard in other's tree only
    SetWord(*source, 1);   // told nobody: it has no owner
    EXPECT_FALSE(c.Holds(follower));
    dialog.Insert(source);
    EXPECT_TRUE(c.Holds(follower));
  }
}

// A follower whose source is in another group, or was destroyed there
// while the follower was away, is put back without harm.
TEST(TPutBack, ASourceElsewhereOrGoneDoesNoHarm) {
  for (const TFollowerCase& c : FollowerCases()) {
    SCOPED_TRACE(c.Name);
    TGroup dialog(TRect(0, 0, 40, 10)), other(TRect(0, 0, 40, 10));
    auto* source = new TLinkCheckBoxes(TRect(0, 0, 10, 1), Items({"a"}));
    other.Insert(source);
    PView follower = c.Make(source);
    dialog.Insert(follower);
    // Elsewhere: asked straight, it still answers.
    dialog.Remove(follower);
    SetWord(*source, 1);
    dialog.Insert(follower);
    EXPECT_TRUE(c.Holds(follower));
    // Gone while the follower was away: no cmViewRemoved reached it.
    dialog.Remove(follower);
    delete source;
    EXPECT_EQ(c.Source(follower), nullptr);
    dialog.Insert(follower);
    EXPECT_TRUE(c.Holds(follower));  // the state stays as it was
  }
}

// ---- Gates without sources --------------------------------------------------

TEST(TGateNil, ResultIsTheOpOnTwoHoldingStatesFromTheStart) {
  struct TCase {
    TLinkOp Op;
    bool Result;
  };
  for (const TCase& c :
       {TCase{TLinkOp::And, true}, TCase{TLinkOp::Or, true}, TCase{TLinkOp::Xor, false}}) {
    SCOPED_TRACE(static_cast<int>(c.Op));
    TLinkGate gate(c.Op, TMatch::Holds(), nullptr, nullptr);
    EXPECT_TRUE(gate.State1);
    EXPECT_TRUE(gate.State2);
    EXPECT_EQ(gate.Result, c.Result);
    // A follower built on it sees the same.
    TDepButton button(TRect(0, 0, 5, 2), "b", cmOK, bfNormal, TMatch::Holds(), TEnabled::WhileHolds,
                      &gate);
    EXPECT_EQ(button.Active, c.Result);
  }
}

}  // namespace
