// SPDX-License-Identifier: MIT
// The root: how views below the program reach it without standing on it,
// for waiting events and for the check of a new window.
#include "tv/core/root.h"

#include <gtest/gtest.h>

#include <new>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"
#include "tv/core/memory.h"
#include "tv/core/window.h"

namespace {

using namespace tv;

TEST(TRoot, IsTheRunningProgramWhoseWaitingEventsTheViewsSee) {
  TView alone(TRect(0, 0, 1, 1));
  ASSERT_EQ(TRoot::Current, nullptr);
  EXPECT_FALSE(alone.EventAvail());
  {
    tvtest::THeadlessEnv env;
    TProgram& program = env.Start();
    EXPECT_TRUE(TRoot::IsRoot(&program));
    EXPECT_EQ(TRoot::Current->Screen, TProgram::Screen);
    EXPECT_FALSE(TRoot::IsRoot(TProgram::DeskTop));
    EXPECT_FALSE(TRoot::IsRoot(&alone));
    env.Term().PushKey(kbF1);
    EXPECT_TRUE(TProgram::DeskTop->EventAvail());
    // Asking took nothing: the key is still the next event.
    TEvent event;
    ASSERT_TRUE(program.PeekEvent(event));
    EXPECT_EQ(event.What, evKeyDown);
    EXPECT_EQ(event.KeyCode, kbF1);
  }
  EXPECT_EQ(TRoot::Current, nullptr);
  EXPECT_FALSE(alone.EventAvail());
}

struct TCountingApp : TApplication {
  void OutOfMemory() override { ++OutOfMemoryCalls; }
  int OutOfMemoryCalls = 0;
};

TEST(TRoot, ChecksTheHistoryWindowSoThatNoneOpensInLowMemory) {
  if (!tvtest::CountingAllocatorActive()) GTEST_SKIP() << "allocations are not ours to limit here";
  tvtest::THeadlessEnv env(60, 20);
  auto& app = env.Start<TCountingApp>();
  ClearHistory();
  HistoryAdd(1, "entry");
  auto* dialog = new TDialog(TRect(0, 0, 40, 12), "Test");
  auto* line = new TInputLine(TRect(2, 2, 20, 3), 30);
  dialog->Insert(line);
  auto* icon = new THistory(TRect(20, 2, 23, 3), line, 1);
  dialog->Insert(icon);
  TProgram::DeskTop->Insert(dialog);
  line->Focus();
  const std::size_t views = dialog->Count();

  // One failed allocation takes the reserve; then memory stays short of a
  // new reserve but holds the window, so the judging refuses it.
  tvtest::SetAllocBudget(0);
  ::operator delete(::operator new(16));
  ASSERT_TRUE(LowMemory());
  const std::uint16_t savedSize = LowMemSize;
  LowMemSize = 4096;  // 64 KiB
  tvtest::SetAllocBudget(32 * 1024);
  // Opened, the window would run modally on an empty script and end it.
  TEvent down;
  down.What = evKeyDown;
  down.KeyCode = kbDown;
  EXPECT_NO_THROW(icon->HandleEvent(down));
  tvtest::SetAllocBudget(-1);
  LowMemSize = savedSize;
  EXPECT_EQ(app.OutOfMemoryCalls, 1);
  EXPECT_EQ(dialog->Count(), views);
  EXPECT_TRUE(line->GetState(sfFocused));
  ClearHistory();
}

}  // namespace
