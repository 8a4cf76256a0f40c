// The core services: folders and help file from the settings, the inherited class path, the
// command-line file, the list routines, resource-script lookups and the inherited-path update.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kesh/driver.h"
#include "kesh/recorder.h"
#include "library/profstr.h"
#include "library/system_constants.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"
#include "shell/idecore_folders.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using test::read_file;
using test::write_file;

// A settings file of the test's own, and the core unit started.
class Core : public ::testing::Test {
 protected:
  // The settings file is set before the unit starts, so the start already sees the test's own
  // file. Errors left by earlier code are cleared first, because a pending one would hide those
  // the test looks for.
  void SetUp() override {
    rt::clear();
    ini = dir.file("ide.ini");
    IDECORE::set_ide_ini_file(ini);
    IDECORE::IDECORE_UNITINIT();
  }
  // The settings file and the command line are kept outside the fixture and would otherwise carry
  // over into the next test.
  void TearDown() override {
    IDECORE::set_ide_ini_file(std::nullopt);
    rt::set_command_line(std::nullopt);
    rt::clear();
  }
  // Writes to the fixture's own file, even when a test has pointed the unit at another one.
  void put(std::string_view section, std::string_view key, std::string_view value) {
    PROFSTR::PROFILESTRPUT(ini, section, key, value);
  }

  test::TempDir dir;
  std::string ini;
};

// The separator added follows the kind the folder already uses, and one already present is not
// doubled. An empty setting gives the root folder "/".
TEST_F(Core, FoldersGetOneSeparatorOfTheirOwnKind) {
  struct Case {
    const char* stored;
    const char* folder;
  } cases[] = {
      {"/opt/tools", "/opt/tools/"},
      {"/opt/tools/", "/opt/tools/"},
      {"C:\\tools", "C:\\tools\\"},
      {"C:\\tools\\", "C:\\tools\\"},
      {"", "/"},
  };
  for (const Case& c : cases) {
    // The setting is changed between calls without restarting the unit, so the getter has to read
    // it anew each time.
    put("PathsOptionsDlg", "Edit3", c.stored);
    EXPECT_EQ(IDECORE::GETCOMPILERDIR(), c.folder) << c.stored;
  }
  // A folder longer than 255 characters keeps its first 255 and leaves 615 pending.
  put("PathsOptionsDlg", "Edit3", "/" + std::string(300, 'd'));
  // The 301 characters are cut to "/" and 254 letters, and the separator is added after the cut,
  // so the result has 256.
  EXPECT_EQ(IDECORE::GETCOMPILERDIR(), "/" + std::string(254, 'd') + "/");
  EXPECT_EQ(rt::pending(), 615);
  // The expected 615 must not stay pending for the calls that follow.
  rt::clear();
  put("PathsOptionsDlg", "Edit4", "/ex");
  put("PathsOptionsDlg", "Edit5", "/res");
  EXPECT_EQ(IDECORE::GETEXAMPLEDIR(), "/ex/");
  EXPECT_EQ(IDECORE::GETRESOURCEDIR(), "/res/");
}

TEST_F(Core, MissingSettingsFileGivesTheRootFolderAndNoInheritedFolders) {
  // This file is never written. It must act like a file with empty settings and leave no error.
  IDECORE::set_ide_ini_file(dir.file("none.ini"));
  EXPECT_EQ(IDECORE::GETCOMPILERDIR(), "/");
  EXPECT_EQ(IDECORE::GETINHERITEDPATHSML(), "");
  EXPECT_EQ(IDECORE::GETINHERITEDLIBPATH(), "");
  EXPECT_EQ(IDECORE::GETMAINCAPTIONSTR(), "");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Core, HelpFileIsTheFirstTypeWhoseFileIsNotEmpty) {
  const std::string folder = dir.path() + "/";
  put("PathsOptionsDlg", "Edit2", dir.path());
  // The types are tried in their order, and a file that is missing or empty is passed over. If
  // none qualifies, the first type still names the result, as in the second case. Semicolons,
  // commas and blanks separate types, and "CHM" is taken as "chm".
  struct Case {
    const char* types;
    const char* chm;  // contents, nullptr: no file
    const char* hlp;
    std::string expected;
  } cases[] = {
      {"chm;hlp", nullptr, "help", folder + "Quendrel.hlp"},
      {"chm;hlp", nullptr, nullptr, folder + "Quendrel.chm"},
      {"CHM, hlp", "", "help", folder + "Quendrel.hlp"},
      {"chm hlp", "help", "help", folder + "Quendrel.chm"},
      {"", "help", "help", ""},  // no file type set: no help file
  };
  for (const Case& c : cases) {
    // The files of the previous case would otherwise still be there and change which type wins.
    std::filesystem::remove(folder + "Quendrel.chm");
    std::filesystem::remove(folder + "Quendrel.hlp");
    if (c.chm) write_file(folder + "Quendrel.chm", c.chm);
    if (c.hlp) write_file(folder + "Quendrel.hlp", c.hlp);
    put("GenOptionsDlg", "HelpFileTypes", c.types);
    EXPECT_EQ(IDECORE::GETHELPFILE(), c.expected) << c.types;
  }
  // No help folder set: no help file either, not one in the root folder.
  put("PathsOptionsDlg", "Edit2", " ");
  put("GenOptionsDlg", "HelpFileTypes", "chm");
  EXPECT_EQ(IDECORE::GETHELPFILE(), "");
}

// Three views of one setting: the text as stored, one line per folder with a separator added, and
// the first folder alone as the library. An empty entry stays as an empty line, which keeps the
// later folders in their places; if it comes first, as in ";/a", there is no library folder. The
// library folder is given as stored, without an added separator.
TEST_F(Core, InheritedPathsAsLinesAndTheLibraryFolder) {
  struct Case {
    const char* stored;
    const char* lines;
    const char* library;
  } cases[] = {
      {"C:\\lib;D:\\my classes\\", "C:\\lib\\\nD:\\my classes\\\n", "C:\\lib"},
      {"C:\\lib;;D:\\x", "C:\\lib\\\n\nD:\\x\\\n", "C:\\lib"},
      {";/a", "\n/a/\n", ""},
      {"/lib/", "/lib/\n", "/lib/"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    put("PathsOptionsDlg", "Edit1", c.stored);
    EXPECT_EQ(IDECORE::GETINHERITEDPATHS(), c.stored);
    EXPECT_EQ(IDECORE::GETINHERITEDPATHSML(), c.lines) << c.stored;
    EXPECT_EQ(IDECORE::GETINHERITEDLIBPATH(), c.library) << c.stored;
  }
}

// program_folders must give the same three folders, and the same pending error, as the single
// getters do.
TEST_F(Core, TheProgramsFoldersReadTogetherAreTheOnesReadAlone) {
  struct Case {
    std::string library, compiler, resources, library_folder;
  } cases[] = {
      {"C:\\lib;D:\\x", "C:\\tools", "/res/", "C:\\lib"},
      {";/a", "/tools/", "res", ""},
      {"", "", "", ""},
  };
  // The calls inside the braces run from left to right, and the error is read in the next
  // statement, after all three.
  auto alone = [] {
    IDECORE::ProgramFolders f{IDECORE::GETINHERITEDLIBPATH(), IDECORE::GETRESOURCEDIR(), IDECORE::GETCOMPILERDIR()};
    return std::pair(f, rt::pending());
  };
  auto together = [] {
    IDECORE::ProgramFolders f = IDECORE::program_folders();
    return std::pair(f, rt::pending());
  };
  auto expect_same = [&](const std::string& what) {
    const auto [one, one_error] = alone();
    // Cleared between the two readings, since an error left by the first would be taken for one of
    // the second.
    rt::clear();
    const auto [all, all_error] = together();
    rt::clear();
    EXPECT_EQ(all.library, one.library) << what;
    EXPECT_EQ(all.resources, one.resources) << what;
    EXPECT_EQ(all.compiler, one.compiler) << what;
    EXPECT_EQ(all_error, one_error) << what;
  };
  for (const Case& c : cases) {
    put("PathsOptionsDlg", "Edit1", c.library);
    put("PathsOptionsDlg", "Edit3", c.compiler);
    put("PathsOptionsDlg", "Edit5", c.resources);
    expect_same(c.library + " " + c.compiler + " " + c.resources);
    EXPECT_EQ(IDECORE::program_folders().library, c.library_folder);
  }
  // Repeats the comparison where no setting can be read at all.
  IDECORE::set_ide_ini_file(dir.file("none.ini"));
  expect_same("no settings file");
}

// A final separator makes no difference to the parent, and the result ends in one. A root and a
// relative folder both give an empty string with the precondition error.
TEST_F(Core, ParentFolderOfAValidFolderElsePreconditionError) {
  EXPECT_EQ(IDECORE::GETPARENTDIR("C:\\dir\\sub\\"), "C:\\dir\\");
  EXPECT_EQ(IDECORE::GETPARENTDIR("C:\\dir\\sub"), "C:\\dir\\");
  EXPECT_EQ(IDECORE::GETPARENTDIR("/dir/sub/"), "/dir/");
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(IDECORE::GETPARENTDIR("C:\\"), "");  // a root has no parent
  EXPECT_EQ(rt::pending(), SYSTEM::ERR_PRECONDITIONS);
  // The next check expects the same code, so without clearing it would pass on the old error.
  rt::clear();
  EXPECT_EQ(IDECORE::GETPARENTDIR("dir\\sub\\"), "");
  EXPECT_EQ(rt::pending(), SYSTEM::ERR_PRECONDITIONS);
}

TEST_F(Core, CommandLineFileIsCompleted) {
  // Quotes around a name go, ".cls" is added where there is no extension, and a name without a
  // folder gets the current one. Text after a closing quote still belongs to the name, so the line
  // with "two" and words gives one file. An empty line stays empty and does not turn into a folder
  // or a bare extension.
  struct Case {
    const char* line;
    std::string file;
  } cases[] = {
      {"\"my prog\"", rt::CURRENTFOLDER() + "my prog.cls"},
      {"'a.txt'", rt::CURRENTFOLDER() + "a.txt"},
      {"\"a\"\"b.txt\"", rt::CURRENTFOLDER() + "a\"b.txt"},  // a doubled quote inside quotes is one
      {"\"'x'\"", rt::CURRENTFOLDER() + "'x'.cls"},            // single quotes inside double ones stay
      {"\"two\" words", rt::CURRENTFOLDER() + "two words.cls"},
      {"C:\\a\\b.txt", "C:\\a\\b.txt"},
      {"/w/main", "/w/main.cls"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The first word is the program's name and must not end up in the file name.
    rt::set_command_line(std::string("ide ") + c.line);  // the program name first
    EXPECT_EQ(IDECORE::GETCOMMANDLINEFILE(), c.file) << c.line;
  }
}

// A relative name is made whole against the current folder, the one it was typed in: its "."
// steps go, a ".." at its start climbs from that folder, and a ".." after a folder the name gives
// is left to the file system (that folder may be a link).
TEST_F(Core, ARelativeCommandLineFileIsMadeWholeInTheCurrentFolder) {
  const std::string here = rt::CURRENTFOLDER();
  // The parent below can be worked out only if the current folder is not the root, whose path is a
  // single character.
  ASSERT_GT(here.size(), 1u);
  // The search starts before the final separator: for "/a/b/" it begins at index 3, finds the
  // slash at 2, and the first 3 characters give "/a/".
  const std::string parent = here.substr(0, here.rfind('/', here.size() - 2) + 1);
  struct Case {
    const char* line;
    std::string file;
  } cases[] = {
      {"src/Main.cls", here + "src/Main.cls"},
      {"./Helper", here + "Helper.cls"},
      {"src/./a.txt", here + "src/a.txt"},
      {"../p/x.cls", parent + "p/x.cls"},
      {"./../p/x.cls", parent + "p/x.cls"},
      {"src/../a.txt", here + "src/../a.txt"},
      {"\"sub dir/a b.txt\"", here + "sub dir/a b.txt"},
  };
  // Every line goes through the same steps as above, so the missing extension in "./Helper" is
  // still added after the "." step is dropped.
  for (const Case& c : cases) {
    rt::set_command_line(std::string("ide ") + c.line);
    EXPECT_EQ(IDECORE::GETCOMMANDLINEFILE(), c.file) << c.line;
  }
}

TEST_F(Core, MainCaptionHasItsProductTokensReplaced) {
  // Known names between percent signs are replaced whatever their letter case; an unknown one such
  // as %FOO% stays as written, signs included.
  put("GenOptionsDlg", "Combo1", "%Product_Name% %VERSION_NUMBER% - %FOO%");
  EXPECT_EQ(IDECORE::GETMAINCAPTIONSTR(), "Quendrel 1.3 - %FOO%");
}

TEST_F(Core, ListRoutines) {
  // Lines are compared without regard to case, so "b" takes out "B".
  EXPECT_EQ(IDECORE::STRREMOVEMULTILINE("a\nB\n", "b\n"), "a\n");
  // The second list has no LF and so holds no line, which means nothing is removed.
  EXPECT_EQ(IDECORE::STRREMOVEMULTILINE("a\nB\n", "b"), "a\nB\n");
  EXPECT_EQ(IDECORE::STRREMOVEMULTILINE("a\r\nb\n", "a\nB\n"), "a\r\n");  // a CR takes part
  EXPECT_EQ(IDECORE::STRREMOVEMULTILINE("a\nb\nlast", "x\n"), "a\nb\n");   // no LF: no line

  // The extension may be given with or without its dot, in any case, and a CR at the end of a line
  // does not count. It has to match whole: ".clsx" is not "cls".
  EXPECT_TRUE(IDECORE::FINDFILEWITHEXTN("x.txt\nC:\\w\\Main.CLS\r\n", "cls"));
  EXPECT_TRUE(IDECORE::FINDFILEWITHEXTN("x.txt\n/w/main.cls\n", ".CLS"));
  EXPECT_FALSE(IDECORE::FINDFILEWITHEXTN("x.txt\nmain.clsx\n", "cls"));

  // An empty name is never in the list, not even when the list has an empty line.
  EXPECT_FALSE(IDECORE::ISINNAMELIST("\n", ""));
  EXPECT_FALSE(IDECORE::ISINNAMELIST("abc def\n", ""));
  // Only the first word of a line is its name. Blanks before it are skipped and case is ignored,
  // so "two" is found and the "2" behind it is not.
  EXPECT_TRUE(IDECORE::ISINNAMELIST("one 1\n  Two 2\n", "two"));
  EXPECT_FALSE(IDECORE::ISINNAMELIST("one 1\nTwo 2\n", "2"));

  // Commas go in by threes from the right, after a leading sign if there is one: "1234567" becomes
  // "1,234,567". A text that is not all digits, such as "12a4", comes back unchanged.
  struct Commas {
    const char* in;
    const char* out;
  } commas[] = {{"123", "123"}, {"1234", "1,234"},   {"1234567", "1,234,567"}, {"12a4", "12a4"},
                {"", ""},       {"-1234", "-1,234"}, {"+", "+"}};
  for (const Commas& c : commas) EXPECT_EQ(IDECORE::STRADDCOMMAS(c.in), c.out) << c.in;
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Core, FileListFindFileComparesNameAndExtensionOnly) {
  const std::string list = "C:\\y\\other.cls\nC:\\x\\Main.CLS\r\n";
  // The folder of the file looked for plays no part, and the result is the line from the list with
  // its own folder and case, without the CR.
  EXPECT_EQ(IDECORE::FILELISTFINDFILE(list, "d:\\main.cls", rt::STR_IGNORECASE), "C:\\x\\Main.CLS");
  EXPECT_EQ(IDECORE::FILELISTFINDFILE(list, "d:\\main.cls", rt::STR_MATCHCASE), "");
  // A path that ends in a separator has no file name: nothing is found, and that is no error.
  EXPECT_EQ(IDECORE::FILELISTFINDFILE(list, "C:\\folder\\", rt::STR_IGNORECASE), "");
  EXPECT_EQ(rt::pending(), 0);
  // A case mode of 2 is refused with an error, unlike a search that finds nothing.
  EXPECT_EQ(IDECORE::FILELISTFINDFILE(list, "main.cls", 2), "");
  EXPECT_EQ(rt::pending(), SYSTEM::ERR_PRECONDITIONS);
}

TEST_F(Core, FolderListFindFileAndSizeTotal) {
  std::filesystem::create_directories(dir.file("a"));
  std::filesystem::create_directories(dir.file("b"));
  write_file(dir.file("a/x.cls"), "");
  write_file(dir.file("b/x.cls"), "12345");
  // The three lines cover a folder without a final separator, one with a separator and a CR, and
  // one that does not exist.
  const std::string folders = dir.file("a") + "\n" + dir.file("b") + "/\r\n" + dir.file("c") + "\n";
  // Every folder holding the file gives a line, in list order and with a single separator before
  // the name; the missing folder gives none.
  EXPECT_EQ(IDECORE::FOLDERLISTFINDFILE(folders, "/elsewhere/x.cls"),
            dir.file("a") + "/x.cls\n" + dir.file("b") + "/x.cls\n");
  EXPECT_EQ(IDECORE::FOLDERLISTFINDFILE(folders, "/elsewhere/"), "");

  // Sizes 0 and 5 add up to 5. The missing file, the folder and the empty line add nothing.
  const std::string files = dir.file("a/x.cls") + "\n" + dir.file("b/x.cls") + "\r\n" + dir.file("missing") + "\n" +
                            dir.path() + "\n\n";
  EXPECT_EQ(IDECORE::FILESIZETOTAL(files), 5);
}

TEST_F(Core, LibraryFileHasANamesakeInTheLibraryFolder) {
  std::filesystem::create_directories(dir.file("lib"));
  write_file(dir.file("lib/Dates.cls"), "x");
  // The library folder is the first entry of the inherited path.
  put("PathsOptionsDlg", "Edit1", dir.file("lib") + ";/other");
  // The names match without regard to case, and only names count: no file is created at the path
  // asked about.
  EXPECT_TRUE(IDECORE::ISLIBRARYFILE("/prog/dates.cls"));
  EXPECT_FALSE(IDECORE::ISLIBRARYFILE("/prog/main.cls"));
}

TEST_F(Core, ResourceScriptEntriesAndCaption) {
  const std::string rc = dir.file("prog.rc");
  // Each backslash pair survives into the script, as its strings escape backslashes. The entries
  // differ in type, in the way they give the folder, and in the first character of the name.
  write_file(rc,
             "logo BITMAP \"<RESOURCEDIR>\\\\logo.bmp\"\n"
             "notes INCFILE \"" + dir.file("notes.txt") + "\"\n"
             "2nd BITMAP \"/pics/second.bmp\"\n"
             "main DIALOG\nBEGIN\n    NAME=main\n    TYPEOF=Dialog\n    POSITION=0 0 100 50\n"
             "    CAPTION=\"Main window\"\nEND\n");
  const std::string res = "/res/";
  // <RESOURCEDIR> stands for the folder passed as the third argument, and the backslash after it
  // adds no second separator, so the entry reads as "/res/logo.bmp".
  EXPECT_TRUE(IDECORE::ISFILENAMEINRESOURCEFILE(rc, "/res/logo.bmp", res, "/c/"));
  EXPECT_TRUE(IDECORE::ISFILENAMEINRESOURCEFILE(rc, dir.file("notes.txt"), res, "/c/"));
  // A name that begins with a digit is still one name.
  EXPECT_TRUE(IDECORE::ISFILENAMEINRESOURCEFILE(rc, "/pics/second.bmp", res, "/c/"));
  // File names are compared with their case here, unlike in the list routines above.
  EXPECT_FALSE(IDECORE::ISFILENAMEINRESOURCEFILE(rc, "/res/LOGO.bmp", res, "/c/"));
  EXPECT_FALSE(IDECORE::ISFILENAMEINRESOURCEFILE(rc, "", res, "/c/"));
  // A script that cannot be found counts as one without the name.
  EXPECT_FALSE(IDECORE::ISFILENAMEINRESOURCEFILE(dir.file("missing.rc"), "/res/logo.bmp", res, "/c/"));

  EXPECT_EQ(IDECORE::GETRESOURCECAPTION(rc, "main"), "Main window");
  // For an unknown window the result is a text in angle brackets and not an empty string, so a
  // caller cannot test for a missing caption with empty(). The wording in between is left open.
  std::string missing = IDECORE::GETRESOURCECAPTION(rc, "nosuch");
  EXPECT_EQ(missing.front(), '<');
  EXPECT_EQ(missing.back(), '>');
  EXPECT_GT(missing.size(), 2u);
}

TEST_F(Core, LibraryFilesOfThisVersionInTheSystemFolder) {
  // The routine takes the system folder from this variable, so the search stays inside the test's
  // own folder.
  test::ScopedEnv windir("WINDIR", dir.path().c_str());
  write_file(dir.file("KESH.1.3.1127.DLL"), "x");
  write_file(dir.file("kesh.1.3.1126.dll"), "x");
  write_file(dir.file("other.dll"), "x");
  write_file(dir.file("ro.1.3.1127.dll"), "x");
  // A file that may only be read still belongs in the list.
  std::filesystem::permissions(dir.file("ro.1.3.1127.dll"), std::filesystem::perms::owner_read);
  std::string files = IDECORE::GETLIBRARYFILES();
  EXPECT_NE(files.find(dir.file("KESH.1.3.1127.DLL") + "\n"), std::string::npos) << files;
  EXPECT_NE(files.find(dir.file("ro.1.3.1127.dll") + "\n"), std::string::npos) << files;
  // Counting the lines shows that the other version and the file without a version are left out,
  // which the two searches above cannot tell. The order of the lines is left open.
  EXPECT_EQ(std::count(files.begin(), files.end(), '\n'), 2) << files;
}

// A message box that answers with a given button and keeps what it was shown.
struct Box : kesh::Recorder {
  int32_t result = 0;  // 100 + the button's line; 0 closed
  int shown = 0;
  std::string title, text, captions;
  // Answers at once with the preset result, so the code under test never waits for a user.
  int32_t MsgBox(int32_t, const char* t, const char* x, const char* c, int32_t) override {
    ++shown;
    title = t;
    text = x;
    captions = c;
    return result;
  }
};

TEST_F(Core, InheritPathsAddsTheClassFolderAndStoresTheCommandLine) {
  put("PathsOptionsDlg", "Edit1", "C:\\lib");
  put("PathsOptionsDlg", "Edit3", "C:\\tools");
  put("CompOptionsDlg", "Precond1", "1");
  put("CompOptionsDlg", "Symbols", "3000");
  Box box;
  box.result = 101;
  kesh::ScopedApi use(box);
  // The main file lies in C:\prog and the class in D:\x, a folder not yet listed. The final true
  // asks the user before adding it.
  IDECORE::UPDATEINHERITPATHS("Add Class", "C:\\prog\\main.cls", "D:\\x\\a.cls", true);
  EXPECT_EQ(box.shown, 1);
  EXPECT_EQ(box.title, "Add Class");
  EXPECT_EQ(box.text,
            "'D:\\x\\' should be added to the inherited class path.\nDo you want to add it now?\n"
            "If not, you should add it later using the Tools-Options-Paths command.\n");
  EXPECT_EQ(box.captions, "Yes\nNo\n");
  // The folder is stored without the final separator that the question shows, joined to the old
  // list by a semicolon.
  EXPECT_EQ(IDECORE::GETINHERITEDPATHS(), "C:\\lib;D:\\x");
  // The stored command line is put together from the settings above: /p1 from Precond1, /s3000
  // from Symbols, /i with the new list, and the program in the compiler folder. It has to follow
  // each change of the inherited path.
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini, "tessel", "CLS"),
            "C:\\tools\\clsbuild.exe /p1 /s3000 /iC:\\lib;D:\\x /lw0 ^.cls ");
}

TEST_F(Core, InheritPathsWritesNothingWhenTheFolderIsKnownOrRefused) {
  // A folder counts as known if it is the main file's own or is listed, with or without a final
  // separator and in any letter case. Anything but "Yes" leaves the list alone. A list that
  // already ends in a semicolon does not get a second one, and an empty list gets none.
  struct Case {
    const char* what;
    const char* stored;
    const char* class_file;
    bool ask;
    int32_t answer;
    bool asked;
    const char* after;
  } cases[] = {
      {"main file's folder", "C:\\lib", "C:\\PROG\\b.cls", true, 101, false, "C:\\lib"},
      {"listed without separator", "C:\\lib;d:\\X", "D:\\x\\a.cls", true, 101, false, "C:\\lib;d:\\X"},
      {"listed with separator", "D:\\x\\;C:\\lib", "D:\\x\\a.cls", true, 101, false, "D:\\x\\;C:\\lib"},
      {"answered No", "C:\\lib", "D:\\x\\a.cls", true, 102, true, "C:\\lib"},
      {"box closed", "C:\\lib", "D:\\x\\a.cls", true, 0, true, "C:\\lib"},
      {"not a class", "C:\\lib", "D:\\x\\a.rc", true, 101, false, "C:\\lib"},
      {"no folder", "C:\\lib", "a.cls", true, 101, false, "C:\\lib"},
      {"without asking", "C:\\lib;", "D:\\x\\a.cls", false, 0, false, "C:\\lib;D:\\x"},
      {"empty path", "", "/home/u/x/a.cls", false, 0, false, "/home/u/x"},
      // A folder the list cannot hold whole: refused with a box, nothing stored.
      {"holding ;", "C:\\lib", "D:\\a;b\\x.cls", false, 0, true, "C:\\lib"},
      {"holding a quote", "C:\\lib", "D:\\a\"b\\x.cls", false, 0, true, "C:\\lib"},
      {"holding = and blanks", "C:\\lib", "D:\\ a=b \\x.cls", false, 0, false, "C:\\lib;D:\\ a=b "},
  };
  for (const Case& c : cases) {
    put("PathsOptionsDlg", "Edit1", c.stored);
    // Removes the command line an earlier case may have stored, so that one found below was
    // written by this case.
    PROFSTR::PROFILESTRDEL(ini, "tessel", "");
    Box box;
    box.result = c.answer;
    kesh::ScopedApi use(box);
    IDECORE::UPDATEINHERITPATHS("Add", "C:\\prog\\main.cls", c.class_file, c.ask);
    // A folder the list cannot hold brings up a box even when ask is false, so asked is not the
    // same as ask.
    EXPECT_EQ(box.shown, c.asked ? 1 : 0) << c.what;
    EXPECT_EQ(IDECORE::GETINHERITEDPATHS(), c.after) << c.what;
    // The command line must be written exactly when the list changed. The string_view makes this a
    // comparison of texts and not of pointers.
    bool added = std::string_view(c.stored) != c.after;
    EXPECT_EQ(PROFSTR::PROFILESTRGET(ini, "tessel", "CLS").empty(), !added) << c.what;
  }
  // Refusals are told to the user in a box and leave no error pending.
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
