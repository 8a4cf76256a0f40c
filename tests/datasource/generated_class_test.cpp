// What the database class that the Add Data Source wizard generates does to a data file, call for
// call as its routines make the calls (the template "Template.DatabaseDialog.cls" of ide.ini), on
// real files: a key already in the table is refused before anything is added, so nothing ends
// the program and the session's changes reach the file; a tab-separated file is loaded after the
// heading lines it has and saved with them as they were; a record added to an Xbase file is a
// live record.
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "datafiles/typetext_values.h"
#include "datasource/dbedit.h"
#include "datasource/dbutil_fixture.h"
#include "library/dbutil.h"
#include "library/system_convert.h"
#include "library/system_files.h"
#include "library/system_strings.h"
#include "runtime/strings.h"
#include "runtime/datafile.h"
#include "runtime/files.h"
#include "support/temp_folder.h"

namespace {

using rt::Value;
using testing_support::TempFolder;

// The record, key and table of a generated class from its record's declarations: the table keyed
// by the key record's fields (the first fields of the declarations, `key_fields` of them), one that
// DBUTIL.TABOPEN can bind to a file or, for a tab-separated file loaded whole, one in memory.
struct Declared {
  Value record = Value::record({}), table;
  int32_t key_fields = 1;
  bool first_is_flag = false;  // an Xbase record's deletion flag comes first and is no key field

  Declared(const std::string& declarations, int32_t keys, bool xbase, bool bindable = true)
      : key_fields(keys), first_is_flag(xbase) {
    rt::RECORDFROMTYPETEXT(Value::string("T : record\n" + declarations + "end record\n"), record);
    int32_t packed = 0;
    for (int32_t k = 0; k < keys; ++k) packed |= (k + 1 + (xbase ? 1 : 0)) << (24 - 8 * k);
    rt::TABLECREATE(table, rt::UNBOUNDED, record, rt::TABLE_RECORD, bindable, {packed, 0, 0, 0, 0},
                    Value::string(declarations));
  }
  Value key_of(const Value& r) const {
    std::vector<Value> fields;
    for (int32_t k = 1; k <= key_fields; ++k) fields.push_back(*r.component(k + (first_is_flag ? 1 : 0)));
    return Value::record(std::move(fields));
  }
};

// The generated class's routines on one data file: OPEN, CLOSE, KEYTAKEN, ADDRECORD and
// UPDATERECORD, each making the calls the template's routine makes, in its order.
class GeneratedClass {
 public:
  GeneratedClass(std::string file, std::string kind, Declared declared, int32_t heading_lines = 0,
                 int32_t trailing_lines = 0)
      : file_(std::move(file)),
        kind_(std::move(kind)),
        d_(std::move(declared)),
        heading_lines_(heading_lines),
        trailing_lines_(trailing_lines) {}

  Value& rows() { return d_.table; }
  Value blank() const { return d_.record; }
  Value record(std::vector<Value> fields) const {
    Value r = d_.record;
    for (std::size_t i = 0; i < fields.size(); ++i) *r.component(static_cast<int32_t>(i) + 1) = fields[i];
    return r;
  }

  void open() {
    if (kind_ == "tab") {
      Value text = Value::string();
      SYSTEM::LOADFILE(file_, rt::FILE_TEXT, text);
      heading_ = SYSTEM::STRLINES(text.as_str().str(), 1, heading_lines_);
      rt::LOADFILE_TABLE(file_, rt::FILE_QUERYOUTPUT, options(heading_lines_), d_.table);
      int32_t count = 0;
      rt::TABLEINDEXSIZE(d_.table, 1, count);
      whole_ = count >= rt::STRLINECOUNT(text.as_str().str()) - heading_lines_ - trailing_lines_;
    } else {
      DBUTIL::TABOPEN(file_, d_.table);
    }
    changed_ = false;
  }

  void close(bool save) {
    if (kind_ == "tab") {
      if (save && changed_ && !whole_) {
        refused_ = true;  // the class says so in a message box
      } else if (save && changed_) {
        const std::string heading_file = DBUTIL::FILETEMPNAME();
        SYSTEM::SAVEFILE(heading_file, rt::FILE_TEXT, Value::string(heading_));
        const std::string rows_file = DBUTIL::FILETEMPNAME();
        rt::SAVEFILE_TABLE(rows_file, rt::FILE_QUERYOUTPUT, options(0), d_.table);
        const int32_t error = rt::FILECOPYBYTES(rows_file, heading_file, true, 1, -1);
        if (error == 0) rt::COPYFILE(Value::string(heading_file), Value::string(file_));
        rt::DELETEFILE(rows_file);
        rt::DELETEFILE(heading_file);
      }
      rt::TABLECLEAR(d_.table);
    } else {
      DBUTIL::TABCLOSE(file_, save && changed_, d_.table);
    }
  }

  bool key_taken(const Value& r, const Value& except, bool add) {
    const Value key = d_.key_of(r);
    if (!add && key == d_.key_of(except)) return false;
    Value holder = d_.record;
    bool found = false;
    rt::TABLEGET_FLAG(d_.table, 1, key, holder, found);
    return found;
  }

  bool add_record(const Value& r) {
    if (key_taken(r, r, true)) return false;
    rt::TABLEADD(r, d_.table);
    changed_ = true;
    return true;
  }

  bool update_record(const Value& old, const Value& r) {
    if (key_taken(r, old, false)) return false;
    const Value key = d_.key_of(old), new_key = d_.key_of(r);
    bool found = false;
    if (key == new_key) {
      rt::TABLEPUT_FLAG(r, 1, key, d_.table, found);
    } else {
      rt::TABLEDELETE_FLAG(1, key, d_.table, found);
      if (found) rt::TABLEADD(r, d_.table);
    }
    if (found) changed_ = true;
    return found;
  }

 private:
  Value options(int32_t headings) const {
    return Value::record({Value::integer(headings), Value::integer(trailing_lines_), Value::integer(9),
                          Value::integer(-1)});
  }

  std::string file_, kind_;
  Declared d_;
  int32_t heading_lines_, trailing_lines_;
  std::string heading_;
  bool changed_ = false;
  bool whole_ = false;

 public:
  bool refused_ = false;  // a save was refused: the table lacks rows of the file
};

class GeneratedClassTest : public testing_dbutil::DbutilTest {
 protected:
  TempFolder dir;
};

const char* const ORDER_DECLARATIONS = "id : integer\nname : string[255]\n";

Value order(GeneratedClass& c, int32_t id, const std::string& name) {
  return c.record({Value::integer(id), Value::string(name, 255)});
}

// The ids and names of a data file's orders as a fresh table loads them, in key order.
std::string orders_in(GeneratedClass& c) {
  c.open();
  std::string out;
  rt::for_each_in_key_order(c.rows(), [&out](const Value& r) {
    out += std::to_string(r.component(1)->as_int()) + "=" + r.component(2)->as_str().str() + " ";
    return true;
  });
  c.close(false);
  return out;
}

TEST_F(GeneratedClassTest, AKeyAlreadyInTheTableIsRefusedAndEveryChangeOfTheSessionReachesTheFile) {
  struct Case {
    const char* kind;
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"tab", "orders.tab", "id\tname\n1\ttea\n2\tmilk\n"},
      {"xml", "orders.xml",
       "<?xml version=\"1.0\"?>\n<orders><order><id>1</id><name>tea</name></order>"
       "<order><id>2</id><name>milk</name></order></orders>\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    const std::string file = dir.write(k.file, k.text);
    GeneratedClass c(file, k.kind, Declared(ORDER_DECLARATIONS, 1, false, std::string(k.kind) != "tab"), 1);
    c.open();
    ASSERT_TRUE(errors().empty());
    // The session's changes, each refused one leaving the table as it was and no error behind.
    EXPECT_TRUE(c.add_record(order(c, 3, "bread")));
    EXPECT_FALSE(c.add_record(order(c, 1, "coffee")));
    EXPECT_TRUE(c.add_record(c.blank()));   // Add from the blank record
    EXPECT_FALSE(c.add_record(c.blank()));  // and again: its key is taken now
    EXPECT_FALSE(c.update_record(order(c, 2, "milk"), order(c, 1, "milk")));  // Edit onto another's key
    EXPECT_TRUE(c.update_record(order(c, 2, "milk"), order(c, 5, "oat milk")));  // a new key of its own
    EXPECT_TRUE(c.update_record(order(c, 3, "bread"), order(c, 3, "rye bread")));  // the same key
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(rt::list_count(c.rows()), 4);
    c.close(true);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(orders_in(c), "0= 1=tea 3=rye bread 5=oat milk ");
    // What the class did before: the table's own insertion refuses a duplicate with the error
    // that ends the program when nothing handles it.
    c.open();
    rt::TABLEADD(order(c, 1, "coffee"), c.rows());
    EXPECT_EQ(errors(), std::vector<int32_t>{635});
    c.close(false);
  }
}

TEST_F(GeneratedClassTest, ATabSeparatedFileKeepsItsHeadingLinesAndEveryRow) {
  struct Case {
    const char* what;
    const char* text;
    int32_t heading_lines, trailing_lines;
    const char* saved;
  };
  const Case cases[] = {
      {"one heading line, a column name that is no identifier", "id\tthe name\n1\ttea\n2\tmilk\n", 1, 0,
       "id\tthe name\n1\ttea\n2\tmilk\n3\tbread\n"},
      {"a query tool's output: dashes under the names, the row count after the rows",
       "id\tname\n--------\t----------\n1\ttea\n2\tmilk\n\n(2 rows affected)\n", 2, 2,
       "id\tname\n--------\t----------\n1\ttea\n2\tmilk\n3\tbread\n\n(3 rows affected)\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string file = dir.write("prices.tab", k.text);
    GeneratedClass c(file, "tab", Declared(ORDER_DECLARATIONS, 1, false, false), k.heading_lines,
                     k.trailing_lines);
    EXPECT_EQ(orders_in(c), "1=tea 2=milk ");  // the first row is a row
    // What the class did before: it loaded every such file after a query tool's two heading lines
    // and with no trailing line. The first row of a file of one heading line was not loaded (and
    // the next save dropped it); the row count of a query tool's output was taken for a row, which
    // does not read, and left no row at all (the next save emptied the file).
    Value before = Declared(ORDER_DECLARATIONS, 1, false, false).table;
    rt::LOADFILE_TABLE(file, rt::FILE_QUERYOUTPUT, Value(), before);
    EXPECT_EQ(rt::list_count(before), k.heading_lines == 1 ? 1 : 0);
    EXPECT_EQ(errors().empty(), k.trailing_lines == 0);
    // Browsing without a change leaves the file as it was.
    c.open();
    c.close(true);
    EXPECT_EQ(TempFolder::read(file), k.text);
    c.open();
    EXPECT_TRUE(c.add_record(order(c, 3, "bread")));
    c.close(true);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(TempFolder::read(file), k.saved);
  }
}

TEST_F(GeneratedClassTest, AFileWhoseRowsTheTableCannotAllTakeIsNeverSavedOver) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"a key twice", "id\tname\n1\ttea\n1\tcoffee\n2\tmilk\n"},
      {"a word where the key's number stands", "id\tname\n1\ttea\nseven\tmilk\n"},
      {"an empty line among the rows", "id\tname\n1\ttea\n\n2\tmilk\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string file = dir.write("orders.tab", k.text);
    GeneratedClass c(file, "tab", Declared(ORDER_DECLARATIONS, 1, false, false), 1);
    c.open();
    EXPECT_FALSE(errors().empty());  // the load's error, which the program's handler reports
    EXPECT_TRUE(c.add_record(order(c, 3, "bread")));
    c.close(true);
    EXPECT_TRUE(c.refused_);
    EXPECT_EQ(TempFolder::read(file), k.text);
  }
}

TEST_F(GeneratedClassTest, ARecordAddedToAnXbaseFileIsALiveRecord) {
  const std::string declarations = "delete_flag : Tchar\nNAME : Tchars[1:10]\nPRICE : Tnumeric[1:10]\n";
  const std::string file = dir / "parts.dbf";
  {
    Declared d(declarations, 1, true);
    rt::TABLEATTACHFILE(Value::string(file), d.table);  // a new file of the record's fields
    rt::TABLEDETACHFILE(d.table);
  }
  ASSERT_TRUE(errors().empty());
  GeneratedClass c(file, "xbase", Declared(declarations, 1, true));
  c.open();
  Value bolt = c.blank();
  SYSTEM::Tchars name, price;
  SYSTEM::TCHARS("bolt", 10, name);
  SYSTEM::TCHARS("      1.50", 10, price);
  *bolt.component(2) = name.array;
  *bolt.component(3) = price.array;
  EXPECT_TRUE(c.add_record(c.blank()));
  EXPECT_TRUE(c.add_record(bolt));
  c.close(true);
  EXPECT_TRUE(errors().empty());
  const std::string bytes = TempFolder::read(file);
  const std::size_t header = 32 + 2 * 32 + 1, record = 21;
  ASSERT_EQ(bytes.size() - (bytes.back() == 26 ? 1 : 0), header + 2 * record);
  EXPECT_EQ(bytes[header], ' ');           // the blank record's deletion flag
  EXPECT_EQ(bytes[header + record], ' ');  // and the bolt's
  EXPECT_EQ(bytes.substr(header + record + 1, 20), std::string("bolt      ") + "      1.50");
}

}  // namespace
