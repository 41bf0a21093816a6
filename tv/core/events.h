// SPDX-License-Identifier: MIT
// The event record and the standard event classes and commands.
#pragma once

#include <cstdint>

#include "tv/core/geometry.h"
#include "tv/term/keys.h"

namespace tv {

// Event classes (TEvent::What) and masks.
constexpr std::uint16_t evNothing = 0x0000;
constexpr std::uint16_t evMouseDown = 0x0001;
constexpr std::uint16_t evMouseUp = 0x0002;
constexpr std::uint16_t evMouseMove = 0x0004;
constexpr std::uint16_t evMouseAuto = 0x0008;
constexpr std::uint16_t evKeyDown = 0x0010;
constexpr std::uint16_t evMouseWheel = 0x0020;  // a notch of the wheel, at the pointer
constexpr std::uint16_t evCommand = 0x0100;
constexpr std::uint16_t evBroadcast = 0x0200;
constexpr std::uint16_t evMouse = 0x002F;
constexpr std::uint16_t evKeyboard = 0x0010;
constexpr std::uint16_t evMessage = 0xFF00;

// Standard commands.
constexpr std::uint16_t cmValid = 0;
constexpr std::uint16_t cmQuit = 1;
constexpr std::uint16_t cmError = 2;
constexpr std::uint16_t cmMenu = 3;
constexpr std::uint16_t cmClose = 4;
constexpr std::uint16_t cmZoom = 5;
constexpr std::uint16_t cmResize = 6;
constexpr std::uint16_t cmNext = 7;
constexpr std::uint16_t cmPrev = 8;
constexpr std::uint16_t cmHelp = 9;
constexpr std::uint16_t cmOK = 10;
constexpr std::uint16_t cmCancel = 11;
constexpr std::uint16_t cmYes = 12;
constexpr std::uint16_t cmNo = 13;
constexpr std::uint16_t cmDefault = 14;
// Editing, for the focused editor (the memo): the selection to the
// program's clipboard and back, the last edit taken back, the selection
// deleted.
constexpr std::uint16_t cmCut = 20;
constexpr std::uint16_t cmCopy = 21;
constexpr std::uint16_t cmPaste = 22;
constexpr std::uint16_t cmUndo = 23;
constexpr std::uint16_t cmClear = 24;
// Broadcasts.
constexpr std::uint16_t cmReceivedFocus = 50;
constexpr std::uint16_t cmReleasedFocus = 51;
constexpr std::uint16_t cmCommandSetChanged = 52;
constexpr std::uint16_t cmScrollBarChanged = 53;
constexpr std::uint16_t cmScrollBarClicked = 54;
constexpr std::uint16_t cmSelectWindowNum = 55;
constexpr std::uint16_t cmListItemSelected = 56;
// A view has been taken out of its group (InfoPtr: that view), told to the
// whole tree the group is in, so that no view keeps a pointer to it or into
// it past its destruction.
constexpr std::uint16_t cmViewRemoved = 57;
// Broadcasts of buttons (InfoPtr: the button; none for cmRecordHistory).
constexpr std::uint16_t cmRecordHistory = 60;   // pressed: each history records its line's text
constexpr std::uint16_t cmGrabDefault = 61;     // focused: Enter presses it, not the default button
constexpr std::uint16_t cmReleaseDefault = 62;  // unfocused: Enter presses the default button again

// A plain record. Key events carry KeyCode (scan code high, character low),
// CharCode and ScanCode as its two halves, the shift state, and the text
// the key types (UTF-8; a character beyond ASCII has key code 0 and comes
// only there) and whether it was pasted; mouse events
// carry the global position, the buttons held and whether it was a double
// click; messages carry Command and InfoPtr.
struct TEvent {
  std::uint16_t What = evNothing;  // the event class (ev*); evNothing once handled
  std::uint16_t Command = 0;       // messages: the command (cm*)
  void* InfoPtr = nullptr;         // messages: the argument; whoever cleared the event
  std::uint16_t KeyCode = 0;       // keys: scan code high, character low (kb*)
  std::uint8_t CharCode = 0;       // keys: the character byte (ASCII, else 0), 0 for special keys
  std::uint8_t ScanCode = 0;       // keys: the scan code
  std::uint8_t KeyShift = 0;       // keys: the shift state (kbShift, kbCtrlShift, kbAltShift)
  TKeyText Text;                   // keys: what the key types, as UTF-8
  TPaste Paste = TPaste::None;     // keys: whether the text was pasted
  TPoint Where;                    // mouse: the position in screen coordinates
  std::uint8_t Buttons = 0;        // mouse: the buttons held (mb*)
  std::uint8_t Wheel = 0;          // mouse wheel: the way it turned (mw*)
  bool Double = false;             // mouse: a press that makes a double click

  // Fills the key fields from one key code; a printable ASCII character
  // types itself.
  void SetKey(std::uint16_t keyCode, std::uint8_t shift = 0) {
    What = evKeyDown;
    KeyCode = keyCode;
    CharCode = static_cast<std::uint8_t>(keyCode & 0xFF);
    ScanCode = static_cast<std::uint8_t>(keyCode >> 8);
    KeyShift = shift;
    Text.Size = 0;
    if (CharCode >= 0x20 && CharCode < 0x7F) {
      Text.Bytes[0] = static_cast<char>(CharCode);
      Text.Size = 1;
    }
    Paste = TPaste::None;
  }
};

}  // namespace tv
