// SPDX-License-Identifier: MIT
#include "tests/support/tmux_term.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace tvtest {

namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

bool TTmuxTerm::Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TTmuxTerm::TTmuxTerm(const std::string& script, int width, int height) {
  std::string dir = TempRoot() + "/linkctl-term-XXXXXX";
  if (mkdtemp(dir.data()) != nullptr) Scratch = dir;
  Socket = "linkctl-term-" + std::to_string(getpid()) + "-" + Scratch.substr(Scratch.size() - 6);
  Config = Scratch + "/tmux.conf";
  StartWatchdog();
  // The size and options hold from the server's start, and the pane stays
  // alive after the script: a resized or dead pane does not show the screen
  // that a program restored.
  if (FILE* f = std::fopen(Config.c_str(), "w")) {
    std::fprintf(f, "set -g status off\nset -g remain-on-exit on\nset -g default-size %dx%d\n",
                 width, height);
    std::fclose(f);
  }
  // `run` execs the program from a child shell that wrote its own pid first,
  // so the pid is the program's.
  const std::string prelude =
      "D=" + ShellQuote(Scratch) +
      "; run() { sh -c 'echo $$ > \"$0/pid\"; exec \"$@\"' \"$D\" \"$@\"; }; ";
  Tmux("new-session -d -s t -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
       ShellQuote("env -i PATH=/usr/bin:/bin HOME=/tmp TERM=tmux-256color LANG=C.UTF-8 "
                  "LC_ALL=C.UTF-8 sh -c " +
                  ShellQuote(prelude + script + "\nexec sleep 3600")));
}

TTmuxTerm::~TTmuxTerm() {
  Tmux("kill-server");
  if (!Scratch.empty()) std::system(("rm -rf " + ShellQuote(Scratch)).c_str());
  if (Watch >= 0) {
    // Cleaned up already: the watchdog just goes, so that it cannot touch a
    // later server that happens to get the same name.
    send(Watch, "done\n", 5, MSG_NOSIGNAL);
    close(Watch);
  }
}

// A shell, outside the test's process tree and session, that waits on a
// socket only this process holds. When the process ends in any way, even by
// SIGKILL, the socket closes and the shell ends the server and removes the
// folder; our destructor tells it "done" instead.
void TTmuxTerm::StartWatchdog() {
  if (Scratch.empty()) return;
  const std::string script = "read -r word; [ \"$word\" = done ] && exit 0; tmux -L " +
                             ShellQuote(Socket) + " kill-server 2>/dev/null; rm -rf " +
                             ShellQuote(Scratch);
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  const long maxFd = sysconf(_SC_OPEN_MAX);
  const int lastFd = maxFd > 0 && maxFd < 65536 ? static_cast<int>(maxFd) : 65536;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec. Its own session and, once
    // the middle process is gone, nobody's child: neither a kill of the
    // test's process group nor one of its process tree reaches it.
    setsid();
    if (fork() != 0) _exit(0);
    dup2(ends[1], 0);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    // It must hold no other descriptor of ours, such as the pipes of the
    // test runner that wait for the test's end.
    for (int fd = 3; fd < lastFd; ++fd) close(fd);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return;
  }
  waitpid(pid, nullptr, 0);
  Watch = ends[0];
}

std::string TTmuxTerm::Tmux(const std::string& args) const {
  return Output("tmux -L " + Socket + " -f " + ShellQuote(Config) + " " + args + " 2>/dev/null");
}

void TTmuxTerm::Keys(const std::string& keys) { Tmux("send-keys -t t " + keys); }

void TTmuxTerm::Text(const std::string& text) { Tmux("send-keys -t t -l " + ShellQuote(text)); }

void TTmuxTerm::Paste(const std::string& text) {
  const std::string file = Scratch + "/paste";
  std::ofstream(file, std::ios::binary) << text;
  Tmux("load-buffer -b p " + ShellQuote(file));
  Tmux("paste-buffer -p -d -b p -t t");
}

void TTmuxTerm::Click(int x, int y) {
  const std::string pos = std::to_string(x + 1) + ";" + std::to_string(y + 1);
  Tmux("send-keys -t t -l " + ShellQuote("\x1b[<0;" + pos + "M"));
  Tmux("send-keys -t t -l " + ShellQuote("\x1b[<0;" + pos + "m"));
}

void TTmuxTerm::Resize(int width, int height) {
  Tmux("resize-window -t t -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::string TTmuxTerm::Capture() const { return Tmux("capture-pane -p -t t"); }

int TTmuxTerm::BackgroundOf(const std::string& text) const {
  std::string lines = Tmux("capture-pane -p -e -t t");
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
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

bool TTmuxTerm::WaitFor(const std::string& text, bool present,
                        std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    if ((Capture().find(text) != std::string::npos) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

std::string TTmuxTerm::Format(const std::string& format) const {
  std::string out = Tmux("display -p -t t " + ShellQuote(format));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

int TTmuxTerm::Pid() const {
  const std::string s = File("pid");
  return s.empty() ? -1 : std::atoi(s.c_str());
}

std::string TTmuxTerm::File(const std::string& name) const {
  std::ifstream in(Scratch + "/" + name, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

}  // namespace tvtest
