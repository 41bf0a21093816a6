// SPDX-License-Identifier: MIT
// The param text: its format grammar, typed parameters, and the text it
// shows wrapped and centred as static text is.
#include "tv/controls/static_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tv/controls/controls_fixture.h"

namespace {

using namespace tv;
using TParams = std::vector<std::string>;

TEST(TParamFormat, FillsPlaceholdersByOrderIndexAndWidthInColumns) {
  struct TCase {
    const char* Format;
    TParams Params;
    std::string Out;
  };
  const TCase cases[] = {
      {"plain", {}, "plain"},
      {"{} of {}", {"3", "7"}, "3 of 7"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0}{0}{}", {"x", "y"}, "xxx"},  // {} counts only the unnumbered
      {"{{}} and {{{}}}", {"v"}, "{} and {v}"},
      {"[{:5}]", {"ab"}, "[ab   ]"},
      {"[{:>5}]", {"ab"}, "[   ab]"},
      {"[{:^5}]", {"ab"}, "[ ab  ]"},
      {"[{1:>4}]", {"", "7"}, "[   7]"},
      {"[{:2}]", {"wider"}, "[wider]"},  // never cut
      // Columns, not bytes: a wide character, a letter with a combining mark.
      {"[{:>4}]", {"日"}, "[  日]"},
      {"[{:3}]", {"e\xcc\x81"}, "[e\xcc\x81  ]"},
      {"\x03{}\n{}", {"mid", "next"}, "\x03mid\nnext"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    EXPECT_EQ(format::FormatError(c.Format, c.Params.size()), "");
    EXPECT_EQ(format::Apply(c.Format, c.Params), c.Out);
  }
}

TEST(TParamFormat, RefusesAWrongFormatSayingWhereAndWhy) {
  struct TCase {
    const char* Format;
    std::size_t Params;
    format::TFault Fault;
    std::size_t At;
  };
  using F = format::TFault;
  const TCase cases[] = {
      {"{} {}", 1, F::MissingParam, 3},   {"{2}", 2, F::MissingParam, 0},
      {"{99999}", 9, F::MissingParam, 0}, {"a } b", 1, F::StrayBrace, 2},
      {"open {", 1, F::StrayBrace, 5},    {"{:5", 1, F::StrayBrace, 0},
      {"{:x}", 1, F::BadSpec, 0},         {"{:>5d}", 1, F::BadSpec, 0},
      {"{:12345}", 1, F::BadSpec, 0},     {"{a}", 1, F::BadSpec, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    const format::TCheck check = format::CheckFormat(c.Format, c.Params);
    EXPECT_EQ(check.Fault, c.Fault);
    EXPECT_EQ(check.At, c.At);
    const std::string why = format::FormatError(c.Format, c.Params);
    EXPECT_NE(why.find("at byte " + std::to_string(c.At)), std::string::npos) << why;
    EXPECT_THROW(format::Apply(c.Format, TParams(c.Params, "p")), std::invalid_argument);
  }
}

TEST(TParamFormat, TypedParametersBecomeText) {
  const std::string s = "str";
  EXPECT_EQ(format::Text(s), "str");
  EXPECT_EQ(format::Text("lit"), "lit");
  EXPECT_EQ(format::Text(std::string_view("view")), "view");
  EXPECT_EQ(format::Text('c'), "c");
  EXPECT_EQ(format::Text(true), "true");
  EXPECT_EQ(format::Text(-42), "-42");
  EXPECT_EQ(format::Text(std::int8_t{-5}), "-5");  // a number, not a character
  EXPECT_EQ(format::Text(std::uint8_t{200}), "200");
  EXPECT_EQ(format::Text(18446744073709551615ULL), "18446744073709551615");
  EXPECT_EQ(format::Text(2.5), "2.5");
  EXPECT_EQ(format::Text(1e20f), "1e+20");
}

struct TParamTextTest : tvtest::TControlsTest {};

TEST_F(TParamTextTest, ShowsItsParametersWrappedAndFollowsNewOnes) {
  auto* t = Add(new TParamText(TRect(2, 2, 14, 5)));
  const std::string dir = "/home/ü";
  t->SetText("\x03{} files in {}", 12, dir);
  Run();
  // Wrapped at the last blank that fits; the line that Ctrl-C starts is
  // centred (the line is full: no room to move it).
  EXPECT_EQ(Text(t, 0), "12 files in ");
  EXPECT_EQ(Text(t, 1), "/home/ü     ");
  EXPECT_EQ(t->GetFormat(), "\x03{} files in {}");
  EXPECT_EQ(t->GetParams(), (TParams{"12", "/home/ü"}));
  t->SetParams(3, "/tmp");
  Run();
  EXPECT_EQ(Text(t, 0), " 3 files in ");
  EXPECT_EQ(Text(t, 1), "/tmp        ");
  // Too few for the format held: refused, the text kept.
  EXPECT_THROW(t->SetParams(1), std::invalid_argument);
  EXPECT_EQ(t->Text,
            "\x03"
            "3 files in /tmp");
  // A format known only at run time is checked when it is used.
  const std::string loaded = "{0} = {1:>4}";
  t->SetText(RuntimeFormat(loaded), "n", 7);
  EXPECT_EQ(t->Text, "n =    7");
  const std::string broken = "{0} = {2}";
  EXPECT_THROW(t->SetText(RuntimeFormat(broken), "n", 7), std::invalid_argument);
  EXPECT_EQ(t->Text, "n =    7");
  EXPECT_EQ(t->GetFormat(), loaded);
}

}  // namespace
