// SPDX-License-Identifier: MIT
#include "tv/controls/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "tv/term/unicode.h"

namespace tv {

namespace {

// Turns raw file-name bytes into text that can be shown and back, matches names against wildcard
// lists, orders them, and reads a folder into sorted lists. ReadDirectory ties the last three
// together: it puts each file through MatchWildcards, which hands single patterns to MatchOne, and
// sorts both lists with FileNameLess. The escaping pair depends on one shared set of escapes, so a
// form added to one function must be added to the other. The path helpers at the end are purely
// textual, apart from asking for the current folder.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether the code point is shown as itself: not a C0 or C1 control, not DEL.
bool Printable(char32_t cp) { return cp >= 0x20 && cp != 0x7F && (cp < 0x80 || cp >= 0xA0); }

// For each byte of name, whether EscapeFileName writes it as an escape.
std::vector<bool> EscapedBytes(std::string_view name) {
  std::vector<bool> escaped(name.size(), false);
  for (std::size_t i = 0; i < name.size();) {
    const term::TUtf8Char c = term::DecodeUtf8(name, i);
    const std::size_t len = std::max<std::size_t>(1, c.Len);
    if (!c.Valid || !Printable(c.Cp)) {
      // The whole refused sequence is marked, not just its lead byte: U+0085, held as C2 85, is
      // shown as \xc2\x85.
      for (std::size_t k = i; k < i + len && k < name.size(); ++k) escaped[k] = true;
    }
    i += len;
  }
  return escaped;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A unit of a name for matching: one code point, or one byte of broken UTF-8.
std::size_t UnitLength(std::string_view s, std::size_t at) {
  // Never 0, so callers that step by it keep advancing; broken UTF-8 is taken one byte at a time.
  const term::TUtf8Char c = term::DecodeUtf8(s, at);
  return c.Valid ? std::max<std::size_t>(1, c.Len) : 1;
}

bool SameUnit(std::string_view a, std::size_t ai, std::size_t alen, std::string_view b,
              std::size_t bi, std::size_t blen) {
  if (alen != blen) return false;
  // Case is folded for single bytes only; longer units must agree byte for byte, so "É" does not
  // match "é".
  if (alen == 1) return LowerAscii(a[ai]) == LowerAscii(b[bi]);
  return a.compare(ai, alen, b, bi, blen) == 0;
}

// '*' and '?' over units, backtracking to the last star only: linear for
// one star, never exponential.
bool MatchOne(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Remembers where to resume: the pattern just after the star, and the name position up to
      // which the star has swallowed text, at first nothing.
      starP = ++p;
      starN = n;
      continue;
    }
    const std::size_t nl = UnitLength(name, n);
    if (p < pattern.size()) {
      const std::size_t pl = UnitLength(pattern, p);
      if ((pattern[p] == '?' && pl == 1) || SameUnit(name, n, nl, pattern, p, pl)) {
        n += nl;
        p += pl;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    // On a mismatch the last star swallows one more unit and matching restarts behind it. With
    // "*ab" on "aab", the first try fails at the second "a", the star takes one "a", and "ab" then
    // fits.
    starN += UnitLength(name, starN);
    n = starN;
    p = starP;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct TDirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::string EscapeFileName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::vector<bool> escaped = EscapedBytes(name);
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (!escaped[i]) {
      out += name[i];
      // A backslash before what would read as an escape is doubled.
      if (byte == '\\' && i + 1 < name.size()) {
        const char next = name[i + 1];
        // The test must cover all that UnescapeFileName reads after a backslash. A backslash
        // followed by the letter n is written with two backslashes, or it would come back as a
        // newline; one before "q" stays single.
        if (escaped[i + 1] || next == '\\' || next == 'n' || next == 't' || next == 'r' ||
            next == 'x')
          out += '\\';
      }
      continue;
    }
    switch (byte) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string UnescapeFileName(std::string_view shown) {
  std::string out;
  out.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // A backslash at the very end stands for itself, which also keeps the look at the next
    // character in range.
    if (shown[i] != '\\' || i + 1 == shown.size()) {
      out += shown[i];
      continue;
    }
    const char next = shown[i + 1];
    if (next == '\\') {
      out += '\\';
      ++i;
    } else if (next == 'n' || next == 't' || next == 'r') {
      out += next == 'n' ? '\n' : next == 't' ? '\t' : '\r';
      ++i;
    } else if (next == 'x' && i + 3 < shown.size() && HexValue(shown[i + 2]) >= 0 &&
               HexValue(shown[i + 3]) >= 0) {
      // "\x41" gives 4 * 16 + 1 = 65, the byte "A". With fewer than two hex digits, as in "\x4",
      // the backslash is kept as typed.
      out += static_cast<char>(HexValue(shown[i + 2]) * 16 + HexValue(shown[i + 3]));
      i += 3;
    } else {
      out += '\\';
    }
  }
  return out;
}

bool FileNameLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
    const auto la = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto lb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (la != lb) return la < lb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool MatchWildcards(std::string_view name, std::string_view patterns) {
  bool any = false;
  while (true) {
    const std::size_t semi = patterns.find(';');
    const std::string_view one = Trimmed(patterns.substr(0, semi));
    if (!one.empty()) {
      any = true;
      // "*.*" is tested apart because MatchOne would demand a dot and so turn down a name like
      // "Makefile".
      if (one == "*.*" || MatchOne(name, one)) return true;
    }
    if (semi == std::string_view::npos) break;
    patterns.remove_prefix(semi + 1);
  }
  // A list of nothing but blanks and semicolons filters nothing.
  return !any;
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

TDirListing ReadDirectory(const std::string& dir, std::string_view patterns) {
  TDirListing listing;
  const std::unique_ptr<DIR, TDirCloser> d(opendir(dir.c_str()));
  if (!d) {
    listing.Error = std::strerror(errno);
    return listing;
  }
  const int fd = dirfd(d.get());
  while (true) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared on each turn because the fstatat calls below may have set it.
    errno = 0;
    const dirent* e = readdir(d.get());
    if (e == nullptr) {
      if (errno != 0) {
        // A failure midway drops what was gathered, so a partial list never passes for the whole
        // folder.
        listing = TDirListing{};
        listing.Error = std::strerror(errno);
      }
      break;
    }
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    TFileEntry entry;
    entry.Name = std::string(name);
    struct stat st {};
    // Looks at the entry itself first, relative to the open folder; only a link gets the second
    // call, which follows it to its target.
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone since readdir
    if (S_ISLNK(st.st_mode)) {
      entry.Link = true;
      if (fstatat(fd, e->d_name, &st, 0) != 0) {
        entry.Kind = TFileKind::Broken;
        entry.ErrorCode = errno;
      }
    }
    if (entry.Kind != TFileKind::Broken) {
      entry.Kind = S_ISDIR(st.st_mode) ? TFileKind::Directory : TFileKind::File;
      entry.Size = entry.Kind == TFileKind::File ? static_cast<std::uintmax_t>(st.st_size) : 0;
      entry.Modified = st.st_mtime;
    }
    // Folders skip the patterns: under "*.txt" a folder "src" is still listed. Broken links are
    // filtered like files.
    if (entry.Kind == TFileKind::Directory)
      listing.Dirs.push_back(std::move(entry));
    else if (MatchWildcards(entry.Name, patterns))
      listing.Files.push_back(std::move(entry));
  }
  const auto byName = [](const TFileEntry& a, const TFileEntry& b) {
    return FileNameLess(a.Name, b.Name);
  };
  std::sort(listing.Dirs.begin(), listing.Dirs.end(), byName);
  std::sort(listing.Files.begin(), listing.Files.end(), byName);
  return listing;
}

std::string AbsolutePath(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  if (!p.is_absolute()) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // An empty path becomes the current folder; if that cannot be found, the path is taken from
    // the root.
    p = (ec ? fs::path("/") : cwd) / p;
  }
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  // lexically_normal keeps a leading "//"; one root is enough.
  while (out.size() > 1 && out[0] == '/' && out[1] == '/') out.erase(0, 1);
  return out.empty() ? std::string("/") : out;
}

std::string ParentPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "/usr" has its only slash at 0 and gives "/". Expects no trailing slash: "/usr/" would give
  // "/usr".
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + '/' + name;
}

std::string FormatFileSize(std::uintmax_t size) {
  std::string digits = std::to_string(size);
  // Works from the right, so a comma put in does not shift the places still to come: 12345678 gets
  // one at 5, then at 2. The index is signed so that it can fall below zero and end the loop.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  return digits;
}

std::string FormatFileTime(std::time_t time) {
  std::tm tm{};
  // A time whose year does not fit in tm cannot be converted and is shown as "?".
  if (localtime_r(&time, &tm) == nullptr) return "?";
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return std::string(buf, n);
}

}  // namespace tv
