// The Tools menu's commands chosen from the main window: exploring a resource file and a data
// source, testing a dialog, converting a bitmap file to the clipboard and creating a resource
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datasource/dbedit.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "kesh/bitmap.h"
#include "menu_session.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "tools/bmptotxt.h"
#include "tools/toolmenu.h"

namespace {

using testing_app::MenuSession;

// The smallest class the tests can open as a program's main class. Opening a file with this text
// fills the Code window and the Program window together, which the last test relies on.
constexpr const char* MAIN_CLASS = "class Demo\n\nfunction Main()\n  x = 1\nend function\n\nend class\n";

// Builds the resource script text of one dialog holding a single label. The caption is the name
// plus " form", so dialog_entry("Orders") shows "Orders form", and the tests tell from that text
// in the printed output which dialog ran. The blank line at the end lets entries be joined with +
// to make a script of several dialogs.
std::string dialog_entry(const std::string& name) {
  return name + " DIALOG\nBEGIN\n    NAME=" + name +
         "\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n    CAPTION=\"" + name + " form\"\n"
         "    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=5 5 50 10\n"
         "        CAPTION=\"Article\"\n    END\nEND\n\n";
}

// Holds what the Tools menu tests share: the text written by print actions, the current folder to
// go back to, and a picture of the files on disk for comparing before and after a command.
class ToolsMenu : public MenuSession {
 protected:
  ToolsMenu() { driver.output = &printed; }
  ~ToolsMenu() override {
    // The name is empty unless start_here ran, so a test that used plain start() leaves the
    // current folder as it is.
    if (!folder_before_.empty()) rt::SETCURRENTFOLDER(folder_before_);
  }

  // Runs the environment with the temporary folder as the current one.
  void start_here() {
    // The old folder must be read before the change, or the destructor would have nothing to go
    // back to. The change comes before start() so that the environment already begins in the
    // temporary folder.
    folder_before_ = rt::CURRENTFOLDER();
    rt::SETCURRENTFOLDER(folder_.dir());
    start();
  }
  std::string clipboard() { return rt::GETTEXT_CLIPBOARD(SYSTEM::Sysclipboard); }
  // A program counts as open when the Program window names a main file. This is not the same as
  // the window being loaded.
  bool program_open() { return !PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg()).empty(); }
  // Every file under the folder with its bytes and time.
  std::map<std::string, std::string> snapshot() {
    // Keyed by full path, so a file added, removed or renamed makes two snapshots differ, as a
    // changed one does.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.path())) {
      // Folders themselves are left out, so a new empty folder would go unnoticed.
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      // With the time behind the bytes, a file written again with the same content still counts as
      // changed.
      out[e.path().string()] =
          bytes.str() + "@" + std::to_string(e.last_write_time().time_since_epoch().count());
    }
    return out;
  }
  // What "print" actions wrote since the last call.
  std::string take_printed() {
    std::string out = printed.str();
    // Emptying the buffer keeps a caption printed by an earlier run from satisfying a later check.
    printed.str({});
    return out;
  }

  std::ostringstream printed;
  std::string folder_before_;
};

TEST_F(ToolsMenu, ExploreResourceFileShowsTheFileAsAProgramAfterClosingTheOtherWindows) {
  start();
  const std::string rc = write("Forms.rc", dialog_entry("Orders"));

  // Cancelled: nothing happens.
  driver.queue(kesh::act::cancel());
  menu("tools_explore_rcfile");
  EXPECT_FALSE(loaded("projecteditordlg"));
  EXPECT_TRUE(no_message_box());
  ASSERT_FALSE(boxes().empty());
  // The log behind boxes() holds the file question too, not just message boxes. That is why it has
  // an entry here although no_message_box() holds.
  EXPECT_NE(boxes().back().find("Tools-Explore Resource File"), std::string::npos) << boxes().back();

  // A window that keeps itself open (its save question cancelled) stops the command.
  const std::string util = write("Util.cls", "class Util\nend class\n");
  open(util);
  rt::SETTEXT(TEXTEDIT::sdiedit, "changed\n");
  // The modified mark is what makes closing the window ask about saving. Without it the queued
  // "&Cancel" would find no question to answer.
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  // Answers are used in the order queued: the file is picked first, and only then is the Code
  // window asked to close.
  driver.queue({kesh::act::file(rc), kesh::act::answer("&Cancel")});
  menu("tools_explore_rcfile");
  EXPECT_FALSE(loaded("projecteditordlg"));
  EXPECT_EQ(code_file(), util);

  // Answered: the Code window's file goes, the Program window shows the resource file.
  driver.queue({kesh::act::file(rc), kesh::act::answer("&No")});
  menu("tools_explore_rcfile");
  EXPECT_EQ(code_file(), "");
  ASSERT_TRUE(loaded("projecteditordlg"));
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg()), rc);
  EXPECT_EQ(rt::GETCAPTION(IDE::control("programlabel")), rc);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(ToolsMenu, ExploreDataSourceRunsTwoReadOnlyPagesAndChangesNoFile) {
  start();
  // An Xbase file with two columns, made by the structure window's own creation routine.
  const std::string people = file("people.dbf");
  driver.queue(kesh::act::answer("OK"));
  // Each row is a name, a type and a position parted by tabs. The same two rows are looked for
  // below in the printed page, where a tab reads \t and the rows are joined by |.
  DBEDIT::DATASOURCEMODIFYDLG(people, {"NAME\tTchars[1:20]\t1", "AGE\tTnumeric[1:20]\t2"});
  ASSERT_GT(rt::FILESIZE(people), 0);
  kesh::headless()->questions.clear();
  // Taken after people.dbf was made, so the comparison at the end covers the explore command
  // alone.
  const auto before = snapshot();

  // Each page is printed before its idok is clicked, because the click ends that page. The command
  // runs both pages inside one menu call, so all five actions have to be queued beforehand.
  driver.queue({kesh::act::print("choosedatasourcedlg"),
                kesh::act::fill("choosedatasourcedlg", "edtdatasource", people),
                kesh::act::click("choosedatasourcedlg", "idok"), kesh::act::print("datasourcestructuredlg"),
                kesh::act::click("datasourcestructuredlg", "idok")});
  menu("tools_explore_db");
  EXPECT_EQ(driver.pending(), 0u);
  const std::string pages = take_printed();
  EXPECT_NE(pages.find("Tools-Explore Data Source (1 of 2)"), std::string::npos) << pages;
  EXPECT_NE(pages.find("Tools-Explore Data Source (2 of 2)"), std::string::npos) << pages;
  // The structure page lists the columns in its read-only form: no editing buttons.
  const std::string structure = pages.substr(pages.find("(2 of 2)"));
  EXPECT_NE(structure.find("items=\"NAME\\tTchars[1:20]\\t1|AGE\\tTnumeric[1:20]\\t2\""), std::string::npos)
      << structure;
  for (const char* button : {"btnup", "btndown", "btnnew", "btnremove"}) {
    // The space after the name makes the whole name match, not just the start of a longer one.
    const std::string line = structure.substr(structure.find(std::string("control ") + button + " "));
    // The search stops at the end of the control's own line, so a hidden control further down
    // cannot make a visible button pass.
    EXPECT_NE(line.substr(0, line.find('\n')).find(" visible=0 "), std::string::npos) << line;
  }
  EXPECT_FALSE(SYSTEM::ISLOADED(DBEDIT::window("choosedatasourcedlg")));
  EXPECT_FALSE(SYSTEM::ISLOADED(DBEDIT::window("datasourcestructuredlg")));
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(program_open());
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(ToolsMenu, TestDialogRunsTheCurrentDialogAtOnceOrTheOneChosen) {
  start();
  const std::string rc = write("Forms.rc", dialog_entry("Orders") + dialog_entry("Invoices"));
  const std::string before = folder_.read(rc);
  // Looks for a caption in what was printed since the last look. It uses up that output, so a
  // second call for the same run would find nothing.
  const auto tester_ran = [&](const char* caption) {
    const std::string shown = take_printed();
    return shown.find(caption) != std::string::npos;
  };

  // Nothing current: the file question, then the dialog question; either cancelled ends it.
  driver.queue(kesh::act::cancel());
  menu("tools_test_dialog");
  driver.queue({kesh::act::file(rc), kesh::act::cancel()});
  menu("tools_test_dialog");
  // Both dialogs in the file have captions ending in "form", so this one word rules out a run of
  // either.
  EXPECT_FALSE(tester_ran("form"));
  EXPECT_TRUE(no_message_box());
  EXPECT_EQ(driver.pending(), 0u);

  // Both answered: the chosen dialog runs live until Escape.
  driver.queue({kesh::act::file(rc), kesh::act::choose("Invoices, DIALOG"), kesh::act::print("testdlg"),
                kesh::act::key("testdlg", SYSTEM::KEY_ESCAPE)});
  menu("tools_test_dialog");
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_TRUE(tester_ran("Invoices form"));
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::testdlg));

  // A dialog row selected in the Program window runs at once, without a question.
  const std::string demo = write("Demo.cls", MAIN_CLASS);
  const std::string demo_rc = write("Demo.rc", dialog_entry("Main"));
  open(demo);
  PROJEDIT::PROJECTOPEN(PROJEDIT::projecteditordlg(), "Program Window", demo, IDE::control("programlabel"), 2, 1);
  std::string current, name;
  PROJEDIT::GETCURRENTRESOURCE(current, name);
  // Makes sure the dialog row really is the current one. Otherwise the menu command would ask for
  // a file and use up the wrong actions.
  ASSERT_EQ(current + "|" + name, demo_rc + "|Main");
  // The file question would be logged as well, so an empty log after the command shows that
  // nothing at all was asked.
  kesh::headless()->questions.clear();
  driver.queue({kesh::act::print("testdlg"), kesh::act::key("testdlg", SYSTEM::KEY_ESCAPE)});
  menu("tools_test_dialog");
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_TRUE(tester_ran("Main form"));
  EXPECT_TRUE(boxes().empty()) << boxes().front();

  // A dialog open in the Dialog window wins, and runs at once too.
  DLGEDIT::DIALOGOPEN(rc, IDECORE::GETHELPFILE(), IDECORE::HELPKEY_DIALOG_EDITOR, IDECORE::HELPKEY_TOOLBOX,
                      IDECORE::HELPKEY_PROPERTIES, IDECORE::HELPKEY_MENU_EDITOR, "8 8", 0, rc, "Orders");
  IDE::UPDATEMAINWINDOW();
  kesh::headless()->questions.clear();
  driver.queue({kesh::act::print("testdlg"), kesh::act::key("testdlg", SYSTEM::KEY_ESCAPE)});
  menu("tools_test_dialog");
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_TRUE(tester_ran("Orders form"));
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  EXPECT_EQ(folder_.read(rc), before) << "the tester works on a copy";
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(ToolsMenu, ConvertBmpPutsTheTextOnTheClipboardWithCrLfAndSaysSo) {
  start();
  std::array<int32_t, 16> palette{};
  const std::string picture = kesh::encode_dib4(4, 2, palette, "01234567");
  const std::string good = write("a.bmp", picture);
  const std::string text = BMPTOTXT::bytes_to_text(picture);
  // Without a line break in the text, the CR LF form would equal the plain one and the test would
  // prove nothing about the conversion.
  ASSERT_NE(text.find('\n'), std::string::npos) << "the text has several lines";
  std::string crlf;
  // Each line feed becomes a carriage return and a line feed, so "a\nb" turns into "a\r\nb".
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

  // One file choice and what it leaves behind. A missing or zero-byte file ends the command
  // silently with the clipboard untouched, while a file that holds no picture brings an error box
  // and leaves the clipboard empty.
  struct Case {
    const char* what;
    kesh::Action answer;
    std::string clipboard;  // afterwards, from "before"
    std::string message;    // the last box, empty for none
  } cases[] = {
      {"cancelled", kesh::act::cancel(), "before", ""},
      {"missing", kesh::act::file(file("gone.bmp")), "before", ""},
      {"zero bytes", kesh::act::file(write("empty.bmp", "")), "before", ""},
      {"converted", kesh::act::file(good), crlf, "'" + good + "'\nwas successfully converted."},
      {"no picture", kesh::act::file(write("notes.bmp", "This is no picture.\n")), "",
       "Bitmap is invalid (error 710).\nThe following bitmap file:\n\n\t'" + file("notes.bmp") +
           "'\n\nThe bitmap file could not be properly converted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every round starts from the same known text, so "before" afterwards means untouched and an
    // empty clipboard means it was cleared.
    rt::SETTEXT_CLIPBOARD(SYSTEM::Sysclipboard, "before");
    kesh::headless()->questions.clear();
    driver.queue(c.answer);
    // Queued only for rows that expect a box. In the other rows the answer would stay unused and
    // the pending check below would fail.
    if (!c.message.empty()) driver.queue(kesh::act::answer("OK"));
    menu("tools_convert_bmp");
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(clipboard(), c.clipboard);
    ASSERT_FALSE(boxes().empty());
    EXPECT_NE(boxes().front().find("Tools-Convert BMP File"), std::string::npos) << boxes().front();
    if (c.message.empty()) {
      EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
    } else {
      // The file question comes first and the message second, so a further box would fail here.
      ASSERT_EQ(boxes().size(), 2u);
      EXPECT_TRUE(says(boxes().back(), c.message)) << boxes().back();
    }
  }
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(ToolsMenu, TestResourceFileChecksEveryDialogOfThePickedFiles) {
  start();
  // The #define line is there to show that only dialogs are counted: the list must say 2 windows
  // for this file.
  const std::string forms = write("Forms.rc", "#define label1 1100\n" + dialog_entry("Orders") + dialog_entry("Invoices"));
  const std::string before = folder_.read(forms);
  // Pushbutton1 asks for the file, pushbutton2 runs the check and pushbutton3 closes the window.
  // The print stands before the close so that it catches the results.
  driver.queue({kesh::act::click("rcfiletestdlg", "pushbutton1"), kesh::act::file(forms),
                kesh::act::click("rcfiletestdlg", "pushbutton2"), kesh::act::print("rcfiletestdlg"),
                kesh::act::click("rcfiletestdlg", "pushbutton3")});
  menu("tools_test_rcfile");
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_FALSE(loaded("rcfiletestdlg"));
  const std::string shown = take_printed();
  EXPECT_NE(shown.find("items=\"" + forms + " <2 window(s)>\""), std::string::npos) << shown;
  // The result text names the dialog checked last, which is Invoices because it stands second in
  // the script.
  EXPECT_NE(shown.find("caption=\"File: " + forms + "\\nWindow: Invoices\\nResult: OK\\n\""), std::string::npos)
      << shown;
  EXPECT_EQ(folder_.read(forms), before) << "the checked script is only read";
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

TEST_F(ToolsMenu, CreateResourceFileNeedsNoProgramAndNoClassOpen) {
  // The new file goes to the current folder, so the test must run in the temporary one for New1.rc
  // to be found and to stay out of other folders.
  start_here();
  const std::string program_message = "Cannot create a new RC file.\nThe program window must be closed first.\n";
  const std::string code_message = "Cannot create a new RC file.\nThe code editor must be closed first.\n";

  // A program open, and with it its class in the Code window: the program's message wins.
  const std::string demo = write("Demo.cls", MAIN_CLASS);
  open(demo);
  ASSERT_TRUE(program_open());
  ASSERT_EQ(code_file(), demo);
  driver.queue(kesh::act::answer("OK"));
  menu("tools_options_rcfile");
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(says(boxes().back(), program_message)) << boxes().back();

  // Only a class in the Code window.
  PROJEDIT::PROJECTCLOSE(PROJEDIT::projecteditordlg());
  IDE::UPDATEMAINWINDOW();
  ASSERT_FALSE(program_open());
  driver.queue(kesh::act::answer("OK"));
  menu("tools_options_rcfile");
  EXPECT_TRUE(says(boxes().back(), code_message)) << boxes().back();
  EXPECT_FALSE(std::filesystem::exists(file("New1.rc")));

  // Neither: a new resource file with a new dialog in the current folder, opened for design.
  rt::UNLOAD(TEXTEDIT::sdiedit);
  IDE::UPDATEMAINWINDOW();
  ASSERT_EQ(code_file(), "");
  // Drops the two refusals logged above, so that the next check judges only the last command.
  kesh::headless()->questions.clear();
  menu("tools_options_rcfile");
  EXPECT_TRUE(no_message_box()) << ::testing::PrintToString(boxes());
  ASSERT_TRUE(std::filesystem::exists(file("New1.rc")));
  EXPECT_NE(folder_.read(file("New1.rc")).find("Dialog1 DIALOG"), std::string::npos) << folder_.read(file("New1.rc"));
  EXPECT_EQ(DLGEDIT::DIALOGGETFILENAME(), file("New1.rc"));
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace
