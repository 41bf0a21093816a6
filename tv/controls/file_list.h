// SPDX-License-Identifier: MIT
// The lists of a file dialog: the files of a folder, its subfolders, and a
// pane that tells of the focused file.
#pragma once

#include <string>
#include <vector>

#include "tv/controls/file_names.h"
#include "tv/controls/list_viewer.h"

namespace tv {

// Broadcasts of the file lists to their owner.
constexpr std::uint16_t cmFileFocused = 92;        // InfoPtr: the focused TFileEntry, or null
constexpr std::uint16_t cmFileDoubleClicked = 93;  // InfoPtr: the chosen TFileEntry
constexpr std::uint16_t cmChangeDir = 94;          // InfoPtr: the chosen folder's TFileEntry

class TFileList;
class TDirList;
class TFileInfoPane;
// Pointers to the classes below.
using PFileList = TFileList*;
using PDirList = TDirList*;
using PFileInfoPane = TFileInfoPane*;

// A list of entries by their escaped names, with type-ahead: letters typed
// one after another focus the first entry whose name starts with them
// (case folded), Backspace takes the last one back, any other key starts
// anew.
class TFileEntryList : public TListViewer {
 public:
  // See TListViewer; the list starts empty.
  TFileEntryList(const TRect& bounds, int numCols, PScrollBar scrollBar);
  std::vector<TFileEntry> List;  // the entries shown, in order

  // The entry of item, or null outside the list.
  const TFileEntry* Entry(int item) const;
  // Shows entries instead, the first focused.
  virtual void NewList(std::vector<TFileEntry> entries);
  // The escaped name (a folder's with '/' after it).
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  // What has been typed so far for type-ahead.
  const std::string& Typed() const { return Search; }

 private:
  bool TypeAhead(const TEvent& event);
  std::string Search;
};

// The files of a folder. Focusing one broadcasts cmFileFocused, choosing
// it (double click, Space) cmFileDoubleClicked, both to the owner.
class TFileList : public TFileEntryList {
 public:
  // Two columns, scrolled by scrollBar (may be null).
  TFileList(const TRect& bounds, PScrollBar scrollBar);
  void FocusItem(int item) override;
  void SelectItem(int item) override;
  // Taking the focus tells of the focused file again, for a name line that
  // was typed over meanwhile.
  void SetState(std::uint16_t aState, bool enable) override;
  // As the base, and an empty list tells of no file focused.
  void NewList(std::vector<TFileEntry> entries) override;
};

// The subfolders of a folder, after ".." (left out at the root). Enter,
// a double click or Space on one broadcasts cmChangeDir to the owner.
class TDirList : public TFileEntryList {
 public:
  // One column, scrolled by scrollBar (may be null).
  TDirList(const TRect& bounds, PScrollBar scrollBar);
  // Shows ".." (unless dir is the root) and dirs.
  void NewDirectory(const std::string& dir, std::vector<TFileEntry> dirs);
  void SelectItem(int item) override;
  void HandleEvent(TEvent& event) override;
};

// path with the home folder ($HOME) written "~", as the pane shows it.
std::string HomeRelative(const std::string& path);

// Two lines: the folder (under the home folder as "~/...") and the filter; the focused file's name,
// size and time, as cmFileFocused tells them (a link whose target is missing or loops says so
// instead of a size).
class TFileInfoPane : public TView {
 public:
  // evBroadcast.
  explicit TFileInfoPane(const TRect& bounds);
  std::string Directory;  // the folder shown, its bytes
  std::string WildCard;   // the filter shown
  bool HasEntry = false;  // whether Entry holds the focused file
  TFileEntry Entry;       // a copy of the focused file

  // Entry 1: the text.
  PPalette GetPalette() const override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // The second line's right side: the size and time, or what is wrong.
  std::string Details() const;
};

}  // namespace tv
