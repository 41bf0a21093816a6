// SPDX-License-Identifier: MIT
#include "tests/support/tmux.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tvtest {

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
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
  Socket = "linkctl-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // A fixed, minimal environment: the pane's terminal type and a UTF-8 locale.
  Run("-f /dev/null new-session -d -s t -x " + std::to_string(width) + " -y " +
      std::to_string(height) + " " +
      Quote("env -i PATH=/usr/bin:/bin HOME=/tmp TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c " +
            Quote(command)));
  Run("set-option -t t status off");
  Run("set-option -t t remain-on-exit on");
}

TTmux::~TTmux() { Run("kill-server"); }

std::string TTmux::Run(const std::string& args) const {
  return tvtest::Capture("tmux -L " + Socket + " " + args + " 2>/dev/null");
}

void TTmux::Keys(const std::string& keys) { Run("send-keys -t t " + keys); }

void TTmux::Text(const std::string& text) { Run("send-keys -t t -l " + Quote(text)); }

void TTmux::Click(int x, int y) {
  const std::string pos = std::to_string(x + 1) + ";" + std::to_string(y + 1);
  Run("send-keys -t t -l " + Quote("\x1b[<0;" + pos + "M"));
  Run("send-keys -t t -l " + Quote("\x1b[<0;" + pos + "m"));
}

void TTmux::Resize(int width, int height) {
  Run("resize-window -t t -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::string TTmux::Capture() const { return Run("capture-pane -p -t t"); }

bool TTmux::WaitFor(const std::string& text, bool present,
                    std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    if ((Capture().find(text) != std::string::npos) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

int TTmux::PanePid() const {
  const std::string dead = Run("display-message -p -t t '#{pane_dead}'");
  if (dead.rfind("1", 0) == 0) return 0;
  return std::atoi(Run("display-message -p -t t '#{pane_pid}'").c_str());
}

}  // namespace tvtest
