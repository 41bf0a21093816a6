// SPDX-License-Identifier: MIT
#include "tests/support/test_dialog_oracle.h"

#include <sstream>

#include "tv/controls/cluster.h"
#include "tv/controls/input_line.h"

namespace tvtest {

using namespace tv;

// Works out from four source values what the test dialog's dependent controls should be, and
// reports where the dialog differs. Both comparisons read the sources from the dialog itself
// through ReadSources and hand them to Expect, so no expectation is kept between calls.
// CompareWithModel then checks state and option flags, while CompareScreenWithModel checks cells
// of the headless terminal. Each gathers its mismatches into one string rather than stopping at
// the first.
TDialogExpect Expect(const TDialogSources& s) {
  TDialogExpect e;
  // Differs only when one line is filled and the other empty. With text in #1 alone and Choice 1,
  // Gate3, Gate15, Hallo and DerButton are on; filling #2 as well turns all four off again.
  e.Gate3 = s.Line2Text != s.Line1Text;
  e.Gate15 = e.Gate3 && s.Choice == 1;
  e.Hallo = e.Gate3;
  e.Input6 = s.Ticked;
  e.ButtonEin = s.Choice == 0;
  e.ButtonAus = s.Choice != 0;
  e.Input12 = s.Choice == 2;
  e.Radio13ItemB = s.Choice != 3;
  e.Check14Items = s.Choice == 3;
  e.DerButton = e.Gate15;
  return e;
}

// Index 0 is the frame, so n serves directly as the index and 0 is refused like a number past the
// end. The comparisons below dereference the result at once, so they need a dialog with all of its
// controls 1 to 16.
PView DialogControl(const TGroup* dialog, int n) {
  const auto& views = dialog->SubViews();
  return n >= 1 && static_cast<std::size_t>(n) < views.size() ? views[static_cast<std::size_t>(n)]
                                                              : nullptr;
}

namespace {

// The cast gives null when control n is of another kind, so the numbers used below must match the
// order in which the dialog inserts its controls.
const TInputLine* Line(const TGroup* d, int n) {
  return dynamic_cast<const TInputLine*>(DialogControl(d, n));
}
const TCluster* Cluster(const TGroup* d, int n) {
  return dynamic_cast<const TCluster*>(DialogControl(d, n));
}
// Looks at the control's own sfDisabled bit only, not at its owner's state.
bool Enabled(const TGroup* d, int n) { return !(DialogControl(d, n)->State & sfDisabled); }

}  // namespace

TDialogSources ReadSources(const TGroup* dialog) {
  TDialogSources s;
  s.Line1Text = Line(dialog, 1)->Data[0] != '\0';
  s.Line2Text = Line(dialog, 2)->Data[0] != '\0';
  // The value of #5 is read as a bit mask with the first box in bit 0, whereas the value of #9 is
  // taken whole as the item's index.
  s.Ticked = (Cluster(dialog, 5)->Value & 1) != 0;
  s.Choice = Cluster(dialog, 9)->Value;
  return s;
}

std::string CompareWithModel(const TGroup* dialog) {
  const TDialogSources s = ReadSources(dialog);
  const TDialogExpect e = Expect(s);
  std::ostringstream out;
  auto check = [&](const char* what, bool actual, bool expected) {
    if (actual != expected)
      out << what << " is " << (actual ? "on" : "off") << ", expected " << (expected ? "on" : "off")
          << "; ";
  };
  check("#4 Hallo", Enabled(dialog, 4), e.Hallo);
  check("#6 input", Enabled(dialog, 6), e.Input6);
  check("#10 ein", Enabled(dialog, 10), e.ButtonEin);
  check("#11 aus", Enabled(dialog, 11), e.ButtonAus);
  check("#12 input", Enabled(dialog, 12), e.Input12);
  check("#16 Der Button", Enabled(dialog, 16), e.DerButton);
  const TCluster* r13 = Cluster(dialog, 13);
  const TCluster* c14 = Cluster(dialog, 14);
  check("#13 item A", r13->ButtonState(0), true);
  check("#13 item B", r13->ButtonState(1), e.Radio13ItemB);
  check("#13 selectable", (r13->Options & ofSelectable) != 0, true);
  check("#14 item A", c14->ButtonState(0), e.Check14Items);
  check("#14 item B", c14->ButtonState(1), e.Check14Items);
  check("#14 selectable", (c14->Options & ofSelectable) != 0, e.Check14Items);
  // Names appended to "#", not the number prefixed: GCC 12 takes the
  // prefixing for an overlapping copy (-Wrestrict).
  auto named = [](int n, const char* what) {
    return std::string("#").append(std::to_string(n)).append(what);
  };
  // The temporary string behind c_str() lives until the end of the full expression, so the pointer
  // stays valid throughout check.
  for (int n : {1, 2, 5, 9, 13, 14}) check(named(n, " enabled").c_str(), Enabled(dialog, n), true);
  // The two gate controls must be disabled whatever the sources say; Gate3 and Gate15 are not
  // compared directly.
  for (int n : {3, 15}) check(named(n, " gate disabled").c_str(), Enabled(dialog, n), false);
  // Added only after a mismatch, because callers take an empty string for agreement.
  if (!out.str().empty())
    out << "(sources: line1=" << s.Line1Text << " line2=" << s.Line2Text << " ticked=" << s.Ticked
        << " choice=" << s.Choice << ")";
  return out.str();
}

namespace {

// Attributes of the dialog palette as the application maps them.
constexpr std::uint8_t kButtonDisabled = 0x78;
constexpr std::uint8_t kClusterDisabled = 0x38;
constexpr std::uint8_t kLabelShortcut = 0x7E;

// True where a view in front of v, at any level, casts its shadow on v's
// cell (x, y): the cell shows v's character, dimmed, not v's colours.
bool InShadow(const TView* v, int x, int y) {
  // Each round moves x and y into the owner's coordinates, so they can be compared with the
  // siblings' origins. Siblings after v in the owner's list are the ones in front of it.
  for (; v->Owner != nullptr; v = v->Owner) {
    x += v->Origin.X;
    y += v->Origin.Y;
    const auto& views = v->Owner->SubViews();
    for (std::size_t i = v->Owner->IndexOf(v) + 1; i < views.size(); ++i) {
      const TView* s = views[i];
      if (!(s->State & sfVisible) || !(s->State & sfShadow) || s->Size.X <= 0 || s->Size.Y <= 0)
        continue;
      const int left = s->Origin.X, top = s->Origin.Y;
      const int right = left + s->Size.X, bottom = top + s->Size.Y;
      // The shadow is two columns wide and one row high, shifted from the view's corner. A 20x4
      // view at (10, 5) darkens columns 30 and 31 in rows 6 to 8, and columns 12 to 31 in row 9.
      const bool beside = y > top && y < bottom && x >= right && x < right + 2;
      const bool below = y == bottom && x >= left + 2 && x < right + 2;
      if (beside || below) return true;
    }
  }
  return false;
}

}  // namespace

std::string CompareScreenWithModel(const TGroup* dialog, const term::THeadlessBackend& term) {
  const TDialogExpect e = Expect(ReadSources(dialog));
  std::ostringstream out;
  // Takes coordinates local to control n. Null means the cell is off the screen, covered or in
  // shadow, and the callers then skip their check, so an empty result does not vouch for hidden
  // controls.
  auto cell = [&](int n, int x, int y) -> const term::TCell* {
    const TPoint p = DialogControl(dialog, n)->MakeGlobal({x, y});
    if (p.X < 0 || p.Y < 0 || p.X >= term.Width() || p.Y >= term.Height()) return nullptr;
    if (!DialogControl(dialog, n)->IsCellVisible(x, y)) return nullptr;
    if (InShadow(DialogControl(dialog, n), x, y)) return nullptr;
    return &term.At(p.X, p.Y);
  };
  // Buttons: the whole face in the disabled colour, or not.
  for (auto [n, on] :
       {std::pair{4, e.Hallo}, {10, e.ButtonEin}, {11, e.ButtonAus}, {16, e.DerButton}}) {
    const PView b = DialogControl(dialog, n);
    if (const term::TCell* c = cell(n, b->Size.X / 2 - 1, 0)) {
      // Equality is the mismatch here: the left side says "drawn disabled" and the right side
      // "should be enabled".
      if ((c->Attr == kButtonDisabled) == on)
        out << "#" << n << " drawn " << (on ? "disabled" : "enabled") << "; ";
    }
  }
  // Input lines: a disabled line shows its text in the disabled colours.
  for (auto [n, on] : {std::pair{6, e.Input6}, {12, e.Input12}}) {
    if (const term::TCell* c = cell(n, 1, 0)) {
      const bool drawnOff = c->Attr == kClusterDisabled || c->Attr == 0x70;
      if (drawnOff == on) out << "#" << n << " drawn " << (on ? "disabled" : "enabled") << "; ";
    }
  }
  // Cluster items: their text (after the five-cell mark).
  auto item = [&](int n, int i, bool on) {
    // Item i is looked up in row i, which holds for clusters with a single column.
    if (const term::TCell* c = cell(n, 5, i)) {
      if ((c->Attr == kClusterDisabled) == on)
        out << "#" << n << " item " << i << " drawn " << (on ? "disabled" : "enabled") << "; ";
    }
  };
  item(13, 0, true);
  item(13, 1, e.Radio13ItemB);
  item(14, 0, e.Check14Items);
  item(14, 1, e.Check14Items);
  // The history icon shows its arrow only while its line is enabled.
  if (const term::TCell* c = cell(7, 1, 0)) {
    if ((c->Char() == U'↓') != e.Input6)
      out << "#7 icon " << (e.Input6 ? "missing" : "shown") << "; ";
  }
  // The label's hot letter "i" stands out only while its line is enabled.
  if (const term::TCell* c = cell(8, 2, 0)) {
    if ((c->Attr == kLabelShortcut) != e.Input6)
      out << "#8 highlight " << (e.Input6 ? "missing" : "shown") << "; ";
  }
  return out.str();
}

}  // namespace tvtest
