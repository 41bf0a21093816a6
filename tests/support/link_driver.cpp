// SPDX-License-Identifier: MIT
#include "tests/support/link_driver.h"

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "linkctl/extend.h"
#include "linkctl/linkctl.h"
#include "tv/controls/validator.h"

namespace tvtest {

using namespace tv;

// Knows when its view is gone, so the driver never touches a freed one.
struct TLinkDriver::TTracked : TViewWatch {
  using TViewWatch::TViewWatch;
  PView Get() const { return const_cast<PView>(View()); }
};

// Hears every broadcast of its group and, armed, does one thing to the
// views on the first cmLinkState it hears: from inside the delivery, as a
// follower's handler might.
class TLinkDriver::TMeddler : public TView {
 public:
  explicit TMeddler(TLinkDriver& driver) : TView(TRect(0, 0, 0, 0)), Driver(driver) {
    EventMask = evBroadcast;
  }
  void HandleEvent(TEvent& event) override {
    if (!Armed || LinkState(event) == nullptr) return;
    Armed = false;
    // Last: the act may destroy this view.
    Driver.Act(Op, A, B);
  }
  TLinkDriver& Driver;
  bool Armed = false;
  std::uint8_t Op = 0, A = 0, B = 0;
};

namespace {

constexpr std::size_t kMaxViews = 32;

const TLinkInfo* InfoOf(const TView* v) {
  if (const auto* s = dynamic_cast<const TLinkCheckBoxes*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TLinkRadioButtons*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TLinkInputLine*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TLinkGate*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TChainInputLine*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TChainCheckBoxes*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TChainRadioButtons*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TLinkListBox*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TLinkMemo*>(v)) return &s->Info;
  if (const auto* s = dynamic_cast<const TLinkGateN*>(v)) return &s->Info;
  return nullptr;
}

// What a follower's outcome on `source` should be now; false when nothing
// can be said: the source is nil, speaks to another group, or is no source.
bool Expected(const TView* follower, const TView* source, std::int32_t match, bool& outcome) {
  if (source == nullptr || follower->Owner == nullptr || source->Owner != follower->Owner)
    return false;
  const TLinkInfo* info = InfoOf(source);
  if (info == nullptr) return false;
  outcome = LinkHolds(*info, LinkMatch(match), outcome);
  return true;
}

std::string Name(const TView* v) { return typeid(*v).name(); }

// The source a follower follows, or null.
PView SourceOf(const TView* v) {
  if (const auto* f = dynamic_cast<const TDepInputLine*>(v)) return f->Source;
  if (const auto* f = dynamic_cast<const TDepButton*>(v)) return f->Source;
  if (const auto* f = dynamic_cast<const TDepCheckBoxes*>(v)) return f->Source;
  if (const auto* f = dynamic_cast<const TDepRadioButtons*>(v)) return f->Source;
  if (const auto* g = dynamic_cast<const TLinkGate*>(v)) return g->Source1;
  if (const auto* f = dynamic_cast<const TDepListBox*>(v)) return f->Source;
  if (const auto* f = dynamic_cast<const TDepMemo*>(v)) return f->Source;
  if (const auto* g = dynamic_cast<const TLinkGateN*>(v); g != nullptr && g->Count() > 0)
    return g->Source(0);
  return nullptr;
}

// The lists and texts that transfers bring to list boxes and memos.
const std::vector<std::string> kLists[] = {{}, {"a"}, {"alpha", "beta", "apple"}};
std::string kTexts[] = {"", "a", "a\nb"};

// Whether v's record holds pointers somewhere: a list box's or a memo's
// part, which only zeros may fill when the driver does not build it.
bool HoldsPointers(const TView* v) {
  if (dynamic_cast<const TListBox*>(v) != nullptr || dynamic_cast<const TMemo*>(v) != nullptr)
    return true;
  if (const TGroup* g = const_cast<TView*>(v)->AsGroup())
    for (PView sub : g->SubViews())
      if (HoldsPointers(sub)) return true;
  return false;
}

// A transfer into v: a word for clusters, a text for lines, a list and an
// entry for list boxes, a text for memos.
void Transfer(PView v, std::uint8_t b) {
  if (dynamic_cast<PListBox>(v) != nullptr) {
    TListBoxRec rec{&kLists[b % std::size(kLists)], b / 3 % 4};
    v->SetData(&rec);
    return;
  }
  if (dynamic_cast<PMemo>(v) != nullptr) {
    TMemoData rec{&kTexts[b % std::size(kTexts)]};
    v->SetData(&rec);
    return;
  }
  // Zeros well beyond the part transferred: a follower may insert views
  // into a group while the group's transfer runs, and the group then reads
  // their parts too (a memo's is a pointer, which must read as null).
  char rec[1024] = {};
  if (dynamic_cast<PInputLine>(v) != nullptr) {
    for (int i = 0; i < b % 4; ++i) rec[i] = static_cast<char>('a' + i);
  } else if (!HoldsPointers(v)) {
    const std::uint16_t word = b % 5;
    std::memcpy(rec, &word, sizeof word);
  }
  if (v->DataSize() <= 16) v->SetData(rec);
}

}  // namespace

TLinkDriver::TLinkDriver()
    : Dialog(new TGroup(TRect(0, 0, 80, 25))), Other(new TGroup(TRect(0, 0, 80, 25))) {
  // Focused, as a running dialog is, so that focus changes are told.
  Dialog->State |= sfSelected;
  Dialog->SetState(sfFocused, true);
}

TLinkDriver::~TLinkDriver() {
  // Loose views are the driver's; the others go with their groups.
  std::vector<TTracked*> loose;
  for (auto& t : Views)
    if (t->Get() != nullptr && t->Get()->Owner == nullptr) loose.push_back(t.get());
  for (TTracked* t : loose)
    if (PView v = t->Get()) delete v;
  delete Dialog;
  delete Other;
}

std::size_t TLinkDriver::Alive() const {
  std::size_t n = 0;
  for (const auto& t : Views) n += t->Get() != nullptr ? 1 : 0;
  return n;
}

PView TLinkDriver::Pick(std::uint8_t a) const {
  std::vector<PView> alive;
  for (const auto& t : Views)
    if (t->Get() != nullptr) alive.push_back(t->Get());
  return alive.empty() ? nullptr : alive[a % alive.size()];
}

PGroup TLinkDriver::PickGroup(std::uint8_t a) const {
  std::vector<PGroup> groups{Dialog, Other};
  for (const auto& t : Views)
    if (PView v = t->Get(); v != nullptr && v->AsGroup() != nullptr) groups.push_back(v->AsGroup());
  return groups[a % groups.size()];
}

void TLinkDriver::Adopt(PView v, std::uint8_t where) {
  Views.push_back(std::make_unique<TTracked>(v));
  switch (where % 4) {
    case 0:
      Dialog->Insert(v);
      break;
    case 1:
      Other->Insert(v);
      break;
    case 2:
      PickGroup(where / 4)->Insert(v);  // refused when v is that group
      break;
    default:
      break;  // loose
  }
}

void TLinkDriver::Build(std::uint8_t kind, std::uint8_t a, std::uint8_t b) {
  PView source = Pick(a);
  const TRect r(1 + a % 40, 1 + b % 15, 12 + a % 40, 3 + b % 15);
  // Now and then the match of validity, or a set of a list's entries.
  const std::int32_t match = a % 16 == 15   ? TMatch::ValidMatch
                             : a % 16 == 14 ? TMatch::AnyEntry({0, 2}).Value()
                                            : a % 4;
  const std::int32_t sense = b % 3 - 1;
  const std::int32_t mask = (b % 2 ? 1 : -1) * (1 + a % 3);
  const TMatch m = TMatch::Of(match);
  const TEnabled when = b % 2 ? TEnabled::WhileHolds : TEnabled::WhileFails;
  const TItems items = a % 2 ? TItems{0} : TItems{0, 1};
  PView v = nullptr;
  switch (kind % 21) {
    case 0:
      v = new TLinkCheckBoxes(r, NewSItem("~a~", NewSItem("~b~", nullptr)));
      break;
    case 1:
      v = new TLinkRadioButtons(r, NewSItem("x", NewSItem("y", NewSItem("z", nullptr))));
      break;
    case 2:
      v = new TLinkInputLine(r, 8);
      break;
    case 3:
      v = new TDepInputLine(r, 8, match, sense, source);
      break;
    case 4:
      v = new TDepButton(r, "~g~o", cmOK, bfNormal, match, sense, source);
      break;
    case 5:
      v = new TDepCheckBoxes(r, NewSItem("~a~", NewSItem("~b~", nullptr)), match, mask, source);
      break;
    case 6:
      v = new TDepRadioButtons(r, NewSItem("x", NewSItem("y", nullptr)), match, mask, source);
      break;
    case 7:
      v = new TChainInputLine(r, 8, m, when, source);
      break;
    case 8:
      v = new TChainCheckBoxes(r, NewSItem("~a~", NewSItem("~b~", nullptr)), m, items, when,
                               source);
      break;
    case 9:
      v = new TChainRadioButtons(r, NewSItem("x", NewSItem("y", nullptr)), m, items, when, source);
      break;
    case 10: {
      auto* gate = new TLinkGate(1 + b % 4, match, source, Pick(b));
      gate->AnnounceChangesOnly = (b & 0x10) != 0;
      v = gate;
      break;
    }
    case 11:
      v = new TDepLabel(r, "~l~abel", Pick(b));
      break;
    case 12:
      v = new TDepHistory(TRect(r.A.X, r.A.Y, r.A.X + 3, r.A.Y + 1),
                          dynamic_cast<PInputLine>(Pick(b)), 1 + b % 3);
      break;
    case 13:
      v = new TGroup(r);
      break;
    case 14: {
      auto* line = new TLinkInputLine(r, 8);
      line->SetValidator(new TRangeValidator(1, a % 3 == 0 ? 0 : 20 + a % 80));
      v = line;
      break;
    }
    case 15: {
      auto* box = new TLinkListBox(r, 1 + b % 2, nullptr);
      box->NewList(kLists[a % std::size(kLists)]);
      v = box;
      break;
    }
    case 16:
      v = new TLinkMemo(r, nullptr, nullptr);
      break;
    case 17:
      v = new TDepListBox(r, 1, nullptr, m, when, source);
      break;
    case 18:
      v = new TDepMemo(r, nullptr, nullptr, m, when, source);
      break;
    case 19: {
      // Up to four inputs, one of them maybe nil or the same view again.
      std::vector<TLinkInput> inputs;
      inputs.reserve(b % 5);
      for (int i = 0; i < b % 5; ++i)
        inputs.push_back(
            {Pick(static_cast<std::uint8_t>(a + i * b)), TMatch::Of(i ? match : a % 4)});
      auto* gate = new TLinkGateN(static_cast<TLinkOp>(1 + b % 3), inputs);
      gate->AnnounceChangesOnly = (b & 0x10) != 0;
      v = gate;
      break;
    }
    default:
      v = new TMeddler(*this);
      break;
  }
  // Mostly beside the source, where its announcements reach.
  if (source != nullptr && source->Owner != nullptr && (b & 3) != 3) {
    Views.push_back(std::make_unique<TTracked>(v));
    source->Owner->Insert(v);
  } else {
    Adopt(v, b >> 2);
  }
}

void TLinkDriver::Key(std::uint8_t a, std::uint8_t b) {
  // No Down: a history icon would open its window and run it modally, with
  // no program to end the run.
  static constexpr std::uint16_t kKeys[] = {kbSpace, 'a',    'b',    kbBack,  kbDel,
                                            kbHome,  kbEnd,  kbLeft, kbRight, kbUp,
                                            kbAltA,  kbAltB, kbAltL, kbAltG,  kbEnter};
  if (PView v = Pick(a); v != nullptr && v->Owner != nullptr) v->Focus();
  TEvent event;
  event.What = evKeyDown;
  event.KeyCode = kKeys[b % std::size(kKeys)];
  event.CharCode = static_cast<std::uint8_t>(event.KeyCode & 0xFF);
  event.ScanCode = static_cast<std::uint8_t>(event.KeyCode >> 8);
  if (event.CharCode >= 0x20 && event.CharCode < 0x7F)
    event.Text.Assign(std::string_view(reinterpret_cast<const char*>(&event.CharCode), 1));
  PGroup g = b & 0x80 ? Other : Dialog;
  g->HandleEvent(event);
}

std::string TLinkDriver::Step(std::uint8_t op, std::uint8_t a, std::uint8_t b) {
  // Forget the views that are gone; the list stays short. Not from inside a
  // delivery (Act), where a caller may still hold a place in it.
  std::erase_if(Views, [](const auto& t) { return t->Get() == nullptr; });
  Act(op, a, b);
  return Check();
}

void TLinkDriver::Act(std::uint8_t op, std::uint8_t a, std::uint8_t b) {
  switch (op % 11) {
    case 0:
    case 1:
      if (Views.size() < kMaxViews) Build(a ^ b, a, b);
      break;
    case 2:  // into a group, also one that would hold itself: refused
      if (PView v = Pick(a); v != nullptr && v->Owner == nullptr) PickGroup(b)->Insert(v);
      break;
    case 3:
      if (PView v = Pick(a); v != nullptr && v->Owner != nullptr) v->Owner->Remove(v);
      break;
    case 4:
      delete Pick(a);
      break;
    case 5:
      if (PView v = Pick(a)) Transfer(v, b);
      break;
    case 6:
      Key(a, b);
      break;
    case 7:  // broadcasts the controls hear
      Message(b & 1 ? Other : Dialog, evBroadcast, b & 2 ? cmRecordHistory : cmCommandSetChanged,
              nullptr);
      break;
    case 8:
      if (PView v = Pick(a); v != nullptr && v->Owner != nullptr) v->Owner->BringToFront(v);
      break;
    case 9:  // out of its group and back, with a transfer meanwhile (to its source)
      if (PView v = Pick(a); v != nullptr && v->Owner != nullptr) {
        PGroup owner = v->Owner;
        const TViewWatch watch(v), ownerWatch(owner);
        owner->Remove(v);
        PView source = SourceOf(v);
        if (source == nullptr || (b & 1)) source = Pick(b);
        if (source != nullptr) Transfer(source, a);
        if (watch.View() != nullptr && ownerWatch.View() != nullptr && v->Owner == nullptr)
          owner->Insert(v);
      }
      break;
    default:  // arms a meddler with the next step's act
      if (auto* m = dynamic_cast<TMeddler*>(Pick(a))) {
        m->Armed = true;
        m->Op = static_cast<std::uint8_t>(b % 10);  // not arming another
        m->A = static_cast<std::uint8_t>(a * 7 + b);
        m->B = static_cast<std::uint8_t>(b * 5 + a);
      }
      break;
  }
}

std::string TLinkDriver::Check() const {
  // Membership: each view in the one group that names it its owner, once;
  // no owner chain comes back to where it started.
  std::set<const TView*> seen;
  std::vector<PGroup> groups{Dialog, Other};
  for (const auto& t : Views)
    if (PView v = t->Get(); v != nullptr && v->AsGroup() != nullptr) groups.push_back(v->AsGroup());
  for (PGroup g : groups) {
    for (PView v : g->SubViews()) {
      if (v->Owner != g) return Name(v) + " is listed by a group that is not its owner";
      if (!seen.insert(v).second) return Name(v) + " is in two groups";
    }
    std::size_t depth = 0;
    for (const TView* o = g; o != nullptr; o = o->Owner)
      if (++depth > kMaxViews + 2) return "a group is inside itself";
  }
  for (const auto& t : Views) {
    PView v = t->Get();
    if (v == nullptr) continue;
    if (v->Owner != nullptr && seen.count(v) == 0) return Name(v) + " is missing from its owner";
    bool outcome = false;
    auto check = [&](const TView* source, std::int32_t match, bool have) -> std::string {
      bool want = have;
      if (Expected(v, source, match, want) && want != have)
        return Name(v) + " holds " + (have ? "true" : "false") + " where its source " +
               Name(source) + " gives " + (want ? "true" : "false");
      return "";
    };
    std::string fault;
    if (const auto* f = dynamic_cast<const TDepInputLine*>(v)) {
      fault = check(f->Source, f->Match, f->Active);
    } else if (const auto* f = dynamic_cast<const TDepButton*>(v)) {
      outcome = f->Sense < 0 ? !f->Active : f->Active;
      fault = check(f->Source, f->Match, outcome);
    } else if (const auto* f = dynamic_cast<const TDepCheckBoxes*>(v)) {
      fault = check(f->Source, f->Match, f->Active);
    } else if (const auto* f = dynamic_cast<const TDepRadioButtons*>(v)) {
      fault = check(f->Source, f->Match, f->Active);
    } else if (const auto* g = dynamic_cast<const TLinkGate*>(v)) {
      fault = check(g->Source1, g->Aux, g->State1);
      if (fault.empty()) fault = check(g->Source2, g->Aux, g->State2);
      const int op = g->Op & 0xFFFF;
      const bool want = op == 1   ? g->State1 && g->State2
                        : op == 2 ? g->State1 || g->State2
                        : op == 3 ? g->State1 != g->State2
                                  : g->Result;
      if (fault.empty() && want != g->Result) fault = "a gate's Result is not its Op on its states";
    } else if (const auto* f = dynamic_cast<const TDepListBox*>(v)) {
      fault = check(f->Source, f->Match, f->Active);
    } else if (const auto* f = dynamic_cast<const TDepMemo*>(v)) {
      fault = check(f->Source, f->Match, f->Active);
    } else if (const auto* g = dynamic_cast<const TLinkGateN*>(v)) {
      std::size_t holding = 0;
      for (std::size_t i = 0; i < g->Count() && fault.empty(); ++i) {
        fault = check(g->Source(i), g->Match(i), g->State(i));
        holding += g->State(i) ? 1 : 0;
      }
      const bool want = g->Op == TLinkOp::All   ? holding == g->Count()
                        : g->Op == TLinkOp::Any ? holding > 0
                                                : holding == 1;
      if (fault.empty() && want != g->Result)
        fault = "a list gate's Result is not its Op on its states";
    }
    if (!fault.empty()) return fault;
  }
  return "";
}

}  // namespace tvtest
