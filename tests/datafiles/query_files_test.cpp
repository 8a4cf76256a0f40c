// Query-tool output files (file kind 7): rows read into values and written from them, with the
// header lines, "NULL" and the row-count trailer.
#include "datafiles/query_files.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

Value row_type() { return Value::record({Value::integer(0), Value::string({}, 10), Value::real(0)}); }
Value row(int32_t id, std::string_view name, double amount) {
  return Value::record({Value::integer(id), Value::string(name, 10), Value::real(amount)});
}

Value options(int32_t header_lines, int32_t trailer_lines) {
  return Value::record({Value::integer(header_lines), Value::integer(trailer_lines)});
}

class QueryFiles : public testing::Test {
 protected:
  void SetUp() override { rt::start_query_files(); }
  TempFolder dir;
};

TEST_F(QueryFiles, ThreeRowsUnderTwoHeaderLinesLoadAsThreeElements) {
  const std::string name = dir.write("q.out",
                                     "id\tname\tamount\n"
                                     "--\t----\t------\n"
                                     "1\tAnn\t1.5\n"
                                     "\t2\tBob   \tNULL\t\n"  // enclosing TABs, padded name, NULL
                                     "3\tNULL\t-2E+0001\n");
  Value list = Value::list(row_type());
  rt::LOADFILE_LIST(name, rt::FILE_QUERYOUTPUT, Value(), list);
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_EQ(rt::list_count(list), 3);
  Value got = row_type();
  rt::LISTGET(list, 1, got);
  EXPECT_EQ(got, row(1, "Ann", 1.5));
  rt::LISTGET(list, 2, got);
  EXPECT_EQ(got, row(2, "Bob", 0));
  rt::LISTGET(list, 3, got);
  EXPECT_EQ(got, row(3, "NULL", -20));  // a String keeps the text NULL
}

TEST_F(QueryFiles, FieldsByKind) {
  struct Case {
    const char* row;
    Value target;
    Value expected;
    int32_t error;
  } cases[] = {
      {"NULL", Value::record({Value::integer(7)}), Value::record({Value::integer(0)}), 0},
      {"NULL", Value::record({Value::string()}), Value::record({Value::string("NULL")}), 0},
      {"  NULL  ", Value::record({Value::string()}), Value::record({Value::string("NULL")}), 0},
      {"x  NULL", Value::record({Value::string()}), Value::record({Value::string("x  NULL")}), 0},
      {"NULL\tNULL\tNULL", Value::record({Value::boolean(true), Value::fixed(5), Value::enumeration(3, 256)}),
       Value::record({Value::boolean(false), Value::fixed(0), Value::enumeration(0, 256)}), 0},
      {"True\t12.25\t255", Value::record({Value::boolean(false), Value::fixed(0), Value::enumeration(0, 256)}),
       Value::record({Value::boolean(true), Value::fixed(122500), Value::enumeration(255, 256)}), 0},
      {"1\t[1..3,5]", Value::record({Value::integer(0), Value::set(0, 9)}), Value(), 0},
      // An empty field is not taken from the next one.
      {"\t4", Value::record({Value::integer(0), Value::integer(0)}), Value(), 987},
      {"256", Value::record({Value::enumeration(0, 256)}), Value(), 987},
      {"nil", Value::record({Value::integer(0)}), Value(), 987},
      {"1\tabcdefghijklmn", Value::record({Value::integer(0), Value::string({}, 4)}),
       Value::record({Value::integer(1), Value::string("abcd", 4)}), 0},
      // A cut that ends in blanks drops them, as a column's own padding is dropped: what a save
      // writes of the String reads back the same.
      {"ab  cdef\t1", Value::record({Value::string({}, 4), Value::integer(0)}),
       Value::record({Value::string("ab", 4), Value::integer(1)}), 0},
      {"    cdef", Value::record({Value::string({}, 4)}), Value::record({Value::string("", 4)}), 0},
      // What a cut leaves is read as a column: blanks and the null text are the null text.
      {"  NULL  xyz", Value::record({Value::string({}, 8)}), Value::record({Value::string("NULL", 8)}), 0},
  };
  for (Case& c : cases) {
    rt::clear();
    const std::string name = dir.write("f.out", std::string("h\n-\n") + c.row + "\n");
    Value target = c.target;
    rt::LOADFILE_RECORD(name, rt::FILE_QUERYOUTPUT, Value(), target);
    EXPECT_EQ(rt::pending(), c.error) << c.row;
    if (!c.expected.is_none()) {
      EXPECT_EQ(target, c.expected) << c.row;
    }
  }
}

TEST_F(QueryFiles, SavingWritesTheHeaderLinesTheRowsAndTheRowCount) {
  Value list = Value::list(row_type());
  rt::LISTAPPEND(row(1, "a\tb", 1.5), list);
  rt::LISTAPPEND(row(2, "c", 0), list);
  const std::string name = dir / "saved.out";
  rt::SAVEFILE_LIST(name, rt::FILE_QUERYOUTPUT, options(2, 2), list);
  ASSERT_EQ(rt::pending(), 0);
  EXPECT_EQ(TempFolder::read(name),
            "FIELD1\tFIELD2\tFIELD3\n"
            "------\t------\t------\n"
            "1\ta?b\t+1.5E+0000\n"
            "2\tc\t+0.0E+0000\n"
            "\n"
            "(2 rows affected)\n");
  // And it reads back, the trailer left out as the options say.
  Value back = Value::list(row_type());
  rt::LOADFILE_LIST(name, rt::FILE_QUERYOUTPUT, options(2, 2), back);
  EXPECT_EQ(rt::list_count(back), 2);

  rt::SAVEFILE_RECORD(name, rt::FILE_QUERYOUTPUT, options(0, 1), row(3, "x", 2));
  EXPECT_EQ(TempFolder::read(name), "3\tx\t+2.0E+0000\n(1 row affected)\n");
  // A String gets a line feed at its end, and that line counts.
  rt::SAVEFILE_STRING(name, rt::FILE_QUERYOUTPUT, options(0, 1), Value::string("a\nb"));
  EXPECT_EQ(TempFolder::read(name), "a\nb\n(2 rows affected)\n");
  // Lines whose own text ends in CRs keep them: each is written with one more CR, which the
  // reader takes as part of the line end.
  for (const char* text : {"a\r\nb\r", "\r\r\r\n\nc\r\r\n"}) {
    rt::SAVEFILE_STRING(name, rt::FILE_QUERYOUTPUT, options(0, 1), Value::string(text));
    Value text_back = Value::string();
    rt::LOADFILE_STRING(name, rt::FILE_QUERYOUTPUT, options(0, 1), text_back);
    const std::string expected = std::string(text) + (std::string_view(text).ends_with('\n') ? "" : "\n");
    EXPECT_EQ(text_back.as_str().str(), expected);
  }
  EXPECT_EQ(TempFolder::read(name), "\r\r\r\r\n\nc\r\r\r\n(3 rows affected)\n");
  // An empty String is no row (a line feed written for it would load back as a line).
  rt::SAVEFILE_STRING(name, rt::FILE_QUERYOUTPUT, options(0, 1), Value::string());
  EXPECT_EQ(TempFolder::read(name), "(0 rows affected)\n");
  Value empty = Value::string("old");
  rt::LOADFILE_STRING(name, rt::FILE_QUERYOUTPUT, options(0, 1), empty);
  EXPECT_EQ(empty.as_str().str(), "");
  // A component without a row form.
  rt::SAVEFILE_RECORD(name, rt::FILE_QUERYOUTPUT, Value(), Value::record({Value::list(Value::integer(0))}));
  EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE);
}

TEST_F(QueryFiles, WhatIsSavedLoadsBackOrIsRefused) {
  const std::string name = dir / "rows.txt";
  Value list = Value::list(row_type());
  rt::LISTAPPEND(row(INT32_MIN, "low", -1.5), list);
  rt::LISTAPPEND(row(INT32_MAX, "high", 2.5), list);
  rt::SAVEFILE_LIST(name, rt::FILE_QUERYOUTPUT, Value(), list);
  ASSERT_EQ(rt::pending(), 0);
  Value back = Value::list(row_type());
  rt::LOADFILE_LIST(name, rt::FILE_QUERYOUTPUT, Value(), back);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(back, list);

  // A line end inside a String field would split its row: the save is refused, the file kept.
  const std::string saved = TempFolder::read(name);
  for (const char* text : {"two\nlines", "cr\rhere", "crlf\r\n"}) {
    Value broken = Value::list(row_type());
    rt::LISTAPPEND(row(1, "one", 1), broken);
    rt::LISTAPPEND(row(2, text, 2), broken);
    rt::SAVEFILE_LIST(name, rt::FILE_QUERYOUTPUT, Value(), broken);
    EXPECT_EQ(rt::pending(), 991) << text;
    rt::clear();
    EXPECT_TRUE(TempFolder::read(name) == saved) << text;
    rt::SAVEFILE_RECORD(name, rt::FILE_QUERYOUTPUT, Value(), row(2, text, 2));
    EXPECT_EQ(rt::pending(), 987) << text;
    rt::clear();
  }
}

TEST_F(QueryFiles, ATableIsWrittenInTheOrderOfItsFirstKey) {
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, row_type(), rt::TABLE_RECORD, false, {0x01000000, 0, 0, 0, 0},
                  Value::string("id : integer\nname : string[10]\namount : real\n"));
  for (int32_t id : {3, 1, 2}) rt::TABLEINSERT(row(id, "n", id), table);
  const std::string name = dir / "table.out";
  rt::SAVEFILE_TABLE(name, rt::FILE_QUERYOUTPUT, options(1, 0), table);
  ASSERT_EQ(rt::pending(), 0);
  EXPECT_EQ(TempFolder::read(name),
            "id\tname\tamount\n"
            "1\tn\t+1.0E+0000\n"
            "2\tn\t+2.0E+0000\n"
            "3\tn\t+3.0E+0000\n");
}

TEST_F(QueryFiles, RowsByThemselves) {
  Value out = Value::string({}, 40);
  EXPECT_EQ(rt::QUERYROWTEXT(row(5, "p;q", -1), ';', out), 0);
  EXPECT_EQ(out.as_str().str(), "5;p?q;-1.0E+0000");
  Value unbounded = Value::string();
  EXPECT_EQ(rt::QUERYROWTEXT(row(5, "", 0), ';', unbounded), rt::ERR_STRING_TYPE);
  EXPECT_EQ(rt::QUERYROWTEXT(Value::list(Value::integer(0)), ';', out), rt::ERR_UNIDENTIFIABLE);

  // A failed field is recorded at the position after its token, and the target is emptied.
  Value target = row(9, "z", 9);
  int32_t position = 1;
  int32_t at = 0;
  int32_t err = 0;
  rt::QUERYROWPARSE("4;ok;bad", position, true, ';', rt::QUERY_NULL, 0, at, err, target);
  EXPECT_EQ(err, 985);
  EXPECT_EQ(at, 9);
  EXPECT_EQ(target, row_type());
  position = 1;
  Value list = Value::list(Value::integer(0));
  rt::QUERYROWPARSE("1", position, true, ';', rt::QUERY_NULL, 0, at, err, list);
  EXPECT_EQ(err, rt::ERR_UNIDENTIFIABLE);
}

}  // namespace
