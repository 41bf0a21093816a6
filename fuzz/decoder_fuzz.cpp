// SPDX-License-Identifier: MIT
// Arbitrary terminal bytes into the input decoder. Checks that whatever
// comes out is well formed, that the bytes held back stay few, that the
// decoder always settles, and that where the reads happen to cut the bytes
// makes no difference: the same bytes in one read or in many give the same
// input (the same text, where a cluster cut by a read comes in two keys, and
// one too long for a key is dropped in one read but not when cut).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tv/term/input_decoder.h"
#include "tv/term/keys.h"
#include "tv/term/unicode.h"

namespace {

using tv::term::TInput;
using tv::term::TInputDecoder;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "decoder_fuzz: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// A small deterministic generator for the read boundaries and the pauses.
struct TRng {
  std::uint32_t State;
  std::uint32_t Next() {
    State = State * 1664525u + 1013904223u;
    return State >> 8;
  }
};

// An input with the text of the keys that typed it, run together.
struct TTyped {
  TInput In;
  std::string Text;
};

bool Same(const TTyped& x, const TTyped& y) {
  const TInput &a = x.In, &b = y.In;
  return a.What == b.What && a.KeyCode == b.KeyCode && a.CharCode == b.CharCode &&
         a.Shift == b.Shift && a.X == b.X && a.Y == b.Y && a.Buttons == b.Buttons &&
         a.Button == b.Button && a.TimeMs == b.TimeMs && a.Paste == b.Paste && x.Text == y.Text;
}

// True where text carries on the last cluster of before (a combining mark
// after its letter).
bool Continues(const std::string& before, std::string_view text) {
  const std::string both = before + std::string(text);
  return tv::term::NextCluster(both, tv::term::PrevCluster(before, before.size())) > before.size();
}

// Keys that type text one after the other, with the same shift state and
// of the same paste, as one: a read may cut a cluster in two keys. The
// second piece of a cluster cut so has no Alt of its own: Alt goes with the
// key the Esc came before.
std::vector<TTyped> Joined(const std::vector<TInput>& ins) {
  std::vector<TTyped> out;
  for (const TInput& in : ins) {
    const bool text = in.What == TInput::Kind::Key && !in.Text.Empty();
    // Esc and a letter with its accents is the letter typed with Alt; cut
    // after the letter, it is the letter's Alt code and the accents alone.
    if (text && !out.empty() && out.back().Text.empty() && out.back().In.What == in.What &&
        (out.back().In.Shift & tv::kbAltShift) != 0 && out.back().In.TimeMs == in.TimeMs &&
        in.Paste == tv::TPaste::None) {
      char letter = tv::GetAltChar(out.back().In.KeyCode);
      // The code names the capital; Shift says it was one.
      if ((out.back().In.Shift & tv::kbShift) == 0 && letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
      if (letter != 0 && Continues(std::string(1, letter), in.Text.View())) {
        out.back().Text = std::string(1, letter);
        out.back().In.Shift = tv::kbAltShift;
        out.back().In.KeyCode = out.back().In.CharCode = 0;
        // As text it runs on from text typed with Alt before it.
        if (out.size() > 1) {
          TTyped& before = out[out.size() - 2];
          if (!before.Text.empty() &&
              (before.In.Shift == tv::kbAltShift || Continues(before.Text, out.back().Text)) &&
              before.In.TimeMs == in.TimeMs && before.In.Paste == tv::TPaste::None) {
            before.Text += out.back().Text;
            before.In.KeyCode = before.In.CharCode = 0;
            out.pop_back();
          }
        }
      }
    }
    if (text && !out.empty() && !out.back().Text.empty() &&
        (out.back().In.Shift == in.Shift || Continues(out.back().Text, in.Text.View())) &&
        out.back().In.TimeMs == in.TimeMs && in.Paste != tv::TPaste::First &&
        (in.Paste == tv::TPaste::None) == (out.back().In.Paste == tv::TPaste::None)) {
      out.back().Text += in.Text.View();
      out.back().In.KeyCode = 0;
      out.back().In.CharCode = 0;
      continue;
    }
    out.push_back({in, text ? std::string(in.Text.View()) : std::string()});
  }
  // A cluster too long for a key is dropped whole when it comes in one
  // read; cut by the reads, it comes in pieces that each fit. Taken out of
  // both, the rest must be the same.
  std::vector<TTyped> kept;
  for (TTyped& t : out) {
    const bool text = !t.Text.empty();
    std::string rest;
    for (std::size_t i = 0; i < t.Text.size();) {
      const std::size_t next = tv::term::NextCluster(t.Text, i);
      if (next - i <= tv::TKeyText::Capacity) rest.append(t.Text, i, next - i);
      i = next;
    }
    if (text && rest.empty()) continue;
    if (rest != t.Text) {
      const auto b = static_cast<std::uint8_t>(rest[0]);
      t.In.KeyCode = t.In.CharCode = rest.size() == 1 && b >= 0x20 && b < 0x7F ? b : 0;
      t.Text = rest;
    }
    if (t.Text.size() > 1) t.In.KeyCode = t.In.CharCode = 0;
    kept.push_back(t);
  }
  return kept;
}

void CheckInput(const TInput& in) {
  constexpr std::uint8_t kAllButtons = tv::mbLeftButton | tv::mbRightButton | tv::mbMiddleButton;
  constexpr std::uint8_t kAllShifts = tv::kbShift | tv::kbCtrlShift | tv::kbAltShift;
  Check((in.Shift & ~kAllShifts) == 0, "unknown shift bits");
  switch (in.What) {
    case TInput::Kind::Key: {
      Check(in.KeyCode != tv::kbNoKey || !in.Text.Empty(), "a key without a code or a text");
      Check(in.CharCode == (in.KeyCode & 0xFF), "a character byte that is not the code's");
      const std::string_view text = in.Text.View();
      Check(tv::term::IsValidUtf8(text), "a text that is not UTF-8");
      for (std::size_t i = 0; i < text.size();) {
        const tv::term::TUtf8Char c = tv::term::DecodeUtf8(text, i);
        const bool pasted = in.Paste != tv::TPaste::None && (c.Cp == '\t' || c.Cp == '\n');
        Check(pasted || (c.Cp >= 0x20 && c.Cp != 0x7F && (c.Cp < 0x80 || c.Cp >= 0xA0)),
              "a control character in a text");
        i += c.Len;
      }
      break;
    }
    case TInput::Kind::MouseDown:
    case TInput::Kind::MouseUp:
    case TInput::Kind::MouseMove:
      // -1 stands for a coordinate that names no cell (a report of 0).
      Check(in.X >= -1 && in.Y >= -1, "a mouse position before the first cell");
      Check((in.Buttons & ~kAllButtons) == 0, "unknown buttons held");
      if (in.What == TInput::Kind::MouseDown)
        Check(in.Button != 0 && (in.Button & in.Buttons) == in.Button, "a press of no held button");
      if (in.What == TInput::Kind::MouseUp)
        Check(in.Button != 0 && (in.Button & in.Buttons) == 0, "a release of a button still held");
      break;
    case TInput::Kind::MouseWheel:
      Check(in.X >= -1 && in.Y >= -1, "a wheel position before the first cell");
      Check((in.Buttons & ~kAllButtons) == 0, "unknown buttons held");
      Check(in.Button == tv::mwUp || in.Button == tv::mwDown || in.Button == tv::mwLeft ||
                in.Button == tv::mwRight,
            "a wheel that turned no one way");
      break;
    default:
      Fail("the decoder made something that is neither a key nor the mouse");
  }
}

// The most a partial sequence may hold back: the longest sequence kept and
// the Esc that makes it an Alt key.
constexpr std::size_t kMaxPending = TInputDecoder::MaxSequence + 2;

void Drain(TInputDecoder& d, std::vector<TInput>& out) {
  TInput in;
  while (d.Next(in)) {
    CheckInput(in);
    out.push_back(in);
  }
}

void Settle(TInputDecoder& d, std::uint32_t now, std::vector<TInput>& out) {
  // Long after the last byte every partial sequence and paste has ended.
  const std::uint32_t late = now + TInputDecoder::PasteIdleMs + TInputDecoder::EscDelayMs + 1;
  d.Expire(late);
  Drain(d, out);
  Check(d.PendingBytes() == 0, "bytes still held after their time ran out");
  Check(!d.InPaste(), "a paste never ended");
  Check(d.TimeoutMs(late) == -1, "a timeout with nothing pending");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  TRng rng{static_cast<std::uint32_t>(data[0] | data[1] << 8)};
  const char* bytes = reinterpret_cast<const char*>(data + 2);
  const std::size_t n = size - 2;
  constexpr std::uint32_t kStart = 5000;

  // All bytes in one read.
  TInputDecoder whole;
  std::vector<TInput> wholeOut;
  whole.Feed(bytes, n, kStart);
  Check(whole.PendingBytes() <= kMaxPending, "too many bytes held back");
  Drain(whole, wholeOut);
  Settle(whole, kStart, wholeOut);

  // The same bytes in reads of random sizes, all at the same moment.
  TInputDecoder cut;
  std::vector<TInput> cutOut;
  for (std::size_t at = 0; at < n;) {
    const std::size_t len = std::min<std::size_t>(n - at, 1 + rng.Next() % 9);
    cut.Feed(bytes + at, len, kStart);
    Check(cut.PendingBytes() <= kMaxPending, "too many bytes held back");
    Drain(cut, cutOut);
    at += len;
  }
  Settle(cut, kStart, cutOut);
  const std::vector<TTyped> cutTyped = Joined(cutOut), wholeTyped = Joined(wholeOut);
  Check(cutTyped.size() == wholeTyped.size(), "cutting the reads changed the number of inputs");
  for (std::size_t i = 0; i < cutTyped.size(); ++i)
    Check(Same(cutTyped[i], wholeTyped[i]), "cutting the reads changed an input");

  // With pauses between the reads, as a person types: timeouts end partial
  // sequences, which must leave the decoder sound.
  TInputDecoder timed;
  std::vector<TInput> timedOut;
  std::uint32_t now = kStart;
  for (std::size_t at = 0; at < n;) {
    const std::size_t len = std::min<std::size_t>(n - at, 1 + rng.Next() % 5);
    now += rng.Next() % 60;
    const int wait = timed.TimeoutMs(now);
    Check(wait <= static_cast<int>(TInputDecoder::PasteIdleMs),
          "a timeout beyond the longest wait");
    if (wait == 0) {
      timed.Expire(now);
      Check(timed.TimeoutMs(now) == -1, "still due right after expiring");
    }
    timed.Feed(bytes + at, len, now);
    Check(timed.PendingBytes() <= kMaxPending, "too many bytes held back");
    Drain(timed, timedOut);
    at += len;
  }
  Settle(timed, now, timedOut);
  return 0;
}
