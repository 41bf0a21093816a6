// SPDX-License-Identifier: MIT
// The test dialog driven by thousands of random keys and clicks, checked
// after every step against an independent model of its wiring: every
// control's and item's enabled state, and what the screen shows of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "demo/test_app.h"
#include "demo/test_dialog.h"
#include "tests/demo/open_dialog.h"
#include "tests/support/headless_env.h"
#include "tests/support/test_dialog_oracle.h"
#include "tv/app/desktop.h"

namespace {

using namespace tv;
using term::TInput;

using tvtest::OpenDialog;

// Keys that cannot close the dialog; Down on the focused line #6 opens its
// history window, whose own keys and clicks are part of the walk too.
constexpr std::uint16_t kKeys[] = {
    'a',     'b',    'Z',     ' ',    '1',    kbBack, kbDel,      kbLeft, kbRight, kbHome,
    kbEnd,   kbIns,  kbCtrlY, kbTab,  kbTab,  kbTab,  kbShiftTab, kbUp,   kbDown,  kbDown,
    kbEnter, kbAltE, kbAltI,  kbAltA, kbAltB, kbF1,   kbAltX,     kbF10,  kbSpace};

std::uint64_t Seed() {
  if (const char* s = std::getenv("LINKCTL_SEED")) return std::strtoull(s, nullptr, 10);
  return std::random_device{}();
}

TEST(TestDialogRandom, EveryStepAgreesWithTheModel) {
  const std::uint64_t seed = Seed();
  SCOPED_TRACE("seed " + std::to_string(seed) +
               " (rerun with LINKCTL_SEED=" + std::to_string(seed) + ")");
  std::mt19937_64 rng(seed);
  constexpr int kSteps = 10000;

  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  int step = 0;
  std::string failure;
  std::ostringstream trail;  // the last steps, for the failure message
  std::function<void()> next = [&] {
    demo::TTestDialog* d = OpenDialog();
    if (d == nullptr) {
      failure = "the dialog closed";
      return;
    }
    if (step > 0) {
      std::string diff = tvtest::CompareWithModel(d);
      if (diff.empty()) diff = tvtest::CompareScreenWithModel(d, t);
      if (!diff.empty()) {
        failure = "step " + std::to_string(step) + ": " + diff;
        return;
      }
    }
    if (++step > kSteps) return;
    const TRect r = d->GetBounds();
    const TPoint origin = d->Owner->MakeGlobal(r.A);
    if (rng() % 4 == 0) {
      // A click anywhere in the dialog but on the close icon.
      int x, y;
      do {
        x = static_cast<int>(rng() % static_cast<unsigned>(r.B.X - r.A.X));
        y = static_cast<int>(rng() % static_cast<unsigned>(r.B.Y - r.A.Y));
      } while (y == 0 && x >= 2 && x <= 4);
      trail << " click(" << x << "," << y << ")";
      t.PushClick(origin.X + x, origin.Y + y);
    } else {
      const std::uint16_t key = kKeys[rng() % std::size(kKeys)];
      trail << " key(" << std::hex << key << std::dec << ")";
      t.PushKey(key);
    }
    if (trail.tellp() > 600) trail.str(trail.str().substr(300));
    t.PushCheckpoint(next);
  };
  t.PushCheckpoint(next);
  env.Run();
  EXPECT_EQ(failure, "") << "last steps:" << trail.str();
  EXPECT_GT(step, kSteps);
}

}  // namespace
