// SPDX-License-Identifier: MIT
// notes-desk-pictures: the pictures of docs/file-dialog.md, from the notes
// desk example run headless over a folder made for it, with fixed names,
// sizes and times, so that each run draws the same pictures.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tools/svg/screen_svg.h"
#include "tv/term/headless.h"

// The program as it is; its main is not this tool's.
#define main NotesDeskMain
#include "examples/notes_desk.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

constexpr int kPictures = 3;
constexpr long kTime = 1798979400;  // 2027-01-03 12:30 UTC

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  const timeval times[2] = {{kTime, 0}, {kTime, 0}};
  utimes(path.c_str(), times);
}

// The home folder of the pictures: notes of every kind, a name that is not
// UTF-8 and one with a newline.
bool MakeHome(const std::string& home) {
  const std::string notes = home + "/notes";
  if (mkdir(notes.c_str(), 0700) != 0) return false;
  mkdir((notes + "/archive").c_str(), 0700);
  mkdir((notes + "/recipes").c_str(), 0700);
  WriteFile(notes + "/groceries.txt", "Milk\nEggs\nBread\nCoffee, the strong one\n");
  WriteFile(notes + "/meeting.txt",
            "Meeting, Monday\n\n- the file dialog\n- the settings\n- several windows\n");
  WriteFile(notes + "/caf\xe9-latin1.txt", "A name in Latin-1, not UTF-8.\n");
  WriteFile(notes + "/two\nlines.txt", "A name with a newline in it.\n");
  WriteFile(notes + "/ideas.md", "# Ideas\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: notes-desk-pictures OUTDIR\n");
    return 2;
  }
  const std::string outDir = std::filesystem::absolute(argv[1]).string();

  std::error_code ec;
  std::string home = (std::filesystem::temp_directory_path(ec) / "notes-desk-XXXXXX").string();
  if (ec || mkdtemp(home.data()) == nullptr || !MakeHome(home)) {
    std::fprintf(stderr, "notes-desk-pictures: cannot make a folder to show\n");
    return 1;
  }
  // The dialog shows the folder under the home folder as "~/notes": the
  // temporary folder's name stays out of the pictures.
  setenv("HOME", home.c_str(), 1);
  setenv("TZ", "UTC", 1);
  tzset();
  if (chdir((home + "/notes").c_str()) != 0) return 1;

  auto backend = std::make_unique<term::THeadlessBackend>(80, 25);
  term::THeadlessBackend& t = *backend;
  auto app = std::make_unique<TNotesApp>(std::move(backend));

  std::vector<tvsvg::TSvgFile> pictures;
  auto shoot = [&](const std::string& file, const std::string& title) {
    t.PushCheckpoint([&t, &pictures, file, title] {
      tvsvg::TSvgOptions options;
      options.Title = title;
      pictures.push_back({file, tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
    });
  };

  t.PushKey(kbF3);
  t.PushKey(kbTab);
  t.PushKey(kbDown);
  t.PushKey(kbDown);
  shoot("file-dialog-open.svg",
        "The file dialog: a name that is not UTF-8 and one with a newline shown escaped");
  t.PushKey(kbUp);
  t.PushKey(kbEnter);
  t.PushKey(kbF3);
  t.PushText("meeting.txt");
  t.PushKey(kbEnter);
  t.PushKey(kbAltW);
  t.PushKey('t');
  shoot("notes-desk-tiled.svg", "The notes desk: three windows tiled, two files opened");
  t.PushKey(kbAltO);
  t.PushKey('s');
  shoot("notes-desk-settings.svg", "Its settings: a list box and two checked fields");
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);

  bool quit = false;
  try {
    app->Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  app.reset();
  std::filesystem::remove_all(home, ec);
  if (!quit || pictures.size() != kPictures) {
    std::fprintf(stderr, "notes-desk-pictures: the program did not follow the script\n");
    return 1;
  }
  return tvsvg::WriteSvgFiles(outDir, pictures, "notes-desk-pictures") ? 0 : 1;
}
