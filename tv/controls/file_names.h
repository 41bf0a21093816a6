// SPDX-License-Identifier: MIT
// File names as the file controls read, show, sort and filter them. A name
// is the bytes the system holds, which need not be UTF-8 and may hold any
// byte but '/' and NUL; it is shown escaped and handed back as it was.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The name as a line of text shows it: a byte that is not part of a
// printable character (broken UTF-8, a C0 or C1 control, DEL) is written
// \xHH, newline, tab and carriage return as \n, \t and \r, and a backslash
// that would be read as the start of one of these is doubled. Everything
// else, backslashes included, stays as it is, so ordinary names read as
// they are; UnescapeFileName gives the bytes back.
std::string EscapeFileName(std::string_view name);
// The bytes an escaped (or typed) name stands for: \xHH, \n, \t, \r and
// \\ are read as EscapeFileName writes them, any other backslash is itself.
std::string UnescapeFileName(std::string_view shown);

// The order of names in the lists: ASCII letters folded to lower case, then
// byte by byte, so "b" follows "A" and "a.txt" comes before "B.txt"; names
// that differ only in case keep a fixed order (upper case first).
bool FileNameLess(std::string_view a, std::string_view b);

// Whether name matches one of the patterns, separated by ';' (blanks
// around each are ignored): '*' stands for any run of characters, '?' for
// one character, the rest for itself with ASCII case folded. "*" and "*.*"
// match every name, an empty list too.
bool MatchWildcards(std::string_view name, std::string_view patterns);
// Whether text holds '*' or '?': a name line holding one sets the filter.
bool HasWildcards(std::string_view text);

// What an entry of a folder is.
enum class TFileKind : std::uint8_t {
  File,       // a file (or a device, a pipe: anything not a folder)
  Directory,  // a folder, or a link to one
  Broken,     // a link whose target cannot be reached: ErrorCode says why
};

// One entry of a folder, its link followed.
struct TFileEntry {
  std::string Name;                  // the bytes of its name
  TFileKind Kind = TFileKind::File;  // see TFileKind
  bool Link = false;                 // the entry is a symbolic link
  std::uintmax_t Size = 0;           // bytes, of a file
  std::time_t Modified = 0;          // its last change
  int ErrorCode = 0;                 // errno of a Broken entry (ELOOP, ENOENT...)
};

// A folder as read: its subfolders and its files matching the patterns,
// each sorted by FileNameLess. Error is empty when the folder could be read,
// else the system's reason (the lists are then empty).
struct TDirListing {
  std::vector<TFileEntry> Dirs;   // subfolders, without "." and ".."
  std::vector<TFileEntry> Files;  // files and broken links that match
  std::string Error;              // why the folder could not be read
};

// Reads the folder dir (absolute), keeping the files that match patterns.
// Never throws for what the file system does: an entry that vanishes while
// it is read is left out.
TDirListing ReadDirectory(const std::string& dir, std::string_view patterns);

// path made absolute (from the current folder) and normalised: no ".", no
// "..", no doubled or trailing '/'. By name only: links are not resolved,
// so ".." leaves a linked folder the way it was entered.
std::string AbsolutePath(const std::string& path);
// The folder that holds path (absolute), "/" for "/".
std::string ParentPath(const std::string& path);
// dir and name joined by one '/'.
std::string JoinPath(const std::string& dir, const std::string& name);

// The size as shown: digits in groups of three ("12,345,678").
std::string FormatFileSize(std::uintmax_t size);
// The time as shown, in local time: "2027-01-03 12:40".
std::string FormatFileTime(std::time_t time);

}  // namespace tv
