// SPDX-License-Identifier: MIT
// Helpers for texts whose tildes mark a highlighted run.
#pragma once

#include <string_view>

#include "tv/core/events.h"

namespace tv {

// The columns the text takes without its tildes.
int CStrLen(std::string_view s);
// The hot letter: the grapheme cluster after the first tilde, or empty.
std::string_view HotKey(std::string_view s);
// True when the key names the hot letter hot, case folded: Alt with the
// letter, or (with plain) the letter alone.
bool HotKeyHit(std::string_view hot, const TEvent& event, bool plain);
// Alt with a letter: its Alt code (Alt-X), or Alt and a letter typed that
// has none (Alt-Ä).
bool AltLetter(const TEvent& event);
// The letter a key event names: the one of its Alt code (kbAltX: "X", kept
// in buf), or else the text it types ("ä", also with Alt).
std::string_view KeyLetter(const TEvent& event, char (&buf)[1]);

}  // namespace tv
