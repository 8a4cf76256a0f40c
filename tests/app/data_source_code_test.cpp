// What the Add Data Source wizard generates, in the built ide program as a person runs it: for
// an Xbase file of 3 fields and one of 30, a tab-separated file and an XML file, the Data View
// and the Record View hold every field inside their client area without overlapping, carry the
// data source, and test in the window tester; the database class declares the record, names
// every field and has the routines that open, close, browse and edit the data file, which the
// Code window's Go to Function lists and the compiler's stand-in accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_source_code.h"
#include "editor/outline.h"
#include "library/system_constants.h"
#include "os/process.h"

namespace {

using namespace data_source_code;
using designer_scripts::kQuit;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The routines every generated class has besides the two window routines.
const char* const kRoutines[] = {"DATAFILENAME", "OPEN",   "CLOSE",    "BROWSE",       "FINDRECORD",
                                 "UPDATERECORD", "ADDRECORD", "DELETERECORD", "RECORDTOVIEW", "VIEWTORECORD"};

class DataSourceCode : public ::testing::TestWithParam<DataFile> {};

TEST_P(DataSourceCode, TheWizardsDialogsAndClassAreUsable) {
  const DataFile& f = GetParam();
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  const std::string main = make_program(dir, ide);
  const std::string data = dir.file("prog/" + f.name);
  const std::string rc = dir.file("prog/" + f.class_name + ".rc");
  const std::string cls = dir.file("prog/" + f.class_name + ".cls");
  const std::string view = f.class_name + "Dlg", record_view = f.class_name + "RecDlg";

  test::IdeRun run = ide.run(add_data_source(data) + kQuit, {main});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  // Only the Dialog window's save questions and File - Exit's.
  EXPECT_EQ(run.boxes.size(), 3u) << run.box_text();
  EXPECT_EQ(run.count("has been edited."), 2) << run.box_text();
  ASSERT_TRUE(std::filesystem::exists(rc) && std::filesystem::exists(cls)) << run.err << run.box_text();

  // Both dialogs: every field labelled and editable, all inside, nothing overlapping.
  const std::vector<std::string> fields = names_of(f.declares);
  expect_laid_out(read_dialog(rc, view), fields, view, true);
  expect_laid_out(read_dialog(rc, record_view), fields, record_view);
  const std::string rc_text = test::read_file(rc);
  EXPECT_TRUE(contains(rc_text, f.class_name + " DBFILE DISCARDABLE \"" + f.name + "\"")) << rc_text;

  // The class: the record type with every declaration, the field list, the routines.
  const std::string text = test::read_file(cls);
  EXPECT_TRUE(contains(text, "Quendrel class " + f.class_name + "\r\n")) << text;
  EXPECT_TRUE(contains(text, "type T" + f.class_name + " = record\r\n")) << text;
  const bool xbase = f.name.substr(f.name.size() - 4) == ".dbf";
  // The Browse list's headings: every field's name, one line of the class each.
  std::string field_list = xbase ? "  names = names + \"\\tdelete_flag\"\r\n" : "";
  for (const std::string& d : f.declares) {
    EXPECT_TRUE(contains(text, "\r\n  " + d + (contains(d, " : ") ? "\r\n" : " : "))) << d << "\n" << text;
    field_list += "  names = names + \"\\t" + d.substr(0, d.find(' ')) + "\"\r\n";
  }
  EXPECT_TRUE(contains(text, "  var names : string\r\n" + field_list + "  return STRSUB(names, 2, SYSTEM.MAXINT)\r\n"))
      << text;
  EXPECT_TRUE(contains(text, "type T" + f.class_name + "Key = record\r\n  " + fields[0] + " : ")) << text;
  const bool tab = f.name.substr(f.name.size() - 4) == ".tab";
  EXPECT_EQ(contains(text, "DBUTIL.TABOPEN(DATAFILENAME(), rows)"), !tab) << text;
  EXPECT_EQ(contains(text, "DBUTIL.TABCLOSE(DATAFILENAME(), save and changed, rows)"), !tab) << text;
  EXPECT_EQ(contains(text, "LOADFILE_TABLE(DATAFILENAME(), SYSTEM.FILE_QUERYOUTPUT, FILEOPTIONS(HEADING_LINES), rows)"),
            tab)
      << text;
  for (const char* call : {"TABLEFINDKEYTEXT(operation, rows, 1, false, current, found)",
                           "TABLEPUT_FLAG(record, 1, key, rows, found)", "TABLEADD(record, rows)",
                           "TABLEDELETE_FLAG(1, key, rows, found)", "DBUTIL.TABLEVIEWDIALOG("})
    EXPECT_TRUE(contains(text, call)) << call;
  // Each field is shown from the record and read back in the Record View; the Data View shows
  // the chosen fields; every edit field the class names is one of its dialog.
  for (const std::string& field : fields) {
    EXPECT_TRUE(contains(text, "SETTEXT(CONTROLREF(RECORD_VIEW, \"edt" + field + "\"), SYSTEM.STR(record." + field))
        << field;
    EXPECT_TRUE(contains(text, "FROMTEXT(GETTEXT(CONTROLREF(RECORD_VIEW, \"edt" + field + "\")), record." + field))
        << field;
    EXPECT_TRUE(contains(text, "SETCAPTION(CONTROLREF(DATA_VIEW, \"val" + field + "\"), SYSTEM.STRCHG(SYSTEM.STR(current." +
                                   field))
        << field;
  }
  EXPECT_FALSE(contains(text, "\"edtdelete_flag\"")) << "the deletion flag has no edit field";
  // The header of each window routine lines its parameters up after the parenthesis.
  for (const std::string& routine : {view, record_view}) {
    const std::string indent(std::string("public callback function ").size() + routine.size() + 1, ' ');
    EXPECT_TRUE(contains(text, "public callback function " + routine + "(in ignored : integer,\r\n" + indent +
                                   "    event : integer,\r\n" + indent + "    id : integer,\r\n" + indent +
                                   "in value : integer) : integer\r\n"))
        << text;
  }

  // The outline lists every routine as closed, and so does Go to Function in the Code window.
  const std::string outline = rt::GETFUNCTIONLIST(text, SYSTEM::FUNCLIST_INDENT);
  std::vector<std::string> routines(std::begin(kRoutines), std::end(kRoutines));
  routines.push_back(view);
  routines.push_back(record_view);
  for (const std::string& r : routines) EXPECT_TRUE(contains(outline, "   " + r + "\n")) << r << "\n" << outline;
  run = ide.run("menu main view_function_list\nprint gotofuncdlg\nclick gotofuncdlg pushbutton2\n" + std::string(kQuit),
                {cls});
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  for (const std::string& r : routines) EXPECT_TRUE(contains(run.out, r + "()")) << r << "\n" << run.out;

  // Both dialogs run in the window tester.
  run = ide.run(designer_scripts::test_dialog(rc, view) + "key testdlg 27\n" +
                    designer_scripts::test_dialog(rc, record_view) + "key testdlg 27\n" + kQuit,
                {main});
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(run.count("msgbox "), 1) << "only File - Exit's question\n" << run.box_text();

  // The compiler's stand-in accepts the class.
  os::Child compiler;
  ASSERT_EQ(compiler.start(dir.file("tools/clsbuild.exe"), {"clsbuild", cls}), 0);
  ASSERT_EQ(compiler.wait(60000), os::Child::Wait::Ended);
  EXPECT_EQ(compiler.exit_code(), 0);
  EXPECT_EQ(test::read_file(dir.file("tools/clsmsgs.err")), f.class_name + ".cls: 0 errors.\n");
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfDataFile, DataSourceCode, ::testing::ValuesIn(data_files()),
                         [](const ::testing::TestParamInfo<DataFile>& p) { return p.param.class_name; });

}  // namespace
