// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

namespace {

// Whether a chain control's disabled state hides its value from followers.
bool Hidden(const TView& control, TWhileDisabled mode) {
  return mode == TWhileDisabled::Fails && control.GetState(sfDisabled);
}

// The items that are enabled, as the change test records them: a change of
// either the cluster's own state or an item's is a change of what is seen.
std::uint32_t EnabledItems(const TCluster& cluster) {
  return cluster.GetState(sfDisabled) ? 0u : cluster.EnableMask;
}

// The items of a chain cluster whose marks its followers see: none while
// the cluster is disabled, else the enabled ones; every item when the value
// counts as it stands.
std::uint32_t SeenItems(const TCluster& cluster, TWhileDisabled mode) {
  if (mode == TWhileDisabled::ValueCounts) return 0xFFFFFFFFu;
  return EnabledItems(cluster);
}

// A text of blanks is not empty; any match but the validity one reads so.
bool ChainLineHolds(const TView& source, std::uint16_t match) {
  const auto& line = static_cast<const TChainInputLine&>(source);
  return !Hidden(line, line.WhileDisabled) && LinkLineHolds(line, match);
}

bool ChainBoxesHold(const TView& source, std::uint16_t match) {
  const auto& boxes = static_cast<const TChainCheckBoxes&>(source);
  return (static_cast<std::uint32_t>(boxes.Value) & SeenItems(boxes, boxes.WhileDisabled) &
          match) != 0;
}

bool ChainRadiosHold(const TView& source, std::uint16_t match) {
  const auto& radios = static_cast<const TChainRadioButtons&>(source);
  if (radios.Value != static_cast<std::int32_t>(match)) return false;
  if (Hidden(radios, radios.WhileDisabled)) return false;
  // Items beyond the mask's 32 bits are always enabled, as the cluster has it.
  return radios.WhileDisabled == TWhileDisabled::ValueCounts || radios.ButtonState(radios.Value);
}

// The two chain clusters share every step as sources; only their bases
// differ. WhileDisabled, which only the classes may write, stays with them.

// The state as it is now, recorded as the one last announced or reported.
template <class TChain>
void RecordState(TChain& self) {
  self.LastValue = self.Value;
  self.LastEnabled = EnabledItems(self);
}

// The constructor's tail, after the dependent's own.
template <class TChain>
void StartSpeaking(TChain& self) {
  self.Info.Kind = &TChain::Tag;
  self.Info.Source = &self;
  RecordState(self);
}

// After the dependent's handling and link: the change test and the reply.
template <class TChain>
void FinishChainEvent(TChain& self, TEvent& event) {
  const std::uint32_t enabled = EnabledItems(self);
  FinishSourceEvent(self, self.Info, event,
                    self.Value != self.LastValue || enabled != self.LastEnabled, [&self, enabled] {
                      self.LastValue = self.Value;
                      self.LastEnabled = enabled;
                    });
}

// After the dependent's SetData: announced whether it changed or not.
// Recorded first: a follower may destroy the control in its answer.
template <class TChain>
void AnnounceData(TChain& self) {
  RecordState(self);
  AnnounceLink(self, self.Info);
}

// On insertion: the source is asked again (an answer that switches the
// control is announced by the change test), then what it holds now is
// announced to its new group, unless the answer destroyed it.
template <class TChain, class TDep>
void RejoinChain(TChain& self) {
  const TViewWatch watch(&self);
  self.TDep::Inserted();
  if (watch.View() != nullptr) AnnounceData(self);
}

}  // namespace

// A TReadOnly field starts as T{}, which is Fails: the constructors leave
// WhileDisabled as it starts.
static_assert(TWhileDisabled{} == TWhileDisabled::Fails);

const TLinkTag TChainInputLine::Tag{"TChainInputLine", ChainLineHolds};
const TLinkTag TChainCheckBoxes::Tag{"TChainCheckBoxes", ChainBoxesHold};
const TLinkTag TChainRadioButtons::Tag{"TChainRadioButtons", ChainRadiosHold};

// The dependent's constructor has followed the source already (its reply
// went to the dependent's handling); what it left is recorded as the state
// its own followers will learn by query.
TChainInputLine::TChainInputLine(const TRect& bounds, int maxLen, TMatch match, TEnabled when,
                                 PView source)
    : TDepInputLine(bounds, maxLen, match, when, source) {
  Info.Kind = &Tag;
  Info.Source = this;
  LastText.Reserve(TInputLine::DataSize() - 1);
  LastDisabled = GetState(sfDisabled);
}

void TChainInputLine::SetWhileDisabled(TWhileDisabled mode) {
  WhileDisabled = mode;
  AnnounceLink(*this, Info);
}

// Editing and the link first: a change of the source that switches the line
// is announced at the end of that very announcement, nested in it.
void TChainInputLine::HandleEvent(TEvent& event) {
  TDepInputLine::HandleEvent(event);
  const bool disabled = GetState(sfDisabled);
  const bool changed =
      disabled != LastDisabled || LastText.Differs(*this) || Validator != LastValidator;
  FinishSourceEvent(*this, Info, event, changed, [this, disabled] {
    LastText.Assign(*this);
    LastDisabled = disabled;
    LastValidator = Validator;
  });
}

void TChainInputLine::SetValidator(TValidator* v) {
  TDepInputLine::SetValidator(v);
  LastValidator = Validator;
  AnnounceLink(*this, Info);
}

void TChainInputLine::SetData(void* rec) {
  TDepInputLine::SetData(rec);
  LastText.Assign(Data);
  LastDisabled = GetState(sfDisabled);
  LastValidator = Validator;
  AnnounceLink(*this, Info);
}

void TChainInputLine::Inserted() {
  const TViewWatch watch(this);
  TDepInputLine::Inserted();
  if (watch.View() == nullptr) return;
  LastText.Assign(Data);
  LastDisabled = GetState(sfDisabled);
  LastValidator = Validator;
  AnnounceLink(*this, Info);
}

TChainCheckBoxes::TChainCheckBoxes(const TRect& bounds, PSItem strings, TMatch match, TItems items,
                                   TEnabled when, PView source)
    : TDepCheckBoxes(bounds, strings, match, items, when, source) {
  StartSpeaking(*this);
}

void TChainCheckBoxes::SetWhileDisabled(TWhileDisabled mode) {
  WhileDisabled = mode;
  AnnounceLink(*this, Info);
}

void TChainCheckBoxes::HandleEvent(TEvent& event) {
  TDepCheckBoxes::HandleEvent(event);
  FinishChainEvent(*this, event);
}

void TChainCheckBoxes::SetData(void* rec) {
  TDepCheckBoxes::SetData(rec);
  AnnounceData(*this);
}

void TChainCheckBoxes::Inserted() { RejoinChain<TChainCheckBoxes, TDepCheckBoxes>(*this); }

TChainRadioButtons::TChainRadioButtons(const TRect& bounds, PSItem strings, TMatch match,
                                       TItems items, TEnabled when, PView source)
    : TDepRadioButtons(bounds, strings, match, items, when, source) {
  StartSpeaking(*this);
}

void TChainRadioButtons::SetWhileDisabled(TWhileDisabled mode) {
  WhileDisabled = mode;
  AnnounceLink(*this, Info);
}

void TChainRadioButtons::HandleEvent(TEvent& event) {
  TDepRadioButtons::HandleEvent(event);
  FinishChainEvent(*this, event);
}

// The dependent radio buttons ask their source again first; the answer may
// switch items, which the change test inside it announces already.
void TChainRadioButtons::SetData(void* rec) {
  const TViewWatch watch(this);
  TDepRadioButtons::SetData(rec);
  // The answer to the query may have destroyed it.
  if (watch.View() != nullptr) AnnounceData(*this);
}

void TChainRadioButtons::Inserted() { RejoinChain<TChainRadioButtons, TDepRadioButtons>(*this); }

}  // namespace tv
