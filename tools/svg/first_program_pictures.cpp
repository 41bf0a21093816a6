// SPDX-License-Identifier: MIT
// first-program-pictures: runs the first program of the docs on the
// headless backend, one step of docs/first-program.md after the other, and
// writes a picture of its screen after each.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/svg/screen_svg.h"
#include "tv/term/headless.h"

// The program as the docs show it; its main is not this tool's.
#define main FirstProgramMain
#include "examples/first_program.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

// The steps of the walk through, in its order.
constexpr int kPictures = 5;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: first-program-pictures OUTDIR\n");
    return 2;
  }
  const std::string outDir = argv[1];

  auto backend = std::make_unique<term::THeadlessBackend>(80, 25);
  term::THeadlessBackend& t = *backend;
  auto app = std::make_unique<TFirstApp>(std::move(backend));

  std::vector<tvsvg::TSvgFile> pictures;
  auto shoot = [&](const std::string& file, const std::string& title) {
    t.PushCheckpoint([&t, &pictures, file, title] {
      tvsvg::TSvgOptions options;
      options.Title = title;
      pictures.push_back({file, tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
    });
  };

  shoot("first-program-start.svg", "The first program as it starts");
  t.PushKey(kbAltF);
  shoot("first-program-menu.svg", "Its File menu");
  t.PushKey(kbEsc);
  t.PushKey(kbEsc);
  t.PushKey(kbF2);
  shoot("first-program-dialog.svg", "The dialog Greeting: not signed, so no name");
  t.PushKey(kbAltS);
  t.PushKey(kbAltN);
  t.PushText("Ada Lovelace");
  shoot("first-program-signed.svg", "Signed: the name can be typed");
  t.PushKey(kbEnter);
  t.PushKey(kbF2);
  shoot("first-program-again.svg", "Opened again: the dialog shows what OK stored");
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);

  bool quit = false;
  try {
    app->Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  const bool stored = app->Greeting.Signed[0];
  app.reset();
  if (!quit || !stored || pictures.size() != kPictures) {
    std::fprintf(stderr, "first-program-pictures: the program did not follow the script\n");
    return 1;
  }
  return tvsvg::WriteSvgFiles(outDir, pictures, "first-program-pictures") ? 0 : 1;
}
