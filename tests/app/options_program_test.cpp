// The option windows, the resource file tester and the Help menu used in the ide program itself,
// as a person uses them: each run is driven by a script, and the boxes it shows are read from
// its box log, the windows from its "print" output and the settings from its ide.ini.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "library/profstr.h"
#include "support/fake_debugger.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

namespace {

using std::string;
using test::script_word;

class OptionsProgram : public ::testing::Test {
 protected:
  string get(const string& section, const string& key) { return PROFSTR::PROFILESTRGET(ide.ini(), section, key); }
  void put(const string& section, const string& key, const string& value) {
    PROFSTR::PROFILESTRPUT(ide.ini(), section, key, value);
  }
  // Runs the script, then File - Exit; the run must end normally.
  test::IdeRun run(const string& script, const std::vector<string>& args = {},
                   const std::vector<std::pair<const char*, const char*>>& env = {}) {
    test::IdeRun r = ide.run(script + "menu main file_exit\nanswer &Yes\n", args, env);
    EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
    return r;
  }
  // The printed line of a control ("  control NAME ..."), empty when there is none.
  static string control_line(const string& printed, const string& control) {
    const string start = "  control " + control + " ";
    const std::size_t at = printed.find(start);
    if (at == string::npos) return {};
    return printed.substr(at, printed.find('\n', at) - at);
  }

  test::TempDir dir;
  test::IdeProgram ide{dir.path()};
};

TEST_F(OptionsProgram, NewBreakpointOffersTheCodeWindowsClassAndLine) {
  test::write_file(dir.file("Demo.cls"), "class Demo\n\nfunction Main()\n  x = 1\n  y = 2\n  z = 3\n  x = y\nend function\n\nend class\n");
  const test::IdeRun r = run(
      // Opening a class without the make tool: the Program window says it cannot show the program.
      "answer OK\nmenu main view_line\nfill gotolinedlg edit1 7\nclick gotolinedlg pushbutton1\n"
      "menu main tools_options_debug\nclick debugoptionsdlg newbreakpoint\nanswer &OK\n"
      "click debugoptionsdlg pushbutton1\n",
      {dir.file("Demo.cls")});
  EXPECT_EQ(r.count("inputbox \"Tools-Options-Debugger\" \"Enter the Class name and Line number of the new "
                    "breakpoint:\" [&OK|&Cancel] -> 1 \"Demo 7\""),
            1)
      << r.box_text();
  EXPECT_EQ(get("debug", "breakpoints"), "Demo 7");
}

TEST_F(OptionsProgram, RunningDebuggerWarningIsShownWhole) {
  const string warning =
      "Warning: Breakpoints are not accurate because the debugger is running. Set the breakpoints using the "
      "debugger instead.";
  test::FakeDebugger debugger(ide.places().run_folder(), "DEBUG.1.3.1127", "Integrated Debugger [inactive]");
  ASSERT_TRUE(debugger.listening());
  const test::IdeRun r = run("menu main tools_options_debug\nprint debugoptionsdlg\nclick debugoptionsdlg pushbutton2\n");
  const string label = control_line(r.out, "lbldebugwarning");
  EXPECT_NE(label.find("caption=\"" + warning + "\""), string::npos) << label;
  // Room for the whole text at the fixed metrics of a run without a display (6 pixels a
  // character on average, 13 a line): three lines of it.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(label.c_str() + label.find("position=\""), "position=\"%d %d %d %d\"", &x, &y, &w, &h), 4)
      << label;
  EXPECT_GE(w / 6 * (h / 13), static_cast<int>(warning.size()) + 10) << label;
}

TEST_F(OptionsProgram, EditorOptionsGreyOutExactlyTheColourControlsAndKeepEveryChoice) {
  put("Hilite.cls", "Keywords", "0x123456");  // no palette colour
  const test::IdeRun r = run(
      "menu main tools_options_editor\nclick editoroptionsdlg hiliteon\nprint editoroptionsdlg\n"
      "click editoroptionsdlg hiliteon\n"
      // black chosen for the colour outside the palette
      "select editoroptionsdlg lstkeywords 1\n"
      "click editoroptionsdlg FullScreenOn\nclick editoroptionsdlg chkSoundEffects\n"
      "fill editoroptionsdlg autobackupinterval 61\nclick editoroptionsdlg pushbutton1\nanswer OK\n"
      "fill editoroptionsdlg autobackupinterval 5\nfill editoroptionsdlg autobackupmaxfiles x\n"
      "click editoroptionsdlg pushbutton1\nanswer OK\n"
      "fill editoroptionsdlg autobackupmaxfiles 10\nclick editoroptionsdlg pushbutton1\n");
  // With colouring off, the four colour lists and their twelve style buttons are greyed out, and
  // nothing else is.
  int colour_controls = 0;
  for (const string group : {"keywords", "strings", "comments", "futurekeywords"}) {
    for (const string& control : {"lst" + group, "rb" + group + "1(1)", "rb" + group + "1(2)", "rb" + group + "1(3)"}) {
      const string line = control_line(r.out, control);
      EXPECT_NE(line.find(" enabled=0 "), string::npos) << control << ": " << line;
      ++colour_controls;
    }
  }
  EXPECT_EQ(colour_controls, 16);
  for (const char* control : {"hiliteon", "statusbaron", "numberbaron", "autoindenton", "FullScreenOn",
                              "chkSoundEffects", "autobackupinterval", "autobackupmaxfiles", "pushbutton1"})
    EXPECT_NE(control_line(r.out, control).find(" enabled=1 "), string::npos) << control;

  // The range messages name the fields as the user reads them.
  EXPECT_EQ(r.count("msgbox \"Ide\" \"Minutes between backups should be between 0 and 60.\" [OK] -> 1"), 1)
      << r.box_text();
  EXPECT_EQ(r.count("msgbox \"Ide\" \"Backups kept per file should be between 0 and 99.\" [OK] -> 1"), 1)
      << r.box_text();
  // No box's text shows an access key's mark (the buttons of a standard box have theirs).
  for (const std::string& box : r.boxes) EXPECT_EQ(box.substr(0, box.rfind(" [")).find('&'), std::string::npos) << box;

  EXPECT_EQ(get("Hilite.cls", "Keywords"), "0x000000") << "black, as chosen";
  EXPECT_EQ(get("EditorOptionsDlg", "FullScreenOn"), "1");
  EXPECT_EQ(get("EditorOptionsDlg", "chkSoundEffects"), "1");
  EXPECT_EQ(get("EditorOptionsDlg", "HiliteOn"), "1");
}

TEST_F(OptionsProgram, GeneralOptionsShowTheMainCaptionWithItsProductWords) {
  put("GenOptionsDlg", "Combo1", "%PRODUCT_NAME% Development Environment v%VERSION_NUMBER%");
  const test::IdeRun r = run("menu main tools_options_gen\nprint genoptionsdlg\nclick genoptionsdlg pushbutton2\n");
  const string combo = control_line(r.out, "combo1");
  EXPECT_NE(combo.find("combotext=\"Quendrel Development Environment v1.3\""), string::npos) << combo;
  EXPECT_EQ(combo.find('%'), string::npos) << combo;
}

TEST_F(OptionsProgram, ResourceFileTesterQuotesABinaryFileWhole) {
  test::write_file(dir.file("zero.rc"), string("\0\1binary\x7f", 9) + " DIALOG\n");
  const test::IdeRun r = run(
      "menu main tools_test_rcfile\nclick rcfiletestdlg pushbutton1\nfile " + dir.file("zero.rc") +
      "\nclick rcfiletestdlg pushbutton2\nprint rcfiletestdlg\nclick rcfiletestdlg pushbutton3\n");
  const string status = control_line(r.out, "label4");
  EXPECT_NE(status.find("Result: Syntax error in '" + dir.file("zero.rc") +
                        "' at line 1: '\\\\x00\\\\x01binary\\\\x7F' cannot name an entry (1 to 40 letters, digits or "
                        "'_').\\n\""),
            string::npos)
      << status;
}

TEST_F(OptionsProgram, HelpWithoutAHelpFileSaysWhereToSetIt) {
  const char* items[] = {"help_filecontents",  "help_fileindex",     "help_using_help",   "help_developer_env",
                         "help_keyboard",      "help_getting_started", "help_example_progs", "help_how_do_i",
                         "help_compiler_errors", "help_run_time_errors", "help_tech_support"};
  string script;
  for (const char* item : items) script += string("menu main ") + item + "\nanswer OK\n";
  // The help button of an option window goes the same way.
  script += "menu main tools_options_paths\nclick pathsoptionsdlg pushbutton3\nanswer OK\nclick pathsoptionsdlg pushbutton2\n";
  const string box =
      "msgbox \"Ide\" \"MultiHelp\\nNo help file is set.\\nSet the help folder in Tools-Options-Paths and the help "
      "file types in Tools-Options-General.\" [OK] -> 1";
  // Neither set, the folder alone, the file types alone.
  const std::pair<const char*, const char*> settings[] = {{"", ""}, {"/usr", ""}, {"", "chm"}};
  for (const auto& [folder, types] : settings) {
    put("PathsOptionsDlg", "Edit2", folder);
    put("GenOptionsDlg", "HelpFileTypes", types);
    const test::IdeRun r = run(script);
    EXPECT_EQ(r.count(box), 12) << folder << "|" << types << "\n" << r.box_text();
    EXPECT_EQ(r.count("Quendrel."), 0) << r.box_text();
  }
}

TEST_F(OptionsProgram, ProductsWithoutABrowserSaySoUnderTheCommandsCaption) {
  const string nothing = dir.path() + "/no-programs";
  std::filesystem::create_directories(nothing);
  const test::IdeRun r = run("menu main help_products\nanswer OK\n", {}, {{"PATH", nothing.c_str()}});
  EXPECT_EQ(r.count("msgbox \"Help-Products\" \"It is not possible to visit the following website: "
                    "quendrel-ide.invalid/sales\\nThe default browser cannot be found.\\n\" [OK] -> 1"),
            1)
      << r.box_text();
}

}  // namespace

namespace {

// Tools - Options - Paths with a double quote, a line end, and a leading or a trailing blank in
// each folder field, and the inherited class folders separated by ";" (blanks around an entry
// included): at OK, a folder the settings cannot hold whole is refused with a box that names its
// field and says why, the window stays open with the value as typed and nothing is saved; any
// other is saved byte for byte (after the path check's box, since none of them exists) and comes
// back whole into the window. A double quote is refused in the folders the make tool and the
// class compiler are given, as "Update folders" refuses it; the help folder holds it.
TEST_F(OptionsProgram, ThePathsWindowKeepsEachFolderWholeOrRefusesItAtOk) {
  const string line_end = "which the settings file cannot hold.";
  struct Field {
    const char* edit;
    const char* key;
    const char* name;
    bool quote_held;
  };
  const Field fields[] = {{"edit1", "Edit1", "Inherited class folders", false},
                          {"edit2", "Edit2", "Help folder", true},
                          {"edit3", "Edit3", "Compiler folder", false},
                          {"edit4", "Edit4", "Examples folder", false},
                          {"edit5", "Edit5", "Resource folder", false}};
  const string folder = dir.file("no such folder");
  for (const Field& f : fields) {
    std::vector<std::pair<string, string>> values = {
        {folder + "\"quoted\"", f.quote_held ? "" : "which cannot be passed to the make tool."},
        {folder + "\nsecond line", line_end},
        {folder + "\r\nsecond line", line_end},
        {" " + folder, ""},
        {folder + " ", ""},
    };
    if (string(f.key) == "Edit1") {
      values.push_back({folder + "1; " + folder + "2 ;" + folder + "3", ""});
      values.push_back({folder + "1;" + folder + "\n2", line_end});
    }
    for (const auto& [value, refusal] : values) {
      SCOPED_TRACE(string(f.name) + ": " + value);
      const string before = get("PathsOptionsDlg", f.key);
      const string typed = "menu main tools_options_paths\nfill pathsoptionsdlg " + string(f.edit) + " " +
                           script_word(value) + "\nclick pathsoptionsdlg pushbutton1\nanswer OK\n";
      const string reopened = "menu main tools_options_paths\nprint pathsoptionsdlg\nclick pathsoptionsdlg pushbutton2\n";
      const test::IdeRun r =
          run(typed + (refusal.empty() ? reopened : "print pathsoptionsdlg\nclick pathsoptionsdlg pushbutton2\n"));
      const string shown = test::Printed::of(r.out, "pathsoptionsdlg").value(f.edit, "text");
      EXPECT_EQ(shown, value) << "the window does not show the folder whole";
      if (refusal.empty()) {
        EXPECT_EQ(r.count("cannot be kept."), 0) << r.box_text();
        EXPECT_EQ(r.count("The following path(s) are too long or do not exist:"), 1) << r.box_text();
        EXPECT_EQ(get("PathsOptionsDlg", f.key), value);
      } else {
        EXPECT_EQ(r.count("The following folder of '" + string(f.name) + "':"), 1) << r.box_text();
        EXPECT_EQ(r.count("cannot be kept. Its name holds a"), 1) << r.box_text();
        EXPECT_EQ(r.count(refusal), 1) << r.box_text();
        EXPECT_EQ(r.count("The following path(s) are too long or do not exist:"), 0) << r.box_text();
        EXPECT_EQ(get("PathsOptionsDlg", f.key), before) << "a refused folder was saved";
      }
    }
  }
}

// The other windows whose typed text is kept in the settings refuse a line end at OK the same
// way, with a box naming the field, rather than keep only its first line: Run - Arguments, the
// compiler options' extra switches and the main window title of the general options.
TEST_F(OptionsProgram, TextKeptInTheSettingsIsRefusedWithALineEnd) {
  struct Row {
    const char* field;
    string script;  // opens the window and types the text
    const char* window;
    const char* section;
    const char* key;
  };
  const std::vector<Row> rows = {
      {"Arguments", "menu main run_arguments\nfill argumentsdlg edit1 \"one\\ntwo\"\n", "argumentsdlg", "ArgumentsDlg",
       "Edit1"},
      {"Extra switches", "menu main tools_options_comp\nfill compoptionsdlg extra \"-a\\r\\n-b\"\n", "compoptionsdlg",
       "CompOptionsDlg", "Extra"},
      {"Main window title", "menu main tools_options_gen\nfill genoptionsdlg combo1 \"Title\\nsecond\"\n", "genoptionsdlg",
       "GenOptionsDlg", "Combo1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    const string before = get(row.section, row.key);
    const test::IdeRun r = run(row.script + "click " + row.window + " pushbutton1\nanswer OK\nprint " + row.window +
                               "\nclick " + row.window + " pushbutton2\n");
    EXPECT_EQ(r.count("The value of '" + string(row.field) +
                      "' holds a line end, which the settings file cannot keep.\\nNothing has been changed"),
              1)
        << r.box_text();
    EXPECT_TRUE(test::Printed::of(r.out, row.window).found) << "the window did not stay open";
    EXPECT_EQ(get(row.section, row.key), before);
  }
}

}  // namespace
