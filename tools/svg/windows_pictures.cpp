// SPDX-License-Identifier: MIT
// windows-pictures: the pictures of docs/windows.md, from a headless run of
// a program with three windows and a Window menu: as they start, the menu,
// tiled, cascaded, and the window list.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/svg/screen_svg.h"
#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/app/program.h"
#include "tv/app/status_line.h"
#include "tv/core/window.h"
#include "tv/term/headless.h"

using namespace tv;

namespace {

// The base constructor runs before this class exists, so it gets the bar and the status line from
// static functions. The windows are inserted after it.
class TWindowsApp : public TApplication {
 public:
  explicit TWindowsApp(std::unique_ptr<term::TBackend> backend)
      : TApplication(TProgInit{&InitStatusLine, &InitMenuBar, &InitDeskTop}, std::move(backend)) {
    int n = 0;
    for (const char* title : {"Notes", "Letter", "Einkaufsliste"}) {
      // Each window is 36 by 10 and starts 8 columns and 3 rows past the one before: n = 1 gives
      // (11, 4) to (47, 14).
      InsertWindow(
          new TWindow(TRect(3 + 8 * n, 1 + 3 * n, 39 + 8 * n, 11 + 3 * n), title, wnNextAvailable));
      ++n;
    }
  }

  // The items are built from the last to the first, each call taking the rest of the list as its
  // next. The key names are only text: kbNoKey never matches a hot key, and F6, F5 and Alt-0 come
  // from the status line.
  static PMenuBar InitMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    // clang-format off
    PMenuItem items =
        NewItem("~T~ile", "", kbNoKey, cmTile, hcNoContext,
        NewItem("C~a~scade", "", kbNoKey, cmCascade, hcNoContext,
        NewLine(
        NewItem("~N~ext", "F6", kbNoKey, cmNext, hcNoContext,
        NewItem("~Z~oom", "F5", kbNoKey, cmZoom, hcNoContext,
        NewItem("~C~lose", "Alt-F3", kbNoKey, cmClose, hcNoContext,
        NewLine(
        NewItem("~L~ist...", "Alt-0", kbNoKey, cmWindowList, hcNoContext))))))));
    // clang-format on
    return new TMenuBar(r, NewMenu(NewSubMenu("~W~indow", hcNoContext, NewMenu(items))));
  }

  static PStatusLine InitStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    PStatusItem keys = NewStatusKey(
        "~Alt-X~ Exit", kbAltX, cmQuit,
        NewStatusKey("~F6~ Next", kbF6, cmNext,
                     NewStatusKey("~F5~ Zoom", kbF5, cmZoom,
                                  NewStatusKey("~Alt-0~ List", kbAlt0, cmWindowList, nullptr))));
    return new TStatusLine(r, NewStatusDef(0, 0xFFFF, keys, nullptr));
  }
};

// The number of shoot calls in main; the two must change together.
constexpr int kPictures = 5;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows-pictures OUTDIR\n");
    return 2;
  }
  const std::string outDir = argv[1];

  auto backend = std::make_unique<term::THeadlessBackend>(80, 25);
  // Taken before the move, since backend is null afterwards; for use only until app is reset.
  term::THeadlessBackend& t = *backend;
  auto app = std::make_unique<TWindowsApp>(std::move(backend));

  std::vector<tvsvg::TSvgFile> pictures;
  // Only queues the picture: the checkpoint runs during Run, when the arguments are gone, so it
  // keeps copies of file and title.
  auto shoot = [&](const std::string& file, const std::string& title) {
    t.PushCheckpoint([&t, &pictures, file, title] {
      tvsvg::TSvgOptions options;
      options.Title = title;
      pictures.push_back({file, tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
    });
  };

  shoot("windows-start.svg", "Three windows, numbered 1 to 3 in their frames");
  t.PushKey(kbAltW);
  shoot("windows-menu.svg", "The Window menu");
  // The marked letter of Tile. Three windows are tried first in 2 columns: the front one alone on
  // the left, the other two on the right.
  t.PushText("t");
  shoot("windows-tiled.svg", "Tiled: the front window at the top left");
  t.PushKey(kbAltW);
  // C is the marked letter of Close, so Cascade answers to a.
  t.PushText("a");
  shoot("windows-cascaded.svg", "Cascaded: one row and one column apart");
  t.PushKey(kbAlt0);
  t.PushKey(kbDown);
  shoot("windows-list.svg", "The window list, front first, by number and title");
  // Ends the modal list first, so that Alt-X reaches the program.
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);

  bool quit = false;
  try {
    app->Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  app.reset();
  // When the script ends before the program quits, or a checkpoint is missed, no file is written.
  if (!quit || pictures.size() != kPictures) {
    std::fprintf(stderr, "windows-pictures: the program did not follow the script\n");
    return 1;
  }
  return tvsvg::WriteSvgFiles(outDir, pictures, "windows-pictures") ? 0 : 1;
}
