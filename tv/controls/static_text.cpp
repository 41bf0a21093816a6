// SPDX-License-Identifier: MIT
#include "tv/controls/static_text.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tv/term/unicode.h"

namespace tv {

TStaticText::TStaticText(const TRect& bounds, std::string_view text) : TView(bounds), Text(text) {}

PPalette TStaticText::GetPalette() const {
  static const TPalette palette{6};
  return &palette;
}

// Wraps the text afresh on each draw, with pos carrying the place in Text from row to row. Each
// row is filled with blanks first, so rows past the end of the text are cleared; text beyond the
// last row is not shown.
void TStaticText::Draw() {
  const auto color = static_cast<std::uint8_t>(GetColor(1));
  const std::size_t len = Text.size();
  const std::size_t width = static_cast<std::size_t>(std::max(Size.X, 0));
  std::size_t pos = 0;
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.X);
    if (pos < len && width > 0) {
      // A line that starts with Ctrl-C is centred; '\n' ends a line early.
      const bool center = Text[pos] == '\x03';
      if (center) ++pos;
      // As much of the line as fits in columns; at least one character,
      // even one wider than the view, so that the text goes on.
      const std::size_t stop = std::min(Text.find('\n', pos), len);
      const std::string_view rest = std::string_view(Text).substr(pos, stop - pos);
      std::size_t fit = term::FitWidth(rest, static_cast<int>(width));
      if (fit == 0 && !rest.empty()) fit = term::NextCluster(rest, 0);
      std::size_t end = pos + fit;
      std::size_t next = end;
      if (end < stop && Text[end] != ' ') {
        // Cut inside a word: wrap at the last blank, if the line has one.
        const std::size_t blank = Text.rfind(' ', end);
        // In a view 8 wide, "hello world" is first cut at the 'r'; the last blank is at 5, so this
        // row shows "hello" and the next starts at "world". A blank at or before pos would leave
        // nothing to show, so a word longer than the row stays cut where it was.
        if (blank != std::string::npos && blank > pos) next = end = blank;
      }
      const std::string_view line = std::string_view(Text).substr(pos, end - pos);
      // A line of 7 columns in a view of 20 starts at column 6, as the odd column goes to the
      // right.
      const int indent = center ? std::max(Size.X - term::TextWidth(line), 0) / 2 : 0;
      b.MoveStr(indent, line, color);
      pos = next;
      // Just one '\n' is taken, so that a second one gives an empty row. Where the line was
      // wrapped instead, the blanks at the break are dropped and the next row starts with a word.
      if (pos < len && Text[pos] == '\n') {
        ++pos;
      } else {
        while (pos < len && Text[pos] == ' ') ++pos;
      }
    }
    WriteBuf(0, y, Size.X, 1, b);
  }
}

namespace format {

std::string FormatError(std::string_view format, std::size_t paramCount) {
  // The same check that TFormatString runs at compile time, so both accept the same formats.
  const TCheck c = CheckFormat(format, paramCount);
  const std::string at = " at byte " + std::to_string(c.At) + " of the format";
  switch (c.Fault) {
    case TFault::None:
      return {};
    case TFault::StrayBrace:
      return "a brace that opens or closes no placeholder" + at + " (write {{ or }} for one)";
    case TFault::BadSpec:
      return "a placeholder" + at + " has more than an alignment (<, > or ^) and a width";
    case TFault::MissingParam:
      return "the placeholder" + at + " names a parameter beyond the " +
             std::to_string(paramCount) + " given";
  }
  return {};
}

std::string Apply(std::string_view format, const std::vector<std::string>& params) {
  const std::string error = FormatError(format, params.size());
  // The scan below reads ahead without bounds checks and relies on this refusal: past here every
  // placeholder is closed and names a given parameter, and a width has at most four digits, which
  // fits an int.
  if (!error.empty()) throw std::invalid_argument(error);
  std::string out;
  out.reserve(format.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A '}' met here can only be the first of a pair, since the one that closes a placeholder is
    // stepped over by i = j.
    if (c == '}' || (c == '{' && format[i + 1] == '{')) {
      // Checked above: a brace doubled.
      out += c;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    // A numbered placeholder does not advance next: "{1}{}{}" takes parameters 1, 0 and 1.
    std::size_t index = next;
    const auto digit = [&](std::size_t k) { return format[k] >= '0' && format[k] <= '9'; };
    if (digit(j)) {
      index = 0;
      for (; digit(j); ++j) index = index * 10 + static_cast<std::size_t>(format[j] - '0');
    } else {
      ++next;
    }
    char align = '<';
    int width = 0;
    if (format[j] == ':') {
      ++j;
      if (format[j] == '<' || format[j] == '>' || format[j] == '^') align = format[j++];
      for (; digit(j); ++j) width = width * 10 + (format[j] - '0');
    }
    i = j;  // the closing brace
    const std::string& value = params[index];
    // Counted in columns, not bytes, so wide characters line up. A value wider than its width gets
    // no padding and is not cut.
    const int pad = std::max(0, width - term::TextWidth(value));
    // With a width of 8 and a value of 5 columns, pad is 3: '>' puts all 3 before, '^' puts 1
    // before and 2 after, '<' puts all 3 after.
    const int before = align == '>' ? pad : align == '^' ? pad / 2 : 0;
    out.append(static_cast<std::size_t>(before), ' ');
    out += value;
    out.append(static_cast<std::size_t>(pad - before), ' ');
  }
  return out;
}

std::string ToText(std::string_view s) { return std::string(s); }
std::string ToText(char c) { return std::string(1, c); }
std::string ToText(bool b) { return b ? "true" : "false"; }
std::string ToText(long long n) { return std::to_string(n); }
std::string ToText(unsigned long long n) { return std::to_string(n); }
std::string ToText(long double x) {
  char buf[64];
  // Six significant digits, so 1234567 becomes 1.23457e+06; output this short fits the buffer with
  // room to spare.
  std::snprintf(buf, sizeof buf, "%Lg", x);
  return buf;
}

}  // namespace format

TParamText::TParamText(const TRect& bounds) : TStaticText(bounds, {}) {}

void TParamText::SetFormatted(std::string_view fmt, std::vector<std::string> params) {
  // Formatted first: a refused format leaves the text as it was.
  std::string text = format::Apply(fmt, params);
  // The format and parameters are kept beside the finished text, so that SetParams can fill the
  // same format again and the getters can report both.
  Format = std::string(fmt);
  Params = std::move(params);
  Text = std::move(text);
  DrawView();
}

}  // namespace tv
