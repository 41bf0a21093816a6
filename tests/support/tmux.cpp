// SPDX-License-Identifier: MIT
#include "tests/support/tmux.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace tvtest {

namespace {

// Runs a command in a tmux server of its own and drives it through tmux client calls made with
// popen. The constructor writes a configuration file and starts a detached session named t; later
// calls go through Run, which adds the same socket and configuration. Nothing of the pane is
// cached, so every query captures it anew. Error output and exit statuses are dropped, so a failed
// tmux call looks like one that printed nothing.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

}  // namespace

bool TTmux::Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TTmux::TTmux(const std::string& command, int width, int height) {
  static int counter = 0;
  // The process id keeps parallel test processes apart, the counter the instances within one
  // process.
  Socket = "linkctl-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // The size and options must hold from the server's start, and the pane
  // stays alive after the command: a resized or dead pane does not show the
  // screen that the command restored.
  const char* tmp = std::getenv("TMPDIR");
  Config = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + Socket + ".conf";
  if (FILE* f = std::fopen(Config.c_str(), "w")) {
    std::fprintf(f, "set -g status off\nset -g remain-on-exit on\nset -g default-size %dx%d\n",
                 width, height);
    std::fclose(f);
  }
  // A fixed, minimal environment: the pane's terminal type and a UTF-8 locale.
  Run("new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
      Quote("env -i PATH=/usr/bin:/bin HOME=/tmp TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 sh "
            "-c " +
            Quote(command + "; exec sleep 3600")));
}

TTmux::~TTmux() {
  // Without this the trailing sleep would keep the session alive for up to an hour after the test.
  Run("kill-server");
  std::remove(Config.c_str());
}

// args reaches the shell as it stands, so callers quote whatever is not plain words. The qualified
// name is needed because the member Capture hides the free function.
std::string TTmux::Run(const std::string& args) const {
  return tvtest::Capture("tmux -L " + Socket + " -f " + Config + " " + args + " 2>/dev/null");
}

// Left unquoted so that "Escape Tab" arrives as two keys.
void TTmux::Keys(const std::string& keys) { Run("send-keys -t t " + keys); }

void TTmux::Text(const std::string& text) { Run("send-keys -t t -l " + Quote(text)); }

void TTmux::Click(int x, int y) {
  // SGR reports count cells from 1, so cell (0, 0) is sent as "1;1". The final M is the press and
  // m the release.
  const std::string pos = std::to_string(x + 1) + ";" + std::to_string(y + 1);
  Run("send-keys -t t -l " + Quote("\x1b[<0;" + pos + "M"));
  Run("send-keys -t t -l " + Quote("\x1b[<0;" + pos + "m"));
}

void TTmux::Resize(int width, int height) {
  Run("resize-window -t t -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::string TTmux::Capture() const { return Run("capture-pane -p -t t"); }

int TTmux::BackgroundOf(const std::string& text) const {
  std::string lines = Run("capture-pane -p -e -t t");
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
    // Searches the raw bytes, escapes included, so text whose colours change partway through is
    // not found.
    const std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // Replays the line's colour changes up to the text.
    int bg = -1;
    for (std::size_t i = 0; i < at;) {
      if (line.compare(i, 2, "\x1b[") != 0) {
        ++i;
        continue;
      }
      std::size_t j = i + 2;
      while (j < line.size() &&
             (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == ';'))
        ++j;
      if (j < line.size() && line[j] == 'm') {
        std::vector<int> codes;
        std::string param;
        // Runs up to and including the final m so that the last parameter is stored too. "1;44"
        // gives 1 and 44, hence background 4; an empty list gives 0, a reset.
        for (std::size_t k = i + 2; k <= j; ++k) {
          if (k == j || line[k] == ';') {
            codes.push_back(param.empty() ? 0 : std::atoi(param.c_str()));
            param.clear();
          } else {
            param += line[k];
          }
        }
        for (std::size_t k = 0; k < codes.size(); ++k) {
          const int c = codes[k];
          if (c == 0 || c == 49)
            bg = -1;
          else if (c >= 40 && c <= 47)
            bg = c - 40;
          else if (c >= 100 && c <= 107)
            bg = c - 100 + 8;
          else if ((c == 48 || c == 38) && k + 2 < codes.size() && codes[k + 1] == 5) {
            if (c == 48) bg = codes[k + 2];
            // Steps over the palette index for foregrounds as well; otherwise the 44 in "38;5;44"
            // would be read as a background code.
            k += 2;
          }
        }
      }
      i = j + 1;
    }
    return bg;
  }
  return -2;
}

bool TTmux::WaitFor(const std::string& text, bool present,
                    std::chrono::milliseconds timeout) const {
  // The pane is checked before the time, so even a zero timeout gets one look.
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    if ((Capture().find(text) != std::string::npos) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace tvtest
