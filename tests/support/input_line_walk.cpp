// SPDX-License-Identifier: MIT
#include "tests/support/input_line_walk.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tv/controls/input_line.h"
#include "tv/core/events.h"
#include "tv/term/unicode.h"

namespace tvtest {
namespace {

using namespace tv;

// What the steps type and paste: letters, blanks, accents alone and
// precomposed, wide characters, emoji with modifiers and joiners, regional
// indicators, Hangul jamo, a prepended mark, a zero-width space, and what
// must never enter the text (controls, invalid UTF-8, a C1 control). The
// last two are longer than any key of old carried.
const std::string kFamily =
    "\U0001F468\U0001F3FD\u200D\U0001F469\U0001F3FD\u200D\U0001F467\U0001F3FD\u200D"
    "\U0001F466\U0001F3FD";
const std::string kStack =
    "a\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030A\u030B\u030C\u030D\u030E"
    "\u030F\u0310\u0311\u0312\u0313\u0314\u0315\u0316\u0317\u0318\u0319";
const std::string kPieces[] = {
    "a",      "Z",          " ",          "\u00e9",     "e",          "\u0301",
    "\u0308", "\u6771",     "\u4eac",     "\u3000",     "\U0001F44D", "\U0001F3FD",
    "\u200D", "\U0001F468", "\U0001F469", "\U0001F1E9", "\U0001F1EA", "\u1100",
    "\u1161", "\u11A8",     "\u0600",     "\u200B",     "\t",         "\n",
    "\x01",   "\xe6\x9d",   "\x7f",       "\xc2\x9b",   kFamily,      kStack,
};
constexpr std::size_t kPieceCount = std::size(kPieces);

// The bytes that choose the steps; zeros once they run out.
struct TBytes {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t At = 0;
  std::uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  bool Done() const { return At >= Size; }
};

std::string Piece(TBytes& in) { return kPieces[in.Byte() % kPieceCount]; }

// Text of count pieces.
std::string Pieces(TBytes& in, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Piece(in);
  return text;
}

std::string Shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

bool Control(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

// A key that types text, as the decoder gives it: ASCII with its code.
TEvent TypedKey(const std::string& text, TPaste paste) {
  TEvent e;
  const auto b = static_cast<std::uint8_t>(text[0]);
  e.SetKey(text.size() == 1 && b >= 0x20 && b < 0x7F ? b : 0);
  e.Text.Assign(text);
  e.Paste = paste;
  return e;
}

class TWalk {
 public:
  explicit TWalk(TBytes& in) : In(in) { Make(); }

  // One step; false when the line went wrong (Fault says how).
  bool Step() {
    const std::uint8_t op = In.Byte();
    switch (op % 16) {
      case 0:
      case 1:
      case 2: {
        // Mostly one piece; sometimes several at once, as a read can bring.
        std::string text = Piece(In);
        if (op & 0x80) text += Piece(In);
        Log("type '" + Shown(text) + "'");
        TEvent e = TypedKey(text, TPaste::None);
        if (op & 0x40) e.KeyShift = kbShift;
        Send(e);
        break;
      }
      case 3: {
        const int count = 1 + In.Byte() % 12;
        std::string all;
        for (int i = 0; i < count; ++i) {
          const std::string text = Piece(In);
          all += text;
          TEvent e = TypedKey(text, i == 0 ? TPaste::First : TPaste::More);
          Line->HandleEvent(e);
        }
        Log("paste '" + Shown(all) + "'");
        break;
      }
      case 4:
      case 5:
      case 6: {
        static const std::uint16_t kMoves[] = {kbLeft, kbRight,    kbHome,
                                               kbEnd,  kbCtrlLeft, kbCtrlRight};
        const std::uint16_t code = kMoves[(op >> 4) % std::size(kMoves)];
        const bool shift = (op & 0x80) != 0;
        Log(std::string(shift ? "shift " : "") + "move " + std::to_string(code >> 8));
        Key(code, shift ? kbShift : 0);
        break;
      }
      case 7:
        Log("back");
        Key(kbBack);
        break;
      case 8:
        Log("del");
        Key(kbDel);
        break;
      case 9:
        Log((op & 0x80) ? "ctrl-y" : "ins");
        Key((op & 0x80) ? kbCtrlY : kbIns);
        break;
      case 10:
      case 11: {
        // Anywhere on the line, the margins and beyond them included.
        const int x = In.Byte() % (Line->Size.X + 6) - 3;
        const bool twice = (op & 0xE0) == 0xE0;
        Log(std::string(twice ? "double click " : "click ") + std::to_string(x));
        TEvent e;
        e.What = evMouseDown;
        e.Where = {x, 0};
        e.Buttons = mbLeftButton;
        e.Double = twice;
        Line->HandleEvent(e);
        break;
      }
      case 12: {
        const std::string text = Pieces(In, In.Byte() % 48);
        Log("set text '" + Shown(text) + "'");
        Line->SetText(text);
        break;
      }
      case 13: {
        // A record as a program fills it: any bytes, a NUL or none.
        std::vector<char> rec(Line->DataSize(), '\0');
        const std::size_t n = std::min<std::size_t>(In.Byte(), rec.size());
        for (std::size_t i = 0; i < n; ++i) rec[i] = static_cast<char>(In.Byte());
        Log("set data '" + Shown(std::string_view(rec.data(), n)) + "'");
        Line->SetData(rec.data());
        break;
      }
      case 14: {
        // Data written directly, as the classic programs do, then drawn or
        // given a key that the line leaves to others: either takes it up.
        TInputLine scratch(TRect(0, 0, 10, 1), Line->MaxLen);
        scratch.SetText(Pieces(In, In.Byte() % 24));
        Log(std::string((op & 0x80) ? "draw" : "F1") + " after writing data '" +
            Shown(scratch.Data) + "'");
        std::strcpy(Line->Data, scratch.Data);
        if (op & 0x80)
          Line->Draw();
        else
          Key(kbF1);
        break;
      }
      default:
        if (op & 0x80) {
          Log("refocus");
          Line->SetState(sfSelected, false);
          Line->SetState(sfSelected, true);
        } else {
          const std::string text = Line->Data;
          Make();
          Log("new line " + std::to_string(Line->Size.X) + " wide, " +
              std::to_string(Line->MaxLen) + " bytes");
          Line->SetText(text);
        }
        break;
    }
    Fault = InputLineFault(*Line);
    return Fault.empty();
  }

  std::string Report() const { return Fault + "\nafter:\n" + Steps; }

 private:
  void Make() {
    const int width = In.Byte() % 24;
    const std::uint8_t len = In.Byte();
    // Mostly short lines, that fill and refuse; some long ones.
    const int maxLen = (len & 0x80) ? 64 + len * 4 : len % 48;
    Line = std::make_unique<TInputLine>(TRect(0, 0, width, 1), maxLen);
    Line->SetState(sfSelected, true);
    Line->SetState(sfFocused, true);
  }
  void Key(std::uint16_t code, std::uint8_t shift = 0) {
    TEvent e;
    e.SetKey(code, shift);
    Send(e);
  }
  void Send(TEvent& e) { Line->HandleEvent(e); }
  void Log(const std::string& step) {
    // The last steps tell enough; a long walk's first ones are dropped.
    Steps += "  " + step + "\n";
    if (Steps.size() > 4000) Steps.erase(0, Steps.find('\n', Steps.size() - 3000) + 1);
  }

  TBytes& In;
  std::unique_ptr<TInputLine> Line;
  std::string Steps;
  std::string Fault;
};

}  // namespace

std::string InputLineFault(TInputLine& line) {
  const std::size_t len = strnlen(line.Data, static_cast<std::size_t>(line.MaxLen) + 1);
  if (len > static_cast<std::size_t>(line.MaxLen)) return "no NUL within MaxLen bytes";
  const std::string_view text(line.Data, len);
  const std::string state = "Data '" + Shown(text) + "' CurPos " + std::to_string(line.CurPos) +
                            " FirstPos " + std::to_string(line.FirstPos) + " SelStart " +
                            std::to_string(line.SelStart) + " SelEnd " +
                            std::to_string(line.SelEnd) + ": ";
  if (!term::IsValidUtf8(text)) return state + "Data is not UTF-8";
  for (std::size_t i = 0; i < text.size();) {
    const term::TUtf8Char c = term::DecodeUtf8(text, i);
    if (Control(c.Cp)) return state + "a control character in Data";
    i += c.Len;
  }
  std::set<int> bounds{0};
  for (std::size_t i = 0; i < text.size();) {
    i = term::NextCluster(text, i);
    bounds.insert(static_cast<int>(i));
  }
  const struct {
    const char* Name;
    int Pos;
  } positions[] = {{"CurPos", line.CurPos},
                   {"FirstPos", line.FirstPos},
                   {"SelStart", line.SelStart},
                   {"SelEnd", line.SelEnd}};
  for (const auto& p : positions)
    if (!bounds.count(p.Pos)) return state + p.Name + " is not on a cluster boundary";
  if (line.SelStart > line.SelEnd) return state + "the selection ends before it starts";
  if (line.FirstPos > line.CurPos) return state + "the cursor is left of the text shown";
  const int last = std::max(line.Size.X - 2, 0) - 1;
  const auto columns = [&](int from, int to) {
    return term::TextWidth(
        text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
  };
  if (last >= 0 && line.FirstPos < line.CurPos && columns(line.FirstPos, line.CurPos) > last)
    return state + "the cursor is right of the text shown";
  if (line.FirstPos > 0) {
    const int prev = *std::prev(bounds.find(line.FirstPos));
    if (columns(prev, static_cast<int>(len)) <= last)
      return state + "text hidden on the left while there is room for it";
  }
  line.Draw();
  if (line.Cursor.X < 0 || line.Cursor.X > std::max(line.Size.X - 1, 0))
    return state + "the caret is drawn off the line";
  return "";
}

std::string WalkInputLine(const std::uint8_t* bytes, std::size_t size) {
  TBytes in{bytes, size};
  TWalk walk(in);
  while (!in.Done())
    if (!walk.Step()) return walk.Report();
  return "";
}

}  // namespace tvtest
