// SPDX-License-Identifier: MIT
// The low-memory refusal under a real limit on the address space: with the
// heap full but for the program's reserve, F1 builds the dialog only by
// eating into the reserve, so it is refused unseen and the program runs on;
// with memory back, the reserve is taken again as the next F1 is judged, so
// that very F1 works.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demo/test_app.h"
#include "demo/test_dialog.h"
#include "tests/demo/open_dialog.h"
#include "tests/support/headless_env.h"
#include "tests/support/test_dialog_oracle.h"
#include "tv/app/desktop.h"
#include "tv/core/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define LINKCTL_OWN_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINKCTL_OWN_MALLOC 0
#endif
#endif
#ifndef LINKCTL_OWN_MALLOC
#define LINKCTL_OWN_MALLOC 1
#endif

namespace {

using namespace tv;

using tvtest::OpenDialog;

// The address space mapped now, in bytes.
rlim_t MappedBytes() {
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// The stack grows into new address space too: used once, deep, before the
// limit, it is mapped already when the program runs under the limit.
[[gnu::noinline]] void GrowStack() {
  volatile char deep[1 << 20];
  for (std::size_t i = 0; i < sizeof deep; i += 512) deep[i] = 1;
}

// Takes every byte the heap still has: with the address space limited to
// what is mapped, nothing more can come.
class TBalloon {
 public:
  TBalloon() { Blocks.reserve(1 << 21); }
  ~TBalloon() { Release(); }
  std::size_t Fill() {
    std::size_t bytes = 0;
    for (std::size_t size : {1u << 20, 1u << 16, 1u << 12, 1u << 8, 16u}) {
      while (Blocks.size() < Blocks.capacity()) {
        void* p = std::malloc(size);
        if (p == nullptr) break;
        Blocks.push_back(p);
        bytes += size;
      }
    }
    return bytes;
  }
  void Release() {
    for (void* p : Blocks) std::free(p);
    Blocks.clear();
  }

 private:
  std::vector<void*> Blocks;
};

class RobustMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LINKCTL_OWN_MALLOC) GTEST_SKIP() << "the sanitizer's allocator maps memory of its own";
    ASSERT_EQ(getrlimit(RLIMIT_AS, &Saved), 0);
    SavedReserve = LowMemSize;
    // Everything from the one heap, which grows only as far as needed and
    // never gives memory back: the limit then means exactly what it says.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    GrowStack();
  }
  void TearDown() override {
    setrlimit(RLIMIT_AS, &Saved);
    LowMemSize = SavedReserve;
  }
  struct rlimit Saved {};
  std::uint16_t SavedReserve = 0;
};

TEST_F(RobustMemory, UnderARealLimitF1ShowsNothingAndWorksOnceMemoryIsBack) {
  LowMemSize = 4096;  // the demo's 64 KiB
  const std::size_t reserve = static_cast<std::size_t>(LowMemSize) * 16;
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  TBalloon balloon;

  // Once without a limit: what the dialog takes must fit in the reserve,
  // and whatever is made once for all (history lists) is made.
  t.PushKey(kbF1);
  bool warmOpen = false;
  std::size_t dialogBytes = 0;
  t.PushCheckpoint([&] {
    warmOpen = OpenDialog() != nullptr;
    const std::size_t before = mallinfo2().uordblks;
    auto* d = new demo::TTestDialog;
    dialogBytes = mallinfo2().uordblks - before;
    delete d;
  });
  t.PushKey(kbEsc);

  // The limit: the address space mapped now, and the heap filled to it.
  int limitSet = -1;
  std::size_t ballooned = 0;
  bool lowBefore = true;
  t.PushCheckpoint([&] {
    lowBefore = LowMemory();
    struct rlimit lim = Saved;
    lim.rlim_cur = MappedBytes();
    limitSet = setrlimit(RLIMIT_AS, &lim);
    ballooned = balloon.Fill();
  });
  t.PushKey(kbF1);
  bool refused = false, lowAfter = false, stillDrawn = false;
  t.PushCheckpoint([&] {
    refused = OpenDialog() == nullptr && tvtest::FindText(t, "Ein Test").X == -1;
    lowAfter = LowMemory();
    stillDrawn = tvtest::FindText(t, "Alt-X Exit").X >= 0;
  });
  // Again, with whatever the idle program got back meanwhile.
  t.PushKey(kbF1);
  bool refusedAgain = false;
  t.PushCheckpoint([&] { refusedAgain = OpenDialog() == nullptr; });

  // Memory back: the limit lifted and the heap emptied while the program
  // waits for input, so no idle turn comes between it and F1: the very
  // first F1 must find the reserve taken again and open the dialog.
  t.PushCheckpoint([&] {
    balloon.Release();
    setrlimit(RLIMIT_AS, &Saved);
  });
  t.PushKey(kbF1);
  bool reopened = false, reserveBack = false;
  std::string model = "not checked";
  t.PushCheckpoint([&] {
    reserveBack = !LowMemory();
    reopened = OpenDialog() != nullptr;
    if (reopened) model = tvtest::CompareWithModel(OpenDialog());
  });
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);
  env.Run();

  ASSERT_TRUE(warmOpen);
  EXPECT_GT(dialogBytes, 0u);
  EXPECT_LT(dialogBytes, reserve) << "the reserve could not even hold the dialog";
  ASSERT_EQ(limitSet, 0) << "setrlimit failed";
  EXPECT_FALSE(lowBefore);
  EXPECT_GT(ballooned, 0u);
  EXPECT_TRUE(refused) << "F1 showed the dialog although only the reserve could build it";
  EXPECT_TRUE(lowAfter) << "building the dialog did not need the reserve";
  EXPECT_TRUE(stillDrawn);
  EXPECT_TRUE(refusedAgain);
  EXPECT_TRUE(reserveBack);
  EXPECT_TRUE(reopened) << "the first F1 once memory was back did not open the dialog";
  EXPECT_EQ(model, "");
  EXPECT_TRUE(env.Quit());
  RecordProperty("dialog_bytes", static_cast<int>(dialogBytes));
  RecordProperty("ballooned_bytes", static_cast<int>(ballooned));
}

}  // namespace
