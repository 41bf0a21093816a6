// SPDX-License-Identifier: MIT
#include "tv/app/file_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tv/app/msgbox.h"
#include "tv/controls/button.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/scroll_bar.h"

namespace tv {

namespace {

// Room for a long path written with escapes.
constexpr int kNameMax = 4095;
constexpr int kWidth = 64, kHeight = 20;

// Strips spaces only, not tabs. The result points into the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The path as a message names it: escaped, without its folder when that
// is the one the dialog shows.
std::string ShownPath(const std::string& shownDir, const std::string& path) {
  // With /home/a shown, /home/a/x.c becomes x.c. The root is excepted, as nothing follows its last
  // slash.
  if (path != "/" && ParentPath(path) == shownDir)
    return EscapeFileName(path.substr(path.find_last_of('/') + 1));
  return EscapeFileName(path);
}

// "what name: why".
void Complain(std::string_view what, const std::string& shownDir, const std::string& path,
              std::string_view why) {
  std::string text(what);
  text += ' ';
  text += ShownPath(shownDir, path);
  text += ": ";
  text += why;
  MessageBox(text, mfError | mfOKButton);
}

}  // namespace

// Creates the views first and loads the folder last, since Load writes to Files, Dirs and Info. A
// view that another refers to, such as a list's scroll bar or a label's line, is made before it.
TFileDialog::TFileDialog(std::string_view wildCard, std::string_view title,
                         std::string_view inputName, std::uint16_t options, std::uint8_t historyId)
    : TDialog(TRect(0, 0, kWidth, kHeight), title), Buttons(options) {
  Options |= ofCentered;
  std::string dir = ".";
  WildCard = std::string(wildCard);
  if (const std::size_t slash = WildCard.find_last_of('/'); slash != std::string::npos) {
    dir = slash == 0 ? "/" : WildCard.substr(0, slash);
    WildCard.erase(0, slash + 1);
  }
  if (WildCard.empty()) WildCard = "*";

  Name = new TInputLine(TRect(3, 3, kWidth - 19, 4), kNameMax);
  Insert(Name);
  Insert(new TLabel(TRect(2, 2, kWidth - 19, 3), inputName, Name));
  Insert(new THistory(TRect(kWidth - 19, 3, kWidth - 16, 4), Name, historyId));

  auto* filesBar = new TScrollBar(TRect(3, 14, 34, 15));
  Insert(filesBar);
  Files = new TFileList(TRect(3, 6, 34, 14), filesBar);
  Insert(Files);
  Insert(new TLabel(TRect(2, 5, 34, 6), "~F~iles", Files));

  auto* dirsBar = new TScrollBar(TRect(kWidth - 17, 6, kWidth - 16, 15));
  Insert(dirsBar);
  Dirs = new TDirList(TRect(36, 6, kWidth - 17, 15), dirsBar);
  Insert(Dirs);
  Insert(new TLabel(TRect(35, 5, kWidth - 16, 6), "F~o~lders", Dirs));

  int y = 3;
  std::uint8_t flags = bfDefault;
  // Advances flags and y by reference: the first button added is the default one, and each further
  // one sits 3 rows lower. With Open and OK, Open is at row 3, OK at 6 and Cancel at 9.
  const auto button = [&](std::string_view text, std::uint16_t command) {
    Insert(new TButton(TRect(kWidth - 14, y, kWidth - 3, y + 2), text, command, flags));
    flags = bfNormal;
    y += 3;
  };
  if (options & fdOpenButton) button("~O~pen", cmFileOpen);
  if (options & fdSaveButton) button("~S~ave", cmFileSave);
  if (options & fdOKButton) button("O~K~", cmOK);
  button("Cancel", cmCancel);

  Info = new TFileInfoPane(TRect(1, kHeight - 4, kWidth - 1, kHeight - 2));
  Insert(Info);

  // An unreadable folder at the start is not an error yet: the pane shows
  // where the dialog is, and the user goes elsewhere.
  if (!Load(AbsolutePath(dir), true)) {
    // Load sets nothing when it fails, and relative names need a Directory to start from.
    Directory = AbsolutePath(dir);
    Info->Directory = Directory;
    Info->WildCard = WildCard;
  }
  SelectNext(false);
}

// Reads the folder before it changes any member, so a failure leaves the old lists in place. It
// filters by WildCard, which a caller must set beforehand.
bool TFileDialog::Load(const std::string& dir, bool quiet) {
  TDirListing listing = ReadDirectory(dir, WildCard);
  if (!listing.Error.empty()) {
    if (!quiet) Complain("Cannot read the folder", Directory, dir, listing.Error);
    return false;
  }
  // Reread passes Directory itself as dir; assigning a string to itself leaves it as it is.
  Directory = dir;
  Info->Directory = dir;
  Info->WildCard = WildCard;
  // The pair belongs to the old folder. It is cleared before the lists are replaced, so that a
  // name put in the line while they change is kept.
  ShownName.clear();
  ShownBytes.clear();
  Files->NewList(std::move(listing.Files));
  Dirs->NewDirectory(dir, std::move(listing.Dirs));
  Info->DrawView();
  return true;
}

bool TFileDialog::ChangeDir(const std::string& dir) {
  const std::string path = !dir.empty() && dir[0] == '/' ? dir : JoinPath(Directory, dir);
  return Load(AbsolutePath(path), false);
}

void TFileDialog::Reread() {
  if (!Load(Directory, false)) {
    // The folder itself went away: show what is left of it.
    Files->NewList({});
    Dirs->NewDirectory(Directory, {});
  }
}

void TFileDialog::PutName(const TFileEntry* entry) {
  if (entry == nullptr) return;
  Name->SetText(EscapeFileName(entry->Name));
  Name->SelectAll(false);
  // Read back from the line, which may have cut the text to its limit, because NamedPath compares
  // with what the line holds.
  ShownName = Name->Data;
  ShownBytes = entry->Name;
}

// Takes the bytes from the list while the line still shows that name, and otherwise unescapes the
// text. A leading ~ becomes HOME: with HOME=/home/a, ~/x gives /home/a/x. When HOME is unset or
// empty, ~ stays a plain name in Directory.
std::string TFileDialog::NamedPath() const {
  const std::string_view text = Trimmed(Name->Data);
  std::string bytes = !ShownName.empty() && text == ShownName ? ShownBytes : UnescapeFileName(text);
  if (bytes == "~" || bytes.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') bytes.replace(0, 1, home);
  }
  if (!bytes.empty() && bytes[0] == '/') return AbsolutePath(bytes);
  return AbsolutePath(JoinPath(Directory, bytes));
}

// rec must point to a live std::string: GetData and SetData use it as an object, not as raw bytes.
std::size_t TFileDialog::DataSize() { return sizeof(std::string); }

void TFileDialog::GetData(void* rec) { *static_cast<std::string*>(rec) = FileName; }

void TFileDialog::SetData(void* rec) {
  const std::string& proposed = *static_cast<const std::string*>(rec);
  if (proposed.empty()) return;
  const std::string path =
      AbsolutePath(proposed[0] == '/' ? proposed : JoinPath(Directory, proposed));
  const std::string dir = ParentPath(path);
  if (dir != Directory) Load(dir, true);
  TFileEntry entry;
  entry.Name = path.substr(path.find_last_of('/') + 1);
  PutName(&entry);
}

void TFileDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What == evCommand && (event.Command == cmFileOpen || event.Command == cmFileSave)) {
    if (State & sfModal) {
      EndModal(event.Command);
      ClearEvent(event);
    }
  } else if (event.What == evBroadcast && event.InfoPtr != nullptr) {
    switch (event.Command) {
      case cmFileFocused:
        // While the user types in the line, the list does not overwrite it.
        // (No file focused leaves the line as it is.)
        if (!Name->GetState(sfSelected)) PutName(static_cast<const TFileEntry*>(event.InfoPtr));
        break;
      case cmFileDoubleClicked: {
        PutName(static_cast<const TFileEntry*>(event.InfoPtr));
        TEvent e;
        e.What = evCommand;
        // The same order as the buttons, so with both Save and OK it is cmFileSave, the default
        // button's command.
        e.Command = Buttons & fdOpenButton   ? cmFileOpen
                    : Buttons & fdSaveButton ? cmFileSave
                                             : cmOK;
        PutEvent(e);
        ClearEvent(event);
        break;
      }
      case cmChangeDir: {
        // The entry goes with the list that ChangeDir replaces.
        const std::string name = static_cast<const TFileEntry*>(event.InfoPtr)->Name;
        ClearEvent(event);
        ChangeDir(name == ".." ? ParentPath(Directory) : JoinPath(Directory, name));
        break;
      }
      default:
        break;
    }
  }
}

// True only when a file was chosen. A wildcard or a folder is acted on and still gives false,
// which keeps the dialog open.
bool TFileDialog::Accept(std::uint16_t command) {
  const std::string text(Trimmed(Name->Data));
  if (text.empty()) return false;
  if (HasWildcards(text)) {
    const std::size_t slash = text.find_last_of('/');
    const std::string pattern = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::string old = WildCard;
    // Set before Load, which filters by it, and put back when the folder cannot be read.
    WildCard = pattern;
    const bool moved =
        slash == std::string::npos
            ? Load(Directory, false)
            : ChangeDir(slash == 0 ? std::string("/") : UnescapeFileName(text.substr(0, slash)));
    if (!moved) {
      WildCard = old;
      return false;
    }
    Name->SetText("");
    return false;
  }
  const std::string path = NamedPath();
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  // Saved at once, as later calls may overwrite errno; it has a meaning only when stat failed.
  const int statError = errno;
  if (exists && S_ISDIR(st.st_mode)) {
    if (Load(path, false)) Name->SetText("");
    return false;
  }
  if (command == cmFileSave) {
    if (exists) {
      const std::string ask = "Replace " + ShownPath(Directory, path) + "?";
      if (MessageBox(ask, mfConfirmation | mfYesButton | mfNoButton) != cmYes) return false;
    } else if (statError != ENOENT) {
      Complain("Cannot write", Directory, path, std::strerror(statError));
      return false;
    } else {
      // ENOENT can mean a new file or a missing folder; looking at the parent tells which.
      struct stat parent {};
      const std::string folder = ParentPath(path);
      const int error = stat(folder.c_str(), &parent) != 0 ? errno
                        : S_ISDIR(parent.st_mode)          ? 0
                                                           : ENOTDIR;
      if (error != 0) {
        Complain("No such folder", Directory, folder, std::strerror(error));
        return false;
      }
    }
  } else {
    // A file listed a moment ago may be gone, or be a link that loops.
    const int fd = exists ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    // A file that stat did not find also comes here with -1, and its reason is statError.
    if (fd < 0) {
      Complain("Cannot open", Directory, path, std::strerror(exists ? errno : statError));
      Reread();
      return false;
    }
    // Opened only to see that it can be read: the caller gets a path, not a descriptor.
    close(fd);
  }
  FileName = path;
  // Sent only for an accepted name, so a rejected one is not recorded from here.
  Message(this, evBroadcast, cmRecordHistory, nullptr);
  return true;
}

// Accept may show messages or change the folder, so it runs only once the base has agreed.
// cmCancel skips it, whatever the line holds.
bool TFileDialog::Valid(std::uint16_t command) {
  if (!TDialog::Valid(command)) return false;
  if (command == cmFileOpen || command == cmFileSave || command == cmOK) return Accept(command);
  return true;
}

}  // namespace tv
