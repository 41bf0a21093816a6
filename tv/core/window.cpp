// SPDX-License-Identifier: MIT
#include "tv/core/window.h"

#include <algorithm>
#include <cstdint>

#include "tv/term/unicode.h"

namespace tv {

namespace {

// The floor SizeLimits reports, 16 columns by 6 rows. Dialogs share it, since TDialog does not
// override SizeLimits.
constexpr TPoint kMinWindowSize{16, 6};

// Each window palette is eight entries of the application's: frame passive,
// frame active, frame icons, scroll bar page, scroll bar controls, scroller
// normal, scroller selected, reserved.
const TPalette kBlueWindow{8, 9, 10, 11, 12, 13, 14, 15};
const TPalette kCyanWindow{16, 17, 18, 19, 20, 21, 22, 23};
const TPalette kGrayWindow{24, 25, 26, 27, 28, 29, 30, 31};

// Entries count from 1: entry 1 maps to 32 and entry 32 to 63, directly after the last entry of
// kGrayWindow, 31.
TPalette MakeDialogPalette() {
  TPalette p;
  p.Len = 32;
  for (int i = 1; i <= 32; ++i) p.Data[i] = static_cast<std::uint8_t>(31 + i);
  return p;
}
const TPalette kGrayDialog = MakeDialogPalette();

// The null InfoPtr matters: TWindow::HandleEvent ignores a command whose InfoPtr names something
// other than the window itself.
void PutCommand(TView* view, std::uint16_t what, std::uint16_t command) {
  TEvent e;
  e.What = what;
  e.Command = command;
  e.InfoPtr = nullptr;
  view->PutEvent(e);
}

}  // namespace

// TWindow

TWindow::TWindow(const TRect& bounds, std::string_view title, std::int16_t number)
    : TGroup(bounds), ZoomRect(GetBounds()), Number(number), Title(title) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect | ofTileable;
  GrowMode = gfGrowAll | gfGrowRel;
  Frame = InitFrame(GetExtent());
  if (Frame != nullptr) Insert(Frame);
}

TWindow::~TWindow() {
  // In ~TGroup this would no longer be a TWindow, and SetState would not
  // reach TWindow's.
  if (Owner != nullptr) Owner->Remove(this);
}

PFrame TWindow::InitFrame(TRect bounds) { return new TFrame(bounds); }

std::int16_t TWindow::FreeNumber(const TGroup& group) {
  bool taken[10] = {};
  for (PView v : group.SubViews()) {
    auto* w = dynamic_cast<TWindow*>(v);
    if (w != nullptr && w->Number >= 1 && w->Number <= 9) taken[w->Number] = true;
  }
  for (std::int16_t n = 1; n <= 9; ++n)
    if (!taken[n]) return n;
  return wnNoNumber;
}

void TWindow::Inserted() {
  TGroup::Inserted();
  if (Number != wnNextAvailable || Owner == nullptr) return;
  // Still wnNextAvailable here, so FreeNumber does not count this window.
  Number = FreeNumber(*Owner);
  if (Frame != nullptr) Frame->DrawView();
}

// The result points into Title, so it holds only while the window lives and Title is unchanged.
std::string_view TWindow::GetTitle(int maxSize) const {
  if (maxSize <= 0) return {};
  return std::string_view(Title).substr(0, term::FitWidth(Title, maxSize));
}

PPalette TWindow::GetPalette() const {
  switch (Palette) {
    case wpCyanWindow:
      return &kCyanWindow;
    case wpGrayWindow:
      return &kGrayWindow;
    default:
      return &kBlueWindow;
  }
}

// The window must have been created with new, and a caller must not touch it afterwards unless it
// knows that Valid refused.
void TWindow::Close() {
  if (!Valid(cmClose)) return;
  // The view's destructor takes it out of its owner.
  delete this;
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  switch (event.What) {
    case evCommand:
      if (event.InfoPtr != nullptr && event.InfoPtr != this) break;
      if (event.Command == cmClose && (Flags & wfClose)) {
        ClearEvent(event);
        // A modal run is ended, not torn down under its own loop.
        if (State & sfModal)
          PutCommand(this, evCommand, cmCancel);
        else
          Close();  // may destroy this window: nothing may follow
        return;
      }
      if (event.Command == cmZoom && (Flags & wfZoom)) {
        Zoom();
        ClearEvent(event);
      } else if (event.Command == cmResize && (Flags & (wfMove | wfGrow))) {
        DragByKeys(event);
        ClearEvent(event);
      }
      break;
    case evKeyDown:
      if (event.KeyCode == kbTab) {
        FocusNext(false);
        ClearEvent(event);
      } else if (event.KeyCode == kbShiftTab) {
        FocusNext(true);
        ClearEvent(event);
      }
      break;
    case evBroadcast:
      if (event.Command == cmSelectWindowNum && Number != wnNoNumber &&
          event.InfoPtr == reinterpret_cast<void*>(static_cast<std::intptr_t>(Number)) &&
          (Options & ofSelectable)) {
        Select();
        ClearEvent(event);
      }
      break;
    default:
      break;
  }
}

void TWindow::SetState(std::uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  if (aState & sfSelected) {
    SetState(sfActive, enable);
    // The selected window offers the window commands it can carry out.
    TCommandSet commands;
    commands.Clear();
    commands.EnableCmd(cmNext);
    commands.EnableCmd(cmPrev);
    if (Flags & wfClose) commands.EnableCmd(cmClose);
    if (Flags & wfZoom) commands.EnableCmd(cmZoom);
    if (Flags & (wfMove | wfGrow)) commands.EnableCmd(cmResize);
    if (enable)
      EnableCommands(commands);
    else
      DisableCommands(commands);
  }
}

void TWindow::DragByKeys(TEvent& event) {
  if (Owner == nullptr) return;
  std::uint8_t mode = DragMode;
  if (Flags & wfMove) mode |= dmDragMove;
  if (Flags & wfGrow) mode |= dmDragGrow;
  TPoint min, max;
  SizeLimits(min, max);
  // Not a mouse press: DragView reads keys until Enter or Esc.
  DragView(event, mode, Owner->GetExtent(), min, max);
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TGroup::SizeLimits(min, max);
  min = kMinWindowSize;
}

void TWindow::Zoom() {
  TPoint min, max;
  SizeLimits(min, max);
  // With a max of 80 by 25, a 40 by 10 window has its bounds saved and grows to fill 80 by 25; the
  // next call finds Size equal to max and restores them. A window created at the largest size
  // returns to its constructor bounds, which ZoomRect starts with.
  if (Size != max) {
    ZoomRect = GetBounds();
    TRect r(0, 0, max.X, max.Y);
    Locate(r);
  } else {
    TRect r = ZoomRect;
    Locate(r);
  }
}

// TDialog

TDialog::TDialog(const TRect& bounds, std::string_view title) : TWindow(bounds, title, wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = wpGrayWindow;
  Options &= static_cast<std::uint16_t>(~ofTileable);
}

PPalette TDialog::GetPalette() const { return &kGrayDialog; }

// Esc ends a modal dialog in two steps: the key is replaced by a queued cmCancel, which ends the
// modal run when it arrives here. TWindow turns cmClose into the same cmCancel. A dialog that is
// not modal leaves these commands uncleared.
void TDialog::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  switch (event.What) {
    case evKeyDown:
      if (event.KeyCode == kbEsc) {
        ClearEvent(event);
        PutCommand(this, evCommand, cmCancel);
      } else if (event.KeyCode == kbEnter) {
        // The default button, if there is one, takes the broadcast.
        ClearEvent(event);
        PutCommand(this, evBroadcast, cmDefault);
      }
      break;
    case evCommand:
      switch (event.Command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          if (State & sfModal) {
            EndModal(event.Command);
            ClearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool TDialog::Valid(std::uint16_t command) {
  if (command == cmCancel) return true;
  if (command == cmReleasedFocus) return TGroup::Valid(command);
  // In Tab order, so that of several fields refused the first the user
  // would reach is the one focused and reported. By index: a view's Valid
  // may run a message box, which must not find the walk's place gone.
  const std::vector<PView>& views = SubViews();
  for (std::size_t i = 0; i < views.size(); ++i)
    if (!views[i]->Valid(command)) return false;
  return true;
}

}  // namespace tv
