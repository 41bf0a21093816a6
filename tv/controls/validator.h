// SPDX-License-Identifier: MIT
// Validators: what an input line accepts while the user types, and when
// the text is taken (focus leaving the line, OK).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class TValidator;
namespace detail {
struct TPictureNode;  // a picture, parsed (validator.cpp)
}  // namespace detail
using PValidator = TValidator*;  // how validators are passed around

// TValidator::Status.
constexpr std::uint16_t vsOk = 0;      // ready to validate
constexpr std::uint16_t vsSyntax = 1;  // built from a bad description: refuses every text

// TValidator::Options.
constexpr std::uint16_t voFill = 0x0001;      // a picture fills in its literal characters
constexpr std::uint16_t voTransfer = 0x0002;  // the field's data record is the validator's
constexpr std::uint16_t voReserved = 0x00FC;  // kept for the framework

// What Transfer is asked to do.
enum class TVTransfer { DataSize, GetData, SetData };

// Checks the text of an input line. The texts are UTF-8 and seen as
// grapheme clusters (a letter with its accents is one character).
class TValidator {
 public:
  TValidator() = default;
  TValidator(const TValidator&) = delete;
  TValidator& operator=(const TValidator&) = delete;
  virtual ~TValidator() = default;

  std::uint16_t Status = vsOk;  // vs*
  std::uint16_t Options = 0;    // vo*

  // Says why a text was refused: sends ErrorText to Reporter.
  virtual void Error();
  // What Error says; the base: that the text is not valid.
  virtual std::string ErrorText() const;
  // Whether text, as it stands while the user types, can still become
  // valid; it may complete or adjust it (literals filled in, letters made
  // capitals). suppressFill: after a deletion, nothing is filled in. The
  // base accepts everything.
  virtual bool IsValidInput(std::string& text, bool suppressFill);
  // Whether text is complete and valid. The base accepts everything.
  virtual bool IsValid(std::string_view text);
  // For voTransfer: moves the field's value between text and the data
  // record rec (DataSize: only its size); returns the record's size, or 0
  // when the field's own text record is to be used. The base: 0.
  virtual std::size_t Transfer(std::string& text, void* rec, TVTransfer flag);
  // IsValid, calling Error when it fails; false for vsSyntax too.
  bool Valid(std::string_view text);

  // Where Error sends its text: the message boxes (tv/app/msgbox.h) put
  // one there that shows it in an error box with OK. Null: nowhere.
  static inline void (*Reporter)(std::string_view text) = nullptr;
};

// Accepts only the characters of ValidChars, given as UTF-8: a typed
// character (a cluster) is one of them, or composes to one of them.
class TFilterValidator : public TValidator {
 public:
  // Accepts the characters of validChars (UTF-8), in any order.
  explicit TFilterValidator(std::string_view validChars);
  std::string ValidChars;  // the characters accepted

  std::string ErrorText() const override;
  bool IsValidInput(std::string& text, bool suppressFill) override;
  bool IsValid(std::string_view text) override;

 protected:
  // Whether every cluster of text is one of ValidChars.
  bool AllValid(std::string_view text) const;

 private:
  std::vector<std::string> Chars;  // the clusters of ValidChars, composed where they can be
};

// A whole number from Min to Max: digits and a sign while typing, the range
// when the text is taken. With voTransfer the data record is a std::int32_t.
class TRangeValidator : public TFilterValidator {
 public:
  // min > max is a bad description: vsSyntax.
  TRangeValidator(std::int32_t min, std::int32_t max);
  std::int32_t Min;  // the smallest number accepted
  std::int32_t Max;  // the largest number accepted

  std::string ErrorText() const override;
  bool IsValidInput(std::string& text, bool suppressFill) override;
  bool IsValid(std::string_view text) override;
  std::size_t Transfer(std::string& text, void* rec, TVTransfer flag) override;
};

// How a text matches a picture.
enum TPicResult : std::uint8_t {
  prComplete,    // all of the picture is matched
  prIncomplete,  // what is there matches, more must follow
  prEmpty,       // the text is empty
  prError,       // the text does not match
  prSyntax,      // the picture is malformed
};

// A text shaped by a picture:
//   #  a digit            ?  a letter           &  a letter, made a capital
//   !  any character, made a capital           @  any character
//   *n the next item n times, *  any number of times
//   {} a group            [] an optional group  ,  alternatives (in a group or the picture)
//   ;  the next character is a literal          any other character: itself
// Literal characters match without regard to case and take the picture's
// form; with voFill (AutoFill) those the picture requires next, whichever
// way the text goes on, are typed for the user. An empty text is valid (a
// field may be left empty; see TValidator for required ones). A text of
// more than some hundred characters (fewer for a picture of many items
// per character) is refused: the match goes no deeper.
class TPXPictureValidator : public TValidator {
 public:
  // A malformed picture (unbalanced brackets, a trailing ; or *, a lone
  // closing bracket) gives vsSyntax.
  TPXPictureValidator(std::string_view picture, bool autoFill);
  ~TPXPictureValidator() override;

  std::string ErrorText() const override;
  bool IsValidInput(std::string& text, bool suppressFill) override;
  bool IsValid(std::string_view text) override;
  // Matches input against the picture; unless prError or prSyntax, input
  // takes the picture's form (capitals, literals as written, and with
  // autoFill the literals that must follow).
  TPicResult Picture(std::string& input, bool autoFill) const;
  // The picture.
  const std::string& Pic() const { return Source; }

 private:
  std::string Source;
  std::unique_ptr<detail::TPictureNode> Root;  // null for a malformed picture
};

// Accepts a text that Lookup finds, once it is taken.
class TLookupValidator : public TValidator {
 public:
  bool IsValid(std::string_view text) override;
  // Whether text is one of the allowed; the base allows all.
  virtual bool Lookup(std::string_view text);
};

// Accepts one of a list of strings, exactly as written.
class TStringLookupValidator : public TLookupValidator {
 public:
  // Accepts the strings given.
  explicit TStringLookupValidator(std::vector<std::string> strings);
  std::string ErrorText() const override;
  bool Lookup(std::string_view text) override;
  // Takes another list.
  void NewStringList(std::vector<std::string> strings);
  // The allowed strings.
  const std::vector<std::string>& Strings() const { return List; }

 private:
  std::vector<std::string> List;
};

}  // namespace tv
