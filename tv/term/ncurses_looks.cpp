// SPDX-License-Identifier: MIT
#include <initializer_list>

#include "tv/term/ncurses_looks_internal.h"

namespace tv::term::detail {
namespace {

// Backgrounds on which black, not white, is the text colour.
constexpr bool kLightBg[8] = {false, false, true, true, false, false, true, true};

// The classic colours as the program's pictures and its web page draw them.
constexpr int kRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

int Distance(int a, int b) {
  int sum = 0;
  for (int i = 0; i < 3; ++i) sum += (kRgb[a][i] - kRgb[b][i]) * (kRgb[a][i] - kRgb[b][i]);
  return sum;
}

// The VT100 line-drawing character that draws a code point the same shape,
// or 0. Double lines are drawn single: the line-drawing set has no double
// ones, and the frame keeps its shape.
char AcsOf(char32_t cp) {
  switch (cp) {
    case U'─':
    case U'═':
      return 'q';
    case U'│':
    case U'║':
      return 'x';
    case U'┌':
    case U'╔':
    case U'╒':
    case U'╓':
      return 'l';
    case U'┐':
    case U'╗':
    case U'╕':
    case U'╖':
      return 'k';
    case U'└':
    case U'╚':
    case U'╘':
    case U'╙':
      return 'm';
    case U'┘':
    case U'╝':
    case U'╛':
    case U'╜':
      return 'j';
    case U'├':
    case U'╠':
    case U'╞':
    case U'╟':
      return 't';
    case U'┤':
    case U'╣':
    case U'╡':
    case U'╢':
      return 'u';
    case U'┬':
    case U'╦':
    case U'╤':
    case U'╥':
      return 'w';
    case U'┴':
    case U'╩':
    case U'╧':
    case U'╨':
      return 'v';
    case U'┼':
    case U'╬':
    case U'╪':
    case U'╫':
      return 'n';
    case U'░':
    case U'▒':
    case U'▓':
      return 'a';
    case U'█':
      return '0';
    case U'◆':
      return '`';
    case U'°':
      return 'f';
    case U'±':
      return 'g';
    case U'·':
      return '~';
    case U'←':
      return ',';
    case U'→':
      return '+';
    case U'↓':
      return '.';
    case U'↑':
      return '-';
    case U'≤':
      return 'y';
    case U'≥':
      return 'z';
    case U'π':
      return '{';
    case U'≠':
      return '|';
    case U'£':
      return '}';
    default:
      return 0;
  }
}

}  // namespace

TEightLook EightColourLook(std::uint8_t attr, bool canDim) {
  const int f = attr & 0x0F, b = attr >> 4;
  TEightLook look;
  look.Bg = b & 7;
  // Text meant to be hidden in its background stays so, without the bold
  // that would show it where the terminal brightens bold.
  if (f == b) {
    look.Fg = look.Bg;
    return look;
  }
  // Bright foregrounds become bold, bright backgrounds their dark colour.
  // Bold would make disabled text stand out where the terminal does not
  // brighten it, so dark grey is the text colour of its background, dimmed
  // (the Linux console, whose entry says dim does not go with colours, shows
  // dim text in its own dark grey: the colour meant). Without dim, bold is
  // all there is.
  if (f == 8 && canDim) {
    look.Dim = true;
    look.Fg = kLightBg[look.Bg] ? 0 : 7;
    return look;
  }
  look.Bold = f >= 8;
  look.Fg = f & 7;
  if (look.Fg != look.Bg) return look;
  // Only the eight colours made text and background the same (bright white
  // on grey, the active frame): black or white instead, the one nearest the
  // colour meant, as shown bold where it was bold and bold brightens
  // (black then dark grey), or plain where that is nearer. Either differs
  // from the background where bold does not brighten, too.
  int best = -1;
  for (const int fg : {0, 7}) {
    if (fg == look.Bg) continue;
    for (const bool bold : {false, true}) {
      if (bold && f < 8) continue;
      const int shown = fg + (bold ? 8 : 0);
      if (best >= 0 && Distance(shown, f) >= Distance(best, f)) continue;
      best = shown;
      look.Fg = fg;
      look.Bold = bold;
    }
  }
  return look;
}

TNarrowGlyph NarrowGlyph(char32_t cp, const char (&acs)[128]) {
  TNarrowGlyph glyph;
  const char letter = AcsOf(cp);
  if (letter != 0 && acs[static_cast<unsigned char>(letter)] != 0) glyph.LineDrawing = letter;
  return glyph;
}

}  // namespace tv::term::detail
