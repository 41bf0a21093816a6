// SPDX-License-Identifier: MIT
// The SVG renderer: runs, glyphs, blocks and escaping; reading screen dumps.
#include "tools/svg/screen_svg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/core/view.h"
#include "tv/term/unicode.h"

namespace {

using tv::term::TCell;
using tv::term::THeadlessBackend;

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// A screen whose rows are given as UTF-8 text and one attribute each.
THeadlessBackend Screen(const std::vector<std::string>& rows,
                        const std::vector<std::uint8_t>& attrs) {
  THeadlessBackend t(tv::term::TextWidth(rows[0]), static_cast<int>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    tv::TDrawBuffer b;
    const int n = b.MoveStr(0, rows[y], attrs[y]);
    t.Draw(0, static_cast<int>(y), b.Cells(n), n);
  }
  return t;
}

TEST(ScreenSvg, BackgroundRunsMergeAcrossRowsAndTheCommonColourIsOneRect) {
  THeadlessBackend t = Screen({"abcdef", "abcdef", "abcdef"}, {0x17, 0x17, 0x17});
  // A 2 x 2 block of cyan background in the middle of the blue.
  TCell cyan{'x', 0x30};
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) t.Draw(x, y, &cyan, 1);
  const std::string svg = tvsvg::RenderSvg(tvsvg::FromHeadless(t));
  EXPECT_EQ(Count(svg, "<rect"), 2) << svg;
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"54\" height=\"54\" class=\"c1\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"18\" y=\"0\" width=\"18\" height=\"36\" class=\"c3\"/>"),
            std::string::npos);
  // The two rows over cyan split where the foreground changes (ab, xx, ef);
  // the last row is one run.
  EXPECT_EQ(Count(svg, "<text"), 7) << svg;
}

TEST(ScreenSvg, GlyphsAreUnicodeEscapedAndHeldToTheGrid) {
  THeadlessBackend t = Screen({"ß<&>ü \x10"}, {0x70});
  const std::string svg = tvsvg::RenderSvg(tvsvg::FromHeadless(t));
  // One run, blanks inside kept, 7 cells wide; the control character shows
  // as its classic glyph, a triangle.
  EXPECT_NE(svg.find("textLength=\"63\">ß&lt;&amp;&gt;ü ►</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find('\x10'), std::string::npos);
}

TEST(ScreenSvg, BlockElementsArePaintedAsRectanglesNotText) {
  // Full blocks merge along the row; the half blocks take their half.
  THeadlessBackend t = Screen({"██▀▄▌▐"}, {0x1E});
  const std::string svg = tvsvg::RenderSvg(tvsvg::FromHeadless(t));
  EXPECT_EQ(Count(svg, "<text"), 0) << svg;
  for (const char* rect : {"x=\"0\" y=\"0\" width=\"18\" height=\"18\"",   // two full blocks
                           "x=\"18\" y=\"0\" width=\"9\" height=\"9\"",    // upper half
                           "x=\"27\" y=\"9\" width=\"9\" height=\"9\"",    // lower half
                           "x=\"36\" y=\"0\" width=\"4\" height=\"18\"",   // left half
                           "x=\"49\" y=\"0\" width=\"5\" height=\"18\""})  // right half
    EXPECT_NE(svg.find(std::string("<rect ") + rect + " class=\"c14\"/>"), std::string::npos)
        << rect;
}

TEST(ScreenSvg, FrameLinesAreStrokesAndSplitTheTextAroundThem) {
  // "a╔═╗ b│c" in black on grey: the lines are one path, the letters three
  // texts, and no line glyph is left in any text.
  THeadlessBackend t = Screen({"a╔═╗ b│c"}, {0x70});
  const std::string svg = tvsvg::RenderSvg(tvsvg::FromHeadless(t));
  EXPECT_EQ(Count(svg, "<path"), 1) << svg;
  EXPECT_NE(svg.find("class=\"s0\""), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "<text"), 3) << svg;
  for (const char* glyph : {"╔", "═", "╗", "│"})
    EXPECT_EQ(svg.find(glyph), std::string::npos) << glyph;
  // The double corner: the outer line turns at the left, the inner one
  // inside it, both running to the bottom edge.
  EXPECT_NE(svg.find("M18 6.5H11.5V18M18 10.5H15.5V18"), std::string::npos) << svg;
}

TEST(ScreenSvg, TheCursorIsAnUnderlineOnlyWhenVisibleAndWanted) {
  THeadlessBackend t = Screen({"abc"}, {0x07});
  t.SetCursor({1, 0, tv::term::TCursorShape::Normal});
  tvsvg::TSvgOptions options;
  EXPECT_NE(tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)
                .find("<rect x=\"9\" y=\"16\" width=\"9\" height=\"2\""),
            std::string::npos);
  options.ShowCursor = false;
  EXPECT_EQ(Count(tvsvg::RenderSvg(tvsvg::FromHeadless(t), options), "<rect"), 1);
  t.SetCursor({1, 0, tv::term::TCursorShape::Hidden});
  EXPECT_EQ(tvsvg::FromHeadless(t).CursorX, -1);
}

TEST(ScreenSvg, ADumpReadsBackAsTheScreenItWasMadeFrom) {
  THeadlessBackend t = Screen({"╔═[■]═╗", "║ Ja  ║", "░▒▓█üß\x7F"}, {0x7F, 0x70, 0x1B});
  TCell odd{'*', 0x4E};
  t.Draw(3, 1, &odd, 1);
  t.SetCursor({2, 1, tv::term::TCursorShape::Normal});
  const tvsvg::TSvgScreen want = tvsvg::FromHeadless(t, tv::TRect(1, 0, 7, 3));
  tvsvg::TSvgScreen got;
  std::string error;
  ASSERT_TRUE(tvsvg::ParseDump(tvtest::DumpScreen(t, tv::TRect(1, 0, 7, 3)), got, error)) << error;
  ASSERT_EQ(got.Width, 6);
  ASSERT_EQ(got.Height, 3);
  EXPECT_EQ(got.CursorX, 1);
  EXPECT_EQ(got.CursorY, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(got.At(x, y).Text, want.At(x, y).Text) << x << "," << y;
      EXPECT_EQ(got.At(x, y).Width, want.At(x, y).Width) << x << "," << y;
      EXPECT_EQ(got.At(x, y).Attr, want.At(x, y).Attr) << x << "," << y;
    }
}

// A wide character is one element held to its two cells, and a character
// with a combining accent one cell of a run; a wide one cut by the edge of
// the part taken is a blank there. Dumps carry both through.
TEST(ScreenSvg, WideAndCombinedCharactersKeepTheirCells) {
  THeadlessBackend t = Screen({"a東e\u0301b日"}, {0x70});
  ASSERT_EQ(t.Width(), 7);
  const std::string svg = tvsvg::RenderSvg(tvsvg::FromHeadless(t));
  EXPECT_NE(svg.find("<text x=\"9\" y=\"14\" class=\"c0\" textLength=\"18\" "
                     "lengthAdjust=\"spacingAndGlyphs\">東</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<text x=\"27\" y=\"14\" class=\"c0\" textLength=\"18\">e\u0301b</text>"),
            std::string::npos)
      << svg;
  const tv::TRect part(0, 0, 6, 1);  // cuts 日 in half
  const tvsvg::TSvgScreen want = tvsvg::FromHeadless(t, part);
  EXPECT_EQ(want.At(5, 0).Text, " ");
  tvsvg::TSvgScreen got;
  std::string error;
  const std::string dump = tvtest::DumpScreen(t, part);
  EXPECT_NE(dump.find("|a東e\u0301b |   |AAAAAA|"), std::string::npos) << dump;
  ASSERT_TRUE(tvsvg::ParseDump(dump, got, error)) << error;
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(got.At(x, 0).Text, want.At(x, 0).Text) << x;
    EXPECT_EQ(got.At(x, 0).Width, want.At(x, 0).Width) << x;
  }
}

TEST(ScreenSvg, MalformedDumpsAreRefusedWithAReason) {
  struct TCase {
    const char* Dump;
    const char* Reason;
  };
  const TCase cases[] = {
      {"", "first line"},
      {"size 0x2  cursor hidden\n", "first line"},
      {"size 2x1  cursor 3\n|ab|   |AA|   A=0x07\n", "cursor"},
      {"size 2x2  cursor hidden\n|ab|   |AA|   A=0x07\n", "fewer rows"},
      {"size 2x1  cursor hidden\nab|   |AA|   A=0x07\n", "does not start"},
      {"size 3x1  cursor hidden\n|ab|   |AA|   A=0x07\n", "attribute grid"},
      {"size 2x1  cursor hidden\n|a\xC3|   |AA|   A=0x07\n", "UTF-8"},
      {"size 2x1  cursor hidden\n|ab|   |AB|   A=0x07\n", "letter 'B'"},
      {"size 2x1  cursor hidden\n|a東|   |AA|   A=0x07\n", "crosses the right edge"},
  };
  for (const TCase& c : cases) {
    tvsvg::TSvgScreen s;
    s.Width = 99;
    std::string error;
    EXPECT_FALSE(tvsvg::ParseDump(c.Dump, s, error)) << c.Dump;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Dump << " -> " << error;
    EXPECT_EQ(s.Width, 99) << "a refused dump leaves the screen alone";
  }
}

}  // namespace
