// SPDX-License-Identifier: MIT
// An outside program built against the installed linkctl package: an order
// form made from rows (no coordinate), its data in a struct of the
// program's own (no record of bytes), and its conditions declared,
// including two controls of its own written with the extension API
// (linkctl/extend.h).
//
//   "I accept the licence"  enables the name line: a chain, check box ->
//                           line -> the gates below;
//   a gate over a list      enables OK while a name is given and the
//                           postcode is valid (five digits);
//   "Country"               a list box; the line "Other" is enabled while
//                           its entry "Other" is the chosen one;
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
#include <bitset>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/form_builder.h"
#include "forms/form_data.h"
#include "linkctl/extend.h"
#include "linkctl/linkctl.h"
#include "tv/app/menu.h"
#include "tv/app/msgbox.h"
#include "tv/app/program.h"
#include "tv/controls/validator.h"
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

// ---- The form -----------------------------------------------------------------

// The order as the program keeps it; the form loads and stores it by name.
struct TOrder {
  std::bitset<1> Accepted;  // the licence box
  std::string Name, Postcode, Other;
  int Seats = 1;
  int Country = 0;   // the chosen entry of Countries
  int Delivery = 0;  // 0 by post, 1 by courier
};

const std::vector<std::string> Countries{"Deutschland", "France", "Italia", "Other"};

// The dialog of the program's own: it answers Quote.
class TOrderDialog : public TDialog {
 public:
  // The builder gives the bounds; a dialog placed by hand gives its own.
  explicit TOrderDialog(const TRect& bounds = TRect()) : TDialog(bounds, "Order") {}
  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmQuote) {
      ++Quotes;  // a real program would ask for one here
      ClearEvent(event);
    }
  }
  int Quotes = 0;
};

// The form's controls, for the script to check, and its data's bindings.
struct TOrderForm {
  TOrderDialog* Dialog = nullptr;
  TFormData<TOrder> Data;
  PLinkCheckBoxes Accept;
  PChainInputLine Name;
  PLinkInputLine Postcode;
  TSeatsLine* Seats;
  TDepHint* Hint;
  PLinkListBox Country;
  PDepInputLine Other;
  PRadioButtons Delivery;
  PDepButton Quote, Ok;
};

// Every source before the controls that follow it.
void BuildOrderForm(TOrderForm& f) {
  TFormBuilder form(f.Dialog = new TOrderDialog(), TFormSpacing{.RowGap = 0});
  f.Accept = form.Row<TLinkCheckBoxes>("", NewSItem("~I~ accept the licence", nullptr));
  f.Name = form.Line<TChainInputLine>("~N~ame", TWidth{30}, TMatch::AnyOf({0}),
                                      TEnabled::WhileHolds, f.Accept);
  f.Postcode = form.Line<TLinkInputLine>("~P~ostcode", TWidth{5});
  f.Postcode->SetValidator(new TPXPictureValidator("#####", false));
  f.Seats = form.Line<TSeatsLine>("~S~eats", TWidth{4});
  f.Hint = form.Beside<TDepHint>("", "Volume discount from 10 seats", TMatch::Of(DiscountSeats),
                                 f.Seats);
  f.Country = form.Row<TLinkListBox>("~C~ountry", TArea{14, 4}, 1, form.Bar());
  f.Country->NewList(Countries);
  f.Other = form.Line<TDepInputLine>("O~t~her", TWidth{20}, TMatch::Entry(3), TEnabled::WhileHolds,
                                     f.Country);
  f.Delivery = form.Row<TRadioButtons>("~D~elivery",
                                       NewSItem("~B~y post", NewSItem("By co~u~rier", nullptr)));
  auto* ready = form.Insert(
      new TLinkGateN(TLinkOp::All, {{f.Name, TMatch::Filled()}, {f.Postcode, TMatch::Valid()}}));
  // The gate's match goes to both sources: the line ignores it, the seats
  // line reads it as the number of seats.
  auto* canQuote = form.Add<TLinkGate>(TLinkOp::And, TMatch::Of(DiscountSeats), f.Name, f.Seats);
  f.Quote = form.Button<TDepButton>("~Q~uote", cmQuote, bfNormal, TMatch::Holds(),
                                    TEnabled::WhileHolds, canQuote);
  f.Ok = form.Button<TDepButton>("~O~K", cmOK, bfDefault, TMatch::Holds(), TEnabled::WhileHolds,
                                 ready);
  form.Buttons({{"Cancel", cmCancel}});
  form.Build();
  f.Data.Bind(f.Accept, &TOrder::Accepted)
      .Bind(f.Name, &TOrder::Name)
      .Bind(f.Postcode, &TOrder::Postcode)
      .Bind(f.Seats, &TOrder::Seats)
      .Bind(f.Country, &TOrder::Country)
      .Bind(f.Other, &TOrder::Other)
      .Bind(f.Delivery, &TOrder::Delivery);
}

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
      TOrderForm form;
      BuildOrderForm(form);
      Form = &form;
      // Loaded before, stored after OK; the dialog is gone afterwards.
      const TFormRun run = ExecDialog(form.Dialog, form.Data, Order);
      Form = nullptr;
      if (!run.Report) MessageBox(run.Report.Text(), mfError | mfOKButton);
      ClearEvent(event);
    }
  }

  TOrder Order;
  TOrderForm* Form = nullptr;  // while the dialog runs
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
  auto check = [&](const std::function<void(TOrderForm&)>& body) {
    t.PushCheckpoint([&app, &expect, body] {
      if (app->Form == nullptr)
        expect(false, "the dialog is open");
      else
        body(*app->Form);
    });
  };
  auto on = [](PView v) { return !v->GetState(sfDisabled); };

  t.PushKey(kbF2);
  check([&](TOrderForm& f) {
    expect(!on(f.Name) && !on(f.Ok) && !on(f.Quote), "licence not accepted: name, OK, quote off");
    expect(!f.Hint->Link.Active(), "one seat: the hint is greyed");
    expect(!on(f.Other), "Deutschland chosen: no other country");
  });
  t.PushKey(kbAltI);
  t.PushKey(kbAltN);
  t.PushText("Ada");
  t.PushKey(kbAltP);
  t.PushText("1234");
  check([&](TOrderForm& f) {
    expect(on(f.Name) && !on(f.Ok), "a name and four digits: OK waits for a valid postcode");
  });
  t.PushText("5");
  check([&](TOrderForm& f) { expect(on(f.Ok), "a name and a valid postcode: OK is on"); });
  t.PushKey(kbAltS);  // the seats' text is all selected: typing replaces it
  t.PushText("12");
  check([&](TOrderForm& f) {
    expect(f.Hint->Link.Active(), "12 seats: the program's own hint follows its own source");
    expect(on(f.Quote), "a name and 12 seats: the gate enables quote");
  });
  t.PushKey(kbAltQ);
  check([&](TOrderForm& f) { expect(f.Dialog->Quotes == 1, "quote was asked for once"); });
  t.PushKey(kbAltC);
  for (int i = 0; i < 3; ++i) t.PushKey(kbDown);
  check([&](TOrderForm& f) { expect(on(f.Other), "Other chosen: its line is on"); });
  t.PushKey(kbAltT);
  t.PushText("Schweiz");
  t.PushKey(kbAltU);
  t.PushKey(kbAltI);
  check([&](TOrderForm& f) {
    expect(!on(f.Name) && !on(f.Ok) && !on(f.Quote),
           "licence cleared: the name is off, and counts as none for OK and quote");
  });
  t.PushKey(kbAltI);
  t.PushKey(kbAltS);
  t.PushKey(kbEnd);
  t.PushKey(kbBack);
  check([&](TOrderForm& f) {
    expect(on(f.Ok), "accepted again: OK is back");
    expect(!f.Hint->Link.Active() && !on(f.Quote), "1 seat: no discount, no quote");
  });
  t.PushKey(kbEnter);  // OK, the default button
  t.PushCheckpoint([&] {
    const TOrder& o = app->Order;
    expect(app->Form == nullptr, "Enter closed the dialog");
    expect(o.Accepted[0] && o.Name == "Ada" && o.Postcode == "12345" && o.Seats == 1,
           "OK stored the licence, the name, the postcode and the seats");
    expect(o.Country == 3 && o.Other == "Schweiz" && o.Delivery == 1,
           "OK stored the country, the other one and the delivery");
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
