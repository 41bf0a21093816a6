// SPDX-License-Identifier: MIT
// The page's side of the web backend, in a build for the browser: the page's
// script (linkctl-web.js) sets up the emulator as Module.linkctlPage before
// the program starts. Waiting suspends the program's whole stack (Asyncify),
// so that the browser runs its own loop meanwhile and a modal loop inside a
// modal loop waits like any other.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "tv/term/web_backend.h"

namespace {

// clang-format off
EM_JS(int, linkctl_page_present, (), { return Module.linkctlPage !== undefined ? 1 : 0; });
EM_JS(int, linkctl_page_cols, (), { return Module.linkctlPage.cols(); });
EM_JS(int, linkctl_page_rows, (), { return Module.linkctlPage.rows(); });
EM_JS(void, linkctl_page_write, (const char* data, int n), {
  Module.linkctlPage.write(HEAPU8.slice(data, data + n));
});
EM_JS(int, linkctl_page_ready, (), { return Module.linkctlPage.ready() ? 1 : 0; });
EM_ASYNC_JS(void, linkctl_page_wait, (int timeoutMs), {
  await Module.linkctlPage.wait(timeoutMs);
});
EM_JS(int, linkctl_page_take, (char* buffer, int capacity), {
  return Module.linkctlPage.take(HEAPU8, buffer, capacity);
});
// clang-format on

class TBrowserPage : public tv::term::TWebPage {
 public:
  tv::term::TTermSize Size() override { return {linkctl_page_cols(), linkctl_page_rows()}; }

  void Write(std::string_view bytes) override {
    linkctl_page_write(bytes.data(), static_cast<int>(bytes.size()));
  }

  void Wait(std::string& bytes, int timeoutMs) override {
    // A wait of 0 only takes what has come: suspending would cost a turn of
    // the browser's loop.
    if (timeoutMs != 0 && linkctl_page_ready() == 0) linkctl_page_wait(timeoutMs);
    // At most this much at a time, which bounds the decoder's queue; the
    // rest is ready for the next wait.
    char chunk[4096];
    const int n = linkctl_page_take(chunk, sizeof chunk);
    bytes.append(chunk, static_cast<std::size_t>(n));
  }

  std::uint32_t NowMs() override { return static_cast<std::uint32_t>(emscripten_get_now()); }
};

}  // namespace

namespace tv::term {

std::unique_ptr<TWebBackend> BrowserBackend() {
  if (linkctl_page_present() == 0)
    throw TTermError("the page has no terminal: load the program from its index.html");
  return std::make_unique<TWebBackend>(std::make_unique<TBrowserPage>());
}

}  // namespace tv::term
