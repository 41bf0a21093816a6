// SPDX-License-Identifier: MIT
#include "forms/form_data.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "tv/app/desktop.h"
#include "tv/app/msgbox.h"
#include "tv/app/program.h"
#include "tv/controls/label.h"
#include "tv/controls/validator.h"
#include "tv/term/unicode.h"

namespace tv {

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::optional<TFieldReport> Fault(TFieldFault fault) {
  TFieldReport r;
  r.Fault = fault;
  return r;
}

// Whether a line takes text whole: valid UTF-8 without controls (C0, DEL,
// C1), as the line's own SetText keeps.
bool LineTakes(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const term::TUtf8Char c = term::DecodeUtf8(text, i);
    if (!c.Valid || c.Cp < 0x20 || c.Cp == 0x7F || (c.Cp >= 0x80 && c.Cp < 0xA0)) return false;
    i += c.Len;
  }
  return true;
}

// The line's record is its validator's number (voTransfer), not its text.
bool TransfersNumber(TInputLine& line) {
  return line.Validator != nullptr && (line.Validator->Options & voTransfer) != 0 &&
         line.DataSize() == sizeof(std::int32_t);
}

std::string_view LineData(const TInputLine& line) {
  return {line.Data, strnlen(line.Data, static_cast<std::size_t>(line.MaxLen))};
}

// While it lives, the line's record is its text, even where a validator
// would transfer its own: a text field bound to such a line still goes
// through SetData and GetData (a linked line announces it).
class TTextRecord {
 public:
  explicit TTextRecord(TInputLine& line) : Line(line) {
    if (line.Validator != nullptr) {
      Saved = line.Validator->Options;
      line.Validator->Options &= static_cast<std::uint16_t>(~voTransfer);
    }
  }
  TTextRecord(const TTextRecord&) = delete;
  TTextRecord& operator=(const TTextRecord&) = delete;
  ~TTextRecord() {
    if (Line.Validator != nullptr) Line.Validator->Options = Saved;
  }

 private:
  TInputLine& Line;
  std::uint16_t Saved = 0;
};

// The text into the line through its SetData, as a record would bring it.
void SetLineText(TInputLine& line, std::string_view text) {
  const TTextRecord asText(line);
  std::vector<char> rec(static_cast<std::size_t>(line.MaxLen) + 1, '\0');
  std::copy(text.begin(), text.end(), rec.begin());
  line.SetData(rec.data());
}

}  // namespace

std::string TFieldReport::Text() const {
  std::string name = Field.empty() ? "Field " + std::to_string(Index + 1) : Field;
  switch (Fault) {
    case TFieldFault::TooLong:
      return name + ": the text takes " + std::to_string(Size) + " bytes, the field holds " +
             std::to_string(Limit) + ".";
    case TFieldFault::NotText:
      return name + ": the text holds control characters or bytes that are no UTF-8.";
    case TFieldFault::NoSuchItem:
      return name + ": there is no item " + (Value.empty() ? std::to_string(Size) : Value) +
             " of " + std::to_string(Limit) + ".";
    case TFieldFault::NotANumber:
      return name + ": " + (Value.empty() ? std::string("nothing") : Quoted(Value)) +
             " is not a whole number.";
    case TFieldFault::OutOfRange:
      return name + ": " + Value + " is beyond what the field holds.";
    case TFieldFault::Refused:
      return name + ": " + (Detail.empty() ? std::string("the text is not valid.") : Detail);
  }
  return name;
}

const TFieldReport* TFormReport::Find(PView control) const {
  for (const TFieldReport& f : Faults)
    if (f.Control == control) return &f;
  return nullptr;
}

std::string TFormReport::Text() const {
  std::string out;
  for (const TFieldReport& f : Faults) {
    if (!out.empty()) out += '\n';
    out += f.Text();
  }
  return out;
}

namespace detail {

std::string LabelOf(PView control) {
  if (control == nullptr || control->Owner == nullptr) return {};
  for (PView v : control->Owner->SubViews()) {
    const auto* label = dynamic_cast<const TLabel*>(v);
    if (label == nullptr || label->Link != control) continue;
    std::string name;
    for (char c : label->Text)
      if (c != '~') name += c;
    return name;
  }
  return {};
}

std::optional<TFieldReport> LoadText(TInputLine& line, std::string_view text) {
  // Checked before the line sees it: its SetData would cut the text to
  // whole clusters within MaxLen and drop what it cannot hold, silently.
  if (text.size() > static_cast<std::size_t>(line.MaxLen)) {
    TFieldReport r;
    r.Fault = TFieldFault::TooLong;
    r.Size = text.size();
    r.Limit = static_cast<std::size_t>(line.MaxLen);
    return r;
  }
  if (!LineTakes(text)) return Fault(TFieldFault::NotText);
  SetLineText(line, text);
  return std::nullopt;
}

std::string StoreText(TInputLine& line) {
  const TTextRecord asText(line);
  std::vector<char> rec(static_cast<std::size_t>(line.MaxLen) + 1, '\0');
  line.GetData(rec.data());
  return std::string(rec.data(), strnlen(rec.data(), rec.size()));
}

std::optional<TFieldReport> LoadNumber(TInputLine& line, std::string_view number) {
  // The validator's text of the number is cut to MaxLen as any other.
  if (TransfersNumber(line) && number.size() <= static_cast<std::size_t>(line.MaxLen)) {
    std::int32_t value = 0;
    const char* end = number.data() + number.size();
    const auto [at, ec] = std::from_chars(number.data(), end, value);
    if (ec == std::errc() && at == end) {
      line.SetData(&value);
      return std::nullopt;
    }
    // Beyond the validator's record: as a text, which the validator refuses.
  }
  return LoadText(line, number);
}

std::optional<TFieldReport> NumberText(TInputLine& line, std::string& number) {
  std::string_view text = LineData(line);
  if (line.Validator != nullptr && !line.Validator->IsValid(text)) {
    TFieldReport r;
    r.Fault = TFieldFault::Refused;
    r.Value = std::string(text);
    r.Detail = line.Validator->ErrorText();
    return r;
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  number = std::string(text);
  return std::nullopt;
}

std::optional<TFieldReport> LoadMemo(TMemo& memo, const std::string& text) {
  TMemoData rec{const_cast<std::string*>(&text)};  // SetData only reads it
  memo.SetData(&rec);
  return std::nullopt;
}

void StoreMemo(TMemo& memo, std::string& text) {
  TMemoData rec{&text};
  memo.GetData(&rec);
}

std::optional<TFieldReport> LoadBits(TCheckBoxes& boxes, const std::vector<bool>& bits) {
  const std::size_t items = std::min<std::size_t>(boxes.Strings.size(), 32);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (!bits[i]) continue;
    if (i >= items) {
      TFieldReport r;
      r.Fault = TFieldFault::NoSuchItem;
      r.Size = i;
      r.Limit = items;
      return r;
    }
    value |= std::uint32_t{1} << i;
  }
  // The record is one 16-bit word; the items after the 16th are set on the
  // cluster itself (a linked source announces them after the next event).
  std::uint16_t word = static_cast<std::uint16_t>(value & 0xFFFFU);
  boxes.SetData(&word);
  if ((value >> 16) != 0) {
    boxes.Value = static_cast<std::int32_t>(value);
    boxes.DrawView();
  }
  return std::nullopt;
}

std::optional<TFieldReport> StoreBits(TCheckBoxes& boxes, std::size_t count,
                                      std::vector<bool>& bits) {
  const auto value = static_cast<std::uint32_t>(boxes.Value);
  const std::size_t items = std::min<std::size_t>(boxes.Strings.size(), 32);
  bits.assign(count, false);
  for (std::size_t i = 0; i < items; ++i) {
    if (((value >> i) & 1U) == 0) continue;
    if (i >= count) {
      TFieldReport r;
      r.Fault = TFieldFault::OutOfRange;
      r.Value = "item " + std::to_string(i);
      return r;
    }
    bits[i] = true;
  }
  return std::nullopt;
}

std::optional<TFieldReport> LoadItem(TRadioButtons& radios, long long item, bool inRange) {
  const auto items = static_cast<long long>(radios.Strings.size());
  if (!inRange || item < 0 || item >= items) {
    TFieldReport r;
    r.Fault = TFieldFault::NoSuchItem;
    r.Size = inRange && item >= 0 ? static_cast<std::size_t>(item) : 0;
    r.Value = inRange ? std::to_string(item) : std::string("?");
    r.Limit = static_cast<std::size_t>(items);
    return r;
  }
  std::uint16_t word = static_cast<std::uint16_t>(item);
  radios.SetData(&word);
  return std::nullopt;
}

std::optional<TFieldReport> LoadEntry(TListBox& box, long long entry, bool inRange,
                                      const std::vector<std::string>* list) {
  const auto size = static_cast<long long>(list != nullptr ? list->size() : box.List().size());
  // An empty list has no entry, and focuses its place 0.
  if (!inRange || entry < 0 || (entry >= size && !(size == 0 && entry == 0))) {
    TFieldReport r;
    r.Fault = TFieldFault::NoSuchItem;
    r.Size = inRange && entry >= 0 ? static_cast<std::size_t>(entry) : 0;
    r.Value = inRange ? std::to_string(entry) : std::string("?");
    r.Limit = static_cast<std::size_t>(size);
    return r;
  }
  // The box holds a copy of the list: the caller's struct need not outlive
  // the dialog.
  if (list != nullptr) box.NewList(*list);
  TListBoxRec rec{&box.List(), static_cast<int>(entry)};
  box.SetData(&rec);
  return std::nullopt;
}

int StoredEntry(TListBox& box) {
  TListBoxRec rec;
  box.GetData(&rec);
  return rec.Selection;
}

namespace {

// A view that is ours to delete, out of its owner first.
void Discard(PView p) {
  if (p->Owner != nullptr) p->Owner->Remove(p);
  delete p;
}

// Refuses to let the dialog close while a field could not be stored: it
// focuses the field and says why. Invisible, and never focused; checked
// after every other view of the dialog, so that a line's own validator
// speaks first.
class TFormGuard : public TView {
 public:
  explicit TFormGuard(const std::function<TFormReport()>& check)
      : TView(TRect(0, 0, 0, 0)), Check(check) {
    State &= ~sfVisible;
    EventMask = 0;
  }
  bool Valid(std::uint16_t command) override {
    if (command == cmCancel || command == cmValid || command == cmReleasedFocus) return true;
    const TFormReport report = Check();
    if (report) return true;
    const TFieldReport& first = report.Faults.front();
    if (first.Control != nullptr) first.Control->Focus();
    MessageBox(first.Text(), mfError | mfOKButton);
    return false;
  }

 private:
  const std::function<TFormReport()>& Check;
};

}  // namespace

TFormRun RunForm(PDialog d, const std::function<TFormReport()>& load,
                 const std::function<TFormReport()>& check,
                 const std::function<TFormReport()>& store) {
  TFormRun run;
  TProgram* app = TProgram::Application;
  if (d == nullptr) return run;
  if (app == nullptr || TProgram::DeskTop == nullptr) {
    Discard(d);
    return run;
  }
  PView p = app->ValidView(d);
  if (p == nullptr) return run;
  run.Report = load();
  if (!run.Report) {
    Discard(p);
    return run;
  }
  // In front of all: the dialog asks its views in Tab order, the guard last.
  d->Insert(new TFormGuard(check));
  run.Command = TProgram::DeskTop->ExecView(p);
  if (run.Command != cmCancel) run.Report = store();
  Discard(p);
  return run;
}

}  // namespace detail

}  // namespace tv
