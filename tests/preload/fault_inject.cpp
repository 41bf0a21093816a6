// SPDX-License-Identifier: MIT
// Faults for the real binary, loaded into it with LD_PRELOAD so that the
// program itself carries no test hooks. Each is switched on by a variable:
//   LINKCTL_FAIL_ALLOC_FROM=N   every allocation from the N-th on fails
//   LINKCTL_FAIL_ALLOC_AFTER_WRITE=S
//                               every allocation fails once the program
//                               has written S to standard output (say, a
//                               sequence only its way out sends)
//   LINKCTL_OVERFLOW_ON_BYTE=B  reading byte B (decimal) from standard
//                               input overflows the stack
#include <errno.h>
#include <stddef.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// glibc's allocator under its own names, so that reaching it needs no
// look-up (which itself may allocate). Its names, and those of the
// functions replaced here, are the C library's, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

long Number(const char* name) {
  const char* s = std::getenv(name);
  return s != nullptr && *s != '\0' ? std::strtol(s, nullptr, 10) : -1;
}

// Read once, on the first allocation: getenv itself does not allocate.
long gFailFrom = -2;
long gCount = 0;
// Set once the write of LINKCTL_FAIL_ALLOC_AFTER_WRITE has gone out.
volatile int gWritten = 0;

bool Fails() {
  if (gWritten != 0) {
    errno = ENOMEM;
    return true;
  }
  if (gFailFrom == -2) gFailFrom = Number("LINKCTL_FAIL_ALLOC_FROM");
  if (gFailFrom < 0) return false;
  if (__atomic_add_fetch(&gCount, 1, __ATOMIC_RELAXED) < gFailFrom) return false;
  errno = ENOMEM;
  return true;
}

volatile int gDepth = 0;

// Deep enough for any stack: every frame keeps 4 KiB alive.
[[gnu::noinline]] int Overflow(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  gDepth = depth;
  if (gDepth >= 0) return Overflow(depth + 1) + frame[0];
  return frame[0];
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return Fails() ? nullptr : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return Fails() ? nullptr : __libc_calloc(count, size); }

void* realloc(void* p, size_t size) {
  return size != 0 && Fails() ? nullptr : __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
  return Fails() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

ssize_t read(int fd, void* buf, size_t count) {
  const ssize_t n = syscall(SYS_read, fd, buf, count);
  static const long trigger = Number("LINKCTL_OVERFLOW_ON_BYTE");
  if (fd == STDIN_FILENO && n > 0 && trigger >= 0 &&
      std::memchr(buf, static_cast<int>(trigger), static_cast<std::size_t>(n)) != nullptr)
    Overflow(0);
  return n;
}

ssize_t write(int fd, const void* buf, size_t count) {
  const ssize_t n = syscall(SYS_write, fd, buf, count);
  static const char* const trigger = std::getenv("LINKCTL_FAIL_ALLOC_AFTER_WRITE");
  if (fd == STDOUT_FILENO && n > 0 && trigger != nullptr && *trigger != '\0' &&
      memmem(buf, static_cast<std::size_t>(n), trigger, std::strlen(trigger)) != nullptr)
    gWritten = 1;
  return n;
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
