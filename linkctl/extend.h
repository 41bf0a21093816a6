// SPDX-License-Identifier: MIT
/// \file
/// Writing linked controls of one's own: the condition evaluator and the
/// steps of the link protocol, for a new follower (a control that follows a
/// source), a new source (a control that others follow), or both.
///
/// A follower, in short (see docs/link-protocol.md for a whole example):
///
///     class TDepStaticText : public TStaticText {
///      public:
///       TDepStaticText(const TRect& r, std::string_view text, TMatch match, PView source)
///           : TStaticText(r, text), Link(source, match) {
///         EventMask |= evBroadcast;  // announcements are broadcasts
///         Link.Ask(*this);           // last: the reply runs HandleEvent
///       }
///       void HandleEvent(TEvent& event) override {
///         TStaticText::HandleEvent(event);
///         if (Link.Follow(event)) DrawView();  // the outcome changed
///       }
///       void Inserted() override { Link.Ask(*this); }  // put back: catch up
///       TLinkFollower Link;
///     };
///
/// A source embeds a TLinkInfo filled with a tag of its own, whose Condition
/// says what its followers test, and ends its HandleEvent with
/// FinishSourceEvent.
#pragma once

#include <cstdint>

#include "linkctl/linkctl.h"
#include "tv/controls/validator.h"
#include "tv/core/group.h"

namespace tv {

/// Decides the condition on info's source with the given match (the low 16
/// bits of a follower's Match, see LinkMatch) and writes outcome as exactly
/// false or true. The condition is the one of info's tag (TLinkTag::Condition);
/// a record whose tag has none, or that names no source, leaves outcome as
/// it was. The state is read from the source now: an announcement carries
/// no copy of it.
void EvaluateLink(const TLinkInfo& info, std::uint16_t match, bool& outcome);

/// Whether the validator of `line` accepts its text as complete, as the
/// line's Valid(cmOK) decides but without a word to the user; a line
/// without a validator is always valid.
bool LinkLineValid(const TInputLine& line);

/// The condition of the library's input-line sources, for a source of one's
/// own that is an input line: with TMatch::ValidMatch whether the text is
/// valid (LinkLineValid), with any other match whether it is not empty.
inline bool LinkLineHolds(const TInputLine& line, std::uint16_t match) {
  return match == TMatch::ValidMatch ? LinkLineValid(line) : line.Data[0] != '\0';
}

/// The same as a value: the outcome, or `otherwise` for a record that tells
/// nothing.
inline bool LinkHolds(const TLinkInfo& info, std::uint16_t match, bool otherwise) {
  EvaluateLink(info, match, otherwise);
  return otherwise;
}

/// The low 16 bits of a follower's Match: what the evaluator is handed.
inline std::uint16_t LinkMatch(std::int32_t match) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(match) & 0xFFFFu);
}

/// The item set of a classic ItemMask: its absolute value as a 32-bit
/// pattern. Negated on unsigned 32 bits, so INT32_MIN gives bit 31 without
/// overflow.
inline std::uint32_t LinkItems(std::int32_t itemMask) {
  const auto bits = static_cast<std::uint32_t>(itemMask);
  return itemMask < 0 ? 0u - bits : bits;
}

/// The classic ItemMask for `items` governed `when`: positive while the
/// condition holds, negative while it fails.
inline std::int32_t LinkItemMask(TItems items, TEnabled when) {
  const auto bits = static_cast<std::int32_t>(items.Bits());  // at most 31 bits: no overflow
  return when == TEnabled::WhileHolds ? bits : -bits;
}

/// The record of a cmLinkState broadcast, or null for any other event and
/// for a record that names no source.
inline const TLinkInfo* LinkState(const TEvent& event) {
  if (event.What != evBroadcast || event.Command != cmLinkState) return nullptr;
  const auto* info = static_cast<const TLinkInfo*>(event.InfoPtr);
  return info != nullptr && info->Source != nullptr ? info : nullptr;
}

/// The same, only when the record's source is `source` (compared for
/// identity; a nil source never matches). This is how a follower
/// recognises the announcements that concern it.
inline const TLinkInfo* LinkStateFrom(const TEvent& event, const TView* source) {
  const TLinkInfo* info = LinkState(event);
  return info != nullptr && info->Source == source ? info : nullptr;
}

/// Whether the event is a follower's question to a source.
inline bool IsLinkQuery(const TEvent& event) {
  return event.What == evBroadcast && event.Command == cmLinkQuery;
}

/// Sends cmLinkState with info to receiver (nothing when it is nil). Should
/// info's source be destroyed while the event is delivered (a follower
/// deleted it), the event's InfoPtr is null from then on: the receivers
/// after that point find no record, and none reads the freed one.
void SendLinkState(PView receiver, const TLinkInfo& info);

/// A source's announcement: info to everybody in its owner (nobody while it
/// has none). The followers' reactions are complete when it returns.
inline void AnnounceLink(const TView& self, const TLinkInfo& info) {
  SendLinkState(self.Owner, info);
}

/// Asks source for its state (nothing when it is nil); the asker goes as a
/// PView so the source can hand the reply straight back to it. A follower
/// does this as the very last step of its constructor, and again in its
/// Inserted(): the reply arrives in its HandleEvent before the call returns.
inline void AskLinkSource(PView source, PView asker) {
  Message(source, evBroadcast, cmLinkQuery, asker);
}

/// A source's answer to a query: the query cleared, so that the asker's
/// Message returns the source, and info straight to the asker. Cleared
/// first: what the asker does with the answer may destroy the source.
inline void ReplyToLinkQuery(TView& self, const TLinkInfo& info, TEvent& event) {
  const auto asker = static_cast<PView>(event.InfoPtr);
  self.ClearEvent(event);
  SendLinkState(asker, info);
}

/// A source's step after its inherited handler, for every event: on a
/// query, reply to the asker and clear the event; otherwise, when `changed`
/// (its state differs from the one last recorded), announce it to the
/// owner. `record` (called with no arguments) records the current state
/// first in both cases, so a query also counts as an announcement. Nothing
/// touches `self` after the announcement, which a follower may answer by
/// destroying it.
template <class TRecord>
void FinishSourceEvent(TView& self, const TLinkInfo& info, TEvent& event, bool changed,
                       TRecord&& record) {
  const bool query = IsLinkQuery(event);
  if (!changed && !query) return;
  record();
  if (query)
    ReplyToLinkQuery(self, info, event);
  else
    AnnounceLink(self, info);
}

/// TLinkFollower::Follow for a follower that keeps its source, match and
/// outcome in fields of its own: for every event that reaches its
/// HandleEvent, forgets `source` when it leaves the tree (it becomes nil),
/// and for a cmLinkState of `source` evaluates the condition with the low
/// 16 bits of `match` into `outcome`. True when the outcome changed. Never
/// clears the event, so the owner's delivery goes on to the others.
inline bool FollowLinkSource(const TEvent& event, PView& source, std::int32_t match,
                             bool& outcome) {
  ForgetRemoved(event, source);
  const TLinkInfo* info = LinkStateFrom(event, source);
  if (info == nullptr) return false;
  const bool was = outcome;
  EvaluateLink(*info, LinkMatch(match), outcome);
  return outcome != was;
}

/// What a follower keeps for the one source it follows, and the steps of the
/// follower's side of the protocol. The source and the match are fixed at
/// construction; Active() is the cached outcome. The source becomes nil
/// when it leaves the tree or is destroyed. A follower asks again from its
/// Inserted() (`void Inserted() override { Link.Ask(*this); }`), so that
/// one taken out of its dialog and put back catches up.
class TLinkFollower {
 public:
  /// Follows `source` (nil: nothing) with the condition's argument `match`.
  /// The outcome starts as match > 0 until the source has answered.
  TLinkFollower(PView source, TMatch match) : TLinkFollower(source, match.Value()) {}
  /// The same with a classic integer match.
  TLinkFollower(PView source, std::int32_t match)
      : SourceView(source), MatchValue(match), Outcome(match > 0) {}
  TLinkFollower(const TLinkFollower&) = delete;
  TLinkFollower& operator=(const TLinkFollower&) = delete;

  /// The followed source; nil when there is none or it has left the tree.
  PView Source() const { return SourceView; }
  /// The condition's argument, as given.
  std::int32_t Match() const { return MatchValue; }
  /// The last outcome of the condition.
  bool Active() const { return Outcome; }

  /// Asks the source for its state on behalf of `asker`, whose HandleEvent
  /// gets the reply (and calls Follow). The last step of its constructor.
  void Ask(TView& asker) const { AskLinkSource(SourceView, &asker); }
  /// For every event that reaches the follower's HandleEvent: forgets a
  /// source that leaves the tree, and for a cmLinkState of the source
  /// evaluates the condition. True when the outcome changed. Never clears
  /// the event, so the owner's delivery goes on to the others.
  bool Follow(const TEvent& event) {
    return FollowLinkSource(event, SourceView, MatchValue, Outcome);
  }

 private:
  PView SourceView;
  std::int32_t MatchValue;
  bool Outcome;
  TLinkWatch SourceWatch{SourceView};
};

}  // namespace tv
