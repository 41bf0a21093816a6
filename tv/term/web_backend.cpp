// SPDX-License-Identifier: MIT
#include "tv/term/web_backend.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tv::term {

TWebBackend::TWebBackend(std::unique_ptr<TWebPage> page)
    : Page(std::move(page)),
      Current(Valid(Page->Size())),
      Writer(StandardCaps(), Current.Width, Current.Height) {
  Page->Write(Enter);
}

// A page hidden or not laid out yet has no size: one cell, until it has.
// One beyond any screen is refused.
TTermSize TWebBackend::Valid(TTermSize size) {
  const std::string error = SizeError("the page's terminal", size);
  if (!error.empty()) throw TTermError(error);
  return {std::max(size.Width, 1), std::max(size.Height, 1)};
}

TWebBackend::~TWebBackend() { Restore(); }

bool TWebBackend::Update(const TUpdate& update) {
  if (!Active) return true;
  Out.clear();
  Writer.Write(update, Out);
  if (!Out.empty()) Page->Write(Out);
  return true;
}

bool TWebBackend::ReadEvent(TInput& input, int timeoutMs) {
  if (!Active) return false;
  const std::uint32_t start = NowMs();
  bool waited = false;
  for (;;) {
    if (Decoder.Next(input)) return true;
    // A size beyond any screen ends the program with the message.
    const TTermSize size = Valid(Page->Size());
    if (size.Width != Current.Width || size.Height != Current.Height) {
      // The emulator keeps what it showed; the framework sends every cell
      // again, from a state the writer no longer assumes.
      Current = size;
      Writer.Resize(size.Width, size.Height);
      input = TInput{};
      input.What = TInput::Kind::Resize;
      input.Size = Current;
      input.TimeMs = NowMs();
      return true;
    }
    const std::uint32_t now = NowMs();
    Decoder.Expire(now);
    if (Decoder.Next(input)) return true;
    const std::optional<int> wait = Decoder.WaitMs(now, start, timeoutMs, waited);
    if (!wait) return false;
    Bytes.clear();
    Page->Wait(Bytes, *wait);
    waited = true;
    if (!Bytes.empty()) Decoder.Feed(Bytes.data(), Bytes.size(), NowMs());
  }
}

void TWebBackend::Restore() {
  if (!Active) return;
  Active = false;
  Page->Write(Leave);
}

}  // namespace tv::term
