// SPDX-License-Identifier: MIT
// What the tests of the output share: updates as runs drawn and a cursor,
// enough of a terminal to replay what is sent, and the random updates that
// must leave its screen as drawn, whoever turns them into bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tv/term/cell.h"

namespace tv::term::testing {

struct TDraw {
  int X = 0, Y = 0;
  std::vector<TCell> Cells;
};

// One update: the runs drawn before it and the cursor.
struct TFrame {
  std::vector<TDraw> Draws;
  int CursorX = 0, CursorY = 0;
  bool Visible = true;
};

// ASCII text as cells.
inline std::vector<TCell> Text(std::string_view s, std::uint8_t attr) {
  std::vector<TCell> cells;
  for (char c : s) cells.push_back(TCell{static_cast<char32_t>(c), attr});
  return cells;
}

// Printable: escapes shown as \e, other controls as \xNN.
inline std::string Escaped(std::string_view s) {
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
      if (c == '?' || c == '>' || c == '=' || (c >= 0x20 && c <= 0x2f)) {
        // A private mode, or an intermediate (the cursor's shape): nothing
        // the screen shows.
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

constexpr std::uint8_t kField = 0x1F;    // white on blue
constexpr std::uint8_t kOff = 0x78;      // dark grey on grey: a button that is off
constexpr std::uint8_t kOn = 0x20;       // black on green: the button on
constexpr std::uint8_t kSurface = 0x70;  // black on grey

// A line to type into, a button after it on the same row that turns on with
// the first character, as in a dialog.
inline std::vector<TFrame> TypingInALine() {
  const TFrame screen{{{0, 2, Text(std::string(40, ' '), kSurface)},
                       {2, 2, Text(std::string(20, ' '), kField)},
                       {26, 2, Text("  Hallo  ", kOff)}},
                      2,
                      2};
  const TFrame a{{{2, 2, Text("a", kField)}, {26, 2, Text("  Hallo  ", kOn)}}, 3, 2};
  const TFrame b{{{3, 2, Text("b", kField)}}, 4, 2};
  const TFrame c{{{4, 2, Text("c", kField)}}, 5, 2};
  const TFrame backspace{{{4, 2, Text(" ", kField)}}, 4, 2};
  return {screen, a, b, c, backspace};
}

// Turns lists of updates into what a terminal of cols x rows with TERM=term
// got: per list, its first update (with whatever starts the terminal), one
// piece per further update, then what it got on leaving. expandTabs: the
// tty turns tabs into blanks.
using TRunner = std::function<std::vector<std::string>(
    const char* term, int cols, int rows, const std::vector<std::vector<TFrame>>& lists,
    bool expandTabs)>;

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

inline void CheckRandomUpdates(const TRandomCase& c, const TRunner& run) {
  const int kCols = c.Cols, kRows = 8;
  const auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(kCols) +
           static_cast<std::size_t>(x);
  };
  const char32_t glyphs[] = {U' ', U'a', U'B', U'░', U'█', U'═', U'•'};
  const std::uint8_t attrs[] = {0x07, 0x70, 0x7F, 0x78, 0x1F, 0x1E, 0x20, 0x2F, 0x3F, 0x30, 0x0F};
  std::vector<TFrame> palette(1);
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
  std::vector<TFrame> updates;
  std::vector<std::vector<int>> wanted;
  TFrame first;
  for (int y = 0; y < kRows; ++y)
    first.Draws.push_back({0, y, std::vector<TCell>(kCols, TCell{' ', 0x07})});
  updates.push_back(first);
  wanted.push_back(want);
  for (int step = 0; step < 60; ++step) {
    TFrame u;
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
  const auto pieces = run(c.Term, kCols, kRows, {palette, updates}, c.ExpandTabs);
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

}  // namespace tv::term::testing
