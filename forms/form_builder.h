// SPDX-License-Identifier: MIT
// The form builder: a dialog made from rows, sized by what its controls
// hold, without a coordinate.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "linkctl/linkctl.h"
#include "tv/controls/button.h"
#include "tv/controls/history.h"
#include "tv/controls/label.h"
#include "tv/controls/scroll_bar.h"
#include "tv/controls/static_text.h"
#include "tv/core/window.h"

namespace tv {

// A control's width in the columns it shows: an input line's text, a list
// box's entries, a memo's lines. The builder adds what the control draws
// around it (an input line's arrows, a scroll bar).
struct TWidth {
  int Columns = 0;  // the columns shown
};

// A control's size in the cells it shows, columns by rows: a list box, a
// memo, a static text of a given height; for a cluster, the rows its items
// fill before the next column (the columns follow from the items).
struct TArea {
  int Columns = 0;  // the columns shown
  int Rows = 0;     // the rows shown
};

// The spacing rules, in cells. The defaults give the look of the
// hand-placed dialogs of the framework.
struct TFormSpacing {
  int Margin = 2;       // columns between the frame and the contents, on each side
  int Top = 1;          // rows between the frame and the first row
  int Bottom = 1;       // rows between the last row (or the buttons) and the frame
  int RowGap = 1;       // blank rows between two rows
  int LabelGap = 1;     // columns between the labels' column and the controls'
  int Gap = 2;          // columns between two controls of one row, and between buttons
  int GroupIndent = 2;  // columns a group's rows stand in from its caption
};

// A plain button of the button row (TFormBuilder::Buttons).
struct TFormButton {
  std::string_view Title;         // a tilde marks the hot letter
  std::uint16_t Command = cmOK;   // what pressing it issues
  std::uint8_t Flags = bfNormal;  // bf* flags; bfDefault marks the default button
};

// A form the builder cannot make: rows the screen cannot hold, a control it
// cannot size, the builder used out of order. The builder's dialog is gone
// with the builder; nothing was shown.
class TFormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The label class of a row whose control is a T: the linked label for a
// control that a condition disables (so that the label greys and its hot
// key rests with it), the plain one otherwise, as a hand-built dialog
// would have. Specialise it for a dependent control of one's own.
template <class T>
struct TFormLabel {
  // The label's class.
  using Type = std::conditional_t<
      std::is_base_of_v<TDepInputLine, T> || std::is_base_of_v<TDepCheckBoxes, T> ||
          std::is_base_of_v<TDepRadioButtons, T> || std::is_base_of_v<TDepButton, T> ||
          std::is_base_of_v<TDepListBox, T> || std::is_base_of_v<TDepMemo, T>,
      TDepLabel, TLabel>;
};

// Builds a dialog from rows, top to bottom, the way a form layout does:
//
//   TFormBuilder form("Connect");
//   auto* host = form.Row<TInputLine>("~H~ost", TWidth{30}, 64);
//   form.History(1);
//   form.Row<TRadioButtons>("~M~ode", NewSItem("~A~ctive", NewSItem("~P~assive", nullptr)));
//   form.Buttons({{"~O~K", cmOK, bfDefault}, {"Cancel", cmCancel}});
//   PDialog d = form.Build();
//
// A labelled row has its label in a column on the left, linked to the
// control (its hot letter focuses it), and the control in a column on the
// right; the labels' column is as wide as the widest label. A row without
// a label spans both columns. Controls are built by their own classes and
// inserted as the rows come, so the Tab order is the rows' order, as in a
// dialog built by hand, and a follower finds its source in the dialog as
// it is built. Sizes follow from what the controls hold, in terminal
// columns: clusters from their items, buttons from their titles, static
// text from its lines, input lines, lists and memos from the TWidth or
// TArea given. Build sizes the dialog around its rows, centred, and
// hands it over.
class TFormBuilder {
 public:
  // A dialog of the title, empty; spacing as given.
  explicit TFormBuilder(std::string_view title, TFormSpacing spacing = {});
  // The rows go into dialog, a dialog of one's own class (one that handles
  // commands of its own, say), which the builder takes over; its bounds are
  // replaced, what it holds already stays where it is. Null throws
  // TFormError.
  explicit TFormBuilder(PDialog dialog, TFormSpacing spacing = {});
  // Deletes the dialog unless Build handed it over.
  ~TFormBuilder();
  TFormBuilder(const TFormBuilder&) = delete;
  TFormBuilder& operator=(const TFormBuilder&) = delete;

  // A row of a T built as new T(bounds, args...), labelled (an empty label:
  // the control spans the row) and sized from what it holds (a cluster, a
  // button, a static text, an input line by its room).
  template <class T, class... A>
  T* Row(std::string_view label, A&&... args) {
    return Place<T>(true, label, TArea{}, std::forward<A>(args)...);
  }
  // As Row, the control showing width.Columns columns.
  template <class T, class... A>
  T* Row(std::string_view label, TWidth width, A&&... args) {
    return Place<T>(true, label, TArea{width.Columns, 0}, std::forward<A>(args)...);
  }
  // As Row, the control showing area.Columns by area.Rows cells.
  template <class T, class... A>
  T* Row(std::string_view label, TArea area, A&&... args) {
    return Place<T>(true, label, area, std::forward<A>(args)...);
  }
  // The room of a line that Line builds: the bytes of UTF-8 it holds, as
  // many as the framework's lines hold by default.
  static constexpr int LineRoom = 255;
  // A row of an input line of class T that shows width.Columns columns and
  // holds LineRoom bytes, built as new T(bounds, LineRoom, args...): the
  // caller counts no bytes. For a line of another room, Row<T> with it.
  template <class T = TInputLine, class... A>
  requires std::derived_from<T, TInputLine> T* Line(std::string_view label, TWidth width,
                                                    A&&... args) {
    return Place<T>(true, label, TArea{width.Columns, 0}, LineRoom, std::forward<A>(args)...);
  }

  // A control right of the last row's, Gap columns on, after its own
  // label when one is given; otherwise as Row.
  template <class T, class... A>
  T* Beside(std::string_view label, A&&... args) {
    return Place<T>(false, label, TArea{}, std::forward<A>(args)...);
  }
  // As Beside, the control showing width.Columns columns.
  template <class T, class... A>
  T* Beside(std::string_view label, TWidth width, A&&... args) {
    return Place<T>(false, label, TArea{width.Columns, 0}, std::forward<A>(args)...);
  }
  // As Beside, the control showing area.Columns by area.Rows cells.
  template <class T, class... A>
  T* Beside(std::string_view label, TArea area, A&&... args) {
    return Place<T>(false, label, area, std::forward<A>(args)...);
  }

  // A row of static text across both columns, wrapped to the form's width
  // ('\n' ends a line).
  PStaticText Text(std::string_view text);
  // The history icon of list id, right of the last control, which must be
  // an input line; the linked icon for a dependent line.
  PHistory History(std::uint8_t id);
  // A vertical scroll bar for the control the next Row or Beside builds,
  // standing at its right: pass it to the control's constructor
  // (Row<TListBox>("~C~ity", TArea{20, 6}, 1, form.Bar())).
  PScrollBar Bar();
  // Starts a group: a caption row, then the rows up to EndGroup, indented.
  // A caption with a hot letter is the label of the group's first control.
  void Group(std::string_view caption);
  // Ends the group Group started.
  void EndGroup();
  // A view that takes no place, such as a gate: built as new T(args...) and
  // inserted now, so that it stands between its sources and followers.
  template <class T, class... A>
  T* Add(A&&... args) {
    CheckOpen();
    T* view = new T(std::forward<A>(args)...);
    Dialog->Insert(view);
    return view;
  }

  // Inserts view, built by the caller and taking no place (a gate over a
  // list of sources, whose braces Add cannot pass on), and returns it.
  template <class T>
  requires std::derived_from<T, TView> T* Insert(T* view) {
    CheckOpen();
    Dialog->Insert(view);
    return view;
  }

  // The button row, right-aligned under the rows, in the order given. At
  // most one button of the dialog may be the default (bfDefault). Rows come
  // before it: the Tab order is the order on the screen.
  std::vector<PButton> Buttons(std::initializer_list<TFormButton> buttons);
  // A button of the button row built by its own class, as new T(bounds,
  // args...): a dependent button, say.
  template <class T, class... A>
  requires std::derived_from<T, TButton> T* Button(A&&... args) {
    CheckOpen();
    T* button = new T(TRect(0, 0, 0, 0), std::forward<A>(args)...);
    AddButton(button);
    return button;
  }

  // The dialog, sized around its rows and centred, no larger than the
  // desktop (or the screen) of the running program, or 80 by 23 cells
  // without one. Where the rows are too wide, input lines, lists, memos and
  // static texts give up columns (a text wraps); a form that still does
  // not fit throws TFormError, as do a Bar no control took and a second
  // default button. The caller owns the dialog; the builder is done.
  PDialog Build();
  // As Build, within room.X columns and room.Y rows.
  PDialog Build(TPoint room);

  // The dialog being built, until Build hands it over.
  PDialog Dialog;
  // The spacing rules.
  TFormSpacing Spacing;

 private:
  // How a piece's width follows the form.
  enum class TFit {
    Fixed,     // as it is
    Flexible,  // may give up columns down to MinWidth
    Text,      // a static text: wraps, its rows following its width
  };
  // One control of a row, and what stands around it.
  struct TPiece {
    PView View = nullptr;
    PView Label = nullptr;  // its own label (beside a control), or null
    int Inset = 0;          // columns left blank before it, to line its text up with the labels'
    TPoint Size;            // the control's own cells
    TFit Fit = TFit::Fixed;
    int MinWidth = 0;
    PScrollBar Bar = nullptr;    // at its right, or null
    PHistory History = nullptr;  // at its right, or null
  };
  enum class TRowKind { Field, Caption };
  struct TRow {
    TRowKind Kind = TRowKind::Field;
    PView Label = nullptr;  // the row's label, the group's caption, or null
    int Indent = 0;
    std::vector<TPiece> Pieces;
  };

  template <class T, class... A>
  T* Place(bool newRow, std::string_view label, TArea area, A&&... args) {
    static_assert(std::is_base_of_v<TView, T>, "a row holds a view");
    CheckOpen();
    PScrollBar bar = TakeBar();
    T* view = new T(TRect(0, 0, area.Columns, area.Rows), std::forward<A>(args)...);
    Dialog->Insert(view);
    TPiece piece = Measure(view, area, bar);
    using TLabelClass = typename TFormLabel<T>::Type;
    TRow* row =
        newRow || Rows.empty() || Rows.back().Kind != TRowKind::Field ? &NewRow() : &Rows.back();
    if (!label.empty()) {
      PView l = new TLabelClass(TRect(0, 0, 1, 1), label, view);
      Dialog->Insert(l);
      if (row->Pieces.empty())
        row->Label = l;
      else
        piece.Label = l;
    }
    if (CaptionRow >= 0 && (view->Options & ofSelectable)) {
      Rows[static_cast<std::size_t>(CaptionRow)].Label = MakeCaption<TLabelClass>(view);
      CaptionRow = -1;
    }
    row->Pieces.push_back(piece);
    return view;
  }
  template <class TLabelClass>
  PView MakeCaption(PView link) {
    PView l = new TLabelClass(TRect(0, 0, 1, 1), CaptionText, link);
    Dialog->Insert(l);
    return l;
  }

  void CheckOpen() const;
  PScrollBar TakeBar();
  TRow& NewRow();
  // The piece's size and fit from what its control holds.
  TPiece Measure(PView view, TArea area, PScrollBar bar) const;
  void AddButton(PButton button);
  // The caption waiting for a control, as a label of none.
  void CloseCaption();

  std::string Title;
  std::vector<TRow> Rows;
  std::vector<PButton> ButtonRow;
  PScrollBar PendingBar = nullptr;
  int CaptionRow = -1;  // the row of a caption waiting for its group's first control
  std::string CaptionText;
  int Indent = 0;
  int Groups = 0;
};

}  // namespace tv
