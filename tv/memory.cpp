// SPDX-License-Identifier: MIT
#include "tv/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tv {

std::uint16_t LowMemSize = 256;

namespace {

void* Pool = nullptr;
bool Started = false;
std::new_handler PreviousHandler = nullptr;

// Gives the reserve back so that the failed allocation can be retried; with
// the reserve gone, memory is really exhausted.
void ReleasePool() {
  if (Pool != nullptr) {
    std::free(Pool);
    Pool = nullptr;
    return;
  }
  throw std::bad_alloc();
}

}  // namespace

void InitMemory() {
  Started = true;
  RefillSafetyPool();
  PreviousHandler = std::set_new_handler(ReleasePool);
}

void DoneMemory() {
  if (!Started) return;
  std::set_new_handler(PreviousHandler);
  std::free(Pool);
  Pool = nullptr;
  Started = false;
}

bool LowMemory() { return Started && Pool == nullptr; }

void RefillSafetyPool() {
  if (!Started || Pool != nullptr) return;
  const std::size_t size = static_cast<std::size_t>(LowMemSize) * 16;
  Pool = std::malloc(size == 0 ? 1 : size);
  // Touched, so that the reserve is real memory and not just address space.
  if (Pool != nullptr) std::memset(Pool, 0, size);
}

}  // namespace tv
