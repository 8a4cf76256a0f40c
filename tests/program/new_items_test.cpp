// New class, new program and new dialog: default names, the checks before anything is written,
// reopening an untouched new program, and where a new dialog and its window function go.
#include <filesystem>

#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "editor/codewiz.h"
#include "editor/symbols.h"
#include "shell/idecore.h"
#include "editor/textedit.h"
#include "program_session.h"
#include "program/projedit_detail.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/resources.h"
#include "runtime/text.h"
#include "runtime/unit.h"
#include "runtime/windows.h"
#include "support/temp_dir.h"

namespace {

using std::string;
using Files = std::vector<string>;
using testing_program::dialog;
using testing_program::ProgramSession;

// Runs the New Class, New Program and New Dialog commands against real files in a temporary work
// folder, then compares the folder listing, file contents and message texts with what is expected.
// The dialog editor is replaced by a recorder, so opened tells which resource file and dialog
// would have been shown. Answers and clicks are queued on the driver before a command is called,
// because its dialogs and messages come up while the command is still running.
class NewItems : public ProgramSession {
 protected:
  NewItems() {
    // The session's units start over.
    PROJEDIT::PROJEDIT_UNITFINAL();
    // The reset sits between final and init, so that the unit is started afresh for a test instead
    // of keeping the state the base session gave it.
    rt::reset_started_units();
    PROJEDIT::PROJEDIT_UNITINIT();
    // The environment's own templates, then this session's folders again.
    use_own_settings();
    ide.make_folder("lib");
    // The trailing slash lets a bare file name be appended directly, and the paths expected in
    // messages and in opened rely on it.
    work = ide.make_folder("work") + "/";
    // New programs and resource files are asked for without a folder, so they land in the current
    // folder; without this line files() would not see them.
    rt::SETCURRENTFOLDER(work);
    opened.clear();
    // The hook captures this, so it must not outlive the fixture. Only caption, file and dialog
    // name are kept, joined by bars into one string that a test can compare whole.
    PROJEDIT::dialog_editor().open = [this](std::string_view caption, std::string_view, std::string_view,
                                            std::string_view, std::string_view, std::string_view, std::string_view,
                                            int32_t, std::string_view file, std::string_view name) {
      opened.push_back(string(caption) + "|" + string(file) + "|" + string(name));
    };
  }
  ~NewItems() override {
    // Drops the recorder before the members it writes to are destroyed.
    PROJEDIT::dialog_editor() = {};
    if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) {
      // The flag is cleared before unloading, so that text a test left changed does not count as
      // unsaved work when the window goes.
      rt::SETMODIFY_WINDOW(TEXTEDIT::sdiedit, false);
      rt::UNLOAD(TEXTEDIT::sdiedit);
    }
  }

  // The names of the work folder's files.
  Files files() {
    Files out;
    for (const auto& e : std::filesystem::directory_iterator(work)) out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order. Sorting is by byte value, so expected lists must put
    // capitals first: Other.cls comes before data.dbf.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Empties the work folder, which stays the current folder.
  void clear_work() {
    // Leaves opened alone, so a test that clears the folder between cases has to look at the last
    // entry or count across cases.
    for (const auto& e : std::filesystem::directory_iterator(work)) std::filesystem::remove_all(e.path());
  }
  string read(const string& name) { return test::read_file(work + name); }
  // The Program window loaded on a program, without asking the make tool.
  void program(const string& main_file, const string& items) {
    // The window has to be loaded before it can be filled. A row in items ends with a newline and
    // holds a number and six quoted fields; the second is the type and the fourth the file path.
    rt::LOAD(window());
    PROJEDIT::UPDATEPROJECTWINDOW(window(), main_file, items, 1, 0);
  }
  void new_program() { PROJEDIT::PROJECTNEWMAIN(rt::Value(), rt::Value(), "New Program", false); }

  string work;
  std::vector<string> opened;
};

TEST_F(NewItems, ANewProgramTakesTheFirstNumberFreeForBothFiles) {
  struct Case {
    Files existing;
    string expected;
  } cases[] = {
      {{"App1.cls", "App3.rc"}, "App2"},
      {{"App1.cls", "App2.cls", "App3.cls", "App4.rc"}, "App5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    clear_work();
    // The content must differ from a fresh template, or App1 could pass for an untouched new
    // program and be opened again.
    for (const string& f : c.existing) ide.write("work/" + f, "x");
    new_program();
    ASSERT_FALSE(opened.empty());
    Files expected = c.existing;
    expected.push_back(c.expected + ".cls");
    expected.push_back(c.expected + ".rc");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(opened.back(), work + c.expected + ".rc|" + work + c.expected + ".rc|Main");
    EXPECT_NE(read(c.expected + ".cls").find("class " + c.expected + "\r\n"), string::npos) << "CR LF lines";
    EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(window()), work + c.expected + ".cls");
  }
  EXPECT_EQ(halts, 0);
}

TEST_F(NewItems, AnUntouchedNewProgramIsOpenedAgainAtStartUp) {
  new_program();
  ASSERT_EQ(files(), (Files{"App1.cls", "App1.rc"}));
  // Kept as the pristine pair, so that the loop below can restore both files before changing one.
  const string cls = read("App1.cls"), rc = read("App1.rc");
  new_program();
  EXPECT_EQ(files(), (Files{"App1.cls", "App1.rc"}));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(PROJEDIT::PROJECTGETMAINFILE(window()), work + "App1.cls");

  // One byte changed in either file: a new program.
  for (const char* changed : {"App1.rc", "App1.cls"}) {
    SCOPED_TRACE(changed);
    clear_work();
    ide.write("work/App1.cls", cls);
    ide.write("work/App1.rc", rc);
    string text = read(changed);
    // Flipping the lowest bit of the middle byte keeps the file length the same, so only a
    // comparison of contents can notice the change.
    text[text.size() / 2] ^= 1;
    ide.write("work/" + string(changed), text);
    new_program();
    EXPECT_EQ(files(), (Files{"App1.cls", "App1.rc", "App2.cls", "App2.rc"}));
  }
  EXPECT_EQ(halts, 0);
}

TEST_F(NewItems, NewClassIsRefusedWhileAResourceFileIsTheProgram) {
  const string rc = ide.write("work/Shapes.rc", dialog("Dialog1"));
  program(rc, "1 \"Dialogs\" \"DIALOG\" \"Shapes\" \"" + rc + "\" \"\" \"\"\n");
  ASSERT_EQ(PROJEDIT::PROJECTGETMAINFILE(window()), rc);
  driver.queue(kesh::act::answer("OK"));
  PROJEDIT::PROJECTNEWNONMAIN(rt::Value(), "New Class");
  ASSERT_EQ(screen().questions.size(), 1u);
  // Line breaks in the recorded question are a backslash followed by n, while the tab is a real
  // tab character.
  EXPECT_NE(screen().questions[0].find("Cannot create a new class. There is a resource file:\\n\\n\t'" + rc +
                                       "'\\n\\nwhich is open in the Program Editor window. This file must be "
                                       "closed first."),
            string::npos)
      << screen().questions[0];
  EXPECT_EQ(files(), Files{"Shapes.rc"});
}

// In the first case both faults are present, a library class of that name and a missing folder,
// and the library message must win. The second case has only the missing folder, which shows that
// this check does run. Typing sTRINGS against Strings.cls also shows that case is ignored, and the
// message repeats the name as typed.
TEST_F(NewItems, ALibraryNameIsRefusedBeforeTheFolderIsLookedAt) {
  ide.write("lib/Strings.cls", "class Strings\n");
  // A template whose folder is plain text, so that a folder that does not exist can be given.
  setting("Template.NewNonMainClass.cls", "1", "#// $Directory$ $Program Type$");
  const string missing = ide.file("nowhere/");
  struct Case {
    string name, directory, expected;
  } cases[] = {
      {"sTRINGS", missing,
       "'" + missing + "sTRINGS.cls'\\nThe new class cannot be created, it conflicts with a library file of the "
       "same name.\\nThe existing library file is: " + ide.file("lib") + "/sTRINGS.cls\\n"},
      {"Shapes", missing, "'" + missing + "Shapes.cls'\\nThe new class cannot be created, this directory does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Questions pile up across cases, and the check below expects exactly one.
    screen().questions.clear();
    kesh::Action dir = kesh::act::fill("propertiesdlg", "edit1", c.directory);
    // Both input fields go by the name edit1, so the element number tells them apart: 1 is the
    // folder, 3 the class name.
    dir.element = 1;
    kesh::Action name = kesh::act::fill("propertiesdlg", "edit1", c.name);
    name.element = 3;
    driver.queue({dir, name, kesh::act::click("propertiesdlg", "pushbutton1"), kesh::act::answer("OK")});
    PROJEDIT::PROJECTNEWNONMAIN(rt::Value(), "New Class");
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    ASSERT_EQ(screen().questions.size(), 1u);
    EXPECT_NE(screen().questions[0].find(c.expected), string::npos) << screen().questions[0];
  }
  EXPECT_EQ(files(), Files{});
}

TEST_F(NewItems, ANewClassIsWrittenOpenedAndListedOnceInTheMainClass) {
  const string main_file = ide.write("work/Demo.cls", "Quendrel class Demo\r\n\r\nUses System\r\n\r\nEnd class\r\n");
  program(main_file, "1 \"Main Class <B>Demo</B>\" \"Class\" \"Demo\" \"" + main_file + "\" \"\" \"\"\n");
  // Confirms the dialog without filling anything in, so the default name New1 is used.
  driver.queue(kesh::act::click("propertiesdlg", "pushbutton1"));
  PROJEDIT::PROJECTNEWNONMAIN(rt::Value(), "New Class");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(files(), (Files{"Demo.cls", "New1.cls"}));
  EXPECT_NE(read("New1.cls").find("class New1\r\n"), string::npos);
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), work + "New1.cls");
  // The new class is added to the end of the existing Uses line, turning "Uses System" into "Uses
  // System New1".
  EXPECT_NE(read("Demo.cls").find("Uses System New1"), string::npos) << read("Demo.cls");
  EXPECT_EQ(halts, 0);
}

TEST_F(NewItems, CancellingAfterNoKeepsTheCodeWindowModified) {
  const string file = ide.write("work/notes.txt", "text\n");
  rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, true, 0);
  rt::SETTEXT_WINDOW(TEXTEDIT::sdiedit, "changed\n");
  rt::SETMODIFY_WINDOW(TEXTEDIT::sdiedit, true);
  // The first answer declines to save the changed text, the second cancels the class dialog. Since
  // no class replaces the text, it is still unsaved and the flag must survive.
  driver.queue({kesh::act::answer("&No"), kesh::act::click("propertiesdlg", "pushbutton2")});
  PROJEDIT::PROJECTNEWNONMAIN(rt::Value(), "New Class");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  bool modified = false;
  rt::GETMODIFY_WINDOW(TEXTEDIT::sdiedit, modified);
  EXPECT_TRUE(modified);
  EXPECT_EQ(files(), Files{"notes.txt"});
  EXPECT_EQ(read("notes.txt"), "text\n");
}

TEST_F(NewItems, AMissingDialogTemplateStopsANewClass) {
  // An empty key and value remove the whole section, not just one entry.
  PROFSTR::PROFILESTRPUT(ide.ini(), "Template.NewDialog.cls", {}, {});
  driver.queue(kesh::act::answer("OK"));
  PROJEDIT::PROJECTNEWNONMAIN(rt::Value(), "New Class");
  ASSERT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions[0].find("Cannot create new dialog.\\nCannot create Template.NewDialog.cls"),
            string::npos)
      << screen().questions[0];
  // The refusal comes before the user is asked for a name or folder.
  EXPECT_EQ(driver.window("propertiesdlg"), nullptr);
  EXPECT_EQ(files(), Files{});
}

// ---- New dialog --------------------------------------------------------------------------

TEST_F(NewItems, ANewDialogIsNumberedAfterTheProgramsDialogsAndGetsOneWindowFunction) {
  const string main_file = ide.write("work/Demo.cls", "Quendrel class Demo\r\n\r\nUses System\r\n\r\nEnd class\r\n");
  // Numbering goes on from the highest dialog: with 1 and 7 present the new one is Dialog8, not
  // Dialog2. New programs differ, as they fill gaps.
  const string rc = ide.write("work/Demo.rc", dialog("Dialog1") + dialog("Dialog7"));
  program(main_file, "1 \"Main Class <B>Demo</B>\" \"Class\" \"Demo\" \"" + main_file + "\" \"\" \"\"\n" +
                         "1 \"Dialogs\" \"DIALOG\" \"Demo\" \"" + rc + "\" \"\" \"\"\n");
  PROJEDIT::PROJECTNEWDIALOG();
  ASSERT_EQ(opened, std::vector<string>{rc + "|" + rc + "|Dialog8"});
  EXPECT_NE(read("Demo.rc").find("Dialog8 DIALOG"), string::npos);
  const string source = read("Demo.cls");
  EXPECT_NE(source.find("function Dialog8("), string::npos) << source;

  // A class that already has a routine of the new name gets no second one.
  rt::Str message;
  // With Dialog8 gone from the resource file, 7 is the highest again and the next dialog is once
  // more Dialog8, while its function is still in Demo.cls. The source must therefore stay byte for
  // byte the same.
  rt::RESOURCEDELETE(rc, "Dialog8", message);
  PROJEDIT::PROJECTNEWDIALOG();
  EXPECT_EQ(read("Demo.cls"), source);
  EXPECT_EQ(halts, 0);
}

// Neither the Program window nor the Code window is loaded here, so there is no class to pair the
// dialog with. The second call finds New1.rc as it was generated and opens it again, still with
// Dialog1.
TEST_F(NewItems, WithoutProgramOrClassANewResourceFileIsMadeAndReusedWhileUntouched) {
  PROJEDIT::PROJECTNEWDIALOG();
  EXPECT_EQ(files(), Files{"New1.rc"});
  PROJEDIT::PROJECTNEWDIALOG();
  EXPECT_EQ(files(), Files{"New1.rc"});
  EXPECT_EQ(opened, (std::vector<string>{work + "New1.rc|" + work + "New1.rc|Dialog1",
                                         work + "New1.rc|" + work + "New1.rc|Dialog1"}));
  // One extra newline is enough to make the file count as changed, so the next call leaves it
  // alone and makes New2.rc.
  ide.write("work/New1.rc", read("New1.rc") + "\n");
  PROJEDIT::PROJECTNEWDIALOG();
  EXPECT_EQ(files(), (Files{"New1.rc", "New2.rc"}));
}

TEST_F(NewItems, TheTargetPairComesFromClassOrScriptRowsOnly) {
  const string main_file = ide.write("work/Demo.cls", "Quendrel class Demo\r\n\r\nEnd class\r\n");
  ide.write("work/Other.cls", "Quendrel class Other\r\n\r\nEnd class\r\n");
  const string data = ide.write("work/data.dbf", "");
  const string picture = ide.write("work/logo.bmp", "");
  rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main_file, true, 0);
  for (const string& row : {data, picture}) {
    SCOPED_TRACE(row);
    program(main_file, "2 \"DBFILE x\" \"DBFILE\" \"x\" \"" + row + "\" \"\" \"\"\n");
    // Selects the only row, so that the command sees a data file or picture as the current item.
    rt::SETLISTINDEX(PROJEDIT::detail::find_control(window(), "iconlist1", "Iconlist"), 1);
    PROJEDIT::PROJECTNEWDIALOG();
  }
  // Neither data.rc nor logo.rc may appear. Both passes go to Demo.rc, beside the class opened in
  // the Code window.
  EXPECT_EQ(files(), (Files{"Demo.cls", "Demo.rc", "Other.cls", "data.dbf", "logo.bmp"}))
      << "the Code window's class is the target";

  // A selected class row takes precedence over the Code window, which was opened on Demo.cls, so
  // Other.rc is made this time.
  program(main_file, "1 \"Class <B>Other</B>\" \"Class\" \"Other\" \"" + work + "Other.cls\" \"\" \"\"\n");
  rt::SETLISTINDEX(PROJEDIT::detail::find_control(window(), "iconlist1", "Iconlist"), 1);
  PROJEDIT::PROJECTNEWDIALOG();
  EXPECT_EQ(files(), (Files{"Demo.cls", "Demo.rc", "Other.cls", "Other.rc", "data.dbf", "logo.bmp"}));
}

}  // namespace
