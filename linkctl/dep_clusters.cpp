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

// The two clusters share every step; only their bases differ.
template <class TDep>
void SetUpDependent(TDep& self, std::int32_t match, std::int32_t itemMask, PView source) {
  self.EventMask |= evBroadcast;
  self.Source = source;
  self.ItemMask = itemMask;
  self.Match = match;
  self.Active = match > 0;
  // Every item starts enabled, so only a negative mask with Active true or
  // a positive one with Active false changes anything here.
  ApplyItems(self, itemMask, self.Active);
  AskLinkSource(source, &self);
}

template <class TDep>
void FollowSource(TDep& self, const TEvent& event) {
  ForgetRemoved(event, self.Source);
  const TLinkInfo* info = LinkStateFrom(event, self.Source);
  if (info == nullptr) return;
  const bool was = self.Active;
  EvaluateLink(*info, LinkMatch(self.Match), self.Active);
  if (self.Active == was) return;
  ApplyItems(self, self.ItemMask, self.Active);
  // Redrawn even with mask 0, where no item changed.
  self.Draw();
}

}  // namespace

TDepCheckBoxes::TDepCheckBoxes(const TRect& bounds, PSItem strings, std::int32_t match,
                               std::int32_t itemMask, PView source)
    : TCheckBoxes(bounds, strings) {
  SetUpDependent(*this, match, itemMask, source);
}

// The link never clears the event, so the other followers still get it.
void TDepCheckBoxes::HandleEvent(TEvent& event) {
  TCheckBoxes::HandleEvent(event);
  FollowSource(*this, event);
}

TDepRadioButtons::TDepRadioButtons(const TRect& bounds, PSItem strings, std::int32_t match,
                                   std::int32_t itemMask, PView source)
    : TRadioButtons(bounds, strings) {
  SetUpDependent(*this, match, itemMask, source);
}

void TDepRadioButtons::HandleEvent(TEvent& event) {
  TRadioButtons::HandleEvent(event);
  FollowSource(*this, event);
}

// Asked again so that a transfer into the dialog catches up with a source
// whose announcements cannot reach these buttons.
void TDepRadioButtons::SetData(void* rec) {
  TRadioButtons::SetData(rec);
  AskLinkSource(Source, this);
}

}  // namespace tv
