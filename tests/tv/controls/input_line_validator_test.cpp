// SPDX-License-Identifier: MIT
// The input line with a validator: typing goes through IsValidInput, the
// data record through the validator, and Valid asks it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tv/controls/input_line.h"
#include "tv/controls/validator.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;

// A key as the terminal's decoded input has it: ASCII with its code,
// anything else with code 0 and its text.
void Type(TInputLine& line, const std::string& text, TPaste paste = TPaste::None) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = term::NextCluster(text, i);
    const auto b = static_cast<std::uint8_t>(text[i]);
    TEvent e;
    e.SetKey(static_cast<std::uint16_t>(next == i + 1 && b < 0x80 ? b : 0));
    e.Text.Assign(text.substr(i, next - i));
    e.Paste = paste;
    line.HandleEvent(e);
    if (paste == TPaste::First) paste = TPaste::More;
    i = next;
  }
}

void Key(TInputLine& line, std::uint16_t code) {
  TEvent e;
  e.SetKey(code);
  line.HandleEvent(e);
}

// A selected line of 30 columns holding up to maxLen bytes, with v.
struct TLine {
  TLine(TValidator* v, int maxLen = 40) : Line(TRect(0, 0, 30, 1), maxLen) {
    Line.SetValidator(v);
    Line.SetState(sfSelected, true);
  }
  TInputLine Line;
};

// Captures what the validators report.
struct TReports {
  TReports() : Saved(TValidator::Reporter) {
    All().clear();
    TValidator::Reporter = [](std::string_view text) { All().emplace_back(text); };
  }
  ~TReports() { TValidator::Reporter = Saved; }
  static std::vector<std::string>& All() {
    static std::vector<std::string> all;
    return all;
  }
  void (*Saved)(std::string_view);
};

TEST(TInputLineValidator, TypingGoesThroughThePicture) {
  struct {
    const char* Picture;
    bool AutoFill;
    std::string Typed;
    std::string Text;
    int Cur;
  } const cases[] = {
      // Refused keys are dropped; the literals come by themselves.
      {"##/##/####", true, "12x052027", "12/05/2027", 10},
      {"##/##/####", true, "12", "12/", 3},
      {"##/##/####", false, "12/05", "12/05", 5},
      {"##/##/####", false, "1205", "12", 2},  // without the fill, the / must be typed
      {"&&-###", true, "ab123", "AB-123", 6},
      {"&&-###", true, "a1", "A", 1},
      {"*#", false, "1a2b3", "123", 3},
      // A letter with its accent typed as two keys is one character.
      {"?#", false, "e\u03011", "e\u03011", 4},
      {"{Mon,Tue,Wed}", true, "w", "Wed", 3},
      {"!@!", false, "a中b", "A中B", 5},
      // The limit of the line cuts what the fill brings, by clusters.
      {"#-Wörter", true, "1", "1-Wö", 5},
  };
  for (const auto& c : cases) {
    const int maxLen = std::string(c.Picture) == "#-Wörter" ? 5 : 40;
    TLine t(new TPXPictureValidator(c.Picture, c.AutoFill), maxLen);
    Type(t.Line, c.Typed);
    EXPECT_STREQ(t.Line.Data, c.Text.c_str()) << c.Picture << " " << c.Typed;
    EXPECT_EQ(t.Line.CurPos, c.Cur) << c.Picture << " " << c.Typed;
  }
}

TEST(TInputLineValidator, DeletionsFillNothingInAndAreUndoneWhenRefused) {
  TLine t(new TPXPictureValidator("##/##", true));
  Type(t.Line, "12");
  ASSERT_STREQ(t.Line.Data, "12/");
  Key(t.Line, kbBack);  // takes the / back out, which the fill does not bring again
  EXPECT_STREQ(t.Line.Data, "12");
  Type(t.Line, "3");
  EXPECT_STREQ(t.Line.Data, "12/3");
  // Taking the first digit out leaves "2/3", which the picture refuses.
  Key(t.Line, kbHome);
  Key(t.Line, kbDel);
  EXPECT_STREQ(t.Line.Data, "12/3");
  EXPECT_EQ(t.Line.CurPos, 0);
  // Ctrl-Y empties the line: an empty text is always taken.
  Key(t.Line, kbCtrlY);
  EXPECT_STREQ(t.Line.Data, "");
}

TEST(TInputLineValidator, APasteLeavesOutWhatIsRefusedAndGoesOn) {
  TLine t(new TFilterValidator("0123456789"));
  Type(t.Line, "tel: 555-12 34", TPaste::First);
  EXPECT_STREQ(t.Line.Data, "5551234");
  // Typed, a refused key is dropped the same way.
  Type(t.Line, "x9");
  EXPECT_STREQ(t.Line.Data, "55512349");
}

TEST(TInputLineValidator, SetDataGoesThroughTheValidator) {
  {
    // The picture's form where it accepts the text; as it is where not.
    TLine t(new TPXPictureValidator("&&&", false));
    char rec[41] = "abc";
    t.Line.SetData(rec);
    EXPECT_STREQ(t.Line.Data, "ABC");
    std::strcpy(rec, "a1");
    t.Line.SetData(rec);
    EXPECT_STREQ(t.Line.Data, "a1");
    EXPECT_EQ(t.Line.DataSize(), 41u);
  }
  {
    // With voTransfer the record is the validator's: a 32-bit number.
    auto* v = new TRangeValidator(-100, 100);
    v->Options |= voTransfer;
    TLine t(v, 10);
    EXPECT_EQ(t.Line.DataSize(), sizeof(std::int32_t));
    std::int32_t n = -42;
    t.Line.SetData(&n);
    EXPECT_STREQ(t.Line.Data, "-42");
    Key(t.Line, kbEnd);
    Type(t.Line, "0");  // -420: typed, the range waits until the text is taken
    EXPECT_STREQ(t.Line.Data, "-420");
    t.Line.GetData(&n);
    EXPECT_EQ(n, -100);
    Key(t.Line, kbBack);
    Key(t.Line, kbBack);
    t.Line.GetData(&n);
    EXPECT_EQ(n, -4);
  }
}

TEST(TInputLineValidator, ValidAsksTheValidatorAndReportsWhy) {
  TReports reports;
  TLine t(new TRangeValidator(1, 12));
  EXPECT_TRUE(t.Line.Valid(cmValid));
  Type(t.Line, "13");
  EXPECT_TRUE(t.Line.Valid(cmCancel));  // cancelling takes nothing
  EXPECT_TRUE(TReports::All().empty());
  EXPECT_FALSE(t.Line.Valid(cmOK));
  EXPECT_FALSE(t.Line.Valid(cmReleasedFocus));
  EXPECT_EQ(TReports::All(),
            (std::vector<std::string>(2, "The value is not in the range 1 to 12.")));
  Key(t.Line, kbBack);
  EXPECT_TRUE(t.Line.Valid(cmOK));
  // A validator built from a bad description refuses the dialog it is in.
  TLine bad(new TPXPictureValidator("{#", true));
  EXPECT_FALSE(bad.Line.Valid(cmValid));
  EXPECT_EQ(TReports::All().back(), "The picture of this field is malformed: {#");
  // Without a validator everything is taken.
  TInputLine plain(TRect(0, 0, 10, 1), 10);
  EXPECT_TRUE(plain.Valid(cmOK));
}

TEST(TInputLineValidator, AProgramThatNeverCallsAMessageBoxStillReportsInOne) {
  // Nothing of these tests calls a message box: the build links them in for
  // the validators, whose reports would otherwise go nowhere.
  EXPECT_NE(TValidator::Reporter, nullptr);
}

TEST(TInputLineValidator, TheLineOwnsItsValidator) {
  // A validator that counts its destruction.
  struct TCounted : TValidator {
    explicit TCounted(int& n) : N(n) {}
    ~TCounted() override { ++N; }
    int& N;
  };
  int gone = 0;
  {
    TInputLine line(TRect(0, 0, 10, 1), 10);
    line.SetValidator(new TCounted(gone));
    line.SetValidator(new TCounted(gone));  // the first goes
    EXPECT_EQ(gone, 1);
  }
  EXPECT_EQ(gone, 2);
}

}  // namespace
