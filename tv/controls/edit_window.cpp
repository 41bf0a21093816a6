// SPDX-License-Identifier: MIT
#include "tv/controls/edit_window.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tv/controls/scroll_bar.h"
#include "tv/term/printable.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// A memo in a window's colours: the window's scroller text and selection.
class TWindowMemo : public TMemo {
 public:
  using TMemo::TMemo;
  PPalette GetPalette() const override {
    static const TPalette palette{6, 7};
    return &palette;
  }
};

// Drops the result of fclose, which is enough after reading. WriteFileBytes takes the handle back
// with release() and closes it itself, because there the result matters.
struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// The caller's errno is copied into err before the body runs, so nothing Printable does can change
// the reason shown.
std::string Failure(const char* what, const std::string& path, int err) {
  // The name may be any bytes: it is shown escaped.
  return std::string(what) + " " + term::Printable(path) + ": " + std::strerror(err);
}

}  // namespace

// Collects the bytes in a local string and swaps them into out only at the end, so out keeps its
// old contents on failure.
bool ReadFileBytes(const std::string& path, std::string& out, std::string& error) {
  const TFile f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = Failure("Cannot open", path, errno);
    return false;
  }
  std::string bytes;
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    bytes.append(buf, n);
    // A short count means the end or an error, and ferror below tells which. A file of exactly
    // 65536 bytes fills the first read and ends the loop with a second one of 0 bytes.
    if (n < sizeof buf) break;
  }
  if (std::ferror(f.get())) {
    error = Failure("Cannot read", path, errno != 0 ? errno : EIO);
    return false;
  }
  out.swap(bytes);
  return true;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
  TFile f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    error = Failure("Cannot write", path, errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  // Kept now because fclose may change errno.
  const int err = errno;
  // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write. It
  // stands first in the test so that the file is closed even after a short write, and release()
  // keeps TFile from closing it twice.
  if (std::fclose(f.release()) != 0 || !written) {
    error = Failure("Cannot write", path, written ? errno : err);
    return false;
  }
  return true;
}

TEditWindow::TEditWindow(const TRect& bounds, std::string_view title, std::int16_t number)
    : TWindow(bounds, title, number) {
  VScrollBar = new TScrollBar(TRect(Size.X - 1, 1, Size.X, Size.Y - 1));
  // Both side edges follow the window's right edge, so the bar stays one column wide; only its
  // height stretches.
  VScrollBar->GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  Insert(VScrollBar);
  HScrollBar = new TScrollBar(TRect(2, Size.Y - 1, Size.X - 2, Size.Y));
  HScrollBar->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  Insert(HScrollBar);
  TRect r = GetExtent();
  r.Grow(-1, -1);
  // The memo takes both bars, so they are made first.
  Memo = new TWindowMemo(r, HScrollBar, VScrollBar);
  Memo->GrowMode = gfGrowHiX | gfGrowHiY;
  Memo->TabTypes = true;
  Insert(Memo);
}

bool TEditWindow::LoadFile(const std::string& path, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  Memo->SetText(bytes);
  Named(path);
  return true;
}

bool TEditWindow::SaveFile(const std::string& path, std::string& error) {
  const std::string name = path.empty() ? FileName : path;
  if (name.empty()) {
    error = "No file name to save to";
    return false;
  }
  if (!WriteFileBytes(name, Memo->GetText(), error)) return false;
  // Reached only after a complete write; a failed save leaves Modified and FileName alone.
  Memo->Modified = false;
  Named(name);
  return true;
}

std::string_view TEditWindow::GetTitle(int maxSize) const {
  if (Shown.empty()) return TWindow::GetTitle(maxSize);
  if (maxSize <= 0) return {};
  // The view points into Shown and holds until Named changes it.
  return std::string_view(Shown).substr(0, term::FitWidth(Shown, maxSize));
}

void TEditWindow::Named(const std::string& path) {
  FileName = path;
  // The name without its folders, any bytes in it that would not print
  // shown as \xHH.
  const std::size_t slash = path.rfind('/');
  // "/tmp/a.txt" shows as "a.txt". A path that ends in a slash has no name after it and is shown
  // whole.
  Shown = term::Printable(slash != std::string::npos && slash + 1 < path.size()
                              ? std::string_view(path).substr(slash + 1)
                              : std::string_view(path));
  if (Frame != nullptr) Frame->DrawView();
}

void TEditWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  // Room for the bars' arrows and a column and a line of text.
  min.X = std::max(min.X, 24);
  min.Y = std::max(min.Y, 6);
}

}  // namespace tv
