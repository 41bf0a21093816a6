// SPDX-License-Identifier: MIT
// linkform: shows a form described in JSON on the terminal and prints what
// was filled in, for shell scripts.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "forms/form_builder.h"
#include "linkform/description.h"
#include "linkform/form.h"
#include "linkform/output.h"
#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/controls/history.h"
#include "tv/core/window.h"
#include "tv/term/default_backend.h"
#include "tv/term/printable.h"

#ifndef LINKFORM_VERSION
// Used when the build does not define a version.
#define LINKFORM_VERSION "0"
#endif

namespace {

constexpr int kOk = 0, kCancel = 1, kError = 255;

const char* const kUsage =
    "usage: linkform [--output json|shell|env] [--history-file FILE] [FILE]\n"
    "Shows the form FILE describes (standard input without FILE, or with -) on\n"
    "the terminal and prints what was filled in.\n"
    "\n"
    "  -o, --output MODE      json (the default): one object, the fields by name;\n"
    "                         shell: name='value' lines for eval;\n"
    "                         env: name=value, each ended by a NUL byte\n"
    "      --history-file F   keeps the text fields' history lists in F\n"
    "  -h, --help             this text\n"
    "  -V, --version          the version\n"
    "\n"
    "Exit status: 0 OK, 1 Cancel, 255 Esc or an error. See linkform(1).\n";

int Fail(const std::string& message) {
  // The message can carry pieces of the arguments or of the description, so it goes through
  // WritePrintable and not straight to the terminal. The return value lets callers report and
  // leave in one statement.
  std::fputs("linkform: ", stderr);
  tv::term::WritePrintable(stderr, message.c_str());
  std::fputc('\n', stderr);
  return kError;
}

// The history lists: "list<TAB>entry" lines, oldest first.
void LoadHistory(const std::string& file, const std::vector<std::string>& lists) {
  // A file that does not exist yet simply gives no lines.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The first tab ends the list's name, so an entry may contain tabs itself. Lines without a tab
    // are skipped.
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // The id is the index plus 1, the same numbering the form used when it filled lists. The form
    // must therefore be built before this runs.
    for (std::size_t i = 0; i < lists.size(); ++i)
      if (lists[i] == line.substr(0, tab))
        tv::HistoryAdd(static_cast<std::uint8_t>(i + 1), line.substr(tab + 1));
  }
}

// Keeps the lists of other forms sharing the file: only the lists this
// form has are replaced.
bool SaveHistory(const std::string& file, const std::vector<std::string>& lists) {
  // Everything to be written is gathered here first, because the file read and the file truncated
  // are the same. The inner block closes the reader before that.
  std::string kept;
  {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      if (tab == std::string::npos) continue;
      if (std::find(lists.begin(), lists.end(), line.substr(0, tab)) == lists.end())
        kept += line + "\n";
    }
  }
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const auto id = static_cast<std::uint8_t>(i + 1);
    for (int n = 0; n < tv::HistoryCount(id); ++n) {
      const std::string entry(tv::HistoryStr(id, n));
      // An entry with a line break would be read back as two lines, so it is left out.
      if (entry.find('\n') == std::string::npos) kept += lists[i] + "\t" + entry + "\n";
    }
  }
  std::ofstream out(file, std::ios::trunc);
  out << kept;
  // The flush pushes the buffered text out now, so that a failed write, like a failed open, shows
  // in the returned state.
  return static_cast<bool>(out.flush());
}

bool WriteAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    // One call may take less than it is offered. If 4 of 10 bytes go out, the next round starts at
    // byte 4 with 6 left.
    const ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Taking no bytes counts as a failure too; otherwise the loop could go round forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int Main(int argc, char** argv) {
  linkform::TOutput output = linkform::TOutput::Json;
  std::optional<std::string> file, historyFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as an option or a file. Nothing is returned when the arguments are used up.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return kOk;
    }
    if (a == "-V" || a == "--version") {
      std::printf("linkform %s\n", LINKFORM_VERSION);
      return kOk;
    }
    if (a == "-o" || a == "--output" || a.rfind("--output=", 0) == 0) {
      // The prefix "--output=" is 9 characters long, so "--output=json" leaves "json".
      const auto mode = a.rfind("--output=", 0) == 0 ? std::optional(a.substr(9)) : value();
      if (!mode) return Fail("--output needs json, shell or env");
      if (*mode == "json")
        output = linkform::TOutput::Json;
      else if (*mode == "shell")
        output = linkform::TOutput::Shell;
      else if (*mode == "env")
        output = linkform::TOutput::Env;
      else
        return Fail("unknown output \"" + *mode + "\" (json, shell or env)");
    } else if (a == "--history-file" || a.rfind("--history-file=", 0) == 0) {
      historyFile = a.rfind("--history-file=", 0) == 0 ? std::optional(a.substr(15)) : value();
      if (!historyFile || historyFile->empty()) return Fail("--history-file needs a file");
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option " + a + " (see linkform --help)");
    } else if (file) {
      return Fail("one description at a time (see linkform --help)");
    } else {
      file = a;
    }
  }

  // The description, read and checked whole before the terminal is touched.
  const bool fromStdin = !file || *file == "-";
  const std::string where = fromStdin ? "<stdin>" : *file;
  std::string text;
  if (fromStdin) {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(*file, std::ios::binary);
    if (!in) return Fail(where + ": " + std::strerror(errno));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  linkform::TDescription description;
  try {
    description = linkform::ParseDescription(text);
  } catch (const linkform::TDescriptionError& e) {
    return Fail(where + ":" + std::to_string(e.Line) + ":" + std::to_string(e.Column) + ": " +
                e.what());
  }

  // The form talks to the terminal, whatever standard input and output are:
  // $(linkform ...) captures only the result.
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0)
    return Fail(std::string("no terminal to show the form on: /dev/tty: ") + std::strerror(errno));
  // The original output and input are kept under numbers from 3 up, clear of the standard
  // descriptors, before dup2 puts the terminal in their place. They are close-on-exec, so a
  // program started meanwhile does not inherit them.
  const int result = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int input = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (result < 0 || input < 0 || dup2(tty, STDIN_FILENO) < 0 || dup2(tty, STDOUT_FILENO) < 0)
    return Fail(std::string("cannot use the terminal: ") + std::strerror(errno));
  // Descriptors 0 and 1 now refer to the terminal themselves.
  close(tty);

  std::uint16_t command = tv::cmCancel;
  std::vector<linkform::TValue> values;
  std::string failure;
  try {
    tv::TProgram::UseBackend(tv::term::DefaultBackend());
    // The first two null entries leave out the status line and the menu bar; just the desktop is
    // made. It has to exist before the form is run on it.
    auto app = std::make_unique<tv::TApplication>(
        tv::TProgInit{nullptr, nullptr, tv::TProgram::StandardInit().CreateDeskTop});
    // A form too tall for the screen tries again with its rows closer.
    std::unique_ptr<linkform::TForm> built;
    try {
      built = std::make_unique<linkform::TForm>(description);
    } catch (const tv::TFormError&) {
      // If this throws as well, the outer handler reports that the form does not fit.
      built = std::make_unique<linkform::TForm>(description, 0);
    }
    linkform::TForm& form = *built;
    if (historyFile) LoadHistory(*historyFile, form.Lists);
    tv::PDialog dialog = form.Dialog;
    // Takes the dialog over from the form, whose destructor then has nothing to delete.
    form.Dialog = nullptr;
    command = tv::TProgram::DeskTop->ExecView(dialog);
    // Must come before the delete, since the form reads the values out of the dialog's controls.
    values = form.Values();
    delete dialog;
    // The history file is left as it was unless the form ended with OK.
    if (historyFile && command == tv::cmOK && !SaveHistory(*historyFile, form.Lists))
      failure = *historyFile + ": the history was not saved";
    // Ends the application while 0 and 1 are still the terminal, so what it does on closing does
    // not reach the caller's output.
    app.reset();
  } catch (const tv::TFormError& e) {
    failure = where + ": the form does not fit: " + e.what();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  tv::TProgram::UseBackend(nullptr);
  // From here on standard output is the caller's again, and the result written below goes where
  // the script expects it.
  dup2(result, STDOUT_FILENO);
  dup2(input, STDIN_FILENO);
  close(result);
  close(input);
  // Reported only after the application has let go of the terminal. A history that could not be
  // saved also ends here, before any result is printed.
  if (!failure.empty()) return Fail(failure);

  if (command == linkform::cmFormCancel) return kCancel;
  // Esc arrives as cmCancel, which differs from the button's cmFormCancel, and so gives 255 where
  // the button gives 1.
  if (command != tv::cmOK) return kError;
  if (!WriteAll(STDOUT_FILENO, linkform::Write(values, output)))
    return Fail(std::string("cannot write the result: ") + std::strerror(errno));
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Catches what is thrown outside the inner handlers, such as running out of memory while
    // reading, and turns it into a message and status 255.
    return Main(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
