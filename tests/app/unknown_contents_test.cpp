// A read or a listing that fails tells nothing of what a file or a folder holds: no command
// deletes, overwrites or decides anything on it, and its box names the file or folder and why.
// Each command runs through the real ide program as a user who is not root (files of another user
// are then really out of reach), against the program's resource script made unknown in two ways:
// the user may write it but not read it, or it cannot be understood (its last dialog is cut
// short). Folders that cannot be listed are another user's, which the user may enter but not
// list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "library/profstr.h"
#include "support/other_user.h"
#include "support/run_ide.h"

namespace {

namespace fs = std::filesystem;
using std::string;

enum class Script { WriteOnly, CutShort };

const char* script_name(Script s) { return s == Script::WriteOnly ? "WriteOnly" : "CutShort"; }
void PrintTo(Script s, std::ostream* out) { *out << script_name(s); }

const char kMain[] = "Quendrel class Shop\r\n\r\nUses System\r\n\r\nfunction main\r\nend function\r\n\r\nEnd class\r\n";
// Two dialogs, the second cut short where the script is made unknown that way.
const char kDialogs[] =
    "Main DIALOG\r\nBEGIN\r\n    NAME=Main\r\n    TYPEOF=Dialog\r\n    POSITION=0 0 100 50\r\nEND\r\n\r\n"
    "Second DIALOG\r\nBEGIN\r\n    NAME=Second\r\n    TYPEOF=Dialog\r\n    POSITION=0 0 100 50\r\n";
const char kEnd[] = "END\r\n\r\n";
const char kPicker[] =
    "Picker DIALOG\nBEGIN\n    NAME=Picker\n    TYPEOF=Dialog\n    POSITION=30 30 160 90\n    CAPTION=\"Pick\"\nEND\n";

// What an entry is: its mode, its owner and its bytes (read as root).
string entry(const string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " + test::read_file(name);
}

// The program Shop (main class, its resource script holding the dialogs Main and Second) in
// <root>/work, the tool chain's stand-ins, the library; the environment runs as another user,
// whose files these are.
class UnknownContents : public ::testing::Test {
 protected:
  UnknownContents() : ide_(dir_.path()) {}

  void SetUp() override {
    const string root = dir_.path();
    for (const char* sub : {"work", "lib", "tools", "parts", "examples"}) fs::create_directories(root + "/" + sub);
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      fs::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, root + "/tools/" + tool);
    test::write_file(root + "/lib/System.cls", "Quendrel class System\r\n\r\nEnd class\r\n");
    test::write_file(main(), kMain);
    test::write_file(rc(), string(kDialogs) + kEnd);
    test::write_file(root + "/parts/Picker.rc", kPicker);
    const string ini = ide_.ini();
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit1", root + "/lib");
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit3", root + "/tools/");
    PROFSTR::PROFILESTRPUT(ini, "PathsOptionsDlg", "Edit4", root + "/examples/");
    test::give_to_other_user(root);
    ide_.run_as(test::OTHER_UID, test::OTHER_GID);
  }

  string path(const string& relative) const { return dir_.path() + "/" + relative; }
  string main() const { return path("work/Shop.cls"); }
  string rc() const { return path("work/Shop.rc"); }

  // The resource script made unknown to the user.
  void make_unknown(Script s) const {
    if (s == Script::WriteOnly) {
      ::chmod(rc().c_str(), 0200);
    } else {
      test::write_file(rc(), kDialogs);
      ::chown(rc().c_str(), test::OTHER_UID, test::OTHER_GID);
    }
  }
  // A folder the user may enter and write in but not list: another user's, mode 733.
  void make_unlisted(const string& folder) const {
    ::chown(folder.c_str(), 0, 0);
    ::chmod(folder.c_str(), 0733);
  }

  // The program opened on the command line, the script's lines, File - Exit.
  test::IdeRun run(const string& script) {
    return ide_.run(script + "menu main file_exit\nanswer &Yes\n", {main()}, {}, path("work"), 60000);
  }

  // The work folder's entries as they are.
  std::map<string, string> work() const {
    std::map<string, string> entries;
    for (const auto& e : fs::directory_iterator(path("work"))) entries[e.path().string()] = entry(e.path().string());
    return entries;
  }

  test::TempDir dir_;
  test::IdeProgram ide_;
};

// A command's cell: what it does with the resource script made unknown, and the words its one
// box has besides the script's name.
struct Cell {
  const char* name;
  string action;
  string words;
  std::size_t asks = 0;  // boxes the command shows before it reads the script
};

class UnknownScript : public UnknownContents, public ::testing::WithParamInterface<Script> {};

TEST_P(UnknownScript, NothingIsDecidedOnAScriptThatCannotBeRead) {
  // The Program window's third row is the script's group of dialogs (below the main class and the
  // library class); the first, the main class, is selected when the program opens.
  const Cell cells[] = {
      // Remove File deletes a resource file only once it is known to hold no dialog.
      {"RemoveFile", "select projecteditordlg iconlist1 3\nmenu main program_remove_file\nanswer OK\n",
       "Cannot remove the following file:\\n\\n\t'" + rc() +
           "'\\n\\nIts dialog objects cannot be listed, so it may still contain some:\\n"},
      // New Dialog names the dialog after those the script holds and writes the script back.
      {"NewDialog", "select projecteditordlg iconlist1 3\nclick projecteditordlg bitmapbutton5\nanswer OK\n",
       "Cannot create new dialog.\\n"},
      // Add Dialog Window looks for a free name among the script's dialogs and menus.
      {"AddDialogWindow",
       "menu main program_add_dialog\nfile \"" + path("parts/Picker.rc") + "\"\nchoose \"Picker, DIALOG\"\nanswer OK\n",
       "cannot be added to the program, because of the following error:\\n", 1},
      // The program's properties are made anew only for a script known to hold none.
      {"ProgramProperties", "menu main program_edit_properties\nanswer OK\n",
       "Cannot load the Program Properties. The following error occurred:\\n"},
  };
  make_unknown(GetParam());
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.name);
    const auto before = work();
    const test::IdeRun run = this->run(c.action);
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    // The command's box, which names the script, and File - Exit's question.
    EXPECT_EQ(run.boxes.size(), c.asks + 2) << run.box_text();
    EXPECT_EQ(run.count(c.words), 1) << run.box_text();
    EXPECT_EQ(run.count(rc()), 1) << run.box_text();
    EXPECT_EQ(work(), before) << "the script and the class are as they were";
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, UnknownScript, ::testing::Values(Script::WriteOnly, Script::CutShort),
                         [](const ::testing::TestParamInfo<Script>& way) { return string(script_name(way.param)); });

// A script that can be read and holds no dialog is still removed whole after the confirmation.
TEST_F(UnknownContents, AScriptKnownToHoldNoDialogIsRemoved) {
  test::write_file(rc(), "logo BITMAP \"logo.bmp\"\r\n");
  ::chown(rc().c_str(), test::OTHER_UID, test::OTHER_GID);
  const test::IdeRun run =
      this->run("select projecteditordlg iconlist1 3\nmenu main program_remove_file\nclick confirmremovedlg pushbutton2\n"
                "answer OK\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("Deleted file '" + rc() + "'"), 1) << run.box_text();
  EXPECT_FALSE(fs::exists(rc()));
}

// Tools - Create Resource File in a current folder the user cannot list: the fresh script never
// takes the name of one the folder holds (the dialog would be added to it).
TEST_F(UnknownContents, AFreshResourceFileNeverTakesTheNameOfOneHeldAlready) {
  test::write_file(path("work/New1.rc"), kPicker);
  ::chown(path("work/New1.rc").c_str(), test::OTHER_UID, test::OTHER_GID);
  make_unlisted(path("work"));
  const test::IdeRun run =
      ide_.run("menu main tools_options_rcfile\nmenu main file_exit\nanswer &Yes\n", {}, {}, path("work"), 60000);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(test::read_file(path("work/New1.rc")), kPicker);
  EXPECT_NE(test::read_file(path("work/New2.rc")).find("Dialog1 DIALOG"), string::npos);
}

// File - Open Examples with an examples folder the user cannot list: the box names the folder and
// why, and no browser is shown (it would say "(0 examples)").
TEST_F(UnknownContents, AnExamplesFolderThatCannotBeListedIsNamedInItsBox) {
  test::write_file(path("examples/Hello/readme.txt"),
                   "<?xml version=\"1.0\"?>\n<e><title>Hello</title><flag>True</flag><picture></picture>"
                   "<files>main.cls*\n</files><more></more></e>\n");
  make_unlisted(path("examples"));
  const test::IdeRun run = ide_.run("menu main file_open_examples\nanswer OK\nmenu main file_exit\nanswer &Yes\n", {}, {},
                                    path("work"), 60000);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.boxes.size(), 2u) << run.box_text();
  EXPECT_EQ(run.count("Cannot read from file (error 651).\\nThe following folder cannot be read:\\n\\n\t'" +
                      path("examples/") + "'\\n\\nAccess to it is denied."),
            1)
      << run.box_text();
}

}  // namespace
