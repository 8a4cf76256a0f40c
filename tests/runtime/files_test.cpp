/*
 * Exercises the file and folder routines of rt against real temporary folders: listing, naming,
 * copying, deleting, attributes, free space and shortcuts. Names come in slash, backslash and
 * drive-letter forms, and the tests pin down which form comes back. Several routines that take a
 * Value are also given one of the wrong kind, which must raise 756. Errors stay pending until
 * cleared and the first one wins, so tests clear between expected failures. Disk space is tested
 * first against a fake that stands in for the library, then against the system itself.
 */
#include "runtime/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>

#include "kesh/recorder.h"
#include "os/files.h"
#include "os/system_info.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Value;
using testing_support::backslashed;
using testing_support::TempFolder;

Value str(std::string_view s) { return Value::string(s); }

// A final line feed adds no empty entry, and an empty text gives an empty vector, so sizes equal
// the number of names listed.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Listings without a sort flag come in whatever order the folder yields, so they are compared
// sorted. The sort is by bytes: A.cls comes before b.cls.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}


// The folder x.cls matches *.cls like a file, so the tests can see when folders are included, and
// d.cls inside it shows whether a listing went deeper.
class FileList : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.write("A.cls", "a");
    tmp.write("b.cls", "b");
    tmp.write("c.txt", "c");
    tmp.make_folder("x.cls");
    tmp.write("x.cls/d.cls", "d");
  }
  TempFolder tmp;
};

TEST_F(FileList, MatchingFilesThenFolders) {
  std::string all = rt::FILELIST(tmp / "*.cls");
  EXPECT_EQ(all.back(), '\n');
  EXPECT_EQ(sorted(lines(all)), (std::vector<std::string>{"A.cls", "b.cls"}));

  std::vector<std::string> with_folders = lines(rt::FILELIST_FLAGS(tmp / "*.cls", rt::FILELIST_FOLDERS));
  ASSERT_EQ(with_folders.size(), 3u);
  EXPECT_EQ(with_folders[0], "x.cls");
  EXPECT_EQ(lines(rt::FILELIST_FLAGS(tmp / "*.cls", rt::FILELIST_FOLDERS | rt::FILELIST_BRACKETS))[0], "<x.cls>");
  for (const std::string& n : lines(rt::FILELIST_FLAGS(tmp / "*.cls", rt::FILELIST_FOLDERS | rt::FILELIST_FULLPATH)))
    EXPECT_EQ(n.rfind(tmp.dir(), 0), 0u) << n;

  EXPECT_EQ(rt::FILELIST(tmp / "*.none"), "");  // not a single line feed
  EXPECT_EQ(rt::FILELIST(tmp / "nofolder/*"), "");
  EXPECT_EQ(rt::FILELIST(""), "");
  // A pattern folds case; a name without wildcards matches only itself.
  EXPECT_EQ(sorted(lines(rt::FILELIST(tmp / "*.CLS"))), (std::vector<std::string>{"A.cls", "b.cls"}));
  EXPECT_EQ(rt::FILELIST(tmp / "a.cls"), "");
  EXPECT_EQ(rt::FILELIST(tmp / "A.cls"), "A.cls\n");
  // x.cls fits this pattern too, but folders need FILELIST_FOLDERS to show.
  EXPECT_EQ(sorted(lines(rt::FILELIST(tmp / "?.*"))), (std::vector<std::string>{"A.cls", "b.cls", "c.txt"}));
}

TEST_F(FileList, RelativePatternsAndDriveForms) {
  std::filesystem::current_path(tmp.dir());
  EXPECT_EQ(sorted(lines(rt::FILELIST("*.cls"))), (std::vector<std::string>{"A.cls", "b.cls"}));
  EXPECT_EQ(lines(rt::FILELIST("x.cls/../x.cls/*.cls")), (std::vector<std::string>{"d.cls"}));
  // Full names come back in the caller's own form: the drive letter and backslashes of the pattern
  // are kept, although the files were found in the slash-form folder.
  std::string drive_form = "C:" + backslashed(tmp.dir());
  EXPECT_EQ(sorted(lines(rt::FILELIST_FLAGS(drive_form + "*.cls", rt::FILELIST_FULLPATH))),
            (std::vector<std::string>{drive_form + "A.cls", drive_form + "b.cls"}));
}

TEST_F(FileList, RecursionAndTheParentEntry) {
  std::vector<std::string> deep = lines(rt::FILELIST_FLAGS(tmp / "*.cls", rt::FILELIST_RECURSE | rt::FILELIST_FULLPATH));
  ASSERT_EQ(deep.size(), 3u);
  EXPECT_EQ(deep[2], tmp / "x.cls/d.cls");  // subfolders come after the folder's own files

  tmp.make_folder("x.cls/deeper");
  std::vector<std::string> folders = lines(rt::FILELIST_FLAGS(tmp / "x.cls/*", rt::FILELIST_FOLDERS | rt::FILELIST_RECURSE));
  EXPECT_EQ(std::count(folders.begin(), folders.end(), ".."), 1);  // the top folder only
  EXPECT_EQ(std::count(folders.begin(), folders.end(), "."), 0);
  EXPECT_EQ(std::count(folders.begin(), folders.end(), "deeper"), 1);
}

// Links to folders in the tree: two to "." and one to a folder outside. The recursive listing
// ends, lists each file once and never names a file outside; deleting every listed name (as
// "delete all backups" does) leaves the outside folder whole.
TEST_F(FileList, RecursionStaysInTheTreeWhateverLinksItHolds) {
  TempFolder outside;
  outside.write("keep.bak", "k");
  tmp.write("a.bak", "a");
  tmp.write("x.cls/b.bak", "b");
  // here, up and top all lead back to the top folder, which would make a search that follows links
  // run in circles; away leads out of the tree.
  ASSERT_EQ(::symlink(".", (tmp / "here").c_str()), 0);
  ASSERT_EQ(::symlink("..", (tmp / "x.cls/up").c_str()), 0);
  ASSERT_EQ(::symlink(tmp.dir().c_str(), (tmp / "x.cls/top").c_str()), 0);
  ASSERT_EQ(::symlink(outside.dir().c_str(), (tmp / "away").c_str()), 0);
  const int32_t flags = rt::FILELIST_NORMAL | rt::FILELIST_FULLPATH | rt::FILELIST_RECURSE;
  std::vector<std::string> found = sorted(lines(rt::FILELIST_FLAGS(tmp / "*.bak", flags)));
  EXPECT_EQ(found, (std::vector<std::string>{tmp / "a.bak", tmp / "x.cls/b.bak"}));
  // Had the listing followed away, keep.bak would be deleted by this loop; its size of 1 byte
  // below shows it is still there.
  for (const std::string& name : found) rt::DELETEFILE(name);
  EXPECT_EQ(rt::FILESIZE(outside / "keep.bak"), 1);
  EXPECT_EQ(lines(rt::FILELIST_FLAGS(tmp / "*.bak", flags)).size(), 0u);
  // The links themselves are still listed as folders where folders are asked for.
  std::vector<std::string> folders = lines(rt::FILELIST_FLAGS(tmp / "*", rt::FILELIST_FOLDERS));
  EXPECT_EQ(std::count(folders.begin(), folders.end(), "away"), 1);
}

// Read-only and hidden files are left out by default, and each flag adds its own kind to the
// normal files. Hidden here means a name that begins with a dot.
TEST_F(FileList, AttributesDecideWhichFilesShow) {
  std::string ro = tmp.write("ro.cls", "r");
  ::chmod(ro.c_str(), 0444);
  tmp.write(".hidden.cls", "h");
  EXPECT_EQ(sorted(lines(rt::FILELIST(tmp / "*.cls"))), (std::vector<std::string>{"A.cls", "b.cls"}));
  EXPECT_EQ(sorted(lines(rt::FILELIST_FLAGS(tmp / "*.cls", rt::FILELIST_READONLY))),
            (std::vector<std::string>{"A.cls", "b.cls", "ro.cls"}));
  EXPECT_EQ(sorted(lines(rt::FILELIST_FLAGS(tmp / "*.cls", rt::FILELIST_HIDDEN))),
            (std::vector<std::string>{".hidden.cls", "A.cls", "b.cls"}));
}

// Sorting ignores case: by bytes B.txt would come before a.txt. With both flags set, SORTUP wins.
TEST_F(FileList, Sorting) {
  TempFolder s;
  for (const char* n : {"c.txt", "a.txt", "B.txt"}) s.write(n, "");
  EXPECT_EQ(rt::FILELIST_FLAGS(s / "*.txt", rt::FILELIST_SORTUP), "a.txt\nB.txt\nc.txt\n");
  EXPECT_EQ(rt::FILELIST_FLAGS(s / "*.txt", rt::FILELIST_SORTUP | rt::FILELIST_SORTDOWN), "a.txt\nB.txt\nc.txt\n");
  EXPECT_EQ(rt::FILELIST_FLAGS(s / "*.txt", rt::FILELIST_SORTDOWN), "c.txt\nB.txt\na.txt\n");
}

TEST_F(FileList, NothingIsSearchedWhileAnErrorIsPending) {
  // A caller that lists files with an error pending gets the same empty text as for no match.
  rt::raise(702);
  EXPECT_EQ(rt::FILELIST(tmp / "*.cls"), "");
}

TEST(FileListLimit, NineThousandMatchesGiveExactly8000) {
  TempFolder tmp;
  for (int i = 0; i < 9000; ++i) tmp.write("f" + std::to_string(i) + ".dat", "");
  EXPECT_EQ(lines(rt::FILELIST(tmp / "*.dat")).size(), 8000u);
  EXPECT_EQ(lines(rt::FILELIST_FLAGS(tmp / "*.dat", rt::FILELIST_SORTUP)).size(), 8000u);
}

TEST(Names, DriveAndSlashFormsAlike) {
  struct Case {
    const char* name;
    const char* changed;  // CHANGEEXTENSION(name, "txt")
    // In these rows a rooted name begins with a drive and backslash or with a forward slash, and
    // ends in a file name: \w\a.cls, C:a.cls and /w/ do not count. A plain name has no folder or
    // drive part and something before its dot, so .profile is not plain. A dot in a folder name is
    // no extension: dir.x\file gains .txt and keeps its folder.
    bool rooted, plain;
    const char* program_name;
    const char* program_folder;
  } cases[] = {
      {"C:\\w\\a.cls", "C:\\w\\a.txt", true, false, "a", "C:\\w\\"},
      {"/w/a.cls", "/w/a.txt", true, false, "a", "/w/"},
      {"\\w\\a.cls", "\\w\\a.txt", false, false, "a", "\\w\\"},
      {"C:a.cls", "C:a.txt", false, false, "C:a", ""},
      {"C:\\x\\my.prog.exe", "C:\\x\\my.prog.txt", true, false, "my.prog", "C:\\x\\"},
      {"/x/my.prog.exe", "/x/my.prog.txt", true, false, "my.prog", "/x/"},
      {"dir.x\\file", "dir.x\\file.txt", false, false, "file", "dir.x\\"},
      {"dir.x/file", "dir.x/file.txt", false, false, "file", "dir.x/"},
      {"a.cls", "a.txt", false, true, "a", ""},
      {"a.", "a.txt", false, true, "a", ""},
      {".profile", ".txt", false, false, "", ""},
      {"C:\\w\\", "C:\\w\\.txt", false, false, "", "C:\\w\\"},
      {"/w/", "/w/.txt", false, false, "", "/w/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::CHANGEEXTENSION(c.name, "txt"), c.changed) << c.name;
    EXPECT_EQ(rt::CHANGEEXTENSION(c.name, ".txt"), c.changed) << c.name;
    EXPECT_EQ(rt::ISROOTEDFILENAME(c.name), c.rooted) << c.name;
    EXPECT_EQ(rt::ISPLAINFILENAME(c.name), c.plain) << c.name;
    EXPECT_EQ(rt::PROGRAMNAME(c.name), c.program_name) << c.name;
    EXPECT_EQ(rt::PROGRAMFOLDER(c.name), c.program_folder) << c.name;
  }
  // An empty extension removes the old one with its dot; a dot in a folder name, as in C:\w.d\a,
  // is left alone.
  EXPECT_EQ(rt::CHANGEEXTENSION("a.txt", ""), "a");
  EXPECT_EQ(rt::CHANGEEXTENSION("name", ""), "name");
  EXPECT_EQ(rt::CHANGEEXTENSION("C:\\w.d\\a", ""), "C:\\w.d\\a");
}

TEST(Names, CombinePath) {
  // For a relative name the folder must be rooted and end in a slash, and the name must not end in
  // one; otherwise the result is empty. A name that is rooted itself wins over the folder, while
  // \s\a.cls takes just the drive, D:, from it. C:a.cls gives an empty result: such a name depends
  // on that drive's current folder.
  struct Case {
    const char* name;
    const char* folder;
    const char* result;
  } cases[] = {
      {"a.cls", "C:\\w", ""},
      {"a.cls", "C:\\w\\", "C:\\w\\a.cls"},
      {"sub\\a.cls", "C:\\w\\", "C:\\w\\sub\\a.cls"},
      {"\\s\\a.cls", "D:\\w\\", "D:\\s\\a.cls"},
      {"C:\\x\\a.cls", "D:\\w\\", "C:\\x\\a.cls"},
      {"C:a.cls", "D:\\w\\", ""},
      {"a\\", "C:\\w\\", ""},
      {"a.cls", "\\w\\", ""},
      {"a.cls", "/w", ""},
      {"a.cls", "/w/", "/w/a.cls"},
      {"sub/a.cls", "/w/", "/w/sub/a.cls"},
      {"/s/a.cls", "/w/", "/s/a.cls"},
      {"C:\\x\\a.cls", "/w/", "C:\\x\\a.cls"},
      {"/s/a.cls", "D:\\w\\", "/s/a.cls"},
      {"a/", "/w/", ""},
      {"a.cls", "w/", ""},
      {"a.cls", "/w/b.x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::COMBINEPATH(c.name, c.folder), c.result) << c.name << " + " << c.folder;
}

TEST(Names, ValueFormsCheckKindsAndDeliver) {
  Value out = Value::string({}, 5);
  rt::CHANGEEXTENSION(str("abc.txt"), str("cls"), out);
  EXPECT_EQ(out.as_str().str(), "abc.c");
  EXPECT_EQ(rt::pending(), 615);
  rt::clear();
  Value wide = Value::string();
  rt::COMBINEPATH(str("a.cls"), str("/w/"), wide);
  EXPECT_EQ(wide.as_str().str(), "/w/a.cls");
  Value number = Value::integer(1);
  rt::COMBINEPATH(str("a.cls"), str("/w/"), number);
  EXPECT_EQ(rt::pending(), 756);
}

TEST(Program, OwnNameAndFolder) {
  EXPECT_EQ(rt::PROGRAMNAME(), "test_runtime");
  std::string folder = rt::PROGRAMFOLDER();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "test_runtime"));
}

TEST(Folders, CurrentCreateRemove) {
  TempFolder tmp;
  rt::SETCURRENTFOLDER(tmp.dir());
  EXPECT_EQ(rt::CURRENTFOLDER(), tmp.dir());
  rt::CREATEFOLDER("sub/");
  rt::CREATEFOLDER("a\\b\\");  // the parent is missing: nothing
  EXPECT_TRUE(rt::DIRNORMALIZE(tmp / "sub"));
  EXPECT_FALSE(rt::DIRNORMALIZE(tmp / "a"));
  rt::SETCURRENTFOLDER("sub\\");
  EXPECT_EQ(rt::CURRENTFOLDER(), tmp / "sub/");
  // The drive letter is dropped and backslashes become slashes before the folder is set.
  rt::SETCURRENTFOLDER("C:" + backslashed(tmp.dir()));
  EXPECT_EQ(rt::CURRENTFOLDER(), tmp.dir());
  rt::SETCURRENTFOLDER("");
  EXPECT_EQ(rt::CURRENTFOLDER(), "/");
  rt::SETCURRENTFOLDER("C:\\");
  EXPECT_EQ(rt::CURRENTFOLDER(), "/");

  tmp.write("sub/f", "x");
  rt::REMOVEFOLDER(tmp / "sub/");  // not empty: stays
  EXPECT_TRUE(rt::DIRNORMALIZE(tmp / "sub"));
  std::filesystem::remove(tmp / "sub/f");
  rt::REMOVEFOLDER(tmp / "sub/");
  EXPECT_FALSE(rt::DIRNORMALIZE(tmp / "sub"));
  // An empty name is passed over, and none of the failed attempts above raised an error, so a
  // caller has to check the folder itself.
  rt::REMOVEFOLDER("");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(Files, CopyFileRaisesTheLayersError) {
  TempFolder tmp;
  std::string src = tmp.write("src", "data");
  rt::COPYFILE(str(src), str(tmp / "dst"));
  EXPECT_EQ(TempFolder::read(tmp / "dst"), "data");
  EXPECT_EQ(rt::pending(), 0);
  // A target that cannot be written raises 652 and a source that cannot be read 651; a folder
  // counts as such a source.
  rt::COPYFILE(str(src), str(tmp / "nofolder/dst"));
  EXPECT_EQ(rt::pending(), 652);
  rt::clear();
  rt::COPYFILE(str(src), Value::integer(3));
  EXPECT_EQ(rt::pending(), 756);
  rt::clear();
  rt::COPYFILE(str(tmp / "missing"), str(tmp / "dst2"));
  EXPECT_EQ(rt::pending(), 651);
  EXPECT_FALSE(TempFolder::exists(tmp / "dst2"));
  rt::clear();
  rt::COPYFILE(str(tmp.path()), str(tmp / "dst2"));
  EXPECT_EQ(rt::pending(), 651);
}

TEST(Files, RenameNeverReplaces) {
  TempFolder tmp;
  std::string a = tmp.write("a", "A");
  std::string b = tmp.write("b", "B");
  // POSIX rename would replace b without a word, so RENAMEFILE itself has to keep an existing
  // target whole. It does so without raising an error, so a caller must check whether the file has
  // moved.
  rt::RENAMEFILE(str(a), str(b));
  EXPECT_EQ(TempFolder::read(a), "A");
  EXPECT_EQ(TempFolder::read(b), "B");
  rt::RENAMEFILE(str(a), str(tmp / "c"));
  EXPECT_FALSE(TempFolder::exists(a));
  EXPECT_EQ(TempFolder::read(tmp / "c"), "A");
  tmp.make_folder("dir");
  rt::RENAMEFILE(str(tmp / "dir"), str(tmp / "dir2"));  // a folder is not renamed
  EXPECT_TRUE(rt::DIRNORMALIZE(tmp / "dir"));
  rt::RENAMEFILE(str(tmp / "c"), str(tmp / "dir"));  // nor is a folder replaced
  EXPECT_EQ(TempFolder::read(tmp / "c"), "A");
  EXPECT_EQ(rt::pending(), 0);
  // Among the refused renames here an empty target alone raises an error, 657.
  rt::RENAMEFILE(str(tmp / "c"), str(""));
  EXPECT_EQ(rt::pending(), 657);
}

TEST(Files, DeleteFileDeletesOneLiteralName) {
  TempFolder tmp;
  // The file's name really contains a star. Deleting it must not treat the name as a pattern, or
  // ab.txt would go as well.
  tmp.write("a*.txt", "star");
  tmp.write("ab.txt", "keep");
  rt::DELETEFILE(str(tmp / "a*.txt"));
  EXPECT_FALSE(TempFolder::exists(tmp / "a*.txt"));
  EXPECT_TRUE(TempFolder::exists(tmp / "ab.txt"));
  rt::DELETEFILE(str(tmp / "a?.txt"));  // names nothing that exists: nothing
  EXPECT_TRUE(TempFolder::exists(tmp / "ab.txt"));

  std::string ro = tmp.write("ro.txt", "r");
  ::chmod(ro.c_str(), 0444);
  tmp.make_folder("dir.txt");
  // POSIX lets a file be unlinked whatever its own mode, because the folder's permissions decide;
  // that ro.txt stays is the routine's own rule.
  rt::DELETEFILE(ro);
  rt::DELETEFILE(tmp / "dir.txt");
  EXPECT_TRUE(TempFolder::exists(ro));
  EXPECT_TRUE(rt::DIRNORMALIZE(tmp / "dir.txt"));
  std::filesystem::current_path(tmp.dir());
  rt::DELETEFILE("ab.txt");
  EXPECT_FALSE(TempFolder::exists(tmp / "ab.txt"));
}

// DELETEFILES matches without regard to case and takes hidden files too, which FILELIST leaves out
// by default. Read-only files and folders stay, so ro.tmp and x.tmp remain.
TEST(Files, DeleteFilesByPattern) {
  TempFolder tmp;
  for (const char* n : {"a.tmp", "B.TMP", ".h.tmp", "keep.txt"}) tmp.write(n, "");
  std::string ro = tmp.write("ro.tmp", "");
  ::chmod(ro.c_str(), 0444);
  tmp.make_folder("x.tmp");
  rt::DELETEFILES(tmp / "*.tmp");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(tmp.dir())) left.push_back(e.path().filename().string());
  EXPECT_EQ(sorted(left), (std::vector<std::string>{"keep.txt", "ro.tmp", "x.tmp"}));
  rt::DELETEFILES("");
  std::filesystem::current_path(tmp.dir());
  rt::DELETEFILES("*.TXT");
  EXPECT_FALSE(TempFolder::exists(tmp / "keep.txt"));
}

TEST(Files, AppendDateAndReadOnly) {
  TempFolder tmp;
  std::string name = tmp / "log.txt";
  rt::FILEAPPEND(str(name), str("one "));
  rt::FILEAPPEND(str(name), str("two"));
  EXPECT_EQ(TempFolder::read(name), "one two");
  // The 24 characters are 19 of date and time and the five of .0000; a folder and an empty name
  // give an empty text.
  EXPECT_EQ(rt::FILEDATETEXT(str(name)).size(), 24u);
  EXPECT_EQ(rt::FILEDATETEXT(str(name)).substr(19), ".0000");
  EXPECT_EQ(rt::FILEDATETEXT(str(tmp.dir())), "");
  EXPECT_EQ(rt::FILEDATETEXT(str("")), "");
  EXPECT_FALSE(rt::FILEISREADONLY(name));
  ::chmod(name.c_str(), 0444);
  EXPECT_TRUE(rt::FILEISREADONLY(name));
  EXPECT_FALSE(rt::FILEISREADONLY(tmp / "missing"));
  EXPECT_EQ(rt::pending(), 0);
  rt::FILEAPPEND(Value::integer(1), str("x"));
  EXPECT_EQ(rt::pending(), 756);
}

TEST(Names, ShortPathName) {
  TempFolder tmp;
  tmp.make_folder("sub");
  tmp.write("sub/f.txt", "");
  // A name that exists comes back exactly as given, in slash or drive form; one that does not
  // gives an empty text.
  EXPECT_EQ(rt::SHORTPATHNAME(tmp / "sub/f.txt"), tmp / "sub/f.txt");
  std::string drive_form = "C:" + backslashed(tmp / "sub/f.txt");
  EXPECT_EQ(rt::SHORTPATHNAME(drive_form), drive_form);
  EXPECT_EQ(rt::SHORTPATHNAME(tmp / "sub/"), tmp / "sub/");
  EXPECT_EQ(rt::SHORTPATHNAME(tmp / "sub/missing.txt"), "");
  EXPECT_EQ(rt::SHORTPATHNAME(tmp / "nofolder/f.txt"), "");
}

TEST(Attributes, GetAndSet) {
  TempFolder tmp;
  std::string plain = tmp.write("plain", "");
  std::string hidden = tmp.write(".hidden", "");
  // 0x80 stands alone for a file with no attribute, 0x02 marks a hidden file, 0x10 a folder, and
  // -1 a name not found. The text form is empty for three of these, so it does not tell a plain
  // file from a folder or a missing one.
  struct Case {
    std::string name;
    int32_t bits;
    const char* text;
  } cases[] = {{plain, 0x80, ""}, {hidden, 0x02, "H"}, {tmp.dir(), 0x10, ""}, {tmp / "missing", -1, ""}, {"", -1, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(rt::GETFILEATTRIBUTES(str(c.name)), c.bits) << c.name;
    EXPECT_EQ(rt::GETFILEATTRIBUTES_TEXT(str(c.name)), c.text) << c.name;
  }
  rt::SETFILEATTRIBUTES_TEXT(str(plain), str("xr"));
  EXPECT_EQ(rt::GETFILEATTRIBUTES(str(plain)), 0x01);
  rt::SETFILEATTRIBUTES_TEXT(str(hidden), str("rH"));
  EXPECT_EQ(rt::GETFILEATTRIBUTES_TEXT(str(hidden)), "RH");
  // R is the eleventh letter and is ignored. Setting replaces the earlier attributes, so the
  // read-only bit goes. The h among the ten does not hide the file: the attribute read back is
  // still 0x80.
  rt::SETFILEATTRIBUTES_TEXT(str(plain), str("abcdefghijR"));  // only the first 10 letters count
  EXPECT_EQ(rt::GETFILEATTRIBUTES(str(plain)), 0x80);
  rt::SETFILEATTRIBUTES(str(plain), 0x01);
  EXPECT_EQ(rt::GETFILEATTRIBUTES_TEXT(str(plain)), "R");
  rt::SETFILEATTRIBUTES(str(plain), 0);
  EXPECT_EQ(rt::GETFILEATTRIBUTES_TEXT(str(plain)), "");
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::GETFILEATTRIBUTES(Value::integer(1)), -1);
  EXPECT_EQ(rt::pending(), 756);
}

TEST(Volumes, VolumeInfo) {
  TempFolder tmp;
  Value name = str("stale");
  int32_t serial = 7;
  rt::VOLUMEINFO(str(tmp / "missing/"), name, serial);
  EXPECT_EQ(name.as_str().str(), "");
  EXPECT_EQ(serial, 0);
  name = str("stale");
  rt::VOLUMEINFO(str(tmp.dir()), name, serial);
  EXPECT_EQ(name.as_str().str(), "");  // this system keeps no volume names
  EXPECT_EQ(rt::pending(), 0);
  Value number = Value::integer(0);
  rt::VOLUMEINFO(str(tmp.dir()), number, serial);
  EXPECT_EQ(rt::pending(), 756);
}

// Answers DiskSpace with a fixed number and notes the roots asked for.
struct FakeDisk : kesh::Recorder {
  int64_t free = 0;
  std::vector<std::string> roots;
  int32_t DiskSpace(const char* root, int64_t* free_bytes, int64_t* other) override {
    roots.emplace_back(root);
    *free_bytes = free;
    *other = 0;
    return 0;
  }
};

TEST(Volumes, DiskSpace) {
  TempFolder tmp;
  FakeDisk disk;
  kesh::ScopedApi use(disk);
  disk.free = 1234;
  // Results are free bytes times 10000, so 1234 gives 12340000, and a failure is -1 times 10000.
  // C:\Windows has no closing slash and the empty path names nothing, so the library is not asked.
  // It is asked about a missing folder, yet the result is the failure although the fake reports
  // 1234.
  struct Case {
    std::string path;
    int64_t result;
    bool asked;  // whether the library is asked
  } cases[] = {
      {"C:\\Windows", -10000, false},
      {"C:\\", 12340000, true},
      {tmp.dir(), 12340000, true},
      {backslashed(tmp.dir()), 12340000, true},
      {"C:" + backslashed(tmp.dir()), 12340000, true},
      {tmp / "missing/", -10000, true},
      {tmp / "file.x/", -10000, true},
      {"", -10000, false},
  };
  for (const Case& c : cases) {
    disk.roots.clear();
    EXPECT_EQ(rt::DISKSPACE(c.path), c.result) << c.path;
    // The library is asked about the folder itself, on whatever file system holds it.
    EXPECT_EQ(disk.roots, c.asked ? std::vector<std::string>{c.path} : std::vector<std::string>{}) << c.path;
  }
  disk.free = -1;
  EXPECT_EQ(rt::DISKSPACE(tmp.dir()), -10000);
  // Times 10000 this would overflow 64 bits, so the result stops at the largest int64_t.
  disk.free = std::numeric_limits<int64_t>::max() / 100;
  EXPECT_EQ(rt::DISKSPACE(tmp.dir()), std::numeric_limits<int64_t>::max());
}

TEST(Volumes, DiskSpaceOfTheLibrary) {
  TempFolder tmp;
  EXPECT_GT(rt::DISKSPACE(tmp.dir()), 0);
  EXPECT_EQ(rt::DISKSPACE(tmp / "missing/"), -10000);
}

// A folder on a file system of its own (a memory file system) gives that file system's free
// space, not the free space of "/".
TEST(Volumes, DiskSpaceIsThatOfTheFileSystemHoldingTheFolder) {
  const std::string mount = "/dev/shm/";
  std::optional<os::DiskFigures> here = os::disk_space(mount);
  std::optional<os::DiskFigures> root = os::disk_space("/");
  // Without a second device the two free spaces would be the same number and prove nothing.
  if (!here || !root || os::file_info("/dev/shm").device == os::file_info("/").device)
    GTEST_SKIP() << "no second file system to compare with";
  const int64_t free_bytes = rt::DISKSPACE(mount) / 10000;
  // Free space can change between the two readings, so a difference of 1% or 1 MiB, whichever is
  // larger, is allowed.
  const auto near = [](int64_t a, int64_t b) { return std::abs(a - b) <= std::max<int64_t>(b / 100, 1 << 20); };
  EXPECT_TRUE(near(free_bytes, here->free_bytes)) << free_bytes << " " << here->free_bytes;
  if (!near(root->free_bytes, here->free_bytes)) {
    EXPECT_FALSE(near(free_bytes, root->free_bytes));
  }
}

// An empty link name or the number -1 is refused as an invalid argument, and a well-formed call
// reports that it is not implemented; neither raises an error or leaves a file. A value of the
// wrong kind gives SHORTCUT_E_FAIL and raises 756 as well.
TEST(Shortcuts, NothingIsEverCreated) {
  TempFolder tmp;
  std::string link = tmp / "a.lnk";
  EXPECT_EQ(rt::CREATESHORTCUT(str("/bin/true"), str(""), str(""), str(""), 1, str(""), str(""), 0),
            rt::SHORTCUT_E_INVALIDARG);
  EXPECT_EQ(rt::CREATESHORTCUT(str("/bin/true"), str(""), str(link), str(""), -1, str(""), str(""), 0),
            rt::SHORTCUT_E_INVALIDARG);
  EXPECT_EQ(rt::CREATESHORTCUT(str("/bin/true"), str("-x"), str(link), str("d"), 1, str(tmp.dir()), str(""), 0),
            rt::SHORTCUT_E_NOTIMPL);
  EXPECT_LT(rt::SHORTCUT_E_NOTIMPL, 0);  // a failure by the shell's rule: negative
  EXPECT_TRUE(std::filesystem::is_empty(tmp.dir()));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::CREATESHORTCUT(Value::integer(1), str(""), str(link), str(""), 1, str(""), str(""), 0),
            rt::SHORTCUT_E_FAIL);
  EXPECT_EQ(rt::pending(), 756);
}

}  // namespace
