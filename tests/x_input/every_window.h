// Every window of the environment's resource scripts (resources/*.rc, built into ide.rcx): how a
// person's session in the built `ide` reaches it and leaves it again, so that a test can open any
// window by name.
//
// The windows are reached from a few stages, each one start of the program laid out and brought
// there in its own way: `Stage::prepare` writes the files and settings of the session's folder,
// `Stage::setup` is the script that brings the started program to the stage. From there a
// window's `open` lines show it (they end while it is shown), and its `close` lines close it
// again from the state `open` left. A stage whose window shows only as the program starts
// (`once`) needs a start of its own for each time the window is closed. A window the environment
// never shows has no stage and says why.
//
// Scripts name the session's folder "{DIR}" (in_dir puts the folder in): a test writes
//
//   const every_window::Opening& w = *every_window::opening("genoptionsdlg");
//   const every_window::Stage& stage = *every_window::stage(w.stage);
//   stage.prepare(s.dir, s.ide);
//   if (stage.environment) s.environment = stage.environment(s.dir);
//   s.run(every_window::in_dir(stage.setup, s.dir), rows, designer_scripts::kQuit);
//
// with rows whose `before` holds in_dir(w.open, s.dir) and whose `after` holds in_dir(w.close,
// s.dir) when the window is still shown then, and in_dir(w.back, s.dir) in any case.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/designer_scripts.h"
#include "library/profstr.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace every_window {

enum class Kind {
  Modal,  // shown modally: only it takes the person's input while it is shown
  Tool,   // a window of the environment's own that stays beside the others (modeless)
  Never,  // never shown by the environment
};

struct Stage {
  const char* name;
  // Lays the program out for the stage: files and settings in the session's folder.
  std::function<void(const test::TempDir& dir, const test::IdeProgram& ide)> prepare;
  // The script lines that bring the started program to the stage.
  std::string setup;
  // The stage's windows show only as the program starts.
  bool once = false;
  // What the program's environment needs for the stage (name, value), given the session's folder.
  std::function<std::vector<std::pair<std::string, std::string>>(const test::TempDir& dir)> environment;
};

struct Opening {
  const char* window;  // its name in the resource scripts
  Kind kind;
  const char* stage;   // the stage it is opened from; empty for a window never shown
  std::string open;    // script lines that show it (from the stage's state)
  std::string close;   // script lines that close it again (from the state `open` left)
  std::string back;    // once it is closed, however: the lines that close what `open` opened first
  const char* why;     // a window never shown: why; others: what the opening does, when not plain
};

// The session's folder in place of every "{DIR}" of a script.
inline std::string in_dir(const std::string& script, const test::TempDir& dir) {
  return test::replaced(script, "{DIR}", dir.path());
}

namespace detail {

inline void write(const test::TempDir& dir, const std::string& name, const std::string& text) {
  const std::filesystem::path path = dir.file(name);
  std::filesystem::create_directories(path.parent_path());
  test::write_file(path.string(), text);
}

inline void put(const test::IdeProgram& ide, const char* section, const char* key, const std::string& value) {
  PROFSTR::PROFILESTRPUT(ide.ini(), section, key, value);
}

// The compiler folder with the tool chain's stand-ins, and the library classes of the language.
inline void tools(const test::TempDir& dir, const test::IdeProgram& ide) {
  designer_scripts::with_tools(dir, ide);
  for (const char* name : {"System", "Dbutil", "Dbprint"})
    write(dir, std::string("lib/") + name + ".cls", std::string("Quendrel class ") + name + "\r\nEnd class\r\n");
  put(ide, "PathsOptionsDlg", "Edit1", dir.file("lib/"));
}

// A class as the tool chain's stand-ins read it.
inline std::string class_text(const std::string& name, const std::string& uses, bool main) {
  return "Quendrel class " + name + "\r\n\r\nUses System" + uses + "\r\n\r\n" +
         (main ? "function main\r\nend function\r\n\r\n" : "") + "function f\r\nend function\r\n\r\nEnd class\r\n";
}

// A browse file as the class compiler's stand-in writes one.
inline std::string symbols_of(const std::string& name) {
  return "\"" + name + "\",1,\"\",\"class\",1,0,0,\"" + name + "\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n" + "\"program\",1,\"\",\"program\",1,0,0,\"" +
         name + "\",0,0,0,0,0,0,\"\",\"\",0,0,\"-d0\"\n";
}

// A dialog of a resource script with a control of each kind a person works.
inline const char* const FORMS =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=8 8 40 10\n"
    "        CAPTION=\"&Name\"\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=edit1\n        TYPEOF=Edit\n        POSITION=50 8 100 12\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=check1\n        TYPEOF=Checkbox\n        POSITION=8 26 80 10\n"
    "        CAPTION=\"&Gift\"\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idok\n        TYPEOF=Pushbutton\n        POSITION=8 100 50 14\n"
    "        CAPTION=\"OK\"\n        DEFAULT=1\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idcancel\n        TYPEOF=Pushbutton\n        POSITION=64 100 50 14\n"
    "        CAPTION=\"Cancel\"\n    END\nEND\n";

// The classes of the stage "program" that can be removed from it, each one once.
inline constexpr int REMOVABLE = 12;

}  // namespace detail

inline const std::vector<Stage>& stages() {
  using namespace detail;
  static const std::vector<Stage> all = {
      // An untitled text in the Code window; two examples (built) in the examples folder; a template
  // for a new program's main class with fields of each kind of picker; breakpoints.
      {"text",
       [](const test::TempDir& dir, const test::IdeProgram& ide) {
         tools(dir, ide);
         for (const char* name : {"alpha", "beta"}) {
           write(dir, std::string("examples/") + name + "/readme.txt",
                 std::string("<?xml version=\"1.0\"?>\n<e><title>") + name +
                     "</title><flag>True</flag><picture></picture><files>main.cls*\n</files><more></more></e>\n");
           write(dir, std::string("examples/") + name + "/main.cls", class_text("main", "", true));
           // Its built program, which the browser's Run starts.
           std::filesystem::copy_file(IDE_FIXTURE_BIN "/program.bin", dir.file(std::string("examples/") + name + "/main.exe"));
         }
         put(ide, "PathsOptionsDlg", "Edit4", dir.file("examples/"));
         write(dir, "Forms.rc", FORMS);
         // A new main class's template with a flag field and a palette colour field, whose
         // pickers the new program's properties show.
         put(ide, "Template.NewMainClass.cls", "2",
             "#// $Directory=FOLDER$ $Flags=INTEGER{1-One,2-Two,4-Four}$ $Colour=COLOUR(0:15)$");
         // Breakpoints, which the debugger options list.
         put(ide, "debug", "breakpoints", "Main 12 40 Util 7");
       },
       "menu main file_new_textfile\n", false, nullptr},
      // The program App (work/App.cls, with a dialog in App.rc and classes it uses) open in the
      // Code window and the Program window, its browse files and a restore point of App.cls
      // beside it, the compiler's error file naming it, and a tab-separated data file.
      {"program",
       [](const test::TempDir& dir, const test::IdeProgram& ide) {
         tools(dir, ide);
         std::string uses;
         for (int i = 1; i <= REMOVABLE; ++i) uses += " Part" + std::to_string(i);
         write(dir, "work/App.cls", class_text("App", uses, true));
         write(dir, "work/App.sym", symbols_of("App"));
         write(dir, "work/App.cls (2026-01-02 03-04-05).bak", class_text("App", "", true));
         write(dir, "work/App.rc", FORMS);
         for (int i = 1; i <= REMOVABLE; ++i) {
           const std::string name = "Part" + std::to_string(i);
           write(dir, "work/" + name + ".cls", class_text(name, "", false));
           write(dir, "work/" + name + ".sym", symbols_of(name));
         }
         write(dir, "tools/clsmsgs.err", dir.file("work/App.cls") + "(5): error 5 broken\n");
         write(dir, "data/Sales.tab", "REGION\tMONTH\tTOTAL\nNorth\t1\t100\nSouth\t2\t200\n");
       },
       "menu main file_open\nfile \"{DIR}/work/App.cls\"\n", false, nullptr},
      // The dialog Probe of Forms.rc open in the Dialog window with the toolbox.
      {"designer",
       [](const test::TempDir& dir, const test::IdeProgram& ide) {
         tools(dir, ide);
         write(dir, "Forms.rc", FORMS);
       },
       designer_scripts::open_dialog("{DIR}/Forms.rc", 2), false, nullptr},
      // Tools - Explore Data Source, with a data file and the SQL query tool's stand-in that
      // lists one table.
      {"data",
       [](const test::TempDir& dir, const test::IdeProgram& ide) {
         tools(dir, ide);
         write(dir, "data/Sales.tab", "REGION\tMONTH\tTOTAL\nNorth\t1\t100\nSouth\t2\t200\n");
         const std::string server = dir.file("Microsoft SQL Server/Binn/");
         std::filesystem::create_directories(server);
         for (const char* name : {"sqlcmd.exe", "osql.exe"})
           std::filesystem::copy_file(IDE_FIXTURE_BIN "/sqltool", server + name,
                                      std::filesystem::copy_options::overwrite_existing);
         write(dir, "answers.txt",
               "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n"
               "@@ select * from (\nDatabase\tType\tSchema\tName\n--------\t----\t------\t----\n"
               "Sales\tTABLE\tdbo\tPrices\n\n(1 rows affected)\n"
               "@@ select \nColid\tTable\n-----\t-----\n1\t\"Id\" : int\n2\t\"Price\" : numeric(10,2)\n\n"
               "(2 rows affected)\n");
       },
       "",
       false,
       [](const test::TempDir& dir) {
         return std::vector<std::pair<std::string, std::string>>{
             {"PATH", "/usr/bin:/bin:" + dir.file("Microsoft SQL Server/Binn")}, {"SQLTOOL_DIR", dir.path()}};
       }},
      // The start-up dialog, which the general options ask for at every start.
      {"startup",
       [](const test::TempDir& dir, const test::IdeProgram& ide) {
         tools(dir, ide);
         put(ide, "GenOptionsDlg", "rbStartup0", "0");
         put(ide, "GenOptionsDlg", "rbStartup3", "1");
       },
       "", true, nullptr},
  };
  return all;
}

inline const std::vector<Opening>& openings() {
  using K = Kind;
  // Tools - Explore Data Source with a kind of data source chosen, and its data source chosen.
  const std::string explore = "menu main tools_explore_db\n";
  const std::string sql = explore +
                          "select choosedatasourcedlg cbotypeofdata 5\n"
                          "fill choosedatasourcedlg edtdatasource \"Driver=sqlcmd;Server=dbhost;Database=Sales;Uid=sa;\"\n"
                          "click choosedatasourcedlg btnchoose\n";
  const std::string wizard = "menu main program_add_database\n";
  static const std::vector<Opening> all = {
      // The tool windows.
      {"main", K::Tool, "text", "", "", "", "the main window: always shown"},
      {"sdiedit", K::Tool, "text", "", "", "", "the Code window, with the untitled text"},
      {"projecteditordlg", K::Tool, "program", "", "", "", "the Program window of the open program"},
      {"viewdlg", K::Tool, "program", "menu main view_errors\n", "key viewdlg . 27\n", "", "the Error window"},
      {"browseinfodlg", K::Tool, "program", "menu main view_browse_info\n", "key browseinfodlg . 27\n", "",
       "the Browser of the open program's classes"},
      {"dialogdlg", K::Tool, "designer", "", "", "", "the Dialog window"},
      {"toolboxdlg", K::Tool, "designer", "", "", "", "the toolbox beside the Dialog window"},
      // The modal windows.
      {"moreinfodlg", K::Modal, "program",
       "menu main view_browse_info\nselect browseinfodlg iconlist1 1\nclick browseinfodlg pushbutton1\n",
       "key moreinfodlg . 27\n", "key browseinfodlg . 27\n", "the details of a class in the Browser"},
      {"menueditdlg", K::Modal, "designer", "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\n",
       "key menueditdlg . 27\n", "key dialogdlg 46\n",
       "the menu editor, on a new menu bar of the edited dialog (deleted again when the editor is closed)"},
      {"exclusiveboxdlg", K::Modal, "designer", "click dialogdlg\nkey dialogdlg 113\nclick propertiesdlg push1(5)\n",
       "key exclusiveboxdlg . 27\n", "key propertiesdlg . 27\n",
       "the option box of the edited dialog's BORDERSTYLE, from its properties"},
      {"inclusiveboxdlg", K::Modal, "text", "menu main file_new_program\nclick propertiesdlg push1(2)\n",
       "key inclusiveboxdlg . 27\n", "click propertiesdlg pushbutton2\n",
       "the flag box of the template's Flags field, from a new program's properties (cancelled)"},
      {"colorboxdlg", K::Modal, "text", "menu main file_new_program\nclick propertiesdlg push1(3)\n",
       "key colorboxdlg . 27\n", "click propertiesdlg pushbutton2\n",
       "the colour box of the template's Colour field, from a new program's properties (cancelled)"},
      {"testdlg", K::Modal, "designer", "menu main tools_test_dialog\n", "key testdlg . 27\n", "",
       "Tools - Test Dialog on the dialog in the Dialog window (Probe of Forms.rc)"},
      {"compoptionsdlg", K::Modal, "text", "menu main tools_options_comp\n", "key compoptionsdlg . 27\n", "", ""},
      {"debugoptionsdlg", K::Modal, "text", "menu main tools_options_debug\n", "key debugoptionsdlg . 27\n", "", ""},
      {"editoroptionsdlg", K::Modal, "text", "menu main tools_options_editor\n", "key editoroptionsdlg . 27\n", "",
       ""},
      {"genoptionsdlg", K::Modal, "text", "menu main tools_options_gen\n", "key genoptionsdlg . 27\n", "", ""},
      {"pathsoptionsdlg", K::Modal, "text", "menu main tools_options_paths\n", "key pathsoptionsdlg . 27\n", "", ""},
      {"aboutdlg", K::Modal, "text", "menu main help_about\n", "key aboutdlg . 27\n", "", ""},
      {"openexampledlg", K::Modal, "text", "menu main file_open_examples\n", "key openexampledlg . 27\n", "", ""},
      {"rcfiletestdlg", K::Modal, "text",
       "menu main tools_test_rcfile\nclick rcfiletestdlg pushbutton1\nfile \"{DIR}/Forms.rc\"\n",
       "key rcfiletestdlg . 27\n", "", "Tools - Test Resource File, with Forms.rc chosen to test"},
      {"finddlg", K::Modal, "text", "menu main edit_find\n", "key finddlg . 27\n", "", ""},
      {"replacedlg", K::Modal, "text", "menu main edit_replace\n", "key replacedlg . 27\n", "", ""},
      {"gotolinedlg", K::Modal, "text", "menu main view_line\n", "key gotolinedlg . 27\n", "", ""},
      {"argumentsdlg", K::Modal, "text", "menu main run_arguments\n", "key argumentsdlg . 27\n", "", ""},
      {"propertiesdlg", K::Modal, "program", "menu main program_edit_properties\n", "key propertiesdlg . 27\n", "",
       "the program's properties"},
      {"confirmremovedlg", K::Modal, "program", "select projecteditordlg iconlist1 3\nmenu main program_remove_file\n",
       "key confirmremovedlg . 27\n", "",
       "Program - Remove File on the third row, a class the program uses (each removal takes one of several)"},
      {"createdatasourcedlg", K::Modal, "program", wizard, "key createdatasourcedlg . 27\n", "",
       "Program - Add Data Source"},
      {"chooseitemsdlg", K::Modal, "program",
       wizard + "click createdatasourcedlg pushbutton1\nfile \"{DIR}/data/Sales.tab\"\nclick createdatasourcedlg pushbutton2\n",
       "key chooseitemsdlg . 27\n", "key createdatasourcedlg . 27\n", "the field chooser of the wizard's second step"},
      {"packagerdlg", K::Modal, "program", "menu main program_copy_exe\nanswer No\n", "key packagerdlg . 27\n", "",
       "Program - Copy EXE File, the program left as it is"},
      {"runinfodlg", K::Modal, "program", "menu main run_info\n", "key runinfodlg . 27\n", "", ""},
      {"gotofuncdlg", K::Modal, "program", "menu main view_function_list\n", "key gotofuncdlg . 27\n", "", ""},
      {"fileinfodlg", K::Modal, "program", "menu main edit_properties\n", "key fileinfodlg . 27\n", "", ""},
      {"undodlg", K::Modal, "program", "menu main edit_undo_01(2)\n", "key undodlg . 27\n", "",
       "Edit - Undo on the restore point of App.cls"},
      {"choosedatasourcedlg", K::Modal, "data", explore, "key choosedatasourcedlg . 27\n", "", ""},
      {"odbc", K::Modal, "data", explore + "select choosedatasourcedlg cbotypeofdata 5\nclick choosedatasourcedlg btnchoose\n",
       "key odbc . 27\n", "key choosedatasourcedlg . 27\n", "the SQL Server login"},
      {"tableviewdlg", K::Modal, "data", sql + "click odbc btnok\n", "key tableviewdlg . 27\n",
       "key choosedatasourcedlg . 27\n", "the tables of a SQL Server database"},
      {"datasourcestructuredlg", K::Modal, "data",
       explore + "fill choosedatasourcedlg edtdatasource \"{DIR}/data/Sales.tab\"\nclick choosedatasourcedlg idok\n",
       "key datasourcestructuredlg . 27\n", "", "the structure of a data file"},
      {"startupdlg", K::Modal, "startup", "", "key startupdlg . 27\n", "", "the start-up dialog"},
      // The windows never shown.
      {"splashdlg", K::Never, "", "", "", "",
       "shown only while the environment starts, before it takes any input, and gone when it has started"},
      {"unuseddialog", K::Never, "", "", "", "", "loaded hidden to learn a window's type, never shown"},
      {"createlabeledbuttondialog", K::Never, "", "", "", "", "loaded hidden to draw labelled button pictures on"},
  };
  return all;
}

// The file of the X suite (tests/x_input/) that holds each shown window's own rows: its mouse and
// keys as its callback gives them. The rows every window passes are every_window_test.cpp's.
inline const std::vector<std::pair<const char*, const char*>>& own_rows() {
  static const std::vector<std::pair<const char*, const char*>> all = {
      {"main", "main_menu_test.cpp"},
      {"sdiedit", "code_window_test.cpp"},
      {"projecteditordlg", "program_window_test.cpp"},
      {"viewdlg", "error_window_test.cpp"},
      {"browseinfodlg", "program_windows_test.cpp"},
      {"dialogdlg", "dialog_window_test.cpp"},
      {"toolboxdlg", "dialog_window_test.cpp"},
      {"moreinfodlg", "program_windows_test.cpp"},
      {"menueditdlg", "tool_option_windows_test.cpp"},
      {"exclusiveboxdlg", "program_windows_test.cpp"},
      {"colorboxdlg", "program_windows_test.cpp"},
      {"inclusiveboxdlg", "program_windows_test.cpp"},
      {"testdlg", "modal_windows_test.cpp"},
      {"compoptionsdlg", "tool_option_windows_test.cpp"},
      {"debugoptionsdlg", "tool_option_windows_test.cpp"},
      {"editoroptionsdlg", "tool_option_windows_test.cpp"},
      {"genoptionsdlg", "modal_windows_test.cpp"},
      {"pathsoptionsdlg", "modal_windows_test.cpp"},
      {"aboutdlg", "code_window_windows_test.cpp"},
      {"openexampledlg", "modal_windows_test.cpp"},
      {"rcfiletestdlg", "tool_option_windows_test.cpp"},
      {"finddlg", "code_window_windows_test.cpp"},
      {"replacedlg", "code_window_windows_test.cpp"},
      {"gotolinedlg", "code_window_windows_test.cpp"},
      {"argumentsdlg", "program_windows_test.cpp"},
      {"propertiesdlg", "program_windows_test.cpp"},
      {"confirmremovedlg", "program_windows_test.cpp"},
      {"createdatasourcedlg", "data_source_windows_test.cpp"},
      {"chooseitemsdlg", "data_source_windows_test.cpp"},
      {"packagerdlg", "program_windows_test.cpp"},
      {"runinfodlg", "program_windows_test.cpp"},
      {"gotofuncdlg", "code_window_windows_test.cpp"},
      {"fileinfodlg", "code_window_windows_test.cpp"},
      {"undodlg", "code_window_windows_test.cpp"},
      {"choosedatasourcedlg", "data_source_windows_test.cpp"},
      {"odbc", "data_source_windows_test.cpp"},
      {"tableviewdlg", "data_source_windows_test.cpp"},
      {"datasourcestructuredlg", "data_source_windows_test.cpp"},
      {"startupdlg", "program_windows_test.cpp"},
  };
  return all;
}

// The window's opening, null when the table has none.
inline const Opening* opening(std::string_view window) {
  for (const Opening& o : openings())
    if (window == o.window) return &o;
  return nullptr;
}

inline const Stage* stage(std::string_view name) {
  for (const Stage& s : stages())
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace every_window
