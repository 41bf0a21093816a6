// SPDX-License-Identifier: MIT
// Message boxes and the input box: each kind and set of buttons, before any
// window and from inside a modal dialog, sized to their text; the input
// box's text on OK and on Cancel.
#include "tv/app/msgbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/controls/button.h"
#include "tv/controls/input_line.h"
#include "tv/core/window.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using tvtest::FindText;
using tvtest::RowText;
using tvtest::ScreenText;
using tvtest::THeadlessEnv;

// The box on the screen at a checkpoint: its frame's top row (title), its
// rows of text and its row of buttons.
struct TSeen {
  std::vector<std::string> Rows;  // the box's rows, as text
  TRect Bounds;                   // where the box is on the screen
};

// The rows of the front-most dialog of the program (the box), as shown.
TSeen SeenBox(THeadlessEnv& env) {
  TSeen seen;
  PView box = env.Program().First();
  if (box == nullptr) return seen;
  seen.Bounds = box->GetBounds();
  for (int y = seen.Bounds.A.Y; y < seen.Bounds.B.Y; ++y)
    seen.Rows.push_back(RowText(env.Term(), y, seen.Bounds.A.X, box->Size.X));
  return seen;
}

struct TBoxCase {
  std::uint16_t Options;
  std::string_view Title;
  std::vector<std::string_view> Buttons;  // as shown, left to right
  std::vector<std::uint16_t> Keys;        // what the user presses
  std::uint16_t Result;
};

const TBoxCase kBoxCases[] = {
    {mfError | mfOKButton, "Error", {"OK"}, {kbEnter}, cmOK},
    {mfWarning | mfOKCancel, "Warning", {"OK", "Cancel"}, {kbTab, kbEnter}, cmCancel},
    {mfWarning | mfOKCancel, "Warning", {"OK", "Cancel"}, {kbEnter}, cmOK},
    {mfInformation | mfOKButton, "Information", {"OK"}, {kbEsc}, cmCancel},
    {mfConfirmation | mfYesNoCancel, "Confirm", {"Yes", "No", "Cancel"}, {kbAltN}, cmNo},
    {mfConfirmation | mfYesNoCancel, "Confirm", {"Yes", "No", "Cancel"}, {'y'}, cmYes},
    {mfConfirmation | mfYesButton | mfNoButton,
     "Confirm",
     {"Yes", "No"},
     {kbShiftTab, kbEnter},
     cmNo},
    {mfError | mfYesNoCancel, "Error", {"Yes", "No", "Cancel"}, {kbTab, kbTab, kbEnter}, cmCancel},
    {mfInformation, "Information", {}, {kbEsc}, cmCancel},  // no buttons: Esc still closes it
};

// The titles of the buttons on a row, left to right.
std::vector<std::string> ButtonsOn(const std::string& row) {
  std::vector<std::string> out;
  for (std::string_view name : {"Yes", "No", "OK", "Cancel"}) {
    const std::size_t at = row.find(std::string(" ") + std::string(name) + " ");
    if (at != std::string::npos) out.emplace_back(name);
  }
  // In the order they stand.
  std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    return row.find(" " + a + " ") < row.find(" " + b + " ");
  });
  return out;
}

TEST(MessageBox, EachKindAndButtonSetBeforeAnyWindow) {
  for (const TBoxCase& c : kBoxCases) {
    THeadlessEnv env(80, 25);
    env.Start();
    ASSERT_EQ(TProgram::DeskTop->Current, nullptr);  // no window on the desktop
    TSeen seen;
    env.Term().PushCheckpoint([&] { seen = SeenBox(env); });
    for (std::uint16_t k : c.Keys) env.Term().PushKey(k);
    const std::uint16_t result = MessageBox("Something happened.", c.Options);
    EXPECT_EQ(result, c.Result) << c.Title;
    ASSERT_FALSE(seen.Rows.empty()) << c.Title;
    EXPECT_NE(seen.Rows[0].find(std::string(" ") + std::string(c.Title) + " "), std::string::npos)
        << seen.Rows[0];
    EXPECT_EQ(seen.Rows[2], "║  Something happened." +
                                std::string(seen.Bounds.B.X - seen.Bounds.A.X - 23, ' ') + "║")
        << c.Title;
    std::vector<std::string> want(c.Buttons.begin(), c.Buttons.end());
    const std::string buttonRow =
        c.Buttons.empty() ? std::string() : seen.Rows[seen.Rows.size() - 3];
    EXPECT_EQ(ButtonsOn(buttonRow), want) << c.Title;
    // Centred on the screen.
    const TRect& b = seen.Bounds;
    EXPECT_LE(std::abs(b.A.X - (80 - b.B.X)), 1) << c.Title;
    EXPECT_LE(std::abs(b.A.Y - (25 - b.B.Y)), 1) << c.Title;
    // Gone afterwards, the screen as before.
    env.Flush();
    EXPECT_EQ(FindText(env.Term(), "Something happened.").X, -1);
  }
}

TEST(MessageBox, AClickOnAButtonGivesItsCommand) {
  THeadlessEnv env(80, 25);
  env.Start();
  env.Term().PushCheckpoint([&] {
    const TPoint at = FindText(env.Term(), " No ");
    ASSERT_GE(at.X, 0);
    env.Term().PushClick(at.X + 1, at.Y);
  });
  EXPECT_EQ(MessageBox("Save the changes?", mfConfirmation | mfYesNoCancel), cmNo);
}

// A dialog whose button asks a question while the dialog runs modally.
class TAskingDialog : public TDialog {
 public:
  static constexpr std::uint16_t cmAsk = 100;
  TAskingDialog() : TDialog(TRect(0, 0, 40, 10), "Settings") {
    Insert(new TButton(TRect(2, 2, 12, 4), "~A~sk", cmAsk, bfNormal));
    Insert(new TButton(TRect(14, 2, 24, 4), "O~K~", cmOK, bfDefault));
    SelectNext(false);
  }
  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmAsk) {
      ClearEvent(event);
      Answers.push_back(MessageBox(mfConfirmation | mfYesNoCancel, "Apply {} settings?", 3));
    }
  }
  std::vector<std::uint16_t> Answers;
};

TEST(MessageBox, FromInsideAModalDialogComesInFrontAndGivesItBack) {
  THeadlessEnv env(80, 25);
  env.Start();
  auto* d = new TAskingDialog;
  std::vector<std::uint16_t> answers;
  std::string during, after;
  auto& t = env.Term();
  t.PushKey(kbAltA);
  t.PushCheckpoint([&] { during = ScreenText(t); });
  t.PushKey(kbAltY);
  t.PushKey(kbAltA);
  t.PushKey(kbEsc);
  t.PushCheckpoint([&] {
    answers = d->Answers;
    env.Flush();
    after = ScreenText(t);
  });
  t.PushKey(kbAltK);
  EXPECT_EQ(env.Program().ExecuteDialog(d, nullptr), cmOK);
  EXPECT_EQ(answers, (std::vector<std::uint16_t>{cmYes, cmCancel}));
  EXPECT_NE(during.find("Apply 3 settings?"), std::string::npos);
  EXPECT_NE(during.find("Confirm"), std::string::npos);
  // The box gone, the dialog shows again where it was covered.
  EXPECT_EQ(after.find("Apply 3 settings?"), std::string::npos);
  EXPECT_NE(after.find("Settings"), std::string::npos);
}

TEST(MessageBox, TheBoxIsSizedToItsWrappedText) {
  THeadlessEnv env(80, 25);
  env.Start();
  TSeen seen;
  env.Term().PushCheckpoint([&] { seen = SeenBox(env); });
  env.Term().PushKey(kbEnter);
  const std::string text =
      "The file could not be written because the disk is full. Free some space and try again.\n"
      "Größe: 0 Bytes frei. 中文字符在边缘";
  MessageBox(text, mfError | mfOKButton);
  ASSERT_FALSE(seen.Rows.empty());
  // At most 56 columns of text: three lines for the first paragraph, each
  // line broken at a blank; the wide characters are whole on either side
  // of the width.
  const int width = seen.Bounds.B.X - seen.Bounds.A.X;
  EXPECT_LE(width, 56 + 6);
  std::vector<std::string> lines;
  for (std::size_t y = 2; y + 3 < seen.Rows.size(); ++y) {
    std::string row = seen.Rows[y].substr(std::string("║  ").size());
    row = row.substr(0, row.rfind("║"));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    lines.push_back(row);
  }
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "The file could not be written because the disk is full.");
  EXPECT_EQ(lines[1], "Free some space and try again.");
  EXPECT_EQ(lines[2], "Größe: 0 Bytes frei. 中文字符在边缘");
  // The box fits its widest line with the margins.
  EXPECT_EQ(width, term::TextWidth(lines[0]) + 6);
}

TEST(MessageBox, WrapsAWordWiderThanTheScreenAndAWideCharacterAtTheEdge) {
  THeadlessEnv env(25, 12);
  env.Start();
  TSeen seen;
  env.Term().PushCheckpoint([&] { seen = SeenBox(env); });
  env.Term().PushKey(kbEnter);
  // 17 columns of text at most on this screen, with a column of the
  // desktop and the box's margins at each side.
  MessageBox("abcdefghijklmnopqrstuvwxyz 一二三四五六七八九", mfError | mfOKButton);
  ASSERT_FALSE(seen.Rows.empty());
  EXPECT_EQ(seen.Bounds.B.X - seen.Bounds.A.X, 23);
  EXPECT_EQ(seen.Rows[2], "║  abcdefghijklmnopq  ║");
  EXPECT_EQ(seen.Rows[3], "║  rstuvwxyz          ║");
  EXPECT_EQ(seen.Rows[4], "║  一二三四五六七八   ║");  // the ninth would straddle the edge
  EXPECT_EQ(seen.Rows[5], "║  九                 ║");
}

TEST(MessageBox, WithoutAProgramIsCancelledAtOnce) {
  ASSERT_EQ(TProgram::Application, nullptr);
  EXPECT_EQ(MessageBox("nobody sees this", mfError | mfOKButton), cmCancel);
  std::string text = "kept";
  EXPECT_EQ(InputBox("Name", "~N~ame", text, 20), cmCancel);
  EXPECT_EQ(text, "kept");
}

TEST(MessageBox, FormatTakesItsArgumentsAsTextNeverAsAFormat) {
  const std::string user = "100% {} %s";
  EXPECT_EQ(Format("File {} not found ({} tries, {{literal}})", user, 3),
            "File 100% {} %s not found (3 tries, {literal})");
  EXPECT_EQ(Format("no arguments"), "no arguments");
}

TEST(InputBox, ReturnsTheTextWithOKAndLeavesItOnCancel) {
  struct {
    std::vector<std::string> Typed;
    std::uint16_t Close;
    std::uint16_t Result;
    std::string Text;
  } const cases[] = {
      {{"Grüße"}, kbEnter, cmOK, "Grüße"},
      {{"Grüße"}, kbEsc, cmCancel, "old"},
      {{}, kbEnter, cmOK, "old"},                        // nothing typed: the text as it was
      {{"0123456789ABC"}, kbEnter, cmOK, "0123456789"},  // the limit
  };
  for (const auto& c : cases) {
    THeadlessEnv env(80, 25);
    env.Start();
    std::string text = "old";
    std::string label;
    env.Term().PushCheckpoint([&] { label = ScreenText(env.Term()); });
    for (const std::string& s : c.Typed) env.Term().PushText(s);
    env.Term().PushKey(c.Close);
    EXPECT_EQ(InputBox("Rename", "~N~ew name", text, 10), c.Result);
    EXPECT_EQ(text, c.Text);
    EXPECT_NE(label.find("Rename"), std::string::npos);
    EXPECT_NE(label.find("New name"), std::string::npos);
    EXPECT_NE(label.find("old"), std::string::npos);  // the line starts with the text
  }
}

TEST(InputBox, TheCancelButtonLeavesTheText) {
  THeadlessEnv env(80, 25);
  env.Start();
  std::string text = "keep me";
  env.Term().PushText("x");
  env.Term().PushCheckpoint([&] {
    const TPoint at = FindText(env.Term(), "Cancel");
    ASSERT_GE(at.X, 0);
    env.Term().PushClick(at.X, at.Y);
  });
  EXPECT_EQ(InputBox("Rename", "~N~ew name", text, 40), cmCancel);
  EXPECT_EQ(text, "keep me");
}

}  // namespace
