// Values a person types that are kept in an element of fixed length, typed longer than the
// element can hold, through the real ide program: every text row of the Properties dialog for
// the window and for every control type of the toolbox, the menu editor's caption and name, Run -
// Arguments, the paths options, the compiler options' extra switches, the general options' main
// window title, File - New Program's icon, the program's version information and the data-source
// page of Tools - Explore Data Source. Each is
// refused with the box that names the field and the limit, the program goes on (it ends normally
// at File - Exit), nothing is cut and nothing is stored: the document keeps no part of the value,
// the resource script and the settings keep what they held.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "library/profstr.h"
#include "support/printed_window.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

// The table below names only the fields a case needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace designer_scripts;
using std::string;

// The box of a value too long, as the box log has it (up to the limit).
string refusal(const string& field, int limit) {
  return "\"The value of '" + field + "' is too long to be kept.\\nAt most " + std::to_string(limit) +
         " bytes can be kept there (a character outside ASCII takes two to four);";
}

// A run of one letter: typed values are made of it, and no part of it may be found afterwards.
string run_of(std::size_t n, char letter = 'q') { return string(n, letter); }

// The kinds of row whose value is checked against a fixed set or form (numbers, options, colours,
// an existing folder): the others take any text, so a long one reaches the element.
bool takes_any_text(const string& descriptor) {
  const string kind = descriptor.substr(0, descriptor.find_first_of("([{ "));
  string upper;
  for (char c : kind) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* checked : {"BOOLEAN", "CHAR", "COLOUR", "COLOR", "CONST", "ENUM", "FOLDER", "INTEGER", "HIDDEN"})
    if (upper == checked) return false;
  return !(upper == "STRING" && descriptor.find("(\"") != string::npos);
}

// A text row of the Properties dialog: its element number and its name.
struct Row {
  int element;
  string name;
};

class LongValues : public ::testing::Test {
 protected:
  void SetUp() override {
    rc = dir.file("Forms.rc");
    test::write_file(rc, kProbeDialog);
    with_tools(dir, ide);
  }
  // Opens the dialog, runs the script, then File - Exit: the run must end normally, and the
  // resource script is as it was (nothing is saved at exit).
  test::IdeRun run(const string& script) {
    test::IdeRun r = ide.run(open_dialog(rc, 2) + script + "menu main file_exit\nanswer &Yes\n");
    EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
    EXPECT_EQ(test::read_file(rc), kProbeDialog);
    return r;
  }
  // The rows of the Properties dialog that take any text, for the object `select` selects.
  std::vector<Row> text_rows(const string& select) {
    const test::IdeRun r = run(select + "key dialogdlg 113\nprint propertiesdlg\nclick propertiesdlg pushbutton2\n");
    const test::Printed p = test::Printed::of(r.out, "propertiesdlg");
    std::vector<Row> rows;
    for (int j = 1;; ++j) {
      const string n = "(" + std::to_string(j) + ")";
      if (p.lines.count("edit1" + n) == 0) break;
      if (p.value("edit1" + n, "visible") != "1" || p.value("edit1" + n, "enabled") != "1") continue;
      if (takes_any_text(p.caption("data1" + n))) rows.push_back({j, p.caption("label1" + n)});
    }
    return rows;
  }

  test::TempDir dir;
  test::IdeProgram ide{dir.path()};
  string rc;
};

// Each text row of the Properties dialog, of the window and of each control type the toolbox
// adds, given a value longer than an object's property list can be: OK shows the box naming the
// row and the dialog stays open (Cancel then closes it); the object keeps no part of the value.
TEST_F(LongValues, EveryTextRowOfThePropertiesDialogRefusesAValueTheObjectCannotHold) {
  const string long_value = run_of(1100);
  const std::vector<std::pair<string, string>> objects = {
      {"the window", "key dialogdlg 27\n"},
      {"Icon", "click toolboxdlg icon_ctl\n"},
      {"Bitmapbutton", "click toolboxdlg bitmapbutton_ctl\n"},
      {"Checkbox", "click toolboxdlg checkbox_ctl\n"},
      {"Combobox", "click toolboxdlg combobox_ctl\n"},
      {"Edit", "click toolboxdlg edit_ctl\n"},
      {"Groupbox", "click toolboxdlg groupbox_ctl\n"},
      {"Iconlist", "click toolboxdlg iconlist_ctl\n"},
      {"Image", "click toolboxdlg image_ctl\n"},
      {"Label", "click toolboxdlg label_ctl\n"},
      {"Listbox", "click toolboxdlg listbox_ctl\n"},
      {"Pushbutton", "click toolboxdlg pushbutton_ctl\n"},
      {"Radiobutton", "click toolboxdlg radiobutton_ctl\n"},
      {"Shape", "click toolboxdlg shape_ctl\n"},
  };
  for (const auto& [object, select] : objects) {
    SCOPED_TRACE(object);
    const std::vector<Row> rows = text_rows(select);
    ASSERT_FALSE(rows.empty()) << "no row of " << object << " takes a text";
    string script = select;
    for (const Row& row : rows) {
      const string field = "edit1(" + std::to_string(row.element) + ")";
      script += "key dialogdlg 113\nfill propertiesdlg " + field + " " + long_value +
                "\nclick propertiesdlg pushbutton1\nanswer OK\nprint propertiesdlg\nclick propertiesdlg pushbutton2\n";
    }
    const test::IdeRun r = run(script + "print dialogdlg\n");
    std::vector<string> refused;
    for (const string& box : r.boxes)
      if (box.find("is too long to be kept") != string::npos) refused.push_back(box);
    if (refused.size() != rows.size()) {
      ADD_FAILURE() << rows.size() << " rows, " << refused.size() << " refused:\n" << r.box_text();
      continue;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NE(refused[i].find(refusal(rows[i].name, 1024)), string::npos) << refused[i];
      EXPECT_EQ(r.count("There is a problem"), 0) << r.box_text();
    }
    // The last row refused was still open with the value, for the person to correct.
    const test::Printed last = test::Printed::of(r.out, "propertiesdlg");
    EXPECT_EQ(last.value("edit1(" + std::to_string(rows.back().element) + ")", "text"), long_value);
    for (const string& item : test::Printed::of(r.out, "dialogdlg").items("datalist"))
      EXPECT_EQ(item.find(run_of(20)), string::npos) << item;
  }
}

// Every other field that ends up in an element of fixed length: the value one character longer
// than the element is refused with its box, and the value that just fits is taken whole.
struct FieldCase {
  const char* name;
  string script;        // after the dialog is open; leaves the environment as it found it
  string field;         // the field the box names; empty when the value is taken
  int limit;
  string stored_in;     // the settings key the field is kept under ("section/key"), if any
  string taken;         // when the value is taken: what the settings key or an object now holds
};

TEST_F(LongValues, EveryOtherFixedLengthFieldRefusesAValueItCannotHoldWhole) {
  const string name41 = run_of(41, 'n'), name40 = run_of(40, 'n');
  const string folder = dir.file("") + run_of(260, 'f');
  // Inherited class folders each short enough to be held, together longer than the compiler's
  // arguments can be.
  string inherited = dir.path();
  for (int i = 0; i < 12; ++i) inherited += ";" + dir.file(run_of(200, 'f'));
  const string new_program = "menu main file_new_program\n";
  const std::vector<FieldCase> cases = {
      {"a menu item's caption, added",
       "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\nfill menueditdlg edit1 " + run_of(1100) +
           "\nfill menueditdlg edit4 open\nclick menueditdlg addbutton\nanswer OK\nclick menueditdlg pushbutton2\n",
       "Caption", 1024},
      {"a menu item's caption, changed",
       "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\nfill menueditdlg edit1 &Open\nfill menueditdlg edit4 open\n"
       "click menueditdlg addbutton\nfill menueditdlg edit1 " +
           run_of(1100) + "\nclick menueditdlg pushbutton1\nanswer OK\nclick menueditdlg pushbutton2\n",
       "Caption", 1024},
      {"a menu item's name longer than a name can be",
       "click toolboxdlg menuitem_ctl\nkey dialogdlg 113\nfill menueditdlg edit1 &Open\nfill menueditdlg edit4 " + name41 +
           "\nclick menueditdlg addbutton\nanswer OK\nclick menueditdlg pushbutton2\n",
       "Name", 40},
      {"a control's name longer than a name can be",
       "click toolboxdlg pushbutton_ctl\nkey dialogdlg 113\nfill propertiesdlg edit1(1) " + name41 +
           "\nclick propertiesdlg pushbutton1\nanswer OK\nclick propertiesdlg pushbutton2\n",
       "Name", 40},
      {"a control's name that just fits",
       "click toolboxdlg pushbutton_ctl\nkey dialogdlg 113\nfill propertiesdlg edit1(1) " + name40 +
           "\nclick propertiesdlg pushbutton1\n",
       "", 40, "", "NAME=" + name40 + "\n"},
      {"the dialog's name longer than a name can be",
       "key dialogdlg 27\nkey dialogdlg 113\nfill propertiesdlg edit1(1) " + name41 +
           "\nclick propertiesdlg pushbutton1\nanswer OK\nclick propertiesdlg pushbutton2\n",
       "Name", 40},
      {"Run - Arguments",
       "menu main run_arguments\nfill argumentsdlg edit1 " + run_of(2048) +
           "\nclick argumentsdlg pushbutton1\nanswer OK\nclick argumentsdlg pushbutton2\n",
       "Arguments", 2047, "ArgumentsDlg/Edit1"},
      {"Run - Arguments that just fit",
       "menu main run_arguments\nfill argumentsdlg edit1 " + run_of(2047) + "\nclick argumentsdlg pushbutton1\n", "",
       2047, "ArgumentsDlg/Edit1", run_of(2047)},
      {"an inherited class folder after the first",
       "menu main tools_options_paths\nfill pathsoptionsdlg edit1 \"" + dir.path() + ";" + folder +
           "\"\nclick pathsoptionsdlg pushbutton1\nanswer OK\nclick pathsoptionsdlg pushbutton2\n",
       "Inherited class folders", 255, "PathsOptionsDlg/Edit1"},
      {"the help folder",
       "menu main tools_options_paths\nfill pathsoptionsdlg edit2 " + folder +
           "\nclick pathsoptionsdlg pushbutton1\nanswer OK\nclick pathsoptionsdlg pushbutton2\n",
       "Help folder", 255, "PathsOptionsDlg/Edit2"},
      {"the compiler folder",
       "menu main tools_options_paths\nfill pathsoptionsdlg edit3 " + folder +
           "\nclick pathsoptionsdlg pushbutton1\nanswer OK\nclick pathsoptionsdlg pushbutton2\n",
       "Compiler folder", 255, "PathsOptionsDlg/Edit3"},
      {"the examples folder",
       "menu main tools_options_paths\nfill pathsoptionsdlg edit4 " + folder +
           "\nclick pathsoptionsdlg pushbutton1\nanswer OK\nclick pathsoptionsdlg pushbutton2\n",
       "Examples folder", 255, "PathsOptionsDlg/Edit4"},
      {"the resource folder",
       "menu main tools_options_paths\nfill pathsoptionsdlg edit5 " + folder +
           "\nclick pathsoptionsdlg pushbutton1\nanswer OK\nclick pathsoptionsdlg pushbutton2\n",
       "Resource folder", 255, "PathsOptionsDlg/Edit5"},
      {"inherited class folders that make the compiler's arguments too long",
       "menu main tools_options_paths\nfill pathsoptionsdlg edit1 \"" + inherited +
           "\"\nclick pathsoptionsdlg pushbutton1\nanswer OK\nclick pathsoptionsdlg pushbutton2\n",
       "Inherited class folders", 2047, "PathsOptionsDlg/Edit1"},
      {"the compiler's extra switches",
       "menu main tools_options_comp\nfill compoptionsdlg extra /" + run_of(2100) +
           "\nclick compoptionsdlg pushbutton1\nanswer OK\nclick compoptionsdlg pushbutton2\n",
       "Extra switches", 2047, "CompOptionsDlg/Extra"},
      {"long extra switches that fit",
       "menu main tools_options_comp\nfill compoptionsdlg extra /" + run_of(1500, 'x') +
           "\nclick compoptionsdlg pushbutton1\n",
       "", 2047, "CompOptionsDlg/Extra", "/" + run_of(1500, 'x')},
      {"the main window title",
       "menu main tools_options_gen\nfill genoptionsdlg combo1 " + run_of(1025) +
           "\nclick genoptionsdlg pushbutton1\nanswer OK\nclick genoptionsdlg pushbutton2\n",
       "Main window title", 1024, "GenOptionsDlg/Combo1"},
      {"a main window title that just fits",
       "menu main tools_options_gen\nfill genoptionsdlg combo1 " + run_of(1024, 't') +
           "\nclick genoptionsdlg pushbutton1\n",
       "", 1024, "GenOptionsDlg/Combo1", run_of(1024, 't')},
      {"File - New Program's icon",
       new_program + "fill propertiesdlg edit1(2) " + run_of(1100) +
           "\nclick propertiesdlg pushbutton1\nanswer OK\nclick propertiesdlg pushbutton2\n" + open_dialog(rc, 2),
       "Program Icon", 1024},
      // The window of the new main dialog holds 166 characters besides the icon's.
      {"File - New Program's icon that just fits",
       new_program + "fill propertiesdlg edit1(2) " + run_of(858, 'i') + "\nclick propertiesdlg pushbutton1\n", "",
       1024, "", "ICON=\"" + run_of(858, 'i') + "\""},
      {"the version information of a program",
       new_program + "click propertiesdlg pushbutton1\nmenu main program_edit_properties\nfill propertiesdlg edit1(1) " +
           run_of(65000) + "\nclick propertiesdlg pushbutton1\nanswer OK\nclick propertiesdlg pushbutton2\n",
       "Comments", 65534},
      {"a data source of Tools - Explore Data Source",
       "menu main tools_explore_db\nfill choosedatasourcedlg edtdatasource " + dir.file(run_of(1100) + ".dbf") +
           "\nclick choosedatasourcedlg IDOK\nanswer OK\nclick choosedatasourcedlg IDCANCEL\n",
       "Data Source", 1024},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const string compiler = PROFSTR::PROFILESTRGET(ide.ini(), "PathsOptionsDlg", "Edit3");
    const test::IdeRun r = run(c.script + "print dialogdlg\n");
    const std::vector<string> items = test::Printed::of(r.out, "dialogdlg").items("datalist");
    string kept;
    if (!c.stored_in.empty())
      kept = PROFSTR::PROFILESTRGET(ide.ini(), c.stored_in.substr(0, c.stored_in.find('/')),
                                    c.stored_in.substr(c.stored_in.find('/') + 1));
    if (c.field.empty()) {
      EXPECT_EQ(r.count("is too long to be kept"), 0) << r.box_text();
      if (!c.stored_in.empty()) {
        EXPECT_EQ(kept, c.taken);
      } else {
        EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                                [&](const string& item) { return item.find(c.taken) != string::npos; }))
            << r.box_text();
      }
      continue;
    }
    EXPECT_EQ(r.count("is too long to be kept"), 1) << r.box_text();
    EXPECT_EQ(r.count(refusal(c.field, c.limit)), 1) << r.box_text();
    for (const string& item : items) {
      EXPECT_EQ(item.find(run_of(20, 'q')), string::npos) << item;
      EXPECT_EQ(item.find(run_of(20, 'n')), string::npos) << item;
    }
    EXPECT_EQ(kept.find(run_of(20, 'q')), string::npos) << kept;
    EXPECT_EQ(kept.find(run_of(20, 'f')), string::npos) << kept;
    EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "PathsOptionsDlg", "Edit3"), compiler);
    // Neither the compiler's stored command line nor a written class or resource script holds
    // any part of the value.
    const string line = PROFSTR::PROFILESTRGET(ide.ini(), "tessel", "CLS");
    EXPECT_EQ(line.find(run_of(20, 'q')), string::npos) << line;
    EXPECT_EQ(line.find(run_of(20, 'f')), string::npos) << line;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const string ext = entry.path().extension().string();
      if (ext == ".rc" || ext == ".cls") {
        EXPECT_EQ(test::read_file(entry.path().string()).find(run_of(20, 'q')), string::npos) << entry.path();
      }
    }
  }
}

// Adding a dialog to a program whose resource file holds one of the same name asks for another
// name; a name longer than a window's name can be is refused with the same box's text, and the
// question is asked again.
TEST_F(LongValues, AddingADialogAsksAgainForANameLongerThanANameCanBe) {
  const string part = dir.file("Part.rc");
  test::write_file(part, "#define okbutton 3001\n\n" + string(kProbeDialog));
  const string add = "menu main program_add_dialog\nfile \"" + part + "\"\nchoose \"Probe, DIALOG\"\n";
  const test::IdeRun r = ide.run("menu main file_new_program\nclick propertiesdlg pushbutton1\n" + add + "answer OK\n" +
                                 add + "input " + run_of(41, 'n') + "\ncancel\nmenu main file_exit\nanswer &Yes\n");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  ASSERT_EQ(r.count("inputbox \"Program-Add Dialog Window\" \"The value of 'Name' is too long to be kept.\\nAt most 40 "
                    "bytes can be kept there (a character outside ASCII takes two to four); with this value 41 would "
                    "be needed."),
            1)
      << r.box_text();
  EXPECT_EQ(test::read_file(dir.file("App1.rc")).find(run_of(20, 'n')), string::npos);
}

}  // namespace
