// SPDX-License-Identifier: MIT
// Compiled, never run, by ctest: without CASE every line here must compile;
// with CASE=n the line after `CASE == n` must be rejected, and nothing else
// (expect_error.cmake checks where the error is).
#include <string>

#include "tv/controls/static_text.h"

using namespace tv;

struct TPoint3 {
  int X, Y, Z;
};

void Fill(PParamText t, const std::string& loaded) {
  t->SetText("{} of {}", 1, 2u);
  t->SetText("{1:>4} {0} {{}}", std::string("a"), 2.5);
  t->SetText(RuntimeFormat(loaded), 'c', true);
  t->SetParams(1, "x");
#if CASE == 1
  t->SetText("{} of {}", 1);
#elif CASE == 2
  t->SetText("{2}", 1, 2);
#elif CASE == 3
  t->SetText("a } b", 1);
#elif CASE == 4
  t->SetText("{:x}", 1);
#elif CASE == 5
  t->SetText(loaded, 1);
#elif CASE == 6
  t->SetText("{}", TPoint3{1, 2, 3});
#endif
}
