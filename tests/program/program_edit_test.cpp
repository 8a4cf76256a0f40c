// Editing a program's files from the program model: its version information as seven properties,
// the Uses clause of its classes, and which editing window a save applies to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/dlgutil.h"
#include "dialogs/unit_windows.h"
#include "editor/textedit.h"
#include "program/program_session.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/file_size_limit.h"

namespace {

using std::string;
using testing_program::dialog;
using testing_program::ProgramSession;
namespace act = kesh::act;

// Runs PROJEDIT's editing routines on real files in the session's folder and checks the files, the
// returned results and the questions shown. ProgramEdit drives the Properties dialog and reads the
// resource script back through DLGUTIL; UsesClause adds the loaded Code window, and SaveWindows
// adds a main window and a dialog document made of two callbacks. The person's actions have to be
// queued before the call that shows a dialog or message box, because that call uses them up before
// it returns. Tests share state through main_, the session's folder and the global Code window, so
// later steps in a test build on what earlier ones left.
class ProgramEdit : public ProgramSession {
 protected:
  ProgramEdit() { main_ = ide.write("prog/Demo.cls", "class Demo\n"); }

  // Gives the path only; a test that needs a script writes it first.
  string rc() const { return ide.file("prog/Demo.rc"); }
  // Runs the Properties dialog on the program with the person's actions queued.
  string properties(const string& entry, std::vector<kesh::Action> actions) {
    driver.queue(std::move(actions));
    string result;
    PROJEDIT::PROGRAMPROPERTIESDIALOG("Program-Edit Program Properties", main_, entry, result);
    // The streamed front() is evaluated only when the expectation fails, so it is never called on
    // an empty list.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    // An action left in the queue means that a dialog or box the test counted on did not appear.
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(rt::pending(), 0);
    return result;
  }
  // Reads the entry back from disk. The fields start out empty, so an entry with no values
  // compares equal to a default VersionFields.
  DLGUTIL::VersionFields fields(const string& entry) {
    DLGUTIL::VersionFields f;
    DLGUTIL::LOADVERSIONINFO(main_, entry, f);
    return f;
  }
  // Passes the default block through the same parser as the script's entries, so that tests
  // compare fields and need not repeat the default texts.
  static DLGUTIL::VersionFields defaults(const string& internal_name) {
    string block;
    DLGUTIL::GETDEFAULTVERSIONINFO(internal_name, block);
    DLGUTIL::VersionFields f;
    DLGUTIL::VERSIONINFOTOFIELDS(block, f);
    return f;
  }
  // Opens the Program window on the program and forgets the make tool's first query, so that a
  // refresh shows as a new one.
  void open_program_window() {
    PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, rt::Value(), 1, 0);
    // remove() returns false for a file that does not exist, so this also proves that opening the
    // window queried the make tool. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(std::filesystem::remove(ide.tools() + "tessel.args"));
  }
  // Means something only after open_program_window() has removed the file; without that, an
  // earlier query would count as a refresh.
  bool refreshed() const { return std::filesystem::exists(ide.tools() + "tessel.args"); }
  kesh::Action ok() { return act::click("propertiesdlg", "pushbutton1"); }
  // The seven values share the control name edit1, and element picks one of them. Rows count from
  // 1 in the order of kShop: row 2 is "Shop Ltd", row 6 the description, row 7 the version.
  kesh::Action value(int32_t row, const string& text) {
    kesh::Action a = act::fill("propertiesdlg", "edit1", text);
    a.element = row;
    return a;
  }

  string main_;
};

// All seven fields are filled and differ from each other, so a lost or swapped value shows in a
// comparison. The version is four numbers separated by spaces.
const DLGUTIL::VersionFields kShop{"Built nightly", "Shop Ltd", "(c) Shop", "Shop(tm)", "Shop Manager",
                                   "Manages a shop", "1 3 1127 0"};

TEST_F(ProgramEdit, AProgramWithoutVersionInformationIsOfferedTheDefaultBlock) {
  ide.write("prog/Demo.rc", dialog("First"));
  open_program_window();
  // OK without an edit still gives "SAVE" here, because the defaults offered are not yet in the
  // script.
  EXPECT_EQ(properties("", {ok()}), "SAVE");
  EXPECT_EQ(fields("VS_VERSION_INFO"), defaults("Demo"));
  EXPECT_NE(ide.read(rc()).find("First DIALOG"), string::npos) << "the script's other entries stay";
  EXPECT_TRUE(refreshed());
}

TEST_F(ProgramEdit, AnEntryAcceptedUnchangedIsNotWritten) {
  string block;
  DLGUTIL::FIELDSTOVERSIONINFO("MYVERSION", kShop, "Demo", block);
  ide.write("prog/Demo.rc", dialog("First") + block);
  const string before = ide.read(rc());
  open_program_window();
  // "OK" rather than "SAVE" tells the caller that the fields match the entry in the script, so
  // neither a write nor a refresh follows.
  EXPECT_EQ(properties("MYVERSION", {ok()}), "OK");
  EXPECT_EQ(ide.read(rc()), before);
  EXPECT_FALSE(refreshed());

  // Cancel after an edit writes nothing either.
  EXPECT_EQ(properties("MYVERSION", {value(2, "Other Ltd"), act::click("propertiesdlg", "pushbutton2")}),
            "CANCEL");
  EXPECT_EQ(ide.read(rc()), before);
}

TEST_F(ProgramEdit, AChangedValueRewritesTheEntryUnderItsOwnName) {
  string block;
  DLGUTIL::FIELDSTOVERSIONINFO("MYVERSION", kShop, "Demo", block);
  ide.write("prog/Demo.rc", block);
  EXPECT_EQ(properties("MYVERSION", {value(7, "2 0 0 5"), ok()}), "SAVE");
  DLGUTIL::VersionFields expected = kShop;
  expected.version = "2 0 0 5";
  // Comparing the whole struct shows that the six untouched fields survive the rewrite as well.
  EXPECT_EQ(fields("MYVERSION"), expected);
  EXPECT_EQ(ide.read(rc()).find("VS_VERSION_INFO"), string::npos) << "no second entry";

  // ProgramDescription stands for the block's FileDescription.
  EXPECT_EQ(properties("MYVERSION", {value(6, "Runs the till"), ok()}), "SAVE");
  EXPECT_EQ(fields("MYVERSION").description, "Runs the till");
}

// The entry exists but yields only empty fields, so the dialog offers the defaults and saves them
// as VS_VERSION_INFO, not under the name EMPTY.
TEST_F(ProgramEdit, AnEntryHoldingNothingCountsAsMissing) {
  ide.write("prog/Demo.rc", "EMPTY VERSIONINFO\nBEGIN\nEND\n\n");
  EXPECT_EQ(fields("EMPTY"), DLGUTIL::VersionFields());
  EXPECT_EQ(properties("EMPTY", {ok()}), "SAVE");
  EXPECT_EQ(fields("VS_VERSION_INFO"), defaults("Demo"));
}

TEST_F(ProgramEdit, WithoutAMainFileTheUserIsToldAndNothingIsWritten) {
  main_.clear();
  // The order matters: the first answer closes the notice shown before the dialog, then come the
  // typed value and OK, and the last answer closes the notice that replaces the save.
  const string result = properties("", {act::answer("OK"), value(1, "typed"), ok(), act::answer("OK")});
  EXPECT_EQ(result, "OK");
  ASSERT_EQ(screen().questions.size(), 2u);
  EXPECT_NE(screen().questions[0].find("The Program Properties are not available because there is no main file."),
            string::npos);
  EXPECT_NE(screen().questions[1].find("The Program Properties cannot be updated because there is no main file."),
            string::npos);
  EXPECT_EQ(halts, 0);
}

// ---- The Uses clause ---------------------------------------------------------------------

class UsesClause : public ProgramEdit {
 protected:
  bool update(const string& file, const string& operation, const string& name) {
    // Starts as true so that a routine which forgets to set it fails the cases that expect no
    // change.
    bool changed = true;
    PROJEDIT::UPDATEUSESCLAUSE(file, operation, name, changed);
    EXPECT_EQ(rt::pending(), 0);
    return changed;
  }
  // The Code window has to be loaded before a test can open a file in it or set its text and
  // modified flag.
  UsesClause() { rt::LOAD(TEXTEDIT::sdiedit); }
  rt::Value& code() { return TEXTEDIT::sdiedit; }
  bool modified() {
    bool m = false;
    rt::GETMODIFY(code(), m);
    return m;
  }
};

// Operation, name and file extension match in any case. "Db" is only the start of both names, so
// nothing is removed; from "A B A" only the first A goes; removing the last name drops the whole
// line. An unknown operation such as MOVE, or a .txt file, changes nothing.
TEST_F(UsesClause, NamesAreAddedAndRemovedAsWholeWords) {
  struct Case {
    const char* file;
    const char* uses;  // the clause before; empty: none
    const char* operation;
    const char* name;
    bool changed;
    const char* after;  // the source afterwards: only the clause's line changed
  } cases[] = {
      {"Main.cls", "Uses Dbutil Dbprint", "ADD", "dbutil", false, "class Main\nUses Dbutil Dbprint\nend\n"},
      {"Main.cls", "Uses Dbutil Dbprint", "ADD", "Report", true, "class Main\nUses Dbutil Dbprint Report\nend\n"},
      {"Main.cls", "Uses Dbutil Dbprint", "add", "Report", true, "class Main\nUses Dbutil Dbprint Report\nend\n"},
      {"Main.cls", "", "ADD", "Report", true, "class Main\nUses Report\nend\n"},
      {"Main.cls", "Uses Dbutil Dbprint", "DEL", "Db", false, "class Main\nUses Dbutil Dbprint\nend\n"},
      {"Main.cls", "Uses Dbutil Dbprint", "DEL", "Dbprint", true, "class Main\nUses Dbutil\nend\n"},
      {"Main.cls", "Uses Dbutil Dbprint", "Del", "DBUTIL", true, "class Main\nUses Dbprint\nend\n"},
      {"Main.cls", "Uses Dbutil", "DEL", "Dbutil", true, "class Main\nend\n"},
      {"Main.cls", "Uses A B A", "DEL", "A", true, "class Main\nUses B A\nend\n"},
      {"Main.cls", "", "DEL", "A", false, "class Main\nend\n"},
      {"Main.cls", "Uses A", "MOVE", "B", false, "class Main\nUses A\nend\n"},
      {"MAIN.CLS", "Uses A", "ADD", "B", true, "class Main\nUses A B\nend\n"},
      {"Main.txt", "Uses A", "ADD", "B", false, "class Main\nUses A\nend\n"},
  };
  for (const Case& c : cases) {
    // An empty clause adds no line at all, so ADD has to insert one after the class line.
    const string uses = *c.uses ? string(c.uses) + "\n" : string();
    const string file = ide.write(string("uses/") + c.file, "class Main\n" + uses + "end\n");
    SCOPED_TRACE(string(c.file) + " " + c.uses + " " + c.operation + " " + c.name);
    EXPECT_EQ(update(file, c.operation, c.name), c.changed);
    EXPECT_EQ(ide.read(file), c.after);
    // Each case starts from its own text, and MAIN.CLS cannot meet a leftover Main.cls where file
    // names ignore case.
    std::filesystem::remove(file);
  }
  // Refused cases, such as MOVE and the .txt file, return false without showing a message.
  EXPECT_TRUE(screen().questions.empty());
}

TEST_F(UsesClause, AClassOpenInTheCodeWindowIsSavedWithItsEditsAndTheDiskIsNotRead) {
  const string file = ide.write("prog/Util.cls", "class Util\nUses Dbutil\nend\n");
  TEXTEDIT::EDITWNDOPEN(code(), file, false, 0);
  ASSERT_EQ(TEXTEDIT::EDITWNDGETFILENAME(code()), file);
  rt::SETTEXT(code(), "class Util\nUses Dbutil\nfunction Added\nend\n");
  rt::SETMODIFY(code(), true);
  // What the disk holds now is not what the window holds, which has unsaved changes: the window's
  // text wins once the person says so.
  ide.write("prog/Util.cls", "class Util\nUses Elsewhere\nend\n");

  driver.queue(act::answer("Save over it"));
  EXPECT_TRUE(update(file, "ADD", "Report"));
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("\"File Changed\" \"" + file + "\\nAnother program has changed this file"),
            string::npos)
      << screen().questions[0];
  // "function Added" exists only in the window and "Elsewhere" only on disk, so this text shows
  // which of the two was the source.
  const string saved = "class Util\nUses Dbutil Report\nfunction Added\nend\n";
  EXPECT_EQ(ide.read(file), saved);
  EXPECT_EQ(rt::GETTEXT(code()), saved);
  EXPECT_FALSE(modified());
  // "Elsewhere" was never read: removing it changes nothing.
  EXPECT_FALSE(update(file, "DEL", "Elsewhere"));
  EXPECT_EQ(ide.read(file), saved);
}

TEST_F(UsesClause, ARewriteThatCannotBeSavedLeavesTheFileAndSaysSo) {
  string body = "class Util\nUses Dbutil\nfunction Fill\n";
  // 200 lines of 20 characters make about 4000 bytes, well over the limit of 1000 set below, so
  // the save fails part of the way through.
  for (int i = 0; i < 200; ++i) body += "  total = total + 1\n";
  body += "end function\nend\n";
  const string file = ide.write("prog/Util.cls", body);
  {
    // The limit belongs to this block, so the checks and the reopening after it run without it.
    test::FileSizeLimit limit(1000);
    driver.queue(act::answer("OK"));
    EXPECT_FALSE(update(file, "ADD", "Report"));
  }
  // The file has its full old text, not a version cut off at the limit.
  EXPECT_EQ(ide.read(file), body);
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("File(s) were not saved"), string::npos) << screen().questions[0];
  EXPECT_EQ(halts, 0) << "the environment goes on";

  // In the Code window: the window keeps the new clause and stays changed, the file is as it was.
  TEXTEDIT::EDITWNDOPEN(code(), file, false, 0);
  {
    test::FileSizeLimit limit(1000);
    driver.queue(act::answer("OK"));
    EXPECT_FALSE(update(file, "ADD", "Report"));
  }
  EXPECT_EQ(ide.read(file), body);
  EXPECT_TRUE(modified());
  EXPECT_NE(rt::GETTEXT(code()).find("Uses Dbutil Report"), string::npos);
  // The list is cumulative: one message from the save on disk and one from the save in the window.
  EXPECT_EQ(screen().questions.size(), 2u) << screen().questions.back();
  EXPECT_EQ(halts, 0);
  // Clears the flag that the failed save left set, so the session does not end with unsaved text
  // in the window.
  rt::SETMODIFY(code(), false);
}

TEST_F(UsesClause, AClauseTheSourceCannotTakeIsRefusedWithTheReason) {
  string body = "class Util\nUses Dbutil\n";
  // With the two lines above this makes 8003 lines, over the maximum of 8000 named in the message.
  for (int i = 0; i < 8001; ++i) body += "'\n";
  const string file = ide.write("prog/Util.cls", body);
  driver.queue(act::answer("OK"));
  EXPECT_FALSE(update(file, "ADD", "Report"));
  EXPECT_EQ(ide.read(file), body);
  ASSERT_EQ(screen().questions.size(), 1u);
  // Line feeds appear in the recorded question as a backslash and n, while the tab before the file
  // name is a real tab.
  EXPECT_NE(screen().questions[0].find("Cannot update the Uses clause of the following file:\\n\\n\t" + file +
                                       "\\n\\nClass has too many lines, maximum is 8000."),
            string::npos)
      << screen().questions[0];
}

// ---- Saving the open windows ------------------------------------------------------------

class SaveWindows : public UsesClause {
 protected:
  SaveWindows() {
    dialogs::bind_window(main_window_, "main", [](int32_t, int32_t, int32_t) { return 0; });
    // The first callback reports whether the dialog has changes, the second saves it. The second
    // also notes whether the Code window was still unsaved at that moment, which makes the order
    // of saving visible.
    PROJEDIT::dialog_document() = {[this] { return dialog_modified_; }, [this] {
                                     saved_.push_back("dialog, code " + string(modified() ? "unsaved" : "saved"));
                                     dialog_modified_ = false;
                                   }};
    file_ = ide.write("prog/Util.cls", "class Util\nend\n");
    TEXTEDIT::EDITWNDOPEN(code(), file_, false, 0);
  }
  ~SaveWindows() override {
    // Both callbacks capture this fixture, so they must be gone before it is destroyed.
    PROJEDIT::dialog_document() = {};
    dialogs::release_window(main_window_);
  }
  void edit_code() {
    rt::SETTEXT(code(), "class Util\nfunction Added\nend function\nend\n");
    rt::SETMODIFY(code(), true);
  }

  rt::Value main_window_;
  bool dialog_modified_ = false;
  std::vector<string> saved_;
  string file_;
};

TEST_F(SaveWindows, SaveGoesToTheActiveEditorOrWhatTheMainWindowHasUnsaved) {
  rt::SHOW(main_window_, 0);
  struct Case {
    // With the main window active, the Code window wins when both have changes, the dialog is
    // named only when it alone has them, and with none the name is empty.
    bool code, dialog;
    const char* window;
  } cases[] = {{true, true, "sdiedit"}, {false, true, "dialogdlg"}, {true, false, "sdiedit"}, {false, false, ""}};
  for (const Case& c : cases) {
    rt::SETMODIFY(code(), c.code);
    dialog_modified_ = c.dialog;
    EXPECT_EQ(PROJEDIT::GETSAVEWINDOW(), c.window) << c.code << c.dialog;
  }
  // The Code window itself active: it is the one, modified or not.
  rt::SHOW(code(), 0);
  // The last case above left the Code window unmodified, so being active is enough.
  EXPECT_EQ(PROJEDIT::GETSAVEWINDOW(), "sdiedit");
  // Another window active: none.
  rt::Value other;
  dialogs::bind_window(other, "argumentsdlg", [](int32_t, int32_t, int32_t) { return 0; });
  rt::SHOW(other, 0);
  // Unsaved dialog changes are set on purpose: they must not be picked while an unrelated window
  // is active.
  dialog_modified_ = true;
  EXPECT_EQ(PROJEDIT::GETSAVEWINDOW(), "");
  rt::UNLOAD(other);
  dialogs::release_window(other);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(SaveWindows, SaveAllSavesTheCodeWindowFirstThenTheDialog) {
  // Nothing is modified yet, so neither the dialog callback nor a file write may happen.
  PROJEDIT::SAVEALL();
  EXPECT_TRUE(saved_.empty());
  EXPECT_EQ(ide.read(file_), "class Util\nend\n");

  edit_code();
  dialog_modified_ = true;
  PROJEDIT::SAVEALL();
  // One entry means the dialog was saved once; "code saved" means the Code window's flag was
  // already clear by then.
  EXPECT_EQ(saved_, (std::vector<string>{"dialog, code saved"}));
  EXPECT_EQ(ide.read(file_), "class Util\nfunction Added\nend function\nend\n");
  EXPECT_FALSE(modified());

  // Without the dialog editor no dialog is ever modified.
  PROJEDIT::dialog_document() = {};
  edit_code();
  // With both callbacks empty, SAVEALL still has to save the Code window and leave no error
  // pending.
  PROJEDIT::SAVEALL();
  EXPECT_FALSE(modified());
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
