// SPDX-License-Identifier: MIT
#include "tests/support/tmux_term.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tv/term/unicode.h"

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

std::string TPaneStyle::Describe() const {
  static const char* const kNames[8] = {"black", "red",     "green", "yellow",
                                        "blue",  "magenta", "cyan",  "white"};
  const auto colour = [](int c) {
    if (c < 8) return std::string(kNames[c]);
    if (c < 16) return "bright " + std::string(kNames[c - 8]);
    return "colour " + std::to_string(c);
  };
  std::string out;
  const auto add = [&out](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
  if (Bold) add("bold");
  if (Dim) add("dim");
  if (Italic) add("italic");
  if (Underline) add("underline");
  if (Blink) add("blink");
  if (Reverse) add("reverse");
  if (Fg >= 0) add(colour(Fg));
  if (Bg >= 0) add("on " + colour(Bg));
  return out.empty() ? "plain" : out;
}

namespace {

// Applies one SGR sequence's parameters (between ESC [ and m).
void ApplySgr(const std::string& params, TPaneStyle& st) {
  std::vector<int> codes;
  std::size_t at = 0;
  while (at <= params.size()) {
    std::size_t end = params.find_first_of(";:", at);
    if (end == std::string::npos) end = params.size();
    codes.push_back(std::atoi(params.substr(at, end - at).c_str()));
    at = end + 1;
  }
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const int c = codes[k];
    if (c == 0) {
      st = TPaneStyle{};
    } else if (c == 1) {
      st.Bold = true;
    } else if (c == 2) {
      st.Dim = true;
    } else if (c == 3) {
      st.Italic = true;
    } else if (c == 4) {
      st.Underline = true;
    } else if (c == 5) {
      st.Blink = true;
    } else if (c == 7) {
      st.Reverse = true;
    } else if (c == 22) {
      st.Bold = st.Dim = false;
    } else if (c == 23) {
      st.Italic = false;
    } else if (c == 24) {
      st.Underline = false;
    } else if (c == 25) {
      st.Blink = false;
    } else if (c == 27) {
      st.Reverse = false;
    } else if (c >= 30 && c <= 37) {
      st.Fg = c - 30;
    } else if (c == 39) {
      st.Fg = -1;
    } else if (c >= 40 && c <= 47) {
      st.Bg = c - 40;
    } else if (c == 49) {
      st.Bg = -1;
    } else if (c >= 90 && c <= 97) {
      st.Fg = c - 90 + 8;
    } else if (c >= 100 && c <= 107) {
      st.Bg = c - 100 + 8;
    } else if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
      (c == 38 ? st.Fg : st.Bg) = codes[k + 2];
      k += 2;
    }
  }
}

}  // namespace

std::vector<std::vector<TPaneCell>> ParsePane(const std::string& captured) {
  std::vector<std::vector<TPaneCell>> rows(1);
  TPaneStyle st;
  // Text between escapes, laid out as the terminal does: a cell for each
  // character, and an empty second cell for a wide one.
  std::string run;
  const auto flush = [&] {
    for (std::size_t i = 0; i < run.size();) {
      const std::size_t next = tv::term::NextCluster(run, i);
      tv::term::ForEachGlyph(
          std::string_view(run).substr(i, next - i), [&](const tv::term::TGlyphPiece& g) {
            rows.back().push_back({run.substr(i + g.Begin, g.End - g.Begin), st});
            if (g.Width == 2) rows.back().push_back({"", st});
          });
      i = next;
    }
    run.clear();
  };
  for (std::size_t i = 0; i < captured.size();) {
    const auto b = static_cast<unsigned char>(captured[i]);
    if (b == '\n' || b == 0x1B) flush();
    if (b == '\n') {
      rows.emplace_back();
      ++i;
    } else if (b == 0x1B) {
      // Only SGR sequences are expected; anything else is skipped whole.
      std::size_t j = i + 1;
      if (j < captured.size() && captured[j] == '[') {
        ++j;
        while (j < captured.size() && (captured[j] < 0x40 || captured[j] > 0x7E)) ++j;
        if (j < captured.size() && captured[j] == 'm')
          ApplySgr(captured.substr(i + 2, j - i - 2), st);
      }
      i = j + 1;
    } else if (b < 0x20) {
      // The line-drawing set's shifts (SO, SI): the cells are its letters.
      ++i;
    } else {
      run += captured[i++];
    }
  }
  flush();
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::vector<TPaneCell>> TTmuxTerm::Cells() const {
  return ParsePane(Tmux("capture-pane -p -e -t t"));
}

int TTmuxTerm::BackgroundOf(const std::string& text) const {
  for (const auto& row : Cells()) {
    std::string line;
    std::vector<std::size_t> cellAt;  // the cell of each byte of line
    for (std::size_t x = 0; x < row.size(); ++x) {
      line += row[x].Ch;
      cellAt.resize(line.size(), x);
    }
    const std::size_t at = line.find(text);
    if (at != std::string::npos) return row[cellAt[at]].Style.Bg;
  }
  return -2;
}

std::string TTmuxTerm::Dump(int x, int y, int width, int height) const {
  const auto rows = Cells();
  std::ostringstream out;
  out << "size " << width << "x" << height << "  cursor ";
  const int cx = std::atoi(Format("#{cursor_x}").c_str()) - x;
  const int cy = std::atoi(Format("#{cursor_y}").c_str()) - y;
  if (Format("#{cursor_flag}") == "1" && cx >= 0 && cy >= 0 && cx < width && cy < height)
    out << cx << "," << cy << " visible";
  else
    out << "hidden";
  out << "\n";
  // Styles get letters in order of first use, as in the headless dumps.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<TPaneStyle> order;
  std::vector<std::string> text, letters;
  for (int r = y; r < y + height; ++r) {
    std::string t, l;
    for (int c = x; c < x + width; ++c) {
      const bool have = r < static_cast<int>(rows.size()) &&
                        c < static_cast<int>(rows[static_cast<std::size_t>(r)].size());
      // tmux leaves out the plain blanks at the end of a line.
      const TPaneCell cell =
          have ? rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] : TPaneCell{};
      std::size_t k = 0;
      while (k < order.size() && !(order[k] == cell.Style)) ++k;
      if (k == order.size()) order.push_back(cell.Style);
      t += cell.Ch;
      l += k < alphabet.size() ? alphabet[k] : '?';
    }
    text.push_back(t);
    letters.push_back(l);
  }
  for (std::size_t k = 0; k < text.size() || k < order.size(); ++k) {
    if (k < text.size())
      out << "|" << text[k] << "|   |" << letters[k] << "|";
    else
      out << std::string(static_cast<std::size_t>(width) * 2 + 7, ' ');
    if (k < order.size())
      out << "   " << (k < alphabet.size() ? alphabet[k] : '?') << "=" << order[k].Describe();
    out << "\n";
  }
  return out.str();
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
