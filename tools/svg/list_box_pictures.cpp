// SPDX-License-Identifier: MIT
// list-box-pictures: the pictures of docs/list-box.md, from a headless run
// of a small program: a dialog with a labelled list box, static text and a
// param text that follows the focused entry, and a window that scrolls a
// text larger than itself by the bars on its frame.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/svg/screen_svg.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/label.h"
#include "tv/controls/list_box.h"
#include "tv/controls/scroll_bar.h"
#include "tv/controls/scroller.h"
#include "tv/controls/static_text.h"
#include "tv/core/window.h"
#include "tv/term/headless.h"

namespace {

using namespace tv;

// Must equal the number of shoot calls in main, which compares it with the pictures really taken.
constexpr int kPictures = 2;

// A list box that tells a param text which entry it shows.
class TCityBox : public TListBox {
 public:
  TCityBox(const TRect& bounds, PScrollBar bar, PParamText info)
      : TListBox(bounds, 1, bar), Info(info) {}
  // The base class goes first so that FocusedText already gives the new entry. Items count from 0,
  // so item 4 of the eleven cities reads "5 of 11: København". With an empty list the text stays
  // as it was.
  void FocusItem(int item) override {
    TListBox::FocusItem(item);
    if (Info != nullptr && Range > 0) Info->SetText("{} of {}: {}", item + 1, Range, FocusedText());
  }
  PParamText Info;
};

PDialog CityDialog() {
  auto* d = new TDialog(TRect(2, 1, 40, 18), "City");
  d->Insert(new TStaticText(TRect(2, 2, 36, 4),
                            "\x03Where does the journey go?\nType a letter to jump."));
  auto* info = new TParamText(TRect(2, 13, 36, 14));
  // The bar takes column 22, just where the list box ends, and the same six rows; eleven entries
  // do not fit, so there is something to scroll.
  auto* bar = new TScrollBar(TRect(22, 6, 23, 12));
  d->Insert(bar);
  auto* box = new TCityBox(TRect(2, 6, 22, 12), bar, info);
  d->Insert(box);
  d->Insert(new TLabel(TRect(1, 5, 10, 6), "~C~ities", box));
  d->Insert(info);
  d->Insert(new TButton(TRect(25, 6, 35, 8), "O~K~", cmOK, bfDefault));
  d->Insert(new TButton(TRect(25, 9, 35, 11), "Cancel", cmCancel, bfNormal));
  box->NewList({"Amsterdam", "Basel", "Genève", "Kraków", "København", "Reykjavík", "São Paulo",
                "Zürich", "東京 (Tokyo)", "서울 (Seoul)", "Αθήνα (Athens)"});
  // The buttons were inserted after the box and would otherwise be current; the letters typed by
  // the script must reach the list.
  box->Select();
  return d;
}

// The lines of a text wider and longer than its window.
class TNotes : public TScroller {
 public:
  TNotes(const TRect& bounds, PScrollBar h, PScrollBar v) : TScroller(bounds, h, v) {
    static const char* const kWords[] = {"the",    "scroller", "shows",  "a",     "part",
                                         "of",     "its",      "text",   "wider", "and",
                                         "longer", "than",     "itself", "bars",  "keys"};
    for (int i = 1; i <= 60; ++i) {
      // The number and its padding fill four columns for one and two digits alike, so the words
      // line up.
      std::string line = std::to_string(i) + (i < 10 ? "   " : "  ");
      for (int w = i; line.size() < 80; w += 3) line += std::string(kWords[w % 15]) + " ";
      Lines.push_back(line);
    }
    SetLimit(90, static_cast<int>(Lines.size()));
  }
  void Draw() override {
    const auto color = static_cast<std::uint8_t>(GetColor(1));
    for (int y = 0; y < Size.Y; ++y) {
      TDrawBuffer b;
      // Blanks fill the whole row first, so rows past the last line and the space after a short
      // one are overwritten too.
      b.MoveChar(0, ' ', color, Size.X);
      // With Delta.Y at 20 the top row shows Lines[20], the line numbered 21.
      const auto line = static_cast<std::size_t>(Delta.Y) + static_cast<std::size_t>(y);
      if (line < Lines.size()) b.MoveStr(0, Lines[line], color, Size.X, Delta.X);
      WriteLine(0, y, Size.X, 1, b);
    }
  }
  std::vector<std::string> Lines;
};

PWindow NotesWindow() {
  auto* w = new TWindow(TRect(30, 6, 76, 20), "Notes", 1);
  // The bars come first because the TNotes constructor needs them. sbHandleKeyboard lets them act
  // on keys, as TNotes handles none itself.
  auto* v = StandardScrollBar(w, sbVertical | sbHandleKeyboard);
  auto* h = StandardScrollBar(w, sbHorizontal | sbHandleKeyboard);
  TRect r = w->GetExtent();
  // One cell less on each side keeps the text off the frame: 46 by 14 becomes 44 by 12.
  r.Grow(-1, -1);
  auto* notes = new TNotes(r, h, v);
  notes->GrowMode = gfGrowHiX | gfGrowHiY;
  w->Insert(notes);
  notes->ScrollTo(0, 20);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list-box-pictures OUTDIR\n");
    return 2;
  }
  const std::string outDir = argv[1];
  auto backend = std::make_unique<term::THeadlessBackend>(80, 22);
  term::THeadlessBackend& t = *backend;
  auto app = std::make_unique<TApplication>(std::move(backend));

  std::vector<tvsvg::TSvgFile> pictures;
  // Takes no picture yet: it queues a checkpoint that runs when the script gets there inside Run.
  // The file name and title are captured by value because the arguments are gone by then.
  auto shoot = [&](const std::string& file, const std::string& title) {
    t.PushCheckpoint([&t, &pictures, file, title] {
      tvsvg::TSvgOptions options;
      options.Title = title;
      pictures.push_back({file, tvsvg::RenderSvg(tvsvg::FromHeadless(t), options)});
    });
  };

  TProgram::DeskTop->Insert(CityDialog());
  // Typed: K, then K again for the next city with a K.
  t.PushText("k");
  t.PushText("k");
  shoot("list-box.svg",
        "A dialog with static text, a labelled list box that took K twice, and a param text");
  // Queued rather than done now, so that the window is missing from the first picture and the
  // letters go to the dialog.
  t.PushCheckpoint([] { TProgram::DeskTop->Insert(NotesWindow()); });
  t.PushKey(kbDown);
  shoot("scroller.svg", "A window that scrolls a text larger than itself by the bars on its frame");
  t.PushKey(kbAltX);

  // Stays false when the script runs out before the program has ended by itself, which arrives
  // here as TScriptEnd.
  bool quit = false;
  try {
    app->Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  // This destroys the backend behind t as well; the pictures are already rendered and do not need
  // it.
  app.reset();
  if (!quit || pictures.size() != kPictures) {
    std::fprintf(stderr, "list-box-pictures: the program did not follow the script\n");
    return 1;
  }
  return tvsvg::WriteSvgFiles(outDir, pictures, "list-box-pictures") ? 0 : 1;
}
