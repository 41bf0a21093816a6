// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

namespace {

// Gives the governed items the state the outcome calls for: a positive mask
// enables them while the condition holds, a negative one disables them.
// SetButtonState also settles ofSelectable; it draws nothing.
void ApplyItems(TCluster& cluster, std::int32_t itemMask, bool active) {
  cluster.SetButtonState(LinkItems(itemMask), active ? itemMask > 0 : itemMask < 0);
}

// The two clusters share every step; only their bases differ. The classes
// store their link fields themselves, which only they may write.
template <class TDep>
void StartFollowing(TDep& self) {
  self.EventMask |= evBroadcast;
  self.Active = self.Match > 0;
  // Every item starts enabled, so only a negative mask with Active true or
  // a positive one with Active false changes anything here.
  ApplyItems(self, self.ItemMask, self.Active);
  AskLinkSource(self.Source, &self);
}

// On a change of the outcome: the governed items take their new state.
template <class TDep>
void SwitchItems(TDep& self) {
  ApplyItems(self, self.ItemMask, self.Active);
  // Redrawn even with mask 0, where no item changed.
  self.Draw();
}

}  // namespace

TDepCheckBoxes::TDepCheckBoxes(const TRect& bounds, PSItem strings, std::int32_t match,
                               std::int32_t itemMask, PView source)
    : TCheckBoxes(bounds, strings) {
  Source = source;
  ItemMask = itemMask;
  Match = match;
  SourceWatch.Update();
  StartFollowing(*this);
}

TDepCheckBoxes::TDepCheckBoxes(const TRect& bounds, PSItem strings, TMatch match, TItems items,
                               TEnabled when, PView source)
    : TDepCheckBoxes(bounds, strings, match.Value(), LinkItemMask(items, when), source) {}

// The link never clears the event, so the other followers still get it.
void TDepCheckBoxes::HandleEvent(TEvent& event) {
  TCheckBoxes::HandleEvent(event);
  if (FollowLinkSource(event, Source.Ref(), Match, Active)) SwitchItems(*this);
}

void TDepCheckBoxes::Inserted() { AskLinkSource(Source, this); }

TDepRadioButtons::TDepRadioButtons(const TRect& bounds, PSItem strings, std::int32_t match,
                                   std::int32_t itemMask, PView source)
    : TRadioButtons(bounds, strings) {
  Source = source;
  ItemMask = itemMask;
  Match = match;
  SourceWatch.Update();
  StartFollowing(*this);
}

TDepRadioButtons::TDepRadioButtons(const TRect& bounds, PSItem strings, TMatch match, TItems items,
                                   TEnabled when, PView source)
    : TDepRadioButtons(bounds, strings, match.Value(), LinkItemMask(items, when), source) {}

void TDepRadioButtons::HandleEvent(TEvent& event) {
  TRadioButtons::HandleEvent(event);
  if (FollowLinkSource(event, Source.Ref(), Match, Active)) SwitchItems(*this);
}

// Asked again so that a transfer into the dialog catches up with a source
// whose announcements cannot reach these buttons.
void TDepRadioButtons::SetData(void* rec) {
  TRadioButtons::SetData(rec);
  AskLinkSource(Source, this);
}

void TDepRadioButtons::Inserted() { AskLinkSource(Source, this); }

}  // namespace tv
