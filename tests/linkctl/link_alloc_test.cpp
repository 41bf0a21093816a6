// SPDX-License-Identifier: MIT
// An announcement allocates nothing, redraws of the switched followers
// included.
#include <gtest/gtest.h>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

struct TLinkAlloc : TDialogTest {};

TEST_F(TLinkAlloc, AnAnnouncementThroughADialogOfFollowersAllocatesNothing) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not counted here";
  auto* box = Add(new TLinkCheckBoxes(TRect(1, 1, 18, 2), Items({"~e~in"})));
  auto* line = Add(new TLinkInputLine(TRect(1, 2, 18, 3), 20));
  auto* gate = Add(new TLinkGate(3, 1, box, line));
  PDepInputLine dep = nullptr;
  for (int i = 0; i < 8; ++i)
    dep = Add(new TDepInputLine(TRect(20, 1 + i, 40, 2 + i), 20, 1, i % 2 ? 1 : -1, box));
  Add(new TDepHistory(TRect(40, 8, 43, 9), dep, 1));
  Add(new TDepLabel(TRect(44, 8, 60, 9), "~L~abel", dep));
  Add(new TDepButton(TRect(44, 1, 60, 3), "~G~ate", 200, bfNormal, 1, 1, gate));
  Add(new TDepCheckBoxes(TRect(44, 4, 60, 6), Items({"A", "B"}), 1, 3, box));
  Add(new TDepRadioButtons(TRect(44, 10, 60, 12), Items({"A", "B"}), 1, -2, gate));
  SetWord(*box, 1);  // anything done once, such as a first draw, is done now
  SetWord(*box, 0);
  Env.Flush();

  const std::uint64_t before = tvtest::AllocCount();
  for (std::uint16_t v : {1, 0, 1, 1}) SetWord(*box, v);
  Message(Dialog, evBroadcast, cmLinkState, &gate->Info);
  const std::uint64_t after = tvtest::AllocCount();
  EXPECT_EQ(after - before, 0u);
  EXPECT_FALSE(dep->GetState(sfDisabled));  // the followers did switch
  // The counter does see the heap: a new view is counted.
  Add(new TLinkRecorder);
  EXPECT_GT(tvtest::AllocCount(), after);
}

}  // namespace
