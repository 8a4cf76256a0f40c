// The File menu driven from the main window: opening files and programs, the recent-files list,
// the examples, saving, closing and the printer choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/filemenu.h"
#include "app/textview.h"
#include "dlgedit/dlgedit.h"
#include "menu_session.h"
#include "program/projedit.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/reference.h"
#include "runtime/windows.h"

namespace {

using testing_app::MenuSession;

// Runs File commands in a started environment and checks what they leave behind: the file in the
// Code window, the loaded windows, the recent-files settings, the captions and the boxes shown.
// Answers to dialogs are queued before the command that raises them, because the command takes
// them while it runs. The tests write their input files first and then either choose a menu item
// or call the FILEMENU routine directly, which passes by the dialog. Each one ends by expecting
// rt::pending() to be 0, so a command that looks right but leaves something pending still fails.
constexpr const char* MAIN_CLASS = "class Demo\n\nfunction Main()\n  x = 1\nend function\n\nend class\n";
constexpr const char* PLAIN_CLASS = "class Util\n\nfunction Helper()\nend function\n\nend class\n";

class FileMenu : public MenuSession {
 protected:
  // Entry 1 is the newest: after opening notes.txt and then Util.cls, mru(1) is Util.cls and
  // mru(2) is notes.txt. An entry that was never written reads as an empty string.
  std::string mru(int n) { return setting("MRU", std::to_string(n)); }
  // The menu items form one control array reached through its first member. Their captions ("&1 "
  // and the path) are kept apart from the settings that mru() reads, so a test can check or set
  // either one.
  rt::Value mru_item(int n) { return rt::CONTROLARRAY(IDE::control("file_mru_1"), n); }
};

TEST_F(FileMenu, OpenWithACancelledDialogOrAMissingFileDoesNothing) {
  start();
  driver.queue(kesh::act::cancel());
  menu("file_open");
  // file() only builds the path and write() creates the file, so this name leads to nothing on
  // disk. Calling DO_OPEN directly reaches the missing-file case without a dialog.
  FILEMENU::DO_OPEN(file("gone.cls"), IDE::control("programlabel"));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), "");  // the Code window holds no file
  EXPECT_EQ(mru(1), "");
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(FileMenu, AFileThatIsNoMainClassOpensInTheCodeWindowOnly) {
  start();
  struct Case {
    const char* name;
    const char* text;
  };
  // A ".txt" that happens to define main is no class; a class without main is no program.
  for (const Case& c : {Case{"notes.txt", MAIN_CLASS}, Case{"Util.cls", PLAIN_CLASS}}) {
    const std::string name = write(c.name, c.text);
    open(name);
    EXPECT_EQ(code_file(), name);
    EXPECT_EQ(mru(1), name) << "the recent-files entry is written";
    EXPECT_FALSE(loaded("projecteditordlg")) << c.name;
  }
  // The second pass put Util.cls at entry 1 and pushed the file of the first pass down to entry 2.
  EXPECT_EQ(mru(2), file("notes.txt"));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

// File - Open of the file the Code window shows without unsaved changes, after another program
// wrote it, shows what that program wrote: it is not left with the text it read before.
TEST_F(FileMenu, OpeningAnUnchangedFileAgainShowsWhatAnotherProgramWrote) {
  start();
  const std::string util = write("Util.cls", PLAIN_CLASS);
  open(util);
  ASSERT_EQ(code_file(), util);
  // The file is replaced on disk behind the Code window, whose text stays unmodified, so the
  // second open has no changes to ask about.
  write("Util.cls", "class Util\n\nfunction Added()\nend function\n\nfunction Helper()\nend function\n\nend class\n");
  open(util);
  EXPECT_EQ(code_file(), util);
  EXPECT_NE(rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit).find("function Added()"), std::string::npos)
      << rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit);
  // Starts as the opposite of the expected value, so the check cannot pass if the call leaves the
  // variable alone.
  bool modified = true;
  rt::GETMODIFY(TEXTEDIT::sdiedit, modified);
  EXPECT_FALSE(modified);
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(FileMenu, AMainClassClosesTheOtherToolWindowsThenOpensTheProgram) {
  start();
  write("tools/clsmsgs.err", "");
  menu("view_errors");
  // Without this stop, the later check that the window is closed would also pass if it had never
  // opened.
  ASSERT_TRUE(loaded("viewdlg"));
  // The extension in capitals still names a class.
  const std::string demo = write("Demo.CLS", MAIN_CLASS);
  open(demo);
  EXPECT_FALSE(loaded("viewdlg")) << "the Error window was closed first";
  EXPECT_EQ(code_file(), demo);
  ASSERT_TRUE(loaded("projecteditordlg"));
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg()), demo);
  EXPECT_EQ(rt::GETCAPTION(IDE::control("programlabel")), demo);
  EXPECT_EQ(mru(1), demo);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(FileMenu, ACancelledSaveQuestionWhileClosingOpensNothing) {
  start();
  const std::string util = write("Util.cls", PLAIN_CLASS);
  open(util);
  rt::SETTEXT(TEXTEDIT::sdiedit, "changed\n");
  // The changed flag is set explicitly, since the save question depends on it and not on the text
  // alone.
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  write("tools/clsmsgs.err", "");
  menu("view_errors");
  // The Code window's close asks "Save Changes?"; Cancel keeps it open and the command ends.
  driver.queue({kesh::act::file(write("Demo.cls", MAIN_CLASS)), kesh::act::answer("&Cancel")});
  // The queued answers are used in order: the file name goes to the open dialog, then "&Cancel" to
  // the save question raised by closing the Code window.
  menu("file_open");
  EXPECT_EQ(code_file(), util);
  EXPECT_FALSE(loaded("projecteditordlg"));
  // Demo.cls was chosen but never opened, so it must not have entered the recent files.
  EXPECT_EQ(mru(1), util);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(FileMenu, ARecentFileThatIsGoneIsReportedAndRemoved) {
  start();
  const std::string util = write("Util.cls", PLAIN_CLASS);
  const std::string gone = file("Gone.cls");
  setting("MRU", "1", gone);
  setting("MRU", "2", util);
  // The settings were changed after the start, so the caption of the item is set by hand to agree
  // with them.
  rt::SETCAPTION(mru_item(1), "&1 " + gone);
  driver.queue(kesh::act::answer("OK"));
  menu("file_mru_1");
  // Stops the test before back() is called on an empty list, which would be undefined.
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(says(boxes().back(), "File '" + gone + "' was not found.")) << boxes().back();
  // Removing entry 1 moves the remaining ones up: Util.cls goes from 2 to 1.
  EXPECT_EQ(mru(1), util);
  EXPECT_EQ(rt::GETCAPTION(mru_item(1)), "&1 " + util) << "the items are refilled at once";

  // A recent file that is there opens; an item with no file behind it only beeps.
  kesh::headless()->questions.clear();
  // After the refill the first item stands for Util.cls, so the same command that failed before
  // now opens a file.
  menu("file_mru_1");
  EXPECT_EQ(code_file(), util);
  rt::SETCAPTION(mru_item(3), "&3 ");
  ASSERT_TRUE(driver.perform(kesh::act::menu("main", "file_mru_1(3)")));
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(FileMenu, OpenExamplesWithAMissingFolderNamesIt) {
  start();
  // The folder is never created. Its closing slash is kept, because the box quotes the setting
  // exactly as it was stored.
  const std::string folder = file("no-examples/");
  setting("PathsOptionsDlg", "Edit4", folder);
  driver.queue(kesh::act::answer("OK"));
  menu("file_open_examples");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(says(boxes()[0], "Can't open examples, the path to the example files cannot be found.\nThe following "
                            "path is invalid:\n\n\t'" +
                            folder + "'\n\nUse Tools-Options-Paths to set up the paths correctly."))
      << boxes()[0];
  EXPECT_FALSE(loaded("openexampledlg"));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(FileMenu, SaveWritesTheCodeWindowsFileAndCloseBeepsForOtherWindows) {
  start();
  const std::string util = write("Util.cls", PLAIN_CLASS);
  open(util);
  rt::SETTEXT(TEXTEDIT::sdiedit, "class Util\nend class\n");
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  menu("file_save");
  EXPECT_EQ(folder_.read(util), "class Util\nend class\n");
  EXPECT_EQ(code_file(), util) << "no changed marker after the save";

  // File - Close applies to the last activated tool window: the Program window is not closed.
  rt::SETCAPTION(IDE::control("lbllastactive"), "projecteditordlg");
  FILEMENU::DO_CLOSE("projecteditordlg");
  EXPECT_TRUE(loaded("sdiedit"));
  // The Code window's own close handling puts its file away and hides it.
  FILEMENU::DO_CLOSE("sdiedit");
  // The Code window is hidden by its close and not unloaded, so visibility is what tells. The
  // variable starts true so that an untouched value fails.
  bool visible = true;
  rt::GETVISIBLE_WINDOW(TEXTEDIT::sdiedit, visible);
  EXPECT_FALSE(visible);
  EXPECT_EQ(code_file(), "");
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(FileMenu, NewTextFileStartsAnUntitledTextAndPrinterSetupKeepsACancelledChoice) {
  start();
  menu("file_new_textfile");
  EXPECT_EQ(code_file(), "<untitled>");
  EXPECT_EQ(rt::GETCAPTION(IDE::control("codelabel")), "<untitled>");

  // A known text is put in first, so a cancelled dialog that overwrote the choice would show.
  rt::SETCAPTION(IDE::control("printername"), "Before");
  driver.queue(kesh::act::cancel());
  menu("file_printer_setup");
  EXPECT_EQ(rt::GETCAPTION(IDE::control("printername")), "Before");
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(FileMenu, SaveAndCloseApplyToTheDialogWindowToo) {
  start();
  const std::string rc = write("Demo.rc",
                               "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n"
                               "    CAPTION=\"Main\"\nEND\n");
  // The Dialog window on the dialog, as the dialog editor's opener fills it, then changed.
  rt::LOAD(DLGEDIT::dialogdlg);
  // The list holds CAPTION=Changed while the file on disk still says "Main", so finding "Changed"
  // in the file later proves that the save wrote the window's data.
  rt::ADDITEM(DLGEDIT::dlg.datalist, "NAME=Main\nTYPEOF=Dialog\nPOSITION=10 10 200 120\nCAPTION=Changed\n");
  rt::SETCAPTION(DLGEDIT::dlg.rcfile, rc);
  rt::SETCAPTION(DLGEDIT::dlg.dlgname, "Main");
  DLGEDIT::DIALOGSETMODIFY(true);
  // Checked before the command, so that anything left pending by the preparation is not blamed on
  // the save.
  ASSERT_EQ(rt::pending(), 0);
  menu("file_save");
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());
  EXPECT_NE(folder_.read(rc).find("Changed"), std::string::npos) << folder_.read(rc);

  // The save cleared the changed flag, so this close raises no question. Unlike the Code window,
  // the Dialog window is really unloaded.
  FILEMENU::DO_CLOSE("dialogdlg");
  EXPECT_FALSE(loaded("dialogdlg"));
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(FileMenu, AnExampleChosenWithOpenOpensFromItsOwnFolder) {
  // Opening an example changes the current folder of the whole test process, so the old one is
  // kept to be put back.
  const std::filesystem::path before = std::filesystem::current_path();
  folder_.make_folder("examples/hello");
  const std::string hello = write("examples/hello/hello.cls", PLAIN_CLASS);
  // This record becomes the example's readme.txt, and its fourth field names the class file that
  // belongs to the example.
  rt::Value info = rt::Value::record({rt::Value::string("Hello", 32767), rt::Value::boolean(true),
                                      rt::Value::string("", 255), rt::Value::string("hello.cls *\n", 25500),
                                      rt::Value::string("", 32767)});
  ASSERT_TRUE(SYSTEM::SAVEFILE(file("examples/hello/readme.txt"), SYSTEM::FILE_XML, info));
  setting("PathsOptionsDlg", "Edit4", file("examples/"));
  start();
  driver.queue(kesh::act::click("openexampledlg", "pushbutton1(1)"));  // "&Open"
  menu("file_open_examples");
  // Both sides are made canonical because a temporary folder may be reached through a symbolic
  // link, and the plain paths could then differ for the same folder.
  EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()),
            std::filesystem::canonical(file("examples/hello")));
  // Restored as soon as the folder has been checked. The check above is an EXPECT, so this line
  // runs even when it fails.
  std::filesystem::current_path(before);
  EXPECT_NE(code_file(), "");
  // Compares sizes and not names, so another spelling of the path to the same file is accepted.
  EXPECT_EQ(rt::FILESIZE(code_file()), rt::FILESIZE(hello)) << code_file();
  EXPECT_EQ(mru(1), code_file());
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_TRUE(driver.failures().empty());
}

}  // namespace
