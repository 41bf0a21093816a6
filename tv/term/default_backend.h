// SPDX-License-Identifier: MIT
// The backend a program's main runs on, chosen when it is built: the page's
// terminal emulator in the browser's build, the real terminal elsewhere.
// Inline, so that only the programs that call it link the backend it gives:
// linkctl::tv_default_backend (linkctl::tv_ncurses natively, linkctl::tv_web
// in the browser), in the tree and from the installed package alike.
#pragma once

#include <memory>

#include "tv/term/backend.h"
#ifdef __EMSCRIPTEN__
#include "tv/term/web_backend.h"
#else
#include "tv/term/ncurses/ncurses_backend.h"
#endif

namespace tv::term {

// The terminal the program was built for, taken over. Throws TTermError,
// with the terminal untouched, when there is none to use: standard input
// and output not a terminal, TERM unset or unknown, a page without the
// emulator.
inline std::unique_ptr<TBackend> DefaultBackend() {
#ifdef __EMSCRIPTEN__
  return BrowserBackend();
#else
  return std::make_unique<TNcursesBackend>();
#endif
}

}  // namespace tv::term
