// SPDX-License-Identifier: MIT
#include "tv/app/status_line.h"

#include "tv/core/group.h"
#include "tv/core/text.h"

namespace tv {

namespace {

bool Visible(const TStatusItem* p) { return !p->Text.empty(); }

}  // namespace

TStatusItem::~TStatusItem() {
  // Iteratively, so that a long list cannot exhaust the stack.
  PStatusItem p = Next;
  while (p != nullptr) {
    PStatusItem next = p->Next;
    // Cutting the link first makes p's own destructor find an empty list; otherwise it would free
    // the rest, and this loop would free it again.
    p->Next = nullptr;
    delete p;
    p = next;
  }
}

// Each definition frees its own key list, so two definitions must not share one.
TStatusDef::~TStatusDef() {
  delete Items;
  PStatusDef p = Next;
  while (p != nullptr) {
    PStatusDef next = p->Next;
    p->Next = nullptr;
    delete p;
    p = next;
  }
}

PStatusItem NewStatusKey(std::string_view text, std::uint16_t keyCode, std::uint16_t command,
                         PStatusItem next) {
  auto* p = new TStatusItem;
  p->Next = next;
  p->Text = text;
  p->KeyCode = keyCode;
  p->Command = command;
  return p;
}

PStatusDef NewStatusDef(std::uint16_t min, std::uint16_t max, PStatusItem items, PStatusDef next) {
  auto* d = new TStatusDef;
  d->Next = next;
  d->Min = min;
  d->Max = max;
  d->Items = items;
  return d;
}

// The empty texts keep these keys off the line and out of reach of clicks, yet HandleEvent still
// matches their key codes.
PStatusItem StdStatusKeys(PStatusItem next) {
  // clang-format off
  return NewStatusKey("", kbF10, cmMenu,
         NewStatusKey("", kbAltF3, cmClose,
         NewStatusKey("", kbF5, cmZoom,
         NewStatusKey("", kbCtrlF5, cmResize,
         NewStatusKey("", kbF6, cmNext,
         NewStatusKey("", kbShiftF6, cmPrev, next))))));
  // clang-format on
}

TStatusLine::TStatusLine(const TRect& bounds, PStatusDef defs) : TView(bounds), Defs(defs) {
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  Options |= ofPreProcess;
  EventMask |= evBroadcast;
  // Update returns early while the context is unchanged, so without this call Items would stay
  // null until the first change of context.
  FindItems(Context);
}

TStatusLine::~TStatusLine() { delete Defs; }

PPalette TStatusLine::GetPalette() const {
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return &palette;
}

// The first match wins, so a narrow range has to stand before a wide one: behind 0 to 0xFFFF, a
// definition for 100 to 200 is never reached. Without a match Items stays null, and the line is
// blank and has no keys.
void TStatusLine::FindItems(std::uint16_t context) {
  Items = nullptr;
  for (PStatusDef d = Defs; d != nullptr; d = d->Next) {
    if (context >= d->Min && context <= d->Max) {
      Items = d->Items;
      return;
    }
  }
}

void TStatusLine::Update() {
  // The help context is that of the focused view, or of the nearest owner
  // that has one.
  PView top = TopView();
  if (top == nullptr) top = Owner;
  PView v = top;
  // Follows Current down to the innermost view; the loop after it climbs back through the owners.
  for (PGroup g = v != nullptr ? v->AsGroup() : nullptr; g != nullptr && g->Current != nullptr;
       g = v->AsGroup())
    v = g->Current;
  std::uint16_t context = hcNoContext;
  for (; v != nullptr; v = v->Owner) {
    if (v->HelpCtx != hcNoContext) {
      context = v->HelpCtx;
      break;
    }
    // The top view itself is still asked, but nothing above it.
    if (v == top) break;
  }
  // Idle calls this on every turn, so the line is redrawn only when the context differs.
  if (context == Context) return;
  Context = context;
  FindItems(context);
  DrawView();
}

void TStatusLine::Draw() { DrawSelect(nullptr); }

void TStatusLine::DrawSelect(PStatusItem selected) {
  const TAttrPair cNormal = GetColor(0x0301);
  const TAttrPair cSelect = GetColor(0x0604);
  const TAttrPair cNormDisabled = GetColor(0x0202);
  const TAttrPair cSelDisabled = GetColor(0x0505);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(cNormal), Size.X);
  int x = 0;
  for (PStatusItem p = Items; p != nullptr && x < Size.X; p = p->Next) {
    if (!Visible(p)) continue;
    const int w = CStrLen(p->Text) + 2;
    const bool enabled = CommandEnabled(p->Command);
    const TAttrPair color =
        p == selected ? (enabled ? cSelect : cSelDisabled) : (enabled ? cNormal : cNormDisabled);
    b.MoveChar(x, ' ', static_cast<std::uint8_t>(color), w);
    b.MoveCStr(x + 1, p->Text, color);
    x += w;
  }
  WriteLine(0, 0, Size.X, 1, b);
}

// Must step by the same widths as DrawSelect. With texts of 10 and 4 columns the first item covers
// columns 0 to 11 and the second 12 to 17, so x = 12 gives the second. Disabled items are returned
// too; the caller checks the command.
PStatusItem TStatusLine::ItemAt(int x) {
  int left = 0;
  for (PStatusItem p = Items; p != nullptr; p = p->Next) {
    if (!Visible(p)) continue;
    const int w = CStrLen(p->Text) + 2;
    if (x >= left && x < left + w) return p;
    left += w;
  }
  return nullptr;
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown: {
      // The item under the mouse shows selected while the button is held;
      // the command goes out only when it is released over an item.
      auto under = [&](const TEvent& e) -> PStatusItem {
        // ItemAt looks at the column alone, so a pointer on another row has to be ruled out here.
        if (!MouseInView(e.Where)) return nullptr;
        return ItemAt(MakeLocal(e.Where).X);
      };
      PStatusItem shown = under(event);
      DrawSelect(shown);
      while (MouseEvent(event, evMouseMove)) {
        PStatusItem p = under(event);
        if (p != shown) DrawSelect(shown = p);
      }
      // The loop has left the final mouse event in event, so the item is looked up again at the
      // place of the release.
      PStatusItem p = under(event);
      if (p != nullptr && CommandEnabled(p->Command)) {
        TEvent e;
        e.What = evCommand;
        e.Command = p->Command;
        e.InfoPtr = nullptr;
        PutEvent(e);
      }
      ClearEvent(event);
      DrawSelect(nullptr);
      break;
    }
    case evKeyDown:
      for (PStatusItem p = Items; p != nullptr; p = p->Next) {
        // Hidden keys count here too. If the command is disabled the search goes on, and without
        // another match the key event stays as it was for other views.
        if (p->KeyCode != kbNoKey && event.KeyCode == p->KeyCode && CommandEnabled(p->Command)) {
          // Rewritten in place: the program handles the command on.
          event.What = evCommand;
          event.Command = p->Command;
          event.InfoPtr = nullptr;
          return;
        }
      }
      break;
    case evBroadcast:
      // The colours depend on which commands are enabled at the time of drawing, so a changed
      // command set needs a redraw even though Items is the same.
      if (event.Command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}

}  // namespace tv
