// Editing and removing the Program window's selected item: each kind of row in its editor, the
// refusals that protect the program, removing with the confirm-remove dialog (Uses clauses,
// resource entries, window functions, files on disk), and the resource file being worked on.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/textedit.h"
#include "kesh/stand_in.h"
#include "program/program_session.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/wait_for_file.h"

namespace {

using std::string;
using testing_program::dialog;
using testing_program::ProgramSession;
using testing_program::version_info;
namespace act = kesh::act;

// Text of a window function for the dialog Second. Tests splice it between "Uses Util\n\n" and
// "\nend class\n", so removing it cleanly means taking one of the two surrounding blank lines as
// well, leaving exactly "class Demo\nUses Util\n\nend class\n".
constexpr const char* CALLBACK_FUNCTION =
    "public callback function Second(in ignored : integer,\n"
    "                              in event : integer,\n"
    "                              in id : integer,\n"
    "                              in value : integer) : integer\n"
    "  return 0\n"
    "end function\n";

// Fixture with a three-class program on disk and helpers that drive the Program window over it. A
// typical test calls open(), then pick() to select a row, then remove() with the dialog answers
// queued, and finally compares boxes() and the files on disk with what it expects. Tests that need
// rows this program lacks skip open() and feed the window their own row text.
class EditRemove : public ProgramSession {
 protected:
  // Demo uses Util and Util uses Helper, so removing Helper has to edit Util.cls and leave
  // Demo.cls alone. The files are written here, before a test opens the window, and a test that
  // changes them for its rows does so before calling open(). The bitmap name holds a space and an
  // apostrophe on purpose, as the image editor test needs it to arrive as one argument.
  EditRemove() {
    main_ = ide.write("prog/Demo.cls", "class Demo\nUses Util\n\nend class\n");
    util_ = ide.write("prog/Util.cls", "class Util\nUses Helper\n\nend class\n");
    helper_ = ide.write("prog/Helper.cls", "class Helper\n\nend class\n");
    rc_ = ide.write("prog/Demo.rc", dialog("First") + dialog("Second") + version_info("Info") +
                                        "readme INCFILE \"readme.txt\"\nlogo BITMAP \"my logo's.bmp\"\n"
                                        "cust DBFILE DISCARDABLE \"cust.dbf\"\n");
    ide.write("prog/readme.txt", "read me\n");
    ide.write("prog/my logo's.bmp", "BM");
    ide.write("prog/cust.dbf", "data");
  }

  // The Program window on the program (rows, all groups closed):
  //   1 Main Class Demo, 2 Dialogs, 3 VERSIONINFO Info, 4 Included files, 5 Included bitmaps,
  //   6 Database, 7 Class Util, 8 Class Helper
  void open() {
    PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, rt::Value(), 1, 0);
    ASSERT_EQ(rt::pending(), 0);
    // Drops whatever was logged while opening, so that a test's count of boxes() starts at its own
    // action.
    screen().questions.clear();
  }
  // Selects the visible row with this caption (bold marks written "*"), opening its group first
  // when it is an entry.
  void pick(const string& caption) {
    // The first pass looks among the visible rows and the second looks again after the groups were
    // opened. A fatal failure in here returns from pick() only and not from the calling test. The
    // driver counts rows from 1, hence i + 1.
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<string> r = rows();
      for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i] == caption) {
          ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", static_cast<int32_t>(i + 1)));
          return;
        }
      // Open every closed group once and look again.
      for (std::size_t i = r.size(); i >= 1; --i) {
        // Rows are visited from the bottom up because opening a group inserts its entries below
        // it. Opening row 6 leaves rows 1 to 5 where they were, while going downwards would shift
        // the groups still to be visited. The flag is only an output the call requires, and it is
        // not read.
        bool changed = false;
        PROJEDIT::PROJECTITEMSELECT(window(), list(), static_cast<int32_t>(i), changed);
      }
    }
    FAIL() << "no row " << caption << " in " << ::testing::PrintToString(rows());
  }
  rt::Value list() { return rt::make_reference("projecteditordlg", control("iconlist1")->id); }

  // Removes the selected item with the person's answers to the confirm-remove dialog queued.
  void remove(std::vector<kesh::Action> answers) {
    // The answers must be queued first, since the dialog and the report box both run inside
    // PROJECTITEMDELETE. An empty queue afterwards proves that every expected dialog and box
    // really appeared. The message with front() is evaluated only when the check fails, so it is
    // not reached with an empty list.
    driver.queue(std::move(answers));
    PROJEDIT::PROJECTITEMDELETE(window());
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(rt::pending(), 0);
  }
  // In the confirm-remove dialog checkbox1 also removes the dialog's window function and checkbox2
  // also deletes the files. Pushbutton2 confirms and pushbutton1 cancels.
  static kesh::Action tick(const char* box) { return act::click("confirmremovedlg", box); }
  static kesh::Action confirm() { return act::click("confirmremovedlg", "pushbutton2"); }
  // The message boxes shown, each as its text.
  std::vector<string> boxes() {
    // The log can hold other kinds of question too, so only entries beginning with "msgbox" are
    // kept. It grows until questions.clear(), so a second action in the same test either clears it
    // first or looks at index 1.
    std::vector<string> out;
    for (const string& q : screen().questions)
      if (q.rfind("msgbox", 0) == 0) out.push_back(q);
    return out;
  }
  // Logged boxes hold their text in quoted form, with a line break written as a backslash and n,
  // so expected texts go through the same quoting before they are searched for.
  static string box_text(const string& text) { return kesh::quote_text(text); }
  // The one-file message of a refusal.
  static string file_message(const string& head, const string& file, const string& reason) {
    // The layout is compared exactly: heading, blank line, a tab with the file in single quotes,
    // blank line, reason. Some reasons end in a line break and others do not, so each caller
    // passes that part itself.
    return head + "\n\n\t'" + file + "'\n\n" + reason;
  }
  bool exists(const string& file) { return std::filesystem::exists(file); }
  // The line of a window's dump that starts with the text (after its indent).
  static string line_of(const string& dump, const string& start) {
    // Returns an empty string when the control is not in the dump, so a following search for "
    // enabled=0 " fails the test instead of matching another control's line. On the last line,
    // without a line break, the count is huge and substr stops at the end of the text.
    const std::size_t at = dump.find("  " + start);
    return at == string::npos ? string() : dump.substr(at, dump.find('\n', at) - at);
  }

  string main_, util_, helper_, rc_;
};

// ---- Refusals --------------------------------------------------------------------------------

TEST_F(EditRemove, RefusalsNameTheFileAndChangeNothing) {
  // Rows the real program does not have: a core library class in any folder, a class without
  // Uses, a text file, a resource file of another class.
  const string system = ide.write("other/System.cls", "class System\nend class\n");
  // Spelled in capitals, unlike System.cls, and still expected to be refused as a core library
  // file.
  const string lib = ide.write("other/LIB.CLS", "class Lib\nend class\n");
  const string other_rc = ide.write("prog/Other.rc", dialog("Third"));
  const string notes = ide.write("prog/notes.ini", "x");
  const string with_rc = ide.write("prog/Rc.cls", "class Rc\nend class\n");
  const string rc_text = ide.read(rc_);
  // Shows the window without PROJECTOPEN, because the rows come from the text below and not from a
  // real program.
  rt::SHOW(window(), 0);
  const char* del = "Cannot delete from the following file:";
  const char* rem = "Cannot remove the following file:";
  // One row per line: the level (1 for a top row, 2 for an entry under it), the caption with bold
  // marks, the kind, the name, the file and two empty fields. Cases address rows by top row and
  // entry, both counted from 1, with entry 0 for the top row itself. Thus {8, 2} is the second
  // entry under the eighth top row, Database, which is "gone".
  const string lines = string("1 \"Main Class <B>Demo</B>\" \"Class\" \"Demo\" \"") + main_ + "\" \"\" \"\"\n" +
                       "1 \"Dialogs\" \"DIALOG\" \"Demo\" \"" + rc_ + "\" \"\" \"\"\n" +
                       "2 \"DIALOG <B>First</B>\" \"DIALOG\" \"First\" \"" + rc_ + "\" \"\" \"\"\n" +
                       "1 \"Class <B>System</B>\" \"Class\" \"System\" \"" + system + "\" \"\" \"\"\n" +
                       "1 \"Class <B>Lib</B>\" \"Class\" \"Lib\" \"" + lib + "\" \"\" \"\"\n" +
                       "1 \"Dialogs\" \"DIALOG\" \"Other\" \"" + other_rc + "\" \"\" \"\"\n" +
                       "1 \"Notes\" \"Other\" \"notes\" \"" + notes + "\" \"\" \"\"\n" +
                       "1 \"Class <B>Rc</B>\" \"Class\" \"Rc\" \"" + with_rc + "\" \"\" \"\"\n" +
                       "1 \"Database\" \"DBFILE\" \"Demo\" \"" + rc_ + "\" \"\" \"\"\n" +
                       "2 \"DBFILE <B>cust</B>\" \"DBFILE\" \"cust\" \"" + ide.file("prog/cust.dbf") + "\" \"\" \"\"\n" +
                       "2 \"DBFILE <B>gone</B>\" \"DBFILE\" \"gone\" \"" + ide.file("prog/gone.dbf") + "\" \"\" \"\"\n" +
                       "1 \"Relative\" \"Class\" \"Rel\" \"Rel.cls\" \"\" \"\"\n";
  // A program opened on its resource file has that file as its main file.
  struct Case {
    int32_t group, entry;
    string message;
    // When set, the window is filled with Demo.rc as its main file. Row {2, 0} appears both ways:
    // as the main file it gets the main-file refusal, otherwise the one about dialogs, so the
    // main-file check comes before the look at the contents.
    bool rc_main = false;
  } cases[] = {
      {1, 0, file_message(del, main_, "This is the main file in the Program Windows and cannot be deleted.")},
      {2, 0, file_message(del, rc_, "This is the main file in the Program Windows and cannot be deleted."), true},
      {2, 0, file_message(rem, rc_, "It contains one or more dialog objects, which must be removed first.\n")},
      {8, 0, file_message(del, rc_, "This is the main file in the Program Windows and cannot be deleted."), true},
      {3, 0, file_message(rem, system, "This is the core run time library file which is required by all programs.\n")},
      {4, 0, file_message(rem, lib, "This is the core run time library file which is required by all programs.\n")},
      {5, 0, file_message(rem, other_rc, "It contains one or more dialog objects, which must be removed first.\n")},
      {6, 0, file_message(rem, notes, "The file is of an unknown type.")},
      {8, 1, "This is a Data Source which cannot be removed:\n\n\t'" + ide.file("prog/cust.dbf") +
                 "'\n\nTo remove the Data Source from the project, remove the parent\nclass instead. The parent "
                 "class is 'Rc.cls'."},
      {8, 2, file_message(del, ide.file("prog/gone.dbf"),
                          "The file is not a full path, or it does not exist, or it cannot be found.")},
      {9, 0, file_message(del, "Rel.cls", "The file is not a full path, or it does not exist, or it cannot be found.")},
  };
  // The cases also fix the order of the checks. The data source cust.dbf exists and is refused as
  // a Data Source, while gone.dbf of the same kind gets the missing-file message. For cust the
  // parent named is Rc.cls, the class row just above the Database group, although that group
  // carries Demo.rc.
  for (const Case& c : cases) {
    PROJEDIT::UPDATEPROJECTWINDOW(window(), c.rc_main ? rc_ : main_, lines, c.group, c.entry);
    screen().questions.clear();
    driver.queue(act::answer("OK"));
    PROJEDIT::PROJECTITEMDELETE(window());
    ASSERT_EQ(boxes().size(), 1u) << c.group << "," << c.entry;
    // Including the " [OK]" that follows the quoted text makes sure nothing comes after the
    // expected message.
    EXPECT_NE(boxes()[0].find(box_text(c.message) + " [OK]"), string::npos) << boxes()[0];
    // A refusal has to come before the confirm-remove dialog is ever loaded.
    EXPECT_EQ(driver.window("confirmremovedlg"), nullptr);
    EXPECT_EQ(rt::pending(), 0);
  }
  for (const string& f : {main_, rc_, system, lib, other_rc, notes, with_rc}) EXPECT_TRUE(exists(f)) << f;
  EXPECT_EQ(ide.read(rc_), rc_text);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(EditRemove, FilesOpenInAnEditorAreNotRemoved) {
  open();
  // The class in the Code window; then its resource file in the Dialog window.
  rt::LOAD(TEXTEDIT::sdiedit);
  // Giving the Code window this file name is enough for the file to count as open; no text has to
  // be loaded.
  TEXTEDIT::set_file_name(TEXTEDIT::sdiedit, helper_);
  pick("Class *Helper*");
  driver.queue(act::answer("OK"));
  PROJEDIT::PROJECTITEMDELETE(window());
  const string reason = "The file is currently open in an editor.\nPlease close the editor window, then try again.";
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(box_text(file_message("Cannot remove the following file:", helper_, reason))),
            string::npos)
      << boxes()[0];

  // Frees the class again, so that only the dialog editor can cause the next refusal.
  TEXTEDIT::set_file_name(TEXTEDIT::sdiedit, "<untitled>");
  // The hook captures the fixture, so the hooks are emptied below before the test ends.
  PROJEDIT::dialog_editor().file_name = [this] { return rc_; };
  pick("VERSIONINFO *Info*");
  driver.queue(act::answer("OK"));
  PROJEDIT::PROJECTITEMDELETE(window());
  ASSERT_EQ(boxes().size(), 2u);
  // The heading depends on what is selected: a resource entry is deleted from its file, whereas
  // the class above was itself to be removed. The log was not cleared in between, so this is the
  // second box.
  EXPECT_NE(boxes()[1].find(box_text(file_message("Cannot delete from the following file:", rc_, reason))),
            string::npos)
      << boxes()[1];
  PROJEDIT::dialog_editor() = {};
  EXPECT_NE(ide.read(rc_).find("Info VERSIONINFO"), string::npos);
  EXPECT_TRUE(exists(helper_));
  EXPECT_EQ(rt::pending(), 0);
}

// ---- Removing --------------------------------------------------------------------------------

TEST_F(EditRemove, AClassLeavesTheUsesClausesAndWithTheBoxTicked_ItsFiles) {
  // Empty files with the class's base name. Both are expected to go along with Helper.cls when
  // checkbox2 is ticked.
  const string helper_rc = ide.write("prog/Helper.rc", "");
  const string helper_sym = ide.write("prog/Helper.sym", "");
  open();
  pick("Class *Helper*");
  std::ostringstream seen;
  driver.output = &seen;
  // The print comes before the tick, so the dump shows the dialog as it first appears. The final
  // OK answers the report box that follows the confirmed dialog.
  remove({act::print("confirmremovedlg"), tick("checkbox2"), confirm(), act::answer("OK")});
  EXPECT_NE(seen.str().find("caption=\"Class 'Helper'\""), string::npos) << seen.str();
  EXPECT_NE(line_of(seen.str(), "control checkbox1 ").find(" enabled=0 "), string::npos) << seen.str();
  EXPECT_NE(line_of(seen.str(), "control checkbox2 ").find(" enabled=1 "), string::npos) << seen.str();
  EXPECT_NE(seen.str().find("caption=\"Warning: if you select the 'Also delete file(s)' checkbox, the class file and "
                            "dialog file will be permanently deleted.\""),
            string::npos);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(box_text("Removed class 'Helper' from Uses clause of '" + util_ + "'\nDeleted file '" +
                                     helper_ + "'\nDeleted file '" + helper_rc + "'\nDeleted file '" + helper_sym +
                                     "'\n")),
            string::npos)
      << boxes()[0];
  // Helper was the only name in the clause, so the whole Uses line goes and no empty "Uses" is
  // left behind.
  EXPECT_EQ(ide.read(util_), "class Util\n\nend class\n");
  for (const string& f : {helper_, helper_rc, helper_sym}) EXPECT_FALSE(exists(f)) << f;
  for (const string& row : rows()) EXPECT_NE(row, "Class *Helper*") << "the window was refreshed";
  EXPECT_EQ(ide.read(ide.file("prog/Demo.cls")), "class Demo\nUses Util\n\nend class\n");
}

TEST_F(EditRemove, AFileThatCannotBeDeletedIsNotReportedDeleted) {
  const string helper_sym = ide.write("prog/Helper.sym", "");
  // On a POSIX system a file's own mode does not prevent its deletion from a writable directory,
  // so keeping this read-only file depends on the removing code respecting the mode.
  std::filesystem::permissions(helper_sym, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  open();
  pick("Class *Helper*");
  remove({tick("checkbox2"), confirm(), act::answer("OK")});
  ASSERT_EQ(boxes().size(), 1u);
  // The class file is still deleted although its companion cannot be. There is no Helper.rc in
  // this test, and the report has no line for it: a missing companion is passed over silently.
  EXPECT_NE(boxes()[0].find(box_text("Removed class 'Helper' from Uses clause of '" + util_ + "'\nDeleted file '" +
                                     helper_ + "'\nFile '" + helper_sym + "' could not be deleted.\n")),
            string::npos)
      << boxes()[0];
  EXPECT_TRUE(exists(helper_sym));
  EXPECT_FALSE(exists(helper_));
}

TEST_F(EditRemove, AnUnusedClassIsReportedAsSuchAndKeepsItsFileUnlessAsked) {
  const string lonely = ide.write("prog/Lonely.cls", "class Lonely\nend class\n");
  open();
  // A class none of the program's classes uses, put in the window beside them.
  rt::Value files = rt::Value::array(1, 3, rt::Value::string(), true);
  // The runtime array is created with bounds 1 and 3, while its element storage is filled from
  // index 0.
  files.as_array().elements[0] = rt::Value::string(main_);
  files.as_array().elements[1] = rt::Value::string(util_);
  files.as_array().elements[2] = rt::Value::string(lonely);
  rt::Value items;
  // Builds the rows from the given files, without following Uses clauses to find Lonely. The
  // result is an array of lines, joined with line breaks because UPDATEPROJECTWINDOW takes one
  // text. The 3 passed there selects the third top row, so no pick() is needed.
  PROJEDIT::MAKEPROJECTLIST(false, false, false, main_, files, items);
  rt::Str text;
  rt::STRARRAYJOIN(items, "\n", false, text);
  PROJEDIT::UPDATEPROJECTWINDOW(window(), main_, text.str(), 3, 0);
  ASSERT_EQ(rows()[2], "Class *Lonely*");

  // Escape, then Cancel: nothing happens.
  remove({tick("checkbox2"), act::key("confirmremovedlg", 27)});
  remove({tick("checkbox2"), act::click("confirmremovedlg", "pushbutton1")});
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(exists(lonely));
  EXPECT_EQ(driver.window("confirmremovedlg"), nullptr);

  // Confirmed without a tick, so the file is kept even though there was no Uses clause to change.
  // It also shows that the ticks from the two abandoned dialogs did not carry over.
  remove({confirm(), act::answer("OK")});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(box_text("Class 'Lonely' is not in the Uses clause of any other classes.\n")),
            string::npos)
      << boxes()[0];
  EXPECT_TRUE(exists(lonely));
  EXPECT_EQ(ide.read(util_), "class Util\nUses Helper\n\nend class\n");
}

TEST_F(EditRemove, ALibraryClassIsTakenOutOfTheProgramButNeverOffTheDisk) {
  // Makes the lib folder the run time library's place, which is what turns Shared into a library
  // class. This setting, the new Uses clause and ShowClasses are all in place before open() builds
  // the rows.
  setting("PathsOptionsDlg", "Edit1", ide.file("lib"));
  const string shared = ide.write("lib/Shared.cls", "class Shared\nend class\n");
  ide.write("prog/Util.cls", "class Util\nUses Helper Shared\n\nend class\n");
  setting("GenOptionsDlg", "ShowClasses", "1");
  open();
  pick("Class *Shared*");
  std::ostringstream seen;
  driver.output = &seen;
  remove({act::print("confirmremovedlg"), confirm(), act::answer("OK")});
  EXPECT_NE(seen.str().find("caption=\"This file is part of the run time library. Although you can remove it from "
                            "the program, the actual file will not be deleted.\""),
            string::npos)
      << seen.str();
  // With the box disabled the file cannot be chosen for deletion, so the answers above contain no
  // tick.
  EXPECT_NE(line_of(seen.str(), "control checkbox2 ").find(" enabled=0 "), string::npos) << seen.str();
  // Only the one name leaves the clause: "Uses Helper Shared" becomes "Uses Helper".
  EXPECT_EQ(ide.read(util_), "class Util\nUses Helper\n\nend class\n");
  EXPECT_TRUE(exists(shared));
}

TEST_F(EditRemove, ResourceEntriesAndTheDialogsWindowFunction) {
  const string callback_class = string("class Demo\nUses Util\n\n") + CALLBACK_FUNCTION + "\nend class\n";
  // Second() here is public but not a callback function, so it is not the dialog's window function
  // and must survive a ticked checkbox1. The report then has an empty line where the function
  // would have been named.
  const string plain_class = "class Demo\nUses Util\n\npublic function Second()\nend function\n\nend class\n";
  struct Case {
    const char* row;
    string class_text;
    std::vector<kesh::Action> answers;
    string report;
    string class_after;
  } cases[] = {
      {"DIALOG *Second*", callback_class, {tick("checkbox1"), confirm()},
       "Removed Second from '" + rc_ + "'\nRemoved public callback function Second() from '" + main_ + "'\n",
       "class Demo\nUses Util\n\nend class\n"},
      {"DIALOG *Second*", plain_class, {tick("checkbox1"), confirm()},
       "Removed Second from '" + rc_ + "'\n\n", plain_class},
      {"DIALOG *Second*", callback_class, {confirm()}, "Removed Second from '" + rc_ + "'\n", callback_class},
      {"VERSIONINFO *Info*", callback_class, {confirm()}, "Removed Info from '" + rc_ + "'\n", callback_class},
  };
  const string rc_text = ide.read(rc_);
  // Each round restores both files, since the round before may have changed them. The third case
  // confirms without a tick right after two ticked ones and must keep the function, so checkbox1
  // starts clear each time the dialog opens. The reference is not const because the answer for the
  // report box is appended to the case.
  for (Case& c : cases) {
    ide.write("prog/Demo.cls", c.class_text);
    ide.write("prog/Demo.rc", rc_text);
    open();
    pick(c.row);
    c.answers.push_back(act::answer("OK"));
    remove(c.answers);
    ASSERT_EQ(boxes().size(), 1u) << c.row;
    EXPECT_NE(boxes()[0].find(box_text(c.report) + " [OK]"), string::npos) << boxes()[0];
    EXPECT_EQ(ide.read(main_), c.class_after) << c.report;
    // Takes the name from between the bold marks. In "DIALOG *Second*" the marks are at 7 and 14,
    // so this is substr(8, 6), "Second".
    const string name = string(c.row).substr(string(c.row).find('*') + 1, string(c.row).rfind('*') - string(c.row).find('*') - 1);
    EXPECT_EQ(ide.read(rc_).find(name + " "), string::npos) << "the entry is gone";
    EXPECT_NE(ide.read(rc_).find("First DIALOG"), string::npos);
  }
}

TEST_F(EditRemove, AProgramOpenedOnItsResourceFileMayLoseItsVersionInformation) {
  // The main file's group rows are refused as the main file (above); its version information is not.
  PROJEDIT::PROJECTOPEN(window(), "Program Window", rc_, rt::Value(), 1, 0);
  ASSERT_EQ(rt::pending(), 0);
  screen().questions.clear();
  pick("VERSIONINFO *Info*");
  std::ostringstream seen;
  driver.output = &seen;
  remove({act::print("confirmremovedlg"), confirm(), act::answer("OK")});
  EXPECT_NE(seen.str().find("caption=\"VersionInfo 'Info'\""), string::npos) << seen.str();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(box_text("Removed Info from '" + rc_ + "'\n")), string::npos) << boxes()[0];
  EXPECT_EQ(ide.read(rc_).find("VERSIONINFO"), string::npos);
  // A dialog of such a program has no class whose window function could go with it.
  pick("DIALOG *First*");
  // Empties the stream, so that line_of() reads the second dialog's dump and not the one left from
  // the first.
  seen.str("");
  remove({act::print("confirmremovedlg"), act::key("confirmremovedlg", 27)});
  EXPECT_NE(line_of(seen.str(), "control checkbox1 ").find(" enabled=0 "), string::npos) << seen.str();
}

TEST_F(EditRemove, TheWindowFunctionOfAClassInTheCodeWindowGoesFromItsText) {
  ide.write("prog/Demo.cls", string("class Demo\nUses Util\n\n") + CALLBACK_FUNCTION + "\nend class\n");
  rt::LOAD(TEXTEDIT::sdiedit);  // the Code window, loaded as at the environment's start
  // The class must be open in the Code window before the removal, since that decides whether the
  // function is taken out of the window's text or out of the file.
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_, false, 0);
  ASSERT_EQ(rt::pending(), 0);
  open();
  pick("DIALOG *Second*");
  remove({tick("checkbox1"), confirm(), act::answer("OK")});
  ASSERT_EQ(boxes().size(), 1u);
  // The suffix "(in editor)" tells the programmer that the change is in the window and not yet on
  // disk.
  EXPECT_NE(boxes()[0].find(box_text("Removed Second from '" + rc_ + "'\nRemoved public callback function Second() from '" +
                                     main_ + "' (in editor)\n")),
            string::npos)
      << boxes()[0];
  EXPECT_EQ(rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit).find("Second"), string::npos);
  // The window has to be marked as modified, because the file still contains the function and only
  // a save brings the two together.
  bool modified = false;
  rt::GETMODIFY_WINDOW(TEXTEDIT::sdiedit, modified);
  EXPECT_TRUE(modified);
  EXPECT_NE(ide.read(main_).find("function Second"), string::npos) << "the file waits for the programmer's save";
}

TEST_F(EditRemove, IncludedFilesLeaveTheScriptAndOnRequestTheDisk) {
  const string readme = ide.file("prog/readme.txt");
  const string logo = ide.file("prog/my logo's.bmp");
  open();
  pick("INCFILE *readme*");
  remove({tick("checkbox2"), confirm(), act::answer("OK")});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(box_text("Removed readme from '" + rc_ + "'\nDeleted file '" + readme + "'\n")),
            string::npos)
      << boxes()[0];
  EXPECT_FALSE(exists(readme));
  EXPECT_EQ(ide.read(rc_).find("readme"), string::npos);

  // A bitmap whose file is already gone can still be removed.
  std::filesystem::remove(logo);
  // The window is not opened again: the bitmap row is picked from the list as the first removal
  // left it. Clearing the log lets the count of one box hold again.
  screen().questions.clear();
  pick("BITMAP *logo*");
  remove({tick("checkbox2"), confirm(), act::answer("OK")});
  ASSERT_EQ(boxes().size(), 1u);
  // A missing file does not stop the entry from being removed. Unlike a class's missing companion,
  // it is mentioned in the report.
  EXPECT_NE(boxes()[0].find(box_text("Removed logo from '" + rc_ + "'\nFile '" + logo +
                                     "' was not deleted as it does not exist.\n")),
            string::npos)
      << boxes()[0];
  EXPECT_EQ(ide.read(rc_).find("logo"), string::npos);
}

TEST_F(EditRemove, AnEntryThatCannotBeDeletedIsReportedAndItsFileKept) {
  open();
  pick("INCFILE *readme*");
  // The entry goes from the script behind the window's back.
  ide.write("prog/Demo.rc", dialog("First") + dialog("Second") + version_info("Info"));
  const string readme = ide.file("prog/readme.txt");
  // The row is now stale, as the script no longer has its entry. Deleting the file depends on the
  // entry having been removed first, so the failure keeps readme.txt although checkbox2 is ticked.
  remove({tick("checkbox2"), confirm(), act::answer("OK")});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(box_text("Could not remove readme from '" + rc_ + "': No entry 'readme' in resource file '" +
                                     rc_ + "'.\n") +
                            " [OK]"),
            string::npos)
      << boxes()[0];
  EXPECT_EQ(boxes()[0].find("Removed readme"), string::npos);
  EXPECT_TRUE(exists(readme)) << "a file still named by its script is not deleted";
}

TEST_F(EditRemove, AResourceFileWithoutDialogsIsDeletedWhole) {
  // Holds no dialog, so its group row can be removed, unlike the "Dialogs" rows refused above. A
  // selected group stands for the whole resource file and not for one entry.
  const string other_rc = ide.write("prog/Other.rc", "notes INCFILE \"notes.txt\"\n");
  rt::SHOW(window(), 0);
  PROJEDIT::UPDATEPROJECTWINDOW(window(), main_,
                                "1 \"Included files\" \"INCFILE\" \"Other\" \"" + other_rc + "\" \"\" \"\"\n", 1, 0);
  std::ostringstream seen;
  driver.output = &seen;
  // No box is ticked, yet the file goes: here deleting the file is the removal itself.
  remove({act::print("confirmremovedlg"), confirm(), act::answer("OK")});
  EXPECT_NE(seen.str().find("caption=\"File '" + other_rc + "'\""), string::npos) << seen.str();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(box_text("Deleted file '" + other_rc + "'") + " [OK]"), string::npos) << boxes()[0];
  EXPECT_FALSE(exists(other_rc));
}

TEST_F(EditRemove, TheConfirmDialogKeepsItsBoxesInTheSettings) {
  // All start as true, so a false afterwards must have been written by the call.
  bool remove = true, check1 = true, check2 = true;
  driver.queue({tick("checkbox1"), confirm()});
  PROJEDIT::CONFIRMREMOVEDIALOG("one", "two", true, true, remove, check1, check2);
  EXPECT_TRUE(remove && check1 && !check2);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "confirmremovedlg", "Checkbox1"), "1");
  EXPECT_EQ(driver.window("confirmremovedlg"), nullptr) << "unloaded before it returns";
  // Closed by its frame: not confirmed.
  driver.queue({tick("checkbox1"), act::close("confirmremovedlg")});
  PROJEDIT::CONFIRMREMOVEDIALOG("one", "two", true, true, remove, check1, check2);
  EXPECT_FALSE(remove || check1 || check2);
  EXPECT_TRUE(driver.failures().empty());
  EXPECT_EQ(rt::pending(), 0);
}

// ---- Editing ---------------------------------------------------------------------------------

TEST_F(EditRemove, EachRowOpensInItsEditor) {
  std::vector<string> opened;
  // Stands in for the dialog editor and records five of its ten arguments: caption, topic, grid,
  // file and dialog name. The others are left unnamed. It holds a reference to the local vector,
  // so the hooks are reset at the end of the test.
  PROJEDIT::dialog_editor().open = [&opened](std::string_view caption, std::string_view, std::string_view topic,
                                             std::string_view, std::string_view, std::string_view,
                                             std::string_view grid, int32_t, std::string_view file,
                                             std::string_view name) {
    opened.push_back(string(caption) + "|" + string(topic) + "|" + string(grid) + "|" + string(file) + "|" +
                     string(name));
  };
  setting("GenOptionsDlg", "GridWidth", "5");
  setting("GenOptionsDlg", "GridHeight", "6");
  rt::LOAD(TEXTEDIT::sdiedit);
  open();
  const char* cannot = "Cannot edit the following file:";
  struct Case {
    const char* row;
    string message;  // empty: no message
  } cases[] = {
      {"Dialogs", file_message(cannot, rc_, "Choose a dialog from this file and try again.")},
      {"Included files", file_message(cannot, rc_, "Choose a dialog from this file and try again.")},
      {"DIALOG *Second*", ""},
      {"DBFILE *cust*", "This command is not implemented."},
      {"INCFILE *readme*", ""},
  };
  for (const Case& c : cases) {
    screen().questions.clear();
    pick(c.row);
    // An answer is queued only where a box is expected, so that none is left over for a later row.
    if (!c.message.empty()) driver.queue(act::answer("OK"));
    PROJEDIT::PROJECTITEMEDIT(window(), rt::Value());
    if (c.message.empty()) {
      EXPECT_TRUE(boxes().empty()) << c.row << ": " << boxes().front();
    } else {
      ASSERT_EQ(boxes().size(), 1u) << c.row;
      EXPECT_NE(boxes()[0].find(box_text(c.message)), string::npos) << boxes()[0];
    }
  }
  // Only one of the five rows reaches the dialog editor. The grid "5 6" is the width and height
  // set above, joined by a space.
  EXPECT_EQ(opened, (std::vector<string>{rc_ + "|Dialog Editor|5 6|" + rc_ + "|Second"}));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), ide.file("prog/readme.txt"));

  // A class goes to the Code window and the label follows it; a missing file and a file of an
  // unknown kind are explained.
  define("NAME=main;TYPEOF=Dialog;POSITION=0 0 100 100", {"NAME=codelabel;TYPEOF=Label;POSITION=0 0 10 10"});
  load("main");
  const rt::Value label = rt::make_reference("main", id_of("main", "codelabel"));
  pick("Class *Helper*");
  PROJEDIT::PROJECTITEMEDIT(window(), label);
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), helper_);
  EXPECT_EQ(driver.control("main", "codelabel")->caption, helper_);

  // The row below gives this file the kind INCFILE, the same as readme.txt, which did open. The
  // refusal therefore depends on the file itself and not on the row's kind.
  const string ini_file = ide.write("prog/notes.ini", "x");
  rt::SHOW(window(), 0);
  PROJEDIT::UPDATEPROJECTWINDOW(window(), main_,
                                "1 \"a\" \"INCFILE\" \"a\" \"" + ini_file + "\" \"\" \"\"\n1 \"b\" \"Class\" \"b\" \"" +
                                    ide.file("prog/Gone.cls") + "\" \"\" \"\"\n",
                                1, 0);
  screen().questions.clear();
  // Two answers for two calls, each of which shows one box: the first for the .ini file in row 1,
  // the second for the missing class in row 2.
  driver.queue({act::answer("OK"), act::answer("OK")});
  PROJEDIT::PROJECTITEMEDIT(window(), label);
  driver.select("projecteditordlg", "iconlist1", 2);
  PROJEDIT::PROJECTITEMEDIT(window(), label);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[0].find(box_text(file_message(cannot, ini_file, "There is no editor for this type of file."))),
            string::npos)
      << boxes()[0];
  EXPECT_NE(boxes()[1].find(box_text(file_message(cannot, ide.file("prog/Gone.cls"),
                                                  "The file does not exist or cannot be found."))),
            string::npos)
      << boxes()[1];
  PROJEDIT::dialog_editor() = {};
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(EditRemove, VersionInformationOpensInTheProgramProperties) {
  open();
  pick("VERSIONINFO *Info*");
  // Queued beforehand because the Properties dialog runs inside the edit call. If it never
  // appeared, the key would stay in the queue and the check on driver.pending() would fail.
  driver.queue(act::key("propertiesdlg", 27));
  PROJEDIT::PROJECTITEMEDIT(window(), rt::Value());
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(driver.pending(), 0u) << "the Properties dialog was shown";
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(EditRemove, ABitmapOpensInTheImageEditorAsOneArgument) {
  // The image editor: a stand-in that writes the arguments it got beside itself.
  const string editor = ide.tools() + "paint bin";
  std::filesystem::copy_file(ide.tools() + "program.bin", editor);
  setting("Tools", "ImageEditor", editor);
  open();
  pick("BITMAP *logo*");
  PROJEDIT::PROJECTITEMEDIT(window(), rt::Value());
  EXPECT_EQ(rt::pending(), 0);
  const string ran = editor + ".ran";
  // The editor runs as a process of its own and may still be working when the edit call returns,
  // so its output file has to be waited for.
  test::wait_for_file(ran);
  // A single line with the whole path shows that the space and the apostrophe did not break the
  // argument up.
  EXPECT_EQ(ide.read(ran), ide.file("prog/my logo's.bmp") + "\n");

  // An editor that cannot be started: the unit's message, and the environment goes on.
  setting("Tools", "ImageEditor", ide.file("tools/no-such-editor"));
  driver.queue(act::answer("OK"));
  PROJEDIT::PROJECTITEMEDIT(window(), rt::Value());
  ASSERT_EQ(boxes().size(), 1u);
  // The doubled backslash matches the quoted form in which the log keeps a line break.
  EXPECT_NE(boxes()[0].find("(error 901).\\nCannot run EXE file. The file is invalid or does not exist."),
            string::npos)
      << boxes()[0];
  EXPECT_EQ(halts, 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(EditRemove, NothingIsEditedOrRemovedWithoutTheWindow) {
  // open() was not called, so there is no selection to act on. Both calls must return quietly,
  // without a message box.
  PROJEDIT::PROJECTITEMEDIT(window(), rt::Value());
  PROJEDIT::PROJECTITEMDELETE(window());
  EXPECT_TRUE(screen().questions.empty());
  EXPECT_EQ(rt::pending(), 0);
}

// ---- The current resource file ---------------------------------------------------------------

TEST_F(EditRemove, TheCurrentResourceFile) {
  // Joins the two results as "file|name", so "|" means neither was found and "file|" means a
  // resource file without a selected dialog.
  const auto current = [] {
    string rc, name;
    PROJEDIT::GETCURRENTRESOURCE(rc, name);
    return rc + "|" + name;
  };
  EXPECT_EQ(current(), "|") << "no window at all";
  rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::set_file_name(TEXTEDIT::sdiedit, main_);
  EXPECT_EQ(current(), rc_ + "|") << "the Code window's class";
  TEXTEDIT::set_file_name(TEXTEDIT::sdiedit, util_);
  EXPECT_EQ(current(), "|") << "a class without a resource file";
  // An empty Util.rc counts when Util is the class in the Code window, but the same file gives "|"
  // further down when Util is the row selected in the Program window.
  ide.write("prog/Util.rc", "");
  EXPECT_EQ(current(), ide.file("prog/Util.rc") + "|") << "an empty one counts here";

  // The Code window is unloaded so that the answers below can come only from the Program window's
  // selection.
  rt::UNLOAD(TEXTEDIT::sdiedit);
  ide.write("prog/Helper.rc", "x INCFILE \"x.txt\"\n");
  open();
  struct Case {
    const char* row;
    string expected;
  } cases[] = {
      {"DIALOG *Second*", rc_ + "|Second"},
      {"Main Class *Demo*", rc_ + "|"},
      {"Class *Helper*", ide.file("prog/Helper.rc") + "|"},
      {"Class *Util*", "|"},  // its resource file is empty
  };
  for (const Case& c : cases) {
    pick(c.row);
    EXPECT_EQ(current(), c.expected) << c.row;
  }
  // An open dialog wins over the selection.
  PROJEDIT::dialog_editor().file_name = [] { return string("/w/Other.rc"); };
  PROJEDIT::dialog_editor().dialog_name = [] { return string("Main"); };
  pick("DIALOG *Second*");
  EXPECT_EQ(current(), "/w/Other.rc|Main");
  PROJEDIT::dialog_editor() = {};
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
