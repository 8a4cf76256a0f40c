// The packager's copies to floppy disks (a folder standing in for the drive) and to a folder.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "build/copyutil.h"
#include "kesh/kesh_fixture.h"
#include "kesh/stand_in.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "shell/idecore.h"
#include "support/ide_folder.h"

namespace {

using std::string;
namespace act = kesh::act;

// Runs the copy to floppy disks and the copy to a folder against temporary folders, and checks
// both the boxes shown and the bytes that arrive. The fixture points the FloppyFolder setting at a
// folder and replaces COPYUTIL's free-space measure, so that measuring the drive changes the disk
// in it. A test fills the disks queue and queues the answers before it starts a copy, because the
// copy takes both while it runs. The screen's record of questions is then compared with text built
// by msg and prompt. The measure is global, so it is put back when a test ends.
class Copying : public kesh::testing::KeshTest {
 protected:
  // The members are initialised before this body runs, so saved_space already holds the real
  // measure when the line below replaces it, and floppy is already a folder name.
  Copying() {
    COPYUTIL::COPYUTIL_UNITINIT();
    PROFSTR::PROFILESTRPUT(IDECORE::GETIDEINIFILE(), "Packager", "FloppyFolder", floppy);
    // Each measure of the drive stands for a disk put in: what the next disk holds, its free bytes.
    COPYUTIL::free_space() = [this](std::string_view folder) -> int64_t {
      // The folder has to arrive with its closing slash, the form FLOPPYFOLDER returns, although
      // the setting was stored without one.
      EXPECT_EQ(string(folder), floppy + "/");
      // Wiping the folder before the next disk's files are written keeps the copies made on one
      // disk from showing up on the next. After a run it therefore holds just the last disk.
      std::filesystem::remove_all(floppy);
      std::filesystem::create_directories(floppy);
      // A run that measures more often than the test planned gets -1, the same value a test queues
      // for a drive without a disk.
      if (disks.empty()) return -1;
      Disk disk = disks.front();
      disks.pop_front();
      for (const auto& [name, bytes] : disk.files) dir.write("floppy/" + name, bytes);
      return disk.free;
    };
  }
  ~Copying() override {
    // The replaced measure captures this fixture, so it must not stay in place after the fixture
    // is gone.
    COPYUTIL::free_space() = saved_space;
    COPYUTIL::COPYUTIL_UNITFINAL();
  }
  // Builds one line of a packager list, the full name, a tab and the size text. For a size of 10
  // the line ends in "10 byte(s)".
  string item(const string& name, uintmax_t size, char fill = 'x') {
    const string path = dir.write(name, string(size, fill));
    return path + "\t" + std::to_string(size) + " byte(s)\n";
  }
  // Copies the questions in the order they were asked, so that tests can compare them by index.
  // The cast is there because screen() is called from a const method; the record is just read.
  std::vector<string> boxes() const {
    std::vector<string> out;
    for (const string& q : const_cast<Copying*>(this)->screen().questions) out.push_back(q);
    return out;
  }
  // Builds the line the screen records for a message box. The answer is the number of the button
  // pressed, so "1" is OK in "OK|Cancel" and Quit in "Quit|Continue".
  static string msg(const string& title, const string& text, const string& buttons, const string& answer) {
    return "msgbox " + kesh::quote_text(title) + " " + kesh::quote_text(text) + " [" + buttons + "] -> " + answer;
  }
  // The status text comes before the request in the same box, so a complaint about the last disk
  // and the request for another make one question, not two.
  string prompt(const string& status, int disk, const string& answer = "1") {
    return msg("Copy", status + "Insert floppy disk " + std::to_string(disk) + " and click OK, or press Cancel to quit.\n",
               "OK|Cancel", answer);
  }

  struct Disk {
    int64_t free;
    std::vector<std::pair<string, string>> files;
  };
  // The order of these members matters: floppy is made inside dir, and saved_space must be read
  // before the constructor's body runs.
  test::IdeFolder dir;
  string floppy = dir.make_folder("floppy");
  std::deque<Disk> disks;
  COPYUTIL::FreeSpace saved_space = COPYUTIL::free_space();
};

TEST_F(Copying, FilesNeedingMoreThanOneDiskAreCopiedDiskByDisk) {
  const string list = item("app/prog.exe", 1000000) + item("app/prog.rcx", 700000, 'r');
  // The files need 1700000 bytes and a disk holds 1440000, so two disks are planned. The measures
  // are then no disk, a disk that is too small, a good disk 1 and a good disk 2, which makes four
  // prompts and one report.
  disks = {{-1, {}}, {1000000, {}}, {1440000, {}}, {1440000, {}}};
  for (int i = 0; i < 4; ++i) driver.queue(act::answer("OK"));
  driver.queue(act::answer("OK"));
  COPYUTIL::COPYTOFLOPPY("Copy", list);
  const std::vector<string> expected = {
      prompt("You need 2 blank floppy disks.\n", 1),
      prompt("", 1),  // no disk: asked again without a word
      prompt("Disk 1 has 1000000 byte(s) free, but 1440000 are needed.\nTry again with another floppy disk.\n", 1),
      prompt("", 2),
      msg("", "Successfully copied 2 files to 2 floppy disks.", "OK", "1"),
  };
  const std::vector<string> shown = boxes();
  ASSERT_EQ(shown.size(), expected.size());
  // The loop leaves out the last box. Its text is searched for below, and its title is not
  // compared.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(shown[i], expected[i]);
  EXPECT_NE(shown.back().find("Successfully copied 2 files to 2 floppy disks."), string::npos) << shown.back();
  // The folder holds the second disk by now, so the file that did not fit on the first is the one
  // to read.
  EXPECT_EQ(dir.read(floppy + "/prog.rcx"), string(700000, 'r'));
}

TEST_F(Copying, ADiskThatIsNotBlankIsAskedForAgain) {
  const string list = item("app/prog.exe", 3000);
  // Another file beside the copy; then the program's name already there with other bytes of the
  // same size (a name and a size prove nothing); then a blank disk.
  disks = {{1440000, {{"other.txt", "x"}}}, {1440000, {{"PROG.EXE", string(3000, 'y')}}}, {1440000, {}}};
  for (int i = 0; i < 4; ++i) driver.queue(act::answer("OK"));
  COPYUTIL::COPYTOFLOPPY("Copy", list);
  const string mismatch =
      "After copying files to Disk 1, the files on the disk do not match the files that were copied.\n"
      "Either some of the files could not be copied, or the disk was not a blank disk.\n"
      "Try again with another blank floppy disk.\n";
  const std::vector<string> shown = boxes();
  ASSERT_EQ(shown.size(), 4u);
  // The wrong disk is discovered after the copy, so the complaint opens the next prompt, which
  // still asks for disk 1.
  EXPECT_EQ(shown[1], prompt(mismatch, 1));
  EXPECT_EQ(shown[2], prompt(mismatch, 1));
  EXPECT_NE(shown[3].find("Successfully copied 1 file to 1 floppy disk."), string::npos) << shown[3];

  // Cancel ends the run without a report.
  screen().questions.clear();
  // No disk is left in the queue, and none is needed, since the run stops at its first prompt.
  driver.queue(act::answer("Cancel"));
  COPYUTIL::COPYTOFLOPPY("Copy", list);
  EXPECT_EQ(boxes().size(), 1u);
  // A file too large for a disk is refused before anything is asked.
  screen().questions.clear();
  driver.queue(act::answer("OK"));
  // One byte more than the disk size is enough for the refusal, and the single box is the error
  // itself, not a prompt.
  COPYUTIL::COPYTOFLOPPY("Copy", item("app/big.dat", 1440001));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(kesh::quote_text(
                "Cannot copy files.\nSome of the files do not exist, or they are too large to fit on the disk.\n"
                "(the disk size is 1440000 bytes)\nTry copying to a Zip file instead.\n")),
            string::npos)
      << boxes()[0];
}

TEST_F(Copying, WithoutAFloppyFolderOrWithARootNothingIsAskedOrCopied) {
  const string list = item("app/prog.exe", 3000);
  // The drive is never measured: the fixture's measure would fail on any other folder.
  for (const string setting : {"", "A:\\", "A:", "a:/", "/", "\\", "//", "/.", "/tmp/..", "A:\\tmp\\..\\."}) {
    screen().questions.clear();
    PROFSTR::PROFILESTRPUT(IDECORE::GETIDEINIFILE(), "Packager", "FloppyFolder", setting);
    EXPECT_EQ(COPYUTIL::FLOPPYFOLDER(), "") << setting;
    driver.queue(act::answer("OK"));
    COPYUTIL::COPYTOFLOPPY("Copy", list);
    ASSERT_EQ(boxes().size(), 1u) << setting;
    EXPECT_EQ(boxes()[0], msg("Ide",
                              "Cannot copy files.\nNo floppy disk folder is set, and this computer has no drive A:.\n"
                              "Set FloppyFolder in section [Packager] of the settings file\n'" +
                                  IDECORE::GETIDEINIFILE() +
                                  "'\nto the folder of the floppy disk (the root folder cannot be used).\n",
                              "OK", "1"))
        << setting;
  }
  PROFSTR::PROFILESTRPUT(IDECORE::GETIDEINIFILE(), "Packager", "FloppyFolder", floppy);
  EXPECT_EQ(COPYUTIL::FLOPPYFOLDER(), floppy + "/");
}

TEST_F(Copying, AFolderHoldingFilesIsWarnedAbout) {
  const string list = item("app/prog.exe", 10);
  const string target = dir.make_folder("target");
  // The leading zero makes the order of the names the order of the numbers. Of f00 to f24, the
  // warning lists f00 to f18 and then says there are more.
  for (int i = 0; i < 25; ++i) dir.write("target/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt", "x");
  driver.queue({act::file(target), act::answer("Quit")});
  COPYUTIL::COPYTOFOLDER("Copy", list);
  ASSERT_EQ(boxes().size(), 2u);
  string names;
  for (int i = 0; i < 19; ++i) names += "\tf" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt\n";
  EXPECT_EQ(boxes()[1], msg("Copy",
                            "The folder '" + target + "/' already contains the following files:\n\n" + names +
                                "\t...(more)...\n\t\nIf you copy to this folder, the files may be overwritten.\n"
                                "Do you want to continue?\n",
                            "Quit|Continue", "1"));
  EXPECT_FALSE(dir.exists(target + "/prog.exe"));
}

TEST_F(Copying, AnOlderProgramInTheFolderIsNotOverwritten) {
  const string list = item("app/prog.exe", 10) + item("app/prog.rcx", 5);
  const string target = dir.make_folder("target");
  dir.write("target/prog.exe", "older");
  driver.queue({act::file(target), act::answer("Continue"), act::answer("OK")});
  COPYUTIL::COPYTOFOLDER("Copy", list);
  // The boxes are the choice of folder, the warning and the report. Continue accepts the folder
  // but does not allow prog.exe to be replaced, and the report names the source file, not the one
  // in the way.
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_NE(boxes()[2].find(kesh::quote_text("The following file could not be copied:\n\n\t" + dir.file("app/prog.exe") +
                                             "\n\t\nThe file could not be found, or the destination could not be "
                                             "written to.\n")),
            string::npos)
      << boxes()[2];
  EXPECT_EQ(dir.read(target + "/prog.exe"), "older");
  EXPECT_EQ(dir.read(target + "/prog.rcx"), "xxxxx");

  // An empty folder takes every file without a question.
  screen().questions.clear();
  const string fresh = dir.make_folder("fresh");
  driver.queue({act::file(fresh), act::answer("OK")});
  COPYUTIL::COPYTOFOLDER("Copy", list);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].find("Successfully copied 2 files to '" + fresh + "/'."), string::npos) << boxes()[1];
}

}  // namespace
