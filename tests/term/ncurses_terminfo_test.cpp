// SPDX-License-Identifier: MIT
// What the terminfo look-up says of a TERM it cannot use.
#include <gtest/gtest.h>

#include <string>

#include "tv/term/ncurses/ncurses_terminfo_internal.h"

namespace {

using tv::term::detail::kMaxTermName;
using tv::term::detail::ProbeTerminal;

TEST(ProbeTerminal, SaysWhatIsWrongWithTheTerminalType) {
  const struct {
    std::string Term;
    std::string Error;  // empty: usable
  } cases[] = {
      {"xterm", ""},
      {"no-such-terminal-type", "unknown terminal type 'no-such-terminal-type' (TERM)"},
      {"dumb",
       "terminal type 'dumb' cannot move the cursor, which a full-screen program needs "
       "(TERM)"},
      // The longest name still looked up, and one beyond it: not "the
      // database could not be found".
      {std::string(kMaxTermName, 'x'),
       "unknown terminal type '" + std::string(kMaxTermName, 'x') + "' (TERM)"},
      {std::string(kMaxTermName + 1, 'x'),
       "TERM is too long (513 bytes; the name of a terminal type has at most 512)"},
      {std::string(5000, 'x'),
       "TERM is too long (5000 bytes; the name of a terminal type has at most 512)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Term.substr(0, 40));
    EXPECT_EQ(ProbeTerminal(c.Term.c_str()).Error, c.Error);
  }
}

}  // namespace
