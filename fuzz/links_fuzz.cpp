// SPDX-License-Identifier: MIT
// Arbitrary bytes as public-API operations on linked controls in two
// groups, three bytes a step (tests/support/link_driver.h): built, inserted,
// removed, destroyed, also from inside an announcement, given data, keys
// and broadcasts. After every step no sanitizer may complain, every
// follower beside its source must hold what the source's value gives, and
// no view may be in two groups.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/link_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tvtest::TLinkDriver driver;
  for (std::size_t i = 0; i + 3 <= size; i += 3) {
    const std::string fault = driver.Step(data[i], data[i + 1], data[i + 2]);
    if (!fault.empty()) {
      std::fprintf(stderr, "links_fuzz: after step %zu: %s\n", i / 3, fault.c_str());
      std::abort();
    }
  }
  return 0;
}
