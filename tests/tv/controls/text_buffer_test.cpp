// SPDX-License-Identifier: MIT
// The memo's text buffer: its bytes and its line index across edits at
// places all over the text, against a plain string.
#include "tv/controls/text_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using tv::TTextBuffer;

// Every line's start and end, and the line of every offset, as a scan of
// the plain string finds them.
void ExpectSameLines(const TTextBuffer& b, const std::string& s) {
  ASSERT_EQ(b.Length(), s.size());
  ASSERT_EQ(b.Text(), s);
  std::size_t line = 0, start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    ASSERT_EQ(b.LineOf(i), line) << "offset " << i;
    if (i == s.size() || s[i] == '\n') {
      ASSERT_EQ(b.LineStart(line), start) << "line " << line;
      ASSERT_EQ(b.LineEnd(line), i) << "line " << line;
      ++line;
      start = i + 1;
    }
  }
  ASSERT_EQ(b.LineCount(), line);
}

TEST(TTextBuffer, EmptyHasOneEmptyLine) {
  TTextBuffer b;
  EXPECT_EQ(b.Length(), 0u);
  EXPECT_EQ(b.LineCount(), 1u);
  EXPECT_EQ(b.LineStart(0), 0u);
  EXPECT_EQ(b.LineEnd(0), 0u);
  EXPECT_EQ(b.LineOf(0), 0u);
  EXPECT_EQ(b.View(0, 0), "");
  b.Erase(0, 5);
  EXPECT_EQ(b.Text(), "");
}

TEST(TTextBuffer, EditsKeepTheLinesWhereverTheGapStands) {
  struct TStep {
    enum { Insert, Erase } Op;
    std::size_t At;
    std::string Text;   // inserted
    std::size_t Count;  // erased
  };
  const TStep steps[] = {
      {TStep::Insert, 0, "one\ntwo\nthree", 0},
      {TStep::Insert, 4, "half\n", 0},    // a line before the gap's old place
      {TStep::Insert, 18, "\n\n", 0},     // after it, at the end
      {TStep::Erase, 3, "", 6},           // a break and the line after it
      {TStep::Insert, 0, "\n", 0},        // a break at the very start
      {TStep::Erase, 0, "", 100},         // all of it, and more than there is
      {TStep::Insert, 0, "a\r\nb\n", 0},  // CR stays a byte of the line
  };
  TTextBuffer b;
  std::string s;
  for (const TStep& step : steps) {
    if (step.Op == TStep::Insert) {
      b.Insert(step.At, step.Text);
      s.insert(step.At, step.Text);
    } else {
      b.Erase(step.At, step.Count);
      s.erase(step.At, step.Count);
    }
    SCOPED_TRACE(s);
    ExpectSameLines(b, s);
  }
}

TEST(TTextBuffer, RandomEditsAndViewsAgreeWithAString) {
  std::mt19937 rng(27);
  TTextBuffer b("start\nof\nthe text\n");
  std::string s = "start\nof\nthe text\n";
  const char alphabet[] = "ab\n\xc3\xa9 ";
  for (int round = 0; round < 400; ++round) {
    const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 3) {
      case 0: {
        std::string add;
        const std::size_t n = rng() % 70;  // past the first gap's size now and then
        for (std::size_t i = 0; i < n; ++i) add += alphabet[rng() % (sizeof alphabet - 1)];
        b.Insert(at, add);
        s.insert(at, add);
        break;
      }
      case 1: {
        const std::size_t n = rng() % 12;
        b.Erase(at, n);
        if (at < s.size()) s.erase(at, n);
        break;
      }
      default: {
        // A view across the gap moves it; the text stays the same.
        const std::size_t to = at + rng() % 40;
        EXPECT_EQ(b.View(at, to), s.substr(at, to - at));
        break;
      }
    }
    ExpectSameLines(b, s);
    if (HasFatalFailure()) return;
  }
}

TEST(TTextBuffer, TextAndViewGiveTheSameBytesAcrossTheGap) {
  TTextBuffer b("0123456789");
  b.Insert(5, "ab");  // the gap now after "01234ab"
  EXPECT_EQ(b.Text(3, 9), "34ab56");
  EXPECT_EQ(b.View(3, 9), "34ab56");
  EXPECT_EQ(b.Text(8, 100), "6789");
  EXPECT_EQ(b.At(5), 'a');
  EXPECT_EQ(b.At(11), '9');
}

}  // namespace
