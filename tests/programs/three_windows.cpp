// SPDX-License-Identifier: MIT
// Three windows on the desktop, for the tests of the window commands in a
// real terminal. A Window menu offers every command; the status line binds
// only Alt-X and Alt-0, so that the other window keys come from the
// program itself.
#include <cstdio>
#include <exception>
#include <memory>

#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/app/program.h"
#include "tv/app/status_line.h"
#include "tv/core/window.h"
#include "tv/term/default_backend.h"
#include "tv/term/printable.h"

using namespace tv;

namespace {

class TThreeWindows : public TApplication {
 public:
  explicit TThreeWindows(std::unique_ptr<term::TBackend> backend)
      : TApplication(TProgInit{&InitStatusLine, &InitMenuBar, &InitDeskTop}, std::move(backend)) {
    // Staggered, each 30 x 8, numbered 1 to 3 as they come.
    int n = 0;
    for (const char* title : {"Alpha", "Beta", "Gamma"}) {
      InsertWindow(
          new TWindow(TRect(2 + 4 * n, 1 + 2 * n, 32 + 4 * n, 9 + 2 * n), title, wnNextAvailable));
      ++n;
    }
  }

  static PMenuBar InitMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    // clang-format off
    PMenuItem items =
        NewItem("~T~ile", "", kbNoKey, cmTile, hcNoContext,
        NewItem("C~a~scade", "", kbNoKey, cmCascade, hcNoContext,
        NewLine(
        NewItem("~N~ext", "F6", kbNoKey, cmNext, hcNoContext,
        NewItem("~P~revious", "Shift-F6", kbNoKey, cmPrev, hcNoContext,
        NewItem("~Z~oom", "F5", kbNoKey, cmZoom, hcNoContext,
        NewItem("~S~ize/Move", "Ctrl-F5", kbNoKey, cmResize, hcNoContext,
        NewItem("~C~lose", "Alt-F3", kbNoKey, cmClose, hcNoContext,
        NewLine(
        NewItem("~L~ist...", "Alt-0", kbNoKey, cmWindowList, hcNoContext))))))))));
    // clang-format on
    return new TMenuBar(r, NewMenu(NewSubMenu("~W~indow", hcNoContext, NewMenu(items))));
  }

  static PStatusLine InitStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    PStatusItem keys = NewStatusKey("~Alt-X~ Exit", kbAltX, cmQuit,
                                    NewStatusKey("~Alt-0~ List", kbAlt0, cmWindowList, nullptr));
    return new TStatusLine(r, NewStatusDef(0, 0xFFFF, keys, nullptr));
  }
};

}  // namespace

int main() {
  try {
    TThreeWindows app(term::DefaultBackend());
    app.Run();
  } catch (const std::exception& e) {
    std::fputs("three-windows: ", stderr);
    term::WritePrintable(stderr, e.what());
    std::fputc('\n', stderr);
    return 1;
  }
  return 0;
}
