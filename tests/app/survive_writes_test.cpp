// A write that fails never ends the environment. Every command that writes a file is run through
// the real ide program, driven by a script, against a program folder that cannot be written in
// three ways: the folder is gone (an outside program moved it away while the environment ran),
// it is on a file system that refuses writes (a read-only bind mount), or its disk is full (a
// small tmpfs filled up). In each case the command's box appears (the box log), the script goes
// on to File - Exit and the program ends with exit code 0, no file of the folder changed and none
// was added, and where the Code window held unsaved text, the text is still there and is then
// saved elsewhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "library/profstr.h"
#include "support/mount.h"
#include "support/run_ide.h"

// The tables below name only the fields a row needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace fs = std::filesystem;
using std::string;
using test::Mount;
using test::fill_up;

enum class Fault { Missing, ReadOnly, Full };

const char* fault_name(Fault f) {
  switch (f) {
    case Fault::Missing: return "FolderMissing";
    case Fault::ReadOnly: return "ReadOnly";
    case Fault::Full: return "DiskFull";
  }
  return "";
}
// How a case's fault reads in the names of the tests and in their parameter.
void PrintTo(Fault f, std::ostream* out) { *out << fault_name(f); }

std::map<string, string> snapshot(const string& folder) { return test::files_below(folder); }

const char kHelper[] = "Quendrel class Helper\r\n\r\nUses System\r\n\r\nEnd class\r\n";
const char kPicker[] =
    "#define okbutton 3001\n\nPicker DIALOG\nBEGIN\n    NAME=Picker\n    TYPEOF=Dialog\n"
    "    POSITION=30 30 160 90\n    CAPTION=\"Pick a colour\"\n    CONTROL\n    BEGIN\n        NAME=okbutton\n"
    "        TYPEOF=Pushbutton\n        POSITION=55 60 50 14\n        CAPTION=\"OK\"\n    END\nEND\n";
const char kMarker[] = "' kept while the write failed";

// One row of the table: a command that writes a file. Scripts use "{W}" for the program folder
// (with its separator), "{E}" for a folder elsewhere and "{P}" for the folder of the parts added.
struct Command {
  const char* name;
  // What is done before the fault strikes (a missing folder goes away after these lines).
  string setup;
  // The command itself.
  string action;
  // A text of the box each fault shows (ReadOnly, Full, Missing); empty: the "not saved" box.
  std::map<Fault, string> box;
  // The answers to the boxes each fault shows; absent: one "OK". The fault "-": cannot be made.
  std::map<Fault, string> answers;
  // Whether the Code window holds unsaved text after the failure (it is then saved elsewhere).
  bool text_kept = false;
  // Whether an automatic backup of the main class lies beside it.
  bool backup = false;
  // The command where a fault changes its course (a refusal before any dialog).
  std::map<Fault, string> action_for;
};

string expand(string text, const std::map<string, string>& names) {
  for (const auto& [key, value] : names)
    for (std::size_t at = 0; (at = text.find(key, at)) != string::npos; at += value.size()) text.replace(at, key.size(), value);
  return text;
}

const string kNotSaved = "File(s) were not saved";
const string kNoBackups = "Automatic Backups and Undo will not work for the following file";
const string kResourceFile = "Cannot write resource file";
const string kProperties = "Cannot save the Program Properties.";
const string kTyped = "type sdiedit . \"" + string(kMarker) + "\\n\"\n";
// With the folder gone, the file a window holds is gone too: the window asks before it writes the
// file again, the person says so, and the write then fails.
const string kSaveAgain = "answer \"Save over it\"\n";
const string kOpenDialog =
    "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
    "select projecteditordlg iconlist1 4\ndblclick projecteditordlg iconlist1\n";

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"FileSave", "", kTyped + "menu main file_save\n", {}, {{Fault::Missing, kSaveAgain + "answer OK\n"}}, true},
      {"FileSaveAs", "", kTyped + "menu main file_save_as\nfile {W}Copy.txt\n", {}, {}, true},
      {"FileSaveAll", "", kTyped + "menu main file_save_all\n", {}, {{Fault::Missing, kSaveAgain + "answer OK\n"}},
       true},
      // A read-only disk is refused up front: the open says that there will be no backups.
      {"AutomaticBackup", "", kTyped + "advance 300000\n", {{Fault::ReadOnly, kNoBackups}}, {{Fault::ReadOnly, ""}},
       true},
      {"NewTextFileSaved", "", "menu main file_new_textfile\n" + kTyped + "menu main file_save\nfile {W}New1.txt\n", {},
       {}, true},
      {"EditUndoRestore", "", "menu main edit_undo_01(2)\nclick undodlg pushbutton1\n",
       {{Fault::ReadOnly, kNoBackups}},
       // The restore point is offered only while it exists: it cannot go between the choice
       // and the restore in a script.
       {{Fault::Missing, "-"}},
       false, true, {{Fault::ReadOnly, "menu main edit_undo_01(2)\n"}}},
      {"NewClass", "", "menu main file_new_class\nclick propertiesdlg pushbutton1\n",
       {{Fault::Missing, "The new class cannot be created, this directory does not exist."}}},
      // A new program goes to the current folder, which moves with the folder moved away.
      {"NewProgram", "", "menu main file_new_program\nclick propertiesdlg pushbutton1\n", {}, {{Fault::Missing, "-"}}},
      {"NewDialog", "", "click projecteditordlg bitmapbutton5\n"},
      // The uses clause of the main class (in the Code window) first, then the copy; with the
      // folder gone the Program window cannot show the program any more either.
      {"AddClassCopy", "", "menu main program_add_class\nfile {P}Helper.cls\nanswer \"Copy file\"\n", {},
       {{Fault::ReadOnly, "answer OK\nanswer OK\n"}, {Fault::Full, "answer OK\nanswer OK\n"},
        {Fault::Missing, kSaveAgain + "answer OK\nanswer OK\nanswer OK\n"}}},
      {"UsesClauseRewrite", "", "menu main program_add_class\nfile {P}Helper.cls\nanswer \"Update folders\"\n", {},
       {{Fault::Missing, kSaveAgain + "answer OK\nanswer OK\n"}}},
      {"AddResourceFile", "", "menu main program_add_rcfile\nfile {P}Picker.rc\nanswer \"Copy file\"\n", {},
       {{Fault::ReadOnly, "answer OK\nanswer OK\n"}, {Fault::Full, "answer OK\nanswer OK\n"},
        {Fault::Missing, kSaveAgain + "answer OK\nanswer OK\nanswer OK\n"}}},
      {"AddDialogWindow", "", "menu main program_add_dialog\nfile {P}Picker.rc\nchoose \"Picker, DIALOG\"\n",
       {{Fault::Missing, "You have not specified where the dialog is added to."}}},
      {"AddFile", "", "menu main program_add_file\nfile {P}notes.txt\n",
       {{Fault::ReadOnly, kResourceFile}, {Fault::Full, kResourceFile},
        {Fault::Missing, "You have not specified where the file is added to."}}},
      {"ProgramProperties", "",
       "menu main program_edit_properties\nfill propertiesdlg edit1(1) changed\nclick propertiesdlg pushbutton1\n",
       {{Fault::ReadOnly, kProperties}, {Fault::Full, kProperties}, {Fault::Missing, kProperties}}},
      {"DialogEditorSave", kOpenDialog, "activate dialogdlg\nmenu main file_save\n",
       {{Fault::ReadOnly, kResourceFile}, {Fault::Full, kResourceFile}, {Fault::Missing, kResourceFile}},
       {{Fault::Missing, kSaveAgain + "answer OK\n"}}},
  };
  return table;
}

// The program folder goes away while the environment runs: the class compiler is a stand-in
// that moves the folder aside (Run - Compile of the unchanged main class).
void compiler_moves_folder(const string& tools, const string& work) {
  const string compiler = tools + "clsbuild.exe";
  test::write_file(compiler, "#!/bin/sh\nmv '" + work + "' '" + work + ".gone'\nprintf 'App1.cls: 0 errors.\\n' > '" +
                                 tools + "clsmsgs.err'\n");
  fs::permissions(compiler, fs::perms::owner_all);
}

void configure(const test::IdeProgram& ide, const string& root) { test::make_program_folders(ide, root); }

class SurviveWrites : public ::testing::TestWithParam<std::tuple<std::size_t, Fault>> {
 protected:
  static const std::map<string, string>& program() { return test::new_program(); }
};

TEST_P(SurviveWrites, TheCommandsBoxAppearsAndTheWorkGoesOn) {
  const Command& command = commands()[std::get<0>(GetParam())];
  const Fault fault = std::get<1>(GetParam());
  const auto answers = command.answers.find(fault);
  ASSERT_FALSE(program().empty());
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  configure(ide, dir.path());
  const string work = dir.path() + "/work", elsewhere = dir.path() + "/elsewhere";
  Mount mount;
  if (fault == Fault::Full) {
    ASSERT_TRUE(Mount::tmpfs(mount, work, 256 * 1024)) << std::strerror(errno);
  }
  for (const auto& [name, bytes] : program()) test::write_file(work + "/" + name, bytes);
  if (command.backup) test::write_file(work + "/App1.cls (2026-01-02 03-04-05).bak", "Quendrel class App1\r\n' old\r\n");
  test::write_file(dir.path() + "/parts/Helper.cls", kHelper);
  test::write_file(dir.path() + "/parts/Picker.rc", kPicker);
  test::write_file(dir.path() + "/parts/notes.txt", "notes\n");
  if (fault == Fault::Full) fill_up(work);
  if (fault == Fault::ReadOnly) {
    ASSERT_TRUE(Mount::read_only(mount, work)) << std::strerror(errno);
  }
  if (fault == Fault::Missing) compiler_moves_folder(dir.path() + "/tools/", work);
  const std::map<string, string> before = snapshot(work);

  string script;
  if (fault == Fault::ReadOnly) script += "answer OK\n";  // the open: no backups on a read-only disk
  script += command.setup;
  if (fault == Fault::Missing) script += "menu main run_compile\n";
  const auto action = command.action_for.find(fault);
  script += action != command.action_for.end() ? action->second : command.action;
  script += answers != command.answers.end() ? answers->second : "answer OK\n";
  if (command.text_kept) script += "menu main file_save_as\nfile {E}App1.cls\n";
  script += "menu main file_exit\nanswer &Yes\n";
  script = expand(script, {{"{W}", work + "/"}, {"{E}", elsewhere + "/"}, {"{P}", dir.path() + "/parts/"}});
  const test::IdeRun run = ide.run(script, {work + "/App1.cls"}, {}, work);

  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  const auto box = command.box.find(fault);
  EXPECT_GE(run.count(box != command.box.end() ? box->second : kNotSaved), 1) << run.box_text();
  EXPECT_EQ(run.count("\"Error 6"), 0) << "no box that ends the program\n" << run.box_text();
  // Nothing changed in the folder and nothing was added to it (nor to the folder moved aside).
  const string folder = fault == Fault::Missing ? work + ".gone" : work;
  EXPECT_EQ(snapshot(folder), before);
  if (fault == Fault::Missing) {
    EXPECT_FALSE(fs::exists(work)) << "the folder was made again";
  }
  if (command.text_kept) {
    const string saved = test::read_file(elsewhere + "/App1.cls");
    EXPECT_NE(saved.find(kMarker), string::npos) << "the unsaved text, saved elsewhere:\n" << saved;
  }
}

// Every command with every fault, but for the faults a command's row says cannot be made.
std::vector<std::tuple<std::size_t, Fault>> cases() {
  std::vector<std::tuple<std::size_t, Fault>> all;
  for (std::size_t i = 0; i < commands().size(); ++i)
    for (Fault fault : {Fault::Missing, Fault::ReadOnly, Fault::Full}) {
      const auto answers = commands()[i].answers.find(fault);
      if (answers == commands()[i].answers.end() || answers->second != "-") all.emplace_back(i, fault);
    }
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, SurviveWrites, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, Fault>>& param_info) {
      return string(commands()[std::get<0>(param_info.param)].name) + "_" + fault_name(std::get<1>(param_info.param));
    });

// Program - Remove File of a class on a full disk, its main class open in the Code window: the
// main class's Uses clause changes in the Code window, whose save fails with its box. The report
// says that the clause changed there only, and the file keeps it.
TEST(SurviveWritesReport, RemoveFileOnAFullDiskSaysWhereTheUsesClauseChanged) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  configure(ide, dir.path());
  const string work = dir.path() + "/work", main = work + "/App1.cls";
  Mount mount;
  ASSERT_TRUE(Mount::tmpfs(mount, work, 256 * 1024)) << std::strerror(errno);
  const string main_text =
      "Quendrel class App1\r\n\r\nUses System Helper\r\n\r\nfunction main()\r\nend function\r\n\r\nEnd class\r\n";
  test::write_file(main, main_text);
  test::write_file(work + "/Helper.cls", kHelper);
  fill_up(work);
  const test::IdeRun run = ide.run(
      "print projecteditordlg\nselect projecteditordlg iconlist1 3\nmenu main program_remove_file\n"
      "click confirmremovedlg pushbutton2\nanswer OK\nanswer OK\nmenu main file_exit\nanswer &Yes\n",
      {main}, {}, work);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_NE(run.out.find("items=\"Main Class \x02" "App1\x02 (App1.cls)|Class \x02System\x02 (System.cls)|"
                         "Class \x02Helper\x02 (Helper.cls)\""),
            string::npos)
      << run.out.substr(0, 3000);
  EXPECT_EQ(run.count("Disk drive full up"), 1) << run.box_text();
  EXPECT_EQ(run.count("\"Removed class 'Helper' from Uses clause of '" + main +
                      "' in the Code window only: the file could not be saved.\\n\""),
            1)
      << run.box_text();
  EXPECT_EQ(run.count("is not in the Uses clause of any other classes"), 0) << run.box_text();
  EXPECT_EQ(test::read_file(main), main_text);
}

}  // namespace
