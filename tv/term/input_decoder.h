// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends into key, mouse and paste input. Pure: the
// time is an argument, so Esc against Alt+key can be tested without a
// terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "tv/term/backend.h"

namespace tv::term {

// Decodes keys, mouse reports (SGR and X10) and bracketed paste. Text comes
// as UTF-8, each grapheme cluster that arrives whole in one key event (an
// emoji with its modifier, a letter with its accents), never in pieces: one
// longer than a key's text holds is dropped whole. Invalid UTF-8 and the C1
// controls are dropped. A paste brings its text as it was pasted,
// its tabs and line breaks included (as the texts "\t" and "\n"), other
// controls left out.
class TInputDecoder {
 public:
  // How long a lone Esc, or the start of a sequence, waits for the rest,
  // unless SetEscDelay says otherwise. Short, for a local terminal.
  static constexpr std::uint32_t EscDelayMs = 25;
  // The longest delay taken: beyond it a lone Esc would seem to be lost.
  static constexpr std::uint32_t MaxEscDelayMs = 10000;
  // A paste whose end marker never comes is given up after this much quiet,
  // so that the keyboard works again.
  static constexpr std::uint32_t PasteIdleMs = 1000;
  // The longest escape sequence kept; longer ones are skipped to their end.
  static constexpr std::size_t MaxSequence = 64;

  // The Esc delay an ESCDELAY value asks for, in milliseconds: a whole
  // number from 0 up; more than MaxEscDelayMs gives MaxEscDelayMs. Anything
  // else (none, empty, signs, spaces, other characters) gives EscDelayMs.
  static std::uint32_t EscDelayFrom(const char* value);
  // The delay to use from now on; at most MaxEscDelayMs.
  void SetEscDelay(std::uint32_t ms);
  // Bytes beyond ASCII in the locale's character set (LC_CTYPE, when that
  // is not UTF-8), as far as they are characters there; else UTF-8.
  void SetLocaleInput(bool on) { LocaleInput = on; }
  std::uint32_t EscDelay() const { return Delay; }  // the delay in use, in milliseconds
  // The byte that asks to suspend the program (the terminal's suspend
  // character), or -1 for none. Only a byte typed on its own counts: not
  // one in a paste, after an Esc (Alt) or inside a sequence; nor Esc, or
  // a byte of a multi-byte character.
  void SetSuspendByte(int byte);

  // Decodes bytes that arrived at nowMs. What is complete is queued at once;
  // a partial sequence is kept until more bytes come or Expire ends it.
  void Feed(const char* bytes, std::size_t n, std::uint32_t nowMs);
  // Pops the oldest decoded input; false when there is none, or when the
  // suspend byte comes first.
  bool Next(TInput& out);
  // True, once, when the suspend byte is the oldest input: the inputs before
  // it have been taken, those after it wait.
  bool TakeSuspend();
  // Milliseconds until Expire must run for a partial sequence, 0 when it is
  // due, -1 when nothing is pending.
  int TimeoutMs(std::uint32_t nowMs) const;
  // Ends a partial sequence whose time is up: a lone Esc becomes kbEsc,
  // ESC [ and ESC O become Alt keys, anything else is dropped.
  void Expire(std::uint32_t nowMs);
  // How long a reader that began at startMs to wait for input for at most
  // timeoutMs (-1: without end) is to wait at nowMs, -1 for without end:
  // what is left of its time, less while a partial sequence waits for
  // Expire, so that a lone Esc arrives without the next key. Nothing once
  // its time is up and it has waited at least once.
  std::optional<int> WaitMs(std::uint32_t nowMs, std::uint32_t startMs, int timeoutMs,
                            bool waited) const;

  // Bytes held back for a partial sequence; small by construction.
  std::size_t PendingBytes() const { return Buf.size(); }
  std::size_t Queued() const { return Out.size(); }  // decoded inputs that Next hands out
  bool InPaste() const { return Pasting; }  // inside a bracketed paste, before its end marker
  // Mouse buttons held as far as the reports tell.
  std::uint8_t ButtonsHeld() const { return Buttons; }

 private:
  // Decodes from the front of Buf; final: nothing more will complete it.
  void Decode(bool final);
  // Each returns the bytes consumed at Buf[at], or 0 when they are the
  // incomplete start of something (never 0 when final).
  std::size_t DecodeOne(std::size_t at, bool final);
  std::size_t DecodeEsc(std::size_t at, bool final);
  std::size_t DecodeCsi(std::size_t at, bool final, bool alt);
  std::size_t DecodeSs3(std::size_t at, bool final, bool alt);
  std::size_t DecodeX10(std::size_t at, bool final);
  std::size_t DecodeUtf8(std::size_t at, bool final, bool alt);
  std::size_t DecodeLocale(std::size_t at, bool final, bool alt);
  // A byte beyond ASCII: in the locale's set or UTF-8.
  std::size_t DecodeHigh(std::size_t at, bool final, bool alt) {
    return LocaleInput ? DecodeLocale(at, final, alt) : DecodeUtf8(at, final, alt);
  }
  std::size_t DecodePaste(std::size_t at, bool final);
  std::size_t SkipLongCsi(std::size_t at);
  std::size_t DecodeControl(std::uint8_t b, bool alt);

  void CsiKey(const std::string& params, char final, bool alt);
  void Ss3Key(int modifier, char final, bool alt);
  void SgrMouse(const std::string& params, char final);
  void Mouse(int code, int x, int y, bool release);
  void PushKey(std::uint16_t keyCode, std::uint8_t shift);
  // A printable ASCII character, an Alt code where it has one.
  void PushChar(std::uint8_t ch, std::uint8_t shift);
  // What was typed, one cluster, as one key event; nothing when it is
  // longer than TKeyText::Capacity.
  void PushText(std::string_view text, std::uint8_t shift);
  // The cluster that starts at Buf[at], as far as its bytes have come.
  std::size_t ClusterAt(std::size_t at) const;

  std::string Buf;
  std::deque<TInput> Out;
  std::uint32_t Now = 0;         // time of the Feed being decoded
  std::uint32_t LastByteMs = 0;  // when the pending bytes last grew
  std::uint32_t Delay = EscDelayMs;
  int SuspendByte = -1;
  std::uint8_t Buttons = 0;
  bool Pasting = false;
  bool LocaleInput = false;
  TPaste NextPaste = TPaste::None;  // what the next key of a paste is
  // Inside an overlong sequence: which part of it the skipping is in, so
  // that it ends where the same bytes read at once would have ended it.
  enum class TSkip : std::uint8_t { None, CsiParams, CsiIntermediates, Ss3Digits };
  TSkip Skipping = TSkip::None;
};

}  // namespace tv::term
