// SPDX-License-Identifier: MIT
// Every benchmark binary counts its global allocations, so that a run can
// report how many a measured step makes (single-threaded, as the program).
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t Allocations();

}  // namespace bench
