// SPDX-License-Identifier: MIT
// A terminal emulator in a web page: the updates go to it as the standard
// byte stream, planned by the one writer (TTermWriter with StandardCaps),
// and what it sends back -- keys, paste,
// mouse reports -- is the byte stream a terminal sends, decoded by
// TInputDecoder like the real terminal's. The page itself is reached through
// TWebPage, so the backend runs natively too, on a page a test makes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tv/term/backend.h"
#include "tv/term/input_decoder.h"
#include "tv/term/term_writer.h"

namespace tv::term {

// What the backend needs of the page.
class TWebPage {
 public:
  virtual ~TWebPage() = default;
  // The emulator's size in cells now; it changes with the page.
  virtual TTermSize Size() = 0;
  // Bytes for the emulator to show.
  virtual void Write(std::string_view bytes) = 0;
  // Waits up to timeoutMs (-1: without end) for the emulator to send
  // something or to change its size, and appends what it sent to bytes.
  // Returns at once if something came meanwhile.
  virtual void Wait(std::string& bytes, int timeoutMs) = 0;
  // Milliseconds on a monotonic clock.
  virtual std::uint32_t NowMs() = 0;
};

// The backend for the page's terminal emulator: the standard sequences out,
// the terminal's input bytes in, both through the page.
class TWebBackend : public TBackend {
 public:
  // Switched on when the program starts: the alternate screen, no wrap at
  // the right margin (the last cell is written like any other), mouse
  // presses, releases and drags with SGR coordinates, bracketed paste.
  static constexpr std::string_view Enter =
      "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h\x1b[0m\x1b[2J";
  // The same off again, with plain colours and the terminal's own cursor.
  static constexpr std::string_view Leave =
      "\x1b[0m\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

  // Takes the page over: the emulator switches to the program's screen.
  // Throws TTermError, the page untouched, when its size is beyond any
  // screen's (MaxColumns, MaxRows, MaxCells); ReadEvent throws it for such
  // a new size.
  explicit TWebBackend(std::unique_ptr<TWebPage> page);
  ~TWebBackend() override;
  TWebBackend(const TWebBackend&) = delete;
  TWebBackend& operator=(const TWebBackend&) = delete;

  TTermSize Size() override { return Current; }
  // Sent at once, cut to the emulator's size.
  bool Update(const TUpdate& update) override;
  // A new size of the emulator arrives as Resize input.
  bool ReadEvent(TInput& input, int timeoutMs) override;
  std::uint32_t NowMs() override { return Page->NowMs(); }
  // The emulator's own screen and modes again. Idempotent.
  void Restore() override;

 private:
  static TTermSize Valid(TTermSize size);
  std::unique_ptr<TWebPage> Page;
  TInputDecoder Decoder;
  TTermSize Current;
  TTermWriter Writer;
  std::string Bytes, Out;
  bool Active = true;
};

// The page this program runs in (a build for the browser only): the
// emulator that the page's script set up before the program started.
std::unique_ptr<TWebBackend> BrowserBackend();

}  // namespace tv::term
