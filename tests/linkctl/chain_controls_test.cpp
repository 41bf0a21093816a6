// SPDX-License-Identifier: MIT
// Chain controls: followers that are sources as well, so that a follower
// can follow a follower; what their followers see while they are disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

constexpr std::uint16_t cmPress = 200;

// The wish that started it: a check box enables a name line, and the line's
// text enables OK.
struct TChainDialog : TDialogTest {
  PLinkCheckBoxes Agree = nullptr;
  PChainInputLine Name = nullptr;
  PDepButton Ok = nullptr;
  TLinkRecorder* Recorder = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    TView::EnableCommand(cmPress);
    Agree = Add(new TLinkCheckBoxes(TRect(2, 2, 20, 3), Items({"~a~gree"})));
    Name = Add(new TChainInputLine(TRect(2, 4, 20, 5), 20, TMatch::AnyOf({0}), TEnabled::WhileHolds,
                                   Agree));
    Ok = Add(new TDepButton(TRect(2, 6, 12, 8), "~O~K", cmPress, bfDefault, TMatch::Filled(),
                            TEnabled::WhileHolds, Name));
    Recorder = Add(new TLinkRecorder);
  }
  bool On(PView v) const { return !v->GetState(sfDisabled); }
};

struct TDisabledCase {
  const char* Name;
  TWhileDisabled Mode;
  bool OkWhileNameIsOff;  // the box cleared again, the name still typed in
};
void PrintTo(const TDisabledCase& c, std::ostream* os) { *os << c.Name; }

struct TChainDisabled : TChainDialog, ::testing::WithParamInterface<TDisabledCase> {};

// Clicks and keys through the program's own event loop.
TEST_P(TChainDisabled, WhatFollowersOfADisabledLineSee) {
  Name->SetWhileDisabled(GetParam().Mode);
  std::vector<std::string> steps;
  auto step = [&](const char* what) {
    Check([&, what] {
      steps.push_back(std::string(what) + ": name " + (On(Name) ? "on" : "off") + ", OK " +
                      (On(Ok) ? "on" : "off"));
    });
  };
  step("start");
  Click(Agree, 3, 0);
  step("ticked");
  Click(Name, 1, 0);
  Type("Anna");
  step("typed");
  Click(Agree, 3, 0);
  step("cleared");
  Click(Agree, 3, 0);
  step("ticked again");
  Run();
  const std::string ok = GetParam().OkWhileNameIsOff ? "on" : "off";
  EXPECT_EQ(steps, (std::vector<std::string>{"start: name off, OK off", "ticked: name on, OK off",
                                             "typed: name on, OK on", "cleared: name off, OK " + ok,
                                             "ticked again: name on, OK on"}));
  EXPECT_STREQ(Name->Data, "Anna");  // the text stays in the disabled line
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TChainDisabled,
    ::testing::Values(TDisabledCase{"ConditionFails", TWhileDisabled::Fails, false},
                      TDisabledCase{"ValueCounts", TWhileDisabled::ValueCounts, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TChainDialog, FailsIsTheDefaultAndSwitchingTheModeIsAnnounced) {
  EXPECT_EQ(Name->WhileDisabled, TWhileDisabled::Fails);
  SetWord(*Agree, 1);
  SetText(*Name, "Anna");
  SetWord(*Agree, 0);
  EXPECT_FALSE(Ok->Active);
  Recorder->Clear();
  Name->SetWhileDisabled(TWhileDisabled::ValueCounts);
  EXPECT_EQ(Recorder->Sources, (std::vector<PView>{Name}));
  EXPECT_TRUE(Ok->Active);
  // A follower built now learns the same by its query.
  auto* later = Add(new TDepButton(TRect(14, 6, 24, 8), "~L~ater", cmPress, bfNormal,
                                   TMatch::Filled(), TEnabled::WhileHolds, Name));
  EXPECT_TRUE(later->Active);
  Name->SetWhileDisabled(TWhileDisabled::Fails);
  EXPECT_FALSE(Ok->Active);
  EXPECT_FALSE(later->Active);
}

// The chain announces its own record at the end of the event that changed
// it, and a switch by its source within the source's announcement.
TEST_F(TChainDialog, AnnouncesChangesOfItsTextAndOfItsEnabledState) {
  SetWord(*Agree, 1);  // switches the line on: the box's announcement, then the line's
  EXPECT_EQ(Recorder->Sources, (std::vector<PView>{Agree, Name}));
  Recorder->Clear();
  SetWord(*Agree, 1);  // nothing switched: the box's alone
  EXPECT_EQ(Recorder->Sources, (std::vector<PView>{Agree}));

  Recorder->Clear();
  Name->Focus();
  std::vector<std::size_t> counts;
  for (std::uint16_t k : {std::uint16_t{'x'}, kbLeft, std::uint16_t{'X'}, kbBack}) {
    Key(k);
    Check([&] {
      counts.push_back(Recorder->Sources.size());
      Recorder->Clear();
    });
  }
  Run();
  // A letter, a cursor move (nothing), another letter, a deletion.
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 0, 1, 1}));

  // SetData announces, changed or not; a query is answered to the asker alone.
  Recorder->Clear();
  SetText(*Name, "x");
  SetText(*Name, "x");
  EXPECT_EQ(Recorder->Sources, (std::vector<PView>{Name, Name}));
  Recorder->Clear();
  TLinkRecorder asker;
  EXPECT_EQ(Message(Name, evBroadcast, cmLinkQuery, static_cast<PView>(&asker)),
            static_cast<void*>(static_cast<PView>(Name)));
  EXPECT_EQ(asker.Infos, (std::vector<const TLinkInfo*>{&Name->Info}));
  EXPECT_TRUE(Recorder->Sources.empty());
}

// A line put back into its dialog announces the text it holds then, once,
// and records it as announced: a text changed while it was out and typed
// back as it was before it left is a change, and is announced. (A line with no
// source, whose question on insertion nobody answers, put back behind the
// current view, so that no change of the focus reaches it first.)
TEST_F(TChainDialog, ALinePutBackRecordsTheTextItAnnouncedThen) {
  auto* line = Add(new TChainInputLine(TRect(22, 4, 40, 5), 20, TMatch::Filled(),
                                       TEnabled::WhileHolds, nullptr));
  SetText(*line, "a");
  Dialog->Remove(line);
  line->SetText("");
  Recorder->Clear();
  Dialog->InsertBefore(line, nullptr);
  EXPECT_EQ(Recorder->Sources, (std::vector<PView>{line}));
  line->Focus();
  Recorder->Clear();
  TEvent key;
  key.SetKey('a');
  line->HandleEvent(key);
  ASSERT_STREQ(line->Data, "a");
  EXPECT_EQ(Recorder->Sources, (std::vector<PView>{line}));
}

// A chain of chains: box -> line -> line -> button, each link a few words.
TEST_F(TChainDialog, AFollowerOfAFollowerOfAFollower) {
  auto* second = Add(
      new TChainInputLine(TRect(22, 4, 40, 5), 20, TMatch::Filled(), TEnabled::WhileHolds, Name));
  auto* send = Add(new TDepButton(TRect(22, 6, 32, 8), "~S~end", cmPress, bfNormal,
                                  TMatch::Filled(), TEnabled::WhileHolds, second));
  EXPECT_FALSE(On(second));
  SetWord(*Agree, 1);
  SetText(*Name, "Anna");
  EXPECT_TRUE(On(second));
  EXPECT_FALSE(send->Active);
  SetText(*second, "hello");
  EXPECT_TRUE(send->Active);
  // The box cleared: the first line goes off, so the second one does, and
  // the button after it, all within the box's one announcement.
  SetWord(*Agree, 0);
  EXPECT_FALSE(On(second));
  EXPECT_FALSE(send->Active);
}

// Clusters: a disabled item counts as not chosen (Fails), or its mark
// counts as it stands (ValueCounts).
struct TClusterCase {
  const char* Name;
  bool Radio;  // TChainRadioButtons, else TChainCheckBoxes
  TWhileDisabled Mode;
  bool FollowerWhileItemIsOff;
};
void PrintTo(const TClusterCase& c, std::ostream* os) { *os << c.Name; }

struct TChainClusters : TDialogTest, ::testing::WithParamInterface<TClusterCase> {};

TEST_P(TChainClusters, ADisabledItemCountsAsTheModeSays) {
  const TClusterCase& c = GetParam();
  auto* mode = Add(new TLinkRadioButtons(TRect(2, 2, 20, 5), Items({"~o~ff", "~o~n"})));
  // Item 2 of the chain cluster is enabled while "on" is chosen; the
  // button follows item 2 of the chain cluster.
  PView chain = nullptr;
  TCluster* cluster = nullptr;
  if (c.Radio) {
    auto* r = Add(new TChainRadioButtons(TRect(22, 2, 40, 5), Items({"a", "b", "c"}),
                                         TMatch::Item(1), TItems{2}, TEnabled::WhileHolds, mode));
    r->SetWhileDisabled(c.Mode);
    chain = r;
    cluster = r;
  } else {
    auto* b = Add(new TChainCheckBoxes(TRect(22, 2, 40, 5), Items({"a", "b", "c"}), TMatch::Item(1),
                                       TItems{2}, TEnabled::WhileHolds, mode));
    b->SetWhileDisabled(c.Mode);
    chain = b;
    cluster = b;
  }
  const TMatch itemTwo = c.Radio ? TMatch::Item(2) : TMatch::AnyOf({2});
  auto* button = Add(new TDepButton(TRect(2, 8, 12, 10), "~G~o", cmPress, bfNormal, itemTwo,
                                    TEnabled::WhileHolds, chain));
  EXPECT_FALSE(cluster->ButtonState(2));
  SetWord(*mode, 1);
  EXPECT_TRUE(cluster->ButtonState(2));
  SetWord(*cluster, c.Radio ? 2 : 4);  // item 2 chosen or ticked
  EXPECT_TRUE(button->Active);
  SetWord(*mode, 0);  // item 2 goes off, its mark stays
  EXPECT_FALSE(cluster->ButtonState(2));
  EXPECT_EQ(cluster->Value, c.Radio ? 2 : 4);
  EXPECT_EQ(button->Active, c.FollowerWhileItemIsOff);
  SetWord(*mode, 1);
  EXPECT_TRUE(button->Active);
  // The cluster itself disabled by the program: announced at the next event
  // that reaches it, and seen as the mode says.
  cluster->SetState(sfDisabled, true);
  Message(Dialog, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_EQ(button->Active, c.FollowerWhileItemIsOff);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TChainClusters,
    ::testing::Values(
        TClusterCase{"CheckBoxesFail", false, TWhileDisabled::Fails, false},
        TClusterCase{"CheckBoxesValueCounts", false, TWhileDisabled::ValueCounts, true},
        TClusterCase{"RadioButtonsFail", true, TWhileDisabled::Fails, false},
        TClusterCase{"RadioButtonsValueCounts", true, TWhileDisabled::ValueCounts, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Chain clusters as sources: what their followers see, and when they are
// told. The clusters follow no source here, so every item stays enabled.
struct TChainSources : TDialogTest {
  TLinkRecorder* Recorder = nullptr;
  void SetUp() override {
    TDialogTest::SetUp();
    TView::EnableCommand(cmPress);
    Recorder = Add(new TLinkRecorder);
  }
  PChainRadioButtons Radios() {
    return Add(new TChainRadioButtons(TRect(22, 2, 40, 5), Items({"a", "b", "c"}), TMatch::Item(1),
                                      TItems{2}, TEnabled::WhileHolds, nullptr));
  }
  PChainCheckBoxes Boxes() {
    return Add(new TChainCheckBoxes(TRect(22, 2, 40, 5), Items({"a", "b", "c"}), TMatch::Item(1),
                                    TItems{2}, TEnabled::WhileHolds, nullptr));
  }
  PDepButton Follower(PView source, TMatch match) {
    return Add(new TDepButton(TRect(2, 8, 12, 10), "~G~o", cmPress, bfNormal, match,
                              TEnabled::WhileHolds, source));
  }
};

TEST_F(TChainSources, ARadioFollowerIsOnForItsOwnItemAlone) {
  for (TWhileDisabled mode : {TWhileDisabled::Fails, TWhileDisabled::ValueCounts}) {
    SCOPED_TRACE(mode == TWhileDisabled::Fails ? "Fails" : "ValueCounts");
    PChainRadioButtons radios = Radios();
    radios->SetWhileDisabled(mode);
    const PDepButton followers[] = {Follower(radios, TMatch::Item(0)),
                                    Follower(radios, TMatch::Item(1)),
                                    Follower(radios, TMatch::Item(2))};
    for (std::uint16_t value : {0, 1, 2, 1, 0}) {
      SetWord(*radios, value);
      for (int item = 0; item < 3; ++item)
        EXPECT_EQ(followers[item]->Active, item == value) << "value " << value << ", item " << item;
    }
  }
}

// Switching the mode of a disabled cluster is announced there and then, not
// at its next event.
TEST_F(TChainSources, SwitchingTheModeOfADisabledClusterTellsItsFollowersAtOnce) {
  for (bool radio : {false, true}) {
    SCOPED_TRACE(radio ? "radio buttons" : "check boxes");
    TCluster* cluster = nullptr;
    std::function<void(TWhileDisabled)> setMode;
    if (radio) {
      PChainRadioButtons r = Radios();
      setMode = [r](TWhileDisabled m) { r->SetWhileDisabled(m); };
      cluster = r;
    } else {
      PChainCheckBoxes b = Boxes();
      setMode = [b](TWhileDisabled m) { b->SetWhileDisabled(m); };
      cluster = b;
    }
    PDepButton follower = Follower(cluster, radio ? TMatch::Item(1) : TMatch::AnyOf({1}));
    SetWord(*cluster, radio ? 1 : 2);
    EXPECT_TRUE(follower->Active);
    cluster->SetState(sfDisabled, true);
    Message(cluster, evBroadcast, cmCommandSetChanged, nullptr);
    EXPECT_FALSE(follower->Active);
    Recorder->Clear();
    setMode(TWhileDisabled::ValueCounts);
    EXPECT_EQ(Recorder->Sources, (std::vector<PView>{cluster}));
    EXPECT_TRUE(follower->Active);
    setMode(TWhileDisabled::Fails);
    EXPECT_EQ(Recorder->Sources, (std::vector<PView>{cluster, cluster}));
    EXPECT_FALSE(follower->Active);
  }
}

// Once per transfer, changed or not: the control hears its own announcement
// in its dialog and finds nothing new in it.
TEST_F(TChainSources, SetDataAnnouncesTheNewValueOncePerTransfer) {
  auto* line = Add(new TChainInputLine(TRect(2, 12, 20, 13), 20, TMatch::Filled(),
                                       TEnabled::WhileHolds, nullptr));
  const struct {
    const char* Name;
    PView Source;
    TMatch Match;
    std::uint16_t On;  // a value that holds for the match (clusters)
  } cases[] = {
      {"radio buttons", Radios(), TMatch::Item(2), 2},
      {"check boxes", Boxes(), TMatch::AnyOf({2}), 4},
      {"line", line, TMatch::Filled(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // To a value the follower sees, or to one it does not.
    auto set = [&c, line](bool on) {
      if (c.Source == line)
        SetText(*line, on ? "text" : "");
      else
        SetWord(*c.Source, on ? c.On : 0);
    };
    PDepButton follower = Follower(c.Source, c.Match);
    Recorder->Clear();
    set(true);
    EXPECT_EQ(Recorder->Sources, (std::vector<PView>{c.Source}));
    EXPECT_TRUE(follower->Active);
    set(true);  // unchanged, announced all the same
    set(false);
    EXPECT_EQ(Recorder->Sources, (std::vector<PView>{c.Source, c.Source, c.Source}));
    EXPECT_FALSE(follower->Active);
  }
}

// A chain cluster put into a dialog announces there, once, what it holds:
// a follower built while the cluster was out of it learns of a transfer
// made meanwhile, which reached nobody, when the cluster comes in.
TEST_F(TChainSources, AClusterPutIntoTheDialogAnnouncesWhatItHolds) {
  for (const bool radio : {false, true}) {
    SCOPED_TRACE(radio ? "radio buttons" : "check boxes");
    const PView cluster = radio ? static_cast<PView>(Radios()) : static_cast<PView>(Boxes());
    Dialog->Remove(cluster);
    PDepButton follower = Follower(cluster, radio ? TMatch::Item(1) : TMatch::AnyOf({1}));
    EXPECT_FALSE(follower->Active);
    SetWord(*cluster, radio ? 1 : 2);
    EXPECT_FALSE(follower->Active);
    Recorder->Clear();
    Dialog->Insert(cluster);
    EXPECT_TRUE(follower->Active);
    EXPECT_EQ(Recorder->Sources, (std::vector<PView>{cluster}));
    delete follower;
    delete cluster;
  }
}

// A transfer is recorded as announced: the user's change back to the value
// or text it replaced, by the first key that reaches the control after it,
// is a change, and is announced.
TEST_F(TChainSources, AChangeBackToTheValueBeforeSetDataIsAnnounced) {
  PChainRadioButtons radios = Radios();
  auto* line = Add(new TChainInputLine(TRect(2, 12, 20, 13), 20, TMatch::Filled(),
                                       TEnabled::WhileHolds, nullptr));
  PChainCheckBoxes boxes =
      Add(new TChainCheckBoxes(TRect(42, 2, 60, 5), Items({"x", "y"}), TMatch::Item(1), TItems{},
                               TEnabled::WhileHolds, nullptr));
  struct TCase {
    const char* Name;
    PView Source;
    TMatch Match;
    std::function<void()> Transfer;  // away from the value the follower sees now
    std::uint16_t KeyBack;
    bool ActiveBack;
  };
  const TCase cases[] = {
      {"radio buttons", radios, TMatch::Item(0), [&] { SetWord(*radios, 1); }, kbUp, true},
      {"line", line, TMatch::Filled(), [&] { SetText(*line, "x"); }, kbBack, false},
      {"check boxes", boxes, TMatch::AnyOf({0}), [&] { SetWord(*boxes, 1); }, kbSpace, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PDepButton follower = Follower(c.Source, c.Match);
    c.Source->Focus();
    EXPECT_EQ(follower->Active, c.ActiveBack);
    c.Transfer();
    EXPECT_NE(follower->Active, c.ActiveBack);
    Recorder->Clear();
    TEvent key;
    key.SetKey(c.KeyBack);
    c.Source->HandleEvent(key);
    EXPECT_EQ(key.What, evNothing);  // the control took the key
    EXPECT_EQ(follower->Active, c.ActiveBack);
    EXPECT_EQ(Recorder->Sources, (std::vector<PView>{c.Source}));
  }
}

// What a chain cluster holds when it is built is what it last reported: its
// first event that changes nothing is not announced as a change.
TEST(TChainClusterStart, IsRecordedWhenItIsBuilt) {
  TLinkRadioButtons mode(TRect(0, 0, 10, 2), Items({"off", "on"}));
  // Item 1 is disabled while "off" is chosen, as it is.
  TChainCheckBoxes boxes(TRect(0, 0, 10, 3), Items({"a", "b", "c"}), TMatch::Item(1), TItems{1},
                         TEnabled::WhileHolds, &mode);
  TChainRadioButtons radios(TRect(0, 0, 10, 3), Items({"a", "b", "c"}), TMatch::Item(1), TItems{1},
                            TEnabled::WhileHolds, &mode);
  for (TCluster* c : {static_cast<TCluster*>(&boxes), static_cast<TCluster*>(&radios)}) {
    EXPECT_FALSE(c->ButtonState(1));
    EXPECT_TRUE(c->ButtonState(0));
  }
  EXPECT_EQ(boxes.LastValue, boxes.Value);
  EXPECT_EQ(boxes.LastEnabled, boxes.EnableMask);
  EXPECT_EQ(radios.LastValue, radios.Value);
  EXPECT_EQ(radios.LastEnabled, radios.EnableMask);
  // Put into a group, where an unrelated event finds nothing new.
  TGroup group(TRect(0, 0, 30, 10));
  auto* rec = new TLinkRecorder;
  group.Insert(rec);
  auto* late = new TChainCheckBoxes(TRect(0, 0, 10, 3), Items({"a", "b"}), TMatch::Item(1),
                                    TItems{1}, TEnabled::WhileHolds, &mode);
  group.Insert(late);
  rec->Clear();
  Message(late, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_TRUE(rec->Sources.empty());
}

}  // namespace
