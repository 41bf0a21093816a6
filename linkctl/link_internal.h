// SPDX-License-Identifier: MIT
// What the library's own controls share beyond the public extension API.
// Internal to the library: not installed.
#pragma once

#include "linkctl/extend.h"

namespace tv {

// Sets a flag of `owner` for the lifetime of the guard and clears it on the
// way out, also when a follower throws, or the guarded control would stay
// mute for good; unless a follower destroyed owner meanwhile. The gate and
// the label use it to end cycles of links.
class TFlagGuard {
 public:
  TFlagGuard(const TView& owner, bool& flag) : Owner(&owner), Flag(flag) { Flag = true; }
  ~TFlagGuard() {
    if (Alive()) Flag = false;
  }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;
  // False once owner has been destroyed: nothing of it may be touched.
  bool Alive() const { return Owner.View() != nullptr; }

 private:
  TViewWatch Owner;
  bool& Flag;
};

}  // namespace tv
