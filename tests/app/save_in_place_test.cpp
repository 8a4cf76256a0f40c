// Saving a file that may be written but not replaced, through the real ide program run as a user
// without the test's privileges: a file in a folder the user may not write in (the settings file
// beside the program is one), a file with a second name, a file that is a mount point, and a file
// in a folder that lets nothing in it be renamed or removed (append-only). Each
// gets the new text in place under every name it has, keeps its owner and mode, and no file is
// added beside it. A write in place that fails (a full disk) leaves the old text whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/save_session.h"
#include "library/profstr.h"
#include "support/immutable_file.h"
#include "support/mount.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

using test::entries_in;
using test::stat_of;

class SaveInPlace : public test::SaveSession {
 protected:
  // Opens the file, types `typed` at its start, saves it and leaves.
  test::IdeRun edit(const string& file, const string& typed) {
    return ide.run("menu main file_open\nfile \"" + file + "\"\ntype sdiedit . \"" + typed +
                   "\"\nmenu main file_save\nmenu main file_exit\nanswer &Yes\n");
  }
};

// Each case lays out the file to save (and says where its other name is, if it has one); the
// Code window's save goes in place. Where the program's folder is the test's, the settings
// file's write of the recent-file list goes in place too.
TEST_F(SaveInPlace, AFileThatCannotBeReplacedIsWrittenInPlaceUnderAllItsNames) {
  // What a case holds for as long as it runs.
  struct Held {
    test::Mount mount;
    std::unique_ptr<test::ImmutableFile> flag;
  };
  struct Case {
    const char* name;
    // Makes the file holding `text`; returns its name and sets `other` to its other name.
    std::function<string(const string& text, string& other, Held& held)> lay_out;
    // Whether the user may make files in the program's folder (the settings file's folder).
    bool program_folder_writable = true;
  };
  const Case cases[] = {
      {"FolderNotWritable",
       [&](const string& text, string& other, Held&) {
         other.clear();
         return user_file(test_folder("locked") + "/Note.txt", text);
       },
       false},
      {"HardLink",
       [&](const string& text, string& other, Held&) {
         const string folder = user_folder("linked");
         const string file = user_file(folder + "/Note.txt", text);
         other = folder + "/Same.txt";
         fs::create_hard_link(file, other);
         return file;
       }},
      {"MountPoint",
       [&](const string& text, string& other, Held& held) {
         other = user_file(user_folder("source") + "/Note.txt", text);
         const string file = user_file(user_folder("mounted") + "/Note.txt", "");
         EXPECT_TRUE(test::Mount::bind(held.mount, other, file)) << std::strerror(errno);
         return file;
       }},
      {"AppendOnlyFolder",
       [&](const string& text, string& other, Held& held) {
         other.clear();
         const string folder = user_folder("appending");
         const string file = user_file(folder + "/Note.txt", text);
         held.flag = std::make_unique<test::ImmutableFile>(folder, FS_APPEND_FL);
         EXPECT_TRUE(held.flag->ok()) << "the folder cannot be made append-only";
         return file;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    string other;
    Held held;
    const string file = c.lay_out("old text\n", other, held);
    ASSERT_EQ(::chown(ide.bin().c_str(), c.program_folder_writable ? user.uid : 0, 0), 0);
    const struct stat before = stat_of(file);
    const int entries = entries_in(fs::path(file).parent_path().string());
    const test::IdeRun run = edit(file, "new ");
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    // Exit is the one box: no save and no settings write failed.
    EXPECT_EQ(run.boxes.size(), 1u) << run.box_text();
    EXPECT_EQ(test::read_file(file), "new old text\n");
    if (!other.empty()) {
      EXPECT_EQ(test::read_file(other), "new old text\n");
    }
    const struct stat after = stat_of(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, user.uid);
    EXPECT_EQ(after.st_gid, user.gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(entries_in(fs::path(file).parent_path().string()), entries) << "no file is left beside it";
    // The settings file took the recent file.
    EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "MRU", "1"), file);
    EXPECT_EQ(stat_of(ide.ini()).st_uid, user.uid);
  }
}

// The file's folder takes no new file and its disk is full: the longer text cannot be written in
// place, the save says so, and the old text is written back whole.
TEST_F(SaveInPlace, AWriteInPlaceThatFailsLeavesTheOldTextWhole) {
  const string full = test_folder("full");
  test::Mount mount;
  ASSERT_TRUE(test::Mount::tmpfs(mount, full, 64 * 1024)) << std::strerror(errno);
  fs::permissions(full, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const string old_text = "old text, kept whole\n";
  const string file = user_file(full + "/Note.txt", old_text);
  test::fill_up(full);
  const test::IdeRun run = ide.run("menu main file_open\nfile \"" + file + "\"\ntype sdiedit . \"" + string(6000, 'x') +
                                   "\"\nmenu main file_save\nanswer OK\nmenu main file_exit\nanswer &Yes\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("Disk drive full up"), 1) << run.box_text();
  EXPECT_EQ(test::read_file(file), old_text);
  EXPECT_EQ(stat_of(file).st_uid, user.uid);
}

}  // namespace
