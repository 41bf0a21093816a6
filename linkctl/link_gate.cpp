// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

// An input line of no size and no text: the gate needs a place among the
// dialog's views to hear broadcasts, nothing more.
TLinkGate::TLinkGate(std::int32_t op, std::int32_t aux, PView source1, PView source2)
    : TInputLine(TRect(0, 0, 0, 0), 0) {
  EventMask |= evBroadcast;
  // Disabled: no keys, clicks or commands reach it, and Tab passes it by.
  // There is no owner yet, so nothing is drawn.
  SetState(sfDisabled, true);
  Info.Kind = &Tag;
  Info.Source = this;
  Source1 = source1;
  Source2 = source2;
  Watch1.Update();
  Watch2.Update();
  Op = op;
  Aux = aux;
  State1 = true;
  State2 = true;
  // Combined before any source answers, so that a nil source counts as a
  // condition that holds for every Op (XOR of two nil sources: false).
  Result = true;
  Combine();
  // The replies arrive inside these calls; the announcements they cause go
  // nowhere, since the gate has no owner yet.
  AskLinkSource(Source1, this);
  AskLinkSource(Source2, this);
  // Whoever asks from now on learns this Result; nobody has heard another.
  Announced = Result;
}

TLinkGate::TLinkGate(TLinkOp op, TMatch match, PView source1, PView source2)
    : TLinkGate(static_cast<std::int32_t>(op), match.Value(), source1, source2) {}

void TLinkGate::Combine() {
  switch (Op & 0xFFFF) {
    case 1:
      Result = State1 && State2;
      break;
    case 2:
      Result = State1 || State2;
      break;
    case 3:
      Result = State1 != State2;
      break;
    default:
      break;
  }
}

void TLinkGate::Announce() {
  // Without an owner nobody hears it, and nothing counts as announced.
  if (Owner == nullptr) return;
  if (Announcing) {
    Restated = true;
    return;
  }
  if (AnnounceChangesOnly && Heard && Result == Announced) return;
  // A follower may change a source while it hears the gate; those that
  // heard before then hold the old Result, so the gate speaks again once
  // the delivery is over. A cycle that never settles stops after a few
  // rounds. A follower may destroy the gate meanwhile: the guard then
  // leaves the flag alone, and nothing of the gate is touched.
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

// Each answer recombines and announces to the new group. Followers that
// were built meanwhile asked the gate itself, so without sources (whose
// Result never moves) there is nothing new to tell.
void TLinkGate::Inserted() {
  // The new group heard nothing of what was announced in another one: the
  // first answer is news to it, also for a gate that tells only changes.
  Heard = false;
  const TViewWatch self(this);
  AskLinkSource(Source1, this);
  if (self.View() != nullptr) AskLinkSource(Source2, this);
}

std::size_t TLinkGate::DataSize() { return 0; }

void TLinkGate::Draw() {}

void TLinkGate::GetData(void*) {}

void TLinkGate::SetData(void*) {}

// The input line's handler is never called: the gate edits nothing.
void TLinkGate::HandleEvent(TEvent& event) {
  ForgetRemoved(event, Source1.Ref());
  ForgetRemoved(event, Source2.Ref());
  const TLinkInfo* info = LinkState(event);
  if (info != nullptr && (info->Source == Source1 || info->Source == Source2)) {
    // Both sources are evaluated with Aux as match, so the combination code
    // in Op never doubles as a mask or an item index.
    const std::uint16_t match = LinkMatch(Aux);
    if (info->Source == Source1) EvaluateLink(*info, match, State1);
    if (info->Source == Source2) EvaluateLink(*info, match, State2);
    Combine();
    // Announced changed or not (unless AnnounceChangesOnly), and while the
    // source's announcement is still being delivered: followers of the gate
    // are updated within it. An announcement that reaches the gate inside
    // its own (a cycle) is evaluated but not announced again, so a cycle
    // ends. The incoming event stays uncleared for the other views.
    Announce();
  }
  // The event only: the announcement above may have destroyed the gate.
  if (IsLinkQuery(event)) {
    // Answered with the current Result; the sources are not asked again.
    ReplyToLinkQuery(*this, Info, event);
  }
}

}  // namespace tv
