// SPDX-License-Identifier: MIT
#include "tv/controls/file_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "tv/core/group.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// Whether text starts with prefix, cluster by cluster, case folded.
bool StartsFolded(std::string_view text, std::string_view prefix) {
  // Each string has its own offset, since clusters that match when folded may differ in length. An
  // empty prefix matches any text.
  std::size_t t = 0, p = 0;
  while (p < prefix.size()) {
    if (t >= text.size()) return false;
    const std::size_t tn = term::NextCluster(text, t), pn = term::NextCluster(prefix, p);
    const std::string_view tc = text.substr(t, tn - t), pc = prefix.substr(p, pn - p);
    if (tc != pc && !term::SameLetter(tc, pc)) return false;
    t = tn;
    p = pn;
  }
  return true;
}

}  // namespace

// Returns path unchanged when HOME is unset, not absolute, or the root. The test for a slash after
// the home part keeps neighbours apart: with HOME "/home/u", "/home/u/x" becomes "~/x" but
// "/home/u2/x" stays as it is.
std::string HomeRelative(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return path;
  std::string h = AbsolutePath(home);
  if (h == "/") return path;
  if (path == h) return "~";
  if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
    return "~" + path.substr(h.size());
  return path;
}

TFileEntryList::TFileEntryList(const TRect& bounds, int numCols, PScrollBar scrollBar)
    : TListViewer(bounds, numCols, nullptr, scrollBar) {}

// The pointer leads into List and is good only until the list is replaced; whoever keeps an entry
// must copy it.
const TFileEntry* TFileEntryList::Entry(int item) const {
  if (item < 0 || item >= static_cast<int>(List.size())) return nullptr;
  return &List[static_cast<std::size_t>(item)];
}

void TFileEntryList::NewList(std::vector<TFileEntry> entries) {
  List = std::move(entries);
  Search.clear();
  // The old position is reset before the range changes, so it can't lie beyond a shorter list.
  Focused = 0;
  TopItem = 0;
  SetRange(static_cast<int>(List.size()));
  // Virtual: in a TFileList this also broadcasts the first file. An empty list skips it, which
  // TFileList::NewList makes up for.
  if (Range > 0) FocusItem(0);
  DrawView();
}

std::string TFileEntryList::GetText(int item, int) {
  const TFileEntry* e = Entry(item);
  if (e == nullptr) return {};
  std::string text = EscapeFileName(e->Name);
  // The slash is part of the text that type-ahead compares, so it can be typed too.
  if (e->Kind == TFileKind::Directory) text += '/';
  return text;
}

// Returns whether the key was used up. Backspace with nothing typed is not, and goes on to the
// list.
bool TFileEntryList::TypeAhead(const TEvent& event) {
  if (event.KeyCode == kbBack) {
    if (Search.empty()) return false;
    Search.erase(term::PrevCluster(Search, Search.size()));
  } else {
    // Letters and marks that the key types, not Alt or Ctrl chords; a space
    // only within a search, else it selects as in any list.
    if (event.Text.Size == 0 || (event.KeyShift & (kbAltShift | kbCtrlShift)) != 0) return false;
    const std::string_view typed(event.Text.Bytes, event.Text.Size);
    if (typed == " " && Search.empty()) return false;
    const std::string before = Search;
    Search.append(typed);
    bool found = false;
    for (int i = 0; i < Range; ++i) {
      if (StartsFolded(GetText(i, 0), Search)) {
        found = true;
        break;
      }
    }
    // A letter that no name continues with is dropped, as if not typed.
    if (!found) {
      Search = before;
      return true;
    }
  }
  // After a letter this finds the match again; after Backspace the shorter text may match an
  // earlier entry. When Backspace empties the search, every name matches and the first entry gets
  // the focus.
  for (int i = 0; i < Range; ++i) {
    if (StartsFolded(GetText(i, 0), Search)) {
      // Focusing an entry runs other code, which may clear Search; the copy puts the typed text
      // back.
      const std::string keep = Search;
      FocusItemNum(i);
      Search = keep;
      DrawView();
      break;
    }
  }
  return true;
}

// Type-ahead sees a key before the list does. A key it refuses, or a mouse click, ends the search
// and is then handled as in any list.
void TFileEntryList::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    if (TypeAhead(event)) {
      ClearEvent(event);
      return;
    }
    Search.clear();
  } else if (event.What == evMouseDown) {
    Search.clear();
  }
  TListViewer::HandleEvent(event);
}

TFileList::TFileList(const TRect& bounds, PScrollBar scrollBar)
    : TFileEntryList(bounds, 2, scrollBar) {}

void TFileList::FocusItem(int item) {
  // The base goes first, so the focus has already moved when the owner hears of it. An item
  // outside the list is told as null.
  TListViewer::FocusItem(item);
  Message(Owner, evBroadcast, cmFileFocused, const_cast<TFileEntry*>(Entry(item)));
}

void TFileList::SelectItem(int item) {
  if (const TFileEntry* e = Entry(item))
    Message(Owner, evBroadcast, cmFileDoubleClicked, const_cast<TFileEntry*>(e));
}

void TFileList::SetState(std::uint16_t aState, bool enable) {
  TFileEntryList::SetState(aState, enable);
  if ((aState & sfSelected) != 0 && enable && Range > 0)
    Message(Owner, evBroadcast, cmFileFocused, const_cast<TFileEntry*>(Entry(Focused)));
}

void TFileList::NewList(std::vector<TFileEntry> entries) {
  TFileEntryList::NewList(std::move(entries));
  // The base focuses nothing in an empty list, so without this the info pane would go on showing a
  // file of the previous folder.
  if (Range == 0) Message(Owner, evBroadcast, cmFileFocused, nullptr);
}

TDirList::TDirList(const TRect& bounds, PScrollBar scrollBar)
    : TFileEntryList(bounds, 1, scrollBar) {}

void TDirList::NewDirectory(const std::string& dir, std::vector<TFileEntry> dirs) {
  if (dir != "/") {
    TFileEntry up;
    up.Name = "..";
    up.Kind = TFileKind::Directory;
    // Going in front, ".." becomes item 0, the one NewList focuses, and dirs[0] becomes item 1.
    dirs.insert(dirs.begin(), std::move(up));
  }
  NewList(std::move(dirs));
}

void TDirList::SelectItem(int item) {
  // The owner may answer by calling NewDirectory, which replaces List and ends the life of this
  // entry. So e is not used after Message, and the owner must copy the name before it refills the
  // list.
  if (const TFileEntry* e = Entry(item))
    Message(Owner, evBroadcast, cmChangeDir, const_cast<TFileEntry*>(e));
}

void TDirList::HandleEvent(TEvent& event) {
  // Enter opens the focused folder rather than pressing the default button.
  if (event.What == evKeyDown && event.KeyCode == kbEnter && Focused < Range) {
    ClearEvent(event);
    SelectItem(Focused);
    return;
  }
  TFileEntryList::HandleEvent(event);
}

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) { EventMask |= evBroadcast; }

PPalette TFileInfoPane::GetPalette() const {
  static const TPalette palette{30};
  return &palette;
}

std::string TFileInfoPane::Details() const {
  // An empty result has width 0, so Draw leaves the whole line to the name.
  if (!HasEntry) return {};
  switch (Entry.Kind) {
    case TFileKind::Directory:
      return "folder  " + FormatFileTime(Entry.Modified);
    case TFileKind::Broken:
      return std::string(Entry.ErrorCode == ELOOP ? "link loop" : "broken link");
    case TFileKind::File:
      break;
  }
  return FormatFileSize(Entry.Size) + "  " + FormatFileTime(Entry.Modified);
}

void TFileInfoPane::Draw() {
  const auto color = static_cast<std::uint8_t>(GetColor(1));
  TDrawBuffer b;
  // The folder keeps its end in view: the part nearest the files matters.
  std::string path = EscapeFileName(JoinPath(HomeRelative(Directory), WildCard));
  // One blank column is kept at either side.
  const int room = std::max(0, Size.X - 2);
  const int width = term::TextWidth(path);
  b.MoveChar(0, ' ', color, Size.X);
  // The last argument skips columns at the start: with Size.X 40 the room is 38, and a path 50
  // columns wide loses its first 12.
  b.MoveStr(1, path, color, room, std::max(0, width - room));
  WriteLine(0, 0, Size.X, 1, b);
  if (Size.Y < 2) return;
  b.MoveChar(0, ' ', color, Size.X);
  const std::string details = Details();
  const int detailsWidth = term::TextWidth(details);
  // With room 38 and details 24 wide, the name gets 38 - 24 - 2 = 12 columns, 1 to 12. The details
  // start at 40 - 1 - 24 = 15, which leaves two blanks between.
  const int nameRoom = std::max(0, room - detailsWidth - (detailsWidth > 0 ? 2 : 0));
  if (HasEntry) b.MoveStr(1, EscapeFileName(Entry.Name), color, nameRoom);
  // Details too wide for the room are left out, not cut.
  if (detailsWidth > 0 && detailsWidth <= room)
    b.MoveStr(Size.X - 1 - detailsWidth, details, color);
  WriteLine(0, 1, Size.X, 1, b);
  for (int y = 2; y < Size.Y; ++y) {
    b.MoveChar(0, ' ', color, Size.X);
    WriteLine(0, y, Size.X, 1, b);
  }
}

void TFileInfoPane::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast && event.Command == cmFileFocused) {
    const auto* e = static_cast<const TFileEntry*>(event.InfoPtr);
    HasEntry = e != nullptr;
    // Copied, because the pointer leads into the sender's List, which may be replaced before the
    // next Draw. The event is not cleared, so other views can see it too.
    Entry = HasEntry ? *e : TFileEntry{};
    DrawView();
  }
}

}  // namespace tv
