// COPYUTIL's list routines: files placed on volumes, the zip listing check, sorting lines, and
// copying and deleting the files of a list.
#include "build/copyutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/system.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// Checks the list routines directly, without boxes or a packager run. The fixture initialises the
// unit and gives a temporary folder, in which tests make real files because placing, copying and
// deleting look at the disk. Lists are text with a name on each line, and a tab may start further
// text that is not part of the name. The tests of the zip listing, sorting and small texts pass in
// plain strings and need no fixture.
class CopyUtil : public ::testing::Test {
 protected:
  void SetUp() override {
    COPYUTIL::COPYUTIL_UNITINIT();
  }
  // A file of `size` bytes (sparse: nothing is written); its full name.
  std::string sized(const std::string& name, uintmax_t size) {
    const std::string path = dir.write(name, "");
    std::filesystem::resize_file(path, size);
    return path;
  }
  testing_support::TempFolder dir;
};

// ---- Files on volumes ----------------------------------------------------------------------

TEST_F(CopyUtil, FilesArePlacedInListOrderNextFit) {
  // A file takes whole units: 1000000 bytes in units of 512 are 1954 units, or 1000448 bytes. In
  // the first case the second file (600064) no longer fits beside that, so volume 2 begins. The
  // third (400384) would still fit on volume 1, since 1400832 is below 1440000, but it goes on
  // volume 2 because earlier volumes are not looked at again.
  struct Case {
    const char* what;
    std::vector<uintmax_t> sizes;
    // The rounded size is what must fit. 1440000 bytes need 2813 units, or 1440256 bytes, so a
    // file as large as the capacity is refused and the whole list comes back empty, while 2812
    // units (1439744) fit.
    int32_t capacity, unit;
    std::vector<int32_t> disks;       // empty: the list is empty
    std::vector<int32_t> allocsizes;  // when given
  } cases[] = {
      {"next fit never goes back", {1000000, 600000, 400000}, 1440000, 512, {1, 2, 2}, {1000448, 600064, 400384}},
      {"one unit too many for a disk", {1440000}, 1440000, 512, {}, {}},
      {"2,812 units fit alone", {1439744, 1}, 1440000, 512, {1, 2}, {1439744, 512}},
      {"a zero-byte file stays on the current volume", {1439744, 0, 10}, 1440000, 512, {1, 1, 2}, {1439744, 0, 512}},
      {"a unit of one byte", {5, 5, 1}, 10, 1, {1, 1, 2}, {5, 5, 1}},
      {"an exact fill", {512, 512}, 1024, 512, {1, 1}, {}},
  };
  for (const Case& c : cases) {
    std::string list;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) list += sized("f" + std::to_string(i) + ".bin", c.sizes[i]) + "\n";
    COPYUTIL::SegmentedFileList files;
    COPYUTIL::GETSEGMENTEDFILELIST(list, c.capacity, c.unit, files);
    std::vector<int32_t> disks, allocs;
    for (const COPYUTIL::Tsegmentedfile& f : files) {
      disks.push_back(f.disknumber);
      allocs.push_back(f.allocsize);
    }
    EXPECT_EQ(disks, c.disks) << c.what;
    // Cases without allocation sizes check the volumes alone.
    if (!c.allocsizes.empty()) {
      EXPECT_EQ(allocs, c.allocsizes) << c.what;
    }
  }
}

TEST_F(CopyUtil, LinesOfTheListAndWhatEmptiesIt) {
  const std::string a = sized("app/prog.exe", 12345);
  const std::string b = sized("app/prog.rcx", 10);
  COPYUTIL::SegmentedFileList files;
  // Three line forms in one list: a tab with size text before CR LF, a bare name with LF, and a
  // name without LF, which is ignored and so does not empty the list for being missing.
  COPYUTIL::GETSEGMENTEDFILELIST(a + "\t12345 byte(s)\r\n" + b + "\n" + dir.file("app/unfinished"), 1440000, 512,
                                 files);
  ASSERT_EQ(files.size(), 2u) << "a last line without LF is no line";
  // 12345 bytes take 25 units of 512, which gives the 12800. The size is the file's own and the
  // last number is the volume.
  EXPECT_EQ(files[0], (COPYUTIL::Tsegmentedfile{a, 12345, 12800, 1}));
  EXPECT_EQ(files[1].name, b);

  // Each part of this path is short enough for a file system, but the whole is longer than 255
  // characters.
  const std::string too_long = dir.file(std::string(240, 'n') + "/" + std::string(20, 'n'));
  for (const std::string& bad : {dir.file("app/missing.dll"), too_long}) {
    // The long name is made as a real file, so that its length, not its absence, is what empties
    // the list.
    if (bad == too_long) sized(too_long.substr(dir.dir().size()), 1);
    // The bad name stands between two good ones: one unusable file empties the whole result, so a
    // caller never gets part of a list.
    COPYUTIL::GETSEGMENTEDFILELIST(a + "\n" + bad + "\n" + b + "\n", 1440000, 512, files);
    EXPECT_TRUE(files.empty()) << bad.size();
  }
  COPYUTIL::GETSEGMENTEDFILELIST("", 1440000, 512, files);
  EXPECT_TRUE(files.empty());
}

TEST_F(CopyUtil, NamesOfOneVolumeOrOneExtension) {
  // These entries need no files on disk, since both routines work on the names and volume numbers
  // alone. An extension matches in either case, so ".exe" also finds setup.EXE.
  const COPYUTIL::SegmentedFileList files = {
      {"C:\\app\\prog.exe", 1, 512, 1}, {"C:\\app\\help.HLP", 1, 512, 2}, {"C:\\app\\setup.EXE", 1, 512, 2}};
  EXPECT_EQ(COPYUTIL::GETDISKFILELIST(files, 2, true), "C:\\app\\help.HLP\nC:\\app\\setup.EXE\n");
  EXPECT_EQ(COPYUTIL::GETDISKFILELIST(files, 2, false), "help.HLP\nsetup.EXE\n");
  EXPECT_EQ(COPYUTIL::GETDISKFILELIST(files, 3, false), "");
  EXPECT_EQ(COPYUTIL::GETEXTNFILELIST(files, ".exe"), "C:\\app\\prog.exe\nC:\\app\\setup.EXE\n");
  EXPECT_EQ(COPYUTIL::GETEXTNFILELIST(files, ".ico"), "");
}

// ---- The zip listing -----------------------------------------------------------------------

TEST(ZipListing, AFileIsFoundByNameAndSize) {
  // The lines differ in blanks, tabs and line ends. "what" in the size column counts as 0, and the
  // last line ends after the date, so the date must not be taken for a file name.
  const std::string listing =
      "-rw-a--     2.0 fat    12345 b- defX 10-Mar-01 12:00 prog.exe\n"
      "-rw-r--r--\t3.0\tunx\t77\ttx\tstor\t24-Jan-01\t09:30\tread me.txt\r\n"
      "-rw-r--r--  3.0 unx    what tx stor 24-Jan-01 09:30 odd.bin\n"
      "-rw-r--r--  3.0 unx       5 tx stor 24-Jan-01\n";
  // A name matches in either case but must be complete: "read" does not match "read me.txt". The
  // size must agree exactly, and an empty name is never found.
  struct Case {
    std::string name;
    int32_t size;
    bool found;
  } cases[] = {
      {"PROG.EXE", 12345, true},   {"prog.exe", 12346, false}, {"prog.exe", 12344, false},
      {"read me.txt", 77, true},   {"read", 77, false},        {"odd.bin", 0, true},
      {"", 0, false},              {"prog.exe", -1, false},    {"24-Jan-01", 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(COPYUTIL::ISNAMEINLIST(listing, c.name, c.size), c.found) << c.name << " " << c.size;
}

// ---- Sorting lines -------------------------------------------------------------------------

TEST(SortLines, OrderCaseAndPrefixes) {
  // Unique compares just the first prefix characters, while the order uses more. With prefix 2,
  // abX and ABy count as the same and abX stays because it sorts first. With prefix 0 all lines
  // are the same, so "b, a, c" leaves "a". The order letter "A" sorts upwards, "a" and "D"
  // downwards.
  struct Case {
    const char* what;
    bool ignore_case, unique;
    int32_t prefix;
    std::string order, text, sorted;
  } cases[] = {
      {"prefix 2 joins abX and ABy", true, true, 2, "A", "ABy\nb\nabX\n", "abX\nb\n"},
      {"prefix 3 keeps all", true, true, 3, "A", "ABy\nb\nabX\n", "abX\nABy\nb\n"},
      {"exact case: capitals first", false, false, 0, "A", "b\nB\na\n", "B\na\nb\n"},
      {"\"a\" sorts descending", false, false, 0, "a", "a\nc\nb\n", "c\nb\na\n"},
      {"descending ignoring case", true, false, 0, "D", "B\nc\na\n", "c\nB\na\n"},
      {"a prefix below 1 keeps the first line", false, true, 0, "A", "b\na\nc\n", "a\n"},
      {"repeats stay without unique", false, false, 0, "A", "x\nx\n", "x\nx\n"},
      {"no LF: unchanged", true, false, 0, "A", "b", "b"},
      {"a last line without LF is dropped", true, false, 0, "A", "b\na", "b\n"},
      {"CR LF lines", false, false, 0, "A", "b\r\na\r\n", "a\nb\n"},
      {"empty lines go", false, false, 0, "A", "b\n\na\n", "a\nb\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    COPYUTIL::STRSORT(c.ignore_case, c.unique, c.prefix, c.order, text);
    EXPECT_EQ(text, c.sorted) << c.what;
  }
  // A line of 1500 characters is cut to 1024 and still gets its LF.
  std::string long_line = std::string(1500, 'z') + "\n";
  COPYUTIL::STRSORT(false, false, 0, "A", long_line);
  EXPECT_EQ(long_line, std::string(1024, 'z') + "\n");
}

// ---- Copying and deleting ------------------------------------------------------------------

TEST_F(CopyUtil, CopiesNeverOverwriteAndSkipWhatIsMissing) {
  const std::string a = dir.write("src/a.exe", "new a");
  const std::string b = dir.write("src/b.dll", "new b");
  const std::string c = dir.write("src/c.txt", "new c");
  dir.write("out/b.dll", "old");
  // The missing file and the one already present stand in the middle, so c.txt arrives only if
  // neither of them stops the run.
  COPYUTIL::FILECOPYLIST(a + "\t5 byte(s)\n" + dir.file("src/gone.hlp") + "\n" + b + "\n" + c + "\n", dir.file("out/"));
  EXPECT_EQ(dir.read(dir.file("out/a.exe")), "new a");
  EXPECT_EQ(dir.read(dir.file("out/b.dll")), "old") << "an existing file is left as it was";
  EXPECT_EQ(dir.read(dir.file("out/c.txt")), "new c");
  EXPECT_FALSE(dir.exists(dir.file("out/gone.hlp")));

  // Relative names between two folders.
  dir.write("src/sub/d.txt", "d");
  dir.make_folder("out2/sub");
  // The same relative name is added to both folders, so sub/d.txt keeps its place below the new
  // folder.
  COPYUTIL::FILECOPYLIST("a.exe\nsub/d.txt\n", dir.file("src/"), dir.file("out2/"));
  EXPECT_EQ(dir.read(dir.file("out2/a.exe")), "new a");
  EXPECT_EQ(dir.read(dir.file("out2/sub/d.txt")), "d");

  // A destination or source folder that does not exist: nothing is done.
  COPYUTIL::FILECOPYLIST(a + "\n", dir.file("nowhere/"));
  COPYUTIL::FILECOPYLIST("a.exe\n", dir.file("nowhere/"), dir.file("out3/"));
  EXPECT_FALSE(dir.exists(dir.file("nowhere")));

  // Nor is a source name: the file its first 255 characters name is not copied in its place.
  const std::string first255 = dir.write(std::string(255 - dir.dir().size(), 's'), "not this one");
  COPYUTIL::FILECOPYLIST(first255 + "tail\n", dir.make_folder("out4") + "/");
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("out4")));
  // Files that were passed over must not leave a runtime error waiting for the caller.
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(CopyUtil, DeletionTakesNamesLiterally) {
  // The star is part of a real file name. Taken as a pattern, it would also match ab.bak.
  const std::string star = dir.write("a*.bak", "literal");
  const std::string other = dir.write("ab.bak", "keep");
  const std::string plain = dir.write("x.bak", "go");
  COPYUTIL::FILEDELETELIST(star + "\r\n" + plain + "\n" + dir.file("missing.bak") + "\n");
  EXPECT_FALSE(dir.exists(star));
  EXPECT_FALSE(dir.exists(plain));
  EXPECT_TRUE(dir.exists(other)) << "a pattern deletes nothing else";

  // A name longer than 255 characters is not cut to the name of the file it begins with.
  const std::string first255 = dir.write(std::string(255 - dir.dir().size(), 'k'), "keep");
  // The check below proves something only if a cut at 255 characters would hit this file exactly.
  ASSERT_EQ(first255.size(), 255u);
  COPYUTIL::FILEDELETELIST(first255 + std::string(40, 'k') + "\n");
  EXPECT_TRUE(dir.exists(first255));
  EXPECT_EQ(rt::pending(), 0);
}

TEST(CopyUtilTexts, PluralAndCommandProcessor) {
  // Only 1 is singular; zero and negative counts take the "s".
  for (auto [count, plural] : {std::pair{1, ""}, {0, "s"}, {2, "s"}, {-1, "s"}})
    EXPECT_EQ(COPYUTIL::STRPLURAL(count), plural) << count;
  {
    // The inner block ends this setting before the next one begins, so the two do not overlap.
    test::ScopedEnv comspec("COMSPEC", "C:\\WINDOWS\\system32\\cmd.exe");
    EXPECT_EQ(COPYUTIL::GETCOMMANDPROCESSOR(), "C:\\WINDOWS\\system32\\cmd.exe");
  }
  test::ScopedEnv none("COMSPEC", nullptr);
  EXPECT_EQ(COPYUTIL::GETCOMMANDPROCESSOR(), "");
}

}  // namespace
