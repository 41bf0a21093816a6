// SPDX-License-Identifier: MIT
// Message boxes and the input box: small modal dialogs run by the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "tv/core/geometry.h"

namespace tv {

// The kind of a message box (the low byte of its options): its title.
constexpr std::uint16_t mfWarning = 0x0000;       // "Warning"
constexpr std::uint16_t mfError = 0x0001;         // "Error"
constexpr std::uint16_t mfInformation = 0x0002;   // "Information"
constexpr std::uint16_t mfConfirmation = 0x0003;  // "Confirm"

// Its buttons, in this order from the left; each issues its command
// (cmYes, cmNo, cmOK, cmCancel), the first is the default one.
constexpr std::uint16_t mfYesButton = 0x0100;     // "Yes": cmYes
constexpr std::uint16_t mfNoButton = 0x0200;      // "No": cmNo
constexpr std::uint16_t mfOKButton = 0x0400;      // "OK": cmOK
constexpr std::uint16_t mfCancelButton = 0x0800;  // "Cancel": cmCancel
constexpr std::uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;  // the three
constexpr std::uint16_t mfOKCancel = mfOKButton | mfCancelButton;                   // the two

// A format checked when the program is compiled: each "{}" takes the next
// argument, "{{" and "}}" are braces; any other brace, or a count of "{}"
// other than the arguments', does not compile. So a text typed by the user
// can be an argument, never the format.
template <class... TArgs>
class TFormatString {
 public:
  // Only a constant: the check runs while compiling.
  template <std::size_t N>
  consteval TFormatString(const char (&format)[N]) : Text(format, N - 1) {
    if (Placeholders(Text) != sizeof...(TArgs)) BadFormat();
  }
  std::string_view Text;  // the format as written

 private:
  // Not constant: reaching it stops the compilation.
  static void BadFormat() {}
  static consteval std::size_t Placeholders(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if ((s[i] == '{' || s[i] == '}') && i + 1 < s.size() && s[i + 1] == s[i]) {
        ++i;
      } else if (s[i] == '{' && i + 1 < s.size() && s[i + 1] == '}') {
        ++n;
        ++i;
      } else if (s[i] == '{' || s[i] == '}') {
        BadFormat();
      }
    }
    return n;
  }
};

namespace detail {
// Writes format up to its next "{}" (braces doubled written once) to out
// and returns the rest after the "{}", or empty at the end.
std::string_view FormatUpTo(std::ostringstream& out, std::string_view format);
}  // namespace detail

// The format with each "{}" replaced by the next argument as operator<<
// writes it: Format("{} of {}", 3, "ten") is "3 of ten".
template <class... TArgs>
std::string Format(TFormatString<std::type_identity_t<TArgs>...> format, const TArgs&... args) {
  std::ostringstream out;
  std::string_view rest = format.Text;
  ((rest = detail::FormatUpTo(out, rest), out << args), ...);
  detail::FormatUpTo(out, rest);
  return std::move(out).str();
}

// Shows text (UTF-8, "\n" breaks lines, long lines wrap at blanks) in a
// dialog of the kind and with the buttons of options, centred on the
// screen and sized to the text, and runs it through the program's
// ExecView, in front of all windows and over a modal dialog as well.
// Returns the command of the button pressed, cmCancel for Esc or the close
// icon, and cmCancel at once when no program runs or memory is low.
std::uint16_t MessageBox(std::string_view text, std::uint16_t options);
// As MessageBox, the text made by Format: MessageBox(mfError | mfOKButton,
// "{} not found", name).
template <class... TArgs>
std::uint16_t MessageBox(std::uint16_t options,
                         TFormatString<std::type_identity_t<TArgs>...> format,
                         const TArgs&... args) {
  return MessageBox(Format<TArgs...>(format, args...), options);
}
// As MessageBox, in the bounds given (the text wraps within them and is
// cut below).
std::uint16_t MessageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t options);

// Asks for one line of text: a dialog titled title with label before an
// input line of at most limit bytes that starts with text, and OK and
// Cancel. cmOK puts what was typed into text; cmCancel (Esc, the button, no
// program, low memory) leaves text as it was. Centred, sized to its label.
std::uint16_t InputBox(std::string_view title, std::string_view label, std::string& text,
                       int limit);
// As InputBox, in the bounds given.
std::uint16_t InputBoxRect(const TRect& bounds, std::string_view title, std::string_view label,
                           std::string& text, int limit);

}  // namespace tv
