// SPDX-License-Identifier: MIT
// A form described in JSON: read, checked as a whole before anything is
// shown, and kept as plain data for the builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv {
class TValidator;
}

namespace linkform {

// A description that cannot be shown: what is wrong and where.
class TDescriptionError : public std::runtime_error {
 public:
  // The message, and the place it concerns (line and column from 1).
  TDescriptionError(const std::string& what, int line, int column)
      : std::runtime_error(what), Line(line), Column(column) {}
  int Line;    // from 1
  int Column;  // from 1, in bytes
};

// The kinds of field.
enum class TKind : std::uint8_t { Text, Check, Radio, List, Memo, Static };

// A condition that enables a field.
struct TCondition {
  // What is tested.
  enum class TTest : std::uint8_t { Filled, Valid, Choice, Ticked, All, Any, One, Not };
  TTest Test = TTest::Filled;
  std::string Field;              // Filled, Valid, Choice, Ticked: the source
  std::size_t Source = 0;         // its index among the fields, once resolved
  std::vector<int> Items;         // Choice: the entries or items; Ticked: the items
  std::vector<TCondition> Parts;  // All, Any, One; Not: one part
  std::size_t Offset = 0;         // where it is written
};

// What a text line accepts.
struct TValidatorSpec {
  enum class TType : std::uint8_t { None, Filter, Range, Picture, Lookup };
  TType Type = TType::None;
  std::string Chars;                 // Filter: the characters; Picture: the picture
  std::int32_t Min = 0, Max = 0;     // Range
  std::vector<std::string> Strings;  // Lookup
};

// One field of the form.
struct TField {
  TKind Kind = TKind::Text;
  std::string Name;                // empty for static text
  std::string Label;               // a tilde marks the hot letter
  std::string Text;                // Static: the text; Text, Memo: the default
  std::vector<std::string> Items;  // Check, Radio, List
  std::vector<int> Ticked;         // Check: the items ticked at first
  int Chosen = 0;                  // Radio, List: the item or entry chosen at first
  int Width = 0;                   // Text, List, Memo: the columns shown (0: a default)
  int Height = 0;                  // List, Memo: the rows shown (0: a default)
  int Length = 0;                  // Text: the bytes the line holds (0: the builder's)
  bool Password = false;           // Text: shown as stars
  std::string History;             // Text: the name of its history list
  TValidatorSpec Validator;        // Text
  bool Required = false;           // Text, Memo, List: must be filled (valid) for OK
  std::optional<TCondition> When;  // enabled only while this holds
  // Check, Radio: the items When governs, when it is written on items
  // rather than on the field; empty: the whole field.
  std::vector<int> Governed;
  std::size_t Offset = 0;  // where it is written
  bool Followed = false;   // another field's condition tests it
};

// A whole form.
struct TDescription {
  std::string Title = "Form";
  std::vector<TField> Fields;
  std::string Ok = "~O~K";
  std::string Cancel = "Cancel";
};

// A validator as spec describes it; null for none.
std::unique_ptr<tv::TValidator> MakeValidator(const TValidatorSpec& s);

// Reads and checks text, a description in JSON; throws TDescriptionError.
TDescription ParseDescription(std::string_view text);

// The line and column (from 1) of byte offset in text.
std::pair<int, int> Place(std::string_view text, std::size_t offset);

// Whether name can be a shell variable that eval may set safely: a shell
// identifier, none the shell itself reads (PATH, IFS, ...).
bool SafeName(std::string_view name);

// The text without its tildes.
std::string Plain(std::string_view label);

}  // namespace linkform
