// Program - Add Data Source in the built ide program on data files as programmers have them: Xbase
// files of 1, 3 and 30 fields of every type, tab-separated files with one heading line and with
// a query tool's two, with 30 long column names and with 100 columns, an XML file, with names
// that are words of the language, differ only in case or in a blank, or hold accented letters.
// What the wizard generates must keep the programmer's data: every field of the source in the
// class (or the file refused with its real count), an identifier of its own for each, the same
// in the record, the dialogs and the code; no line over the class compiler's limit; labels that
// show the columns' own names; a Data View that takes nothing typed; a Record View that refuses a
// key already in the table and a text its field cannot hold; a tab-separated file read and written
// with the heading lines it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data_source_code.h"
#include "designer_scripts.h"
#include "kesh/rc/resources.h"
#include "kesh/stand_in.h"
#include "kesh/util.h"
#include "os/text.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

// The table below names only the fields a source needs; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using data_source_code::xbase_file;
using designer_scripts::kQuit;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    pos = lf + 1;
  }
  return out;
}

// A tab-separated file: the names, then each row.
std::string tab_file(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
  auto line = [](const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "\t" : "") + parts[i];
    return out + "\n";
  };
  std::string out = line(names);
  for (const auto& r : rows) out += line(r);
  return out;
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A field as the generated code must have it: its identifier and the name its labels show.
struct Field {
  std::string id, label;
};

struct Source {
  std::string file;                 // in the program's folder
  std::string bytes;
  std::string class_name;           // empty: the wizard refuses the file
  std::vector<Field> fields;        // the Xbase deletion flag not among them
  std::vector<std::string> declares;  // record lines (without indentation) that must be there
  int heading_lines = 0;            // a tab-separated file's
  std::string refusal;              // what the refusing box says of the file
};

std::vector<Source> sources() {
  std::vector<Source> out;
  out.push_back({"Tiny.dbf", xbase_file({{"END", 'C', 12, 0}}), "Tiny", {{"END1", "END"}},
                 {"END1 : Tchars[1:12]  // END"}});
  out.push_back({"Parts.dbf", xbase_file({{"KEY", 'N', 10, 2}, {"TYPE", 'D', 8, 0}, {"RECORD", 'L', 1, 0}}), "Parts",
                 {{"KEY1", "KEY"}, {"TYPE1", "TYPE"}, {"RECORD1", "RECORD"}},
                 {"KEY1 : Tnumeric[1:10]  // KEY, 2 decimals", "TYPE1 : Tdate[1:8]  // TYPE",
                  "RECORD1 : Tlogical[1:1]  // RECORD"}});
  {
    Source wide{"Wide.dbf", "", "Wide",
                {{"Name", "Name"}, {"NAME2", "NAME"}, {"a_b", "a b"}, {"a_b2", "a_b"}, {"pr__ce", "pr\xC3\xAF" "ce"},
                 {"pr__ce2", "pr\xC3\xA8" "ce"}, {"END1", "END"}, {"TYPE1", "TYPE"}, {"RECORD1", "RECORD"},
                 {"KEY1", "KEY"}, {"idND", "2ND"}, {"PRICE_", "PRICE$"}},
                {"PRICE_ : Tnumeric[1:10]  // PRICE$, 2 decimals", "KEY1 : Tnumeric[1:8]  // KEY, 1 decimal"}};
    std::vector<data_source_code::XbaseField> f = {{"Name", 'C', 20, 0},   {"NAME", 'C', 20, 0},    {"a b", 'C', 5, 0},
                                 {"a_b", 'C', 5, 0},     {"pr\xC3\xAF" "ce", 'N', 6, 0}, {"pr\xC3\xA8" "ce", 'N', 6, 0},
                                 {"END", 'C', 3, 0},     {"TYPE", 'D', 8, 0},     {"RECORD", 'L', 1, 0},
                                 {"KEY", 'N', 8, 1},     {"2ND", 'N', 6, 0},      {"PRICE$", 'N', 10, 2}};
    const char types[] = {'C', 'N', 'D', 'L'};
    for (int i = 13; i <= 30; ++i) {
      const char t = types[i % 4];
      f.push_back({"F" + std::to_string(i), t, t == 'D' ? 8 : t == 'L' ? 1 : 10, t == 'N' ? 3 : 0});
      wide.fields.push_back({"F" + std::to_string(i), "F" + std::to_string(i)});
    }
    wide.bytes = xbase_file(f);
    out.push_back(wide);
  }
  out.push_back({"Notes.tab",
                 tab_file({"Customer delivery address line two", "Name", "NAME", "a b", "a_b", "pr\xC3\xAF" "ce",
                           "pr\xC3\xA8" "ce", "end", "title"},
                          {{"1 High Street", "x", "y", "1", "2", "3", "4", "5", "abcd"},
                           {"2 Low Road", "x", "y", "1", "2", "3", "4", "5", "ab"}}),
                 "Notes",
                 {{"Customer_delivery_address_line_two", "Customer delivery address line two"},
                  {"Name", "Name"},
                  {"NAME2", "NAME"},
                  {"a_b", "a b"},
                  {"a_b2", "a_b"},
                  {"pr__ce", "pr\xC3\xAF" "ce"},
                  {"pr__ce2", "pr\xC3\xA8" "ce"},
                  {"end1", "end"},
                  {"title", "title"}},
                 {"title : string[255]"},
                 1});
  out.push_back({"Query.tab", "ITEM\tCOST\tQTY\n---------\t------\t-----\nbolt\t1.50\t10\nwasher\t0.25\t200\n\n(2 rows affected)\n",
                 "Query", {{"ITEM", "ITEM"}, {"COST", "COST"}, {"QTY", "QTY"}}, {"ITEM : string[255]"}, 2});
  {
    Source long_names{"Long.tab", "", "Long", {}, {}, 1};
    std::vector<std::string> names, row;
    for (int i = 1; i <= 30; ++i) {
      const std::string name = "Column " + two(i) + " holds a long and descriptive name of its values";
      names.push_back(name);
      row.push_back("value " + std::to_string(i));
      long_names.fields.push_back({"Column_" + two(i) + "_holds_a_long_and_descriptive_n", name});
    }
    long_names.bytes = tab_file(names, {row});
    out.push_back(long_names);
  }
  {
    std::vector<std::string> names, row;
    for (int i = 1; i <= 100; ++i) {
      names.push_back("C" + std::to_string(i));
      row.push_back(std::to_string(i));
    }
    out.push_back({"Hundred.tab", tab_file(names, {row}), "", {}, {}, 0,
                   "The Data file has 100 fields.\nA record can hold at most 48 fields."});
  }
  out.push_back({"Stock.xml",
                 "<?xml version=\"1.0\"?>\n<stock>\n"
                 "<item><end>1</end><type>bolt</type><unit-price>1.5</unit-price><unit_price>2</unit_price>"
                 "<key>k1</key></item>\n"
                 "<item><end>2</end><type>nut</type><unit-price>0.5</unit-price><unit_price>1</unit_price>"
                 "<key>k2</key></item>\n</stock>\n",
                 "Stock",
                 {{"end1", "end"}, {"type1", "type"}, {"unit_price", "unit-price"}, {"unit_price2", "unit_price"},
                  {"key1", "key"}},
                 {"type1 : string[255]  // type"}});
  return out;
}

void PrintTo(const Source& s, std::ostream* out) { *out << s.file; }

// A control of a generated dialog: its name, type, shown caption and border.
struct Control {
  std::string name, type, caption, border;
};

std::vector<Control> controls_of(const std::string& rc, const std::string& dialog) {
  kesh::rc::WindowDefinition def;
  EXPECT_EQ(kesh::rc::read_window(rc, dialog, def), "") << dialog;
  std::vector<Control> out;
  for (const std::string& object : def.objects)
    out.push_back({data_source_code::property(object, "NAME"), data_source_code::property(object, "TYPEOF"),
                   kesh::strip_access_keys(kesh::unescape_caption(data_source_code::property(object, "CAPTION"))),
                   data_source_code::property(object, "BORDERSTYLE")});
  return out;
}

const Control* find(const std::vector<Control>& controls, const std::string& name) {
  for (const Control& c : controls)
    if (os::equal_fold(c.name, name)) return &c;
  return nullptr;
}

// The lines of the class's record, without their indentation, in order.
std::vector<std::string> record_lines(const std::string& text, const std::string& class_name) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : lines_of(text)) {
    if (line == "type T" + class_name + " = record") in = true;
    else if (in && line == "end record") break;
    else if (in) out.push_back(line.substr(2));
  }
  return out;
}

class GeneratedSources : public ::testing::TestWithParam<Source> {};

TEST_P(GeneratedSources, EveryFieldKeepsItsDataInTheClassAndTheDialogs) {
  const Source& s = GetParam();
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  designer_scripts::with_tools(dir, ide);
  std::filesystem::create_directories(dir.file("prog"));
  const std::string main = dir.file("prog/Shop.cls");
  test::write_file(main, "Quendrel class Shop\nUses System\nfunction main\nend function\nend class\n");
  const std::string data = dir.file("prog/" + s.file);
  test::write_file(data, s.bytes);

  if (s.class_name.empty()) {
    // Refused in the first step with the file's real count; nothing is made, the file untouched.
    const test::IdeRun run =
        ide.run("menu main program_add_database\nclick createdatasourcedlg pushbutton1\nfile " +
                    designer_scripts::quoted(data) + "\nanswer OK\nclick createdatasourcedlg cancelbutton\n" + kQuit,
                {main});
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    const std::string quoted = kesh::quote_text("because of the following error:\n\n" + s.refusal);
    EXPECT_EQ(run.count(quoted.substr(1, quoted.size() - 2) + "\" [OK]"), 1) << run.box_text();
    EXPECT_EQ(test::read_file(data), s.bytes);
    for (const auto& e : std::filesystem::directory_iterator(dir.file("prog")))
      EXPECT_NE(e.path().extension(), ".rc") << e.path();
    return;
  }

  const test::IdeRun run = ide.run(data_source_code::add_data_source(data) + kQuit, {main});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("has been edited."), 2) << run.box_text();
  const std::string cls = dir.file("prog/" + s.class_name + ".cls"), rc = dir.file("prog/" + s.class_name + ".rc");
  ASSERT_TRUE(std::filesystem::exists(cls) && std::filesystem::exists(rc)) << run.box_text();
  const std::string text = test::read_file(cls), rc_text = test::read_file(rc);

  // Every field in the record, under the identifier it must have, the deletion flag first.
  const bool xbase = s.file.substr(s.file.size() - 4) == ".dbf";
  std::vector<std::string> ids;
  if (xbase) ids.push_back("delete_flag");
  for (const Field& f : s.fields) ids.push_back(f.id);
  const std::vector<std::string> record = record_lines(text, s.class_name);
  std::vector<std::string> declared;
  for (const std::string& line : record) declared.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(declared, ids) << text;
  for (const std::string& d : s.declares) EXPECT_TRUE(contains(text, "\r\n  " + d + "\r\n")) << d;

  // Identifiers: letters, digits and "_" from a letter, within the names' limit, no word of the
  // language, no two alike whatever their case.
  std::set<std::string> folded;
  for (const std::string& id : ids) {
    EXPECT_TRUE(id.size() <= 40 && std::isalpha(static_cast<unsigned char>(id[0])) &&
                id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                    std::string::npos)
        << id;
    for (const char* word : {"end", "type", "record", "key", "table", "union", "list", "string", "integer"})
      EXPECT_FALSE(os::equal_fold(id, word)) << id;
    EXPECT_TRUE(folded.insert(os::fold(id)).second) << id << " twice";
  }

  // No line the class compiler refuses; none in the resource script either.
  for (const std::string& line : lines_of(text)) EXPECT_LE(line.size(), 1024u) << line.substr(0, 80);
  for (const std::string& line : lines_of(rc_text)) EXPECT_LE(line.size(), 1024u) << line.substr(0, 80);

  // The dialogs: each field labelled with its column's own name, an edit field in the Record
  // View and a read-only field in the Data View; the code fills and reads the same controls with
  // the record's same field.
  const std::vector<Control> view = controls_of(rc, s.class_name + "Dlg"),
                             record_view = controls_of(rc, s.class_name + "RecDlg");
  std::multiset<std::string> labels;
  for (const Control& c : record_view)
    if (c.type == "Label") labels.insert(c.caption);
  for (const Field& f : s.fields) {
    EXPECT_EQ(labels.count(f.label + ":"), 1u) << f.label;
    const Control* edit = find(record_view, "edt" + f.id);
    EXPECT_TRUE(edit != nullptr && edit->type == "Edit") << f.id;
    EXPECT_TRUE(contains(text, "SETTEXT(CONTROLREF(RECORD_VIEW, \"edt" + f.id + "\"), SYSTEM.STR(record." + f.id + "))"))
        << f.id;
    EXPECT_TRUE(contains(text, "(GETTEXT(CONTROLREF(RECORD_VIEW, \"edt" + f.id + "\"))")) << f.id;
    const Control* shown = find(view, "val" + f.id);
    EXPECT_TRUE(shown != nullptr && shown->type == "Label" && shown->border == "1") << f.id;
    EXPECT_TRUE(contains(text, "SETCAPTION(CONTROLREF(DATA_VIEW, \"val" + f.id + "\"), SYSTEM.STRCHG(SYSTEM.STR(current." +
                                   f.id + "), \"&\", \"&&\"))"))
        << f.id;
  }
  for (const Control& c : view) EXPECT_NE(c.type, "Edit") << c.name << ": the Data View takes nothing typed";

  // A key already in the table is refused before anything is added or changed, in the Record
  // View (the dialog stays open) and in the class's own routines.
  for (const char* check : {"public function ADDRECORD(in record : T", "  if KEYTAKEN(record, record, true) then\r\n",
                            "  if KEYTAKEN(record, old, false) then\r\n",
                            "        if KEYTAKEN(record, original, adding) then\r\n"})
    EXPECT_TRUE(contains(text, check)) << check;
  const std::size_t add = text.find("public function ADDRECORD(");
  // Nothing typed is cut: the Record View refuses a text longer than its field can hold (and an
  // Xbase number with more decimals than its field has), then writes a number with its decimals.
  for (const std::string& line : record) {
    const std::string id = line.substr(0, line.find(' ')), type = line.substr(line.find(" : ") + 3);
    const bool text_field = type.rfind("string[", 0) == 0 || type.rfind("Tchars[", 0) == 0 ||
                            type.rfind("Tnumeric[", 0) == 0 || type.rfind("Tdate[", 0) == 0;
    EXPECT_EQ(contains(text, "  problems = problems + FIELDPROBLEM(\"edt" + id + "\", "), text_field) << line;
    const std::size_t decimals = line.find(" decimal");  // the note "n decimals" after the type
    if (decimals != std::string::npos) {
      std::size_t from = decimals;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(line[from - 1]))) --from;
      const std::string count = line.substr(from, decimals - from);
      EXPECT_TRUE(contains(text, "  FROMTEXT(NUMBERTEXT(GETTEXT(CONTROLREF(RECORD_VIEW, \"edt" + id + "\")), " + count +
                                     "), record." + id + ")"))
          << line;
    }
  }
  EXPECT_LT(text.find("if KEYTAKEN(record, record, true) then", add), text.find("TABLEADD(record, rows)", add));

  // A tab-separated file is read and written with the heading lines it has.
  const bool tab = s.file.substr(s.file.size() - 4) == ".tab";
  EXPECT_EQ(contains(text, "const HEADING_LINES = " + std::to_string(s.heading_lines) + "\r\n"), tab) << text;
  EXPECT_EQ(contains(text, "LOADFILE_TABLE(DATAFILENAME(), SYSTEM.FILE_QUERYOUTPUT, FILEOPTIONS(HEADING_LINES), rows)"),
            tab);
  EXPECT_EQ(contains(text, "DBUTIL.TABOPEN(DATAFILENAME(), rows)"), !tab);
  // Saved only when the table took every row, with the heading lines the file had.
  EXPECT_EQ(contains(text, "    whole = count >= STRLINECOUNT(text) - HEADING_LINES - TRAILING_LINES\r\n"), tab);
  EXPECT_EQ(contains(text, "    if save and changed and not whole then\r\n"), tab);
  EXPECT_EQ(contains(text, "      SYSTEM.SAVEFILE(headingfile, SYSTEM.FILE_TEXT, heading)\r\n"), tab);
  EXPECT_EQ(test::read_file(data), s.bytes) << "adding a data source changes nothing in its file";
}

INSTANTIATE_TEST_SUITE_P(DataFilesAsProgrammersHaveThem, GeneratedSources, ::testing::ValuesIn(sources()),
                         [](const ::testing::TestParamInfo<Source>& p) {
                           return p.param.file.substr(0, p.param.file.find('.')) + "_" +
                                  p.param.file.substr(p.param.file.find('.') + 1);
                         });

}  // namespace

namespace {

// Tools - Explore Data Source on an SQL Server table of the common column types, through the
// query tool's stand-in, and View Code: the table declaration has every column, each of a type
// the type text builds (numeric and decimal as numbers, with or without fixed decimals) and a
// name of its own.
TEST(GeneratedTableDeclaration, EverySqlColumnTypeGetsADeclaration) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  test::IdeProgram ide(dir.path() + "/ide");
  const std::string server_folder = dir.path() + "/Microsoft SQL Server/Binn/";
  fs::create_directories(server_folder);
  for (const char* name : {"sqlcmd.exe", "osql.exe"})
    fs::copy_file(IDE_FIXTURE_BIN "/sqltool", server_folder + name, fs::copy_options::overwrite_existing);
  test::write_file(dir.path() + "/answers.txt",
                   "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n"
                   "@@ select * from (\nDatabase\tType\tSchema\tName\n--------\t----\t------\t----\n"
                   "Sales\tTABLE\tdbo\tPrices\n\n(1 rows affected)\n"
                   "@@ select \nColid\tTable\n-----\t-----\n1\t\"Id\" : int\n2\t\"Price\" : numeric(10,2)\n"
                   "3\t\"Amount\" : decimal\n4\t\"Name\" : nvarchar(50)\n5\t\"Sold\" : datetime\n"
                   "6\t\"Cost\" : money\n7\t\"Active\" : bit\n8\t\"Rate\" : numeric(18,6)\n9\t\"end\" : int\n"
                   "10\t\"Order Date\" : date\n\n(10 rows affected)\n");
  // Each line of the declaration is chosen from View Code's list in turn: a missing one fails the
  // run (the list does not have it).
  const std::vector<std::string> declaration = {
      "type Tdbo_Prices = record", "  Id : int",          "  Price : fixed",        "  Amount : real",
      "  Name : nvarchar[50]",     "  Sold : Tdatetime[24]", "  Cost : money",       "  Active : bit",
      "  Rate : real",             "  end1 : int",        "  Order_Date : string[1024]", "end record",
      "type Tdbo_PricesTable = table of Tdbo_Prices key Id,Price,Amount,Name"};
  std::string script =
      "menu main tools_explore_db\n"
      "select choosedatasourcedlg cbotypeofdata 5\n"
      "fill choosedatasourcedlg edtdatasource \"Driver=sqlcmd;Server=dbhost;Database=Sales;Uid=sa;Pwd=s3cret;\"\n"
      "click choosedatasourcedlg btnchoose\nclick odbc btnok\nselect tableviewdlg iconlist1 1\n"
      "click tableviewdlg idok\nclick choosedatasourcedlg idok\n";
  for (const std::string& line : declaration)
    script += "click datasourcestructuredlg btnviewcode\nchoose " + designer_scripts::quoted(line) + "\nanswer OK\n";
  script += "click datasourcestructuredlg idcancel\n" + std::string(kQuit);
  const std::string path = "/usr/bin:/bin:" + server_folder.substr(0, server_folder.size() - 1);
  const test::IdeRun run =
      ide.run(script, {}, {{"PATH", path.c_str()}, {"SQLTOOL_DIR", dir.path().c_str()}});
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("Successfully copied table declaration to clipboard."), static_cast<int>(declaration.size()))
      << run.box_text();
  EXPECT_EQ(run.count("Cannot determine"), 0) << run.box_text();
}

}  // namespace
