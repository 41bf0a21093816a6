// SPDX-License-Identifier: MIT
// File names (escaping, order, wildcards, paths), the reading of a folder
// made by the test, and the lists and pane that show it.
#include "tv/controls/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <random>

#include "tests/support/temp_tree.h"
#include "tests/tv/controls/controls_fixture.h"
#include "tv/controls/scroll_bar.h"
#include "tv/term/printable.h"
#include "tv/term/unicode.h"

namespace {

using namespace tv;
using tvtest::TTempTree;

// Keeps the entries' order, so that comparing the result with a list checks the sorting as well as
// which names are there.
std::vector<std::string> Names(const std::vector<TFileEntry>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const TFileEntry& e : entries) out.push_back(e.Name);
  return out;
}

// Checks each pair both ways: a name is escaped to what is shown, and what is shown reads back as
// the same bytes. A backslash is doubled just where it would otherwise read as the start of an
// escape. For a name ending in two backslashes, the first stands before another and is doubled,
// the second stands at the end and stays, so three are shown; read back, the first two make one
// and the last is itself.
TEST(FileNames, EscapeShowsWhatWouldNotPrintAndKeepsTheRest) {
  const struct {
    std::string Name, Shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"Grüße ✓ 漢字.txt", "Grüße ✓ 漢字.txt"},
      {"bad\xff.txt", "bad\\xff.txt"},
      {"line\nbreak", "line\\nbreak"},
      {"tab\there\rcr", "tab\\there\\rcr"},
      {"esc\x1b[31m", "esc\\x1b[31m"},
      {"del\x7f", "del\\x7f"},
      {"c1\xc2\x9b", "c1\\xc2\\x9b"},             // a C1 control, valid UTF-8
      {"cut\xe2\x82", "cut\\xe2\\x82"},           // a character cut off at the end
      {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},  // a surrogate
      {"a\\b", "a\\b"},                           // a backslash before a plain letter stays
      {"C:\\temp", "C:\\\\temp"},                 // ... but not before what reads as an escape
      {"\\x41", "\\\\x41"},
      {"two\\\\", "two\\\\\\"},
      {"end\\", "end\\"},
      {"\\\n", "\\\\\\n"},  // a backslash before an escaped byte
  };
  for (const auto& c : cases) {
    // The name goes through Printable for the failure message, as it may hold control bytes or
    // invalid UTF-8.
    EXPECT_EQ(EscapeFileName(c.Name), c.Shown) << term::Printable(c.Name);
    EXPECT_EQ(UnescapeFileName(c.Shown), c.Name) << c.Shown;
    EXPECT_TRUE(term::IsValidUtf8(c.Shown)) << c.Shown;
  }
}

// The seed is fixed, so a failing round comes again on the next run. Bytes are drawn one at a
// time, so the characters in the alphabet also turn up cut, joined wrongly or beside a backslash.
TEST(FileNames, EscapedNamesOfAnyBytesComeBackAsTheyWere) {
  std::mt19937 rng(27);
  // Bytes weighted towards the ones that need care.
  const std::string alphabet = "\\xntr\n\t\r\x1b\x7f\xc2\x9b\xe2\x82\xac\xff a1";
  for (int round = 0; round < 5000; ++round) {
    std::string name;
    // Gives 0 to 7 bytes, the empty name among them.
    const int len = static_cast<int>(rng() % 8);
    for (int i = 0; i < len; ++i) name += alphabet[rng() % alphabet.size()];
    const std::string shown = EscapeFileName(name);
    ASSERT_EQ(UnescapeFileName(shown), name) << term::Printable(name) << " shown " << shown;
    // The cast matters where char is signed: a byte from 0x80 up, as in any letter beyond ASCII,
    // would be negative there and count as below 0x20.
    for (const char ch : shown) ASSERT_FALSE(static_cast<unsigned char>(ch) < 0x20) << shown;
    ASSERT_TRUE(term::IsValidUtf8(shown)) << shown;
  }
}

// Hex digits are read in either case. An escape that is cut short or unknown, and a lone backslash
// at the end, stay as typed instead of being dropped.
TEST(FileNames, TypedEscapesAreRead) {
  EXPECT_EQ(UnescapeFileName("\\xFF\\x0a"), "\xff\n");
  EXPECT_EQ(UnescapeFileName("\\xz1"), "\\xz1");  // not hex: the text as typed
  EXPECT_EQ(UnescapeFileName("\\x4"), "\\x4");
  EXPECT_EQ(UnescapeFileName("\\q\\"), "\\q\\");
}

// Digits compare as characters, so "10" comes before "9". "_x" before "a" shows that letters fold
// to lower case: '_' (0x5F) lies between 'Z' (0x5A) and 'a' (0x61), and would follow the letters
// if they were folded to upper case.
TEST(FileNames, OrderFoldsCaseThenKeepsItFixed) {
  std::vector<std::string> names = {"b.txt", "B.txt", "a.txt", "Zeta",  "_x", "A.TXT",
                                    "10",    "9",     "äpfel", "apfel", "a"};
  // std::sort does not keep equal elements in their order, so FileNameLess itself must decide
  // between names that differ in case alone; "B.txt" then comes before "b.txt" however they were
  // given.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
  const std::vector<std::string> expected = {"10",    "9",     "_x",    "a",    "A.TXT", "a.txt",
                                             "apfel", "B.txt", "b.txt", "Zeta", "äpfel"};
  EXPECT_EQ(names, expected);
}

// Patterns are separated by ';' with blanks around them ignored, and a list without any pattern
// matches every name. "*.*" also takes a name that has no dot. The last case fails only at the end
// of a long run of one letter, where a matcher that tries every length for every star would take
// very long.
TEST(FileNames, Wildcards) {
  const struct {
    const char* Name;
    const char* Patterns;
    bool Match;
  } cases[] = {
      {"notes.txt", "*.txt", true},
      {"NOTES.TXT", "*.txt", true},
      {"notes.txt.bak", "*.txt", false},
      {"main.c", "*.c;*.h", true},
      {"main.h", "*.c; *.h", true},
      {"main.cpp", "*.c;*.h", false},
      {"Makefile", "*.*", true},
      {"Makefile", "*", true},
      {"Makefile", "", true},
      {"Makefile", " ; ", true},
      {"a1.txt", "a?.txt", true},
      {"ab1.txt", "a?.txt", false},
      {"ä1.txt", "?1.txt", true},  // '?' is one character, not one byte
      {"\xff"
       "1.txt",
       "?1.txt", true},
      {"data", "d*t*a", true},
      {"dat", "d*t*a", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchWildcards(c.Name, c.Patterns), c.Match) << c.Name << " ~ " << c.Patterns;
  EXPECT_TRUE(HasWildcards("*.c"));
  EXPECT_TRUE(HasWildcards("a?"));
  EXPECT_FALSE(HasWildcards("plain"));
}

TEST(FileNames, Paths) {
  // Empty and "." parts drop out and ".." takes away the part before it: c goes, leaving /a/b/d.
  // At the root there is nothing to take away, so "/.." stays "/".
  EXPECT_EQ(AbsolutePath("/a/./b//c/../d/"), "/a/b/d");
  EXPECT_EQ(AbsolutePath("/.."), "/");
  EXPECT_EQ(AbsolutePath("//x"), "/x");
  EXPECT_EQ(AbsolutePath("/"), "/");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A relative path is put after the working directory, then x and ".." cancel out. The expected
  // side goes through AbsolutePath too, so that both have the same form.
  EXPECT_EQ(AbsolutePath("x/.."), AbsolutePath(cwd));
  EXPECT_EQ(ParentPath("/a/b"), "/a");
  EXPECT_EQ(ParentPath("/a"), "/");
  EXPECT_EQ(ParentPath("/"), "/");
  // The root already ends in a slash, so none is added.
  EXPECT_EQ(JoinPath("/", "a"), "/a");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

TEST(FileNames, SizesAndTimes) {
  EXPECT_EQ(FormatFileSize(0), "0");
  EXPECT_EQ(FormatFileSize(999), "999");
  EXPECT_EQ(FormatFileSize(1000), "1,000");
  EXPECT_EQ(FormatFileSize(12345678), "12,345,678");
  const char* oldTz = std::getenv("TZ");
  // A copy, since the pointer from getenv may no longer hold the old value once setenv has changed
  // the variable.
  const std::string keep = oldTz != nullptr ? oldTz : "";
  setenv("TZ", "UTC", 1);
  // Makes the C library read TZ again. The checks up to the restoring below are EXPECTs, which let
  // the test run on, so the old zone comes back even when one fails.
  tzset();
  EXPECT_EQ(FormatFileTime(1798979400), "2027-01-03 12:30");
  if (oldTz != nullptr)
    setenv("TZ", keep.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// Whether a folder made unreadable still reads here (as root it does).
bool UnreadableReads(const TTempTree& tree) {
  const std::string p = tree.Dir("probe");
  chmod(p.c_str(), 0);
  // Tries to open the folder instead of looking at its mode, because the mode does not show what
  // this process may do.
  DIR* d = opendir(p.c_str());
  const bool reads = d != nullptr;
  if (d != nullptr) closedir(d);
  chmod(p.c_str(), 0700);
  rmdir(p.c_str());
  return reads;
}

TEST(ReadDirectory, FoldersFirstSortedFilteredWithOddNames) {
  TTempTree tree;
  ASSERT_FALSE(tree.Root.empty());
  tree.Dir("Beta");
  tree.Dir("alpha");
  tree.Dir("dir\nwith newline");
  // The five bytes and the set time are what Size and Modified are checked against below.
  tree.File("notes.txt", "12345", 1798979400);
  tree.File("Readme.TXT", "");
  tree.File("image.png", "x");
  tree.File("bad\xff.txt", "");
  tree.File("new\nline.txt", "");
  tree.Link("to-alpha", "alpha");
  // A link to itself: following it fails with ELOOP, while gone.txt below fails with ENOENT.
  tree.Link("loop.txt", "loop.txt");
  tree.Link("gone.txt", "nowhere");
  // The pattern filters files alone: image.png is left out, yet folders without ".txt" in their
  // names are listed.
  const TDirListing l = ReadDirectory(tree.Root, "*.txt");
  EXPECT_EQ(l.Error, "");
  EXPECT_EQ(Names(l.Dirs),
            (std::vector<std::string>{"alpha", "Beta", "dir\nwith newline", "to-alpha"}));
  // Names come as raw bytes, not escaped, and links that lead nowhere are kept as entries instead
  // of being left out.
  EXPECT_EQ(Names(l.Files), (std::vector<std::string>{"bad\xff.txt", "gone.txt", "loop.txt",
                                                      "new\nline.txt", "notes.txt", "Readme.TXT"}));
  const auto find = [&](const std::string& name) {
    return *std::find_if(l.Files.begin(), l.Files.end(),
                         [&](const TFileEntry& e) { return e.Name == name; });
  };
  EXPECT_EQ(find("notes.txt").Kind, TFileKind::File);
  EXPECT_EQ(find("notes.txt").Size, 5u);
  EXPECT_EQ(find("notes.txt").Modified, 1798979400);
  EXPECT_EQ(find("loop.txt").Kind, TFileKind::Broken);
  EXPECT_EQ(find("loop.txt").ErrorCode, ELOOP);
  EXPECT_TRUE(find("loop.txt").Link);
  EXPECT_EQ(find("gone.txt").Kind, TFileKind::Broken);
  EXPECT_EQ(find("gone.txt").ErrorCode, ENOENT);
  EXPECT_TRUE(l.Dirs.back().Link);  // to-alpha: a link to a folder is a folder
}

TEST(ReadDirectory, EmptyMissingAndUnreadableFolders) {
  TTempTree tree;
  ASSERT_FALSE(tree.Root.empty());
  const TDirListing empty = ReadDirectory(tree.Dir("empty"), "*");
  EXPECT_EQ(empty.Error, "");
  EXPECT_TRUE(empty.Dirs.empty());
  EXPECT_TRUE(empty.Files.empty());
  // Path is used here in place of Dir, as the folder must not exist.
  const TDirListing missing = ReadDirectory(tree.Path("missing"), "*");
  EXPECT_EQ(missing.Error, std::strerror(ENOENT));
  const TDirListing notDir = ReadDirectory(tree.File("file"), "*");
  EXPECT_EQ(notDir.Error, std::strerror(ENOTDIR));
  // A loop of folder links cannot be entered.
  tree.Link("l1", "l2");
  tree.Link("l2", "l1");
  EXPECT_EQ(ReadDirectory(tree.Path("l1"), "*").Error, std::strerror(ELOOP));
  // Stands after the other cases because GTEST_SKIP leaves the test: they are checked even where
  // the last one cannot be.
  if (UnreadableReads(tree)) {
    GTEST_SKIP() << "running with permission to read any folder (as root): "
                    "an unreadable folder cannot be made here";
  }
  const std::string locked = tree.Dir("locked");
  tree.File("locked/inside", "");
  // Comes after the file is made, since nothing can be created in a folder without permissions.
  chmod(locked.c_str(), 0);
  const TDirListing l = ReadDirectory(locked, "*");
  EXPECT_EQ(l.Error, std::strerror(EACCES));
  EXPECT_TRUE(l.Files.empty());
}

// The lists and the pane in a dialog of the headless program.
struct FileListTest : tvtest::TControlsTest {
  PFileList Files = nullptr;
  PDirList Dirs = nullptr;
  PFileInfoPane Pane = nullptr;

  void SetUp() override {
    // Must come first: it creates the Dialog that Add inserts into.
    TControlsTest::SetUp();
    auto* bar = Add(new TScrollBar(TRect(2, 6, 32, 7)));
    Files = Add(new TFileList(TRect(2, 2, 32, 6), bar));
    Dirs = Add(new TDirList(TRect(34, 2, 48, 8), nullptr));
    Pane = Add(new TFileInfoPane(TRect(1, 12, 49, 14)));
  }

  static TFileEntry File(std::string name, std::uintmax_t size = 0) {
    TFileEntry e;
    e.Name = std::move(name);
    e.Size = size;
    // A fixed time, so that the date in the pane's row can be compared as text.
    e.Modified = 1798979400;
    return e;
  }
  static TFileEntry Folder(std::string name) {
    TFileEntry e = File(std::move(name));
    e.Kind = TFileKind::Directory;
    return e;
  }
  // Sends one character as a key through the dialog, so it reaches the view that has the focus. A
  // single byte also sets the key code; a longer character such as "Ä" comes as text alone. The
  // bytes are copied without a length check, so text must fit the event's buffer.
  void Type(const std::string& text) {
    TEvent e;
    e.What = evKeyDown;
    std::memcpy(e.Text.Bytes, text.data(), text.size());
    e.Text.Size = static_cast<std::uint8_t>(text.size());
    if (text.size() == 1) e.KeyCode = e.CharCode = static_cast<std::uint8_t>(text[0]);
    Dialog->HandleEvent(e);
  }
};

TEST_F(FileListTest, ShowsEscapedNamesInTwoColumnsAndTellsThePaneOfTheFocus) {
  // The pane shows local time, so the zone must be fixed before it draws.
  setenv("TZ", "UTC", 1);
  tzset();
  Pane->Directory = "/home/u/docs";
  Pane->WildCard = "*.txt";
  // The list is four rows high, so the fifth name starts the second column. Of its 30 cells the
  // first column takes 16, its divider included, which leaves 14: a blank, six wide characters in
  // 12 cells, and a blank.
  Files->NewList({File("a\nb.txt", 1234), File("bad\xff.txt"), File("c.txt"), File("d.txt"),
                  File("漢字漢字漢字漢字.txt")});
  Files->Select();
  // Columns of 16, the second cut by the list's edge: its wide characters
  // end where a whole one fits.
  EXPECT_EQ(Text(Files, 0), " a\\nb.txt      │ 漢字漢字漢字 ");
  EXPECT_EQ(Text(Files, 1), " bad\\xff.txt   │              ");
  EXPECT_EQ(Text(Pane, 0), " /home/u/docs/*.txt                             ");
  EXPECT_EQ(Text(Pane, 1), " a\\nb.txt               1,234  2027-01-03 12:30 ");
  Key(kbDown);
  EXPECT_EQ(Files->Focused, 1);
  // The entry keeps the raw name; escaping happens for display only.
  EXPECT_EQ(Pane->Entry.Name, "bad\xff.txt");
  // An emptied list must clear the pane too, or it would go on showing a file that is no longer
  // listed.
  Files->NewList({});
  EXPECT_FALSE(Pane->HasEntry);
  EXPECT_EQ(Text(Pane, 1), std::string(48, ' '));
  unsetenv("TZ");
  tzset();
}

TEST_F(FileListTest, TakingTheFocusTellsOfTheFocusedFileAgain) {
  tvtest::TRecorder* rec = Add(new tvtest::TRecorder({cmFileFocused}));
  Files->NewList({File("one"), File("two")});
  Files->FocusItemNum(1);
  // Filling the list and moving its focus may already have been logged; what follows must count
  // only the change of focus between the views.
  rec->Log.clear();
  rec->Infos.clear();
  Dirs->Select();
  EXPECT_TRUE(rec->Log.empty());
  Files->Select();
  // The recorder's "b" and the number of cmFileFocused, written out, so a changed command number
  // fails here. It is an ASSERT because Infos[0] is read next.
  ASSERT_EQ(rec->Log, std::vector<std::string>{"b92"});
  EXPECT_EQ(static_cast<TFileEntry*>(rec->Infos[0])->Name, "two");
}

// HOME counts with or without a slash at its end, and only whole path parts match: /home/adam
// begins with the letters of /home/ada but is not inside it. With HOME at the root, nothing is
// shortened, as every path would lie under it.
TEST(FileInfoPane, ShowsFoldersUnderHomeAsTilde) {
  const char* old = std::getenv("HOME");
  const std::string keep = old != nullptr ? old : "";
  setenv("HOME", "/home/ada/", 1);
  EXPECT_EQ(HomeRelative("/home/ada"), "~");
  EXPECT_EQ(HomeRelative("/home/ada/notes"), "~/notes");
  EXPECT_EQ(HomeRelative("/home/adam"), "/home/adam");
  EXPECT_EQ(HomeRelative("/srv"), "/srv");
  setenv("HOME", "/", 1);
  EXPECT_EQ(HomeRelative("/srv"), "/srv");
  if (old != nullptr)
    setenv("HOME", keep.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(FileListTest, PaneTellsOfFoldersAndBrokenLinks) {
  // The entries are made up, with no files behind them: the pane's words come from Kind and
  // ErrorCode as stored, not from another look at the disk.
  TFileEntry loop = File("loop");
  loop.Kind = TFileKind::Broken;
  loop.ErrorCode = ELOOP;
  TFileEntry gone = File("gone");
  gone.Kind = TFileKind::Broken;
  gone.ErrorCode = ENOENT;
  Files->NewList({loop, gone});
  EXPECT_EQ(Pane->Details(), "link loop");
  Files->FocusItemNum(1);
  EXPECT_EQ(Pane->Details(), "broken link");
}

// Each typed character extends a prefix, and the focus goes to a name that begins with it,
// whatever its case. With "Apr", Apple no longer fits and apricot, item 1, gets the focus. Folding
// reaches beyond ASCII: "Är" finds "ärger", and "Ä" is not taken for "A".
TEST_F(FileListTest, TypeAheadFocusesByFoldedPrefix) {
  Files->NewList({File("Apple"), File("apricot"), File("Banana"), File("Äther"), File("ärger")});
  Files->Select();
  Type("b");
  EXPECT_EQ(Files->Focused, 2);
  Type("a");
  EXPECT_EQ(Files->Focused, 2);
  EXPECT_EQ(Files->Typed(), "ba");
  Type("x");  // no name goes on with "bax": ignored
  EXPECT_EQ(Files->Typed(), "ba");
  Key(kbBack);
  Key(kbBack);
  EXPECT_EQ(Files->Typed(), "");
  Type("A");
  Type("p");
  Type("r");
  EXPECT_EQ(Files->Focused, 1);
  Key(kbHome);  // another key starts anew
  EXPECT_EQ(Files->Typed(), "");
  Type("Ä");
  EXPECT_EQ(Files->Focused, 3);
  Type("r");
  EXPECT_EQ(Files->Focused, 4);
}

TEST_F(FileListTest, ChoosingAFileOrAFolderTellsTheOwner) {
  tvtest::TRecorder* rec = Add(new tvtest::TRecorder({cmFileDoubleClicked, cmChangeDir}));
  Files->NewList({File("one")});
  Dirs->NewDirectory("/srv/notes", {Folder("sub")});
  // This row is the list's own, put before the folders given; that is why a Down is needed below
  // to reach "sub".
  EXPECT_EQ(Text(Dirs, 0), " ../          ");
  EXPECT_EQ(Text(Dirs, 1), " sub/         ");
  Files->Select();
  Key(' ');
  Dirs->Select();
  Key(kbDown);
  const TEvent enter = Key(kbEnter);
  EXPECT_EQ(enter.What, evNothing);  // taken by the list, not the default button
  // Space on a file sends the first message, Enter on a folder the second.
  ASSERT_EQ(rec->Log, (std::vector<std::string>{"b93", "b94"}));
  EXPECT_EQ(static_cast<TFileEntry*>(rec->Infos[0])->Name, "one");
  EXPECT_EQ(static_cast<TFileEntry*>(rec->Infos[1])->Name, "sub");
  // At the root there is no way up; a double click chooses too.
  Dirs->NewDirectory("/", {Folder("etc")});
  EXPECT_EQ(Text(Dirs, 0), " etc/         ");
  TEvent press;
  press.What = evMouseDown;
  press.Double = true;
  press.Buttons = mbLeftButton;
  press.Where = At(Dirs, 2, 0);
  // Queued before the press is handled, so that mouse tracking begun by the press finds the
  // button's release and can end.
  Env.Term().PushMouse(term::TInput::Kind::MouseUp, press.Where.X, press.Where.Y, 0, mbLeftButton);
  // Goes straight to the list, with Double set by hand, so the result does not depend on the
  // timing of two clicks.
  Dirs->HandleEvent(press);
  ASSERT_EQ(rec->Log.size(), 3u);
  EXPECT_EQ(static_cast<TFileEntry*>(rec->Infos[2])->Name, "etc");
}

}  // namespace
