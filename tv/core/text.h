// SPDX-License-Identifier: MIT
// Helpers for texts whose tildes mark a highlighted run.
#pragma once

#include <string_view>

namespace tv {

// Length without the tildes.
int CStrLen(std::string_view s);
// The hot letter (upper case): the first character after the first tilde, or 0.
char HotKey(std::string_view s);
// The capital of a letter (ASCII and the code page's umlauts), else c.
char UpCase(char c);

}  // namespace tv
