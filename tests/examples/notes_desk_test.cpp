// SPDX-License-Identifier: MIT
// The notes desk driven headless: a file opened through the file dialog
// into a window of its own, the settings with their checked fields, the
// stamp, the window commands, and the question before a change is lost.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/headless_env.h"
#include "tests/support/temp_tree.h"
#include "tv/term/headless.h"

// The program as it is, the one file it is; its main is not the test's.
#define main NotesDeskMain
#include "examples/notes_desk.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

using term::THeadlessBackend;

// The view in front of all: a message box runs over the program, in front
// of the desktop and of a dialog on it.
PView Front() {
  PView v = TProgram::Application->Current;
  return v == TProgram::DeskTop ? TProgram::DeskTop->Current : v;
}

class NotesDesk : public ::testing::Test {
 protected:
  NotesDesk() {
    auto backend = std::make_unique<THeadlessBackend>(80, 25);
    T = backend.get();
    App = std::make_unique<TNotesApp>(std::move(backend));
  }
  bool Run() {
    try {
      App->Run();
      return true;
    } catch (const term::TScriptEnd&) {
      return false;
    }
  }
  std::vector<TNoteWindow*> Windows() const {
    std::vector<TNoteWindow*> out;
    for (PView v : TProgram::DeskTop->SubViews())
      if (auto* w = dynamic_cast<TNoteWindow*>(v)) out.push_back(w);
    return out;
  }
  void At(std::function<void()> check) { T->PushCheckpoint(std::move(check)); }
  // The front view is a dialog titled title (a message box by its kind).
  void ExpectFront(const std::string& title) {
    At([title] {
      auto* d = dynamic_cast<PDialog>(Front());
      ASSERT_NE(d, nullptr) << "a dialog in front";
      EXPECT_EQ(d->Title, title);
    });
  }
  std::string Screen() const { return tvtest::ScreenText(*T); }

  THeadlessBackend* T;
  std::unique_ptr<TNotesApp> App;
  tvtest::TTempTree Tree;
};

TEST_F(NotesDesk, OpensATextFileThroughTheFileDialog) {
  ASSERT_FALSE(Tree.Root.empty());
  Tree.File("shopping.txt", "milk\neggs\n");
  Tree.File("odd\xff.txt", "bytes\n");
  EXPECT_EQ(Windows().size(), 1u) << "the welcome note";
  T->PushKey(kbF3);
  ExpectFront("Open a note");
  T->PushText(Tree.Root + "/shopping.txt");
  T->PushKey(kbEnter);
  At([this] {
    ASSERT_EQ(Windows().size(), 2u);
    TNoteWindow* w =
        Windows().back() == TProgram::DeskTop->Current ? Windows().back() : Windows().front();
    EXPECT_EQ(w, TProgram::DeskTop->Current) << "the new window is in front";
    EXPECT_EQ(w->FileName, Tree.Root + "/shopping.txt");
    EXPECT_EQ(w->Memo->GetText(), "milk\neggs\n");
    EXPECT_EQ(w->Number, 2);
  });
  // The dialog opens in the folder of the last file; a name that is not
  // UTF-8 is chosen from the list and opened by its bytes.
  T->PushKey(kbF3);
  At([this] {
    auto* d = dynamic_cast<PFileDialog>(TProgram::DeskTop->Current);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Directory, Tree.Root);
  });
  T->PushText("*.txt");
  T->PushKey(kbEnter);
  T->PushKey(kbTab);  // to the files: odd\xff.txt comes first
  T->PushKey(kbEnter);
  At([this] {
    ASSERT_EQ(Windows().size(), 3u);
    auto* w = dynamic_cast<TNoteWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FileName, Tree.Root + "/odd\xff.txt");
    EXPECT_EQ(w->Memo->GetText(), "bytes\n");
  });
  // The same file again brings its window to the front.
  T->PushKey(kbF3);
  T->PushText(Tree.Root + "/shopping.txt");
  T->PushKey(kbEnter);
  At([this] {
    EXPECT_EQ(Windows().size(), 3u);
    auto* w = dynamic_cast<TNoteWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FileName, Tree.Root + "/shopping.txt");
  });
  T->PushKey(kbAltX);
  EXPECT_TRUE(Run());
}

TEST_F(NotesDesk, SettingsRefuseABadTabSizeAndKeepAGoodOne) {
  T->PushKey(kbAltO);
  T->PushKey('s');
  ExpectFront("Settings");
  T->PushKey(kbAltT);
  T->PushText("40");
  T->PushKey(kbEnter);  // OK, refused: the tab size is out of its range
  At([] {
    auto* d = dynamic_cast<PDialog>(Front());
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->Title, "Settings") << "a message box says why";
  });
  T->PushKey(kbEnter);
  At([] {
    auto* d = dynamic_cast<PDialog>(Front());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Title, "Settings");
    auto* line = dynamic_cast<PInputLine>(d->Current);
    ASSERT_NE(line, nullptr) << "the refused field has the focus";
    EXPECT_STREQ(line->Data, "40");
  });
  T->PushKey(kbBack);
  T->PushKey(kbAltI);
  T->PushText("ab");  // made capitals by the picture
  T->PushKey(kbAltF);
  T->PushKey(kbDown);  // the second filter
  T->PushKey(kbEnter);
  At([this] {
    EXPECT_STREQ(App->Settings.TabSize, "4");
    EXPECT_STREQ(App->Settings.Initials, "AB");
    EXPECT_EQ(App->Settings.Filter.Selection, 1);
    for (TNoteWindow* w : Windows()) EXPECT_EQ(w->Memo->TabSize, 4);
  });
  T->PushKey(kbCtrlT);  // the stamp, now that there are initials
  At([this] {
    const std::string text = Windows().front()->Memo->GetText();
    EXPECT_NE(text.find("-- AB, "), std::string::npos) << text;
  });
  T->PushKey(kbAltX);
  T->PushKey(kbTab);  // the welcome note changed: No, do not save
  T->PushKey(kbEnter);
  EXPECT_TRUE(Run());
}

TEST_F(NotesDesk, TheStampWithoutInitialsSaysWhereToSetThem) {
  T->PushKey(kbCtrlT);
  ExpectFront("Information");
  At([this] { EXPECT_NE(Screen().find("initials"), std::string::npos); });
  T->PushKey(kbEnter);
  T->PushKey(kbAltX);
  EXPECT_TRUE(Run());
}

TEST_F(NotesDesk, NewWindowsAreNumberedAndTiled) {
  T->PushKey(kbF4);
  T->PushKey(kbF4);
  At([this] {
    ASSERT_EQ(Windows().size(), 3u);
    std::vector<int> numbers;
    for (TNoteWindow* w : Windows()) numbers.push_back(w->Number);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  });
  T->PushKey(kbAltW);
  T->PushKey('t');
  At([this] {
    // Tiled: no two windows overlap.
    const std::vector<TNoteWindow*> ws = Windows();
    for (std::size_t i = 0; i < ws.size(); ++i) {
      for (std::size_t j = i + 1; j < ws.size(); ++j) {
        TRect a = ws[i]->GetBounds();
        a.Intersect(ws[j]->GetBounds());
        EXPECT_TRUE(a.Empty()) << i << " and " << j;
      }
    }
  });
  T->PushKey(kbAltX);
  EXPECT_TRUE(Run());
}

TEST_F(NotesDesk, AChangedNoteAsksBeforeItIsClosedAndSavesWhereTold) {
  ASSERT_FALSE(Tree.Root.empty());
  T->PushKey(kbF4);
  T->PushText("kept");
  T->PushKey(kbAltF3);
  ExpectFront("Confirm");
  T->PushKey(kbEsc);  // Cancel: the note stays
  At([this] { EXPECT_EQ(Windows().size(), 2u); });
  T->PushKey(kbAltF3);
  T->PushKey(kbEnter);  // Yes: it has no name, so the save dialog asks for one
  ExpectFront("Save the note as");
  T->PushText(Tree.Root + "/kept.txt");
  T->PushKey(kbEnter);
  At([this] {
    EXPECT_EQ(Windows().size(), 1u) << "saved and closed";
    std::ifstream in(Tree.Root + "/kept.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "kept");
  });
  T->PushKey(kbAltX);
  EXPECT_TRUE(Run());
}

}  // namespace
