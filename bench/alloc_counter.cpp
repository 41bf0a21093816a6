// SPDX-License-Identifier: MIT
#include "bench/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {

std::uint64_t Count = 0;

void* Allocate(std::size_t n) {
  ++Count;
  // As the standard allocator does: the new-handler (the program's safety
  // pool) gets its chance before the allocation fails.
  for (;;) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

namespace bench {

std::uint64_t Allocations() { return Count; }

}  // namespace bench

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
