// The statement routines: the statements they send, the values they read back and how they
// report failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "sqlutil_fixture.h"

namespace {

using SQLUTIL::Tsqlconnection;

// Checks the statement routines through one open connection and a tool whose replies the tests
// prepare with answers(). A test sets a reply, calls a routine with record, then compares what
// came back with the statement in the calls() log and with the recorded boxes and errors. A reply
// headed "@@ *" serves differing statements, one headed with a statement's text serves that
// statement. A reply serves repeated calls, so the place of each answers() call decides what the
// routines after it read. The constructor opens record before a test body starts and the
// destructor closes it.
class SqlStatementTest : public testing_sqlutil::SqlTest {
 protected:
  SqlStatementTest() {
    // The open tests the connection with this query, so the reply must be ready before SQLOPEN; a
    // length of 4 passes.
    answers("@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n");
    std::string message;
    SQLUTIL::SQLOPEN("Driver=sqlcmd;Server=remote;Trusted_connection=1", record, message);
    // ASSERT cannot be used in a constructor, so a failed open is recorded here and the test body
    // still runs.
    EXPECT_EQ(message, "");
  }
  ~SqlStatementTest() override { SQLUTIL::SQLCLOSE(record); }
  // The statement file of the last run.
  std::string last_statement() {
    // The statement starts 11 characters past the match, the length of "\nstatement ", and the
    // count size - at - 12 leaves off the log's closing line break. This relies on the statement
    // being the last entry in the log. Without a logged run the result is empty.
    const std::string log = calls();
    const auto at = log.rfind("\nstatement ");
    return at == std::string::npos ? std::string() : log.substr(at + 11, log.size() - at - 12);
  }
  std::size_t runs() {
    const std::string log = calls();
    std::size_t n = 0;
    for (auto at = log.find("call\n"); at != std::string::npos; at = log.find("call\n", at + 1)) ++n;
    return n;
  }

  Tsqlconnection record;
};

TEST_F(SqlStatementTest, BuildersSendTheStatementAsBuilt) {
  answers("@@ *\nName\n----\nAlice   \n\n(1 rows affected)\n");
  struct Case {
    const char* expression;
    const char* table;
    const char* where;
    const char* statement;
  };
  // A condition that begins with "where" is sent as it stands, and other text gets "Where " in
  // front. The check looks at the first character, so a leading blank makes the prefix appear as
  // well. An empty condition leaves just the blank after the table name.
  const Case cases[] = {
      {"Name", "Customers", "ID = 5", "Select Top 1 Name From Customers Where ID = 5"},
      {"Name", "Customers", "where ID = 5", "Select Top 1 Name From Customers where ID = 5"},
      {"Name", "Customers", " where ID = 5", "Select Top 1 Name From Customers Where  where ID = 5"},
      {"Name", "Customers", "", "Select Top 1 Name From Customers "},
  };
  for (const Case& c : cases) {
    std::string text;
    SQLUTIL::SQLLOOKUP(record, c.expression, c.table, c.where, text);
    EXPECT_EQ(last_statement(), c.statement);
    EXPECT_EQ(text, "Alice");
  }
  // A count has no column name, so its header line is blank; the value is still read from the line
  // below the dashes.
  answers("@@ *\n\n-----------\n42\n\n(1 rows affected)\n");
  int32_t count = 0;
  SQLUTIL::SQLCOUNT(record, "*", "Orders", count);
  EXPECT_EQ(last_statement(), "Select Count(*) From Orders ");
  EXPECT_EQ(count, 42);
  rt::Value row = rt::Value::record({});
  SQLUTIL::SQLLOOKUPROW(record, "ID, City", "Customers", "ID = 1", row);
  EXPECT_EQ(last_statement(), "Select Top 1 ID, City From Customers Where ID = 1");
  rt::Value table = rt::Value::table(rt::Value());
  SQLUTIL::SQLSELECT(record, "City", "Customers", table);
  EXPECT_EQ(last_statement(), "Select City From Customers ");

  // Nothing to run: nothing is written, run or shown.
  kesh::headless()->questions.clear();
  // Taken after the runs above, so an unchanged count shows that an empty expression, an empty
  // table and a blank command start no tool. The lookup still clears text from "x".
  const std::size_t before = runs();
  std::string text = "x";
  SQLUTIL::SQLLOOKUP(record, "", "Customers", text);
  SQLUTIL::SQLCOUNT(record, "*", "", count);
  SQLUTIL::SQLCOMMAND(record, "   ");
  EXPECT_EQ(runs(), before);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SqlStatementTest, NumberFormsReportAValueThatIsNoNumber) {
  struct Case {
    const char* line3;
    int32_t number;
    const char* text;
  };
  // Blanks and tabs around a number are ignored, so "\t-3\t" gives -3. The text form drops outer
  // tabs and trailing blanks but keeps a leading blank, as in " 17", and an inner tab, as in
  // "1\t2".
  const Case cases[] = {
      {"NULL", 0, "NULL"}, {"", 0, ""}, {"\t", 0, ""}, {" 17 ", 17, " 17"}, {"\t-3\t", -3, "-3"}, {"1\t2", 0, "1\t2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line3);
    answers(std::string("@@ *\nV\n-\n") + c.line3 + "\n\n(1 rows affected)\n");
    kesh::headless()->questions.clear();
    // Starting from -1 shows that a failed conversion writes 0 and does not leave the variable
    // alone.
    int32_t number = -1;
    SQLUTIL::SQLLOOKUP(record, "V", "T", number);
    EXPECT_EQ(number, c.number);
    // Zero marks the failing cases in this table, so a case with a genuine 0 would need its own
    // flag.
    EXPECT_EQ(boxes().size(), c.number == 0 ? 1u : 0u);
    if (c.number == 0) {
      EXPECT_NE(boxes()[0].find("SQL command did not return a number"), std::string::npos);
    }
    std::string text;
    SQLUTIL::SQLLOOKUP(record, "V", "T", text);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(SqlStatementTest, ServerMessagesAreShownOrReturned) {
  answers("@@ *\nMsg 208, Level 16, State 1, Server ACCT, Line 1\n[Microsoft][SQL Server]Invalid object name 'Foo'.\n");
  // The old text must be cleared even though the server's message goes to a box and not into
  // output.
  std::string output = "stale";
  SQLUTIL::SQLCOMMAND(record, "Select * From Foo", output);
  EXPECT_EQ(output, "");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("\"Invalid object name 'Foo'.\""), std::string::npos);

  rt::Value table = rt::Value::table(rt::Value());
  std::string message;
  int32_t number = 0, level = 0;
  // This form hands the message, number and level to the caller, without the bracketed prefixes,
  // and shows no box. For the reply above that is 208 and 16.
  SQLUTIL::SQLRUNTABLE(record, " Select * From Foo ", table, message, number, level);
  EXPECT_EQ(message, "Invalid object name 'Foo'.");
  EXPECT_EQ(number, 208);
  EXPECT_EQ(level, 16);
  EXPECT_TRUE(table.as_table().rows.empty());
  EXPECT_EQ(boxes().size(), 1u);  // no new box

  // A record that was never opened gets its message from the routine itself, in the same message
  // parameter as a server error.
  Tsqlconnection closed;
  SQLUTIL::SQLRUNTABLE(closed, "Select 1", table, message, number, level);
  EXPECT_EQ(message, "SQL connection is not open");
}

TEST_F(SqlStatementTest, AToolThatWritesNothingNeverReturnsTheLastResult) {
  // The reply is tied to "Select 1", so the statements further down find none and the output of
  // the first run is the one that could wrongly come back.
  answers("@@ Select 1\nX\n-\n1\n\n(1 rows affected)\n");
  std::string output;
  SQLUTIL::SQLCOMMAND(record, "Select 1", output);
  EXPECT_EQ(output, "X\n-\n1\n\n(1 rows affected)\n");
  SQLUTIL::SQLCOMMAND(record, "Select 2", output);  // no answer: the tool writes no output
  EXPECT_EQ(output, "");
  EXPECT_EQ(last_statement(), "Select 2");
  int32_t number = -1;
  SQLUTIL::SQLLOOKUP(record, "X", "T", number);
  EXPECT_EQ(number, 0);
}

TEST_F(SqlStatementTest, ResultsLoadIntoTablesListsArraysAndRecords) {
  // Rows whose leading column repeats: every row is kept.
  answers("@@ *\nCity\tCountry\n----\t-------\nOslo\tNorway\nOslo\tNorway\nBergen\tNorway\n\n(3 rows affected)\n");
  rt::Value table = rt::Value::table(rt::Value());
  std::string message;
  int32_t number = 0, level = 0;
  SQLUTIL::SQLRUNTABLE(record, "Select City, Country From Customers", table, message, number, level);
  EXPECT_EQ(message, "");
  EXPECT_EQ(table.as_table().rows.size(), 3u);
  EXPECT_TRUE(errors().empty());

  rt::Value list = rt::Value::list(rt::Value());
  SQLUTIL::SQLRUNLIST(record, "Select City, Country From Customers", list, message, number, level);
  EXPECT_EQ(message, "");
  ASSERT_EQ(list.as_list().items.size(), 3u);
  // Items count from 0 and components from 1, so this is the first column of the third row.
  EXPECT_EQ(list.as_list().items[2].component(1)->as_str().str(), "Bergen");

  // Bounds 1 to 0 make an empty array, which the routine has to grow to the three rows.
  rt::Value array = rt::Value::array(1, 0, rt::Value(), true);
  SQLUTIL::SQLRUNARRAY(record, "Select City, Country From Customers", array, message, number, level);
  EXPECT_EQ(message, "");
  EXPECT_EQ(array.as_array().count(), 3u);

  answers("@@ *\nID\tCity\n--\t----\n1\tOslo\n2\tOslo\n\n(2 rows affected)\n");
  // The table still holds three rows from the first run; a count of 2 shows that a load replaces
  // them.
  SQLUTIL::SQLSELECT(record, "ID, City", "Customers", table);
  EXPECT_EQ(table.as_table().rows.size(), 2u);
  rt::Value row = rt::Value::record({});
  // The record starts without components and takes its two from the columns of the result.
  SQLUTIL::SQLLOOKUPROW(record, "ID, City", "Customers", row);
  ASSERT_EQ(row.component_count(), 2);
  EXPECT_EQ(row.component(2)->as_str().str(), "Oslo");
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
