// SPDX-License-Identifier: MIT
#include "forms/form_builder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tv/app/desktop.h"
#include "tv/app/program.h"
#include "tv/controls/cluster.h"
#include "tv/controls/input_line.h"
#include "tv/controls/list_viewer.h"
#include "tv/core/screen.h"
#include "tv/core/text.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

// A button as wide as the framework's OK and Cancel, or wider for its title.
constexpr int kButtonWidth = 10;
// A cluster's icon and the blank after its text (as the cluster draws).
constexpr int kClusterFrame = 6;
// The columns an input line draws around its text: the scroll arrows.
constexpr int kLineArrows = 2;
// An input line whose width is not given shows this many columns at most.
constexpr int kLineColumns = 30;
// The fewest columns a flexible control keeps when the form is too wide.
constexpr int kMinFlexible = 6;
// The history icon's width.
constexpr int kHistoryWidth = 3;
// Columns the frame takes beside the title: the close icon and the blanks.
constexpr int kTitleFrame = 10;
// Without a program, the standard screen less the menu bar and status line.
constexpr TPoint kNoProgramRoom{80, 23};

std::string_view StaticText(PView v) { return static_cast<TStaticText*>(v)->Text; }

// The lines of a static text, each's columns; a leading Ctrl-C centres.
int TextWidest(std::string_view text) {
  int widest = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t stop = text.find('\n', pos);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view line = text.substr(pos, stop - pos);
    if (!line.empty() && line.front() == '\x03') line.remove_prefix(1);
    widest = std::max(widest, term::TextWidth(line));
    pos = stop + 1;
  }
  return widest;
}

// The rows a static text takes at width, wrapped as TStaticText draws it.
int TextRows(std::string_view text, int width) {
  const std::size_t len = text.size();
  std::size_t pos = 0;
  int rows = 0;
  while (pos < len) {
    ++rows;
    if (text[pos] == '\x03') ++pos;
    const std::size_t stop = std::min(text.find('\n', pos), len);
    const std::string_view rest = text.substr(pos, stop - pos);
    std::size_t fit = term::FitWidth(rest, width);
    if (fit == 0 && !rest.empty()) fit = term::NextCluster(rest, 0);
    std::size_t end = pos + fit;
    if (end < stop && text[end] != ' ') {
      const std::size_t blank = text.rfind(' ', end);
      if (blank != std::string_view::npos && blank > pos) end = blank;
    }
    pos = end;
    if (pos < len && text[pos] == '\n') {
      ++pos;
    } else {
      while (pos < len && text[pos] == ' ') ++pos;
    }
  }
  return std::max(rows, 1);
}

std::string Quoted(std::string_view title) { return "\"" + std::string(title) + "\""; }

}  // namespace

TFormBuilder::TFormBuilder(std::string_view title, TFormSpacing spacing)
    : Dialog(new TDialog(TRect(0, 0, 0, 0), title)), Spacing(spacing), Title(title) {}

TFormBuilder::TFormBuilder(PDialog dialog, TFormSpacing spacing)
    : Dialog(dialog), Spacing(spacing) {
  if (Dialog == nullptr) throw TFormError("a form builder needs a dialog");
  Title = Dialog->Title;
}

TFormBuilder::~TFormBuilder() { delete Dialog; }

void TFormBuilder::CheckOpen() const {
  if (Dialog == nullptr) throw TFormError("the form was built: the builder takes no more");
}

PScrollBar TFormBuilder::TakeBar() {
  PScrollBar bar = PendingBar;
  PendingBar = nullptr;
  return bar;
}

TFormBuilder::TRow& TFormBuilder::NewRow() {
  CheckOpen();
  if (!ButtonRow.empty())
    throw TFormError("form " + Quoted(Title) +
                     ": a row after the buttons would come after them in the Tab order");
  TRow& row = Rows.emplace_back();
  row.Indent = Indent;
  return row;
}

TFormBuilder::TPiece TFormBuilder::Measure(PView view, TArea area, PScrollBar bar) const {
  TPiece p;
  p.View = view;
  p.Bar = bar;
  if (area.Columns < 0 || area.Rows < 0)
    throw TFormError("form " + Quoted(Title) + ": a control of negative size");
  if (auto* cluster = dynamic_cast<TCluster*>(view)) {
    // The items run down the columns (area.Rows to a column, or all in
    // one), each column as wide as its widest item, as the cluster draws.
    const int count = static_cast<int>(cluster->Strings.size());
    const int rows = std::max(area.Rows > 0 ? std::min(area.Rows, count) : count, 1);
    int width = 0;
    for (int first = 0; first < count; first += rows) {
      int widest = 0;
      for (int i = first; i < first + rows && i < count; ++i)
        widest = std::max(widest, CStrLen(cluster->Strings[static_cast<std::size_t>(i)]));
      width += widest + kClusterFrame;
    }
    p.Size = {std::max({width, kClusterFrame, area.Columns}), rows};
  } else if (auto* button = dynamic_cast<TButton*>(view)) {
    p.Size = {std::max({kButtonWidth, CStrLen(button->Title) + 4, area.Columns}), 2};
  } else if (auto* text = dynamic_cast<TStaticText*>(view)) {
    p.Size.X = area.Columns > 0 ? area.Columns : TextWidest(text->Text);
    p.Size.Y = area.Rows > 0 ? area.Rows : TextRows(text->Text, std::max(p.Size.X, 1));
    p.Fit = area.Rows > 0 ? TFit::Flexible : TFit::Text;
    // Labels and clusters draw a blank before their text; so does the row.
    p.Inset = 1;
    p.MinWidth = std::min(p.Size.X, kMinFlexible);
  } else if (auto* line = dynamic_cast<TInputLine*>(view)) {
    const int columns = area.Columns > 0 ? area.Columns : std::min(line->MaxLen, kLineColumns);
    p.Size = {columns + kLineArrows, 1};
    p.Fit = TFit::Flexible;
    p.MinWidth = std::min(p.Size.X, kMinFlexible);
  } else if (area.Columns > 0 && area.Rows > 0) {
    // A list, a memo, a control of one's own: the cells asked for.
    p.Size = {area.Columns, area.Rows};
    p.Fit = TFit::Flexible;
    p.MinWidth = std::min(p.Size.X, kMinFlexible);
  } else {
    throw TFormError("form " + Quoted(Title) +
                     ": a control that holds no text or items needs its size, a TArea");
  }
  return p;
}

PStaticText TFormBuilder::Text(std::string_view text) {
  return Place<TStaticText>(true, "", TArea{}, text);
}

PHistory TFormBuilder::History(std::uint8_t id) {
  CheckOpen();
  TPiece* piece = Rows.empty() || Rows.back().Pieces.empty() ? nullptr : &Rows.back().Pieces.back();
  auto* line = piece == nullptr ? nullptr : dynamic_cast<TInputLine*>(piece->View);
  if (line == nullptr || piece->History != nullptr || piece->Bar != nullptr)
    throw TFormError("form " + Quoted(Title) + ": a history icon goes right after an input line");
  const TRect r(0, 0, kHistoryWidth, 1);
  PHistory icon = dynamic_cast<TDepInputLine*>(line) != nullptr ? new TDepHistory(r, line, id)
                                                                : new THistory(r, line, id);
  Dialog->Insert(icon);
  piece->History = icon;
  return icon;
}

PScrollBar TFormBuilder::Bar() {
  CheckOpen();
  if (PendingBar != nullptr)
    throw TFormError("form " + Quoted(Title) + ": a scroll bar that no control took");
  PendingBar = new TScrollBar(TRect(0, 0, 1, 1));
  Dialog->Insert(PendingBar);
  return PendingBar;
}

void TFormBuilder::Group(std::string_view caption) {
  CloseCaption();
  TRow& row = NewRow();
  row.Kind = TRowKind::Caption;
  CaptionText = caption;
  CaptionRow = static_cast<int>(Rows.size()) - 1;
  Indent += Spacing.GroupIndent;
  ++Groups;
}

void TFormBuilder::EndGroup() {
  CheckOpen();
  if (Groups == 0) throw TFormError("form " + Quoted(Title) + ": EndGroup without a Group");
  CloseCaption();
  Indent -= Spacing.GroupIndent;
  --Groups;
}

void TFormBuilder::CloseCaption() {
  if (CaptionRow < 0) return;
  Rows[static_cast<std::size_t>(CaptionRow)].Label = MakeCaption<TLabel>(nullptr);
  CaptionRow = -1;
}

std::vector<PButton> TFormBuilder::Buttons(std::initializer_list<TFormButton> buttons) {
  CheckOpen();
  int defaults = 0;
  for (const TFormButton& b : buttons) defaults += (b.Flags & bfDefault) != 0 ? 1 : 0;
  for (PButton b : ButtonRow) defaults += (b->Flags & bfDefault) != 0 ? 1 : 0;
  if (defaults > 1) throw TFormError("form " + Quoted(Title) + ": more than one default button");
  std::vector<PButton> made;
  made.reserve(buttons.size());
  for (const TFormButton& b : buttons) {
    auto* button = new TButton(TRect(0, 0, 0, 0), b.Title, b.Command, b.Flags);
    AddButton(button);
    made.push_back(button);
  }
  return made;
}

void TFormBuilder::AddButton(PButton button) {
  Dialog->Insert(button);
  if ((button->Flags & bfDefault) != 0)
    for (PButton b : ButtonRow)
      if ((b->Flags & bfDefault) != 0)
        throw TFormError("form " + Quoted(Title) + ": more than one default button");
  ButtonRow.push_back(button);
}

PDialog TFormBuilder::Build() {
  if (TProgram::DeskTop != nullptr) return Build(TProgram::DeskTop->Size);
  if (TProgram::Screen != nullptr)
    return Build(TPoint{TProgram::Screen->Width(), TProgram::Screen->Height()});
  return Build(kNoProgramRoom);
}

PDialog TFormBuilder::Build(TPoint room) {
  CheckOpen();
  if (PendingBar != nullptr)
    throw TFormError("form " + Quoted(Title) + ": a scroll bar that no control took");
  CloseCaption();
  const TFormSpacing& s = Spacing;
  const int left = 1 + s.Margin;            // the first column inside
  const int limit = room.X - 1 - s.Margin;  // the column after the last one inside
  int labels = 0;
  for (const TRow& row : Rows)
    if (row.Kind == TRowKind::Field && row.Label != nullptr)
      labels = std::max(labels, CStrLen(StaticText(row.Label)) + 1);
  const auto labelWidth = [](const TPiece& p) {
    return p.Label == nullptr ? 0 : CStrLen(StaticText(p.Label)) + 1;
  };
  // Where each row's first control starts, and its width with what stands
  // around its controls.
  const auto start = [&](const TRow& row) {
    int x = left + row.Indent;
    if (row.Kind == TRowKind::Field && row.Label != nullptr) x += labels + s.LabelGap;
    return x;
  };
  const auto extent = [&](const TPiece& p) {
    return p.Size.X + (p.Bar != nullptr ? 1 : 0) + (p.History != nullptr ? kHistoryWidth : 0);
  };
  const auto rowEnd = [&](const TRow& row) {
    if (row.Kind == TRowKind::Caption)
      return left + row.Indent + CStrLen(StaticText(row.Label)) + 1;
    int x = start(row);
    for (std::size_t i = 0; i < row.Pieces.size(); ++i) {
      const TPiece& p = row.Pieces[i];
      if (i > 0) x += s.Gap;
      if (p.Label != nullptr) x += labelWidth(p) + s.LabelGap;
      x += p.Inset + extent(p);
    }
    return x;
  };
  const auto onlyText = [](const TRow& row) {
    return row.Pieces.size() == 1 && row.Pieces[0].Fit == TFit::Text;
  };
  int buttons = 0;
  for (PButton b : ButtonRow) buttons += (buttons > 0 ? s.Gap : 0) + Measure(b, {}, nullptr).Size.X;

  // The width the rows other than texts ask for; a text row wraps within
  // it, unless the form has nothing else to be as wide as.
  int right = left + buttons;
  for (const TRow& row : Rows) right = std::max(right, onlyText(row) ? right : rowEnd(row));
  const bool othersGiveWidth = right - left >= 2 * kMinFlexible;
  for (TRow& row : Rows) {
    if (!onlyText(row)) continue;
    TPiece& p = row.Pieces[0];
    if (othersGiveWidth) p.Size.X = std::max(std::min(p.Size.X, right - start(row) - p.Inset), 1);
    right = std::max(right, rowEnd(row));
  }
  // Too wide for the room: the flexible controls of each row that reaches
  // beyond it give up columns, the widest first.
  for (TRow& row : Rows) {
    int over = rowEnd(row) - limit;
    while (over > 0) {
      TPiece* widest = nullptr;
      for (TPiece& p : row.Pieces)
        if (p.Fit != TFit::Fixed && p.Size.X > p.MinWidth &&
            (widest == nullptr || p.Size.X > widest->Size.X))
          widest = &p;
      if (widest == nullptr) break;
      --widest->Size.X;
      --over;
    }
  }
  right = left + buttons;
  for (TRow& row : Rows) {
    for (TPiece& p : row.Pieces)
      if (p.Fit == TFit::Text) p.Size.Y = TextRows(StaticText(p.View), std::max(p.Size.X, 1));
    right = std::max(right, rowEnd(row));
  }
  int width = right + s.Margin + 1;
  width = std::max(width, std::min(CStrLen(Title) + kTitleFrame, room.X));
  if (width > room.X)
    throw TFormError("form " + Quoted(Title) + ": " + std::to_string(width) +
                     " columns wide at the least, the room has " + std::to_string(room.X));

  // Top to bottom. The places are taken once the dialog has its size, so
  // that views which grow with their owner (scroll bars) stay where put.
  std::vector<std::pair<PView, TRect>> places;
  const auto put = [&](PView v, TRect r) { places.emplace_back(v, r); };
  int y = 1 + s.Top;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    TRow& row = Rows[r];
    if (row.Kind == TRowKind::Caption) {
      const int x = left + row.Indent;
      put(row.Label, TRect(x, y, x + CStrLen(StaticText(row.Label)) + 1, y + 1));
      y += 1;
      continue;
    }
    if (row.Label != nullptr) {
      const int x = left + row.Indent;
      put(row.Label, TRect(x, y, x + labels, y + 1));
    }
    int x = start(row);
    int height = 1;
    for (std::size_t i = 0; i < row.Pieces.size(); ++i) {
      TPiece& p = row.Pieces[i];
      if (i > 0) x += s.Gap;
      if (p.Label != nullptr) {
        put(p.Label, TRect(x, y, x + labelWidth(p), y + 1));
        x += labelWidth(p) + s.LabelGap;
      }
      x += p.Inset;
      put(p.View, TRect(x, y, x + p.Size.X, y + p.Size.Y));
      x += p.Size.X;
      if (p.Bar != nullptr) {
        put(p.Bar, TRect(x, y, x + 1, y + p.Size.Y));
        x += 1;
      }
      if (p.History != nullptr) {
        put(p.History, TRect(x, y, x + kHistoryWidth, y + 1));
        x += kHistoryWidth;
      }
      height = std::max(height, p.Size.Y);
    }
    y += height;
    if (r + 1 < Rows.size()) y += s.RowGap;
  }
  if (!ButtonRow.empty()) {
    if (!Rows.empty()) y += std::max(s.RowGap, 1);
    int x = width - 1 - s.Margin - buttons;
    for (PButton b : ButtonRow) {
      const int w = Measure(b, {}, nullptr).Size.X;
      put(b, TRect(x, y, x + w, y + 2));
      x += w + s.Gap;
    }
    y += 2;
  }
  const int height = y + s.Bottom + 1;
  if (height > room.Y)
    throw TFormError("form " + Quoted(Title) + ": " + std::to_string(height) +
                     " rows high, the room has " + std::to_string(room.Y));

  Dialog->ChangeBounds(TRect(0, 0, width, height));
  for (const auto& [view, bounds] : places) view->ChangeBounds(bounds);
  Dialog->Options |= ofCentered;
  Dialog->SelectNext(false);
  PDialog built = Dialog;
  Dialog = nullptr;
  return built;
}

}  // namespace tv
