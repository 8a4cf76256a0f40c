// The Program window's New dialog button takes its class and resource file from the selected row,
// whatever kind of file the row names, in the built ide program driven by a script: an included
// text file notes.txt gives notes.rc and notes.cls beside it (the main class and its script are
// left alone), with its class made a window function when there is one and a box that says why
// not when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program_folders.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

namespace {

namespace fs = std::filesystem;
using std::string;

const char kApp[] = "Quendrel class App\r\n\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n";
const char kScript[] = "Readme INCFILE \"notes.txt\"\r\n";
const char kNotesClass[] = "Quendrel class Notes\r\n\r\nEnd class\r\n";

struct Case {
  const char* name;
  bool notes_class;  // notes.cls is there before
};

TEST(NewDialogTarget, ASelectedRowOfAnyKindNamesTheClassAndResourceFile) {
  for (const Case c : {Case{"no notes.cls", false}, Case{"notes.cls there", true}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::IdeProgram ide(dir.path());
    test::make_program_folders(ide, dir.path());
    const string work = dir.file("work") + "/";
    test::write_file(work + "App.cls", kApp);
    test::write_file(work + "App.rc", kScript);
    test::write_file(work + "notes.txt", "notes\n");
    if (c.notes_class) test::write_file(work + "notes.cls", kNotesClass);
    // The Program window's rows: the main class, the script's groups of dialogs and of included
    // files; the second group opened by a double click shows notes.txt as row 4.
    const test::IdeRun run = ide.run("menu main file_open\nfile \"" + work + "App.cls\"\n"
                                     "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
                                     "select projecteditordlg iconlist1 4\nprint projecteditordlg\n"
                                     "click projecteditordlg bitmapbutton5\n" +
                                         string(c.notes_class ? "" : "answer OK\n") +
                                         "print dialogdlg\nmenu main file_exit\nanswer &Yes\n",
                                     {}, {}, dir.file("work"));
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    EXPECT_EQ(test::Printed::of(run.out, "projecteditordlg").value("iconlist1", "index"), "4")
        << "notes.txt is not the selected row:\n" << run.out;
    const test::Printed designer = test::Printed::of(run.out, "dialogdlg");
    EXPECT_EQ(designer.caption("rcfile"), work + "notes.rc") << run.out;
    EXPECT_EQ(designer.caption("dlgname"), "Dialog1") << run.out;
    ASSERT_TRUE(fs::exists(work + "notes.rc"));
    EXPECT_NE(test::read_file(work + "notes.rc").find("Dialog1 DIALOG"), string::npos) << test::read_file(work + "notes.rc");
    // The main class and its script are as they were.
    EXPECT_EQ(test::read_file(work + "App.rc"), kScript);
    EXPECT_EQ(test::read_file(work + "App.cls"), kApp);
    if (c.notes_class) {
      const string notes = test::read_file(work + "notes.cls");
      EXPECT_NE(notes.find("function Dialog1("), string::npos) << notes;
      EXPECT_EQ(notes.rfind("End class"), notes.size() - string("End class\r\n").size()) << notes;
      EXPECT_EQ(run.count("Could not add the window function"), 0) << run.box_text();
    } else {
      EXPECT_FALSE(fs::exists(work + "notes.cls"));
      EXPECT_EQ(run.count("Could not add the window function for 'Dialog1'."), 1) << run.box_text();
    }
  }
}

}  // namespace
