// SPDX-License-Identifier: MIT
// The program's constructors: the parts its factories give, the backend it
// runs on, and the refusal of none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/app/program.h"
#include "tv/app/status_line.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using term::THeadlessBackend;

// The parts a program of its own would make: a menu bar with an item, a
// status line with one key, each on its line.
PMenuBar OwnMenuBar(TRect r) {
  r.B.Y = r.A.Y + 1;
  return new TMenuBar(r, NewMenu(NewItem("~Q~uit", "", kbNoKey, cmQuit, hcNoContext)));
}
PStatusLine OwnStatusLine(TRect r) {
  r.A.Y = r.B.Y - 1;
  return new TStatusLine(
      r, NewStatusDef(0, 0xFFFF, NewStatusKey("~F9~ Own", kbF9, cmQuit, nullptr), nullptr));
}
PMenuBar NoMenuBar(TRect /*r*/) { return nullptr; }

template <class T>
int CountOf(const TProgram& p) {
  int n = 0;
  for (PView v : p.SubViews()) n += dynamic_cast<T*>(v) != nullptr ? 1 : 0;
  return n;
}

struct TPartsCase {
  const char* Name;
  TProgInit Init;
  int MenuBars, StatusLines, DeskTops;
  std::string TopRow, BottomRow;  // how the rows begin
};

// A backend given to UseBackend must not be left over for the next test.
struct ProgramInit : ::testing::Test {
  void TearDown() override { TProgram::UseBackend(nullptr); }
};

TEST_F(ProgramInit, TheFactoriesGiveTheParts) {
  const TProgInit standard = TProgram::StandardInit();
  const std::vector<TPartsCase> cases = {
      {"standard", standard, 1, 1, 1, "    ", " Alt-X Exit"},
      {"own menu bar and status line",
       {&OwnStatusLine, &OwnMenuBar, &TProgram::InitDeskTop},
       1,
       1,
       1,
       "  Quit",
       " F9 Own"},
      {"no factories", {nullptr, nullptr, nullptr}, 0, 0, 0, "", ""},
      {"a factory that gives null",
       {&TProgram::InitStatusLine, &NoMenuBar, &TProgram::InitDeskTop},
       0,
       1,
       1,
       " ",
       " Alt-X Exit"},
  };
  for (const TPartsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto backend = std::make_unique<THeadlessBackend>(40, 10);
    THeadlessBackend& t = *backend;
    TApplication app(c.Init, std::move(backend));
    EXPECT_EQ(CountOf<TMenuBar>(app), c.MenuBars);
    EXPECT_EQ(CountOf<TStatusLine>(app), c.StatusLines);
    EXPECT_EQ(CountOf<TDeskTop>(app), c.DeskTops);
    EXPECT_EQ(TProgram::MenuBar != nullptr, c.MenuBars == 1);
    EXPECT_EQ(TProgram::StatusLine != nullptr, c.StatusLines == 1);
    EXPECT_EQ(TProgram::DeskTop != nullptr, c.DeskTops == 1);
    app.Redraw();
    app.FlushScreen();
    EXPECT_EQ(tvtest::RowText(t, 0, 0, term::TextWidth(c.TopRow)), c.TopRow);
    EXPECT_EQ(tvtest::RowText(t, 9, 0, term::TextWidth(c.BottomRow)), c.BottomRow);
  }
}

// The own menu bar's item works: it is the bar on top, not one under an
// empty standard bar.
TEST_F(ProgramInit, AnOwnMenuBarIsTheOneThatTakesTheKeys) {
  auto backend = std::make_unique<THeadlessBackend>(40, 10);
  THeadlessBackend& t = *backend;
  TApplication app(TProgInit{&OwnStatusLine, &OwnMenuBar, &TProgram::InitDeskTop},
                   std::move(backend));
  t.PushKey(kbAltQ);  // the bar's only item: Quit
  bool quit = false;
  try {
    app.Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  EXPECT_TRUE(quit);
}

// A headless terminal that says, once the program has destroyed it,
// whether it was given back first.
class TWatchedBackend : public THeadlessBackend {
 public:
  TWatchedBackend(int width, int height, bool& restored)
      : THeadlessBackend(width, height), Given(restored) {}
  void Restore() override {
    THeadlessBackend::Restore();
    Given = true;
  }

 private:
  bool& Given;
};

TEST_F(ProgramInit, TheBackendGivenIsTheOneItRunsOn) {
  // One waits in UseBackend as well: the program given its own leaves it
  // for the next program.
  auto waiting = std::make_unique<THeadlessBackend>(30, 8);
  THeadlessBackend& next = *waiting;
  TProgram::UseBackend(std::move(waiting));
  bool restored = false;
  auto given = std::make_unique<TWatchedBackend>(50, 12, restored);
  THeadlessBackend& t = *given;
  {
    TApplication app(std::move(given));
    EXPECT_EQ(TProgram::Application, &app);
    EXPECT_EQ(app.Size, (TPoint{50, 12}));
    t.PushKey(kbAltX);
    app.Run();  // Alt-X quits: the standard status line reads the keys from t
    EXPECT_TRUE(t.ScriptDone());
    EXPECT_EQ(tvtest::RowText(t, 11, 0, 11), " Alt-X Exit");
    EXPECT_FALSE(restored);
  }
  // t is gone with the program.
  EXPECT_TRUE(restored);
  EXPECT_EQ(TProgram::Application, nullptr);
  // The one waiting is taken by the next program built without one.
  TApplication second;
  EXPECT_EQ(second.Size, (TPoint{30, 8}));
  EXPECT_EQ(next.Width(), 30);
}

TEST_F(ProgramInit, WithoutABackendItIsRefused) {
  const auto expectRefused = [](const auto& build) {
    try {
      build();
      ADD_FAILURE() << "built without a backend";
    } catch (const term::TTermError& e) {
      EXPECT_EQ(std::string(e.what()), "no terminal backend was given to the program");
    }
    EXPECT_EQ(TProgram::Application, nullptr);
    EXPECT_EQ(TProgram::Screen, nullptr);
  };
  expectRefused([] { TApplication app; });
  expectRefused([] { TApplication app(TProgram::StandardInit()); });
  expectRefused([] { TApplication app(std::unique_ptr<term::TBackend>{}); });
  expectRefused([] { TApplication app(TProgram::StandardInit(), nullptr); });
  expectRefused([] { TProgram app(TProgram::StandardInit(), nullptr); });
}

// The default constructor keeps its parts: the standard ones, on the
// backend given to UseBackend.
TEST_F(ProgramInit, TheDefaultConstructorBuildsTheStandardParts) {
  tvtest::THeadlessEnv env(40, 10);
  TApplication& app = env.Start();
  EXPECT_EQ(CountOf<TMenuBar>(app), 1);
  EXPECT_EQ(CountOf<TStatusLine>(app), 1);
  EXPECT_EQ(CountOf<TDeskTop>(app), 1);
  EXPECT_EQ(app.Size, (TPoint{40, 10}));
}

}  // namespace
