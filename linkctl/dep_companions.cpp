// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

namespace {

// Constant, as the dependent controls' palettes are: a pointer handed out
// keeps its entries.
const TPalette DepLabelEnabled{7, 8, 9, 9};
const TPalette DepLabelDisabled{7, 8, 7, 8};

// A nil link is taken as one that is never disabled.
bool Disabled(const TView* link) { return link != nullptr && link->GetState(sfDisabled); }

bool IsLinkStateEvent(const TEvent& event) {
  return event.What == evBroadcast && event.Command == cmLinkState;
}

}  // namespace

TDepLabel::TDepLabel(const TRect& bounds, std::string_view text, PView link)
    : TLabel(bounds, text, link) {
  EventMask |= evBroadcast;
}

PPalette TDepLabel::GetPalette() const {
  // Disabled link: the hot letter takes the colour of the text around it.
  return Disabled(Link) ? &DepLabelDisabled : &DepLabelEnabled;
}

void TDepLabel::HandleEvent(TEvent& event) {
  // Before anything looks at the link: it may be freed next.
  ForgetRemoved(event, Link);
  LinkWatch.Follow();
  // The label sees nothing while its link is disabled: no click or hot key
  // can focus it, and Light keeps its last value.
  if (!Disabled(Link)) TLabel::HandleEvent(event);
  if (!IsLinkStateEvent(event)) return;
  // The link first, whatever the source: the dialog may not have reached
  // it yet, and the label is to show the link's new state. A fresh event,
  // so nothing the link does to it touches the dialog's delivery. Not again
  // while passing one on: a link that is the label's own dialog, or that
  // leads back to the label, would hand it straight back, without end.
  // The link's answer may destroy the label (or the source, whose record
  // is then gone): nothing of either is touched afterwards.
  const TLinkInfo* info = LinkState(event);
  if (!Forwarding && info != nullptr) {
    const TFlagGuard guard(*this, Forwarding);
    SendLinkState(Link, *info);
    if (!guard.Alive()) return;
  }
  Draw();
}

void TDepHistory::Draw() {
  // Three blanks in the colour of the icon's sides: the icon vanishes.
  if (Disabled(Link))
    WriteStr(0, 0, "   ", 2);
  else
    THistory::Draw();
}

void TDepHistory::HandleEvent(TEvent& event) {
  ForgetRemoved(event, Link);
  LinkWatch.Follow();
  // While the line is disabled no list opens and nothing is recorded.
  if (!Disabled(Link)) THistory::HandleEvent(event);
  if (!IsLinkStateEvent(event)) return;
  // The very record of the dialog's delivery: the line must leave it
  // uncleared, as the dependent input line does. Its answer may destroy
  // the icon.
  if (Link != nullptr) {
    const TViewWatch self(this);
    Link->HandleEvent(event);
    if (self.View() == nullptr) return;
  }
  Draw();
}

}  // namespace tv
