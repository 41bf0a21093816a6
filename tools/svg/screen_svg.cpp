// SPDX-License-Identifier: MIT
#include "tools/svg/screen_svg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "tv/term/unicode.h"

namespace tvsvg {

namespace {

constexpr std::array<const char*, 16> kColours = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

int Fg(const TSvgCell& c) { return c.Attr & 0x0F; }
int Bg(const TSvgCell& c) { return c.Attr >> 4; }

// Block elements are painted as rectangles, so they fill their cells
// exactly whatever font the reader has; the part of the cell as x, y, w, h
// in halves.
struct TBlock {
  char32_t Glyph;
  int X, Y, W, H;
};
constexpr std::array<TBlock, 5> kBlocks = {{{U'\u2588', 0, 0, 2, 2},
                                            {U'\u2580', 0, 0, 2, 1},
                                            {U'\u2584', 0, 1, 2, 1},
                                            {U'\u258C', 0, 0, 1, 2},
                                            {U'\u2590', 1, 0, 1, 2}}};

const TBlock* BlockOf(char32_t g) {
  for (const TBlock& b : kBlocks)
    if (b.Glyph == g) return &b;
  return nullptr;
}

// Box drawing of one kind of line, drawn as strokes so frames join across
// cells whatever the font: the line weight towards up, down, left and right
// (1 single, 2 double). Mixed glyphs are rare and left to the font.
struct TBox {
  char32_t Glyph;
  int U, D, L, R;
};
constexpr std::array<TBox, 17> kBoxes = {{{U'\u2500', 0, 0, 1, 1},
                                          {U'\u2502', 1, 1, 0, 0},
                                          {U'\u250C', 0, 1, 0, 1},
                                          {U'\u2510', 0, 1, 1, 0},
                                          {U'\u2514', 1, 0, 0, 1},
                                          {U'\u2518', 1, 0, 1, 0},
                                          {U'\u251C', 1, 1, 0, 1},
                                          {U'\u2524', 1, 1, 1, 0},
                                          {U'\u252C', 0, 1, 1, 1},
                                          {U'\u2534', 1, 0, 1, 1},
                                          {U'\u253C', 1, 1, 1, 1},
                                          {U'\u2550', 0, 0, 2, 2},
                                          {U'\u2551', 2, 2, 0, 0},
                                          {U'\u2554', 0, 2, 0, 2},
                                          {U'\u2557', 0, 2, 2, 0},
                                          {U'\u255A', 2, 0, 0, 2},
                                          {U'\u255D', 2, 0, 2, 0}}};

const TBox* BoxOf(char32_t g) {
  for (const TBox& b : kBoxes)
    if (b.Glyph == g) return &b;
  return nullptr;
}

bool Space(const TSvgCell& c) { return c.Glyph() == U' ' || c.Glyph() == U'\u00A0'; }
// A cell that puts no glyph into the text.
bool Blank(const TSvgCell& c) {
  return c.Width == 0 || Space(c) || BlockOf(c.Glyph()) || BoxOf(c.Glyph());
}

// Half-pixel coordinates put 1-pixel strokes on whole pixels.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, v == static_cast<int>(v) ? "%.0f" : "%.1f", v);
  return buf;
}

// The strokes of one box-drawing cell, appended to a path.
void AppendBox(std::string& d, const TBox& b, int x0, int y0, int cw, int ch) {
  // The centre lines sit on the middle pixel of the cell (rounded down).
  const int midX = x0 + cw / 2, midY = y0 + ch / 2;
  const double x1 = x0 + cw, y1 = y0 + ch, cx = midX + 0.5, cy = midY - 0.5;
  const double g = 2;  // half the distance between the two lines of a double one
  // Appended piece by piece: no temporary strings, and none that GCC 12
  // takes for an overlapping copy (-Wrestrict).
  auto line = [&](double ax, double ay, double bx, double by) {
    d.append("M").append(Num(ax)).append(" ").append(Num(ay));
    d.append(ay == by ? "H" : "V").append(Num(ay == by ? bx : by));
  };
  if (b.U == 2 || b.D == 2 || b.L == 2 || b.R == 2) {
    if (!b.U && !b.D) {
      line(x0, cy - g, x1, cy - g);
      line(x0, cy + g, x1, cy + g);
    } else if (!b.L && !b.R) {
      line(cx - g, y0, cx - g, y1);
      line(cx + g, y0, cx + g, y1);
    } else {
      // A corner: from the side edge to the turn, then to the top or bottom
      // edge; the outer line turns around the inner one.
      const double ex = b.L ? x0 : x1, ey = b.U ? y0 : y1;
      const double dx = b.R ? 1 : -1, dy = b.D ? 1 : -1;
      for (double k : {-1.0, 1.0}) {
        d.append("M").append(Num(ex)).append(" ").append(Num(cy + k * dy * g));
        d.append("H").append(Num(cx + k * dx * g)).append("V").append(Num(ey));
      }
    }
    return;
  }
  if (b.L || b.R) line(b.L ? x0 : cx, cy, b.R ? x1 : cx, cy);
  if (b.U || b.D) line(cx, b.U ? y0 : cy, cx, b.D ? y1 : cy);
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const tv::term::TUtf8Char c = tv::term::DecodeUtf8(text, i);
    i += c.Len;
    switch (c.Cp) {
      case U'&':
        out += "&amp;";
        break;
      case U'<':
        out += "&lt;";
        break;
      case U'>':
        out += "&gt;";
        break;
      default:
        // XML has no place for control characters.
        tv::term::AppendUtf8(out, c.Cp < 0x20 || !c.Valid ? U' ' : c.Cp);
    }
  }
}

void Rect(std::ostringstream& out, int x, int y, int w, int h, int colour) {
  out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h
      << "\" class=\"c" << colour << "\"/>\n";
}

}  // namespace

const char* ColourOf(int index) { return kColours[static_cast<std::size_t>(index & 0x0F)]; }

char32_t TSvgCell::Glyph() const {
  const tv::term::TUtf8Char c = tv::term::DecodeUtf8(Text, 0);
  return c.Valid && c.Len == Text.size() ? c.Cp : 0;
}

TSvgScreen FromHeadless(const tv::term::THeadlessBackend& term, tv::TRect area) {
  if (area.Empty()) area = tv::TRect(0, 0, term.Width(), term.Height());
  area.Intersect(tv::TRect(0, 0, term.Width(), term.Height()));
  TSvgScreen s;
  s.Width = area.B.X - area.A.X;
  s.Height = area.B.Y - area.A.Y;
  for (int y = area.A.Y; y < area.B.Y; ++y)
    for (int x = area.A.X; x < area.B.X; ++x) {
      const tv::term::TCell& c = term.At(x, y);
      char buf[4];
      TSvgCell cell;
      cell.Attr = static_cast<std::uint8_t>(c.Attr);
      if (c.IsTrail() && x > area.A.X) {
        cell.Text.clear();
        cell.Width = 0;
      } else if (!c.IsTrail() && !(c.IsWide() && x + 1 == area.B.X)) {
        cell.Text = tv::term::CellText(c, buf);
        cell.Width = c.IsWide() ? 2 : 1;
      }
      s.Cells.push_back(std::move(cell));
    }
  if (term.CursorVisible() && area.Contains({term.CursorX(), term.CursorY()})) {
    s.CursorX = term.CursorX() - area.A.X;
    s.CursorY = term.CursorY() - area.A.Y;
  }
  return s;
}

bool ParseDump(std::string_view dump, TSvgScreen& screen, std::string& error) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < dump.size();) {
    std::size_t end = dump.find('\n', at);
    if (end == std::string_view::npos) end = dump.size();
    lines.push_back(dump.substr(at, end - at));
    at = end + 1;
  }
  TSvgScreen s;
  char cursor[16] = {};
  int cx = -1, cy = -1;
  if (lines.empty() ||
      std::sscanf(std::string(lines[0]).c_str(), "size %dx%d cursor %15s", &s.Width, &s.Height,
                  cursor) != 3 ||
      s.Width <= 0 || s.Height <= 0 || s.Width > 1000 || s.Height > 1000) {
    error = "the first line is not \"size WxH  cursor ...\"";
    return false;
  }
  if (std::string(cursor) != "hidden" && std::sscanf(cursor, "%d,%d", &cx, &cy) != 2) {
    error = "the cursor is neither \"hidden\" nor \"X,Y\"";
    return false;
  }
  if (lines.size() < static_cast<std::size_t>(s.Height) + 1) {
    error = "fewer rows than the size says";
    return false;
  }
  // The legend: "L=0xNN" at the end of a line, after the grids or alone.
  std::map<char, std::uint8_t> legend;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::string_view l = lines[k];
    const std::size_t eq = l.rfind("=0x");
    unsigned value = 0;
    if (eq == std::string_view::npos || eq == 0 || l.size() != eq + 5) continue;
    if (std::sscanf(std::string(l.substr(eq + 3)).c_str(), "%2x", &value) != 1) continue;
    legend[l[eq - 1]] = static_cast<std::uint8_t>(value);
  }
  std::vector<TSvgCell> row;
  for (int y = 0; y < s.Height; ++y) {
    const std::string_view l = lines[static_cast<std::size_t>(y) + 1];
    const std::string where = "row " + std::to_string(y) + ": ";
    if (l.empty() || l[0] != '|') {
      error = where + "does not start with '|'";
      return false;
    }
    // The text grid: characters as the terminal lays them out, up to the
    // width; then the attribute grid, a letter for every cell.
    row.clear();
    std::size_t i = 1;
    while (static_cast<int>(row.size()) < s.Width) {
      if (i >= l.size() || !tv::term::DecodeUtf8(l, i).Valid) {
        error = where + "the text is shorter than the width or not UTF-8";
        return false;
      }
      const std::size_t next = tv::term::NextCluster(l, i);
      tv::term::ForEachGlyph(l.substr(i, next - i), [&](const tv::term::TGlyphPiece& g) {
        TSvgCell cell;
        cell.Text = std::string(l.substr(i + g.Begin, g.End - g.Begin));
        cell.Width = g.Width;
        row.push_back(std::move(cell));
        if (g.Width == 2) row.push_back(TSvgCell{"", 0x07, 0});
      });
      i = next;
    }
    if (static_cast<int>(row.size()) != s.Width) {
      error = where + "a wide character crosses the right edge";
      return false;
    }
    if (l.substr(i, 5) != "|   |" || l.size() < i + 5 + s.Width + 1 || l[i + 5 + s.Width] != '|') {
      error = where + "the attribute grid is missing or of the wrong width";
      return false;
    }
    for (int x = 0; x < s.Width; ++x) {
      const char letter = l[i + 5 + static_cast<std::size_t>(x)];
      const auto it = legend.find(letter);
      if (it == legend.end()) {
        error = where + "attribute letter '" + std::string(1, letter) + "' has no legend";
        return false;
      }
      TSvgCell& cell = row[static_cast<std::size_t>(x)];
      cell.Attr = it->second;
      s.Cells.push_back(std::move(cell));
    }
  }
  if (cx >= 0 && cx < s.Width && cy >= 0 && cy < s.Height) {
    s.CursorX = cx;
    s.CursorY = cy;
  }
  screen = std::move(s);
  return true;
}

std::string RenderSvg(const TSvgScreen& s, const TSvgOptions& o) {
  const int cw = o.CellWidth, ch = o.CellHeight;
  const int width = s.Width * cw, height = s.Height * ch;
  // The glyphs' baseline: box drawing spans the font's ascent and descent,
  // which this puts across the whole cell.
  const int baseline = (ch * 78 + 50) / 100;

  std::array<int, 16> bgCount{};
  std::array<bool, 16> used{}, stroked{};
  for (const TSvgCell& c : s.Cells) {
    ++bgCount[static_cast<std::size_t>(Bg(c))];
    used[static_cast<std::size_t>(Bg(c))] = true;
    if (BoxOf(c.Glyph()))
      stroked[static_cast<std::size_t>(Fg(c))] = true;
    else if (!Space(c) && c.Width > 0)
      used[static_cast<std::size_t>(Fg(c))] = true;
  }
  const bool cursor = o.ShowCursor && s.CursorX >= 0;
  if (cursor) used[static_cast<std::size_t>(Fg(s.At(s.CursorX, s.CursorY)))] = true;
  const int common =
      static_cast<int>(std::max_element(bgCount.begin(), bgCount.end()) - bgCount.begin());

  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height
      << "\" font-family=\"'DejaVu Sans Mono',Menlo,Consolas,monospace\" font-size=\"" << o.FontSize
      << "\" xml:space=\"preserve\">\n";
  if (!o.Title.empty()) {
    std::string t;
    AppendEscaped(t, o.Title);
    out << "<title>" << t << "</title>\n";
  }
  out << "<style>text{white-space:pre}path{fill:none;stroke-width:1;stroke-linecap:square}";
  for (int k = 0; k < 16; ++k)
    if (used[static_cast<std::size_t>(k)]) out << ".c" << k << "{fill:" << ColourOf(k) << "}";
  for (int k = 0; k < 16; ++k)
    if (stroked[static_cast<std::size_t>(k)]) out << ".s" << k << "{stroke:" << ColourOf(k) << "}";
  out << "</style>\n";

  // Backgrounds: the commonest colour once, then runs of the others; a run
  // that repeats on the next row grows downwards instead of starting anew.
  Rect(out, 0, 0, width, height, common);
  using TRun = std::tuple<int, int, int>;  // x, width, colour
  std::map<TRun, int> open;                // run -> first row
  for (int y = 0; y <= s.Height; ++y) {
    std::vector<TRun> runs;
    for (int x = 0; y < s.Height && x < s.Width;) {
      const int bg = Bg(s.At(x, y));
      int e = x + 1;
      while (e < s.Width && Bg(s.At(e, y)) == bg) ++e;
      if (bg != common) runs.emplace_back(x, e - x, bg);
      x = e;
    }
    for (auto it = open.begin(); it != open.end();) {
      if (std::find(runs.begin(), runs.end(), it->first) != runs.end()) {
        ++it;
        continue;
      }
      const auto [x, w, colour] = it->first;
      Rect(out, x * cw, it->second * ch, w * cw, (y - it->second) * ch, colour);
      it = open.erase(it);
    }
    for (const TRun& r : runs) open.emplace(r, y);
  }

  // Block elements, merged along the row.
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width;) {
      const TBlock* b = BlockOf(s.At(x, y).Glyph());
      if (b == nullptr) {
        ++x;
        continue;
      }
      const int fg = Fg(s.At(x, y));
      const int hw = cw / 2, hh = ch / 2;
      int e = x + 1;
      if (b->W == 2) {
        while (e < s.Width && BlockOf(s.At(e, y).Glyph()) == b && Fg(s.At(e, y)) == fg) ++e;
        Rect(out, x * cw, y * ch + b->Y * hh, (e - x) * cw,
             b->H == 2 ? ch
             : b->Y    ? ch - hh
                       : hh,
             fg);
      } else {
        Rect(out, x * cw + b->X * hw, y * ch, b->X ? cw - hw : hw, ch, fg);
      }
      x = e;
    }

  // Box drawing: one path per colour.
  std::map<int, std::string> paths;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x)
      if (const TBox* b = BoxOf(s.At(x, y).Glyph()))
        AppendBox(paths[Fg(s.At(x, y))], *b, x * cw, y * ch, cw, ch);
  for (const auto& [colour, d] : paths)
    out << "<path d=\"" << d << "\" class=\"s" << colour << "\"/>\n";

  // Text: runs of one foreground colour; blanks inside a run are kept, so a
  // row of words is one element. textLength holds each run to the grid. A
  // wide character is an element of its own, held to its two cells: fonts
  // seldom make it exactly that wide.
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width;) {
      const TSvgCell& first = s.At(x, y);
      if (Blank(first)) {
        ++x;
        continue;
      }
      const int fg = Fg(first);
      int e = x + 1, last = x;
      // Only plain blanks carry a run on: blocks and lines are no text.
      while (first.Width == 1 && e < s.Width &&
             (Space(s.At(e, y)) ||
              (!Blank(s.At(e, y)) && s.At(e, y).Width == 1 && Fg(s.At(e, y)) == fg))) {
        if (!Blank(s.At(e, y))) last = e;
        ++e;
      }
      std::string text;
      for (int k = x; k <= last; ++k) AppendEscaped(text, s.At(k, y).Text);
      const int cells = first.Width == 2 ? 2 : last - x + 1;
      out << "<text x=\"" << x * cw << "\" y=\"" << y * ch + baseline << "\" class=\"c" << fg
          << "\" textLength=\"" << cells * cw << "\""
          << (first.Width == 2 ? " lengthAdjust=\"spacingAndGlyphs\"" : "") << ">" << text
          << "</text>\n";
      x = x + cells;
    }

  if (cursor) {
    const int h = std::max(2, ch / 8);
    Rect(out, s.CursorX * cw, (s.CursorY + 1) * ch - h, cw, h, Fg(s.At(s.CursorX, s.CursorY)));
  }
  out << "</svg>\n";
  return out.str();
}

bool WriteSvgFiles(const std::string& dir, const std::vector<TSvgFile>& pictures,
                   const char* tool) {
  for (const TSvgFile& p : pictures) {
    const std::string path = dir + "/" + p.File;
    std::ofstream out(path, std::ios::binary);
    out << p.Svg;
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
      return false;
    }
    std::printf("%s\n", path.c_str());
  }
  return true;
}

}  // namespace tvsvg
