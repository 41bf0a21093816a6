// SPDX-License-Identifier: MIT
#include "tv/term/input_decoder.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <iterator>

#include "tv/term/input_decoder_internal.h"
#include "tv/term/keys.h"
#include "tv/term/unicode.h"

namespace tv::term {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Keys that terminals send as sequences, before modifiers are applied.
enum class TSpecial : std::uint8_t {
  None,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  ShiftTab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12
};
using enum TSpecial;

struct TMods {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
};

// The largest modifier parameter a terminal sends; beyond it is garbage.
constexpr int kMaxModifier = 16;

// xterm's modifier parameter: 1 + a bit set of shift 1, alt 2, ctrl 4,
// meta 8 (taken as alt, which is what the user holds on most keyboards).
TMods ModsFromParam(int param) {
  TMods m;
  if (param < 2 || param > kMaxModifier) return m;
  const int bits = param - 1;
  m.Shift = (bits & 1) != 0;
  m.Alt = (bits & 2) != 0 || (bits & 8) != 0;
  m.Ctrl = (bits & 4) != 0;
  return m;
}

std::uint8_t ShiftBits(const TMods& m) {
  return static_cast<std::uint8_t>((m.Shift ? kbShift : 0) | (m.Ctrl ? kbCtrlShift : 0) |
                                   (m.Alt ? kbAltShift : 0));
}

// Plain, Shift and Ctrl codes of the keys up to ShiftTab, by TSpecial.
struct TCodes {
  std::uint16_t Plain, Shifted, Ctrl;
};
constexpr TCodes kCodes[] = {
    {kbNoKey, kbNoKey, kbNoKey},     {kbUp, kbUp, kbUp},
    {kbDown, kbDown, kbDown},        {kbLeft, kbLeft, kbCtrlLeft},
    {kbRight, kbRight, kbCtrlRight}, {kbHome, kbHome, kbCtrlHome},
    {kbEnd, kbEnd, kbCtrlEnd},       {kbPgUp, kbPgUp, kbCtrlPgUp},
    {kbPgDn, kbPgDn, kbCtrlPgDn},    {kbIns, kbShiftIns, kbCtrlIns},
    {kbDel, kbShiftDel, kbCtrlDel},  {kbShiftTab, kbShiftTab, kbShiftTab},
};

// The classic code of a special key with modifiers. Where the classic
// keyboard has a combined code it is used (Alt-F3, Ctrl-Left...); otherwise
// the plain code, and the shift bits tell the rest. Alt wins over Ctrl over
// Shift, as on the classic keyboard.
std::uint16_t SpecialCode(TSpecial key, const TMods& m) {
  if (key >= F1) {
    // Scan codes of F1 (and F11) plain, with Shift, Ctrl and Alt.
    const bool high = key >= F11;
    const int n = static_cast<int>(key) - static_cast<int>(high ? F11 : F1);
    const int scan = m.Alt     ? (high ? 0x8B : 0x68)
                     : m.Ctrl  ? (high ? 0x89 : 0x5E)
                     : m.Shift ? (high ? 0x87 : 0x54)
                               : (high ? 0x85 : 0x3B);
    return static_cast<std::uint16_t>((scan + n) << 8);
  }
  const TCodes& c = kCodes[static_cast<int>(key)];
  return m.Ctrl ? c.Ctrl : m.Shift ? c.Shifted : c.Plain;
}

// The key of a final byte shared by CSI and SS3 forms.
TSpecial LetterKey(char final) {
  static constexpr char kFinals[] = "ABCDHFPQRSZ";
  static constexpr TSpecial kKeys[] = {Up, Down, Right, Left, Home, End, F1, F2, F3, F4, ShiftTab};
  for (int i = 0; kFinals[i] != '\0'; ++i)
    if (kFinals[i] == final) return kKeys[i];
  return None;
}

// CSI n ~ (vt220, xterm, linux console, rxvt), by n. From 25 on they are
// Shift-F3 .. Shift-F10 on rxvt and the linux console.
TSpecial TildeKey(int n, bool& shift) {
  static constexpr TSpecial kKeys[] = {
      None, Home, Ins, Del, End,  PgUp, PgDn, Home, End, None, None, F1, F2,   F3, F4, F5, None, F6,
      F7,   F8,   F9,  F10, None, F11,  F12,  F3,   F4,  None, F5,   F6, None, F7, F8, F9, F10};
  if (n < 0 || n >= static_cast<int>(std::size(kKeys))) return None;
  shift = n >= 25;
  return kKeys[n];
}

}  // namespace

std::uint32_t TInputDecoder::EscDelayFrom(const char* value) {
  if (value == nullptr || *value == '\0') return EscDelayMs;
  std::uint32_t ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return EscDelayMs;
    // Saturates, so that a long run of digits is large, not wrapped.
    ms = std::min<std::uint32_t>(ms * 10 + static_cast<std::uint32_t>(*p - '0'), MaxEscDelayMs + 1);
  }
  return std::min(ms, MaxEscDelayMs);
}

void TInputDecoder::SetEscDelay(std::uint32_t ms) { Delay = std::min(ms, MaxEscDelayMs); }

void TInputDecoder::SetSuspendByte(int byte) {
  SuspendByte = byte >= 0 && byte < 0x80 && byte != kEsc ? byte : -1;
}

void TInputDecoder::Feed(const char* bytes, std::size_t n, std::uint32_t nowMs) {
  if (n == 0) return;
  // A partial sequence whose time ran out is ended first, so that its bytes
  // do not join the new ones (a late Esc must not turn "x" into Alt-X).
  Expire(nowMs);
  Now = nowMs;
  LastByteMs = nowMs;
  Buf.append(bytes, n);
  Decode(false);
}

// The suspend byte is queued in its place as an input of no kind, which
// nothing else makes.
bool TInputDecoder::Next(TInput& out) {
  if (Out.empty() || Out.front().What == TInput::Kind::None) return false;
  out = Out.front();
  Out.pop_front();
  return true;
}

bool TInputDecoder::TakeSuspend() {
  if (Out.empty() || Out.front().What != TInput::Kind::None) return false;
  Out.pop_front();
  return true;
}

int TInputDecoder::TimeoutMs(std::uint32_t nowMs) const {
  std::uint32_t wait;
  if (Pasting)
    wait = PasteIdleMs;
  else if (!Buf.empty() || Skipping != TSkip::None)
    wait = Delay;
  else
    return -1;
  const auto elapsed = static_cast<std::int32_t>(nowMs - LastByteMs);
  if (elapsed < 0) return static_cast<int>(wait);
  return elapsed >= static_cast<std::int32_t>(wait) ? 0 : static_cast<int>(wait) - elapsed;
}

std::optional<int> TInputDecoder::WaitMs(std::uint32_t nowMs, std::uint32_t startMs, int timeoutMs,
                                         bool waited) const {
  int wait = -1;
  if (timeoutMs >= 0) {
    const std::uint32_t spent = nowMs - startMs;
    if (waited && spent >= static_cast<std::uint32_t>(timeoutMs)) return std::nullopt;
    wait = spent >= static_cast<std::uint32_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(spent);
  }
  const int pending = TimeoutMs(nowMs);
  if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;
  return wait;
}

void TInputDecoder::Expire(std::uint32_t nowMs) {
  if (TimeoutMs(nowMs) != 0) return;
  // What expires is stamped with the time its bytes came.
  Now = LastByteMs;
  Decode(true);
  Pasting = false;
  Skipping = TSkip::None;
}

void TInputDecoder::Decode(bool final) {
  std::size_t at = 0;
  while (at < Buf.size()) {
    const std::size_t used = DecodeOne(at, final);
    if (used == 0) break;
    at += used;
  }
  Buf.erase(0, at);
}

std::size_t TInputDecoder::DecodeOne(std::size_t at, bool final) {
  const auto b = static_cast<std::uint8_t>(Buf[at]);
  if (Skipping != TSkip::None) {
    // The grammar of DecodeCsi and DecodeSs3, so that a read boundary inside
    // an overlong sequence changes nothing.
    const TSkip phase = Skipping;
    Skipping = TSkip::None;
    if (phase == TSkip::Ss3Digits) {
      if (b >= '0' && b <= '9') {
        Skipping = phase;
        return 1;
      }
      if (b >= 0x40 && b <= 0x7E) return 1;
    } else {
      if (phase == TSkip::CsiParams && b >= 0x30 && b <= 0x3F) {
        Skipping = phase;
        return 1;
      }
      if (b >= 0x20 && b <= 0x2F && b != '$') {
        Skipping = TSkip::CsiIntermediates;
        return 1;
      }
      if ((b >= 0x40 && b <= 0x7E) || b == '$') return 1;
    }
    // Not part of the sequence: it ends it, and is decoded as itself.
  }
  if (Pasting) return DecodePaste(at, final);
  if (b == SuspendByte) {
    TInput suspend;
    suspend.TimeMs = Now;
    Out.push_back(suspend);
    return 1;
  }
  if (b == kEsc) return DecodeEsc(at, final);
  if (b < 0x20 || b == 0x7F) return DecodeControl(b, false);
  if (b < 0x80) {
    // A combining character after it joins it in one key.
    if (at + 1 < Buf.size() && static_cast<std::uint8_t>(Buf[at + 1]) >= 0x80) {
      const std::size_t end = ClusterAt(at);
      if (end > at + 1) {
        PushText(std::string_view(Buf).substr(at, end - at), 0);
        return end - at;
      }
    }
    PushChar(b, 0);
    return 1;
  }
  return DecodeHigh(at, final, false);
}

std::size_t TInputDecoder::DecodeControl(std::uint8_t b, bool alt) {
  const std::uint8_t altBit = alt ? kbAltShift : 0;
  if (b == 0x09) {
    PushKey(kbTab, altBit);
  } else if (b == 0x0A || b == 0x0D) {
    PushKey(kbEnter, altBit);
  } else if (b == 0x08 || b == 0x7F) {
    PushKey(kbBack, altBit);
  } else if (b == kEsc) {
    PushKey(kbEsc, altBit);
  } else if (b >= 0x01 && b <= 0x1A) {
    PushKey(GetCtrlCode(static_cast<char>('A' + b - 1)), kbCtrlShift | altBit);
  }
  // NUL and Ctrl with \ ] ^ _ have no classic code.
  return 1;
}

std::size_t TInputDecoder::DecodeEsc(std::size_t at, bool final) {
  if (at + 1 >= Buf.size()) {
    if (!final) return 0;
    PushKey(kbEsc, 0);
    return 1;
  }
  const auto c = static_cast<std::uint8_t>(Buf[at + 1]);
  if (c == '[') return DecodeCsi(at, final, false);
  if (c == 'O') return DecodeSs3(at, final, false);
  if (c == kEsc) {
    // ESC before a sequence is the Alt form of that key (ESC ESC O R is Alt-F3).
    if (at + 2 >= Buf.size()) {
      if (!final) return 0;
      PushKey(kbEsc, 0);
      return 1;
    }
    const auto d = static_cast<std::uint8_t>(Buf[at + 2]);
    if (d != '[' && d != 'O') {
      PushKey(kbEsc, 0);
      return 1;
    }
    const std::size_t before = Out.size();
    const std::size_t used =
        d == '[' ? DecodeCsi(at + 1, final, true) : DecodeSs3(at + 1, final, true);
    if (used == 0) return 0;
    // Mouse reports carry their own modifiers and a paste has none: the Esc
    // was pressed on its own just before (and so for what is swallowed).
    const bool key = Out.size() > before && Out[before].What == TInput::Kind::Key;
    if (!key) {
      PushKey(kbEsc, 0);
      std::rotate(Out.begin() + static_cast<std::ptrdiff_t>(before), Out.end() - 1, Out.end());
    }
    return used + 1;
  }
  // ESC and one key: that key with Alt.
  if (c < 0x20 || c == 0x7F) return DecodeControl(c, true) + 1;
  if (c < 0x80) {
    // A letter with accents is typed whole with Alt, as one beyond ASCII
    // is, rather than as an Alt code and the accents on their own.
    if (at + 2 < Buf.size() && static_cast<std::uint8_t>(Buf[at + 2]) >= 0x80) {
      const std::size_t end = ClusterAt(at + 1);
      if (end > at + 2) {
        PushText(std::string_view(Buf).substr(at + 1, end - at - 1), kbAltShift);
        return end - at;
      }
    }
    PushChar(c, kbAltShift);
    return 2;
  }
  const std::size_t used = DecodeHigh(at + 1, final, true);
  return used == 0 ? 0 : used + 1;
}

std::size_t TInputDecoder::DecodeCsi(std::size_t at, bool final, bool alt) {
  const std::size_t size = Buf.size();
  const std::size_t start = at + 2;
  if (start >= size) {
    if (!final) return 0;
    PushChar('[', kbAltShift);
    return 2;
  }
  const auto first = static_cast<std::uint8_t>(Buf[start]);
  if (first < 0x20 || first > 0x7E) {
    // Nothing of a sequence follows: it was Alt-[.
    PushChar('[', kbAltShift);
    return 2;
  }
  if (first == '[') {
    // Linux console F1..F5: ESC [ [ A..E.
    if (start + 1 >= size) return final ? 3 : 0;
    const char c = Buf[start + 1];
    if (c >= 'A' && c <= 'E') {
      TMods m;
      m.Alt = alt;
      const auto key = static_cast<TSpecial>(static_cast<int>(F1) + (c - 'A'));
      PushKey(SpecialCode(key, m), ShiftBits(m));
      return 4;
    }
    const auto u = static_cast<std::uint8_t>(c);
    return u >= 0x20 && u <= 0x7E ? 4 : 3;
  }
  if (first == 'M') return DecodeX10(at, final);

  // Parameter bytes, then intermediate bytes, then the final byte. rxvt uses
  // '$' as a final byte (Shift), so it is taken as one.
  std::size_t j = start;
  while (j < size && Buf[j] >= 0x30 && Buf[j] <= 0x3F) ++j;
  const std::size_t paramsEnd = j;
  while (j < size && Buf[j] >= 0x20 && Buf[j] <= 0x2F && Buf[j] != '$') ++j;
  if (j >= size) {
    if (j - at > MaxSequence) {
      Skipping = paramsEnd == j ? TSkip::CsiParams : TSkip::CsiIntermediates;
      return j - at;
    }
    return final ? j - at : 0;
  }
  const auto fin = static_cast<std::uint8_t>(Buf[j]);
  if (!(fin >= 0x40 && fin <= 0x7E) && fin != '$') {
    // A control or a high byte inside: drop what came and resume there.
    return j - at;
  }
  const std::size_t used = j + 1 - at;
  // Overlong: dropped, as it is when its final byte comes in a later read.
  if (j - at > MaxSequence) return used;
  if (paramsEnd != j) return used;  // intermediates: not a key
  const std::string params = Buf.substr(start, paramsEnd - start);
  if (!params.empty() && params[0] == '<') {
    if (fin == 'M' || fin == 'm') SgrMouse(params, static_cast<char>(fin));
    return used;
  }
  if (!params.empty() && (params[0] == '=' || params[0] == '>' || params[0] == '?'))
    return used;  // replies and private forms, never keys
  CsiKey(params, static_cast<char>(fin), alt);
  return used;
}

void TInputDecoder::CsiKey(const std::string& params, char final, bool alt) {
  const TParams p = TParams::Parse(params, 0);
  if (p.Extra) return;
  if (final == 'M') {
    // urxvt mouse: CSI b;x;y M, the button code offset by 32; button code 3
    // is a release, as in the X10 form. Its second parameter is a column.
    if (p.Count == 3) {
      const int code = p.Get(0, 0) - 32;
      Mouse(code, p.Get(1, 1), p.Get(2, 1), code >= 0 && (code & (64 | 3)) == 3);
    }
    return;
  }
  if (p.Get(1, 1) > kMaxModifier) return;
  TMods m = ModsFromParam(p.Get(1, 1));
  m.Alt = m.Alt || alt;
  TSpecial key = None;
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      const int n = p.Get(0, 0);
      if (n == 200) {
        Pasting = true;
        NextPaste = TPaste::First;
        return;
      }
      bool shift = false;
      key = TildeKey(n, shift);
      // rxvt marks modifiers by the final byte instead of a parameter.
      if (final == '$' || final == '@') shift = true;
      if (final == '^' || final == '@') m.Ctrl = true;
      m.Shift = m.Shift || shift;
      break;
    }
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt: Shift with an arrow.
      key = LetterKey(static_cast<char>(final - 'a' + 'A'));
      m.Shift = true;
      break;
    default:
      key = LetterKey(final);
      break;
  }
  if (key == None) return;
  if (key == ShiftTab) m.Shift = true;
  PushKey(SpecialCode(key, m), ShiftBits(m));
}

std::size_t TInputDecoder::DecodeSs3(std::size_t at, bool final, bool alt) {
  const std::size_t size = Buf.size();
  const std::size_t start = at + 2;
  if (start >= size) {
    if (!final) return 0;
    PushChar('O', kbAltShift);
    return 2;
  }
  // Old xterms put a modifier digit in front of the final byte (ESC O 5 P).
  std::size_t j = start;
  int modifier = 0;
  while (j < size && Buf[j] >= '0' && Buf[j] <= '9') {
    modifier = std::min(modifier * 10 + (Buf[j] - '0'), 1000);
    ++j;
  }
  if (j >= size) {
    if (j - at > MaxSequence) {
      Skipping = TSkip::Ss3Digits;
      return j - at;
    }
    return final ? j - at : 0;
  }
  const auto fin = static_cast<std::uint8_t>(Buf[j]);
  if (j - at > MaxSequence && fin >= 0x40 && fin <= 0x7E) return j + 1 - at;  // overlong: dropped
  if (fin < 0x40 || fin > 0x7E) {
    if (j == start) {
      // ESC O and then no sequence: it was Alt-O.
      PushChar('O', kbAltShift);
      return 2;
    }
    return j - at;
  }
  if (modifier <= kMaxModifier) Ss3Key(modifier, static_cast<char>(fin), alt);
  return j + 1 - at;
}

void TInputDecoder::Ss3Key(int modifier, char final, bool alt) {
  TMods m = ModsFromParam(modifier);
  m.Alt = m.Alt || alt;
  // The keypad in application mode.
  static constexpr char kKeypad[] = "*+,-./0123456789";
  if (final >= 'j' && final <= 'y') {
    PushChar(static_cast<std::uint8_t>(kKeypad[final - 'j']), ShiftBits(m));
    return;
  }
  if (final == 'X') {
    PushChar('=', ShiftBits(m));
    return;
  }
  if (final == 'M') {
    PushKey(kbEnter, ShiftBits(m));
    return;
  }
  TSpecial key;
  if (final >= 'a' && final <= 'd') {
    // rxvt: Ctrl with an arrow.
    key = LetterKey(static_cast<char>(final - 'a' + 'A'));
    m.Ctrl = true;
  } else {
    key = LetterKey(final);
  }
  if (key == None) return;
  if (key == ShiftTab) m.Shift = true;
  PushKey(SpecialCode(key, m), ShiftBits(m));
}

std::size_t TInputDecoder::ClusterAt(std::size_t at) const {
  // The cluster's rules may join bytes that are no UTF-8 (a prepended
  // character takes whatever follows): the text ends before them.
  const std::size_t end = NextCluster(std::string_view(Buf), at);
  std::size_t i = at;
  while (i < end) {
    const TUtf8Char c = term::DecodeUtf8(Buf, i);
    if (!c.Valid || c.Len == 0) break;
    i += c.Len;
  }
  return std::min(i, end);
}

std::size_t TInputDecoder::DecodeUtf8(std::size_t at, bool final, bool alt) {
  const auto lead = static_cast<std::uint8_t>(Buf[at]);
  const std::size_t len = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
  if (len == 0) return 1;  // a stray continuation byte or no lead byte at all
  if (at + len > Buf.size()) {
    // Cut off so far: the rest may come, unless a byte that came already
    // is no continuation (then the lead goes, and decoding resumes there).
    for (std::size_t k = at + 1; k < Buf.size(); ++k)
      if ((static_cast<std::uint8_t>(Buf[k]) & 0xC0) != 0x80) return 1;
    return final ? Buf.size() - at : 0;
  }
  const TUtf8Char c = term::DecodeUtf8(Buf, at);
  if (!c.Valid) return 1;
  if (c.Cp < 0xA0) return c.Len;  // a C1 control, never typed text
  const std::size_t end = std::max(ClusterAt(at), at + c.Len);
  PushText(std::string_view(Buf).substr(at, end - at), alt ? kbAltShift : 0);
  return end - at;
}

std::size_t TInputDecoder::DecodeLocale(std::size_t at, bool final, bool alt) {
  // One character of the locale's set, as UTF-8; bytes that are none there
  // may still be UTF-8 from a terminal that sends it whatever the locale.
  std::mbstate_t state{};
  wchar_t wc = 0;
  const std::size_t n = std::mbrtowc(&wc, Buf.data() + at, Buf.size() - at, &state);
  if (n == static_cast<std::size_t>(-2)) return final ? Buf.size() - at : 0;
  if (n == static_cast<std::size_t>(-1) || n == 0) return DecodeUtf8(at, final, alt);
  const auto cp = static_cast<char32_t>(wc);
  if (cp < 0xA0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return n;
  char utf8[4];
  PushText(std::string_view(utf8, static_cast<std::size_t>(EncodeUtf8(cp, utf8))),
           alt ? kbAltShift : 0);
  return n;
}

std::size_t TInputDecoder::DecodePaste(std::size_t at, bool final) {
  static constexpr char kEnd[] = "\x1b[201~";
  static constexpr std::size_t kEndLen = sizeof(kEnd) - 1;
  const auto b = static_cast<std::uint8_t>(Buf[at]);
  if (b == kEsc) {
    const std::size_t n = std::min(kEndLen, Buf.size() - at);
    if (Buf.compare(at, n, kEnd, n) != 0) return 1;  // a stray Esc in a paste is dropped
    if (n == kEndLen) {
      Pasting = false;
      return n;
    }
    return final ? n : 0;
  }
  // Pasted text is text only: no Enter, Tab or Esc may act on the dialog.
  // Tabs and line breaks are kept as text, a CR LF as one break.
  if (b == '\t') {
    PushText("\t", 0);
    return 1;
  }
  if (b == '\r' || b == '\n') {
    if (b == '\r' && at + 1 >= Buf.size() && !final) return 0;
    PushText("\n", 0);
    return b == '\r' && at + 1 < Buf.size() && Buf[at + 1] == '\n' ? 2 : 1;
  }
  if (b < 0x20 || b == 0x7F) return 1;
  if (b < 0x80) {
    const std::size_t end = std::max(ClusterAt(at), at + 1);
    PushText(std::string_view(Buf).substr(at, end - at), 0);
    return end - at;
  }
  return DecodeHigh(at, final, false);
}

void TInputDecoder::PushKey(std::uint16_t keyCode, std::uint8_t shift) {
  TInput in;
  in.What = TInput::Kind::Key;
  in.KeyCode = keyCode;
  in.CharCode = static_cast<std::uint8_t>(keyCode & 0xFF);
  in.Shift = shift;
  in.TimeMs = Now;
  Out.push_back(in);
}

void TInputDecoder::PushChar(std::uint8_t ch, std::uint8_t shift) {
  if ((shift & kbAltShift) != 0) {
    // Alt with a letter or digit is the classic Alt code, without a character.
    const std::uint16_t code = GetAltCode(static_cast<char>(ch));
    if (code != 0) {
      const bool upper = ch >= 'A' && ch <= 'Z';
      PushKey(code, static_cast<std::uint8_t>(shift | (upper ? kbShift : 0)));
      return;
    }
  }
  const char c = static_cast<char>(ch);
  PushText(std::string_view(&c, 1), shift);
}

void TInputDecoder::PushText(std::string_view text, std::uint8_t shift) {
  // A cluster cut in two keys would leave its first piece refused where it
  // does not fit and the rest glued to the character before: it comes whole
  // or not at all.
  if (text.empty() || text.size() > TKeyText::Capacity) return;
  TInput in;
  in.What = TInput::Kind::Key;
  const auto b = static_cast<std::uint8_t>(text[0]);
  // One ASCII character has its classic code; the rest none.
  in.KeyCode = text.size() == 1 && b >= 0x20 && b < 0x7F ? b : 0;
  in.CharCode = static_cast<std::uint8_t>(in.KeyCode);
  in.Shift = shift;
  in.Text.Assign(text);
  if (Pasting) {
    in.Paste = NextPaste;
    NextPaste = TPaste::More;
  }
  in.TimeMs = Now;
  Out.push_back(in);
}

}  // namespace tv::term
