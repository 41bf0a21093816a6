// SPDX-License-Identifier: MIT
#include <cstdint>
#include <string>

#include "tv/term/ncurses/caps_internal.h"
#include "tv/term/ncurses/ncurses_looks_internal.h"
#include "tv/term/ncurses/ncurses_terminfo_internal.h"

// Last, and kept in place: curses defines these names as macros, which would
// rewrite calls in the standard headers and in ours.
// clang-format off
#include <curses.h>
#include <term.h>
#undef clear
#undef erase
#undef move
#undef refresh
#undef timeout
// clang-format on

namespace tv::term::detail {
namespace {

// ncurses colour numbers of the classic colours 0..15 (their order differs:
// classic blue is 1, curses blue is 4).
constexpr short kCursesColour[16] = {
    COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
    COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
    8 + COLOR_BLACK, 8 + COLOR_BLUE,    8 + COLOR_GREEN,  8 + COLOR_CYAN,
    8 + COLOR_RED,   8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};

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

// Without colours, what the classic colours say is told with attributes.
// Grey is the surface of windows, dialogs and menus, cyan that of clusters
// and lists, black the terminal's own: they stay plain. Blue marks fields,
// green buttons and the menu's selection: they are reversed. Dark grey text
// is disabled: dim, or plain, never bold. Yellow and red mark hot letters:
// underlined. White is what is focused or active: the focused item of a
// cluster (on cyan) is reversed, the focused button, the active window and
// the focused control's label are bold; on blue it is the field's own ink.
void MonoLook(int f, int b, bool canDim, bool canUnderline, TAttrLook& look) {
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

void LoadLooks(TTermCaps& c) {
  const std::string setaf = Capability("setaf"), setab = Capability("setab"),
                    bold = Capability("bold"), dim = Capability("dim"), smul = Capability("smul"),
                    rev = Capability("rev"), sgr0 = Capability("sgr0");
  const int colours = tigetnum("colors"), pairs = tigetnum("pairs");
  enum class TColours { Mono, Eight, Sixteen } kind = TColours::Mono;
  if (!setaf.empty() && !setab.empty() && colours >= 16 && pairs > 16)
    kind = TColours::Sixteen;
  else if (!setaf.empty() && !setab.empty() && colours >= 8)
    kind = TColours::Eight;
  std::string fg[16], bg[16];
  if (kind != TColours::Mono) {
    for (int i = 0; i < (kind == TColours::Sixteen ? 16 : 8); ++i) {
      fg[i] = Param(setaf, kCursesColour[i]);
      bg[i] = Param(setab, kCursesColour[i]);
    }
  }
  c.StandardLooks = true;
  for (int a = 0; a < 256; ++a) {
    const int f = a & 0x0F, b = a >> 4;
    TAttrLook& look = c.Looks[static_cast<std::size_t>(a)];
    std::string fgSeq, bgSeq;
    switch (kind) {
      case TColours::Sixteen:
        fgSeq = fg[f];
        bgSeq = bg[b];
        break;
      case TColours::Eight: {
        const TEightLook eight = EightColourLook(static_cast<std::uint8_t>(a), !dim.empty());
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
    c.Full[static_cast<std::size_t>(a)] = sgr0 + (look.Bold ? bold : "") + (look.Dim ? dim : "") +
                                          (look.Underline ? smul : "") + (look.Reverse ? rev : "") +
                                          fgSeq + bgSeq;
    if (!fgSeq.empty() && !SgrParams(fgSeq, look.Fg)) c.StandardLooks = false;
    if (!bgSeq.empty() && !SgrParams(bgSeq, look.Bg)) c.StandardLooks = false;
    if ((look.Bold && bold != "\x1b[1m") || (look.Dim && dim != "\x1b[2m") ||
        (look.Underline && smul != "\x1b[4m") || (look.Reverse && rev != "\x1b[7m"))
      c.StandardLooks = false;
  }
}

}  // namespace

TTerminfoCaps TerminfoCaps() {
  TTerminfoCaps t;
  TTermCaps& c = t.Writer;
  t.Cup = Capability("cup");
  const bool ansi = Param(t.Cup, 9, 19) == "\x1b[10;20H";
  if (!ansi) c.Goto = [cup = t.Cup](int x, int y) { return Param(cup, y, x); };
  c.ColumnMove = ansi && Param(Capability("hpa"), 19) == "\x1b[20G";
  c.RowMove = ansi && Param(Capability("vpa"), 9) == "\x1b[10d";
  c.RelativeMoves = ansi && Param(Capability("cuf"), 5) == "\x1b[5C" &&
                    Param(Capability("cub"), 5) == "\x1b[5D" &&
                    Param(Capability("cuu"), 5) == "\x1b[5A" &&
                    Param(Capability("cud"), 5) == "\x1b[5B";
  c.ReverseIndex = ansi && Capability("ri") == "\x1bM";
  c.LineFeed = ansi && Capability("cud1") == "\n";
  c.Tabs = ansi && Capability("ht") == "\t" && tigetnum("it") == 8;
  c.CarriageReturn = ansi && Capability("cr") == "\r";
  c.Back = Capability("cub1");

  LoadLooks(c);

  c.LineDrawingOn = Capability("smacs");
  c.LineDrawingOff = Capability("rmacs");
  // Without a way into the line-drawing set, its characters are not there.
  const std::string acsc = c.LineDrawingOn.empty() ? std::string() : Capability("acsc");
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto vt = static_cast<unsigned char>(acsc[i]);
    if (vt < 128) t.Acs[vt] = acsc[i + 1];
  }

  c.Hide = Capability("civis");
  c.ShowNormal = Capability("cnorm");
  c.ShowBlock = c.ShowNormal + Capability("cvvis");
  // DECTCEM: hiding leaves the shape alone, so showing again is enough.
  if (c.Hide == "\x1b[?25l" && c.ShowNormal.size() >= 6 &&
      c.ShowNormal.compare(c.ShowNormal.size() - 6, 6, "\x1b[?25h") == 0)
    c.ShowAgain = "\x1b[?25h";

  c.AutoMargin = tigetflag("am") > 0;
  c.EatNewline = tigetflag("xenl") > 0;
  const std::string ich1 = Capability("ich1"), ich = Capability("ich");
  for (int n = 1; n <= 2; ++n) {
    std::string& seq = c.InsertChars[static_cast<std::size_t>(n - 1)];
    if (!ich1.empty()) {
      for (int i = 0; i < n; ++i) seq += ich1;
    } else {
      seq = Param(ich, n);
    }
  }
  const std::string smir = Capability("smir"), rmir = Capability("rmir");
  if (!smir.empty() && !rmir.empty()) {
    c.InsertOn = smir;
    c.InsertOff = rmir;
  }
  const std::string il1 = Capability("il1");
  c.InsertLine = !il1.empty() ? il1 : Param(Capability("il"), 1);

  // The extended capability of terminals that show an update whole: 1
  // begins it, 2 ends it.
  const std::string sync = Capability("Sync");
  c.SyncBegin = Param(sync, 1);
  c.SyncEnd = Param(sync, 2);
  if (c.SyncBegin.empty() || c.SyncEnd.empty() || c.SyncBegin == c.SyncEnd) {
    c.SyncBegin.clear();
    c.SyncEnd.clear();
  }
  return t;
}

bool TerminfoCapsOf(const char* term, TTerminfoCaps& caps) {
  int status = 0;
  TERMINAL* const before = cur_term;
  if (setupterm(term, 1, &status) != OK) return false;
  caps = TerminfoCaps();
  del_curterm(cur_term);
  set_curterm(before);
  return true;
}

void PassedByTty(TTermCaps& caps, const TTermCaps& entry, const struct termios* tty) {
  const bool post = tty == nullptr || (tty->c_oflag & OPOST) != 0;
  caps.LineFeed = entry.LineFeed && tty != nullptr && (!post || (tty->c_oflag & ONLCR) == 0);
  caps.Tabs = entry.Tabs && tty != nullptr && (!post || (tty->c_oflag & TABDLY) != TAB3);
  caps.CarriageReturn = entry.CarriageReturn && tty != nullptr &&
                        (!post || (tty->c_oflag & (OCRNL | ONOCR | ONLRET)) == 0);
}

}  // namespace tv::term::detail
