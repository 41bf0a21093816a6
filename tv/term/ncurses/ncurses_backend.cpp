// SPDX-License-Identifier: MIT
#include "tv/term/ncurses/ncurses_backend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tv/term/ncurses/locale_internal.h"
#include "tv/term/ncurses/ncurses_looks_internal.h"
#include "tv/term/ncurses/ncurses_terminfo_internal.h"
#include "tv/term/ncurses/signals_internal.h"
#include "tv/term/unicode.h"

// Last, and kept in place: curses defines these names as macros, which would
// rewrite calls in the standard headers and in ours.
// clang-format off
#include <curses.h>
#undef clear
#undef erase
#undef move
#undef refresh
#undef timeout
// clang-format on

namespace tv::term {
namespace {

// Mouse: press and release (1000), drag (1002), SGR coordinates (1006);
// then bracketed paste.
constexpr char kModesOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr char kModesOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?2004l";

// ncurses colour numbers of the classic colours 0..15 (their order differs:
// classic blue is 1, curses blue is 4).
constexpr short kCursesColour[16] = {
    COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
    COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
    8 + COLOR_BLACK, 8 + COLOR_BLUE,    8 + COLOR_GREEN,  8 + COLOR_CYAN,
    8 + COLOR_RED,   8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};

}  // namespace

struct TNcursesBackend::TState {
  SCREEN* Screen = nullptr;  // never freed: see Restore
  int Cols = 80;
  int Rows = 25;
  enum class TColours { Mono, Eight, Sixteen } Colours = TColours::Mono;
  struct {
    int X = 0, Y = 0;
    bool Visible = false, Block = false;
  } Cursor;
  detail::TSignals Signals;

  // The output is ours, not ncurses': only what changed, in one write, and
  // no reset of the colours at the end of every update. Want is what the
  // screen is to show, Shown what the terminal shows; per row, the span of
  // columns drawn since the last update.
  std::vector<TCell> Want, Shown;
  std::vector<int> DirtyLo, DirtyHi;
  bool ShownKnown = false;
  std::string Out;
  int OutX = -1, OutY = -1;  // the terminal's cursor; -1: not known
  int OutAttr = -1;          // the attribute it writes with; -1: not known
  static constexpr std::size_t kNoCell = ~std::size_t{0};
  std::size_t CursorCell = kNoCell;  // the cell under the cursor while it shows
  int CursorShape = -1;              // 0 hidden, 1 normal, 2 block; -1: not known
  int HiddenFrom = -1;               // the shape it had when it was last hidden
  // While input is already waiting, output waits too (at most kMaxDeferMs):
  // a burst of keys then costs one update, not one per key.
  bool Deferred = false;
  std::uint32_t DeferredSince = 0;
  static constexpr std::uint32_t kMaxDeferMs = 40;

  // The terminal's sequences. Ansi: its moves and colours are the standard
  // ones, so they are formatted here, combined and shortened.
  bool Ansi = false, AnsiSgr = false, AnsiColumn = false, AnsiRow = false;
  bool AnsiRelative = false;  // the four relative moves, with a count
  bool ReverseIndex = false;  // ESC M: up a row (scrolling only at the top)
  bool NewlineDown = false;   // the terminal's down is a newline...
  bool LineFeed = false;      // ...and the tty sends it as it is
  // A tab (to the next of the stops every 8 columns the terminal starts
  // with) and a carriage return, where the tty passes them on as they are.
  bool HardTabs = false, Tabs = false;
  bool HasCr = false, Cr = false;
  bool ShowOnly = false;  // civis only hides: showing again needs no shape
  bool AutoMargin = false, EatNewline = false;
  std::string Cup, Cub1, Sgr0, Op, Civis, Cnorm, Cvvis, Smkx;
  // Inserting characters (one, a count, or insert mode) and lines (one, a
  // count): the ways to fill the bottom right cell without scrolling.
  std::string Ich1, Ich, Smir, Rmir, Il1, Il;
  // Mouse and paste modes off, plain colours, a normal cursor, the keypad
  // local and the normal screen: made at the start, so that leaving needs
  // no memory.
  std::string LeaveModes;
  // The full screen again after a suspension, the keypad, and the mouse and
  // paste modes.
  std::string EnterModes;
  // Per classic attribute: the parameters of its look (Ansi), or else the
  // whole sequence that sets it from any state.
  struct TLook {
    bool Bold = false, Dim = false, Underline = false, Reverse = false;
    std::string Fg, Bg;
  } Looks[256];
  std::string Full[256];
  // Per attribute (Ansi): which foreground and background parameters it
  // has, as the first attribute with the same ones.
  std::uint8_t FgId[256] = {}, BgId[256] = {};

  // The runs of changed cells of one update, in the order of the screen,
  // and the order they are sent in: the one that costs the fewest bytes,
  // counting what the next key would pay to write at the cursor.
  struct TRun {
    int Y, X0, X1;
  };
  static constexpr int kMaxRuns = 32;
  static constexpr int kMaxNearest = 12;  // nearest first costs the square of the runs
  TRun Runs[kMaxRuns];
  int RunOrder[kMaxRuns] = {};
  int RunCount = 0;
  // For a few runs (up to kMaxNearest), what each step costs, worked out
  // once for every order weighed: Step[0][j] from the pen to run j,
  // Step[i + 1][j] from the end of run i; Finish[0] and Finish[i + 1] from
  // there to the cursor, with the colour change the next key would need.
  int Step[kMaxNearest + 1][kMaxNearest] = {};
  int Finish[kMaxNearest + 1] = {};
  // Where a run ends: the pen's column (-1 at the right margin) and colour.
  int EndX(const TRun& r) const { return r.X1 < Cols ? r.X1 : -1; }
  int EndAttr(const TRun& r) const {
    return Want[static_cast<std::size_t>(r.Y) * static_cast<std::size_t>(Cols) +
                static_cast<std::size_t>(r.X1 - 1)]
        .Attr;
  }
  int StartAttr(const TRun& r) const {
    return Want[static_cast<std::size_t>(r.Y) * static_cast<std::size_t>(Cols) +
                static_cast<std::size_t>(r.X0)]
        .Attr;
  }
  int StepCost(int x, int y, int attr, const TRun& r) const {
    return Move(x, y, attr, r.X0, r.Y, nullptr) + AttrLen(attr, StartAttr(r));
  }
  int FinishCost(int x, int y, int attr) const;

  void Resize(int cols, int rows) {
    Cols = cols;
    Rows = rows;
    const auto n = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
    Want.assign(n, TCell{' ', 0x07});
    Shown.assign(n, TCell{' ', 0x07});
    DirtyLo.resize(static_cast<std::size_t>(rows));
    DirtyHi.resize(static_cast<std::size_t>(rows));
    Forget();
    SetLeave();
  }

  // What the terminal shows and how it is set are unknown: the next update
  // sends every cell.
  void Forget() {
    ShownKnown = false;
    OutX = OutY = OutAttr = CursorShape = AcsOn = -1;
    std::fill(DirtyLo.begin(), DirtyLo.end(), 0);
    std::fill(DirtyHi.begin(), DirtyHi.end(), Cols);
  }

  // What is held back is dropped: the terminal is being given back.
  void Leave() noexcept {
    Deferred = false;
    Out.clear();
    Forget();
  }

  // The way out for this size, for the signal handlers.
  void SetLeave();

  void LoadCapabilities();
  static void MonoLook(int f, int b, bool canDim, bool canUnderline, TLook& look);
  int Move(int fromX, int fromY, int attr, int x, int y, std::string* out) const;
  int Column(int fromX, int x, int y, int attr, std::string* out) const;
  int Sgr(int from, int to, std::string* out) const;
  int AttrLen(int from, int to) const;
  void MoveTo(int x, int y);
  void SetAttr(std::uint8_t attr);
  // Appends the bytes that show a cell's character: its UTF-8, or in another
  // locale its bytes in the locale's character set, a character of the
  // terminal's line-drawing set, an ASCII look-alike of the framework's
  // glyphs, or a placeholder for each of its cells.
  void AppendGlyph(const TCell& c) {
    char buf[4];
    if (Utf8) {
      Out += CellText(c, buf);
      return;
    }
    AppendNarrow(c);
  }
  void AppendNarrow(const TCell& c);
  const std::string& NarrowBytes(char32_t cp);
  // Out of the line-drawing set, or into it.
  void AcsMode(bool on) {
    if (AcsOn == (on ? 1 : 0)) return;
    Out += on ? Smacs : Rmacs;
    AcsOn = on ? 1 : 0;
  }

  // What writing the cells [from, to) of row y again costs in the pen's
  // attr, or limit (at least) when it would not show the same or is not
  // worth working out: a cell of another colour, a wide character cut by
  // either end, output in another character set than UTF-8.
  int RewriteLen(int y, int from, int to, int attr, int limit) const;
  int EmitCell(int x, int y);
  void EmitCorner(int at, int cells);
  void AppendRow(std::size_t row);
  bool CollectRuns();
  int PlanCost(const int* order, int n) const;
  int Greedy(int hold, int* order) const;
  void PlanOrder();

  // Output in the locale's character set when that is not UTF-8.
  bool Utf8 = true;
  std::unordered_map<char32_t, std::string> Narrow;
  // The line-drawing set: what the terminal sends for each of the VT100
  // line-drawing characters (0 for one it lacks), and how to switch.
  char Acs[128] = {};
  std::string Smacs, Rmacs, Enacs;
  int AcsOn = -1;  // whether the terminal draws lines now; -1: not known
  void Emit();
};

namespace {

using detail::Capability;

std::string Param(const std::string& cap, int a, int b = 0) {
  const char* s = cap.empty() ? nullptr : tiparm(cap.c_str(), a, b);
  return s != nullptr ? std::string(s) : std::string();
}

// The parameters of a standard colour sequence ("\x1b[97m" gives "97");
// false for anything else.
bool SgrParams(const std::string& s, std::string& params) {
  if (s.size() < 4 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return false;
  params = s.substr(2, s.size() - 3);
  return params.find_first_not_of("0123456789;") == std::string::npos;
}

// ESC [ a ; b final, without printf; a number below 0 is left out (for a
// count, one is the default).
void AppendCsi(std::string& out, int a, int b, char final) {
  char buf[24];
  char* p = buf;
  *p++ = '\x1b';
  *p++ = '[';
  if (a >= 0) p = std::to_chars(p, p + 6, a).ptr;
  if (b >= 0) {
    *p++ = ';';
    p = std::to_chars(p, p + 6, b).ptr;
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

}  // namespace

void TNcursesBackend::TState::SetLeave() {
  std::string leave = "\x18";
  if (!Cup.empty()) leave += Param(Cup, Rows - 1, 0);
  leave += LeaveModes;
  detail::SetLeave(leave);
}

// Without colours, what the classic colours say is told with attributes.
// Grey is the surface of windows, dialogs and menus, cyan that of clusters
// and lists, black the terminal's own: they stay plain. Blue marks fields,
// green buttons and the menu's selection: they are reversed. Dark grey text
// is disabled: dim, or plain, never bold. Yellow and red mark hot letters:
// underlined. White is what is focused or active: the focused item of a
// cluster (on cyan) is reversed, the focused button, the active window and
// the focused control's label are bold; on blue it is the field's own ink.
void TNcursesBackend::TState::MonoLook(int f, int b, bool canDim, bool canUnderline, TLook& look) {
  const int surface = b & 7;
  look.Reverse = surface != 0 && surface != 7 && surface != 3;
  if (f == b) return;
  switch (f) {
    case 8:
      look.Dim = canDim;
      break;
    case 4:
    case 12:
    case 14:
      (canUnderline ? look.Underline : look.Bold) = true;
      break;
    case 15:
      if (surface == 3)
        look.Reverse = true;
      else if (surface != 1)
        look.Bold = true;
      break;
    default:
      look.Bold = f > 8;
  }
}

namespace {

// Shown for a character the locale cannot show, once for each of its cells.
constexpr char kPlaceholder = '?';

}  // namespace

const std::string& TNcursesBackend::TState::NarrowBytes(char32_t cp) {
  const auto it = Narrow.find(cp);
  if (it != Narrow.end()) return it->second;
  // Asked of the locale once per code point.
  return Narrow.emplace(cp, detail::LocaleBytes(cp)).first->second;
}

void TNcursesBackend::TState::AppendNarrow(const TCell& c) {
  char buf[4];
  const std::string_view text = CellText(c, buf);
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
    AcsMode(false);
    Out += text[0];
    return;
  }
  const char32_t cp = ComposedChar(text);
  if (cp != 0) {
    if (const std::string& bytes = NarrowBytes(cp); !bytes.empty()) {
      AcsMode(false);
      Out += bytes;
      return;
    }
    // The framework's glyphs are narrow; so are their stand-ins.
    const detail::TNarrowGlyph glyph =
        c.IsWide() ? detail::TNarrowGlyph{} : detail::NarrowGlyph(cp, Acs);
    if (glyph.LineDrawing != 0) {
      AcsMode(true);
      Out += Acs[static_cast<unsigned char>(glyph.LineDrawing)];
      return;
    }
    if (glyph.Ascii != 0) {
      AcsMode(false);
      Out += glyph.Ascii;
      return;
    }
  }
  AcsMode(false);
  Out.append(c.IsWide() ? 2 : 1, kPlaceholder);
}

void TNcursesBackend::TState::LoadCapabilities() {
  Cup = Capability("cup");
  Cub1 = Capability("cub1");
  Ich1 = Capability("ich1");
  Ich = Capability("ich");
  Smir = Capability("smir");
  Rmir = Capability("rmir");
  if (Smir.empty() || Rmir.empty()) Smir.clear();
  Il1 = Capability("il1");
  Il = Capability("il");
  Sgr0 = Capability("sgr0");
  Op = Capability("op");
  Civis = Capability("civis");
  Cnorm = Capability("cnorm");
  Cvvis = Capability("cvvis");
  Smacs = Capability("smacs");
  Rmacs = Capability("rmacs");
  // Without a way into the line-drawing set, its characters are not there.
  const std::string acsc = Smacs.empty() ? std::string() : Capability("acsc");
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto vt = static_cast<unsigned char>(acsc[i]);
    if (vt < 128) Acs[vt] = acsc[i + 1];
  }
  AutoMargin = tigetflag("am") > 0;
  EatNewline = tigetflag("xenl") > 0;
  Ansi = Param(Cup, 9, 19) == "\x1b[10;20H";
  AnsiColumn = Ansi && Param(Capability("hpa"), 19) == "\x1b[20G";
  AnsiRow = Ansi && Param(Capability("vpa"), 9) == "\x1b[10d";
  ReverseIndex = Ansi && Capability("ri") == "\x1bM";
  NewlineDown = Capability("cud1") == "\n";
  HardTabs = Ansi && Capability("ht") == "\t" && tigetnum("it") == 8;
  HasCr = Ansi && Capability("cr") == "\r";
  AnsiRelative = Ansi && Param(Capability("cuf"), 5) == "\x1b[5C" &&
                 Param(Capability("cub"), 5) == "\x1b[5D" &&
                 Param(Capability("cuu"), 5) == "\x1b[5A" &&
                 Param(Capability("cud"), 5) == "\x1b[5B";
  // DECTCEM: hiding leaves the shape alone, so showing again is enough.
  ShowOnly = Civis == "\x1b[?25l" && Cnorm.size() >= 6 &&
             Cnorm.compare(Cnorm.size() - 6, 6, "\x1b[?25h") == 0;

  const std::string setaf = Capability("setaf"), setab = Capability("setab"),
                    bold = Capability("bold"), dim = Capability("dim"), smul = Capability("smul"),
                    rev = Capability("rev");
  const int colours = tigetnum("colors"), pairs = tigetnum("pairs");
  if (!setaf.empty() && !setab.empty() && colours >= 16 && pairs > 16)
    Colours = TColours::Sixteen;
  else if (!setaf.empty() && !setab.empty() && colours >= 8)
    Colours = TColours::Eight;
  else
    Colours = TColours::Mono;
  std::string fg[16], bg[16];
  if (Colours != TColours::Mono) {
    for (int c = 0; c < (Colours == TColours::Sixteen ? 16 : 8); ++c) {
      fg[c] = Param(setaf, kCursesColour[c]);
      bg[c] = Param(setab, kCursesColour[c]);
    }
  }
  AnsiSgr = true;
  for (int a = 0; a < 256; ++a) {
    const int f = a & 0x0F, b = a >> 4;
    TLook& look = Looks[a];
    std::string fgSeq, bgSeq;
    switch (Colours) {
      case TColours::Sixteen:
        fgSeq = fg[f];
        bgSeq = bg[b];
        break;
      case TColours::Eight: {
        const detail::TEightLook eight =
            detail::EightColourLook(static_cast<std::uint8_t>(a), !dim.empty());
        look.Bold = eight.Bold;
        look.Dim = eight.Dim;
        fgSeq = fg[eight.Fg];
        bgSeq = bg[eight.Bg];
        break;
      }
      case TColours::Mono:
        MonoLook(f, b, !dim.empty(), !smul.empty(), look);
        break;
    }
    Full[a] = Sgr0 + (look.Bold ? bold : "") + (look.Dim ? dim : "") +
              (look.Underline ? smul : "") + (look.Reverse ? rev : "") + fgSeq + bgSeq;
    if (!fgSeq.empty() && !SgrParams(fgSeq, look.Fg)) AnsiSgr = false;
    if (!bgSeq.empty() && !SgrParams(bgSeq, look.Bg)) AnsiSgr = false;
    if ((look.Bold && bold != "\x1b[1m") || (look.Dim && dim != "\x1b[2m") ||
        (look.Underline && smul != "\x1b[4m") || (look.Reverse && rev != "\x1b[7m"))
      AnsiSgr = false;
  }
  // Ids as the first attribute with the same parameters, found among the
  // few different ones.
  int fgFirst[256], bgFirst[256];
  int fgCount = 0, bgCount = 0;
  for (int a = 0; a < 256; ++a) {
    const TLook& look = Looks[a];
    if (look.Fg.size() > 16 || look.Bg.size() > 16) AnsiSgr = false;  // only short forms combined
    int i = 0;
    while (i < fgCount && Looks[fgFirst[i]].Fg != look.Fg) ++i;
    if (i == fgCount) fgFirst[fgCount++] = a;
    FgId[a] = static_cast<std::uint8_t>(fgFirst[i]);
    i = 0;
    while (i < bgCount && Looks[bgFirst[i]].Bg != look.Bg) ++i;
    if (i == bgCount) bgFirst[bgCount++] = a;
    BgId[a] = static_cast<std::uint8_t>(bgFirst[i]);
  }
}

int TNcursesBackend::TState::RewriteLen(int y, int from, int to, int attr, int limit) const {
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(Cols);
  int bytes = 0;
  for (int i = from; i < to && bytes < limit; ++i) {
    const TCell& c = Shown[row + static_cast<std::size_t>(i)];
    char buf[4];
    if (!Utf8 || c.Attr != attr || (c.IsTrail() && i == from) || (c.IsWide() && i + 1 >= to))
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
int TNcursesBackend::TState::Move(int fromX, int fromY, int attr, int x, int y,
                                  std::string* out) const {
  if (x == fromX && y == fromY) return 0;
  if (!Ansi) {
    const std::string cup = Param(Cup, y, x);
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
      if (AnsiRow) {
        vLen = 3 + Digits(y + 1);
        v = kRow;
      }
      if (AnsiRelative && RelativeLen(n) < vLen) {
        vLen = RelativeLen(n);
        v = y < fromY ? kUp : kDown;
      }
      if (y == fromY - 1 && ReverseIndex && 2 < vLen) {
        vLen = 2;
        v = kReverse;
      }
      // Never from the last row, where a newline scrolls.
      if (y > fromY && LineFeed && n < vLen) {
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
int TNcursesBackend::TState::Column(int fromX, int x, int y, int attr, std::string* out) const {
  if (x == fromX) return 0;
  constexpr int kFar = 1 << 20;
  enum TWay { kColumn, kRight, kLeft, kBack, kRewrite };
  // The rest of the way from column at.
  const auto rest = [&](int at, int limit, TWay& way) {
    if (at == x) return 0;
    const int n = std::abs(x - at);
    int len = kFar;
    if (AnsiColumn) {
      len = 3 + Digits(x + 1);
      way = kColumn;
    }
    if (AnsiRelative && RelativeLen(n) < len) {
      len = RelativeLen(n);
      way = x > at ? kRight : kLeft;
    }
    const int back = n * static_cast<int>(Cub1.size());
    if (x < at && !Cub1.empty() && back < len) {
      len = back;
      way = kBack;
    }
    if (x > at && y < Rows && x <= Cols && ShownKnown && n < len && n < limit) {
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
    if (!Tabs || x <= from) return;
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
  else if (x < fromX && best > 2 && Cr)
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
      for (int i = 0; i < dx; ++i) *out += Cub1;
      break;
    case kRewrite: {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(Cols);
      for (int i = at; i < x; ++i) {
        const TCell& c = Shown[row + static_cast<std::size_t>(i)];
        char buf[4];
        if (!c.IsTrail()) *out += CellText(c, buf);  // UTF-8: RewriteLen takes no other
      }
      break;
    }
  }
  return best;
}

void TNcursesBackend::TState::MoveTo(int x, int y) {
  if (x == OutX && y == OutY) return;
  Move(OutX, OutY, OutAttr, x, y, &Out);
  OutX = x;
  OutY = y;
}

// From one attribute to another with the standard parameters (AnsiSgr):
// only the parts that differ; the attributes go off only with a reset.
// Returns its length; appends it to out unless that is null.
int TNcursesBackend::TState::Sgr(int from, int to, std::string* out) const {
  const TLook& t = Looks[to];
  const TLook* w = from >= 0 ? &Looks[from] : nullptr;
  if (w != nullptr && ((w->Bold && !t.Bold) || (w->Dim && !t.Dim) ||
                       (w->Underline && !t.Underline) || (w->Reverse && !t.Reverse)))
    w = nullptr;
  std::string_view parts[7];
  int n = 0, len = 2;  // ESC [ and the final m, then the parameters and their separators
  const auto add = [&](std::string_view p) {
    len += static_cast<int>(p.size()) + (n > 0 ? 1 : 0);
    parts[n++] = p;
  };
  if (w == nullptr) add("0");
  if (t.Bold && !(w != nullptr && w->Bold)) add("1");
  if (t.Dim && !(w != nullptr && w->Dim)) add("2");
  if (t.Underline && !(w != nullptr && w->Underline)) add("4");
  if (t.Reverse && !(w != nullptr && w->Reverse)) add("7");
  if (!t.Fg.empty() && !(w != nullptr && FgId[from] == FgId[to])) add(t.Fg);
  if (!t.Bg.empty() && !(w != nullptr && BgId[from] == BgId[to])) add(t.Bg);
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
int TNcursesBackend::TState::AttrLen(int from, int to) const {
  if (from == to) return 0;
  if (!AnsiSgr) return static_cast<int>(Full[to].size());
  return Sgr(from, to, nullptr);
}

void TNcursesBackend::TState::SetAttr(std::uint8_t attr) {
  if (attr == OutAttr) return;
  const int from = OutAttr;
  OutAttr = attr;
  if (!AnsiSgr) {
    Out += Full[attr];
    AcsOn = -1;  // the reset in it may switch the line-drawing set off
    return;
  }
  Sgr(from, attr, &Out);
}

// Sends the changed cell at (x, y); returns the last column it wrote. A
// wide character goes out from its first half, and takes both cells.
int TNcursesBackend::TState::EmitCell(int x, int y) {
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(Cols);
  int at = x;
  if (Want[row + static_cast<std::size_t>(x)].IsTrail() && x > 0 &&
      Want[row + static_cast<std::size_t>(x - 1)].IsWide())
    at = x - 1;
  const TCell& want = Want[row + static_cast<std::size_t>(at)];
  const int cells = want.IsWide() && at + 1 < Cols ? 2 : 1;
  const int last = at + cells - 1;
  if (y == Rows - 1 && last == Cols - 1 && AutoMargin && !EatNewline) {
    // Writing the last cell would scroll the screen.
    EmitCorner(at, cells);
    return last;
  }
  MoveTo(at, y);
  SetAttr(want.Attr);
  // A trail without its head (never left so by sealed writes) shows blank.
  AppendGlyph(want.IsTrail() ? TCell{' ', static_cast<std::uint8_t>(want.Attr)} : want);
  for (int k = at; k <= last; ++k)
    Shown[row + static_cast<std::size_t>(k)] = Want[row + static_cast<std::size_t>(k)];
  // At the right margin the cursor waits to wrap: no place to move from.
  OutX = last + 1 < Cols ? last + 1 : -1;
  return last;
}

// The bottom right character (from column at, cells wide), where writing
// it would scroll: written further left and pushed into place by
// inserting what goes before it, or written a row higher, the row then
// pushed down by inserting a line above it, and that row drawn again.
// Nothing is sent where the terminal has no way to insert.
void TNcursesBackend::TState::EmitCorner(int at, int cells) {
  const int y = Rows - 1;
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(Cols);
  const auto cell = [&](int x) -> TCell& { return Want[row + static_cast<std::size_t>(x)]; };
  // The character before: one cell, or a wide one's two.
  int from = at - 1;
  if (from > 0 && cell(from).IsTrail() && cell(from - 1).IsWide()) --from;
  const bool insertChar = !Ich1.empty() || !Ich.empty() || !Smir.empty();
  if (from >= 0 && !cell(from).IsTrail() && insertChar) {
    const int before = at - from;
    const TCell& want = cell(at);
    const TCell& head = cell(from);
    MoveTo(from, y);
    SetAttr(want.Attr);
    AppendGlyph(want);
    OutX = from + cells;
    MoveTo(from, y);
    SetAttr(head.Attr);
    if (!Ich1.empty() || !Ich.empty()) {
      if (!Ich1.empty())
        for (int i = 0; i < before; ++i) Out += Ich1;
      else
        Out += Param(Ich, before);
      AppendGlyph(head);
    } else {
      Out += Smir;
      AppendGlyph(head);
      Out += Rmir;
    }
    std::copy_n(Want.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(from)),
                Cols - from, Shown.begin() + static_cast<std::ptrdiff_t>(row + from));
    OutX = -1;
    return;
  }
  if (Rows < 2 || (Il1.empty() && Il.empty())) return;
  // The last row goes out whole one row up: its last cell wraps the cursor
  // down without scrolling. A line inserted there pushes it into place.
  const std::size_t above = row - static_cast<std::size_t>(Cols);
  MoveTo(0, y - 1);
  AppendRow(row);
  OutX = OutY = -1;
  MoveTo(0, y - 1);
  Out += !Il1.empty() ? Il1 : Param(Il, 1);
  // The row above is blank now, in whatever colour the terminal chose.
  AppendRow(above);
  OutX = OutY = -1;
  std::copy_n(Want.begin() + static_cast<std::ptrdiff_t>(above), 2 * Cols,
              Shown.begin() + static_cast<std::ptrdiff_t>(above));
}

// The cells of Want from index row on, one row's worth, at the pen.
void TNcursesBackend::TState::AppendRow(std::size_t row) {
  for (int x = 0; x < Cols; ++x) {
    const TCell& c = Want[row + static_cast<std::size_t>(x)];
    if (c.IsTrail() && x > 0 && Want[row + static_cast<std::size_t>(x - 1)].IsWide()) continue;
    // A wide character cut by the margin, or a trail alone, shows blank.
    const bool whole = !(c.IsWide() && x + 1 >= Cols) && !c.IsTrail();
    SetAttr(c.Attr);
    AppendGlyph(whole ? c : TCell{' ', static_cast<std::uint8_t>(c.Attr)});
  }
}

// The runs of changed cells, in the order of the screen. A short gap of
// unchanged cells that the pen would write the same, in fewer bytes than a
// move over it, joins two runs. False when every cell is to be sent, or for
// more runs than are worth ordering.
bool TNcursesBackend::TState::CollectRuns() {
  RunCount = 0;
  if (!ShownKnown) return false;
  for (int y = 0; y < Rows; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    const int lo = DirtyLo[yi], hi = DirtyHi[yi];
    const std::size_t row = yi * static_cast<std::size_t>(Cols);
    const auto changed = [&](int x) {
      return !(Want[row + static_cast<std::size_t>(x)] == Shown[row + static_cast<std::size_t>(x)]);
    };
    for (int x = lo; x < hi;) {
      if (!changed(x)) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < hi && changed(x)) ++x;
      if (RunCount > 0 && Runs[RunCount - 1].Y == y) {
        TRun& last = Runs[RunCount - 1];
        const int attr = Want[row + static_cast<std::size_t>(last.X1 - 1)].Attr;
        const int move = Move(last.X1, y, -1, x0, y, nullptr);
        if (RewriteLen(y, last.X1, x0, attr, move) < move) {
          last.X1 = x;
          continue;
        }
      }
      if (RunCount == kMaxRuns) return false;
      Runs[RunCount++] = TRun{y, x0, x};
    }
  }
  return true;
}

// From (x, y), the pen writing in attr: the move to the cursor and, where
// it stands on a blank (the place the next character is typed), the colour
// change the next key would need there.
int TNcursesBackend::TState::FinishCost(int x, int y, int attr) const {
  if (CursorCell == kNoCell) return 0;
  int cost = Move(x, y, attr, Cursor.X, Cursor.Y, nullptr);
  if (Want[CursorCell].Glyph == ' ') cost += AttrLen(attr, Want[CursorCell].Attr);
  return cost;
}

// What sending the runs in this order costs: the moves to them and the
// colour changes at their starts, then the finish at the cursor.
int TNcursesBackend::TState::PlanCost(const int* order, int n) const {
  if (RunCount <= kMaxNearest) {  // the table is filled
    int cost = 0, from = 0;
    for (int i = 0; i < n; ++i) {
      cost += Step[from][order[i]];
      from = order[i] + 1;
    }
    return cost + Finish[from];
  }
  int x = OutX, y = OutY, attr = OutAttr, cost = 0;
  for (int i = 0; i < n; ++i) {
    const TRun& r = Runs[order[i]];
    cost += StepCost(x, y, attr, r);
    x = EndX(r);
    y = r.Y;
    attr = EndAttr(r);
  }
  return cost + FinishCost(x, y, attr);
}

// Nearest first: each next run is the one cheapest to reach from where the
// last one ended (the earlier on the screen of equals); hold, if any, last.
int TNcursesBackend::TState::Greedy(int hold, int* order) const {
  bool used[kMaxRuns] = {};
  int n = 0, from = 0;
  if (hold >= 0) used[hold] = true;
  for (; n < RunCount - (hold >= 0 ? 1 : 0); ++n) {
    int next = -1;
    for (int i = 0; i < RunCount; ++i)
      if (!used[i] && (next < 0 || Step[from][i] < Step[from][next])) next = i;
    used[next] = true;
    order[n] = next;
    from = next + 1;
  }
  if (hold >= 0) order[n++] = hold;
  return n;
}

// The order of the runs: of the screen, or (for a few runs) nearest first;
// either with the run that holds the cursor (the one it is in or just
// after, else the nearest before it on its row) last or not. The cheapest
// wins, the earlier of equals: usually the cursor's run last, which leaves
// the pen where the next key writes, in its colours, so that it needs
// neither a move nor a colour change.
void TNcursesBackend::TState::PlanOrder() {
  for (int i = 0; i < RunCount; ++i) RunOrder[i] = i;
  // A cursor that cannot be hidden rests after the last change on the
  // screen, wherever the order would leave it.
  if (RunCount < 2 || (CursorCell == kNoCell && Civis.empty())) return;
  int hold = -1;
  if (CursorCell != kNoCell) {
    for (int i = 0; i < RunCount; ++i) {
      const TRun& r = Runs[i];
      if (r.Y != Cursor.Y) continue;
      if (r.X0 > Cursor.X) break;
      hold = i;
      if (Cursor.X <= r.X1) break;
    }
  }
  if (RunCount <= kMaxNearest) {
    for (int i = -1; i < RunCount; ++i) {
      const int x = i < 0 ? OutX : EndX(Runs[i]), y = i < 0 ? OutY : Runs[i].Y;
      const int attr = i < 0 ? OutAttr : EndAttr(Runs[i]);
      for (int j = 0; j < RunCount; ++j)
        Step[i + 1][j] = i == j ? 0 : StepCost(x, y, attr, Runs[j]);
      Finish[i + 1] = FinishCost(x, y, attr);
    }
  }
  int best[kMaxRuns], candidate[kMaxRuns];
  int bestCost = -1;
  const auto consider = [&](const int* order) {
    const int cost = PlanCost(order, RunCount);
    if (bestCost >= 0 && cost >= bestCost) return;
    bestCost = cost;
    std::copy(order, order + RunCount, best);
  };
  if (hold >= 0) {
    int n = 0;
    for (int i = 0; i < RunCount; ++i)
      if (i != hold) candidate[n++] = i;
    candidate[n] = hold;
    consider(candidate);
  }
  consider(RunOrder);
  if (RunCount <= kMaxNearest) {
    if (hold >= 0) {
      Greedy(hold, candidate);
      consider(candidate);
    }
    Greedy(-1, candidate);
    consider(candidate);
  }
  std::copy(best, best + RunCount, RunOrder);
}

void TNcursesBackend::TState::Emit() {
  Deferred = false;
  CursorCell = kNoCell;
  if (Cursor.Visible && Cursor.X < Cols && Cursor.Y < Rows)  // after a resize, maybe not
    CursorCell = static_cast<std::size_t>(Cursor.Y) * static_cast<std::size_t>(Cols) +
                 static_cast<std::size_t>(Cursor.X);
  if (!ShownKnown) {
    // Whether a newline reaches the terminal as it is, or as CR LF: ncurses
    // sets that up, and may again after a stop.
    struct termios tty;
    const bool known = tcgetattr(STDOUT_FILENO, &tty) == 0;
    const bool post = !known || (tty.c_oflag & OPOST) != 0;
    LineFeed = NewlineDown && known && (!post || (tty.c_oflag & ONLCR) == 0);
    // A tty that expands tabs writes blanks; one that turns or drops carriage
    // returns, or counts columns to do so, would not move as counted here.
    Tabs = HardTabs && known && (!post || (tty.c_oflag & TABDLY) != TAB3);
    Cr = HasCr && known && (!post || (tty.c_oflag & (OCRNL | ONOCR | ONLRET)) == 0);
  }
  if (CollectRuns()) {
    PlanOrder();
    for (int i = 0; i < RunCount; ++i) {
      const TRun& r = Runs[RunOrder[i]];
      const std::size_t row = static_cast<std::size_t>(r.Y) * static_cast<std::size_t>(Cols);
      for (int x = r.X0; x < r.X1; ++x)
        if (!(Want[row + static_cast<std::size_t>(x)] == Shown[row + static_cast<std::size_t>(x)]))
          x = EmitCell(x, r.Y);
    }
    for (int y = 0; y < Rows; ++y) {
      DirtyLo[static_cast<std::size_t>(y)] = Cols;
      DirtyHi[static_cast<std::size_t>(y)] = 0;
    }
  } else {
    for (int y = 0; y < Rows; ++y) {
      const auto yi = static_cast<std::size_t>(y);
      const int lo = DirtyLo[yi], hi = DirtyHi[yi];
      if (lo >= hi) continue;
      DirtyLo[yi] = Cols;
      DirtyHi[yi] = 0;
      const std::size_t row = yi * static_cast<std::size_t>(Cols);
      for (int x = lo; x < hi; ++x)
        if (!ShownKnown ||
            !(Want[row + static_cast<std::size_t>(x)] == Shown[row + static_cast<std::size_t>(x)]))
          x = EmitCell(x, y);
    }
  }
  ShownKnown = true;
  const int shape = Cursor.Visible ? (Cursor.Block ? 2 : 1) : 0;
  if (shape != 0) MoveTo(Cursor.X, Cursor.Y);
  if (shape != CursorShape) {
    // Not every terminal has a block cursor; then the normal one will do.
    if (shape == 0) {
      Out += Civis;
      HiddenFrom = CursorShape;
    } else if (CursorShape == 0 && HiddenFrom == shape && ShowOnly) {
      Out += "\x1b[?25h";
    } else {
      Out += Cnorm;
      if (shape == 2) Out += Cvvis;
    }
    CursorShape = shape;
  }
  if (Out.empty()) return;
  detail::WriteAll(STDOUT_FILENO, Out.data(), Out.size());
  Out.clear();
}

namespace {
TNcursesBackend* gInstance = nullptr;
}  // namespace

TNcursesBackend::TNcursesBackend() : S(std::make_unique<TState>()) {
  if (gInstance != nullptr) throw TTermError("the terminal is already in use by this program");
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
    throw TTermError("standard input and output must be a terminal");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    throw TTermError("TERM is not set, so the kind of terminal is unknown");
  const detail::TTermInfo info = detail::ProbeTerminal(term);
  if (!info.Error.empty()) throw TTermError(info.Error);
  if (!detail::SaveOriginalModes())
    throw TTermError(std::string("cannot read the terminal settings: ") + std::strerror(errno));
  // Before ncurses, which would try to make its own screens of that size.
  if (struct winsize ws; ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    const std::string error = SizeError("the terminal", {ws.ws_col, ws.ws_row});
    if (!error.empty()) throw TTermError(error);
  }

  // The locale says what the terminal shows and sends: UTF-8, or another
  // character set, in which what it lacks is drawn otherwise.
  std::setlocale(LC_CTYPE, "");
  S->Utf8 = detail::Utf8Locale();
  Decoder.SetLocaleInput(!S->Utf8 && !detail::AsciiLocale());

  detail::SetLeave(std::string("\x18") + kModesOff + info.Leave);

  if (!S->Signals.Open())
    throw TTermError(std::string("cannot set up terminal input: ") + std::strerror(errno));
  // Ours before newterm: ncurses then leaves these signals alone.
  S->Signals.Install();

  std::fflush(stdout);
  use_tioctl(TRUE);  // the window size from the terminal, over LINES and COLUMNS
  S->Screen = newterm(term, stdout, stdin);
  if (S->Screen == nullptr) {
    S->Signals.Uninstall();
    S->Signals.Close();
    throw TTermError("cannot start the terminal (TERM=" + std::string(term) + ")");
  }
  S->Signals.KeepIgnored();
  gInstance = this;
  Active = true;
  detail::SetActive(true);

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // keypad transmit mode; the keys are decoded here
  // ncurses sets the terminal up; drawing and giving it back are done here,
  // so no colour pairs are needed.
  try {
    S->LoadCapabilities();
    S->LeaveModes = kModesOff + info.Leave;
    // Some terminals draw lines only once asked to be ready for it.
    if (!S->Utf8) S->Enacs = Capability("enacs");
    S->Smkx = Capability("smkx");
    S->EnterModes = Capability("smcup") + S->Smkx + kModesOn + S->Enacs;
    // The terminal's suspend character suspends, unless the terminal itself
    // would not have: keys make no signals, or SIGTSTP is ignored.
    const struct termios& modes = detail::OriginalModes();
    const cc_t suspend = modes.c_cc[VSUSP];
    if (suspend != _POSIX_VDISABLE && (modes.c_lflag & ISIG) != 0 && S->Signals.SuspendHandled())
      Decoder.SetSuspendByte(suspend);
    // As in other curses programs: over a slow connection the Esc of an Alt
    // key can come long before its letter.
    Decoder.SetEscDelay(TInputDecoder::EscDelayFrom(std::getenv("ESCDELAY")));
    const TTermSize size{std::max(COLS, 1), std::max(LINES, 1)};
    if (const std::string error = SizeError("the terminal", size); !error.empty())
      throw TTermError(error);
    S->Resize(size.Width, size.Height);
    S->Out.reserve(16384);
  } catch (...) {
    Restore();
    throw;
  }
  detail::WriteAll(STDOUT_FILENO, kModesOn, sizeof kModesOn - 1);
  detail::WriteAll(STDOUT_FILENO, S->Enacs.data(), S->Enacs.size());
}

TNcursesBackend::~TNcursesBackend() { Restore(); }

TTermSize TNcursesBackend::Size() { return {S->Cols, S->Rows}; }

void TNcursesBackend::Draw(int x, int y, const TCell* cells, int count) {
  if (!Active || y < 0 || y >= S->Rows) return;
  if (x < 0) {
    cells -= x;
    count += x;
    x = 0;
  }
  count = std::min(count, S->Cols - x);
  if (count <= 0) return;
  const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(S->Cols);
  std::copy(cells, cells + count, S->Want.begin() + static_cast<std::ptrdiff_t>(row + x));
  const auto yi = static_cast<std::size_t>(y);
  S->DirtyLo[yi] = std::min(S->DirtyLo[yi], x);
  S->DirtyHi[yi] = std::max(S->DirtyHi[yi], x + count);
}

void TNcursesBackend::SetCursor(int x, int y, bool visible, bool block) {
  S->Cursor.X = x;
  S->Cursor.Y = y;
  S->Cursor.Visible = visible && x >= 0 && y >= 0 && x < S->Cols && y < S->Rows;
  S->Cursor.Block = block;
}

void TNcursesBackend::Flush() {
  if (!Active) return;
  if (Decoder.Queued() > 0) {
    // The next event has already been read: its update will include this
    // one. ReadEvent sends what is held back before it waits.
    const std::uint32_t now = NowMs();
    if (!S->Deferred) {
      S->Deferred = true;
      S->DeferredSince = now;
    }
    if (now - S->DeferredSince < TState::kMaxDeferMs) return;
  }
  S->Emit();
}

std::uint32_t TNcursesBackend::NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

bool TNcursesBackend::ReadEvent(TInput& input, int timeoutMs) {
  if (!Active) return false;
  const std::uint32_t start = NowMs();
  bool polled = false;
  for (;;) {
    const std::uint32_t now = NowMs();
    Decoder.Expire(now);
    if (Decoder.Next(input)) return true;
    // The suspend key, in its place among the keys: as the terminal would,
    // the whole job stops.
    if (Decoder.TakeSuspend()) return HandleWakeups(input, TStop::Group);
    const std::optional<int> wait = Decoder.WaitMs(now, start, timeoutMs, polled);
    if (!wait) return false;
    // Never wait with output held back.
    if (*wait != 0 && S->Deferred) S->Emit();

    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {S->Signals.WakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, *wait);
    polled = true;
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      TerminalGone();
    }
    if ((fds[1].revents & POLLIN) != 0 && HandleWakeups(input, TStop::None)) return true;
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // Read only while the decoder has nothing queued, which bounds its queue.
      char bytes[4096];
      const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n > 0) {
        Decoder.Feed(bytes, static_cast<std::size_t>(n), NowMs());
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        TerminalGone();
      }
    }
  }
}

bool TNcursesBackend::HandleWakeups(TInput& input, TStop stop) {
  bool resized = false, continued = false;
  const auto drain = [&] {
    char bytes[64];
    ssize_t n;
    while ((n = read(S->Signals.WakeFd(), bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        resized = resized || bytes[i] == detail::kWakeResize;
        continued = continued || bytes[i] == detail::kWakeContinue;
        // A SIGTSTP from outside stops this process only, as its default
        // action would have.
        if (bytes[i] == detail::kWakeStop && stop == TStop::None) stop = TStop::Self;
      }
    }
  };
  drain();
  const bool suspended = stop != TStop::None;
  if (suspended) {
    Suspend(stop == TStop::Group);
    drain();  // the continue that woke us, and any resize meanwhile
  }
  if (suspended || continued) ReEnter(suspended);
  if (!resized && !continued && !suspended) return false;
  UpdateSize();
  // Same size after a continue: the framework then sends every cell again.
  input = TInput{};
  input.What = TInput::Kind::Resize;
  input.Size = {S->Cols, S->Rows};
  input.TimeMs = NowMs();
  return true;
}

void TNcursesBackend::Suspend(bool group) {
  GiveBack();
  struct sigaction dfl, ours;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  // Stops here until continued. Without job control (an orphaned process
  // group) the kernel drops the signal, and the program simply goes on.
  if (group)
    kill(0, SIGTSTP);
  else
    raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

void TNcursesBackend::ReEnter(bool suspended) {
  detail::SetActive(true);
  // The shell may have changed the modes while we were stopped.
  reset_prog_mode();
  if (suspended) {
    detail::WriteAll(STDOUT_FILENO, S->EnterModes.data(), S->EnterModes.size());
  } else {
    // Continued without having been suspended here: the screen stays, the
    // modes are set again in case they were changed meanwhile.
    detail::WriteAll(STDOUT_FILENO, S->Smkx.data(), S->Smkx.size());
    detail::WriteAll(STDOUT_FILENO, kModesOn, sizeof kModesOn - 1);
    detail::WriteAll(STDOUT_FILENO, S->Enacs.data(), S->Enacs.size());
  }
  // Whatever the terminal shows now is unknown: the next update repaints all.
  S->Forget();
}

void TNcursesBackend::UpdateSize() {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
  if (ws.ws_col == S->Cols && ws.ws_row == S->Rows) return;
  // Beyond any screen: the program ends with the message.
  if (const std::string error = SizeError("the terminal", {ws.ws_col, ws.ws_row}); !error.empty())
    throw TTermError(error);
  // ncurses is not told: it draws nothing, and its resizing needs memory
  // it does not check for.
  S->Resize(ws.ws_col, ws.ws_row);
}

void TNcursesBackend::TerminalGone() {
  // A hang-up is what a closed terminal normally means: end the same way.
  if (S->Signals.HangupHandled()) raise(SIGHUP);
  Restore();
  throw TTermError("the terminal was closed");
}

void TNcursesBackend::GiveBack() noexcept {
  S->Leave();
  detail::GiveBack();
}

void TNcursesBackend::Restore() noexcept {
  if (!Active) return;
  Active = false;
  // Nothing here needs memory or throws: this is also the way out when
  // memory has run out. So ncurses is left out: its endwin and delscreen
  // need memory they do not check for, which may run out between any
  // probe here and them. The sequences made at the start give the
  // terminal back, and ncurses' screen stays until the process ends.
  GiveBack();
  S->Signals.Uninstall();
  S->Signals.Close();
  gInstance = nullptr;
}

}  // namespace tv::term
