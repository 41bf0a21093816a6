// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

namespace {

bool GateNHolds(const TView& source, std::uint16_t) {
  return static_cast<const TLinkGateN&>(source).Result;
}

}  // namespace

const TLinkTag TLinkGateN::Tag{"TLinkGateN", GateNHolds};

TLinkGateN::TLinkGateN(TLinkOp op, std::initializer_list<TLinkInput> inputs) : TView(TRect()) {
  for (const TLinkInput& input : inputs) Inputs.push_back(std::make_unique<TInput>(input));
  Start(op);
}

TLinkGateN::TLinkGateN(TLinkOp op, TMatch match, std::initializer_list<PView> sources)
    : TView(TRect()) {
  for (PView source : sources)
    Inputs.push_back(std::make_unique<TInput>(TLinkInput{source, match}));
  Start(op);
}

TLinkGateN::TLinkGateN(TLinkOp op, const std::vector<TLinkInput>& inputs) : TView(TRect()) {
  for (const TLinkInput& input : inputs) Inputs.push_back(std::make_unique<TInput>(input));
  Start(op);
}

TLinkGateN::~TLinkGateN() = default;

// The constructors' common tail, once the inputs stand.
void TLinkGateN::Start(TLinkOp op) {
  EventMask |= evBroadcast;
  // Disabled and not selectable: no keys, clicks or commands reach it, and
  // Tab passes it by.
  SetState(sfDisabled, true);
  Info.Kind = &Tag;
  Info.Source = this;
  Op = op;
  // Combined before any source answers: a nil source counts as a condition
  // that holds.
  Combine();
  // The replies arrive inside these calls; the announcements they cause go
  // nowhere, since the gate has no owner yet.
  AskAll();
  Announced = Result;
}

// An answer may destroy the gate (a follower hears it announce): it is
// tested before anything of the gate, its list included, is read again.
void TLinkGateN::AskAll() {
  const TViewWatch self(this);
  for (std::size_t i = 0; self.View() != nullptr && i < Inputs.size(); ++i)
    AskLinkSource(Inputs[i]->Source, this);
}

void TLinkGateN::Combine() {
  std::size_t holding = 0;
  for (const auto& input : Inputs) holding += input->State ? 1 : 0;
  switch (Op.Get()) {
    case TLinkOp::All:
      Result = holding == Inputs.size();
      break;
    case TLinkOp::Any:
      Result = holding > 0;
      break;
    case TLinkOp::One:
      Result = holding == 1;
      break;
  }
}

// As the two-input gate's: a follower may change a source while it hears
// the gate, so the gate speaks again once the delivery is over, a few
// rounds at most; a follower may destroy the gate meanwhile.
void TLinkGateN::Announce() {
  if (Owner == nullptr) return;
  if (Announcing) {
    Restated = true;
    return;
  }
  if (AnnounceChangesOnly && Heard && Result == Announced) return;
  const TViewWatch self(this);
  for (int round = 0; round < kRounds; ++round) {
    Announced = Result;
    Heard = true;
    Restated = false;
    {
      const TFlagGuard guard(*this, Announcing);
      AnnounceLink(*this, Info);
    }
    if (self.View() == nullptr || !Restated || Result == Announced) return;
  }
}

void TLinkGateN::Inserted() {
  Heard = false;
  AskAll();
}

std::size_t TLinkGateN::DataSize() { return 0; }

void TLinkGateN::Draw() {}

void TLinkGateN::HandleEvent(TEvent& event) {
  for (auto& input : Inputs) ForgetRemoved(event, input->Source);
  const TLinkInfo* info = LinkState(event);
  if (info != nullptr) {
    bool mine = false;
    // A source may stand in the list more than once, with different matches.
    for (auto& input : Inputs) {
      if (info->Source != input->Source) continue;
      mine = true;
      EvaluateLink(*info, LinkMatch(input->Match), input->State);
    }
    if (mine) {
      Combine();
      Announce();
    }
  }
  // The event only: the announcement above may have destroyed the gate.
  if (IsLinkQuery(event)) ReplyToLinkQuery(*this, Info, event);
}

}  // namespace tv
