// SPDX-License-Identifier: MIT
// Static text, and the text whose parameters are filled in at run time.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tv/core/view.h"

namespace tv {

class TStaticText;
class TParamText;
// Pointers to the classes below.
using PStaticText = TStaticText*;
using PParamText = TParamText*;

// Fixed text, wrapped at blanks to the view's width by columns; '\n' ends a
// line, a line that starts with Ctrl-C ('\x03') is centred.
class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view text);  // not selectable
  std::string Text;                                         // what Draw shows
  void Draw() override;
  PPalette GetPalette() const override;
};

namespace format {

// What may be wrong with a format (see CheckFormat).
enum class TFault {
  None,          // nothing
  StrayBrace,    // a '}' alone, or a '{' that is not closed
  BadSpec,       // something other than an alignment and a width after ':'
  MissingParam,  // a placeholder names a parameter not given
};
// A format's first fault and the byte where its placeholder starts.
struct TCheck {
  TFault Fault = TFault::None;  // the fault
  std::size_t At = 0;           // where
};

// The placeholder grammar, for formats of paramCount parameters. A
// placeholder is "{}" (the next parameter) or "{n}" (parameter n, from 0);
// either may end in ":" and a width in columns (at most four digits), after
// an alignment '<' (the default), '>' or '^'; "{{" and "}}" stand for
// braces.
constexpr TCheck CheckFormat(std::string_view f, std::size_t paramCount) {
  const auto digit = [&](std::size_t j) { return j < f.size() && f[j] >= '0' && f[j] <= '9'; };
  std::size_t next = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const bool doubled = i + 1 < f.size() && f[i + 1] == f[i];
    if (f[i] == '}') {
      if (!doubled) return {TFault::StrayBrace, i};
      ++i;
      continue;
    }
    if (f[i] != '{') continue;
    if (doubled) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    std::size_t index = next;
    if (digit(j)) {
      index = 0;
      for (int k = 0; digit(j); ++j, ++k) {
        if (k == 4) return {TFault::MissingParam, i};
        index = index * 10 + static_cast<std::size_t>(f[j] - '0');
      }
    } else {
      ++next;
    }
    if (j < f.size() && f[j] == ':') {
      ++j;
      if (j < f.size() && (f[j] == '<' || f[j] == '>' || f[j] == '^')) ++j;
      for (int k = 0; digit(j); ++j, ++k)
        if (k == 4) return {TFault::BadSpec, i};
    }
    if (j >= f.size()) return {TFault::StrayBrace, i};
    if (f[j] != '}') return {TFault::BadSpec, i};
    if (index >= paramCount) return {TFault::MissingParam, i};
    i = j;
  }
  return {};
}

// Where a format is wrong, as a sentence; empty when it is right.
std::string FormatError(std::string_view format, std::size_t paramCount);
// The format with its placeholders filled from params, each aligned in its
// width by columns; a wrong format is refused with std::invalid_argument
// saying why.
std::string Apply(std::string_view format, const std::vector<std::string>& params);

// One parameter as text: strings as they are, a char as itself, bool as
// "true" or "false", integers in decimal, floating point as "%g" does.
std::string ToText(std::string_view s);
std::string ToText(char c);                // see above
std::string ToText(bool b);                // see above
std::string ToText(long long n);           // see above
std::string ToText(unsigned long long n);  // see above
std::string ToText(long double x);         // see above

// The kinds of value a parameter may be; anything else does not compile.
template <class T>
concept Param =
    std::convertible_to<const T&, std::string_view> || std::is_arithmetic_v<std::remove_cvref_t<T>>;

// A parameter as text, by its kind.
template <Param T>
std::string Text(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::convertible_to<const T&, std::string_view>) {
    return ToText(std::string_view(value));
  } else if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char>) {
    return ToText(value);
  } else if constexpr (std::is_floating_point_v<U>) {
    return ToText(static_cast<long double>(value));
  } else if constexpr (std::is_signed_v<U>) {
    return ToText(static_cast<long long>(value));
  } else {
    return ToText(static_cast<unsigned long long>(value));
  }
}

// A format that is known only at run time (read from a file, translated),
// made by RuntimeFormat: checked when it is used, not when it is compiled.
struct TRuntimeFormat {
  std::string_view Text;  // the format
};

// A format checked when the program is compiled, against its parameters'
// number: a literal with a fault does not compile.
template <class... Args>
class TFormatString {
 public:
  // Checks a literal format.
  template <class S>
  requires std::convertible_to<const S&, std::string_view>
  consteval TFormatString(const S& s) : Text(s) {  // NOLINT(google-explicit-constructor)
    if (CheckFormat(Text, sizeof...(Args)).Fault != TFault::None)
      throw "the format has a stray brace, a bad width or a parameter not given";
  }
  // Left to be checked where it is used.
  TFormatString(TRuntimeFormat r) : Text(r.Text) {}  // NOLINT(google-explicit-constructor)
  std::string_view Text;                             // the format
};

}  // namespace format

// Marks a format for checking at run time (see format::TRuntimeFormat).
inline format::TRuntimeFormat RuntimeFormat(std::string_view text) { return {text}; }

// Static text made from a format and parameters:
// SetText("{} of {} files", done, total). The parameters are typed (strings,
// characters, numbers) and taken as text when set; the format's placeholders
// are checked against them (see format::FormatError for the grammar).
class TParamText : public TStaticText {
 public:
  // Empty until SetText.
  explicit TParamText(const TRect& bounds);

  // A new format and parameters; the text is formatted and drawn again.
  template <format::Param... Args>
  void SetText(format::TFormatString<std::type_identity_t<Args>...> fmt, const Args&... args) {
    SetFormatted(fmt.Text, {format::Text(args)...});
  }
  // New parameters for the format held; refused (std::invalid_argument)
  // where the format names more of them than are given.
  template <format::Param... Args>
  void SetParams(const Args&... args) {
    SetFormatted(std::string(Format), {format::Text(args)...});
  }
  // The format held.
  const std::string& GetFormat() const { return Format; }
  // The parameters held, as text.
  const std::vector<std::string>& GetParams() const { return Params; }

 private:
  void SetFormatted(std::string_view fmt, std::vector<std::string> params);
  std::string Format;
  std::vector<std::string> Params;
};

}  // namespace tv
