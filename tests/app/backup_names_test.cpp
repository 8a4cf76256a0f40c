// The copies the environment makes of a file's text beside it are new files of their own, through
// the real ide program: the timer's automatic backup and the copy an Edit - Undo restore keeps of
// the file go to names that something in the shared folder has already (a link to a private file,
// one leading nowhere, a named pipe a reader holds open, a folder, a file:
// support/taken_names.h). None of them is written into or through, nor opened for writing; a box
// says the copy was not made, and the file and the window are as they were. Program - Copy EXE
// File's installer, which keeps the script a window shows as a restore point before it writes the
// new script, writes no script when that copy cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/program_folders.h"
#include "support/printed_window.h"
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

TEST(BackupNames, TheInstallerReplacesNoScriptWhoseRestorePointCannotBeKept) {
  for (const test::Taker taker : {test::Taker::LinkToPrivateFile, test::Taker::Folder}) {
    SCOPED_TRACE(test::describe(taker));
    test::TempDir dir;
    test::IdeProgram ide{dir.path() + "/ide"};
    test::make_program_folders(ide, dir.path());
    ASSERT_FALSE(test::new_program().empty());
    fs::copy_file(IDE_FIXTURE_BIN "/iscc.exe", dir.file("tools/iscc.exe"));
    const string folder = dir.file("shared/");
    fs::create_directories(folder);
    for (const auto& [file, text] : test::new_program()) test::write_file(folder + file, text);
    // Version information, so that the command builds nothing; the program as built.
    test::write_file(folder + "App1.rc", test::read_file(folder + "App1.rc") +
                                             "\r\nVersionInfo1 VERSIONINFO\r\n    FILEVERSION 1,2,0,0\r\nBEGIN\r\nEND\r\n");
    fs::copy_file(IDE_FIXTURE_BIN "/program.bin", folder + "App1.exe");
    test::write_file(folder + "App1.rcx", "resources\r\n");
    const string script = folder + "App1-install.iss";
    test::write_file(script, "; the script of an earlier run\r\n");
    const time_t now = ::time(nullptr);
    const test::TakenNames taken(taker, test::backup_names(script, now - 2, now + 120), dir.file("elsewhere/private"));
    // The script open with a line typed into it; Create installer, the program's properties as
    // they are; the box; the packager closed.
    const test::IdeRun run = ide.run(
        "menu main file_open\nfile \"" + folder + "App1.cls\"\nmenu main file_open\nfile \"" + script +
        "\"\ntype sdiedit . \"; typed\\r\\n\"\nmenu main program_copy_exe\nanswer No\nclick packagerdlg bitmapbutton4\n"
        "click propertiesdlg pushbutton1\nanswer OK\nclick packagerdlg bitmapbutton6\nprint sdiedit\n" + kQuit);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    ASSERT_EQ(run.count("could not be kept as a restore point, so it was not replaced"), 1) << run.box_text();
    EXPECT_EQ(run.count("something has the backup's name"), 1) << run.box_text();
    EXPECT_EQ(run.count("Created "), 0) << run.box_text();
    taken.expect_untouched();
    // The window's line was saved first; the script is the person's, and the window shows it.
    const string held = "; typed\r\n; the script of an earlier run\r\n";
    EXPECT_EQ(test::read_file(script), held);
    const test::Printed code = test::Printed::of(run.out, "sdiedit");
    EXPECT_EQ(code.own("text"), held);
    EXPECT_EQ(code.own("modified"), "0");
    EXPECT_FALSE(fs::exists(folder + "App1-install.exe")) << "an installer was made from another script";
  }
}

}  // namespace
