// SPDX-License-Identifier: MIT
// Dependent check boxes and radio buttons: which items follow the condition
// and how, redraws, marks that survive, and asking again after SetData.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// A four-item radio-button source in a plain group.
struct TClusterGroup : ::testing::Test {
  TGroup Group{TRect(0, 0, 60, 10)};
  // Group has to be declared first: members are initialised in order, and this initialiser already
  // inserts into it through Add.
  PLinkRadioButtons Radios =
      Add(new TLinkRadioButtons(TRect(0, 0, 20, 4), Items({"0", "1", "2", "3"})));
  template <class T>
  T* Add(T* v) {
    Group.Insert(v);
    return v;
  }
  // A two-item dependent of either class.
  TCluster* MakeDependent(bool radio, std::int32_t match, std::int32_t mask, PView source) {
    const TRect r(22, 0, 40, 2);
    if (radio)
      return Add(new TCounted<TDepRadioButtons>(r, Items({"A", "B"}), match, mask, source));
    return Add(new TCounted<TDepCheckBoxes>(r, Items({"A", "B"}), match, mask, source));
  }
  // Works only on what MakeDependent built: the pointer cast picks out radio buttons, and the
  // reference cast throws std::bad_cast for anything but check boxes.
  static int Draws(TCluster* c) {
    if (auto* r = dynamic_cast<TCounted<TDepRadioButtons>*>(c)) return r->Draws;
    return dynamic_cast<TCounted<TDepCheckBoxes>&>(*c).Draws;
  }
  static bool Active(TCluster* c) {
    if (auto* r = dynamic_cast<TDepRadioButtons*>(c)) return r->Active;
    return dynamic_cast<TDepCheckBoxes&>(*c).Active;
  }
};

TEST_F(TClusterGroup, TheItemMaskSaysWhichItemsFollowAndHow) {
  struct TCase {
    const char* Name;
    std::int32_t Match;
    std::int32_t Mask;
    std::uint32_t WhenHolds, WhenNot;  // EnableMask
  };
  // The mask's magnitude names the items by bit, and its sign says when they go off: a positive
  // mask clears them while the condition fails, a negative one while it holds. So 3 gives ~3 =
  // 0xFFFFFFFC in the failing state, and -2 has magnitude 2, item 1, giving ~2 = 0xFFFFFFFD in the
  // holding state.
  const TCase cases[] = {
      {"3: both items on while it holds", 3, 3, 0xFFFFFFFF, 0xFFFFFFFC},
      {"-2: item 1 off while it holds", 3, -2, 0xFFFFFFFD, 0xFFFFFFFF},
      {"-1: item 0 off while it holds", 3, -1, 0xFFFFFFFE, 0xFFFFFFFF},
      {"0: no item governed", 3, 0, 0xFFFFFFFF, 0xFFFFFFFF},
      {"bit 4: beyond the last item", 3, 0x10, 0xFFFFFFFF, 0xFFFFFFEF},
      {"INT32_MIN: item 31, negative", 3, INT32_MIN, 0x7FFFFFFF, 0xFFFFFFFF},
      {"INT32_MAX: items 0 to 30", 3, INT32_MAX, 0xFFFFFFFF, 0x80000000},
      {"match 0 is item 0", 0, 3, 0xFFFFFFFF, 0xFFFFFFFC},
      {"match -3 is item 65533", -3, 3, 0xFFFFFFFF, 0xFFFFFFFC},
  };
  for (bool radio : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(radio ? "radio buttons, " : "check boxes, ") + c.Name);
      // The source is set to an unsigned 16-bit value, so the match is cut to that width: -3
      // becomes 65533, and the failing value next to it 65534.
      const std::uint16_t holds = static_cast<std::uint16_t>(c.Match);
      const std::uint16_t fails = static_cast<std::uint16_t>(holds + 1);
      SetWord(*Radios, fails);
      TCluster* dep = MakeDependent(radio, c.Match, c.Mask, Radios);
      // Two items: selectable while item 0 or 1 is enabled, whatever the
      // bits beyond them say.
      const auto selectable = [](std::uint32_t mask) { return (mask & 3u) != 0; };
      EXPECT_FALSE(Active(dep));
      EXPECT_EQ(dep->EnableMask, c.WhenNot);
      EXPECT_EQ((dep->Options & ofSelectable) != 0, selectable(c.WhenNot));
      const std::uint16_t steps[] = {holds, holds, fails, holds};
      const bool expected[] = {true, true, false, true};
      // One draw per flip of Active, counted from zero after construction and insertion: on (1),
      // repeated (1), off (2), on (3). The same counts are expected with mask 0, where EnableMask
      // stays the same throughout.
      const int draws[] = {1, 1, 2, 3};  // a repeat draws nothing
      for (int i = 0; i < 4; ++i) {
        SetWord(*Radios, steps[i]);
        EXPECT_EQ(Active(dep), expected[i]) << i;
        EXPECT_EQ(dep->EnableMask, expected[i] ? c.WhenHolds : c.WhenNot) << i;
        EXPECT_EQ((dep->Options & ofSelectable) != 0,
                  selectable(expected[i] ? c.WhenHolds : c.WhenNot))
            << i;
        EXPECT_EQ(Draws(dep), draws[i]) << i;
        EXPECT_EQ(dep->Value, 0) << i;  // the link never touches the value
      }
      // Taken out before it is deleted, since the next case announces through Radios in the same
      // group again.
      Group.Remove(dep);
      delete dep;
    }
  }
}

TEST_F(TClusterGroup, WithoutASourceTheFirstStateStaysForGood) {
  for (bool radio : {false, true}) {
    SCOPED_TRACE(radio ? "radio buttons" : "check boxes");
    // With a null source the match itself gives the state: 1 starts on, 0 starts off.
    TCluster* on = MakeDependent(radio, 1, 3, nullptr);
    TCluster* off = MakeDependent(radio, 0, 3, nullptr);
    // These values would flip both if they listened to Radios: 0 fails a match of 1 and meets a
    // match of 0.
    for (std::uint16_t v : {0, 1, 3}) {
      SetWord(*Radios, v);
      EXPECT_EQ(on->EnableMask, 0xFFFFFFFFu);
      EXPECT_EQ(off->EnableMask, 0xFFFFFFFCu);
      EXPECT_EQ(off->Options & ofSelectable, 0);
    }
    EXPECT_EQ(Draws(on) + Draws(off), 0);
  }
}

TEST_F(TClusterGroup, DisabledItemsKeepTheirMarks) {
  // Opposite signs, so each cluster loses items in a different source state: the radio buttons
  // lose item 1 at 3, the check boxes lose both items at any other value.
  auto* radios = static_cast<TDepRadioButtons*>(MakeDependent(true, 3, -2, Radios));
  auto* boxes = static_cast<TDepCheckBoxes*>(MakeDependent(false, 3, 3, Radios));
  SetWord(*radios, 1);
  SetWord(*boxes, 3);
  SetWord(*Radios, 3);
  EXPECT_FALSE(radios->ButtonState(1));
  EXPECT_TRUE(radios->ButtonState(0));
  EXPECT_EQ(radios->Value, 1);
  SetWord(*Radios, 0);
  EXPECT_EQ(boxes->EnableMask & 3u, 0u);
  EXPECT_EQ(boxes->Value, 3);
}

TEST(TDepRadioButtons, SetDataAsksTheSourceAgainWhereAnnouncementsCannotReach) {
  // An announcement stays in the source's own group, while the dependents in the other one still
  // have the source to ask directly.
  TGroup sourceGroup(TRect(0, 0, 40, 5));
  TGroup depGroup(TRect(0, 0, 40, 5));
  auto* source = new TLinkRadioButtons(TRect(0, 0, 10, 4), Items({"0", "1", "2", "3"}));
  sourceGroup.Insert(source);
  auto* radios = new TDepRadioButtons(TRect(0, 0, 10, 2), Items({"A", "B"}), 3, 3, source);
  auto* boxes = new TDepCheckBoxes(TRect(0, 2, 10, 4), Items({"A", "B"}), 3, 3, source);
  depGroup.Insert(radios);
  depGroup.Insert(boxes);
  SetWord(*source, 3);  // heard by nobody
  EXPECT_FALSE(radios->Active);
  EXPECT_FALSE(boxes->Active);
  // Both get the same call, but only the radio buttons ask the source during it, find 3 and switch
  // on.
  SetWord(*radios, 1);
  SetWord(*boxes, 1);
  EXPECT_TRUE(radios->Active);
  EXPECT_EQ(radios->EnableMask, 0xFFFFFFFFu);
  EXPECT_EQ(radios->Sel, 1);
  EXPECT_FALSE(boxes->Active);  // catches up through announcements only
  EXPECT_EQ(boxes->EnableMask, 0xFFFFFFFCu);
}

struct TClusterDialog : TDialogTest {};

TEST_F(TClusterDialog, ACheckBoxClusterWithNoItemEnabledIsSkippedAndDeaf) {
  auto* radios = Add(new TLinkRadioButtons(TRect(2, 2, 20, 6), Items({"0", "1", "2", "3"})));
  auto* boxes = Add(new TDepCheckBoxes(TRect(22, 2, 40, 4), Items({"~A~", "~B~"}), 3, 3, radios));
  auto* line = Add(new TInputLine(TRect(2, 8, 20, 9), 10));
  radios->Focus();
  std::vector<PView> focus;
  Key(kbTab);
  Check([&] { focus.push_back(Dialog->Current); });
  // Neither input may move the focus off the line or tick a box: the source is still at item 0, so
  // the match of 3 fails and both items are off.
  Click(boxes, 2, 0);
  Key(kbAltB);
  Check([&] { focus.push_back(Dialog->Current); });
  Run();
  EXPECT_EQ(focus, (std::vector<PView>{line, line}));
  EXPECT_EQ(boxes->Value, 0);

  // Item 3 of the source switches both on: the same input now works.
  SetWord(*radios, 3);
  radios->Focus();
  Key(kbTab);
  Check([&] { focus.push_back(Dialog->Current); });
  // Space ticks the focused item 0 (value 1) and Alt-B adds item 1 (value 2), which makes the 3
  // expected below.
  Key(kbSpace);
  Key(kbAltB);
  Run();
  EXPECT_EQ(focus.back(), boxes);
  EXPECT_EQ(boxes->Value, 3);
}

}  // namespace
