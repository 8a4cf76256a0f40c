// Connection strings: parsing, writing, the default connection, keyword lookup and the database
// of a connection.
#include <gtest/gtest.h>

#include "sqlutil_fixture.h"

namespace {

using testing_sqlutil::SqlTest;
using SQLUTIL::Tsqlconnection;

// Checks connection strings in both directions: PARSESQLCONNECTION turns text into a record or a
// message, BUILDCONNECTIONSTRING writes text that is parsed again, and the keyword lookup reads
// one value straight from the text. The tests use the fixture's folders and PATH but script no
// replies, since what they check is settled by the text, the record and the installed tool files.
// SQLSETDB changes a record only once a string has been parsed into it.
struct ParseCase {
  const char* text;
  const char* message;
  const char* driver;
  const char* server;
  const char* uid;
};

TEST_F(SqlTest, ParsesConnectionStringsAndReportsEachFault) {
  // One character past the limit of 128; both long texts must outlive the table, which keeps only
  // pointers into them.
  const std::string long_part = "Server=x;Driver=osql;Uid=a;Pwd=" + std::string(129, 'p');
  const std::string long_file = "/home/user/" + std::string(130, 'd') + "/orders.dbf";
  // Driver names are matched without regard to case and mapped to a tool: SQL Server to osql, SQL
  // Native Client to sqlcmd, ODBC to tabsql. Of two unknown keywords the last is named, so
  // Foo=1;Bar=2 reports Bar, and this comes before the missing Driver and Server of the same text.
  const ParseCase cases[] = {
      {"server = ACCT ; driver = {SQL Server} ; uid = sa ;", "", "osql", "ACCT", "sa"},
      {"Server=x;Driver=sqlcmd;Trusted_Connection=yes", "", "sqlcmd", "x", ""},
      {"Server=x;Driver=SQL SERVER;Uid=a", "", "osql", "x", "a"},
      {"Server=x;Driver=SQLCMD;INTEGRATED SECURITY=True", "", "sqlcmd", "x", ""},
      {"Server=x;Driver=ODBC;User ID=a;;", "", "tabsql", "x", "a"},
      {"Database=Sales;Driver=SQL Native Client;Server=.\\SQLEXPRESS;Trusted_connection=true;Dataschema=dbo.Orders;",
       "", "sqlcmd", ".\\SQLEXPRESS", ""},
      {"", "No connection string", "", "", ""},
      {"   ", "No connection string", "", "", ""},
      {"Foo=1;Server=x;Driver=osql;Uid=a", "Unknown option: Foo", "", "", ""},
      {"Foo=1;Bar=2", "Unknown option: Bar", "", "", ""},
      {"Server", "Unknown option with value of: Server", "", "", ""},
      {"=x", "Unknown option with value of: x", "", "", ""},
      {"Server=x;Driver=osql;Trusted_Connection=SSPI", "Trusted_Connection must be one of: true, false, yes, no, 1, 0",
       "", "", ""},
      {"Server=x;Uid=a", "The Driver and Server are both required", "", "", ""},
      {"Server=x;Driver=osql;Uid=a;Trusted_connection=1", "Cannot mix UID and Trusted connections (Windows authentication)",
       "", "", ""},
      {"Server=x;Driver=osql", "User name is missing (SQL authentication)", "", "", ""},
      {"Driver=SQL Native Client 10.0;Server=x;Uid=a", "Unknown driver setting: sql native client 10.0", "", "", ""},
      {"Driver=tabsql;Server=x;Trusted_connection=yes",
       "TABSQL driver cannot use Trusted connections (Windows authentication)", "", "", ""},
      // a part beyond 128 characters makes the text no connection string instead of ending the program
      {long_part.c_str(), SQLUTIL::MSG_PART_TOO_LONG.data(), "", "", ""},
      {long_file.c_str(), SQLUTIL::MSG_PART_TOO_LONG.data(), "", "", ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    Tsqlconnection record;
    // Stands for an earlier use of the record: a failed parse has to empty it, since the rows with
    // a message expect no driver.
    record.driver = "stale";
    std::string message;
    SQLUTIL::PARSESQLCONNECTION(c.text, record, message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(record.driver, c.driver);
    EXPECT_EQ(record.server, c.server);
    EXPECT_EQ(record.uid, c.uid);
    bool open = true;
    SQLUTIL::ISSQLCONNECTIONOPEN(record, open);
    // A record counts as open once its string has parsed; SQLOPEN is not called here.
    EXPECT_EQ(open, message.empty());
    bool valid = false;
    SQLUTIL::ISSQLCONNECTIONSTRING(c.text, valid);
    EXPECT_EQ(valid, message.empty());
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlTest, ParsedRecordIsCompletedForItsTool) {
  Tsqlconnection record;
  std::string message;
  SQLUTIL::PARSESQLCONNECTION("Driver=ODBC;Server=acct;Uid=a;Pwd=x=y", record, message);
  ASSERT_EQ(message, "");
  EXPECT_EQ(record.tool, "tabsql.exe");
  EXPECT_EQ(record.pwd, "x=y");  // cut at the first "=" only
  EXPECT_EQ(record.infile, work_folder + "in.tab");
  EXPECT_EQ(record.outfile, work_folder + "out.tab");
  EXPECT_EQ(record.batchend, "\r\nGo\r\n");
  // The record is used again, so the batch end of tabsql must be cleared for osql, which has none.
  SQLUTIL::PARSESQLCONNECTION("Driver=osql;Server=acct;Uid=a", record, message);
  EXPECT_EQ(record.batchend, "");
}

TEST_F(SqlTest, WritesConnectionStringsThatParseBackToTheSameValues) {
  std::string text;
  SQLUTIL::BUILDCONNECTIONSTRING("Sales", "SQL Server", "", "ACCT\\SQLEXPRESS", false, "report", text);
  EXPECT_EQ(text, "Database=Sales;Driver=SQL Server;Server=ACCT\\SQLEXPRESS;Pwd=;Uid=report;");
  // Empty parts are left out and the server is trimmed; with no Driver in it, the text does not
  // count as a connection string.
  SQLUTIL::BUILDCONNECTIONSTRING("", "", "", " x ", true, "", text);
  EXPECT_EQ(text, "Server=x;Trusted_connection=true;");
  bool valid = true;
  SQLUTIL::ISSQLCONNECTIONSTRING(text, valid);
  EXPECT_FALSE(valid);

  // A value holding ";" is written in braces and cannot add or override a keyword.
  SQLUTIL::BUILDCONNECTIONSTRING("Sales", "SQL Server", "x;Driver=tabsql", "srv", false, "u}v;", text);
  // Braces go round a value with a semicolon, and a closing brace inside is doubled, so u}v; is
  // written {u}}v;} and parses back to u}v; below.
  EXPECT_EQ(text, "Database=Sales;Driver=SQL Server;Server=srv;Pwd={x;Driver=tabsql};Uid={u}}v;};");
  Tsqlconnection record;
  std::string message;
  SQLUTIL::PARSESQLCONNECTION(text, record, message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(record.driver, "osql");
  EXPECT_EQ(record.pwd, "x;Driver=tabsql");
  EXPECT_EQ(record.uid, "u}v;");
}

TEST_F(SqlTest, DefaultConnectionFollowsTheInstalledTools) {
  std::string text;
  SQLUTIL::SQLDEFAULTCONNECTION(text);
  EXPECT_EQ(text, "DRIVER={sqlcmd};SERVER=.;TRUSTED_CONNECTION=1;");
  std::filesystem::remove(server_folder + "sqlcmd.exe");
  SQLUTIL::SQLDEFAULTCONNECTION(text);
  EXPECT_EQ(text, "DRIVER={osql};SERVER=.;TRUSTED_CONNECTION=1;");
  // osql.exe still lies in server_folder, so it is the search along PATH that decides, and tabsql
  // is what remains.
  test::ScopedEnv no_server{"PATH", "/usr/bin:/bin"};
  SQLUTIL::SQLDEFAULTCONNECTION(text);
  EXPECT_EQ(text, "DRIVER={tabsql};SERVER=;UID=sa;");
  std::string message;
  Tsqlconnection record;
  SQLUTIL::PARSESQLCONNECTION(text, record, message);
  // The tabsql default has SERVER= with nothing after it, and an empty server counts as missing.
  EXPECT_EQ(message, "The Driver and Server are both required");
}

TEST_F(SqlTest, ReadsOneKeywordAndSwitchesTheDatabase) {
  const std::string source =
      "Database=Sales;Driver={SQL Native Client};Server=.\\SQLEXPRESS;Trusted_connection=true;Dataschema=dbo.Orders;";
  std::string value;
  SQLUTIL::SQLGETCONNECTIONKEYWORD(source, "dataschema", value);
  EXPECT_EQ(value, "dbo.Orders");
  // A value comes without the braces that quote it, so that a braced name reads whole; the
  // driver's comes as written, braces and all.
  const struct {
    std::string text, keyword, value;
  } rows[] = {
      {source, "DRIVER", "{SQL Native Client}"},
      {"DRIVER={sqlcmd};SERVER=.;TRUSTED_CONNECTION=1;", "driver", "{sqlcmd}"},
      {"Driver = {osql} ;Server=.;", "Driver", "{osql}"},
      {"Driver=tabsql;Server=.;", "DRIVER", "tabsql"},
      {source + "Pwd={a;b}}c};", "PWD", "a;b}c"},
      {"Database={Sales};Server={.\\SQLEXPRESS};", "Database", "Sales"},
      {"Database={Sales};Server={.\\SQLEXPRESS};", "SERVER", ".\\SQLEXPRESS"},
  };
  for (const auto& row : rows) {
    SQLUTIL::SQLGETCONNECTIONKEYWORD(row.text, row.keyword, value);
    EXPECT_EQ(value, row.value) << row.text << " " << row.keyword;
  }
  // value still holds the server of the last row, so the empty result shows that an absent keyword
  // clears it.
  SQLUTIL::SQLGETCONNECTIONKEYWORD(source, "Uid", value);
  EXPECT_EQ(value, "");

  Tsqlconnection record;
  std::string message;
  SQLUTIL::PARSESQLCONNECTION(source, record, message);
  ASSERT_EQ(message, "");
  // An empty name selects Master, and the command line is rebuilt to start with it.
  SQLUTIL::SQLSETDB("", record);
  SQLUTIL::SQLGETDB(record, value);
  EXPECT_EQ(value, "Master");
  // rfind from position 0 can match only at the very start of the command line.
  EXPECT_EQ(record.commandline.rfind("-d Master -S", 0), 0u);
  Tsqlconnection closed;
  SQLUTIL::SQLSETDB("Other", closed);
  EXPECT_EQ(closed.database, "");
  EXPECT_EQ(closed.commandline, "");

  // Here the quotes are removed, unlike in the catalogue statements, which double them.
  SQLUTIL::REMOVEBADCHARACTERS("O'Brien's", value);
  EXPECT_EQ(value, "OBriens");
}

}  // namespace
