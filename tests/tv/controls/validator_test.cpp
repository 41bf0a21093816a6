// SPDX-License-Identifier: MIT
// The validators on their own: the picture's grammar as a table, the
// filter, the range and the lookup list, and the reports of Error.
#include "tv/controls/validator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace tv;

const char* Name(TPicResult r) {
  switch (r) {
    case prComplete:
      return "complete";
    case prIncomplete:
      return "incomplete";
    case prEmpty:
      return "empty";
    case prError:
      return "error";
    case prSyntax:
      return "syntax";
  }
  return "?";
}

struct TPictureCase {
  const char* Mask;
  const char* Input;
  bool AutoFill;
  TPicResult Expected;
  const char* Text;  // the input after the match (as given for an error)
};

// clang-format off
const TPictureCase kPictureCases[] = {
    // Digits, letters, any character.
    {"###", "123", false, prComplete, "123"},
    {"###", "12", false, prIncomplete, "12"},
    {"###", "1234", false, prError, "1234"},
    {"###", "12a", false, prError, "12a"},
    {"###", "", false, prEmpty, ""},
    {"??", "ab", false, prComplete, "ab"},
    {"??", "a1", false, prError, "a1"},
    {"??", "äß", false, prComplete, "äß"},     // letters of any script
    {"?", "e\u0301", false, prComplete, "e\u0301"},  // one cluster: a letter with its accent
    {"#", "\u0661", false, prError, "\u0661"},  // a digit is 0-9
    {"&&", "äb", false, prComplete, "ÄB"},      // made capitals
    {"&", "1", false, prError, "1"},
    {"!!!", "a1ß", false, prComplete, "A1ß"},  // any character, capitals where there are
    {"@@", "-x", false, prComplete, "-x"},
    {"@", "👍🏽", false, prComplete, "👍🏽"},  // an emoji with its modifier is one character
    {"@@", "👍🏽", false, prIncomplete, "👍🏽"},
    {"@", "中", false, prComplete, "中"},
    // Literals: matched without regard to case, taking the picture's form.
    {"AB-#", "ab-1", false, prComplete, "AB-1"},
    {"AB-#", "ac", false, prError, "ac"},
    {"Ä#", "ä1", false, prComplete, "Ä1"},
    // Filled in where the picture requires them.
    {"##/##/####", "1205", true, prIncomplete, "12/05/"},
    {"##/##/####", "12", true, prIncomplete, "12/"},
    {"##/##/####", "12", false, prIncomplete, "12"},
    {"##/##/####", "12/05/2027", true, prComplete, "12/05/2027"},
    {"##/##/####", "12052027", true, prComplete, "12/05/2027"},
    {"##/##/####", "12052027", false, prError, "12052027"},
    {"(###) ###-####", "555", true, prIncomplete, "(555) "},
    {"(###) ###-####", "5551234567", true, prComplete, "(555) 123-4567"},
    {"#-#", "1", true, prIncomplete, "1-"},
    {"#ms", "5", true, prComplete, "5ms"},  // literals to the end complete it
    // ; makes a special character a literal.
    {"#;*#", "1*2", false, prComplete, "1*2"},
    {"#;#", "1#", false, prComplete, "1#"},
    {"#;#", "12", false, prError, "12"},
    {";[#;]", "[1]", false, prComplete, "[1]"},
    // Repetition: a count, or any number.
    {"*3#", "123", false, prComplete, "123"},
    {"*3#", "12", false, prIncomplete, "12"},
    {"*3#", "1234", false, prError, "1234"},
    {"*#", "1234567", false, prComplete, "1234567"},
    {"*#", "12a", false, prError, "12a"},
    {"*&", "abc", false, prComplete, "ABC"},
    {"&*?", "hello", false, prComplete, "Hello"},
    {"*2{#-}", "1-2-", false, prComplete, "1-2-"},
    {"*2{#-}", "12", true, prComplete, "1-2-"},
    {"*2{#-}", "1-2", false, prIncomplete, "1-2"},
    {"*{#,}#", "123", false, prComplete, "123"},  // an empty round ends the repetition
    // Optional groups: left out, or there whole.
    {"###[-##]", "123", false, prComplete, "123"},
    {"###[-##]", "123", true, prComplete, "123"},  // not filled: the group may be left out
    {"###[-##]", "123-", false, prIncomplete, "123-"},
    {"###[-##]", "123-45", false, prComplete, "123-45"},
    {"###[-##]", "12345", true, prComplete, "123-45"},
    {"###[-##]", "123-456", false, prError, "123-456"},
    {"#[#][#]", "12", false, prComplete, "12"},
    {"[+]#", "+1", false, prComplete, "+1"},
    {"[+]#", "1", false, prComplete, "1"},
    // Alternatives, in a group or the whole picture.
    {"{Mon,Tue,Wed}", "tue", false, prComplete, "Tue"},
    {"{Mon,Tue,Wed}", "T", true, prComplete, "Tue"},  // the one way on
    {"{Mon,Tue,Wed}", "M", false, prIncomplete, "M"},
    {"{May,Mar}", "m", true, prIncomplete, "Ma"},  // what both ways share
    {"{#ab,#ac}", "1", true, prIncomplete, "1a"},
    {"{Mon,Tue,Wed}", "Thu", false, prError, "Thu"},
    {"#,&", "5", false, prComplete, "5"},
    {"#,&", "x", false, prComplete, "X"},
    {"#,&", "x5", false, prError, "x5"},
    {"{##,#}:##", "1:05", false, prComplete, "1:05"},
    {"{##,#}:##", "12:05", false, prComplete, "12:05"},
    {"{#[#]}:##", "105", true, prComplete, "1:05"},  // complete wins over 10:5
    {"#ms[x]", "5", true, prComplete, "5ms"},
    {"{A{1,2},B}#", "a29", false, prComplete, "A29"},
    {"[{Mr,Ms}. ]&*?", "ms. lee", false, prComplete, "Ms. Lee"},
    {"[{Mr,Ms}. ]&*?", "lee", false, prComplete, "Lee"},
    // Malformed pictures.
    {"{##", "1", false, prSyntax, "1"},
    {"##]", "1", false, prSyntax, "1"},
    {"[#}", "1", false, prSyntax, "1"},
    {"#;", "1", false, prSyntax, "1"},
    {"#*", "1", false, prSyntax, "1"},
    {"*3", "1", false, prSyntax, "1"},
    {"{*}", "1", false, prSyntax, "1"},
};
// clang-format on

TEST(TPXPictureValidator, GrammarTable) {
  for (const TPictureCase& c : kPictureCases) {
    TPXPictureValidator v(c.Mask, c.AutoFill);
    std::string text = c.Input;
    const TPicResult r = v.Picture(text, c.AutoFill);
    EXPECT_STREQ(Name(r), Name(c.Expected))
        << "mask \"" << c.Mask << "\" input \"" << c.Input << "\" fill " << c.AutoFill;
    EXPECT_EQ(text, c.Text) << "mask \"" << c.Mask << "\" input \"" << c.Input << "\"";
    EXPECT_EQ(v.Status, c.Expected == prSyntax ? vsSyntax : vsOk) << c.Mask;
  }
}

TEST(TPXPictureValidator, ValidWhenCompleteOrEmptyInputWhileItCanStillMatch) {
  TPXPictureValidator v("##/##/####", true);
  EXPECT_TRUE(v.IsValid("12/05/2027"));
  EXPECT_TRUE(v.IsValid(""));
  EXPECT_FALSE(v.IsValid("12/05"));
  EXPECT_FALSE(v.IsValid("12052027"));  // IsValid fills nothing in
  std::string typed = "1205";
  EXPECT_TRUE(v.IsValidInput(typed, false));
  EXPECT_EQ(typed, "12/05/");
  typed = "12/0";
  EXPECT_TRUE(v.IsValidInput(typed, true));  // after a deletion: nothing filled in
  EXPECT_EQ(typed, "12/0");
  typed = "12x";
  EXPECT_FALSE(v.IsValidInput(typed, false));
  // A malformed picture refuses everything.
  TPXPictureValidator bad("[#", true);
  std::string one = "1";
  EXPECT_FALSE(bad.IsValidInput(one, false));
  EXPECT_FALSE(bad.Valid("1"));
}

TEST(TPXPictureValidator, APictureBuiltToExplodeEndsWithoutAMatch) {
  // Nested repetitions of optional items: every split of the input is a
  // way; the search gives up within its budget, the text refused.
  TPXPictureValidator v("*{*[#]*[#]}x", false);
  std::string text(40, '1');
  EXPECT_NE(v.Picture(text, false), prComplete);
}

TEST(TPXPictureValidator, AVeryLongTextIsRefusedRatherThanOverflowingTheStack) {
  TPXPictureValidator v("*#", false);
  std::string fits(500, '7');
  EXPECT_EQ(v.Picture(fits, false), prComplete);
  std::string tooLong(100000, '7');
  EXPECT_EQ(v.Picture(tooLong, false), prError);
  EXPECT_FALSE(v.IsValid(tooLong));
}

TEST(TFilterValidator, AcceptsOnlyItsCharactersByCluster) {
  TFilterValidator v("abcé-");
  struct {
    const char* Text;
    bool Valid;
  } const cases[] = {
      {"", true},         {"abc", true}, {"a-b", true},
      {"abd", false},     {"é", true},   {"e\u0301", true},  // é spelt with a combining accent
      {"a\u0301", false},  // another accent on an allowed letter is another character
      {"A", false},
  };
  for (const auto& c : cases) {
    std::string s = c.Text;
    EXPECT_EQ(v.IsValidInput(s, false), c.Valid) << c.Text;
    EXPECT_EQ(v.IsValid(c.Text), c.Valid) << c.Text;
  }
}

TEST(TRangeValidator, TypingTakesDigitsAndALeadingSignTheRangeIsCheckedAtTheEnd) {
  TRangeValidator v(-5, 120);
  struct {
    const char* Text;
    bool Input, Valid;
  } const cases[] = {
      {"", true, false},
      {"0", true, true},
      {"120", true, true},
      {"121", true, false},
      {"-5", true, true},
      {"-6", true, false},
      {"+7", true, true},
      {"-", true, false},
      {"1-", false, false},
      {"1x", false, false},
      {"007", true, true},
      {"99999999999999999999", true, false},
      {"-99999999999999999999", true, false},
  };
  for (const auto& c : cases) {
    std::string s = c.Text;
    EXPECT_EQ(v.IsValidInput(s, false), c.Input) << c.Text;
    EXPECT_EQ(v.IsValid(c.Text), c.Valid) << c.Text;
  }
  // Without negative numbers a minus cannot be typed.
  TRangeValidator positive(1, 10);
  std::string minus = "-1";
  EXPECT_FALSE(positive.IsValidInput(minus, false));
  // An empty range is a bad description.
  EXPECT_EQ(TRangeValidator(3, 2).Status, vsSyntax);
}

TEST(TRangeValidator, TransfersA32BitNumberWhenAsked) {
  TRangeValidator v(0, 1000);
  std::string text = "42";
  std::int32_t rec = -1;
  EXPECT_EQ(v.Transfer(text, &rec, TVTransfer::GetData), 0u);  // not asked: the text's record
  v.Options |= voTransfer;
  EXPECT_EQ(v.Transfer(text, nullptr, TVTransfer::DataSize), sizeof(std::int32_t));
  EXPECT_EQ(v.Transfer(text, &rec, TVTransfer::GetData), sizeof(std::int32_t));
  EXPECT_EQ(rec, 42);
  text = "5000";  // out of range: the nearest end
  v.Transfer(text, &rec, TVTransfer::GetData);
  EXPECT_EQ(rec, 1000);
  rec = 7;
  v.Transfer(text, &rec, TVTransfer::SetData);
  EXPECT_EQ(text, "7");
}

TEST(TStringLookupValidator, AcceptsOnlyTheListedStrings) {
  TStringLookupValidator v({"red", "grün", "blue"});
  EXPECT_TRUE(v.IsValid("grün"));
  EXPECT_FALSE(v.IsValid("Grün"));
  EXPECT_FALSE(v.IsValid(""));
  std::string partial = "gr";
  EXPECT_TRUE(v.IsValidInput(partial, false));  // typing is free; the text is checked when taken
  v.NewStringList({"yellow"});
  EXPECT_FALSE(v.IsValid("red"));
  EXPECT_TRUE(v.IsValid("yellow"));
}

TEST(TValidator, ValidReportsTheErrorTextOnlyOnARefusal) {
  // A captureless reporter: the reports go to a list through a static.
  static std::vector<std::string> reports;
  reports.clear();
  const auto saved = TValidator::Reporter;
  TValidator::Reporter = [](std::string_view text) { reports.emplace_back(text); };
  TRangeValidator v(1, 9);
  EXPECT_TRUE(v.Valid("5"));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(v.Valid("10"));
  EXPECT_FALSE(v.Valid(""));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "The value is not in the range 1 to 9.");
  TPXPictureValidator pic("{A,B}", false);
  EXPECT_FALSE(pic.Valid("C"));
  EXPECT_EQ(reports.back(), "The text does not match the form {A,B}");
  TValidator::Reporter = saved;
}

}  // namespace
