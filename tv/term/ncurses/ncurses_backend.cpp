// SPDX-License-Identifier: MIT
#include "tv/term/ncurses/ncurses_backend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tv/term/ncurses/caps_internal.h"
#include "tv/term/ncurses/locale_internal.h"
#include "tv/term/ncurses/ncurses_looks_internal.h"
#include "tv/term/ncurses/ncurses_terminfo_internal.h"
#include "tv/term/ncurses/signals_internal.h"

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

}  // namespace

struct TNcursesBackend::TState {
  SCREEN* Screen = nullptr;  // never freed: see Restore
  int Cols = 80;
  int Rows = 25;
  detail::TSignals Signals;

  // The output is ours, not ncurses': the framework's update planned by the
  // writer, in one write, with no reset of the colours at its end.
  detail::TTerminfoCaps Entry;
  std::optional<TTermWriter> Writer;
  std::string Out;
  // While input is already waiting, output waits too (at most kMaxDeferMs):
  // a burst of keys then costs one update, not one per key.
  bool Deferred = false;
  std::uint32_t DeferredSince = 0;
  static constexpr std::uint32_t kMaxDeferMs = 40;

  std::string Smkx;
  // Mouse and paste modes off, plain colours, a normal cursor, the keypad
  // local and the normal screen: made at the start, so that leaving needs
  // no memory.
  std::string LeaveModes;
  // The full screen again after a suspension, the keypad, and the mouse and
  // paste modes.
  std::string EnterModes;

  void Resize(int cols, int rows) {
    Cols = cols;
    Rows = rows;
    if (Writer) Writer->Resize(cols, rows);
    SetLeave();
  }

  // How the terminal is set is unknown: the next update sets it from scratch.
  void Forget() {
    if (Writer) Writer->Forget();
  }

  // What is held back is dropped: the terminal is being given back.
  void Leave() noexcept {
    Deferred = false;
    Out.clear();
    Forget();
  }

  // The way out for this size, for the signal handlers.
  void SetLeave();

  // Output in the locale's character set when that is not UTF-8: per code
  // point, its bytes there, asked of the locale once.
  bool Utf8 = true;
  std::unordered_map<char32_t, std::string> Narrow;
  std::string Enacs;
  TNarrowText NarrowText(char32_t cp, bool wide);

  void Emit(const TUpdate& update);
};

namespace {

// Every ASCII character, for the look-alikes that stand in for others.
constexpr auto kAscii = [] {
  std::array<char, 128> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i);
  return a;
}();

std::string Param(const std::string& cap, int a, int b = 0) {
  const char* s = cap.empty() ? nullptr : tiparm(cap.c_str(), a, b);
  return s != nullptr ? std::string(s) : std::string();
}

}  // namespace

void TNcursesBackend::TState::SetLeave() {
  std::string leave = "\x18";
  if (!Entry.Cup.empty()) leave += Param(Entry.Cup, Rows - 1, 0);
  leave += LeaveModes;
  detail::SetLeave(leave);
}

TNarrowText TNcursesBackend::TState::NarrowText(char32_t cp, bool wide) {
  auto it = Narrow.find(cp);
  if (it == Narrow.end()) it = Narrow.emplace(cp, detail::LocaleBytes(cp)).first;
  if (!it->second.empty()) return {it->second, false};
  // The framework's glyphs are narrow; so are their stand-ins.
  const detail::TNarrowGlyph glyph =
      wide ? detail::TNarrowGlyph{} : detail::NarrowGlyph(cp, Entry.Acs);
  if (glyph.LineDrawing != 0)
    return {std::string_view(&Entry.Acs[static_cast<unsigned char>(glyph.LineDrawing)], 1), true};
  if (glyph.Ascii != 0)
    return {std::string_view(&kAscii[static_cast<unsigned char>(glyph.Ascii) & 0x7F], 1), false};
  return {};
}

void TNcursesBackend::TState::Emit(const TUpdate& update) {
  Deferred = false;
  if (update.Shown == nullptr) {
    // Whether a newline, a tab and a carriage return reach the terminal as
    // they are: ncurses sets that up, and may again after a stop.
    struct termios tty;
    const bool known = tcgetattr(STDOUT_FILENO, &tty) == 0;
    detail::PassedByTty(Writer->Caps(), Entry.Writer, known ? &tty : nullptr);
  }
  Writer->Write(update, Out);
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
  // ncurses' own windows go unused: they are made of the entry's size, or
  // of 80 x 24 (told through LINES and COLUMNS for as long as newterm takes)
  // for an entry without one, never of the terminal's, which the backend
  // reads itself.
  std::optional<std::string> lines, columns;
  if (info.Sized) {
    use_env(FALSE);
  } else {
    use_env(TRUE);
    if (const char* v = std::getenv("LINES")) lines = v;
    if (const char* v = std::getenv("COLUMNS")) columns = v;
    setenv("LINES", "24", 1);
    setenv("COLUMNS", "80", 1);
  }
  use_tioctl(FALSE);
  S->Screen = newterm(term, stdout, stdin);
  if (!info.Sized) {
    const auto restore = [](const char* name, const std::optional<std::string>& was) {
      if (was)
        setenv(name, was->c_str(), 1);
      else
        unsetenv(name);
    };
    restore("LINES", lines);
    restore("COLUMNS", columns);
  }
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
    S->Entry = detail::TerminfoCaps();
    TTermCaps caps = S->Entry.Writer;
    caps.Utf8 = S->Utf8;
    if (!S->Utf8) {
      caps.Narrow = [state = S.get()](char32_t cp, bool wide) {
        return state->NarrowText(cp, wide);
      };
    }
    S->Writer.emplace(std::move(caps), S->Cols, S->Rows);
    S->LeaveModes = kModesOff + info.Leave;
    // Some terminals draw lines only once asked to be ready for it.
    if (!S->Utf8) S->Enacs = detail::Capability("enacs");
    S->Smkx = detail::Capability("smkx");
    S->EnterModes = detail::Capability("smcup") + S->Smkx + kModesOn + S->Enacs;
    // The terminal's suspend character suspends, unless the terminal itself
    // would not have: keys make no signals, or SIGTSTP is ignored.
    const struct termios& modes = detail::OriginalModes();
    const cc_t suspend = modes.c_cc[VSUSP];
    if (suspend != _POSIX_VDISABLE && (modes.c_lflag & ISIG) != 0 && S->Signals.SuspendHandled())
      Decoder.SetSuspendByte(suspend);
    // As in other curses programs: over a slow connection the Esc of an Alt
    // key can come long before its letter.
    Decoder.SetEscDelay(TInputDecoder::EscDelayFrom(std::getenv("ESCDELAY")));
    struct winsize ws;
    const bool told = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0;
    const TTermSize size =
        told ? TTermSize{ws.ws_col, ws.ws_row} : TTermSize{std::max(COLS, 1), std::max(LINES, 1)};
    if (const std::string error = SizeError("the terminal", size); !error.empty())
      throw TTermError(error);
    S->Resize(size.Width, size.Height);
  } catch (...) {
    Restore();
    throw;
  }
  // ncurses set the scrolling region of its own size: the terminal's whole
  // height again, for the shell after the program.
  {
    const std::string region = Param(detail::Capability("csr"), 0, S->Rows - 1);
    detail::WriteAll(STDOUT_FILENO, region.data(), region.size());
  }
  detail::WriteAll(STDOUT_FILENO, kModesOn, sizeof kModesOn - 1);
  detail::WriteAll(STDOUT_FILENO, S->Enacs.data(), S->Enacs.size());
}

TNcursesBackend::~TNcursesBackend() { Restore(); }

TTermSize TNcursesBackend::Size() { return {S->Cols, S->Rows}; }

bool TNcursesBackend::Update(const TUpdate& update) {
  if (!Active) return true;
  if (Decoder.Queued() > 0) {
    // The next event has already been read: its update will include this
    // one. ReadEvent returns before it would wait with one held back.
    const std::uint32_t now = NowMs();
    if (!S->Deferred) {
      S->Deferred = true;
      S->DeferredSince = now;
    }
    if (now - S->DeferredSince < TState::kMaxDeferMs) return false;
  }
  S->Emit(update);
  return true;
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
    // Never wait with output held back: the framework sends it first.
    if (*wait != 0 && S->Deferred) return false;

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
