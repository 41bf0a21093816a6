// SPDX-License-Identifier: MIT
// The typed constructor arguments stand for the classic integers they
// replace; swapped arguments are rejected by the compiler (see
// tests/compile_fail).
#include <gtest/gtest.h>

#include <stdexcept>

#include "linkctl/extend.h"
#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// Each match is checked by itself and again after passing through a button's constructor, which
// must store it unchanged. WhileFails becomes Sense -1 and WhileHolds becomes 1.
TEST(TypedArgs, EachFormGivesTheClassicFields) {
  struct TCase {
    const char* Name;
    TMatch Match;
    std::int32_t Classic;
  };
  // AnyOf sets one bit per item, so {0, 2} gives 1 + 4 = 5 and {15} gives 0x8000. Item keeps the
  // index as a plain number, so Item(3) is 3 and not 8.
  const TCase matches[] = {
      {"AnyOf({0})", TMatch::AnyOf({0}), 1},
      {"AnyOf({0, 2})", TMatch::AnyOf({0, 2}), 5},
      {"AnyOf({15})", TMatch::AnyOf({15}), 0x8000},
      {"AnyOf({})", TMatch::AnyOf({}), 0},
      {"Item(0)", TMatch::Item(0), 0},
      {"Item(3)", TMatch::Item(3), 3},
      {"Item(65535)", TMatch::Item(65535), 65535},
      {"Filled()", TMatch::Filled(), 1},
      {"Holds()", TMatch::Holds(), 1},
      {"Of(-7)", TMatch::Of(-7), -7},
  };
  for (const TCase& c : matches) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Match.Value(), c.Classic);
    TDepButton b(TRect(0, 0, 10, 2), "B", 200, bfNormal, c.Match, TEnabled::WhileFails, nullptr);
    EXPECT_EQ(b.Match, c.Classic);
    EXPECT_EQ(b.Sense, -1);
  }

  TLinkGate gate(TLinkOp::Xor, TMatch::Item(2), nullptr, nullptr);
  EXPECT_EQ(gate.Op, 3);
  EXPECT_EQ(gate.Aux, 2);
  EXPECT_EQ(TLinkGate(TLinkOp::And, TMatch::Filled(), nullptr, nullptr).Op, 1);
  EXPECT_EQ(TLinkGate(TLinkOp::Or, TMatch::Filled(), nullptr, nullptr).Op, 2);
  TDepInputLine line(TRect(0, 0, 10, 1), 10, TMatch::AnyOf({1}), TEnabled::WhileHolds, nullptr);
  EXPECT_EQ(line.Match, 2);
  EXPECT_EQ(line.Sense, 1);

  // Items and polarity make the signed ItemMask; item 30 is the highest.
  TDepCheckBoxes on(TRect(0, 0, 10, 3), Items({"a", "b"}), TMatch::Item(3), TItems{0, 1},
                    TEnabled::WhileHolds, nullptr);
  // Items 0 and 1 give 1 + 2 = 3, positive for WhileHolds.
  EXPECT_EQ(on.ItemMask, 3);
  TDepRadioButtons off(TRect(0, 0, 10, 3), Items({"a", "b"}), TMatch::Item(3), TItems{1},
                       TEnabled::WhileFails, nullptr);
  // Item 1 alone gives 2, and WhileFails negates the sum. The sign carries the polarity, which
  // leaves bit 31 unavailable for an item.
  EXPECT_EQ(off.ItemMask, -2);
  EXPECT_EQ(LinkItemMask(TItems{30}, TEnabled::WhileFails), -(1 << 30));
}

// The high values are each the first one past the limit: 31 after item 30, 16 after bit 15, and
// 65536 after the largest 16-bit index.
TEST(TypedArgs, ArgumentsOutOfRangeAreRefused) {
  const int tooHigh = 31, negative = -1, beyondMatch = 16, beyondItems = 65536;
  EXPECT_THROW(TItems({tooHigh}), std::out_of_range);
  // The bad item comes second, so checking only the first of the list would not be enough.
  EXPECT_THROW(TItems({0, negative}), std::out_of_range);
  EXPECT_THROW(TMatch::AnyOf({beyondMatch}), std::out_of_range);
  EXPECT_THROW(TMatch::Item(beyondItems), std::out_of_range);
  EXPECT_THROW(TMatch::Item(negative), std::out_of_range);
}

}  // namespace
