// The ide program on a fresh machine, with the settings file as it is shipped: no examples, help
// files, compiler or make tool come with the environment, and every command that needs one ends
// in a box that says which setting of Tools-Options-Paths is empty, never in a name made of an
// empty folder ("/tessel.exe", "'/'").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

using std::string;

constexpr const char* MAIN_CLASS = "class Main\nfunction main\nend function\nend\n";

// A box with "OK" alone, as the box log writes it; a line feed in the text as \n.
string ok_box(const string& text) { return "msgbox \"Ide\" \"" + text + "\" [OK] -> 1"; }

TEST(FreshMachine, WhatNeedsAFolderThatIsNotSetNamesTheSettingToSet) {
  test::TempDir dir;
  test::IdeProgram ide(dir.file("ide"));
  const string main = dir.file("Main.cls");
  test::write_file(main, MAIN_CLASS);
  const string compiler = "\\nSet the Compiler folder in Tools-Options-Paths.";
  const string help =
      "MultiHelp\\nNo help file is set.\\nSet the help folder in Tools-Options-Paths and the help file types in "
      "Tools-Options-General.";
  struct Row {
    string actions;  // each ends in the answer to its one box
    string box;
  };
  std::vector<Row> rows = {
      {"menu main file_open_examples\nanswer OK\n",
       ok_box("Can't open examples, no examples folder is set.\\nSet the Examples folder in Tools-Options-Paths.")},
      // File - Open of a main class opens its Program window, which asks the make tool.
      {"menu main file_open\nfile \"" + main + "\"\nanswer OK\n",
       ok_box("The Program Window cannot be opened or updated.\\nNo compiler folder is set: the tessel.exe program is "
              "looked for there." + compiler)},
      {"menu main program_copy_exe\nanswer OK\n",
       ok_box("It is not possible to copy the EXE file.\\nNo compiler folder is set: the tessel.exe program is looked "
              "for there." + compiler)},
      {"menu main run_start\nanswer OK\n",
       ok_box("Cannot find the TESSEL program.\\nNo compiler folder is set: the tessel.exe program is looked for "
              "there." + compiler)},
      {"menu main view_errors\nanswer OK\n",
       ok_box("Cannot show the compiler's errors.\\nNo compiler folder is set: the clsmsgs.err file is looked for "
              "there." + compiler)},
      {"menu main run_compile\nanswer OK\n",
       ok_box("Cannot find the compiler.\\nNo compiler folder is set: the clsbuild.exe program is looked for there." +
              compiler)},
  };
  for (const char* item : {"help_filecontents", "help_fileindex", "help_using_help", "help_developer_env",
                           "help_keyboard", "help_getting_started", "help_example_progs", "help_how_do_i",
                           "help_compiler_errors", "help_run_time_errors", "help_tech_support"})
    rows.push_back({"menu main " + string(item) + "\nanswer OK\n", ok_box(help)});
  string script;
  for (const Row& r : rows) script += r.actions;
  const test::IdeRun run = ide.run(script + "menu main file_exit\nanswer &Yes\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  ASSERT_EQ(run.boxes.size(), rows.size() + 1) << run.box_text();
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(run.boxes[i], rows[i].box) << rows[i].actions;
}

}  // namespace
