// SPDX-License-Identifier: MIT
// A notes desk: text files opened into edit windows through the file
// dialog, several windows tiled and cascaded, a settings dialog with a list
// box and checked fields, and message boxes that report and ask.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "tv/app/desktop.h"
#include "tv/app/file_dialog.h"
#include "tv/app/menu.h"
#include "tv/app/msgbox.h"
#include "tv/app/program.h"
#include "tv/app/status_line.h"
#include "tv/controls/button.h"
#include "tv/controls/edit_window.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/list_box.h"
#include "tv/controls/scroll_bar.h"
#include "tv/controls/validator.h"
#include "tv/core/window.h"
#include "tv/term/default_backend.h"

using namespace tv;

constexpr std::uint16_t cmNewNote = 100;
constexpr std::uint16_t cmOpenNote = 101;
constexpr std::uint16_t cmSaveNote = 102;
constexpr std::uint16_t cmSaveNoteAs = 103;
constexpr std::uint16_t cmSettings = 104;
constexpr std::uint16_t cmStamp = 105;
constexpr std::uint16_t cmAbout = 106;

// The file dialogs' history list.
constexpr std::uint8_t hlNoteFiles = 1;

// The filters the settings offer for the file dialog.
const std::vector<std::string> kFilters = {"*.txt", "*.md;*.txt", "*.c;*.h;*.cpp", "*"};

// The settings dialog's data: a field per control that has data, in
// insertion order.
struct TNotesSettings {
  TListBoxRec Filter{&kFilters, 0};  // the list box: the filter the file dialog starts with
  char TabSize[3] = "8";             // 1 to 16
  char Initials[4] = "";             // two or three capitals, for the stamp
};

// An edit window that asks before a changed text is lost.
class TNoteWindow : public TEditWindow {
 public:
  TNoteWindow(const TRect& bounds, std::string_view title)
      : TEditWindow(bounds, title, wnNextAvailable) {}

  bool Valid(std::uint16_t command) override {
    if ((command != cmClose && command != cmQuit) || !Memo->Modified)
      return TEditWindow::Valid(command);
    const std::string name(GetTitle(60));
    switch (MessageBox(mfConfirmation | mfYesNoCancel, "Save the changes to {}?", name)) {
      case cmYes:
        return Save();
      case cmNo:
        return true;
      default:
        return false;
    }
  }
  // Saves to FileName, or asks for a name first; says why it could not.
  bool Save() {
    if (FileName.empty()) return SaveAs();
    std::string error;
    if (SaveFile("", error)) return true;
    MessageBox(error, mfError | mfOKButton);
    return false;
  }
  bool SaveAs() {
    auto* d = new TFileDialog("*", "Save the note as", "~N~ame", fdSaveButton, hlNoteFiles);
    // The dialog's record is the path: the current name proposed, the chosen one back.
    std::string path = FileName;
    if (TProgram::Application->ExecuteDialog(d, &path) != cmFileSave) return false;
    std::string error;
    if (SaveFile(path, error)) return true;
    MessageBox(error, mfError | mfOKButton);
    return false;
  }
};

class TNotesApp : public TApplication {
 public:
  explicit TNotesApp(std::unique_ptr<term::TBackend> backend)
      : TApplication(TProgInit{&InitStatusLine, &InitMenuBar, &InitDeskTop}, std::move(backend)) {
    auto* welcome = NewNote("Welcome");
    welcome->Memo->SetText(
        "A notes desk.\n\n"
        "F3 opens a text file into a window of its own, F4 makes a new note,\n"
        "F2 saves. F6 goes to the next window, F5 zooms it, Alt-F3 closes it;\n"
        "the Window menu tiles and cascades them and lists them all.\n"
        "Options|Settings chooses the files the open dialog shows, the tab size\n"
        "and your initials, which Edit|Stamp writes with the date.\n");
  }

  TNotesSettings Settings;
  std::string LastFolder;  // where the last file opened lies: the next dialog starts there

  static PMenuBar InitMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    PMenuItem file =
        NewItem("~N~ew", "F4", kbF4, cmNewNote, hcNoContext,
                NewItem("~O~pen...", "F3", kbF3, cmOpenNote, hcNoContext,
                        NewItem("~S~ave", "F2", kbF2, cmSaveNote, hcNoContext,
                                NewItem("Save ~a~s...", "", 0, cmSaveNoteAs, hcNoContext,
                                        NewLine(NewItem("E~x~it", "Alt-X", kbAltX, cmQuit,
                                                        hcNoContext, nullptr))))));
    PMenuItem edit = NewItem(
        "~U~ndo", "", 0, cmUndo, hcNoContext,
        NewLine(NewItem("Cu~t~", "Shift-Del", 0, cmCut, hcNoContext,
                        NewItem("~C~opy", "Ctrl-Ins", 0, cmCopy, hcNoContext,
                                NewItem("~P~aste", "Shift-Ins", 0, cmPaste, hcNoContext,
                                        NewLine(NewItem("~S~tamp", "Ctrl-T", kbCtrlT, cmStamp,
                                                        hcNoContext, nullptr)))))));
    PMenuItem window =
        NewItem("~T~ile", "", 0, cmTile, hcNoContext,
                NewItem("C~a~scade", "", 0, cmCascade, hcNoContext,
                        NewItem("~N~ext", "F6", 0, cmNext, hcNoContext,
                                NewItem("~Z~oom", "F5", 0, cmZoom, hcNoContext,
                                        NewItem("~C~lose", "Alt-F3", 0, cmClose, hcNoContext,
                                                NewItem("~L~ist...", "Alt-0", 0, cmWindowList,
                                                        hcNoContext, nullptr))))));
    PMenuItem options = NewItem("~S~ettings...", "", 0, cmSettings, hcNoContext,
                                NewItem("~A~bout...", "", 0, cmAbout, hcNoContext, nullptr));
    return new TMenuBar(
        r, NewMenu(NewSubMenu("~F~ile", hcNoContext, NewMenu(file),
                              NewSubMenu("~E~dit", hcNoContext, NewMenu(edit),
                                         NewSubMenu("~W~indow", hcNoContext, NewMenu(window),
                                                    NewSubMenu("~O~ptions", hcNoContext,
                                                               NewMenu(options), nullptr))))));
  }
  static PStatusLine InitStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    PStatusItem keys = NewStatusKey(
        "~F2~ Save", kbF2, cmSaveNote,
        NewStatusKey(
            "~F3~ Open", kbF3, cmOpenNote,
            NewStatusKey("~F4~ New", kbF4, cmNewNote,
                         NewStatusKey("~F10~ Menu", kbF10, cmMenu,
                                      NewStatusKey("~Alt-X~ Exit", kbAltX, cmQuit, nullptr)))));
    return new TStatusLine(r, NewStatusDef(0, 0xFFFF, keys, nullptr));
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Command) {
      case cmNewNote:
        NewNote("Untitled");
        break;
      case cmOpenNote:
        OpenNote();
        break;
      case cmSaveNote:
        if (TNoteWindow* w = Front()) w->Save();
        break;
      case cmSaveNoteAs:
        if (TNoteWindow* w = Front()) w->SaveAs();
        break;
      case cmSettings:
        EditSettings();
        break;
      case cmStamp:
        Stamp();
        break;
      case cmAbout:
        MessageBox("Notes desk\n\nedit windows, a file dialog and settings",
                   mfInformation | mfOKButton);
        break;
      default:
        return;
    }
    ClearEvent(event);
  }

  // A new note window at the front, cascaded from the last one.
  TNoteWindow* NewNote(std::string_view title) {
    TRect r = DeskTop->GetExtent();
    const int shift = static_cast<int>(Notes() % 6) * 2;
    r = TRect(shift, shift / 2, std::max(shift + 30, r.B.X - 12 + shift / 2),
              std::max(shift / 2 + 8, r.B.Y - 4 + shift / 2));
    auto* w = new TNoteWindow(r, title);
    w->Memo->TabSize = TabSize();
    return InsertWindow(w) != nullptr ? w : nullptr;
  }

  // Asks for a text file and opens it into a window of its own; a file
  // that is open already comes to the front instead.
  void OpenNote() {
    const std::string& filter = kFilters[static_cast<std::size_t>(Settings.Filter.Selection)];
    auto* d = new TFileDialog(LastFolder.empty() ? filter : LastFolder + "/" + filter,
                              "Open a note", "~N~ame", fdOpenButton, hlNoteFiles);
    std::string path;
    if (ExecuteDialog(d, &path) != cmFileOpen) return;
    LastFolder = ParentPath(path);
    for (PView v : DeskTop->SubViews()) {
      if (auto* w = dynamic_cast<TNoteWindow*>(v); w != nullptr && w->FileName == path) {
        w->Select();
        return;
      }
    }
    TNoteWindow* w = NewNote("");
    if (w == nullptr) return;
    std::string error;
    if (!w->LoadFile(path, error)) {
      MessageBox(error, mfError | mfOKButton);
      w->Close();
    }
  }

  // The settings dialog: OK keeps what it holds, the tab size goes to
  // every window at once.
  void EditSettings() {
    auto* d = new TDialog(TRect(0, 0, 46, 12), "Settings");
    d->Options |= ofCentered;
    auto* bar = new TScrollBar(TRect(22, 3, 23, 8));
    d->Insert(bar);
    auto* filters = new TListBox(TRect(3, 3, 22, 8), 1, bar);
    d->Insert(filters);
    d->Insert(new TLabel(TRect(2, 2, 22, 3), "~F~iles shown", filters));
    auto* tab = new TInputLine(TRect(38, 3, 43, 4), 2);
    tab->SetValidator(new TRangeValidator(1, 16));
    d->Insert(tab);
    d->Insert(new TLabel(TRect(25, 3, 37, 4), "~T~ab size", tab));
    auto* initials = new TInputLine(TRect(38, 5, 43, 6), 3);
    initials->SetValidator(new TPXPictureValidator("&&[&]", false));
    d->Insert(initials);
    d->Insert(new TLabel(TRect(25, 5, 37, 6), "~I~nitials", initials));
    d->Insert(new TButton(TRect(20, 9, 30, 11), "O~K~", cmOK, bfDefault));
    d->Insert(new TButton(TRect(32, 9, 43, 11), "Cancel", cmCancel, bfNormal));
    d->SelectNext(false);
    TNotesSettings edited = Settings;
    if (ExecuteDialog(d, &edited) != cmOK) return;
    edited.Filter.Items = &kFilters;
    Settings = edited;
    for (PView v : DeskTop->SubViews()) {
      if (auto* w = dynamic_cast<TNoteWindow*>(v)) {
        w->Memo->TabSize = TabSize();
        w->Memo->DrawView();
      }
    }
  }

  // The initials and today's date at the cursor of the front note.
  void Stamp() {
    TNoteWindow* w = Front();
    if (w == nullptr) return;
    if (Settings.Initials[0] == '\0') {
      MessageBox("Set your initials in Options|Settings first.", mfInformation | mfOKButton);
      return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    char date[16] = "";
    if (localtime_r(&now, &tm) != nullptr) std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
    w->Memo->InsertText(std::string("-- ") + Settings.Initials + ", " + date);
  }

  int TabSize() const { return std::max(1, std::atoi(Settings.TabSize)); }

  // The note window in front, or null.
  TNoteWindow* Front() const {
    return DeskTop->Current != nullptr ? dynamic_cast<TNoteWindow*>(DeskTop->Current) : nullptr;
  }
  std::size_t Notes() const {
    std::size_t n = 0;
    for (PView v : DeskTop->SubViews()) n += dynamic_cast<TNoteWindow*>(v) != nullptr ? 1 : 0;
    return n;
  }
};

int main() {
  try {
    TNotesApp app(term::DefaultBackend());  // throws TTermError without a terminal
    app.Run();
  } catch (const term::TTermError& e) {
    std::fprintf(stderr, "notes-desk: %s\n", e.what());
    std::exit(1);
  } catch (const std::exception&) {
    std::fputs("notes-desk: an unexpected error ended the program\n", stderr);
    std::exit(1);
  }
  std::exit(0);  // exit, not return: in a browser what main returns is ignored
}
