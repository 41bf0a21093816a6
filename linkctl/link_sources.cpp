// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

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

// Recorded before it is announced: a follower may destroy the source in
// its answer, and nothing of it is touched after that.
void TLinkCheckBoxes::SetData(void* rec) {
  TCheckBoxes::SetData(rec);
  // Announced even when nothing changed: a transfer may follow changes that
  // no event showed.
  LastValue = Value;
  AnnounceLink(*this, Info);
}

void TLinkCheckBoxes::Inserted() {
  LastValue = Value;
  AnnounceLink(*this, Info);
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
  LastValue = Value;
  AnnounceLink(*this, Info);
}

void TLinkRadioButtons::Inserted() {
  LastValue = Value;
  AnnounceLink(*this, Info);
}

TLinkInputLine::TLinkInputLine(const TRect& bounds, int maxLen) : TInputLine(bounds, maxLen) {
  Info.Kind = &Tag;
  Info.Source = this;
  // Room for the whole text the line can hold: its data record less the NUL.
  LastText.Reserve(TInputLine::DataSize() - 1);
}

void TLinkInputLine::HandleEvent(TEvent& event) {
  TInputLine::HandleEvent(event);
  // Whole strings compared (case and trailing blanks count). No copy is
  // made unless something changed.
  // Validity follows from the text and the validator, so either changing
  // is news to a follower of validity.
  FinishSourceEvent(*this, Info, event, LastText.Differs(*this) || Validator != LastValidator,
                    [this] {
                      LastText.Assign(*this);
                      LastValidator = Validator;
                    });
}

void TLinkInputLine::SetValidator(TValidator* v) {
  TInputLine::SetValidator(v);
  LastText.Assign(Data);
  LastValidator = Validator;
  AnnounceLink(*this, Info);
}

void TLinkInputLine::SetData(void* rec) {
  TInputLine::SetData(rec);
  LastText.Assign(Data);
  LastValidator = Validator;
  AnnounceLink(*this, Info);
}

void TLinkInputLine::Inserted() {
  LastText.Assign(Data);
  LastValidator = Validator;
  AnnounceLink(*this, Info);
}

}  // namespace tv
