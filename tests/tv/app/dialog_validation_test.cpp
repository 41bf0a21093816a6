// SPDX-License-Identifier: MIT
// A form's validation as the user meets it: OK refused on an invalid field
// in the middle of the Tab order, that field focused and the reason shown
// in a message box; leaving a field that asks to be checked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/app/msgbox.h"
#include "tv/controls/button.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/validator.h"
#include "tv/core/window.h"

namespace {

using namespace tv;
using tvtest::FindText;
using tvtest::ScreenText;
using tvtest::THeadlessEnv;

// Name (free), age (1 to 120), postcode (five digits), in that Tab order,
// then OK and Cancel.
struct TForm {
  struct TRecord {
    char Name[21];
    char Age[4];
    char Code[6];
  };
  PDialog Dialog;
  PInputLine Name, Age, Code;
  PButton Ok;

  explicit TForm(std::uint16_t validate = 0) {
    Dialog = new TDialog(TRect(0, 0, 40, 12), "Member");
    Name = new TInputLine(TRect(12, 2, 36, 3), 20);
    Age = new TInputLine(TRect(12, 4, 18, 5), 3);
    Code = new TInputLine(TRect(12, 6, 20, 7), 5);
    Age->SetValidator(new TRangeValidator(1, 120));
    Code->SetValidator(new TPXPictureValidator("#####", false));
    for (PInputLine l : {Name, Age, Code}) l->Options |= validate;
    Dialog->Insert(Name);
    Dialog->Insert(new TLabel(TRect(2, 2, 10, 3), "~N~ame", Name));
    Dialog->Insert(Age);
    Dialog->Insert(new TLabel(TRect(2, 4, 10, 5), "~A~ge", Age));
    Dialog->Insert(Code);
    Dialog->Insert(new TLabel(TRect(2, 6, 10, 7), "~P~ostcode", Code));
    Ok = new TButton(TRect(8, 9, 18, 11), "O~K~", cmOK, bfDefault);
    Dialog->Insert(Ok);
    Dialog->Insert(new TButton(TRect(20, 9, 30, 11), "Cancel", cmCancel, bfNormal));
    Dialog->SelectNext(false);
  }
};

TEST(DialogValidation, OKIsRefusedOnAnInvalidFieldInTheMiddleWhichIsFocusedAndExplained) {
  THeadlessEnv env(80, 25);
  env.Start();
  TForm form;
  TForm::TRecord rec{"Ada", "200", "12345"};
  auto& t = env.Term();
  std::string box;
  bool ageFocused = false, stillOpen = false;
  t.PushKey(kbAltK);  // OK, from the first field
  t.PushCheckpoint([&] {
    box = ScreenText(t);
    stillOpen = form.Dialog->Owner != nullptr;
  });
  t.PushKey(kbEnter);  // the box's OK
  t.PushCheckpoint([&] { ageFocused = form.Dialog->Current == form.Age; });
  t.PushText("42");  // the whole text was selected: typing replaces it
  t.PushKey(kbAltK);
  EXPECT_EQ(env.Program().ExecuteDialog(form.Dialog, &rec), cmOK);
  EXPECT_TRUE(stillOpen);
  EXPECT_NE(box.find("Error"), std::string::npos) << box;
  EXPECT_NE(box.find("The value is not in the range 1 to 120."), std::string::npos) << box;
  EXPECT_TRUE(ageFocused);
  EXPECT_STREQ(rec.Age, "42");
  EXPECT_STREQ(rec.Name, "Ada");
}

TEST(DialogValidation, OfSeveralInvalidFieldsTheFirstInTabOrderIsReported) {
  THeadlessEnv env(80, 25);
  env.Start();
  TForm form;
  // The postcode was inserted after the age: it lies in front of it.
  TForm::TRecord rec{"", "0", "12"};
  auto& t = env.Term();
  std::string first, second;
  PView focused = nullptr;
  t.PushKey(kbAltK);
  t.PushCheckpoint([&] { first = ScreenText(t); });
  t.PushKey(kbEnter);
  t.PushText("7");
  t.PushKey(kbAltK);
  t.PushCheckpoint([&] {
    second = ScreenText(t);
    focused = form.Dialog->Current;
  });
  t.PushKey(kbEnter);
  t.PushKey(kbEsc);  // Cancel is never refused
  EXPECT_EQ(env.Program().ExecuteDialog(form.Dialog, &rec), cmCancel);
  EXPECT_NE(first.find("The value is not in the range 1 to 120."), std::string::npos) << first;
  EXPECT_NE(second.find("The text does not match the form #####"), std::string::npos) << second;
  EXPECT_EQ(focused, form.Code);
}

TEST(DialogValidation, LeavingAFieldThatAsksToBeCheckedIsRefusedByTabAndByAClick) {
  THeadlessEnv env(80, 25);
  env.Start();
  TForm form(ofValidate);
  TForm::TRecord rec{"", "", ""};
  auto& t = env.Term();
  std::string box;
  PView afterTab = nullptr, afterClick = nullptr, afterFix = nullptr;
  t.PushKey(kbTab);  // the name is free: on to the age
  t.PushText("130");
  t.PushKey(kbTab);
  t.PushCheckpoint([&] { box = ScreenText(t); });
  t.PushKey(kbEnter);
  t.PushCheckpoint([&] {
    afterTab = form.Dialog->Current;
    const TPoint name = form.Dialog->MakeGlobal({form.Name->Origin.X + 2, form.Name->Origin.Y});
    t.PushClick(name.X, name.Y);
    t.PushKey(kbEnter);  // the box the click brings
    t.PushCheckpoint([&] {
      afterClick = form.Dialog->Current;
      t.PushKey(kbBack);  // "13"
      t.PushKey(kbTab);
      t.PushCheckpoint([&] { afterFix = form.Dialog->Current; });
      t.PushKey(kbEsc);
    });
  });
  EXPECT_EQ(env.Program().ExecuteDialog(form.Dialog, &rec), cmCancel);
  EXPECT_NE(box.find("The value is not in the range 1 to 120."), std::string::npos) << box;
  EXPECT_EQ(afterTab, form.Age);
  EXPECT_EQ(afterClick, form.Age);
  EXPECT_EQ(afterFix, form.Code);
}

TEST(DialogValidation, WithoutTheCheckOnLeavingTabMovesOnAndOKStillChecks) {
  THeadlessEnv env(80, 25);
  env.Start();
  TForm form;
  TForm::TRecord rec{"", "", ""};
  auto& t = env.Term();
  PView afterTab = nullptr;
  t.PushKey(kbTab);
  t.PushText("130");
  t.PushKey(kbTab);
  t.PushCheckpoint([&] { afterTab = form.Dialog->Current; });
  t.PushKey(kbAltK);
  t.PushKey(kbEnter);  // the box
  t.PushKey(kbEsc);
  EXPECT_EQ(env.Program().ExecuteDialog(form.Dialog, &rec), cmCancel);
  EXPECT_EQ(afterTab, form.Code);
}

TEST(DialogValidation, ADialogWithABadlyBuiltValidatorIsNotOpened) {
  THeadlessEnv env(80, 25);
  env.Start();
  TForm form;
  form.Code->SetValidator(new TPXPictureValidator("[##", false));
  std::string box;
  env.Term().PushCheckpoint([&] { box = ScreenText(env.Term()); });
  env.Term().PushKey(kbEnter);
  EXPECT_EQ(env.Program().ExecuteDialog(form.Dialog, nullptr), cmCancel);
  EXPECT_NE(box.find("The picture of this field is malformed: [##"), std::string::npos) << box;
}

}  // namespace
