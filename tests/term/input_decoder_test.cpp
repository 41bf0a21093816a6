// SPDX-License-Identifier: MIT
#include "tv/term/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tv/term/keys.h"
#include "tv/term/printable.h"
#include "tv/term/unicode.h"

namespace {

using tv::term::TInput;
using tv::term::TInputDecoder;
using namespace tv;

constexpr std::uint32_t kT0 = 1000;

// One line per input, so a failure shows the whole sequence decoded.
std::string Describe(const TInput& in) {
  char line[96];
  switch (in.What) {
    case TInput::Kind::Key: {
      std::snprintf(line, sizeof line, "key %04X shift %02X", in.KeyCode, in.Shift);
      std::string out = line;
      if (!in.Text.Empty()) out += " text '" + tv::term::Printable(in.Text.View()) + "'";
      if (in.Paste != TPaste::None) out += in.Paste == TPaste::First ? " pasted first" : " pasted";
      if (in.CharCode != (in.KeyCode & 0xFF)) out += " BAD CHARCODE";
      return out;
    }
    case TInput::Kind::MouseDown:
    case TInput::Kind::MouseUp:
    case TInput::Kind::MouseMove: {
      const char* kind = in.What == TInput::Kind::MouseDown ? "down"
                         : in.What == TInput::Kind::MouseUp ? "up"
                                                            : "move";
      std::snprintf(line, sizeof line, "%s %d,%d held %X button %X shift %02X", kind, in.X, in.Y,
                    in.Buttons, in.Button, in.Shift);
      return line;
    }
    case TInput::Kind::MouseWheel:
      std::snprintf(line, sizeof line, "wheel %d,%d way %X held %X shift %02X", in.X, in.Y,
                    in.Button, in.Buttons, in.Shift);
      return line;
    default:
      return "other";
  }
}

std::string Describe(const std::vector<TInput>& ins) {
  std::string out;
  for (const TInput& in : ins) out += Describe(in) + "\n";
  return out;
}

// A key as the decoder gives it: a printable ASCII character also types
// itself.
std::string Key(std::uint16_t code, std::uint8_t shift = 0, TPaste paste = TPaste::None) {
  TInput in;
  in.What = TInput::Kind::Key;
  in.KeyCode = code;
  in.CharCode = static_cast<std::uint8_t>(code & 0xFF);
  in.Shift = shift;
  in.Paste = paste;
  if (code >= 0x20 && code < 0x7F) {
    const char c = static_cast<char>(code);
    in.Text.Assign(std::string_view(&c, 1));
  }
  return Describe(in) + "\n";
}

// A character beyond ASCII (or a tab or line break of a paste): no key
// code, only its text.
std::string Char(const std::string& text, std::uint8_t shift = 0, TPaste paste = TPaste::None) {
  TInput in;
  in.What = TInput::Kind::Key;
  in.Shift = shift;
  in.Paste = paste;
  in.Text.Assign(text);
  return Describe(in) + "\n";
}

// Pasted text, the first piece of the paste or a later one.
std::string Pasted(const std::string& text, bool first = false) {
  const TPaste p = first ? TPaste::First : TPaste::More;
  return text.size() == 1 && text[0] >= 0x20 && text[0] < 0x7F
             ? Key(static_cast<std::uint8_t>(text[0]), 0, p)
             : Char(text, 0, p);
}

std::string Mouse(TInput::Kind kind, int x, int y, std::uint8_t held, std::uint8_t button,
                  std::uint8_t shift = 0) {
  TInput in;
  in.What = kind;
  in.X = x;
  in.Y = y;
  in.Buttons = held;
  in.Button = button;
  in.Shift = shift;
  return Describe(in) + "\n";
}

std::vector<TInput> Drain(TInputDecoder& d) {
  std::vector<TInput> out;
  TInput in;
  while (d.Next(in)) out.push_back(in);
  return out;
}

// Feeds the pieces a few milliseconds apart (well inside the Esc delay),
// then lets every pending timeout run out.
std::vector<TInput> Decode(const std::vector<std::string>& pieces) {
  TInputDecoder d;
  std::uint32_t t = kT0;
  std::vector<TInput> out;
  for (const std::string& p : pieces) {
    d.Feed(p.data(), p.size(), t);
    for (const TInput& in : Drain(d)) out.push_back(in);
    t += 5;
  }
  d.Expire(t + TInputDecoder::PasteIdleMs);
  for (const TInput& in : Drain(d)) out.push_back(in);
  return out;
}

std::string DecodeText(const std::string& bytes) { return Describe(Decode({bytes})); }

struct TCase {
  std::string Bytes;
  std::string Expected;
};

// Mouse reports and a paste, for the tests that cut sequences apart.
std::vector<TCase> MouseAndPasteCases() {
  return {
      {"\x1b[<0;10;5M", Mouse(TInput::Kind::MouseDown, 9, 4, mbLeftButton, mbLeftButton)},
      {"\x1b[<2;1;1M\x1b[<2;1;1m",
       Mouse(TInput::Kind::MouseDown, 0, 0, mbRightButton, mbRightButton) +
           Mouse(TInput::Kind::MouseUp, 0, 0, 0, mbRightButton)},
      {std::string("\x1b[M") + char(32 + 1) + char(32 + 3) + char(32 + 7),
       Mouse(TInput::Kind::MouseDown, 2, 6, mbMiddleButton, mbMiddleButton)},
      {"\x1b[200~a\xc3\xbc\r\x1b[201~b", Pasted("a", true) + Pasted("ü") + Pasted("\n") + Key('b')},
      {"\x1b\x1b[<0;5;3M",
       Key(kbEsc) + Mouse(TInput::Kind::MouseDown, 4, 2, mbLeftButton, mbLeftButton)},
  };
}

std::vector<TCase> KeyCases() {
  const std::uint8_t s = kbShift, c = kbCtrlShift, a = kbAltShift;
  return {
      // Plain characters and control bytes.
      {"a", Key('a')},
      {"Z", Key('Z')},
      {" ", Key(' ')},
      {"~", Key('~')},
      {"\t", Key(kbTab)},
      {"\r", Key(kbEnter)},
      {"\n", Key(kbEnter)},
      {"\x7f", Key(kbBack)},
      {"\x08", Key(kbBack)},
      {"\x01", Key(kbCtrlA, c)},
      {"\x11", Key(kbCtrlQ, c)},
      {"\x1a", Key(kbCtrlZ, c)},
      {std::string(1, '\0'), ""},
      {"\xc3\xbc", Char("ü")},
      {"\xc3\x89", Char("É")},
      {"\xe2\x96\x91", Char("░")},
      {"\xc2\xa0", Char("\u00a0")},  // no-break space
      // Alt as an Esc prefix.
      {"\x1bx", Key(kbAltX, a)},
      {"\x1bX", Key(kbAltX, a | s)},
      {"\x1b\x31", Key(kbAlt1, a)},
      {"\x1b\x30", Key(kbAlt0, a)},
      {"\x1b ", Key(kbAltSpace, a)},
      {"\x1b-", Key(kbAltMinus, a)},
      {"\x1b.", Key('.', a)},
      {"\x1b\r", Key(kbEnter, a)},
      {"\x1b\x7f", Key(kbBack, a)},
      {"\x1b\xc3\xbc", Char("ü", a)},
      // Cursor keys: CSI, SS3 (keypad transmit mode), with and without Alt.
      {"\x1b[A", Key(kbUp)},
      {"\x1b[B", Key(kbDown)},
      {"\x1b[C", Key(kbRight)},
      {"\x1b[D", Key(kbLeft)},
      {"\x1bOA", Key(kbUp)},
      {"\x1bOB", Key(kbDown)},
      {"\x1bOC", Key(kbRight)},
      {"\x1bOD", Key(kbLeft)},
      {"\x1b\x1b[A", Key(kbUp, a)},
      // Home and End in all their spellings.
      {"\x1b[H", Key(kbHome)},
      {"\x1b[F", Key(kbEnd)},
      {"\x1b[1~", Key(kbHome)},
      {"\x1b[4~", Key(kbEnd)},
      {"\x1b[7~", Key(kbHome)},
      {"\x1b[8~", Key(kbEnd)},
      {"\x1bOH", Key(kbHome)},
      {"\x1bOF", Key(kbEnd)},
      {"\x1b[2~", Key(kbIns)},
      {"\x1b[3~", Key(kbDel)},
      {"\x1b[5~", Key(kbPgUp)},
      {"\x1b[6~", Key(kbPgDn)},
      // Function keys: SS3, vt220 numbers, linux console.
      {"\x1bOP", Key(kbF1)},
      {"\x1bOQ", Key(kbF2)},
      {"\x1bOR", Key(kbF3)},
      {"\x1bOS", Key(kbF4)},
      {"\x1b[11~", Key(kbF1)},
      {"\x1b[12~", Key(kbF2)},
      {"\x1b[13~", Key(kbF3)},
      {"\x1b[14~", Key(kbF4)},
      {"\x1b[15~", Key(kbF5)},
      {"\x1b[17~", Key(kbF6)},
      {"\x1b[18~", Key(kbF7)},
      {"\x1b[19~", Key(kbF8)},
      {"\x1b[20~", Key(kbF9)},
      {"\x1b[21~", Key(kbF10)},
      {"\x1b[23~", Key(kbF11)},
      {"\x1b[24~", Key(kbF12)},
      {"\x1b[[A", Key(kbF1)},
      {"\x1b[[C", Key(kbF3)},
      {"\x1b[[E", Key(kbF5)},
      {"\x1b[Z", Key(kbShiftTab, s)},
      // xterm modifier parameters.
      {"\x1b[1;2A", Key(kbUp, s)},
      {"\x1b[1;2D", Key(kbLeft, s)},
      {"\x1b[1;3B", Key(kbDown, a)},
      {"\x1b[1;5D", Key(kbCtrlLeft, c)},
      {"\x1b[1;5C", Key(kbCtrlRight, c)},
      {"\x1b[1;6C", Key(kbCtrlRight, s | c)},
      {"\x1b[1;9A", Key(kbUp, a)},  // meta taken as Alt
      {"\x1b[1;5H", Key(kbCtrlHome, c)},
      {"\x1b[1;5F", Key(kbCtrlEnd, c)},
      {"\x1b[1;2H", Key(kbHome, s)},
      {"\x1b[5;5~", Key(kbCtrlPgUp, c)},
      {"\x1b[6;5~", Key(kbCtrlPgDn, c)},
      {"\x1b[2;5~", Key(kbCtrlIns, c)},
      {"\x1b[2;2~", Key(kbShiftIns, s)},
      {"\x1b[3;5~", Key(kbCtrlDel, c)},
      {"\x1b[3;2~", Key(kbShiftDel, s)},
      {"\x1b[1;2P", Key(kbShiftF1, s)},
      {"\x1b[21;2~", Key(kbShiftF10, s)},
      {"\x1b[1;5P", Key(kbCtrlF1, c)},
      {"\x1b[15;5~", Key(kbCtrlF5, c)},
      {"\x1b[21;5~", Key(kbCtrlF10, c)},
      {"\x1b[1;3P", Key(kbAltF1, a)},
      {"\x1b[12;3~", Key(kbAltF2, a)},
      {"\x1b[21;3~", Key(kbAltF10, a)},
      {"\x1b[23;2~", Key(0x8700, s)},  // Shift-F11
      {"\x1b[24;3~", Key(0x8C00, a)},  // Alt-F12
      {"\x1bO5P", Key(kbCtrlF1, c)},
      // Alt-F3 closes windows: every form a terminal uses must give it.
      {"\x1b[13;3~", Key(kbAltF3, a)},
      {"\x1b[1;3R", Key(kbAltF3, a)},
      {"\x1b\x1bOR", Key(kbAltF3, a)},
      {"\x1b\x1b[13~", Key(kbAltF3, a)},
      {"\x1bO3R", Key(kbAltF3, a)},
      {"\x1b[1;4R", Key(kbAltF3, s | a)},
      // rxvt forms.
      {"\x1b[a", Key(kbUp, s)},
      {"\x1b[d", Key(kbLeft, s)},
      {"\x1bOd", Key(kbCtrlLeft, c)},
      {"\x1bOc", Key(kbCtrlRight, c)},
      {"\x1b[7^", Key(kbCtrlHome, c)},
      {"\x1b[8$", Key(kbEnd, s)},
      {"\x1b[3$", Key(kbShiftDel, s)},
      {"\x1b[11^", Key(kbCtrlF1, c)},
      {"\x1b[25~", Key(0x5600, s)},  // Shift-F3
      {"\x1b[34~", Key(kbShiftF10, s)},
      // The keypad in application mode.
      {"\x1bOM", Key(kbEnter)},
      {"\x1bOp", Key('0')},
      {"\x1bOy", Key('9')},
      {"\x1bOk", Key('+')},
      {"\x1bOX", Key('=')},
      {"\x1bOj", Key('*')},
      {"\x1bOm", Key('-')},
      {"\x1bOo", Key('/')},
      // A parameter left out or given as 0 takes its default.
      {"\x1b[0;5D", Key(kbCtrlLeft, c)},
      {"\x1b[;5D", Key(kbCtrlLeft, c)},
      {"\x1b[1;0A", Key(kbUp)},
      {"\x1b[5;0~", Key(kbPgUp)},
      {"\x1b[;2~", ""},
      {"\x1b[~", ""},
      // The largest modifier parameter, and one beyond it.
      {"\x1b[1;16A", Key(kbUp, s | c | a)},
      {"\x1b[1;17A", ""},
      {"\x1bO16A", Key(kbUp, s | c | a)},
      {"\x1bO17A", ""},
      // Sequences of exactly the longest length, and one byte longer.
      {"\x1b[" + std::string(TInputDecoder::MaxSequence - 5, '0') + "1;5D", Key(kbCtrlLeft, c)},
      {"\x1b[" + std::string(TInputDecoder::MaxSequence - 4, '0') + "1;5D", ""},
      {"\x1bO" + std::string(TInputDecoder::MaxSequence - 3, '0') + "5P", Key(kbCtrlF1, c)},
      {"\x1bO" + std::string(TInputDecoder::MaxSequence - 2, '0') + "5P", ""},
      // ESC O before what continues no sequence: Alt with O, then that.
      {"\x1bO ", Key(kbAltO, a | s) + Key(' ')},
      {"\x1bO\xc3\xbc", Key(kbAltO, a | s) + Char("ü")},
      {"\x1bO\r", Key(kbAltO, a | s) + Key(kbEnter)},
      // Esc before a byte that starts no character: neither types anything.
      {"\x1b\x80", ""},
      {"\x1b\xbf", ""},
  };
}

TEST(TInputDecoder, KeyFormsGiveClassicCodes) {
  for (const TCase& k : KeyCases()) {
    SCOPED_TRACE(testing::PrintToString(k.Bytes));
    EXPECT_EQ(DecodeText(k.Bytes), k.Expected);
  }
}

TEST(TInputDecoder, KeysInOneReadDecodeOneByOne) {
  std::string all, expected;
  for (const TCase& k : KeyCases()) {
    // Alone, a lone Esc prefix and the next case would merge.
    if (k.Bytes.empty() || k.Bytes[0] == '\0') continue;
    all += k.Bytes;
    expected += k.Expected;
  }
  EXPECT_EQ(DecodeText(all), expected);
}

TEST(TInputDecoder, SequencesCutAnywhereDecodeTheSame) {
  std::vector<TCase> cases = KeyCases();
  for (const TCase& m : MouseAndPasteCases()) cases.push_back(m);
  for (const TCase& k : cases) {
    for (std::size_t cut = 1; cut < k.Bytes.size(); ++cut) {
      SCOPED_TRACE(testing::PrintToString(k.Bytes) + " cut at " + std::to_string(cut));
      EXPECT_EQ(Describe(Decode({k.Bytes.substr(0, cut), k.Bytes.substr(cut)})), k.Expected);
    }
    std::vector<std::string> bytes;
    for (char b : k.Bytes) bytes.emplace_back(1, b);
    EXPECT_EQ(Describe(Decode(bytes)), k.Expected) << "byte by byte: " << k.Bytes;
  }
}

// A sequence is measured from its own start, not from that of the read: one
// cut off after more typing than the longest sequence still completes.
TEST(TInputDecoder, SequencesCutAfterLongTypingInTheSameReadDecodeTheSame) {
  const std::string typed(2 * TInputDecoder::MaxSequence, 'x');
  std::string typedKeys;
  for (std::size_t i = 0; i < typed.size(); ++i) typedKeys += Key('x');
  for (const TCase& k : KeyCases()) {
    for (std::size_t cut = 1; cut < k.Bytes.size(); ++cut) {
      SCOPED_TRACE(testing::PrintToString(k.Bytes) + " cut at " + std::to_string(cut));
      EXPECT_EQ(Describe(Decode({typed + k.Bytes.substr(0, cut), k.Bytes.substr(cut)})),
                typedKeys + k.Expected);
    }
  }
}

TEST(TInputDecoder, LoneEscWaitsForItsDelayOnly) {
  TInputDecoder d;
  EXPECT_EQ(d.TimeoutMs(kT0), -1);
  d.Feed("\x1b", 1, kT0);
  TInput in;
  EXPECT_FALSE(d.Next(in));
  EXPECT_EQ(d.TimeoutMs(kT0), 25);
  EXPECT_EQ(d.TimeoutMs(kT0 + 10), 15);
  d.Expire(kT0 + 24);
  EXPECT_FALSE(d.Next(in));
  d.Expire(kT0 + 25);
  EXPECT_EQ(Describe(Drain(d)), Key(kbEsc));
  EXPECT_EQ(d.TimeoutMs(kT0 + 25), -1);
}

TEST(TInputDecoder, EscThenKeyIsAltOnlyWithinTheDelay) {
  TInputDecoder d;
  d.Feed("\x1b", 1, kT0);
  d.Feed("x", 1, kT0 + 20);
  EXPECT_EQ(Describe(Drain(d)), Key(kbAltX, kbAltShift));

  // Too late for Alt: the Esc counts alone, even when Expire was not called.
  d.Feed("\x1b", 1, kT0 + 100);
  d.Feed("x", 1, kT0 + 130);
  EXPECT_EQ(Describe(Drain(d)), Key(kbEsc) + Key('x'));

  // Two Esc presses in one read.
  EXPECT_EQ(DecodeText("\x1b\x1b"), Key(kbEsc) + Key(kbEsc));
  // Esc and at once a click or a paste: there is no Alt-click, so the Esc
  // stays a key of its own, ahead of them.
  EXPECT_EQ(DecodeText("\x1b\x1b[<0;5;3M"),
            Key(kbEsc) + Mouse(TInput::Kind::MouseDown, 4, 2, mbLeftButton, mbLeftButton));
  EXPECT_EQ(DecodeText("\x1b\x1b[200~ab\x1b[201~"), Key(kbEsc) + Pasted("a", true) + Pasted("b"));
  EXPECT_EQ(DecodeText("\x1b\x1b[?1c"), Key(kbEsc));
  // An unfinished ESC [ or ESC O was Alt with that key.
  EXPECT_EQ(DecodeText("\x1b["), Key('[', kbAltShift));
  EXPECT_EQ(DecodeText("\x1bO"), Key(kbAltO, kbAltShift | kbShift));
}

TEST(TInputDecoder, AReaderWaitsWhatIsLeftOfItsTimeAndLessForAPendingEsc) {
  TInputDecoder idle, esc;
  esc.Feed("\x1b", 1, kT0);          // due at kT0 + 25
  constexpr std::optional<int> kUp;  // its time is up
  const struct {
    const TInputDecoder& Decoder;
    std::uint32_t Now, Start;
    int TimeoutMs;
    bool Waited;
    std::optional<int> Expected;
  } cases[] = {
      {idle, kT0 + 10, kT0, -1, true, -1},
      {esc, kT0 + 10, kT0, -1, true, 15},
      {idle, kT0 + 30, kT0, 100, false, 70},
      {idle, kT0 + 30, kT0, 100, true, 70},
      {esc, kT0 + 10, kT0, 100, true, 15},
      {esc, kT0 + 90, kT0 + 10, 200, true, 0},  // the Esc is due
      {esc, kT0 + 10, kT0, 5, true, kUp},
      // A timeout of 0, or one spent before the first wait, still looks once.
      {idle, kT0, kT0, 0, false, 0},
      {idle, kT0, kT0, 0, true, kUp},
      {idle, kT0 + 150, kT0, 100, false, 0},
      {idle, kT0 + 150, kT0, 100, true, kUp},
      // That look is at once, though an Esc waits for longer.
      {esc, kT0 + 10, kT0, 0, false, 0},
      {esc, kT0 + 10, kT0, 5, false, 0},
      // Across the clock's wrap.
      {idle, 0x10, 0xFFFFFFF0u, 100, true, 68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "now " << c.Now << " start " << c.Start << " timeout "
                                    << c.TimeoutMs << " waited " << c.Waited);
    EXPECT_EQ(c.Decoder.WaitMs(c.Now, c.Start, c.TimeoutMs, c.Waited), c.Expected);
  }
}

TEST(TInputDecoder, ConfiguredEscDelayHoldsAltAcrossASlowLink) {
  TInputDecoder d;
  d.SetEscDelay(400);
  EXPECT_EQ(d.EscDelay(), 400u);
  d.Feed("\x1b", 1, kT0);
  EXPECT_EQ(d.TimeoutMs(kT0), 400);
  // Far later than the default delay, still Alt-E.
  d.Expire(kT0 + 300);
  d.Feed("e", 1, kT0 + 300);
  EXPECT_EQ(Describe(Drain(d)), Key(kbAltE, kbAltShift));
  // A lone Esc waits the whole configured delay, then comes alone.
  d.Feed("\x1b", 1, kT0 + 1000);
  d.Expire(kT0 + 1399);
  TInput in;
  EXPECT_FALSE(d.Next(in));
  d.Expire(kT0 + 1400);
  EXPECT_EQ(Describe(Drain(d)), Key(kbEsc));
  // Zero: Esc at once, while a sequence read whole still decodes.
  d.SetEscDelay(0);
  d.Feed("\x1b", 1, kT0 + 2000);
  d.Expire(kT0 + 2000);
  d.Feed("\x1b[A", 3, kT0 + 2000);
  EXPECT_EQ(Describe(Drain(d)), Key(kbEsc) + Key(kbUp));
  d.SetEscDelay(999999);
  EXPECT_EQ(d.EscDelay(), TInputDecoder::MaxEscDelayMs);
}

TEST(TInputDecoder, EscDelayFromTheEnvironmentValue) {
  const std::uint32_t def = TInputDecoder::EscDelayMs, max = TInputDecoder::MaxEscDelayMs;
  const struct {
    const char* Value;
    std::uint32_t Ms;
  } cases[] = {
      {nullptr, def}, {"", def},      {"0", 0},       {"300", 300},
      {"0500", 500},  {"10000", max}, {"10001", max}, {"99999999999999999999", max},
      {"-5", def},    {"+5", def},    {" 300", def},  {"300 ", def},
      {"300ms", def}, {"1.5", def},   {"abc", def},   {"0x10", def},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TInputDecoder::EscDelayFrom(c.Value), c.Ms) << (c.Value ? c.Value : "(unset)");
}

TEST(TInputDecoder, InvalidUtf8IsDroppedWithoutLosingTheNextKey) {
  const std::vector<std::string> bad = {
      "\xc3",              // lead byte, then ASCII
      "\x80",              // stray continuation byte
      "\xbf\xbf",          // two of them
      "\xc0\xaf",          // overlong '/'
      "\xe0\x80\xaf",      // overlong, three bytes
      "\xed\xa0\x80",      // surrogate
      "\xf4\x90\x80\x80",  // beyond U+10FFFF
      "\xf8\x88\x80\x80",  // five-byte form
      "\xff",
      "\xe2\x96",      // cut short
      "\xf0\x9f\x98",  // cut short, four bytes
  };
  for (const std::string& b : bad) {
    SCOPED_TRACE(testing::PrintToString(b));
    EXPECT_EQ(DecodeText(b + "a"), Key('a'));
    EXPECT_EQ(DecodeText(b + "\xc3\xbc"), Char("ü"));
    EXPECT_EQ(DecodeText(b + "\x1b[A"), Key(kbUp));
    // Left alone at the end, it just expires.
    EXPECT_EQ(DecodeText(b), "");
    // A character that joins whatever follows it (U+0600 is prepended to
    // the next one) comes alone, without the bad bytes.
    EXPECT_EQ(DecodeText("\u0600" + b + "a"), Char("\u0600") + Key('a'));
  }
}

// Every character comes as text, beyond the first plane too; what arrives
// of one cluster at once is one key.
TEST(TInputDecoder, EveryCharacterComesAsTextAClusterAsOneKey) {
  const TCase cases[] = {
      {"\xe2\x82\xac", Char("€")},
      {"中b", Char("中") + Key('b')},
      {"\U0001F600c", Char("\U0001F600") + Key('c')},
      {"☺", Char("☺")},
      {"e\u0301x", Char("e\u0301") + Key('x')},
      {"\U0001F44D\U0001F3FD", Char("\U0001F44D\U0001F3FD")},
      {"\x1b\u00e9", Char("é", kbAltShift)},
      // The C1 controls are no text.
      {"\xc2\x9b"
       "a\xc2\x80",
       Key('a')},
  };
  for (const TCase& c : cases) EXPECT_EQ(DecodeText(c.Bytes), c.Expected) << c.Bytes;
  // An accent that comes in a later read is a key of its own.
  EXPECT_EQ(Describe(Decode({"e", "\u0301"})), Key('e') + Char("\u0301"));
}

// A long cluster comes in one key, typed or pasted, up to what a key's text
// holds; a longer one is dropped whole, never cut into keys that a line
// would take one and refuse the other of.
TEST(TInputDecoder, ALongClusterComesWholeOrNotAtAll) {
  const std::string family =
      "\U0001F468\U0001F3FD\u200D\U0001F469\U0001F3FD\u200D\U0001F467\U0001F3FD\u200D"
      "\U0001F466\U0001F3FD";
  std::string stack = "a";  // 51 bytes: a letter and 25 accents
  for (char32_t cp = 0x301; cp < 0x301 + 25; ++cp) tv::term::AppendUtf8(stack, cp);
  std::string safe = "a";  // 30 marks of 4 bytes, the most stream-safe text has
  for (int i = 0; i < 30; ++i) tv::term::AppendUtf8(safe, 0x1D167);
  std::string zalgo = "z";  // beyond what a key holds
  for (int i = 0; i < 200; ++i) tv::term::AppendUtf8(zalgo, 0x300 + i % 0x30);
  ASSERT_EQ(family.size(), 41u);
  ASSERT_EQ(stack.size(), 51u);
  ASSERT_EQ(safe.size(), 121u);
  ASSERT_GT(zalgo.size(), TKeyText::Capacity);
  const TCase cases[] = {
      {"x" + family + "y", Key('x') + Char(family) + Key('y')},
      {"x" + stack + "y", Key('x') + Char(stack) + Key('y')},
      {safe, Char(safe)},
      {"\x1b" + stack, Char(stack, kbAltShift)},
      // Not the Alt code of the letter and its accent on its own.
      {"\x1b"
       "e\u0301x",
       Char("e\u0301", kbAltShift) + Key('x')},
      {"x" + zalgo + "y", Key('x') + Key('y')},
      {"\x1b[200~x" + family + zalgo + "y\x1b[201~",
       Pasted("x", true) + Pasted(family) + Pasted("y")},
      {"\x1b[200~" + zalgo + "y\x1b[201~", Pasted("y", true)},
  };
  for (const TCase& c : cases) EXPECT_EQ(DecodeText(c.Bytes), c.Expected) << c.Bytes;
}

TEST(TInputDecoder, SgrMouseTracksTheButtonsHeld) {
  using K = TInput::Kind;
  const std::string script =
      "\x1b[<0;10;5M"   // left down at column 10, row 5 (1-based)
      "\x1b[<32;11;5M"  // drag
      "\x1b[<2;11;6M"   // right down as well
      "\x1b[<0;11;6m"   // left up, right still held
      "\x1b[<34;12;6M"  // drag with right
      "\x1b[<2;12;6m"   // right up
      "\x1b[<1;1;1M"    // middle
      "\x1b[<1;1;1m"
      "\x1b[<20;3;3M"  // left with Shift and Ctrl
      "\x1b[<8;3;3m";  // its release, with Alt
  const std::string expected =
      Mouse(K::MouseDown, 9, 4, mbLeftButton, mbLeftButton) +
      Mouse(K::MouseMove, 10, 4, mbLeftButton, 0) +
      Mouse(K::MouseDown, 10, 5, mbLeftButton | mbRightButton, mbRightButton) +
      Mouse(K::MouseUp, 10, 5, mbRightButton, mbLeftButton) +
      Mouse(K::MouseMove, 11, 5, mbRightButton, 0) + Mouse(K::MouseUp, 11, 5, 0, mbRightButton) +
      Mouse(K::MouseDown, 0, 0, mbMiddleButton, mbMiddleButton) +
      Mouse(K::MouseUp, 0, 0, 0, mbMiddleButton) +
      Mouse(K::MouseDown, 2, 2, mbLeftButton, mbLeftButton, kbShift | kbCtrlShift) +
      Mouse(K::MouseUp, 2, 2, 0, mbLeftButton, kbAltShift);
  EXPECT_EQ(DecodeText(script), expected);
}

TEST(TInputDecoder, X10MouseReports) {
  using K = TInput::Kind;
  const auto report = [](int code, int x, int y) {
    return std::string("\x1b[M") + char(32 + code) + char(32 + x) + char(32 + y);
  };
  // The release form does not say which button: all held are released.
  EXPECT_EQ(DecodeText(report(0, 1, 1) + report(32 + 0, 5, 2) + report(3, 5, 2)),
            Mouse(K::MouseDown, 0, 0, mbLeftButton, mbLeftButton) +
                Mouse(K::MouseMove, 4, 1, mbLeftButton, 0) +
                Mouse(K::MouseUp, 4, 1, 0, mbLeftButton));
  // The largest coordinate the form can carry.
  EXPECT_EQ(DecodeText(report(2, 223, 223)),
            Mouse(K::MouseDown, 222, 222, mbRightButton, mbRightButton));
  // A release with nothing held says nothing.
  EXPECT_EQ(DecodeText(report(3, 1, 1)), "");
  // urxvt's decimal form.
  EXPECT_EQ(DecodeText("\x1b[32;10;4M"), Mouse(K::MouseDown, 9, 3, mbLeftButton, mbLeftButton));
  // Anywhere on a wide screen, dragged and released like the other forms.
  EXPECT_EQ(DecodeText("\x1b[34;40;20M\x1b[66;41;21M\x1b[35;41;21M"),
            Mouse(K::MouseDown, 39, 19, mbRightButton, mbRightButton) +
                Mouse(K::MouseMove, 40, 20, mbRightButton, 0) +
                Mouse(K::MouseUp, 40, 20, 0, mbRightButton));
  // A coordinate left out is the first; without a button code, no report.
  EXPECT_EQ(DecodeText("\x1b[33;;5M\x1b[35;7;M"),
            Mouse(K::MouseDown, 0, 4, mbMiddleButton, mbMiddleButton) +
                Mouse(K::MouseUp, 6, 0, 0, mbMiddleButton));
  EXPECT_EQ(DecodeText("\x1b[;3;4M\x1b[0;3;4M"), "");
  // Cut off by a control byte: not a report, and the byte still counts.
  EXPECT_EQ(DecodeText("\x1b[M\r"), Key(kbEnter));
}

TEST(TInputDecoder, WheelOddAndAbsurdMouseReports) {
  using K = TInput::Kind;
  // A notch each way, in SGR and X10 form, with Ctrl; the buttons held
  // stay as they were.
  EXPECT_EQ(DecodeText("\x1b[<0;2;2M\x1b[<64;1;1M\x1b[<65;3;4M\x1b[<66;1;1M\x1b[<83;5;6M"),
            Mouse(K::MouseDown, 1, 1, mbLeftButton, mbLeftButton) +
                Mouse(K::MouseWheel, 0, 0, mbLeftButton, mwUp) +
                Mouse(K::MouseWheel, 2, 3, mbLeftButton, mwDown) +
                Mouse(K::MouseWheel, 0, 0, mbLeftButton, mwLeft) +
                Mouse(K::MouseWheel, 4, 5, mbLeftButton, mwRight, kbCtrlShift));
  // X10 and urxvt: a wheel turned right is no release, though its low bits
  // say 3.
  EXPECT_EQ(DecodeText("\x1b[M`!!\x1b[Ma#$\x1b[Mc!!\x1b[99;2;2M"),
            Mouse(K::MouseWheel, 0, 0, 0, mwUp) + Mouse(K::MouseWheel, 2, 3, 0, mwDown) +
                Mouse(K::MouseWheel, 0, 0, 0, mwRight) + Mouse(K::MouseWheel, 1, 1, 0, mwRight));
  // A release of the wheel, or the wheel with the motion bit, moves nothing.
  EXPECT_EQ(DecodeText("\x1b[<64;1;1m\x1b[<96;1;1M"), "");
  EXPECT_EQ(DecodeText("\x1b[<128;1;1M"), "");  // extra buttons
  EXPECT_EQ(DecodeText("\x1b[<0;1M\x1b[<0;1;1;1M\x1b[<;;M"), "");
  // Any one parameter left out spoils an SGR report.
  EXPECT_EQ(DecodeText("\x1b[<;1;1M\x1b[<0;;1M\x1b[<0;1;M"), "");
  // No position: outside the screen, not its first cell.
  EXPECT_EQ(DecodeText("\x1b[<0;0;0M"), Mouse(K::MouseDown, -1, -1, mbLeftButton, mbLeftButton));
  EXPECT_EQ(DecodeText("\x1b[<0;0;7M\x1b[<0;7;0m"),
            Mouse(K::MouseDown, -1, 6, mbLeftButton, mbLeftButton) +
                Mouse(K::MouseUp, 6, -1, 0, mbLeftButton));
  // Huge numbers saturate rather than overflow.
  const auto huge = Decode({"\x1b[<0;99999999999999999999;4294967297M"});
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(huge[0].What, K::MouseDown);
  EXPECT_GT(huge[0].X, 1000);
  EXPECT_GT(huge[0].Y, 1000);
  const auto code = Decode({"\x1b[<99999999999999999999;1;1M"});
  EXPECT_TRUE(code.empty());
}

TEST(TInputDecoder, GarbageIsSwallowedAndDecodingResumes) {
  const std::vector<std::string> garbage = {
      "\x1b[99999999999999999999999~",
      "\x1b[1;2;3;4;5;6;7;8;9;10;11A",
      "\x1b[?1;2c",  // a device attribute reply
      "\x1b[>0;276;0c",
      "\x1b[=5A",  // private forms, whatever their final byte
      "\x1b[>1;2A",
      "\x1b[?3~",
      "\x1b[2 q",      // intermediate byte
      "\x1b[I\x1b[O",  // focus reports
      "\x1b[999x",
      "\x1b[201~",  // paste end without a start
      "\x1b[[z",
      "\x1b[[~",  // the highest final byte after the console's prefix
      "\x1b[[@",
      "\x1bOz",
      "\x1bO99999999999999999P",
      "\x1b[" + std::string(500, '1') + "~",
      "\x1b[" + std::string(500, ';') + "A",
      "\x1b[<" + std::string(300, '0') + "M",
      "\x1b[" + std::string(TInputDecoder::MaxSequence, '1') + "A",
      "\x1bO" + std::string(TInputDecoder::MaxSequence, '1') + "P",
  };
  for (const std::string& g : garbage) {
    SCOPED_TRACE(testing::PrintToString(g.substr(0, 40)));
    // Nothing leaks as text, neither alone nor ahead of real keys, and
    // typing before it in the same read loses nothing that follows.
    EXPECT_EQ(DecodeText(g), "");
    EXPECT_EQ(DecodeText(g + "a\x1b[B"), Key('a') + Key(kbDown));
    EXPECT_EQ(DecodeText("xy" + g + "a\x1b[B"), Key('x') + Key('y') + Key('a') + Key(kbDown));
  }
  // A control byte in the middle of a sequence ends it and still counts.
  EXPECT_EQ(DecodeText("\x1b[1;\rb"), Key(kbEnter) + Key('b'));
  EXPECT_EQ(DecodeText("\x1bO5\rb"), Key(kbEnter) + Key('b'));
  // So it does after typing in the same read.
  EXPECT_EQ(DecodeText("xy\x1b[1;\rb"), Key('x') + Key('y') + Key(kbEnter) + Key('b'));
  EXPECT_EQ(DecodeText("xy\x1bO5\rb"), Key('x') + Key('y') + Key(kbEnter) + Key('b'));
  EXPECT_EQ(DecodeText("\x1b[1;5\x1b[A"), Key(kbUp));
}

TEST(TInputDecoder, LongRunsNeverGrowTheBuffer) {
  TInputDecoder d;
  std::uint32_t t = kT0;
  const auto feedRun = [&](const std::string& chunk, int times) {
    for (int i = 0; i < times; ++i) {
      d.Feed(chunk.data(), chunk.size(), t++);
      EXPECT_LE(d.PendingBytes(), TInputDecoder::MaxSequence + chunk.size());
      for (const TInput& in : Drain(d)) {
        ASSERT_EQ(in.What, TInput::Kind::Key);
        ASSERT_EQ(in.KeyCode, kbEsc) << "text leaked from a run of Esc";
      }
    }
  };
  feedRun(std::string(997, '\x1b'), 100);
  EXPECT_LE(d.PendingBytes(), 2u);

  // A sequence that never ends: its digits are skipped, one at a time.
  d.Expire(t + 100);
  Drain(d);
  d.Feed("\x1b[", 2, t);
  for (int i = 0; i < 100000; ++i) {
    d.Feed("7", 1, t);
    ASSERT_LE(d.PendingBytes(), TInputDecoder::MaxSequence + 1);
  }
  d.Feed("~q", 2, t);
  EXPECT_EQ(Describe(Drain(d)), Key('q'));
}

TEST(TInputDecoder, PasteGivesTheTextAsPastedAndNoKeys) {
  // Enter, Tab and Esc inside a paste must not act on the dialog: tabs and
  // line breaks (CR LF one) come as text, stray controls not at all.
  EXPECT_EQ(DecodeText("\x1b[200~h\xc3\xa4l\tl\r\no\x1b!\x01\n\x1b[201~\r"),
            Pasted("h", true) + Pasted("ä") + Pasted("l") + Pasted("\t") + Pasted("l") +
                Pasted("\n") + Pasted("o") + Pasted("!") + Pasted("\n") + Key(kbEnter));
  // Arrows after the paste are keys again; the next paste starts anew.
  EXPECT_EQ(DecodeText("\x1b[200~x\x1b[201~\x1b[A\x1b[200~e\u0301\x1b[201~"),
            Pasted("x", true) + Key(kbUp) + Pasted("e\u0301", true));
  // A partial end marker inside a paste waits for the rest.
  TInputDecoder d;
  d.Feed("\x1b[200~ab\x1b[20", 12, kT0);
  d.Expire(kT0 + 100);
  EXPECT_TRUE(d.InPaste());
  d.Feed("1~\r", 3, kT0 + 200);
  EXPECT_EQ(Describe(Drain(d)), Pasted("a", true) + Pasted("b") + Key(kbEnter));
}

TEST(TInputDecoder, UnfinishedPasteEndsWhenIdle) {
  TInputDecoder d;
  d.Feed("\x1b[200~ab", 8, kT0);
  EXPECT_TRUE(d.InPaste());
  EXPECT_EQ(d.TimeoutMs(kT0), static_cast<int>(TInputDecoder::PasteIdleMs));
  d.Feed("\r", 1, kT0 + 10);  // still pasting: a line break of the paste
  d.Expire(kT0 + 10 + TInputDecoder::PasteIdleMs);
  EXPECT_FALSE(d.InPaste());
  d.Feed("\r", 1, kT0 + 2000);
  EXPECT_EQ(Describe(Drain(d)), Pasted("a", true) + Pasted("b") + Pasted("\n") + Key(kbEnter));
}

// The suspend byte where it is typed on its own, in its place among the
// keys; anywhere else it is what it would be without.
TEST(TInputDecoder, SuspendByteOnlyWhereItIsTypedAlone) {
  struct TSuspendCase {
    int Byte;
    std::string Bytes, Expected;
  };
  const std::uint8_t c = kbCtrlShift, a = kbAltShift;
  const std::string suspend = "suspend\n";
  const TSuspendCase cases[] = {
      // Octal where a hex digit follows.
      {0x1A, "ab\032cd", Key('a') + Key('b') + suspend + Key('c') + Key('d')},
      {0x1A, "\x1a\x1a", suspend + suspend},
      {0x1A, "\x1b\x1a", Key(kbCtrlZ, c | a)},                              // Alt with it: a key
      {0x1A, "\x1b[200~a\032b\x1b[201~", Pasted("a", true) + Pasted("b")},  // pasted: dropped
      {0x19, "\x19\x1a", suspend + Key(kbCtrlZ, c)},  // only the terminal's own
      {-1, "\x1a", Key(kbCtrlZ, c)},                  // none
      {0x1B, "\x1b", Key(kbEsc)},                     // Esc starts sequences
      {0xC3, "\xc3\xbc", Char("ü")},                  // part of a character
  };
  for (const TSuspendCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.Byte) + " " + testing::PrintToString(k.Bytes));
    TInputDecoder d;
    d.SetSuspendByte(k.Byte);
    d.Feed(k.Bytes.data(), k.Bytes.size(), kT0);
    d.Expire(kT0 + TInputDecoder::PasteIdleMs);
    std::string got;
    TInput in;
    for (;;) {
      if (d.Next(in))
        got += Describe(in) + "\n";
      else if (d.TakeSuspend())
        got += suspend;
      else
        break;
    }
    EXPECT_EQ(got, k.Expected);
  }
}

TEST(TInputDecoder, TimeIsWhenTheInputCameComplete) {
  TInputDecoder d;
  d.Feed("ab\x1b[", 4, 500);
  d.Feed("A\x1b", 2, 510);
  d.Expire(600);
  d.Feed("\x1b[<0;1;1M", 9, 700);
  const std::vector<TInput> got = Drain(d);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].TimeMs, 500u);
  EXPECT_EQ(got[1].TimeMs, 500u);
  EXPECT_EQ(got[2].TimeMs, 510u);  // the arrow, completed by the second read
  EXPECT_EQ(got[3].TimeMs, 510u);  // the lone Esc: when it came, not when it expired
  EXPECT_EQ(got[4].TimeMs, 700u);
}

// Random bytes in random pieces: whatever came before, once the timeouts
// have run, the next key decodes as itself and the buffer stays small.
TEST(TInputDecoder, RecoversFromRandomInput) {
  std::mt19937 rng(12345);
  const std::string alphabet = "\x1b[O;<0123456789~MmABCDPQRSZ\x80\xc3\xbc\xe2\r\t ax";
  for (int round = 0; round < 300; ++round) {
    TInputDecoder d;
    std::uint32_t t = kT0;
    const int pieces = 1 + static_cast<int>(rng() % 20);
    for (int p = 0; p < pieces; ++p) {
      std::string piece;
      const int n = 1 + static_cast<int>(rng() % 16);
      for (int i = 0; i < n; ++i) {
        piece +=
            rng() % 4 == 0 ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
      }
      d.Feed(piece.data(), piece.size(), t);
      t += static_cast<std::uint32_t>(rng() % 40);
      ASSERT_LE(d.PendingBytes(), TInputDecoder::MaxSequence + 16);
      for (const TInput& in : Drain(d)) {
        ASSERT_GE(in.X, -1);
        ASSERT_GE(in.Y, -1);
        ASSERT_EQ(in.CharCode, in.KeyCode & 0xFF);
      }
    }
    d.Expire(t + TInputDecoder::PasteIdleMs);
    Drain(d);
    d.Feed("\x1b[B", 3, t + 5000);
    ASSERT_EQ(Describe(Drain(d)), Key(kbDown)) << "round " << round;
  }
}

}  // namespace
