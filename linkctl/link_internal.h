// SPDX-License-Identifier: MIT
// What the library's own controls share beyond the public extension API.
// Internal to the library: not installed.
#pragma once

#include "linkctl/extend.h"

namespace tv {

// Sets a flag for the lifetime of the guard and clears it on the way out,
// also when a follower throws, or the guarded control would stay mute for
// good. The gate and the label use it to end cycles of links.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagGuard() { Flag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& Flag;
};

}  // namespace tv
