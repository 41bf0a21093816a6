// SPDX-License-Identifier: MIT
// Compiled, never run, by ctest: without CASE every line here must compile;
// with CASE=n the line after `CASE == n` must be rejected, and nothing else
// (expect_error.cmake checks where the error is).
#include "linkctl/linkctl.h"

using namespace tv;

void Build(PLinkCheckBoxes box, PLinkRadioButtons radios, PSItem items) {
  const TRect r(0, 0, 10, 1);
  // The typed forms, and the classic ones beside them.
  auto* gate = new TLinkGate(TLinkOp::And, TMatch::Item(1), box, radios);
  auto* classic = new TLinkGate(1, 1, box, radios);
  auto* line = new TDepInputLine(r, 64, TMatch::AnyOf({0}), TEnabled::WhileHolds, box);
  auto* button = new TDepButton(r, "B", 100, bfNormal, TMatch::Holds(), TEnabled::WhileFails, gate);
  new TDepButton(r, "B", 100, bfNormal, 0, -1, classic);
  new TDepCheckBoxes(r, items, TMatch::Item(3), TItems{0, 1}, TEnabled::WhileHolds, radios);
  new TDepRadioButtons(r, items, 3, -2, radios);
  new TChainInputLine(r, 64, TMatch::Filled(), TEnabled::WhileHolds, line);
  // Link fields read like plain ones.
  PView followed = gate->Source1;
  const bool negative = button->Sense < 0 && line->Match > 0 && followed == box;
  (void)negative;
#if CASE == 1
  new TLinkGate(TMatch::Item(1), TLinkOp::And, box, radios);
#elif CASE == 2
  new TLinkGate(1, TLinkOp::And, box, radios);
#elif CASE == 3
  new TDepButton(r, "B", 100, bfNormal, TEnabled::WhileHolds, TMatch::Item(0), box);
#elif CASE == 4
  new TDepButton(r, "B", 100, bfNormal, TEnabled::WhileHolds, 0, box);
#elif CASE == 5
  new TDepInputLine(r, 64, TEnabled::WhileHolds, TMatch::Filled(), box);
#elif CASE == 6
  new TDepCheckBoxes(r, items, TItems{0}, TMatch::Item(3), TEnabled::WhileHolds, radios);
#elif CASE == 7
  new TDepRadioButtons(r, items, TMatch::Item(3), TEnabled::WhileFails, TItems{1}, radios);
#elif CASE == 8
  new TDepInputLine(r, 64, 1, TEnabled::WhileHolds, box);
#elif CASE == 9
  gate->Source2 = gate;
#elif CASE == 10
  gate->Source1 = gate->Source2;
#elif CASE == 11
  button->Match = 5;
#elif CASE == 12
  constexpr TItems beyond{31};
#endif
}
