// SPDX-License-Identifier: MIT
#include "tv/term/term_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "tv/term/unicode.h"

namespace tv::term {
namespace {

// ESC [ a ; b final, without printf; a number below 0 is left out (for a
// count, one is the default).
void AppendCsi(std::string& out, int a, int b, char final) {
  char buf[32];
  char* p = buf;
  *p++ = '\x1b';
  *p++ = '[';
  if (a >= 0) p = std::to_chars(p, p + 11, a).ptr;
  if (b >= 0) {
    *p++ = ';';
    p = std::to_chars(p, p + 11, b).ptr;
  }
  *p++ = final;
  out.append(buf, static_cast<std::size_t>(p - buf));
}

int Digits(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

// ESC [ n C and the like, ESC [ C for one cell: its length, and the
// sequence at the end of out.
int RelativeLen(int n) { return n == 1 ? 3 : 3 + Digits(n); }
void AppendRelative(std::string& out, int n, char final) {
  AppendCsi(out, n == 1 ? -1 : n, -1, final);
}

// Shown for a character the terminal cannot show, once for each of its cells.
constexpr char kPlaceholder = '?';

// The standard colour numbers of the classic colours 0..7 (classic blue is
// 1, the standard one 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TTermCaps StandardCaps() {
  TTermCaps c;
  c.ColumnMove = c.RowMove = c.RelativeMoves = c.ReverseIndex = true;
  c.LineFeed = c.Tabs = c.CarriageReturn = true;
  c.Back = "\b";
  c.StandardLooks = true;
  for (int a = 0; a < 256; ++a) {
    const int fg = a & 0x0F, bg = a >> 4;
    TAttrLook& look = c.Looks[static_cast<std::size_t>(a)];
    look.Fg = std::to_string(fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]);
    look.Bg = std::to_string(bg < 8 ? 40 + kAnsi[bg] : 100 + kAnsi[bg - 8]);
    c.Full[static_cast<std::size_t>(a)] = "\x1b[0;" + look.Fg + ';' + look.Bg + 'm';
  }
  // DECTCEM leaves the shape alone; DECSCUSR 1 is a blinking block, 3 a
  // blinking underline.
  c.Hide = "\x1b[?25l";
  c.ShowNormal = "\x1b[3 q\x1b[?25h";
  c.ShowBlock = "\x1b[1 q\x1b[?25h";
  c.ShowAgain = "\x1b[?25h";
  // No synchronized frames: the page hands each update to its emulator in
  // one write, which the emulator parses whole before it draws again, so
  // it never shows half an update; the frame would cost 16 bytes a key.
  return c;
}

TTermWriter::TTermWriter(TTermCaps caps, int cols, int rows)
    : C(std::move(caps)), Cols(cols), Rows(rows) {
  // Ids as the first attribute with the same parameters, found among the
  // few different ones. Only short forms are combined.
  int fgFirst[256], bgFirst[256];
  int fgCount = 0, bgCount = 0;
  for (std::size_t a = 0; a < 256; ++a) {
    const TAttrLook& look = C.Looks[a];
    if (look.Fg.size() > 16 || look.Bg.size() > 16) C.StandardLooks = false;
    int i = 0;
    while (i < fgCount && C.Looks[static_cast<std::size_t>(fgFirst[i])].Fg != look.Fg) ++i;
    if (i == fgCount) fgFirst[fgCount++] = static_cast<int>(a);
    FgId[a] = static_cast<std::uint8_t>(fgFirst[i]);
    i = 0;
    while (i < bgCount && C.Looks[static_cast<std::size_t>(bgFirst[i])].Bg != look.Bg) ++i;
    if (i == bgCount) bgFirst[bgCount++] = static_cast<int>(a);
    BgId[a] = static_cast<std::uint8_t>(bgFirst[i]);
  }
}

void TTermWriter::Resize(int cols, int rows) {
  Cols = cols;
  Rows = rows;
  Forget();
}

void TTermWriter::Forget() {
  OutX = OutY = OutAttr = AcsOn = -1;
  Shape.reset();
}

// What the terminal shows at (x, y) while the update is written; only where
// that is known.
const TCell& TTermWriter::Showing(int x, int y) const {
  for (const TRun& w : Written)
    if (w.Y == y && x >= w.X0 && x < w.X1) return Want(x, y);
  return U->Shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(U->Width) +
                  static_cast<std::size_t>(x)];
}

// What writing the cells [from, to) of row y again costs in the pen's attr,
// or limit (at least) when it would not show the same or is not worth
// working out: a cell of another colour, a wide character cut by either
// end, output in another character set than UTF-8.
int TTermWriter::RewriteLen(int y, int from, int to, int attr, int limit) const {
  int bytes = 0;
  for (int i = from; i < to && bytes < limit; ++i) {
    const TCell& c = Showing(i, y);
    char buf[4];
    if (c.Glyph >= 0x20 && c.Glyph < 0x7F)  // printable ASCII: one byte, when the colour fits
      bytes = c.Attr != attr || !C.Utf8 ? limit : bytes + 1;
    else if (!C.Utf8 || c.Attr != attr || (c.IsTrail() && i == from) || (c.IsWide() && i + 1 >= to))
      bytes = limit;
    else if (!c.IsTrail())
      bytes += static_cast<int>(CellText(c, buf).size());
  }
  return bytes;
}

// The shortest way from (fromX, fromY) to (x, y), the pen writing in attr:
// the absolute move, or a row part (absolute or relative) and a column part
// (absolute, relative, backspaces, or the cells in between written again
// where they show the same). Returns its length; appends it to out unless
// that is null. A position below 0 is not known, or at the right margin
// waiting to wrap: then only the absolute move will do.
int TTermWriter::Move(int fromX, int fromY, int attr, int x, int y, std::string* out) const {
  if (x == fromX && y == fromY) return 0;
  if (C.Goto) {
    const std::string cup = C.Goto(x, y);
    if (out != nullptr) *out += cup;
    return static_cast<int>(cup.size());
  }
  constexpr int kFar = 1 << 20;
  int best = 4 + Digits(y + 1) + Digits(x + 1);
  enum { kStay, kRow, kUp, kDown, kReverse, kNewlines } v = kStay;
  bool absolute = true;
  if (fromX >= 0 && fromY >= 0) {
    int vLen = 0, hLen = 0;
    if (y != fromY) {
      const int n = std::abs(y - fromY);
      vLen = kFar;
      if (C.RowMove) {
        vLen = 3 + Digits(y + 1);
        v = kRow;
      }
      if (C.RelativeMoves && RelativeLen(n) < vLen) {
        vLen = RelativeLen(n);
        v = y < fromY ? kUp : kDown;
      }
      if (y == fromY - 1 && C.ReverseIndex && 2 < vLen) {
        vLen = 2;
        v = kReverse;
      }
      // Never from the last row, where a newline scrolls.
      if (y > fromY && C.LineFeed && n < vLen) {
        vLen = n;
        v = kNewlines;
      }
    }
    if (x != fromX && vLen < best) hLen = Column(fromX, x, y, attr, nullptr);
    if (vLen + hLen < best) {
      best = vLen + hLen;
      absolute = false;
    }
  }
  if (out == nullptr) return best;
  if (absolute) {
    AppendCsi(*out, y + 1, x + 1, 'H');
    return best;
  }
  const int dy = std::abs(y - fromY);
  switch (v) {
    case kStay:
      break;
    case kRow:
      AppendCsi(*out, y + 1, -1, 'd');
      break;
    case kUp:
    case kDown:
      AppendRelative(*out, dy, v == kUp ? 'A' : 'B');
      break;
    case kReverse:
      *out += "\x1bM";
      break;
    case kNewlines:
      out->append(static_cast<std::size_t>(dy), '\n');
      break;
  }
  Column(fromX, x, y, attr, out);
  return best;
}

// The shortest way along row y from column fromX (known) to x, the pen
// writing in attr: the absolute column, a relative move, backspaces, the
// cells in between written again where they show the same, or any of
// these after tabs, from here or from a carriage return. Returns its
// length; appends it to out unless that is null.
int TTermWriter::Column(int fromX, int x, int y, int attr, std::string* out) const {
  if (x == fromX) return 0;
  constexpr int kFar = 1 << 20;
  enum TWay { kColumn, kRight, kLeft, kBack, kRewrite };
  const bool known = U != nullptr && U->Shown != nullptr;
  // The rest of the way from column at.
  const auto rest = [&](int at, int limit, TWay& way) {
    if (at == x) return 0;
    const int n = std::abs(x - at);
    int len = kFar;
    if (C.ColumnMove) {
      len = 3 + Digits(x + 1);
      way = kColumn;
    }
    if (C.RelativeMoves && RelativeLen(n) < len) {
      len = RelativeLen(n);
      way = x > at ? kRight : kLeft;
    }
    const int back = n * static_cast<int>(C.Back.size());
    if (x < at && !C.Back.empty() && back < len) {
      len = back;
      way = kBack;
    }
    if (x > at && known && y < VisibleRows && x <= VisibleCols && n < len && n < limit) {
      const int bytes = RewriteLen(y, at, x, attr, std::min(len, limit));
      if (bytes < len) {
        len = bytes;
        way = kRewrite;
      }
    }
    return len;
  };
  // Stops in (0, t]: every 8th column, and the last one.
  const auto stops = [&](int t) { return std::min(t, Cols - 2) / 8 + (t >= Cols - 1 ? 1 : 0); };
  TWay way = kColumn;
  int best = rest(fromX, kFar, way), bestFrom = fromX, bestTabs = 0;
  bool bestCr = false;
  const auto consider = [&](bool cr, int from) {
    const int pre = cr ? 1 : 0;
    // From the left margin only rewriting the cells beats the column itself.
    if (cr && (x == 0 || pre + x < best)) {
      TWay w = kColumn;
      const int len = pre + rest(0, best - pre, w);
      if (len < best) {
        best = len;
        bestCr = true;
        bestFrom = 0;
        bestTabs = 0;
        way = w;
      }
    }
    if (!C.Tabs || x <= from) return;
    // The last stop at or before x, and the first one after it.
    const int before = x >= Cols - 1 ? Cols - 1 : x / 8 * 8;
    const int after = x >= Cols - 1 ? -1 : std::min((x / 8 + 1) * 8, Cols - 1);
    for (const int t : {before, after}) {
      if (t <= from) continue;
      const int tabs = stops(t) - stops(from);
      if (pre + tabs + (t == x ? 0 : 1) >= best) continue;
      TWay w = kColumn;
      const int len = pre + tabs + rest(t, best - pre - tabs, w);
      if (len < best) {
        best = len;
        bestCr = cr;
        bestFrom = t;
        bestTabs = tabs;
        way = w;
      }
    }
  };
  // Tabs from here only go right; a carriage return first is for going left.
  if (x > fromX && best > 1)
    consider(false, fromX);
  else if (x < fromX && best > 2 && C.CarriageReturn)
    consider(true, 0);
  if (out == nullptr) return best;
  if (bestCr) *out += '\r';
  out->append(static_cast<std::size_t>(bestTabs), '\t');
  const int at = bestFrom;
  if (at == x) return best;
  const int dx = std::abs(x - at);
  switch (way) {
    case kColumn:
      AppendCsi(*out, x + 1, -1, 'G');
      break;
    case kRight:
    case kLeft:
      AppendRelative(*out, dx, way == kRight ? 'C' : 'D');
      break;
    case kBack:
      for (int i = 0; i < dx; ++i) *out += C.Back;
      break;
    case kRewrite:
      for (int i = at; i < x; ++i) {
        const TCell& c = Showing(i, y);
        char buf[4];
        if (c.Glyph >= 0x20 && c.Glyph < 0x7F)
          out->push_back(static_cast<char>(c.Glyph));
        else if (!c.IsTrail())
          *out += CellText(c, buf);  // UTF-8: RewriteLen takes no other
      }
      break;
  }
  return best;
}

void TTermWriter::MoveFar(int x, int y) {
  Move(OutX, OutY, OutAttr, x, y, Out);
  OutX = x;
  OutY = y;
}

// From one attribute to another with the standard parameters: only the
// parts that differ; the attributes go off only with a reset. Returns its
// length; appends it to out unless that is null.
int TTermWriter::Sgr(int from, int to, std::string* out) const {
  const TAttrLook& t = C.Looks[static_cast<std::size_t>(to)];
  const TAttrLook* w = from >= 0 ? &C.Looks[static_cast<std::size_t>(from)] : nullptr;
  if (w != nullptr && ((w->Bold && !t.Bold) || (w->Dim && !t.Dim) ||
                       (w->Underline && !t.Underline) || (w->Reverse && !t.Reverse)))
    w = nullptr;
  std::string_view parts[7];
  int n = 0, len = 2;  // ESC [ and the final m, then the parameters and their separators
  const auto add = [&](std::string_view p) {
    len += static_cast<int>(p.size()) + (n > 0 ? 1 : 0);
    parts[n++] = p;
  };
  const auto fu = static_cast<std::size_t>(from), tu = static_cast<std::size_t>(to);
  if (w == nullptr) add("0");
  if (t.Bold && !(w != nullptr && w->Bold)) add("1");
  if (t.Dim && !(w != nullptr && w->Dim)) add("2");
  if (t.Underline && !(w != nullptr && w->Underline)) add("4");
  if (t.Reverse && !(w != nullptr && w->Reverse)) add("7");
  if (!t.Fg.empty() && !(w != nullptr && FgId[fu] == FgId[tu])) add(t.Fg);
  if (!t.Bg.empty() && !(w != nullptr && BgId[fu] == BgId[tu])) add(t.Bg);
  if (n == 0) return 0;  // two attributes that look the same here
  if (out == nullptr) return len;
  *out += "\x1b[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) *out += ';';
    *out += parts[i];
  }
  *out += 'm';
  return len;
}

// The length of what SetAttr sends to go from one attribute to another.
int TTermWriter::AttrLen(int from, int to) const {
  if (from == to) return 0;
  if (!C.StandardLooks) return static_cast<int>(C.Full[static_cast<std::size_t>(to)].size());
  return Sgr(from, to, nullptr);
}

void TTermWriter::ChangeAttr(std::uint8_t attr) {
  const int from = OutAttr;
  OutAttr = attr;
  if (!C.StandardLooks) {
    *Out += C.Full[attr];
    AcsOn = -1;  // the reset in it may switch the line-drawing set off
    return;
  }
  Sgr(from, attr, Out);
}

void TTermWriter::LineDrawing(bool on) {
  if (AcsOn == (on ? 1 : 0)) return;
  *Out += on ? C.LineDrawingOn : C.LineDrawingOff;
  AcsOn = on ? 1 : 0;
}

// The bytes that show a cell's character: its UTF-8, or in another
// character set what Narrow gives, or a placeholder for each of its cells.
void TTermWriter::AppendGlyph(const TCell& c) {
  char buf[4];
  // Printable ASCII, most cells: its byte. Controls show as CellText has them.
  if (C.Utf8 && c.Glyph >= 0x20 && c.Glyph < 0x7F) {
    Out->push_back(static_cast<char>(c.Glyph));
    return;
  }
  if (C.Utf8) {
    *Out += CellText(c, buf);
    return;
  }
  AppendNarrow(c);
}

void TTermWriter::AppendNarrow(const TCell& c) {
  char buf[4];
  const std::string_view text = CellText(c, buf);
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
    LineDrawing(false);
    *Out += text[0];
    return;
  }
  const char32_t cp = ComposedChar(text);
  if (cp != 0 && C.Narrow) {
    const TNarrowText shown = C.Narrow(cp, c.IsWide());
    if (!shown.Bytes.empty()) {
      LineDrawing(shown.LineDrawing);
      *Out += shown.Bytes;
      return;
    }
  }
  LineDrawing(false);
  Out->append(c.IsWide() ? 2 : 1, kPlaceholder);
}

// Sends the changed cell at (x, y); returns the last column it wrote. A
// wide character goes out from its first half, and takes both cells.
int TTermWriter::EmitCell(int x, int y) {
  int at = x;
  if (Want(x, y).IsTrail() && x > 0 && Want(x - 1, y).IsWide()) at = x - 1;
  const TCell& want = Want(at, y);
  const int cells = want.IsWide() && at + 1 < VisibleCols ? 2 : 1;
  const int last = at + cells - 1;
  if (y == Rows - 1 && last == Cols - 1 && C.AutoMargin && !C.EatNewline) {
    // Writing the last cell would scroll the screen.
    EmitCorner(at, cells);
    return last;
  }
  MoveTo(at, y);
  SetAttr(want.Attr);
  // A trail without its head (never left so by sealed writes) shows blank.
  AppendGlyph(want.IsTrail() ? TCell{' ', static_cast<std::uint8_t>(want.Attr)} : want);
  if (!Written.empty() && Written.back().Y == y) {
    TRun& w = Written.back();
    w.X0 = std::min(w.X0, at);
    w.X1 = std::max(w.X1, last + 1);
  }
  // At the right margin the cursor waits to wrap: no place to move from.
  OutX = last + 1 < Cols ? last + 1 : -1;
  return last;
}

// The bottom right character (from column at, cells wide), where writing
// it would scroll: written further left and pushed into place by
// inserting what goes before it, or written a row higher, the row then
// pushed down by inserting a line above it, and that row drawn again.
// Nothing is sent where the terminal has no way to insert.
void TTermWriter::EmitCorner(int at, int cells) {
  const int y = Rows - 1;
  // The character before: one cell, or a wide one's two.
  int from = at - 1;
  if (from > 0 && Want(from, y).IsTrail() && Want(from - 1, y).IsWide()) --from;
  const bool insertChar = !C.InsertChars[0].empty() || !C.InsertOn.empty();
  if (from >= 0 && !Want(from, y).IsTrail() && insertChar) {
    const int before = at - from;
    const TCell& want = Want(at, y);
    const TCell& head = Want(from, y);
    MoveTo(from, y);
    SetAttr(want.Attr);
    AppendGlyph(want);
    OutX = from + cells;
    MoveTo(from, y);
    SetAttr(head.Attr);
    if (!C.InsertChars[static_cast<std::size_t>(before - 1)].empty()) {
      *Out += C.InsertChars[static_cast<std::size_t>(before - 1)];
      AppendGlyph(head);
    } else {
      *Out += C.InsertOn;
      AppendGlyph(head);
      *Out += C.InsertOff;
    }
    Written.push_back({y, from, Cols});
    CornerWritten = true;
    OutX = -1;
    return;
  }
  if (Rows < 2 || C.InsertLine.empty()) return;
  // The last row goes out whole one row up: its last cell wraps the cursor
  // down without scrolling. A line inserted there pushes it into place.
  MoveTo(0, y - 1);
  AppendRow(y);
  OutX = OutY = -1;
  MoveTo(0, y - 1);
  *Out += C.InsertLine;
  // The row above is blank now, in whatever colour the terminal chose.
  AppendRow(y - 1);
  OutX = OutY = -1;
  Written.push_back({y - 1, 0, Cols});
  Written.push_back({y, 0, Cols});
  CornerWritten = true;
}

// The cells of row y of the update, a whole row's worth, at the pen.
void TTermWriter::AppendRow(int y) {
  for (int x = 0; x < Cols; ++x) {
    const TCell& c = Want(x, y);
    if (c.IsTrail() && x > 0 && Want(x - 1, y).IsWide()) continue;
    // A wide character cut by the margin, or a trail alone, shows blank.
    const bool whole = !(c.IsWide() && x + 1 >= Cols) && !c.IsTrail();
    SetAttr(c.Attr);
    AppendGlyph(whole ? c : TCell{' ', static_cast<std::uint8_t>(c.Attr)});
  }
}

// The cursor where the update wants it, in its shape. Not every terminal
// has a block cursor; then the normal one will do.
void TTermWriter::PlaceCursor() {
  const TCursor& cur = U->Cursor;
  const TCursorShape shape = !CursorShows                       ? TCursorShape::Hidden
                             : cur.Shape == TCursorShape::Block ? TCursorShape::Block
                                                                : TCursorShape::Normal;
  if (shape != TCursorShape::Hidden) MoveTo(cur.X, cur.Y);
  if (Shape == shape) return;
  if (shape == TCursorShape::Hidden) {
    *Out += C.Hide;
    HiddenFrom = Shape;
  } else if (Shape == TCursorShape::Hidden && HiddenFrom == shape && !C.ShowAgain.empty()) {
    *Out += C.ShowAgain;
  } else {
    *Out += shape == TCursorShape::Block ? C.ShowBlock : C.ShowNormal;
  }
  Shape = shape;
}

void TTermWriter::Write(const TUpdate& update, std::string& out) {
  U = &update;
  Out = &out;
  VisibleCols = std::min(update.Width, Cols);
  VisibleRows = std::min(update.Height, Rows);
  const TCursor& cur = update.Cursor;
  CursorShows = cur.Shape != TCursorShape::Hidden && cur.X >= 0 && cur.Y >= 0 &&
                cur.X < VisibleCols && cur.Y < VisibleRows;
  Written.clear();
  CornerWritten = false;
  const std::size_t start = out.size();
  const bool sync = !C.SyncBegin.empty() && update.RunCount > 0;
  if (sync) out += C.SyncBegin;
  const std::size_t cellsFrom = out.size();
  if (CollectRuns()) {
    PlanOrder();
    for (int i = 0; i < RunCount; ++i) {
      const TRun& r = Runs[RunOrder[i]];
      Written.push_back({r.Y, r.X0, r.X0});
      for (int x = r.X0; x < r.X1; ++x)
        if (Pending(x, r.Y)) x = EmitCell(x, r.Y);
    }
  } else if (update.Shown == nullptr) {
    for (int k = 0; k < update.RunCount; ++k) {
      const TRun& r = update.Runs[k];
      if (r.Y < 0 || r.Y >= VisibleRows) continue;
      for (int x = std::max(r.X0, 0); x < std::min(r.X1, VisibleCols); ++x) x = EmitCell(x, r.Y);
    }
  } else {
    // Too many runs to order: in the order of the screen, where what lies
    // right of the pen is still as Shown has it.
    for (int k = 0; k < update.RunCount; ++k) {
      const TRun& r = update.Runs[k];
      if (r.Y < 0 || r.Y >= VisibleRows) continue;
      for (int x = std::max(r.X0, 0); x < std::min(r.X1, VisibleCols); ++x)
        if (Pending(x, r.Y)) x = EmitCell(x, r.Y);
    }
  }
  const bool drawn = out.size() > cellsFrom;
  if (sync && !drawn) out.resize(start);
  PlaceCursor();
  if (sync && drawn) out += C.SyncEnd;
  Written.clear();
  U = nullptr;
  Out = nullptr;
}

}  // namespace tv::term
