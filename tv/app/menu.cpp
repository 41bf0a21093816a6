// SPDX-License-Identifier: MIT
#include "tv/app/menu.h"

#include <vector>

#include "tv/app/menu_internal.h"
#include "tv/core/group.h"
#include "tv/core/text.h"
#include "tv/term/unicode.h"

namespace tv {

// Items and menus

TMenuItem::~TMenuItem() {
  delete SubMenu;
  // Iteratively, so that a long list cannot exhaust the stack.
  PMenuItem p = Next;
  while (p != nullptr) {
    PMenuItem next = p->Next;
    p->Next = nullptr;
    delete p;
    p = next;
  }
}

TMenu::~TMenu() { delete Items; }

PMenuItem NewItem(std::string_view name, std::string_view param, std::uint16_t keyCode,
                  std::uint16_t command, std::uint16_t helpCtx, PMenuItem next) {
  auto* p = new TMenuItem;
  p->Next = next;
  p->Name = name;
  p->Command = command;
  p->KeyCode = keyCode;
  p->HelpCtx = helpCtx;
  p->Param = param;
  return p;
}

PMenuItem NewSubMenu(std::string_view name, std::uint16_t helpCtx, PMenu subMenu, PMenuItem next) {
  auto* p = new TMenuItem;
  p->Next = next;
  p->Name = name;
  p->HelpCtx = helpCtx;
  p->SubMenu = subMenu;
  return p;
}

PMenuItem NewLine(PMenuItem next) {
  auto* p = new TMenuItem;
  p->Next = next;
  return p;
}

PMenu NewMenu(PMenuItem items) {
  auto* m = new TMenu;
  m->Items = items;
  m->Default = items;
  return m;
}

namespace menu_internal {

bool ItemEnabled(const TMenuItem* p) {
  if (p == nullptr || p->Disabled || IsSeparator(p)) return false;
  return p->SubMenu != nullptr || TView::CommandEnabled(p->Command);
}

PMenuItem FirstSelectable(PMenu menu) {
  if (menu == nullptr) return nullptr;
  for (PMenuItem p = menu->Items; p != nullptr; p = p->Next)
    if (!IsSeparator(p)) return p;
  return nullptr;
}

}  // namespace menu_internal

using namespace menu_internal;

namespace {

// The selectable item delta steps away from current, wrapping around.
PMenuItem StepItem(PMenu menu, PMenuItem current, int delta) {
  std::vector<PMenuItem> items;
  for (PMenuItem p = menu->Items; p != nullptr; p = p->Next)
    if (!IsSeparator(p)) items.push_back(p);
  if (items.empty()) return nullptr;
  const int n = static_cast<int>(items.size());
  int i = 0;
  while (i < n && items[static_cast<std::size_t>(i)] != current) ++i;
  if (i == n) return items.front();
  return items[static_cast<std::size_t>(((i + delta) % n + n) % n)];
}

PMenuItem LastSelectable(PMenu menu) {
  PMenuItem last = nullptr;
  for (PMenuItem p = menu->Items; p != nullptr; p = p->Next)
    if (!IsSeparator(p)) last = p;
  return last;
}

PMenuItem FindHotKey(PMenu menu, std::uint16_t keyCode) {
  if (menu == nullptr || keyCode == kbNoKey) return nullptr;
  for (PMenuItem p = menu->Items; p != nullptr; p = p->Next) {
    if (p->SubMenu != nullptr) {
      if (PMenuItem q = FindHotKey(p->SubMenu, keyCode)) return q;
    } else if (!IsSeparator(p) && p->KeyCode == keyCode) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

// TMenuView

TMenuView::TMenuView(const TRect& bounds, PMenu menu, PMenuView parent)
    : TView(bounds), ParentMenu(parent), Menu(menu) {
  EventMask |= evBroadcast;
}

PPalette TMenuView::GetPalette() const {
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return &palette;
}

PMenuItem TMenuView::HotKey(std::uint16_t keyCode) { return FindHotKey(Menu, keyCode); }

PMenuItem TMenuView::FindItem(std::string_view letter) {
  if (Menu == nullptr || letter.empty()) return nullptr;
  for (PMenuItem p = Menu->Items; p != nullptr; p = p->Next)
    if (!IsSeparator(p) && term::SameLetter(tv::HotKey(p->Name), letter)) return p;
  return nullptr;
}

TRect TMenuView::GetItemRect(PMenuItem) { return TRect(0, 0, 0, 0); }

PMenuView TMenuView::NewSubView(const TRect& bounds, PMenu menu, PMenuView parent) {
  return new TMenuBox(bounds, menu, parent);
}

PMenuItem TMenuView::ItemAt(TPoint where) {
  if (Menu == nullptr || !MouseInView(where)) return nullptr;
  const TPoint m = MakeLocal(where);
  for (PMenuItem p = Menu->Items; p != nullptr; p = p->Next)
    if (!IsSeparator(p) && GetItemRect(p).Contains(m)) return p;
  return nullptr;
}

PMenuView TMenuView::ParentAt(TPoint where) {
  for (PMenuView m = ParentMenu; m != nullptr; m = m->ParentMenu)
    if (m->MouseInView(where)) return m;
  return nullptr;
}

PMenuView TMenuView::TopMenu() {
  PMenuView m = this;
  while (m->ParentMenu != nullptr) m = m->ParentMenu;
  return m;
}

void TMenuView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // A menu view without items (the program's default bar) stays inert.
  if (FirstSelectable(Menu) == nullptr) return;
  switch (event.What) {
    case evMouseDown:
      if (ItemAt(event.Where) != nullptr)
        Activate(event, true);
      else if (MouseInView(event.Where))
        ClearEvent(event);
      break;
    case evKeyDown: {
      char buf[1];
      if (AltLetter(event) && FindItem(KeyLetter(event, buf)) != nullptr) {
        Activate(event, true);
        break;
      }
      PMenuItem p = HotKey(event.KeyCode);
      if (ItemEnabled(p)) {
        // Handled on, in this same turn, as the item's command.
        event.What = evCommand;
        event.Command = p->Command;
        event.InfoPtr = nullptr;
      }
      break;
    }
    case evCommand:
      if (event.Command == cmMenu) Activate(event, false);
      break;
    case evBroadcast:
      if (event.Command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}

void TMenuView::Activate(TEvent& event, bool replay) {
  // The run starts from the event that opened it: the entry clicked or the
  // hot letter pressed.
  if (replay) PutEvent(event);
  ClearEvent(event);
  if (Owner == nullptr) return;
  const std::uint16_t command = Owner->ExecView(this);
  if (command != 0 && CommandEnabled(command)) {
    TEvent e;
    e.What = evCommand;
    e.Command = command;
    e.InfoPtr = nullptr;
    PutEvent(e);
  }
}

std::uint16_t TMenuView::RunSubMenu(bool& passedBack) {
  passedBack = false;
  if (Owner == nullptr || Current == nullptr || Current->SubMenu == nullptr) return 0;
  const TRect r = GetItemRect(Current);
  // Below a bar entry; beside a box item, its first item level with it.
  const TPoint at = Horizontal ? TPoint{Origin.X + r.A.X, Origin.Y + r.B.Y}
                               : TPoint{Origin.X + r.B.X, Origin.Y + r.A.Y - 1};
  PMenuView box = NewSubView(TMenuBox::FitBounds(at, Current->SubMenu, Owner->GetExtent()),
                             Current->SubMenu, this);
  if (box == nullptr) return 0;
  const std::uint16_t command = Owner->ExecView(box);
  passedBack = box->PassedBack;
  delete box;
  return command;
}

std::uint16_t TMenuView::Execute() {
  PassedBack = false;
  if (FirstSelectable(Menu) == nullptr) return 0;
  Current = Menu->Default != nullptr && !IsSeparator(Menu->Default) ? Menu->Default
                                                                    : FirstSelectable(Menu);
  DrawView();

  enum class TAction { Stay, Choose, Leave, PassBack };
  bool open = false;           // the current item's box is to be shown
  bool closedByPress = false;  // the box just closed on a press in this view
  std::uint16_t result = 0;
  for (;;) {
    if (open && ItemEnabled(Current) && Current->SubMenu != nullptr) {
      bool passedBack = false;
      const std::uint16_t command = RunSubMenu(passedBack);
      if (command != 0) {
        result = command;
        break;
      }
      // Esc in the box closes just the box. An event handed back (a press
      // here, Left or Right) decides below; along the bar the boxes stay
      // open while the user moves between entries.
      open = Horizontal && passedBack;
      closedByPress = passedBack;
      DrawView();
    }

    TEvent e;
    GetEvent(e);
    const bool afterClose = closedByPress;
    closedByPress = false;
    TAction action = TAction::Stay;
    PMenuItem chosen = nullptr;
    const PMenuItem before = Current;

    switch (e.What) {
      case evMouseDown:
      case evMouseMove:
      case evMouseAuto: {
        // Mere hovering tracks nothing.
        if (e.What != evMouseDown && e.Buttons == 0) break;
        if (MouseInView(e.Where)) {
          PMenuItem p = ItemAt(e.Where);
          if (p == nullptr) {
            if (e.What == evMouseDown && Horizontal) open = false;
            break;
          }
          if (e.What != evMouseDown && p == Current) break;
          if (e.What == evMouseDown && p == Current && afterClose) {
            // A second press on the entry whose box is open closes it.
            open = false;
            break;
          }
          Current = p;
          open = p->SubMenu != nullptr;
        } else if (e.What == evMouseDown) {
          action = ParentMenu != nullptr ? TAction::PassBack : TAction::Leave;
        } else if (PMenuView m = ParentAt(e.Where); m != nullptr) {
          // Dragged onto another entry of a parent: that one opens instead.
          PMenuItem p = m->ItemAt(e.Where);
          if (p != nullptr && p != m->Current) action = TAction::PassBack;
        }
        break;
      }
      case evMouseUp:
        if (MouseInView(e.Where)) {
          PMenuItem p = ItemAt(e.Where);
          if (p == nullptr) break;
          Current = p;
          if (p->SubMenu != nullptr) {
            // Along the bar the press already decided whether it shows.
            if (!Horizontal) open = true;
          } else if (ItemEnabled(p)) {
            chosen = p;
            action = TAction::Choose;
          }
        } else if (ParentAt(e.Where) == nullptr) {
          // Released away from every menu: the user gave up.
          action = ParentMenu != nullptr ? TAction::PassBack : TAction::Leave;
        }
        break;
      case evKeyDown: {
        const std::uint16_t key = e.KeyCode;
        const bool boxKey = !Horizontal && ParentMenu != nullptr;
        if (key == kbEsc) {
          action = TAction::Leave;
        } else if ((Horizontal && (key == kbLeft || key == kbRight)) ||
                   (!Horizontal && (key == kbUp || key == kbDown))) {
          Current = StepItem(Menu, Current, key == kbLeft || key == kbUp ? -1 : 1);
        } else if (!Horizontal && (key == kbHome || key == kbEnd)) {
          Current = key == kbHome ? FirstSelectable(Menu) : LastSelectable(Menu);
        } else if (Horizontal && key == kbDown) {
          open = true;
        } else if (key == kbEnter ||
                   (!Horizontal && key == kbRight && Current->SubMenu != nullptr)) {
          if (Current->SubMenu != nullptr) {
            open = true;
          } else if (ItemEnabled(Current)) {
            chosen = Current;
            action = TAction::Choose;
          }
        } else if (boxKey && (key == kbLeft || key == kbRight)) {
          // Along the bar: the bar moves to the next entry. Left in a box
          // opened from another box closes just this one.
          action = key == kbLeft && !ParentMenu->Horizontal ? TAction::Leave : TAction::PassBack;
        } else {
          char buf[1];
          const std::string_view letter = KeyLetter(e, buf);
          if (AltLetter(e) && ParentMenu != nullptr) {
            // Alt and a letter pick an entry of the bar, wherever the user is.
            if (TopMenu()->FindItem(letter) != nullptr) action = TAction::PassBack;
            break;
          }
          PMenuItem p = !letter.empty() && static_cast<unsigned char>(letter[0]) > ' '
                            ? FindItem(letter)
                            : nullptr;
          if (p != nullptr) {
            Current = p;
            if (p->SubMenu != nullptr) {
              open = true;
            } else if (ItemEnabled(p)) {
              chosen = p;
              action = TAction::Choose;
            }
          } else if (PMenuItem k = TopMenu()->HotKey(key); ItemEnabled(k)) {
            chosen = k;
            action = TAction::Choose;
          }
        }
        break;
      }
      case evCommand:
        // F10 again leaves the menu. Any other command (a status line key
        // or click) closes every level and is carried out after them.
        if (e.Command == cmMenu)
          action = ParentMenu != nullptr ? TAction::PassBack : TAction::Leave;
        else
          action = TAction::PassBack;
        break;
      default:
        break;
    }

    if (action == TAction::Choose) {
      result = chosen->Command;
      break;
    }
    if (action == TAction::Leave) break;
    if (action == TAction::PassBack) {
      PutEvent(e);
      PassedBack = true;
      break;
    }
    if (Current != before) DrawView();
  }
  Current = nullptr;
  DrawView();
  return result;
}

}  // namespace tv
