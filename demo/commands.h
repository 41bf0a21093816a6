// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace demo {

constexpr std::uint16_t cmTest = 100;        // opens the test dialog
constexpr std::uint16_t cmDemoButton = 101;  // carried by every button of it; nothing handles it

}  // namespace demo
