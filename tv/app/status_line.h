// SPDX-License-Identifier: MIT
// The status line on the bottom line: visible and hidden keys.
#pragma once

#include <string>

#include "tv/core/view.h"

namespace tv {

struct TStatusItem;
struct TStatusDef;
class TStatusLine;
// Pointers to the classes below.
using PStatusItem = TStatusItem*;
using PStatusDef = TStatusDef*;
using PStatusLine = TStatusLine*;

// A key of the status line; an empty Text makes it a hidden key.
struct TStatusItem {
  ~TStatusItem();
  PStatusItem Next = nullptr;       // the next key, or null
  std::string Text;                 // tildes mark the highlight
  std::uint16_t KeyCode = kbNoKey;  // the key that issues Command
  std::uint16_t Command = 0;        // issued by the key or a click on Text
};

// The keys shown while the help context lies in [Min, Max].
struct TStatusDef {
  ~TStatusDef();
  PStatusDef Next = nullptr;    // the next definition, or null
  std::uint16_t Min = 0;        // the lowest help context it covers
  std::uint16_t Max = 0;        // the highest help context it covers
  PStatusItem Items = nullptr;  // its keys
};

// A key in front of next.
PStatusItem NewStatusKey(std::string_view text, std::uint16_t keyCode, std::uint16_t command,
                         PStatusItem next = nullptr);
// A definition for the contexts min to max, in front of next.
PStatusDef NewStatusDef(std::uint16_t min, std::uint16_t max, PStatusItem items,
                        PStatusDef next = nullptr);
// The hidden keys F10 (menu), Alt-F3 (close), F5 (zoom), Ctrl-F5 (resize),
// F6 / Shift-F6 (next / previous window), followed by next. The visible
// "~Alt-X~ Exit" is not among them: the program puts it in front.
PStatusItem StdStatusKeys(PStatusItem next = nullptr);

// The bottom line: the keys of the focused view's help context.
class TStatusLine : public TView {
 public:
  // Takes the definitions over.
  TStatusLine(const TRect& bounds, PStatusDef defs);
  ~TStatusLine() override;
  PStatusDef Defs;              // the definitions, owned
  PStatusItem Items = nullptr;  // those of the current help context

  void Draw() override;
  // Turns the keys (and clicks) of its items into their commands.
  void HandleEvent(TEvent& event) override;
  PPalette GetPalette() const override;
  // Follows the help context of the focused view.
  void Update();

 private:
  // Items = those of the first definition whose range holds context.
  void FindItems(std::uint16_t context);
  // The visible item drawn at local column x, or null.
  PStatusItem ItemAt(int x);
  void DrawSelect(PStatusItem selected);
  std::uint16_t Context = hcNoContext;
};

}  // namespace tv
