// SPDX-License-Identifier: MIT
// The order form: its scripted session, and the dialog the builder makes
// next to the same dialog placed by hand, view for view.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "tests/support/headless_env.h"
#include "tv/term/headless.h"

// The program as it is, the one file it is; its main is not the test's.
#define main OrderFormMain
#include "examples/order_form.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

using namespace order;

// The order form placed by hand, as it is written without the builder:
// each control at its rectangle, inserted in the Tab order, a label after
// its control, the scroll bar before its list.
void BuildOrderFormByHand(TOrderForm& f) {
  auto* d = f.Dialog = new TOrderDialog(TRect(0, 0, 54, 18));
  d->Options |= ofCentered;
  f.Accept = new TLinkCheckBoxes(TRect(3, 2, 29, 3), NewSItem("~I~ accept the licence", nullptr));
  d->Insert(f.Accept);
  f.Name = new TChainInputLine(TRect(13, 3, 45, 4), 255, TMatch::AnyOf({0}), TEnabled::WhileHolds,
                               f.Accept);
  d->Insert(f.Name);
  d->Insert(new TDepLabel(TRect(3, 3, 12, 4), "~N~ame", f.Name));
  f.Postcode = new TLinkInputLine(TRect(13, 4, 20, 5), 255);
  d->Insert(f.Postcode);
  d->Insert(new TLabel(TRect(3, 4, 12, 5), "~P~ostcode", f.Postcode));
  f.Postcode->SetValidator(new TPXPictureValidator("#####", false));
  f.Seats = new TSeatsLine(TRect(13, 5, 19, 6), 255);
  d->Insert(f.Seats);
  d->Insert(new TLabel(TRect(3, 5, 12, 6), "~S~eats", f.Seats));
  f.Hint = new TDepHint(TRect(22, 5, 51, 6), "Volume discount from 10 seats",
                        TMatch::Of(DiscountSeats), f.Seats);
  d->Insert(f.Hint);
  auto* bar = new TScrollBar(TRect(27, 6, 28, 10));
  d->Insert(bar);
  f.Country = new TLinkListBox(TRect(13, 6, 27, 10), 1, bar);
  d->Insert(f.Country);
  d->Insert(new TLabel(TRect(3, 6, 12, 7), "~C~ountry", f.Country));
  f.Country->NewList(Countries);
  f.Other = new TDepInputLine(TRect(13, 10, 35, 11), 255, TMatch::Entry(3), TEnabled::WhileHolds,
                              f.Country);
  d->Insert(f.Other);
  d->Insert(new TDepLabel(TRect(3, 10, 12, 11), "O~t~her", f.Other));
  f.Delivery = new TRadioButtons(TRect(13, 11, 29, 13),
                                 NewSItem("~B~y post", NewSItem("By co~u~rier", nullptr)));
  d->Insert(f.Delivery);
  d->Insert(new TLabel(TRect(3, 11, 12, 12), "~D~elivery", f.Delivery));
  auto* ready =
      new TLinkGateN(TLinkOp::All, {{f.Name, TMatch::Filled()}, {f.Postcode, TMatch::Valid()}});
  d->Insert(ready);
  auto* canQuote = new TLinkGate(TLinkOp::And, TMatch::Of(DiscountSeats), f.Name, f.Seats);
  d->Insert(canQuote);
  f.Quote = new TDepButton(TRect(17, 14, 27, 16), "~Q~uote", cmQuote, bfNormal, TMatch::Holds(),
                           TEnabled::WhileHolds, canQuote);
  d->Insert(f.Quote);
  f.Ok = new TDepButton(TRect(29, 14, 39, 16), "~O~K", cmOK, bfDefault, TMatch::Holds(),
                        TEnabled::WhileHolds, ready);
  d->Insert(f.Ok);
  d->Insert(new TButton(TRect(41, 14, 51, 16), "Cancel", cmCancel, bfNormal));
  d->SelectNext(false);
}

TEST(OrderForm, TheScriptedSessionPasses) { EXPECT_EQ(RunHeadless(), 0); }

// What a view is, where, and what it names or follows: labels by their
// link's place in the dialog, so that the two dialogs can be compared.
std::string Describe(PGroup d, PView v) {
  const auto place = [d](PView x) {
    int i = 0;
    for (PView s : d->SubViews()) {
      if (s == x) return i;
      ++i;
    }
    return -1;
  };
  const TRect b = v->GetBounds();
  std::ostringstream out;
  const TView& view = *v;
  out << typeid(view).name() << " " << b.A.X << "," << b.A.Y << "-" << b.B.X << "," << b.B.Y;
  if (auto* l = dynamic_cast<PLabel>(v)) out << " \"" << l->Text << "\" -> " << place(l->Link);
  if (auto* b2 = dynamic_cast<PButton>(v)) out << " \"" << b2->Title << "\" " << int(b2->Flags);
  if ((v->Options & ofSelectable) != 0) out << " selectable";
  if (v->GetState(sfDisabled)) out << " disabled";
  return out.str();
}

TEST(OrderForm, TheBuilderMakesTheDialogAHandPlacedOneIsViewForView) {
  TOrderForm built, byHand;
  BuildOrderForm(built);
  BuildOrderFormByHand(byHand);
  std::unique_ptr<TDialog> a(built.Dialog), b(byHand.Dialog);
  EXPECT_EQ(a->GetBounds(), b->GetBounds());
  EXPECT_EQ(a->Options & ofCentered, b->Options & ofCentered);
  const auto& va = a->SubViews();
  const auto& vb = b->SubViews();
  ASSERT_EQ(va.size(), vb.size());
  for (std::size_t i = 0; i < va.size(); ++i)
    EXPECT_EQ(Describe(a.get(), va[i]), Describe(b.get(), vb[i])) << "view " << i;
  // The same focus, and the same conditions followed.
  EXPECT_EQ(Describe(a.get(), a->Current), Describe(b.get(), b->Current));
  EXPECT_EQ(built.Ok->GetState(sfDisabled), byHand.Ok->GetState(sfDisabled));
}

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(LINKCTL_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The forms page shows the order form both ways: each of its listings of
// the order form is lines of the example or of this test.
TEST(OrderFormDocs, TheListingsOfBothWaysAreTheFilesText) {
  const std::string example = ReadSource("examples/order_form.cpp");
  const std::string test = ReadSource("tests/examples/order_form_test.cpp");
  const std::string page = ReadSource("docs/forms.md");
  const std::size_t section = page.find("## The order form both ways");
  ASSERT_NE(section, std::string::npos);
  int listings = 0;
  for (std::size_t at = page.find("```cpp\n", section); at != std::string::npos;
       at = page.find("```cpp\n", at)) {
    at += 7;
    const std::size_t end = page.find("\n```\n", at);
    ASSERT_NE(end, std::string::npos) << "a listing is not closed";
    const std::string l = page.substr(at, end - at + 1);
    const auto linesOf = [&l](const std::string& file) {
      const std::size_t i = file.find(l);
      return i != std::string::npos && (i == 0 || file[i - 1] == '\n');
    };
    EXPECT_TRUE(linesOf(example) || linesOf(test)) << "not lines of the example or its test:\n"
                                                   << l;
    ++listings;
    at = end + 5;
  }
  EXPECT_GE(listings, 3);
}

}  // namespace
