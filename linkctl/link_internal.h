// SPDX-License-Identifier: MIT
// The condition evaluator and the small steps every linked control shares.
// Internal to the library: not included by linkctl.h and not installed.
#pragma once

#include <cstdint>

#include "linkctl/linkctl.h"
#include "tv/core/group.h"

namespace tv {

// Decides the condition on info's source with the given match and writes
// outcome as exactly false or true; a tag of no source class leaves it alone.
// The state is read from the source now: an announcement carries no copy.
void EvaluateLink(const TLinkInfo& info, std::uint16_t match, bool& outcome);

// The low 16 bits of a follower's Match: what the evaluator is handed.
inline std::uint16_t LinkMatch(std::int32_t match) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(match) & 0xFFFFu);
}

// The item set of an ItemMask: its absolute value as a 32-bit pattern.
// Negated on unsigned 32 bits, so INT32_MIN gives bit 31 without overflow.
inline std::uint32_t LinkItems(std::int32_t itemMask) {
  const auto bits = static_cast<std::uint32_t>(itemMask);
  return itemMask < 0 ? 0u - bits : bits;
}

// The record of a cmLinkState broadcast, or null for any other event and
// for a record that names no source.
inline const TLinkInfo* LinkState(const TEvent& event) {
  if (event.What != evBroadcast || event.Command != cmLinkState) return nullptr;
  const auto* info = static_cast<const TLinkInfo*>(event.InfoPtr);
  return info != nullptr && info->Source != nullptr ? info : nullptr;
}

// The same, only when the record's source is `source` (compared for
// identity; a nil source never matches).
inline const TLinkInfo* LinkStateFrom(const TEvent& event, PView source) {
  const TLinkInfo* info = LinkState(event);
  return info != nullptr && info->Source == source ? info : nullptr;
}

inline bool IsLinkQuery(const TEvent& event) {
  return event.What == evBroadcast && event.Command == cmLinkQuery;
}

// Sends cmLinkState with info to receiver (nothing when it is nil).
inline void SendLinkState(PView receiver, TLinkInfo& info) {
  Message(receiver, evBroadcast, cmLinkState, &info);
}

// Asks source for its state; the asker goes as a PView so the source can
// hand the reply straight back to it.
inline void AskLinkSource(PView source, PView asker) {
  Message(source, evBroadcast, cmLinkQuery, asker);
}

// A source's step after its inherited handler: on a query, reply to the
// asker and clear the event; otherwise, when the state changed, announce it
// to the owner. The state is recorded first in both cases, so a query also
// counts as an announcement.
template <class TRecord>
void FinishSourceEvent(TView& self, TLinkInfo& info, TEvent& event, bool changed,
                       TRecord&& record) {
  const bool query = IsLinkQuery(event);
  if (!changed && !query) return;
  record();
  if (query) {
    SendLinkState(static_cast<PView>(event.InfoPtr), info);
    self.ClearEvent(event);
  } else {
    SendLinkState(self.Owner, info);
  }
}

}  // namespace tv
