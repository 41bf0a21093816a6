// SPDX-License-Identifier: MIT
// Renders a text screen (glyphs and classic 16-colour attributes) as a
// compact SVG picture: a monospace grid, backgrounds merged into runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/core/geometry.h"
#include "tv/term/headless.h"

namespace tvsvg {

// One cell: a character (a grapheme cluster, or the part of one a terminal
// shows in a cell) and its attribute. A wide character has Width 2 and the
// cell after it Width 0, with no text of its own.
struct TSvgCell {
  std::string Text = " ";    // UTF-8
  std::uint8_t Attr = 0x07;  // foreground low nibble, background high nibble
  int Width = 1;
  // The code point of a character of one code point, else 0.
  char32_t Glyph() const;
};

// A rectangle of a screen, ready to render.
struct TSvgScreen {
  int Width = 0;
  int Height = 0;
  std::vector<TSvgCell> Cells;  // row by row
  int CursorX = -1;             // -1: no cursor shown
  int CursorY = -1;
  const TSvgCell& At(int x, int y) const { return Cells[static_cast<std::size_t>(y) * Width + x]; }
};

struct TSvgOptions {
  int CellWidth = 9;
  int CellHeight = 18;
  int FontSize = 15;
  std::string Title;  // the picture's <title>, for readers that cannot see it
  bool ShowCursor = true;
};

// The headless screen, or the part of it inside area (all of it when area is
// empty); a wide character cut by the area's edge is a blank there.
TSvgScreen FromHeadless(const tv::term::THeadlessBackend& term, tv::TRect area = tv::TRect());

// Reads a screen dump as the test support writes it (text grid, attribute
// grid, legend). Returns false with a one-line reason on malformed input.
bool ParseDump(std::string_view dump, TSvgScreen& screen, std::string& error);

std::string RenderSvg(const TSvgScreen& screen, const TSvgOptions& options = {});

// A picture to be written: its file name and its SVG.
struct TSvgFile {
  std::string File;
  std::string Svg;
};

// Writes each picture into dir and prints its path; false, with a line on
// standard error naming tool and the file, when one cannot be written.
bool WriteSvgFiles(const std::string& dir, const std::vector<TSvgFile>& pictures, const char* tool);

// The classic text-mode colour of an attribute nibble, as "#rrggbb".
const char* ColourOf(int index);

}  // namespace tvsvg
