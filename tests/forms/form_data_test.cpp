// SPDX-License-Identifier: MIT
// Typed data: a dialog's controls bound to the fields of a struct, moved
// both ways without a record, with what does not fit reported by field;
// and a dialog run with keys and the mouse that stores on OK only.
#include "forms/form_data.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tests/tv/controls/controls_fixture.h"
#include "tv/app/desktop.h"
#include "tv/controls/button.h"
#include "tv/controls/label.h"
#include "tv/controls/validator.h"

namespace {

using namespace tv;
using tvtest::FindText;
using tvtest::Items;
using tvtest::ScreenText;
using tvtest::THeadlessEnv;

// Values double as item indices: the radio buttons in TOrderForm list their items in the same
// order, so Small is item 0 and Large is item 2. Reordering one without the other would break the
// comparisons with Size->Value.
enum class TSize { Small, Medium, Large };

// The record the tests bind. Comparing whole orders with the defaulted == catches a change in any
// field, including ones a test did not mean to touch.
struct TOrder {
  std::string Name;
  int Port = 0;
  int Age = 1;
  std::string Notes;
  TSize Size = TSize::Small;
  std::bitset<4> Extras;  // a bit more than the boxes
  // An index into Colours, from 0. With an empty list, 0 still loads without a fault, while 1 is
  // reported as missing.
  int Colour = 0;
  std::vector<std::string> Colours;
  bool operator==(const TOrder&) const = default;
};

// An order form of every kind of control, linked ones among them: a dependent
// line follows the name, which is a linked source.
struct TOrderForm {
  // A limit in bytes of UTF-8, not in characters or columns: four three-byte characters fill it.
  static constexpr int kNameLen = 12;
  PDialog Dialog = new TDialog(TRect(0, 0, 64, 20), "Order");
  PLinkInputLine Name = new TLinkInputLine(TRect(12, 2, 30, 3), kNameLen);
  // Takes Name as its source, so Name must be declared above it: members are initialised in the
  // order of their declaration.
  PDepInputLine Ref =
      new TDepInputLine(TRect(32, 2, 40, 3), 6, TMatch::Filled(), TEnabled::WhileHolds, Name);
  // Six bytes are just enough for "-32768"; "-1234567" needs eight and is refused.
  PInputLine Port = new TInputLine(TRect(12, 4, 20, 5), 6);
  PInputLine Age = new TInputLine(TRect(12, 5, 18, 6), 3);
  PMemo Notes = new TMemo(TRect(12, 7, 40, 10), nullptr, nullptr);
  PLinkRadioButtons Size =
      new TLinkRadioButtons(TRect(2, 11, 20, 14), Items({"~S~mall", "~M~edium", "~L~arge"}));
  PCheckBoxes Extras =
      new TCheckBoxes(TRect(22, 11, 40, 14), Items({"~C~heese", "~O~lives", "~B~asil"}));
  PListBox Colours = new TListBox(TRect(44, 2, 60, 10), 1, nullptr);
  TFormData<TOrder> Data;

  // Sets up the dialog in three steps that the tests lean on: the order of insertion gives the Tab
  // order, the labels give the reports their field names, and the order of the Bind calls gives
  // each field its index.
  TOrderForm() {
    auto* validator = new TRangeValidator(1, 120);
    // With voTransfer the validator moves the line's value through a record as a number instead of
    // text. The binding of Age has to give the right result with this option on.
    validator->Options |= voTransfer;
    Age->SetValidator(validator);
    Dialog->Insert(Name);
    Dialog->Insert(new TLabel(TRect(2, 2, 10, 3), "~N~ame", Name));
    // Stands between Name and Port in the Tab order, so the run tests press Tab twice to reach the
    // port. That holds while the name is filled, as an empty one disables this line.
    Dialog->Insert(Ref);
    Dialog->Insert(Port);
    Dialog->Insert(new TLabel(TRect(2, 4, 10, 5), "~P~ort", Port));
    Dialog->Insert(Age);
    Dialog->Insert(new TLabel(TRect(2, 5, 10, 6), "~A~ge", Age));
    Dialog->Insert(Notes);  // no label: reported by its place
    Dialog->Insert(Size);
    Dialog->Insert(Extras);
    Dialog->Insert(Colours);
    Dialog->Insert(new TButton(TRect(40, 16, 50, 18), "O~K~", cmOK, bfDefault));
    Dialog->Insert(new TButton(TRect(51, 16, 61, 18), "Cancel", cmCancel, bfNormal));
    // Puts the focus on the first control, the name, so that keys typed as soon as the dialog runs
    // land there.
    Dialog->SelectNext(false);
    // Bindings are numbered from 0 in this order, and the tests expect those numbers: Size is
    // index 4. A control without a label is reported by its place counted from 1, so Size appears
    // as "Field 5". The last call ties two fields, the chosen entry and the list itself, to one
    // control.
    Data.Bind(Name, &TOrder::Name)
        .Bind(Port, &TOrder::Port)
        .Bind(Age, &TOrder::Age)
        .Bind(Notes, &TOrder::Notes)
        .Bind(Size, &TOrder::Size)
        .Bind(Extras, &TOrder::Extras)
        .Bind(Colours, &TOrder::Colour, &TOrder::Colours);
  }
};

// A form that is not run is the test's to delete.
struct TLoose : TOrderForm {
  ~TLoose() { delete Dialog; }
};

// Every field differs from TOrder's default, so a field that was not moved shows up in a
// comparison.
TOrder Sample() {
  TOrder o;
  o.Name = "Ada";
  o.Port = 8080;
  o.Age = 36;
  o.Notes = "two lines\nof notes";
  o.Size = TSize::Large;
  // Bits 0 and 2: Cheese and Basil are ticked, Olives is not.
  o.Extras = 0b101;
  o.Colour = 1;
  o.Colours = {"Red", "Green", "Blue"};
  return o;
}

// Each order goes through a fresh form: Load, a look at what every control holds, then Store into
// another order, which must come out equal to the first.
TEST(FormData, EveryKindOfControlLoadsItsFieldAndStoresItBack) {
  struct TCase {
    const char* Name;
    TOrder Order;
  };
  TOrder empty;  // nothing entered: empty texts, the first items, an empty list
  TOrder wide = Sample();
  wide.Name = "日本語語";  // four wide characters: 12 bytes, the line's limit
  // Six bytes with the sign, exactly what the port's line holds.
  wide.Port = -32768;
  // The top of the range validator's 1 to 120, and three digits, the line's limit.
  wide.Age = 120;
  wide.Notes = "tabs\tand \xff bytes a line would refuse";
  wide.Size = TSize::Medium;
  wide.Extras = 0b111;
  wide.Colour = 2;
  const TCase cases[] = {{"typical", Sample()}, {"empty", empty}, {"wide and extreme", wide}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoose form;
    const TFormReport loaded = form.Data.Load(c.Order);
    EXPECT_TRUE(loaded) << loaded.Text();
    // What each control holds is the field's value, as the user sees it.
    EXPECT_STREQ(form.Name->Data, c.Order.Name.c_str());
    EXPECT_EQ(form.Port->Data, std::to_string(c.Order.Port));
    EXPECT_EQ(form.Age->Data, std::to_string(c.Order.Age));
    EXPECT_EQ(form.Notes->GetText(), c.Order.Notes);
    EXPECT_EQ(form.Size->Value, static_cast<int>(c.Order.Size));
    EXPECT_EQ(form.Extras->Value, static_cast<int>(c.Order.Extras.to_ulong()));
    EXPECT_EQ(form.Colours->List(), c.Order.Colours);
    EXPECT_EQ(form.Colours->Focused, c.Order.Colour);
    // The linked name announced its text: the dependent line follows it.
    EXPECT_EQ(form.Ref->GetState(sfDisabled), c.Order.Name.empty());

    // Starts with values no case uses. The empty order equals a default TOrder, so without them a
    // Store that wrote nothing would pass that case.
    TOrder back;
    back.Age = 99;
    back.Colours = {"stale"};
    const TFormReport stored = form.Data.Store(back);
    EXPECT_TRUE(stored) << stored.Text();
    EXPECT_EQ(back, c.Order);
  }
}

// The limit counts bytes, and a text over it leaves the line untouched instead of being shortened,
// even where a cut between characters would be possible.
TEST(FormData, ATextBeyondTheLineIsReportedWithItsLabelAndLimitAndNotCut) {
  struct TCase {
    const char* Text;
    bool Fits;
  };
  // The line holds 12 bytes.
  const TCase cases[] = {
      {"twelve bytes", true},
      {"thirteen byte", false},
      {"caf\xc3\xa9 au lai", true},     // é as one code point: 12 bytes
      {"cafe\xcc\x81 au lai", false},   // e and its accent: 13
      {"abcdefghijke\xcc\x81", false},  // the last cluster cut: "abcdefghijk" would stay
      {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd!!!!", true},    // a thumb with its skin tone, and 4
      {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd!!!!!", false},  // one more
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TLoose form;
    // A known text makes a refused load distinguishable from one that emptied the line or cut the
    // new text into it.
    form.Name->SetText("before");
    TOrder order = Sample();
    order.Name = c.Text;
    const TFormReport report = form.Data.Load(order);
    EXPECT_EQ(static_cast<bool>(report), c.Fits) << report.Text();
    // The others were loaded all the same.
    EXPECT_EQ(form.Port->Data, std::string("8080"));
    // Size is bound after Name, so this shows that Load goes on past a field that failed.
    EXPECT_EQ(form.Size->Value, 2);
    if (c.Fits) {
      EXPECT_STREQ(form.Name->Data, c.Text);
      continue;
    }
    EXPECT_STREQ(form.Name->Data, "before") << "a text that does not fit is not cut into the line";
    ASSERT_EQ(report.Faults.size(), 1U);
    const TFieldReport& f = report.Faults[0];
    EXPECT_EQ(f.Control, form.Name);
    EXPECT_EQ(f.Field, "Name");
    EXPECT_EQ(f.Fault, TFieldFault::TooLong);
    EXPECT_EQ(f.Limit, 12U);
    // The size reported is that of the whole text, not of the part that would fit.
    EXPECT_EQ(f.Size, std::string(c.Text).size());
    EXPECT_EQ(f.Text(),
              "Name: the text takes " + std::to_string(f.Size) + " bytes, the field holds 12.");
    // Find hands back the entry inside the report's own Faults, hence the comparison of addresses;
    // a control without a fault gives null.
    EXPECT_EQ(report.Find(form.Name), &f);
    EXPECT_EQ(report.Find(form.Port), nullptr);
  }
}

// Each case spoils one field of a valid order, so exactly one fault must come back, and the other
// fields must still load.
TEST(FormData, WhatNoControlCanTakeIsReportedAndLeftOut) {
  struct TCase {
    const char* Name;
    void (*Change)(TOrder&);
    // Counted from 0, unlike the "Field 5" in the messages, which counts from 1.
    int Binding;  // the binding reported
    TFieldFault Fault;
    const char* Says;
  };
  const TCase cases[] = {
      {"a control character", [](TOrder& o) { o.Name = "a\x01z"; }, 0, TFieldFault::NotText,
       "Name: the text holds control characters or bytes that are no UTF-8."},
      {"no UTF-8", [](TOrder& o) { o.Name = "\xff"; }, 0, TFieldFault::NotText,
       "Name: the text holds control characters or bytes that are no UTF-8."},
      {"a number too long for the line", [](TOrder& o) { o.Port = -1234567; }, 1,
       TFieldFault::TooLong, "Port: the text takes 8 bytes, the field holds 6."},
      {"a number too long for the validator's line", [](TOrder& o) { o.Age = 1000; }, 2,
       TFieldFault::TooLong, "Age: the text takes 4 bytes, the field holds 3."},
      {"an enum beyond the items", [](TOrder& o) { o.Size = static_cast<TSize>(3); }, 4,
       TFieldFault::NoSuchItem, "Field 5: there is no item 3 of 3."},
      {"a negative enum", [](TOrder& o) { o.Size = static_cast<TSize>(-1); }, 4,
       TFieldFault::NoSuchItem, "Field 5: there is no item -1 of 3."},
      {"a bit beyond the boxes", [](TOrder& o) { o.Extras = 0b1000; }, 5, TFieldFault::NoSuchItem,
       "Field 6: there is no item 3 of 3."},
      {"an entry beyond the list", [](TOrder& o) { o.Colour = 3; }, 6, TFieldFault::NoSuchItem,
       "Field 7: there is no item 3 of 3."},
      {"an entry of an empty list",
       [](TOrder& o) {
         // Colour must be 1 here: entry 0 of an empty list is accepted.
         o.Colours.clear();
         o.Colour = 1;
       },
       6, TFieldFault::NoSuchItem, "Field 7: there is no item 1 of 0."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoose form;
    TOrder order = Sample();
    c.Change(order);
    const TFormReport report = form.Data.Load(order);
    ASSERT_EQ(report.Faults.size(), 1U) << report.Text();
    EXPECT_EQ(report.Faults[0].Index, c.Binding);
    EXPECT_EQ(report.Faults[0].Fault, c.Fault);
    EXPECT_EQ(report.Faults[0].Text(), c.Says);
    EXPECT_EQ(report.Text(), c.Says);
    // The field's control kept what it had.
    if (c.Binding == 2) {
      EXPECT_STREQ(form.Age->Data, "");
    }
    if (c.Binding == 4) {
      // Still the first item: neither the bad value nor the sample's Large reached the control.
      EXPECT_EQ(form.Size->Value, 0);
    }
    if (c.Binding == 5) {
      EXPECT_EQ(form.Extras->Value, 0);
    }
    if (c.Binding == 6) {
      // The entry and the list are loaded together or not at all: with a bad entry, even the three
      // valid colours stay out.
      EXPECT_TRUE(form.Colours->List().empty());
    }
    // Notes is binding 3, so it comes after some of the failing fields and before others; it loads
    // in both cases.
    EXPECT_EQ(form.Notes->GetText(), order.Notes);
  }
}

// Port has no validator, so its text is judged by whether it reads as a whole number; blanks
// around it and a plus sign are accepted. Age has one, whose own message is reported, even for an
// empty line.
TEST(FormData, NumbersAreStoredOnlyWhenTheLineHoldsOneTheFieldCanTake) {
  struct TCase {
    const char* Port;  // typed into the port's line
    const char* Age;   // into the age's, which has a range validator
    bool Stored;
    const char* Says;
  };
  const TCase cases[] = {
      {" +42 ", "7", true, ""},
      {"-0", "120", true, ""},
      {"", "7", false, "Port: nothing is not a whole number."},
      {"4x", "7", false, "Port: \"4x\" is not a whole number."},
      {"99999", "7", true, ""},
      {"7", "121", false, "Age: The value is not in the range 1 to 120."},
      {"7", "", false, "Age: The value is not in the range 1 to 120."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Port + std::string(" / ") + c.Age);
    TLoose form;
    ASSERT_TRUE(form.Data.Load(Sample()));
    form.Port->SetText(c.Port);
    form.Age->SetText(c.Age);
    TOrder back = Sample();
    // No case enters -5, so finding it afterwards means that the field was not written.
    back.Port = back.Age = -5;
    // Check runs first, on the same contents, and must give the same report as the Store below
    // while leaving the order alone.
    EXPECT_EQ(form.Data.Check().Text(), c.Says) << "Check reports what Store would";
    EXPECT_EQ(back.Port, -5) << "Check stores nothing";
    const TFormReport report = form.Data.Store(back);
    EXPECT_EQ(report.Text(), c.Says);
    EXPECT_EQ(static_cast<bool>(report), c.Stored);
    if (c.Stored) {
      // std::stoi skips leading blanks, takes the plus sign and stops at the trailing blank, so "
      // +42 " gives 42. It would throw on an empty text, so it is called only for the cases that
      // store.
      EXPECT_EQ(back.Port, std::stoi(c.Port));
      EXPECT_EQ(back.Age, std::stoi(c.Age));
    }
    // The other fields are stored all the same.
    EXPECT_EQ(back.Name, "Ada");
  }
}

// A value can be fine for the control and still too big for the field's type. Load is tried first
// with values that fit, then three controls are set beyond their fields and Store must report each
// one.
TEST(FormData, FieldsOfNarrowTypesTakeOnlyWhatTheyHold) {
  enum class TTiny : std::uint8_t { First };
  struct TNarrow {
    std::int16_t Count = 0;
    TTiny Entry = TTiny::First;
    // One element fewer than the three boxes it is bound to, so the third box has nowhere to go.
    std::array<bool, 2> Two{};
    std::uint32_t Mask = 0;
    bool Flags[20] = {};
  };
  auto* dialog = new TDialog(TRect(0, 0, 40, 20), "Narrow");
  auto* count = new TInputLine(TRect(1, 1, 10, 2), 8);
  auto* list = new TListBox(TRect(1, 2, 10, 8), 1, nullptr);
  auto* three = new TCheckBoxes(TRect(11, 2, 30, 5), Items({"a", "b", "c"}));
  auto* many = new TCheckBoxes(TRect(11, 5, 30, 8), nullptr);
  auto* wide = new TCheckBoxes(TRect(11, 8, 30, 11), nullptr);
  for (int i = 0; i < 20; ++i) {
    many->Strings.push_back("m" + std::to_string(i));
    wide->Strings.push_back("w" + std::to_string(i));
  }
  // The list's type is spelled out because the pointers are of different classes and no common
  // type could be deduced from the braces.
  for (PView v : std::initializer_list<PView>{count, list, three, many, wide}) dialog->Insert(v);
  // Enough entries for an index above 255, the most a std::uint8_t holds.
  std::vector<std::string> entries(300, "e");
  list->NewList(entries);
  TFormData<TNarrow> data;
  data.Bind(count, &TNarrow::Count)
      .Bind(list, &TNarrow::Entry)
      .Bind(three, &TNarrow::Two)
      .Bind(many, &TNarrow::Mask)
      .Bind(wide, &TNarrow::Flags);

  // Check boxes past the sixteenth, which the 16-bit record cannot carry.
  TNarrow in;
  in.Mask = (1U << 19) | 1U;
  in.Flags[17] = in.Flags[2] = true;
  // Only the second element is set, which is bit 1, so the boxes' value is 2.
  in.Two = {false, true};
  ASSERT_TRUE(data.Load(in));
  EXPECT_EQ(many->Value, static_cast<std::int32_t>((1U << 19) | 1U));
  EXPECT_EQ(wide->Value, (1 << 17) | (1 << 2));
  EXPECT_EQ(three->Value, 2);

  count->SetText("40000");  // beyond std::int16_t
  // Narrowed without a check, 299 would become 43.
  list->FocusItemNum(299);  // beyond the enum's std::uint8_t
  three->Value = 0b110;     // item 2 has no bit in the field's two
  TNarrow out;
  const TFormReport report = data.Store(out);
  ASSERT_EQ(report.Faults.size(), 3U) << report.Text();
  EXPECT_EQ(report.Faults[0].Text(), "Field 1: 40000 is beyond what the field holds.");
  EXPECT_EQ(report.Faults[1].Text(), "Field 2: 299 is beyond what the field holds.");
  EXPECT_EQ(report.Faults[2].Text(), "Field 3: item 2 is beyond what the field holds.");
  EXPECT_EQ(out.Count, 0);
  // Box 1 was ticked and has an element, but one item out of reach keeps the whole field from
  // being written.
  EXPECT_EQ(out.Two, (std::array<bool, 2>{false, false}));
  // The boxes of more than sixteen items come back whole.
  EXPECT_EQ(out.Mask, (1U << 19) | 1U);
  EXPECT_TRUE(out.Flags[17] && out.Flags[2]);
  EXPECT_FALSE(out.Flags[0] || out.Flags[19]);
  delete dialog;
}

// ---- The dialog run --------------------------------------------------------

struct TFormRunTest : ::testing::Test {
  THeadlessEnv Env{80, 25};
  void SetUp() override { Env.Start(); }
  tv::term::THeadlessBackend& Term() { return Env.Term(); }
};

// Input is queued before ExecDialog and read while the dialog runs. Both passes enter the same
// changes and differ only in the last key, so the order may change only in the first.
TEST_F(TFormRunTest, OKStoresWhatWasTypedAndClickedAndCancelStoresNothing) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    TOrderForm form;
    TOrder order = Sample();
    std::string screen;
    Term().PushText("Bob");  // the name was all selected: replaced
    // The clicks are pushed from inside the checkpoint because the labels can be found only once
    // the dialog has been drawn.
    Term().PushCheckpoint([&] {
      screen = ScreenText(Term());
      const TPoint small = FindText(Term(), "Small");
      ASSERT_GE(small.X, 0);
      Term().PushClick(small.X, small.Y);  // the mouse presses Small
      const TPoint olives = FindText(Term(), "Olives");
      ASSERT_GE(olives.X, 0);
      Term().PushClick(olives.X, olives.Y);  // and ticks Olives
      Term().PushKey(ok ? kbAltK : kbEsc);
    });
    const TFormRun run = ExecDialog(form.Dialog, form.Data, order);
    // What was loaded and typed was on the screen.
    EXPECT_NE(screen.find("Bob"), std::string::npos) << screen;
    EXPECT_NE(screen.find("8080"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Green"), std::string::npos) << screen;
    EXPECT_EQ(run.Command, ok ? cmOK : cmCancel);
    EXPECT_TRUE(run.Report) << run.Report.Text();
    TOrder expected = Sample();
    if (ok) {
      expected.Name = "Bob";
      expected.Size = TSize::Small;
      // The sample's 0b101 with bit 1, Olives, ticked as well.
      expected.Extras = 0b111;
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Env.Program().DeskTop->Current, nullptr) << "the dialog is gone";
  }
}

// The first OK must open a message box and leave the dialog running with the port focused; after
// the correction, the second OK stores.
TEST_F(TFormRunTest, OKIsRefusedWhileAFieldCannotBeStoredWhichIsFocusedAndExplained) {
  TOrderForm form;
  TOrder order = Sample();
  std::string box;
  bool open = false, portFocused = false;
  Term().PushKey(kbTab);  // the dependent line
  Term().PushKey(kbTab);  // the port, all selected
  Term().PushText("80a");
  Term().PushKey(kbAltK);
  Term().PushCheckpoint([&] {
    box = ScreenText(Term());
    // The dialog still has an owner while the message box is up, so the refused OK did not close
    // it.
    open = form.Dialog->Owner != nullptr;
  });
  Term().PushKey(kbEnter);  // the message box's OK
  Term().PushCheckpoint([&] { portFocused = form.Dialog->Current == form.Port; });
  // Removes only the "a", leaving 80, which the next OK accepts.
  Term().PushKey(kbBack);
  Term().PushKey(kbAltK);
  const TFormRun run = ExecDialog(form.Dialog, form.Data, order);
  EXPECT_TRUE(open);
  EXPECT_NE(box.find("Port: \"80a\" is not a whole number."), std::string::npos) << box;
  EXPECT_TRUE(portFocused);
  EXPECT_EQ(run.Command, cmOK);
  EXPECT_TRUE(run.Report) << run.Report.Text();
  EXPECT_EQ(order.Port, 80);
  EXPECT_EQ(order.Name, "Ada");
}

// Two fields are wrong at once. The age's validator must be heard first, and the form's complaint
// about the port only after the age is in range.
TEST_F(TFormRunTest, ALinesOwnValidatorSpeaksBeforeTheFormDoes) {
  TOrderForm form;
  TOrder order = Sample();
  std::string first, second;
  Term().PushKey(kbTab);
  Term().PushKey(kbTab);
  Term().PushText("x");  // the port: no number
  // The port has no validator, so Tab leaves it with "x" still in it.
  Term().PushKey(kbTab);
  Term().PushText("200");  // the age: beyond its validator's range
  Term().PushKey(kbAltK);
  Term().PushCheckpoint([&] { first = ScreenText(Term()); });
  Term().PushKey(kbEnter);
  Term().PushKey(kbBack);  // the age, focused again: 20
  Term().PushKey(kbAltK);
  Term().PushCheckpoint([&] { second = ScreenText(Term()); });
  Term().PushKey(kbEnter);
  // The Enter before it closed the second message box, so Esc reaches the dialog and cancels it;
  // the corrected age of 20 is not stored either.
  Term().PushKey(kbEsc);
  const TFormRun run = ExecDialog(form.Dialog, form.Data, order);
  EXPECT_NE(first.find("The value is not in the range 1 to 120."), std::string::npos) << first;
  EXPECT_EQ(first.find("is not a whole number"), std::string::npos) << first;
  EXPECT_NE(second.find("Port: \"x\" is not a whole number."), std::string::npos) << second;
  EXPECT_EQ(run.Command, cmCancel);
  EXPECT_EQ(order, Sample());
}

TEST_F(TFormRunTest, AFieldThatDoesNotLoadKeepsTheDialogFromRunning) {
  TOrderForm form;
  TOrder order = Sample();
  order.Name = "a name of more than twelve bytes";
  const TOrder before = order;
  bool ran = false;
  // Runs only if the dialog reads its input, so the flag tells whether it was ever started.
  Term().PushCheckpoint([&] { ran = true; });
  Term().PushKey(kbAltK);
  const TFormRun run = ExecDialog(form.Dialog, form.Data, order);
  EXPECT_FALSE(ran);
  // The command is the same as for a dialog the user cancelled; the fault in the report tells the
  // two apart.
  EXPECT_EQ(run.Command, cmCancel);
  ASSERT_EQ(run.Report.Faults.size(), 1U);
  EXPECT_EQ(run.Report.Faults[0].Field, "Name");
  EXPECT_EQ(run.Report.Faults[0].Limit, 12U);
  EXPECT_EQ(order, before);
}

// A number in the record could not carry "" or "abc", yet both must come back unchanged from a
// line whose validator has voTransfer set. The text is stored as it stands, even though "abc" is
// no number from 0 to 999.
TEST(FormData, ATextBoundToALineWhoseValidatorTransfersANumberGoesThroughItsRecordAsText) {
  struct TText {
    std::string Count;
  };
  auto* dialog = new TDialog(TRect(0, 0, 40, 10), "Text");
  auto* line = new TLinkInputLine(TRect(1, 1, 10, 2), 4);
  auto* validator = new TRangeValidator(0, 999);
  validator->Options |= voTransfer;
  line->SetValidator(validator);
  auto* follower =
      new TDepInputLine(TRect(1, 2, 10, 3), 4, TMatch::Filled(), TEnabled::WhileHolds, line);
  dialog->Insert(line);
  dialog->Insert(follower);
  TFormData<TText> data;
  data.Bind(line, &TText::Count);
  ASSERT_TRUE(follower->GetState(sfDisabled));
  // The order matters: the follower starts disabled, and each text flips its state, on, off and on
  // again, so a load that failed to announce itself would be noticed.
  for (const char* text : {"42", "", "abc"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(data.Load(TText{text}));
    EXPECT_STREQ(line->Data, text);
    EXPECT_EQ(follower->GetState(sfDisabled), *text == '\0') << "the linked line announced it";
    TText back{"stale"};
    ASSERT_TRUE(data.Store(back));
    EXPECT_EQ(back.Count, text);
  }
  EXPECT_NE(validator->Options & voTransfer, 0) << "the validator's options are its own again";
  delete dialog;
}

// The refusal comes from Bind itself, not from a later Load, and no binding is left behind. The
// cast gives the null pointer the type of a control.
TEST(FormData, ANullControlIsRefused) {
  TFormData<TOrder> data;
  EXPECT_THROW(data.Bind(static_cast<PInputLine>(nullptr), &TOrder::Name), std::invalid_argument);
  EXPECT_EQ(data.Count(), 0U);
}

}  // namespace
