// SPDX-License-Identifier: MIT
// The low-memory safety pool. While memory suffices a reserve of LowMemSize
// units of 16 bytes is held; when an allocation fails the reserve is given
// back and the allocation retried, and LowMemory() then reports the loss so
// that no new view is accepted until the reserve has been taken again.
#pragma once

#include <cstdint>

namespace tv {

extern std::uint16_t LowMemSize;  // units of 16 bytes; default 256 (4 KiB)

// Takes the reserve and installs the new-handler that releases it.
void InitMemory();
// Gives the reserve back and restores the previous new-handler.
void DoneMemory();
// True while the reserve is gone.
bool LowMemory();
// Tries to take the reserve again if it is gone; true while it is held.
// Called when the program is idle and again before a new view is judged,
// since memory may come back while the program waits for input.
bool RefillSafetyPool();

}  // namespace tv
