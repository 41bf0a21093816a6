// SPDX-License-Identifier: MIT
// Mouse reports: X10 bytes, SGR and urxvt parameters, into mouse inputs.
#include <algorithm>
#include <cstdint>

#include "tv/term/input_decoder.h"
#include "tv/term/input_decoder_internal.h"
#include "tv/term/keys.h"

namespace tv::term {

std::size_t TInputDecoder::DecodeX10(std::size_t at, bool final) {
  // ESC [ M and three bytes, each 32 + value.
  const std::size_t have = Buf.size() - at;
  for (std::size_t k = 3; k < 6; ++k) {
    if (k >= have) return final ? have : 0;
    if (static_cast<std::uint8_t>(Buf[at + k]) < 0x20) return k;  // not a report
  }
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(Buf[at + k]) - 32; };
  const int code = byte(3);
  // Button code 3 is a release that does not say which button (a wheel
  // turned right has those bits too, and is none).
  Mouse(code, byte(4), byte(5), (code & (64 | 3)) == 3);
  return 6;
}

void TInputDecoder::SgrMouse(const std::string& params, char final) {
  const TParams p = TParams::Parse(params, 1);
  if (p.Count != 3 || p.Extra || p.Empty) return;
  Mouse(p.V[0], p.V[1], p.V[2], final == 'm');
}

void TInputDecoder::Mouse(int code, int x, int y, bool release) {
  // The extra buttons are not used; no button has a code past theirs.
  if (code < 0 || code > 255 || (code & 128) != 0) return;
  TInput in;
  // One-based; a zero (no position the report could carry) becomes -1,
  // outside the screen, rather than the first row or column.
  in.X = std::max(x, 0) - 1;
  in.Y = std::max(y, 0) - 1;
  in.Shift = static_cast<std::uint8_t>(((code & 4) ? kbShift : 0) | ((code & 8) ? kbAltShift : 0) |
                                       ((code & 16) ? kbCtrlShift : 0));
  static constexpr std::uint8_t kButton[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
  static constexpr std::uint8_t kWheel[4] = {mwUp, mwDown, mwLeft, mwRight};
  const std::uint8_t bit = kButton[code & 3];
  if ((code & 64) != 0) {
    // The wheel turns in notches, each a press without a release; a drag
    // or a release of the wheel (which some terminals send) moves nothing.
    if ((code & 32) != 0 || release) return;
    in.What = TInput::Kind::MouseWheel;
    in.Button = kWheel[code & 3];
  } else if ((code & 32) != 0) {
    // A drag names the button held; with none named, none is held.
    Buttons = bit != 0 ? static_cast<std::uint8_t>(Buttons | bit) : 0;
    in.What = TInput::Kind::MouseMove;
  } else if (release) {
    const std::uint8_t changed = bit != 0 ? bit : Buttons;
    if (changed == 0) return;
    Buttons = static_cast<std::uint8_t>(Buttons & ~changed);
    in.What = TInput::Kind::MouseUp;
    in.Button = changed;
  } else {
    if (bit == 0) return;
    Buttons = static_cast<std::uint8_t>(Buttons | bit);
    in.What = TInput::Kind::MouseDown;
    in.Button = bit;
  }
  in.Buttons = Buttons;
  in.TimeMs = Now;
  Out.push_back(in);
}

}  // namespace tv::term
