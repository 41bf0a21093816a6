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

#include "tv/term/backend.h"
#include "tv/term/ncurses/ncurses_backend.h"
#include "tv/term/ncurses/ncurses_terminfo_internal.h"

namespace {

using tv::term::TCell;

// Written between updates, split off again by the reader.
constexpr std::string_view kMark = "\x1b_mark\x1b\\";

struct TDraw {
  int X = 0, Y = 0;
  std::vector<TCell> Cells;
};

// One Flush: the runs drawn before it and the cursor.
struct TUpdate {
  std::vector<TDraw> Draws;
  int CursorX = 0, CursorY = 0;
  bool Visible = true;
};

// ASCII text as cells.
std::vector<TCell> Text(std::string_view s, std::uint8_t attr) {
  std::vector<TCell> cells;
  for (char c : s) cells.push_back(TCell{static_cast<char32_t>(c), attr});
  return cells;
}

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
                                     const std::vector<std::vector<TUpdate>>& backends,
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
        for (const TUpdate& u : updates) {
          for (const TDraw& d : u.Draws)
            backend.Draw(d.X, d.Y, d.Cells.data(), static_cast<int>(d.Cells.size()));
          backend.SetCursor(u.CursorX, u.CursorY, u.Visible, false);
          backend.Flush();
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

// Printable: escapes shown as \e, other controls as \xNN.
std::string Escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Enough of a terminal to replay what the backend sends: text with
// autowrap (at once, or at the next character with xenl), the moves it uses
// (tabs included), colours and attributes, inserted characters and lines,
// insert mode, erase, and cursor visibility. CJK ideographs take two cells,
// the second holding 0. Anything it does not know
// (modes, charsets, scroll regions) changes nothing here. A scroll would be a fault: it is counted.
class TModel {
 public:
  struct TShown {
    char32_t Ch = ' ';
    int Fg = -1, Bg = -1;
    bool Bold = false, Dim = false, Underline = false, Reverse = false;
    bool operator==(const TShown&) const = default;
    friend void PrintTo(const TShown& s, std::ostream* os) {
      *os << "U+" << std::hex << static_cast<unsigned>(s.Ch) << std::dec << " fg " << s.Fg << " bg "
          << s.Bg << (s.Bold ? " bold" : "") << (s.Dim ? " dim" : "")
          << (s.Underline ? " underline" : "") << (s.Reverse ? " reverse" : "");
    }
  };

  TModel(int cols, int rows, bool xenl = true)
      : Cols(cols), Rows(rows), Xenl(xenl), Cells(static_cast<std::size_t>(cols * rows)) {}

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = Escape(bytes, i + 1);
      } else if (c < 0x20 || c == 0x7f) {
        Control(c);
        ++i;
      } else {
        // UTF-8
        int len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < bytes.size(); ++k)
          cp =
              cp << 6 | (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3f);
        Print(cp);
        i += static_cast<std::size_t>(len);
      }
    }
  }

  TShown At(int x, int y) const { return Cells[Index(x, y)]; }
  int X = 0, Y = 0;
  bool CursorOn = true;
  int Scrolls = 0;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(Cols) +
           static_cast<std::size_t>(x);
  }
  void Print(char32_t cp) {
    if (Wrap) {
      Wrap = false;
      X = 0;
      Down();
    }
    const int width = cp >= 0x4E00 && cp <= 0x9FFF && X + 1 < Cols ? 2 : 1;
    if (Insert) InsertCells(width);
    for (int k = 0; k < width; ++k) {
      TShown& cell = Cells[Index(X + k, Y)];
      cell = Pen;
      cell.Ch = k == 0 ? cp : 0;
    }
    X += width - 1;
    if (X < Cols - 1) {
      ++X;
    } else if (Xenl) {
      Wrap = true;
    } else {
      X = 0;
      Down();
    }
  }
  void InsertCells(int n) {
    for (int k = Cols - 1; k >= X; --k) {
      TShown& cell = Cells[Index(k, Y)];
      if (k - n >= X) {
        cell = Cells[Index(k - n, Y)];
      } else {
        cell = Pen;
        cell.Ch = ' ';
      }
    }
  }
  void Down() {
    if (Y == Rows - 1)
      ++Scrolls;
    else
      ++Y;
  }
  void Control(unsigned char c) {
    switch (c) {
      case '\b':
        if (X > 0 && !Wrap) --X;
        Wrap = false;
        break;
      case '\r':
        X = 0;
        Wrap = false;
        break;
      case '\t':  // the stops every 8 columns a terminal starts with
        X = std::min((X / 8 + 1) * 8, Cols - 1);
        Wrap = false;
        break;
      case '\n':
        Down();
        Wrap = false;
        break;
      default:
        break;  // BEL, SO, SI, CAN
    }
  }
  std::size_t Escape(std::string_view b, std::size_t i) {
    if (i >= b.size()) return i;
    const char c = b[i];
    if (c == '[') return Csi(b, i + 1);
    if (c == '(' || c == ')') return i + 2;
    if (c == 'M') {
      if (Y == 0)
        ++Scrolls;
      else
        --Y;
      Wrap = false;
    }
    if (c == '_' || c == ']' || c == 'P') {  // strings, up to ST or BEL
      while (i < b.size() && b[i] != '\a' && !(b[i] == '\\' && b[i - 1] == '\x1b')) ++i;
    }
    return i + 1;
  }
  std::size_t Csi(std::string_view b, std::size_t i) {
    bool priv = false;
    std::vector<int> params;
    int n = -1;
    for (; i < b.size(); ++i) {
      const char c = b[i];
      if (c == '?' || c == '>' || c == '=') {
        priv = true;
      } else if (c >= '0' && c <= '9') {
        n = (n < 0 ? 0 : n * 10) + (c - '0');
      } else if (c == ';') {
        params.push_back(n);
        n = -1;
      } else {
        params.push_back(n);
        if (!priv) Final(c, params);
        if (priv && params.size() == 1 && params[0] == 25 && (c == 'h' || c == 'l'))
          CursorOn = c == 'h';
        return i + 1;
      }
    }
    return i;
  }
  void Final(char f, const std::vector<int>& p) {
    const auto arg = [&](std::size_t k, int def) { return k < p.size() && p[k] > 0 ? p[k] : def; };
    const int n = arg(0, 1);
    switch (f) {
      case 'H':
      case 'f':
        Y = std::min(arg(0, 1), Rows) - 1;
        X = std::min(arg(1, 1), Cols) - 1;
        break;
      case 'G':
        X = std::min(n, Cols) - 1;
        break;
      case 'd':
        Y = std::min(n, Rows) - 1;
        break;
      case 'A':
        Y = std::max(Y - n, 0);
        break;
      case 'B':
        Y = std::min(Y + n, Rows - 1);
        break;
      case 'C':
        X = std::min(X + n, Cols - 1);
        break;
      case 'D':
        X = std::max(X - n, 0);
        break;
      case '@':
        InsertCells(n);
        break;
      case 'L':
        for (int r = Rows - 1; r >= Y; --r) {
          for (int k = 0; k < Cols; ++k) {
            TShown& cell = Cells[Index(k, r)];
            if (r - n >= Y) {
              cell = Cells[Index(k, r - n)];
            } else {
              cell = TShown{};
            }
          }
        }
        X = 0;
        break;
      case 'h':
      case 'l':
        if (arg(0, 0) == 4) Insert = f == 'h';
        return;
      case 'm':
        Sgr(p);
        break;
      default:
        return;  // scroll regions, modes: nothing to show; no wrap either way
    }
    Wrap = false;
  }
  void Sgr(const std::vector<int>& p) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      const int c = p[k] < 0 ? 0 : p[k];
      if (c == 0) {
        Pen = TShown{};
      } else if (c == 1) {
        Pen.Bold = true;
      } else if (c == 2) {
        Pen.Dim = true;
      } else if (c == 4) {
        Pen.Underline = true;
      } else if (c == 7) {
        Pen.Reverse = true;
      } else if (c == 22) {
        Pen.Bold = Pen.Dim = false;
      } else if (c == 24) {
        Pen.Underline = false;
      } else if (c == 27) {
        Pen.Reverse = false;
      } else if ((c == 38 || c == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        (c == 38 ? Pen.Fg : Pen.Bg) = p[k + 2];
        k += 2;
      } else if (c >= 30 && c <= 37) {
        Pen.Fg = c - 30;
      } else if (c == 39) {
        Pen.Fg = -1;
      } else if (c >= 40 && c <= 47) {
        Pen.Bg = c - 40;
      } else if (c == 49) {
        Pen.Bg = -1;
      } else if (c >= 90 && c <= 97) {
        Pen.Fg = c - 90 + 8;
      } else if (c >= 100 && c <= 107) {
        Pen.Bg = c - 100 + 8;
      }
    }
  }

  int Cols, Rows;
  bool Xenl;
  std::vector<TShown> Cells;
  TShown Pen;
  bool Wrap = false, Insert = false;
};

bool KnownTerminal(const char* term) { return tv::term::detail::ProbeTerminal(term).Error.empty(); }

constexpr std::uint8_t kField = 0x1F;    // white on blue
constexpr std::uint8_t kOff = 0x78;      // dark grey on grey: a button that is off
constexpr std::uint8_t kOn = 0x20;       // black on green: the button on
constexpr std::uint8_t kSurface = 0x70;  // black on grey

// A line to type into, a button after it on the same row that turns on with
// the first character, as in a dialog.
std::vector<TUpdate> TypingInALine() {
  const TUpdate screen{{{0, 2, Text(std::string(40, ' '), kSurface)},
                        {2, 2, Text(std::string(20, ' '), kField)},
                        {26, 2, Text("  Hallo  ", kOff)}},
                       2,
                       2};
  const TUpdate a{{{2, 2, Text("a", kField)}, {26, 2, Text("  Hallo  ", kOn)}}, 3, 2};
  const TUpdate b{{{3, 2, Text("b", kField)}}, 4, 2};
  const TUpdate c{{{4, 2, Text("c", kField)}}, 5, 2};
  const TUpdate backspace{{{4, 2, Text(" ", kField)}}, 4, 2};
  return {screen, a, b, c, backspace};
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
  const TUpdate off{{{0, 1, Text(std::string(30, ' '), kSurface)}}, 0, 3, false};
  const TUpdate on{{{2, 1, Text(std::string(20, ' '), kField)}}, 0, 3, false};
  for (const char* term : {"xterm-256color", "xterm", "tmux-256color"}) {
    if (!KnownTerminal(term)) continue;
    SCOPED_TRACE(term);
    const auto pieces = RunBackends(term, 40, 6, {{off, on}});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_NE(pieces[1].find(std::string(20, ' ')), std::string::npos) << Escaped(pieces[1]);
  }
}

// Random updates of a small screen, of glyphs and colours chosen so that
// many cells share a background, a foreground or a glyph, and a cursor that
// moves and hides: after every update every cell is as drawn, colours
// included, the cursor is where it was put, and nothing scrolled. What each
// cell should be comes from a fresh backend that draws every glyph in every
// colour once. Widths of 30 and 33 columns: the last column is a tab stop
// of its own, or one of every 8; and a tty that expands tabs into blanks.
struct TRandomCase {
  const char* Term;
  int Cols;
  bool ExpandTabs;
};

void CheckRandomUpdates(const TRandomCase& c) {
  const int kCols = c.Cols, kRows = 8;
  const auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(kCols) +
           static_cast<std::size_t>(x);
  };
  const char32_t glyphs[] = {U' ', U'a', U'B', U'░', U'█', U'═', U'•'};
  const std::uint8_t attrs[] = {0x07, 0x70, 0x7F, 0x78, 0x1F, 0x1E, 0x20, 0x2F, 0x3F, 0x30, 0x0F};
  std::vector<TUpdate> palette(1);
  std::vector<std::vector<int>> where(std::size(glyphs), std::vector<int>(std::size(attrs)));
  int at = 0;
  for (std::size_t g = 0; g < std::size(glyphs); ++g) {
    for (std::size_t a = 0; a < std::size(attrs); ++a, ++at) {
      where[g][a] = at;
      palette[0].Draws.push_back({at % kCols, at / kCols, {TCell{glyphs[g], attrs[a]}}});
    }
  }
  ASSERT_LT(at, kCols * kRows);

  std::mt19937 rng(20240611);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<int> want(index(0, kRows), where[0][0]);  // palette index per cell
  std::vector<TUpdate> updates;
  std::vector<std::vector<int>> wanted;
  TUpdate first;
  for (int y = 0; y < kRows; ++y)
    first.Draws.push_back({0, y, std::vector<TCell>(kCols, TCell{' ', 0x07})});
  updates.push_back(first);
  wanted.push_back(want);
  for (int step = 0; step < 60; ++step) {
    TUpdate u;
    for (int runs = 1 + pick(5); runs > 0; --runs) {
      // Rows of one or a few glyphs in one or two colours, sometimes the
      // colours alone changing.
      const int y = pick(kRows), x = pick(kCols), len = 1 + pick(kCols - x);
      const std::size_t g = static_cast<std::size_t>(pick(static_cast<int>(std::size(glyphs))));
      const std::size_t a1 = static_cast<std::size_t>(pick(static_cast<int>(std::size(attrs))));
      const std::size_t a2 =
          pick(2) == 0 ? a1 : static_cast<std::size_t>(pick(static_cast<int>(std::size(attrs))));
      const bool keepGlyphs = pick(3) == 0;
      TDraw d{x, y, {}};
      for (int i = 0; i < len; ++i) {
        const std::size_t cell = index(x + i, y);
        if (cell == index(kCols - 1, kRows - 1)) break;  // see below
        const std::size_t a = i % 3 == 2 ? a2 : a1;
        std::size_t gi = g;
        if (keepGlyphs)
          gi = static_cast<std::size_t>(want[cell] / static_cast<int>(std::size(attrs)));
        want[cell] = where[gi][a];
        d.Cells.push_back(TCell{glyphs[gi], attrs[a]});
      }
      if (!d.Cells.empty()) u.Draws.push_back(d);
    }
    u.CursorX = pick(kCols);
    u.CursorY = pick(kRows);
    u.Visible = pick(4) != 0;
    updates.push_back(u);
    wanted.push_back(want);
  }

  // The bottom right cell is left out: where the terminal has no way to
  // write it without scrolling, the backend leaves it alone.
  const auto pieces = RunBackends(c.Term, kCols, kRows, {palette, updates}, c.ExpandTabs);
  ASSERT_EQ(pieces.size(), 2 + updates.size() + 1);
  TModel reference(kCols, kRows);
  reference.Feed(pieces[0]);
  TModel model(kCols, kRows);
  for (std::size_t u = 0; u < updates.size(); ++u) {
    model.Feed(pieces[2 + u]);
    SCOPED_TRACE("after update " + std::to_string(u) + ": " + Escaped(pieces[2 + u]));
    ASSERT_EQ(model.Scrolls, 0);
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kCols; ++x) {
        if (y == kRows - 1 && x == kCols - 1) continue;
        const int p = wanted[u][index(x, y)];
        ASSERT_EQ(model.At(x, y), reference.At(p % kCols, p / kCols)) << "at " << x << "," << y;
      }
    }
    if (updates[u].Visible) {
      EXPECT_EQ(model.X, updates[u].CursorX);
      EXPECT_EQ(model.Y, updates[u].CursorY);
    }
  }
}

TEST(NcursesOutput, UpdatesLeaveTheScreenAsDrawn) {
  for (const char* term :
       {"tmux-256color", "xterm-256color", "xterm", "screen", "linux", "vt100"}) {
    for (const int cols : {30, 33}) {
      if (!KnownTerminal(term)) continue;
      SCOPED_TRACE(std::string(term) + ", " + std::to_string(cols) + " columns");
      CheckRandomUpdates({term, cols, false});
    }
  }
  SCOPED_TRACE("tabs expanded by the tty");
  CheckRandomUpdates({"tmux-256color", 30, true});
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
      const TUpdate above{{{0, 1, Text("0123456789", kSurface)}}, 0, 0, false};
      const TUpdate last{{{0, 2, r.Row}}, 0, 0, false};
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
