// SPDX-License-Identifier: MIT
// What the ncurses backend shows where the terminal lacks something: the
// classic colours on a terminal of eight.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tv/term/ncurses_looks_internal.h"

namespace {

using tv::term::detail::EightColourLook;
using tv::term::detail::TEightLook;

const char* const kColour[8] = {"black", "blue",    "green", "cyan",
                                "red",   "magenta", "brown", "white"};

std::string Describe(const TEightLook& l) {
  return std::string(l.Bold ? "bold " : "") + (l.Dim ? "dim " : "") + kColour[l.Fg] + " on " +
         kColour[l.Bg];
}

// Every attribute, with and without dim: once mapped, text never takes the
// colour of its background unless the attribute itself asks for that; where
// the mapping alone would make it so, it is black or white instead. Any
// other look keeps the colours and the bold for brightness it had.
TEST(EightColourLook, NoTextTakesTheColourOfItsBackground) {
  for (const bool canDim : {true, false}) {
    for (int a = 0; a < 256; ++a) {
      const int f = a & 0x0F, b = a >> 4;
      const TEightLook look = EightColourLook(static_cast<std::uint8_t>(a), canDim);
      SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << a
                                      << (canDim ? "" : " without dim") << ": " << Describe(look));
      ASSERT_GE(look.Fg, 0);
      ASSERT_LT(look.Fg, 8);
      ASSERT_EQ(look.Bg, b & 7);
      if (f == b) {
        EXPECT_EQ(look.Fg, look.Bg) << "asked for";
        continue;
      }
      EXPECT_NE(look.Fg, look.Bg);
      if (f == 8 && canDim) continue;  // disabled grey: dimmed, below
      if ((f & 7) == (b & 7))
        EXPECT_TRUE(look.Fg == 0 || look.Fg == 7);
      else
        EXPECT_EQ(Describe(look), Describe({f & 7, b & 7, f >= 8, false}));
    }
  }
}

// The looks that matter, by name.
TEST(EightColourLook, ChoosesTheNearestColourThatShows) {
  struct TCase {
    std::uint8_t Attr;
    bool CanDim;
    const char* Shown;
  };
  const TCase cases[] = {
      // The active frame and its title: bright white on grey. Black, bold
      // where that brightens it to dark grey: nearer than plain black.
      {0x7F, true, "bold black on white"},
      {0x7F, false, "bold black on white"},
      // The passive frame stays apart from it.
      {0x70, true, "black on white"},
      // Disabled text: dimmed, else dark grey as bold black.
      {0x78, true, "dim black on white"},
      {0x78, false, "bold black on white"},
      {0x38, true, "dim black on cyan"},
      // Shadows: dark grey on black; without dim not black on black.
      {0x08, true, "dim white on black"},
      {0x08, false, "white on black"},
      // Bright on its own dark hue: white, which is nearer than bright
      // white to each of them.
      {0x19, true, "white on blue"},
      {0x6E, true, "white on brown"},
      {0x4C, false, "white on red"},
      // Grey on bright white, whose dark colour is grey.
      {0xF7, true, "black on white"},
      // No clash: as before.
      {0x1F, true, "bold white on blue"},
      {0x3F, true, "bold white on cyan"},
      {0x7A, true, "bold green on white"},
      {0x2F, false, "bold white on green"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Describe(EightColourLook(c.Attr, c.CanDim)), c.Shown)
        << "attribute 0x" << std::hex << int{c.Attr} << (c.CanDim ? "" : " without dim");
}

}  // namespace
