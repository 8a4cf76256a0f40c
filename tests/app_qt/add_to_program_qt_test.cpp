// A program made and grown through the ide program itself, as a person would: the real executable
// on the "qt" back-end (offscreen), driven by a script. File - New Program, Program - Add Class
// (copied into the program's folder), Program - Add Dialog Window (from another resource script),
// Run - Quickbuild and Run - Start with the tool chain's stand-ins, Program - Copy EXE File to a
// zip file (the real zip and unzip tools), File - Exit; pictures of the
// windows on the way are written to build/add_to_program/shots. Afterwards every file on disk is
// checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "library/profstr.h"
#include "os/process.h"
#include "support/run_ide.h"
#include "support/temp_folder.h"
#include "support/wait_for_file.h"

namespace {

namespace fs = std::filesystem;
using std::string;

const char kHelper[] = "Quendrel class Helper\r\n\r\nUses System\r\n\r\nEnd class\r\n";
const char kPicker[] =
    "#define okbutton 3001\n\nPicker DIALOG\nBEGIN\n    NAME=Picker\n    TYPEOF=Dialog\n"
    "    POSITION=30 30 160 90\n    CAPTION=\"Pick a colour\"\n    CONTROL\n    BEGIN\n        NAME=okbutton\n"
    "        TYPEOF=Pushbutton\n        POSITION=55 60 50 14\n        CAPTION=\"OK\"\n    END\nEND\n";

std::vector<string> names_in(const string& folder) {
  std::vector<string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AddToProgram, ANewProgramGetsAClassAndADialogAndIsBuiltAndStarted) {
  // The environment laid out under the build tree, beside the built executable (linked, so that
  // it finds its settings file and resource file in its own folder).
  // Another test program runs this test too (the test of tests beside the person's own
  // environment), maybe at the same time: runs of it take turns in the folder.
  const string root = IDE_BUILD_DIR "/add_to_program";
  struct Turn {
    int fd = ::open(IDE_BUILD_DIR "/add_to_program.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ~Turn() {
      if (fd >= 0) ::close(fd);  // closing lets the lock go
    }
  } turn;
  ASSERT_GE(turn.fd, 0);
  ASSERT_EQ(::flock(turn.fd, LOCK_EX), 0);
  fs::remove_all(root);
  for (const char* sub : {"tools", "lib", "res", "parts", "work", "shots", "out"}) fs::create_directories(root + "/" + sub);
  test::IdeProgram ide(root);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, root + "/tools/" + tool);
  const string ini = root + "/bin/ide.ini";
  PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit1", root + "/lib");
  PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit3", root + "/tools/");
  PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit5", root + "/res/");
  PROFSTR::PROFILESTRPUT(ini, "Main", "LastPath", "\"" + root + "/work\"");
  PROFSTR::PROFILESTRPUT(ini, "GenOptionsDlg", "SavePath", "1");
  test::write_file(root + "/lib/System.cls", "Quendrel class System\r\n\r\nEnd class\r\n");
  const string helper = root + "/parts/Helper.cls", picker = root + "/parts/Picker.rc";
  test::write_file(helper, kHelper);
  test::write_file(picker, kPicker);

  const string shots = root + "/shots/";
  const string script = "menu main file_new_program\n"
                           "shot propertiesdlg " + shots + "1-new-program.png\n"
                           "click propertiesdlg pushbutton1\n"
                           "shot projecteditordlg " + shots + "2-new-program-window.png\n"
                           "menu main program_add_class\n"
                           "file " + helper + "\n"
                           "answer \"Copy file\"\n"
                           "shot projecteditordlg " + shots + "3-program-with-class.png\n"
                           "menu main program_add_dialog\n"
                           "file " + picker + "\n"
                           "choose \"Picker, DIALOG\"\n"
                           "answer OK\n"
                           "shot sdiedit " + shots + "4-code-window.png\n"
                           "shot dialogdlg " + shots + "5-dialog-window.png\n"
                           "menu main run_quickbuild\n"
                           "answer OK\n"
                           "menu main run_start\n"
                           "shot main " + shots + "6-main-window.png\n"
                           "menu main program_copy_exe\n"
                           "shot packagerdlg " + shots + "7-packager.png\n"
                           "click packagerdlg bitmapbutton3\n"
                           "file " + root + "/out/App1.zip\n"
                           "answer OK\n"
                           "click packagerdlg bitmapbutton6\n"
                           "menu main file_exit\n"
                           "answer &Yes\n";
  const test::IdeRun run = ide.run(script, {}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, 120000, "qt");
  EXPECT_EQ(run.exit_code, 0) << "the script ran to File - Exit\n" << run.err << run.box_text();

  // The started program runs on its own (the environment waits only until it is idle): its mark
  // may come after the environment has ended.
  const string ran = root + "/work/App1.exe.ran";
  test::wait_for_file(ran);

  // The program's folder: the new program, the copied class, what the build made and the mark
  // the started program left; no temporary file anywhere.
  const string work = root + "/work/";
  EXPECT_EQ(names_in(work), (std::vector<string>{"App1.cls", "App1.exe", "App1.exe.ran", "App1.rc", "App1.rcx",
                                                  "App1.sym", "Helper.cls", "Helper.sym"}));
  const string cls = test::read_file(work + "App1.cls");
  EXPECT_NE(cls.find("Uses System Helper\r\n"), string::npos) << cls;
  EXPECT_NE(cls.find("public callback function Main("), string::npos) << cls;
  EXPECT_NE(cls.find("public callback function Picker("), string::npos) << cls;
  EXPECT_LT(cls.find("function Picker("), cls.find("End class")) << cls;
  EXPECT_EQ(test::read_file(work + "Helper.cls"), kHelper);
  const string rc = test::read_file(work + "App1.rc");
  EXPECT_NE(rc.find("Main DIALOG\r\n"), string::npos) << rc;
  EXPECT_NE(rc.find("Picker DIALOG\r\n"), string::npos) << rc;
  EXPECT_NE(rc.find("CAPTION=\"Pick a colour\""), string::npos) << rc;
  EXPECT_NE(rc.find("#define okbutton 3001"), string::npos) << rc;
  EXPECT_NE(rc.find("OWNER=0"), string::npos) << rc;
  // Every line of the script ends in CR LF, the added ones too.
  EXPECT_EQ(std::count(rc.begin(), rc.end(), '\n'), std::count(rc.begin(), rc.end(), '\r')) << rc;
  EXPECT_EQ(test::read_file(work + "App1.rcx"), rc);
  EXPECT_EQ(test::read_file(work + "App1.exe.ran"), "") << "started without arguments";
  EXPECT_NE(test::read_file(root + "/tools/clsmsgs.err").find(": 0 errors."), string::npos);
  // The zip file holds the program and its compiled resources.
  EXPECT_EQ(names_in(root + "/out"), std::vector<string>{"App1.zip"});
  const string unzip = os::find_program("unzip", {});
  string listing;
  EXPECT_EQ(os::run_with_input(unzip, {unzip, "-Z1", root + "/out/App1.zip"}, "", listing), 0);
  EXPECT_EQ(listing, "App1.exe\nApp1.rcx\n");
  // The source files are untouched and nothing was left beside them; the inherited folders too.
  EXPECT_EQ(names_in(root + "/parts"), (std::vector<string>{"Helper.cls", "Picker.rc"}));
  EXPECT_EQ(test::read_file(picker), kPicker);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit1"), root + "/lib");
  for (const char* shot : {"1-new-program", "2-new-program-window", "3-program-with-class", "4-code-window",
                           "5-dialog-window", "6-main-window", "7-packager"})
    EXPECT_GT(fs::file_size(shots + shot + ".png"), 1000u) << shot;
}

}  // namespace
