// Adding existing files to a program: classes and resource scripts (Uses clause, folders, copies),
// dialogs from other scripts (free names, repaired copies, window functions), data sources and
// included files; and the Program menu's list commands.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit_reload.h"
#include "editor/outline.h"
#include "program/progmenu.h"
#include "program_session.h"
#include "runtime/files.h"
#include "runtime/resources.h"
#include "runtime/text.h"
#include "runtime/unit.h"
#include "runtime/windows.h"

namespace {

using std::string;
using Lines = std::vector<string>;
using testing_program::dialog;
using testing_program::ProgramSession;
namespace act = kesh::act;

// A main class: it has the callback function Main, and its Uses clause names System alone. Several
// tests swap the 11 characters "Uses System" for another clause, so that text has to stay in it;
// without it find gives npos and replace throws.
const char kMainClass[] =
    "Quendrel class Demo\r\n\r\nUses System\r\n\r\n"
    "public callback function Main(in ignored : integer,\r\n                              in event : integer,\r\n"
    "                              in id : integer,\r\n                              in value : integer) : integer\r\n"
    "  return 0\r\nend function\r\n\r\nEnd class\r\n";

// A class without Main, which Add Class accepts where it refuses kMainClass. Tests compare copies
// with this text byte for byte.
string plain_class(const string& name) { return "Quendrel class " + name + "\r\n\r\nUses System\r\n\r\nEnd class\r\n"; }

// Sets up a program in prog/Demo.cls with three folders around it. lib is an inherited folder, res
// is the one written as <RESOURCEDIR> in scripts, and elsewhere is neither, so a file there counts
// as coming from outside. A test queues the answers to the boxes first, then runs the menu
// command, then looks at the files, the Uses clause and the recorded boxes.
class AddFiles : public ProgramSession {
 protected:
  AddFiles() {
    // Ends what an earlier test left in this unit and forgets which units were started, so that
    // the UNITINIT calls below begin afresh.
    PROJEDIT::PROJEDIT_UNITFINAL();
    rt::reset_started_units();
    // Windows come from the environment's resource file, a checked copy of a dialog from itself.
    kesh::model().set_reader([](const string& file, const string& name, kesh::rc::WindowDefinition& out) {
      // A name ending in .rcx is such a copy and is read as itself; any other name is sent to
      // kResources. The size is tested first, because size() - 4 would wrap round for a shorter
      // name and compare would throw.
      const bool own = file.size() >= 4 && file.compare(file.size() - 4, 4, ".rcx") == 0;
      return kesh::rc::read_window(own ? testing_program::kResources : file, name, out);
    });
    PROJEDIT::PROJEDIT_UNITINIT();
    DLGEDIT::DLGEDIT_UNITINIT();
    use_own_settings();
    ide.make_folder("lib");
    ide.make_folder("res");
    ide.make_folder("elsewhere");
    main_ = ide.write("prog/Demo.cls", kMainClass);
    rt::clear();
  }
  // The Code window is unloaded only if a test opened it, and its modify flag is cleared first so
  // that no changed text is left to ask about. DLGEDIT ends here, whereas PROJEDIT is ended by the
  // next fixture's constructor.
  ~AddFiles() override {
    if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) {
      rt::SETMODIFY_WINDOW(TEXTEDIT::sdiedit, false);
      rt::UNLOAD(TEXTEDIT::sdiedit);
    }
    DLGEDIT::DLGEDIT_UNITFINAL();
  }

  // The ASSERT leaves this helper alone: if the program does not open, the test itself still runs
  // on and fails further down. Files the program is to start with are written before this call.
  void open_program() {
    PROJEDIT::PROJECTOPEN(window(), "Program Window", main_, rt::Value(), 1, 0);
    ASSERT_EQ(PROJEDIT::PROJECTGETMAINFILE(window()), main_);
  }
  string prog(const string& name) const { return ide.file("prog/" + name); }
  // Reads the clause from the file on disk, not from a window, so it shows what a command has
  // really written. The names come with blanks between them, such as "System Shapes".
  string uses() { return SYMBOLS::SYMGETUSES(SYSTEM::FILE_TEXT, main_); }
  bool exists(const string& file) const { return std::filesystem::exists(file); }
  // The last box's line as the back-end recorded it (line feeds written "\n").
  string last_box() const {
    // The cast is there because screen() is not const; nothing is changed through it. Without any
    // box the result is empty, so expect_box fails with a message where back() on an empty list
    // would be undefined.
    const auto& q = const_cast<AddFiles*>(this)->screen().questions;
    return q.empty() ? string() : q.back();
  }
  void expect_box(const string& text) { EXPECT_NE(last_box().find(text), string::npos) << last_box(); }
  // Ends nearly every test: no action failed, none is left over, the runtime holds no error and
  // nothing halted. An action still in the queue means that a box the test counted on never came.
  // front() is reached only when the check before it fails, so it never meets an empty list.
  void expect_clean() {
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_EQ(rt::pending(), 0);
    EXPECT_EQ(halts, 0);
  }
  // The .tmp files directly in the folder, not those in folders below it. Tests use it to see that
  // checking a script leaves no working copy beside the source.
  Lines tmp_files(const string& folder) {
    Lines out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".tmp") out.push_back(e.path().string());
    return out;
  }

  string main_;
};

// ---- Add Class ---------------------------------------------------------------------------------

TEST_F(AddFiles, AClassInAnInheritedFolderOnlyJoinsTheUsesClause) {
  const string shapes = ide.write("shared/Shapes.cls", plain_class("Shapes"));
  // Makes shared an inherited folder next to lib, before the program opens. The class is then
  // already within reach, and the command has no reason to copy it or to ask about folders.
  setting("PathsOptionsDlg", "Edit1", ide.file("lib") + ";" + ide.file("shared"));
  open_program();
  // Read after the program has opened, so that a difference later can only come from the command.
  const string ini = test::read_file(ide.ini());
  // The file is the one action queued. A question about folders would find no answer, and
  // expect_clean() would report it.
  driver.queue(act::file(shapes));
  PROGMENU::DO_ADD_CLASS();
  EXPECT_EQ(uses(), "System Shapes");
  EXPECT_EQ(test::read_file(ide.ini()), ini) << "no folder is added";
  EXPECT_FALSE(exists(prog("Shapes.cls")));
  const Lines shown = rows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Class *Shapes* (Shapes.cls)"), shown.end()) << ::testing::PrintToString(shown);
  expect_clean();
}

TEST_F(AddFiles, AClassOutsideIsCopiedWithItsScriptAskingBeforeReplacingTheScript) {
  const string shapes = ide.write("elsewhere/Shapes.cls", plain_class("Shapes"));
  ide.write("elsewhere/Shapes.rc", dialog("Dialog1"));
  ide.write("prog/Shapes.rc", "// mine\n");
  open_program();

  // Keeping the main folder's script: the class is copied, the script is not.
  driver.queue({act::file(shapes), act::answer("Copy file"), act::answer("Cancel")});
  // Cancel on the last question declines the script only: the class is still copied and joins the
  // Uses clause.
  PROGMENU::DO_ADD_CLASS();
  EXPECT_EQ(test::read_file(prog("Shapes.cls")), plain_class("Shapes"));
  EXPECT_EQ(test::read_file(prog("Shapes.rc")), "// mine\n");
  EXPECT_EQ(uses(), "System Shapes");
  // A reference, not a copy, so it grows with each later box; the count further down relies on
  // that.
  const auto& q = screen().questions;
  ASSERT_GE(q.size(), 2u);
  // The last box is the question about the script, so the one before it is the question about the
  // folder.
  EXPECT_NE(q[q.size() - 2].find("The class being added (Shapes.cls) is not currently in one of the inherited "
                                 "folders.\\nYou can update the inherited folder list to include the new path (" +
                                 ide.file("elsewhere/") + ")\\nOr you can copy the class file (and resource file) "
                                 "to the main program folder (" + ide.file("prog/") + ")\\nWhat do you want to do?"),
            string::npos)
      << q[q.size() - 2];

  // A class without a script of its own is copied alone, without a word.
  const string plain = ide.write("elsewhere/Plain.cls", plain_class("Plain"));
  const std::size_t asked = q.size();
  driver.queue({act::file(plain), act::answer("Copy file")});
  PROGMENU::DO_ADD_CLASS();
  // Two more entries: the file chooser and the folder question. A third would be a question about
  // a script that Plain does not have.
  EXPECT_EQ(q.size(), asked + 2) << q.back();
  EXPECT_EQ(test::read_file(prog("Plain.cls")), plain_class("Plain"));
  EXPECT_FALSE(exists(prog("Plain.rc")));

  // Agreeing replaces it.
  std::filesystem::remove(prog("Shapes.cls"));
  // Back to the state before the first command: the copied class is gone, the Uses clause is
  // System alone and the window is refreshed. Otherwise Shapes would be refused, as already part
  // of the program or as a name already taken. Its script stays in prog, since that is what the
  // next question is about.
  string main_file = main_, message;
  SYMBOLS::SYMSETUSES("System", SYSTEM::FILE_TEXT, main_file, message);
  PROJEDIT::PROJECTREFRESH(window());
  driver.queue({act::file(shapes), act::answer("Copy file"), act::answer("Replace")});
  PROGMENU::DO_ADD_CLASS();
  EXPECT_EQ(test::read_file(prog("Shapes.rc")), dialog("Dialog1"));
  EXPECT_EQ(uses(), "System Shapes");
  expect_clean();
}

TEST_F(AddFiles, UpdateFoldersAddsTheClassFolderWithoutAsking) {
  const string shapes = ide.write("elsewhere/Shapes.cls", plain_class("Shapes"));
  open_program();
  driver.queue({act::file(shapes), act::answer("Update folders")});
  PROGMENU::DO_ADD_CLASS();
  // The folder is appended after lib behind a semicolon, and without the closing slash that the
  // question shows.
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "PathsOptionsDlg", "Edit1"),
            ide.file("lib") + ";" + ide.file("elsewhere"));
  EXPECT_EQ(uses(), "System Shapes");
  EXPECT_FALSE(exists(prog("Shapes.cls")));
  // Cancel writes nothing.
  const string other = ide.write("elsewhere/More.cls", plain_class("More"));
  // Puts the list back to lib alone. With elsewhere still in it, More.cls would lie in an
  // inherited folder and the question to cancel would not come.
  setting("PathsOptionsDlg", "Edit1", ide.file("lib"));
  driver.queue({act::file(other), act::answer("Cancel")});
  PROGMENU::DO_ADD_CLASS();
  EXPECT_EQ(uses(), "System Shapes");
  expect_clean();
}

TEST_F(AddFiles, AddClassRefusals) {
  const string text_file = ide.write("elsewhere/notes.cls", "just some words\n");
  const string main_class = ide.write("elsewhere/Other.cls", kMainClass);
  const string twin = ide.write("elsewhere/Twin.cls", plain_class("Twin"));
  // This file is what gets the other Twin refused: the name exists in an inherited folder,
  // although the program does not use it.
  ide.write("lib/Twin.cls", plain_class("Twin"));
  const string used = ide.write("elsewhere/Used.cls", plain_class("Used"));
  ide.write("prog/Used.cls", plain_class("Used"));
  // Here the program does use a class Used, from its own folder. The file of that name in
  // elsewhere is a different one, but it is refused by its class name.
  ide.write("prog/Demo.cls", string(kMainClass).replace(string(kMainClass).find("Uses System"), 11, "Uses System Used"));
  open_program();
  // The first two messages give the full path, the last two the file name alone. In the recorded
  // boxes a line feed is written as backslash and n while a tab stays a tab, hence the mixed
  // escapes.
  struct Case {
    string file, message;
  } cases[] = {
      {text_file, "The following file:\\n\\n\t'" + text_file +
                      "'\\n\\ncannot be added because it is not a class.\\nThe Add Class command only works with classes."},
      {main_class, "The following file:\\n\\n\t'" + main_class +
                       "'\\n\\nis a main class and cannot be added.\\nThe program already has a main class called '" +
                       main_ + "'."},
      {used, "The following file:\\n\\n\t'Used.cls'\\n\\nis already part of the program. It cannot be added twice."},
      {twin, "The following file:\\n\\n\t'Twin.cls'\\n\\ncannot be added, because a file with the same name already "
             "exists.\\nThe existing file is in an inherited folder, or in the folder containing the main program."
             "\\nChoose a different class or rename the existing file."},
  };
  const string before = test::read_file(main_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    driver.queue({act::file(c.file), act::answer("OK")});
    PROGMENU::DO_ADD_CLASS();
    expect_box(c.message);
    // A refusal must leave the main class as it was, byte for byte.
    EXPECT_EQ(test::read_file(main_), before);
  }
  expect_clean();
}

TEST_F(AddFiles, WithoutAClassProgramBothCommandsOnlyBeep) {
  const string rc = ide.write("prog/Alone.rc", dialog("Dialog1"));
  // The first round has no program at all, the second a resource script as its main file, which
  // has no Uses clause to extend. Nothing is queued, so a chooser that opened would show up as a
  // recorded question or a failure.
  for (const string& main : {string(), rc}) {
    SCOPED_TRACE(main);
    // The comma expression loads the window before handing it over. In the round without a program
    // the window is never loaded.
    if (!main.empty()) PROJEDIT::UPDATEPROJECTWINDOW((rt::LOAD(window()), window()), main, "", 1, 0);
    PROGMENU::DO_ADD_CLASS();
    PROGMENU::DO_ADD_RCFILE();
    PROGMENU::DO_ADD_DATABASE();
    EXPECT_TRUE(screen().questions.empty());
  }
  expect_clean();
}

// ---- Add Resource File -------------------------------------------------------------------------

TEST_F(AddFiles, AResourceFileGetsAClassWithAWindowFunctionPerDialog) {
  const string rc = ide.write("prog/Forms.rc", dialog("Dialog1") + dialog("Dialog2"));
  open_program();
  // The script already lies in the main folder, so no question about copying follows.
  driver.queue(act::file(rc));
  PROGMENU::DO_ADD_RCFILE();
  const string cls = test::read_file(prog("Forms.cls"));
  EXPECT_NE(cls.find("Quendrel class Forms\r\n"), string::npos) << cls;
  // The functions are read back from the class file just made, in the order of the dialogs in the
  // script.
  EXPECT_EQ(rt::GETFUNCTIONLIST(prog("Forms.cls"), SYSTEM::FILE_TEXT + SYSTEM::FUNCLIST_PARENS),
            "Dialog1()\nDialog2()\n");
  EXPECT_EQ(uses(), "System Forms");
  expect_clean();
}

TEST_F(AddFiles, AResourceFileOutsideIsCopiedWithItsNewClass) {
  const string rc = ide.write("elsewhere/Forms.rc", dialog("Dialog1"));
  open_program();
  driver.queue({act::file(rc), act::answer("Copy file")});
  PROGMENU::DO_ADD_RCFILE();
  EXPECT_EQ(test::read_file(prog("Forms.rc")), dialog("Dialog1"));
  EXPECT_NE(test::read_file(prog("Forms.cls")).find("Dialog1"), string::npos);
  // The new class is written beside the copy, and the source's folder gains nothing.
  EXPECT_FALSE(exists(ide.file("elsewhere/Forms.cls")));
  EXPECT_EQ(uses(), "System Forms");
  expect_clean();
}

TEST_F(AddFiles, AddResourceFileRefusals) {
  const string blank = ide.write("elsewhere/My Forms.rc", dialog("Dialog1"));
  const string bad = ide.write("elsewhere/Bad.rc",
                               "Bad DIALOG\nBEGIN\n    NAME=Bad\n    TYPEOF=Dialog\n    POSITION=10 10 100 80\n"
                               "    CONTROL\n    BEGIN\n        NAME=Push1\n        TYPEOF=Pushbutton\n"
                               "        POSITION=1 1 20 10\n        ID=12\n    END\nEND\n");
  const string twin = ide.write("elsewhere/Twin.rc", dialog("Dialog1"));
  // Just a class of that name exists, no script. It is enough, because the script would need a new
  // class called Twin.
  ide.write("lib/Twin.cls", plain_class("Twin"));
  open_program();
  struct Case {
    string file, message;
  } cases[] = {
      {blank, "The following file:\\n\\n\t'" + blank +
                  "'\\n\\ncannot be added to the program, as its filename is not a valid class name.\\nA class name is "
                  "a letter from A to Z (either case) followed by such letters, digits and underscores, at most 40 in "
                  "all, and no keyword of the language.\\nMake a copy of the file under such a name and try again.\\n"},
      {bad, "The following file:\\n\\n\t'" + bad +
                "'\\n\\ncannot be added to the program, because of the following error:\\n(Dialog Bad) "},
      {twin, "The following file:\\n\\n\t'" + twin +
                 "'\\n\\ncannot be added, because a file or a class with the same name already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    driver.queue({act::file(c.file), act::answer("OK")});
    PROGMENU::DO_ADD_RCFILE();
    // Looks for the text inside the box, not for the whole box: for Bad.rc the wording of the
    // error after the dialog's name is left open.
    expect_box(c.message);
    EXPECT_EQ(uses(), "System");
  }
  EXPECT_TRUE(tmp_files(ide.file("elsewhere")).empty());
  expect_clean();
}

// ---- Add Dialog ---------------------------------------------------------------------------------

// A dialog with a menu of the given name.
string dialog_with_menu(const string& name, const string& menu) {
  // The dialog points at its menu by name in MENU=, and the menu's block follows it in the same
  // script. The one menu item is called file, the symbol that AddDialog's source script defines as
  // 2001.
  return name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 100 80\n" +
         "    CAPTION=\"" + name + "\"\n    MENU=" + menu + "\nEND\n\n" + menu + " MENU\nBEGIN\n    NAME=" + menu +
         "\n    POSITION=0\n    MENUITEM\n    BEGIN\n        NAME=file\n        CAPTION=\"&File\"\n" +
         "        POSITION=1\n    END\nEND\n\n";
}

// Lists a script's entries of one kind, with any error message joined on. A test that compares the
// whole result therefore also fails when the script cannot be read.
string entries(const string& rc, const string& kind) {
  rt::Str list(rt::UNBOUNDED), message(rt::UNBOUNDED);
  rt::RESOURCEINFO(rc, kind, "*", 0, list, message);
  return list.str() + message.str();
}

// Demo.rc in the program and the source Other.rc both hold Dialog1 and Menu1, so adding Dialog1
// clashes over the dialog and over its menu, while Free clashes with nothing. The #define of file
// is in the source alone, which lets a test see whether it is carried over.
class AddDialog : public AddFiles {
 protected:
  AddDialog() {
    ide.write("prog/Demo.rc", dialog_with_menu("Dialog1", "Menu1"));
    source_ = ide.write("elsewhere/Other.rc",
                        "#define file 2001\n\n" + dialog_with_menu("Dialog1", "Menu1") + dialog("Free"));
  }
  // Chooses the source's dialog in the resource chooser.
  std::vector<kesh::Action> choose(const string& name) {
    // Two steps: the script in the file chooser, then a row of the resource list, written as the
    // name and its kind, "Dialog1, DIALOG". What follows depends on the name, so each test adds
    // its own answers.
    return {act::file(source_), act::choose(name + ", DIALOG")};
  }
  string source_;
};

TEST_F(AddDialog, AClashAsksForAFreeNameAndTheMenuArrivesUnderANewName) {
  open_program();
  const string source_before = test::read_file(source_);
  auto actions = choose("Dialog1");
  actions.push_back(act::input("Dialog2"));
  actions.push_back(act::answer("OK"));
  driver.queue(actions);
  PROGMENU::DO_ADD_DIALOG();
  const auto& q = screen().questions;
  ASSERT_GE(q.size(), 2u);
  // The report is the last box, so the box that asked for a name is the one before it.
  const string& asked = q[q.size() - 2];
  EXPECT_NE(asked.find("inputbox \"Program-Add Dialog Window\" \"Dialog Dialog1 cannot be added. The following file "
                       "(or its class file):\\n\\n\t'" + prog("Demo.rc") + "'\\n\\nalready contains a dialog or function "
                       "called 'Dialog1'. Choose another name for the dialog being added.\\n\""),
            string::npos)
      << asked;
  EXPECT_NE(asked.find("Dialog1"), string::npos);
  expect_box("Added Dialog2 from '" + source_ + "'");

  const string rc = prog("Demo.rc");
  EXPECT_EQ(entries(rc, "DIALOG"), "Dialog1, DIALOG\nDialog2, DIALOG\n");
  // The menu's name is taken too, but nothing is asked about it: the copy is named after the
  // dialog's new name and its old one, Dialog2 and Menu1 giving Dialog2_Menu1.
  EXPECT_EQ(entries(rc, "MENU"), "Menu1, MENU\nDialog2_Menu1, MENU\n");
  // The copied dialog has to follow its renamed menu; with the old name it would show the
  // program's own Menu1.
  EXPECT_NE(test::read_file(rc).find("MENU=Dialog2_Menu1"), string::npos);
  // The symbols of the copied menu items come along, so the target passes the check.
  EXPECT_NE(test::read_file(rc).find("#define file 2001\n"), string::npos) << test::read_file(rc);
  // The check reports through this text, and it stays empty when the script passes.
  string check;
  DLGEDIT::TESTFILEPROPERTIES(rc, check);
  EXPECT_EQ(check, "");
  // Demo.rc belongs to Demo.cls, so the window function goes into the main class and no new class
  // is made.
  EXPECT_NE(rt::GETFUNCTIONLIST(main_, SYSTEM::FILE_TEXT + SYSTEM::FUNCLIST_PARENS).find("Dialog2()"), string::npos);
  EXPECT_EQ(test::read_file(source_), source_before);
  EXPECT_TRUE(tmp_files(ide.file("elsewhere")).empty());

  // A free name is kept and nothing is asked.
  driver.queue({act::file(source_), act::choose("Free, DIALOG"), act::answer("OK")});
  const std::size_t asked_before = q.size();
  PROGMENU::DO_ADD_DIALOG();
  EXPECT_EQ(q.size(), asked_before + 3) << "the file, the chooser's list and the report";
  EXPECT_NE(entries(rc, "DIALOG").find("Free, DIALOG"), string::npos);
  expect_clean();
}

TEST_F(AddDialog, RefusedNamesAreAskedForAgainUntilCancel) {
  open_program();
  const string rc_before = test::read_file(prog("Demo.rc")), cls_before = test::read_file(main_);
  // main and Main are both refused because of the callback Main, so the clash ignores case. The
  // box repeats the name as it was typed.
  struct Case {
    string typed, reason;
  } cases[] = {
      {"main", "Dialog main cannot be added, as the program already has a function called 'main'.\\nChoose another "
               "name for the dialog being added.\\n"},
      {"Main", "Dialog Main cannot be added, as the program already has a function called 'main'."},
      {"9x", "Dialog 9x cannot be added, as the name is not a valid identifier.\\nIt must start with a letter, and "
             "contain only letters, numbers or an underscore.\\nChoose another name for the dialog being added.\\n"},
  };
  // The first box offers the clashing name: taken as it is, it is refused again.
  auto actions = choose("Dialog1");
  actions.push_back(act::answer("&OK"));
  for (const Case& c : cases) actions.push_back(act::input(c.typed));
  actions.push_back(act::cancel());
  driver.queue(actions);
  PROGMENU::DO_ADD_DIALOG();
  const auto& q = screen().questions;
  ASSERT_EQ(q.size(), 7u) << "the file, the chooser's list and five input boxes";
  // Entries 0 and 1 are the file and the list. Entry 2 is the first input box with its answer, and
  // entry 3 is the same refusal again, since OK gave back the name that was offered.
  EXPECT_NE(q[2].find("-> 1 \"Dialog1\""), string::npos) << q[2];
  EXPECT_NE(q[3].find("Dialog Dialog1 cannot be added."), string::npos) << q[3];
  // The reason for refusing a name stands in the box after the one it was typed in. Entry 3 takes
  // "main" and entry 4 says why it will not do, so case i is explained in entry i + 4; the last,
  // entry 6, is the box that gets cancelled.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].typed);
    EXPECT_NE(q[i + 4].find(cases[i].reason), string::npos) << q[i + 4];
  }
  // Cancelling after any number of tries leaves both the script and the class untouched.
  EXPECT_EQ(test::read_file(prog("Demo.rc")), rc_before);
  EXPECT_EQ(test::read_file(main_), cls_before);
  EXPECT_TRUE(tmp_files(ide.file("elsewhere")).empty());
  expect_clean();
}

TEST_F(AddDialog, ADialogFailingTheCheckIsNeverCopiedAndLeavesNoCopy) {
  const string bad = ide.write("elsewhere/Bad.rc",
                               "Bad DIALOG\nBEGIN\n    NAME=Bad\n    TYPEOF=Dialog\n    POSITION=10 10 100 80\n"
                               "    CONTROL\n    BEGIN\n        NAME=Push1\n        TYPEOF=Pushbutton\n"
                               "        POSITION=1 1 20 10\n        ID=12\n    END\nEND\n");
  open_program();
  const string rc_before = test::read_file(prog("Demo.rc"));
  driver.queue({act::file(bad), act::choose("Bad, DIALOG"), act::answer("OK")});
  PROGMENU::DO_ADD_DIALOG();
  expect_box("The following dialog:\\n\\n\tBad in '" + bad +
             "'\\n\\ncannot be added to the program, because of the following error:\\n");
  // The refusal comes before the program's script is written to, and no free name is asked for.
  EXPECT_EQ(test::read_file(prog("Demo.rc")), rc_before);
  EXPECT_TRUE(tmp_files(ide.file("elsewhere")).empty());
  expect_clean();
}

TEST_F(AddDialog, AFailedWindowFunctionIsReportedAndTheDialogStays) {
  // A program that is a resource script alone has no class to take the function.
  const string alone = ide.write("prog/Alone.rc", dialog("Main"));
  // The window is filled by hand, without open_program(): its main file is Alone.rc, and its
  // single row, the selected one, names that script. This makes Alone.rc the target of the command
  // while there is no class file.
  rt::LOAD(window());
  PROJEDIT::UPDATEPROJECTWINDOW(window(), alone,
                                "1 \"Dialogs\" \"DIALOG\" \"Alone\" \"" + alone + "\" \"\" \"resource1.bmp\"\n", 1, 0);
  driver.queue({act::file(source_), act::choose("Free, DIALOG"), act::answer("OK"), act::answer("OK")});
  PROGMENU::DO_ADD_DIALOG();
  const auto& q = screen().questions;
  // The file, the list, the failure and then the report: the failure does not end the command, so
  // two OK answers are queued.
  ASSERT_EQ(q.size(), 4u);
  EXPECT_NE(q[2].find("Could not add the window function for 'Free'."), string::npos) << q[2];
  EXPECT_NE(q[3].find("Added Free from '" + source_ + "'"), string::npos) << q[3];
  EXPECT_EQ(entries(alone, "DIALOG"), "Main, DIALOG\nFree, DIALOG\n");
  expect_clean();
}

// ---- The current resource file -----------------------------------------------------------------

TEST_F(AddFiles, TheCurrentResourceFileFollowsTheDialogWindowTheSelectedRowOrTheCodeWindow) {
  const string demo_rc = ide.write("prog/Demo.rc", dialog("Main"));
  const string notes = ide.write("prog/notes.txt", "x");
  const string notes_rc = ide.write("prog/notes.rc", dialog("Notes"));
  const string helper = ide.write("prog/Helper.cls", plain_class("Helper"));
  // Puts both results into one string. "file|" is a script with no dialog chosen, and "|" means
  // that there is no current script.
  const auto current = [] {
    string rc, name;
    PROJEDIT::GETCURRENTRESOURCE(rc, name);
    return rc + "|" + name;
  };
  EXPECT_EQ(current(), "|") << "nothing open";

  rt::LOAD(window());
  // Each row begins with its level: 1 opens a group and 2 is an entry in it. The kind, the name
  // and the file follow the shown text. Group 2, entry 1 is thus the dialog Main, group 3, entry 1
  // is notes.txt, and entry 0 is the group's own row.
  const string items = "1 \"Main Class <B>Demo</B>\" \"Class\" \"Demo\" \"" + main_ + "\" \"\" \"class0.bmp\"\n" +
                       "1 \"Dialogs\" \"DIALOG\" \"Demo\" \"" + demo_rc + "\" \"\" \"resource1.bmp\" \"resource2.bmp\"\n" +
                       "2 \"DIALOG <B>Main</B>\" \"DIALOG\" \"Main\" \"" + demo_rc + "\" \"\" \"resource4.bmp\"\n" +
                       "1 \"Included files\" \"INCFILE\" \"Demo\" \"" + demo_rc + "\" \"\" \"file1.bmp\" \"file2.bmp\"\n" +
                       "2 \"INCFILE <B>notes_txt</B>\" \"INCFILE\" \"notes_txt\" \"" + notes + "\" \"\" \"file4.bmp\"\n";
  struct Case {
    int32_t group, entry;
    string expected;
  } cases[] = {
      {1, 0, demo_rc + "|"},        // the class row: its own script
      {2, 1, demo_rc + "|Main"},    // a dialog row: its script and its dialog
      {3, 1, notes_rc + "|"},       // an included file with a script of its name beside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    PROJEDIT::UPDATEPROJECTWINDOW(window(), main_, items, c.group, c.entry);
    EXPECT_EQ(current(), c.expected);
  }
  // An included file without such a script: the script of the class above it.
  std::filesystem::remove(notes_rc);
  PROJEDIT::UPDATEPROJECTWINDOW(window(), main_, items, 3, 1);
  // The same row gave notes.rc a moment ago, so the files are looked up at each call.
  EXPECT_EQ(current(), demo_rc + "|");

  // A dialog open in the Dialog window comes first.
  PROJEDIT::DialogEditor& editor = PROJEDIT::dialog_editor();
  // The editor object is shared by the whole program, so its two functions are kept and put back
  // below; tests that run later would otherwise see a dialog that is not open.
  const auto file_name = editor.file_name;
  const auto dialog_name = editor.dialog_name;
  editor.file_name = [] { return string("/elsewhere/Open.rc"); };
  editor.dialog_name = [] { return string("Picker"); };
  // The row of notes.txt is still selected, and the open dialog wins over it. The path need not
  // exist: it is passed on as given.
  EXPECT_EQ(current(), "/elsewhere/Open.rc|Picker");
  editor.file_name = file_name;
  editor.dialog_name = dialog_name;

  // Without a Program window: the script of the class in the Code window, even an empty one.
  rt::UNLOAD(window());
  // An empty file will do, because the script has to exist but need not hold anything.
  const string helper_rc = ide.write("prog/Helper.rc", "");
  rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, helper, true, 0);
  EXPECT_EQ(current(), helper_rc + "|");
  expect_clean();
}

// ---- Add File and Add Data Source ------------------------------------------------------------

class AddFile : public AddFiles {
 protected:
  // The script has to be there before the program opens, as each added file becomes an entry in
  // it. The dialog also keeps entry() from having to find a first line.
  AddFile() { ide.write("prog/Demo.rc", dialog("Main")); }
  string rc() const { return prog("Demo.rc"); }
  // Adds the file, answering the report.
  void add(const string& file) {
    // The report of a file added and the refusal of one are both a single box with OK, so the same
    // two actions serve either case.
    driver.queue({act::file(file), act::answer("OK")});
    PROGMENU::DO_ADD_FILE();
  }
  // The script's entry line of that name.
  string entry(const string& name) {
    const string text = test::read_file(rc());
    // The line feed before and the blank after pin the name to a whole word at the start of a
    // line, so logo_bmp is not found in old_logo_bmp. The result begins after that line feed and
    // stops before the next one. A name on the file's first line would not be found.
    const std::size_t at = text.find("\n" + name + " ");
    return at == string::npos ? string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  }
};

TEST_F(AddFile, FilesBecomeBitmapOrIncludedFileEntriesNumberedWhenTaken) {
  const string logo = ide.write("res/logo.bmp", "BM");
  const string other_logo = ide.write("elsewhere/logo.bmp", "BM");
  const string icon = ide.write("elsewhere/app.ico", "ico");
  const string sound = ide.write("elsewhere/my ring.wav", "RIFF");
  open_program();
  add(logo);
  expect_box("Added " + logo + " to '" + rc() + "'");
  // The file lies in the resource folder, so the entry names it by <RESOURCEDIR> instead of its
  // full path. The backslash is doubled in the script and comes back single from
  // RESOURCEGETFILENAME.
  EXPECT_EQ(entry("logo_bmp"), "logo_bmp BITMAP \"<RESOURCEDIR>\\\\logo.bmp\"");
  EXPECT_EQ(SYSTEM::RESOURCEGETFILENAME(rc(), "BITMAP", "logo_bmp"), "<RESOURCEDIR>\\logo.bmp");
  add(other_logo);
  // logo_bmp is taken by another file, so a number goes in before the ending: logo1_bmp. From
  // outside the resource folder the full path is written.
  EXPECT_EQ(entry("logo1_bmp"), "logo1_bmp BITMAP \"" + other_logo + "\"");
  add(icon);
  EXPECT_EQ(entry("app_ico"), "app_ico BITMAP \"" + icon + "\"");
  add(sound);
  // The blank in the name becomes an underscore, as the dot does. A sound is an INCFILE entry,
  // while the icon above counted as a BITMAP.
  EXPECT_EQ(entry("my_ring_wav"), "my_ring_wav INCFILE \"" + sound + "\"");
  const Lines shown = rows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Included bitmaps (Demo.rc)"), shown.end())
      << ::testing::PrintToString(shown);

  // The same file again is refused.
  add(logo);
  // What is refused is the file, not the name: the other logo.bmp was accepted under a number.
  expect_box("The following file:\\n\\n\t" + logo + "\\n\\nis already in the resource file and does not need adding "
             "again.");
  expect_clean();
}

TEST_F(AddFile, ElevenTakenNamesAreTooManySimilarNames) {
  string script = dialog("Main");
  // Takes logo_bmp and logo1_bmp up to logo10_bmp, eleven names in all. Each points at a file
  // other than the one added, so the refusal is about the names and not about a file that is
  // already in.
  for (const string n : {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
    script += "logo" + n + "_bmp BITMAP \"" + ide.file("res/old" + n + ".bmp") + "\"\n";
  ide.write("prog/Demo.rc", script);
  const string logo = ide.write("elsewhere/logo.bmp", "BM");
  open_program();
  add(logo);
  expect_box("\\n\\ncannot be added. The resource file contains too many files with similar names (over 10) total."
             "\\nChoose another file and try again.");
  EXPECT_EQ(test::read_file(rc()), script);
  expect_clean();
}

TEST_F(AddFile, AddFileRefusals) {
  const string doc = ide.write("elsewhere/notes.doc", "x");
  // An .exe is an accepted type, so this one is refused for being the program's own output file.
  const string exe = ide.write("prog/Demo.exe", "x");
  open_program();
  struct Case {
    string file, reason;
  } cases[] = {
      {doc, "cannot be added. Only files of type .bmp .ico .exe .txt .xml .wav can be added to a resource file."},
      {exe, "does not need adding. It is the main program file and is always included."},
  };
  const string before = test::read_file(rc());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    add(c.file);
    expect_box("The following file:\\n\\n\t" + c.file + "\\n\\n" + c.reason);
    EXPECT_EQ(test::read_file(rc()), before);
  }
  // No resource script to add to.
  std::filesystem::remove(rc());
  // The program is still open, but its script is gone. The command has to say so and must not make
  // a new script, as the check after it shows.
  add(ide.write("elsewhere/readme.txt", "x"));
  expect_box("cannot be added. You have not specified where the file is added to.\\nChoose a resource file in the "
             "program window and try again.");
  EXPECT_FALSE(exists(rc()));
  expect_clean();
}

// Puts its own function in place of the data source wizard. It notes what the command passed in
// and hands back two texts, which a test may change before each command. An empty class text
// counts as a cancelled wizard.
class AddDataSource : public AddFiles {
 protected:
  AddDataSource() {
    // The function holds this fixture's address, so the destructor has to take it out again; a
    // later test would otherwise call into an object that is gone.
    PROJEDIT::data_source_wizard_unit().run = [this](std::string_view caption, std::string_view folder, std::string_view files,
                                            string& rc_text, string& class_text) {
      asked = string(caption) + "|" + string(folder) + "|" + string(files);
      rc_text = generated_rc;
      class_text = generated_class;
    };
  }
  ~AddDataSource() override { PROJEDIT::data_source_wizard_unit().run = nullptr; }
  string asked, generated_rc = dialog("CustomersView"), generated_class = plain_class("Customers");
};

TEST_F(AddDataSource, TheWizardsFilesGoIntoTheMainFolderAndTheMainClassUsesThem) {
  open_program();
  PROGMENU::DO_ADD_DATABASE();
  // The wizard gets the caption, the main folder with its closing slash, and the program's files,
  // one to a line. Here that is the main class alone.
  EXPECT_EQ(asked, "Program-Add Data Source|" + ide.file("prog/") + "|" + main_ + "\n");
  EXPECT_EQ(test::read_file(prog("Customers.rc")), generated_rc);
  EXPECT_EQ(test::read_file(prog("Customers.cls")), generated_class);
  // Dbutil and Dbprint join the clause ahead of the generated class.
  EXPECT_EQ(uses(), "System Dbutil Dbprint Customers");

  // A cancelled wizard changes nothing.
  generated_class.clear();
  // The class text is empty now while the script text is still handed back, so the empty class
  // alone has to stop the command.
  const string before = test::read_file(main_);
  PROGMENU::DO_ADD_DATABASE();
  EXPECT_EQ(test::read_file(main_), before);
  EXPECT_TRUE(screen().questions.empty());
  expect_clean();
}

// The program folder on a file system that refuses writes (a read-only bind mount; tests run as
// root, so permissions would refuse nothing): the unit's box, nothing written, and the work goes
// on.
TEST_F(AddDataSource, FilesThatCannotBeWrittenAreReportedAndTheWorkGoesOn) {
  open_program();
  const string before = test::read_file(main_), folder = ide.file("prog");
  // Read-only can be set on a mount, not on a plain folder. The folder is therefore first bound
  // onto itself, and the second call remounts that binding read-only.
  ASSERT_EQ(::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  // Made between the two mounts, so that the binding is undone even when a later ASSERT leaves the
  // test early. Being local, it also goes before the fixture and its folder. MNT_DETACH works even
  // while something still has the folder open.
  struct Unmount {
    string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{folder};
  ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
  driver.queue(act::answer("OK"));
  PROGMENU::DO_ADD_DATABASE();
  // One box for the whole command: a failure on the first file must not be followed by a second
  // box for the other.
  ASSERT_EQ(screen().questions.size(), 1u);
  expect_box("\"Error\" \"Cannot write to file (error 652).\\nFile(s) were not saved");
  EXPECT_FALSE(exists(prog("Customers.rc")));
  EXPECT_FALSE(exists(prog("Customers.cls")));
  EXPECT_EQ(test::read_file(main_), before);
  expect_clean();
}

TEST_F(AddDataSource, TheGeneratedClassMustBeANewClassAndFilesAreReplacedOnlyWhenAllowed) {
  // The program uses Extra from its own folder, so there are two names for a generated class to
  // clash with, Demo and Extra.
  ide.write("prog/Demo.cls", string(kMainClass).replace(string(kMainClass).find("Uses System"), 11, "Uses Extra"));
  ide.write("prog/Extra.cls", plain_class("Extra"));
  open_program();
  const string main_before = test::read_file(main_);
  // In the first two cases no class name is found, so the file in the message has nothing before
  // its ending: /prog/.cls. The last case differs from Extra only in case and is refused as well.
  struct Case {
    string class_text, reason;
  } cases[] = {
      // A word that is no class name is not taken for one, nor is a part of it.
      {"Quendrel class 9Lives\r\nEnd class\r\n", "/prog/.cls'\\n\\ncannot be added to the program, as its class name "
                                                 "is not a valid class name."},
      {"nothing generated\r\n", "/prog/.cls'\\n\\ncannot be added to the program, as its class name is not a valid class "
                            "name."},
      {plain_class("Demo"), "Demo.cls'\\n\\ncannot be added to the program. The program already has a class or "
                            "resource file of that name."},
      {plain_class("extra"), "extra.cls'\\n\\ncannot be added to the program. The program already has a class or "
                             "resource file of that name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.class_text);
    generated_class = c.class_text;
    driver.queue(act::answer("OK"));
    PROGMENU::DO_ADD_DATABASE();
    expect_box(c.reason);
    EXPECT_EQ(test::read_file(main_), main_before);
  }
  EXPECT_EQ(test::read_file(prog("Extra.cls")), plain_class("Extra"));
  // The wizard's script would have been called Demo.rc; a refused class keeps it from being
  // written too.
  EXPECT_FALSE(exists(prog("Demo.rc")));

  // Files of the class's name that are not the program's: replaced only on "Replace".
  ide.write("prog/Customers.rc", "// kept\n");
  generated_class = plain_class("Customers");
  // Cancel here stops the whole command: neither file is written and the main class stays as it
  // was. In Add Class the same answer keeps back the script alone.
  driver.queue(act::answer("Cancel"));
  PROGMENU::DO_ADD_DATABASE();
  EXPECT_EQ(test::read_file(prog("Customers.rc")), "// kept\n");
  EXPECT_FALSE(exists(prog("Customers.cls")));
  EXPECT_EQ(test::read_file(main_), main_before);
  driver.queue(act::answer("Replace"));
  PROGMENU::DO_ADD_DATABASE();
  EXPECT_EQ(test::read_file(prog("Customers.rc")), generated_rc);
  // The clause keeps Extra and gets the three names once, so the cancelled try left nothing
  // behind.
  EXPECT_EQ(uses(), "Extra Dbutil Dbprint Customers");
  expect_clean();
}

// ---- The Program menu's own commands -----------------------------------------------------------

TEST_F(AddFiles, ShowInputFilesListsTheProgramAndCopiesTheWholeListOnOk) {
  ide.write("prog/Demo.rc", dialog("Main"));
  ide.write("prog/Demo.cls", string(kMainClass).replace(string(kMainClass).find("Uses System"), 11, "Uses Extra"));
  ide.write("prog/Extra.cls", plain_class("Extra"));
  open_program();
  // A known text on the clipboard, to see that cancelling the list copies nothing.
  screen().clipboard_text = "before";
  driver.queue(act::cancel());
  PROGMENU::DO_SHOW_INPUT();
  EXPECT_EQ(screen().clipboard_text, "before");
  const string prompt = "The program '" + main_ +
                        "'\\nhas the following input files:\\n(the input files are the source code files and\\n"
                        "resource files used when compiling the program)\\n";
  expect_box(prompt);
  // The chosen row does not matter: picking Extra.cls still copies the whole list, the main class,
  // the class it uses and the script, each ended by CR LF.
  driver.queue(act::choose(prog("Extra.cls")));
  PROGMENU::DO_SHOW_INPUT();
  EXPECT_EQ(screen().clipboard_text, main_ + "\r\n" + prog("Extra.cls") + "\r\n" + prog("Demo.rc") + "\r\n");

  // Output files: the make tool's files to distribute, under their own prompt.
  driver.queue(act::choose(prog("Demo.exe")));
  PROGMENU::DO_SHOW_OUTPUT();
  expect_box("has the following output files:\\n(the output files are the binary files and resource\\nfiles that "
             "must be distributed to run the program)\\n");
  // Compares just the first line, the name and its two line end characters; which files follow the
  // program is left open.
  EXPECT_EQ(screen().clipboard_text.substr(0, prog("Demo.exe").size() + 2), prog("Demo.exe") + "\r\n");
  expect_clean();
}

TEST_F(AddFiles, TheListCommandsReportTheMakeToolOrAClassWithoutMain) {
  // Nothing open: the make tool's error for an empty name comes first.
  driver.queue(act::answer("OK"));
  PROGMENU::DO_SHOW_INPUT();
  expect_box("It is not possible to view the list of input files.\\n");
  // A class without main function in the Code window.
  const string plain = ide.write("prog/Plain.cls", plain_class("Plain"));
  // No Program window is loaded in this test, so the command goes by the file in the Code window.
  // The fixture's destructor unloads that window.
  rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, plain, true, 0);
  driver.queue(act::answer("OK"));
  PROGMENU::DO_SHOW_OUTPUT();
  expect_box("File '" + plain + "' is not a main class.\\nIt is only possible to view the output files of a main "
             "class.");
  expect_clean();
}

TEST_F(AddFiles, EditPropertiesEditsTheScriptsFirstVersionEntry) {
  string block;
  // Builds a version entry under the name MYVERSION from seven fields, the last being the version,
  // 1 0 0 0.
  DLGUTIL::FIELDSTOVERSIONINFO("MYVERSION", {"c", "Shop Ltd", "(c)", "tm", "Shop", "Manages", "1 0 0 0"}, "Demo",
                               block);
  ide.write("prog/Demo.rc", block);
  open_program();
  kesh::Action version = act::fill("propertiesdlg", "edit1", "2 0 0 5");
  // Picks one of the boxes that share the name edit1: the seventh, as the version is the seventh
  // field above.
  version.element = 7;
  driver.queue({version, act::click("propertiesdlg", "pushbutton1")});
  PROGMENU::DO_EDIT_PROPERTIES();
  DLGUTIL::VersionFields fields;
  // Asked through the class file, although the entry lies in Demo.rc beside it.
  DLGUTIL::LOADVERSIONINFO(main_, "MYVERSION", fields);
  EXPECT_EQ(fields.version, "2 0 0 5");
  // The edit has to go back into MYVERSION. An entry under the usual name VS_VERSION_INFO would
  // mean that a second one had been added.
  EXPECT_EQ(test::read_file(prog("Demo.rc")).find("VS_VERSION_INFO"), string::npos);
  expect_clean();
}

}  // namespace
