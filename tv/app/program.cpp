// SPDX-License-Identifier: MIT
#include "tv/app/program.h"

#include <algorithm>
#include <cstdint>

#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/app/status_line.h"
#include "tv/controls/history.h"
#include "tv/core/memory.h"
#include "tv/core/root.h"
#include "tv/core/window.h"

namespace tv {

PProgram TProgram::Application = nullptr;
PDeskTop TProgram::DeskTop = nullptr;
PStatusLine TProgram::StatusLine = nullptr;
PMenuBar TProgram::MenuBar = nullptr;
TScreen* TProgram::Screen = nullptr;
std::unique_ptr<term::TBackend> TProgram::NextBackend;

namespace {

// The colours of the whole program. Entries 1-7 desktop, menus and status
// line; 8-31 the blue, cyan and grey windows; 32-63 the grey dialog.
// clang-format off
const TPalette kAppPalette = {
    0x71, 0x70, 0x78, 0x74, 0x20, 0x28, 0x24,                    // 1-7
    0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x00,              // 8-15 blue window
    0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x00,              // 16-23 cyan window
    0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x00,              // 24-31 grey window
    0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20,  // 32-41 dialog: frame, text, label, button
    0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30, 0x3F, 0x3E, 0x1F, 0x2F,  // 42-51 button, cluster, input line
    0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13,  // 52-61 history, its window and list
    0x38, 0x00,                                                  // 62-63 disabled cluster item
};
// clang-format on

// The running program as the views below it see it; its pointers follow
// Application and Screen.
class TProgramRoot final : public TRoot {
 public:
  bool PeekEvent(TEvent& event) override { return TProgram::Application->PeekEvent(event); }
  PView ValidView(PView p) override { return TProgram::Application->ValidView(p); }
  void KeepEvent(const TEvent& event) override { TProgram::Application->KeepEvent(event); }
};
TProgramRoot ProgramRoot;

// The menu bar, the desktop and the status line need two rows. On a
// one-row screen the program is laid out for two and the status line lies
// below the screen: a desktop of negative height would be clamped at zero,
// and every later resize would then place it a row off.
constexpr int kMinLayoutRows = 2;

}  // namespace

void TProgram::UseBackend(std::unique_ptr<term::TBackend> backend) {
  NextBackend = std::move(backend);
}

TProgInit TProgram::StandardInit() {
  return TProgInit{&TProgram::InitStatusLine, &TProgram::InitMenuBar, &TProgram::InitDeskTop};
}

TProgram::TProgram(const TProgInit& init) : TProgram(init, std::move(NextBackend)) {}

TProgram::TProgram(const TProgInit& init, std::unique_ptr<term::TBackend> backend)
    : TGroup(TRect(0, 0, 0, 0)) {
  if (!backend) throw term::TTermError("no terminal backend was given to the program");
  Backend = std::move(backend);
  Application = this;
  ProgramRoot.View = this;
  TRoot::Current = &ProgramRoot;
  OwnScreen = std::make_unique<TScreen>(*Backend);
  Screen = OwnScreen.get();
  ProgramRoot.Screen = Screen;
  SetBounds(TRect(0, 0, Screen->Width(), std::max(Screen->Height(), kMinLayoutRows)));
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  TCommandSet commands;
  for (std::uint16_t c :
       {cmZoom, cmClose, cmResize, cmNext, cmPrev, cmTile, cmCascade, cmWindowList})
    commands.DisableCmd(c);
  CurCommandSet = commands;
  CommandSetChanged = false;
  TheTopView = nullptr;
  const TRect r = GetExtent();
  if (init.CreateDeskTop != nullptr && (DeskTop = init.CreateDeskTop(r)) != nullptr)
    Insert(DeskTop);
  if (init.CreateStatusLine != nullptr && (StatusLine = init.CreateStatusLine(r)) != nullptr)
    Insert(StatusLine);
  if (init.CreateMenuBar != nullptr && (MenuBar = init.CreateMenuBar(r)) != nullptr)
    Insert(MenuBar);
}

TProgram::~TProgram() {
  DestroySubViews();
  DeskTop = nullptr;
  StatusLine = nullptr;
  MenuBar = nullptr;
  TheTopView = nullptr;
  Screen = nullptr;
  ProgramRoot.Screen = nullptr;
  if (Application == this) {
    Application = nullptr;
    TRoot::Current = nullptr;
  }
  Backend->Restore();
}

void TProgram::Run() { Execute(); }

PStatusLine TProgram::InitStatusLine(TRect r) {
  r.A.Y = r.B.Y - 1;
  return new TStatusLine(
      r,
      NewStatusDef(0, 0xFFFF, NewStatusKey("~Alt-X~ Exit", kbAltX, cmQuit, StdStatusKeys(nullptr)),
                   nullptr));
}

PMenuBar TProgram::InitMenuBar(TRect r) {
  r.B.Y = r.A.Y + 1;
  return new TMenuBar(r, nullptr);
}

PDeskTop TProgram::InitDeskTop(TRect r) {
  r.A.Y += 1;
  r.B.Y -= 1;
  return new TDeskTop(r);
}

void TProgram::FlushScreen() {
  PView v = this;
  for (;;) {
    PGroup g = v->AsGroup();
    if (g == nullptr || g->Current == nullptr) break;
    v = g->Current;
  }
  const bool show = v != this &&
                    (v->State & (sfCursorVis | sfFocused)) == (sfCursorVis | sfFocused) &&
                    v->IsCellVisible(v->Cursor.X, v->Cursor.Y);
  if (show) {
    const TPoint p = v->MakeGlobal(v->Cursor);
    Screen->SetCursor(
        {p.X, p.Y,
         (v->State & sfCursorIns) != 0 ? term::TCursorShape::Block : term::TCursorShape::Normal});
  } else {
    Screen->SetCursor({});
  }
  Screen->Flush();
}

bool TProgram::ReadInput(TEvent& event, int timeoutMs) {
  term::TInput in;
  const std::uint32_t now = Backend->NowMs();
  if (HeldButtons != 0) {
    // Auto repeat while a button is held; otherwise the program sleeps.
    const int wait = AutoDue > now ? static_cast<int>(AutoDue - now) : 0;
    if (timeoutMs < 0 || wait < timeoutMs) timeoutMs = wait;
  }
  if (!Backend->ReadEvent(in, timeoutMs)) {
    if (HeldButtons == 0 || Backend->NowMs() < AutoDue) return false;
    event = TEvent{};
    event.What = evMouseAuto;
    event.Where = LastMouse;
    event.Buttons = HeldButtons;
    AutoDue = Backend->NowMs() + AutoRepeatMs;
    return true;
  }
  event = TEvent{};
  // A report outside the screen names no cell: it comes while a resize is
  // on its way (the terminal is larger already) or from a coordinate the
  // terminal could not express. Presses and moves there are dropped; a
  // release still ends the press, just outside the screen, where no view
  // takes it for its own.
  const bool onScreen = in.X >= 0 && in.Y >= 0 && in.X < Screen->Width() && in.Y < Screen->Height();
  switch (in.What) {
    case term::TInput::Kind::Key:
      event.SetKey(in.KeyCode, in.Shift);
      if (in.CharCode != 0) event.CharCode = in.CharCode;
      // What the terminal typed; a key given without it types what its
      // code says.
      if (!in.Text.Empty() || in.Paste != TPaste::None) event.Text = in.Text;
      event.Paste = in.Paste;
      return true;
    case term::TInput::Kind::MouseDown: {
      if (!onScreen) return false;
      event.What = evMouseDown;
      event.Where = TPoint{in.X, in.Y};
      event.Buttons = in.Buttons != 0 ? in.Buttons : in.Button;
      event.Double = LastDownTime != 0 && in.TimeMs - LastDownTime <= DoubleDelayMs &&
                     event.Where == LastDownWhere;
      // A third press starts a new pair.
      LastDownTime = event.Double ? 0 : in.TimeMs;
      LastDownWhere = event.Where;
      HeldButtons = event.Buttons;
      AutoDue = in.TimeMs + RepeatDelayMs;
      LastMouse = event.Where;
      return true;
    }
    case term::TInput::Kind::MouseUp:
      if (!onScreen && HeldButtons == 0) return false;
      event.What = evMouseUp;
      event.Where = onScreen ? TPoint{in.X, in.Y}
                             : TPoint{std::clamp(in.X, -1, Screen->Width()),
                                      std::clamp(in.Y, -1, Screen->Height())};
      event.Buttons = in.Buttons;
      HeldButtons = in.Buttons;
      if (onScreen) LastMouse = event.Where;
      return true;
    case term::TInput::Kind::MouseMove:
      if (!onScreen) return false;
      event.What = evMouseMove;
      event.Where = TPoint{in.X, in.Y};
      event.Buttons = in.Buttons;
      HeldButtons = in.Buttons;
      if (event.Where == LastMouse && HeldButtons == 0) return false;
      LastMouse = event.Where;
      return true;
    case term::TInput::Kind::MouseWheel:
      // Goes to the view under the pointer, and moves nothing held.
      if (!onScreen || in.Button == 0) return false;
      event.What = evMouseWheel;
      event.Where = TPoint{in.X, in.Y};
      event.Wheel = in.Button;
      event.Buttons = HeldButtons;
      return true;
    case term::TInput::Kind::Resize:
      SetScreenSize(in.Size.Width, in.Size.Height);
      return false;
    case term::TInput::Kind::None:
      return false;
  }
  return false;
}

void TProgram::GetEvent(TEvent& event) {
  if (Pending.What != evNothing) {
    event = Pending;
    Pending.What = evNothing;
  } else if (!ProgramRoot.TrackingMouse && !Kept.empty()) {
    event = Kept.front();
    Kept.pop_front();
  } else {
    for (;;) {
      Idle();
      FlushScreen();
      if (ReadInput(event, -1)) break;
    }
  }
  if (StatusLine != nullptr && !ProgramRoot.TrackingMouse) {
    if ((event.What & evKeyDown) || ((event.What & evMouseDown) && FirstThat([&](PView v) {
                                                                     return v->ContainsMouse(event);
                                                                   }) == StatusLine))
      StatusLine->HandleEvent(event);
  }
}

bool TProgram::PeekEvent(TEvent& event) {
  if (Pending.What == evNothing) {
    if (!ProgramRoot.TrackingMouse && !Kept.empty()) {
      event = Kept.front();
      return true;
    }
    TEvent e;
    if (!ReadInput(e, 0)) return false;
    Pending = e;
  }
  event = Pending;
  return true;
}

void TProgram::PutEvent(TEvent& event) { Pending = event; }

void TProgram::KeepEvent(const TEvent& event) { Kept.push_back(event); }

namespace {

// The window keys every program has, whatever its status line binds; a
// status line that binds one of them first takes it for its own command.
struct TWindowKey {
  std::uint16_t KeyCode, Command;
};
constexpr TWindowKey kWindowKeys[] = {
    {kbF5, cmZoom},      {kbCtrlF5, cmResize}, {kbF6, cmNext},
    {kbShiftF6, cmPrev}, {kbAltF3, cmClose},   {kbAlt0, cmWindowList},
};

}  // namespace

void TProgram::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    const char c = GetAltChar(event.KeyCode);
    if (c >= '1' && c <= '9') {
      if (Message(DeskTop, evBroadcast, cmSelectWindowNum,
                  reinterpret_cast<void*>(static_cast<std::intptr_t>(c - '0'))) != nullptr)
        ClearEvent(event);
    }
  }
  if (event.What == evKeyDown) {
    for (const TWindowKey& k : kWindowKeys) {
      if (event.KeyCode == k.KeyCode && CommandEnabled(k.Command)) {
        // Rewritten in place, as the status line does: handled on as the
        // command.
        event.What = evCommand;
        event.Command = k.Command;
        event.InfoPtr = nullptr;
        break;
      }
    }
  }
  TGroup::HandleEvent(event);
  if (event.What == evCommand && event.Command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

PPalette TProgram::GetPalette() const { return &kAppPalette; }

void TProgram::Idle() {
  if (StatusLine != nullptr) StatusLine->Update();
  UpdateWindowCommands();
  if (CommandSetChanged) {
    CommandSetChanged = false;
    Message(this, evBroadcast, cmCommandSetChanged, nullptr);
  }
  RefillSafetyPool();
}

void TProgram::UpdateWindowCommands() {
  bool tileable = false, windows = false;
  if (DeskTop != nullptr) {
    // Looked for in place: the program goes idle after every event.
    tileable = DeskTop->FirstThat([](PView v) {
      return (v->Options & ofTileable) && (v->State & sfVisible);
    }) != nullptr;
    windows = DeskTop->FirstThat([](PView v) {
      return (v->State & sfVisible) && (v->Options & ofSelectable) &&
             dynamic_cast<PWindow>(v) != nullptr;
    }) != nullptr;
  }
  // Enabling an enabled command changes nothing, and no broadcast follows.
  const auto set = [](std::uint16_t command, bool on) {
    if (on)
      EnableCommand(command);
    else
      DisableCommand(command);
  };
  set(cmTile, tileable);
  set(cmCascade, tileable);
  set(cmWindowList, windows);
}

namespace {

void Destroy(PView p) {
  if (p == nullptr) return;
  if (p->Owner != nullptr) p->Owner->Remove(p);
  delete p;
}

}  // namespace

PView TProgram::ValidView(PView p) {
  if (p == nullptr) return nullptr;
  // Memory may have come back since the last idle turn: the reserve is
  // taken again now, so that the view is judged on memory as it is.
  if (!RefillSafetyPool()) {
    Destroy(p);
    OutOfMemory();
    return nullptr;
  }
  if (!p->Valid(cmValid)) {
    Destroy(p);
    return nullptr;
  }
  return p;
}

std::uint16_t TProgram::ExecuteDialog(PDialog d, void* data) {
  PView p = ValidView(d);
  if (p == nullptr) return cmCancel;
  if (data != nullptr) p->SetData(data);
  const std::uint16_t result = DeskTop->ExecView(p);
  if (result != cmCancel && data != nullptr) p->GetData(data);
  Destroy(p);
  return result;
}

PView TProgram::InsertWindow(PView w) {
  // ValidView has checked memory and Valid(cmValid) already.
  PView p = ValidView(w);
  if (p != nullptr) DeskTop->Insert(p);
  return p;
}

void TProgram::SetScreenSize(int width, int height) {
  Screen->Resize(width, height);
  ChangeBounds(TRect(0, 0, Screen->Width(), std::max(Screen->Height(), kMinLayoutRows)));
  Redraw();
}

TApplication::TApplication() : TApplication(StandardInit()) {}

TApplication::TApplication(const TProgInit& init) : TProgram(init) { StartServices(); }

TApplication::TApplication(std::unique_ptr<term::TBackend> backend)
    : TApplication(StandardInit(), std::move(backend)) {}

TApplication::TApplication(const TProgInit& init, std::unique_ptr<term::TBackend> backend)
    : TProgram(init, std::move(backend)) {
  StartServices();
}

void TApplication::StartServices() {
  InitMemory();
  InitHistory();
}

TApplication::~TApplication() {
  // The views go first: they may still hold history or pool memory.
  DestroySubViews();
  DoneHistory();
  DoneMemory();
}

}  // namespace tv
