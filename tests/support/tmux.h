// SPDX-License-Identifier: MIT
// Runs a command in a private tmux server, for tests of the real binary in
// a real terminal.
#pragma once

#include <chrono>
#include <string>

namespace tvtest {

class TTmux {
 public:
  // Starts command (run by sh) in a width x height pane, which stays open
  // after the command has ended.
  TTmux(const std::string& command, int width = 80, int height = 25);
  ~TTmux();
  TTmux(const TTmux&) = delete;
  TTmux& operator=(const TTmux&) = delete;

  static bool Available();
  // tmux key names, as send-keys takes them ("F1", "Escape", "M-x", "Tab").
  void Keys(const std::string& keys);
  // Literal text.
  void Text(const std::string& text);
  // A left click at the 0-based cell (x, y), as an SGR mouse report.
  void Click(int x, int y);
  void Resize(int width, int height);
  // The pane's text, one line per row.
  std::string Capture() const;
  // The background colour (0..15, or -1 for the default) of the first cell
  // of text on the pane, from the pane's colours; -2 when text is not shown.
  int BackgroundOf(const std::string& text) const;
  // Polls the pane until it contains (or, with present false, lacks) text.
  bool WaitFor(const std::string& text, bool present = true,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  std::string Run(const std::string& args) const;
  std::string Socket;
  std::string Config;
};

}  // namespace tvtest
