// SPDX-License-Identifier: MIT
// The real binary in a real terminal: a form filled in with keys, the
// result and the exit status as a script sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_tree.h"
#include "tests/support/tmux_term.h"
#include "tv/term/unicode.h"

namespace {

using tvtest::TTmuxTerm;

const char* const kForm = R"({
  "title": "Connect",
  "cancel": "~C~ancel",
  "fields": [
    {"kind": "text", "name": "host", "label": "~H~ost", "required": true},
    {"kind": "check", "name": "opts", "label": "~O~ptions", "items": ["Use a ~p~roxy", "~V~erbose"]},
    {"kind": "text", "name": "proxy", "label": "Pro~x~y", "required": true,
     "when": {"field": "opts", "ticked": [0]}},
    {"kind": "text", "name": "port", "label": "Po~r~t", "default": "8080", "required": true,
     "validator": {"range": [1, 65535]}}
  ]
})";

bool WaitForFile(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(path) || std::filesystem::file_size(path) == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The form run by a script that keeps its output and exit status.
struct TRun {
  // env: assignments for the program's environment ("LC_ALL=C").
  explicit TRun(const std::string& options = "--output shell", const std::string& env = "")
      : Tmux("while [ ! -e \"$D/ready\" ]; do sleep 0.05; done; run env " + env + " " +
                 tvtest::ShellQuote(LINKFORM_BINARY) + " " + options +
                 " \"$D/form.json\" > \"$D/out\"; echo $? > \"$D/rc\"",
             80, 24) {
    std::ofstream(Tmux.Dir() + "/form.json") << kForm;
    std::ofstream(Tmux.Dir() + "/ready").close();
    EXPECT_TRUE(Tmux.WaitFor("Host")) << Tmux.Capture();
  }
  // The exit status, once the program has ended.
  std::string Status() {
    EXPECT_TRUE(WaitForFile(Tmux.Dir() + "/rc")) << Tmux.Capture();
    return Tmux.File("rc");
  }
  TTmuxTerm Tmux;
};

TEST(LinkformTerminal, AFilledFormPrintsItsValuesForEval) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TRun run;
  // OK waits for the required host: Enter does nothing yet.
  run.Tmux.Keys("Enter");
  run.Tmux.Text("example.org");
  run.Tmux.Keys("Tab");
  run.Tmux.Keys("Space");  // ticks "Use a proxy", which enables the proxy line
  run.Tmux.Keys("Tab");
  run.Tmux.Text("p'x $(y)");
  run.Tmux.Keys("Enter");
  EXPECT_EQ(run.Status(), "0\n");
  EXPECT_EQ(run.Tmux.File("out"),
            "host='example.org'\nopts='Use a proxy'\nproxy='p'\\''x $(y)'\nport='8080'\n"
            "LINKFORM_DISABLED=''\n");
  // The terminal is as it was: the main screen, the cursor shown.
  EXPECT_EQ(run.Tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(run.Tmux.Format("#{cursor_flag}"), "1");
}

// The check box clicked with the mouse, in the C locale and on a terminal
// without colours: the same form, the same answer.
TEST(LinkformTerminal, TheMouseTheCLocaleAndAMonochromeTerminal) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* env : {"LC_ALL=C", "TERM=xterm-mono"}) {
    SCOPED_TRACE(env);
    TRun run("--output shell", env);
    run.Tmux.Text("h");
    const std::string screen = run.Tmux.Capture();
    // The row and column of the box's item, from the pane's text.
    int row = 0;
    std::size_t from = 0;
    for (std::size_t at = screen.find('\n'); at != std::string::npos;
         from = at + 1, at = screen.find('\n', from), ++row) {
      const std::string line = screen.substr(from, at - from);
      const auto item = line.find("Use a proxy");
      if (item == std::string::npos) continue;
      run.Tmux.Click(static_cast<int>(tv::term::TextWidth(line.substr(0, item))), row);
      break;
    }
    ASSERT_TRUE(run.Tmux.WaitFor("[X] Use a proxy")) << run.Tmux.Capture();
    run.Tmux.Keys("Tab");  // from the box to the proxy line, now enabled
    run.Tmux.Text("px");
    run.Tmux.Keys("Enter");
    EXPECT_EQ(run.Status(), "0\n");
    EXPECT_EQ(run.Tmux.File("out"),
              "host='h'\nopts='Use a proxy'\nproxy='px'\nport='8080'\nLINKFORM_DISABLED=''\n");
  }
}

TEST(LinkformTerminal, ADisabledFieldIsMarkedInJson) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  TRun run("");
  run.Tmux.Text("h");
  run.Tmux.Keys("Enter");  // the proxy line is disabled: its requirement lapses
  EXPECT_EQ(run.Status(), "0\n");
  EXPECT_EQ(run.Tmux.File("out"),
            "{\n  \"host\": \"h\",\n  \"opts\": [],\n"
            "  \"proxy\": {\n    \"value\": \"\",\n    \"disabled\": true\n  },\n"
            "  \"port\": \"8080\"\n}\n");
}

TEST(LinkformTerminal, CancelAndEscEndWithTheirStatusAndPrintNothing) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    const char* Key;
    const char* Status;
  } cases[] = {{"M-c", "1\n"}, {"Escape", "255\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    TRun run;
    run.Tmux.Text("typed");
    run.Tmux.Keys(c.Key);
    EXPECT_EQ(run.Status(), c.Status);
    EXPECT_EQ(run.Tmux.File("out"), "");
  }
}

// A bad description is refused before the terminal is opened: without one
// at all (setsid), the fault told is the description's.
TEST(LinkformTerminal, ABadDescriptionNeverOpensTheTerminal) {
  tvtest::TTempTree dir;
  std::ofstream(dir.Path("bad.json"))
      << "{\"fields\": [\n {\"kind\": \"dial\", \"name\": \"a\"}\n]}";
  const std::string command = "cd '" + dir.Path("") + "' && setsid -w " +
                              tvtest::ShellQuote(LINKFORM_BINARY) +
                              " bad.json < /dev/null > out 2> err";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  std::ifstream err(dir.Path("err")), out(dir.Path("out"));
  const std::string e((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  const std::string o((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(e,
            "linkform: bad.json:2:3: unknown field kind \"dial\" (text, check, radio, list, "
            "memo, static)\n");
  EXPECT_EQ(o, "");
  // And a good one, with no terminal to show it on, says so.
  std::ofstream(dir.Path("good.json")) << "{\"fields\": []}";
  const std::string good = "cd '" + dir.Path("") + "' && setsid -w " +
                           tvtest::ShellQuote(LINKFORM_BINARY) + " good.json < /dev/null 2> err";
  const int s2 = std::system(good.c_str());
  EXPECT_EQ(WEXITSTATUS(s2), 255);
  std::ifstream err2(dir.Path("err"));
  const std::string e2((std::istreambuf_iterator<char>(err2)), std::istreambuf_iterator<char>());
  EXPECT_NE(e2.find("no terminal to show the form on"), std::string::npos) << e2;
}

}  // namespace
