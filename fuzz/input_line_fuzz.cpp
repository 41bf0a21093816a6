// SPDX-License-Identifier: MIT
// Walks of edits through one input line, chosen by the fuzzer's bytes: keys,
// clicks, selections, pastes, texts set and written from outside. After
// every step the text must be valid UTF-8 without controls within MaxLen,
// and every position on one of its cluster boundaries, the cursor in view.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/input_line_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = tvtest::WalkInputLine(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "input_line_fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
