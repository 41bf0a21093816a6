// SPDX-License-Identifier: MIT
// linkform-pictures: the pictures of docs/linkform.md, the described forms
// of examples/forms/ as linkform builds them on a terminal of 80 by 24.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_builder.h"
#include "linkform/description.h"
#include "linkform/form.h"
#include "tools/svg/screen_svg.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/term/headless.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: linkform-pictures OUTDIR\n");
    return 2;
  }
  auto backend = std::make_unique<tv::term::THeadlessBackend>(80, 24);
  // Taken before the move below: the move hands over the pointer, not the object, so t stays valid
  // as long as app lives.
  tv::term::THeadlessBackend& t = *backend;
  // As linkform runs: a desktop and nothing else.
  tv::TApplication app(tv::TProgInit{nullptr, nullptr, tv::TProgram::StandardInit().CreateDeskTop},
                       std::move(backend));
  std::vector<tvsvg::TSvgFile> pictures;
  // Name is the stem of both files: "network" reads network.json and yields linkform-network.svg.
  const struct {
    const char* Name;
    const char* Title;
  } forms[] = {
      {"network", "A network set-up: the address and the proxy only when they are used"},
      {"new_user", "A new user: the password typed twice, shown as stars"},
      {"installer", "An installer: the server's extras only with the server"},
      {"bug_report", "A bug report: the other component only for Other, a description of lines"},
  };
  for (const auto& f : forms) {
    std::ifstream in(std::string(LINKCTL_SOURCE_DIR) + "/examples/forms/" + f.Name + ".json");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      const linkform::TDescription description = linkform::ParseDescription(text);
      std::unique_ptr<linkform::TForm> form;
      try {
        form = std::make_unique<linkform::TForm>(description);
      } catch (const tv::TFormError&) {
        // Second attempt when the plain constructor throws TFormError. An error thrown here leaves
        // the inner try and is left to the outer one.
        form = std::make_unique<linkform::TForm>(description, 0);
      }
      tv::TProgram::DeskTop->Insert(form->Dialog);
      // No event loop runs here, so the drawing has to be flushed by hand before t is read.
      app.FlushScreen();
      tvsvg::TSvgOptions options;
      options.Title = f.Title;
      pictures.push_back({std::string("linkform-") + f.Name + ".svg",
                          tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
      // Taken out before form is destroyed at the end of this round, and so that the next picture
      // shows only its own form.
      tv::TProgram::DeskTop->Remove(form->Dialog);
    } catch (const std::exception& e) {
      // One failing form ends the run before any picture is written, since the files are written
      // together after the loop.
      std::fprintf(stderr, "linkform-pictures: %s: %s\n", f.Name, e.what());
      return 1;
    }
  }
  return tvsvg::WriteSvgFiles(argv[1], pictures, "linkform-pictures") ? 0 : 1;
}
