// SPDX-License-Identifier: MIT
// The extension API: a source and a follower written outside the library
// take part in the protocol as the library's own controls do.
#include "linkctl/extend.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// A source of a kind the library does not know: a level whose condition is
// "at least match".
class TLevel : public TView {
 public:
  static bool AtLeast(const TView& v, std::uint16_t match) {
    return static_cast<const TLevel&>(v).Level >= match;
  }
  static const TLinkTag Tag;
  TLevel() : TView(TRect(0, 0, 0, 0)) {
    Info.Kind = &Tag;
    Info.Source = this;
  }
  void SetLevel(int level) {
    Level = level;
    AnnounceLink(*this, Info);
  }
  void HandleEvent(TEvent& event) override {
    TView::HandleEvent(event);
    FinishSourceEvent(*this, Info, event, false, [] {});
  }
  int Level = 0;
  TLinkInfo Info;
};
const TLinkTag TLevel::Tag{"TLevel", TLevel::AtLeast};

// A follower written on TLinkFollower, counting its redraws.
class TDepMark : public TView {
 public:
  TDepMark(TMatch match, PView source) : TView(TRect(0, 0, 1, 1)), Link(source, match) {
    EventMask |= evBroadcast;
    Link.Ask(*this);
  }
  void HandleEvent(TEvent& event) override {
    TView::HandleEvent(event);
    if (Link.Follow(event)) ++Changes;
  }
  TLinkFollower Link;
  int Changes = 0;
};

struct TExtend : TDialogTest {};

TEST_F(TExtend, ANewSourceIsFollowedByTheLibrarysFollowers) {
  auto* level = Add(new TLevel);
  level->Level = 3;
  auto* button = Add(new TDepButton(TRect(1, 1, 10, 3), "~G~o", 200, bfNormal, TMatch::Item(2),
                                    TEnabled::WhileHolds, level));
  auto* gate = Add(new TLinkGate(TLinkOp::And, TMatch::Item(5), level, level));
  EXPECT_TRUE(button->Active);  // 3 >= 2, learnt by query
  EXPECT_FALSE(gate->Result);   // 3 < 5
  level->SetLevel(1);
  EXPECT_FALSE(button->Active);
  level->SetLevel(7);
  EXPECT_TRUE(button->Active);
  EXPECT_TRUE(gate->Result);
  EXPECT_TRUE(LinkHolds(level->Info, 7, false));
  EXPECT_FALSE(LinkHolds(level->Info, 8, true));
}

TEST_F(TExtend, ANewFollowerFollowsItsSourceAloneAndForgetsItWhenItGoes) {
  auto* box = Add(new TLinkCheckBoxes(TRect(1, 1, 10, 2), Items({"a", "b"})));
  auto* other = Add(new TLinkCheckBoxes(TRect(1, 2, 10, 3), Items({"a", "b"})));
  SetWord(*box, 2);
  auto* mark = Add(new TDepMark(TMatch::AnyOf({1}), box));
  EXPECT_TRUE(mark->Link.Active());  // the reply to its query
  EXPECT_EQ(mark->Changes, 0);       // it started as holding: Match 2 > 0
  SetWord(*other, 0);                // another source of the same class
  SetWord(*box, 2);                  // an announcement that changes nothing
  EXPECT_EQ(mark->Changes, 0);
  SetWord(*box, 1);
  EXPECT_FALSE(mark->Link.Active());
  EXPECT_EQ(mark->Changes, 1);
  Dialog->Remove(box);
  EXPECT_EQ(mark->Link.Source(), nullptr);
  delete box;
  EXPECT_FALSE(mark->Link.Active());

  // A nil source: the first state stays for good.
  auto* alone = Add(new TDepMark(TMatch::Item(0), nullptr));
  SetWord(*other, 1);
  EXPECT_FALSE(alone->Link.Active());
  EXPECT_EQ(alone->Link.Match(), 0);
}

TEST(EvaluateLink, ATagWithoutConditionOrARecordWithoutSourceTellsNothing) {
  static const TLinkTag mute{"mute"};
  TLevel level;
  level.Level = 9;
  const TLinkInfo records[] = {{&mute, &level}, {&TLevel::Tag, nullptr}, {nullptr, &level}};
  for (const TLinkInfo& info : records) {
    EXPECT_TRUE(LinkHolds(info, 1, true));
    EXPECT_FALSE(LinkHolds(info, 1, false));
  }
}

}  // namespace
