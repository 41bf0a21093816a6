// SPDX-License-Identifier: MIT
#include <cstring>

#include "linkctl/link_internal.h"

namespace tv {

namespace {

// Zero extension: a match of 0xFFFF is item 65535, never -1.
std::int32_t Widened(std::uint16_t match) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(match));
}

// The tag was set by the source class's own constructor, so the source is
// at least of that class and the downcasts are sound.
bool CheckBoxesHold(const TView& source, std::uint16_t match) {
  return (static_cast<const TLinkCheckBoxes&>(source).Value & Widened(match)) != 0;
}

bool RadioButtonsHold(const TView& source, std::uint16_t match) {
  return static_cast<const TLinkRadioButtons&>(source).Value == Widened(match);
}

// A text of blanks is not empty; any match but the validity one reads so.
bool InputLineHolds(const TView& source, std::uint16_t match) {
  return LinkLineHolds(static_cast<const TLinkInputLine&>(source), match);
}

bool GateHolds(const TView& source, std::uint16_t) {
  return static_cast<const TLinkGate&>(source).Result;
}

}  // namespace

// One descriptor per source class; only their addresses matter.
const TLinkTag TLinkCheckBoxes::Tag{"TLinkCheckBoxes", CheckBoxesHold};
const TLinkTag TLinkRadioButtons::Tag{"TLinkRadioButtons", RadioButtonsHold};
const TLinkTag TLinkInputLine::Tag{"TLinkInputLine", InputLineHolds};
const TLinkTag TLinkGate::Tag{"TLinkGate", GateHolds};

namespace {

// Empties an event's record when the record's source is destroyed.
class TRecordWatch : public TViewWatch {
 public:
  TRecordWatch(const TView* source, void*& record) : TViewWatch(source), Record(record) {}

 protected:
  void Destroyed() override { Record = nullptr; }

 private:
  void*& Record;
};

}  // namespace

void SendLinkState(PView receiver, const TLinkInfo& info) {
  if (receiver == nullptr) return;
  TEvent event;
  event.What = evBroadcast;
  event.Command = cmLinkState;
  event.InfoPtr = const_cast<TLinkInfo*>(&info);
  // The record lies inside its source; whoever is reached after the source
  // was destroyed finds no record rather than a freed one.
  const TRecordWatch watch(info.Source, event.InfoPtr);
  receiver->HandleEvent(event);
}

bool LinkLineValid(const TInputLine& line) {
  TValidator* validator = line.Validator;
  if (validator == nullptr) return true;
  return validator->Status == vsOk &&
         validator->IsValid(std::string_view(line.Data, std::strlen(line.Data)));
}

void EvaluateLink(const TLinkInfo& info, std::uint16_t match, bool& outcome) {
  if (info.Kind == nullptr || info.Kind->Condition == nullptr || info.Source == nullptr) return;
  outcome = info.Kind->Condition(*info.Source, match);
}

void TLinkText::Reserve(std::size_t capacity) {
  Text = std::make_unique<char[]>(capacity + 1);
  Capacity = capacity;
}

bool TLinkText::Differs(const char* text) const {
  // Length first, then every byte; nothing is copied.
  const std::size_t len = strnlen(text, Capacity + 1);
  const char* last = *this;
  return len != std::strlen(last) || std::memcmp(text, last, len) != 0;
}

void TLinkText::Assign(const char* text) {
  if (!Text) return;
  const std::size_t len = strnlen(text, Capacity);
  std::memcpy(Text.get(), text, len);
  Text[len] = '\0';
  Size = len;
}

std::size_t TLinkText::KnownFrom(const TInputLine& line) const {
  const int from = line.EditedFrom();
  const int len = line.Length();
  if (!Text || from == TInputLine::AnyEdit || len < 0 || static_cast<std::size_t>(len) > Capacity)
    return std::string_view::npos;
  const std::size_t at = from == TInputLine::NoEdit ? Size : static_cast<std::size_t>(from);
  if (at > Size || at > static_cast<std::size_t>(len)) return std::string_view::npos;
  return at;
}

bool TLinkText::Differs(const TInputLine& line) const {
  const std::size_t from = KnownFrom(line);
  if (from == std::string_view::npos) return Differs(line.Data);
  const auto len = static_cast<std::size_t>(line.Length());
  return len != Size || std::memcmp(line.Data + from, Text.get() + from, len - from) != 0;
}

void TLinkText::Assign(const TInputLine& line) {
  const std::size_t from = KnownFrom(line);
  if (from == std::string_view::npos) {
    Assign(line.Data);
    return;
  }
  const auto len = static_cast<std::size_t>(line.Length());
  std::memcpy(Text.get() + from, line.Data + from, len - from);
  Text[len] = '\0';
  Size = len;
}

}  // namespace tv
