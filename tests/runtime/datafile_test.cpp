/*
 * Runs the file layer on real files in temporary folders and checks both the returned codes and
 * the bytes left on disk. The handle tests open a name into a DATAFILE with a mode letter, move
 * its 1-based position, read or write, close, and then compare the whole file. The later tests
 * cover calls that take names alone, and SaveFile, where a failed replacement must leave the old
 * contents and no extra names in the folder. Codes are returned, and those of a failed write are
 * also kept in the handle; pending() is checked to show that nothing was raised besides.
 */
#include "runtime/datafile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "runtime/errors.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

using test::FileSizeLimit;
using testing_support::backslashed;
using testing_support::TempFolder;

// At the end of the file the result is "", the same as for an empty line, so a test that cares
// must ask FILEEOF as well. The limit bounds what is kept, not what is read.
std::string line_of(rt::DATAFILE& f, int32_t max = rt::UNBOUNDED) {
  rt::Str s(max);
  rt::FILEREADLINE(s, f);
  return s.str();
}

// The names in a folder other than "." and "..".
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // A directory iterator has no fixed order, so the names are sorted to let callers compare with
  // an exact list.
  std::sort(names.begin(), names.end());
  return names;
}

// The code tells which part of the name failed: a folder that does not exist gives 657, a missing
// file in an existing folder 653 for 'R' and 'U'. A drive prefix and backslashes must lead to the
// same file as the plain name.
TEST(FileOpen, ErrorsAndModes) {
  TempFolder tmp;
  tmp.write("data.txt", "0123456789AB");
  tmp.make_folder("sub");
  struct Case {
    std::string name;
    char mode;
    int32_t error;
  } cases[] = {
      {"", 'R', 657},
      {tmp / "nofolder/x.txt", 'R', 657},
      {tmp / "nofolder/x.txt", 'W', 657},
      {tmp / "missing.txt", 'R', 653},
      {tmp / "missing.txt", 'U', 653},
      {tmp / "sub", 'R', 651},  // only the folder part is checked for being a folder
      {tmp / "sub", 'U', 652},
      {tmp / "sub", 'W', 652},
      {tmp / "data.txt", 'R', 0},
      {tmp / "data.txt", 'U', 0},
      {tmp / "data.txt", 'W', 0},
      {"C:" + backslashed(tmp / "data.txt"), 'R', 0},
      {"C:" + backslashed(tmp / "nofolder/x.txt"), 'R', 657},
  };
  for (const Case& c : cases) {
    rt::DATAFILE f;
    EXPECT_EQ(rt::FILEOPEN(c.name, c.mode, f), c.error) << c.name << " " << c.mode;
    // A failed open must leave the handle closed, so the expected code also decides is_open().
    EXPECT_EQ(f.is_open(), c.error == 0) << c.name;
    rt::FILECLOSE(f);
    rt::FILECLOSE(f);  // closing twice does no harm
  }
  rt::DATAFILE f;
  // An unknown mode letter returns 0 but opens nothing. A result of 0 therefore proves an open
  // file only for a known mode; otherwise is_open() has to be asked.
  EXPECT_EQ(rt::FILEOPEN(tmp / "data.txt", 'X', f), 0);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(rt::pending(), 0);  // the layer never raises
}

// Mode 'W' does not empty an existing file. It starts at position 1 over the old bytes, so a
// caller that wants a shorter file must cut it with FILETRUNCATE.
TEST(FileOpen, WriteModeCreatesOrKeepsAndBareNamesUseTheCurrentFolder) {
  TempFolder tmp;
  rt::DATAFILE f;
  ASSERT_EQ(rt::FILEOPEN(tmp / "new.txt", 'W', f), 0);
  rt::FILECLOSE(f);
  EXPECT_EQ(TempFolder::read(tmp / "new.txt"), "");
  EXPECT_TRUE(TempFolder::exists(tmp / "new.txt"));

  tmp.write("old.txt", "keep me");
  ASSERT_EQ(rt::FILEOPEN(tmp / "old.txt", 'W', f), 0);
  char c = 0;
  EXPECT_TRUE(rt::FILEREAD(&c, 1, f));  // position 1
  EXPECT_EQ(c, 'k');
  rt::FILECLOSE(f);
  EXPECT_EQ(TempFolder::read(tmp / "old.txt"), "keep me");

  // The current folder belongs to the whole process, so it is set just before the one open that
  // uses a bare name.
  std::filesystem::current_path(tmp.dir());
  ASSERT_EQ(rt::FILEOPEN("old.txt", 'R', f), 0);
  rt::FILECLOSE(f);
}

TEST(FileOpen, ReadOnlyFilesOpenForReadingOnly) {
  TempFolder tmp;
  std::string name = tmp.write("ro.txt", "abc");
  ::chmod(name.c_str(), 0444);
  rt::DATAFILE f;
  // Two refused opens and then a good one on the same handle: a failure leaves the DATAFILE fit
  // for another attempt.
  EXPECT_EQ(rt::FILEOPEN(name, 'U', f), 652);
  EXPECT_EQ(rt::FILEOPEN(name, 'W', f), 652);
  EXPECT_EQ(rt::FILEOPEN(name, 'R', f), 0);
}

// Readers share a file, while a writer shares it with nobody. The code follows what the caller
// asked for, not who holds the file: a refused read gives 651, a refused write 652.
TEST(FileOpen, SharingModes) {
  TempFolder tmp;
  std::string name = tmp.write("s.txt", "abc");
  rt::DATAFILE reader, other;
  ASSERT_EQ(rt::FILEOPEN(name, 'R', reader), 0);
  EXPECT_EQ(rt::FILEOPEN(name, 'R', other), 0);  // readers share
  // The second reader is closed first, so the refusals below can come only from the handle named
  // reader.
  rt::FILECLOSE(other);
  EXPECT_EQ(rt::FILEOPEN(name, 'U', other), 652);
  EXPECT_EQ(rt::FILEOPEN(name, 'W', other), 652);
  // One reader is enough to make the file count as locked, since the question is whether it could
  // be opened for writing.
  EXPECT_TRUE(rt::FILELOCKEDTEST(name));
  rt::FILECLOSE(reader);
  EXPECT_FALSE(rt::FILELOCKEDTEST(name));

  rt::DATAFILE writer;
  ASSERT_EQ(rt::FILEOPEN(name, 'U', writer), 0);
  EXPECT_EQ(rt::FILEOPEN(name, 'R', other), 651);
  EXPECT_TRUE(rt::FILELOCKEDTEST(name));
}

// A file without write permission counts as locked even when nobody has it open. Missing files and
// folders give false, so false does not prove that there is a file to write to.
TEST(FileLockedTest, ReadOnlyMissingAndFolders) {
  TempFolder tmp;
  std::string name = tmp.write("ro.txt", "abc");
  EXPECT_FALSE(rt::FILELOCKEDTEST(name));
  ::chmod(name.c_str(), 0444);
  EXPECT_TRUE(rt::FILELOCKEDTEST(name));
  EXPECT_FALSE(rt::FILELOCKEDTEST(tmp / "missing"));
  EXPECT_FALSE(rt::FILELOCKEDTEST(tmp.dir()));
}

TEST(FileRead, ShortReadZeroesTheBuffer) {
  TempFolder tmp;
  rt::DATAFILE f;
  ASSERT_EQ(rt::FILEOPEN(tmp.write("d", "0123456789AB"), 'R', f), 0);
  // Position 8 of 12 bytes leaves five, 8 to 12, for a read of ten. The read fails as a whole:
  // even the five bytes that exist are not handed over, and the position ends up at the end.
  rt::FILESEEK(8, f);
  char buf[10];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_FALSE(rt::FILEREAD(buf, 10, f));
  EXPECT_EQ(std::string(buf, 10), std::string(10, '\0'));
  EXPECT_TRUE(rt::FILEEOF(f));
  rt::FILESEEK(3, f);
  EXPECT_TRUE(rt::FILEREAD(buf, 2, f));
  EXPECT_EQ(std::string(buf, 2), "23");
  EXPECT_FALSE(rt::FILEEOF(f));
  // A null buffer is accepted only together with a count of 0.
  EXPECT_TRUE(rt::FILEREAD(nullptr, 0, f));
  EXPECT_FALSE(rt::FILEREAD(nullptr, 5, f));
  rt::DATAFILE closed;
  // A closed handle is not at the end of a file, although reading from it fails. A loop that asks
  // only FILEEOF would not stop on it.
  EXPECT_FALSE(rt::FILEEOF(closed));
  EXPECT_FALSE(rt::FILEREAD(buf, 1, closed));
}

TEST(FileWrite, WritesAtThePositionAndReportsFailures) {
  TempFolder tmp;
  std::string name = tmp.write("w", "abcdef");
  rt::DATAFILE f;
  ASSERT_EQ(rt::FILEOPEN(name, 'U', f), 0);
  // Position 3 is the third byte, so "XY" replaces "cd". Position 7 is one past the six bytes, the
  // place where a write makes the file grow.
  rt::FILESEEK(3, f);
  EXPECT_EQ(rt::FILEWRITE("XY", 2, f), 0);
  rt::FILESEEK(7, f);
  EXPECT_EQ(rt::FILEWRITE("gh", 2, f), 0);
  // Null data or a zero length is a successful write of nothing and leaves write_error at 0.
  EXPECT_EQ(rt::FILEWRITE(nullptr, 2, f), 0);
  EXPECT_EQ(rt::FILEWRITE("z", 0, f), 0);
  EXPECT_EQ(f.write_error, 0);
  rt::FILECLOSE(f);
  EXPECT_EQ(TempFolder::read(name), "abXYefgh");

  ASSERT_EQ(rt::FILEOPEN(name, 'R', f), 0);
  EXPECT_EQ(rt::FILEWRITE("z", 1, f), 652);  // a file open for reading only
  // The failure stays in the handle, so a caller may do several writes and look at write_error
  // afterwards.
  EXPECT_EQ(f.write_error, 652);
}

TEST(FileWrite, AFullDiskIsReported) {
  TempFolder tmp;
  rt::DATAFILE f;
  ASSERT_EQ(rt::FILEOPEN(tmp / "big", 'W', f), 0);
  std::string block(4096, 'b');
  // Two blocks take 8192 of the 10000 bytes. The third is written in part and the fourth finds no
  // room at all; both must give the same code.
  FileSizeLimit limit(10000);
  EXPECT_EQ(rt::FILEWRITE(block.data(), 4096, f), 0);
  EXPECT_EQ(rt::FILEWRITE(block.data(), 4096, f), 0);
  EXPECT_EQ(rt::FILEWRITE(block.data(), 4096, f), 654);  // short: only 1808 bytes fit
  EXPECT_EQ(rt::FILEWRITE(block.data(), 4096, f), 654);
  EXPECT_EQ(f.write_error, 654);
}

TEST(FileTruncate, KeepsTheFirstBytes) {
  TempFolder tmp;
  std::string name = tmp.write("t", "0123456789AB");
  rt::DATAFILE f;
  ASSERT_EQ(rt::FILEOPEN(name, 'R', f), 0);
  // On a handle opened for reading the call has no effect on the file.
  rt::FILETRUNCATE(5, f);  // read only: unchanged
  rt::FILECLOSE(f);
  EXPECT_EQ(TempFolder::read(name), "0123456789AB");

  ASSERT_EQ(rt::FILEOPEN(name, 'W', f), 0);
  // The handle was just opened at position 1, so it is the cut itself that moves the position to
  // 6. Without that move the "!" would overwrite the "0" instead of following the "4".
  rt::FILETRUNCATE(5, f);
  EXPECT_TRUE(rt::FILEEOF(f));  // position 6, the end
  EXPECT_EQ(rt::FILEWRITE("!", 1, f), 0);
  rt::FILECLOSE(f);
  EXPECT_EQ(TempFolder::read(name), "01234!");

  ASSERT_EQ(rt::FILEOPEN(name, 'W', f), 0);
  rt::FILETRUNCATE(0, f);
  rt::FILECLOSE(f);
  EXPECT_EQ(TempFolder::read(name), "");
}

TEST(FileReadLine, LinesEndsAndCounts) {
  TempFolder tmp;
  rt::DATAFILE f;
  ASSERT_EQ(rt::FILEOPEN(tmp.write("l", "ab\r\ncd"), 'R', f), 0);
  EXPECT_EQ(line_of(f), "ab");
  EXPECT_FALSE(rt::FILEEOF(f));
  EXPECT_EQ(line_of(f), "cd");
  EXPECT_TRUE(rt::FILEEOF(f));
  EXPECT_EQ(line_of(f), "");
  // The count is of line ends, not of lines read: "cd" has none, so two reads go with a count of
  // 1.
  EXPECT_EQ(rt::FILELINECOUNT(f), 1);
  EXPECT_TRUE(rt::FILEEOF(f));
  rt::FILECLOSE(f);

  // Lines longer than a read block, an empty line, a lone line feed and a bounded string.
  std::string long_line(600, 'x');
  // The lines end in "\n", "\n", "\r\n" and "\n", which gives the count of 4 below. The first is
  // 600 characters long, so it has to be put together from several blocks.
  ASSERT_EQ(rt::FILEOPEN(tmp.write("m", long_line + "\n\nabcdefghij\r\nlast\n"), 'R', f), 0);
  EXPECT_EQ(line_of(f), long_line);
  EXPECT_EQ(line_of(f), "");
  EXPECT_FALSE(rt::FILEEOF(f));
  EXPECT_EQ(line_of(f, 3), "abc");  // cut without an error, but the whole line is consumed
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(line_of(f), "last");
  // The line feed after "last" ends that line and does not start another empty one, so the end is
  // reached at once.
  EXPECT_TRUE(rt::FILEEOF(f));
  EXPECT_EQ(rt::FILELINECOUNT(f), 4);
}

// Whatever is no file gives -1: a folder, an empty name, a missing file. The last row joins the
// folder and "ten" with two backslashes and shows that a doubled separator is not reduced to one.
TEST(FileSize, SizesOfNames) {
  TempFolder tmp;
  tmp.write("empty", "");
  tmp.write("ten", "0123456789");
  struct Case {
    std::string name;
    int32_t size;
  } cases[] = {{tmp / "empty", 0}, {tmp / "ten", 10},       {tmp.dir(), -1},
               {"", -1},           {tmp / "missing", -1},   {tmp.dir() + "\\\\ten", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(rt::FILESIZE(c.name), c.size) << c.name;
    // The start value of 0 differs from -1, so the comparison below shows that the call also
    // stores the -1 of a failure.
    int64_t size64 = 0;
    EXPECT_EQ(rt::FILESIZEOF(c.name, &size64), c.size) << c.name;
    EXPECT_EQ(size64, c.size) << c.name;
  }
  EXPECT_EQ(rt::FILESIZE(rt::Value::string(tmp / "ten")), 10);
  // A value that is not a string is treated like a missing file and raises nothing, as pending()
  // confirms.
  EXPECT_EQ(rt::FILESIZE(rt::Value::integer(1)), -1);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(FileSize, FilesOf2GiBAndMoreAreTooLargeNotMissing) {
  TempFolder tmp;
  std::string name = tmp.write("huge", "");
  std::error_code ec;
  // With an error code argument the call does not throw, so a file system that refuses the size
  // leads to a skipped test.
  std::filesystem::resize_file(name, 3LL << 30, ec);  // sparse
  if (ec) GTEST_SKIP() << "no sparse files here";
  int64_t size64 = 0;
  // 3 GiB is 3221225472, above the largest 32-bit value, 2147483647. The returned size stops at
  // that value instead of wrapping to a negative one that would read as a missing file; the exact
  // size comes through the pointer.
  EXPECT_EQ(rt::FILESIZEOF(name, &size64), 2147483647);
  EXPECT_EQ(size64, 3LL << 30);
  EXPECT_EQ(rt::FILESIZE(name), 2147483647);
}

// Either separator works, and "/", "\\" and "C:\\" all name the root. A file is no folder, and an
// empty name does not stand for the current one.
TEST(DirNormalize, Folders) {
  TempFolder tmp;
  tmp.write("f", "x");
  std::string back = tmp.dir();
  std::replace(back.begin(), back.end(), '/', '\\');
  struct Case {
    std::string name;
    bool folder;
  } cases[] = {{tmp.dir(), true},  {tmp / ".", true}, {back, true},       {"/", true},
               {"\\", true},        {"C:\\", true},    {tmp / "f", false}, {tmp / "missing", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(rt::DIRNORMALIZE(c.name), c.folder) << c.name;
}

// Only the text from the last dot after the last separator counts, compared without regard to
// case. So "a.tar.gz" has ".gz" but not ".tar.gz", and the dot in "/x/a.b/file" belongs to the
// folder. A name without a dot does not match even an empty extension.
TEST(HasExtension, Cases) {
  struct Case {
    const char* name;
    const char* ext;
    bool has;
  } cases[] = {{"IDE.INI", ".ini", true},     {"c:\\x\\ide.ini", ".INI", true}, {"/x/a.b/file", ".b", false},
               {"a.b\\file", ".b", false},      {"a.tar.gz", ".gz", true},       {"a.tar.gz", ".tar.gz", false},
               {"a", "", false},                {"", ".ini", false},             {"a.hlp", ".chm", false}};
  for (const Case& c : cases) EXPECT_EQ(rt::HASEXTENSION(c.name, c.ext), c.has) << c.name << " " << c.ext;
}

TEST(FileAppend, CreatesAndAppends) {
  TempFolder tmp;
  std::string name = tmp / "a.txt";
  EXPECT_EQ(rt::FILEAPPENDTEXT(name, "ab"), 0);
  // The count decides, not the terminator: two of the four characters are appended.
  EXPECT_EQ(rt::FILEAPPENDBUFFER(name, "cdXX", 2), 0);
  // The first byte is the length. It is 2, so "ef" is appended and the "g" stays out.
  const unsigned char counted[] = {2, 'e', 'f', 'g'};
  EXPECT_EQ(rt::FILEAPPENDSTRING(name, counted), 0);
  EXPECT_EQ(rt::FILEAPPENDTEXT(name, ""), 0);
  // With nothing to append, or no name to append to, the calls succeed and change nothing.
  EXPECT_EQ(rt::FILEAPPENDBUFFER(name, nullptr, 4), 0);
  EXPECT_EQ(rt::FILEAPPENDBUFFER("", "x", 1), 0);
  EXPECT_EQ(TempFolder::read(name), "abcdef");
  ::chmod(name.c_str(), 0444);
  EXPECT_EQ(rt::FILEAPPENDTEXT(name, "z"), 652);
  EXPECT_EQ(TempFolder::read(name), "abcdef");
}

// first and last are 1-based and both included, and size counts the terminator. So 3 to 5 gives
// "234", 8 to 20 is clipped to "789", and 1 to 10 with size 4 keeps "012". A reversed range, a
// first of 0 or a start beyond the end reads nothing.
TEST(FileReadAt, Ranges) {
  TempFolder tmp;
  std::string name = tmp.write("r", "0123456789");
  char buf[32];
  struct Case {
    int32_t first, last, size;
    const char* text;
  } cases[] = {{1, 2147483647, 11, "0123456789"}, {3, 5, 32, "234"}, {8, 20, 32, "789"}, {3, 2, 32, ""},
               {0, 5, 32, ""},                    {11, 12, 32, ""},  {1, 10, 4, "012"}};
  for (const Case& c : cases) {
    std::memset(buf, 'x', sizeof buf);
    int32_t n = rt::FILEREADAT(name, c.first, c.last, buf, c.size);
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.text))) << c.first << ".." << c.last;
    EXPECT_EQ(std::string(buf), c.text) << c.first << ".." << c.last;
    // The rest of the buffer, up to size, must be zero too, not just the byte after the text.
    EXPECT_EQ(std::string(buf, c.size), std::string(c.text) + std::string(c.size - std::strlen(c.text), '\0'));
  }
  ::chmod(name.c_str(), 0444);  // reading needs no write access
  EXPECT_EQ(rt::FILEREADAT(name, 1, 3, buf, 32), 3);
}

TEST(FileReadHead, LineEndsAndFirstLines) {
  TempFolder tmp;
  struct Case {
    const char* contents;
    const char* head;
    const char* first;
  } cases[] = {{"a\r\nb\r\n", "\r\n", "a\r\n"}, {"abc\nd", "\n", "abc\n"}, {"abc", "", "abc"}, {"", "", ""}};
  char buf[300];
  for (const Case& c : cases) {
    std::string name = tmp.write("h", c.contents);
    // FILEREADHEAD yields the kind of line end that closes the first line, not its text, and is
    // empty when there is none. FILEREADFIRSTLINE yields the line with its line end.
    rt::FILEREADHEAD(name, buf, 3);
    EXPECT_EQ(std::string(buf), c.head) << c.contents;
    rt::FILEREADFIRSTLINE(name, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), c.first) << c.contents;
  }
  std::string name = tmp.write("long", std::string(300, 'x') + "\r\n");
  rt::FILEREADHEAD(name, buf, 3);
  EXPECT_EQ(std::string(buf), "");  // the line end lies beyond the 255 bytes kept
  rt::FILEREADFIRSTLINE(name, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), std::string(255, 'x'));
  // A size of 4 leaves room for three characters and the terminator.
  rt::FILEREADFIRSTLINE(name, buf, 4);
  EXPECT_EQ(std::string(buf), "xxx");
  rt::FILEREADHEAD(tmp / "missing", buf, 3);
  EXPECT_EQ(std::string(buf), "");
}

TEST(FileSetSize, GrowsCutsAndZeroFills) {
  TempFolder tmp;
  EXPECT_EQ(rt::FILESETSIZE(tmp / "a", 1000, false), 0);
  EXPECT_EQ(TempFolder::read(tmp / "a").size(), 1000u);
  tmp.write("b", "old");
  // With true the old contents go as well: "old" does not survive at the front of the 1000 zero
  // bytes.
  EXPECT_EQ(rt::FILESETSIZE(tmp / "b", 1000, true), 0);
  EXPECT_EQ(TempFolder::read(tmp / "b"), std::string(1000, '\0'));
  std::string big(5000, 'q');
  // The different first byte shows that the cut keeps the front of the file and not its tail.
  big[0] = 'Q';
  tmp.write("c", big);
  EXPECT_EQ(rt::FILESETSIZE(tmp / "c", 1000, false), 0);
  EXPECT_EQ(TempFolder::read(tmp / "c"), big.substr(0, 1000));
  EXPECT_EQ(rt::FILESETSIZE("", 10, false), 657);
  EXPECT_EQ(rt::FILESETSIZE(tmp / "c", -1, false), 659);  // nothing is cut for a negative size
  EXPECT_EQ(TempFolder::read(tmp / "c"), big.substr(0, 1000));
  EXPECT_EQ(rt::FILESETSIZE(tmp / "nofolder/x", 10, false), 652);
}

// The last two arguments are the 1-based start and the count, where -1 means up to the end; true
// appends to the target. Start 3 and count 4 copy bytes 3 to 6, "2345", and a count beyond the end
// is clipped.
TEST(FileCopyBytes, Cases) {
  TempFolder tmp;
  std::string src = tmp.write("src", "0123456789");
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "new", false, 1, -1), 0);
  EXPECT_EQ(TempFolder::read(tmp / "new"), "0123456789");
  tmp.write("four", "abcd");
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "four", true, 1, -1), 0);
  EXPECT_EQ(TempFolder::read(tmp / "four"), "abcd0123456789");
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "part", false, 3, 4), 0);
  EXPECT_EQ(TempFolder::read(tmp / "part"), "2345");
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "tail", true, 8, 100), 0);  // append to a missing target
  EXPECT_EQ(TempFolder::read(tmp / "tail"), "789");
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "none", false, 11, -1), 0);  // start at the end: empty copy
  EXPECT_EQ(TempFolder::read(tmp / "none"), "");

  // Nothing happens, and no error: a missing source, a start beyond the end.
  EXPECT_EQ(rt::FILECOPYBYTES(tmp / "missing", tmp / "x", false, 1, -1), 0);
  // The ten bytes end at position 10. Start 11 still makes an empty target, as above, while 12
  // does not even create one.
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "y", false, 12, -1), 0);
  EXPECT_FALSE(TempFolder::exists(tmp / "x"));
  EXPECT_FALSE(TempFolder::exists(tmp / "y"));

  EXPECT_EQ(rt::FILECOPYBYTES("", tmp / "x", false, 1, -1), 657);
  EXPECT_EQ(rt::FILECOPYBYTES(src, "", false, 1, -1), 657);
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "nofolder/x", false, 1, -1), 652);
  EXPECT_EQ(rt::FILECOPYBYTES(src, src, false, 1, -1), 652);  // the source is open for reading
  EXPECT_EQ(TempFolder::read(src), "0123456789");
  rt::DATAFILE holder;
  // A writer on the source keeps the copy from reading it, hence 651 and not the 652 of a refused
  // target.
  ASSERT_EQ(rt::FILEOPEN(src, 'U', holder), 0);
  EXPECT_EQ(rt::FILECOPYBYTES(src, tmp / "z", false, 1, -1), 651);
}

TEST(FileCopyBytes, ReplacingATargetKeepsItsPermissionsAndRefusesReadOnlyOnes) {
  TempFolder tmp;
  std::string src = tmp.write("src", "new contents");
  std::string dst = tmp.write("dst", "old");
  ::chmod(dst.c_str(), 0640);
  EXPECT_EQ(rt::FILECOPYBYTES(src, dst, false, 1, -1), 0);
  EXPECT_EQ(TempFolder::read(dst), "new contents");
  struct stat st {};
  ::stat(dst.c_str(), &st);
  // The mask drops the file type bits, which st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names_in(tmp.dir()), (std::vector<std::string>{"dst", "src"}));

  std::string ro = tmp.write("ro", "keep");
  ::chmod(ro.c_str(), 0444);
  // On POSIX a rename needs write access to the folder, not to the file it replaces. When a target
  // is replaced that way, only a check of its own keeps a read-only one.
  EXPECT_EQ(rt::FILECOPYBYTES(src, ro, false, 1, -1), 652);
  EXPECT_EQ(TempFolder::read(ro), "keep");
}

TEST(FileCopyRange, OverwritesInsideBothFiles) {
  TempFolder tmp;
  std::string src = tmp.write("src", "abcdef");
  std::string dst = tmp.write("dst", "0123456789");
  // The arguments are source start, count and target start: bytes 2 to 4, "bcd", go over positions
  // 5 to 7, "456". The target never grows, so three bytes at position 9 of ten are refused.
  EXPECT_EQ(rt::FILECOPYRANGE(src, dst, 2, 3, 5), 0);
  EXPECT_EQ(TempFolder::read(dst), "0123bcd789");
  EXPECT_EQ(rt::FILECOPYRANGE(src, dst, 1, 3, 9), 659);  // would reach past the target's end
  EXPECT_EQ(rt::FILECOPYRANGE(src, dst, 5, 3, 1), 659);  // past the source's end
  EXPECT_EQ(rt::FILECOPYRANGE(src, dst, 1, 3, 0), 659);  // before the target's start
  EXPECT_EQ(rt::FILECOPYRANGE(tmp / "missing", dst, 1, 3, 1), 659);
  EXPECT_EQ(rt::FILECOPYRANGE("", dst, 1, 3, 1), 657);
  // The refused calls wrote nothing, not even the part that would have fitted.
  EXPECT_EQ(TempFolder::read(dst), "0123bcd789");
}

TEST(FileMakeFolder, CreatesTheLastLevel) {
  TempFolder tmp;
  // The argument is a file name, and its folder part is what gets created.
  rt::FILEMAKEFOLDER(tmp / "new/a.txt");
  EXPECT_TRUE(rt::DIRNORMALIZE(tmp / "new"));
  rt::FILEMAKEFOLDER(tmp / "x/y/a.txt");  // only the last level: nothing
  EXPECT_FALSE(rt::DIRNORMALIZE(tmp / "x"));
  rt::FILEMAKEFOLDER(tmp / "new2/");  // no base name
  EXPECT_FALSE(rt::DIRNORMALIZE(tmp / "new2"));
  std::filesystem::current_path(tmp.dir());
  rt::FILEMAKEFOLDER("rel/a.txt");  // the folder part must begin with a separator
  EXPECT_FALSE(rt::DIRNORMALIZE(tmp / "rel"));
}

TEST(BraceText, BoundedAndUnbounded) {
  rt::Str s("abc");
  rt::BRACETEXT(s);
  EXPECT_EQ(s.str(), "{abc}");
  EXPECT_EQ(rt::pending(), 0);
  // The braced text needs five characters and the limit is 4, so the closing brace is lost and 615
  // is raised. FILEREADLINE, in contrast, cuts without an error.
  rt::Str b("abc", 4);
  rt::BRACETEXT(b);
  EXPECT_EQ(b.str(), "{abc");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(SaveFile, ReplacesTheWholeFile) {
  TempFolder tmp;
  std::string name = tmp.write("s.txt", "old contents, longer than the new");
  ::chmod(name.c_str(), 0604);
  // The new text is shorter than the old, so an exact match shows that no tail of the old contents
  // is left.
  EXPECT_EQ(rt::save_file(name, "new"), 0);
  EXPECT_EQ(TempFolder::read(name), "new");
  struct stat st {};
  ::stat(name.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  EXPECT_EQ(rt::save_file(tmp / "fresh.txt", "x"), 0);
  EXPECT_EQ(names_in(tmp.dir()), (std::vector<std::string>{"fresh.txt", "s.txt"}));
}

TEST(SaveFile, AFailedSaveLeavesTheOldFile) {
  TempFolder tmp;
  std::string name = tmp.write("s.txt", "old");
  std::string big(64 * 1024, 'n');
  // Written before the limit is set, since 64 KiB would not fit under it.
  std::string src = tmp.write("src", big);
  {
    FileSizeLimit limit(16 * 1024);  // the disk fills up half-way
    EXPECT_EQ(rt::save_file(name, big), 654);
    EXPECT_EQ(rt::FILESETSIZE(name, 32 * 1024, true), 654);
    EXPECT_EQ(rt::FILECOPYBYTES(src, name, false, 1, -1), 654);
    rt::SaveFile save(name);
    ASSERT_EQ(save.error(), 0);
    EXPECT_EQ(rt::FILEWRITE(big.data(), 8 * 1024, save.file()), 0);
    // 8 KiB fit under the limit of 16, but another 16 would reach 24. The failed write is
    // remembered, and commit() then returns its code and leaves the target as it was.
    EXPECT_EQ(rt::FILEWRITE(big.data(), 16 * 1024, save.file()), 654);
    EXPECT_EQ(save.commit(), 654);
  }
  {
    // The block ends the object's life before the folder is listed, so what an uncommitted save
    // wrote must be gone by then.
    rt::SaveFile abandoned(name);
    EXPECT_EQ(rt::FILEWRITE("x", 1, abandoned.file()), 0);
  }  // never committed
  EXPECT_EQ(TempFolder::read(name), "old");
  EXPECT_EQ(names_in(tmp.dir()), (std::vector<std::string>{"s.txt", "src"}));
}

TEST(SaveFile, RefusedTargets) {
  TempFolder tmp;
  std::string ro = tmp.write("ro.txt", "keep");
  ::chmod(ro.c_str(), 0444);
  EXPECT_EQ(rt::save_file(ro, "new"), 652);
  std::string open = tmp.write("open.txt", "keep");
  rt::DATAFILE reader;
  ASSERT_EQ(rt::FILEOPEN(open, 'R', reader), 0);
  // An open reader blocks the save just as it blocks opening the file for writing.
  EXPECT_EQ(rt::save_file(open, "new"), 652);
  rt::FILECLOSE(reader);
  tmp.make_folder("dir");
  EXPECT_EQ(rt::save_file(tmp / "dir", "new"), 652);
  EXPECT_EQ(rt::save_file(tmp / "nofolder/x.txt", "new"), 657);
  EXPECT_EQ(rt::save_file("", "new"), 657);
  EXPECT_EQ(TempFolder::read(ro), "keep");
  EXPECT_EQ(TempFolder::read(open), "keep");
  EXPECT_EQ(names_in(tmp.dir()), (std::vector<std::string>{"dir", "open.txt", "ro.txt"}));
}

TEST(SaveFile, ALinkStaysALink) {
  TempFolder tmp;
  std::string real = tmp.write("real.txt", "old");
  std::filesystem::create_symlink(real, tmp / "link.txt");
  // A plain rename onto the link's name would replace the link by a file, so the save has to reach
  // the file behind it.
  EXPECT_EQ(rt::save_file(tmp / "link.txt", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link.txt"));
  EXPECT_EQ(TempFolder::read(real), "new");
}

}  // namespace
