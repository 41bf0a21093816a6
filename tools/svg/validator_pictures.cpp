// SPDX-License-Identifier: MIT
// validator-pictures: the pictures of docs/validators.md, from a headless
// program: a form whose fields have validators, OK refused on one of them,
// a question asked before any window, and the input box.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/svg/screen_svg.h"
#include "tv/app/msgbox.h"
#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/validator.h"
#include "tv/core/window.h"
#include "tv/term/headless.h"

using namespace tv;

namespace {

// The form of the page: a name, a date by a picture, an age by a range and
// a colour from a list.
PDialog NewMemberDialog() {
  auto* d = new TDialog(TRect(0, 0, 46, 14), "Member");
  auto field = [&](int y, std::string_view label, int width, int maxLen, TValidator* v) {
    auto* line = new TInputLine(TRect(14, y, 14 + width, y + 1), maxLen);
    line->SetValidator(v);
    // Insertion order is the Tab order the script counts on: one Tab leads from each field to the
    // next.
    d->Insert(line);
    d->Insert(new TLabel(TRect(2, y, 13, y + 1), label, line));
  };
  field(2, "~N~ame", 28, 30, nullptr);
  // Eight typed digits become "10.12.1815" with the dots filled in, just the ten characters
  // allowed.
  field(4, "~B~orn", 12, 10, new TPXPictureValidator("##.##.####", true));
  field(6, "~A~ge", 5, 3, new TRangeValidator(0, 130));
  field(8, "~C~olour", 12, 10, new TStringLookupValidator({"red", "green", "blue"}));
  d->Insert(new TButton(TRect(12, 11, 22, 13), "O~K~", cmOK, bfDefault));
  d->Insert(new TButton(TRect(24, 11, 34, 13), "Cancel", cmCancel, bfNormal));
  // The script types the name without a Tab first, so the name field must be current when the
  // dialog opens.
  d->SelectNext(false);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: validator-pictures OUTDIR\n");
    return 2;
  }
  const std::string outDir = argv[1];

  auto backend = std::make_unique<term::THeadlessBackend>(60, 18);
  // Taken before the move below; the application then owns the backend, so t is good only until
  // app.reset().
  term::THeadlessBackend& t = *backend;
  auto app = std::make_unique<TApplication>(std::move(backend));

  std::vector<tvsvg::TSvgFile> pictures;
  auto shoot = [&](const std::string& file, const std::string& title) {
    // The picture is drawn when the script reaches this point, after shoot has returned: file and
    // title are therefore captured by copy.
    t.PushCheckpoint([&t, &pictures, file, title] {
      tvsvg::TSvgOptions options;
      options.Title = title;
      pictures.push_back({file, tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
    });
  };

  // A result stays 0 when the script runs out while its dialog still waits, and the check at the
  // end then fails.
  std::uint16_t asked = 0, form = 0, input = 0;
  std::string name = "notes.txt";
  try {
    // Each dialog blocks until it is closed, so its keys and pictures are queued before the call
    // that opens it.
    shoot("msgbox-confirm.svg", "A confirmation before any window: Yes, No and Cancel");
    t.PushKey(kbAltN);
    asked =
        MessageBox(mfConfirmation | mfYesNoCancel, "Save the changes to {} before closing?", name);

    t.PushText("Ada Lovelace");
    t.PushKey(kbTab);
    t.PushText("10121815");  // the dots come by themselves
    t.PushKey(kbTab);
    // 208 fits the three characters allowed but lies above 130, so the range refuses it when Alt-K
    // presses OK.
    t.PushText("208");
    t.PushKey(kbTab);
    t.PushText("blue");
    shoot("validator-form.svg", "A form with validators: the date's dots were filled in");
    t.PushKey(kbAltK);
    shoot("validator-error.svg", "OK refused: the age is focused and the reason shown");
    // Enter closes the error box; 36 then has to replace 208 for the second Alt-K to pass.
    t.PushKey(kbEnter);
    t.PushText("36");
    t.PushKey(kbAltK);
    form = app->ExecuteDialog(NewMemberDialog(), nullptr);

    // End first, so that the typed text is added to the name: "notes.txt" becomes "notes.txt.bak".
    t.PushKey(kbEnd);
    t.PushText(".bak");
    shoot("input-box.svg", "The input box");
    t.PushKey(kbEnter);
    input = InputBox("Save as", "~N~ame", name, 40);
  } catch (const term::TScriptEnd&) {
  }
  app.reset();
  if (asked != cmNo || form != cmOK || input != cmOK || name != "notes.txt.bak" ||
      pictures.size() != 4) {
    std::fprintf(stderr, "validator-pictures: the program did not follow the script\n");
    return 1;
  }
  return tvsvg::WriteSvgFiles(outDir, pictures, "validator-pictures") ? 0 : 1;
}
