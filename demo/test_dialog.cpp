// SPDX-License-Identifier: MIT
#include "demo/test_dialog.h"

#include "demo/commands.h"
#include "linkctl/linkctl.h"

namespace demo {

using namespace tv;

TTestDialog::TTestDialog() : TDialog(TRect(0, 0, 67, 14), "Ein Test") {
  Options |= ofCentered;

  // Every control is inserted before the next is built: a follower asks its
  // source for its state while it is being constructed, and the source must
  // exist by then. Item lists are built from the last item to the first.
  TRect r;
  r.Assign(1, 1, 18, 2);
  auto* line1 = new TLinkInputLine(r, 64);
  Insert(line1);

  r.Assign(1, 2, 18, 3);
  auto* line2 = new TLinkInputLine(r, 64);
  Insert(line2);

  // Exactly one of the two lines holds text.
  auto* eitherLine = new TLinkGate(TLinkOp::Xor, TMatch::Filled(), line2, line1);
  Insert(eitherLine);

  r.Assign(20, 1, 30, 3);
  Insert(new TDepButton(r, "Hallo", cmDemoButton, bfNormal, TMatch::Holds(), TEnabled::WhileHolds,
                        eitherLine));

  r.Assign(1, 4, 18, 5);
  auto* switchBox = new TLinkCheckBoxes(r, NewSItem("~e~inschalten", nullptr));
  Insert(switchBox);

  r.Assign(29, 4, 62, 5);
  auto* input = new TDepInputLine(r, 64, TMatch::AnyOf({0}), TEnabled::WhileHolds, switchBox);
  Insert(input);

  r.Assign(62, 4, 65, 5);
  Insert(new TDepHistory(r, input, 1));

  r.Assign(19, 4, 28, 5);
  Insert(new TDepLabel(r, "E~in~gabe:", input));

  r.Assign(1, 6, 24, 10);
  auto* choice = new TLinkRadioButtons(
      r, NewSItem("Button ein/aus",
                  NewSItem("Der Butten",
                           NewSItem("Inputline ein/aus", NewSItem("Checkboxen", nullptr)))));
  Insert(choice);

  r.Assign(25, 6, 45, 8);
  Insert(new TDepButton(r, "an, wenn <- ein", cmDemoButton, bfNormal, TMatch::Item(0),
                        TEnabled::WhileHolds, choice));

  r.Assign(45, 6, 65, 8);
  Insert(new TDepButton(r, "an, wenn <- aus", cmDemoButton, bfNormal, TMatch::Item(0),
                        TEnabled::WhileFails, choice));

  r.Assign(25, 8, 65, 9);
  Insert(new TDepInputLine(r, 64, TMatch::Item(2), TEnabled::WhileHolds, choice));

  r.Assign(5, 11, 23, 13);
  // "Feld B" is off while "Checkboxen" is chosen.
  Insert(new TDepRadioButtons(r, NewSItem("Feld ~A~", NewSItem("Feld ~B~", nullptr)),
                              TMatch::Item(3), TItems{1}, TEnabled::WhileFails, choice));

  r.Assign(25, 11, 45, 13);
  // Both boxes are on only while "Checkboxen" is chosen.
  Insert(new TDepCheckBoxes(r, NewSItem("Feld ~A~", NewSItem("Feld ~B~", nullptr)), TMatch::Item(3),
                            TItems{0, 1}, TEnabled::WhileHolds, choice));

  // One line filled, and "Der Butten" chosen.
  auto* both = new TLinkGate(TLinkOp::And, TMatch::Item(1), eitherLine, choice);
  Insert(both);

  r.Assign(45, 10, 65, 12);
  Insert(new TDepButton(r, "Der Button", cmDemoButton, bfNormal, TMatch::Holds(),
                        TEnabled::WhileHolds, both));

  SelectNext(false);
}

}  // namespace demo
