// The copies the environment makes of a file's text beside it are new files of their own, through
// the real ide program: the timer's automatic backup and the copy an Edit - Undo restore keeps of
// the file go to names that something in the shared folder has already (a link to a private file,
// one leading nowhere, a named pipe a reader holds open, a folder, a file:
// support/taken_names.h). None of them is written into or through, nor opened for writing; a box
// says the copy was not made, and the file and the window are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/run_ide.h"
#include "support/taken_names.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

const char kQuit[] = "menu main file_exit\nanswer &Yes\n";

// The program in a folder of its own, the file Note.txt in a folder others may make names in,
// and the names of its backups of the coming two minutes taken by `taker`.
struct SharedFolder {
  explicit SharedFolder(test::Taker taker) : taken(take(taker)) {}

  test::TempDir dir;
  test::IdeProgram ide{dir.path() + "/ide"};
  const string folder = dir.file("shared");
  const string file = folder + "/Note.txt";
  const test::TakenNames taken;

 private:
  test::TakenNames take(test::Taker taker) const {
    fs::create_directories(folder);
    test::write_file(file, "old text\n");
    const time_t now = ::time(nullptr);
    return test::TakenNames(taker, test::backup_names(file, now - 2, now + 120), dir.file("elsewhere/private"));
  }
};

TEST(BackupNames, TheTimersBackupNeverTakesANameThatIsTaken) {
  for (const test::Taker taker : test::TAKERS) {
    SCOPED_TRACE(test::describe(taker));
    const SharedFolder shared(taker);
    // The timer's tick comes with the text changed: its backup is not written, and a box says so.
    const test::IdeRun run = shared.ide.run("menu main file_open\nfile \"" + shared.file +
                                            "\"\ntype sdiedit . \"typed \"\nadvance 300000\nanswer OK\n" + kQuit);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    ASSERT_EQ(run.count("Something has the backup's name already"), 1) << run.box_text();
    EXPECT_EQ(run.count("was not written"), 1) << run.box_text();
    shared.taken.expect_untouched();
    EXPECT_EQ(test::read_file(shared.file), "old text\n");
    const std::vector<string>& taken = shared.taken.names();
    for (const fs::directory_entry& e : fs::directory_iterator(shared.folder)) {
      const string name = e.path().string();
      EXPECT_TRUE(name == shared.file || std::find(taken.begin(), taken.end(), name) != taken.end())
          << "a copy was made: " << name;
    }
  }
}

TEST(BackupNames, ARestoreKeepsNoCopyUnderANameThatIsTaken) {
  for (const test::Taker taker : test::TAKERS) {
    SCOPED_TRACE(test::describe(taker));
    const SharedFolder shared(taker);
    // A restore point newer than the names taken, so that it is the first the Edit-Undo menu lists.
    const string restore_point = shared.file + " (2099-01-02 03-04-05).bak";
    test::write_file(restore_point, "restored text\n");
    const test::IdeRun run = shared.ide.run("menu main file_open\nfile \"" + shared.file +
                                            "\"\nmenu main edit_undo_01(2)\nprint undodlg\nclick undodlg pushbutton1\n"
                                            "answer OK\n" + kQuit);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_NE(run.out.find("2099-01-02 03-04-05"), string::npos) << "another restore point was chosen";
    ASSERT_EQ(run.count("was not restored"), 1) << run.box_text();
    EXPECT_EQ(run.count("something has that backup's name already"), 1) << run.box_text();
    shared.taken.expect_untouched();
    EXPECT_EQ(test::read_file(shared.file), "old text\n");
    EXPECT_EQ(test::read_file(restore_point), "restored text\n");
  }
}

}  // namespace
