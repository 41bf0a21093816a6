// SPDX-License-Identifier: MIT
// Helpers shared by the menu views; not part of the framework's interface.
#pragma once

#include "tv/app/menu.h"

namespace tv::menu_internal {

// A separator line has no name.
inline bool IsSeparator(const TMenuItem* p) { return p->Name.empty(); }
// Not a separator, not marked disabled, and its command (if any) enabled.
bool ItemEnabled(const TMenuItem* p);
// The first item that is not a separator, or null.
PMenuItem FirstSelectable(PMenu menu);

}  // namespace tv::menu_internal
