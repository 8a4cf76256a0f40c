// The data source wizard's unit: its constants and pictures, its start-up and clean-up, its error
// handler, and the code it generates from templates.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "datasource/dbedit.h"
#include "datasource/dbedit_detail.h"
#include "dbutil_fixture.h"
#include "kesh/headless/headless.h"
#include "library/system.h"
#include "shell/idecore.h"

namespace {

class DbeditTest : public testing_dbutil::DbutilTest {
 protected:
  DbeditTest() {
    DBEDIT::DBEDIT_UNITINIT();
    rt::set_halt_hook([this] { ++halts; });
    IDECORE::set_ide_ini_file(ini.path() + "/ide.ini");
    std::ofstream(ini.path() + "/ide.ini", std::ios::binary) << TEMPLATES;
  }
  ~DbeditTest() override {
    IDECORE::set_ide_ini_file(std::nullopt);
    rt::set_halt_hook(nullptr);
    DBEDIT::DBEDIT_UNITFINAL();
  }
  const std::vector<std::string>& boxes() { return kesh::headless()->questions; }
  // The value of "name=" in a generated text (its line without CR LF).
  static std::string value(const std::string& text, const std::string& name) {
    const auto at = text.find("\n" + name + "=");
    if (at == std::string::npos) return "<none>";
    const auto start = at + name.size() + 2;
    return text.substr(start, text.find('\r', start) - start);
  }

  // Every property the routines set, one per line, in templates the tests can read.
  static constexpr const char* TEMPLATES =
      "[Template.DataViewDialog.cls]\n"
      "1=begin\n2=Caption=$Caption$\n3=ClassName=$ClassName$\n4=DlgName=$DlgName$\n5=Offset=$Offset$\n"
      "6=BrowseButtons=$BrowseButtons$\n7=#FOR %i%=1 TO 32\n8=Label%i%=$Label%i%$\n9=Edit%i%=$Edit%i%$\n10=#NEXT\n"
      "11=DbFile=$DbFile$\n12=PrimaryKey=$PrimaryKey$\n13=#FOR %i%=1 TO 4\n14=Keys%i%=$Keys%i%$\n15=#NEXT\n16=end\n"
      "\n"
      "[Template.DatabaseDialog.cls]\n"
      "1=begin\n2=Name=$Name$\n3=DlgName=$DlgName$\n4=Product=$Product_Name$\n5=DlgFields1=$DlgFields1$\n"
      "6=DlgRecName=$DlgRecName$\n7=DbFile=$DbFile$\n8=PrimaryKey=$PrimaryKey$\n9=Keys1=$Keys1$\n"
      "10=DbFields1=$DbFields1$\n11=DbTypes2=$DbTypes2$\n12=DbDeclares1=$DbDeclares1$\n"
      "13=#FOR %i%=1 TO 3\n14=KeyDeclares%i%=$KeyDeclares%i%$\n15=#NEXT\n16=end\n"
      "\n"
      "[Template.TableDeclaration.cls]\n"
      "1=type T$Name$ = table\n2=#FOR %i%=1 TO 8\n3=#IF \"$DbDeclares%i%$\" <> \"\"\n4=  $DbDeclares%i%$\n5=#END\n"
      "6=#NEXT\n7=end table\n8=// key $PrimaryKey$ fields $DbFields1$,$DbFields2$ types $DbTypes1$,$DbTypes2$\n";

  test::TempDir ini;
  int halts = 0;
};

TEST_F(DbeditTest, ConstantsAndPictures) {
  EXPECT_EQ(DBEDIT::DATA_FILE_FILTER,
            "Dbase files (*.dbf)|*.dbf|Dbase files (*.xbf)|*.xbf|XML files (*.xml)|*.xml|"
            "Tab-separated files (*.tab)|*.tab|");
  const std::string& field = DBEDIT::FIELD_ICON();
  const std::string& key = DBEDIT::KEY_ICON();
  ASSERT_EQ(field.size(), 224u);
  ASSERT_EQ(key.size(), 224u);
  EXPECT_EQ(field.substr(0, 104), key.substr(0, 104));
  EXPECT_NE(field.substr(104), key.substr(104));
  auto u32 = [&](std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(key[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(key[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(key[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(key[at + 3])) << 24;
  };
  EXPECT_EQ(u32(0), 40u);
  EXPECT_EQ(u32(4), 16u);
  EXPECT_EQ(u32(8), 15u);
  EXPECT_EQ(u32(12), 1u | 4u << 16);  // planes 1, 4 bits per pixel
  EXPECT_EQ(u32(16), 0u);
  EXPECT_EQ(u32(20), 120u);
  EXPECT_EQ(u32(24), 3790u);
  EXPECT_EQ(u32(28), 3800u);
  EXPECT_EQ(u32(32), 0u);
  EXPECT_EQ(u32(36), 0u);
  EXPECT_EQ(u32(40 + 4 * 1), 0x00800000u);   // entry 1 stored 00 00 80 00
  EXPECT_EQ(u32(40 + 4 * 11), 0x00FFFF00u);  // yellow: blue 0, green FF, red FF, 0
  EXPECT_EQ(field.substr(104), std::string(120, '\xff'));
  const char* rows[15] = {"ffffffffffffffff", "ff000fffffffffff", "f0bbb0ffffffffff", "0b33330fffffffff",
                          "0b3033000000000f", "0b0f030bbbbbbbb0", "0b0f030333333330", "0b3033000000000f",
                          "0b33330fff0330ff", "f03330fff803308f", "ff000ffff033330f", "fffffffff030030f",
                          "fffffffff00ff00f", "ffffffffffffffff", "ffffffffffffffff"};
  for (int r = 0; r < 15; ++r) {
    std::string hex;
    for (int b = 0; b < 8; ++b) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(key[104 + (14 - r) * 8 + b]));
      hex += two;
    }
    EXPECT_EQ(hex, rows[r]) << "row " << r + 1;
  }
}

TEST_F(DbeditTest, StartsOnceAndBindsAgainAfterACleanUp) {
  EXPECT_EQ(DBEDIT::bound_references(), 64);
  const rt::Value first = DBEDIT::control("choosedatasourcedlg", "idok");
  DBEDIT::DBEDIT_UNITINIT();
  EXPECT_EQ(DBEDIT::bound_references(), 64);
  EXPECT_FALSE(DBEDIT::control("datasourcestructuredlg", "btnviewcode").is_none());
  EXPECT_FALSE(DBEDIT::window("createdatasourcedlg").is_none());
  EXPECT_TRUE(DBEDIT::control("choosedatasourcedlg", "lstdbfields").is_none());
  DBEDIT::DBEDIT_UNITFINAL();
  EXPECT_EQ(DBEDIT::bound_references(), 0);
  DBEDIT::DBEDIT_UNITFINAL();
  DBEDIT::DBEDIT_UNITINIT();
  EXPECT_EQ(DBEDIT::bound_references(), 64);
  EXPECT_EQ(DBEDIT::control("choosedatasourcedlg", "idok"), first);
  EXPECT_TRUE(errors().empty());
}

TEST_F(DbeditTest, TheHandlerShowsRecordAndTableTypeErrorsAndGoesOn) {
  struct Case {
    int32_t number;
    const char* answer;
    const char* buttons;
    int halts;
  };
  const Case cases[] = {
      {757, "OK", "[OK]", 0}, {762, "OK", "[OK]", 0}, {981, "Continue", "[Continue|Halt]", 0},
      {981, "Halt", "[Continue|Halt]", 1}, {615, "OK", "[OK]", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    kesh::headless()->questions.clear();
    halts = 0;
    driver.queue(kesh::act::answer(c.answer));
    {
      rt::Call call("DBEDIT", "TEST", 0, DBEDIT::DBEDIT_ERRORHANDLER);
      rt::raise(c.number);
      rt::check();
    }
    ASSERT_EQ(boxes().size(), 1u);
    const std::string& box = boxes()[0];
    EXPECT_NE(box.find("\"Error " + std::to_string(c.number) + "\""), std::string::npos) << box;
    EXPECT_NE(box.find(c.buttons), std::string::npos) << box;
    const bool index_line = box.find("\\nCannot determine the index structure of the data source\"") != std::string::npos;
    EXPECT_EQ(index_line, c.number == 757 || c.number == 762) << box;
    EXPECT_EQ(halts, c.halts);
    if (c.halts == 0) {
      EXPECT_EQ(rt::pending(), 0);
      EXPECT_EQ(rt::last_handled(), c.number);
      EXPECT_FALSE(SYSTEM::errorhandler_running());
    }
    SYSTEM::reset_errorhandler();
    rt::clear();
  }
}

TEST_F(DbeditTest, DialogTemplateProperties) {
  std::string result, error;
  DBEDIT::CREATERCTEMPLATE("Customers", "Cust", "custdv", "CustNo (field 1 of primary key)\nName\nCity", "C:\\data\\cust.dbf",
                           "CustNo\r\nBranch\n", 57, 1, result, error);
  EXPECT_EQ(error, "");
  struct Expect {
    const char* name;
    const char* value;
  };
  const Expect expected[] = {
      {"Caption", "Customers"}, {"ClassName", "Cust"}, {"DlgName", "custdv"}, {"Offset", "57"},
      {"BrowseButtons", "1"}, {"Label1", "CustNo"}, {"Edit1", "CustNo"}, {"Label2", "Name"},
      {"Label3", ""},  // a last line without a line feed is not counted
      {"DbFile", "C:\\\\data\\\\cust.dbf"}, {"PrimaryKey", "CustNo,Branch"}, {"Keys1", "CustNo"},
      {"Keys2", "Branch"}, {"Keys3", ""},
  };
  for (const Expect& e : expected) EXPECT_EQ(value(result, e.name), e.value) << e.name;
  EXPECT_NE(result.find("\r\n"), std::string::npos);
  EXPECT_EQ(result.find("\n", result.find("\r\n") + 2) - 1, result.find("\r", result.find("\r\n") + 2));

  // 40 fields against a template of 32 labels: 32 filled, the rest dropped; no keys.
  std::string forty;
  for (int i = 1; i <= 40; ++i) forty += "F" + std::to_string(i) + "\n";
  DBEDIT::CREATERCTEMPLATE("C", "K", "d", forty, "x.dbf", "", 16 * 40 + 9, 0, result, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(value(result, "Label32"), "F32");
  EXPECT_EQ(value(result, "Label33"), "<none>");
  EXPECT_EQ(result.find("F33"), std::string::npos);
  EXPECT_EQ(value(result, "PrimaryKey"), "");
  EXPECT_EQ(value(result, "Keys1"), "");

  // The class template takes whole field lines and the product's name.
  DBEDIT::CREATECLASSTEMPLATE("Template.DatabaseDialog.cls", "Cust", "", "CustNo (field 1 of primary key)\n", "",
                              "a\"b", "CustNo\n", "CustNo\n", "integer\nstring\n", "CustNo : integer\n", result, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(value(result, "DlgFields1"), "CustNo (field 1 of primary key)");
  EXPECT_EQ(value(result, "Product"), "Quendrel");
  EXPECT_EQ(value(result, "DbTypes2"), "string");
  EXPECT_EQ(value(result, "DbDeclares1"), "CustNo : integer");
  EXPECT_EQ(value(result, "PrimaryKey"), "CustNo");

  // Each key field's declaration, found by its name in any case; a key nothing declares has none.
  DBEDIT::CREATECLASSTEMPLATE("Template.DatabaseDialog.cls", "Cust", "", "", "", "c.xml", "CustNo\nBranch\nGone\n",
                              "", "", "Name : string[20]\nbranch : string[4]\ncustno : integer\n", result, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(value(result, "KeyDeclares1"), "custno : integer");
  EXPECT_EQ(value(result, "KeyDeclares2"), "branch : string[4]");
  EXPECT_EQ(value(result, "KeyDeclares3"), "");
}

// The environment's own dialog template places at most 48 fields (what a record holds), 16 to a
// column, and sizes the window by the Offset for the fields it places: more fields never push it
// off the screen. A Record View gets an edit field for each field, a Data View a read-only one (a
// sunken label). Labels are as wide as the longest column name needs; when that would make the
// columns wider than a screen, a column takes 24 fields.
TEST_F(DbeditTest, TheDialogTemplateSizesTheWindowByTheFieldsItPlaces) {
  IDECORE::set_ide_ini_file(IDE_FIXTURES "/../../resources/ide.ini");
  struct Case {
    int fields;
    int32_t browse;
    const char* column;  // each field's column's own name ("" for the field's name), then its number
    const char* position;  // of the window
    const char* label;     // the first label's position
    std::size_t placed;
  } cases[] = {
      {1, 0, "", "20 20 204 46", "7 9 52 8", 1},
      {3, 1, "", "20 20 204 172", "7 9 52 8", 3},
      {16, 0, "", "20 20 204 265", "7 9 52 8", 16},
      {17, 0, "", "20 20 340 265", "7 9 52 8", 17},
      {30, 1, "", "20 20 340 265", "7 9 52 8", 30},
      {48, 0, "", "20 20 476 265", "7 9 52 8", 48},
      {64, 0, "", "20 20 476 265", "7 9 52 8", 48},
      {100, 0, "", "20 20 476 265", "7 9 52 8", 48},
      // "Customer delivery address line 3:" takes 109 units, and a label 2 more.
      {3, 0, "Customer delivery address line ", "20 20 263 57", "7 9 111 8", 3},
      // Three columns of labels of 115 would not fit a screen of 640: two of 24 fields.
      {48, 0, "Customer delivery address line ", "20 20 466 393", "7 9 115 8", 48},
  };
  for (const Case& c : cases) {
    std::string fields, declarations;
    for (int i = 1; i <= c.fields; ++i) {
      fields += "F" + std::to_string(i) + "\n";
      declarations += "F" + std::to_string(i) + " : string[20]";
      if (*c.column) declarations += "  // " + std::string(c.column) + std::to_string(i);
      declarations += "\n";
    }
    std::string result, error;
    DBEDIT::CREATERCTEMPLATE("C", "K", "KDlg", fields, "k.xml", "F1\n", 16 * c.fields + 9, c.browse, result, error,
                             declarations);
    EXPECT_EQ(error, "");
    EXPECT_EQ(value(result, "    POSITION"), c.position) << c.fields << c.column;
    EXPECT_EQ(value(result.substr(result.find("NAME=label1\r\n")), "        POSITION"), c.label) << c.fields;
    std::size_t edits = 0, shown = 0;
    for (std::size_t at = 0; (at = result.find("TYPEOF=Edit", at)) != std::string::npos; ++at) ++edits;
    for (std::size_t at = 0; (at = result.find("NAME=valF", at)) != std::string::npos; ++at) ++shown;
    EXPECT_EQ(c.browse == 1 ? shown : edits, c.placed) << c.fields;
    EXPECT_EQ(c.browse == 1 ? edits : shown, 0u) << c.fields;
    if (*c.column) {
      EXPECT_NE(result.find("CAPTION=\"" + std::string(c.column) + "1:\""), std::string::npos) << result;
    }
  }
}

TEST_F(DbeditTest, AMissingTemplateGivesTheEnginesMessageAndNoText) {
  std::ofstream(ini.path() + "/ide.ini", std::ios::binary) << "[Other]\n1=x\n";
  std::string result = "stale", error;
  DBEDIT::CREATERCTEMPLATE("C", "K", "d", "A\n", "x.dbf", "", 25, 1, result, error);
  EXPECT_EQ(result, "");
  EXPECT_EQ(error, "Cannot create Template.DataViewDialog.cls, it was not in \"" + ini.path() + "/ide.ini\".");
  std::string code = "stale";
  DBEDIT::COLUMNSTOCODE("orders.tab", {"Id\tinteger\t1"}, code);
  EXPECT_EQ(code, "");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Could not create the table declaration statement.\\n\\nCannot create "
                            "Template.TableDeclaration.cls"),
            std::string::npos)
      << boxes()[0];
}

TEST_F(DbeditTest, ColumnsBecomeDeclarationsAndCode) {
  const std::vector<std::string> columns = {"CustNo\tinteger\t1", "\"Order Date\"\tstring[24]\t2"};
  std::string text;
  DBEDIT::COLUMNSTOTYPEINFO("C:\\data\\ORDERS.DBF", columns, text);
  EXPECT_EQ(text, "delete_flag : Tchar\nCustNo : integer\nOrder_Date : string[24]\n");
  DBEDIT::COLUMNSTOTYPEINFO("orders.csv", columns, text);
  EXPECT_EQ(text, "CustNo : integer\nOrder_Date : string[24]\n");

  std::string code;
  DBEDIT::COLUMNSTOCODE("C:\\data\\ORDERS.DBF", columns, code);
  EXPECT_EQ(code,
            "type TORDERS = table\r\n  delete_flag : Tchar\r\n  CustNo : integer\r\n  Order_Date : string[24]\r\n"
            "end table\r\n// key CustNo,Order_Date fields CustNo,Order_Date types integer,string\r\n");
  DBEDIT::COLUMNSTOCODE("Driver=sqlcmd;Server=acct;Trusted_connection=1;Dataschema=dbo.Orders;", columns, code);
  EXPECT_EQ(code.substr(0, code.find('\r')), "type Tdbo_Orders = table");
  // The environment's own template declares the record and its table as the database class does.
  IDECORE::set_ide_ini_file(IDE_FIXTURES "/../../resources/ide.ini");
  DBEDIT::COLUMNSTOCODE("C:\\data\\ORDERS.DBF", columns, code);
  EXPECT_EQ(code,
            "type TORDERS = record\r\n  delete_flag : Tchar\r\n  CustNo : integer\r\n  Order_Date : string[24]\r\n"
            "end record\r\ntype TORDERSTable = table of TORDERS key CustNo,Order_Date\r\n");
  for (const std::string& box : boxes()) ADD_FAILURE() << box;
  kesh::headless()->questions.clear();

  // No column can be a key.
  DBEDIT::COLUMNSTOCODE("flags.tab", {"A\tboolean\t1", "B\tboolean\t2"}, code);
  EXPECT_EQ(code, "");
  // No column at all.
  DBEDIT::COLUMNSTOCODE("none.tab", {}, code);
  EXPECT_EQ(code, "");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[0].find("Could not create the table declaration statement.\\n\\nCannot determine the index "
                            "structure of the data source\\n"),
            std::string::npos)
      << boxes()[0];
  EXPECT_NE(boxes()[1].find("Cannot determine the table structure of the data source"), std::string::npos)
      << boxes()[1];
  EXPECT_TRUE(errors().empty());
}

// What a generated class loads and saves of a tab-separated file: the heading lines it has (a
// second one only when it is the query tool's dashes) and the lines after its rows (the row count,
// alone or after an empty line), whatever its line ends.
TEST_F(DbeditTest, TheLinesAroundTheRowsOfATabSeparatedFile) {
  struct Case {
    const char* text;
    int32_t heading, trailer, columns;
  } cases[] = {
      {"a\tb\n1\t2\n", 1, 0, 2},
      {"a\tb\n----\t---\n1\t2\n", 2, 0, 2},
      {"a\tb\n----\t---\n1\t2\n\n(1 row affected)\n", 2, 2, 2},
      {"a\tb\r\n----\t---\r\n1\t2\r\n\r\n(12 rows affected)\r\n", 2, 2, 2},
      {"a\tb\n1\t2\n(1 row affected)", 1, 1, 2},
      {"a\tb\n-1\t2\n", 1, 0, 2},                 // a negative number is a row
      {"a\tb\n\t\n1\t2\n", 1, 0, 2},            // so is a row of empty fields
      {"a\tb\tc\n1\t2\t(2 rows affected)\n", 1, 0, 3},  // a value, not the row count
      {"a\n", 1, 0, 1},
  };
  for (const Case& c : cases) {
    const std::string file = ini.path() + "/layout.tab";
    std::ofstream(file, std::ios::binary) << c.text;
    const DBEDIT::detail::TabLayout layout = DBEDIT::detail::tab_layout(file);
    EXPECT_EQ(layout.heading_lines, c.heading) << c.text;
    EXPECT_EQ(layout.trailer_lines, c.trailer) << c.text;
    EXPECT_EQ(layout.columns, c.columns) << c.text;
  }
}

TEST_F(DbeditTest, DataSourceKinds) {
  const std::string long_path = "/srv/" + std::string(130, 'd') + "/orders.dbf";
  struct Case {
    std::string data_source;
    const char* description;
  };
  const Case cases[] = {
      {"Orders.DBF", "DBF file or Xbase file"},
      {"c:\\x\\stock.xbf", "DBF file or Xbase file"},
      {"names.I3", "Index file"},
      {"x.i12", "Index file"},
      {"x.i6", ""},
      {"noextension", ""},
      {"data.xml", "XML data file"},
      {"a.tab", "Tab separated file or CSV file"},
      {"a.TSV", "Tab separated file or CSV file"},
      {"a.csv", "Tab separated file or CSV file"},
      {"query.sql", "SQL Server Table or View"},
      {"Driver=sqlcmd;Server=acct;Trusted_connection=1;Dataschema=dbo.Orders;", "SQL Server Table or View"},
      {long_path, "DBF file or Xbase file"},
      {"Driver=osql;Server=acct;Uid=sa;Pwd=;Dataschema=dbo.i2", "SQL Server Table or View"},
  };
  for (const Case& c : cases) {
    std::string description = "stale";
    DBEDIT::DATASOURCETODESCRIPTION(c.data_source, description);
    EXPECT_EQ(description, c.description) << c.data_source;
  }
}

}  // namespace
