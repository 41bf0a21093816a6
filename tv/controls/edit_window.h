// SPDX-License-Identifier: MIT
// A window that edits a text, and the reading and writing of a file's bytes.
#pragma once

#include <string>
#include <string_view>

#include "tv/controls/memo.h"
#include "tv/core/window.h"

namespace tv {

class TEditWindow;
using PEditWindow = TEditWindow*;  // how edit windows are passed around

// Reads the whole file at path into out, its bytes as they are; false, with
// a message naming the file and the reason in error, when it cannot.
bool ReadFileBytes(const std::string& path, std::string& out, std::string& error);
// Writes bytes to the file at path, replacing what it held; false, with a
// message in error, when it cannot (the file is then left as it was if it
// could not be opened, and may be cut short if a write failed).
bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error);

// A window filled by a memo, its scroll bars on the right and bottom edges
// of the frame; Tab types a tab. It may hold the bytes of a file: invalid
// UTF-8 and controls are kept as they are (the memo shows them as \xHH)
// and saved back unchanged.
class TEditWindow : public TWindow {
 public:
  // An empty, untitled text; title shown until a file is loaded.
  TEditWindow(const TRect& bounds, std::string_view title, std::int16_t number);

  PMemo Memo;             // the editor, a subview
  PScrollBar HScrollBar;  // on the bottom edge of the frame
  PScrollBar VScrollBar;  // on the right edge of the frame
  std::string FileName;   // the file loaded or saved last; empty for none

  // The file's bytes into the memo, its name as the title; false, with the
  // reason in error and the memo as it was, when it cannot be read.
  bool LoadFile(const std::string& path, std::string& error);
  // The memo's bytes into the file (FileName when path is empty), then no
  // longer Modified; false, with the reason in error, when it cannot be
  // written or there is no name.
  bool SaveFile(const std::string& path, std::string& error);
  // The file's name, or the title given, in at most maxSize columns.
  std::string_view GetTitle(int maxSize) const override;
  void SizeLimits(TPoint& min, TPoint& max) override;

 private:
  // Takes path as FileName and shows its name in the title.
  void Named(const std::string& path);
  std::string Shown;  // the title shown for FileName
};

}  // namespace tv
