// SPDX-License-Identifier: MIT
// What the ncurses backend shows where the terminal lacks something: the
// classic colours on a terminal of eight, and the framework's glyphs where
// the locale's character set has none of them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "tv/term/ncurses/ncurses_looks_internal.h"
#include "tv/term/unicode.h"

namespace {

using tv::term::detail::EightColourLook;
using tv::term::detail::NarrowGlyph;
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

// A terminal's line-drawing set, as its acsc lists it.
struct TAcs {
  char Map[128] = {};
  explicit TAcs(std::string_view acsc) {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
      Map[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];
  }
};

// What a glyph shows as: "acs x" for a letter of the line-drawing set, the
// ASCII character itself, or "?" for the placeholder.
std::string Shown(char32_t cp, const TAcs& acs) {
  const tv::term::detail::TNarrowGlyph g = NarrowGlyph(cp, acs.Map);
  if (g.LineDrawing != 0) return std::string("acs ") + g.LineDrawing;
  if (g.Ascii != 0) return std::string(1, g.Ascii);
  return "?";
}

// The framework's glyphs on three terminals: one with the whole set
// (screen, linux), one without the block and the arrows (xterm), and one
// with no way into the set at all; a fourth has the diamond but no bullet.
TEST(NarrowGlyph, FrameworkGlyphsUseTheSetOrAnAsciiLookAlike) {
  const TAcs full("++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  const TAcs xterm("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  const TAcs none("");
  const TAcs diamond("``aaqqxx");
  struct TCase {
    char32_t Cp;
    const char *Full, *Xterm, *None, *Diamond;
  };
  const TCase cases[] = {
      // The radio button's mark: the bullet, else the diamond.
      {U'•', "acs ~", "acs ~", "*", "acs `"},
      // The close icon and the scroll bar's thumb, apart from its track.
      {U'■', "acs 0", "acs `", "#", "acs `"},
      // The button's shadow.
      {U'▄', "acs 0", "acs a", "#", "acs a"},
      {U'▀', "acs 0", "acs a", "#", "acs a"},
      {U'█', "acs 0", "acs a", "#", "acs a"},
      // The history icon's sides: a block, or left out.
      {U'▐', "acs 0", " ", " ", " "},
      {U'▌', "acs 0", " ", " ", " "},
      // Arrows: the history icon, the scroll bars, the input line, menus.
      {U'↓', "acs .", "v", "v", "v"},
      {U'▼', "acs .", "v", "v", "v"},
      {U'↑', "acs -", "^", "^", "^"},
      {U'▲', "acs -", "^", "^", "^"},
      {U'◄', "acs ,", "<", "<", "<"},
      {U'←', "acs ,", "<", "<", "<"},
      {U'►', "acs +", ">", ">", ">"},
      {U'→', "acs +", ">", ">", ">"},
      {U'↕', "|", "|", "|", "|"},
      // Shades: the desktop and the scroll bar's track.
      {U'░', "acs a", "acs a", ":", "acs a"},
      {U'▒', "acs a", "acs a", ":", "acs a"},
      {U'▓', "acs a", "acs a", "#", "acs a"},
      // Frames, double ones drawn single.
      {U'═', "acs q", "acs q", "=", "acs q"},
      {U'─', "acs q", "acs q", "-", "acs q"},
      {U'║', "acs x", "acs x", "|", "acs x"},
      {U'│', "acs x", "acs x", "|", "acs x"},
      {U'╔', "acs l", "acs l", "+", "+"},
      {U'┘', "acs j", "acs j", "+", "+"},
      {U'├', "acs t", "acs t", "+", "+"},
      {U'╬', "acs n", "acs n", "+", "+"},
      {U'◆', "acs `", "acs `", "*", "acs `"},
      // Text, not the framework's: what the set has, else the placeholder.
      {U'£', "acs }", "acs }", "?", "?"},
      {U'≤', "acs y", "acs y", "?", "?"},
      {U'東', "?", "?", "?", "?"},
      {U'é', "?", "?", "?", "?"},
      {U'✓', "?", "?", "?", "?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c.Cp));
    EXPECT_EQ(Shown(c.Cp, full), c.Full) << "with the whole set";
    EXPECT_EQ(Shown(c.Cp, xterm), c.Xterm) << "without the block and the arrows";
    EXPECT_EQ(Shown(c.Cp, none), c.None) << "without the set";
    EXPECT_EQ(Shown(c.Cp, diamond), c.Diamond) << "with the diamond, not the bullet";
  }
}

// The stand-in table itself: every glyph takes one column, and so does
// what stands in for it, a letter the line-drawing set has or a printable
// ASCII character; each code point once, in order, for the binary search.
TEST(NarrowGlyph, EveryStandInIsOneColumnLikeItsGlyph) {
  // The VT100 letters a terminal's acsc can name.
  const std::string_view vt100Letters = "+,-.0`afghijklmnopqrstuvwxyz{|}~";
  const auto table = tv::term::detail::StandIns();
  ASSERT_FALSE(table.empty());
  char32_t previous = 0;
  for (const tv::term::detail::TStandIn& s : table) {
    SCOPED_TRACE(testing::Message()
                 << "U+" << std::hex << std::uppercase << static_cast<unsigned>(s.Cp));
    EXPECT_GT(s.Cp, previous) << "out of order or twice";
    previous = s.Cp;
    EXPECT_EQ(tv::term::CharWidth(s.Cp), 1);
    for (const char* l = s.Letters; *l != '\0'; ++l)
      EXPECT_NE(vt100Letters.find(*l), std::string_view::npos) << "no VT100 letter: " << *l;
    if (s.Ascii != 0) {
      EXPECT_GE(s.Ascii, 0x20);
      EXPECT_LT(s.Ascii, 0x7F);
    }
    // A glyph with no letter is the framework's alone: it needs a look-alike.
    if (*s.Letters == '\0') {
      EXPECT_NE(s.Ascii, 0);
    }
  }
}

// The non-ASCII characters in the literals of a source file (comments left
// out): what the framework draws.
void LiteralGlyphs(const std::filesystem::path& file, std::set<char32_t>& out) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string src = text.str();
  char quote = 0;
  bool lineComment = false, blockComment = false;
  for (std::size_t i = 0; i < src.size();) {
    const char c = src[i];
    if (lineComment || blockComment) {
      if (lineComment && c == '\n') lineComment = false;
      if (blockComment && src.compare(i, 2, "*/") == 0) {
        blockComment = false;
        ++i;
      }
      ++i;
      continue;
    }
    if (quote == 0) {
      if (src.compare(i, 2, "//") == 0) {
        lineComment = true;
      } else if (src.compare(i, 2, "/*") == 0) {
        blockComment = true;
      } else if (c == '"' ||
                 (c == '\'' && (i == 0 || !std::isdigit(static_cast<unsigned char>(src[i - 1]))))) {
        quote = c;
      }
      ++i;
      continue;
    }
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == quote) {
      quote = 0;
      ++i;
      continue;
    }
    const tv::term::TUtf8Char u = tv::term::DecodeUtf8(src, i);
    if (u.Cp >= 0x80) out.insert(u.Cp);
    i += u.Len;
  }
}

// Every glyph the framework draws, found in its sources, shows as something
// other than the placeholder where the locale cannot show it: on a terminal
// without the line-drawing set as an ASCII look-alike, with xterm's set as a
// character of the set or that look-alike.
TEST(NarrowGlyph, EveryGlyphTheFrameworkDrawsHasAStandIn) {
  std::set<char32_t> glyphs;
  for (const char* floor : {"core", "controls", "app"}) {
    const std::filesystem::path dir = std::filesystem::path(LINKCTL_SOURCE_DIR) / "tv" / floor;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h") LiteralGlyphs(entry.path(), glyphs);
    }
  }
  // The frames, the desktop, the scroll bars and the buttons' shadows at least.
  for (const char32_t known : {U'═', U'┌', U'░', U'▒', U'■', U'▲', U'▄', U'•'})
    EXPECT_TRUE(glyphs.count(known) != 0)
        << "U+" << std::hex << static_cast<unsigned>(known) << " not found in the sources";
  const TAcs xterm("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  const TAcs none("");
  for (const char32_t cp : glyphs) {
    SCOPED_TRACE(testing::Message()
                 << "U+" << std::hex << std::uppercase << static_cast<unsigned>(cp));
    EXPECT_EQ(tv::term::CharWidth(cp), 1) << "the framework's glyphs are narrow";
    EXPECT_NE(Shown(cp, none), "?");
    EXPECT_NE(Shown(cp, xterm), "?");
  }
}

}  // namespace
