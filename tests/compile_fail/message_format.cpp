// SPDX-License-Identifier: MIT
// Compiled, never run, by ctest: the formats of the message boxes are
// checked by the compiler. Without CASE every line here must compile; with
// CASE=n the line after `CASE == n` must be rejected, and nothing else.
#include <string>

#include "tv/app/msgbox.h"

using namespace tv;

void Ask(const std::string& name, int count) {
  MessageBox(mfError | mfOKButton, "{} not found", name);
  MessageBox(mfInformation | mfOKButton, "{} of {} files, {{braces}}", count, 10);
  MessageBox(mfWarning | mfOKButton, "no arguments");
  MessageBox(name, mfError | mfOKButton);  // a text as it is
  (void)Format("{}", name);
#if CASE == 1
  MessageBox(mfError | mfOKButton, name);  // a user's text is no format
#elif CASE == 2
  MessageBox(mfError | mfOKButton, "{} and {}", name);  // too few arguments
#elif CASE == 3
  MessageBox(mfError | mfOKButton, "{}", name, count);  // too many
#elif CASE == 4
  MessageBox(mfError | mfOKButton, "a lone { brace", name);
#elif CASE == 5
  (void)Format(name.c_str(), count);
#endif
}
