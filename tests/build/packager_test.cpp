// The packager window and Program - Copy EXE File: the file list with its ticks and crosses, the
// buttons a missing file disables, help, the zip file made from the window, the installer's
// version check, the window's sizes, and the checks before the window opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build/packager.h"
#include "build/run_session.h"
#include "kesh/headless/headless.h"
#include "kesh/stand_in.h"
#include "os/process.h"
#include "program/progmenu.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "support/immutable_file.h"
#include "support/look_during_wait.h"
#include "support/packager_pictures.h"

namespace {

using std::string;
namespace act = kesh::act;

const string DESCRIPTION =
    "This command copies the EXE file and its supporting files (bitmaps, icons etc) to any destination. These files "
    "may then be installed to a single folder on another computer and run from there.";

// The tests queue their clicks and answers before a window opens, because the dialog runs until it
// is closed and the actions are played while it waits. Checks on the open window are passed to
// look(), which runs them at a wait; checks on results follow after the dialog has returned.
class Packager : public testing_build::RunSession {
 protected:
  Packager() {
    test::copy_packager_pictures(ide.file("bin/"));
    look_.install(callback, on_event);
    // Help requests are caught here instead of opening a viewer, and each is kept as one text:
    // file, command and topic with "|" between them.
    SYSTEM::set_help_service([this](int32_t, std::string_view file, int32_t command, std::string_view topic) {
      help.push_back(string(file) + "|" + std::to_string(command) + "|" + string(topic));
    });
  }
  // The service holds a pointer to this fixture, so it is taken away before the object goes; a
  // later help request would otherwise write into a destroyed list.
  ~Packager() override { SYSTEM::set_help_service(nullptr); }

  string picture(const string& name) { return ide.read(ide.file("bin/") + name); }
  // Without a control name this gives the window itself, and null when the window is not open; the
  // tests use that to see that it was unloaded.
  kesh::Object* packager(const string& control = {}) { return driver.control("packagerdlg", control); }
  struct Row {
    string text;
    string picture;
    friend bool operator==(const Row&, const Row&) = default;
  };
  // Reads the list as the user sees it. Pictures are recognised by comparing their bytes with the
  // bitmap files, so a row with neither picture shows up as "other". With no window open the
  // result is empty.
  std::vector<Row> rows() {
    std::vector<Row> out;
    if (kesh::Object* list = packager("iconlist1"))
      for (const kesh::Item& item : list->items)
        out.push_back({item.text, item.picture == picture("tick.bmp")    ? "tick"
                                  : item.picture == picture("cross.bmp") ? "cross"
                                                                         : "other"});
    return out;
  }
  // The six buttons in their order, where 3 makes the zip file, 4 the installer, 5 opens help and
  // 6 closes. The window has to be open, since the controls are used without a null check.
  std::vector<bool> enabled() {
    std::vector<bool> out;
    for (int i = 1; i <= 6; ++i) out.push_back(packager("bitmapbutton" + std::to_string(i))->enabled);
    return out;
  }
  // The packager item of a file written with its bytes.
  string item(const string& name, const string& bytes) { return ide.write(name, bytes) + "\n"; }
  // The text is put into the spelling kesh::quote_text gives it and then loses its outer quotes,
  // so a part of a message such as "Created " is found anywhere inside a recorded question.
  bool shown(const string& text) {
    const string quoted = kesh::quote_text(text);
    for (const string& q : kesh::headless()->questions)
      if (q.find(quoted.substr(1, quoted.size() - 2)) != string::npos) return true;
    return false;
  }
  // Joins the recorded questions into one text, shown beside a failed check to tell what was
  // really asked.
  string questions() {
    string all;
    for (const string& q : kesh::headless()->questions) all += q + "\n";
    return all;
  }
  // The place of this call among the queue calls matters: the function runs after the actions
  // queued before it and ahead of those queued after it.
  void look(std::function<void()> during) { look_.at_next_wait(driver, std::move(during)); }
  // Returns when the window has been closed, so an action that closes it must already be queued.
  void open(const string& files, const string& help_file = "help.hlp") {
    PROGMENU::PACKAGERDIALOG("Program-Copy EXE File", DESCRIPTION, files, help_file, "Program_Copy EXE File");
  }

  test::LookDuringWait look_;
  std::vector<string> help;
};

TEST_F(Packager, TheListShowsSizesWithTicksAndMissingFilesWithCrosses) {
  // The window is loaded without running the dialog, so the list functions can be called on its
  // controls directly.
  rt::LOAD(PROGMENU::packager.window);
  const string exe = ide.write("app/prog.exe", "12345");
  const string empty = ide.write("app/empty.dat", "");
  const string gone = ide.file("app/gone.dll");
  const string rcx = ide.write("app/prog.rcx", "rc");
  // CR LF lines are read as their names; a last line without LF is no line.
  PROGMENU::LISTBOXADDFILES(PROGMENU::packager.iconlist1,
                            exe + "\n" + gone + "\n" + empty + "\r\n" + rcx);
  // Four files are given and three rows come back. The last name has no LF and is dropped, the CR
  // behind empty.dat is not part of its name, and a missing file keeps the tab with no size after
  // it.
  EXPECT_EQ(rows(), (std::vector<Row>{{exe + "\t5 byte(s)", "tick"}, {gone + "\t", "cross"},
                                      {empty + "\t0 byte(s)", "tick"}}));
  // The missing file is not counted, while the one of 0 bytes is: being there is what matters, not
  // the size.
  EXPECT_EQ(PROGMENU::LISTBOXCOUNTFILES(PROGMENU::packager.iconlist1), 2);

  // Filling again starts afresh; a file deleted meanwhile no longer counts.
  PROGMENU::LISTBOXADDFILES(PROGMENU::packager.iconlist1, exe + "\n" + rcx + "\n");
  EXPECT_EQ(rows().size(), 2u);
  std::filesystem::remove(rcx);
  // The count looks at the disk again when it is called, so it falls to 1 although the list was
  // filled while both files were there.
  EXPECT_EQ(PROGMENU::LISTBOXCOUNTFILES(PROGMENU::packager.iconlist1), 1);

  // Another type of control is left alone and counts nothing.
  PROGMENU::LISTBOXADDFILES(PROGMENU::packager.label1, exe + "\n");
  EXPECT_EQ(PROGMENU::LISTBOXCOUNTFILES(PROGMENU::packager.label1), 0);
  EXPECT_EQ(rt::GETCAPTION(PROGMENU::packager.label1), "");
  EXPECT_EQ(rt::pending(), 0);
  rt::UNLOAD(PROGMENU::packager.window);
}

// The first four buttons need at least one file and none missing. An empty list therefore disables
// them just as a single missing file does, and buttons 5 and 6 work in every case.
TEST_F(Packager, AMissingFileLeavesOnlyHelpAndClose) {
  const string exe = ide.write("app/prog.exe", "program");
  const string gone = ide.file("app/gone.dll");
  struct Case {
    string files;
    std::vector<bool> enabled;
  } cases[] = {
      {exe + "\n", {true, true, true, true, true, true}},
      {exe + "\n" + gone + "\n", {false, false, false, false, true, true}},
      {"", {false, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    // The checks sit in a function that runs while the window is open; this flag shows afterwards
    // that they were really carried out.
    bool looked = false;
    look([&] {
      looked = true;
      EXPECT_EQ(packager()->caption, "Program-Copy EXE File");
      EXPECT_EQ(packager("label1")->caption, DESCRIPTION);
      EXPECT_EQ(enabled(), c.enabled) << c.files;
      if (c.files.find(gone) != string::npos) {
        EXPECT_EQ(rows().back(), (Row{gone + "\t", "cross"}));
      }
    });
    // Close is queued after the look, so the window is still open when its buttons and rows are
    // read.
    driver.queue(act::click("packagerdlg", "bitmapbutton6"));
    open(c.files);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(look_.done());
    EXPECT_EQ(packager(), nullptr) << "Close unloads the window";
  }
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Packager, HelpOpensTheTopicOnlyWithAHelpFile) {
  const string exe = ide.write("app/prog.exe", "program");
  // F1 and the Help button are both tried before Escape closes the window, so two equal requests
  // are expected.
  driver.queue({act::key("packagerdlg", SYSTEM::KEY_F1), act::click("packagerdlg", "bitmapbutton5"),
                act::key("packagerdlg", SYSTEM::KEY_ESCAPE)});
  open(exe + "\n", "/h/ide.hlp");
  const string expected = "/h/ide.hlp|" + std::to_string(SYSTEM::HELP_KEY) + "|Program_Copy EXE File";
  EXPECT_EQ(help, (std::vector<string>{expected, expected}));
  EXPECT_EQ(packager(), nullptr) << "Escape unloads the window";

  // The requests of the first window are cleared, or they would hide that a window without a help
  // file asks for nothing.
  help.clear();
  driver.queue({act::key("packagerdlg", SYSTEM::KEY_F1), act::click("packagerdlg", "bitmapbutton6")});
  open(exe + "\n", "");
  EXPECT_TRUE(help.empty());
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Packager, TheZipButtonZipsTheListedFiles) {
  const string files = item("app/prog.exe", string(3000, 'p')) + item("app/prog.rcx", "resources");
  const string zip = ide.file("out/prog.zip");
  ide.make_folder("out");
  // The click needs two answers: a file name for the save box, then OK for the message about the
  // result.
  driver.queue({act::click("packagerdlg", "bitmapbutton3"), act::file(zip), act::answer("OK")});
  // Placed between the two queue calls, this runs when the zip file is done and the window is
  // waiting again, just before it is closed.
  look([&] { EXPECT_EQ(packager("label1")->caption, DESCRIPTION) << "the description is back after the copy"; });
  driver.queue(act::click("packagerdlg", "bitmapbutton6"));
  open(files);
  // The save box offers the program's name and folder with the extension changed to .zip; the test
  // then picks another folder, so the next check shows that the choice is used.
  EXPECT_TRUE(shown("saveas \"Program-Copy EXE File\" " + kesh::quote_text(ide.file("app/prog.zip")))) << questions();
  EXPECT_TRUE(shown("Successfully zipped 2 files to '" + zip + "'.")) << questions();
  // The archive holds both files without their folders.
  const string unzip = os::find_program("unzip", {});
  string listing;
  EXPECT_EQ(os::run_with_input(unzip, {unzip, "-Z1", zip}, "", listing), 0);
  // unzip -Z1 prints bare entry names, one to a line. A folder in front of a name would show here.
  EXPECT_EQ(listing, "prog.exe\nprog.rcx\n");
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Packager, TheInstallerConfirmsTheProgramPropertiesFirst) {
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/iscc.exe", ide.tools() + "iscc.exe");
  // The block's version is read as "1 2 0 0"; the installer shows 1.2.0.0.
  ide.write("prog/Main.rc", "VersionInfo1 VERSIONINFO\n    FILEVERSION 1,2,0,0\nBEGIN\n    BLOCK \"StringFileInfo\"\n"
                            "    BEGIN\n        BLOCK \"080904b0\"\n        BEGIN\n"
                            "            VALUE \"ProductName\", \"Shop\\0\"\n        END\n    END\nEND\n\n");
  const string files = item("prog/Main.exe", "program");
  // The script and the installer are named after the program with "-install" added, and lie beside
  // it.
  const string base = ide.file("prog/Main-install");
  // The program is the Code window's class: no Program window is open.
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);

  // Cancelled: no installer, and the description is back.
  driver.queue({act::click("packagerdlg", "bitmapbutton4"), act::key("propertiesdlg", SYSTEM::KEY_ESCAPE)});
  look([&] { EXPECT_EQ(packager("label1")->caption, DESCRIPTION); });
  // Accepted unchanged: the installer is made with the program's version information.
  driver.queue({act::click("packagerdlg", "bitmapbutton4"), act::click("propertiesdlg", "pushbutton1"),
                act::answer("Close")});
  look([&] { EXPECT_TRUE(std::filesystem::exists(base + ".iss")); });
  driver.queue(act::click("packagerdlg", "bitmapbutton6"));
  open(files);
  EXPECT_TRUE(look_.done());
  EXPECT_TRUE(shown("msgbox \"Program-Copy EXE File\" " + kesh::quote_text("Created " + base + ".exe"))) << questions();
  // The name comes from the ProductName value in the resource script, without the closing \0
  // written there.
  EXPECT_NE(ide.read(base + ".iss").find("AppName=Shop\n"), string::npos) << ide.read(base + ".iss");
  EXPECT_NE(ide.read(base + ".iss").find("AppVersion=v1.2.0.0\n"), string::npos) << ide.read(base + ".iss");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures()[0];
}

// A script that cannot be written makes no installer: the older script beside the program, which
// cannot be replaced here, is never compiled into one.
TEST_F(Packager, NoInstallerIsMadeFromAScriptThatWasNotWritten) {
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/iscc.exe", ide.tools() + "iscc.exe");
  // This block has version numbers but no texts. The properties are accepted unchanged, so the
  // test goes straight on to writing the script.
  ide.write("prog/Main.rc", "VersionInfo1 VERSIONINFO\n    FILEVERSION 1,2,0,0\nBEGIN\nEND\n\n");
  const string files = item("prog/Main.exe", "program");
  const string base = ide.file("prog/Main-install");
  ide.write("prog/Main-install.iss", "; an older script\n");
  // From here the older script can be neither replaced nor changed, which makes the writing of the
  // new one fail.
  test::ImmutableFile old_script(base + ".iss");
  ASSERT_TRUE(old_script.ok()) << "this file system keeps no immutable flag";
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  // The first OK goes to the message that the file was not saved, and the packager is then closed;
  // no answer for a created installer is queued.
  driver.queue({act::click("packagerdlg", "bitmapbutton4"), act::click("propertiesdlg", "pushbutton1"),
                act::answer("OK"), act::click("packagerdlg", "bitmapbutton6")});
  open(files);
  EXPECT_TRUE(shown("File(s) were not saved")) << questions();
  EXPECT_FALSE(shown("Created ")) << questions();
  // Both halves are needed: no installer may exist, and the older script must still hold its own
  // text.
  EXPECT_FALSE(std::filesystem::exists(base + ".exe"));
  EXPECT_EQ(ide.read(base + ".iss"), "; an older script\n");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures()[0];
}

TEST_F(Packager, ChangedPropertiesAreSavedAndTheProgramBuiltBeforeTheInstaller) {
  std::filesystem::copy_file(IDE_FIXTURE_BIN "/iscc.exe", ide.tools() + "iscc.exe");
  // The main class starts without version information, which is what makes accepting the offered
  // block count as a change.
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  const string files = item("prog/Main.exe", "program");
  const string base = ide.file("prog/Main-install");
  // Without version information the default block is offered; accepting it writes it.
  driver.queue({act::click("packagerdlg", "bitmapbutton4"), act::click("propertiesdlg", "pushbutton1"),
                act::answer("OK"), act::answer("Close"), act::click("packagerdlg", "bitmapbutton6")});
  open(files);
  // The order is save, build, installer. OK answers this announcement, and the Close queued after
  // it answers the message about the finished installer.
  EXPECT_TRUE(shown("The Program Properties have changed.\nAbout to do a Quickbuild to bring the program up to "
                    "date.")) << questions();
  ASSERT_FALSE(args("tessel").empty());
  // The first argument shows a make run for this main class, not a query; the check before it
  // keeps the index valid if the tool never ran.
  EXPECT_EQ(args("tessel")[0], "-fm" + main_);
  EXPECT_NE(ide.read(ide.file("prog/Main.rc")).find("VERSIONINFO"), string::npos);
  // No version was entered in the test, so this number is the one from the default block, and it
  // has reached the installer script.
  EXPECT_NE(ide.read(base + ".iss").find("AppVersion=v1.3.1127.0\n"), string::npos) << ide.read(base + ".iss");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures()[0];
}

TEST_F(Packager, TheWindowGrowsButNeverShrinksBelowItsOpeningSize) {
  const string exe = ide.write("app/prog.exe", "program");
  look([&] {
    // The positions are copied before any resizing, as the later checks compare against the
    // opening layout.
    const kesh::Rect window = packager()->position, label = packager("label1")->position,
                     list = packager("iconlist1")->position, first = packager("bitmapbutton1")->position,
                     last = packager("bitmapbutton6")->position;
    // Opened at its designed size, which is its minimum, with the buttons centred as one block.
    EXPECT_EQ(packager()->min_position.width, window.width);
    EXPECT_EQ(packager()->min_position.height, window.height);
    // The left margin has to equal the right one. A difference of 1 is allowed because an odd
    // remainder cannot be split evenly.
    EXPECT_NEAR(first.x, window.width - (last.x + last.width), 1);

    ASSERT_TRUE(driver.perform(act::resize("packagerdlg", window.width + 100, window.height + 60)));
    // Extra width goes to the text and the list, extra height to the list alone; the text keeps
    // its height and the buttons move down by the same 60.
    EXPECT_EQ(packager("label1")->position, (kesh::Rect{label.x, label.y, label.width + 100, label.height}));
    EXPECT_EQ(packager("iconlist1")->position, (kesh::Rect{list.x, list.y, list.width + 100, list.height + 60}));
    const kesh::Rect b1 = packager("bitmapbutton1")->position, b6 = packager("bitmapbutton6")->position;
    EXPECT_EQ(b1.y, first.y + 60);
    EXPECT_EQ(b6.x - b1.x, last.x - first.x) << "the block keeps its shape";
    EXPECT_NEAR(b1.x, packager()->position.width - (b6.x + b6.width), 1);

    // Asks for less than the opening size in both directions. The result of the action is not
    // checked, only that the window is no smaller than when it opened.
    driver.perform(act::resize("packagerdlg", window.width - 80, window.height - 50));
    EXPECT_GE(packager()->position.width, window.width);
    EXPECT_GE(packager()->position.height, window.height);
  });
  driver.queue(act::click("packagerdlg", "bitmapbutton6"));
  open(exe + "\n");
  EXPECT_TRUE(look_.done());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures()[0];
}

// ---- Program - Copy EXE File ---------------------------------------------------------------------

class CopyExe : public Packager {
 protected:
  // The command works on the class in the Code window, so the main class is opened there before
  // each test.
  CopyExe() { TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0); }
  // Whether the packager opened during the command, and the rows it showed.
  std::vector<Row> run(std::vector<kesh::Action> answers, bool expect_window) {
    std::vector<Row> shown_rows;
    bool opened = false;
    driver.queue(std::move(answers));
    if (expect_window) {
      look([&] {
        opened = packager() != nullptr;
        shown_rows = rows();
      });
      driver.queue(act::click("packagerdlg", "bitmapbutton6"));
    }
    // Returns after the window has been closed, so the rows were filled in by now; they are copies
    // and stay valid without it.
    PROGMENU::DO_COPY_EXE();
    EXPECT_EQ(opened, expect_window);
    return shown_rows;
  }
  string boxes_text() { return questions(); }
};

TEST_F(CopyExe, AnOutOfDateProgramIsOfferedAQuickBuild) {
  const string exe = ide.file("prog/Main.exe");
  const string question = "File '" + main_ + "' is not up to date.\nIt should be brought up to date before copying the "
                          "EXE file.\nDo you want to bring the files up to date now?\n";
  // No: the files as they are, the program file missing.
  EXPECT_EQ(run({act::answer("No")}, true), (std::vector<Row>{{exe + "\t", "cross"}}));
  EXPECT_TRUE(shown("msgbox \"Program-Copy EXE File\" " + kesh::quote_text(question))) << questions();

  // Cancel, or closing the box: nothing.
  run({act::answer("Cancel")}, false);
  // Closing the box without a choice is treated like Cancel, not like No.
  run({act::dismiss()}, false);

  // Yes with a build that fails: no window.
  ide.write("prog/Util.cls", "class Util\n@error 2010 'x' is not declared\nend\n");
  // The class now holds an error, so the build asked for with Yes fails and leaves no program file
  // behind.
  run({act::answer("Yes")}, false);
  EXPECT_FALSE(std::filesystem::exists(exe));

  // Yes with a build that succeeds: the window lists the built program.
  ide.write("prog/Util.cls", "class Util\nend\n");
  const std::vector<Row> built = run({act::answer("Yes")}, true);
  // Stops here if the list is empty, since the next lines read the first row.
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].picture, "tick");
  // The size of a built program is not known beforehand, so the expected text takes it from the
  // file on disk.
  EXPECT_EQ(built[0].text, exe + "\t" + std::to_string(std::filesystem::file_size(exe)) + " byte(s)");
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures()[0];
}

TEST_F(CopyExe, NoWindowWithoutAMainClassOrWhenTheMakeToolFails) {
  // Util is a class but not a main class, so the command ends with a message before asking about a
  // build.
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, util_, false, 0);
  run({act::answer("OK")}, false);
  EXPECT_TRUE(shown("File '" + util_ + "' is not a main class.\nIt is only possible to copy the EXE file after "
                    "compiling a main class.")) << questions();

  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  std::filesystem::remove(ide.tools() + "tessel.exe");
  // The message from the first half is removed, so that the count of one below belongs to the
  // missing make tool.
  kesh::headless()->questions.clear();
  run({act::answer("OK")}, false);
  ASSERT_EQ(kesh::headless()->questions.size(), 1u) << questions();
  // The opening quote and 39 letters are compared, up to "EXE file". That leaves out the full
  // stop, the line break and the reason that follows it.
  EXPECT_NE(kesh::headless()->questions[0].find(kesh::quote_text("It is not possible to copy the EXE file.\n")
                                                    .substr(0, 40)),
            string::npos)
      << questions();
  EXPECT_EQ(halts, 0);
}

TEST_F(CopyExe, WithoutTheBuildFolderTheCommandOnlyBeeps) {
  // Ending the unit takes away what the command depends on: it reports itself as not available,
  // and running it anyway asks nothing.
  RUNMENU::RUNMENU_UNITFINAL();
  EXPECT_FALSE(PROGMENU::copy_exe_command());
  PROGMENU::DO_COPY_EXE();
  EXPECT_TRUE(kesh::headless()->questions.empty()) << questions();
  // The unit's state is emptied before it is initialised again, and the command is available
  // afterwards, so the fixture ends with the unit running as it began.
  RUNMENU::unit = {};
  RUNMENU::RUNMENU_UNITINIT();
  EXPECT_TRUE(PROGMENU::copy_exe_command());
}

}  // namespace
