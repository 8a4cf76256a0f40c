// DBUTIL's folder lists, compiler error locations, command-line names and temporary names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "library/dbutil.h"
#include "library/system.h"
#include "os/command_line.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "support/temp_folder.h"

namespace {

using std::string;

class Dbutil : public ::testing::Test {
 protected:
  void SetUp() override { SYSTEM::SYSTEM_UNITINIT(); }
};

std::set<string> names_in(const string& folder) {
  std::set<string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

TEST_F(Dbutil, DriveLettersGoBeforeEntriesWithoutADrive) {
  struct Case {
    const char *drive, *list, *want;
  } cases[] = {
      {"D:", "C:\\lib; \\work ;x", "C:\\lib;D:\\work;D:x"},
      {"D:", "a;;b", "D:a;D:;D:b"},
      {"D:", "a;", "D:a"},
      {"D:", "a\r\nb", "D:a;D:b"},
      {"D", "a;b", "a;b"},
      {"1:", "a;b", "a;b"},
      {"D:", "  ", "  "},
      {"D:", "", ""},
      {"D:", "/usr/lib;lib", "/usr/lib;D:lib"},  // a name from "/" is complete
  };
  for (const Case& c : cases) EXPECT_EQ(DBUTIL::ADDDRIVELETTERS(c.drive, c.list), c.want) << c.list;
}

TEST_F(Dbutil, TerminatedPathsEndEveryEntryWithItsOwnSeparator) {
  struct Case {
    const char *list, *want;
  } cases[] = {
      {"C:\\a;C:\\b\\", "C:\\a\\;C:\\b\\;"},
      {"C:\\a;", "C:\\a\\;"},
      {"C:\\a", "C:\\a\\;"},
      {"/a;/b/", "/a/;/b/;"},
      {"lib;x", "lib/;x/;"},
      {"/a;C:\\b", "/a/;C:\\b\\;"},
      {"", ""},  // nothing to end, and no error
      {";", ""},
  };
  for (const Case& c : cases) {
    string list = c.list;
    DBUTIL::TERMINATEPATHS(list);
    EXPECT_EQ(list, c.want) << c.list;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Dbutil, FolderFoundInAList) {
  struct Case {
    const char *folder, *list;
    bool found;
  } cases[] = {
      {"c:\\LIB\\", "C:\\lib", true},
      {"C:\\lib\\", "C:\\x;;C:\\lib\\;", true},
      {"lib\\", "lib", false},  // a relative folder is never found
      {"", "C:\\lib", false},
      {"C:\\lib\\", "", false},
      {"/usr/lib/", "/opt;/usr/lib", true},
      {"/usr/lib/", "/usr/LIB", false},  // this file system tells the cases apart
      {"/usr/lib/", "\\usr\\lib", true},
  };
  for (const Case& c : cases) EXPECT_EQ(DBUTIL::DIRFINDPATH(c.folder, c.list), c.found) << c.folder << " " << c.list;
  EXPECT_EQ(rt::pending(), 0);

  // The folder is held in 255 characters: a longer one is cut, which leaves 615.
  const string long_folder = "/" + string(300, 'd') + "/";
  EXPECT_FALSE(DBUTIL::DIRFINDPATH(long_folder, long_folder));
  EXPECT_EQ(rt::pending(), 615);
}

TEST_F(Dbutil, RelativeNamesFoundInTheListsFolders) {
  testing_support::TempFolder dir;
  dir.make_folder("one");
  dir.make_folder("two/sub");
  dir.make_folder("three/sub/f.cls");  // a folder does not count
  dir.write("two/sub/f.cls", "");      // an empty file does
  dir.write("two/g.cls", "x");
  const string list = dir / "one" + ";;" + dir / "three" + ";" + dir / "two/";
  EXPECT_EQ(DBUTIL::FILEFINDPATHNAME("sub\\f.cls", list), dir / "two/sub\\f.cls");
  EXPECT_EQ(DBUTIL::FILEFINDPATHNAME("C:g.cls", list), dir / "two/g.cls");  // the drive is dropped
  EXPECT_EQ(DBUTIL::FILEFINDPATHNAME("h.cls", list), "");
  EXPECT_EQ(DBUTIL::FILEFINDPATHNAME(dir / "two/g.cls", list), "");  // already complete
  EXPECT_EQ(DBUTIL::FILEFINDPATHNAME("sub\\", list), "");              // no name
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Dbutil, ErrorLinesOfTheCompiler) {
  struct Case {
    const char* text;
    const char* file;
    int32_t line, number, next;
  } cases[] = {
      {"test.cls(12): fatal 3: cannot open", "test.cls", 12, 3, 35},
      {"  test.cls ( 12 ) : ERROR 34: x\r\nnext", "test.cls ", 12, 34, 34},
      {"/home/u/a b.cls(7) : error 5", "/home/u/a b.cls", 7, 5, 29},
      {"dir\\t.cls(1) error 2\n", "dir\\t.cls", 1, 2, 22},
      {"t.cls 9", "", 0, 0, 8},  // digits belong to the name: no number follows it
      {"test.cls(12)", "", 0, 0, 13},
      {"C:\\x\\test.cls(12): error 3", "", 0, 0, 27},  // the colon ends the name
      {": 0 errors.\n", "", 0, 0, 13},
      {"", "", 0, 0, 1},
  };
  for (const Case& c : cases) {
    int32_t pos = 1;
    string file = "old";
    int32_t line = -1, number = -1;
    DBUTIL::FILEGETERRORLINE(c.text, pos, file, line, number);
    EXPECT_EQ(file, c.file) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(pos, c.next) << c.text;
  }
}

TEST_F(Dbutil, ErrorLocationAtTheCaret) {
  const string text =
      "> note before\n"           // 1..14
      "a.cls(3): error 7: bad\n"  // 15..37
      "  > continued\n"           // 38..51
      ">more\r\n"                 // 52..58
      "b c.cls(9): fatal 2\n";    // 59..
  struct Case {
    int32_t caret;
    const char* want;
  } cases[] = {
      {1, "- 0 0\n"},        // a ">" line with nothing above
      {14, "a.cls 3 7\n"},   // a caret on a line feed takes the line after it
      {15, "a.cls 3 7\n"},
      {40, "a.cls 3 7\n"},   // continuation lines belong to the error line above
      {55, "a.cls 3 7\n"},
      {60, "\"b c.cls\" 9 2\n"},
      {500, "- 0 0\n"},      // beyond the end: the empty last line
  };
  for (const Case& c : cases) EXPECT_EQ(DBUTIL::FILEGETERROR(text, c.caret, ""), c.want) << c.caret;
  EXPECT_EQ(DBUTIL::FILEGETERROR(text, 0, ""), "a.cls 3 7\n\"b c.cls\" 9 2\n");
  EXPECT_EQ(DBUTIL::FILEGETERROR("no errors here\n: 0 errors.", 0, ""), "- 0 0\n");
  EXPECT_EQ(DBUTIL::FILEGETERROR("", -1, ""), "- 0 0\n");
}

// Odd compiler outputs: every walk over the whole text ends and finds the one real error line.
TEST_F(Dbutil, ErrorWalkEndsOnOddOutput) {
  const string one_line(1 << 20, 'x');
  struct Case {
    string text;
    const char* want;
  } cases[] = {
      {string("a") + '\0' + "b.cls(3): error 7\nc.cls(4): error 8\n", "c.cls 4 8\n"},
      {string("\0", 1), "- 0 0\n"},
      {"junk\rc.cls(4): error 8", "c.cls 4 8\n"},
      {"c.cls(4): error 8\r\r\r", "c.cls 4 8\n"},
      {one_line, "- 0 0\n"},
      {one_line + "\nc.cls(4): error 8", "c.cls 4 8\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DBUTIL::FILEGETERROR(c.text, 0, ""), c.want) << c.text.substr(0, 40);
  // A caret after the NUL byte and after the long line finds the line it stands on.
  EXPECT_EQ(DBUTIL::FILEGETERROR(cases[0].text, 30, ""), "c.cls 4 8\n");
  EXPECT_EQ(DBUTIL::FILEGETERROR(cases[5].text, static_cast<int32_t>(cases[5].text.size()), ""), "c.cls 4 8\n");
}

TEST_F(Dbutil, ErrorFilesAreLookedForInTheFolders) {
  testing_support::TempFolder dir;
  dir.write("lib/a.cls", "x");
  const string text = "a.cls(3): error 7\nsub/b.cls(4): error 8\nz.cls(5): error 9\n";
  EXPECT_EQ(DBUTIL::FILEGETERROR(text, 0, dir.dir() + "none;" + dir / "lib"),
            dir / "lib/a.cls 3 7\nsub/b.cls 4 8\nz.cls 5 9\n");
}

TEST_F(Dbutil, NamesPutIntoCommandLines) {
  struct Case {
    const char *templ, *marker, *file, *want;
  } cases[] = {
      {"clsbuild ^.cls -o ^.exe", "^", "/home/u/My Progs/test",
       "clsbuild \"/home/u/My Progs/test.cls\" -o \"/home/u/My Progs/test.exe\""},
      {"clsbuild ^.cls -o ^.exe", "^", "C:\\My Progs\\test",
       "clsbuild \"C:\\My Progs\\test.cls\" -o \"C:\\My Progs\\test.exe\""},
      {"clsbuild ^.cls -o ^.exe", "^", "/w/test", "clsbuild /w/test.cls -o /w/test.exe"},
      {"cp ^ x", "^", "C:\\out dir\\", "cp \"C:\\out dir\\\" x"},  // a backslash before the quote stays one
      {"run ^-x ^", "^", "/w/t", "run /w/t-x /w/t"},
      {"clsbuild ^.cls", "^", "/w/te^st", "clsbuild ^.cls"},     // the name holds the marker
      {"clsbuild ^.cls", "^", "/w/test.cls", "clsbuild ^.cls"},  // the name has an extension
      {"clsbuild ^.cls", "^^", "/w/test", "clsbuild ^.cls"},
      {"clsbuild ^.cls", "", "/w/test", "clsbuild ^.cls"},
      {"xa.a", "a", "/w/t", "x/w/t.a"},       // a marker that is a letter: one pass, no endless loop
      {"cc \" -o \"", "\"", "/w/a b", "cc \"/w/a b\" -o \"/w/a b\""},
      {"cc ^.c", "^", "/w/a\"b c", "cc \"/w/a\"\"b c.c\""},  // a double quote in the name is doubled
  };
  for (const Case& c : cases) EXPECT_EQ(DBUTIL::FILESUBSTITUTENAME(c.templ, c.marker, c.file), c.want) << c.templ;

  // The arguments come back as the names they stand for.
  const string line = DBUTIL::FILESUBSTITUTENAME("clsbuild ^.cls -o ^.exe", "^", "/home/u/My \"x\" $(y);z/test");
  const std::vector<string> words = os::split_command_line(line);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[1], "/home/u/My \"x\" $(y);z/test.cls");
  EXPECT_EQ(words[3], "/home/u/My \"x\" $(y);z/test.exe");
}

TEST_F(Dbutil, NextNumberedNameCreatesNothing) {
  testing_support::TempFolder dir;
  dir.write("class1.cls", "");
  dir.write("class3.cls", "");
  dir.write("Class7.CLS", "");
  dir.write("class9.txt", "");
  dir.write("classic12.cls", "");
  dir.write("class.cls", "");
  const std::set<string> before = names_in(dir.path());
  struct Case {
    const char *name, *ext, *current, *next;
  } cases[] = {
      {"class", ".cls", "class7.cls", "class8.cls"},
      {"class", "cls", "class7.cls", "class8.cls"},
      {"class10", ".cls", "class10.cls", "class11.cls"},  // the given number counts too
      {"new", ".cls", "new.cls", "new1.cls"},
      {"dialog4", ".cls", "dialog4.cls", "dialog5.cls"},
  };
  for (const Case& c : cases) {
    string current, next;
    DBUTIL::FILETEMPNAME(dir.dir(), c.name, c.ext, current, next);
    EXPECT_EQ(current, c.current) << c.name;
    EXPECT_EQ(next, c.next) << c.name;
  }
  EXPECT_EQ(names_in(dir.path()), before);
}

TEST_F(Dbutil, TemporaryNamesAreFreeAndNotMade) {
  testing_support::TempFolder dir;
  dir.write("file1.tmp", "");
  dir.make_folder("file2.tmp");
  dir.write("file4.tmp", "");
  // A folder under the name is no file (FILESIZE -1), so the name counts as free.
  EXPECT_EQ(DBUTIL::FILETEMPNAME(dir.dir()), dir / "file2.tmp");
  std::filesystem::remove(dir / "file2.tmp");
  EXPECT_EQ(DBUTIL::FILETEMPNAME(dir.dir()), dir / "file2.tmp");
  dir.write("file2.tmp", "x");
  EXPECT_EQ(DBUTIL::FILETEMPNAME(dir.dir()), dir / "file3.tmp");
  EXPECT_EQ(DBUTIL::FILETEMPNAME(dir / "missing/"), "");
  EXPECT_EQ(DBUTIL::FILETEMPNAME(dir.path()), "");  // a folder path ends with its separator
  EXPECT_EQ(DBUTIL::FILETEMPNAME("tmp/"), "");

  const string in_program_folder = DBUTIL::FILETEMPNAME();
  EXPECT_EQ(in_program_folder.substr(0, rt::PROGRAMFOLDER().size()), rt::PROGRAMFOLDER());
  EXPECT_EQ(SYSTEM::FILEGETEXT(in_program_folder), ".tmp");
  EXPECT_LT(rt::FILESIZE(in_program_folder), 0);
  EXPECT_FALSE(testing_support::TempFolder::exists(in_program_folder));
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
