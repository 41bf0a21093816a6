// SPDX-License-Identifier: MIT
// An outside program built against the installed linkctl package: an order
// form whose conditions are declared, including two controls of its own
// written with the extension API (linkctl/extend.h).
//
//   "I accept the licence"  enables the name line, and the name line's text
//                           enables OK: a chain, check box -> line -> button;
//   "Seats"                 a source of the program's own, a line of digits
//                           whose condition is "at least match seats";
//   a hint                  a follower of the program's own, lit while the
//                           seats reach the volume discount;
//   a gate (AND)            enables "Quote" while a name is given and the
//                           seats reach the discount.
//
// Run without arguments on a terminal; `--headless` runs a scripted session
// on the in-memory backend, checks the controls' states and exits 0 when
// every check holds.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "linkctl/extend.h"
#include "linkctl/linkctl.h"
#include "tv/app/menu.h"
#include "tv/app/program.h"
#include "tv/core/window.h"
#include "tv/term/default_backend.h"
#include "tv/term/headless.h"

namespace order {

using namespace tv;

constexpr std::uint16_t cmOrder = 200;
constexpr std::uint16_t cmQuote = 201;
constexpr int DiscountSeats = 10;

// ---- Controls of the program's own -----------------------------------------

// A line of digits that others follow by its number: the condition holds
// while the number is at least the follower's match. A source: it embeds a
// record with a tag of its own, whose condition the library's evaluator
// calls for every follower.
class TSeatsLine : public TInputLine {
 public:
  TSeatsLine(const TRect& bounds, int maxLen) : TInputLine(bounds, maxLen) {
    Info.Kind = &Tag;
    Info.Source = this;
    Last.Reserve(static_cast<std::size_t>(MaxLen));
  }
  static bool AtLeast(const TView& source, std::uint16_t match) {
    return static_cast<const TSeatsLine&>(source).Seats() >= match;
  }
  static const TLinkTag Tag;
  TLinkInfo Info;

  // The number typed; 0 for none, or for anything but digits.
  int Seats() const {
    int n = 0;
    const char* end = Data + std::strlen(Data);
    const auto [rest, error] = std::from_chars(Data, end, n);
    return error == std::errc() && rest == end ? n : 0;
  }
  // Editing, then the change test: announced at the end of the event that
  // changed the text, or answered to a follower that asks.
  void HandleEvent(TEvent& event) override {
    TInputLine::HandleEvent(event);
    FinishSourceEvent(*this, Info, event, Last.Differs(Data), [this] { Last.Assign(Data); });
  }
  void SetData(void* rec) override {
    TInputLine::SetData(rec);
    AnnounceLink(*this, Info);
    Last.Assign(Data);
  }
  using TView::SetData;

 private:
  TLinkText Last;
};
const TLinkTag TSeatsLine::Tag{"TSeatsLine", TSeatsLine::AtLeast};

// A hint that is lit while its condition holds and greyed while it fails. A
// follower: TLinkFollower keeps its source and outcome.
class TDepHint : public TStaticText {
 public:
  TDepHint(const TRect& bounds, std::string_view text, TMatch match, PView source)
      : TStaticText(bounds, text), Link(source, match) {
    EventMask |= evBroadcast;  // announcements are broadcasts
    Link.Ask(*this);           // last: the reply runs HandleEvent
  }
  PPalette GetPalette() const override {
    static const TPalette lit{6};
    static const TPalette greyed{31};  // the dialog's disabled item colour
    return Link.Active() ? &lit : &greyed;
  }
  void HandleEvent(TEvent& event) override {
    TStaticText::HandleEvent(event);
    if (Link.Follow(event)) DrawView();
  }
  TLinkFollower Link;
};

// ---- The dialog ---------------------------------------------------------------

// The dialog's data record, in the order of insertion.
struct TOrder {
  std::uint16_t Accepted = 0;
  char Name[41] = "";
  char Seats[5] = "";
};
static_assert(sizeof(TOrder) == 48, "the record must match the dialog's data, byte for byte");

class TOrderDialog : public TDialog {
 public:
  TOrderDialog() : TDialog(TRect(0, 0, 60, 13), "Order") {
    Options |= ofCentered;
    // Every source before the controls that follow it.
    TRect r(3, 2, 30, 3);
    Accept = new TLinkCheckBoxes(r, NewSItem("~I~ accept the licence", nullptr));
    Insert(Accept);

    r.Assign(14, 4, 56, 5);
    Name = new TChainInputLine(r, 40, TMatch::AnyOf({0}), TEnabled::WhileHolds, Accept);
    Insert(Name);
    r.Assign(3, 4, 13, 5);
    Insert(new TDepLabel(r, "~N~ame:", Name));

    r.Assign(14, 6, 20, 7);
    Seats = new TSeatsLine(r, 4);
    Insert(Seats);
    r.Assign(3, 6, 13, 7);
    Insert(new TLabel(r, "~S~eats:", Seats));
    r.Assign(22, 6, 56, 7);
    Hint = new TDepHint(r, "Volume discount from 10 seats", TMatch::Of(DiscountSeats), Seats);
    Insert(Hint);

    // The gate's match goes to both sources: the line ignores it, the seats
    // line reads it as the number of seats.
    auto* canQuote = new TLinkGate(TLinkOp::And, TMatch::Of(DiscountSeats), Name, Seats);
    Insert(canQuote);
    r.Assign(14, 9, 26, 11);
    Quote = new TDepButton(r, "~Q~uote", cmQuote, bfNormal, TMatch::Holds(), TEnabled::WhileHolds,
                           canQuote);
    Insert(Quote);
    r.Assign(28, 9, 38, 11);
    Ok = new TDepButton(r, "~O~K", cmOK, bfDefault, TMatch::Filled(), TEnabled::WhileHolds, Name);
    Insert(Ok);
    r.Assign(40, 9, 52, 11);
    Insert(new TButton(r, "Cancel", cmCancel, bfNormal));
    SelectNext(false);
  }

  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmQuote) {
      ++Quotes;  // a real program would ask for one here
      ClearEvent(event);
    }
  }

  PLinkCheckBoxes Accept;
  PChainInputLine Name;
  TSeatsLine* Seats;
  TDepHint* Hint;
  PDepButton Quote;
  PDepButton Ok;
  int Quotes = 0;
};

class TOrderApp : public TApplication {
 public:
  // Its own menu bar, with the standard status line and desktop.
  TOrderApp()
      : TApplication(TProgInit{&TProgram::InitStatusLine, &InitMenuBar, &TProgram::InitDeskTop}) {}

  static PMenuBar InitMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    PMenuItem item = NewItem("~O~rder...", "F2", kbF2, cmOrder, hcNoContext);
    return new TMenuBar(r, NewMenu(NewSubMenu("~S~hop", hcNoContext, NewMenu(item))));
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmOrder) {
      auto* dialog = new TOrderDialog();
      if (dialog->DataSize() != sizeof(TOrder)) {
        std::fprintf(stderr, "order-form: the dialog's data do not match the record\n");
        delete dialog;
        ClearEvent(event);
        return;
      }
      Dialog = dialog;
      ExecuteDialog(dialog, &Order);
      Dialog = nullptr;
      ClearEvent(event);
    }
  }

  TOrder Order;
  TOrderDialog* Dialog = nullptr;  // while it runs
};

// ---- The scripted session -------------------------------------------------

int RunHeadless() {
  auto backend = std::make_unique<term::THeadlessBackend>(80, 25);
  term::THeadlessBackend& t = *backend;
  TProgram::UseBackend(std::move(backend));
  auto app = std::make_unique<TOrderApp>();
  int passed = 0, failed = 0;
  auto expect = [&](bool ok, const char* what) {
    ++(ok ? passed : failed);
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  };
  auto check = [&](std::function<void(TOrderDialog&)> body) {
    t.PushCheckpoint([&app, &expect, body] {
      if (app->Dialog == nullptr)
        expect(false, "the dialog is open");
      else
        body(*app->Dialog);
    });
  };
  auto on = [](PView v) { return !v->GetState(sfDisabled); };

  t.PushKey(kbF2);
  check([&](TOrderDialog& d) {
    expect(!on(d.Name) && !on(d.Ok) && !on(d.Quote), "licence not accepted: name, OK, quote off");
    expect(!d.Hint->Link.Active(), "no seats: the hint is greyed");
  });
  t.PushKey(kbAltI);
  check([&](TOrderDialog& d) {
    expect(on(d.Name) && !on(d.Ok), "accepted: the name line is on, OK waits for a name");
  });
  t.PushKey(kbAltN);
  t.PushText("Ada");
  check([&](TOrderDialog& d) {
    expect(on(d.Ok), "a name: OK follows the line that follows the box");
  });
  t.PushKey(kbAltS);
  t.PushText("12");
  check([&](TOrderDialog& d) {
    expect(d.Hint->Link.Active(), "12 seats: the program's own hint follows its own source");
    expect(on(d.Quote), "a name and 12 seats: the gate enables quote");
  });
  t.PushKey(kbAltQ);
  t.PushKey(kbAltI);
  check([&](TOrderDialog& d) {
    expect(d.Quotes == 1, "quote was asked for once");
    expect(!on(d.Name) && std::strcmp(d.Name->Data, "Ada") == 0,
           "licence cleared: the name line is off and keeps its text");
    expect(!on(d.Ok) && !on(d.Quote), "a disabled name counts as none: OK and quote off");
  });
  t.PushKey(kbAltI);
  t.PushKey(kbAltS);
  t.PushKey(kbEnd);
  t.PushKey(kbBack);
  check([&](TOrderDialog& d) {
    expect(on(d.Ok), "accepted again: OK is back");
    expect(!d.Hint->Link.Active() && !on(d.Quote), "1 seat: no discount, no quote");
  });
  t.PushKey(kbEnter);  // OK, the default button
  t.PushCheckpoint([&] {
    const TOrder& o = app->Order;
    expect(app->Dialog == nullptr, "Enter closed the dialog");
    expect(o.Accepted == 1 && std::strcmp(o.Name, "Ada") == 0 && std::strcmp(o.Seats, "1") == 0,
           "OK stored the order");
  });
  t.PushKey(kbAltX);

  bool quit = false;
  try {
    app->Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  expect(quit, "Alt-X ended the program");
  app.reset();
  std::printf("order-form: %d checks, %d failing\n", passed + failed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace order

namespace {

int Run(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--headless") == 0) return order::RunHeadless();
  if (argc != 1) {
    std::fprintf(stderr, "usage: order-form [--headless]\n");
    return 2;
  }
  // One way out for every failure: the terminal given back before the line
  // is printed.
  const auto fail = [](const char* message) {
    tv::TProgram::UseBackend(nullptr);
    std::fprintf(stderr, "order-form: %s\n", message);
    return 1;
  };
  try {
    // In a browser the page's terminal emulator, elsewhere the real terminal.
    tv::TProgram::UseBackend(tv::term::DefaultBackend());
    order::TOrderApp app;
    app.Run();
  } catch (const tv::term::TTermError& e) {
    return fail(e.what());
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception&) {
    return fail("an unexpected error ended the program");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
#ifdef __EMSCRIPTEN__
  // In the page main returns to the browser's loop once the program has
  // waited: exit is what ends it there.
  std::exit(status);
#else
  return status;
#endif
}
