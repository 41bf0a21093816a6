// SPDX-License-Identifier: MIT
// The window commands on a real binary in a real terminal (tmux): a
// program with three windows, Alpha, Beta and Gamma (in front), each 30 x 8,
// at screen (2, 2), (6, 4) and (10, 6), numbered 1 to 3. Its status line
// binds no window key but Alt-0: the keys work through the program.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_term.h"

namespace {

using tvtest::TTmuxTerm;

#ifdef LINKCTL_THREE_WINDOWS_BINARY
const std::string kBinary = LINKCTL_THREE_WINDOWS_BINARY;
#else
const std::string kBinary;
#endif

std::vector<std::string> Rows(const std::string& capture) {
  std::vector<std::string> rows;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// The pane's row and column (in characters) of text's first occurrence;
// {-1, -1} when it is not shown.
struct TAt {
  int Row = -1, Col = -1;
  bool operator==(const TAt&) const = default;
};
TAt Find(const std::string& capture, const std::string& text) {
  const std::vector<std::string> rows = Rows(capture);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::size_t at = rows[y].find(text);
    if (at == std::string::npos) continue;
    // Columns are characters: count the UTF-8 lead bytes before the hit.
    int col = 0;
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(rows[y][i]) & 0xC0) != 0x80) ++col;
    return {static_cast<int>(y), col};
  }
  return {};
}

// The row that shows title, from its frame's first character; "" if none.
std::string TitleLine(const std::string& capture, const std::string& title) {
  const TAt at = Find(capture, " " + title + " ");
  if (at.Row < 0) return {};
  return Rows(capture)[static_cast<std::size_t>(at.Row)];
}

class WindowCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
    if (kBinary.empty()) GTEST_SKIP() << "the three-window program is not built";
    Tmux = std::make_unique<TTmuxTerm>("run " + kBinary + "; echo EXIT=$?");
    ASSERT_TRUE(Tmux->WaitFor("Gamma")) << Tmux->Capture();
    ASSERT_TRUE(Tmux->WaitFor("Alt-0 List")) << Tmux->Capture();
    ASSERT_TRUE(IsFront("Gamma")) << Tmux->Capture();
  }
  void TearDown() override {
    if (Tmux == nullptr) return;
    Tmux->Keys("M-x");
    EXPECT_TRUE(Tmux->WaitFor("EXIT=0")) << Tmux->Capture();
  }
  // The active window alone shows the close icon on its title line.
  bool IsFront(const std::string& title) const {
    return TitleLine(Tmux->Capture(), title).find("[■]") != std::string::npos;
  }
  // Waits until the window is the front one.
  bool WaitFront(const std::string& title) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!IsFront(title)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  // Waits until text is shown at the place given.
  bool WaitAt(const std::string& text, TAt at) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(Find(Tmux->Capture(), text) == at)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  // A press at from, the mouse moved with the button held, a release at
  // to: SGR reports, 1-based.
  void Drag(int fromX, int fromY, int toX, int toY) {
    const auto at = [](int x, int y) {
      return std::to_string(x + 1) + ";" + std::to_string(y + 1);
    };
    Tmux->Text("\x1b[<0;" + at(fromX, fromY) + "M");
    Tmux->Text("\x1b[<32;" + at((fromX + toX) / 2, (fromY + toY) / 2) + "M");
    Tmux->Text("\x1b[<32;" + at(toX, toY) + "M");
    Tmux->Text("\x1b[<0;" + at(toX, toY) + "m");
  }
  std::unique_ptr<TTmuxTerm> Tmux;
};

TEST_F(WindowCommands, AltAndANumberSelectThatWindow) {
  Tmux->Keys("M-1");
  EXPECT_TRUE(WaitFront("Alpha")) << Tmux->Capture();
  Tmux->Keys("M-2");
  EXPECT_TRUE(WaitFront("Beta")) << Tmux->Capture();
}

TEST_F(WindowCommands, F6BringsTheBackWindowToTheFront) {
  Tmux->Keys("F6");
  EXPECT_TRUE(WaitFront("Alpha")) << Tmux->Capture();
}

TEST_F(WindowCommands, ShiftF6SendsTheFrontWindowToTheBack) {
  Tmux->Keys("S-F6");
  EXPECT_TRUE(WaitFront("Beta")) << Tmux->Capture();
}

TEST_F(WindowCommands, F5ZoomsTheFrontWindowOverTheDesktopAndBack) {
  Tmux->Keys("F5");
  // The whole desktop: the title line is screen row 1, corner to corner.
  ASSERT_TRUE(WaitAt(" Gamma ", {1, 36})) << Tmux->Capture();
  const std::string top = Rows(Tmux->Capture())[1];
  EXPECT_EQ(top.rfind("╔", 0), 0u) << top;
  EXPECT_NE(top.find("[↕]═╗"), std::string::npos) << top;
  Tmux->Keys("F5");
  EXPECT_TRUE(WaitAt(" Gamma ", {6, 21})) << Tmux->Capture();
}

TEST_F(WindowCommands, AltF3ClosesTheFrontWindow) {
  Tmux->Keys("M-F3");
  ASSERT_TRUE(Tmux->WaitFor("Gamma", false)) << Tmux->Capture();
  EXPECT_TRUE(WaitFront("Beta")) << Tmux->Capture();
}

TEST_F(WindowCommands, CtrlF5MovesTheWindowByKeysUntilEnter) {
  Tmux->Keys("C-F5");
  Tmux->Keys("Right Right Right Down Enter");
  EXPECT_TRUE(WaitAt(" Gamma ", {7, 24})) << Tmux->Capture();
  // Moved, no longer dragged: the arrows move nothing now.
  Tmux->Keys("Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Find(Tmux->Capture(), " Gamma "), (TAt{7, 24})) << Tmux->Capture();
}

TEST_F(WindowCommands, TileFromTheMenuSetsTheWindowsSideBySide) {
  Tmux->Keys("M-w");
  ASSERT_TRUE(Tmux->WaitFor("Cascade")) << Tmux->Capture();
  Tmux->Keys("t");
  // Gamma the left half, Beta and Alpha the right half's top and bottom.
  EXPECT_TRUE(WaitAt(" Gamma ", {1, 16})) << Tmux->Capture();
  EXPECT_TRUE(WaitAt(" Beta ", {1, 57})) << Tmux->Capture();
  EXPECT_TRUE(WaitAt(" Alpha ", {12, 56})) << Tmux->Capture();
  EXPECT_TRUE(IsFront("Gamma")) << Tmux->Capture();
}

TEST_F(WindowCommands, CascadeFromTheMenuStacksTheWindows) {
  Tmux->Keys("M-w");
  ASSERT_TRUE(Tmux->WaitFor("Cascade")) << Tmux->Capture();
  Tmux->Keys("a");
  // Each one row lower and one column further in, all to the bottom right.
  EXPECT_TRUE(WaitAt(" Gamma ", {3, 37})) << Tmux->Capture();
  const std::vector<std::string> rows = Rows(Tmux->Capture());
  EXPECT_EQ(rows[1].rfind("┌", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind("│┌", 0), 0u) << rows[2];
  EXPECT_EQ(rows[3].rfind("││╔", 0), 0u) << rows[3];
}

TEST_F(WindowCommands, TheWindowListBringsTheChosenWindowToTheFront) {
  Tmux->Keys("M-0");
  ASSERT_TRUE(Tmux->WaitFor("Windows")) << Tmux->Capture();
  const std::string screen = Tmux->Capture();
  // Front first, by number and title.
  const TAt gamma = Find(screen, "3  Gamma");
  ASSERT_NE(gamma.Row, -1) << screen;
  EXPECT_EQ(Find(screen, "2  Beta"), (TAt{gamma.Row + 1, gamma.Col})) << screen;
  EXPECT_EQ(Find(screen, "1  Alpha"), (TAt{gamma.Row + 2, gamma.Col})) << screen;
  Tmux->Keys("Down Enter");
  ASSERT_TRUE(Tmux->WaitFor("Windows", false)) << Tmux->Capture();
  EXPECT_TRUE(WaitFront("Beta")) << Tmux->Capture();
}

TEST_F(WindowCommands, TheFrameCornerResizesTheWindowWithTheMouse) {
  // Gamma's bottom-right corner is screen (39, 13).
  Drag(39, 13, 49, 16);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::vector<std::string> rows;
  do {
    rows = Rows(Tmux->Capture());
    if (rows.size() > 16 && Find(Tmux->Capture(), "╝") == (TAt{16, 49})) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  EXPECT_EQ(Find(Tmux->Capture(), "╝"), (TAt{16, 49})) << Tmux->Capture();
  // The origin stays; the title is centred in the new width.
  EXPECT_EQ(Find(Tmux->Capture(), "╔"), (TAt{6, 10})) << Tmux->Capture();
  EXPECT_TRUE(WaitAt(" Gamma ", {6, 26})) << Tmux->Capture();
}

TEST_F(WindowCommands, TheTitleLineMovesTheWindowWithTheMouse) {
  Drag(25, 6, 35, 9);
  EXPECT_TRUE(WaitAt(" Gamma ", {9, 31})) << Tmux->Capture();
  EXPECT_EQ(Find(Tmux->Capture(), "╔"), (TAt{9, 20})) << Tmux->Capture();
}

}  // namespace
