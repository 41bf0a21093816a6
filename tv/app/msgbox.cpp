// SPDX-License-Identifier: MIT
#include "tv/app/msgbox.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tv/app/program.h"
#include "tv/controls/button.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/validator.h"
#include "tv/core/text.h"
#include "tv/core/window.h"
#include "tv/term/unicode.h"

namespace tv {

namespace detail {

std::string_view FormatUpTo(std::ostringstream& out, std::string_view format) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out << c;
      ++i;
    } else if (c == '{' && i + 1 < format.size() && format[i + 1] == '}') {
      return format.substr(i + 2);
    } else {
      out << c;
    }
  }
  return {};
}

}  // namespace detail

namespace {

// The lines of text in at most width columns: "\n" ends a line, a line
// too long breaks at its last blank that fits (the blanks there are
// dropped), or, in a word longer than the width, between clusters. A
// cluster wider than the width still gets a line of its own.
std::vector<std::string_view> Wrap(std::string_view text, int width) {
  const auto blankAt = [](std::string_view s, std::size_t at) {
    const term::TUtf8Char c = term::DecodeUtf8(s, at);
    return c.Valid && term::IsBlank(c.Cp);
  };
  const auto trimmed = [](std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t nl = std::min(text.find('\n', start), text.size());
    std::string_view para = text.substr(start, nl - start);
    start = nl + 1;
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (para.empty()) lines.push_back(para);
    while (!para.empty()) {
      std::size_t pos = 0, breakAt = 0;
      int cols = 0;
      while (pos < para.size()) {
        const std::size_t next = term::NextCluster(para, pos);
        const bool blank = blankAt(para, pos);
        // Blanks may run past the width: they end the line.
        const int w = term::ClusterWidth(para.substr(pos, next - pos));
        if (!blank && cols + w > width && pos > 0) break;
        if (blank) breakAt = pos;
        cols += w;
        pos = next;
      }
      const std::size_t end = pos < para.size() && breakAt > 0 ? breakAt : pos;
      lines.push_back(trimmed(para.substr(0, end)));
      para.remove_prefix(end);
      while (!para.empty() && blankAt(para, 0)) para.remove_prefix(term::NextCluster(para, 0));
    }
  }
  return lines;
}

// The widest of the lines, in columns.
int Widest(const std::vector<std::string_view>& lines) {
  int w = 0;
  for (std::string_view line : lines) w = std::max(w, term::TextWidth(line));
  return w;
}

// The text of a message box, wrapped to the view's width and cut below.
class TMessageText : public TView {
 public:
  TMessageText(const TRect& bounds, std::string_view text) : TView(bounds), Text(text) {}
  PPalette GetPalette() const override {
    static const TPalette palette{6};
    return &palette;
  }
  void Draw() override {
    const auto color = static_cast<std::uint8_t>(GetColor(1));
    const std::vector<std::string_view> lines = Wrap(Text, Size.X);
    for (int y = 0; y < Size.Y; ++y) {
      TDrawBuffer b;
      b.MoveChar(0, ' ', color, Size.X);
      if (static_cast<std::size_t>(y) < lines.size())
        b.MoveStr(0, lines[static_cast<std::size_t>(y)], color, Size.X);
      WriteLine(0, y, Size.X, 1, b);
    }
  }

 private:
  std::string Text;
};

struct TButtonKind {
  std::uint16_t Flag;
  std::string_view Title;
  std::uint16_t Command;
};
constexpr std::array<TButtonKind, 4> kButtons{{{mfYesButton, "~Y~es", cmYes},
                                               {mfNoButton, "~N~o", cmNo},
                                               {mfOKButton, "O~K~", cmOK},
                                               {mfCancelButton, "Cancel", cmCancel}}};
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

std::string_view KindTitle(std::uint16_t options) {
  switch (options & 0x00FF) {
    case mfError:
      return "Error";
    case mfInformation:
      return "Information";
    case mfConfirmation:
      return "Confirm";
    default:
      return "Warning";
  }
}

int ButtonCount(std::uint16_t options) {
  int n = 0;
  for (const TButtonKind& k : kButtons) n += (options & k.Flag) ? 1 : 0;
  return n;
}

int ButtonsWidth(std::uint16_t options) {
  const int n = ButtonCount(options);
  return n == 0 ? 0 : n * kButtonWidth + (n - 1) * kButtonGap;
}

// The text's margins: the frame and two blanks at each side; the frame
// and a blank above, below a blank, the buttons (two rows with their
// shadow) and the frame.
constexpr int kSide = 3;
constexpr int kTop = 2;
int Bottom(std::uint16_t options) { return ButtonCount(options) > 0 ? 4 : 2; }

// The screen's size, for the boxes that size themselves.
TPoint ScreenSize() { return TProgram::Application->Size; }

// Runs d modally over everything and destroys it; cmCancel when the
// program refuses it. A line given has its text read into text unless the
// run was cancelled.
std::uint16_t Run(PDialog d, TInputLine* line = nullptr, std::string* text = nullptr) {
  PView p = TProgram::Application->ValidView(d);
  if (p == nullptr) return cmCancel;
  const std::uint16_t command = TProgram::Application->ExecView(p);
  if (command != cmCancel && line != nullptr) text->assign(line->Data);
  if (p->Owner != nullptr) p->Owner->Remove(p);
  delete p;
  return command;
}

}  // namespace

std::uint16_t MessageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t options) {
  if (TProgram::Application == nullptr) return cmCancel;
  auto* d = new TDialog(bounds, KindTitle(options));
  const TPoint size = d->Size;
  d->Insert(new TMessageText(
      TRect(kSide, kTop, std::max(size.X - kSide, kSide), std::max(size.Y - Bottom(options), kTop)),
      text));
  // The buttons centred on their row, the first the default one.
  int x = (size.X - ButtonsWidth(options)) / 2;
  const int y = size.Y - 3;
  bool first = true;
  for (const TButtonKind& k : kButtons) {
    if (!(options & k.Flag)) continue;
    d->Insert(new TButton(TRect(x, y, x + kButtonWidth, y + 2), k.Title, k.Command,
                          first ? bfDefault : bfNormal));
    x += kButtonWidth + kButtonGap;
    first = false;
  }
  d->SelectNext(false);
  return Run(d);
}

std::uint16_t MessageBox(std::string_view text, std::uint16_t options) {
  if (TProgram::Application == nullptr) return cmCancel;
  const TPoint screen = ScreenSize();
  // As wide as the text wants, up to a comfortable line or the screen.
  const int most = std::max(std::min(56, screen.X - 2 * kSide - 2), 1);
  const std::vector<std::string_view> lines = Wrap(text, most);
  const int width = std::max({Widest(lines) + 2 * kSide, ButtonsWidth(options) + 4,
                              term::TextWidth(KindTitle(options)) + 12});
  const int height = static_cast<int>(lines.size()) + kTop + Bottom(options);
  const TPoint size{std::min(width, screen.X), std::min(height, screen.Y)};
  const TPoint at{(screen.X - size.X) / 2, (screen.Y - size.Y) / 2};
  return MessageBoxRect(TRect(at.X, at.Y, at.X + size.X, at.Y + size.Y), text, options);
}

std::uint16_t InputBoxRect(const TRect& bounds, std::string_view title, std::string_view label,
                           std::string& text, int limit) {
  if (TProgram::Application == nullptr) return cmCancel;
  auto* d = new TDialog(bounds, title);
  const TPoint size = d->Size;
  const int labelWidth = CStrLen(label);
  const int lineX = std::min(4 + labelWidth, std::max(size.X - 6, 0));
  auto* line = new TInputLine(TRect(lineX, 2, std::max(size.X - 3, lineX + 1), 3), limit);
  d->Insert(line);
  d->Insert(new TLabel(TRect(2, 2, std::min(3 + labelWidth, lineX), 3), label, line));
  d->Insert(new TButton(TRect(size.X - 24, size.Y - 3, size.X - 14, size.Y - 1), "O~K~", cmOK,
                        bfDefault));
  d->Insert(new TButton(TRect(size.X - 12, size.Y - 3, size.X - 2, size.Y - 1), "Cancel", cmCancel,
                        bfNormal));
  d->SelectNext(false);
  line->SetText(text);
  return Run(d, line, &text);
}

std::uint16_t InputBox(std::string_view title, std::string_view label, std::string& text,
                       int limit) {
  if (TProgram::Application == nullptr) return cmCancel;
  const TPoint screen = ScreenSize();
  // Room for the label, a line of at least twenty columns and the buttons,
  // within the screen and, where it can, with the shadow on it too.
  const int wanted = std::max({60, CStrLen(label) + 30, term::TextWidth(title) + 12});
  const int width = std::min(wanted, std::max(screen.X - 2, 1));
  const int height = std::min(8, screen.Y);
  const TPoint at{(screen.X - width) / 2, (screen.Y - height) / 2};
  return InputBoxRect(TRect(at.X, at.Y, at.X + width, at.Y + height), title, label, text, limit);
}

namespace {

// What a validator says goes into an error box.
void ShowValidatorError(std::string_view text) { MessageBox(text, mfError | mfOKButton); }

}  // namespace

// The validators' errors go to a message box once this file is part of
// the program, which the build makes sure of (see the app floor's link
// options).
extern "C" const bool linkctl_message_boxes = (TValidator::Reporter = ShowValidatorError, true);

}  // namespace tv
