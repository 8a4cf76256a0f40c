// The catalogue queries: the databases of a server, the objects of a database and the columns of
// a table or view, with the statements they send and how they report failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/table.h"
#include "sqlutil_fixture.h"

namespace {

using SQLUTIL::Tsqlconnection;

// Runs the catalogue queries against a tool with scripted replies and checks the statement that
// reaches it and the list, table, text or message made from the reply. A test writes the script
// with answers(), calls the query, then reads calls() and boxes(). SQLDATABASES and SQLOBJECTS
// take an opened record and show failures in boxes, while SQLTYPEINFOSTRUCTURE takes a whole
// connection string and returns failures as a message. The host reply of 4 is the length of ACCT,
// the computer name set by the fixture.
const std::string HOST_OK = "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n";
const std::string SERVER = "Driver=sqlcmd;Server=remote;Database=Sales;Trusted_connection=1;";

class SqlCatalogTest : public testing_sqlutil::SqlTest {
 protected:
  // Opens `record` on SERVER, then answers with `more`.
  void open(const std::string& more) {
    answers(HOST_OK);
    std::string message;
    SQLUTIL::SQLOPEN(SERVER, record, message);
    ASSERT_EQ(message, "");
    // answers() overwrites the file, so the host reply that SQLOPEN needed is written again in
    // front of the test's own block.
    answers(HOST_OK + more);
  }
  // Cuts out the text after the last statement mark, which may run over several lines to the end
  // of the log. The mark is 11 characters with its newline and space, and 12 also drops the
  // closing newline: with at 4 and a log of 17 characters, the length is 17 - 4 - 12 = 1.
  std::string last_statement() {
    const std::string log = calls();
    const auto at = log.rfind("\nstatement ");
    return at == std::string::npos ? std::string() : log.substr(at + 11, log.size() - at - 12);
  }
  std::vector<std::string> names(const rt::Value& list) {
    std::vector<std::string> out;
    for (const rt::Value& item : list.as_list().items) out.push_back(item.as_str().str());
    return out;
  }
  bool tool_files_left() {
    return std::filesystem::exists(work_folder + "in.tab") || std::filesystem::exists(work_folder + "out.tab");
  }

  Tsqlconnection record;
};

// Compared character for character, so the spaces before the line breaks count. Replace turns the
// server's 'BASE TABLE' into 'TABLE', the word the filter on [Type] compares with, and the union
// takes its column names from the first select.
const char* const OBJECT_BASE =
    "select * from (\n  select \n    TABLE_CATALOG as [Database], \n    Replace(TABLE_TYPE,'BASE ','') as [Type], \n"
    "    TABLE_SCHEMA as [Schema], \n    TABLE_NAME as [Name] \n  from INFORMATION_SCHEMA.TABLES \n  union all \n"
    "  select ROUTINE_CATALOG, ROUTINE_TYPE, ROUTINE_SCHEMA, ROUTINE_NAME \n"
    "  from INFORMATION_SCHEMA.ROUTINES) as T";

TEST_F(SqlCatalogTest, DatabasesAreListedAndAServerMessageIsNeverANames) {
  open("@@ *\nName\n----\nmaster\nSales\nit's\n\n(3 rows affected)\n");
  rt::Value list;
  SQLUTIL::SQLDATABASES(record, "%", list);
  EXPECT_EQ(last_statement(), "Select [Name] from sys.databases where Name like '%'");
  EXPECT_EQ(names(list), (std::vector<std::string>{"master", "Sales", "it's"}));
  EXPECT_TRUE(boxes().empty());

  // A quote in the pattern stays inside the pattern.
  SQLUTIL::SQLDATABASES(record, "it's%' or 1=1 --", list);
  // Both quotes of the pattern are doubled, so the literal ends only at the last quote and the
  // words after the % are text to match; the % itself stays a wildcard.
  EXPECT_EQ(last_statement(), "Select [Name] from sys.databases where Name like 'it''s%'' or 1=1 --'");

  answers(HOST_OK + "@@ *\nMsg 229, Level 14, State 5, Server ACCT, Line 1\n"
                    "[Microsoft][SQL Server]The SELECT permission was denied.\n");
  SQLUTIL::SQLDATABASES(record, "%", list);
  // The list is the one filled by the earlier calls, so an empty result shows that a failure
  // clears it.
  EXPECT_TRUE(list.as_list().items.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("The SELECT permission was denied."), std::string::npos);

  Tsqlconnection closed;
  SQLUTIL::SQLDATABASES(closed, "%", list);
  EXPECT_TRUE(list.as_list().items.empty());
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].find("SQL connection is not open"), std::string::npos);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlCatalogTest, ObjectsAreFilteredByKindOnACopyOfTheConnection) {
  open("@@ select * from (\nDatabase\tType\tSchema\tName\n--------\t----\t------\t----\n"
       "Sales\tTABLE\tdbo\tOrders\nSales\tVIEW\tdbo\tOpenOrders\n\n(2 rows affected)\n");
  struct Case {
    const char* kinds;
    const char* where;
  };
  // T, V, P and F add one comparison each, and * adds 1 = 1, which lets all rows through. The
  // comparisons keep a fixed order whatever the order of the letters, so PVT yields TABLE, VIEW,
  // PROCEDURE. A lower-case t and the unknown xyz add nothing, and then there is no Where at all.
  const Case cases[] = {
      {"TV", "Where [Type] = 'TABLE' or [Type] = 'VIEW' \n"},
      {"", ""},
      {"t", ""},
      {"xyz", ""},
      {"*F", "Where [Type] = 'FUNCTION' or 1 = 1 \n"},
      {"PVT", "Where [Type] = 'TABLE' or [Type] = 'VIEW' or [Type] = 'PROCEDURE' \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds);
    rt::Value table;
    SQLUTIL::SQLOBJECTS(record, "Archive", c.kinds, table);
    EXPECT_EQ(last_statement(), std::string(OBJECT_BASE) + "\n" + c.where);
    ASSERT_TRUE(table.is(rt::Kind::Table));
    EXPECT_EQ(table.as_table().rows.size(), 2u);
  }
  // Hides the fixture's names() for the rest of the test, so the fields have to be gathered by a
  // loop below.
  rt::Value names;
  rt::Value table;
  SQLUTIL::SQLOBJECTS(record, "Archive", "TV", table);
  rt::TABLEFIELDNAMES(table, names);
  std::vector<std::string> fields;
  for (const rt::Value& n : names.as_list().items) fields.push_back(n.as_str().str());
  EXPECT_EQ(fields, (std::vector<std::string>{"Database", "Type", "Schema", "Name"}));

  // Gives the argument after the first -d of the latest call; stopping one short of the end keeps
  // args[i + 1] in range.
  auto database_argument = [this] {
    const std::vector<std::string> args = last_arguments();
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "-d") return args[i + 1];
    return std::string();
  };
  EXPECT_EQ(database_argument(), "Archive");
  SQLUTIL::SQLOBJECTS(record, "", "TV", table);
  EXPECT_EQ(database_argument(), "Master");
  // SQLOBJECTS ran with Archive and then Master, yet the caller's record still names Sales: the
  // switch must not leak out of the call.
  EXPECT_EQ(record.database, "Sales");
  EXPECT_EQ(record.commandline.find("Master"), std::string::npos);

  // A server message is shown and gives an empty table.
  answers(HOST_OK + "@@ *\nMsg 911, Level 16, State 1, Server ACCT, Line 1\n"
                    "[Microsoft][SQL Server]Database 'Nope' does not exist.\n");
  SQLUTIL::SQLOBJECTS(record, "Nope", "TV", table);
  EXPECT_TRUE(table.as_table().rows.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Database 'Nope' does not exist."), std::string::npos);
  Tsqlconnection closed;
  SQLUTIL::SQLOBJECTS(closed, "Sales", "TV", table);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].find("SQL connection is not open"), std::string::npos);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlCatalogTest, ColumnsBecomeTypeDescriptionLines) {
  answers(HOST_OK +
          "@@ select \nColid\tTable\n-----\t-----\n"
          "1\t\"CustomerID\" : int\n"
          "2\t\"Order Date\" : datetime\n"
          "3\t\"Name\" : nvarchar(50)\n"
          "4\t\"Price\" : numeric(10,2)\n"
          "5\t\"Code\" : tinyint\n"
          "6\t\"Id\" : bigint\n"
          "7\t\"Amount\" : decimal\n"
          "8\t\"Stamp\" : datetimeoffset\n"
          "9\t\"Row\" : uniqueidentifier\n"
          "10\t\"Small\" : SmallDateTime\n"
          "11\t\"Say \"\"hi\"\"\" : varchar(5)\n"
          "12\t\"Cash\" : smallmoney\n"
          "\n(12 rows affected)\n");
  std::string text, message;
  SQLUTIL::SQLTYPEINFOSTRUCTURE(SERVER + "Dataschema=dbo.Customers;", text, message);
  EXPECT_EQ(message, "");
  // Quotes stay only round the names with a space or a quote inside. Sizes move from round to
  // square brackets, tinyint becomes int, smallmoney becomes money, and datetime and
  // SmallDateTime, whatever its case, become Tdatetime[24]. A decimal without a size passes
  // unchanged.
  EXPECT_EQ(text,
            "CustomerID : int\n"
            "\"Order Date\" : Tdatetime[24]\n"
            "Name : nvarchar[50]\n"
            "Price : numeric[10,2]\n"
            "Code : int\n"
            "Id : bigint[20]\n"
            "Amount : decimal\n"
            "Stamp : datetimeoffset\n"
            "Row : uniqueidentifier[36]\n"
            "Small : Tdatetime[24]\n"
            "\"Say \"\"hi\"\"\" : varchar[5]\n"
            "Cash : money\n");
  EXPECT_FALSE(tool_files_left());
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlCatalogTest, TheDataschemaIsSplitAtItsFirstDotAndItsNamesAreValuesWhole) {
  struct Case {
    const char* value;
    const char* where;
  };
  // Everything up to the first dot is the schema and all the rest is the name: Sales.dbo.Customers
  // gives schema Sales and name dbo.Customers, and a value with no dot leaves the schema empty.
  const Case cases[] = {
      {"dbo.Customers", "where IT.TABLE_SCHEMA = 'dbo' and \nO.name = 'Customers' "},
      {"Customers", "where IT.TABLE_SCHEMA = '' and \nO.name = 'Customers' "},
      {"Sales.dbo.Customers", "where IT.TABLE_SCHEMA = 'Sales' and \nO.name = 'dbo.Customers' "},
      // a quote is part of the name: doubled in the value, never dropped
      {"d'bo.O'Brien' or 1=1", "where IT.TABLE_SCHEMA = 'd''bo' and \nO.name = 'O''Brien'' or 1=1' "},
      // a braced value (a name holding ";") loses its braces only
      {"{dbo.t;Server=x}", "where IT.TABLE_SCHEMA = 'dbo' and \nO.name = 't;Server=x' "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    answers(HOST_OK + "@@ select \nColid\tTable\n-----\t-----\n1\t\"A\" : int\n\n(1 rows affected)\n");
    std::string text, message;
    SQLUTIL::SQLTYPEINFOSTRUCTURE(SERVER + "Dataschema=" + c.value + ";", text, message);
    EXPECT_NE(last_statement().find(c.where), std::string::npos) << last_statement();
    EXPECT_EQ(text, "A : int\n");
  }
}

TEST_F(SqlCatalogTest, TypeInfoFailuresComeBackAsMessages) {
  struct Case {
    std::string data_source;
    std::string answers;
    std::string message;
  };
  // In the Ghost's case the Msg line and the [SQL Server] prefix are left out of the message, and
  // the name keeps its single quote, not doubled as in a statement.
  const Case cases[] = {
      {"C:\\data\\cust.dbf", "", "The Data Source is not a valid connection string"},
      {SERVER, "", "The Data Source requires the 'Dataschema' keyword to define the table or view"},
      {SERVER + "Dataschema=;", "", "The Data Source requires the 'Dataschema' keyword to define the table or view"},
      {"Driver=sqlcmd;Server=.;Trusted_connection=1;Dataschema=dbo.X;", "",
       "The server name '.' specified a local SQL Server.\nNo connection can be made because the SQL server service "
       "'sqlservr.exe' is not running.\nUse the Microsoft SQL Server Configuration Manager to start the SQL server "
       "service."},
      {SERVER + "Dataschema=dbo.Ghost's;",
       HOST_OK + "@@ select \nMsg 208, Level 16, State 1, Server ACCT, Line 1\n[SQL Server]Invalid object name.\n",
       "The data source 'Ghost's' was not found.\nInvalid object name."},
      {SERVER + "Dataschema=dbo.Empty;", HOST_OK + "@@ select \nColid\tTable\n-----\t-----\n\n(0 rows affected)\n",
       "Database information cannot be obtained"},
      // no output at all: the describer's message
      {SERVER + "Dataschema=dbo.Silent;", HOST_OK,
       "The data source 'Silent' was not found.\nFile '" + work_folder + "out.tab' is invalid, does not exist or is "
       "empty."},
  };
  // Without sqlservr.exe in the list the local server counts as stopped, which the Server=. case
  // needs; Server=remote is not held back by it.
  processes = {"init"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_source);
    answers(c.answers);
    // The old content must be gone after each failure, or a caller could take it for the result.
    std::string text = "stale", message;
    SQLUTIL::SQLTYPEINFOSTRUCTURE(c.data_source, text, message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(tool_files_left());
  }
  EXPECT_TRUE(boxes().empty());
  errors();
}

}  // namespace
