// SPDX-License-Identifier: MIT
// The low-memory safety pool and the refusal of views built on it.
#include "tv/core/memory.h"

#include <gtest/gtest.h>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/core/window.h"

namespace {

using namespace tv;

struct TCountingApp : TApplication {
  void OutOfMemory() override { ++OutOfMemoryCalls; }
  int OutOfMemoryCalls = 0;
};

struct TBigDialog : TDialog {
  explicit TBigDialog(int views) : TDialog(TRect(0, 0, 30, 8), "Big") {
    for (int i = 0; i < views; ++i) Insert(new TView(TRect(1, 1, 2, 2)));
  }
  ~TBigDialog() override { ++Destroyed; }
  static inline int Destroyed = 0;
};

class TLowMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tvtest::CountingAllocatorActive())
      GTEST_SKIP() << "allocations are not ours to limit here";
    saved = LowMemSize;
    LowMemSize = 4096;  // 64 KiB
    TBigDialog::Destroyed = 0;
  }
  void TearDown() override {
    tvtest::SetAllocBudget(-1);
    LowMemSize = saved;
  }
  std::uint16_t saved = 0;
};

TEST_F(TLowMemory, DialogBuiltOnTheReserveIsDestroyedUnseenAndLaterOneRuns) {
  tvtest::THeadlessEnv env;
  auto& app = env.Start<TCountingApp>();
  ASSERT_FALSE(LowMemory());

  // Too little memory for the dialog: its construction eats into the
  // reserve, which cannot be taken again while memory is still short.
  tvtest::SetAllocBudget(16 * 1024);
  auto* starved = new TBigDialog(500);
  EXPECT_TRUE(LowMemory());
  EXPECT_EQ(app.ExecuteDialog(starved, nullptr), cmCancel);
  tvtest::SetAllocBudget(-1);
  EXPECT_EQ(TBigDialog::Destroyed, 1);
  EXPECT_EQ(app.OutOfMemoryCalls, 1);
  EXPECT_EQ(TProgram::DeskTop->Current, nullptr) << "nothing was inserted";

  // Memory is back: the idle program takes its reserve again.
  app.Idle();
  EXPECT_FALSE(LowMemory());
  bool shown = false;
  env.Term().PushCheckpoint([&] {
    shown = TProgram::DeskTop->Current != nullptr && tvtest::FindText(env.Term(), "Big").X >= 0;
  });
  env.Term().PushKey(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(new TBigDialog(10), nullptr), cmCancel);
  EXPECT_TRUE(shown);
  EXPECT_EQ(TBigDialog::Destroyed, 2);
  EXPECT_EQ(app.OutOfMemoryCalls, 1);
}

// Memory that comes back between building a view and judging it, with no
// idle turn between, counts: the reserve is taken again and the view shown.
TEST_F(TLowMemory, ReserveTakenAgainWhenTheViewIsJudged) {
  tvtest::THeadlessEnv env;
  auto& app = env.Start<TCountingApp>();
  tvtest::SetAllocBudget(16 * 1024);
  auto* built = new TBigDialog(500);
  tvtest::SetAllocBudget(-1);
  ASSERT_TRUE(LowMemory());
  bool shown = false;
  env.Term().PushCheckpoint([&] { shown = tvtest::FindText(env.Term(), "Big").X >= 0; });
  env.Term().PushKey(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(built, nullptr), cmCancel);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(LowMemory());
  EXPECT_EQ(app.OutOfMemoryCalls, 0);
}

TEST_F(TLowMemory, NullDialogYieldsCancel) {
  tvtest::THeadlessEnv env;
  auto& app = env.Start<TCountingApp>();
  EXPECT_EQ(app.ExecuteDialog(nullptr, nullptr), cmCancel);
  EXPECT_EQ(app.OutOfMemoryCalls, 0);
}

TEST_F(TLowMemory, ExhaustedMemoryAfterTheReserveThrows) {
  tvtest::THeadlessEnv env;
  env.Start<TCountingApp>();
  // 64 KiB of reserve and 1 KiB of budget cannot hold 200 KiB.
  tvtest::SetAllocBudget(1024);
  // Called as a function: a new-expression whose result goes unused may be elided.
  EXPECT_THROW(::operator delete(::operator new(200 * 1024)), std::bad_alloc);
  tvtest::SetAllocBudget(-1);
  EXPECT_TRUE(LowMemory());
}

}  // namespace
