// SPDX-License-Identifier: MIT
// What the ncurses backend sends, read from a pty: the bytes of an update,
// and that a screen built up update by update looks as drawn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "output_model.h"
#include "test_screen.h"
#include "tv/term/backend.h"
#include "tv/term/ncurses/ncurses_backend.h"
#include "tv/term/ncurses/ncurses_terminfo_internal.h"

namespace {

using tv::term::TCell;
using namespace tv::term::testing;

bool KnownTerminal(const char* term) { return tv::term::detail::ProbeTerminal(term).Error.empty(); }

// Written between updates, split off again by the reader.
constexpr std::string_view kMark = "\x1b_mark\x1b\\";

void WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = write(fd, s.data(), s.size());
    if (n <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Runs each list of updates through its own backend, one after the other, on
// a pty of cols x rows with TERM=term, and returns what the terminal got
// between the marks: per backend, its start and first update, then one piece
// per further update, then what it sent on leaving. expandTabs: the tty
// turns tabs into blanks.
std::vector<std::string> RunBackends(const char* term, int cols, int rows,
                                     const std::vector<std::vector<TFrame>>& backends,
                                     bool expandTabs = false) {
  std::size_t marks = 0;
  for (const auto& updates : backends) marks += updates.size() + 1;
  int done[2];
  if (pipe(done) != 0) return {};
  struct winsize ws = {};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return {};
  if (pid == 0) {
    close(done[1]);
    setenv("TERM", term, 1);
    // The output of a UTF-8 locale; what others get is tested in tmux.
    setenv("LC_ALL", "C.UTF-8", 1);
    if (expandTabs) {
      struct termios tty;
      if (tcgetattr(STDOUT_FILENO, &tty) == 0) {
        tty.c_oflag = (tty.c_oflag & ~static_cast<tcflag_t>(TABDLY)) | OPOST | TAB3;
        tcsetattr(STDOUT_FILENO, TCSANOW, &tty);
      }
    }
    try {
      for (const auto& updates : backends) {
        tv::term::TNcursesBackend backend;
        TTestScreen screen(cols, rows);
        for (const TFrame& u : updates) {
          for (const TDraw& d : u.Draws) screen.Put(d.X, d.Y, d.Cells);
          screen.SetCursor(
              {u.CursorX, u.CursorY,
               u.Visible ? tv::term::TCursorShape::Normal : tv::term::TCursorShape::Hidden});
          if (backend.Update(screen.Make())) screen.Sent();
          WriteAll(STDOUT_FILENO, kMark);
        }
        backend.Restore();
        WriteAll(STDOUT_FILENO, kMark);
      }
    } catch (const std::exception& e) {
      WriteAll(STDOUT_FILENO, std::string("\x1b_error: ") + e.what() + "\x1b\\");
    }
    char c;
    [[maybe_unused]] const ssize_t r = read(done[0], &c, 1);  // until everything is read
    _exit(0);
  }
  close(done[0]);
  std::string all;
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (pieces.size() < marks) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) break;  // generous: the machine may be busy
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<std::size_t>(n));
    if (all.find("\x1b_error") != std::string::npos) {
      ADD_FAILURE() << "the backend failed: " << all.substr(all.find("\x1b_error"));
      break;
    }
    for (std::size_t at; (at = all.find(kMark, from)) != std::string::npos;) {
      pieces.push_back(all.substr(from, at - from));
      from = at + kMark.size();
    }
  }
  close(done[1]);
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(pieces.size(), marks) << "got only: " << all;
  return pieces;
}

TEST(NcursesOutput, TheUpdateEndsWhereTheNextKeyWrites) {
  // After "a" (which also turns the button on) the pen rests at the cursor
  // in the line's colours: "b" and "c" are their character alone, and
  // Backspace a blank and one step back.
  for (const char* term : {"tmux-256color", "xterm-256color", "xterm", "screen", "linux"}) {
    if (!KnownTerminal(term)) continue;
    SCOPED_TRACE(term);
    const auto pieces = RunBackends(term, 40, 6, {TypingInALine()});
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(Escaped(pieces[2]), "b");
    EXPECT_EQ(Escaped(pieces[3]), "c");
    EXPECT_EQ(Escaped(pieces[4]), "\\x08 \\x08");
    // The update of "a" sends its character last.
    EXPECT_EQ(pieces[1].back(), 'a') << Escaped(pieces[1]);
  }
}

TEST(NcursesOutput, ARunOfBlanksGoesOutInFullWhereverTheEntryDeclaresARepeat) {
  // Many terminals that call themselves xterm lack the repeat xterm's entry
  // declares, and would show one blank of a field switched on.
  const TFrame off{{{0, 1, Text(std::string(30, ' '), kSurface)}}, 0, 3, false};
  const TFrame on{{{2, 1, Text(std::string(20, ' '), kField)}}, 0, 3, false};
  for (const char* term : {"xterm-256color", "xterm", "tmux-256color"}) {
    if (!KnownTerminal(term)) continue;
    SCOPED_TRACE(term);
    const auto pieces = RunBackends(term, 40, 6, {{off, on}});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_NE(pieces[1].find(std::string(20, ' ')), std::string::npos) << Escaped(pieces[1]);
  }
}

TEST(NcursesOutput, UpdatesLeaveTheScreenAsDrawn) {
  for (const char* term :
       {"tmux-256color", "xterm-256color", "xterm", "screen", "linux", "vt100"}) {
    for (const int cols : {30, 33}) {
      if (!KnownTerminal(term)) continue;
      SCOPED_TRACE(std::string(term) + ", " + std::to_string(cols) + " columns");
      CheckRandomUpdates({term, cols, false}, RunBackends);
    }
  }
  SCOPED_TRACE("tabs expanded by the tty");
  CheckRandomUpdates({"tmux-256color", 30, true}, RunBackends);
}

// Leaving gives the keypad back (rmkx), switches the mouse and paste modes
// off and leaves the full screen, whatever was drawn.
TEST(NcursesOutput, TheWayOutGivesTheKeypadAndTheModesBack) {
  const struct {
    const char* Term;
    const char* Keypad;  // the entry's rmkx
  } terms[] = {{"xterm-256color", "\x1b[?1l\x1b>"}, {"tmux-256color", "\x1b[?1l\x1b>"}};
  for (const auto& t : terms) {
    if (!KnownTerminal(t.Term)) continue;
    SCOPED_TRACE(t.Term);
    const TFrame frame{{{0, 0, Text("x", kField)}}, 0, 0, true};
    const auto pieces = RunBackends(t.Term, 20, 4, {{frame}});
    ASSERT_EQ(pieces.size(), 2u);
    const std::string& leave = pieces[1];
    for (const std::string_view part :
         {std::string_view(t.Keypad), std::string_view("\x1b[?1000l"),
          std::string_view("\x1b[?1006l"), std::string_view("\x1b[?2004l"),
          std::string_view("\x1b[?1049l")})
      EXPECT_NE(leave.find(part), std::string::npos) << Escaped(part) << " in " << Escaped(leave);
  }
}

// Terminal types made for the bottom right cell: the ansi entry (automatic
// margins, no xenl) with one way to insert each, or none, compiled into a
// folder of their own that TERMINFO names while the fixture lives.
class BottomRightCell : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/linkctl-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
    const std::string source = Dir + "/corner.src";
    FILE* f = std::fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "corner-ich1|inserts one character,\n\tich1=\\E[@, ich@, il1@, il@, use=ansi,\n"
        "corner-ich|inserts a count of characters,\n\til1@, il@, use=ansi,\n"
        "corner-smir|has an insert mode,\n"
        "\tsmir=\\E[4h, rmir=\\E[4l, ich@, il1@, il@, use=ansi,\n"
        "corner-il1|inserts a line,\n\tich@, il@, use=ansi,\n"
        "corner-none|cannot insert,\n\tich@, il1@, il@, use=ansi,\n",
        f);
    std::fclose(f);
    const std::string tic = "tic -x -o '" + Dir + "' '" + source + "' 2>/dev/null";
    if (std::system(tic.c_str()) != 0) GTEST_SKIP() << "tic cannot make the terminal types";
    setenv("TERMINFO", Dir.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TERMINFO");
    if (!Dir.empty()) std::system(("rm -rf '" + Dir + "'").c_str());
  }
  std::string Dir;
};

TEST_F(BottomRightCell, IsPushedIntoPlaceByWhatTheTerminalCanInsert) {
  constexpr int kCols = 10, kRows = 3;
  const struct {
    const char* Term;
    // The sequence that must be sent before a character of one cell and of
    // two; null: the cell stays unsent.
    const char* Inserts;
    const char* InsertsTwo;
  } terms[] = {{"corner-ich1", "\x1b[@", "\x1b[@\x1b[@"},
               {"corner-ich", "\x1b[1@", "\x1b[2@"},
               {"corner-smir", "\x1b[4h", "\x1b[4h"},
               {"corner-il1", "\x1b[L", "\x1b[L"},
               {"corner-none", nullptr, nullptr}};
  const auto wide = [](char32_t c, std::uint32_t half) {
    TCell cell{c, kField};
    cell.Glyph = c | half;
    return cell;
  };
  // The last row: narrow characters; a wide one in the corner; a wide one
  // just before the corner. What the row above shows must survive.
  const struct {
    const char* Name;
    std::vector<TCell> Row;
  } rows[] = {
      {"narrow", Text("abcdefghij", kField)},
      {"wide corner",
       [&] {
         auto r = Text("abcdefgh", kField);
         r.push_back(wide(U'東', TCell::Wide));
         r.push_back(wide(U'東', TCell::Trail));
         return r;
       }()},
      {"wide before",
       [&] {
         auto r = Text("abcdefg", kField);
         r.push_back(wide(U'東', TCell::Wide));
         r.push_back(wide(U'東', TCell::Trail));
         r.push_back(TCell{U'j', kField});
         return r;
       }()},
  };
  for (const auto& t : terms) {
    if (!KnownTerminal(t.Term)) GTEST_SKIP() << t.Term << " was not made";
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(t.Term) + ", " + r.Name);
      const TFrame above{{{0, 1, Text("0123456789", kSurface)}}, 0, 0, false};
      const TFrame last{{{0, 2, r.Row}}, 0, 0, false};
      const auto pieces = RunBackends(t.Term, kCols, kRows, {{above, last}});
      ASSERT_EQ(pieces.size(), 3u);
      TModel model(kCols, kRows, false);
      model.Feed(pieces[0]);
      model.Feed(pieces[1]);
      EXPECT_EQ(model.Scrolls, 0) << Escaped(pieces[1]);
      // What the terminal shows, a cell at a time: the ideograph's second
      // cell holds 0.
      std::u32string shown, above_;
      for (int x = 0; x < kCols; ++x) {
        shown += model.At(x, 2).Ch;
        above_ += model.At(x, 1).Ch;
      }
      std::u32string want;
      for (const TCell& c : r.Row)
        want += c.IsTrail() ? U'\0' : static_cast<char32_t>(c.Glyph & TCell::CodeMask);
      EXPECT_EQ(above_, U"0123456789") << Escaped(pieces[1]);
      if (t.Inserts != nullptr) {
        EXPECT_EQ(shown, want) << Escaped(pieces[1]);
        const bool twoBefore = r.Row[kCols - 2].IsTrail() && !r.Row[kCols - 1].IsTrail();
        EXPECT_NE(pieces[1].find(twoBefore ? t.InsertsTwo : t.Inserts), std::string::npos)
            << Escaped(pieces[1]);
        EXPECT_EQ(model.At(kCols - 1, 2).Bg, 4) << "in the colours drawn";
      } else {
        // As before: all but the corner's character, which is never sent.
        EXPECT_EQ(shown.substr(0, 8), want.substr(0, 8)) << Escaped(pieces[1]);
        EXPECT_EQ(shown.back(), U' ') << Escaped(pieces[1]);
      }
    }
  }
}

// A terminal larger than any screen is refused before anything is sent to
// it, with its size and the limit.
TEST(NcursesSize, ATerminalBeyondTheLimitsIsRefusedUntouched) {
  struct winsize ws = {};
  ws.ws_col = 65535;
  ws.ws_row = 300;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    std::string said = "taken";
    try {
      tv::term::TNcursesBackend backend;
    } catch (const tv::term::TTermError& e) {
      said = e.what();
    }
    WriteAll(STDOUT_FILENO, "<" + said + ">");
    _exit(0);
  }
  std::string all;
  for (;;) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) break;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<std::size_t>(n));
    if (all.find('>') != std::string::npos) break;
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(all,
            "<the terminal is 65535x300 cells, more than a screen can have (at most 65535 "
            "columns, 65535 rows and 16777216 cells)>");
}

}  // namespace
