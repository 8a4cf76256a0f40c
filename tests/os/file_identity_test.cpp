// A file known by what it is: one file under each of its names, and what became of a file since a
// window read it, whatever its size and times say.
#include "os/file_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

TEST(SameFile, EveryNameOfAFileIsTheFileAndNothingElseIs) {
  TempFolder tmp;
  const std::string file = tmp.write("work/App.cls", "Quendrel class App\n");
  tmp.write("work/Other.cls", "Quendrel class App\n");
  fs::create_directories(tmp / "work/sub");
  fs::create_directory_symlink(tmp / "work", tmp / "lnk");
  fs::create_symlink(file, tmp / "AppLink.cls");
  fs::create_hard_link(file, tmp / "Second.cls");
  fs::create_symlink(tmp / "gone.cls", tmp / "Dangling.cls");
  struct Case {
    const char* what;
    std::string name;
    bool same;
  } cases[] = {
      {"its own name", file, true},
      {"through a linked folder", tmp / "lnk/App.cls", true},
      {"a symbolic link to it", tmp / "AppLink.cls", true},
      {"a hard link", tmp / "Second.cls", true},
      {"through dir/..", tmp / "work/sub/../App.cls", true},
      {"with a drive and backslashes", "C:" + testing_support::backslashed(file), true},
      {"another file with the same bytes", tmp / "work/Other.cls", false},
      {"a name that names nothing", tmp / "work/Missing.cls", false},
      {"a link that leads nowhere", tmp / "Dangling.cls", false},
      {"the folder it lies in", tmp / "work", false},
      {"an empty name", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::same_file(c.name, file), c.same) << c.what;
    EXPECT_EQ(os::same_file(file, c.name), c.same) << c.what;
  }
  EXPECT_FALSE(os::same_file(tmp / "work/Missing.cls", tmp / "work/Missing.cls")) << "nothing is no file";
}

TEST(ChangeSince, WhatBecameOfTheFileWhateverItsSizeAndTimesSay) {
  TempFolder tmp;
  const std::string text = "Quendrel class App\r\n\r\nUses System\r\n\r\nEnd class\r\n";
  const std::string file = tmp / "App.cls";
  // Gives the file the times it had when it was read, as a coarse clock or a careful program may.
  auto same_times = [&](const std::function<void()>& change) {
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    change();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    os::FileChange seen;
  } cases[] = {
      {"nothing", [] {}, os::FileChange::None},
      {"touched, bytes the same", [&] { ::utimes(file.c_str(), nullptr); }, os::FileChange::None},
      {"written again with the same bytes", [&] { test::write_file(file, text); }, os::FileChange::None},
      {"one byte changed, same size and times",
       [&] { same_times([&] { test::write_file(file, std::string(text).replace(0, 1, "q")); }); },
       os::FileChange::Changed},
      {"a line added", [&] { test::write_file(file, text + "' more\r\n"); }, os::FileChange::Changed},
      {"emptied", [&] { test::write_file(file, ""); }, os::FileChange::Changed},
      {"replaced by a new file with the same bytes (a rename over it)",
       [&] {
         test::write_file(tmp / "new.tmp", text);
         fs::rename(tmp / "new.tmp", file);
       },
       os::FileChange::None},
      {"replaced by a new file with other bytes of the same size and times",
       [&] {
         same_times([&] {
           test::write_file(tmp / "new.tmp", std::string(text).replace(0, 1, "q"));
           fs::rename(tmp / "new.tmp", file);
         });
       },
       os::FileChange::Changed},
      {"replaced by a link to another file with the same bytes",
       [&] {
         test::write_file(tmp / "Other.cls", text);
         fs::remove(file);
         fs::create_symlink(tmp / "Other.cls", file);
       },
       os::FileChange::Elsewhere},
      {"deleted", [&] { fs::remove(file); }, os::FileChange::Gone},
      {"renamed away", [&] { fs::rename(file, tmp / "Moved.cls"); }, os::FileChange::Gone},
      {"replaced by a link that leads nowhere",
       [&] {
         fs::remove(file);
         fs::create_symlink(tmp / "gone.cls", file);
       },
       os::FileChange::Gone},
      {"replaced by a folder",
       [&] {
         fs::remove(file);
         fs::create_directory(file);
       },
       os::FileChange::Gone},
  };
  for (const Case& c : cases) {
    fs::remove_all(file);
    fs::remove_all(tmp / "Other.cls");
    test::write_file(file, text);
    const os::FileStamp read = os::file_stamp(file, text);
    ASSERT_TRUE(read.known);
    c.change();
    EXPECT_EQ(os::change_since(read, file), c.seen) << c.what;
  }
}

TEST(ChangeSince, AStampOfBytesTheFileNeverHeldOrOfNoFile) {
  TempFolder tmp;
  const std::string file = tmp.write("App.cls", "abc");
  // The bytes a window wrote are what it knows; a file that holds others has changed.
  EXPECT_EQ(os::change_since(os::file_stamp(file, "abd"), file), os::FileChange::Changed);
  EXPECT_EQ(os::change_since(os::file_stamp(file, "abc"), file), os::FileChange::None);
  // Nothing read, nothing to tell: an untitled text, a name that named no file.
  EXPECT_FALSE(os::file_stamp(tmp / "Missing.cls", "").known);
  EXPECT_FALSE(os::file_stamp(tmp.dir(), "").known);
  EXPECT_EQ(os::change_since(os::FileStamp{}, file), os::FileChange::None);
}

TEST(BytesSum, GoesOnPieceByPiece) {
  EXPECT_EQ(os::bytes_sum(""), os::BYTES_SUM_START);
  EXPECT_EQ(os::bytes_sum("a"), 0xaf63dc4c8601ec8cULL);  // the 64-bit FNV-1a of "a", worked out apart
  EXPECT_EQ(os::bytes_sum("world", os::bytes_sum("hello ")), os::bytes_sum("hello world"));
  EXPECT_NE(os::bytes_sum("ab"), os::bytes_sum("ba"));
}

// A name whose way now leads to another file (a link put in place of a folder on its way) is
// told apart from a file written in place, even where the other file holds the very bytes; a
// name read through a link that still leads to the same file has not changed.
TEST(ChangeSince, ANameThatNowLeadsToAnotherFile) {
  TempFolder tmp;
  const std::string text = "Quendrel class App\r\n\r\nEnd class\r\n";
  fs::create_directories(tmp / "a");
  fs::create_directories(tmp / "b");
  test::write_file(tmp / "a/App.cls", text);
  test::write_file(tmp / "b/App.cls", text);
  fs::create_directory_symlink(tmp / "a", tmp / "current");
  const std::string name = tmp / "current/App.cls";
  const os::FileStamp read = os::file_stamp(name, text);
  EXPECT_EQ(os::change_since(read, name), os::FileChange::None);
  EXPECT_EQ(os::leads_to(name), fs::canonical(tmp / "a/App.cls").string());
  EXPECT_FALSE(os::is_link(name));
  fs::remove(tmp / "current");
  fs::create_directory_symlink(tmp / "b", tmp / "current");
  EXPECT_EQ(os::change_since(read, name), os::FileChange::Elsewhere);
  EXPECT_EQ(os::leads_to(name), fs::canonical(tmp / "b/App.cls").string());
  EXPECT_EQ(os::leads_to(tmp / "current/Missing.cls"), "");
}

}  // namespace
