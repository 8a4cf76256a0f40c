// The dialog document: its changed state and title marker, saving with its checks, renaming the
// entry and the window function, merging dialog text and looking up entries.
#include <sys/stat.h>

#include <filesystem>

#include "dialog_session.h"
#include "dialogs/proputil.h"
#include "editor/textedit.h"
#include "library/profstr.h"
#include "program/projedit.h"
#include "runtime/text.h"
#include "runtime/resources.h"

namespace dlgedit::testing {
namespace {

// Drives the dialog document through its public calls and checks what reaches the script, the
// class file, the title and the changed state. A typical test writes a script into the temporary
// folder, opens a dialog on it with properties that differ, marks it edited, queues the answer to
// the expected message box and saves. The answer has to be queued before the call that asks,
// because the box is answered inside that call. The recorded questions then show what was asked,
// and reading the files back shows what was written. Tests that loop close the dialog and clear
// the questions so that the next round starts afresh. Merging text and looking up entries need no
// open dialog.
const string kMainDialog =
    "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"Main\"\nEND\n\n";

class Document : public DialogSession {
 protected:
  // The names of the script's DIALOG entries, one line each.
  string dialogs(const string& file) {
    rt::Str list, message;
    // The message must be empty, or a script that could not be read would look like one without
    // dialogs.
    rt::RESOURCEINFO(file, "DIALOG", "", 0, list, message);
    EXPECT_EQ(message.str(), "");
    return list.str();
  }
  bool changed() { return DLGEDIT::DIALOGGETMODIFY(); }
  void edit() { DLGEDIT::DIALOGSETMODIFY(true); }
};

TEST_F(Document, TheChangedMarkIsAddedOnceAndTheStateNeedsTheWindow) {
  // Asking for the state must work with no window loaded, and the answer is then false.
  EXPECT_FALSE(changed()) << "not loaded";
  open("x.rc", "Main", {props("NAME=Main;TYPEOF=Dialog;POSITION=0 0 100 80")});
  EXPECT_EQ(title(), "Dialog Window - Main");
  DLGEDIT::SETCHANGEDFLAG(DLGEDIT::dialogdlg, DLGEDIT::dlg.changedflag, true);
  // The repeated call must not add a second star to the title.
  DLGEDIT::SETCHANGEDFLAG(DLGEDIT::dialogdlg, DLGEDIT::dlg.changedflag, true);
  EXPECT_EQ(title(), "Dialog Window - Main *");
  EXPECT_TRUE(changed());
  DLGEDIT::SETCHANGEDFLAG(DLGEDIT::dialogdlg, DLGEDIT::dlg.changedflag, false);
  EXPECT_EQ(title(), "Dialog Window - Main");
  EXPECT_FALSE(changed());

  // Controls of another type than the marker's are left alone.
  DLGEDIT::SETCHANGEDFLAG(DLGEDIT::dialogdlg, DLGEDIT::dlg.hilite1, true);
  EXPECT_EQ(title(), "Dialog Window - Main");

  // The dialog is left changed on purpose, so the checks after closing show that the state goes
  // with the window and does not outlive it.
  edit();
  string name;
  DLGEDIT::DIALOGGETFILENAME(name);
  EXPECT_EQ(name, "x.rc");
  DLGEDIT::DIALOGGETDLGNAME(name);
  EXPECT_EQ(name, "Main");
  close_dialog();
  EXPECT_FALSE(changed()) << "whatever was edited before the window closed";
  // With the window gone, both getters overwrite the variable with an empty string rather than
  // leave the old name in it.
  DLGEDIT::DIALOGGETFILENAME(name);
  EXPECT_EQ(name, "");
  DLGEDIT::DIALOGGETDLGNAME(name);
  EXPECT_EQ(name, "");
}

TEST_F(Document, SavingAnEditWindowWithControlsAsksFirst) {
  // OK gives up the save and Ignore goes on with it; the warning is the same for both.
  for (const char* answer : {"OK", "Ignore"}) {
    SCOPED_TRACE(answer);
    const string rc = ide.write("prog/Demo.rc", kMainDialog);
    open(rc, "Main",
         {props("NAME=Main;TYPEOF=Editwindow;POSITION=10 10 200 120"),
          props("NAME=button1;TYPEOF=Pushbutton;ID=101;POSITION=5 5 50 14")});
    edit();
    driver.queue(kesh::act::answer(answer));
    DLGEDIT::DIALOGSAVE();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_NE(questions()[0].find("msgbox \"Dialog Editor\" \"Windows of type 'Editwindow' should not contain "
                                  "control objects.\\nHowever the window being saved contains 1 control(s).\\n"
                                  "These controls should be deleted before saving the window.\\n\" [OK|Ignore]"),
              string::npos)
        << questions()[0];
    // beeps() counts from the moment the dialog was opened, so each round sees just its own beep.
    EXPECT_EQ(beeps(), 1);
    const bool saved = string(answer) == "Ignore";
    // The button is only in the opened objects, not in the script on disk, so finding it there
    // proves that the save wrote.
    EXPECT_EQ(ide.read(rc).find("button1") != string::npos, saved);
    EXPECT_EQ(changed(), !saved);
    // After OK the dialog is still changed, so closing it asks a save question too. The list is
    // therefore cleared after the close, not before.
    close_dialog();
    screen().questions.clear();
  }
}

// Each case saves twice on the same open dialog: OK must write nothing and keep the changed state,
// then Ignore must write the very same objects. Names are compared without regard to case, so a1
// and A1 are duplicates. The reported index counts the window as 1, which makes the first control
// 2.
TEST_F(Document, AReservedOrDuplicateNameStopsTheSaveUnlessIgnored) {
  struct Case {
    const char* name;
    Lines objects;
    const char* expected;
  } cases[] = {
      {"reserved name",
       {props("NAME=Main;TYPEOF=Dialog;POSITION=10 10 200 120"), props("NAME=Window;TYPEOF=Label;ID=101;POSITION=5 5 50 10")},
       "(The index of the invalid name = 2)"},
      {"duplicate name",
       {props("NAME=Main;TYPEOF=Dialog;POSITION=10 10 200 120"), props("NAME=a1;TYPEOF=Label;ID=101;POSITION=5 5 50 10"),
        props("NAME=A1;TYPEOF=Label;ID=102;POSITION=5 20 50 10")},
       "(The index of the duplicate = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script is written anew for each case, since the Ignore half of the case before has
    // changed it.
    const string rc = ide.write("prog/Demo.rc", kMainDialog);
    open(rc, "Main", c.objects);
    edit();
    driver.queue(kesh::act::answer("OK"));
    DLGEDIT::DIALOGSAVE();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_NE(questions()[0].find(c.expected), string::npos) << questions()[0];
    EXPECT_NE(questions()[0].find("[OK|Ignore] -> 1"), string::npos) << questions()[0];
    EXPECT_EQ(ide.read(rc), kMainDialog) << "nothing written";
    EXPECT_TRUE(changed());

    // The second save is to be judged without the first question in the list.
    screen().questions.clear();
    driver.queue(kesh::act::answer("Ignore"));
    DLGEDIT::DIALOGSAVE();
    // The starting script holds neither A1 nor Window, so both searches would give npos and be
    // equal if nothing had been written. One case writes Window and the other A1, and either makes
    // the positions differ.
    EXPECT_NE(ide.read(rc).find("A1"), ide.read(rc).find("Window")) << "written after Ignore";
    EXPECT_FALSE(changed());
    close_dialog();
    screen().questions.clear();
  }
}

TEST_F(Document, ACaseOnlyRenameRenamesNothingAndARealRenameOffersTheWindowFunction) {
  const string cls_text = "Quendrel class Demo\npublic callback function Main(a)\nend function\nend class\n";
  const string rc = ide.write("prog/Demo.rc", kMainDialog);
  const string cls = ide.write("prog/Demo.cls", cls_text);

  // The opened name and the window's NAME differ in case only. No answer is queued, as no question
  // may come.
  open(rc, "Main", {props("NAME=MAIN;TYPEOF=Dialog;POSITION=10 10 200 120")});
  edit();
  DLGEDIT::DIALOGSAVE();
  EXPECT_EQ(questions().size(), 0u) << "no rename offered";
  EXPECT_EQ(dialogs(rc), "MAIN, DIALOG\n") << "one entry, written under the new spelling";
  // The document keeps the name it was opened under, although the entry in the script now has the
  // new spelling.
  EXPECT_EQ(caption(DLGEDIT::dlg.dlgname), "Main");
  EXPECT_EQ(ide.read(cls), cls_text);
  close_dialog();

  // The script now holds MAIN while the class still has a function Main, so the offer below also
  // shows that the function is found without regard to case.
  open(rc, "MAIN", {props("NAME=Other;TYPEOF=Dialog;POSITION=10 10 200 120")});
  edit();
  driver.queue(kesh::act::answer("Yes"));
  DLGEDIT::DIALOGSAVE();
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("msgbox \"Rename Function\" \"You changed the dialog name from MAIN to Other.\\n"
                                "The window function for MAIN is in file '" + cls +
                                "'.\\nDo you also want to rename the window function to Other?\" [Yes|No] -> 1"),
            string::npos)
      << questions()[0];
  // The old entry is replaced under its new name; a second line here would mean that the save had
  // added a copy.
  EXPECT_EQ(dialogs(rc), "Other, DIALOG\n");
  // After a real rename the document follows the new name, so the next save looks for Other and
  // not for MAIN.
  EXPECT_EQ(caption(DLGEDIT::dlg.dlgname), "Other");
  EXPECT_NE(ide.read(cls).find("public callback function Other(a)"), string::npos) << ide.read(cls);
  EXPECT_FALSE(changed());
}

// A round trip: the dialog and its menu are saved as two entries of one script, and each is read
// back under its own name.
TEST_F(Document, ASavedDialogAndItsMenuReadBack) {
  const string rc = ide.write("prog/Demo.rc", kMainDialog);
  open(rc, "Main",
       {props("NAME=Main;TYPEOF=Dialog;POSITION=10 10 200 120;CAPTION=Main;MENU=mainmenu"),
        props("NAME=ok;TYPEOF=Pushbutton;ID=101;POSITION=5 5 50 14;CAPTION=OK")},
       {props("NAME=mainmenu;POSITION=0"), props("NAME=file;CAPTION=&File;POSITION=1;CHECKED=0;ENABLED=1"),
        props("NAME=open;CAPTION=&Open;POSITION=2;CHECKED=0;ENABLED=1")});
  edit();
  DLGEDIT::DIALOGSAVE();
  EXPECT_EQ(questions().size(), 0u);
  EXPECT_FALSE(changed());

  // The reads fill an array of strings, prepared here with the document's own limit for controls.
  rt::Value objects = rt::Value::array(0, DLGEDIT::MAX_CONTROLS, rt::Value::string({}, 1024));
  rt::Value menu = objects;
  rt::Str message;
  rt::RESOURCEREAD(rc, "Main", objects, message);
  ASSERT_EQ(message.str(), "");
  rt::RESOURCEREAD(rc, "mainmenu", menu, message);
  ASSERT_EQ(message.str(), "");
  // Entry 0 is the window or the menu itself, and its controls or menu items follow from 1.
  const auto value = [](const rt::Value& a, int32_t i, const char* key) {
    return PROPUTIL::GETPROPVALUE(a.as_array().at(i)->as_str().str(), key);
  };
  EXPECT_EQ(value(objects, 0, "MENU"), "mainmenu");
  EXPECT_EQ(value(objects, 1, "NAME"), "ok");
  EXPECT_EQ(value(objects, 1, "POSITION"), "5 5 50 14");
  // The slot after the last control stays empty, so no extra control was written.
  EXPECT_EQ(value(objects, 2, "NAME"), "");
  EXPECT_EQ(value(menu, 1, "CAPTION"), "&File");
  EXPECT_EQ(value(menu, 2, "NAME"), "open");
  // POSITION 2 has to survive the trip, as Open is the entry under File, which has 1.
  EXPECT_EQ(value(menu, 2, "POSITION"), "2");
}

TEST_F(Document, AWindowFunctionShownInTheCodeWindowIsRenamedThere) {
  const string cls_text = "Quendrel class Demo\npublic callback function Main(a)\nend function\nend class\n";
  const string rc = ide.write("prog/Demo.rc", kMainDialog);
  const string cls = ide.write("prog/Demo.cls", cls_text);
  // The Code window must be loaded and show this class file before the save. That is what sends
  // the rename into the editor's text instead of the file on disk.
  rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, cls, false, 0);
  ASSERT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), cls);
  // Only questions from here on are to count, whatever opening the file may have asked.
  screen().questions.clear();

  // A routine that is no callback is not offered.
  DLGEDIT::CHECKRENAMEFUNCTION(cls, "Other", "Third");
  EXPECT_EQ(questions().size(), 0u);

  open(rc, "Main", {props("NAME=Renamed;TYPEOF=Dialog;POSITION=10 10 200 120")});
  edit();
  driver.queue(kesh::act::answer("Yes"));
  DLGEDIT::DIALOGSAVE();
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("The window function for Main is in the code editor."), string::npos)
      << questions()[0];
  EXPECT_NE(rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit).find("public callback function Renamed(a)"), string::npos);
  bool modified = false;
  // The renamed text is unsaved work in the editor, so its modified flag must be set; otherwise
  // the new name could be lost without a question when the window closes.
  rt::GETMODIFY_WINDOW(TEXTEDIT::sdiedit, modified);
  EXPECT_TRUE(modified);
  EXPECT_EQ(ide.read(cls), cls_text) << "the file on disk is not touched";
  // The script itself is written at once, unlike the class text.
  EXPECT_EQ(dialogs(rc), "Renamed, DIALOG\n");
}

TEST_F(Document, ARenameRefreshesAnOpenProgramWindow) {
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", ide.tools());
  PROJEDIT::PROJEDIT_UNITINIT();
  // This class has no window function, so the rename asks nothing and no answer is queued.
  const string main = ide.write("prog/Demo.cls", "class Demo\n");
  const string rc = ide.write("prog/Demo.rc", kMainDialog);
  PROJEDIT::PROJECTOPEN(PROJEDIT::projecteditordlg(), "Program Window", main, rt::Value(), 2, 1);
  const auto rows = [&] {
    string out;
    // Joins the texts of the icon list, so that one search covers all rows.
    for (const kesh::Item& item : driver.control("projecteditordlg", "iconlist1")->items) out += item.text + "|";
    return out;
  };
  // Starting at 5 skips the Main at the front of that row. The dialog must be listed before the
  // rename, or its absence afterwards would prove nothing.
  ASSERT_NE(rows().find("Main", 5), string::npos) << rows();  // after the row "Main Class"

  open(rc, "Main", {props("NAME=Renamed;TYPEOF=Dialog;POSITION=10 10 200 120")});
  edit();
  DLGEDIT::DIALOGSAVE();
  // Nothing here refreshes the Program Window by hand, so the new row can only come from the save.
  EXPECT_EQ(rows().find("Main", 5), string::npos) << rows();
  EXPECT_NE(rows().find("Renamed"), string::npos) << rows();
  // The project is closed while its unit is still started.
  PROJEDIT::PROJECTCLOSE(PROJEDIT::projecteditordlg());
  PROJEDIT::PROJEDIT_UNITFINAL();
}

TEST_F(Document, AFailedSaveLeavesTheScriptAndTheChangedState) {
  const string rc = ide.write("prog/Demo.rc", kMainDialog);
  // The script is made read-only so that the write fails after the dialog has been opened and
  // edited.
  ASSERT_EQ(::chmod(rc.c_str(), 0444), 0);
  open(rc, "Main",
       {props("NAME=Renamed;TYPEOF=Dialog;POSITION=10 10 200 120"),
        props("NAME=label1;TYPEOF=Label;ID=101;POSITION=5 5 50 10")});
  edit();
  DLGEDIT::DIALOGSAVE();
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_NE(questions()[0].find("read-only"), string::npos) << questions()[0];
  EXPECT_EQ(ide.read(rc), kMainDialog);
  EXPECT_TRUE(changed());
  EXPECT_EQ(title(), "Dialog Window - Main *");
  // The rename is not taken over when the save fails, so another try still looks for the entry
  // under its old name, Main.
  EXPECT_EQ(caption(DLGEDIT::dlg.dlgname), "Main");
  ::chmod(rc.c_str(), 0644);

  // A script the library cannot read back: its message, the dialog stays changed.
  screen().questions.clear();
  // The entry has a BEGIN but no END. The script is writable again by now, so this failure comes
  // from its contents.
  ide.write("prog/Demo.rc", "Main DIALOG\nBEGIN\n");
  // The document name is set to the window's own NAME, which leaves no rename to handle and the
  // damaged script as the cause of the message.
  rt::SETCAPTION(DLGEDIT::dlg.dlgname, "Renamed");
  DLGEDIT::DIALOGSAVE();
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_EQ(ide.read(rc), "Main DIALOG\nBEGIN\n");
  EXPECT_TRUE(changed());
}

// The empty answer stands for a box that gets no queued reply, and it must end like Cancel:
// nothing is written and the dialog stays changed.
TEST_F(Document, AskingToSaveSavesDropsOrKeeps) {
  struct Case {
    const char* answer;
    bool saved, still_changed;
  } cases[] = {{"&Yes", true, false}, {"&No", false, false}, {"&Cancel", false, true}, {"", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const string rc = ide.write("prog/Demo.rc", kMainDialog);
    open(rc, "Main",
         {props("NAME=Main;TYPEOF=Dialog;POSITION=10 10 200 120"),
          props("NAME=label1;TYPEOF=Label;ID=101;POSITION=5 5 50 10")});
    edit();
    if (*c.answer) driver.queue(kesh::act::answer(c.answer));
    bool done = false;
    DLGEDIT::DIALOGSAVEIFMODIFIED(done);
    // done comes back true for each answer, Cancel included, so it does not tell whether the
    // dialog was saved; the script and the changed state do.
    EXPECT_TRUE(done);
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_NE(questions()[0].find("msgbox \"Save Changes?\" \"" + rc +
                                  "\\nThis file has been changed. Do you want to save the changes?\" "
                                  "[&Yes|&No|&Cancel]"),
              string::npos)
        << questions()[0];
    EXPECT_EQ(ide.read(rc).find("label1") != string::npos, c.saved);
    EXPECT_EQ(changed(), c.still_changed);
    // Where the dialog is still changed, closing it queues &No and asks once more, so the
    // questions are cleared afterwards.
    close_dialog();
    screen().questions.clear();
  }
  // Nothing changed: no question.
  bool done = false;
  // The last round has closed the window, so this call also runs without a loaded dialog.
  DLGEDIT::DIALOGSAVEIFMODIFIED(done);
  EXPECT_TRUE(done);
  EXPECT_EQ(questions().size(), 0u);
}

// The line ends of the script decide those of the result: CR LF in the script turns the dialog's
// LF into CR LF, and a script with no line end leaves LF. Surplus empty lines, as in the first
// case, shrink to one, and missing ones are added.
TEST_F(Document, MergedTextKeepsTheLineEndsAndOneEmptyLineAfterEachPart) {
  const string dialog = "Added DIALOG\nBEGIN\n    NAME=Added\n    TYPEOF=Dialog\n    POSITION=0 0 50 40\nEND\n";
  struct Case {
    const char* what;
    string rc, dialog, eol;
  } cases[] = {
      {"LF", "// script\n\n\n", dialog + "\n\n", "\n"},
      {"CR LF", "// script\r\n", dialog, "\r\n"},
      {"LF inside, no end", "// script", dialog, "\n"},
  };
  const auto tmp_files = [&] {
    int n = 0;
    // Counts the temporary files left in the bin folder, where the merge puts its own.
    for (const auto& e : std::filesystem::directory_iterator(ide.file("bin")))
      n += e.path().extension() == ".tmp";
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    string merged;
    DLGEDIT::DIALOGMERGERCTEXT(c.rc, c.dialog, merged);
    const string eol2 = c.eol + c.eol;
    // Two line ends right after the comment make the one empty line between the script and the
    // added entry.
    EXPECT_EQ(merged.rfind("// script" + eol2, 0), 0u) << merged;
    EXPECT_NE(merged.find("Added DIALOG" + c.eol), string::npos) << merged;
    EXPECT_EQ(merged.substr(merged.size() - eol2.size()), eol2);
    // The character before the closing pair must not be a line feed, since a third line end would
    // mean two empty lines.
    EXPECT_NE(merged.substr(merged.size() - eol2.size() - 1, 1), "\n") << "exactly one empty line at the end";
    if (c.eol == "\n") {
      // A search for LF alone would also match inside CR LF, so the LF cases check that no CR has
      // slipped in.
      EXPECT_EQ(merged.find('\r'), string::npos);
    }
    EXPECT_EQ(tmp_files(), 0) << "the temporary file is gone";
  }

  // No DIALOG entry: the joined text as it is, the temporary file gone too.
  string merged;
  DLGEDIT::DIALOGMERGERCTEXT("// a\r\n", "// b", merged);
  // The script's CR LF is used for the added line ends here too: one more pair ends the empty line
  // after the first part, and two follow the second.
  EXPECT_EQ(merged, "// a\r\n\r\n// b\r\n\r\n");
  EXPECT_EQ(tmp_files(), 0);
  // A temporary name already taken is not opened: the next free one is used.
  ide.write("bin/file1.tmp", "someone else's");
  DLGEDIT::DIALOGMERGERCTEXT("// a\n", dialog, merged);
  EXPECT_NE(merged.find("Added DIALOG"), string::npos);
  // The other file must keep its contents. It also stays in the folder, so tmp_files() would no
  // longer give 0 and is not asked.
  EXPECT_EQ(ide.read(ide.file("bin/file1.tmp")), "someone else's");
}

// Names match without regard to case, while an empty kind or name matches nothing. An empty or
// missing script counts as not found.
TEST_F(Document, AnEntryIsFoundByKindAndName) {
  const string rc = ide.write("prog/Demo.rc", kMainDialog);
  const string empty = ide.write("prog/Empty.rc", "");
  struct Case {
    string file, kind, name;
    bool found;
  } cases[] = {
      {rc, "DIALOG", "Main", true}, {rc, "DIALOG", "main", true}, {rc, "MENU", "Main", false},
      {rc, "DIALOG", "Other", false}, {rc, "", "Main", false},    {rc, "DIALOG", "", false},
      {empty, "DIALOG", "Main", false}, {ide.file("prog/Missing.rc"), "DIALOG", "Main", false},
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of the expected result, so a call that returned without
    // setting it would fail.
    bool found = !c.found;
    DLGEDIT::ISINRESOURCEFILE(c.file, c.kind, c.name, found);
    EXPECT_EQ(found, c.found) << c.file << " " << c.kind << " " << c.name;
  }
}

}  // namespace
}  // namespace dlgedit::testing
