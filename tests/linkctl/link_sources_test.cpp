// SPDX-License-Identifier: MIT
// Source controls: announcements at the end of the event that changed them,
// after every SetData with an owner, and replies to queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// Three check boxes, three radio buttons and a line in one dialog, with a
// recorder that hears the dialog's broadcasts.
struct TSources : TDialogTest {
  // Radio buttons keep the index of the pressed item in Value and check boxes a bit per item, so
  // the third item reads 2 in Radios and 4 in Boxes.
  PLinkCheckBoxes Boxes = nullptr;
  PLinkRadioButtons Radios = nullptr;
  PLinkInputLine Line = nullptr;
  PInputLine Other = nullptr;
  TLinkRecorder* Rec = nullptr;

  void SetUp() override {
    TDialogTest::SetUp();
    // Three rows for three items, one item a row: the clicks and hot keys below count on this
    // layout and on the marked letters.
    Boxes = Add(new TLinkCheckBoxes(TRect(2, 2, 20, 5), Items({"~a~lpha", "~b~eta", "~g~amma"})));
    Radios = Add(new TLinkRadioButtons(TRect(22, 2, 40, 5), Items({"~o~ne", "~t~wo", "th~r~ee"})));
    Line = Add(new TLinkInputLine(TRect(2, 7, 30, 8), 40));
    Other = Add(new TInputLine(TRect(2, 9, 30, 10), 40));
    Rec = Add(new TLinkRecorder);
  }
  // Tests compare this count with Rec->Sources.size(): when both agree, the source spoke that
  // often and no other control spoke at all.
  std::size_t Announced(PView source) const {
    std::size_t n = 0;
    for (PView s : Rec->Sources) n += s == source;
    return n;
  }
};

// The recorder's callback runs inside the announcement, so it catches both fields as a listener
// would find them. One pair {4, 4} shows a single announcement, made after LastValue had caught up
// with Value. Item 2 gives 1 << 2 = 4.
TEST_F(TSources, ClickingAnItemAnnouncesOnceDuringTheClickWithTheNewValueRecorded) {
  std::vector<std::int32_t> seen;  // Value and LastValue at each announcement
  Rec->OnState = [&](const TLinkInfo&) {
    seen.push_back(Boxes->Value);
    seen.push_back(Boxes->LastValue);
  };
  // Starts at a count that cannot pass, so the test also fails if the check queued after the click
  // never runs.
  std::size_t afterClick = 99;
  Click(Boxes, 2, 2);  // item 2 sits on the third row
  Check([&] { afterClick = Rec->Sources.size(); });
  Run();
  EXPECT_EQ(afterClick, 1u);
  EXPECT_EQ(Rec->Infos, (std::vector<const TLinkInfo*>{&Boxes->Info}));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{4, 4}));
  EXPECT_EQ(Boxes->Value, 4);
  EXPECT_EQ(Boxes->LastValue, 4);
}

// Each case puts both clusters back to zero, chooses who has the focus, queues its keys and runs
// them. The keys reach the cluster directly when it has the focus, and otherwise only as hot keys
// while the other line has it.
TEST_F(TSources, ClustersAnnounceOnlyKeysThatChangeTheirValue) {
  enum TFocus { OnCluster, OnOtherLine };
  struct TCase {
    const char* Name;
    bool Radio;
    TFocus Focus;
    std::vector<std::uint16_t> Keys;
    std::size_t Announcements;
    std::int32_t Value;
  };
  // Down and Space tick item 1, so Value is 1 << 1 = 2. Space twice goes 0, 1, 0: two
  // announcements although the end equals the start. Radio buttons already follow Down, while
  // Space on the pressed item leaves 0 as it was and stays silent.
  const TCase cases[] = {
      {"check boxes: Down only moves the selection", false, OnCluster, {kbDown, kbDown}, 0, 0},
      {"check boxes: Space ticks", false, OnCluster, {kbDown, kbSpace}, 1, 2},
      {"check boxes: Space twice ticks and unticks", false, OnCluster, {kbSpace, kbSpace}, 2, 0},
      {"check boxes: an unused key in the pre- and post-processing passes",
       false,
       OnOtherLine,
       {kbF11},
       0,
       0},
      {"check boxes: a hot key from elsewhere", false, OnOtherLine, {kbAltG}, 1, 4},
      {"radio buttons: Down presses the next item", true, OnCluster, {kbDown}, 1, 1},
      {"radio buttons: Space on the pressed item", true, OnCluster, {kbSpace}, 0, 0},
      {"radio buttons: an unused key from elsewhere", true, OnOtherLine, {kbF11}, 0, 0},
      {"radio buttons: a hot key from elsewhere", true, OnOtherLine, {kbAltR}, 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cast gives both branches of the conditional one common pointer type.
    TCluster* cluster = c.Radio ? static_cast<TCluster*>(Radios) : Boxes;
    // LastValue is reset along with Value; otherwise the next event would find them different and
    // announce the reset itself.
    Boxes->Value = Boxes->LastValue = 0;
    Radios->Value = Radios->LastValue = 0;
    Boxes->Sel = Radios->Sel = 0;
    if (c.Focus == OnCluster)
      cluster->Focus();
    else
      Other->Focus();
    // Comes after the focus change, so that only what the keys cause is counted.
    Rec->Clear();
    for (std::uint16_t k : c.Keys) Key(k);
    Run();
    EXPECT_EQ(Announced(cluster), c.Announcements);
    EXPECT_EQ(Rec->Sources.size(), c.Announcements);
    EXPECT_EQ(cluster->Value, c.Value);
  }
}

// Shows that the comparison is on the exact text: case, trailing blanks and combining accents all
// count as changes, while cursor movement does not.
TEST_F(TSources, TheLineAnnouncesEveryChangeOfItsWholeText) {
  struct TCase {
    const char* Name;
    const char* Start;
    std::vector<std::uint16_t> Keys;
    std::size_t Announcements;
    const char* Text;
    const char* Typed = "";  // after the keys, a key per cluster
  };
  // The counts follow the edits, not the bytes: "e" followed by a separate accent is two changes,
  // but "e" and its accent typed as one cluster over a selected "é" is one. "x" and Backspace make
  // two, though the line ends as empty as it began.
  const TCase cases[] = {
      {"a letter", "", {'a'}, 1, "a"},
      {"a letter and Backspace", "", {'x', kbBack}, 2, ""},
      {"moving the cursor", "ab", {kbEnd, kbLeft, kbHome, kbRight}, 0, "ab"},
      {"the same letter in upper case", "a", {'A'}, 1, "A"},  // replaces the selection
      {"a trailing blank", "a", {kbEnd, ' '}, 1, "a "},
      {"Backspace on an empty line", "", {kbBack}, 0, ""},
      {"a letter beyond ASCII in upper case", "ä", {}, 1, "Ä", "Ä"},
      {"an accent after its letter changes the text", "", {'e'}, 2, "e\u0301", "\u0301"},
      {"a composed é replaced by e and a combining accent", "é", {}, 1, "e\u0301", "e\u0301"},
      {"Backspace takes an emoji with its modifier at once",
       "\U0001F44D\U0001F3FDx",
       {kbEnd, kbLeft, kbBack},
       1,
       "x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The focus must leave the line first. From the second case on it would still be there, and
    // Line->Focus() would not be a fresh entry that selects the text.
    Other->Focus();
    SetText(*Line, c.Start);
    Line->Focus();  // selects the whole text
    // SetText on an owned line announces too, so the record is emptied only after the start text
    // is in.
    Rec->Clear();
    for (std::uint16_t k : c.Keys) Key(k);
    Type(c.Typed);
    Run();
    EXPECT_EQ(Announced(Line), c.Announcements);
    EXPECT_EQ(Rec->Sources.size(), c.Announcements);
    EXPECT_STREQ(Line->Data, c.Text);
    EXPECT_STREQ(Line->LastText, c.Text);
  }
}

// A paste's keys after its first are tested and copied only from where
// each changed the line; the announcements and the copy must stay those of
// the whole text, wherever the paste goes, for both kinds of linked line.
TEST_F(TSources, EveryKeyOfAPasteIsAnnouncedAndRecordedWhereverItGoes) {
  auto* chain = Add(new TChainInputLine(TRect(2, 11, 30, 12), 40, TMatch::AnyOf({0}),
                                        TEnabled::WhileFails, Boxes));
  struct TCase {
    const char* Name;
    std::string Start;
    std::vector<std::uint16_t> Before;  // keys after the focus selected all
    std::vector<std::string> Pasted;    // the paste's keys, a cluster each
    std::string Text;
    std::size_t Announcements;
  };
  const std::string full(38, 'q');
  const TCase cases[] = {
      {"into an empty line", "", {}, {"a", "b", "c"}, "abc", 3},
      {"over the selection", "xyz", {}, {"a", "b"}, "ab", 2},
      {"at the end", "xy", {kbEnd}, {"a", "b"}, "xyab", 2},
      {"in front", "xy", {kbHome}, {"a", "b"}, "abxy", 2},
      {"in the middle, mixed widths",
       "xy",
       {kbHome, kbRight},
       {"\u00e9", "\u6771", "\U0001F44D\U0001F3FD"},
       "x\u00e9\u6771\U0001F44D\U0001F3FDy",
       3},
      {"overwriting", "wxyz", {kbHome, kbIns}, {"a", "b"}, "abyz", 2},
      {"overwriting with the same letters", "abz", {kbHome, kbIns}, {"a", "b"}, "abz", 0},
      {"a line break as a blank", "", {}, {"a", "\n", "b"}, "a b", 3},
      {"up to the line's end, the rest dropped",
       full,
       {kbEnd},
       {"a", "b", "c", "d"},
       full + "ab",
       2},
  };
  for (PInputLine line : {static_cast<PInputLine>(Line), static_cast<PInputLine>(chain)}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(line == Line ? "linked line, " : "chain line, ") + c.Name);
      Other->Focus();
      SetText(*line, c.Start);
      line->Focus();
      line->SetState(sfCursorIns, false);  // inserting, whatever the case before left
      for (std::uint16_t k : c.Before) Key(k);
      Run();
      Rec->Clear();
      for (std::size_t i = 0; i < c.Pasted.size(); ++i) {
        TEvent e;
        const auto b = static_cast<std::uint8_t>(c.Pasted[i][0]);
        e.SetKey(c.Pasted[i].size() == 1 && b >= 0x20 && b < 0x7F ? b : 0);
        e.Text.Assign(c.Pasted[i]);
        e.Paste = i == 0 ? TPaste::First : TPaste::More;
        Dialog->HandleEvent(e);
        const char* last = line == Line ? static_cast<const char*>(Line->LastText)
                                        : static_cast<const char*>(chain->LastText);
        EXPECT_STREQ(last, line->Data) << "after key " << i;
      }
      EXPECT_EQ(std::string(line->Data), c.Text);
      EXPECT_EQ(Announced(line), c.Announcements);
      if (line == Line) {
        EXPECT_EQ(Rec->Sources.size(), c.Announcements);
      }
    }
  }
}

// A transfer announces even when it changes nothing, unlike an event, which announces only a
// difference. Without an owner there is nobody to tell, yet LastValue or LastText must still
// follow the new state.
TEST_F(TSources, SetDataAnnouncesEveryTimeWithAnOwnerAndNeverWithout) {
  TLinkCheckBoxes freeBoxes(TRect(0, 0, 10, 2), Items({"a", "b"}));
  TLinkRadioButtons freeRadios(TRect(0, 0, 10, 2), Items({"a", "b"}));
  TLinkInputLine freeLine(TRect(0, 0, 10, 1), 10);
  struct TCase {
    const char* Name;
    TView* Source;
    bool Owned;
  };
  const TCase cases[] = {
      {"owned check boxes", Boxes, true},
      {"owned radio buttons", Radios, true},
      {"owned line", Line, true},
      {"free check boxes", &freeBoxes, false},
      {"free radio buttons", &freeRadios, false},
      {"free line", &freeLine, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Rec->Clear();
    // The line takes its data as text and the clusters take a word, so the kind of transfer has to
    // match the class.
    const bool line = dynamic_cast<TLinkInputLine*>(c.Source) != nullptr;
    // New state, then the same state again: each transfer counts.
    for (int i = 0; i < 2; ++i) {
      if (line)
        SetText(*c.Source, "set");
      else
        SetWord(*c.Source, 1);
    }
    // Two transfers give two announcements, the second with the state unchanged.
    EXPECT_EQ(Rec->Sources.size(), c.Owned ? 2u : 0u);
    if (auto* l = dynamic_cast<TLinkInputLine*>(c.Source)) {
      EXPECT_STREQ(l->LastText, "set");
    } else if (auto* b = dynamic_cast<TLinkCheckBoxes*>(c.Source)) {
      EXPECT_EQ(b->Value, 1);
      EXPECT_EQ(b->LastValue, 1);
    } else {
      // A cast to a reference throws if the source is of no expected class, so a new kind of case
      // cannot slip through unchecked.
      auto& r = dynamic_cast<TLinkRadioButtons&>(*c.Source);
      EXPECT_EQ(r.Value, 1);
      EXPECT_EQ(r.LastValue, 1);
    }
  }
}

// Writing the fields directly tells nobody; the difference from LastValue or LastText is found
// when the control next handles an event. Values from bit 16 up check that the comparison uses the
// whole 32 bits and not just the part a match can hold.
TEST_F(TSources, ChangesOutsideEventsAreAnnouncedByTheNextEventHighBitsIncluded) {
  Boxes->Value = 0x10000;  // beyond any match, and still a change
  Radios->Value = 0x20000;
  std::strcpy(Line->Data, "quiet");
  EXPECT_TRUE(Rec->Sources.empty());
  // Any event will do, also a cmLinkState sent straight to the source: it
  // is neither evaluated nor cleared.
  TLinkInfo foreign{&TLinkGate::Tag, Other};
  // A null result means that the event was not cleared. The casts are there because a braced list
  // of different pointer types has no common element type.
  for (PView s : {static_cast<PView>(Boxes), static_cast<PView>(Radios), static_cast<PView>(Line)})
    EXPECT_EQ(Message(s, evBroadcast, cmLinkState, &foreign), nullptr);
  // The order is that of the messages sent above, as each source announces while handling its own.
  EXPECT_EQ(Rec->Sources, (std::vector<PView>{Boxes, Radios, Line}));
  EXPECT_EQ(Boxes->LastValue, 0x10000);
  EXPECT_EQ(Radios->LastValue, 0x20000);
  EXPECT_STREQ(Line->LastText, "quiet");
  // Nothing changed since: nothing more.
  for (PView s : {static_cast<PView>(Boxes), static_cast<PView>(Radios), static_cast<PView>(Line)})
    Message(s, evBroadcast, cmLinkState, &foreign);
  EXPECT_EQ(Rec->Sources.size(), 3u);
}

// A reply goes straight to the asker and brings the recorded state up to date. The owner therefore
// hears of the change neither now nor at the next event.
TEST_F(TSources, AQueryIsAnsweredToTheAskerAloneClearedAndRecordsTheState) {
  Boxes->Value = 5;
  Radios->Value = 2;
  std::strcpy(Line->Data, "now");
  struct TCase {
    const char* Name;
    PView Source;
    const TLinkInfo* Info;
  };
  const TCase cases[] = {
      {"check boxes", Boxes, &Boxes->Info},
      {"radio buttons", Radios, &Radios->Info},
      {"line", Line, &Line->Info},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLinkRecorder asker;  // in no group: only a direct reply can reach it
    // Message returns the view that cleared the event, here the source itself. The asker is cast
    // to PView before it becomes a void pointer, so that the address passed is that of its view
    // part.
    EXPECT_EQ(Message(c.Source, evBroadcast, cmLinkQuery, static_cast<PView>(&asker)),
              static_cast<void*>(c.Source));
    EXPECT_EQ(asker.Infos, (std::vector<const TLinkInfo*>{c.Info}));
  }
  // The owner was never told, though every state had changed.
  EXPECT_TRUE(Rec->Sources.empty());
  EXPECT_EQ(Boxes->LastValue, 5);
  EXPECT_EQ(Radios->LastValue, 2);
  EXPECT_STREQ(Line->LastText, "now");
  // Now counted as announced: a later event finds nothing new.
  Message(Boxes, evBroadcast, 1234, nullptr);
  EXPECT_TRUE(Rec->Sources.empty());
}

// A null asker must not be followed, but the query is still consumed. The second half shows that
// the state is recorded even then: Value 1 ends up in LastValue without an announcement.
TEST_F(TSources, AQueryWithoutAnAskerIsClearedAndAnsweredToNobody) {
  for (PView s : {static_cast<PView>(Boxes), static_cast<PView>(Radios), static_cast<PView>(Line)})
    EXPECT_EQ(Message(s, evBroadcast, cmLinkQuery, nullptr), static_cast<void*>(s));
  Boxes->Value = 1;
  EXPECT_EQ(Message(Boxes, evBroadcast, cmLinkQuery, nullptr), static_cast<void*>(Boxes));
  EXPECT_EQ(Boxes->LastValue, 1);
  EXPECT_TRUE(Rec->Sources.empty());
}

// The mask holds back broadcasts that a group hands down to its members. Messages sent directly to
// a control, as in the tests above, get through regardless.
TEST_F(TSources, SourcesNeverHearTheOwnersBroadcasts) {
  for (PView s : {static_cast<PView>(Boxes), static_cast<PView>(Radios), static_cast<PView>(Line)})
    EXPECT_EQ(s->EventMask & evBroadcast, 0) << s;
  // A query broadcast to the dialog reaches no source, so nobody answers.
  TLinkRecorder asker;
  Message(Dialog, evBroadcast, cmLinkQuery, static_cast<PView>(&asker));
  EXPECT_TRUE(asker.Infos.empty());
}

// Uses a capacity and a text beyond 255 characters to show that neither the line nor its recorded
// copy is cut short.
TEST(TLinkInputLine, FollowsATextOfAnyLength) {
  TGroup group(TRect(0, 0, 20, 5));
  auto* wide = new TLinkInputLine(TRect(0, 0, 10, 1), 1000);
  auto* rec = new TLinkRecorder;
  group.Insert(wide);
  group.Insert(rec);
  EXPECT_EQ(wide->MaxLen, 1000);  // taken as given, not cut
  SetText(*wide, std::string(900, 'w'));
  EXPECT_EQ(std::string(wide->LastText), std::string(900, 'w'));
  // A change far beyond the first 255 characters is still a change.
  rec->Clear();
  // Index 899 is the last of the 900 characters, so a comparison that stopped early would miss it.
  // The write bypasses the control, and the message after it gives the control an event in which
  // to notice.
  wide->Data[899] = 'x';
  Message(wide, evBroadcast, cmCommandSetChanged, nullptr);
  EXPECT_EQ(rec->Sources, (std::vector<PView>{wide}));
  EXPECT_EQ(std::strlen(wide->LastText), 900u);
  EXPECT_EQ(std::string(wide->LastText), std::string(wide->Data));
}

// A source put into a group announces what it holds then and records it: a
// change made while it stood outside (here straight to its fields) is
// announced once, at the insertion, and not again by the next event.
TEST(TSourceInsertion, AnnouncesOnceWhatItHoldsAndRecordsIt) {
  TGroup group(TRect(0, 0, 40, 10));
  auto* rec = new TLinkRecorder;
  group.Insert(rec);
  auto* boxes = new TLinkCheckBoxes(TRect(0, 0, 10, 2), Items({"a", "b"}));
  auto* radios = new TLinkRadioButtons(TRect(0, 2, 10, 4), Items({"a", "b"}));
  auto* line = new TLinkInputLine(TRect(0, 4, 10, 5), 20);
  boxes->Value = 2;
  radios->Value = 1;
  std::strcpy(line->Data, "outside");
  for (PView s :
       {static_cast<PView>(boxes), static_cast<PView>(radios), static_cast<PView>(line)}) {
    rec->Clear();
    group.Insert(s);
    EXPECT_EQ(rec->Sources, (std::vector<PView>{s}));
    Message(s, evBroadcast, cmCommandSetChanged, nullptr);
    EXPECT_EQ(rec->Sources, (std::vector<PView>{s})) << "announced again by the next event";
  }
  EXPECT_STREQ(line->LastText, "outside");
}

}  // namespace
