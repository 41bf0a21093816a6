// SPDX-License-Identifier: MIT
// Small real views for the tests of the view contract: a program that holds
// nothing but the views under test, views that fill themselves or follow
// the mouse, and pictures of the screen's text and shadows.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

#include "tests/support/headless_env.h"
#include "tv/core/group.h"

namespace tv {

// Points and rectangles as the failures print them.
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }
inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "TRect(" << r.A.X << ", " << r.A.Y << ", " << r.B.X << ", " << r.B.Y << ")";
}

}  // namespace tv

namespace tvtest {

// A program with no desktop, menu or status line: the views under test are
// the only ones on the screen.
struct TBareProgram : tv::TProgram {
  TBareProgram() : TProgram(tv::TProgInit{nullptr, nullptr, nullptr}) {}
};

// Fills itself with one character in one attribute and counts its draws.
class TFill : public tv::TView {
 public:
  TFill(tv::TRect r, char c, std::uint8_t attr) : TView(r), Ch(c), Attr(attr) {}
  void Draw() override {
    ++Draws;
    tv::TDrawBuffer b;
    b.MoveChar(0, Ch, Attr, Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
  }
  char Ch;
  std::uint8_t Attr;
  int Draws = 0;
};

// A group with no events to give: a view in it has no program above. It
// gives evNothing, as any owner without a program does, and refuses to be
// read on and on, so that a loop that never ends fails instead of hanging.
class TSilentGroup : public tv::TGroup {
 public:
  using TGroup::TGroup;
  void GetEvent(tv::TEvent& event) override {
    if (++Reads > 100) throw std::runtime_error("read on after no event came");
    event.What = tv::evNothing;
  }
  int Reads = 0;
};

// The rows [top, top + rows) of the screen as text, one row after the other.
inline std::string Rows(const THeadlessBackend& term, int top, int rows) {
  std::string s;
  for (int y = top; y < top + rows; ++y) s += RowText(term, y);
  return s;
}

// The same rows as 's' where a shadow falls and '-' elsewhere.
inline std::string ShadowRows(const THeadlessBackend& term, int top, int rows) {
  std::string s;
  for (int y = top; y < top + rows; ++y)
    for (int x = 0; x < term.Width(); ++x)
      s += term.At(x, y).Attr == tv::TScreen::ShadowAttr ? 's' : '-';
  return s;
}

}  // namespace tvtest
