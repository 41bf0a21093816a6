// SPDX-License-Identifier: MIT
#include "tv/core/memory.h"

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
    ::operator delete(Pool);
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
  ::operator delete(Pool);
  Pool = nullptr;
  Started = false;
}

bool LowMemory() { return Started && Pool == nullptr; }

bool RefillSafetyPool() {
  if (!LowMemory()) return true;
  // From the allocator the views use, which is the one the reserve is given
  // back to. Failing here calls ReleasePool with no pool, which ends the try.
  const std::size_t size = static_cast<std::size_t>(LowMemSize) * 16;
  Pool = ::operator new(size == 0 ? 1 : size, std::nothrow);
  // Touched, so that the reserve is real memory and not just address space.
  if (Pool != nullptr) std::memset(Pool, 0, size);
  return Pool != nullptr;
}

}  // namespace tv
