// SPDX-License-Identifier: MIT
// How texts become cells, on any row of cells: TDrawBuffer's operations, and
// the views' WriteStr and WriteChar on rows they set up only as far as used.
#pragma once

#include <cstdint>
#include <string_view>

#include "tv/term/cell.h"

namespace tv::cells_internal {

using term::TCell;

// Cells [indent, indent + count) of data[0, size), each c; attr 0 keeps
// the attributes (and with c == 0 the characters).
void Fill(TCell* data, int size, int indent, char32_t c, std::uint8_t attr, int count);
// Columns [begin, begin + width) of str from data[indent]; keepAttr leaves
// the attributes. Every cell from indent up to the columns returned is
// written.
int Text(TCell* data, int size, int indent, std::string_view str, std::uint8_t attr,
         bool keepAttr, int width, int begin);

}  // namespace tv::cells_internal
