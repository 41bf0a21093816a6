// SPDX-License-Identifier: MIT
// memo-pictures: the pictures of docs/memo.md, from a headless program
// with an edit window and a dialog holding a memo.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/svg/screen_svg.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/edit_window.h"
#include "tv/controls/label.h"
#include "tv/controls/memo.h"
#include "tv/controls/scroll_bar.h"
#include "tv/term/headless.h"

namespace {

using namespace tv;

// A text with what the memo shows in its own ways: a tab, letters with
// accents, wide characters, a byte that is no UTF-8 and a line longer than
// the window.
const char* const kText =
    "Notes\n"
    "\tTabs stand at every eighth column.\n"
    "Caf\xc3\xa9, na\xc3\xaf"
    "ve, \xe6\x9d\xb1\xe4\xba\xac and \xf0\x9f\x98\x80 are one character each.\n"
    "A byte that is no UTF-8: \xff, kept and saved as it was.\n"
    "\n"
    "This line goes on past the right edge of the window, so that the bar below shows "
    "where the view stands in it.\n";

// A comment of more lines than the dialog's memo shows.
const char* const kComment =
    "Dear team,\n"
    "\n"
    "the memo takes a text of any length: it scrolls\n"
    "both ways, and its record points to a string.\n"
    "\n"
    "In a dialog, Tab goes on to the next control;\n"
    "Enter breaks the line.\n"
    "\n"
    "Regards,\n"
    "  Ada\n";

void Key(PView v, std::uint16_t code, std::uint8_t shift = 0) {
  TEvent e;
  e.SetKey(code, shift);
  v->HandleEvent(e);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: memo-pictures OUTDIR\n");
    return 2;
  }
  auto backend = std::make_unique<term::THeadlessBackend>(72, 18);
  term::THeadlessBackend& t = *backend;
  TApplication app(std::move(backend));
  std::vector<tvsvg::TSvgFile> pictures;
  const auto shoot = [&](const std::string& file, const std::string& title) {
    app.FlushScreen();
    tvsvg::TSvgOptions options;
    options.Title = title;
    pictures.push_back({file, tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
  };

  // An edit window, the second line's first words selected.
  auto* window = new TEditWindow(TRect(1, 1, 63, 12), "notes.txt", 1);
  TProgram::DeskTop->Insert(window);
  window->Memo->SetText(kText);
  Key(window->Memo, kbDown);
  Key(window->Memo, kbDown);
  for (int i = 0; i < 3; ++i) Key(window->Memo, kbCtrlRight, kbLeftShift);
  shoot("memo-window.svg", "An edit window: a tab, wide characters, an escaped byte, a selection");

  // The same text in a dialog's memo, with its bars.
  window->Close();
  auto* dialog = new TDialog(TRect(8, 1, 62, 15), "Comment");
  auto* h = new TScrollBar(TRect(3, 10, 49, 11));
  auto* v = new TScrollBar(TRect(49, 3, 50, 10));
  auto* memo = new TMemo(TRect(3, 3, 49, 10), h, v);
  dialog->Insert(h);
  dialog->Insert(v);
  dialog->Insert(memo);
  dialog->Insert(new TLabel(TRect(2, 2, 20, 3), "~C~omment:", memo));
  dialog->Insert(new TButton(TRect(29, 11, 39, 13), "O~K~", cmOK, bfDefault));
  dialog->Insert(new TButton(TRect(40, 11, 50, 13), "Cancel", cmCancel, bfNormal));
  TProgram::DeskTop->Insert(dialog);
  memo->SetText(kComment);
  memo->Focus();
  Key(memo, kbCtrlEnd);
  Key(memo, kbLeft);
  Key(memo, kbCtrlLeft, kbLeftShift);
  shoot("memo-dialog.svg", "A memo in a dialog, scrolled down to its last lines, a word selected");
  return tvsvg::WriteSvgFiles(argv[1], pictures, "memo-pictures") ? 0 : 1;
}
