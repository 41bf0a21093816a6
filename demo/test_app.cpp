// SPDX-License-Identifier: MIT
#include "demo/test_app.h"

#include <new>

#include "demo/test_dialog.h"
#include "tv/app/menu.h"

namespace demo {

using namespace tv;

TTestApp::TTestApp() {
  TRect r = GetExtent();
  r.B.Y = r.A.Y + 1;
  // Built from the inside out.
  PMenuItem item = NewItem("~Drücke F1 für Test~ / ~F1 for test~", "F1", kbF1, cmTest, hcNoContext);
  PMenuItem entry =
      NewSubMenu("~Drücke F1 für Test / Press F1 to test~", hcNoContext, NewMenu(item));
  // In front of the program's default bar, which has no menu and stays unseen.
  MenuBar = new TMenuBar(r, NewMenu(entry));
  Insert(MenuBar);
}

void TTestApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.What == evCommand && event.Command == cmTest) {
    PDialog dialog = nullptr;
    try {
      dialog = new TTestDialog();
    } catch (const std::bad_alloc&) {
      // Not even the reserve sufficed: there is nothing to show.
      dialog = nullptr;
    }
    ExecuteDialog(dialog, nullptr);
    ClearEvent(event);
  }
}

}  // namespace demo
