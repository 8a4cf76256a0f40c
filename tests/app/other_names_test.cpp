// A class open in the Code window under another name of its file (a symbolic link to its folder or
// to itself, a second hard link, a name through "dir/..") is the class the Program window lists,
// in the built ide program driven by a script: the Program window's acts edit it in the window,
// where the person's unsaved text is, never behind the window on disk, and refuse to remove it
// while it is open; opening it again under the program's name keeps the window's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/program_folders.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

namespace {

namespace fs = std::filesystem;
using std::string;

const char kMain[] =
    "Quendrel class Main\r\n\r\nUses System App Util\r\n\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n";
const char kApp[] = "Quendrel class App\r\n\r\nUses System Util\r\n\r\nEnd class\r\n";
const char kAppWithoutUtil[] = "Quendrel class App\r\n\r\nUses System\r\n\r\nEnd class\r\n";
const char kUtil[] = "Quendrel class Util\r\n\r\nEnd class\r\n";
// The script's "type" puts its text in as it stands, line end included; the clause edit and the
// save keep every byte of the window's text but the clause.
const char kTyped[] = "' typed by the person\n";

// Another name of the folder's App.cls, made in `root`.
struct OtherName {
  const char* what;
  std::function<string(const string& root, const string& folder)> make;
};

std::vector<OtherName> other_names() {
  return {
      {"SymbolicLinkToItsFolder",
       [](const string& root, const string& folder) {
         fs::create_directory_symlink(folder, root + "/linked");
         return root + "/linked/App.cls";
       }},
      {"SymbolicLinkToTheFile",
       [](const string& root, const string& folder) {
         fs::create_directories(root + "/elsewhere");
         fs::create_symlink(folder + "/App.cls", root + "/elsewhere/App.cls");
         return root + "/elsewhere/App.cls";
       }},
      {"HardLink",
       [](const string& root, const string& folder) {
         fs::create_directories(root + "/parts");
         fs::create_hard_link(folder + "/App.cls", root + "/parts/App.cls");
         return root + "/parts/App.cls";
       }},
      {"ThroughDotDot",
       [](const string&, const string& folder) {
         fs::create_directories(folder + "/sub");
         return folder + "/sub/../App.cls";
       }},
  };
}

class OtherNameOfAClass : public testing::TestWithParam<OtherName> {};

TEST_P(OtherNameOfAClass, IsTheClassTheProgramListsForEveryActThatAsksWhetherItIsOpen) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  test::make_program_folders(ide, dir.path());
  const string work = dir.file("work");
  test::write_file(work + "/Main.cls", kMain);
  test::write_file(work + "/App.cls", kApp);
  test::write_file(work + "/Util.cls", kUtil);
  const string name = GetParam().make(dir.path(), work);
  // The Program window's rows: Main, System, App, Util.
  const string script =
      "menu main file_open\nfile \"" + work + "/Main.cls\"\n"
      "menu main file_open\nfile \"" + name + "\"\n"
      "type sdiedit . \"' typed by the person\\n\"\n"
      // The class row opens the class the window holds: no question, the typed text stays.
      "select projecteditordlg iconlist1 3\nclick projecteditordlg bitmapbutton3\n"
      // Remove Util with its files: App's clause loses it in the window, saved with the typed text.
      "select projecteditordlg iconlist1 4\nmenu main program_remove_file\n"
      "click confirmremovedlg checkbox2\nclick confirmremovedlg pushbutton2\nanswer OK\n"
      "print sdiedit\n"
      // The person saves the window: nothing comes back.
      "activate sdiedit\nmenu main file_save\n"
      // App itself is open: refused.
      "select projecteditordlg iconlist1 3\nmenu main program_remove_file\nanswer OK\n"
      "menu main run_rebuild\nanswer OK\n"
      "menu main file_exit\nanswer &Yes\n";
  const test::IdeRun run = ide.run(script, {}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();

  EXPECT_EQ(run.count("Save Changes?"), 0) << run.box_text();
  EXPECT_EQ(run.count("\"Removed class 'Util' from Uses clause of '" + work + "/Main.cls'\\nRemoved class 'Util' from Uses clause of '" +
                      work + "/App.cls'\\nDeleted file '" + work + "/Util.cls'\\n\""),
            1)
      << run.box_text();
  const test::Printed code = test::Printed::of(run.out, "sdiedit");
  EXPECT_EQ(code.own("modified"), "0") << "the window's text was not saved with the new clause";
  EXPECT_EQ(test::read_file(work + "/App.cls"), string(kTyped) + kAppWithoutUtil);
  EXPECT_EQ(run.count("Cannot remove the following file:\\n\\n\t'" + work +
                      "/App.cls'\\n\\nThe file is currently open in an editor.\\nPlease close the editor window, then "
                      "try again."),
            1)
      << run.box_text();
  EXPECT_TRUE(fs::exists(work + "/App.cls"));
  EXPECT_FALSE(fs::exists(work + "/Util.cls"));
  EXPECT_EQ(run.count("\"Finished rebuilding '" + work + "/Main.cls'"), 1) << run.box_text();
}

INSTANTIATE_TEST_SUITE_P(EveryOtherName, OtherNameOfAClass, testing::ValuesIn(other_names()),
                         [](const testing::TestParamInfo<OtherName>& param_info) { return string(param_info.param.what); });

}  // namespace
