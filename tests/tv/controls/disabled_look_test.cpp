// SPDX-License-Identifier: MIT
// The standard controls show sfDisabled: a disabled input line, check
// boxes, radio buttons and button are drawn in the dialog's disabled
// colours, and in their own again once enabled.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/button.h"
#include "tv/controls/cluster.h"
#include "tv/controls/input_line.h"

namespace {

using namespace tv;

// Two items, the first with a hot letter.
PSItem Items() { return NewSItem("~A~b", NewSItem("Cd", nullptr)); }

struct TDisabledLook : tvtest::TControlsTest {};

TEST_F(TDisabledLook, EachStandardControlIsGreyedWhileDisabledAndNotAfter) {
  // Holds the focus, so that every control below is drawn unfocused.
  auto* focus = Add(new TInputLine(TRect(2, 12, 20, 13), 10));
  const std::uint8_t lineText = Color(19), lineArrow = Color(21), clusterText = Color(16),
                     clusterHot = Color(18), buttonFace = Color(10), buttonHot = Color(14),
                     shadow = Color(15), disabledItem = Color(31), disabledButton = Color(13);
  struct TCase {
    const char* Name;
    std::function<PView()> Build;
    std::vector<std::uint8_t> Enabled, Disabled;
  };
  const TCase cases[] = {
      {"input line",
       [&] {
         auto* l = Add(new TInputLine(TRect(2, 2, 14, 3), 20));
         char text[] = "a text longer than the line";
         l->SetData(text);
         return l;
       },
       // The text, then the arrow that says more follows.
       Runs({{lineText, 11}, {lineArrow, 1}}), Runs({{disabledItem, 11}, {disabledButton, 1}})},
      {"check boxes", [&] { return Add(new TCheckBoxes(TRect(2, 4, 20, 6), Items())); },
       Runs({{clusterText, 5}, {clusterHot, 1}, {clusterText, 12}}),
       Runs({{disabledItem, 7}, {clusterText, 11}})},
      {"radio buttons", [&] { return Add(new TRadioButtons(TRect(2, 7, 20, 9), Items())); },
       Runs({{clusterText, 5}, {clusterHot, 1}, {clusterText, 12}}),
       Runs({{disabledItem, 7}, {clusterText, 11}})},
      {"button", [&] { return Add(new TButton(TRect(24, 2, 34, 4), "~O~K", 1000, bfNormal)); },
       Runs({{buttonFace, 3}, {buttonHot, 1}, {buttonFace, 5}, {shadow, 1}}),
       Runs({{disabledButton, 9}, {shadow, 1}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PView v = c.Build();
    focus->Focus();
    Dialog->DrawView();
    EXPECT_EQ(Attrs(v), c.Enabled);
    // Disabling draws nothing of itself; the next drawing shows the state.
    v->SetState(sfDisabled, true);
    Dialog->DrawView();
    EXPECT_EQ(Attrs(v), c.Disabled);
    v->SetState(sfDisabled, false);
    Dialog->DrawView();
    EXPECT_EQ(Attrs(v), c.Enabled);
    Dialog->Remove(v);
    delete v;
  }
}

// The item's own disabling and the cluster's add up: an item disabled by
// its bit stays grey when the cluster is enabled again.
TEST_F(TDisabledLook, ClusterKeepsItsDisabledItemsWhenEnabledAgain) {
  auto* focus = Add(new TInputLine(TRect(2, 12, 20, 13), 10));
  auto* c = Add(new TCheckBoxes(TRect(2, 4, 20, 6), Items()));
  c->SetButtonState(0x2, false);
  focus->Focus();
  const std::uint8_t text = Color(16), hot = Color(18), grey = Color(31);
  c->SetState(sfDisabled, true);
  c->DrawView();
  EXPECT_EQ(Attrs(c, 0), Runs({{grey, 7}, {text, 11}}));
  EXPECT_EQ(Attrs(c, 1), Runs({{grey, 7}, {text, 11}}));
  c->SetState(sfDisabled, false);
  c->DrawView();
  EXPECT_EQ(Attrs(c, 0), Runs({{text, 5}, {hot, 1}, {text, 12}}));
  EXPECT_EQ(Attrs(c, 1), Runs({{grey, 7}, {text, 11}}));
}

}  // namespace
