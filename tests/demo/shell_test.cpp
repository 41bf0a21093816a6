// SPDX-License-Identifier: MIT
// The application shell run headless: the menu, F1, the dialog's frame,
// modality and the quit key.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "demo/test_app.h"
#include "demo/test_dialog.h"
#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/core/memory.h"

namespace {

using namespace tv;
using term::TInput;

// The dialog in front on the desktop, if any.
TDialog* OpenDialog() {
  // Null also stands for no desktop yet, and for a front view that is not a TDialog, since the
  // cast then yields null.
  return TProgram::DeskTop ? dynamic_cast<TDialog*>(TProgram::DeskTop->First()) : nullptr;
}

// Counts over all the desktop's views, so it finds a second dialog behind the front one, which
// OpenDialog would miss. It needs a live desktop: DeskTop is not checked for null here.
int OpenDialogs() {
  int n = 0;
  for (PView v : TProgram::DeskTop->SubViews())
    if (dynamic_cast<demo::TTestDialog*>(v)) ++n;
  return n;
}

using TScript = std::function<void(term::THeadlessBackend&)>;

// Script only queues input; nothing happens until env.Run() works through the queue. Name becomes
// part of the test's name, so it may hold only letters, digits and underscores and must be unique
// within its suite.
struct TWay {
  const char* Name;
  TScript Script;
};
// GoogleTest finds this by argument-dependent lookup and shows the name instead of the object's
// raw bytes.
void PrintTo(const TWay& way, std::ostream* os) { *os << way.Name; }

// On an 80 x 25 screen the desktop holds rows 1 to 23: the 67 x 14 dialog
// is centred at column 6, row 5.
constexpr int kLeft = 6, kTop = 5;

class ShellOpen : public ::testing::TestWithParam<TWay> {};

TEST_P(ShellOpen, OpensTheCentredDialogWithItsTitle) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  GetParam().Script(env.Term());
  // Stays false if the run ends before the checkpoint is reached; without it the test would pass
  // with none of its expectations tried.
  bool checked = false;
  env.Term().PushCheckpoint([&] {
    checked = true;
    TDialog* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->GetState(sfModal));
    // Bounds count from the desktop, whose row 0 is screen row 1, hence kTop - 1. Centred: (80 -
    // 67) / 2 = 6 and (23 - 14) / 2 = 4, so the corners are 6,4 and 73,18, the second one
    // exclusive.
    EXPECT_EQ(d->GetBounds(), TRect(kLeft, kTop - 1, kLeft + 67, kTop - 1 + 14));
    EXPECT_EQ(tvtest::FindText(env.Term(), " Ein Test ").Y, kTop);
    EXPECT_EQ(tvtest::RowText(env.Term(), kTop, kLeft, 1), "╔");
    // The last cell inside the frame: row 5 + 13 = 18, column 6 + 66 = 72.
    EXPECT_EQ(tvtest::RowText(env.Term(), kTop + 13, kLeft + 66, 1), "╝");
  });
  // Esc must come before Alt-X, which does nothing while the dialog is open.
  env.Term().PushKey(kbEsc);
  env.Term().PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(env.Quit());
}

INSTANTIATE_TEST_SUITE_P(Ways, ShellOpen,
                         ::testing::Values(TWay{"F1", [](auto& t) { t.PushKey(kbF1); }},
                                           TWay{"F10_Enter_Enter",
                                                [](auto& t) {
                                                  t.PushKey(kbF10);
                                                  t.PushKey(kbEnter);
                                                  t.PushKey(kbEnter);
                                                }},
                                           TWay{"AltD_Enter",
                                                [](auto& t) {
                                                  t.PushKey(kbAltD);
                                                  t.PushKey(kbEnter);
                                                }},
                                           TWay{"MenuByMouse",
                                                [](auto& t) {
                                                  t.PushClick(3, 0);  // the bar's entry
                                                  t.PushClick(4,
                                                              2);  // the item in the drop-down box
                                                }}),
                         [](const auto& info) { return std::string(info.param.Name); });

class ShellClose : public ::testing::TestWithParam<TWay> {};

TEST_P(ShellClose, ClosesTheDialog) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  env.Term().PushKey(kbF1);
  // Proves there is a dialog to close. A failed ASSERT leaves only this lambda, so the rest of the
  // queue still runs.
  env.Term().PushCheckpoint([&] { ASSERT_NE(OpenDialog(), nullptr); });
  GetParam().Script(env.Term());
  bool checked = false;
  env.Term().PushCheckpoint([&] {
    checked = true;
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(tvtest::FindText(env.Term(), "Ein Test").X, -1);
  });
  env.Term().PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(env.Quit());
}

// The top frame line begins ╔═[■]═ at column 6, which puts the icon's middle at kLeft + 3 = 9.
INSTANTIATE_TEST_SUITE_P(Ways, ShellClose,
                         ::testing::Values(TWay{"Esc", [](auto& t) { t.PushKey(kbEsc); }},
                                           TWay{"AltF3", [](auto& t) { t.PushKey(kbAltF3); }},
                                           TWay{"CloseIcon",
                                                [](auto& t) { t.PushClick(kLeft + 3, kTop); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Shell, WhileTheDialogIsOpenF1TheMenuAndAltXDoNothing) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  // Enter comes last because after F10 or Alt-D it would pick the menu's item, had the menu
  // opened, and bring up a second dialog.
  for (std::uint16_t key : {kbF1, kbAltX, kbF10, kbAltD, kbEnter}) t.PushKey(key);
  t.PushClick(3, 0);
  bool checked = false;
  t.PushCheckpoint([&] {
    checked = true;
    EXPECT_EQ(OpenDialogs(), 1);
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_TRUE(OpenDialog()->GetState(sfModal));
  });
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(env.Quit()) << "Alt-X ends the program once the dialog is closed";
}

TEST(Shell, DraggingTheTopFrameLineMovesTheDialog) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  t.PushKey(kbF1);
  // The grip is at column 26, clear of the close icon at column 9. The last two arguments are the
  // buttons held and the button that changed.
  t.PushMouse(TInput::Kind::MouseDown, kLeft + 20, kTop, mbLeftButton, mbLeftButton);
  t.PushMouse(TInput::Kind::MouseMove, kLeft + 23, kTop + 2, mbLeftButton, 0);
  t.PushMouse(TInput::Kind::MouseMove, kLeft + 25, kTop + 3, mbLeftButton, 0);
  t.PushMouse(TInput::Kind::MouseUp, kLeft + 25, kTop + 3, 0, mbLeftButton);
  bool checked = false;
  t.PushCheckpoint([&] {
    checked = true;
    ASSERT_NE(OpenDialog(), nullptr);
    // The mouse went from 26,5 to 31,8, so the origin moves by 5,3 from 6,4 to 11,7 in desktop
    // coordinates.
    EXPECT_EQ(OpenDialog()->Origin, (TPoint{kLeft + 5, kTop - 1 + 3}));
    EXPECT_EQ(tvtest::FindText(env.Term(), " Ein Test ").Y, kTop + 3);
  });
  t.PushKey(kbEsc);
  env.Run();
  EXPECT_TRUE(checked);
}

TEST(Shell, TheScreenShowsMenuDesktopAndStatusLine) {
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  env.Flush();
  EXPECT_NE(tvtest::RowText(env.Term(), 0).find("Drücke F1 für Test / Press F1 to test"),
            std::string::npos);
  EXPECT_NE(tvtest::RowText(env.Term(), 24).find("Alt-X Exit"), std::string::npos);
  EXPECT_EQ(tvtest::RowText(env.Term(), 12, 0, 3), "░░░");
}

}  // namespace

namespace {

using namespace tv;

struct TShortage {
  const char* Name;
  std::uint16_t Reserve;  // LowMemSize, units of 16 bytes
  long long Budget;       // bytes left for allocations while F1 is handled
};
void PrintTo(const TShortage& s, std::ostream* os) { *os << s.Name; }

class ShellLowMemory : public ::testing::TestWithParam<TShortage> {
 protected:
  // The old value is saved before the skip, because TearDown runs after a skip too and would
  // otherwise write 0 to LowMemSize.
  void SetUp() override {
    saved = LowMemSize;
    if (!tvtest::CountingAllocatorActive())
      GTEST_SKIP() << "allocations are not ours to limit here";
  }
  // Both settings are global, so they are undone here even when a test stops early; a budget of -1
  // means no limit.
  void TearDown() override {
    tvtest::SetAllocBudget(-1);
    LowMemSize = saved;
  }
  std::uint16_t saved = 0;
};

TEST_P(ShellLowMemory, F1ShowsNothingWhileMemoryIsShortAndWorksOnceItIsBack) {
  // Set before Start, so that the program comes up with this reserve.
  LowMemSize = GetParam().Reserve;
  tvtest::THeadlessEnv env;
  env.Start<demo::TTestApp>();
  auto& t = env.Term();
  // The limit starts from a checkpoint, not right here, so that start-up and the queueing below do
  // not use up the budget.
  t.PushCheckpoint([&] { tvtest::SetAllocBudget(GetParam().Budget); });
  t.PushKey(kbF1);
  bool refused = false;
  t.PushCheckpoint([&] {
    // The limit is lifted before the screen is searched, as the search may need memory itself.
    tvtest::SetAllocBudget(-1);
    refused = OpenDialog() == nullptr && tvtest::FindText(env.Term(), "Ein Test").X == -1;
  });
  // Memory is back: the idle program takes its reserve again, F1 works.
  t.PushKey(kbF1);
  bool opened = false;
  t.PushCheckpoint([&] { opened = OpenDialog() != nullptr; });
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);
  env.Run();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(env.Quit());
}

// In bytes: 4096 units of 16 are a reserve of 65536 with 2048 more to allocate; 1 unit is a
// reserve of 16 with nothing more.
INSTANTIATE_TEST_SUITE_P(Cases, ShellLowMemory,
                         ::testing::Values(
                             // The program's 64 KiB reserve: the dialog is built, but only by
                             // eating into it, so it is refused unseen.
                             TShortage{"BuiltOnTheReserve", 4096, 2048},
                             // A reserve too small to help: the dialog cannot be built at all.
                             TShortage{"NotBuiltAtAll", 1, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
