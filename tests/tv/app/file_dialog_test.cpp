// SPDX-License-Identifier: MIT
// The file dialog on a folder tree the test makes: odd names shown escaped
// and opened by their bytes, folders and filters typed or chosen, and the
// messages for what the file system refuses.
#include "tv/app/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/headless_env.h"
#include "tests/support/temp_tree.h"
#include "tv/app/desktop.h"
#include "tv/controls/input_line.h"

namespace {

using namespace tv;
using tvtest::FindText;
using tvtest::TTempTree;

// The view in front of all: a message box runs over the program, in front
// of the desktop and of the dialog on it.
PView Front() {
  PView v = TProgram::Application->Current;
  return v == TProgram::DeskTop ? TProgram::DeskTop->Current : v;
}

std::vector<std::string> Names(const TFileEntryList* list) {
  std::vector<std::string> out;
  out.reserve(list->List.size());
  for (const TFileEntry& e : list->List) out.push_back(e.Name);
  return out;
}

struct FileDialogTest : ::testing::Test {
  tvtest::THeadlessEnv Env{80, 25};
  TTempTree Tree;
  PFileDialog Dialog = nullptr;

  void SetUp() override {
    ASSERT_FALSE(Tree.Root.empty());
    Env.Start();
    Tree.Dir("sub");
    Tree.Dir("sub/deeper");
    Tree.Dir("Zfolder");
    Tree.File("notes.txt", "hello");
    Tree.File("bad\xff.txt", "bytes");
    Tree.File("new\nline.txt", "newline");
    Tree.File("main.c", "");
    Tree.File("main.h", "");
    Tree.File("sub/inner.txt", "");
    Tree.Link("loop.txt", "loop.txt");
  }
  void Open(const std::string& wildCard, std::uint16_t options = fdOpenButton) {
    Dialog = new TFileDialog(Tree.Root + "/" + wildCard, "Open a file", "~N~ame", options, 7);
  }
  // Runs the script in the dialog; its command.
  std::uint16_t Run() { return TProgram::DeskTop->ExecView(Dialog); }
  void TearDown() override { delete Dialog; }
  term::THeadlessBackend& T() { return Env.Term(); }
  // Checks, while the script runs, that a message box in front of the
  // dialog says what; then closes it with Enter.
  void ExpectMessage(const std::string& what) {
    T().PushCheckpoint([this, what] {
      Env.Flush();
      EXPECT_NE(Front(), Dialog) << "a message box is in front";
      // The box's rows joined, so that a text wrapped at a blank reads whole.
      std::string said;
      if (PView box = Front(); box != nullptr && box != Dialog) {
        const TPoint at = box->Owner->MakeGlobal(box->Origin);
        for (int y = 1; y + 1 < box->Size.Y; ++y) {
          for (const char c : tvtest::RowText(T(), at.Y + y, at.X + 1, box->Size.X - 2) + " ") {
            if (c != ' ' || (!said.empty() && said.back() != ' ')) said += c;
          }
        }
      }
      EXPECT_NE(said.find(what), std::string::npos) << what << "\n" << said;
    });
    T().PushKey(kbEnter);
  }
  void Type(const std::string& text) {
    T().PushText(text);
    T().PushKey(kbEnter);
  }
};

TEST_F(FileDialogTest, ShowsTheFolderOfItsWildcardFilesAndFolders) {
  Open("*.txt");
  EXPECT_EQ(Dialog->Directory, Tree.Root);
  EXPECT_EQ(Dialog->WildCard, "*.txt");
  EXPECT_EQ(Names(Dialog->Files),
            (std::vector<std::string>{"bad\xff.txt", "loop.txt", "new\nline.txt", "notes.txt"}));
  EXPECT_EQ(Names(Dialog->Dirs), (std::vector<std::string>{"..", "sub", "Zfolder"}));
  // The first file is in the line at the start, escaped.
  EXPECT_STREQ(Dialog->Name->Data, "bad\\xff.txt");
  T().PushCheckpoint([this] {
    Env.Flush();
    EXPECT_NE(FindText(T(), " bad\\xff.txt").X, -1);
    EXPECT_NE(FindText(T(), "new\\nline.txt").X, -1);
    EXPECT_NE(FindText(T(), "sub/").X, -1);
    EXPECT_NE(FindText(T(), "5  ").X, -1) << "the size of the focused file";
  });
  T().PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(Dialog->FileName, "");
}

TEST_F(FileDialogTest, OddNamesAreOpenedByTheirBytes) {
  Open("*.txt");
  T().PushKey(kbEnter);  // the first file, as the line shows it escaped
  EXPECT_EQ(Run(), cmFileOpen);
  EXPECT_EQ(Dialog->FileName, Tree.Root + "/bad\xff.txt");
  delete Dialog;
  // Typed with its escape, and chosen from the list.
  Open("*.txt");
  Type("new\\nline.txt");
  EXPECT_EQ(Run(), cmFileOpen);
  EXPECT_EQ(Dialog->FileName, Tree.Root + "/new\nline.txt");
  delete Dialog;
  Open("*.txt");
  T().PushKey(kbTab);  // to the list
  T().PushKey(kbDown);
  T().PushKey(kbDown);
  T().PushCheckpoint([this] { EXPECT_STREQ(Dialog->Name->Data, "new\\nline.txt"); });
  T().PushKey(kbEnter);
  EXPECT_EQ(Run(), cmFileOpen);
  EXPECT_EQ(Dialog->FileName, Tree.Root + "/new\nline.txt");
}

TEST_F(FileDialogTest, ADoubleClickOpensTheFile) {
  Open("*.txt");
  T().PushCheckpoint([this] {
    const TPoint p = Dialog->Files->MakeGlobal({2, 3});  // notes.txt, fourth in the column
    T().PushDoubleClick(p.X, p.Y);
  });
  EXPECT_EQ(Run(), cmFileOpen);
  EXPECT_EQ(Dialog->FileName, Tree.Root + "/notes.txt");
}

TEST_F(FileDialogTest, TypedFoldersAndWildcardsChangeFolderAndFilter) {
  Open("*.txt");
  Type("sub");
  T().PushCheckpoint([this] {
    EXPECT_EQ(Dialog->Directory, Tree.Root + "/sub");
    EXPECT_EQ(Names(Dialog->Files), std::vector<std::string>{"inner.txt"});
    EXPECT_EQ(Names(Dialog->Dirs), (std::vector<std::string>{"..", "deeper"}));
  });
  Type("..");
  T().PushCheckpoint([this] { EXPECT_EQ(Dialog->Directory, Tree.Root); });
  Type("*.c;*.h");
  T().PushCheckpoint([this] {
    EXPECT_EQ(Dialog->WildCard, "*.c;*.h");
    EXPECT_EQ(Names(Dialog->Files), (std::vector<std::string>{"main.c", "main.h"}));
  });
  Type("sub/*.txt");
  T().PushCheckpoint([this] {
    EXPECT_EQ(Dialog->Directory, Tree.Root + "/sub");
    EXPECT_EQ(Dialog->WildCard, "*.txt");
  });
  Type(Tree.Root + "/sub/../notes.txt");  // absolute, normalised
  EXPECT_EQ(Run(), cmFileOpen);
  EXPECT_EQ(Dialog->FileName, Tree.Root + "/notes.txt");
}

TEST_F(FileDialogTest, TheFolderListEntersAndLeavesFolders) {
  Open("*");
  T().PushKey(kbTab);
  T().PushKey(kbTab);  // the folders
  T().PushKey(kbDown);
  T().PushKey(kbEnter);  // sub
  T().PushCheckpoint([this] {
    EXPECT_EQ(Dialog->Directory, Tree.Root + "/sub");
    EXPECT_EQ(Dialog->Info->Directory, Tree.Root + "/sub");
  });
  T().PushKey(kbEnter);  // ..
  T().PushCheckpoint([this] { EXPECT_EQ(Dialog->Directory, Tree.Root); });
  T().PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
}

TEST_F(FileDialogTest, ALinkThatLoopsIsSaidAndTheDialogStays) {
  Open("*.txt");
  Type("loop.txt");
  ExpectMessage("Cannot open");
  T().PushCheckpoint([this] {
    EXPECT_EQ(Front(), Dialog);
    EXPECT_EQ(Dialog->FileName, "");
  });
  T().PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(Dialog->FileName, "");
}

TEST_F(FileDialogTest, AFileThatVanishedIsSaidAndLeavesTheList) {
  Open("*.txt");
  T().PushCheckpoint([this] { ASSERT_EQ(unlink(Tree.Path("notes.txt").c_str()), 0); });
  Type("notes.txt");
  ExpectMessage(std::strerror(ENOENT));
  T().PushCheckpoint([this] {
    EXPECT_EQ(Names(Dialog->Files),
              (std::vector<std::string>{"bad\xff.txt", "loop.txt", "new\nline.txt"}));
  });
  T().PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
}

TEST_F(FileDialogTest, AFolderThatVanishedOrCannotBeReadIsSaid) {
  Open("*");
  T().PushCheckpoint([this] { ASSERT_EQ(rmdir(Tree.Path("Zfolder").c_str()), 0); });
  T().PushKey(kbTab);
  T().PushKey(kbTab);
  T().PushKey(kbEnd);
  T().PushKey(kbEnter);  // Zfolder, gone
  ExpectMessage("Cannot read the folder");
  T().PushCheckpoint([this] { EXPECT_EQ(Dialog->Directory, Tree.Root); });
  T().PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
}

TEST_F(FileDialogTest, AnUnreadableFolderIsSaid) {
  const std::string locked = Tree.Dir("locked");
  chmod(locked.c_str(), 0);
  if (access(locked.c_str(), R_OK) == 0) {
    GTEST_SKIP() << "running with permission to read any folder (as root): "
                    "an unreadable folder cannot be made here";
  }
  Open("*");
  Type("locked");
  ExpectMessage(std::strerror(EACCES));
  T().PushCheckpoint([this] { EXPECT_EQ(Dialog->Directory, Tree.Root); });
  T().PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
  Open("*.txt", fdSaveButton);
  Type("notes.txt");
  T().PushCheckpoint([this] {
    Env.Flush();
    EXPECT_NE(FindText(T(), "Replace").X, -1);
  });
  T().PushKey(kbEsc);  // not Yes: the dialog stays
  T().PushCheckpoint([this] {
    EXPECT_EQ(Front(), Dialog);
    EXPECT_EQ(Dialog->FileName, "");
    Dialog->Name->SetText("");
  });
  Type("fresh.txt");  // a new file needs no question
  EXPECT_EQ(Run(), cmFileSave);
  EXPECT_EQ(Dialog->FileName, Tree.Root + "/fresh.txt");
  delete Dialog;
  Open("*.txt", fdSaveButton);
  Type("nowhere/fresh.txt");
  ExpectMessage("No such folder");
  T().PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
}

}  // namespace
