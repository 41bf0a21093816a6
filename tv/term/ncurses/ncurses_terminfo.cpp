// SPDX-License-Identifier: MIT
#include <curses.h>
#include <term.h>

#include "tv/term/ncurses/ncurses_terminfo_internal.h"

namespace tv::term::detail {

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

TTermInfo ProbeTerminal(const char* term) {
  TTermInfo info;
  const std::string name = term;
  // Longer names ncurses does not look up at all, and reports as a missing
  // database; the value itself is too long to show.
  if (name.size() > kMaxTermName) {
    info.Error = "TERM is too long (" + std::to_string(name.size()) +
                 " bytes; the name of a terminal type has at most " + std::to_string(kMaxTermName) +
                 ")";
    return info;
  }
  int status = 0;
  // With a status pointer, setupterm reports instead of printing and exiting.
  // The entry's own size, not the terminal's: the backend chooses again.
  use_env(FALSE);
  use_tioctl(FALSE);
  if (setupterm(term, 1, &status) != OK) {
    info.Error = status == -1 ? "the terminal database could not be found (TERM=" + name + ")"
                              : "unknown terminal type '" + name + "' (TERM)";
    return info;
  }
  const bool hardcopy = tigetflag("hc") > 0;
  const bool generic = tigetflag("gn") > 0;
  const bool addressable = !Capability("cup").empty();
  if (hardcopy || generic || !addressable) {
    info.Error = "terminal type '" + name +
                 "' cannot move the cursor, which a full-screen "
                 "program needs (TERM)";
  } else {
    info.Leave = Capability("rmacs") + Capability("sgr0") + Capability("op") + Capability("cnorm") +
                 Capability("rmkx") + Capability("rmcup");
  }
  info.Sized = tigetnum("lines") > 0 && tigetnum("cols") > 0;
  del_curterm(cur_term);
  return info;
}

}  // namespace tv::term::detail
