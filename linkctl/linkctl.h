// SPDX-License-Identifier: MIT
// Linked dialog controls: sources that announce their state to their owner,
// followers that enable or disable themselves (or single items) by a
// condition on one source, a gate that combines two conditions, and
// companions that follow the input line they are attached to.
#pragma once

#include <cstdint>
#include <string_view>

#include "tv/controls/button.h"
#include "tv/controls/cluster.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"

namespace tv {

// An announcement, or the reply to a query: the sender's state is to be
// evaluated. InfoPtr is the sender's TLinkInfo. Always an evBroadcast.
constexpr std::uint16_t cmLinkState = 65000;
// A follower asks its source for its state. InfoPtr is the asker.
constexpr std::uint16_t cmLinkQuery = 65001;

// The identity of a source class. Each class owns one fixed descriptor and
// its address is the tag, so tags are compared for identity only.
struct TLinkTag {
  const char* Name;  // the class's name, for messages and debugging only
};
using PLinkTag = const TLinkTag*;  // a tag, as TLinkInfo::Kind holds it

// The record every source embeds as Info and hands out by address.
struct TLinkInfo {
  PLinkTag Kind = nullptr;  // the tag of the class whose constructor filled it
  PView Source = nullptr;   // the speaking control
};
using PLinkInfo = TLinkInfo*;  // what a cmLinkState event's InfoPtr points to

class TLinkCheckBoxes;
class TLinkRadioButtons;
class TLinkInputLine;
class TLinkGate;
class TDepInputLine;
class TDepButton;
class TDepCheckBoxes;
class TDepRadioButtons;
class TDepLabel;
class TDepHistory;
// Pointers to the classes below.
using PLinkCheckBoxes = TLinkCheckBoxes*;
using PLinkRadioButtons = TLinkRadioButtons*;
using PLinkInputLine = TLinkInputLine*;
using PLinkGate = TLinkGate*;
using PDepInputLine = TDepInputLine*;
using PDepButton = TDepButton*;
using PDepCheckBoxes = TDepCheckBoxes*;
using PDepRadioButtons = TDepRadioButtons*;
using PDepLabel = TDepLabel*;
using PDepHistory = TDepHistory*;

// ---- Sources -------------------------------------------------------------
// A source announces cmLinkState to its owner at the end of every event
// after which its state differs from the one last recorded, and after every
// SetData; it answers cmLinkQuery straight to the asker. Its event mask has
// no evBroadcast, so the owner's broadcasts never reach it.

// Check boxes whose Value others follow (condition: Value AND match != 0).
class TLinkCheckBoxes : public TCheckBoxes {
 public:
  // As check boxes; Info names this control.
  TLinkCheckBoxes(const TRect& bounds, PSItem strings);
  static const TLinkTag Tag;   // the class's identity: Info.Kind is its address
  TLinkInfo Info;              // handed out by address in every announcement
  std::int32_t LastValue = 0;  // the Value last announced or reported

  // The cluster's handling, then the change test and the reply to a query.
  void HandleEvent(TEvent& event) override;
  // The cluster's SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
};

// Radio buttons whose Value others follow (condition: Value = match).
class TLinkRadioButtons : public TRadioButtons {
 public:
  // As radio buttons; Info names this control.
  TLinkRadioButtons(const TRect& bounds, PSItem strings);
  static const TLinkTag Tag;   // the class's identity: Info.Kind is its address
  TLinkInfo Info;              // handed out by address in every announcement
  std::int32_t LastValue = 0;  // the Value last announced or reported

  // The radio buttons' handling, then the change test and the query reply.
  void HandleEvent(TEvent& event) override;
  // The radio buttons' SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
};

// An input line whose text others follow (condition: the text is not empty).
class TLinkInputLine : public TInputLine {
 public:
  static constexpr int MaxLastText = 255;  // the longest text followed
  // maxLen is held to MaxLastText, so LastText always holds the whole text.
  TLinkInputLine(const TRect& bounds, int maxLen);
  static const TLinkTag Tag;            // the class's identity: Info.Kind is its address
  TLinkInfo Info;                       // handed out by address in every announcement
  char LastText[MaxLastText + 1] = {};  // NUL-terminated, kept in the object

  // The line's editing, then the change test (whole strings, case and
  // blanks included) and the query reply.
  void HandleEvent(TEvent& event) override;
  // The line's SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
};

// ---- Gate ----------------------------------------------------------------

// An invisible member of the dialog that follows two sources, combines the
// two outcomes by AND (Op 1), OR (2) or XOR (3) of Op's low 16 bits, and
// announces the combined Result like a source after every announcement of
// either source. Both sources are evaluated with the low 16 bits of Aux as
// match, so a gate can test any mask or item whatever its combination code.
class TLinkGate : public TInputLine {
 public:
  // No bounds: the gate takes no cell. Asks source1, then source2.
  TLinkGate(std::int32_t op, std::int32_t aux, PView source1, PView source2);
  static const TLinkTag Tag;  // the class's identity: Info.Kind is its address
  TLinkInfo Info;             // handed out by address in every announcement
  PView Source1;              // asked first; nil: never asked, State1 stays true
  PView Source2;              // may be Source1 again
  std::int32_t Op;            // 1 AND, 2 OR, 3 XOR; any other value keeps Result
  std::int32_t Aux;           // its low 16 bits: the match for both sources
  bool Result = true;         // what followers of the gate see
  bool State1 = true;         // the last outcome on Source1
  bool State2 = true;         // the last outcome on Source2
  // Off (the default): the gate announces after every announcement of
  // either source, changed or not. On: only when Result differs from the
  // one it last announced to an owner, which keeps graphs of many gates
  // cheap (see docs/link-protocol.md).
  bool AnnounceChangesOnly = false;

  std::size_t DataSize() override;   // 0: the gate is not part of the data record
  void Draw() override;              // nothing
  void GetData(void* rec) override;  // nothing
  // Recombines and announces on a source's cmLinkState; answers queries;
  // forgets a source that leaves the tree.
  void HandleEvent(TEvent& event) override;
  void SetData(void* rec) override;  // nothing

 private:
  // Sends Info to the owner unless the gate is already announcing (a cycle
  // of links led back to it) or, with AnnounceChangesOnly, Result is the
  // one last announced.
  void Announce();
  bool Announcing = false;  // its own announcement is being delivered
  bool Announced = true;    // the Result last announced to an owner
};

// ---- Dependent controls --------------------------------------------------
// A dependent follows one Source (nil: nothing is ever followed). Its first
// state comes from Match > 0; the query it sends as the last step of its
// constructor corrects that before the constructor returns. Afterwards only
// an announcement of its own Source whose outcome differs from Active moves
// it. The low 16 bits of Match are the condition's argument. A Source that
// leaves the tree (cmViewRemoved) is forgotten: Source becomes nil and the
// state stays as it is.

// An input line enabled or disabled as a whole. Active is the condition's
// outcome; Sense > 0 enables the line while it holds, Sense < 0 while it does
// not hold, Sense 0 never disables it.
class TDepInputLine : public TInputLine {
 public:
  // As an input line, then asks source for its state.
  TDepInputLine(const TRect& bounds, int maxLen, std::int32_t match, std::int32_t sense,
                PView source);
  PView Source;        // the followed source, or nil
  std::int32_t Match;  // the condition's argument (its low 16 bits)
  std::int32_t Sense;  // the polarity: > 0, < 0 or 0, as above
  bool Active;         // the condition's last outcome

  // By State: enabled the input line's colours, disabled greyed ones.
  PPalette GetPalette() const override;
  // The input line's handling, then the link.
  void HandleEvent(TEvent& event) override;
};

// A button enabled or disabled as a whole. Active is whether it is meant to
// be enabled: the outcome, negated when Sense < 0.
class TDepButton : public TButton {
 public:
  // As a button, then asks source for its state.
  TDepButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags,
             std::int32_t match, std::int32_t sense, PView source);
  PView Source;        // the followed source, or nil
  std::int32_t Match;  // the condition's argument (its low 16 bits)
  std::int32_t Sense;  // < 0: enabled while the condition does not hold
  bool Active;         // whether the button is meant to be enabled

  // By Active: the button's colours, or every text in the disabled colour.
  PPalette GetPalette() const override;
  // The button sees events only while Active, so neither a click, its hot
  // key, cmDefault nor cmCommandSetChanged can work an inactive button.
  void HandleEvent(TEvent& event) override;
};

// Check boxes whose items in |ItemMask| follow the condition: enabled while
// it holds for ItemMask > 0, disabled while it holds for ItemMask < 0. The
// link never touches Value.
class TDepCheckBoxes : public TCheckBoxes {
 public:
  // As check boxes, then asks source for its state.
  TDepCheckBoxes(const TRect& bounds, PSItem strings, std::int32_t match, std::int32_t itemMask,
                 PView source);
  PView Source;           // the followed source, or nil
  std::int32_t Match;     // the condition's argument (its low 16 bits)
  std::int32_t ItemMask;  // the governed items, and by its sign the polarity
  bool Active;            // the condition's last outcome

  // The cluster's handling, then the link: on a change of the outcome the
  // governed items switch and the cluster redraws.
  void HandleEvent(TEvent& event) override;
};

// Radio buttons with items governed as for TDepCheckBoxes.
class TDepRadioButtons : public TRadioButtons {
 public:
  // As radio buttons, then asks source for its state.
  TDepRadioButtons(const TRect& bounds, PSItem strings, std::int32_t match, std::int32_t itemMask,
                   PView source);
  PView Source;           // the followed source, or nil
  std::int32_t Match;     // the condition's argument (its low 16 bits)
  std::int32_t ItemMask;  // the governed items, and by its sign the polarity
  bool Active;            // the condition's last outcome

  // As for TDepCheckBoxes.
  void HandleEvent(TEvent& event) override;
  // The radio buttons' SetData, then the source is asked again.
  void SetData(void* rec) override;
};

// ---- Companions ----------------------------------------------------------
// A companion passes every announcement on to its Link first and then
// redraws from the link's new state. While the link is disabled it is inert.
// A nil Link counts as a link that is never disabled, and nothing is passed
// on to it; a link that leaves the tree (cmViewRemoved) becomes nil.

// A label that neither focuses a disabled link nor highlights its hot letter.
class TDepLabel : public TLabel {
 public:
  // As a label of link.
  TDepLabel(const TRect& bounds, std::string_view text, PView link);
  // By the link's state: the label's colours, or the hot letter unhighlighted.
  PPalette GetPalette() const override;
  // The label's handling only while the link is enabled; then passes any
  // cmLinkState on to the link and redraws. An announcement that comes
  // back while the label is passing one on (its link is its own dialog, or
  // a label linked back to it) is not passed on again.
  void HandleEvent(TEvent& event) override;

 private:
  bool Forwarding = false;
};

// A history icon that shows three blanks and ignores the user while its
// line is disabled.
class TDepHistory : public THistory {
 public:
  using THistory::THistory;
  // The icon, or three blanks in the sides' colour while the link is disabled.
  void Draw() override;
  // The icon's handling only while the link is enabled; then hands the very
  // cmLinkState record to the link and redraws.
  void HandleEvent(TEvent& event) override;
};

}  // namespace tv
