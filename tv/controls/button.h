// SPDX-License-Identifier: MIT
// The push button.
#pragma once

#include <string>

#include "tv/core/view.h"

namespace tv {

class TButton;
using PButton = TButton*;

constexpr std::uint8_t bfNormal = 0x00;
constexpr std::uint8_t bfDefault = 0x01;
constexpr std::uint8_t bfLeftJust = 0x02;
constexpr std::uint8_t bfBroadcast = 0x04;
constexpr std::uint8_t bfGrabFocus = 0x08;

// A push button with a shadow: a click, its hot key, or Enter while it is
// the default button, issues Command.
class TButton : public TView {
 public:
  // The title is cut to 80 characters. Disabled when its command is.
  // ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess; evBroadcast.
  TButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags);
  static constexpr std::size_t MaxTitle = 80;

  std::string Title;
  std::uint16_t Command;
  std::uint8_t Flags;
  bool AmDefault;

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
