// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "tv/core/view.h"

namespace tv {

namespace {

// Clips the cells [from, to) to the row; false when none is left.
bool Clip(int& from, int& to) {
  from = std::max(from, 0);
  to = std::min(to, TDrawBuffer::MaxWidth);
  return from < to;
}

TCell MakeCell(std::uint8_t ch, std::uint8_t attr) {
  TCell cell;
  cell.Ch = ch;
  cell.Attr = attr;
  return cell;
}

}  // namespace

TDrawBuffer::TDrawBuffer(const TDrawBuffer& other) : Made(other.Made) {
  std::copy_n(other.Data(), Made, Data());
}

TDrawBuffer& TDrawBuffer::operator=(const TDrawBuffer& other) {
  if (this != &other) {
    std::copy_n(other.Data(), other.Made, Data());
    Made = other.Made;
  }
  return *this;
}

void TDrawBuffer::Blank(int end) const {
  std::fill(Data() + Made, Data() + end, TCell{});
  Made = end;
}

void TDrawBuffer::Written(int from, int to) {
  if (from > Made) Blank(from);
  Made = std::max(Made, to);
}

TCell* TDrawBuffer::Reach(int end) {
  if (end > Made) Blank(end);
  return Data();
}

void TDrawBuffer::MoveChar(int indent, char c, std::uint8_t attr, int count) {
  int from = indent, to = indent + count;
  if (!Clip(from, to)) return;
  const auto ch = static_cast<std::uint8_t>(c);
  if (c != 0 && attr != 0) {
    std::fill(Data() + from, Data() + to, MakeCell(ch, attr));
    Written(from, to);
    return;
  }
  TCell* cells = Reach(to);
  for (int i = from; i < to; ++i) {
    if (c != 0) cells[i].Ch = ch;
    if (attr != 0) cells[i].Attr = attr;
  }
}

void TDrawBuffer::MoveStr(int indent, std::string_view str, std::uint8_t attr) {
  MoveBuf(indent, str.data(), attr, static_cast<int>(str.size()));
}

void TDrawBuffer::MoveCStr(int indent, std::string_view str, TAttrPair attrs) {
  const auto low = static_cast<std::uint8_t>(attrs & 0xFF);
  const auto high = static_cast<std::uint8_t>(attrs >> 8);
  TCell* cells = Data();
  bool highlight = false;
  int i = indent;
  for (char c : str) {
    if (c == '~') {
      highlight = !highlight;
      continue;
    }
    if (i >= 0 && i < MaxWidth)
      cells[i] = MakeCell(static_cast<std::uint8_t>(c), highlight ? high : low);
    ++i;
  }
  int from = indent, to = i;
  if (Clip(from, to)) Written(from, to);
}

void TDrawBuffer::MoveBuf(int indent, const void* source, std::uint8_t attr, int count) {
  int from = indent, to = indent + count;
  if (!Clip(from, to)) return;
  const auto* src = static_cast<const std::uint8_t*>(source) + (from - indent);
  if (attr != 0) {
    TCell* cells = Data();
    for (int i = from; i < to; ++i) cells[i] = MakeCell(*src++, attr);
    Written(from, to);
    return;
  }
  TCell* cells = Reach(to);
  for (int i = from; i < to; ++i) cells[i].Ch = *src++;
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (indent >= 0 && indent < MaxWidth) Reach(indent + 1)[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, char c) {
  if (indent >= 0 && indent < MaxWidth) Reach(indent + 1)[indent].Ch = static_cast<std::uint8_t>(c);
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
