// The query tools: their arguments, faults in their output, opening, testing and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sqlutil_fixture.h"
#include "support/immutable_file.h"
#include "support/temp_folder.h"

namespace {

using testing_sqlutil::SqlTest;
using SQLUTIL::Tsqlconnection;

// Runs the connection routines from SQLOPEN to SQLCLOSE against tools with prepared output. An
// open parses the connection text, finds the tool, builds its arguments, runs a host name query
// and accepts the connection when that yields a length above zero, as the 4 in this reply does.
// The tests follow this path and make one step fail at a time, then compare the message with the
// exact text expected. The record names the statement and output files, which exist while it is
// open and are removed by the close.
const char* const HOST_OK = "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n";

// Binary mode keeps "\r\n" as given, which the message cases depend on. The temporary stream is
// closed at the end of the statement, so the file is complete when the next call reads it.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(SqlTest, EachValueIsOneArgumentAndThePasswordStaysOffTheCommandLine) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* commandline;
    const char* password;
  };
  // Values with a blank or tab are quoted in commandline but reach the tool as one argument, so
  // the server "-o /etc/x" cannot turn into an output option. The password column tells three
  // states apart: "unset" without Pwd, "set " for an empty one and "set secret" for a value.
  const Case cases[] = {
      {"Driver=sqlcmd;Database=Sales;Server=.\\SQLEXPRESS;Trusted_connection=1",
       {"sqlcmd.exe", "-d", "Sales", "-S", ".\\SQLEXPRESS", "-E", "-W", "-w", "8192", "-s", "\t"},
       "-d Sales -S .\\SQLEXPRESS -E -W -w 8192 -s \"\t\"", "unset"},
      {"Driver=osql;Server=-o /etc/x;Uid=a b;Pwd=",
       {"osql.exe", "-S", "-o /etc/x", "-U", "a b", "-n", "-m-1", "-w", "8192", "-s", "\t"},
       "-S \"-o /etc/x\" -U \"a b\" -n -m-1 -w 8192 -s \"\t\"", "set "},
      {"Driver=tabsql;Server=acct;Uid=sa;Pwd=secret",
       {"tabsql.exe", "-C", "Server=acct;Driver={SQL Server}", "-U", "sa", "-n", "-z", "-w", "8192", "-s", "\t"},
       "-C \"Server=acct;Driver={SQL Server}\" -U sa -n -z -w 8192 -s \"\t\"", "set secret"},
  };
  answers(std::string(HOST_OK));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Tsqlconnection record;
    std::string message;
    SQLUTIL::SQLOPEN(c.text, record, message);
    ASSERT_EQ(message, "");
    EXPECT_EQ(record.commandline, c.commandline);
    std::vector<std::string> expected = c.args;
    // The two file arguments follow the ones from commandline and are not part of it, so they are
    // added here from the record.
    expected.insert(expected.end(), {"-i", record.infile, "-o", record.outfile});
    EXPECT_EQ(last_arguments(), expected);
    const std::string log = calls();
    // The line break at the end makes the match exact: without it, "password set " would also
    // match "password set secret".
    EXPECT_NE(log.rfind("password " + std::string(c.password) + "\n"), std::string::npos);
    EXPECT_EQ(log.find("-P"), std::string::npos);
    SQLUTIL::SQLCLOSE(record);
  }
  // A tabsql server that could end its ODBC value is braced.
  Tsqlconnection record;
  // MAKECOMMANDLINE needs just the fields of the record, so no open is required. The semicolon in
  // the server would otherwise end the Server value and start a second Driver entry; with neither
  // a user nor a trusted connection, -U and -E are left out.
  record.driver = "tabsql";
  record.server = "a;Driver=x";
  std::string line;
  SQLUTIL::MAKECOMMANDLINE(record, line);
  EXPECT_EQ(line, "-C \"Server={a;Driver=x};Driver={SQL Server}\" -n -z -w 8192 -s \"\t\"");
}

TEST_F(SqlTest, FindsAServerMessageOnlyInTheMsgForm) {
  struct Case {
    const char* output;
    const char* message;
    int32_t number;
    int32_t level;
  };
  // The commas belong to the form: "Msg 208 Level 16" is not taken as a message. A match with
  // number 0 still returns its text, so the message and not the number tells whether one was
  // found. Bracketed prefixes are removed in upper or lower case, and the "\r" goes too.
  const Case cases[] = {
      {"Msg 0, Level 0, State 1\nsomething\n", "something", 0, 0},
      {"Msg 208, Level 16, State 1, Server ACCT, Line 1\r\n[microsoft][ODBC SQL Server Driver][SQL SERVER]Invalid object "
       "name 'Foo'.\r\n",
       "Invalid object name 'Foo'.", 208, 16},
      {"Msg 208 Level 16\nInvalid\n", "", 0, 0},
      {"Host\n----\n4\n", "", 0, 0},
      {"", "", 0, 0},
  };
  const std::string file = work_folder + "out.tab";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    write(file, c.output);
    std::string message = "x";
    // Values of -1 show that both numbers are reset to 0 when no message is found.
    int32_t number = -1, level = -1;
    SQLUTIL::FILECHECKERROR(file, message, number, level);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(level, c.level);
  }
  // A file that does not exist reads like one without a message.
  std::string message;
  int32_t number = -1, level = -1;
  SQLUTIL::FILECHECKERROR(work_folder + "missing.tab", message, number, level);
  EXPECT_EQ(message, "");
  EXPECT_EQ(number, 0);
}

TEST_F(SqlTest, OpenChecksTheToolTheLocalServerAndTheTestStatement) {
  Tsqlconnection record;
  std::string message;
  // The process list holds no SQL server, so a local server name must fail before the connection
  // counts as open.
  processes = {"init"};
  SQLUTIL::SQLOPEN("Driver=sqlcmd;Server=.;Trusted_connection=1", record, message);
  EXPECT_EQ(message,
            "The server name '.' specified a local SQL Server.\n"
            "No connection can be made because the SQL server service 'sqlservr.exe' is not running.\n"
            "Use the Microsoft SQL Server Configuration Manager to start the SQL server service.");
  bool open = true;
  SQLUTIL::ISSQLCONNECTIONOPEN(record, open);
  EXPECT_FALSE(open);
  // These names open although the list still holds just "init", so the check for a local server
  // does not stop them. ACCT\SQL2 below fails under the same list, with the host reply still in
  // place.
  for (const char* remote : {"(local)", "localhost", "acct", "ACCTX"}) {
    answers(std::string(HOST_OK));
    SQLUTIL::SQLOPEN("Driver=sqlcmd;Trusted_connection=1;Server=" + std::string(remote), record, message);
    EXPECT_EQ(message, "") << remote;
  }
  SQLUTIL::SQLOPEN("Driver=sqlcmd;Server=ACCT\\SQL2;Trusted_connection=1", record, message);
  EXPECT_NE(message, "");
  // The upper-case name shows that processes are compared without regard to case.
  processes = {"init", "SQLSERVR.EXE"};

  // Tabs around the 4 must not keep it from being read as a number.
  answers("@@ Select Len(Host_Name()) as Host\nHost\n----\n\t4\t\n\n(1 rows affected)\n");
  SQLUTIL::SQLOPEN("Driver=sqlcmd;Server=.\\SQLEXPRESS;Trusted_connection=1", record, message);
  EXPECT_EQ(message, "");
  SQLUTIL::ISSQLCONNECTIONOPEN(record, open);
  EXPECT_TRUE(open);
  EXPECT_TRUE(std::filesystem::exists(record.infile));
  EXPECT_TRUE(std::filesystem::exists(record.outfile));
  SQLUTIL::SQLCLOSE(record);
  EXPECT_FALSE(std::filesystem::exists(work_folder + "in.tab"));
  EXPECT_FALSE(std::filesystem::exists(work_folder + "out.tab"));
  SQLUTIL::ISSQLCONNECTIONOPEN(record, open);
  EXPECT_FALSE(open);

  // A closed record names no file, so closing it again touches nothing.
  write(work_folder + "in.tab", "kept");
  SQLUTIL::SQLCLOSE(record);
  EXPECT_TRUE(std::filesystem::exists(work_folder + "in.tab"));

  // A host length of 0 counts as a failed test, and the tool's whole output becomes the message.
  // The same happens below with a login failure, which has no value line to read.
  const std::string zero = "Host\n----\n0\n\n(1 rows affected)\n";
  answers("@@ Select Len(Host_Name()) as Host\n" + zero);
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a;Pwd=b", record, message);
  EXPECT_EQ(message, zero);
  SQLUTIL::ISSQLCONNECTIONOPEN(record, open);
  EXPECT_FALSE(open);

  answers("@@ Select Len(Host_Name()) as Host\nLogin failed for user 'a'.\n");
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a;Pwd=b", record, message);
  EXPECT_EQ(message, "Login failed for user 'a'.\n");
}

TEST_F(SqlTest, OpenReportsAMissingToolOrAToolThatSaysNothing) {
  Tsqlconnection record;
  std::string message;
  // With no output the open has nothing to quote and gives its own message. The hint about a
  // password is added when the text has no Pwd, and is gone in the next open, which has one.
  answers("");  // the tool writes no output
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a", record, message);
  EXPECT_EQ(message, "Cannot connect, the driver 'osql' returned no information.\nThis may be caused by a missing password.");
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a;Pwd=b", record, message);
  EXPECT_EQ(message, "Cannot connect, the driver 'osql' returned no information.");

  std::filesystem::remove(exe_folder + "tabsql.exe");
  SQLUTIL::SQLOPEN("Driver=tabsql;Server=remote;Uid=a", record, message);
  EXPECT_EQ(message, "Cannot find tabsql.exe, looked in: " + exe_folder + "\nThe ODBC driver is not installed on this computer.");
  // After this write osql.exe is an empty file, and the open still reports the tool as not found
  // in that folder.
  write(server_folder + "osql.exe", "");
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a", record, message);
  EXPECT_EQ(message, "Cannot find osql.exe, looked in: " + server_folder +
                         "\nMicrosoft SQL Server is not installed on this computer.");
  // With no server folder on the path there is nowhere to name, so the message loses its "looked
  // in" part. The setting lasts to the end of the test.
  test::ScopedEnv no_server{"PATH", "/nonexistent"};
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a", record, message);
  EXPECT_EQ(message, "Cannot find osql.exe\nMicrosoft SQL Server is not installed on this computer.");
  bool open = true;
  SQLUTIL::ISSQLCONNECTIONOPEN(record, open);
  EXPECT_FALSE(open);
}

TEST_F(SqlTest, TestConnectionShowsTheOutcomeInABox) {
  answers(std::string(HOST_OK));
  SQLUTIL::SQLTESTCONNECTION("Test", "Driver=sqlcmd;Server=remote;Trusted_connection=1");
  EXPECT_FALSE(std::filesystem::exists(work_folder + "in.tab"));  // the scratch record was closed
  // From here the tool says nothing, so the second box shows the failure text; failed tests are
  // also reported by a box and not by a return value.
  answers("");
  SQLUTIL::SQLTESTCONNECTION("Test", "Driver=sqlcmd;Server=remote;Trusted_connection=1");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[0].find("Connection succeded!"), std::string::npos);
  EXPECT_NE(boxes()[1].find("returned no information."), std::string::npos);
}

// The output of a statement is never an earlier statement's: an output file that cannot be removed
// before the tool runs (nor written by it) fails the statement instead of being read back.
TEST_F(SqlTest, AnOutputFileThatCannotBeRemovedIsNeverTakenForTheNextResult) {
  answers(std::string(HOST_OK));
  SQLUTIL::Tsqlconnection record;
  std::string message;
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a;Pwd=b", record, message);
  ASSERT_EQ(message, "");
  // The open must have left output behind, or there would be no earlier result to mistake for the
  // next one.
  ASSERT_NE(testing_support::TempFolder::read(record.outfile), "");
  {
    // The inner block ends this object before SQLCLOSE, which has to delete the same file.
    test::ImmutableFile earlier_output(record.outfile);
    ASSERT_TRUE(earlier_output.ok()) << "this file system keeps no immutable flag";
    // Output changes from "none" to empty, which shows that the failed statement cleared it and
    // did not read the host reply.
    std::string output = "none";
    SQLUTIL::SQLCOMMAND(record, "Select 1", output);
    EXPECT_EQ(output, "");
    EXPECT_TRUE(boxes().empty());
  }
  SQLUTIL::SQLCLOSE(record);
}

TEST_F(SqlTest, FileErrorsAreDroppedAndNamedByTheOpen) {
  // The statement file cannot be written: 652 is dropped, remembered, and the open names the file.
  std::filesystem::create_directories(work_folder + "in.tab/x");
  // A good reply is ready, so the message about no information comes from the statement file,
  // whose name is now taken by a folder.
  answers("@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n");
  SQLUTIL::Tsqlconnection record;
  std::string message;
  SQLUTIL::SQLOPEN("Driver=osql;Server=remote;Uid=a;Pwd=b", record, message);
  EXPECT_EQ(message, "Cannot connect, the driver 'osql' returned no information.\n"
                     "This may be because another application has locked the file '" + work_folder + "out.tab'.");
  EXPECT_TRUE(errors().empty());
  {
    // The call frame carries ERRORHANDLER, so this error passes through the same handler as the
    // file error above. Unlike 652, 684 is not dropped and reaches the recorded errors.
    rt::Call call("SQLUTIL", "TEST", 0, SQLUTIL::ERRORHANDLER);
    rt::raise(684);
    rt::check();
  }
  EXPECT_EQ(errors(), std::vector<int32_t>{684});
}

}  // namespace
