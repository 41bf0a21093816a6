// SPDX-License-Identifier: MIT
// A folder tree made by a test in the system's temporary folder, with names
// of any bytes, and taken away again with the test.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tvtest {

class TTempTree {
 public:
  TTempTree() {
    // The system's temporary folder ($TMPDIR or its default).
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    std::string pattern = (ec ? std::string(".") : tmp.string()) + "/linkctl-tree-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) Root = pattern;
  }
  ~TTempTree() {
    if (Root.empty()) return;
    // Folders made unreadable come back first, or they would stay behind.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             Root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
    }
    for (const auto& e : std::filesystem::directory_iterator(Root, ec))
      if (e.is_directory(ec) && !e.is_symlink(ec)) chmod(e.path().c_str(), 0700);
    std::filesystem::remove_all(Root, ec);
  }
  TTempTree(const TTempTree&) = delete;
  TTempTree& operator=(const TTempTree&) = delete;

  // The tree's absolute path; empty when it could not be made.
  std::string Root;

  std::string Path(const std::string& rel) const { return rel.empty() ? Root : Root + "/" + rel; }
  // A file of the given bytes, its time set to mtime (seconds) when not 0.
  std::string File(const std::string& rel, const std::string& bytes = "", long mtime = 0) const {
    std::string p = Path(rel);
    std::ofstream(p, std::ios::binary) << bytes;
    if (mtime != 0) {
      const timeval times[2] = {{mtime, 0}, {mtime, 0}};
      utimes(p.c_str(), times);
    }
    return p;
  }
  std::string Dir(const std::string& rel) const {
    std::string p = Path(rel);
    mkdir(p.c_str(), 0700);
    return p;
  }
  // A symbolic link at rel to target (as written, relative or not).
  std::string Link(const std::string& rel, const std::string& target) const {
    std::string p = Path(rel);
    if (symlink(target.c_str(), p.c_str()) != 0) return {};
    return p;
  }
};

// Whether this process reads what its permissions forbid (root does):
// then an unreadable folder cannot be made.
inline bool PermissionsIgnored() { return geteuid() == 0; }

}  // namespace tvtest
