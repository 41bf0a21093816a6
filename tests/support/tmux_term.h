// SPDX-License-Identifier: MIT
// A real terminal (a private tmux server) for tests of how the real binary
// treats the terminal: its modes after every way out, its size changing
// under it, pastes. Besides the pane's text it reports the pane's modes and
// gives each run a scratch folder and a way to the program's process.
// The server and the folder go with the object, and with the test process
// however that ends (a failed assertion, a crash, a kill on a timeout).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tvtest {

// How the pane shows a cell: its attributes and colours as the SGR numbers
// (0..255, -1 for the terminal's default).
struct TPaneStyle {
  bool Bold = false, Dim = false, Italic = false, Underline = false, Blink = false, Reverse = false;
  int Fg = -1, Bg = -1;
  bool operator==(const TPaneStyle&) const = default;
  // "plain", or the attributes and colours in words ("bold yellow on cyan").
  std::string Describe() const;
};

struct TPaneCell {
  std::string Ch = " ";  // UTF-8; empty for the second cell of a wide character
  TPaneStyle Style;
};

// The cells of a pane from its capture with escapes (capture-pane -p -e),
// whose attributes carry on from one line to the next.
std::vector<std::vector<TPaneCell>> ParsePane(const std::string& captured);

class TTmuxTerm {
 public:
  // Runs script (by sh) in a width x height pane that stays open after it
  // ends. In the script, $D names the scratch folder, and `run PROGRAM...`
  // runs a program in the foreground with its process id kept, for Pid().
  TTmuxTerm(const std::string& script, int width = 80, int height = 25);
  ~TTmuxTerm();
  TTmuxTerm(const TTmuxTerm&) = delete;
  TTmuxTerm& operator=(const TTmuxTerm&) = delete;

  static bool Available();
  // tmux key names ("F1", "Escape", "M-x"), and literal text.
  void Keys(const std::string& keys);
  void Text(const std::string& text);
  // Pastes text as a terminal does, in brackets if the program asked.
  void Paste(const std::string& text);
  // A left click at the 0-based cell (x, y), as an SGR mouse report.
  void Click(int x, int y);
  void Resize(int width, int height);
  std::string Capture() const;
  // The background colour (0..15, or -1 for the default) of the first cell
  // of text on the pane, from the pane's colours; -2 when text is not shown.
  int BackgroundOf(const std::string& text) const;
  // The cells of the pane, row by row.
  std::vector<std::vector<TPaneCell>> Cells() const;
  // A rectangle of the pane as text, a grid of style letters with their
  // legend, and the cursor, in the form of the headless screen dumps.
  std::string Dump(int x, int y, int width, int height) const;
  bool WaitFor(const std::string& text, bool present = true,
               std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // A tmux format for the pane ("#{cursor_flag}").
  std::string Format(const std::string& format) const;
  // The process started by the last `run`, or -1.
  int Pid() const;
  // A file of the scratch folder, read whole ("" if missing).
  std::string File(const std::string& name) const;
  const std::string& Dir() const { return Scratch; }
  // The server's name, for tmux -L.
  const std::string& Server() const { return Socket; }

 private:
  void StartWatchdog();
  std::string Tmux(const std::string& args) const;
  std::string Socket;
  std::string Config;
  std::string Scratch;
  int Watch = -1;  // our end of the watchdog's socket
};

// Single quotes for sh.
std::string ShellQuote(const std::string& s);

}  // namespace tvtest
