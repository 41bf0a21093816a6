// SPDX-License-Identifier: MIT
#include "tv/controls/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace tv {

std::size_t TTextBuffer::LineStart(std::size_t line) const {
  line = std::min(line, Breaks());
  return line == 0 ? 0 : BreakAt(line - 1) + 1;
}

std::size_t TTextBuffer::LineEnd(std::size_t line) const {
  return line < Breaks() ? BreakAt(line) : Length();
}

std::size_t TTextBuffer::LineOf(std::size_t pos) const {
  // The breaks before pos.
  std::size_t lo = 0, hi = Breaks();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (BreakAt(mid) < pos)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

std::string TTextBuffer::Text(std::size_t from, std::size_t to) const {
  to = std::min(to, Length());
  std::string out;
  if (from >= to) return out;
  out.reserve(to - from);
  if (from < GapBegin) out.append(Bytes.data() + from, std::min(to, GapBegin) - from);
  if (to > GapBegin) {
    const std::size_t gap = GapEnd - GapBegin;
    const std::size_t start = std::max(from, GapBegin);
    out.append(Bytes.data() + start + gap, to - start);
  }
  return out;
}

std::string_view TTextBuffer::View(std::size_t from, std::size_t to) {
  to = std::min(to, Length());
  if (from >= to) return {};
  if (from < GapBegin && GapBegin < to) MoveGap(GapBegin - from < to - GapBegin ? from : to);
  const std::size_t at = from < GapBegin ? from : from + (GapEnd - GapBegin);
  return {Bytes.data() + at, to - from};
}

void TTextBuffer::MoveGap(std::size_t pos) {
  const std::size_t length = Length();
  if (pos < GapBegin) {
    const std::size_t n = GapBegin - pos;
    std::memmove(Bytes.data() + GapEnd - n, Bytes.data() + pos, n);
    GapBegin -= n;
    GapEnd -= n;
    while (LinesBegin > 0 && Lines[LinesBegin - 1] >= pos) {
      --LinesBegin;
      Lines[--LinesEnd] = length - Lines[LinesBegin];
    }
  } else if (pos > GapBegin) {
    const std::size_t n = pos - GapBegin;
    std::memmove(Bytes.data() + GapBegin, Bytes.data() + GapEnd, n);
    GapBegin += n;
    GapEnd += n;
    while (LinesEnd < Lines.size() && length - Lines[LinesEnd] < pos) {
      Lines[LinesBegin++] = length - Lines[LinesEnd++];
    }
  }
}

void TTextBuffer::Reserve(std::size_t bytes, std::size_t breaks) {
  // Each gap at least doubles when it grows, so that typing on costs a
  // constant time per byte on average.
  if (GapEnd - GapBegin < bytes) {
    const std::size_t length = Length();
    const std::size_t size = std::max({length + bytes, 2 * Bytes.size(), std::size_t{64}});
    std::vector<char> grown(size);
    const std::size_t tail = Bytes.size() - GapEnd;
    // Iterators, not memcpy: a buffer that never held a byte has no data
    // pointer at all, which memcpy may not be given even for no bytes.
    std::copy_n(Bytes.begin(), GapBegin, grown.begin());
    std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(GapEnd), tail,
                grown.begin() + static_cast<std::ptrdiff_t>(size - tail));
    Bytes.swap(grown);
    GapEnd = size - tail;
  }
  if (LinesEnd - LinesBegin < breaks) {
    const std::size_t count = Breaks();
    const std::size_t size = std::max({count + breaks, 2 * Lines.size(), std::size_t{16}});
    std::vector<std::size_t> grown(size);
    const std::size_t tail = Lines.size() - LinesEnd;
    std::copy_n(Lines.begin(), LinesBegin, grown.begin());
    std::copy_n(Lines.begin() + static_cast<std::ptrdiff_t>(LinesEnd), tail,
                grown.begin() + static_cast<std::ptrdiff_t>(size - tail));
    Lines.swap(grown);
    LinesEnd = size - tail;
  }
}

void TTextBuffer::Insert(std::size_t pos, std::string_view text) {
  if (text.empty()) return;
  pos = std::min(pos, Length());
  const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  MoveGap(pos);
  Reserve(text.size(), breaks);
  std::memcpy(Bytes.data() + GapBegin, text.data(), text.size());
  // The breaks after the gap keep their offsets from the end; the new ones
  // come before it.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') Lines[LinesBegin++] = pos + i;
  GapBegin += text.size();
}

void TTextBuffer::Erase(std::size_t pos, std::size_t count) {
  const std::size_t length = Length();
  if (pos >= length) return;
  count = std::min(count, length - pos);
  MoveGap(pos);
  // The erased breaks are the first ones after the gap.
  while (LinesEnd < Lines.size() && length - Lines[LinesEnd] < pos + count) ++LinesEnd;
  GapEnd += count;
}

void TTextBuffer::Assign(std::string_view text) {
  Bytes.assign(text.begin(), text.end());
  GapBegin = GapEnd = Bytes.size();
  Lines.clear();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') Lines.push_back(i);
  LinesBegin = LinesEnd = Lines.size();
}

}  // namespace tv
