// SPDX-License-Identifier: MIT
#include "tv/term/ncurses_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tv/term/cp437.h"
#include "tv/term/ncurses_terminfo_internal.h"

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

// What the signal handlers need, set up before they are installed. Only
// async-signal-safe calls may touch it from a handler.
volatile sig_atomic_t gActive = 0;
int gWakeWrite = -1;
struct termios gOrigTermios;
// CAN first: it ends any escape sequence the program was in the middle of.
char gLeave[512];
std::size_t gLeaveLen = 0;

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS,  SIGFPE, SIGILL};
constexpr int kWakeSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kSignalCount = std::size(kFatalSignals) + std::size(kWakeSignals);

void WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible is left to do with a broken terminal
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

void LeaveFromSignal() {
  if (!gActive) return;
  gActive = 0;
  WriteAll(STDOUT_FILENO, gLeave, gLeaveLen);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gOrigTermios);
}

void OnFatalSignal(int sig) {
  LeaveFromSignal();
  // The default action, so that the exit status tells what happened. The
  // signal stays blocked until this handler returns, then ends the process;
  // a fault simply happens again with the default action in place.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

// Resize, suspend and continue are handled in the event loop, told through
// the self-pipe, because ncurses is not safe to call from a handler.
void OnWakeSignal(int sig) {
  const int saved = errno;
  const char c = sig == SIGWINCH ? 'W' : sig == SIGTSTP ? 'T' : 'C';
  if (gWakeWrite >= 0) {
    [[maybe_unused]] const ssize_t w = write(gWakeWrite, &c, 1);
  }
  errno = saved;
}

// ncurses colour numbers of the classic colours 0..15 (their order differs:
// classic blue is 1, curses blue is 4).
constexpr short kCursesColour[16] = {
    COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
    COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
    8 + COLOR_BLACK, 8 + COLOR_BLUE,    8 + COLOR_GREEN,  8 + COLOR_CYAN,
    8 + COLOR_RED,   8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

struct TNcursesBackend::TState {
  SCREEN* Screen = nullptr;
  int WakeRead = -1;
  int Cols = 80;
  int Rows = 25;
  enum class TColours { Mono, Eight, Sixteen } Colours = TColours::Mono;
  // Curses attributes and colour pair of each classic attribute, made on
  // first use: pairs are few on some terminals.
  bool Known[256] = {};
  attr_t Attrs[256] = {};
  short Pairs[256] = {};
  short PairOf[256] = {};  // colour combination -> pair, 0 = none yet
  int NextPair = 1;
  std::vector<cchar_t> Run;
  struct {
    int X = 0, Y = 0;
    bool Visible = false, Block = false;
  } Cursor;
  int CursorShape = -1;  // what curs_set last got
  struct sigaction Old[kSignalCount];
  bool Installed[kSignalCount] = {};
  bool HangupHandled = false;

  void Style(std::uint8_t attr) {
    const int fg = attr & 0x0F, bg = attr >> 4;
    attr_t a = A_NORMAL;
    int cfg = fg, cbg = bg;
    switch (Colours) {
      case TColours::Sixteen:
        break;
      case TColours::Eight:
        // Bright foregrounds become bold, bright backgrounds their dark colour.
        if (fg >= 8) a |= A_BOLD;
        cfg = fg & 7;
        cbg = bg & 7;
        break;
      case TColours::Mono:
        if (bg == 7 || bg >= 8) a |= A_REVERSE;
        if (fg >= 8 && bg < 8) a |= A_BOLD;
        Known[attr] = true;
        Attrs[attr] = a;
        Pairs[attr] = 0;
        return;
    }
    const int combo = cfg * 16 + cbg;
    if (PairOf[combo] == 0 && NextPair < COLOR_PAIRS && NextPair <= 256) {
      if (init_pair(static_cast<short>(NextPair), kCursesColour[cfg], kCursesColour[cbg]) == OK)
        PairOf[combo] = static_cast<short>(NextPair++);
    }
    // Out of pairs (a very small terminal): the default colours, not a wrong pair.
    Known[attr] = true;
    Attrs[attr] = a;
    Pairs[attr] = PairOf[combo];
  }

  void InstallSignals() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    int i = 0;
    for (int sig : kFatalSignals) {
      sigaction(sig, nullptr, &Old[i]);
      // Signals the user chose to ignore (nohup) stay ignored.
      if (Old[i].sa_handler != SIG_IGN) {
        sa.sa_handler = OnFatalSignal;
        sa.sa_flags = 0;
        Installed[i] = sigaction(sig, &sa, nullptr) == 0;
        if (sig == SIGHUP) HangupHandled = Installed[i];
      }
      ++i;
    }
    for (int sig : kWakeSignals) {
      sigaction(sig, nullptr, &Old[i]);
      if (Old[i].sa_handler != SIG_IGN) {
        sa.sa_handler = OnWakeSignal;
        sa.sa_flags = SA_RESTART;
        Installed[i] = sigaction(sig, &sa, nullptr) == 0;
      }
      ++i;
    }
  }

  void UninstallSignals() {
    int i = 0;
    for (int sig : kFatalSignals) {
      if (Installed[i]) sigaction(sig, &Old[i], nullptr);
      Installed[i++] = false;
    }
    for (int sig : kWakeSignals) {
      if (Installed[i]) sigaction(sig, &Old[i], nullptr);
      Installed[i++] = false;
    }
  }

  void ClosePipe() {
    const int w = gWakeWrite;
    gWakeWrite = -1;
    if (w >= 0) close(w);
    if (WakeRead >= 0) close(WakeRead);
    WakeRead = -1;
  }
};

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
  if (tcgetattr(STDIN_FILENO, &gOrigTermios) != 0)
    throw TTermError(std::string("cannot read the terminal settings: ") + std::strerror(errno));

  // Glyphs go out as UTF-8 whatever the locale says; so does the decoder
  // expect input.
  std::setlocale(LC_CTYPE, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

  const std::string leave = std::string("\x18") + kModesOff + info.Leave;
  gLeaveLen = std::min(leave.size(), sizeof gLeave);
  std::memcpy(gLeave, leave.data(), gLeaveLen);

  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw TTermError(std::string("cannot set up terminal input: ") + std::strerror(errno));
  S->WakeRead = fds[0];
  gWakeWrite = fds[1];
  // Ours before newterm: ncurses then leaves these signals alone.
  S->InstallSignals();

  std::fflush(stdout);
  use_tioctl(TRUE);  // the window size from the terminal, over LINES and COLUMNS
  S->Screen = newterm(term, stdout, stdin);
  if (S->Screen == nullptr) {
    S->UninstallSignals();
    S->ClosePipe();
    throw TTermError("cannot start the terminal (TERM=" + std::string(term) + ")");
  }
  gInstance = this;
  Active = true;
  gActive = 1;

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Never cut an update short because input is waiting: the screen would
  // stay stale until the next event.
  typeahead(-1);
  leaveok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  keypad(stdscr, TRUE);  // keypad transmit mode; the keys are decoded here
  if (has_colors()) {
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS > 16)
      S->Colours = TState::TColours::Sixteen;
    else if (COLORS >= 8)
      S->Colours = TState::TColours::Eight;
  }
  S->Cols = std::max(COLS, 1);
  S->Rows = std::max(LINES, 1);
  WriteAll(STDOUT_FILENO, kModesOn, sizeof kModesOn - 1);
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
  S->Run.resize(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t attr = cells[i].Attr;
    if (!S->Known[attr]) S->Style(attr);
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cells[i].Ch)), L'\0'};
    setcchar(&S->Run[static_cast<std::size_t>(i)], text, S->Attrs[attr], S->Pairs[attr], nullptr);
  }
  const wchar_t none[1] = {L'\0'};
  setcchar(&S->Run[static_cast<std::size_t>(count)], none, A_NORMAL, 0, nullptr);
  // The n-string form neither wraps nor scrolls, even in the bottom right cell.
  mvwadd_wchnstr(stdscr, y, x, S->Run.data(), count);
}

void TNcursesBackend::SetCursor(int x, int y, bool visible, bool block) {
  S->Cursor.X = x;
  S->Cursor.Y = y;
  S->Cursor.Visible = visible && x >= 0 && y >= 0 && x < S->Cols && y < S->Rows;
  S->Cursor.Block = block;
}

void TNcursesBackend::Flush() {
  if (!Active) return;
  const int shape = S->Cursor.Visible ? (S->Cursor.Block ? 2 : 1) : 0;
  if (shape != 0) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, S->Cursor.Y, S->Cursor.X);
  } else {
    // No cursor to place: ncurses may leave it wherever output ended.
    leaveok(stdscr, TRUE);
  }
  if (shape != S->CursorShape) {
    // Not every terminal has a block cursor; then the normal one will do.
    if (curs_set(shape) == ERR && shape == 2) curs_set(1);
    S->CursorShape = shape;
  }
  wrefresh(stdscr);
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
    if (Decoder.Next(input)) return true;
    const std::uint32_t now = NowMs();
    Decoder.Expire(now);
    if (Decoder.Next(input)) return true;
    int wait = -1;
    if (timeoutMs >= 0) {
      const std::uint32_t spent = now - start;
      if (polled && spent >= static_cast<std::uint32_t>(timeoutMs)) return false;
      wait =
          spent >= static_cast<std::uint32_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(spent);
    }
    // Wake for a lone Esc too, so that it arrives without the next key.
    const int pending = Decoder.TimeoutMs(now);
    if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;

    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {S->WakeRead, POLLIN, 0}};
    const int ready = poll(fds, 2, wait);
    polled = true;
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      TerminalGone();
    }
    if ((fds[1].revents & POLLIN) != 0 && HandleWakeups(input)) return true;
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

bool TNcursesBackend::HandleWakeups(TInput& input) {
  bool resized = false, continued = false, stop = false;
  const auto drain = [&] {
    char bytes[64];
    ssize_t n;
    while ((n = read(S->WakeRead, bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        resized = resized || bytes[i] == 'W';
        continued = continued || bytes[i] == 'C';
        stop = stop || bytes[i] == 'T';
      }
    }
  };
  drain();
  if (stop) {
    Suspend();
    drain();  // the continue that woke us, and any resize meanwhile
    continued = true;
  }
  if (continued) ReEnter();
  if (!resized && !continued) return false;
  UpdateSize();
  // Same size after a continue: the framework then sends every cell again.
  input = TInput{};
  input.What = TInput::Kind::Resize;
  input.Size = {S->Cols, S->Rows};
  input.TimeMs = NowMs();
  return true;
}

void TNcursesBackend::Suspend() {
  WriteAll(STDOUT_FILENO, kModesOff, sizeof kModesOff - 1);
  curs_set(1);
  endwin();
  gActive = 0;
  struct sigaction dfl, ours;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  raise(SIGTSTP);  // stops here until continued
  sigaction(SIGTSTP, &ours, nullptr);
  gActive = 1;
}

void TNcursesBackend::ReEnter() {
  // The shell may have changed the modes while we were stopped.
  reset_prog_mode();
  keypad(stdscr, TRUE);
  WriteAll(STDOUT_FILENO, kModesOn, sizeof kModesOn - 1);
  S->CursorShape = -1;
  // Whatever the terminal shows now is unknown: the next refresh repaints all.
  clearok(curscr, TRUE);
}

void TNcursesBackend::UpdateSize() {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
  if (ws.ws_col != S->Cols || ws.ws_row != S->Rows) resizeterm(ws.ws_row, ws.ws_col);
  S->Cols = std::max(COLS, 1);
  S->Rows = std::max(LINES, 1);
}

void TNcursesBackend::TerminalGone() {
  // A hang-up is what a closed terminal normally means: end the same way.
  if (S->HangupHandled) raise(SIGHUP);
  Restore();
  throw TTermError("the terminal was closed");
}

void TNcursesBackend::Restore() {
  if (!Active) return;
  Active = false;
  gActive = 0;
  WriteAll(STDOUT_FILENO, kModesOff, sizeof kModesOff - 1);
  curs_set(1);
  keypad(stdscr, FALSE);
  endwin();
  delscreen(S->Screen);
  S->Screen = nullptr;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gOrigTermios);
  S->UninstallSignals();
  S->ClosePipe();
  gInstance = nullptr;
}

}  // namespace tv::term
