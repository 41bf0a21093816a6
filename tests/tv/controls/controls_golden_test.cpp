// SPDX-License-Identifier: MIT
// Golden screens of a small dialog holding one of each standard control.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/controls/button.h"
#include "tv/controls/cluster.h"
#include "tv/controls/input_line.h"
#include "tv/controls/label.h"
#include "tv/core/window.h"

namespace {

using namespace tv;

// Builds one dialog holding the standard controls and compares its picture on the headless screen
// with stored golden dumps. SetUp inserts the dialog into the desktop and focuses the input line,
// so the tests begin from the same state. A test then sets state directly or queues input that
// Env.Run plays, and hands the result of Dump to ExpectGolden.
struct TControlsGolden : ::testing::Test {
  tvtest::THeadlessEnv Env{50, 16};
  PDialog Dialog = nullptr;
  PInputLine Line = nullptr;
  PCheckBoxes Boxes = nullptr;
  PRadioButtons Radios = nullptr;

  void SetUp() override {
    Env.Start();
    Dialog = new TDialog(TRect(2, 1, 46, 13), "Controls");
    Line = new TInputLine(TRect(10, 2, 30, 3), 30);
    Dialog->Insert(new TLabel(TRect(2, 2, 10, 3), "~N~ame:", Line));
    Dialog->Insert(Line);
    Dialog->Insert(new TStaticText(TRect(2, 4, 42, 5), "Pick a style and an alignment:"));
    Boxes = new TCheckBoxes(TRect(2, 6, 20, 8), NewSItem("~B~old", NewSItem("~I~talic", nullptr)));
    Dialog->Insert(Boxes);
    Radios =
        new TRadioButtons(TRect(22, 6, 42, 9),
                          NewSItem("~L~eft", NewSItem("~C~entre", NewSItem("~R~ight", nullptr))));
    Dialog->Insert(Radios);
    Dialog->Insert(new TButton(TRect(20, 9, 30, 11), "~O~K", cmOK, bfDefault));
    Dialog->Insert(new TButton(TRect(31, 9, 43, 11), "Cancel", cmCancel, bfNormal));
    TProgram::DeskTop->Insert(Dialog);
    // Pushed text and Tab keys go to the focused view, so the tests count on starting here.
    Line->Focus();
  }

  std::string Dump() {
    Env.Flush();
    return tvtest::DumpScreen(Env.Term(),
                              TRect(Dialog->MakeGlobal({0, 0}), Dialog->MakeGlobal(Dialog->Size)));
  }
};

TEST_F(TControlsGolden, AsOpened) { tvtest::ExpectGolden("controls_opened", Dump()); }

TEST_F(TControlsGolden, WithADisabledItemATickedBoxAndTextTyped) {
  // SetButtonState leaves the redraw to its caller.
  Radios->SetButtonState(1u << 1, false);
  Radios->DrawView();
  // SetData reads a 16-bit mask; bit 0 is the first item, so 1 ticks Bold and leaves Italic clear.
  std::uint16_t bold = 1;
  Boxes->SetData(&bold);
  Env.Term().PushText("Hello, world");
  // Five steps left from the end of the twelve characters select "world": the caret goes from 12
  // to 7.
  for (int i = 0; i < 5; ++i) Env.Term().PushKey(kbLeft, kbShift);
  Env.Run();
  tvtest::ExpectGolden("controls_disabled_typed", Dump());
}

TEST_F(TControlsGolden, FocusOnTheButtonThatBorrowsTheDefault) {
  // Line, check boxes, radio buttons, OK, Cancel.
  for (int i = 0; i < 4; ++i) Env.Term().PushKey(kbTab);
  Env.Run();
  tvtest::ExpectGolden("controls_button_focused", Dump());
}

}  // namespace
