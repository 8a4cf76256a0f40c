// SYSTEM's file names and paths: parts, folder and file-name checks, resource file names.
#include <gtest/gtest.h>

#include <string>

#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "support/temp_folder.h"

namespace {

using std::string;

// Checks how SYSTEM cuts file names into drive, folder, name and extension and how it judges them
// by their text alone. Each table row carries the expected parts and two verdicts: 1 for a
// complete folder or file name, 0 for a bare root in the folder check or a wildcard in the file
// check, and -1 for the rest. A shared helper sends every row through SPLITPATH and the
// single-part functions, which have to agree. The remaining tests cover comparing names, resource
// memory keywords and finding file names in a resource script.
struct PathCase {
  string path, drive, folder, name, ext;
  int32_t dirchk, filechk;
};

class SystemPaths : public ::testing::Test {
 protected:
  void SetUp() override { SYSTEM::SYSTEM_UNITINIT(); }

  static void expect_cases(std::initializer_list<PathCase> cases) {
    for (const PathCase& c : cases) {
      // Filled with "x" so that a part SPLITPATH fails to set shows up where an empty one is
      // expected.
      string drive = "x", folder = "x", name = "x", ext = "x";
      SYSTEM::SPLITPATH(c.path, drive, folder, name, ext);
      EXPECT_EQ(drive, c.drive) << c.path;
      EXPECT_EQ(folder, c.folder) << c.path;
      EXPECT_EQ(name, c.name) << c.path;
      EXPECT_EQ(ext, c.ext) << c.path;
      // The parts joined again must give the path back, so no character is lost or doubled in the
      // split.
      EXPECT_EQ(drive + folder + name + ext, c.path);
      EXPECT_EQ(SYSTEM::FILEGETDRIVE(c.path), c.drive) << c.path;
      EXPECT_EQ(SYSTEM::FILEGETDIR(c.path), c.folder) << c.path;
      EXPECT_EQ(SYSTEM::FILEGETFNAME(c.path), c.name) << c.path;
      EXPECT_EQ(SYSTEM::FILEGETEXT(c.path), c.ext) << c.path;
      EXPECT_EQ(SYSTEM::DIRCHK(c.path), c.dirchk) << c.path;
      EXPECT_EQ(SYSTEM::FILECHK(c.path), c.filechk) << c.path;
    }
    EXPECT_EQ(rt::pending(), 0);
  }
};

// The folder runs to the last separator, and the extension starts at the last dot after it:
// "a.b.c" gives "a.b" and ".c", while the dot in "C:\my.dir\file" belongs to the folder. Without a
// closing separator the last part is a name, so "C:\dir" is a file. Only a letter makes a drive,
// which leaves "1:" in the folder. Relative names, server names and doubled separators get -1 from
// both checks.
TEST_F(SystemPaths, DriveLetterNames) {
  expect_cases({
      {"C:\\dir\\sub\\f.txt", "C:", "\\dir\\sub\\", "f", ".txt", -1, 1},
      {"C:\\dir\\sub\\", "C:", "\\dir\\sub\\", "", "", 1, -1},
      {"C:\\dir", "C:", "\\", "dir", "", -1, 1},
      {"C:\\", "C:", "\\", "", "", 0, -1},
      {"C:", "C:", "", "", "", -1, -1},
      {"C:.txt", "C:", "", "", ".txt", -1, -1},
      {"a.b.c", "", "", "a.b", ".c", -1, -1},
      {".abc", "", "", "", ".abc", -1, -1},
      {"file.", "", "", "file", ".", -1, -1},
      {"dir.x\\file", "", "dir.x\\", "file", "", -1, -1},
      {"\\\\server\\share\\f.txt", "", "\\\\server\\share\\", "f", ".txt", -1, -1},
      {"C:/a/b.c", "C:", "/a/", "b", ".c", -1, 1},
      {"C:\\my.dir\\file", "C:", "\\my.dir\\", "file", "", -1, 1},
      {"C:\\a\\*.cls", "C:", "\\a\\", "*", ".cls", -1, 0},
      {"C:\\a\\x*.c*", "C:", "\\a\\", "x*", ".c*", -1, 0},
      {"C:\\a\\f*x.c", "C:", "\\a\\", "f*x", ".c", -1, -1},
      {"C:\\a\\\\f.t", "C:", "\\a\\\\", "f", ".t", -1, -1},
      {"C:\\a b\\f g.txt", "C:", "\\a b\\", "f g", ".txt", -1, 1},
      {"1:\\a\\f.t", "", "1:\\a\\", "f", ".t", -1, -1},
      {"", "", "", "", "", -1, -1},
  });
}

// The same names written from "/": complete with an empty drive, their names this system's.
TEST_F(SystemPaths, NamesFromTheRoot) {
  // A file needs a name part: "/.txt" splits into "/" and ".txt" with nothing between, so it is
  // refused. A doubled separator is refused at the start as well as in the middle, and "1:/a/" is
  // no more complete than it was with backslashes.
  expect_cases({
      {"/dir/sub/f.txt", "", "/dir/sub/", "f", ".txt", -1, 1},
      {"/dir/sub/", "", "/dir/sub/", "", "", 1, -1},
      {"/dir", "", "/", "dir", "", -1, 1},
      {"/", "", "/", "", "", 0, -1},
      {"/.txt", "", "/", "", ".txt", -1, -1},
      {"dir.x/file", "", "dir.x/", "file", "", -1, -1},
      {"//server/share/f.txt", "", "//server/share/", "f", ".txt", -1, -1},
      {"/a/b.c", "", "/a/", "b", ".c", -1, 1},
      {"/my.dir/file", "", "/my.dir/", "file", "", -1, 1},
      {"/a/*.cls", "", "/a/", "*", ".cls", -1, 0},
      {"/a/x*.c*", "", "/a/", "x*", ".c*", -1, 0},
      {"/a/f*x.c", "", "/a/", "f*x", ".c", -1, 1},  // "*" inside a name is a character of it
      {"/a//f.t", "", "/a//", "f", ".t", -1, -1},
      {"/a b/f g.txt", "", "/a b/", "f g", ".txt", -1, 1},
      {"1:/a/f.t", "", "1:/a/", "f", ".t", -1, -1},
      {"/a\\b\\", "", "/a\\b\\", "", "", 1, -1},  // either separator after the root
      {"\\dir\\f.txt", "", "\\dir\\", "f", ".txt", -1, -1},  // no drive and not from "/"
  });
}

// A "*" counts as a wildcard only as the last character of the name or extension. In "**" the
// first star is therefore an ordinary character, which a drive-letter name may not hold (-1) and a
// name from "/" may (0, because the second star still ends the name). A lone dot as extension is
// refused after a drive letter.
TEST_F(SystemPaths, CharactersOfNamesAndExtensions) {
  struct Case {
    const char* path;
    int32_t filechk;
  } cases[] = {
      {"C:\\a\\*", 0},        {"C:\\a\\*.*", 0},      {"C:\\a\\f.*", 0},     {"C:\\a\\f.", -1},
      {"C:\\a\\f?.c", -1},    {"C:\\a\\**.c", -1},    {"C:\\a\\f.c*x", -1},  {"C:\\a\\f\t.c", -1},
      {"C:\\a\\[x];~.c", 1},  {"C:\\a|b\\f.c", -1},   {"C:\\a\\f<.c", -1},   {"C:\\a\\f\"g", -1},
      {"c:\\A\\f", 1},        {"C:\\\\", -1},
      // A name from "/" may hold every byte but the control characters and the separators; a "*"
      // ending its name or extension is still the wildcard.
      {"/a/f\"g", 1},         {"/a/f?.c", 1},         {"/a|b/<f>.c", 1},     {"/a/f.c|?", 1},
      {"/a/**.c", 0},         {"/a/x*.cls", 0},       {"/a/f.c*", 0},        {"/a/f\t.c", -1},
      // UTF-8 names are ordinary here; control characters are not.
      {"/Entwürfe/Übung.cls", 1}, {"/w/日本.cls", 1}, {"/w/f\x01.cls", -1}, {"/w/f\x7F.cls", -1},
      // ":" is a character like any other after the drive; the drive rule still holds.
      {"/w/a:b.cls", 1},      {"/a:b/c.cls", 1},      {"C:\\w\\a:b.cls", 1}, {"/w/a.c:s", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SYSTEM::FILECHK(c.path), c.filechk) << c.path;
  // Folders have no wildcard verdict: a "*" makes a drive-letter folder invalid, while a folder
  // from "/" takes it as a plain character, as the mixed example below shows.
  EXPECT_EQ(SYSTEM::DIRCHK("C:\\a\\*\\"), -1);
  EXPECT_EQ(SYSTEM::DIRCHK("C:\\a b\\c.d\\"), 1);
  EXPECT_EQ(SYSTEM::DIRCHK("C:\\a\\b"), -1);
  EXPECT_EQ(SYSTEM::DIRCHK("/Entwürfe/Übung/"), 1);
  EXPECT_EQ(SYSTEM::DIRCHK("/a\x1B/"), -1);
  EXPECT_EQ(SYSTEM::DIRCHK("/a\"b*?<c>|/d:e/"), 1);
  EXPECT_EQ(SYSTEM::DIRCHK("C:\\a\"b\\"), -1);
}

// The folder is 304 characters long (3 + 300 + 1) and the longest path 566 (304 + 260 + 2), so a
// fixed buffer of some 260 characters anywhere in the split would cut a part short.
TEST_F(SystemPaths, LongPathsKeepEveryCharacter) {
  const string folder = "C:\\" + string(300, 'd') + "\\";
  EXPECT_EQ(SYSTEM::FILEGETDIR(folder + "f.txt"), "\\" + string(300, 'd') + "\\");
  EXPECT_EQ(SYSTEM::FILEGETFNAME(folder + string(260, 'n') + ".t"), string(260, 'n'));
  EXPECT_EQ(SYSTEM::DIRCHK(folder), 1);
}

// The two separators compare equal in both styles, but the case of letters is ignored only when
// the names start with a drive letter. A closing separator counts, so "/lib/" and "/lib" differ,
// and so does the drive, which is not filled in when one name lacks it.
TEST_F(SystemPaths, SameFileNameFoldsCaseOnlyForDriveLetterNames) {
  EXPECT_TRUE(SYSTEM::same_file_name("C:\\LIB\\", "c:\\lib\\"));
  EXPECT_TRUE(SYSTEM::same_file_name("C:\\lib/", "c:/LIB\\"));
  EXPECT_TRUE(SYSTEM::same_file_name("/lib\\a/", "/lib/a/"));
  EXPECT_FALSE(SYSTEM::same_file_name("/lib/", "/lib"));
  EXPECT_FALSE(SYSTEM::same_file_name("/lib/", "/LIB/"));
  EXPECT_FALSE(SYSTEM::same_file_name("C:\\lib\\", "\\LIB\\"));
  EXPECT_TRUE(SYSTEM::same_file_name("/lib/", "/lib/"));
}

TEST_F(SystemPaths, MemoryKeywords) {
  for (const char* w : {"PRELOAD", "loadoncall", "Fixed", "MOVEABLE", "discardable", "pure", "IMPURE"})
    EXPECT_TRUE(SYSTEM::IS_RESOURCE_MEMORY_OPTS(w)) << w;
  // The whole word has to match: a trailing blank or the spelling without the "E" is enough to
  // fail.
  for (const char* w : {"", "MOVABLE", "PURE ", "BITMAP"}) EXPECT_FALSE(SYSTEM::IS_RESOURCE_MEMORY_OPTS(w)) << w;
}

TEST_F(SystemPaths, TheResourceFileLiesBesideTheExecutable) {
  // Folder and name are joined with nothing between them, so the program folder has to end with
  // its separator.
  EXPECT_EQ(SYSTEM::APPRESOURCEFILE(), rt::PROGRAMFOLDER() + rt::PROGRAMNAME() + ".rcx");
  EXPECT_EQ(SYSTEM::FILEGETEXT(SYSTEM::APPRESOURCEFILE()), ".rcx");
  EXPECT_EQ(SYSTEM::FILECHK(SYSTEM::APPRESOURCEFILE()), 1);
}

TEST_F(SystemPaths, ResourceEntriesGiveTheirFileNames) {
  testing_support::TempFolder dir;
  // Backslashes are escaped twice, once for C++ and once in the script: four here are two in the
  // file and one in the name returned. The entries differ in their memory keywords, from none to
  // two, which must be skipped to reach the quoted name.
  const string rc = dir.write("app.rc",
                              "pic BITMAP MOVEABLE PURE \"res\\\\pic.bmp\"\n"
                              "plain BITMAP \"sub/plain.bmp\"\n"
                              "rooted BITMAP DISCARDABLE \"/home/u/My Pics/r.bmp\"\n"
                              "Customers DBFILE DISCARDABLE \"C:\\\\data\\\\cust.dbf\"\n"
                              "notes INCFILE \"<RESOURCEDIR>\\\\notes.txt\"\n"
                              "2nd INCFILE \"two.txt\"\n"
                              "_logo BITMAP PRELOAD \"logo.bmp\"\n"
                              "9db DBFILE FIXED \"nine.dbf\"\n");
  // A relative name comes back with backslashes, so "sub/plain.bmp" turns into "sub\plain.bmp",
  // but a name from "/" keeps its slashes. The <RESOURCEDIR> mark is returned as written, not
  // replaced by a folder.
  struct Case {
    const char *kind, *name, *file;
  } cases[] = {
      {"BITMAP", "pic", "res\\pic.bmp"},
      {"BITMAP", "plain", "sub\\plain.bmp"},
      {"BITMAP", "rooted", "/home/u/My Pics/r.bmp"},
      {"DBFILE", "Customers", "C:\\data\\cust.dbf"},
      {"INCFILE", "notes", "<RESOURCEDIR>\\notes.txt"},
      // Names that do not begin with a letter.
      {"INCFILE", "2nd", "two.txt"},
      {"BITMAP", "_logo", "logo.bmp"},
      {"DBFILE", "9db", "nine.dbf"},
      {"BITMAP", "missing", ""},
      {"DIALOG", "pic", ""},
  };
  // Kind and name must both match: "pic" exists as a BITMAP, so asking for it as a DIALOG gives an
  // empty string.
  for (const Case& c : cases) EXPECT_EQ(SYSTEM::RESOURCEGETFILENAME(rc, c.kind, c.name), c.file) << c.name;
  // A script that does not exist gives the same empty string as a missing entry and leaves no
  // error pending, so callers cannot tell the two apart.
  EXPECT_EQ(SYSTEM::RESOURCEGETFILENAME(dir / "none.rc", "BITMAP", "pic"), "");
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
