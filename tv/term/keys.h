// SPDX-License-Identifier: MIT
// Key codes in the classic 16-bit form: scan code in the high byte,
// character in the low byte. Keys without a character carry 0 there, and
// so do characters beyond ASCII: what a key types comes as UTF-8 beside its
// code (TKeyText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tv {

// Mouse button bits.
constexpr std::uint8_t mbLeftButton = 0x01;
constexpr std::uint8_t mbRightButton = 0x02;
constexpr std::uint8_t mbMiddleButton = 0x04;

// Mouse wheel directions: which way one notch of the wheel turned.
constexpr std::uint8_t mwUp = 0x01;
constexpr std::uint8_t mwDown = 0x02;
constexpr std::uint8_t mwLeft = 0x04;
constexpr std::uint8_t mwRight = 0x08;

// Shift state bits carried with key events.
constexpr std::uint8_t kbRightShift = 0x01;
constexpr std::uint8_t kbLeftShift = 0x02;
constexpr std::uint8_t kbShift = kbLeftShift | kbRightShift;
constexpr std::uint8_t kbCtrlShift = 0x04;
constexpr std::uint8_t kbAltShift = 0x08;

// Keys of the main block; kbNoKey is no key at all.
constexpr std::uint16_t kbNoKey = 0x0000;
constexpr std::uint16_t kbEsc = 0x011B;
constexpr std::uint16_t kbAltSpace = 0x0200;
constexpr std::uint16_t kbBack = 0x0E08;
constexpr std::uint16_t kbCtrlBack = 0x0E7F;
constexpr std::uint16_t kbTab = 0x0F09;
constexpr std::uint16_t kbShiftTab = 0x0F00;
constexpr std::uint16_t kbEnter = 0x1C0D;
constexpr std::uint16_t kbCtrlEnter = 0x1C0A;
constexpr std::uint16_t kbSpace = 0x3920;

// Function keys, alone and with Shift, Ctrl or Alt: no character.
constexpr std::uint16_t kbF1 = 0x3B00;
constexpr std::uint16_t kbF2 = 0x3C00;
constexpr std::uint16_t kbF3 = 0x3D00;
constexpr std::uint16_t kbF4 = 0x3E00;
constexpr std::uint16_t kbF5 = 0x3F00;
constexpr std::uint16_t kbF6 = 0x4000;
constexpr std::uint16_t kbF7 = 0x4100;
constexpr std::uint16_t kbF8 = 0x4200;
constexpr std::uint16_t kbF9 = 0x4300;
constexpr std::uint16_t kbF10 = 0x4400;
constexpr std::uint16_t kbF11 = 0x8500;
constexpr std::uint16_t kbF12 = 0x8600;
constexpr std::uint16_t kbShiftF1 = 0x5400;
constexpr std::uint16_t kbShiftF2 = 0x5500;
constexpr std::uint16_t kbShiftF3 = 0x5600;
constexpr std::uint16_t kbShiftF4 = 0x5700;
constexpr std::uint16_t kbShiftF5 = 0x5800;
constexpr std::uint16_t kbShiftF6 = 0x5900;
constexpr std::uint16_t kbShiftF7 = 0x5A00;
constexpr std::uint16_t kbShiftF8 = 0x5B00;
constexpr std::uint16_t kbShiftF9 = 0x5C00;
constexpr std::uint16_t kbShiftF10 = 0x5D00;
constexpr std::uint16_t kbCtrlF1 = 0x5E00;
constexpr std::uint16_t kbCtrlF2 = 0x5F00;
constexpr std::uint16_t kbCtrlF3 = 0x6000;
constexpr std::uint16_t kbCtrlF4 = 0x6100;
constexpr std::uint16_t kbCtrlF5 = 0x6200;
constexpr std::uint16_t kbCtrlF6 = 0x6300;
constexpr std::uint16_t kbCtrlF7 = 0x6400;
constexpr std::uint16_t kbCtrlF8 = 0x6500;
constexpr std::uint16_t kbCtrlF9 = 0x6600;
constexpr std::uint16_t kbCtrlF10 = 0x6700;
constexpr std::uint16_t kbAltF1 = 0x6800;
constexpr std::uint16_t kbAltF2 = 0x6900;
constexpr std::uint16_t kbAltF3 = 0x6A00;
constexpr std::uint16_t kbAltF4 = 0x6B00;
constexpr std::uint16_t kbAltF5 = 0x6C00;
constexpr std::uint16_t kbAltF6 = 0x6D00;
constexpr std::uint16_t kbAltF7 = 0x6E00;
constexpr std::uint16_t kbAltF8 = 0x6F00;
constexpr std::uint16_t kbAltF9 = 0x7000;
constexpr std::uint16_t kbAltF10 = 0x7100;
constexpr std::uint16_t kbShiftF11 = 0x8700;
constexpr std::uint16_t kbShiftF12 = 0x8800;
constexpr std::uint16_t kbCtrlF11 = 0x8900;
constexpr std::uint16_t kbCtrlF12 = 0x8A00;
constexpr std::uint16_t kbAltF11 = 0x8B00;
constexpr std::uint16_t kbAltF12 = 0x8C00;

// Cursor and editing keys, alone and with Ctrl or Shift: no character.
constexpr std::uint16_t kbHome = 0x4700;
constexpr std::uint16_t kbUp = 0x4800;
constexpr std::uint16_t kbPgUp = 0x4900;
constexpr std::uint16_t kbLeft = 0x4B00;
constexpr std::uint16_t kbRight = 0x4D00;
constexpr std::uint16_t kbEnd = 0x4F00;
constexpr std::uint16_t kbDown = 0x5000;
constexpr std::uint16_t kbPgDn = 0x5100;
constexpr std::uint16_t kbIns = 0x5200;
constexpr std::uint16_t kbDel = 0x5300;
constexpr std::uint16_t kbCtrlLeft = 0x7300;
constexpr std::uint16_t kbCtrlRight = 0x7400;
constexpr std::uint16_t kbCtrlEnd = 0x7500;
constexpr std::uint16_t kbCtrlPgDn = 0x7600;
constexpr std::uint16_t kbCtrlHome = 0x7700;
constexpr std::uint16_t kbCtrlPgUp = 0x8400;
constexpr std::uint16_t kbCtrlIns = 0x0400;
constexpr std::uint16_t kbShiftIns = 0x0500;
constexpr std::uint16_t kbCtrlDel = 0x0600;
constexpr std::uint16_t kbShiftDel = 0x0700;

// Alt + letter: the letter's scan code, no character.
constexpr std::uint16_t kbAltQ = 0x1000;
constexpr std::uint16_t kbAltW = 0x1100;
constexpr std::uint16_t kbAltE = 0x1200;
constexpr std::uint16_t kbAltR = 0x1300;
constexpr std::uint16_t kbAltT = 0x1400;
constexpr std::uint16_t kbAltY = 0x1500;
constexpr std::uint16_t kbAltU = 0x1600;
constexpr std::uint16_t kbAltI = 0x1700;
constexpr std::uint16_t kbAltO = 0x1800;
constexpr std::uint16_t kbAltP = 0x1900;
constexpr std::uint16_t kbAltA = 0x1E00;
constexpr std::uint16_t kbAltS = 0x1F00;
constexpr std::uint16_t kbAltD = 0x2000;
constexpr std::uint16_t kbAltF = 0x2100;
constexpr std::uint16_t kbAltG = 0x2200;
constexpr std::uint16_t kbAltH = 0x2300;
constexpr std::uint16_t kbAltJ = 0x2400;
constexpr std::uint16_t kbAltK = 0x2500;
constexpr std::uint16_t kbAltL = 0x2600;
constexpr std::uint16_t kbAltZ = 0x2C00;
constexpr std::uint16_t kbAltX = 0x2D00;
constexpr std::uint16_t kbAltC = 0x2E00;
constexpr std::uint16_t kbAltV = 0x2F00;
constexpr std::uint16_t kbAltB = 0x3000;
constexpr std::uint16_t kbAltN = 0x3100;
constexpr std::uint16_t kbAltM = 0x3200;
constexpr std::uint16_t kbAlt1 = 0x7800;
constexpr std::uint16_t kbAlt2 = 0x7900;
constexpr std::uint16_t kbAlt3 = 0x7A00;
constexpr std::uint16_t kbAlt4 = 0x7B00;
constexpr std::uint16_t kbAlt5 = 0x7C00;
constexpr std::uint16_t kbAlt6 = 0x7D00;
constexpr std::uint16_t kbAlt7 = 0x7E00;
constexpr std::uint16_t kbAlt8 = 0x7F00;
constexpr std::uint16_t kbAlt9 = 0x8000;
constexpr std::uint16_t kbAlt0 = 0x8100;
constexpr std::uint16_t kbAltMinus = 0x8200;
constexpr std::uint16_t kbAltEqual = 0x8300;

// Ctrl + letter: the letter's scan code and the control character.
constexpr std::uint16_t kbCtrlA = 0x1E01;
constexpr std::uint16_t kbCtrlC = 0x2E03;
constexpr std::uint16_t kbCtrlD = 0x2004;
constexpr std::uint16_t kbCtrlE = 0x1205;
constexpr std::uint16_t kbCtrlF = 0x2106;
constexpr std::uint16_t kbCtrlG = 0x2207;
constexpr std::uint16_t kbCtrlH = 0x2308;
constexpr std::uint16_t kbCtrlK = 0x250B;
constexpr std::uint16_t kbCtrlQ = 0x1011;
constexpr std::uint16_t kbCtrlS = 0x1F13;
constexpr std::uint16_t kbCtrlT = 0x1414;
constexpr std::uint16_t kbCtrlV = 0x2F16;
constexpr std::uint16_t kbCtrlX = 0x2D18;
constexpr std::uint16_t kbCtrlY = 0x1519;
constexpr std::uint16_t kbCtrlZ = 0x2C1A;

// The characters a key event types, as UTF-8: one grapheme cluster, whole,
// so that it goes into a text whole or not at all (as much of it as one
// read of the terminal brought, when a read cuts it). Room for the longest
// a person types: an emoji family with skin tones is 41 bytes, a letter
// with 30 combining marks (the most Unicode's stream-safe text has) at most
// 124. Empty for keys that type nothing (Tab, F1, Alt-X...).
struct TKeyText {
  static constexpr std::size_t Capacity = 255;  // the most bytes it holds
  std::uint8_t Size = 0;                        // the bytes it holds
  char Bytes[Capacity];                         // the first Size bytes are the text

  std::string_view View() const { return {Bytes, Size}; }  // the text
  bool Empty() const { return Size == 0; }                 // whether it types nothing
  // The text s; false, and empty, when it does not fit.
  bool Assign(std::string_view s) {
    if (s.size() > Capacity) {
      Size = 0;
      return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) Bytes[i] = s[i];
    Size = static_cast<std::uint8_t>(s.size());
    return true;
  }
};

// Whether a key event's text was pasted: the first piece of a paste, or a
// later one. A paste brings its tabs and line breaks as the texts "\t" and
// "\n", with no key code, so that none of them acts as a key.
enum class TPaste : std::uint8_t { None, First, More };

// Alt code of a letter or digit (case-insensitive), 0 when it has none.
std::uint16_t GetAltCode(char c);
// The letter or digit of an Alt code, 0 when the code is none.
char GetAltChar(std::uint16_t keyCode);
// Key code of Ctrl + a letter (case-insensitive), 0 when it has none.
std::uint16_t GetCtrlCode(char c);

}  // namespace tv
