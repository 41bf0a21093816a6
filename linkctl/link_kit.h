// SPDX-License-Identifier: MIT
// The gate over a list of sources and the links over the list box and the
// memo. Part of linkctl.h, which includes it; either header gives both.
#pragma once

#include <initializer_list>
#include <vector>

#include "linkctl/linkctl.h"
#include "tv/controls/list_box.h"
#include "tv/controls/memo.h"

namespace tv {

// ---- Gate over a list ----------------------------------------------------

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

}  // namespace tv
