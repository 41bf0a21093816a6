// SPDX-License-Identifier: MIT
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "tv/term/ncurses/ncurses_looks_internal.h"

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

// The framework's glyphs and the line-drawing set's characters, sorted by
// code point.
// clang-format off
constexpr TStandIn kStandIns[] = {
    // Text that the set has too.
    {U'£', "}", 0}, {U'°', "f", 0}, {U'±', "g", 0}, {U'·', "~", 0}, {U'π', "{", 0},
    // The radio button's mark: the bullet, else the diamond.
    {U'•', "~`", '*'},
    // Arrows: the zoom and history icons, and their kin.
    {U'←', ",", '<'}, {U'↑', "-", '^'}, {U'→', "+", '>'}, {U'↓', ".", 'v'}, {U'↕', "", '|'},
    // Text again.
    {U'≠', "|", 0}, {U'≤', "y", 0}, {U'≥', "z", 0},
    // Lines; double ones drawn single, as the set has no double ones and the
    // frame keeps its shape.
    {U'─', "q", '-'}, {U'│', "x", '|'},
    {U'┌', "l", '+'}, {U'┐', "k", '+'}, {U'└', "m", '+'}, {U'┘', "j", '+'},
    {U'├', "t", '+'}, {U'┤', "u", '+'}, {U'┬', "w", '+'}, {U'┴', "v", '+'}, {U'┼', "n", '+'},
    {U'═', "q", '='}, {U'║', "x", '|'},
    {U'╒', "l", '+'}, {U'╓', "l", '+'}, {U'╔', "l", '+'},
    {U'╕', "k", '+'}, {U'╖', "k", '+'}, {U'╗', "k", '+'},
    {U'╘', "m", '+'}, {U'╙', "m", '+'}, {U'╚', "m", '+'},
    {U'╛', "j", '+'}, {U'╜', "j", '+'}, {U'╝', "j", '+'},
    {U'╞', "t", '+'}, {U'╟', "t", '+'}, {U'╠', "t", '+'},
    {U'╡', "u", '+'}, {U'╢', "u", '+'}, {U'╣', "u", '+'},
    {U'╤', "w", '+'}, {U'╥', "w", '+'}, {U'╦', "w", '+'},
    {U'╧', "v", '+'}, {U'╨', "v", '+'}, {U'╩', "v", '+'},
    {U'╪', "n", '+'}, {U'╫', "n", '+'}, {U'╬', "n", '+'},
    // The button's shadow: the block, else the checker board.
    {U'▀', "0a", '#'}, {U'▄', "0a", '#'}, {U'█', "0a", '#'},
    // The history icon's sides, its edges: left out without a block.
    {U'▌', "0", ' '}, {U'▐', "0", ' '},
    // Shades: the desktop, the scroll bar's track.
    {U'░', "a", ':'}, {U'▒', "a", ':'}, {U'▓', "a", '#'},
    // The close icon and the scroll bar's thumb: the block, else the diamond,
    // for the checker board is the track's.
    {U'■', "0`a", '#'},
    // The arrows of the scroll bars, the input line and the menus.
    {U'▲', "-", '^'}, {U'►', "+", '>'}, {U'▼', ".", 'v'}, {U'◄', ",", '<'},
    {U'◆', "`", '*'},
};
// clang-format on
static_assert(std::is_sorted(std::begin(kStandIns), std::end(kStandIns),
                             [](const TStandIn& a, const TStandIn& b) { return a.Cp < b.Cp; }),
              "looked up by binary search");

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

std::span<const TStandIn> StandIns() { return kStandIns; }

TNarrowGlyph NarrowGlyph(char32_t cp, const char (&acs)[128]) {
  TNarrowGlyph glyph;
  const auto* it = std::lower_bound(std::begin(kStandIns), std::end(kStandIns), cp,
                                    [](const TStandIn& s, char32_t c) { return s.Cp < c; });
  if (it == std::end(kStandIns) || it->Cp != cp) return glyph;
  for (const char* l = it->Letters; *l != '\0'; ++l) {
    if (acs[static_cast<unsigned char>(*l)] != 0) {
      glyph.LineDrawing = *l;
      return glyph;
    }
  }
  glyph.Ascii = it->Ascii;
  return glyph;
}

}  // namespace tv::term::detail
