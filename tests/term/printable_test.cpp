// SPDX-License-Identifier: MIT
// Text from outside shown on a terminal: what would act on it is escaped,
// everything printable stays as it is.
#include "tv/term/printable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tv/term/backend.h"

namespace {

using tv::term::Printable;

// One row of the table: Out is what Printable must make of In. In is a std::string and not a char
// pointer, so that it can carry a zero byte, as the Nul row does by giving its length of 3.
struct TCase {
  const char* Name;
  std::string In;
  std::string Out;
};
// gtest finds this by argument-dependent lookup, so a failure shows the case's name instead of a
// dump of the struct.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class PrintableText : public ::testing::TestWithParam<TCase> {};

TEST_P(PrintableText, EscapesWhatWouldActOnTheTerminal) {
  const TCase& c = GetParam();
  EXPECT_EQ(Printable(c.In), c.Out);
  // Escaped once is escaped for good.
  EXPECT_EQ(Printable(Printable(c.In)), c.Out);
  // Written straight to a file, the same.
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  tv::term::WritePrintable(f, c.In);
  // The stream was just written; C requires a reposition or flush before it may be read.
  std::rewind(f);
  std::string written;
  // ch is an int so that a byte 0xff is not mistaken for EOF.
  for (int ch; (ch = std::fgetc(f)) != EOF;) written += static_cast<char>(ch);
  std::fclose(f);
  EXPECT_EQ(written, c.Out);
}

// Some literals are split because a hex escape takes every hex digit after it: unsplit, \xbc
// followed by "cke" would swallow the c. Names become part of the test names, so they must be
// unique and plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableText,
    ::testing::Values(
        TCase{"Plain", "unknown terminal type 'vt52' (TERM)",
              "unknown terminal type 'vt52' (TERM)"},
        TCase{"Empty", "", ""}, TCase{"Backslash", "a\\x1b\\", "a\\x1b\\"},
        TCase{"Utf8",
              "Dr\xc3\xbc"
              "cke \xe2\x96\x91 \xf0\x9f\x98\x80 \xc2\xa0",
              "Dr\xc3\xbc"
              "cke \xe2\x96\x91 \xf0\x9f\x98\x80 \xc2\xa0"},
        TCase{"TitleAndColour", "x\x1b]2;PWNED\a\x1b[31mRED", "x\\x1b]2;PWNED\\x07\\x1b[31mRED"},
        TCase{"LineEndsTabDel", "a\nb\r\tc\x7f", "a\\x0ab\\x0d\\x09c\\x7f"},
        TCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
        TCase{"C1InUtf8",
              "a\xc2\x9b"
              "31m\xc2\x80",
              "a\\xc2\\x9b31m\\xc2\\x80"},
        TCase{"C1AsByte",
              "a\x9b"
              "31m",
              "a\\x9b31m"},
        TCase{"BrokenUtf8", "\xc3 \xe2\x96 \xf0\x9f\x98", "\\xc3 \\xe2\\x96 \\xf0\\x9f\\x98"},
        TCase{"Overlong", "\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},
        TCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        TCase{"BeyondUnicode", "\xf4\x90\x80\x80 \xf5\x80\x80\x80 \xff",
              "\\xf4\\x90\\x80\\x80 \\xf5\\x80\\x80\\x80 \\xff"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TermError, ItsMessageIsPrintable) {
  const tv::term::TTermError e("unknown terminal type 'x\x1b[31m\n'");
  EXPECT_STREQ(e.what(), "unknown terminal type 'x\\x1b[31m\\x0a'");
}

}  // namespace
