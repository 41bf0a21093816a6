// SPDX-License-Identifier: MIT
// Links over the list box, the memo and validators, and the gate over a
// list: each source driven through a real dialog by keys and mouse, the
// followers as the user sees them, and the conditions as a table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "linkctl/extend.h"
#include "tests/linkctl/link_fixture.h"
#include "tv/controls/scroll_bar.h"
#include "tv/controls/validator.h"

namespace {

using namespace tv;
using namespace linktest;

using TList = std::vector<std::string>;

// A list of colours with "Other" last, the details line that only "Other"
// enables, a button enabled for red or blue, and a recorder.
struct TListLinks : TDialogTest {
  static constexpr int kRows = 3;
  PScrollBar Bar = nullptr;
  PLinkListBox Box = nullptr;
  PDepInputLine Details = nullptr;
  PDepButton Warm = nullptr;
  TLinkRecorder* Rec = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    Bar = Add(new TScrollBar(TRect(22, 2, 23, 2 + kRows)));
    Box = Add(new TLinkListBox(TRect(2, 2, 22, 2 + kRows), 1, Bar));
    Box->NewList(TList{"Red", "Green", "Blue", "Other"});
    Details =
        Add(new TDepInputLine(TRect(2, 7, 30, 8), 40, TMatch::Entry(3), TEnabled::WhileHolds, Box));
    Warm = Add(new TDepButton(TRect(32, 7, 44, 9), "~W~arm", cmOK, bfNormal,
                              TMatch::AnyEntry({0, 2}), TEnabled::WhileHolds, Box));
    Rec = Add(new TLinkRecorder);
    Box->Select();
  }
};

TEST_F(TListLinks, KeysClicksTypeAheadAndTheBarMoveTheFocusAndTheFollowersFollow) {
  struct TCase {
    const char* Name;
    std::function<void(TListLinks&)> Act;
    int Focused;
    std::size_t Announcements;  // of the list box
  };
  const TCase cases[] = {
      {"down", [](TListLinks& t) { t.Key(kbDown); }, 1, 1},
      {"down twice", [](TListLinks& t) { t.Key(kbDown), t.Key(kbDown); }, 2, 2},
      {"End", [](TListLinks& t) { t.Key(kbCtrlPgDn); }, 3, 1},
      {"up at the top moves nothing", [](TListLinks& t) { t.Key(kbUp); }, 0, 0},
      {"type-ahead", [](TListLinks& t) { t.Type("o"); }, 3, 1},
      {"type-ahead finding none", [](TListLinks& t) { t.Type("z"); }, 0, 0},
      {"a click on the third row", [](TListLinks& t) { t.Click(t.Box, 3, 2); }, 2, 1},
      {"the bar's down arrow", [](TListLinks& t) { t.Click(t.Bar, 0, kRows - 1); }, 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Box->FocusItem(0);
    Box->Select();
    Run();
    Rec->Clear();
    c.Act(*this);
    Run();
    EXPECT_EQ(Box->Focused, c.Focused);
    EXPECT_EQ(Box->LastFocused, c.Focused);
    EXPECT_EQ(Rec->Sources.size(), c.Announcements);
    EXPECT_EQ(Details->GetState(sfDisabled), c.Focused != 3);
    EXPECT_EQ(Warm->Active, c.Focused == 0 || c.Focused == 2);
  }
}

TEST_F(TListLinks, AnEmptyListFocusesNothingAndEveryChangeOfListIsAnnounced) {
  Box->FocusItem(1);  // outside an event: nothing is announced yet
  Rec->Clear();
  Box->NewList(TList{});
  EXPECT_EQ(Rec->Sources.size(), 1u);
  EXPECT_EQ(Box->FocusedEntry(), -1);
  EXPECT_TRUE(Details->GetState(sfDisabled));
  EXPECT_FALSE(Warm->Active);

  // The caller's list, borrowed, then grown where it is.
  TList own{"Other"};
  Box->NewList(&own);
  EXPECT_TRUE(Details->GetState(sfDisabled)) << "entry 0 is not entry 3";
  EXPECT_TRUE(Warm->Active);
  own = {"Red", "Green", "Blue", "Other"};
  Box->FocusItem(3);
  Box->ListChanged();
  EXPECT_FALSE(Details->GetState(sfDisabled));

  // A transfer announces even what did not change.
  Rec->Clear();
  TListBoxRec rec{&own, 3};
  Box->SetData(&rec);
  Box->SetData(&rec);
  EXPECT_EQ(Rec->Sources.size(), 2u);
  rec.Selection = 1;
  Box->SetData(&rec);
  EXPECT_TRUE(Details->GetState(sfDisabled));
  EXPECT_FALSE(Warm->Active);
}

// A memo whose text enables a button and a second memo, and disables a
// list, as the user types into it and deletes everything again.
struct TMemoLinks : TDialogTest {
  PLinkMemo Memo = nullptr;
  PDepButton Send = nullptr;
  PDepMemo Notes = nullptr;
  PDepListBox Presets = nullptr;
  PInputLine Other = nullptr;
  TLinkRecorder* Rec = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    Memo = Add(new TLinkMemo(TRect(2, 2, 30, 6), nullptr, nullptr));
    Send = Add(new TDepButton(TRect(32, 2, 44, 4), "~S~end", cmOK, bfNormal, TMatch::Filled(),
                              TEnabled::WhileHolds, Memo));
    Notes = Add(new TDepMemo(TRect(2, 8, 30, 10), nullptr, nullptr, TMatch::Filled(),
                             TEnabled::WhileHolds, Memo));
    Presets = Add(new TDepListBox(TRect(32, 8, 50, 11), 1, nullptr, TMatch::Filled(),
                                  TEnabled::WhileFails, Memo));
    Presets->NewList(TList{"Short", "Long"});
    Other = Add(new TInputLine(TRect(2, 12, 30, 13), 20));
    Rec = Add(new TLinkRecorder);
  }
};

TEST_F(TMemoLinks, TypingIntoAnEmptyMemoAndDeletingEverythingSwitchTheFollowers) {
  EXPECT_FALSE(Send->Active);
  EXPECT_TRUE(Notes->GetState(sfDisabled));
  EXPECT_FALSE(Presets->GetState(sfDisabled));
  Click(Memo, 1, 0);
  Type("hi");
  std::size_t afterFirst = 99;
  bool sendAfterFirst = false;
  Check([&] { afterFirst = Rec->Sources.size(); });
  Check([&] { sendAfterFirst = Send->Active; });
  Key(kbEnter);  // more text: no news
  Type("there");
  Run();
  // Only the first letter made it filled; the rest are no news.
  EXPECT_EQ(afterFirst, 1u);
  EXPECT_TRUE(sendAfterFirst);
  EXPECT_EQ(Rec->Sources.size(), 1u);
  EXPECT_FALSE(Memo->LastEmpty);
  EXPECT_FALSE(Notes->GetState(sfDisabled));
  EXPECT_TRUE(Presets->GetState(sfDisabled));

  // Select everything and delete it: empty again.
  Rec->Clear();
  Key(kbCtrlA);
  Key(kbDel);
  Run();
  EXPECT_TRUE(Memo->GetText().empty());
  EXPECT_EQ(Rec->Sources.size(), 1u);
  EXPECT_FALSE(Send->Active);
  EXPECT_TRUE(Notes->GetState(sfDisabled));
  EXPECT_FALSE(Presets->GetState(sfDisabled));

  // Backspace in an empty memo changes nothing.
  Rec->Clear();
  Key(kbBack);
  Run();
  EXPECT_TRUE(Rec->Sources.empty());
}

TEST_F(TMemoLinks, SetTextAndTransfersAnnounceAndBlanksCountAsText) {
  Rec->Clear();
  Memo->SetText(" ");
  EXPECT_EQ(Rec->Sources.size(), 1u);
  EXPECT_TRUE(Send->Active);
  std::string none;
  TMemoData rec{&none};
  Memo->SetData(&rec);
  EXPECT_EQ(Rec->Sources.size(), 2u);
  EXPECT_FALSE(Send->Active);
  EXPECT_TRUE(Memo->LastEmpty);
}

// A disabled list box or memo takes neither the focus by Tab nor a click
// nor a key, and shows its contents greyed; enabled, it works as ever.
TEST_F(TMemoLinks, ADisabledListOrMemoTakesNoFocusClickOrKeyAndIsGreyed) {
  Memo->SetText("x");
  ASSERT_TRUE(Presets->GetState(sfDisabled));
  ASSERT_FALSE(Notes->GetState(sfDisabled));
  Memo->SetText("");
  ASSERT_TRUE(Notes->GetState(sfDisabled));
  ASSERT_FALSE(Presets->GetState(sfDisabled));
  Memo->SetText("x");

  Other->Select();
  Click(Presets, 1, 1);
  Type("l");
  Run();
  EXPECT_EQ(Presets->Focused, 0);
  EXPECT_EQ(Dialog->Current, Other);
  // Greyed: the entries in the dialog's disabled colour.
  EXPECT_EQ(AttrAt(Presets, 0, 1), AttrAt(Presets, 0, 0));
  EXPECT_NE(PaletteOf(*Presets), PaletteOf(TListBox(TRect(0, 0, 1, 1), 1, nullptr)));

  // Enabled: Tab reaches it in turn and a click focuses an entry.
  Memo->SetText("");
  Click(Presets, 1, 1);
  Run();
  EXPECT_EQ(Presets->Focused, 1);
  EXPECT_EQ(Dialog->Current, Presets);
  Other->Select();
  Click(Notes, 1, 0);
  Type("n");
  Run();
  EXPECT_EQ(Dialog->Current, Other) << "the notes are disabled with an empty memo";
  EXPECT_TRUE(Notes->GetText().empty());
  EXPECT_EQ(PaletteOf(*Notes), (std::vector<int>{31, 31}));
}

// The bar of a disabled list is disabled with it: its arrows scroll nothing.
TEST_F(TMemoLinks, TheBarOfADisabledListScrollsNothing) {
  auto* bar = Add(new TScrollBar(TRect(60, 2, 61, 5)));
  auto* list = Add(
      new TDepListBox(TRect(52, 2, 60, 5), 1, bar, TMatch::Filled(), TEnabled::WhileHolds, Memo));
  list->NewList(TList{"a", "b", "c", "d"});
  ASSERT_TRUE(list->GetState(sfDisabled));
  EXPECT_TRUE(bar->GetState(sfDisabled));
  Click(bar, 0, 2);  // the down arrow
  Run();
  EXPECT_EQ(list->Focused, 0);
  EXPECT_EQ(bar->Value, 0);
  Memo->SetText("x");
  EXPECT_FALSE(bar->GetState(sfDisabled));
  Click(Other, 0, 0);  // not a double click on the arrow
  Click(bar, 0, 2);
  Run();
  EXPECT_EQ(list->Focused, 1);
}

// A port with a range validator: a button follows its validity, a line
// still follows whether it is filled, as every follower of a line did.
struct TValidLinks : TDialogTest {
  PLinkInputLine Port = nullptr;
  PDepButton Connect = nullptr;
  PDepInputLine Filled = nullptr;
  PInputLine Other = nullptr;
  TLinkRecorder* Rec = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    Port = Add(new TLinkInputLine(TRect(2, 2, 20, 3), 10));
    Port->SetValidator(new TRangeValidator(1, 65535));
    Connect = Add(new TDepButton(TRect(22, 2, 36, 4), "~C~onnect", cmOK, bfNormal, TMatch::Valid(),
                                 TEnabled::WhileHolds, Port));
    Filled = Add(
        new TDepInputLine(TRect(2, 5, 20, 6), 10, TMatch::Filled(), TEnabled::WhileHolds, Port));
    Other = Add(new TInputLine(TRect(2, 7, 20, 8), 10));
    Rec = Add(new TLinkRecorder);
  }
};

TEST_F(TValidLinks, TypingMakesThePortValidOrInvalidAndEachFollowerSeesItsOwnCondition) {
  struct TCase {
    const char* Name;
    std::vector<std::uint16_t> Keys;
    const char* Typed;
    const char* Text;
    bool Valid;
  };
  const TCase cases[] = {
      {"nothing", {}, "", "", false},
      {"a port", {}, "8080", "8080", true},
      {"zero is out of range", {}, "0", "0", false},
      {"too high", {}, "65536", "65536", false},
      {"the highest", {}, "65535", "65535", true},
      {"a letter is refused as typed", {}, "8a", "8", true},
      {"one digit too many, then taken back", {}, "655350", "655350", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Other->Select();
    SetText(*Port, "");
    Port->Select();
    for (std::uint16_t k : c.Keys) Key(k);
    Type(c.Typed);
    Run();
    EXPECT_STREQ(Port->Data, c.Text);
    EXPECT_EQ(Connect->Active, c.Valid);
    EXPECT_EQ(Filled->GetState(sfDisabled), c.Text[0] == '\0');
  }
  // Backspace makes an invalid port valid and the next one empty.
  Other->Select();
  SetText(*Port, "655350");
  Port->Select();
  Key(kbEnd);
  Key(kbBack);
  bool afterOne = false;
  Check([&] { afterOne = Connect->Active; });
  for (int i = 0; i < 5; ++i) Key(kbBack);
  Run();
  EXPECT_TRUE(afterOne);
  EXPECT_FALSE(Connect->Active);
  EXPECT_TRUE(Filled->GetState(sfDisabled));
}

TEST_F(TValidLinks, AnotherValidatorIsAnnouncedAndNoValidatorIsAlwaysValid) {
  SetText(*Port, "70000");
  ASSERT_FALSE(Connect->Active);
  Rec->Clear();
  Port->SetValidator(new TRangeValidator(1, 100000));
  EXPECT_EQ(Rec->Sources.size(), 1u);
  EXPECT_TRUE(Connect->Active);
  Port->SetValidator(nullptr);
  EXPECT_TRUE(Connect->Active);
  SetText(*Port, "");
  EXPECT_TRUE(Connect->Active) << "without a validator any text is valid";
  EXPECT_TRUE(Filled->GetState(sfDisabled));

  // Replaced behind the linked line's back (through the input line's own
  // SetValidator): the next event tells the followers.
  PInputLine plain = Port;
  plain->SetValidator(new TRangeValidator(1, 10));
  EXPECT_TRUE(Connect->Active);
  Other->Select();
  Port->Select();
  Run();
  Key(kbHome);
  Run();
  EXPECT_FALSE(Connect->Active);
}

// A chain line offers validity as the linked line does, and is invalid to
// its followers while it is disabled.
TEST_F(TValidLinks, AChainLineTellsItsValidityAndAnotherValidator) {
  auto* on = Add(new TLinkCheckBoxes(TRect(2, 10, 20, 11), Items({"~o~n"})));
  auto* chain = Add(
      new TChainInputLine(TRect(2, 12, 20, 13), 10, TMatch::AnyOf({0}), TEnabled::WhileHolds, on));
  chain->SetValidator(new TRangeValidator(1, 9));
  auto* go = Add(new TDepButton(TRect(22, 12, 30, 14), "~G~o", cmOK, bfNormal, TMatch::Valid(),
                                TEnabled::WhileHolds, chain));
  SetWord(*on, 1);
  SetText(*chain, "50");
  EXPECT_FALSE(go->Active);
  Rec->Clear();
  chain->SetValidator(new TRangeValidator(1, 99));
  EXPECT_EQ(Rec->Sources.size(), 1u);
  EXPECT_TRUE(go->Active);
  Click(on, 1, 0);  // off: the line is disabled, so not valid to its followers
  Run();
  EXPECT_FALSE(go->Active);
}

// The form the links were made for: OK only while the name is filled, the
// port is valid and the list's chosen entry is not "Other" without details.
TEST_F(TDialogTest, OkFollowsAGateOverAFilledNameAValidPortAndAChosenEntry) {
  auto* name = Add(new TLinkInputLine(TRect(2, 2, 20, 3), 20));
  auto* port = Add(new TLinkInputLine(TRect(2, 4, 20, 5), 10));
  port->SetValidator(new TRangeValidator(1, 65535));
  auto* bar = Add(new TScrollBar(TRect(22, 6, 23, 9)));
  auto* kind = Add(new TLinkListBox(TRect(2, 6, 22, 9), 1, bar));
  kind->NewList(TList{"Web", "Mail", "Other"});
  auto* details = Add(
      new TChainInputLine(TRect(2, 10, 20, 11), 20, TMatch::Entry(2), TEnabled::WhileHolds, kind));
  details->SetWhileDisabled(TWhileDisabled::Fails);
  // Details count where they are asked for: either Other is not chosen, or
  // the details line (enabled only then) holds text.
  auto* kindOk = Add(new TLinkGateN(
      TLinkOp::Any, {{kind, TMatch::AnyEntry({0, 1})}, {details, TMatch::Filled()}}));
  auto* all = Add(new TLinkGateN(
      TLinkOp::All,
      {{name, TMatch::Filled()}, {port, TMatch::Valid()}, {kindOk, TMatch::Holds()}}));
  auto* ok = Add(new TDepButton(TRect(30, 12, 40, 14), "O~K~", cmOK, bfDefault, TMatch::Holds(),
                                TEnabled::WhileHolds, all));
  std::vector<bool> seen;
  auto look = [&] { Check([&] { seen.push_back(ok->Active); }); };
  name->Select();
  Run();
  look();       // 0: nothing filled in
  Type("box");  // name
  look();       // 1: no port yet
  Click(port, 1, 0);
  Type("0");
  look();  // 2: port out of range
  Key(kbBack);
  Type("25");
  look();             // 3: complete
  Click(kind, 1, 2);  // Other: details needed
  look();             // 4
  Click(details, 1, 0);
  Type("smtp");
  look();             // 5: details given
  Click(kind, 1, 0);  // Web: details disabled, not needed
  look();             // 6
  Click(name, 1, 0);
  Key(kbCtrlY);  // name emptied
  look();        // 7
  Run();
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false, true, true, false}));
}

// Check boxes stand for inputs whose condition holds or fails at will.
TEST_F(TDialogTest, AGateOverAListCombinesAllAnyOrOne) {
  struct TCase {
    TLinkOp Op;
    std::vector<int> Inputs;  // 1 holds, 0 fails, -1 no source
    bool Result;
  };
  const TCase cases[] = {
      {TLinkOp::All, {}, true},
      {TLinkOp::Any, {}, false},
      {TLinkOp::One, {}, false},
      {TLinkOp::All, {1}, true},
      {TLinkOp::All, {0}, false},
      {TLinkOp::All, {1, 1, 1}, true},
      {TLinkOp::All, {1, 0, 1}, false},
      {TLinkOp::Any, {0, 0, 0}, false},
      {TLinkOp::Any, {0, 0, 1}, true},
      {TLinkOp::One, {0, 1, 0}, true},
      {TLinkOp::One, {1, 1, 0}, false},
      {TLinkOp::One, {0, 0, 0}, false},
      {TLinkOp::All, {-1, 1, 1}, true},
      {TLinkOp::All, {-1, 0}, false},
      {TLinkOp::Any, {-1, 0, 0}, true},
      {TLinkOp::One, {-1, 1}, false},
      {TLinkOp::One, {-1, 0, 0, 0}, true},
      {TLinkOp::And, {1, 1, 1, 1, 0}, false},
      {TLinkOp::Or, {0, 0, 0, 0, 1}, true},
      {TLinkOp::Xor, {1, 0, 0, 0, 1}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "op " << static_cast<int>(c.Op) << ", " << ::testing::PrintToString(c.Inputs));
    std::vector<TLinkInput> inputs;
    std::vector<PLinkCheckBoxes> boxes;
    for (std::size_t i = 0; i < c.Inputs.size(); ++i) {
      // Each box starts the other way round, so the announcements do the work.
      auto* box = Add(new TLinkCheckBoxes(
          TRect(2, 2 + static_cast<int>(i), 12, 3 + static_cast<int>(i)), Items({"x"})));
      SetWord(*box, c.Inputs[i] == 1 ? 0 : 1);
      boxes.push_back(box);
      inputs.push_back({c.Inputs[i] < 0 ? nullptr : box, TMatch::AnyOf({0})});
    }
    auto* gate = Add(new TLinkGateN(c.Op, inputs));
    auto* follower = Add(new TDepButton(TRect(40, 2, 50, 4), "~g~o", cmOK, bfNormal,
                                        TMatch::Holds(), TEnabled::WhileHolds, gate));
    for (std::size_t i = 0; i < boxes.size(); ++i) SetWord(*boxes[i], c.Inputs[i] == 1 ? 1 : 0);
    EXPECT_EQ(gate->Result, c.Result);
    EXPECT_EQ(follower->Active, c.Result);
    // A gate built now asks for what holds already.
    TLinkGateN late(c.Op, inputs);
    EXPECT_EQ(late.Result, c.Result);
    for (std::size_t i = 0; i < inputs.size(); ++i)
      EXPECT_EQ(late.State(i), c.Inputs[i] != 0) << "input " << i;
    Dialog->Remove(follower);
    Dialog->Remove(gate);
    delete follower;
    delete gate;
    for (auto* box : boxes) {
      Dialog->Remove(box);
      delete box;
    }
  }
}

TEST_F(TDialogTest, AGateOverAListForgetsARemovedSourceAndHearsEachMatchOfASource) {
  auto* radios = Add(new TLinkRadioButtons(TRect(2, 2, 20, 5), Items({"a", "b", "c"})));
  // The same source twice: item 0 or item 2, but exactly one of them.
  auto* gate =
      Add(new TLinkGateN(TLinkOp::One, {{radios, TMatch::Item(0)}, {radios, TMatch::Item(2)}}));
  EXPECT_TRUE(gate->Result);
  SetWord(*radios, 1);
  EXPECT_FALSE(gate->Result);
  SetWord(*radios, 2);
  EXPECT_TRUE(gate->Result);
  EXPECT_EQ(gate->Count(), 2u);
  EXPECT_EQ(gate->Match(1), 2);
  Dialog->Remove(radios);
  EXPECT_EQ(gate->Source(0), nullptr);
  EXPECT_EQ(gate->Source(1), nullptr);
  EXPECT_TRUE(gate->Result) << "the states stay as they were";
  delete radios;
  // No cell, no focus, no data.
  EXPECT_EQ(gate->DataSize(), 0u);
  EXPECT_TRUE(gate->GetState(sfDisabled));
  EXPECT_EQ(gate->Size.X, 0);
}

// Put back into the dialog, the gate asks its sources again; a view that
// hears what the first answer makes it announce destroys it. Nothing of the
// gate may be read after that (a sanitized build reports any read).
TEST_F(TDialogTest, AListGateDestroyedWhileItAsksAgainIsLeftAlone) {
  auto* a = Add(new TLinkCheckBoxes(TRect(2, 2, 12, 3), Items({"a"})));
  auto* b = Add(new TLinkCheckBoxes(TRect(2, 4, 12, 5), Items({"b"})));
  auto* gate = new TLinkGateN(TLinkOp::All, TMatch::AnyOf({0}), {a, b, a});
  auto* rec = Add(new TLinkRecorder);
  int heard = 0;
  rec->OnState = [&](const TLinkInfo& info) {
    if (info.Source != gate) return;
    ++heard;
    Dialog->Remove(gate);
    delete gate;
  };
  Dialog->Insert(gate);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(b->Owner, Dialog);
}

// A follower written outside the library, on the extension API alone.
class TOutsideFollower : public TView {
 public:
  TOutsideFollower(TMatch match, PView source) : TView(TRect()), Link(source, match) {
    EventMask |= evBroadcast;
    Link.Ask(*this);
  }
  void HandleEvent(TEvent& event) override {
    TView::HandleEvent(event);
    if (Link.Follow(event)) ++Changes;
  }
  TLinkFollower Link;
  int Changes = 0;
};

// The new sources are followed by every follower there was, unchanged: the
// library's dependents, the two-input gate and a follower of one's own.
TEST_F(TDialogTest, TheNewSourcesAreFollowedByTheFollowersThatWereThere) {
  auto* box = Add(new TLinkListBox(TRect(2, 2, 20, 5), 1, nullptr));
  box->NewList(TList{"a", "b", "c"});
  auto* memo = Add(new TLinkMemo(TRect(22, 2, 40, 5), nullptr, nullptr));
  auto* line = Add(new TLinkInputLine(TRect(2, 6, 20, 7), 10));
  line->SetValidator(new TRangeValidator(1, 9));
  auto* list = Add(new TLinkGateN(TLinkOp::Any, TMatch::Valid(), {line}));
  auto* items = Add(new TDepCheckBoxes(TRect(2, 8, 20, 10), Items({"x", "y"}), TMatch::Entry(1),
                                       TItems{1}, TEnabled::WhileHolds, box));
  auto* pair = Add(new TLinkGate(TLinkOp::And, TMatch::Filled(), memo, list));
  auto* outside = Add(new TOutsideFollower(TMatch::Entry(2), box));
  auto* chain = Add(new TChainRadioButtons(TRect(22, 8, 40, 10), Items({"p", "q"}), TMatch::Holds(),
                                           TItems{0}, TEnabled::WhileHolds, pair));
  EXPECT_FALSE(items->ButtonState(1));
  EXPECT_FALSE(pair->Result);
  EXPECT_FALSE(outside->Link.Active());
  EXPECT_FALSE(chain->ButtonState(0));

  box->Select();
  Key(kbDown);
  Run();
  EXPECT_TRUE(items->ButtonState(1));
  Key(kbDown);
  Run();
  EXPECT_FALSE(items->ButtonState(1));
  EXPECT_TRUE(outside->Link.Active());
  EXPECT_EQ(outside->Changes, 2) << "the reply to its query, then entry 2";

  Click(memo, 1, 0);
  Type("m");
  Click(line, 1, 0);
  Type("5");
  Run();
  EXPECT_TRUE(list->Result);
  EXPECT_TRUE(pair->Result);
  EXPECT_TRUE(chain->ButtonState(0));
  Type("5");  // 55: out of range
  Run();
  EXPECT_FALSE(pair->Result);
  EXPECT_FALSE(chain->ButtonState(0));
}

// The conditions of the new kinds, read from their state now.
TEST(EvaluateLink, DecidesTheListBoxTheMemoAndValidity) {
  TLinkListBox box(TRect(0, 0, 10, 4), 1, nullptr);
  TLinkMemo memo(TRect(0, 0, 10, 4), nullptr, nullptr);
  TLinkInputLine line(TRect(0, 0, 10, 1), 10);
  TChainInputLine chain(TRect(0, 0, 10, 1), 10, TMatch::Filled(), TEnabled::WhileHolds, nullptr);
  struct TCase {
    const char* Name;
    const TLinkInfo* Info;
    std::function<void()> Set;
    std::uint16_t Match;
    bool Holds;
  };
  TList twenty(20, "x");
  const TCase cases[] = {
      {"empty list, entry 0", &box.Info, [&] { box.NewList(TList{}); }, 0, false},
      {"empty list, any entry", &box.Info, [&] { box.NewList(TList{}); },
       static_cast<std::uint16_t>(TMatch::AnyEntry({0, 1, 2}).Value()), false},
      {"entry 2 of 20, match 2", &box.Info, [&] { box.NewList(twenty), box.FocusItem(2); }, 2,
       true},
      {"entry 2, match 3", &box.Info, [&] { box.FocusItem(2); }, 3, false},
      {"entry 2 in the set 0 2", &box.Info, [&] { box.FocusItem(2); },
       static_cast<std::uint16_t>(TMatch::AnyEntry({0, 2}).Value()), true},
      {"entry 1 not in the set 0 2", &box.Info, [&] { box.FocusItem(1); },
       static_cast<std::uint16_t>(TMatch::AnyEntry({0, 2}).Value()), false},
      {"entry 15 is in no set", &box.Info, [&] { box.FocusItem(15); }, 0xFFFF, false},
      {"entry 14 in the set of all", &box.Info, [&] { box.FocusItem(14); }, 0xFFFF, true},
      {"memo empty", &memo.Info, [&] { memo.SetText(""); }, 1, false},
      {"memo of a line break", &memo.Info, [&] { memo.SetText("\n"); }, 0, true},
      {"line empty, no validator, valid", &line.Info, [&] { SetText(line, ""); },
       TMatch::ValidMatch, true},
      {"line empty, not filled", &line.Info, [] {}, 1, false},
      {"line 5 in 1..9", &line.Info,
       [&] { line.SetValidator(new TRangeValidator(1, 9)), SetText(line, "5"); },
       TMatch::ValidMatch, true},
      {"line 50 not in 1..9", &line.Info, [&] { SetText(line, "50"); }, TMatch::ValidMatch, false},
      {"line 50 filled all the same", &line.Info, [] {}, 1, true},
      {"line 50, match 0x7FFE: filled", &line.Info, [] {}, 0x7FFE, true},
      {"an empty range is never valid", &line.Info,
       [&] { line.SetValidator(new TRangeValidator(9, 1)), SetText(line, "5"); },
       TMatch::ValidMatch, false},
      {"chain line 50 not in 1..9", &chain.Info,
       [&] { chain.SetValidator(new TRangeValidator(1, 9)), SetText(chain, "50"); },
       TMatch::ValidMatch, false},
      {"chain line 5 valid", &chain.Info, [&] { SetText(chain, "5"); }, TMatch::ValidMatch, true},
      {"chain line disabled fails", &chain.Info, [&] { chain.SetState(sfDisabled, true); },
       TMatch::ValidMatch, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    for (bool start : {false, true}) {
      bool outcome = start;
      EvaluateLink(*c.Info, c.Match, outcome);
      EXPECT_EQ(outcome, c.Holds);
    }
  }
}

TEST(TMatch, NamesEntriesAndSetsOfEntriesApartFromValidity) {
  EXPECT_EQ(TMatch::Entry(0).Value(), 0);
  EXPECT_EQ(TMatch::Entry(32767).Value(), 32767);
  EXPECT_THROW(TMatch::Entry(32768), std::out_of_range);
  EXPECT_THROW(TMatch::Entry(-1), std::out_of_range);
  EXPECT_EQ(TMatch::AnyEntry({0, 14}).Value(), 0x8000 | 0x4001);
  EXPECT_THROW(TMatch::AnyEntry({15}), std::out_of_range);
  EXPECT_GT(TMatch::Valid().Value(), 0) << "a follower starts as if the condition held";
  EXPECT_NE(TMatch::Valid().Value(), TMatch::Filled().Value());
  static_assert(TLinkOp::All == TLinkOp::And && TLinkOp::Any == TLinkOp::Or &&
                TLinkOp::One == TLinkOp::Xor);
}

}  // namespace
