// SPDX-License-Identifier: MIT
// Linked dialog controls: sources that announce their state to their owner,
// followers that enable or disable themselves (or single items) by a
// condition on one source, a gate that combines two conditions, and
// companions that follow the input line they are attached to.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "tv/controls/button.h"
#include "tv/controls/cluster.h"
#include "tv/controls/history.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/controls/list_box.h"
#include "tv/controls/memo.h"

namespace tv {

// An announcement, or the reply to a query: the sender's state is to be
// evaluated. InfoPtr is the sender's TLinkInfo. Always an evBroadcast.
constexpr std::uint16_t cmLinkState = 65000;
// A follower asks its source for its state. InfoPtr is the asker.
constexpr std::uint16_t cmLinkQuery = 65001;

/// The condition of a source class: whether it holds for `source` (a view
/// of that class) and `match`, the low 16 bits of the follower's Match. It
/// reads the source's state as it is now.
using TLinkCondition = bool (*)(const TView& source, std::uint16_t match);

// The identity of a source class. Each class owns one fixed descriptor and
// its address is the tag, so tags are compared for identity only.
struct TLinkTag {
  /// The class's name, for diagnostics only.
  const char* Name;
  /// What EvaluateLink decides for a record of this class; a tag without
  /// one tells a follower nothing (the outcome keeps its value). A new
  /// source class gives its tag its condition (see linkctl/extend.h).
  TLinkCondition Condition = nullptr;
};
using PLinkTag = const TLinkTag*;  // a tag, as TLinkInfo::Kind holds it

// The record every source embeds as Info and hands out by address.
struct TLinkInfo {
  PLinkTag Kind = nullptr;  // the tag of the class whose constructor filled it
  PView Source = nullptr;   // the speaking control
};
using PLinkInfo = TLinkInfo*;  // what a cmLinkState event's InfoPtr points to

/// A field that everybody reads like a plain one (it converts to T) and that
/// only its class TOwner writes. The library's link fields are of this kind:
/// they are fixed by the constructor, so the links of a dialog stay as they
/// were declared and cannot be turned into a cycle afterwards.
template <class T, class TOwner>
class TReadOnly {
 public:
  TReadOnly(const TReadOnly&) = default;  // a copy keeps its owner's write access
  TReadOnly& operator=(const TReadOnly&) = delete;
  /// The value, as the plain field gave it.
  constexpr operator T() const { return Value; }  // NOLINT(google-explicit-constructor)
  /// The value, where a conversion does not apply (templates, auto).
  constexpr T Get() const { return Value; }
  /// For a pointer field: the view it points to.
  constexpr T operator->() const { return Value; }

 private:
  friend TOwner;
  constexpr TReadOnly() = default;
  constexpr TReadOnly& operator=(T value) {
    Value = value;
    return *this;
  }
  constexpr T& Ref() { return Value; }
  T Value{};
};

// ---- Typed arguments -----------------------------------------------------
// The constructors take their condition either as plain integers (the
// classic forms) or as these types, which read like the condition and
// cannot be given in the wrong place: a gate's combination where its match
// belongs, or a polarity where a match belongs, does not compile.

/// How a gate combines the outcomes on its two sources.
enum class TLinkOp : std::int32_t {
  And = 1,    ///< both hold
  Or = 2,     ///< at least one holds
  Xor = 3,    ///< exactly one holds
  All = And,  ///< a gate over a list (TLinkGateN): every input holds
  Any = Or,   ///< a gate over a list: at least one input holds
  One = Xor,  ///< a gate over a list: exactly one input holds
};

/// When a follower is enabled: while its condition holds, or while it fails.
enum class TEnabled : std::int32_t {
  WhileHolds = 1,   ///< the classic Sense or ItemMask > 0
  WhileFails = -1,  ///< the classic Sense or ItemMask < 0
};

/// A set of cluster items by number, the first item being 0. Items 0 to 30:
/// the classic ItemMask keeps its sign for the polarity.
class TItems {
 public:
  /// The items listed; an item outside 0..30 throws std::out_of_range (in a
  /// constant expression: does not compile).
  constexpr TItems(std::initializer_list<int> items) {
    for (int item : items) {
      if (item < 0 || item > MaxItem) throw std::out_of_range("TItems: items are 0 to 30");
      Mask |= 1u << item;
    }
  }
  /// The highest item a set can hold.
  static constexpr int MaxItem = 30;
  /// Bit n for item n.
  constexpr std::uint32_t Bits() const { return Mask; }

 private:
  std::uint32_t Mask = 0;
};

/// The argument of a condition, named by what the source tests. It is the
/// classic Match: its value also gives the follower's first state (Value()
/// > 0: as if the condition held) until the source has answered.
class TMatch {
 public:
  /// A check-box source: at least one of these items is ticked. Only items
  /// 0 to 15 can be tested; a higher one throws std::out_of_range.
  static constexpr TMatch AnyOf(TItems items) {
    if (items.Bits() > 0xFFFFu) throw std::out_of_range("TMatch::AnyOf: items are 0 to 15");
    return TMatch(static_cast<std::int32_t>(items.Bits()));
  }
  /// A radio-button source: item `index` (0 to 65535) is the pressed one.
  static constexpr TMatch Item(int index) {
    if (index < 0 || index > 0xFFFF) throw std::out_of_range("TMatch::Item: items are 0 to 65535");
    return TMatch(index);
  }
  /// An input-line source: its text is not empty.
  static constexpr TMatch Filled() { return TMatch(1); }
  /// An input-line source: its validator accepts its text as complete (a
  /// line without a validator is always valid). A memo source: not empty.
  static constexpr TMatch Valid() { return TMatch(ValidMatch); }
  /// A list-box source: entry `index` (0 to 32767) is the focused one.
  static constexpr TMatch Entry(int index) {
    if (index < 0 || index > 0x7FFF)
      throw std::out_of_range("TMatch::Entry: entries are 0 to 32767");
    return TMatch(index);
  }
  /// A list-box source: the focused entry is one of these. Only entries 0
  /// to 14 can be listed; a higher one throws std::out_of_range.
  static constexpr TMatch AnyEntry(TItems entries) {
    if (entries.Bits() > 0x7FFFu) throw std::out_of_range("TMatch::AnyEntry: entries are 0 to 14");
    return TMatch(static_cast<std::int32_t>(EntrySetBit | entries.Bits()));
  }
  /// The match that asks an input line for validity rather than text.
  static constexpr std::uint16_t ValidMatch = 0x7FFF;
  /// The bit that makes a list box's match a set of entries (bits 0 to 14)
  /// rather than one entry's number.
  static constexpr std::uint16_t EntrySetBit = 0x8000;
  /// A gate source: its Result holds.
  static constexpr TMatch Holds() { return TMatch(1); }
  /// A source of a kind of one's own: `match` as its condition reads it.
  static constexpr TMatch Of(std::int32_t match) { return TMatch(match); }
  /// The classic Match this stands for.
  constexpr std::int32_t Value() const { return Match; }

 private:
  constexpr explicit TMatch(std::int32_t match) : Match(match) {}
  std::int32_t Match;
};

/// What the followers of a chain control (a follower that is a source as
/// well) see while it is disabled.
enum class TWhileDisabled : std::uint8_t {
  /// The condition on it fails, whatever it holds: a disabled field, or a
  /// disabled item, counts as not filled in (the default).
  Fails,
  /// Its value counts as it stands, disabled or not.
  ValueCounts,
};

/// A follower's pointer to the view it follows, kept honest: when that view
/// is destroyed, wherever either of them stands (in the dialog, taken out of
/// it, in another group), the pointer becomes nil, as when the view leaves
/// the tree. The follower's controls hold one for each source.
class TLinkWatch : public TViewWatch {
 public:
  /// Watches the view `link` points to from now on; Update() follows a
  /// new value.
  explicit TLinkWatch(PView& link) : Link(link) { Update(); }
  /// Watches the view `link` points to now.
  void Update() { Watch(Link); }

 protected:
  void Destroyed() override { Link = nullptr; }

 private:
  PView& Link;
};

/// A companion's watch on its Link, a field that anyone may write: Follow()
/// watches whatever Link holds now, and once that view is destroyed Link
/// becomes nil, if it still points there. A companion out of the tree of
/// its link hears no cmViewRemoved, and would otherwise keep a freed one.
template <class T>
class TCompanionWatch : public TViewWatch {
 public:
  /// Watches what `link` points to from now on.
  explicit TCompanionWatch(T*& link) : Link(link) { Follow(); }
  /// Watches the view Link holds now, if it changed.
  void Follow() {
    if (Link != Held) {
      Held = Link;
      Watch(Link);
    }
  }

 protected:
  void Destroyed() override {
    if (Link == Held) Link = nullptr;
    Held = nullptr;
  }

 private:
  T*& Link;
  const T* Held = nullptr;
};

class TLinkCheckBoxes;
class TLinkRadioButtons;
class TLinkInputLine;
class TLinkGate;
class TLinkGateN;
class TLinkListBox;
class TLinkMemo;
class TDepListBox;
class TDepMemo;
class TChainInputLine;
class TChainCheckBoxes;
class TChainRadioButtons;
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
using PLinkGateN = TLinkGateN*;
using PLinkListBox = TLinkListBox*;
using PLinkMemo = TLinkMemo*;
using PDepListBox = TDepListBox*;
using PDepMemo = TDepMemo*;
using PChainInputLine = TChainInputLine*;
using PChainCheckBoxes = TChainCheckBoxes*;
using PChainRadioButtons = TChainRadioButtons*;
using PDepInputLine = TDepInputLine*;
using PDepButton = TDepButton*;
using PDepCheckBoxes = TDepCheckBoxes*;
using PDepRadioButtons = TDepRadioButtons*;
using PDepLabel = TDepLabel*;
using PDepHistory = TDepHistory*;

/// The copy of a line's text that a linked line last announced. Room for
/// the line's whole text is taken once, when the line is built, so neither
/// the change test nor the copy ever allocates. Reads as a C string.
class TLinkText {
 public:
  /// The text, NUL-terminated; empty before Reserve.
  operator const char*() const {
    return Text ? Text.get() : "";
  }  // NOLINT(google-explicit-constructor)
  /// Room for `capacity` bytes of UTF-8, empty.
  void Reserve(std::size_t capacity);
  /// Whether `text` differs from the copy: in length, or in any byte (case,
  /// blanks and the form of a character count: a composed "é" is not "e"
  /// with a combining accent).
  bool Differs(const char* text) const;
  /// Takes a copy of `text`, at most the reserved length of it.
  void Assign(const char* text);
  /// Differs and Assign for the text of `line`, which the copy held before
  /// its last event: where the line knows what that event changed (the keys
  /// of a paste), only from there on, so that a long paste costs what each
  /// key brings, not the whole text again.
  bool Differs(const TInputLine& line) const;
  /// See Differs(const TInputLine&).
  void Assign(const TInputLine& line);

 private:
  // Where line's last edit began, when the copy held the line's text
  // before it and holds its bytes up to there; else npos.
  std::size_t KnownFrom(const TInputLine& line) const;
  std::unique_ptr<char[]> Text;
  std::size_t Capacity = 0;
  std::size_t Size = 0;  // the bytes of the copy
};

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
  using TView::SetData;
  // Announces: followers in the new group learn the value it holds now.
  void Inserted() override;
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
  using TView::SetData;
  // Announces: followers in the new group learn the value it holds now.
  void Inserted() override;
};

// An input line whose text others follow (condition: the text is not empty;
// with the match TMatch::Valid(): its validator accepts the text).
class TLinkInputLine : public TInputLine {
 public:
  /// Formerly the longest line a linked line could follow; lines of any
  /// length are followed now, and maxLen is taken as it is given.
  [[deprecated("a linked input line takes any maxLen")]] static constexpr int MaxLastText = 255;
  // As an input line of maxLen characters; Info names this control.
  TLinkInputLine(const TRect& bounds, int maxLen);
  static const TLinkTag Tag;  // the class's identity: Info.Kind is its address
  TLinkInfo Info;             // handed out by address in every announcement
  TLinkText LastText;         // the text last announced or reported
  /// The validator the line had when it last announced or reported: its
  /// text's validity is a matter of both.
  const TValidator* LastValidator = nullptr;

  // The line's editing, then the change test (whole strings, case and
  // blanks included, or another validator) and the query reply.
  void HandleEvent(TEvent& event) override;
  /// The input line's SetValidator, then an announcement whenever there is
  /// an owner: the validity its followers see may have changed.
  void SetValidator(TValidator* v);
  // The line's SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
  using TView::SetData;
  // Announces: followers in the new group learn the text it holds now.
  void Inserted() override;
};

// ---- Gate ----------------------------------------------------------------

// An invisible member of the dialog that follows two sources, combines the
// two outcomes by AND (Op 1), OR (2) or XOR (3) of Op's low 16 bits, and
// announces the combined Result like a source after every announcement of
// either source. Both sources are evaluated with the low 16 bits of Aux as
// match, so a gate can test any mask or item whatever its combination code.
// Its links (Source1, Source2, Op, Aux) are read-only after construction.
// Result is always Op applied to State1 and State2, from construction on;
// a nil source is a condition that holds (its State stays true), so with
// two nil sources AND and OR hold and XOR does not.
class TLinkGate : public TInputLine {
 public:
  // No bounds: the gate takes no cell. Asks source1, then source2.
  TLinkGate(std::int32_t op, std::int32_t aux, PView source1, PView source2);
  /// The same, typed: `TLinkGate(TLinkOp::And, TMatch::Item(1), a, b)`
  /// follows a and b and holds while the condition holds on both.
  TLinkGate(TLinkOp op, TMatch match, PView source1, PView source2);
  static const TLinkTag Tag;               // the class's identity: Info.Kind is its address
  TLinkInfo Info;                          // handed out by address in every announcement
  TReadOnly<PView, TLinkGate> Source1;     // asked first; nil: never asked, State1 stays true
  TReadOnly<PView, TLinkGate> Source2;     // may be Source1 again
  TReadOnly<std::int32_t, TLinkGate> Op;   // 1 AND, 2 OR, 3 XOR; any other value keeps Result
  TReadOnly<std::int32_t, TLinkGate> Aux;  // its low 16 bits: the match for both sources
  bool Result = true;                      // what followers of the gate see
  bool State1 = true;                      // the last outcome on Source1
  bool State2 = true;                      // the last outcome on Source2
  // Off (the default): the gate announces after every announcement of
  // either source, changed or not. On: only when Result differs from the
  // one it last announced to its owner (a new owner has heard none), which
  // keeps graphs of many gates cheap (see docs/link-protocol.md).
  bool AnnounceChangesOnly = false;

  std::size_t DataSize() override;   // 0: the gate is not part of the data record
  void Draw() override;              // nothing
  void GetData(void* rec) override;  // nothing
  // Recombines and announces on a source's cmLinkState; answers queries;
  // forgets a source that leaves the tree.
  void HandleEvent(TEvent& event) override;
  void SetData(void* rec) override;  // nothing
  using TView::SetData;
  // Asks both sources again: what they hold now is combined and announced
  // in the new group.
  void Inserted() override;

 private:
  // Result from State1 and State2 by Op.
  void Combine();
  // Sends Info to the owner unless, with AnnounceChangesOnly, Result is the
  // one last announced. Inside its own delivery (a follower changed a
  // source, or a cycle of links led back to it) it only marks that Result
  // may have moved; the delivery is then repeated, a few times at most.
  void Announce();
  bool Announcing = false;           // its own announcement is being delivered
  bool Announced = true;             // the Result last announced to the owner it has now
  bool Heard = false;                // that owner has heard Announced (none has, after a move)
  bool Restated = false;             // a source spoke while the gate's announcement was delivered
  static constexpr int kRounds = 4;  // deliveries per announcement, for cycles that never settle
  TLinkWatch Watch1{Source1.Ref()};
  TLinkWatch Watch2{Source2.Ref()};
};

/// One input of a gate over a list: a source and the match its condition
/// is evaluated with.
struct TLinkInput {
  /// The source; nil: an input that always holds.
  PView Source;
  /// The condition's argument for this source.
  TMatch Match;
};

/// A gate over any number of sources: holds while all of them hold
/// (TLinkOp::All), at least one (Any) or exactly one (One). Each input has
/// a match of its own, so one gate can require a valid port, a filled name
/// and a chosen entry. Otherwise it behaves as the two-input TLinkGate: it
/// takes no cell and no focus, is no part of the data record, announces its
/// Result like a source after every announcement of one of its sources (or
/// only on a change, AnnounceChangesOnly), answers queries, forgets a source
/// that leaves the tree or is destroyed (that input then keeps its last
/// state), and ends cycles of links. Its followers test it with
/// TMatch::Holds(). With no inputs, All holds and Any and One do not.
class TLinkGateN : public TView {
 public:
  /// Follows every input, asking them in turn.
  TLinkGateN(TLinkOp op, std::initializer_list<TLinkInput> inputs);
  /// Follows every source with the same match.
  TLinkGateN(TLinkOp op, TMatch match, std::initializer_list<PView> sources);
  /// The same over a list built at run time.
  TLinkGateN(TLinkOp op, const std::vector<TLinkInput>& inputs);
  ~TLinkGateN() override;
  TLinkGateN(const TLinkGateN&) = delete;
  TLinkGateN& operator=(const TLinkGateN&) = delete;
  /// The class's identity: Info.Kind is its address.
  static const TLinkTag Tag;
  /// Handed out by address in every announcement and reply.
  TLinkInfo Info;
  /// How the inputs' outcomes combine; read-only after construction.
  TReadOnly<TLinkOp, TLinkGateN> Op;
  /// What followers of the gate see.
  bool Result = true;
  /// Off (the default): announces after every announcement of a source.
  /// On: only when Result differs from the one last announced to its owner.
  bool AnnounceChangesOnly = false;

  /// The number of inputs.
  std::size_t Count() const { return Inputs.size(); }
  /// Input i's source; nil when it has none or it has left the tree.
  PView Source(std::size_t i) const { return Inputs.at(i)->Source; }
  /// Input i's match.
  std::int32_t Match(std::size_t i) const { return Inputs.at(i)->Match; }
  /// The last outcome on input i.
  bool State(std::size_t i) const { return Inputs.at(i)->State; }

  /// 0: the gate is not part of the data record.
  std::size_t DataSize() override;
  /// Nothing: the gate shows nothing.
  void Draw() override;
  /// Recombines and announces on a source's cmLinkState; answers queries;
  /// forgets a source that leaves the tree.
  void HandleEvent(TEvent& event) override;
  /// Asks every source again: what they hold now is combined and announced
  /// in the new group.
  void Inserted() override;

 private:
  struct TInput {
    explicit TInput(const TLinkInput& input)
        : Source(input.Source), Match(input.Match.Value()), Watch(Source) {}
    PView Source;
    std::int32_t Match;
    bool State = true;
    TLinkWatch Watch;
  };
  void Start(TLinkOp op);
  void Combine();
  void Announce();
  // Asks the sources in turn until one of the answers destroys the gate.
  void AskAll();
  std::vector<std::unique_ptr<TInput>> Inputs;
  bool Announcing = false;
  bool Announced = true;
  bool Heard = false;
  bool Restated = false;
  static constexpr int kRounds = 4;
};

// ---- Dependent controls --------------------------------------------------
// A dependent follows one Source (nil: nothing is ever followed). Its first
// state comes from Match > 0; the query it sends as the last step of its
// constructor corrects that before the constructor returns. Afterwards only
// an announcement of its own Source whose outcome differs from Active moves
// it, and the answer to the query it sends again whenever a group inserts
// it (taken out and put back, it catches up with what the source did
// meanwhile). The low 16 bits of Match are the condition's argument. A
// Source that leaves the tree (cmViewRemoved) or is destroyed is forgotten:
// Source becomes nil and the state stays as it is. Source, Match and the polarity are read-only
// after construction; Active is the cached outcome.
//
// Palettes are constant, one per look, so a pointer that GetPalette handed
// out keeps the entries it had, whatever other controls are asked later.

// An input line enabled or disabled as a whole. Active is the condition's
// outcome; Sense > 0 enables the line while it holds, Sense < 0 while it does
// not hold, Sense 0 never disables it.
class TDepInputLine : public TInputLine {
 public:
  // As an input line, then asks source for its state.
  TDepInputLine(const TRect& bounds, int maxLen, std::int32_t match, std::int32_t sense,
                PView source);
  /// The same, typed: `TDepInputLine(r, 64, TMatch::AnyOf({0}),
  /// TEnabled::WhileHolds, box)` is enabled while item 0 of box is ticked.
  /// (Sense 0, never disabled, has the classic form only.)
  TDepInputLine(const TRect& bounds, int maxLen, TMatch match, TEnabled when, PView source);
  TReadOnly<PView, TDepInputLine> Source;        // the followed source, or nil
  TReadOnly<std::int32_t, TDepInputLine> Match;  // the condition's argument (its low 16 bits)
  TReadOnly<std::int32_t, TDepInputLine> Sense;  // the polarity, as above
  bool Active;                                   // the condition's last outcome

  // By State: enabled the input line's colours, disabled greyed ones.
  PPalette GetPalette() const override;
  // The input line's handling, then the link.
  void HandleEvent(TEvent& event) override;
  // Asks the source again.
  void Inserted() override;

 private:
  TLinkWatch SourceWatch{Source.Ref()};
};

// A button enabled or disabled as a whole. Active is whether it is meant to
// be enabled: the outcome, negated when Sense < 0.
class TDepButton : public TButton {
 public:
  // As a button, then asks source for its state.
  TDepButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags,
             std::int32_t match, std::int32_t sense, PView source);
  /// The same, typed: `TDepButton(r, "~O~K", cmOK, bfDefault, TMatch::Filled(),
  /// TEnabled::WhileHolds, name)` is enabled while the line name holds text.
  TDepButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags,
             TMatch match, TEnabled when, PView source);
  TReadOnly<PView, TDepButton> Source;        // the followed source, or nil
  TReadOnly<std::int32_t, TDepButton> Match;  // the condition's argument (its low 16 bits)
  TReadOnly<std::int32_t, TDepButton> Sense;  // the polarity, as above
  bool Active;                                // whether the button is meant to be enabled

  // By Active: the button's colours, or every text in the disabled colour.
  PPalette GetPalette() const override;
  // The button sees events only while Active, so neither a click, its hot
  // key, cmDefault nor cmCommandSetChanged can work an inactive button.
  void HandleEvent(TEvent& event) override;
  // Asks the source again.
  void Inserted() override;

 private:
  TLinkWatch SourceWatch{Source.Ref()};
};

// Check boxes whose items in |ItemMask| follow the condition: enabled while
// it holds for ItemMask > 0, disabled while it holds for ItemMask < 0. The
// link never touches Value.
class TDepCheckBoxes : public TCheckBoxes {
 public:
  // As check boxes, then asks source for its state.
  TDepCheckBoxes(const TRect& bounds, PSItem strings, std::int32_t match, std::int32_t itemMask,
                 PView source);
  /// The same, typed: `items` are enabled `when` the condition holds (or
  /// fails), e.g. `TDepCheckBoxes(r, list, TMatch::Item(2), TItems{0, 1},
  /// TEnabled::WhileHolds, radios)`.
  TDepCheckBoxes(const TRect& bounds, PSItem strings, TMatch match, TItems items, TEnabled when,
                 PView source);
  TReadOnly<PView, TDepCheckBoxes> Source;        // the followed source, or nil
  TReadOnly<std::int32_t, TDepCheckBoxes> Match;  // the condition's argument (its low 16 bits)
  TReadOnly<std::int32_t, TDepCheckBoxes>
      ItemMask;  // the governed items, and by its sign the polarity
  bool Active;   // the condition's last outcome

  // The cluster's handling, then the link: on a change of the outcome the
  // governed items switch and the cluster redraws.
  void HandleEvent(TEvent& event) override;
  // Asks the source again.
  void Inserted() override;

 private:
  TLinkWatch SourceWatch{Source.Ref()};
};

// Radio buttons with items governed as for TDepCheckBoxes.
class TDepRadioButtons : public TRadioButtons {
 public:
  // As radio buttons, then asks source for its state.
  TDepRadioButtons(const TRect& bounds, PSItem strings, std::int32_t match, std::int32_t itemMask,
                   PView source);
  /// The same, typed, as for TDepCheckBoxes.
  TDepRadioButtons(const TRect& bounds, PSItem strings, TMatch match, TItems items, TEnabled when,
                   PView source);
  TReadOnly<PView, TDepRadioButtons> Source;        // the followed source, or nil
  TReadOnly<std::int32_t, TDepRadioButtons> Match;  // the condition's argument (its low 16 bits)
  TReadOnly<std::int32_t, TDepRadioButtons>
      ItemMask;  // the governed items, and by its sign the polarity
  bool Active;   // the condition's last outcome

  // As for TDepCheckBoxes.
  void HandleEvent(TEvent& event) override;
  // The radio buttons' SetData, then the source is asked again.
  void SetData(void* rec) override;
  using TView::SetData;
  // Asks the source again.
  void Inserted() override;

 private:
  TLinkWatch SourceWatch{Source.Ref()};
};

// ---- Chain controls ------------------------------------------------------
// A chain control is a dependent control that is a source as well: it
// follows its Source exactly as the dependent it derives from does, and
// announces its own state as the sources do, so that others can follow it
// in turn (a check box enables a line, and the line's text enables OK).
//
// Its state is its value and whether it is enabled. It announces at the end
// of every event after which either differs from the one last recorded
// (a change of its own Source that switches it is announced within that
// Source's announcement, as a gate's is), after every SetData, and when
// SetWhileDisabled changes what its followers see. It answers queries.
//
// While it is disabled its followers see, by default, a condition that
// fails (TWhileDisabled::Fails): what a disabled field holds is not part of
// what the user filled in, so a line that its check box switched off no
// longer enables OK although its text is still there, and a disabled item
// counts as not chosen. TWhileDisabled::ValueCounts makes its value count
// as it stands instead.

/// A dependent input line whose text others follow (condition: not empty).
class TChainInputLine : public TDepInputLine {
 public:
  /// As the typed TDepInputLine: enabled `when` the condition on `source`
  /// holds (or fails).
  TChainInputLine(const TRect& bounds, int maxLen, TMatch match, TEnabled when, PView source);
  /// The class's identity: Info.Kind is its address.
  static const TLinkTag Tag;
  /// Handed out by address in every announcement and reply.
  TLinkInfo Info;
  /// What its followers see while it is disabled.
  TReadOnly<TWhileDisabled, TChainInputLine> WhileDisabled;
  /// The text last announced or reported.
  TLinkText LastText;
  /// Whether it was disabled when it last announced or reported.
  bool LastDisabled = false;
  /// The validator it had when it last announced or reported.
  const TValidator* LastValidator = nullptr;

  /// Sets what its followers see while it is disabled and announces.
  void SetWhileDisabled(TWhileDisabled mode);
  /// The input line's SetValidator, then an announcement whenever there is
  /// an owner: the validity its followers see may have changed.
  void SetValidator(TValidator* v);
  /// The dependent line's editing and link, then the change test (text,
  /// enabled state, validator) and the reply to a query.
  void HandleEvent(TEvent& event) override;
  /// The line's SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
  using TView::SetData;
  /// Asks its source again, then announces what it holds now.
  void Inserted() override;
};

/// Dependent check boxes whose Value others follow (condition: Value AND
/// match != 0, counting only enabled items unless ValueCounts).
class TChainCheckBoxes : public TDepCheckBoxes {
 public:
  /// As the typed TDepCheckBoxes.
  TChainCheckBoxes(const TRect& bounds, PSItem strings, TMatch match, TItems items, TEnabled when,
                   PView source);
  /// The class's identity: Info.Kind is its address.
  static const TLinkTag Tag;
  /// Handed out by address in every announcement and reply.
  TLinkInfo Info;
  /// What its followers see while it (or an item) is disabled.
  TReadOnly<TWhileDisabled, TChainCheckBoxes> WhileDisabled;
  /// The Value last announced or reported.
  std::int32_t LastValue = 0;
  /// The items that were enabled when it last announced (none while the
  /// cluster itself was disabled).
  std::uint32_t LastEnabled = 0;

  /// Sets what its followers see while it is disabled and announces.
  void SetWhileDisabled(TWhileDisabled mode);
  /// The dependent cluster's handling and link, then the change test and
  /// the reply to a query.
  void HandleEvent(TEvent& event) override;
  /// The cluster's SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
  using TView::SetData;
  /// Asks its source again, then announces what it holds now.
  void Inserted() override;
};

/// Dependent radio buttons whose Value others follow (condition: Value =
/// match, and that item enabled unless ValueCounts).
class TChainRadioButtons : public TDepRadioButtons {
 public:
  /// As the typed TDepRadioButtons.
  TChainRadioButtons(const TRect& bounds, PSItem strings, TMatch match, TItems items, TEnabled when,
                     PView source);
  /// The class's identity: Info.Kind is its address.
  static const TLinkTag Tag;
  /// Handed out by address in every announcement and reply.
  TLinkInfo Info;
  /// What its followers see while it (or the pressed item) is disabled.
  TReadOnly<TWhileDisabled, TChainRadioButtons> WhileDisabled;
  /// The Value last announced or reported.
  std::int32_t LastValue = 0;
  /// The items that were enabled when it last announced (none while the
  /// cluster itself was disabled).
  std::uint32_t LastEnabled = 0;

  /// Sets what its followers see while it is disabled and announces.
  void SetWhileDisabled(TWhileDisabled mode);
  /// The dependent cluster's handling and link, then the change test and
  /// the reply to a query.
  void HandleEvent(TEvent& event) override;
  /// The dependent radio buttons' SetData (which asks the source again),
  /// then an announcement whenever there is an owner.
  void SetData(void* rec) override;
  using TView::SetData;
  /// Asks its source again, then announces what it holds now.
  void Inserted() override;
};

// ---- Links over the list box and the memo ---------------------------------

/// A list box whose focused entry others follow. Condition: with
/// TMatch::Entry(i), entry i is focused; with TMatch::AnyEntry(set), the
/// focused entry is one of the set. An empty list focuses no entry, so no
/// condition holds on it. It announces at the end of every event after
/// which another entry is focused (keys, type-ahead, clicks, its scroll
/// bar), and after every SetData, NewList and ListChanged.
///
/// Unlike the other sources it hears its owner's broadcasts, as the list
/// viewer must for its scroll bar; announcements of others pass it by.
class TLinkListBox : public TListBox {
 public:
  /// As a list box; Info names this control.
  TLinkListBox(const TRect& bounds, int numCols, PScrollBar vScrollBar,
               PScrollBar hScrollBar = nullptr);
  /// The class's identity: Info.Kind is its address.
  static const TLinkTag Tag;
  /// Handed out by address in every announcement and reply.
  TLinkInfo Info;
  /// The entry focused when it last announced or reported; -1 for none.
  int LastFocused = -1;

  /// The entry its followers see as focused now: -1 for an empty list.
  int FocusedEntry() const { return Range > 0 ? Focused : -1; }
  /// The list box's NewList, then an announcement whenever there is an owner.
  void NewList(std::vector<std::string> items);
  /// See NewList above: the caller's list where it is.
  void NewList(const std::vector<std::string>* items);
  /// The list box's ListChanged, then an announcement whenever there is an
  /// owner.
  void ListChanged();
  /// The list box's handling, then the change test and the reply to a query.
  void HandleEvent(TEvent& event) override;
  /// The list box's SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
  using TView::SetData;
  /// Announces: followers in the new group learn the entry focused now.
  void Inserted() override;

 private:
  // Records the state and announces it.
  void AnnounceNow();
  // Inside one of the calls above, which announce once at their end.
  bool Settling = false;
};

/// A memo whose text others follow (condition: the text is not empty; the
/// match takes no part). It announces at the end of every event after which
/// it became empty or stopped being so, and after every SetData and SetText.
///
/// It hears its owner's broadcasts, as the memo must for its scroll bars.
class TLinkMemo : public TMemo {
 public:
  /// As a memo; Info names this control.
  TLinkMemo(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar);
  /// The class's identity: Info.Kind is its address.
  static const TLinkTag Tag;
  /// Handed out by address in every announcement and reply.
  TLinkInfo Info;
  /// Whether the text was empty when it last announced or reported.
  bool LastEmpty = true;

  /// The memo's SetText, then an announcement whenever there is an owner.
  void SetText(std::string_view text);
  /// The memo's editing, then the change test and the reply to a query.
  void HandleEvent(TEvent& event) override;
  /// The memo's SetData, then an announcement whenever there is an owner.
  void SetData(void* rec) override;
  using TView::SetData;
  /// Announces: followers in the new group learn whether it is empty now.
  void Inserted() override;

 private:
  // Records the state and announces it.
  void AnnounceNow();
  // Inside one of the calls above, which announce once at their end.
  bool Settling = false;
};

/// A list box enabled or disabled as a whole by the condition on its
/// Source, as TDepInputLine is: a disabled one takes no focus, no key and
/// no click, and draws its entries in the disabled colour; its scroll bar
/// is disabled with it. Its entries and focus stay as they are.
class TDepListBox : public TListBox {
 public:
  /// As a list box, enabled `when` the condition on `source` holds (or
  /// fails); then asks source for its state.
  TDepListBox(const TRect& bounds, int numCols, PScrollBar vScrollBar, TMatch match, TEnabled when,
              PView source);
  /// The followed source, or nil.
  TReadOnly<PView, TDepListBox> Source;
  /// The condition's argument (its low 16 bits).
  TReadOnly<std::int32_t, TDepListBox> Match;
  /// When it is enabled.
  TReadOnly<TEnabled, TDepListBox> When;
  /// The condition's last outcome.
  bool Active;

  /// By State: the list box's colours, or every entry in the disabled colour.
  PPalette GetPalette() const override;
  /// The list box's handling, then the link.
  void HandleEvent(TEvent& event) override;
  /// Asks the source again.
  void Inserted() override;

 private:
  TLinkWatch SourceWatch{Source.Ref()};
};

/// A memo enabled or disabled as a whole by the condition on its Source, as
/// TDepListBox is. Its text stays as it is.
class TDepMemo : public TMemo {
 public:
  /// As a memo, enabled `when` the condition on `source` holds (or fails);
  /// then asks source for its state.
  TDepMemo(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar, TMatch match,
           TEnabled when, PView source);
  /// The followed source, or nil.
  TReadOnly<PView, TDepMemo> Source;
  /// The condition's argument (its low 16 bits).
  TReadOnly<std::int32_t, TDepMemo> Match;
  /// When it is enabled.
  TReadOnly<TEnabled, TDepMemo> When;
  /// The condition's last outcome.
  bool Active;

  /// By State: the memo's colours, or its text in the disabled colour.
  PPalette GetPalette() const override;
  /// The memo's handling, then the link.
  void HandleEvent(TEvent& event) override;
  /// Asks the source again.
  void Inserted() override;

 private:
  TLinkWatch SourceWatch{Source.Ref()};
};

// ---- Companions ----------------------------------------------------------
// A companion passes every announcement on to its Link first and then
// redraws from the link's new state. While the link is disabled it is inert.
// A nil Link counts as a link that is never disabled, and nothing is passed
// on to it; a link that leaves the tree (cmViewRemoved) becomes nil.
//
// Link is the framework's field (TLabel's, THistory's) and stays writable.
// The label takes any view as its link, as the framework's label does (it
// only focuses it); the history icon takes an input line, since it copies a
// chosen entry into it and records its text. A link changed afterwards can
// close a cycle; the label's guard below ends it.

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
  TCompanionWatch<TView> LinkWatch{Link};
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

 private:
  TCompanionWatch<TInputLine> LinkWatch{Link};
};

}  // namespace tv
