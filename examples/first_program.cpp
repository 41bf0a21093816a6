// SPDX-License-Identifier: MIT
// A first program: a menu bar and a status line of its own, a dialog whose
// check box enables an input line, and what OK stored read back at the end.
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "forms/form_builder.h"
#include "forms/form_data.h"
#include "linkctl/linkctl.h"
#include "tv/app/menu.h"
#include "tv/app/program.h"
#include "tv/app/status_line.h"
#include "tv/core/window.h"
#include "tv/term/default_backend.h"

using namespace tv;

constexpr std::uint16_t cmGreeting = 100;

// What the dialog asks for, in the program's own terms.
struct TGreeting {
  std::bitset<1> Signed;  // the check box's one item
  std::string Name;
};

// Runs the dialog on greeting: it opens with greeting's values, and OK
// stores what it holds back into greeting.
void EditGreeting(TGreeting& greeting) {
  TFormBuilder form("Greeting");
  // The source comes before the line that follows it: the line is enabled
  // while item 0 of the check box is ticked.
  auto* sign = form.Row<TLinkCheckBoxes>("", NewSItem("~S~ign it", nullptr));
  const TMatch ticked = TMatch::AnyOf({0});
  auto* name = form.Line<TDepInputLine>("~N~ame:", TWidth{24}, ticked, TEnabled::WhileHolds, sign);
  form.Buttons({{"~O~K", cmOK, bfDefault}, {"Cancel", cmCancel}});
  TFormData<TGreeting> data;
  data.Bind(sign, &TGreeting::Signed).Bind(name, &TGreeting::Name);
  // The dialog, sized around its rows and centred, runs on the desktop and
  // is destroyed afterwards; Cancel stores nothing.
  ExecDialog(form.Build(), data, greeting);
}

class TFirstApp : public TApplication {
 public:
  explicit TFirstApp(std::unique_ptr<term::TBackend> backend)
      : TApplication(TProgInit{&InitStatusLine, &InitMenuBar, &InitDeskTop}, std::move(backend)) {}

  static PMenuBar InitMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    PMenuItem items = NewItem("~G~reeting...", "F2", kbF2, cmGreeting, hcNoContext,
                              NewLine(NewItem("E~x~it", "Alt-X", kbAltX, cmQuit, hcNoContext)));
    return new TMenuBar(r, NewMenu(NewSubMenu("~F~ile", hcNoContext, NewMenu(items))));
  }
  static PStatusLine InitStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    PStatusItem keys = NewStatusKey("~F2~ Greeting", kbF2, cmGreeting,
                                    NewStatusKey("~Alt-X~ Exit", kbAltX, cmQuit, nullptr));
    return new TStatusLine(r, NewStatusDef(0, 0xFFFF, keys, nullptr));
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmGreeting) {
      EditGreeting(Greeting);
      ClearEvent(event);
    }
  }

  TGreeting Greeting;
};

int main() {
  TGreeting greeting;
  try {
    TFirstApp app(term::DefaultBackend());  // throws TTermError without a terminal
    app.Run();
    greeting = app.Greeting;
  } catch (const term::TTermError& e) {
    // The program is gone and the terminal given back: the line can be read.
    std::fprintf(stderr, "first-program: %s\n", e.what());
    std::exit(1);
  } catch (const std::exception&) {
    std::fputs("first-program: an unexpected error ended the program\n", stderr);
    std::exit(1);
  }
  if (greeting.Signed[0]) std::printf("Signed by %s\n", greeting.Name.c_str());
  std::exit(0);  // exit, not return: in a browser what main returns is ignored
}
