// SPDX-License-Identifier: MIT
// Menus: items, the menu bar on the top line and its drop-down boxes.
#pragma once

#include <string>

#include "tv/core/view.h"

namespace tv {

struct TMenu;
struct TMenuItem;
class TMenuView;
class TMenuBar;
class TMenuBox;
// Pointers to the classes below.
using PMenu = TMenu*;
using PMenuItem = TMenuItem*;
using PMenuView = TMenuView*;
using PMenuBar = TMenuBar*;
using PMenuBox = TMenuBox*;

// One element of a menu: a command item, a submenu, or a separator line
// (empty Name). The list owns its successors and its submenu.
struct TMenuItem {
  ~TMenuItem();
  PMenuItem Next = nullptr;         // the next item of the menu, or null
  std::string Name;                 // tildes mark the highlight; the hot letter follows the first
  std::uint16_t Command = 0;        // what choosing it issues; 0 for a submenu
  bool Disabled = false;            // greyed out and not choosable (its command is disabled)
  std::uint16_t KeyCode = kbNoKey;  // a key that chooses it from anywhere
  std::uint16_t HelpCtx = hcNoContext;  // the status line's context while it is selected
  std::string Param;                    // shown at the item's right edge
  PMenu SubMenu = nullptr;              // what it opens, for a submenu item
};

// A list of items; owns them.
struct TMenu {
  ~TMenu();
  PMenuItem Items = nullptr;    // the first item
  PMenuItem Default = nullptr;  // the item selected when the menu opens
};

// A command item in front of next.
PMenuItem NewItem(std::string_view name, std::string_view param, std::uint16_t keyCode,
                  std::uint16_t command, std::uint16_t helpCtx, PMenuItem next = nullptr);
// An item that opens subMenu, in front of next.
PMenuItem NewSubMenu(std::string_view name, std::uint16_t helpCtx, PMenu subMenu,
                     PMenuItem next = nullptr);
// A separator line in front of next.
PMenuItem NewLine(PMenuItem next = nullptr);
// A menu whose default item is its first.
PMenu NewMenu(PMenuItem items);

// The base of the menu bar and the menu boxes.
class TMenuView : public TView {
 public:
  // parent: the menu view that opened this one, if any.
  TMenuView(const TRect& bounds, PMenu menu, PMenuView parent = nullptr);
  PMenuView ParentMenu;         // the menu that opened this one, or null
  PMenu Menu;                   // the items shown
  PMenuItem Current = nullptr;  // the selected item, or null

  // Runs the menu modally; returns the chosen command or 0.
  std::uint16_t Execute() override;
  void HandleEvent(TEvent& event) override;
  PPalette GetPalette() const override;
  // The item whose key is keyCode, searched through all submenus.
  PMenuItem HotKey(std::uint16_t keyCode);
  // The item of this menu whose hot letter is letter (case folded).
  PMenuItem FindItem(std::string_view letter);
  // Where item is drawn, in local coordinates.
  virtual TRect GetItemRect(PMenuItem item);
  // Builds the box for a submenu.
  virtual PMenuView NewSubView(const TRect& bounds, PMenu menu, PMenuView parent);

 protected:
  // True for a menu along one line (the bar): Left and Right move, and the
  // boxes open below its entries. A box runs down with Up and Down.
  bool Horizontal = false;

 private:
  // The selectable item under the mouse (global position), or null.
  PMenuItem ItemAt(TPoint where);
  // The nearest parent menu under the mouse, or null.
  PMenuView ParentAt(TPoint where);
  // The bar at the top of the chain of parents (this view if it has none).
  PMenuView TopMenu();
  // Opens the box of the current item and runs it; returns its command.
  std::uint16_t RunSubMenu(bool& passedBack);
  // Runs this view from an event of its owner's loop (a click, a hot letter
  // or cmMenu) and puts the chosen command.
  void Activate(TEvent& event, bool replay);
  // The last run ended by handing its event back to the parent menu.
  bool PassedBack = false;
};

// The menu on the top line; its entries open boxes.
class TMenuBar : public TMenuView {
 public:
  // Takes the menu over.
  TMenuBar(const TRect& bounds, PMenu menu);
  ~TMenuBar() override;
  void Draw() override;
  TRect GetItemRect(PMenuItem item) override;
};

// A framed drop-down box of items, with a shadow.
class TMenuBox : public TMenuView {
 public:
  // Shows menu, opened from parent; FitBounds gives fitting bounds.
  TMenuBox(const TRect& bounds, PMenu menu, PMenuView parent);
  void Draw() override;
  TRect GetItemRect(PMenuItem item) override;
  // The bounds of a box for menu with its top-left corner at origin, moved
  // back inside limits where it would stick out.
  static TRect FitBounds(TPoint origin, PMenu menu, const TRect& limits);
};

}  // namespace tv
