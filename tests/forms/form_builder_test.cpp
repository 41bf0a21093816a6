// SPDX-License-Identifier: MIT
// The form builder: where its rows put the controls, the dialog's size, the
// Tab order and the labels' hot keys in a running dialog, and the forms it
// refuses.
#include "forms/form_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "linkctl/linkctl.h"
#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/controls/cluster.h"
#include "tv/controls/input_line.h"
#include "tv/controls/list_box.h"
#include "tv/controls/memo.h"

namespace {

using namespace tv;
using tvtest::FindText;
using tvtest::THeadlessEnv;

// ---- Geometry ------------------------------------------------------------------

// The bounds a view must end up with.
struct TPlaced {
  PView View;
  TRect Bounds;
};

struct TGeometryCase {
  const char* Name;
  // Adds the rows, and says where the views must stand.
  std::function<std::vector<TPlaced>(TFormBuilder&)> Rows;
  TPoint Size;  // the dialog's
};

// The label a row put in for view.
PLabel LabelOf(PGroup g, PView view) {
  for (PView v : g->SubViews())
    if (auto* l = dynamic_cast<PLabel>(v); l != nullptr && l->Link == view) return l;
  return nullptr;
}

// Content starts at column 3 (frame, margin of 2) and row 2 (frame, one
// blank row), and one blank row stays under it; labels are their text's columns plus the blank the
// label draws before it; a gap of one column between labels and controls.
const TGeometryCase kGeometry[] = {
    {"ZeroRows",
     [](TFormBuilder&) { return std::vector<TPlaced>{}; },
     // The title's columns and the frame's around it; frame, blank, blank, frame.
     {4 + 10, 4}},
    {"LabelsShareTheWidestOnesColumn",
     [](TFormBuilder& f) {
       auto* name = f.Row<TInputLine>("~N~ame", TWidth{20}, 40);
       auto* code = f.Row<TInputLine>("~P~ostcode", TWidth{5}, 5);
       return std::vector<TPlaced>{{name, TRect(13, 2, 35, 3)},
                                   {code, TRect(13, 4, 20, 5)},
                                   {LabelOf(f.Dialog, name), TRect(3, 2, 12, 3)},
                                   {LabelOf(f.Dialog, code), TRect(3, 4, 12, 5)}};
     },
     {35 + 3, 7}},
    {"WideCharactersInLabelsCountTwoColumns",
     [](TFormBuilder& f) {
       // "名前" is four columns; "Å" (A and a combining ring) is one.
       auto* a = f.Row<TInputLine>("~名~前", TWidth{10}, 40);
       auto* b = f.Row<TInputLine>("~A\u030A~", TWidth{10}, 40);
       return std::vector<TPlaced>{{a, TRect(9, 2, 21, 3)},
                                   {b, TRect(9, 4, 21, 5)},
                                   {LabelOf(f.Dialog, a), TRect(3, 2, 8, 3)}};
     },
     {21 + 3, 7}},
    {"ClustersAreSizedToTheirItems",
     [](TFormBuilder& f) {
       // Six columns of icon and blank around the widest item; a row per item.
       auto* c = f.Row<TRadioButtons>(
           "", NewSItem("~S~mall", NewSItem("~M~ittelgroß", NewSItem("~日本~", nullptr))));
       return std::vector<TPlaced>{{c, TRect(3, 2, 3 + 10 + 6, 5)}};
     },
     {19 + 3, 7}},
    {"AClusterInColumnsOfTheRowsGiven",
     [](TFormBuilder& f) {
       // Two columns of two rows: "Alpha" and "Beta" (5 + 6), "Gamma" (5 + 6).
       auto* c = f.Row<TCheckBoxes>(
           "", TArea{0, 2}, NewSItem("~A~lpha", NewSItem("~B~eta", NewSItem("~G~amma", nullptr))));
       return std::vector<TPlaced>{{c, TRect(3, 2, 3 + 22, 4)}};
     },
     {25 + 3, 6}},
    {"AStaticTextWiderThanTheScreenWrapsOntoMoreRows",
     [](TFormBuilder& f) {
       // 30 words of four letters: 149 columns in all, 73 to a row (one
       // column in from the margin), so 14 words to a row, three rows.
       std::string text = "word";
       for (int i = 1; i < 30; ++i) text += " word";
       auto* t = f.Text(text);
       return std::vector<TPlaced>{{t, TRect(4, 2, 77, 5)}};
     },
     {80, 7}},
    {"AGroupsCaptionAndItsIndentedRows",
     [](TFormBuilder& f) {
       f.Group("~O~ptions");
       auto* c = f.Row<TCheckBoxes>("", NewSItem("~Q~uiet", NewSItem("~V~erbose", nullptr)));
       f.EndGroup();
       auto* caption = LabelOf(f.Dialog, c);
       return std::vector<TPlaced>{{caption, TRect(3, 2, 11, 3)}, {c, TRect(5, 3, 5 + 13, 5)}};
     },
     {18 + 3, 7}},
    {"ALineOfTheWidthGivenHoldingTheDefaultRoom",
     [](TFormBuilder& f) {
       auto* line = f.Line("~N~ame", TWidth{30});
       EXPECT_EQ(line->MaxLen, TFormBuilder::LineRoom);
       auto* box = f.Row<TLinkCheckBoxes>("", NewSItem("~S~ign", nullptr));
       auto* dep = f.Line<TDepInputLine>("~C~ity", TWidth{10}, TMatch::AnyOf({0}),
                                         TEnabled::WhileHolds, box);
       EXPECT_EQ(dep->MaxLen, TFormBuilder::LineRoom);
       return std::vector<TPlaced>{
           {line, TRect(9, 2, 41, 3)}, {box, TRect(3, 4, 13, 5)}, {dep, TRect(9, 6, 21, 7)}};
     },
     {41 + 3, 9}},
    {"ControlsSideBySideWithTheirOwnLabels",
     [](TFormBuilder& f) {
       auto* host = f.Row<TInputLine>("~H~ost", TWidth{20}, 64);
       auto* port = f.Beside<TInputLine>("~P~ort", TWidth{5}, 5);
       return std::vector<TPlaced>{{host, TRect(9, 2, 31, 3)},
                                   {LabelOf(f.Dialog, port), TRect(33, 2, 38, 3)},
                                   {port, TRect(39, 2, 46, 3)}};
     },
     {46 + 3, 5}},
    {"AHistoryIconAndAScrollBarStandRightOfTheirControl",
     [](TFormBuilder& f) {
       auto* line = f.Row<TInputLine>("~F~ile", TWidth{20}, 64);
       auto* icon = f.History(3);
       auto* bar = f.Bar();
       auto* list = f.Row<TListBox>("~L~ist", TArea{20, 4}, 1, bar);
       return std::vector<TPlaced>{{line, TRect(9, 2, 31, 3)},
                                   {icon, TRect(31, 2, 34, 3)},
                                   {list, TRect(9, 4, 29, 8)},
                                   {bar, TRect(29, 4, 30, 8)}};
     },
     {34 + 3, 10}},
    {"AMemoOfTheAreaGivenWithItsBar",
     [](TFormBuilder& f) {
       auto* bar = f.Bar();
       auto* memo = f.Row<TMemo>("~N~otes", TArea{30, 4}, nullptr, bar);
       return std::vector<TPlaced>{{memo, TRect(10, 2, 40, 6)}, {bar, TRect(40, 2, 41, 6)}};
     },
     {41 + 3, 8}},
    {"ButtonsRightAlignedUnderTheRows",
     [](TFormBuilder& f) {
       auto* line = f.Row<TInputLine>("~N~ame", TWidth{30}, 40);
       auto buttons = f.Buttons({{"~O~K", cmOK, bfDefault}, {"Cancel", cmCancel}});
       // The form is 8 + 32 + 3 wide; the buttons end at its margin.
       return std::vector<TPlaced>{{line, TRect(9, 2, 41, 3)},
                                   {buttons[0], TRect(19, 4, 29, 6)},
                                   {buttons[1], TRect(31, 4, 41, 6)}};
     },
     {44, 8}},
    {"ATextRowWrapsToTheOtherRowsWidth",
     [](TFormBuilder& f) {
       auto* line = f.Row<TInputLine>("", TWidth{18}, 40);
       auto* text = f.Text("Write the name as it stands in the passport, please.");
       // One column in, as the text of a label or a cluster's item.
       return std::vector<TPlaced>{{line, TRect(3, 2, 23, 3)}, {text, TRect(4, 4, 23, 7)}};
     },
     {26, 9}},
    {"ARowWiderThanTheScreenGivesUpColumnsOfItsLine",
     [](TFormBuilder& f) {
       auto* line = f.Row<TInputLine>("~N~ame", TWidth{200}, 400);
       return std::vector<TPlaced>{{line, TRect(9, 2, 77, 3)}};
     },
     {80, 5}},
};

class FormGeometry : public testing::TestWithParam<TGeometryCase> {};

TEST_P(FormGeometry, PlacesEveryViewAndSizesTheDialogAroundThem) {
  const TGeometryCase& c = GetParam();
  TFormBuilder form("Form");
  const std::vector<TPlaced> expected = c.Rows(form);
  std::unique_ptr<TDialog> dialog(form.Build(TPoint{80, 23}));
  EXPECT_EQ(dialog->Size.X, c.Size.X);
  EXPECT_EQ(dialog->Size.Y, c.Size.Y);
  EXPECT_TRUE(dialog->Options & ofCentered);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NE(expected[i].View, nullptr) << "view " << i;
    EXPECT_EQ(expected[i].View->GetBounds(), expected[i].Bounds) << "view " << i;
  }
  // Nothing outside the frame's inside.
  for (PView v : dialog->SubViews()) {
    if (dynamic_cast<PFrame>(v) != nullptr || v->Size.X == 0) continue;
    const TRect b = v->GetBounds();
    EXPECT_TRUE(b.A.X >= 1 && b.A.Y >= 1 && b.B.X <= dialog->Size.X - 1 &&
                b.B.Y <= dialog->Size.Y - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FormGeometry, testing::ValuesIn(kGeometry),
                         [](const testing::TestParamInfo<TGeometryCase>& i) {
                           return std::string(i.param.Name);
                         });

// ---- What the builder refuses --------------------------------------------------

TEST(FormBuilder, RefusesWhatItCannotLayOutClearly) {
  const std::pair<const char*, std::function<void(TFormBuilder&)>> cases[] = {
      {"a cluster wider than the screen",
       [](TFormBuilder& f) {
         f.Row<TCheckBoxes>("", NewSItem(std::string(90, 'x'), nullptr));
         f.Build(TPoint{80, 23});
       }},
      {"more rows than the screen",
       [](TFormBuilder& f) {
         for (int i = 0; i < 12; ++i) f.Row<TInputLine>("~L~ine", TWidth{10}, 10);
         f.Build(TPoint{80, 23});
       }},
      {"a row after the buttons",
       [](TFormBuilder& f) {
         f.Buttons({{"~O~K", cmOK, bfDefault}});
         f.Row<TInputLine>("~N~ame", TWidth{10}, 10);
       }},
      {"two default buttons",
       [](TFormBuilder& f) {
         f.Buttons({{"~O~K", cmOK, bfDefault}, {"~Y~es", cmYes, bfDefault}});
       }},
      {"a scroll bar that no control took",
       [](TFormBuilder& f) {
         f.Bar();
         f.Build(TPoint{80, 23});
       }},
      {"a history icon without its line",
       [](TFormBuilder& f) {
         f.Row<TCheckBoxes>("", NewSItem("~A~", nullptr));
         f.History(1);
       }},
      {"a control without a size", [](TFormBuilder& f) { f.Row<TView>("~V~iew"); }},
      {"a group not begun", [](TFormBuilder& f) { f.EndGroup(); }},
      {"a form built twice",
       [](TFormBuilder& f) {
         delete f.Build(TPoint{80, 23});
         f.Build(TPoint{80, 23});
       }},
  };
  for (const auto& [what, build] : cases) {
    TFormBuilder form("Refused");
    EXPECT_THROW(build(form), TFormError) << what;
  }
}

TEST(FormBuilder, LinkedControlsGetTheLinkedLabelAndHistory) {
  TFormBuilder form("Linked");
  auto* sign = form.Row<TLinkCheckBoxes>("", NewSItem("~S~ign", nullptr));
  auto* name = form.Row<TDepInputLine>("~N~ame", TWidth{20}, 31, TMatch::AnyOf({0}),
                                       TEnabled::WhileHolds, sign);
  PHistory icon = form.History(1);
  auto* plain = form.Row<TInputLine>("~P~lain", TWidth{20}, 31);
  auto* list = form.Row<TDepListBox>("~L~ist", TArea{10, 3}, 1, form.Bar(), TMatch::AnyOf({0}),
                                     TEnabled::WhileHolds, sign);
  auto* memo = form.Row<TDepMemo>("~M~emo", TArea{10, 3}, nullptr, form.Bar(), TMatch::AnyOf({0}),
                                  TEnabled::WhileHolds, sign);
  std::unique_ptr<TDialog> dialog(form.Build(TPoint{80, 23}));
  EXPECT_NE(dynamic_cast<PDepLabel>(LabelOf(dialog.get(), name)), nullptr);
  EXPECT_NE(dynamic_cast<PDepLabel>(LabelOf(dialog.get(), list)), nullptr);
  EXPECT_NE(dynamic_cast<PDepLabel>(LabelOf(dialog.get(), memo)), nullptr);
  EXPECT_NE(dynamic_cast<PDepHistory>(icon), nullptr);
  EXPECT_EQ(dynamic_cast<PDepLabel>(LabelOf(dialog.get(), plain)), nullptr);
  // The follower followed its source while the form was being built.
  EXPECT_TRUE(name->GetState(sfDisabled));
}

// ---- In a running dialog ---------------------------------------------------------

// A form of every kind of row, in the order the Tab key must visit them.
struct TEveryRow {
  PDialog Dialog;
  std::vector<PView> Order;  // the selectable controls, rows' order
  PInputLine Name, Port;
  PRadioButtons Mode;
  PCheckBoxes Options;
  PListBox List;
  std::vector<std::string> Entries{"alpha", "beta", "gamma"};

  TEveryRow() {
    TFormBuilder form("Connect");
    Name = form.Row<TInputLine>("~N~ame", TWidth{20}, 40);
    Port = form.Beside<TInputLine>("~P~ort", TWidth{5}, 5);
    form.Text("The mode the server expects.");
    Mode = form.Row<TRadioButtons>("~M~ode", NewSItem("~A~ctive", NewSItem("Pass~i~ve", nullptr)));
    form.Group("~O~ptions");
    Options = form.Row<TCheckBoxes>("", NewSItem("~Q~uiet", NewSItem("~V~erbose", nullptr)));
    form.EndGroup();
    List = form.Row<TListBox>("~L~ist", TArea{12, 3}, 1, form.Bar());
    List->NewList(&Entries);
    auto buttons = form.Buttons({{"~G~o", cmOK, bfDefault}, {"Cancel", cmCancel}});
    Dialog = form.Build();
    Order = {Name, Port, Mode, Options, List, buttons[0], buttons[1]};
  }
};

TEST(FormBuilderDialog, TabVisitsTheControlsInTheRowsOrderAndShiftTabBack) {
  THeadlessEnv env(80, 25);
  env.Start();
  TEveryRow form;
  auto& t = env.Term();
  std::vector<PView> forwards, backwards;
  const std::size_t n = form.Order.size();
  for (std::size_t i = 0; i < n; ++i) {
    t.PushCheckpoint([&] { forwards.push_back(form.Dialog->Current); });
    t.PushKey(kbTab);
  }
  for (std::size_t i = 0; i < n; ++i) {
    t.PushCheckpoint([&] { backwards.push_back(form.Dialog->Current); });
    t.PushKey(kbShiftTab);
  }
  t.PushKey(kbEsc);
  env.Program().ExecView(form.Dialog);
  EXPECT_EQ(forwards, form.Order);
  // Shift-Tab from the first goes round to the last, then back up.
  std::vector<PView> expected{form.Order[0]};
  for (std::size_t i = n - 1; i > 0; --i) expected.push_back(form.Order[i]);
  EXPECT_EQ(backwards, expected);
  delete form.Dialog;
}

TEST(FormBuilderDialog, AltAndALabelsHotLetterFocusesItsControlAndAClickOnTheLabelToo) {
  THeadlessEnv env(80, 25);
  env.Start();
  TEveryRow form;
  auto& t = env.Term();
  const std::pair<std::uint16_t, PView> hot[] = {
      {kbAltP, form.Port}, {kbAltM, form.Mode}, {kbAltO, form.Options},
      {kbAltL, form.List}, {kbAltN, form.Name},
  };
  std::vector<PView> focused;
  for (const auto& [key, view] : hot) {
    t.PushKey(key);
    t.PushCheckpoint([&] { focused.push_back(form.Dialog->Current); });
  }
  // Centred on the desktop (80 by 23, under the menu bar): "Mode" stands
  // at row 6 of the dialog, its label's text one column in. A click on it
  // focuses the radio buttons.
  const TPoint at{(80 - form.Dialog->Size.X) / 2, 1 + (23 - form.Dialog->Size.Y) / 2};
  const TPoint mode{at.X + 4, at.Y + 6};
  TPoint modeSeen{-1, -1}, titleSeen{-1, -1};
  t.PushCheckpoint([&] {
    modeSeen = FindText(t, "Mode");
    titleSeen = FindText(t, "Connect");
  });
  tvtest::Press(t, mode);
  tvtest::Release(t, mode);
  t.PushCheckpoint([&] { focused.push_back(form.Dialog->Current); });
  t.PushKey(kbEsc);
  env.Program().ExecView(form.Dialog);
  ASSERT_EQ(focused.size(), std::size(hot) + 1);
  for (std::size_t i = 0; i < std::size(hot); ++i) EXPECT_EQ(focused[i], hot[i].second) << i;
  EXPECT_EQ(focused.back(), form.Mode);
  EXPECT_EQ(modeSeen, mode);
  EXPECT_EQ(titleSeen.Y, at.Y);
  delete form.Dialog;
}

// A dialog of the program's own, counting a command of its own.
class TCountingDialog : public TDialog {
 public:
  TCountingDialog() : TDialog(TRect(0, 0, 0, 0), "Counting") {}
  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Command == kCount) {
      ++Count;
      ClearEvent(event);
    }
  }
  static constexpr std::uint16_t kCount = 300;
  int Count = 0;
};

TEST(FormBuilderDialog, ADialogOfOnesOwnClassTakesTheRowsAndHandlesItsCommands) {
  THeadlessEnv env(80, 25);
  env.Start();
  auto* own = new TCountingDialog();
  TFormBuilder form(own);
  auto* name = form.Line<TLinkInputLine>("~N~ame", TWidth{20});
  // OK only while the name is filled, through a gate built by the caller.
  auto* ready = form.Insert(new TLinkGate(TLinkOp::And, TMatch::Filled(), name, nullptr));
  auto* count = form.Button<TButton>("~C~ount", TCountingDialog::kCount, bfNormal);
  auto* ok = form.Button<TDepButton>("~O~K", cmOK, bfDefault, TMatch::Holds(), TEnabled::WhileHolds,
                                     ready);
  PDialog built = form.Build();
  ASSERT_EQ(built, own);
  EXPECT_EQ(dynamic_cast<PDepLabel>(LabelOf(own, name)), nullptr);
  EXPECT_EQ(count->GetBounds().B.X + 2, ok->GetBounds().A.X);
  auto& t = env.Term();
  bool okOff = false, okOn = false;
  t.PushKey(kbAltC);
  t.PushKey(kbAltC);
  t.PushCheckpoint([&] { okOff = ok->GetState(sfDisabled); });
  t.PushKey(kbAltN);
  t.PushText("Ada");
  t.PushCheckpoint([&] { okOn = !ok->GetState(sfDisabled); });
  t.PushKey(kbEnter);
  EXPECT_EQ(env.Program().ExecView(own), cmOK);
  EXPECT_EQ(own->Count, 2);
  EXPECT_TRUE(okOff);
  EXPECT_TRUE(okOn);
  EXPECT_EQ(own->Title, "Counting");
  delete own;
  EXPECT_THROW(TFormBuilder(static_cast<PDialog>(nullptr)), TFormError);
}

}  // namespace
