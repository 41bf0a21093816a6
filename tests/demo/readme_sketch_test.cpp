// SPDX-License-Identifier: MIT
// The README's sketch of the desktop is what the demo draws on an 80 x 25
// screen: the menu bar's entry, the desktop and the status line, cell for
// cell (the sketch leaves out the rows between).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/test_app.h"
#include "tests/support/headless_env.h"

namespace {

// The lines of the README's code block after `after`.
std::vector<std::string> SketchAfter(const std::string& after) {
  std::ifstream in(std::string(LINKCTL_SOURCE_DIR) + "/README.md");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const auto at = text.find(after);
  if (at == std::string::npos) return {};
  const auto open = text.find("```\n", at);
  const auto close = text.find("\n```", open + 4);
  if (open == std::string::npos || close == std::string::npos) return {};
  std::vector<std::string> lines;
  std::stringstream block(text.substr(open + 4, close - open - 4));
  for (std::string line; std::getline(block, line);) lines.push_back(line);
  return lines;
}

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(ReadmeSketch, IsTheDesktopAsDrawn) {
  const auto sketch = SketchAfter("The desktop appears with the menu bar");
  ASSERT_GE(sketch.size(), 3u) << "no sketch of the desktop in README.md";

  tvtest::THeadlessEnv env(80, 25);
  env.Start<demo::TTestApp>();
  std::vector<std::string> rows;
  env.Term().PushCheckpoint([&] {
    for (int y = 0; y < env.Term().Height(); ++y) rows.push_back(tvtest::RowText(env.Term(), y));
  });
  env.Run();
  ASSERT_EQ(rows.size(), 25u);

  // The top rows as they are, then the status line, the sketch's last line.
  for (std::size_t y = 0; y + 1 < sketch.size(); ++y)
    EXPECT_EQ(sketch[y], TrimRight(rows[y])) << "row " << y;
  EXPECT_EQ(sketch.back(), TrimRight(rows.back())) << "the status line";
}

}  // namespace
