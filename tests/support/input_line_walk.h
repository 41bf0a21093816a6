// SPDX-License-Identifier: MIT
// A walk of edits through one input line, chosen by a string of bytes: keys,
// clicks, selections, pastes, texts set from outside, at scrolled positions
// and in mixed widths, with the line's invariant checked after each step.
// The randomized test and the fuzz target both drive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {
class TInputLine;
}

namespace tvtest {

// What is wrong with the line now, or empty: Data is NUL-terminated valid
// UTF-8 of at most MaxLen bytes without controls, CurPos, FirstPos,
// SelStart and SelEnd lie on its cluster boundaries in order, the cursor is
// in view, and a draw puts the caret on the line.
std::string InputLineFault(tv::TInputLine& line);

// Runs the walk the bytes choose; the first fault, with the steps that led
// to it, or empty.
std::string WalkInputLine(const std::uint8_t* bytes, std::size_t size);

}  // namespace tvtest
