// SPDX-License-Identifier: MIT
// The root of the running view tree, as the views below it see it. The
// program stands above the core, so the core cannot ask it directly: the
// program registers itself here while it runs.
#pragma once

#include "tv/core/view.h"

namespace tv {

class TScreen;

// What the views need from the program at the top of their tree: where
// their writes go, whether an event waits, and the judging of a new view.
class TRoot {
 public:
  // The running root, or null: then no view reaches a screen, no event is
  // waiting and a new view is taken as it is.
  static inline TRoot* Current = nullptr;

  // True for the view at the top of the running tree.
  static bool IsRoot(const TView* v) { return Current != nullptr && v == Current->View; }

  // The view at the top of the tree, the only one whose writes reach Screen,
  // and the screen (null while there is none). Pointers rather than calls:
  // every row a view writes asks for them.
  const TView* View = nullptr;
  TScreen* Screen = nullptr;  // see View

  // The next event if one is waiting, without blocking; it stays pending.
  virtual bool PeekEvent(TEvent& event) = 0;
  // Accepts p, or destroys it and yields null.
  virtual PView ValidView(PView p) = 0;
  // True while a view reads the events of its mouse tracking (MouseEvent).
  // The program then leaves the status line out, so that a press on it
  // cannot start a second tracking inside the first, and hands out no kept
  // event.
  bool TrackingMouse = false;
  // Keeps a key or command that came while a view tracked the mouse, to be
  // handed out in order once the tracking has ended.
  virtual void KeepEvent(const TEvent& event) = 0;

  virtual ~TRoot() = default;  // a root is destroyed through its program
};

}  // namespace tv
