// SPDX-License-Identifier: MIT
// Typed data: a form's controls bound to the fields of the caller's own
// struct, loaded and stored by name instead of through a record of bytes.
#pragma once

#include <array>
#include <bitset>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "linkctl/linkctl.h"
#include "tv/controls/cluster.h"
#include "tv/controls/input_line.h"
#include "tv/controls/list_box.h"
#include "tv/controls/memo.h"
#include "tv/core/window.h"

namespace tv {

// Why a field was neither loaded nor stored.
enum class TFieldFault : std::uint8_t {
  TooLong,     // a text longer than the line holds: Size bytes, Limit the line's MaxLen
  NotText,     // a text a line cannot hold: bytes that are no UTF-8, or control characters
  NoSuchItem,  // an index or a bit naming item Size (Value), of a control with Limit items
  NotANumber,  // the line's text (Value) is no whole number
  OutOfRange,  // a value (Value) the field's type cannot hold
  Refused,     // the line's validator refuses its text (Value); Detail says why
};

// One field that was left as it was, and why.
struct TFieldReport {
  PView Control = nullptr;  // the control bound to the field
  // The text of the label that names the control, without its tildes;
  // empty when no label of the dialog names it.
  std::string Field;
  int Index = 0;                             // the binding's place among the form's, from 0
  TFieldFault Fault = TFieldFault::TooLong;  // what was wrong
  std::size_t Limit = 0;  // TooLong: the line's bytes; NoSuchItem: the control's items
  std::size_t Size = 0;   // TooLong: the text's bytes; NoSuchItem: the item named
  std::string Value;      // NotANumber, OutOfRange, Refused: the text or number concerned
  std::string Detail;     // Refused: what the validator says
  // One sentence for the user, led by the field's name (its label, else
  // "Field n", counted from 1).
  std::string Text() const;
};

// What Load or Store did not move. True when every field was moved.
class TFormReport {
 public:
  std::vector<TFieldReport> Faults;  // in the order of the bindings
  // Whether every field was moved.
  explicit operator bool() const { return Faults.empty(); }
  // The fault of the field bound to control, or null.
  const TFieldReport* Find(PView control) const;
  // Every fault's Text, one per line.
  std::string Text() const;
};

// How a dialog run with typed data ended (see ExecDialog).
struct TFormRun {
  // The command that ended the run; cmCancel when the dialog was not run.
  std::uint16_t Command = cmCancel;
  // Load's faults (the dialog was then not run), else Store's.
  TFormReport Report;
};

namespace detail {

// The label that names control in its owner, without tildes; or empty.
std::string LabelOf(PView control);

// The text into the line, unless it does not fit or is no text a line holds.
std::optional<TFieldReport> LoadText(TInputLine& line, std::string_view text);
// The line's text.
std::string StoreText(TInputLine& line);
// A number into the line: through a transfer validator's record, else as text.
std::optional<TFieldReport> LoadNumber(TInputLine& line, std::string_view number);
// The line's number as a text for from_chars (blanks and a plus sign
// dropped); or the validator's refusal.
std::optional<TFieldReport> NumberText(TInputLine& line, std::string& number);
// The text into the memo, through its record.
std::optional<TFieldReport> LoadMemo(TMemo& memo, const std::string& text);
// The memo's text into text, through its record.
void StoreMemo(TMemo& memo, std::string& text);
// bits: the field's bits, items from 0 up; Size of a fault is the lowest
// bit naming no item.
std::optional<TFieldReport> LoadBits(TCheckBoxes& boxes, const std::vector<bool>& bits);
// The items ticked; a fault when one lies beyond the field's count bits.
std::optional<TFieldReport> StoreBits(TCheckBoxes& boxes, std::size_t count,
                                      std::vector<bool>& bits);
// Presses item (inRange: it is a number at all), unless there is none such.
std::optional<TFieldReport> LoadItem(TRadioButtons& radios, long long item, bool inRange);
// Shows list (null: the box's own) and focuses entry, unless the list has
// no such entry.
std::optional<TFieldReport> LoadEntry(TListBox& box, long long entry, bool inRange,
                                      const std::vector<std::string>* list);
// The focused entry, through the box's record.
int StoredEntry(TListBox& box);
// Loads, runs d modally on the program's desktop, checks (through a view
// of the dialog's own, refusing to close it while a field could not be
// stored) and stores unless cancelled; destroys d.
TFormRun RunForm(PDialog d, const std::function<TFormReport()>& load,
                 const std::function<TFormReport()>& check,
                 const std::function<TFormReport()>& store);

// A character type, which a field holds as a character, not as a number.
template <class F>
inline constexpr bool IsChar =
    std::is_same_v<std::remove_cv_t<F>, char> || std::is_same_v<std::remove_cv_t<F>, wchar_t> ||
    std::is_same_v<std::remove_cv_t<F>, char8_t> || std::is_same_v<std::remove_cv_t<F>, char16_t> ||
    std::is_same_v<std::remove_cv_t<F>, char32_t>;
// A whole number a field holds: an integer, neither bool nor a character.
template <class F>
inline constexpr bool IsNumber = std::is_integral_v<F> && !std::is_same_v<F, bool> && !IsChar<F>;
// An item's place: a number or an enum.
template <class F>
inline constexpr bool IsIndex = IsNumber<F> || std::is_enum_v<F>;

// The fields that hold check boxes, a bit per item.
template <class F>
struct TBitsOf : std::false_type {};
template <std::size_t N>
struct TBitsOf<std::bitset<N>> : std::true_type {
  static constexpr std::size_t Count = N;
  static bool Get(const std::bitset<N>& b, std::size_t i) { return b.test(i); }
  static void Set(std::bitset<N>& b, std::size_t i, bool v) { b.set(i, v); }
};
template <std::size_t N>
struct TBitsOf<std::array<bool, N>> : std::true_type {
  static constexpr std::size_t Count = N;
  static bool Get(const std::array<bool, N>& b, std::size_t i) { return b[i]; }
  static void Set(std::array<bool, N>& b, std::size_t i, bool v) { b[i] = v; }
};
template <std::size_t N>
struct TBitsOf<bool[N]> : std::true_type {
  static constexpr std::size_t Count = N;
  static bool Get(const bool (&b)[N], std::size_t i) { return b[i]; }
  static void Set(bool (&b)[N], std::size_t i, bool v) { b[i] = v; }
};
template <class F>
requires(IsNumber<F>&& std::is_unsigned_v<F>) struct TBitsOf<F> : std::true_type {
  static constexpr std::size_t Count = sizeof(F) * 8;
  static bool Get(F b, std::size_t i) { return ((b >> i) & 1U) != 0; }
  static void Set(F& b, std::size_t i, bool v) {
    b = static_cast<F>(v ? b | (F{1} << i) : b & ~(F{1} << i));
  }
};

// False for any type: a static_assert that fails only where it is reached.
template <class>
inline constexpr bool Never = false;

// The type an enum's values are checked in: its underlying type, or for
// one of characters the integer of the same size and sign.
template <class E>
using TUnderlying =
    std::conditional_t<IsChar<std::underlying_type_t<E>>,
                       std::conditional_t<std::is_signed_v<std::underlying_type_t<E>>,
                                          std::make_signed_t<std::underlying_type_t<E>>,
                                          std::make_unsigned_t<std::underlying_type_t<E>>>,
                       std::underlying_type_t<E>>;

// An index as a number, and whether it is one at all (an enum's value may
// lie beyond long long's range only in theory).
template <class F>
std::pair<long long, bool> AsItem(F v) {
  if constexpr (std::is_enum_v<F>) {
    const auto u = static_cast<TUnderlying<F>>(v);
    return {std::in_range<long long>(u) ? static_cast<long long>(u) : -1,
            std::in_range<long long>(u)};
  } else {
    return {std::in_range<long long>(v) ? static_cast<long long>(v) : -1,
            std::in_range<long long>(v)};
  }
}

// The item's place into the field; false when the field's type cannot hold it.
template <class F>
bool FromItem(int item, F& out) {
  if constexpr (std::is_enum_v<F>) {
    using U = TUnderlying<F>;
    if (!std::in_range<U>(item)) return false;
    out = static_cast<F>(static_cast<U>(item));
  } else {
    if (!std::in_range<F>(item)) return false;
    out = static_cast<F>(item);
  }
  return true;
}

}  // namespace detail

// Binds the controls of a form to the fields of the caller's struct T, by
// member pointers, and moves the values between them: Load(data) into the
// controls, Store(data) back. Each binding takes the type its control
// holds, and any other does not compile:
//   input line   std::string; or an integer, shown as its number (with a
//                range validator of voTransfer, through the validator)
//   memo         std::string
//   check boxes  std::bitset<N>, std::array<bool, N>, bool[N] or an
//                unsigned integer: bit i is item i
//   radio buttons, list box
//                an integer or an enum: the pressed item, the focused entry;
//                a list box also its list, as std::vector<std::string>
// The linked controls are these classes, and bind as they do; a gate has
// no value. The controls take the values through their SetData and
// GetData (which stay as they are), so linked sources announce as after a
// record. A field whose value the control cannot take whole (a text longer
// than the line, an item it lacks) is reported and left as it was; the
// other fields are moved. The bindings hold the controls by address: they
// last as long as the dialog.
template <class T>
class TFormData {
 public:
  // Binds control to field (&T::Field); see the class for the types. A null
  // control throws std::invalid_argument.
  template <class V, class F>
  TFormData& Bind(V* control, F T::*field) {
    static_assert(std::is_base_of_v<TView, V>, "a form binds controls: views of the dialog");
    static_assert(!std::is_const_v<F>,
                  "a const field cannot be stored: bind a field Store may write");
    if (control == nullptr) throw std::invalid_argument("TFormData::Bind: no control");
    if constexpr (std::is_const_v<F>) {
      // Refused above; the kinds below would only say it again.
    } else if constexpr (std::is_base_of_v<TLinkGate, V>) {
      static_assert(detail::Never<V>, "a gate has no value of its own to bind");
    } else if constexpr (std::is_base_of_v<TInputLine, V>) {
      static_assert(std::is_same_v<F, std::string> || detail::IsNumber<F>,
                    "an input line binds to a std::string, or to an integer shown as its number");
      BindLine(static_cast<TInputLine*>(control), field);
    } else if constexpr (std::is_base_of_v<TMemo, V>) {
      static_assert(std::is_same_v<F, std::string>, "a memo binds to a std::string");
      BindMemo(static_cast<TMemo*>(control), field);
    } else if constexpr (std::is_base_of_v<TCheckBoxes, V>) {
      static_assert(detail::TBitsOf<F>::value,
                    "check boxes bind to a std::bitset<N>, a std::array<bool, N>, a bool[N] or "
                    "an unsigned integer: a bit per item");
      BindBits(static_cast<TCheckBoxes*>(control), field);
    } else if constexpr (std::is_base_of_v<TRadioButtons, V>) {
      static_assert(detail::IsIndex<F>,
                    "radio buttons bind to an integer or an enum: the pressed item");
      BindItem(static_cast<TRadioButtons*>(control), field);
    } else if constexpr (std::is_base_of_v<TListBox, V>) {
      static_assert(detail::IsIndex<F>,
                    "a list box binds to an integer or an enum (the focused entry), and its list "
                    "beside it to a std::vector<std::string>");
      BindEntry(static_cast<TListBox*>(control), field, nullptr);
    } else {
      static_assert(detail::Never<V>,
                    "this control holds no value to bind: bind an input line, a memo, check "
                    "boxes, radio buttons or a list box");
    }
    return *this;
  }

  // Binds a list box's focused entry to index and the list it shows to list.
  template <class F, class L>
  TFormData& Bind(TListBox* box, F T::*index, L T::*list) {
    static_assert(detail::IsIndex<F> && !std::is_const_v<F>,
                  "a list box binds to an integer or an enum: the focused entry");
    static_assert(std::is_same_v<L, std::vector<std::string>>,
                  "a list box's list binds to a std::vector<std::string>");
    if (box == nullptr) throw std::invalid_argument("TFormData::Bind: no control");
    if constexpr (std::is_same_v<L, std::vector<std::string>>) BindEntry(box, index, list);
    return *this;
  }

  // Anything that is no field of T.
  template <class V, class M>
  TFormData& Bind(V*, M) {
    static_assert(detail::Never<M>, "a form binds a control to a field of its struct: &T::Field");
    return *this;
  }

  // The fields' values into the controls; those that do not fit are reported
  // and left out.
  TFormReport Load(const T& data) const {
    TFormReport report;
    for (std::size_t i = 0; i < Bindings.size(); ++i) Note(report, i, Bindings[i].Load(data));
    return report;
  }

  // The controls' values into the fields; those that do not fit are
  // reported and left as they were.
  TFormReport Store(T& data) const { return Move(&data); }

  // What Store would report, storing nothing.
  TFormReport Check() const { return Move(nullptr); }

  // The controls bound, in the order of binding.
  std::size_t Count() const { return Bindings.size(); }

 private:
  struct TBinding {
    PView Control;
    std::function<std::optional<TFieldReport>(const T&)> Load;
    std::function<std::optional<TFieldReport>(T*)> Store;  // null: only checks
  };

  TFormReport Move(T* data) const {
    TFormReport report;
    for (std::size_t i = 0; i < Bindings.size(); ++i) Note(report, i, Bindings[i].Store(data));
    return report;
  }

  void Note(TFormReport& report, std::size_t i, std::optional<TFieldReport> fault) const {
    if (!fault) return;
    fault->Control = Bindings[i].Control;
    fault->Index = static_cast<int>(i);
    fault->Field = detail::LabelOf(Bindings[i].Control);
    report.Faults.push_back(std::move(*fault));
  }

  template <class F>
  void BindLine(TInputLine* line, F T::*field) {
    if constexpr (std::is_same_v<F, std::string>) {
      Bindings.push_back({line, [=](const T& d) { return detail::LoadText(*line, d.*field); },
                          [=](T* d) -> std::optional<TFieldReport> {
                            if (d != nullptr) d->*field = detail::StoreText(*line);
                            return std::nullopt;
                          }});
    } else {
      Bindings.push_back(
          {line, [=](const T& d) { return detail::LoadNumber(*line, std::to_string(d.*field)); },
           [=](T* d) -> std::optional<TFieldReport> {
             std::string number;
             if (auto fault = detail::NumberText(*line, number)) return fault;
             F value{};
             const char* end = number.data() + number.size();
             const auto [at, ec] = std::from_chars(number.data(), end, value);
             if (ec == std::errc::result_out_of_range || (ec == std::errc() && at == end)) {
               if (ec == std::errc()) {
                 if (d != nullptr) d->*field = value;
                 return std::nullopt;
               }
               TFieldReport r;
               r.Fault = TFieldFault::OutOfRange;
               r.Value = number;
               return r;
             }
             TFieldReport r;
             r.Fault = TFieldFault::NotANumber;
             r.Value = detail::StoreText(*line);
             return r;
           }});
    }
  }

  void BindMemo(TMemo* memo, std::string T::*field) {
    Bindings.push_back({memo, [=](const T& d) { return detail::LoadMemo(*memo, d.*field); },
                        [=](T* d) -> std::optional<TFieldReport> {
                          if (d != nullptr) detail::StoreMemo(*memo, d->*field);
                          return std::nullopt;
                        }});
  }

  template <class F>
  void BindBits(TCheckBoxes* boxes, F T::*field) {
    using B = detail::TBitsOf<F>;
    Bindings.push_back({boxes,
                        [=](const T& d) {
                          std::vector<bool> bits(B::Count);
                          for (std::size_t i = 0; i < B::Count; ++i) bits[i] = B::Get(d.*field, i);
                          return detail::LoadBits(*boxes, bits);
                        },
                        [=](T* d) -> std::optional<TFieldReport> {
                          std::vector<bool> bits;
                          if (auto fault = detail::StoreBits(*boxes, B::Count, bits)) return fault;
                          if (d != nullptr)
                            for (std::size_t i = 0; i < B::Count; ++i)
                              B::Set(d->*field, i, bits[i]);
                          return std::nullopt;
                        }});
  }

  template <class F>
  void BindItem(TRadioButtons* radios, F T::*field) {
    Bindings.push_back({radios,
                        [=](const T& d) {
                          const auto [item, ok] = detail::AsItem(d.*field);
                          return detail::LoadItem(*radios, item, ok);
                        },
                        [=](T* d) { return StoreIndex(radios->Value, d, field); }});
  }

  template <class F>
  void BindEntry(TListBox* box, F T::*field, std::vector<std::string> T::*list) {
    Bindings.push_back({box,
                        [=](const T& d) {
                          const auto [entry, ok] = detail::AsItem(d.*field);
                          return detail::LoadEntry(*box, entry, ok,
                                                   list != nullptr ? &(d.*list) : nullptr);
                        },
                        [=](T* d) {
                          auto fault = StoreIndex(detail::StoredEntry(*box), d, field);
                          if (!fault && d != nullptr && list != nullptr) d->*list = box->List();
                          return fault;
                        }});
  }

  template <class F>
  static std::optional<TFieldReport> StoreIndex(int item, T* d, F T::*field) {
    F value{};
    if (!detail::FromItem(item, value)) {
      TFieldReport r;
      r.Fault = TFieldFault::OutOfRange;
      r.Value = std::to_string(item);
      return r;
    }
    if (d != nullptr) d->*field = value;
    return std::nullopt;
  }

  std::vector<TBinding> Bindings;
};

// Runs d as the program's ExecuteDialog does with a record, with typed
// data instead: loads data through form (a field that does not fit: the
// dialog is not run, cmCancel, and the report says which), runs d modally
// on the desktop and, unless it ends in cmCancel, stores into data; d is
// destroyed. While a field could not be stored (a line bound to a number
// holding none), closing is refused: the field is focused and a message
// box says why. Without a running program, or for a dialog the program
// refuses, nothing is run: cmCancel.
template <class T>
TFormRun ExecDialog(PDialog d, const TFormData<T>& form, T& data) {
  return detail::RunForm(
      d, [&] { return form.Load(data); }, [&] { return form.Check(); },
      [&] { return form.Store(data); });
}

}  // namespace tv
