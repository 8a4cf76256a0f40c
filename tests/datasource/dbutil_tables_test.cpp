// Tables bound to data files through TABOPEN and TABCLOSE: direct binding of Xbase files, the
// temporary table files of text-like files, write-back, and the cases that would lose data.
#include <filesystem>
#include <functional>
#include <string>

#include "datafiles/file_binding.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "datasource/dbutil_fixture.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

using rt::Value;
using testing_support::TempFolder;

// The declarations have to match the record that order() builds, field for field and in the same
// order, down to the string length of 20.
const char* const ORDER_TEXT = "id : integer\nname : string[20]\nqty : integer\n";

// With the defaults, order(0) is a blank order that serves as the record prototype when a table is
// created.
Value order(int32_t id, std::string_view name = "", int32_t qty = 0) {
  return Value::record({Value::integer(id), Value::string(name, 20), Value::integer(qty)});
}

// The key 0x01000000 holds field number 1, the id, in its top byte, and the zero bytes add no
// further key field. With file false the table lives in memory and TABOPEN refuses it with 684.
Value orders_table(bool file) {
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, order(0), rt::TABLE_RECORD, file, {0x01000000, 0, 0, 0, 0},
                  Value::string(ORDER_TEXT));
  return table;
}

bool exists(const std::string& name) { return std::filesystem::exists(name); }

class TabOpenClose : public testing_dbutil::DbutilTest {
 protected:
  // A data file of the kind holding orders 1 and 2, written by the engine; its name.
  std::string data_file(const std::string& name, int32_t kind = rt::FILE_DELIMITED) {
    // A table in memory is enough here: SAVEFILE writes its rows out without binding it, so the
    // data file is free for a later TABOPEN.
    Value rows = orders_table(false);
    rt::TABLEINSERT(order(1, "tea", 3), rows);
    rt::TABLEINSERT(order(2, "milk", 1), rows);
    const std::string file = dir / name;
    EXPECT_TRUE(SYSTEM::SAVEFILE(file, kind, rows));
    return file;
  }

  // The ids of a data file's rows, read back in memory.
  std::string ids_in(const std::string& file, int32_t kind = rt::FILE_DELIMITED) {
    // Loading into a table of its own leaves the table under test alone, so a test may call this
    // while its table is still bound.
    Value rows = orders_table(false);
    EXPECT_TRUE(SYSTEM::LOADFILE(file, kind, rows));
    std::string out;
    // Key order makes the result independent of the order of insertion. A blank follows each id,
    // so orders 7, 1 and 2 give "1 2 7 ".
    rt::for_each_in_key_order(rows, [&out](const Value& r) {
      out += std::to_string(r.component(1)->as_int()) + " ";
      return true;
    });
    return out;
  }

  // An unbound table gives the empty string, which the tests use to tell that an open was refused
  // or a close went through.
  std::string bound_to(const Value& table) {
    Value name;
    rt::TABLEFILENAME(table, name);
    return name.as_str().str();
  }

  TempFolder dir;
};

TEST_F(TabOpenClose, TemporaryTableNamesFollowTheDataFilesKind) {
  struct Case {
    const char* file;
    const char* temp;
  };
  // For a text-like file the first letter of the extension becomes a tilde and the base name keeps
  // its case, so ORDERS.CSV gives ORDERS.~sv. An empty result means the kind has no temporary
  // table.
  const Case cases[] = {
      {"/w/ORDERS.CSV", "/w/ORDERS.~sv"},  // the temporary extension is always lower case
      {"/w/a.xml", "/w/a.~ml"},
      {"C:\\w\\a.Txt", "C:\\w\\a.~xt"},
      {"/w/a.dbf", ""},
      {"/w/a.tab", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DBUTIL::temp_table_name(c.file), c.temp) << c.file;
}

TEST_F(TabOpenClose, ACsvIsWorkedOnThroughItsTemporaryTableAndLeftAloneWithoutWriteBack) {
  const std::string csv = data_file("ORDERS.CSV");
  const std::string original = TempFolder::read(csv);
  // Index files of another table of the same base name (an Xbase orders file) beside it.
  dir.write("ORDERS.i1", "index one");
  dir.write("ORDERS.i2", "index two");

  Value table = orders_table(true);
  DBUTIL::TABOPEN(csv, table);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(bound_to(table), dir / "ORDERS.~sv");
  // The index file's name is the whole temporary name with .i1 appended, so it cannot meet the
  // ORDERS.i1 written above.
  EXPECT_TRUE(exists(dir / "ORDERS.~sv.i1"));
  EXPECT_EQ(rt::list_count(table), 2);
  rt::TABLEINSERT(order(3, "bread", 2), table);
  EXPECT_EQ(TempFolder::read(csv), original);  // changes go to the temporary table only

  // Without write-back the close drops order 3 together with the temporary table and its index.
  // The two foreign index files have to outlive that clean-up with their text unchanged.
  DBUTIL::TABCLOSE(csv, false, table);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(TempFolder::read(csv), original);
  EXPECT_EQ(bound_to(table), "");
  EXPECT_FALSE(exists(dir / "ORDERS.~sv"));
  EXPECT_FALSE(exists(dir / "ORDERS.~sv.i1"));
  EXPECT_EQ(TempFolder::read(dir / "ORDERS.i1"), "index one");
  EXPECT_EQ(TempFolder::read(dir / "ORDERS.i2"), "index two");
}

TEST_F(TabOpenClose, WriteBackRewritesTheDataFileInItsOwnLayout) {
  // Each file is read back as the kind it was written in, so a write-back in the other layout
  // would fail the load inside ids_in.
  for (int32_t kind : {rt::FILE_DELIMITED, rt::FILE_XML}) {
    const std::string file = data_file(kind == rt::FILE_XML ? "orders.xml" : "orders.csv", kind);
    Value table = orders_table(true);
    DBUTIL::TABOPEN(file, table);
    rt::TABLEINSERT(order(7, "jam", 1), table);
    DBUTIL::TABCLOSE(file, table);  // the short form writes back
    EXPECT_TRUE(errors().empty()) << file;
    EXPECT_EQ(ids_in(file, kind), "1 2 7 ") << file;
    EXPECT_FALSE(exists(DBUTIL::temp_table_name(file)));
  }
}

TEST_F(TabOpenClose, AMissingDataFileGivesAnEmptyTableAndIsWrittenAtClose) {
  const std::string csv = dir / "new.csv";
  Value table = orders_table(true);
  DBUTIL::TABOPEN(csv, table);
  // A missing file is no error at open. The table starts empty, and the data file comes into being
  // when the close writes back.
  EXPECT_EQ(rt::list_count(table), 0);
  rt::TABLEINSERT(order(4, "salt", 1), table);
  DBUTIL::TABCLOSE(csv, true, table);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(ids_in(csv), "4 ");
}

TEST_F(TabOpenClose, ASecondOpenOfTheSameFileIsRefusedAndKeepsTheFirstTablesChanges) {
  const std::string csv = data_file("orders.csv");
  Value first = orders_table(true);
  DBUTIL::TABOPEN(csv, first);
  rt::TABLEINSERT(order(3, "bread", 2), first);

  Value second = orders_table(true);
  // Both tables would work through the same orders.~sv, so a second open that went ahead would put
  // the first table's unsaved order 3 at risk.
  DBUTIL::TABOPEN(csv, second);
  EXPECT_EQ(errors(), std::vector<int32_t>{684});
  EXPECT_EQ(bound_to(second), "");
  DBUTIL::TABOPEN(csv, first);  // the same table again
  // errors() forgets what it returns, so this 684 comes from the repeated open alone and not from
  // the one before it.
  EXPECT_EQ(errors(), std::vector<int32_t>{684});
  // Two orders from the file and the one inserted make 3. Had the refused open loaded the file
  // again, the count would be back at 2.
  EXPECT_EQ(rt::list_count(first), 3);

  DBUTIL::TABCLOSE(csv, true, first);
  EXPECT_EQ(ids_in(csv), "1 2 3 ");
  DBUTIL::TABOPEN(csv, second);  // free again once closed
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(rt::list_count(second), 3);
  DBUTIL::TABCLOSE(csv, false, second);
}

TEST_F(TabOpenClose, ACloseNamingAnotherDataFileIsRefusedAndChangesNothing) {
  const std::string csv = data_file("orders.csv");
  Value table = orders_table(true);
  DBUTIL::TABOPEN(csv, table);
  rt::TABLEINSERT(order(3, "bread", 2), table);

  // The name given must be that of the data file the table was opened on. Going ahead would write
  // the three rows to other.csv and leave orders.csv without the new order.
  DBUTIL::TABCLOSE(dir / "other.csv", true, table);
  EXPECT_EQ(errors(), std::vector<int32_t>{684});
  EXPECT_FALSE(exists(dir / "other.csv"));
  EXPECT_EQ(bound_to(table), dir / "orders.~sv");
  EXPECT_EQ(rt::list_count(table), 3);

  // A table bound directly to a table file is not deleted by a close naming a text file.
  Value direct = orders_table(true);
  // A .bin file is a table file itself, so the table is bound to it without a temporary one, and
  // deleting the bound file at close would delete the data.
  DBUTIL::TABOPEN(dir / "orders.bin", direct);
  rt::TABLEINSERT(order(9, "rice", 1), direct);
  DBUTIL::TABCLOSE(dir / "orders.txt", true, direct);
  EXPECT_EQ(errors(), std::vector<int32_t>{684});
  EXPECT_TRUE(exists(dir / "orders.bin"));
  EXPECT_FALSE(exists(dir / "orders.txt"));
  // Both tables can still be closed under their right names, so the refused closes left their
  // bindings in working order.
  DBUTIL::TABCLOSE(csv, false, table);
  DBUTIL::TABCLOSE(dir / "orders.bin", false, direct);
  EXPECT_TRUE(errors().empty());
}

TEST_F(TabOpenClose, AnXbaseFileIsBoundDirectlyAndKeepsItsChangesWithoutWriteBack) {
  // Builds an array with bounds 1 to n, filled with blanks, and lays the text over its start: "ab"
  // with n 3 gives "ab" and one blank. The elements are counted from 0 here, and the text must not
  // be longer than n, since the loop has no check for it.
  auto chars = [](std::string_view text, int32_t n) {
    Value a = Value::array(1, n, Value::enumeration(' ', 256));
    for (std::size_t i = 0; i < text.size(); ++i) a.as_array().elements[i].as_enum() = static_cast<unsigned char>(text[i]);
    return a;
  };
  auto record = [&chars](std::string_view code) { return Value::record({Value::enumeration(' ', 256), chars(code, 3)}); };
  auto make = [&record] {
    Value table;
    // The flag is field 1, so the key 0x02000000 names field 2, the code. With the flag as key,
    // the two records inserted below would share a blank key.
    rt::TABLECREATE(table, rt::UNBOUNDED, record(""), rt::TABLE_RECORD, true, {0x02000000, 0, 0, 0, 0},
                    Value::string("flag : Tchar\ncode : Tchars[1:3]\n"));
    return table;
  };
  const std::string dbf = dir / "parts.dbf";
  Value table = make();
  // parts.dbf does not exist yet, so the open also has to create it from the table's fields.
  DBUTIL::TABOPEN(dbf, table);
  EXPECT_EQ(bound_to(table), dbf);
  rt::TABLEINSERT(record("abc"), table);
  rt::TABLEINSERT(record("xyz"), table);
  // Closing with the name in other letters is another file here: refused, the table stays bound.
  DBUTIL::TABCLOSE(dir / "PARTS.DBF", false, table);
  EXPECT_EQ(errors(), std::vector<int32_t>{684});
  // Write-back is off, yet both records stay, because the insertions went straight into the Xbase
  // file and there is no temporary copy to drop.
  DBUTIL::TABCLOSE(dbf, false, table);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(bound_to(table), "");

  Value again = make();
  // A new table attached through the runtime, without TABOPEN, shows that the two records are in
  // the file and not just in the first table.
  rt::TABLEATTACHFILE(Value::string(dbf), again);
  EXPECT_EQ(rt::list_count(again), 2);
  EXPECT_FALSE(exists(dir / "parts.~sv"));
}

TEST_F(TabOpenClose, PreconditionsLeave684AndDoNothing) {
  const std::string csv = data_file("orders.csv");
  Value in_memory = orders_table(false);
  Value bindable = orders_table(true);
  Value text = Value::string("x");
  // The calls are wrapped as functions so that the loop can read the errors after each one. Each
  // must leave exactly one 684, and none can hide behind another's.
  const std::function<void()> calls[] = {
      [&] { DBUTIL::TABOPEN(dir / "orders.tab", bindable); },  // not one of the six kinds
      [&] { DBUTIL::TABOPEN("orders.csv", bindable); },        // not a complete name
      [&] { DBUTIL::TABOPEN(dir / "ord*.csv", bindable); },    // a wildcard
      [&] { DBUTIL::TABOPEN(csv, in_memory); },                // not file-bindable
      [&] { DBUTIL::TABCLOSE(csv, text); },                    // not a table
  };
  for (const auto& call : calls) {
    call();
    EXPECT_EQ(errors(), std::vector<int32_t>{684});
  }
  // The same table went through three refused opens, so a binding left by one of them would show
  // here.
  EXPECT_EQ(bound_to(bindable), "");
  EXPECT_FALSE(exists(dir / "orders.~sv"));
}

TEST_F(TabOpenClose, ADataFileThatCannotBeReadIsNeverOverwrittenByAClose) {
  // An XML data file that is not well formed.
  const std::string xml = dir.write("broken.xml", "<orders><order><id>1</id></ord");
  Value table = orders_table(true);
  DBUTIL::TABOPEN(xml, table);
  // The test asks for some error without fixing its number, since the failure comes from reading
  // the XML and not from a precondition of TABOPEN.
  EXPECT_FALSE(errors().empty());
  EXPECT_EQ(bound_to(table), "");
  EXPECT_FALSE(exists(dir / "broken.~ml"));
  // The failed open left the table unbound, so this close has nothing to write even with
  // write-back asked for. Writing the empty table would replace the broken but perhaps repairable
  // text.
  DBUTIL::TABCLOSE(xml, true, table);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(TempFolder::read(xml), "<orders><order><id>1</id></ord");
}

TEST_F(TabOpenClose, AFailedWriteBackKeepsTheTemporaryTableAndItsChanges) {
  const std::string csv = data_file("orders.csv");
  Value table = orders_table(true);
  DBUTIL::TABOPEN(csv, table);
  rt::TABLEINSERT(order(3, "bread", 2), table);
  {
    // The disk fills up while the data file is written.
    test::FileSizeLimit full(8);
    DBUTIL::TABCLOSE(csv, true, table);
  }
  EXPECT_FALSE(errors().empty());
  EXPECT_EQ(bound_to(table), dir / "orders.~sv");
  EXPECT_EQ(rt::list_count(table), 3);
  // The data file still holds its two old orders and the temporary table holds the third, so
  // neither side has lost anything and the close could be tried again.
  EXPECT_EQ(ids_in(csv), "1 2 ");
}

}  // namespace
