// SPDX-License-Identifier: MIT
// What the ncurses backend reads from the locale: whether the terminal
// speaks UTF-8, plain ASCII or another character set, and a character's
// bytes in that set.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tv/term/ncurses/locale_internal.h"

namespace {

using tv::term::detail::IsAsciiCodeset;
using tv::term::detail::IsUtf8Codeset;

// The names the C library gives character sets.
TEST(Locale, CodesetNames) {
  struct TCase {
    const char* Codeset;
    bool Utf8, Ascii;
  };
  const TCase cases[] = {
      {"UTF-8", true, false},
      {"utf8", true, false},
      {"ANSI_X3.4-1968", false, true},
      {"ASCII", false, true},
      {"ISO-8859-1", false, false},
      {"ISO-8859-15", false, false},
      {"KOI8-R", false, false},
      {"EUC-JP", false, false},
      // None at all: nothing beyond ASCII can be assumed.
      {nullptr, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Codeset != nullptr ? c.Codeset : "(none)");
    EXPECT_EQ(IsUtf8Codeset(c.Codeset), c.Utf8);
    EXPECT_EQ(IsAsciiCodeset(c.Codeset), c.Ascii);
  }
}

// The locale of the moment, as the backend reads it when it starts.
class LocaleNow : public testing::Test {
 protected:
  void SetUp() override { Saved = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, Saved.c_str()); }
  static bool Use(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }
  std::string Saved;
};

TEST_F(LocaleNow, TheCLocaleIsAscii) {
  ASSERT_TRUE(Use("C"));
  EXPECT_FALSE(tv::term::detail::Utf8Locale());
  EXPECT_TRUE(tv::term::detail::AsciiLocale());
  // What it has is its bytes; what it lacks has none, and neither has a
  // control, which would act on the terminal instead of showing.
  EXPECT_EQ(tv::term::detail::LocaleBytes(U'A'), "A");
  EXPECT_EQ(tv::term::detail::LocaleBytes(U'─'), "");
  for (const char32_t control : {U'\x1b', U'\a', U'\x7f', char32_t{0}})
    EXPECT_EQ(tv::term::detail::LocaleBytes(control), "") << static_cast<unsigned>(control);
}

TEST_F(LocaleNow, AUtf8LocaleIsUtf8) {
  if (!Use("C.UTF-8") && !Use("C.utf8")) GTEST_SKIP() << "no C.UTF-8 locale";
  EXPECT_TRUE(tv::term::detail::Utf8Locale());
  EXPECT_FALSE(tv::term::detail::AsciiLocale());
  EXPECT_EQ(tv::term::detail::LocaleBytes(U'─'), "\xe2\x94\x80");
  EXPECT_EQ(tv::term::detail::LocaleBytes(U'\x1b'), "");
}

}  // namespace
