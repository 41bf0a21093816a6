// SPDX-License-Identifier: MIT
#include "linkctl/link_internal.h"

namespace tv {

// One descriptor per source class; only their addresses matter.
const TLinkTag TLinkCheckBoxes::Tag{"TLinkCheckBoxes"};
const TLinkTag TLinkRadioButtons::Tag{"TLinkRadioButtons"};
const TLinkTag TLinkInputLine::Tag{"TLinkInputLine"};
const TLinkTag TLinkGate::Tag{"TLinkGate"};

void EvaluateLink(const TLinkInfo& info, std::uint16_t match, bool& outcome) {
  // Zero extension: a match of 0xFFFF is item 65535, never -1.
  const std::int32_t m = static_cast<std::int32_t>(static_cast<std::uint32_t>(match));
  // The tag was set by the source class's own constructor, so the source is
  // at least of that class and the downcasts are sound.
  if (info.Kind == &TLinkCheckBoxes::Tag) {
    outcome = (static_cast<const TLinkCheckBoxes*>(info.Source)->Value & m) != 0;
  } else if (info.Kind == &TLinkRadioButtons::Tag) {
    outcome = static_cast<const TLinkRadioButtons*>(info.Source)->Value == m;
  } else if (info.Kind == &TLinkInputLine::Tag) {
    // A text of blanks is not empty.
    outcome = static_cast<const TLinkInputLine*>(info.Source)->Data[0] != '\0';
  } else if (info.Kind == &TLinkGate::Tag) {
    outcome = static_cast<const TLinkGate*>(info.Source)->Result;
  }
}

}  // namespace tv
