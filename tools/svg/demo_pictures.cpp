// SPDX-License-Identifier: MIT
// demo-pictures: runs the demo on the headless backend through a fixed
// script and writes the README's pictures of it as SVG files.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "demo/test_app.h"
#include "tools/svg/screen_svg.h"
#include "tv/core/memory.h"
#include "tv/term/cell.h"
#include "tv/term/headless.h"
#include "tv/term/keys.h"

namespace {

using namespace tv;

// The dialog is centred on the 80 x 25 screen: its top left corner is here.
constexpr int kDialogX = 6, kDialogY = 5;

}  // namespace

int main(int argc, char** argv) {
  const bool text = argc == 3 && std::string(argv[2]) == "--text";
  if (argc < 2 || argc > 3 || (argc == 3 && !text)) {
    std::fprintf(stderr, "usage: demo-pictures OUTDIR [--text]\n");
    return 2;
  }
  const std::string outDir = argv[1];

  auto backend = std::make_unique<term::THeadlessBackend>(80, 25);
  term::THeadlessBackend& t = *backend;
  TProgram::UseBackend(std::move(backend));
  LowMemSize = 4096;  // as the demo's main sets it
  auto app = std::make_unique<demo::TTestApp>();

  std::vector<tvsvg::TSvgFile> pictures;
  auto shoot = [&](const std::string& file, const std::string& title) {
    t.PushCheckpoint([&t, &pictures, &text, file, title] {
      tvsvg::TSvgOptions options;
      options.Title = title;
      pictures.push_back({file, tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
      if (text) {
        std::printf("== %s\n", file.c_str());
        for (int y = 0; y < t.Height(); ++y) {
          std::string row;
          for (int x = 0; x < t.Width(); ++x) {
            char buf[4];
            if (!t.At(x, y).IsTrail()) row += term::CellText(t.At(x, y), buf);
          }
          std::printf("%s\n", row.c_str());
        }
      }
    });
  };

  // The menu opened with Alt-D.
  t.PushKey(kbAltD);
  shoot("desktop-menu.svg", "The desktop with the menu open");
  t.PushKey(kbEsc);
  t.PushKey(kbEsc);

  // F1: the dialog as it opens, the focus in the first input line.
  t.PushKey(kbF1);
  shoot("dialog-open.svg", "The dialog Ein Test as it opens");

  // Text in the first line (one line filled: the gate over both lines
  // holds), the switch ticked, "Der Butten" chosen, a text in the switched
  // line.
  t.PushText("Hallo");
  t.PushKey(kbAltE);
  t.PushClick(kDialogX + 3, kDialogY + 7);
  t.PushKey(kbAltI);
  t.PushText("bericht.txt");
  shoot("dialog-changed.svg", "The dialog after a few changes");

  // Leaving the line stores its text in its history; a second text, then
  // the history window opened with the down arrow.
  t.PushKey(kbTab);
  t.PushKey(kbAltI);
  t.PushText("notizen.txt");
  t.PushKey(kbTab);
  t.PushKey(kbAltI);
  t.PushKey(kbDown);
  shoot("history-window.svg", "The history window of the switched input line");
  t.PushKey(kbEsc);
  t.PushKey(kbEsc);

  // The dialog afresh, mixed text in the first line: Latin, CJK, an emoji
  // with a skin tone, an e with a combining accent; the line has scrolled.
  t.PushKey(kbF1);
  t.PushText("Łódź 東京 \U0001F44D\U0001F3FD e\u0301");
  shoot("dialog-unicode.svg", "The dialog with mixed text in its first line");
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);

  bool quit = false;
  try {
    app->Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  app.reset();
  if (!quit || pictures.size() != 5) {
    std::fprintf(stderr, "demo-pictures: the demo did not follow the script (%zu of 5 pictures)\n",
                 pictures.size());
    return 1;
  }
  return tvsvg::WriteSvgFiles(outDir, pictures, "demo-pictures") ? 0 : 1;
}
