// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "linkctl/link_internal.h"

namespace tv {

namespace {

// The text of a line as far as LastText can hold it (all of it, since the
// constructor keeps MaxLen within that bound).
std::size_t TextLength(const char* text) { return strnlen(text, TLinkInputLine::MaxLastText); }

}  // namespace

TLinkCheckBoxes::TLinkCheckBoxes(const TRect& bounds, PSItem strings)
    : TCheckBoxes(bounds, strings) {
  Info.Kind = &Tag;
  Info.Source = this;
}

// Inherited first: the cluster takes the key or click, then the new value
// is announced at the end of that very event.
void TLinkCheckBoxes::HandleEvent(TEvent& event) {
  TCheckBoxes::HandleEvent(event);
  FinishSourceEvent(*this, Info, event, Value != LastValue, [this] { LastValue = Value; });
}

void TLinkCheckBoxes::SetData(void* rec) {
  TCheckBoxes::SetData(rec);
  // Announced even when nothing changed: a transfer may follow changes that
  // no event showed.
  SendLinkState(Owner, Info);
  LastValue = Value;
}

TLinkRadioButtons::TLinkRadioButtons(const TRect& bounds, PSItem strings)
    : TRadioButtons(bounds, strings) {
  Info.Kind = &Tag;
  Info.Source = this;
}

void TLinkRadioButtons::HandleEvent(TEvent& event) {
  TRadioButtons::HandleEvent(event);
  FinishSourceEvent(*this, Info, event, Value != LastValue, [this] { LastValue = Value; });
}

void TLinkRadioButtons::SetData(void* rec) {
  TRadioButtons::SetData(rec);
  SendLinkState(Owner, Info);
  LastValue = Value;
}

TLinkInputLine::TLinkInputLine(const TRect& bounds, int maxLen)
    : TInputLine(bounds, std::min(maxLen, MaxLastText)) {
  Info.Kind = &Tag;
  Info.Source = this;
}

void TLinkInputLine::HandleEvent(TEvent& event) {
  TInputLine::HandleEvent(event);
  // Whole strings compared: length first, then every byte (case and
  // trailing blanks count). No copy is made unless something changed.
  const std::size_t len = TextLength(Data);
  const bool changed = len != std::strlen(LastText) || std::memcmp(Data, LastText, len) != 0;
  FinishSourceEvent(*this, Info, event, changed, [this, len] {
    std::memcpy(LastText, Data, len);
    LastText[len] = '\0';
  });
}

void TLinkInputLine::SetData(void* rec) {
  TInputLine::SetData(rec);
  SendLinkState(Owner, Info);
  const std::size_t len = TextLength(Data);
  std::memcpy(LastText, Data, len);
  LastText[len] = '\0';
}

}  // namespace tv
