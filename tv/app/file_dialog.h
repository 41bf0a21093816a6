// SPDX-License-Identifier: MIT
// The dialog that asks for a file to open or to save to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/controls/file_list.h"
#include "tv/core/window.h"

namespace tv {

class TInputLine;
using PInputLine = TInputLine*;
class TFileDialog;
using PFileDialog = TFileDialog*;  // how file dialogs are passed around

// The commands of the dialog's buttons, and what ExecView gives back.
constexpr std::uint16_t cmFileOpen = 90;  // a file to read was chosen
constexpr std::uint16_t cmFileSave = 91;  // a file to write was chosen

// Options of TFileDialog (which buttons it has).
constexpr std::uint16_t fdOpenButton = 0x0001;  // "Open", issuing cmFileOpen
constexpr std::uint16_t fdSaveButton = 0x0002;  // "Save", issuing cmFileSave
constexpr std::uint16_t fdOKButton = 0x0004;    // "OK", issuing cmOK (the file must exist)

// A name line with its history, the files of the folder that match the
// filter, its subfolders, and a pane telling of the focused file. Focusing
// a file puts its name in the line; Enter or the button takes the line:
// a folder's name (or "..") goes there, a wildcard ("*.c;*.h", also after
// a folder: "src/*.c") becomes the filter, anything else is the file, and
// the dialog ends with the button's command. A name that is not UTF-8 or
// holds controls is shown escaped (see EscapeFileName) and chosen as the
// bytes it is. An unreadable or vanished folder, a vanished file or a
// link that loops is said in a message box, and the dialog stays.
class TFileDialog : public TDialog {
 public:
  // Opens the current folder (or wildCard's folder, when it names one).
  // title for the frame, inputName for the line's label; historyId names
  // the history list the line keeps.
  TFileDialog(std::string_view wildCard, std::string_view title, std::string_view inputName,
              std::uint16_t options, std::uint8_t historyId);

  std::string Directory;         // the folder shown: absolute, normalised, its bytes
  std::string WildCard;          // the filter: patterns separated by ';'
  std::string FileName;          // the file chosen, absolute and normalised; empty before
  PInputLine Name = nullptr;     // the name line
  PFileList Files = nullptr;     // the files
  PDirList Dirs = nullptr;       // the folders
  PFileInfoPane Info = nullptr;  // the pane

  // Shows the folder dir (relative to Directory, or absolute); says why in
  // a message box and keeps the folder shown when it cannot be read.
  bool ChangeDir(const std::string& dir);
  // Reads Directory again, with WildCard.
  void Reread();
  // The file the line names now, absolute and normalised (its bytes).
  std::string NamedPath() const;
  void HandleEvent(TEvent& event) override;
  // The data record is a std::string: the file chosen (FileName).
  std::size_t DataSize() override;
  void GetData(void* rec) override;
  // A path to propose (a name to save to): its folder is shown and its
  // name put in the line; an empty one changes nothing.
  void SetData(void* rec) override;
  using TView::SetData;
  // On cmFileOpen, cmFileSave and cmOK: the line as described above. A file
  // to open must exist and be readable; a file to save to that exists is
  // replaced only when the user confirms it.
  bool Valid(std::uint16_t command) override;

 private:
  // Reads dir: the lists and the pane, or the reason it cannot be read.
  bool Load(const std::string& dir, bool quiet);
  bool Accept(std::uint16_t command);
  void PutName(const TFileEntry* entry);
  std::uint16_t Buttons;  // the fd* options given
  // The last name put in the line from the list, and its bytes: a line that
  // still shows it names exactly those bytes.
  std::string ShownName, ShownBytes;
};

}  // namespace tv
