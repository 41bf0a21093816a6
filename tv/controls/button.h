// SPDX-License-Identifier: MIT
// The push button.
#pragma once

#include <string>

#include "tv/core/view.h"

namespace tv {

class TButton;
using PButton = TButton*;  // how buttons are passed around

// Button flags (TButton::Flags).
constexpr std::uint8_t bfNormal = 0x00;     // none of the others
constexpr std::uint8_t bfDefault = 0x01;    // the default button: Enter presses it
constexpr std::uint8_t bfLeftJust = 0x02;   // the title at the left, not centred
constexpr std::uint8_t bfBroadcast = 0x04;  // Press broadcasts the command to the owner
constexpr std::uint8_t bfGrabFocus = 0x08;  // the hot key focuses the button too

// A push button with a shadow: a click, its hot key, or Enter while it is
// the default button, issues Command.
class TButton : public TView {
 public:
  // The title is cut to 80 characters. Disabled when its command is.
  // ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess; evBroadcast.
  TButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags);
  static constexpr std::size_t MaxTitle = 80;  // the longest title kept

  std::string Title;      // a tilde marks the hot letter
  std::uint16_t Command;  // what Press issues
  std::uint8_t Flags;     // bf* flags
  bool AmDefault;         // whether Enter (cmDefault) presses it now

  void Draw() override;
  // Draws the button up, or pressed down while the mouse holds it.
  void DrawState(bool down);
  // 1 normal, 2 default, 3 selected, 4 disabled, 5-7 shortcut, 8 shadow.
  PPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // While focused, a button borrows the default from the default button, so
  // that Enter presses the one that shows the focus.
  void MakeDefault(bool enable);
  // Broadcasts cmRecordHistory, then issues (or broadcasts) the command.
  virtual void Press();
  void SetState(std::uint16_t aState, bool enable) override;
};

}  // namespace tv
