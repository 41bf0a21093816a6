// SPDX-License-Identifier: MIT
#include <cstring>

#include "tv/core/view.h"

namespace tv {

namespace {
bool InRange(int i) { return i >= 0 && i < TDrawBuffer::MaxWidth; }
}  // namespace

void TDrawBuffer::MoveChar(int indent, char c, std::uint8_t attr, int count) {
  for (int i = indent; i < indent + count; ++i) {
    if (!InRange(i)) continue;
    if (c != 0) Data[i].Ch = static_cast<std::uint8_t>(c);
    if (attr != 0) Data[i].Attr = attr;
  }
}

void TDrawBuffer::MoveStr(int indent, std::string_view str, std::uint8_t attr) {
  for (std::size_t k = 0; k < str.size(); ++k) {
    const int i = indent + static_cast<int>(k);
    if (!InRange(i)) continue;
    Data[i].Ch = static_cast<std::uint8_t>(str[k]);
    if (attr != 0) Data[i].Attr = attr;
  }
}

void TDrawBuffer::MoveCStr(int indent, std::string_view str, TAttrPair attrs) {
  bool high = false;
  int i = indent;
  for (char c : str) {
    if (c == '~') {
      high = !high;
      continue;
    }
    if (InRange(i)) {
      Data[i].Ch = static_cast<std::uint8_t>(c);
      Data[i].Attr = static_cast<std::uint8_t>(high ? attrs >> 8 : attrs & 0xFF);
    }
    ++i;
  }
}

void TDrawBuffer::MoveBuf(int indent, const void* source, std::uint8_t attr, int count) {
  const auto* src = static_cast<const std::uint8_t*>(source);
  for (int k = 0; k < count; ++k) {
    const int i = indent + k;
    if (!InRange(i)) continue;
    Data[i].Ch = src[k];
    if (attr != 0) Data[i].Attr = attr;
  }
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (InRange(indent)) Data[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, char c) {
  if (InRange(indent)) Data[indent].Ch = static_cast<std::uint8_t>(c);
}

// The command set.

TCommandSet::TCommandSet() { std::memset(Bits, 0xFF, sizeof Bits); }

bool TCommandSet::Has(std::uint16_t cmd) const {
  return cmd > 255 || (Bits[cmd >> 5] >> (cmd & 31)) & 1u;
}

void TCommandSet::EnableCmd(std::uint16_t cmd) {
  if (cmd <= 255) Bits[cmd >> 5] |= 1u << (cmd & 31);
}

void TCommandSet::DisableCmd(std::uint16_t cmd) {
  if (cmd <= 255) Bits[cmd >> 5] &= ~(1u << (cmd & 31));
}

void TCommandSet::Clear() { std::memset(Bits, 0, sizeof Bits); }

}  // namespace tv
