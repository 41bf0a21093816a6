// SPDX-License-Identifier: MIT
// What the form held, written for the script that asked: JSON, lines for
// the shell's eval, or NUL-separated assignments.
#pragma once

#include <string>
#include <vector>

#include "linkform/form.h"

namespace linkform {

// The ways of writing the result.
enum class TOutput { Json, Shell, Env };

// The result in the given way. JSON: one object, a field's value by its
// name (check boxes: a list of the items ticked), a disabled field as
// {"value": ..., "disabled": true}; bytes that are no UTF-8 become U+FFFD.
// Shell: name='value' lines, check boxes' items one a line, and
// LINKFORM_DISABLED naming the disabled fields. Env: the same assignments,
// unquoted, each ended by NUL.
std::string Write(const std::vector<TValue>& values, TOutput how);

// s in single quotes, as sh reads it back byte for byte.
std::string ShellQuote(const std::string& s);

}  // namespace linkform
