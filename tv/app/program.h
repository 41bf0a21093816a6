// SPDX-License-Identifier: MIT
// The program: the root group with desktop, menu bar and status line, the
// event loop, and the application that starts and stops the services.
#pragma once

#include <deque>
#include <memory>

#include "tv/core/group.h"
#include "tv/core/screen.h"

namespace tv {

class TStatusLine;
class TMenuBar;
class TDeskTop;
class TDialog;
class TProgram;
using PStatusLine = TStatusLine*;
using PMenuBar = TMenuBar*;
using PDeskTop = TDeskTop*;
using PDialog = TDialog*;
using PProgram = TProgram*;  // how programs are passed around

// The factories that build the three standard parts, given the full extent.
struct TProgInit {
  PStatusLine (*CreateStatusLine)(TRect);  // null, or giving null: no status line
  PMenuBar (*CreateMenuBar)(TRect);        // null, or giving null: no menu bar
  PDeskTop (*CreateDeskTop)(TRect);        // null, or giving null: no desktop
};

// The root of the view tree: owns the screen and the backend, and runs
// the event loop over the desktop, the menu bar and the status line.
//
// Every program has the window keys, whatever its status line binds (a
// binding there comes first): Alt-1 to Alt-9 select the window of that
// number, F6 and Shift-F6 the next and previous, F5 zooms, Ctrl-F5 moves
// and resizes by keys, Alt-F3 closes and Alt-0 opens the window list.
//
// Failures of the terminal come as term::TTermError: from the backend's
// constructor (term::DefaultBackend(): no terminal, an unusable TERM), from
// the program's when it is given no backend, and from Run when the terminal
// goes away. Its message is one printable line for the user. Catch it
// outside the scope of the program object: by then the program has been
// destroyed and the terminal given back, so the line lands on the user's
// screen (see docs/first-program.md).
class TProgram : public TGroup {
 public:
  // Builds the parts init gives, on the backend given to UseBackend.
  // Throws term::TTermError when none was given.
  explicit TProgram(const TProgInit& init);
  // Builds the parts init gives, on backend, which the program takes over.
  // Throws term::TTermError when backend is null.
  TProgram(const TProgInit& init, std::unique_ptr<term::TBackend> backend);
  ~TProgram() override;

  // The backend the next program built without one runs on; that program
  // takes it over.
  static void UseBackend(std::unique_ptr<term::TBackend> backend);
  // The standard parts: InitStatusLine, InitMenuBar and InitDeskTop. A
  // program that wants one part of its own starts from these.
  static TProgInit StandardInit();

  static PProgram Application;    // the running program, or null
  static PDeskTop DeskTop;        // its desktop, or null
  static PStatusLine StatusLine;  // its status line, or null
  static PMenuBar MenuBar;        // its menu bar, or null
  static TScreen* Screen;         // its screen, or null

  // The event loop: until cmQuit ends it.
  void Run();
  void GetEvent(TEvent& event) override;
  // The next event if one is waiting, without blocking; it stays pending.
  bool PeekEvent(TEvent& event);
  void PutEvent(TEvent& event) override;
  // Keeps a key or command that came while a view tracked the mouse; once
  // the tracking has ended, GetEvent returns the kept events in order,
  // after whatever the tracking put.
  void KeepEvent(const TEvent& event);
  void HandleEvent(TEvent& event) override;
  PPalette GetPalette() const override;
  // Runs while no event waits: updates the status line and the window
  // commands, announces a changed command set and takes the memory reserve
  // again.
  virtual void Idle();
  // Enables cmTile and cmCascade while the desktop has a tileable view, and
  // cmWindowList while it has a window; disables them otherwise.
  void UpdateWindowCommands();
  // Called when ValidView refuses a view for lack of memory.
  virtual void OutOfMemory() {}
  // Accepts p, or destroys it and yields null: when memory is low (then
  // OutOfMemory is called too) or when p->Valid(cmValid) fails.
  PView ValidView(PView p);
  // Runs d modally on the desktop, transferring data in and out unless
  // data is null, and destroys it; a refused or null dialog yields cmCancel.
  std::uint16_t ExecuteDialog(PDialog d, void* data);
  // Puts a valid window on the desktop; null when refused.
  PView InsertWindow(PView w);
  // Follows a new terminal size.
  void SetScreenSize(int width, int height);
  // Places the cursor of the focused view and sends the changes.
  void FlushScreen();

  // The standard parts, given the program's extent.
  static PStatusLine InitStatusLine(TRect r);  // the bottom line, with the standard keys
  static PMenuBar InitMenuBar(TRect r);        // the top line, without items
  static PDeskTop InitDeskTop(TRect r);        // the lines between

  // Double clicks: two presses this close in time, at the same cell.
  static constexpr std::uint32_t DoubleDelayMs = 400;
  static constexpr std::uint32_t RepeatDelayMs = 400;
  static constexpr std::uint32_t AutoRepeatMs = 60;

 private:
  // One input from the backend as an event; false when it gave none.
  bool ReadInput(TEvent& event, int timeoutMs);
  static std::unique_ptr<term::TBackend> NextBackend;
  std::unique_ptr<term::TBackend> Backend;
  std::unique_ptr<TScreen> OwnScreen;
  TEvent Pending;
  std::deque<TEvent> Kept;
  std::uint8_t HeldButtons = 0;
  TPoint LastMouse;
  TPoint LastDownWhere{-1, -1};
  std::uint32_t LastDownTime = 0;
  std::uint32_t AutoDue = 0;
};

// The standard application: also starts memory management and the
// history lists, and shuts them down again. The parts come from a
// TProgInit (the standard ones by default), the backend from UseBackend
// unless one is given; each constructor throws term::TTermError as
// TProgram's do.
class TApplication : public TProgram {
 public:
  // The standard parts, on the backend given to UseBackend.
  TApplication();
  // The parts init gives, on the backend given to UseBackend.
  explicit TApplication(const TProgInit& init);
  // The standard parts, on backend.
  explicit TApplication(std::unique_ptr<term::TBackend> backend);
  // The parts init gives, on backend.
  TApplication(const TProgInit& init, std::unique_ptr<term::TBackend> backend);
  ~TApplication() override;

 private:
  void StartServices();
};

}  // namespace tv
