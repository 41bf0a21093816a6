// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

namespace {

// One constant palette per look: GetPalette runs for every colour a control
// draws, so it must not allocate, and a pointer it handed out keeps its
// entries whatever another instance is asked afterwards.
// Disabled line: the text in the disabled cluster item colour, the arrows
// in the disabled button colour.
const TPalette DepInputLineEnabled{19, 19, 20, 21};
const TPalette DepInputLineDisabled{31, 1, 1, 13};
const TPalette DepButtonActive{10, 11, 12, 13, 14, 14, 14, 15};
const TPalette DepButtonInactive{13, 13, 13, 13, 13, 13, 13, 15};

// Whether a dependent input line is disabled for this outcome and sense.
bool LineDisabled(bool active, std::int32_t sense) { return active ? sense < 0 : sense > 0; }

}  // namespace

TDepInputLine::TDepInputLine(const TRect& bounds, int maxLen, std::int32_t match,
                             std::int32_t sense, PView source)
    : TInputLine(bounds, maxLen) {
  // The plain input line asks for no broadcasts; without them no
  // announcement of the source would ever arrive.
  EventMask |= evBroadcast;
  Source = source;
  Match = match;
  Sense = sense;
  SourceWatch.Update();
  Active = Match > 0;
  SetState(sfDisabled, LineDisabled(Active, Sense));
  // Last: the reply runs HandleEvent on this fully set up control.
  AskLinkSource(Source, this);
}

TDepInputLine::TDepInputLine(const TRect& bounds, int maxLen, TMatch match, TEnabled when,
                             PView source)
    : TDepInputLine(bounds, maxLen, match.Value(), static_cast<std::int32_t>(when), source) {}

PPalette TDepInputLine::GetPalette() const {
  return GetState(sfDisabled) ? &DepInputLineDisabled : &DepInputLineEnabled;
}

void TDepInputLine::HandleEvent(TEvent& event) {
  TInputLine::HandleEvent(event);
  if (!FollowLinkSource(event, Source.Ref(), Match, Active)) return;
  // SetState draws nothing for sfDisabled; with Sense 0 the state stays
  // enabled, yet the line is redrawn all the same.
  SetState(sfDisabled, LineDisabled(Active, Sense));
  Draw();
}

void TDepInputLine::Inserted() { AskLinkSource(Source, this); }

TDepButton::TDepButton(const TRect& bounds, std::string_view title, std::uint16_t command,
                       std::uint8_t flags, std::int32_t match, std::int32_t sense, PView source)
    : TButton(bounds, title, command, flags) {
  EventMask |= evBroadcast;
  Source = source;
  Match = match;
  Sense = sense;
  SourceWatch.Update();
  Active = Match > 0;
  // Replaces whatever the button took from the command set.
  SetState(sfDisabled, !Active);
  AskLinkSource(Source, this);
}

TDepButton::TDepButton(const TRect& bounds, std::string_view title, std::uint16_t command,
                       std::uint8_t flags, TMatch match, TEnabled when, PView source)
    : TDepButton(bounds, title, command, flags, match.Value(), static_cast<std::int32_t>(when),
                 source) {}

PPalette TDepButton::GetPalette() const {
  // Tested on Active, not State: while active the button may still be
  // disabled by its command, and then draws as the plain button does.
  return Active ? &DepButtonActive : &DepButtonInactive;
}

void TDepButton::HandleEvent(TEvent& event) {
  // Gated on Active, not on sfDisabled: the button answers
  // cmCommandSetChanged by taking its state from the command set, which
  // would switch an inactive dependent back on.
  if (Active) TButton::HandleEvent(event);
  // The link updates the condition's outcome, which Active holds negated
  // for a negative Sense; a record the evaluator does not know then leaves
  // Active as it was instead of flipping it. Active changes exactly when
  // the outcome does.
  bool outcome = Sense < 0 ? !Active : Active;
  if (!FollowLinkSource(event, Source.Ref(), Match, outcome)) return;
  Active = Sense < 0 ? !outcome : outcome;
  SetState(sfDisabled, !Active);
  Draw();
}

void TDepButton::Inserted() { AskLinkSource(Source, this); }

}  // namespace tv
