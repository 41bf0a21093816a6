// SPDX-License-Identifier: MIT
// The first program of the docs, driven headless: its own menu bar and
// status line, the check box that enables the name, and what OK stores.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/term/headless.h"

// The program as the docs show it, the one file it is; its main is not the test's.
#define main FirstProgramMain
#include "examples/first_program.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

using term::THeadlessBackend;

// The open dialog's controls, found by their kind.
struct TGreetingControls {
  PDialog Dialog = nullptr;
  PLinkCheckBoxes Sign = nullptr;
  PDepInputLine Name = nullptr;
};

TGreetingControls OpenDialog() {
  TGreetingControls c;
  c.Dialog = dynamic_cast<PDialog>(TProgram::DeskTop->Current);
  if (c.Dialog == nullptr) return c;
  for (PView v : c.Dialog->SubViews()) {
    if (auto* s = dynamic_cast<PLinkCheckBoxes>(v)) c.Sign = s;
    if (auto* n = dynamic_cast<PDepInputLine>(v)) c.Name = n;
  }
  return c;
}

class FirstProgram : public ::testing::Test {
 protected:
  FirstProgram() {
    auto backend = std::make_unique<THeadlessBackend>(80, 25);
    T = backend.get();
    App = std::make_unique<TFirstApp>(std::move(backend));
  }
  // Runs the dialog's checks at this point of the script.
  void InDialog(const std::function<void(const TGreetingControls&)>& check) {
    T->PushCheckpoint([check] {
      const TGreetingControls c = OpenDialog();
      ASSERT_NE(c.Dialog, nullptr) << "the dialog is open";
      ASSERT_NE(c.Sign, nullptr);
      ASSERT_NE(c.Name, nullptr);
      check(c);
    });
  }
  bool Run() {
    try {
      App->Run();
      return true;
    } catch (const term::TScriptEnd&) {
      return false;
    }
  }

  THeadlessBackend* T;
  std::unique_ptr<TFirstApp> App;
};

TEST_F(FirstProgram, ItsOwnMenuBarAndStatusLineAreTheOnlyOnes) {
  int menuBars = 0;
  for (PView v : App->SubViews()) menuBars += dynamic_cast<TMenuBar*>(v) != nullptr ? 1 : 0;
  EXPECT_EQ(menuBars, 1);
  T->PushKey(kbAltF);  // the File menu: its items in the box below the bar
  T->PushCheckpoint([this] {
    EXPECT_EQ(tvtest::RowText(*T, 0, 0, 7), "  File ");
    EXPECT_NE(tvtest::ScreenText(*T).find("│ Greeting...  F2 │"), std::string::npos);
    EXPECT_EQ(tvtest::RowText(*T, 24, 0, 24), " F2 Greeting  Alt-X Exit");
  });
  T->PushKey(kbEsc);
  T->PushKey(kbAltX);
  EXPECT_TRUE(Run());
  EXPECT_FALSE(App->Greeting.Signed[0]);
}

TEST_F(FirstProgram, TheCheckBoxEnablesTheNameAndOkStoresBoth) {
  T->PushKey(kbF2);
  InDialog([](const TGreetingControls& c) {
    EXPECT_TRUE(c.Name->GetState(sfDisabled)) << "not signed: no name";
  });
  T->PushKey(kbAltN);  // the label of a disabled line does not focus it
  T->PushText("x");
  T->PushKey(kbAltS);
  InDialog([](const TGreetingControls& c) {
    EXPECT_FALSE(c.Name->GetState(sfDisabled)) << "signed: the name can be typed";
    EXPECT_STREQ(c.Name->Data, "") << "the x went to the check box, not the line";
  });
  T->PushKey(kbAltN);
  T->PushText("Ada Lovelace");
  T->PushKey(kbEnter);  // OK, the default button
  T->PushCheckpoint([this] {
    EXPECT_TRUE(App->Greeting.Signed[0]);
    EXPECT_EQ(App->Greeting.Name, "Ada Lovelace");
  });
  // Opened again, the dialog starts from what OK stored; Cancel keeps it.
  T->PushKey(kbF2);
  InDialog([](const TGreetingControls& c) {
    EXPECT_EQ(c.Sign->Value, 1);
    EXPECT_FALSE(c.Name->GetState(sfDisabled));
    EXPECT_STREQ(c.Name->Data, "Ada Lovelace");
  });
  T->PushKey(kbAltS);
  InDialog([](const TGreetingControls& c) { EXPECT_TRUE(c.Name->GetState(sfDisabled)); });
  T->PushKey(kbEsc);
  T->PushKey(kbAltX);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(App->Greeting.Signed[0]);
  EXPECT_EQ(App->Greeting.Name, "Ada Lovelace");
}

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(LINKCTL_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page shows the file: every listing is a run of its lines, one is all
// of it, and every picture it names is there.
TEST(FirstProgramDocs, TheListingsAreTheFilesText) {
  const std::string file = ReadSource("examples/first_program.cpp");
  const std::string page = ReadSource("docs/first-program.md");
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(page.empty());
  std::vector<std::string> listings;
  for (std::size_t at = page.find("```cpp\n"); at != std::string::npos;
       at = page.find("```cpp\n", at)) {
    at += 7;
    const std::size_t end = page.find("\n```\n", at);
    ASSERT_NE(end, std::string::npos) << "a listing is not closed";
    listings.push_back(page.substr(at, end - at + 1));
    at = end + 5;
  }
  ASSERT_GE(listings.size(), 2U);
  bool whole = false;
  for (const std::string& l : listings) {
    whole = whole || l == file;
    const std::size_t at = file.find(l);
    EXPECT_TRUE(at != std::string::npos && (at == 0 || file[at - 1] == '\n'))
        << "not lines of examples/first_program.cpp:\n"
        << l;
  }
  EXPECT_TRUE(whole) << "no listing is the whole of examples/first_program.cpp";

  const std::regex picture(R"(\]\((img/[^)]+)\))");
  int pictures = 0;
  for (std::sregex_iterator i(page.begin(), page.end(), picture), end; i != end; ++i, ++pictures)
    EXPECT_TRUE(std::filesystem::exists(std::string(LINKCTL_SOURCE_DIR) + "/docs/" + (*i)[1].str()))
        << (*i)[1];
  EXPECT_EQ(pictures, 5);
}

}  // namespace
