// SPDX-License-Identifier: MIT
// Seeded random sequences of public-API operations on linked controls in
// two groups (built, inserted, removed, destroyed, also from inside an
// announcement; data, keys, broadcasts), checked after every step. The
// fuzz target links_fuzz drives the same operations from its input.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/link_driver.h"

namespace {

TEST(TLinkRandom, EveryStepLeavesFollowersInStepWithTheirSources) {
  constexpr int kSteps = 4000;
  for (std::uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    tvtest::TLinkDriver driver;
    for (int step = 0; step < kSteps; ++step) {
      const auto op = static_cast<std::uint8_t>(byte(random));
      const auto a = static_cast<std::uint8_t>(byte(random));
      const auto b = static_cast<std::uint8_t>(byte(random));
      const std::string fault = driver.Step(op, a, b);
      ASSERT_EQ(fault, "") << "step " << step << " (op " << int(op) << ", " << int(a) << ", "
                           << int(b) << ")";
    }
  }
}

}  // namespace
