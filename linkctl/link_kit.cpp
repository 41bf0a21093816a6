// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"
#include "tv/controls/scroll_bar.h"

namespace tv {

namespace {

// Zero extension, as for the radio buttons: a match is never negative.
bool ListBoxHolds(const TView& source, std::uint16_t match) {
  const int entry = static_cast<const TLinkListBox&>(source).FocusedEntry();
  if (entry < 0) return false;
  if ((match & TMatch::EntrySetBit) == 0) return entry == static_cast<int>(match);
  // A set names entries 0 to 14 only; a focus beyond them is in none.
  return entry < 15 && (match & (1u << entry)) != 0;
}

// Blanks and line breaks are text; the match takes no part.
bool MemoHolds(const TView& source, std::uint16_t) {
  return !static_cast<const TLinkMemo&>(source).Text().Empty();
}

// A disabled list or memo: everything in the disabled colour of the dialog,
// the list's divider as it was.
const TPalette DepListEnabled{26, 26, 27, 28, 29};
const TPalette DepListDisabled{31, 31, 31, 31, 29};
const TPalette DepMemoEnabled{26, 27};
const TPalette DepMemoDisabled{31, 31};

bool Disables(bool active, TEnabled when) {
  return active ? when == TEnabled::WhileFails : when == TEnabled::WhileHolds;
}

// The control and its scroll bars together: a bar left enabled would still
// scroll a disabled list or memo by its clicks, which reach the control as
// the bar's broadcasts. SetState draws nothing for sfDisabled.
void Switch(TView& control, PScrollBar h, PScrollBar v, bool disabled) {
  control.SetState(sfDisabled, disabled);
  for (PScrollBar bar : {h, v})
    if (bar != nullptr) bar->SetState(sfDisabled, disabled);
}

}  // namespace

const TLinkTag TLinkListBox::Tag{"TLinkListBox", ListBoxHolds};
const TLinkTag TLinkMemo::Tag{"TLinkMemo", MemoHolds};

TLinkListBox::TLinkListBox(const TRect& bounds, int numCols, PScrollBar vScrollBar,
                           PScrollBar hScrollBar)
    : TListBox(bounds, numCols, vScrollBar, hScrollBar) {
  Info.Kind = &Tag;
  Info.Source = this;
  LastFocused = FocusedEntry();
}

// Recorded before it is announced: a follower may destroy the source in its
// answer, and nothing of it is touched after that.
void TLinkListBox::AnnounceNow() {
  LastFocused = FocusedEntry();
  AnnounceLink(*this, Info);
}

void TLinkListBox::NewList(std::vector<std::string> items) {
  {
    // Its scroll bars speak inside; the news is told once, below.
    const TFlagGuard guard(*this, Settling);
    TListBox::NewList(std::move(items));
  }
  AnnounceNow();
}

void TLinkListBox::NewList(const std::vector<std::string>* items) {
  {
    // Its scroll bars speak inside; the news is told once, below.
    const TFlagGuard guard(*this, Settling);
    TListBox::NewList(items);
  }
  AnnounceNow();
}

void TLinkListBox::ListChanged() {
  {
    // Its scroll bars speak inside; the news is told once, below.
    const TFlagGuard guard(*this, Settling);
    TListBox::ListChanged();
  }
  AnnounceNow();
}

// A key, a typed letter, a click or the scroll bar's broadcast moves the
// focus inside the list box's handling; the move is announced at the end of
// that very event.
void TLinkListBox::HandleEvent(TEvent& event) {
  TListBox::HandleEvent(event);
  FinishSourceEvent(*this, Info, event, !Settling && FocusedEntry() != LastFocused,
                    [this] { LastFocused = FocusedEntry(); });
}

// Announced even when nothing changed: a transfer may bring another list.
void TLinkListBox::SetData(void* rec) {
  {
    // Its scroll bars speak inside; the news is told once, below.
    const TFlagGuard guard(*this, Settling);
    TListBox::SetData(rec);
  }
  AnnounceNow();
}

void TLinkListBox::Inserted() { AnnounceNow(); }

TLinkMemo::TLinkMemo(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar)
    : TMemo(bounds, hScrollBar, vScrollBar) {
  Info.Kind = &Tag;
  Info.Source = this;
  LastEmpty = Text().Empty();
}

void TLinkMemo::AnnounceNow() {
  LastEmpty = Text().Empty();
  AnnounceLink(*this, Info);
}

void TLinkMemo::SetText(std::string_view text) {
  {
    // Its scroll bars speak inside; the news is told once, below.
    const TFlagGuard guard(*this, Settling);
    TMemo::SetText(text);
  }
  AnnounceNow();
}

// Only emptiness is followed, so typing into a filled memo costs its
// followers nothing.
void TLinkMemo::HandleEvent(TEvent& event) {
  TMemo::HandleEvent(event);
  FinishSourceEvent(*this, Info, event, !Settling && Text().Empty() != LastEmpty,
                    [this] { LastEmpty = Text().Empty(); });
}

void TLinkMemo::SetData(void* rec) {
  {
    // Its scroll bars speak inside; the news is told once, below.
    const TFlagGuard guard(*this, Settling);
    TMemo::SetData(rec);
  }
  AnnounceNow();
}

void TLinkMemo::Inserted() { AnnounceNow(); }

TDepListBox::TDepListBox(const TRect& bounds, int numCols, PScrollBar vScrollBar, TMatch match,
                         TEnabled when, PView source)
    : TListBox(bounds, numCols, vScrollBar) {
  Source = source;
  Match = match.Value();
  When = when;
  SourceWatch.Update();
  // The plain control hears broadcasts for its scroll bars already; kept
  // explicit, since without them no announcement would arrive.
  EventMask |= evBroadcast;
  Active = Match > 0;
  Switch(*this, HScrollBar, VScrollBar, Disables(Active, When));
  // Last: the reply runs HandleEvent on this fully set up control.
  AskLinkSource(Source, this);
}

PPalette TDepListBox::GetPalette() const {
  return GetState(sfDisabled) ? &DepListDisabled : &DepListEnabled;
}

void TDepListBox::HandleEvent(TEvent& event) {
  TListBox::HandleEvent(event);
  if (!FollowLinkSource(event, Source.Ref(), Match, Active)) return;
  Switch(*this, HScrollBar, VScrollBar, Disables(Active, When));
  DrawView();
}

void TDepListBox::Inserted() { AskLinkSource(Source, this); }

TDepMemo::TDepMemo(const TRect& bounds, PScrollBar hScrollBar, PScrollBar vScrollBar, TMatch match,
                   TEnabled when, PView source)
    : TMemo(bounds, hScrollBar, vScrollBar) {
  Source = source;
  Match = match.Value();
  When = when;
  SourceWatch.Update();
  // The plain control hears broadcasts for its scroll bars already; kept
  // explicit, since without them no announcement would arrive.
  EventMask |= evBroadcast;
  Active = Match > 0;
  Switch(*this, HScrollBar, VScrollBar, Disables(Active, When));
  // Last: the reply runs HandleEvent on this fully set up control.
  AskLinkSource(Source, this);
}

PPalette TDepMemo::GetPalette() const {
  return GetState(sfDisabled) ? &DepMemoDisabled : &DepMemoEnabled;
}

void TDepMemo::HandleEvent(TEvent& event) {
  TMemo::HandleEvent(event);
  if (!FollowLinkSource(event, Source.Ref(), Match, Active)) return;
  Switch(*this, HScrollBar, VScrollBar, Disables(Active, When));
  DrawView();
}

void TDepMemo::Inserted() { AskLinkSource(Source, this); }

}  // namespace tv
