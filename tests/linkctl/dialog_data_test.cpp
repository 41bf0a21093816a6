// SPDX-License-Identifier: MIT
// A dialog's data record through the linked controls: each control takes
// its part in insertion order, the followers catch up with what the record
// gives their sources, and the record comes back whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/linkctl/link_fixture.h"

namespace {

using namespace tv;
using namespace linktest;

// A record built part by part, in the order of the dialog's controls.
struct TRecord {
  std::vector<unsigned char> Bytes;
  TRecord& Text(const char* text, std::size_t size) {
    std::string s(text);
    s.resize(size, '\0');
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }
  TRecord& Word(std::uint16_t w) {
    unsigned char b[2];
    std::memcpy(b, &w, sizeof b);
    Bytes.insert(Bytes.end(), b, b + 2);
    return *this;
  }
};

struct TLinkedData : TDialogTest {
  // Every source with a follower, the gate with a button, the companions
  // of a dependent line and a plain line at the end.
  void SetUp() override {
    TDialogTest::SetUp();
    Line = Add(new TLinkInputLine(TRect(2, 1, 20, 2), 9));
    // Enabled while Line has text.
    LineDep = Add(new TDepInputLine(TRect(22, 1, 38, 2), 4, 0, 1, Line));
    Add(new TDepHistory(TRect(38, 1, 41, 2), LineDep, 7));
    Add(new TDepLabel(TRect(42, 1, 50, 2), "~D~ep", LineDep));
    Boxes = Add(new TLinkCheckBoxes(TRect(2, 3, 20, 5), Items({"a", "b"})));
    // Item 0 enabled while box b is ticked.
    BoxesDep = Add(new TDepCheckBoxes(TRect(22, 3, 40, 5), Items({"c", "d"}), 2, 1, Boxes));
    Radios = Add(new TLinkRadioButtons(TRect(2, 6, 20, 9), Items({"x", "y", "z"})));
    // Item 1 enabled while z is pressed.
    RadiosDep = Add(new TDepRadioButtons(TRect(22, 6, 40, 8), Items({"u", "v"}), 2, 2, Radios));
    // Box b and z, together.
    Gate = Add(new TLinkGate(1, 2, Boxes, Radios));
    Button = Add(new TDepButton(TRect(2, 10, 12, 12), "~G~o", cmOK, bfNormal, 1, 1, Gate));
    Plain = Add(new TInputLine(TRect(22, 10, 40, 11), 2));
  }
  PLinkInputLine Line = nullptr;
  PDepInputLine LineDep = nullptr;
  PLinkCheckBoxes Boxes = nullptr;
  PDepCheckBoxes BoxesDep = nullptr;
  PLinkRadioButtons Radios = nullptr;
  PDepRadioButtons RadiosDep = nullptr;
  PLinkGate Gate = nullptr;
  PDepButton Button = nullptr;
  PInputLine Plain = nullptr;
};

TEST_F(TLinkedData, ARecordRoundTripsThroughEveryKindOfControl) {
  struct TCase {
    const char* Name;
    TRecord Rec;
    bool Holds;  // every condition of the followers
  };
  const TCase cases[] = {
      {"every condition holds",
       TRecord()
           .Text("link", 10)  // Line
           .Text("dep", 5)    // LineDep
           .Word(2)           // Boxes: b
           .Word(1)           // BoxesDep: c
           .Word(2)           // Radios: z
           .Word(1)           // RadiosDep: v
           .Text("ok", 3),    // Plain
       true},
      {"no condition holds",
       TRecord().Text("", 10).Text("off", 5).Word(1).Word(3).Word(0).Word(0).Text("no", 3), false},
  };
  // The gate, the button and the companions take no part.
  ASSERT_EQ(Dialog->DataSize(), cases[0].Rec.Bytes.size());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<unsigned char> in = c.Rec.Bytes;
    Dialog->SetData(in.data());
    EXPECT_EQ(in, c.Rec.Bytes) << "SetData leaves the record alone";

    EXPECT_STREQ(Line->Data, c.Holds ? "link" : "");
    EXPECT_STREQ(LineDep->Data, c.Holds ? "dep" : "off");
    EXPECT_EQ(Boxes->Value, c.Holds ? 2 : 1);
    EXPECT_EQ(BoxesDep->Value, c.Holds ? 1 : 3);
    EXPECT_EQ(Radios->Value, c.Holds ? 2 : 0);
    EXPECT_EQ(RadiosDep->Value, c.Holds ? 1 : 0);
    EXPECT_STREQ(Plain->Data, c.Holds ? "ok" : "no");

    EXPECT_EQ(LineDep->GetState(sfDisabled), !c.Holds);
    EXPECT_EQ(BoxesDep->ButtonState(0), c.Holds);
    EXPECT_EQ(RadiosDep->ButtonState(1), c.Holds);
    EXPECT_EQ(Gate->Result, c.Holds);
    EXPECT_EQ(Button->Active, c.Holds);

    // Disabled controls and items give their part back as well; nothing
    // beyond the record is written.
    std::vector<unsigned char> out(in.size() + 4, 0xA5);
    Dialog->GetData(out.data());
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 4), c.Rec.Bytes);
    EXPECT_EQ(std::vector<unsigned char>(out.end() - 4, out.end()),
              std::vector<unsigned char>(4, 0xA5));
  }
}

}  // namespace
