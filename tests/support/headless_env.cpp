// SPDX-License-Identifier: MIT
#include "tests/support/headless_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <sstream>

#include "tv/core/memory.h"
#include "tv/term/unicode.h"

namespace tvtest {

// Ownership of the backend moves to TProgram here, and Backend stays behind as a plain pointer for
// pushing input and reading cells. The script can therefore be filled before Start() builds the
// program.
THeadlessEnv::THeadlessEnv(int width, int height) {
  auto backend = std::make_unique<THeadlessBackend>(width, height);
  Backend = backend.get();
  tv::TProgram::UseBackend(std::move(backend));
}

// The program goes first, so that the test of Application below sees whether any program is still
// alive.
THeadlessEnv::~THeadlessEnv() {
  Prog.reset();
  // A backend never taken by a program must not leak into the next one.
  if (tv::TProgram::Application == nullptr) tv::TProgram::UseBackend(nullptr);
}

// Needs a program from Start(). The end of the script arrives as an exception through the event
// loop, which is how it is told from a normal quit; other exceptions pass on to the test.
void THeadlessEnv::Run() {
  try {
    Prog->Run();
    EndedByQuit = true;
  } catch (const tv::term::TScriptEnd&) {
    EndedByQuit = false;
  }
}

void THeadlessEnv::Flush() { Prog->FlushScreen(); }

void THeadlessEnv::Stop() { Prog.reset(); }

// Keeps the columns in step with the screen. With a wide character in cells 3 and 4, a part
// covering both shows it once, a part starting at 4 begins with a blank, and a part ending after 3
// closes with one.
std::string RowText(const THeadlessBackend& term, int y, int x, int width) {
  std::string out;
  if (width < 0) width = term.Width() - x;
  // A wide character once, at its first cell; a second half whose first
  // lies outside the part shown is the blank that the screen shows there.
  for (int i = x; i < x + width && i < term.Width(); ++i) {
    const tv::term::TCell& c = term.At(i, y);
    char buf[4];
    // This must come before the next test, which would otherwise add a blank for every second
    // half.
    if (c.IsTrail() && i > x) continue;
    if ((c.IsTrail() || (c.IsWide() && i + 1 == x + width)))
      out += ' ';
    else
      out += tv::term::CellText(c, buf);
  }
  return out;
}

std::string ScreenText(const THeadlessBackend& term) {
  std::string out;
  for (int y = 0; y < term.Height(); ++y) out += RowText(term, y) + "\n";
  return out;
}

// An empty area means the whole screen, and a larger one is cut to it. The cursor is given
// relative to the area's corner, so a dump of a window does not depend on where the window stands.
std::string DumpScreen(const THeadlessBackend& term, tv::TRect area) {
  if (area.Empty()) area = tv::TRect(0, 0, term.Width(), term.Height());
  area.Intersect(tv::TRect(0, 0, term.Width(), term.Height()));
  std::ostringstream out;
  out << "size " << area.B.X - area.A.X << "x" << area.B.Y - area.A.Y << "  cursor ";
  if (term.CursorVisible())
    out << term.CursorX() - area.A.X << "," << term.CursorY() - area.A.Y
        << (term.CursorBlock() ? " block" : " visible");
  else
    out << "hidden";
  out << "\n";
  // Attributes get letters in order of first use, so dumps stay readable.
  std::map<std::uint8_t, char> letters;
  std::vector<std::uint8_t> order;
  // There are 62 letters; any further attributes share '?', but each still gets its own legend
  // entry.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // A pass of its own over all the cells, because the legend starts beside the first row and may
  // name attributes that first occur further down.
  for (int y = area.A.Y; y < area.B.Y; ++y)
    for (int x = area.A.X; x < area.B.X; ++x) {
      const std::uint8_t a = term.At(x, y).Attr;
      if (!letters.count(a)) {
        letters[a] = order.size() < alphabet.size() ? alphabet[order.size()] : '?';
        order.push_back(a);
      }
    }
  for (int y = area.A.Y; y < area.B.Y; ++y) {
    out << "|" << RowText(term, y, area.A.X, area.B.X - area.A.X) << "|   |";
    for (int x = area.A.X; x < area.B.X; ++x) out << letters[term.At(x, y).Attr];
    out << "|";
    const std::size_t k = static_cast<std::size_t>(y - area.A.Y);
    if (k < order.size()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "   %c=0x%02X", letters[order[k]], order[k]);
      out << buf;
    }
    out << "\n";
  }
  // Attributes left over when there are more of them than rows get lines of their own below the
  // grid.
  for (std::size_t k = static_cast<std::size_t>(area.B.Y - area.A.Y); k < order.size(); ++k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c=0x%02X", letters[order[k]], order[k]);
    out << std::string(static_cast<std::size_t>(area.B.X - area.A.X) * 2 + 8, ' ') << buf << "\n";
  }
  return out.str();
}

namespace {

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

}  // namespace

void ExpectGolden(const std::string& name, const std::string& dump) {
  const std::string path = std::string(LINKCTL_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  const char* update = std::getenv("GOLDEN_UPDATE");
  // Only the exact value "1" rewrites the file, and then nothing is compared.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no golden screen " << name << " (run with GOLDEN_UPDATE=1)\n" << dump;
    return;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string expected = buf.str();
  // The whole strings decide; the split into lines only serves to point at the first difference.
  if (expected == dump) return;
  const auto a = Lines(expected), b = Lines(dump);
  std::ostringstream diff;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string la = i < a.size() ? a[i] : "", lb = i < b.size() ? b[i] : "";
    if (la != lb) {
      diff << "first difference in line " << i << ":\n  expected: " << la << "\n  actual:   " << lb
           << "\n";
      break;
    }
  }
  ADD_FAILURE() << "screen differs from golden " << name << "\n"
                << diff.str() << "--- expected\n"
                << expected << "--- actual\n"
                << dump;
}

// Searches row by row, so a text that runs over a row's end is not found. In a row "é ok", "ok"
// starts at byte 3 but in column 2, which is what the point returned holds.
tv::TPoint FindText(const THeadlessBackend& term, const std::string& utf8) {
  for (int y = 0; y < term.Height(); ++y) {
    const std::string row = RowText(term, y);
    const auto pos = row.find(utf8);
    if (pos == std::string::npos) continue;
    // The byte offset as a column: the width of the text before it.
    return {tv::term::TextWidth(row.substr(0, pos)), y};
  }
  return {-1, -1};
}

namespace {

// Atomic because operator new may be called from any thread, and set by constant initialization,
// so they are ready for allocations made while other globals are being constructed.
std::atomic<std::uint64_t> gAllocs{0};
std::atomic<long long> gBudget{-1};

// Follows the usual loop of operator new: try, call the new-handler, try again, until memory is
// found or no handler is left and bad_alloc is thrown. The budget counts bytes handed out; freeing
// gives nothing back.
void* CountedAlloc(std::size_t n) {
  for (;;) {
    bool allowed = true;
    long long budget = gBudget.load();
    if (budget >= 0) {
      // Compared before subtracting, because a negative budget would mean no limit. With 100 left,
      // a request for 60 leaves 40, and one for 50 is then refused and leaves the 40 alone.
      if (static_cast<long long>(n) > budget)
        allowed = false;
      else
        gBudget -= static_cast<long long>(n);
    }
    if (allowed) {
      // malloc(0) may return null, but operator new must return a real pointer even for size 0.
      if (void* p = std::malloc(n == 0 ? 1 : n)) {
        ++gAllocs;
        return p;
      }
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    // Taken before the handler runs, so that the budget is credited only when this very call
    // turned LowMemory() on. Without the credit the retry would meet the same budget and be
    // refused again.
    const bool wasLow = tv::LowMemory();
    handler();
    // The released reserve is memory that allocations can use again.
    if (!wasLow && tv::LowMemory() && gBudget.load() >= 0)
      gBudget += static_cast<long long>(tv::LowMemSize) * 16;
  }
}

}  // namespace

std::uint64_t AllocCount() { return gAllocs.load(); }

// Calls the operator functions by name, since a compiler may leave out a plain new and delete pair
// but not these calls.
bool CountingAllocatorActive() {
  const std::uint64_t before = gAllocs.load();
  ::operator delete(::operator new(1));
  return gAllocs.load() != before;
}
// Replaces what is left of the budget rather than adding to it.
void SetAllocBudget(long long bytes) { gBudget = bytes; }

}  // namespace tvtest

// These replace the global operators for the whole program they are linked into. All forms must
// stay together: memory here comes from malloc, so each delete has to use free.
void* operator new(std::size_t n) { return tvtest::CountedAlloc(n); }
void* operator new[](std::size_t n) { return tvtest::CountedAlloc(n); }
// This form may not throw, so an exception from the loop or from the new-handler becomes a null
// result.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return tvtest::CountedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return tvtest::CountedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
