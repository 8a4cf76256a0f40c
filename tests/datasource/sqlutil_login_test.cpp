// The login window: its fields from a connection string, the string OK gives back, the login
// file (which never holds the password), listing the databases and testing the connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/codec.h"
#include "runtime/reference.h"
#include "sqlutil_fixture.h"

namespace {

using kesh::act::click;
using kesh::act::fill;
using kesh::act::print;

// Plays scripted user actions against the login window and checks the returned connection string,
// the printed controls, the login file, the secret store and the boxes. login() queues the
// actions, runs SQLLOGINDIALOG until the window closes and checks that no action is left over;
// property() then reads the printouts gathered in shown. The password goes its own way: into the
// returned string, the session's memory and the secret store if there is one, while the login file
// keeps the other fields. A later session is imitated by ending the unit, blanking its state and
// starting it again.
const std::string HOST_OK = "@@ Select Len(Host_Name()) as Host\nHost\n----\n4\n\n(1 rows affected)\n";
// The reply to a listing of all databases, appended to HOST_OK because a refresh opens the
// connection first.
const std::string DATABASES =
    "@@ Select [Name] from sys.databases where Name like '%'\nName\n----\nmaster\nSales\ntempdb\n\n(3 rows affected)\n";

class SqlLoginTest : public testing_sqlutil::SqlTest {
 protected:
  SqlLoginTest() {
    // The login file is named after the executable: orders.exe leads to orders.dsn in exe_folder,
    // the path dsn() gives.
    SQLUTIL::platform().executable_name = [] { return std::string("orders.exe"); };
    driver.output = &shown;
  }

  // Shows the window with the user's actions queued; the string it gives back.
  std::string login(std::string_view connection, int32_t options, std::vector<kesh::Action> user) {
    // Queued before the call, because the dialog returns only after it is closed; each list of
    // actions therefore has to end by closing the window.
    driver.queue(std::move(user));
    // Differs from the empty string, so a Cancel that writes nothing back would be noticed.
    std::string result = "unset";
    SQLUTIL::SQLLOGINDIALOG("Connect", "SQL Server", connection, options, result);
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.window("odbc"), nullptr) << "the window is unloaded";
    return result;
  }
  // A property of a control in the last printed window ("enabled", "text", "index" ...).
  std::string property(const std::string& control, const std::string& key) {
    // Goes on to the end of shown and keeps the last match, so the latest printout wins. An
    // unknown control gives an empty string, a missing key a question mark.
    std::istringstream in(shown.str());
    std::string line, found;
    while (std::getline(in, line)) {
      if (line.rfind("  control " + control + " ", 0) != 0) continue;
      // The space before the key keeps it from matching the tail of a longer one. The value starts
      // after that space, the key and the equals sign, hence key.size() + 2: for text, 6 past at.
      const auto at = line.find(" " + key + "=");
      if (at == std::string::npos) return "?";
      std::string value = line.substr(at + key.size() + 2);
      if (!value.empty() && value.front() == '"') {
        const auto end = value.find('"', 1);
        // Quoted text is returned as printed, without unescaping, so a backslash in a server name
        // is read back doubled.
        found = value.substr(1, end - 1);
      } else {
        found = value.substr(0, value.find(' '));
      }
    }
    return found;
  }
  // The log grows through the whole test, so a count is only useful as a difference between two
  // moments.
  std::size_t runs() {
    const std::string log = calls();
    std::size_t n = 0;
    for (auto at = log.find("call\n"); at != std::string::npos; at = log.find("call\n", at + 1)) ++n;
    return n;
  }
  std::string dsn() { return exe_folder + "orders.dsn"; }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::ostringstream shown;
};

TEST_F(SqlLoginTest, FieldsFollowTheConnectionString) {
  struct Case {
    const char* connection;
    int32_t options;
    // Counts from 1 in the list SQL Native Client, SQL Server, ODBC; 0 means that none is chosen.
    const char* driver_index;
    const char* server;
    const char* uid;
    const char* trusted;
    const char* login_enabled;
    const char* test_enabled;
  };
  const Case cases[] = {
      // the default of the sqlcmd form
      {"DRIVER={sqlcmd};SERVER=.\\SQLEXPRESS;TRUSTED_CONNECTION=1;", SQLUTIL::SQL_LOGIN_TEST, "1", ".\\\\SQLEXPRESS",
       "", "1", "0", "1"},
      {"Driver=osql;Server=acct;Uid=sa;Pwd=pw", 0, "2", "acct", "sa", "0", "1", "0"},
      // the default of the tabsql form has no server: a fault, so every field is emptied
      {"DRIVER={tabsql};SERVER=;UID=sa;", 0, "0", "", "", "0", "1", "0"},
      // nothing given: the resource's own states
      {"", 0, "0", "", "", "1", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    // Clears the printouts of the case before, which property() would otherwise fall back on.
    shown.str("");
    login(c.connection, c.options, {print("odbc"), click("odbc", "btncancel")});
    EXPECT_EQ(property("driver", "index"), c.driver_index);
    EXPECT_EQ(property("server", "text"), c.server);
    EXPECT_EQ(property("uid", "text"), c.uid);
    EXPECT_EQ(property("trusted_connection", "value"), c.trusted);
    EXPECT_EQ(property("sql_authentication", "value"), std::string(c.trusted) == "1" ? "0" : "1");
    EXPECT_EQ(property("uid", "enabled"), c.login_enabled);
    EXPECT_EQ(property("pwd", "enabled"), c.login_enabled);
    EXPECT_EQ(property("btntest", "enabled"), c.test_enabled);
    EXPECT_EQ(property("driver", "items"), "SQL Native Client|SQL Server|ODBC");
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlLoginTest, OkGivesTheFieldsAsAConnectionStringAndCancelGivesNothing) {
  // Windows authentication chosen after the user name and password were filled in.
  EXPECT_EQ(login("Driver=osql;Server=acct;Uid=sa;Pwd=pw", 0,
                  {click("odbc", "trusted_connection"), print("odbc"), click("odbc", "btnok")}),
            "Driver=SQL Server;Server=acct;Trusted_connection=true;");
  // The print came after the click, so it shows the state that choosing Windows authentication
  // leaves: the login fields are disabled, and Uid and Pwd are missing from the string above.
  EXPECT_EQ(property("uid", "enabled"), "0");
  // sqlcmd goes in and SQL Native Client comes out, because the string is written with the names
  // of the driver list.
  EXPECT_EQ(login("Driver=sqlcmd;Server=acct;Trusted_connection=1", 0,
                  {click("odbc", "sql_authentication"), fill("odbc", "uid", "ann"), fill("odbc", "database", "Sales"),
                   click("odbc", "btnok")}),
            "Database=Sales;Driver=SQL Native Client;Server=acct;Pwd=;Uid=ann;");
  // Cancel, the key press and closing the window each give an empty string rather than the one
  // passed in.
  EXPECT_EQ(login("Driver=osql;Server=acct;Uid=sa;Pwd=pw", 0, {click("odbc", "btncancel")}), "");
  EXPECT_EQ(login("Driver=osql;Server=acct;Uid=sa;Pwd=pw", 0, {kesh::act::key("odbc", 27)}), "");
  EXPECT_EQ(login("Driver=osql;Server=acct;Uid=sa;Pwd=pw", 0, {kesh::act::close("odbc")}), "");
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlLoginTest, TheLoginFileNeverHoldsThePassword) {
  const std::string secret = "S3cret!pw";
  const std::string given = "Driver=osql;Server=acct;Database=Sales;Uid=sa;Pwd=" + secret;
  EXPECT_EQ(login(given, SQLUTIL::SQL_LOGIN_SAVE, {click("odbc", "btnok")}),
            "Database=Sales;Driver=SQL Server;Server=acct;Pwd=" + secret + ";Uid=sa;");
  const std::string file = read(dsn());
  EXPECT_NE(file.find("[Odbc]"), std::string::npos);
  EXPECT_NE(file.find("Server=acct"), std::string::npos);
  EXPECT_NE(file.find("Uid=sa"), std::string::npos);
  // The third form is the first 8 characters of the encoding, which stand for the first 6 bytes,
  // S3cret; it also catches an encoded password that differs only further on.
  for (const std::string& form : {secret, rt::base64_encode(secret), rt::base64_encode(secret).substr(0, 8)})
    EXPECT_EQ(file.find(form), std::string::npos) << form;

  // The next call shows the saved login, whatever string it is given; the password is the
  // session's.
  shown.str("");
  EXPECT_EQ(login("Driver=sqlcmd;Server=other;Trusted_connection=1", SQLUTIL::SQL_LOGIN_SAVE,
                  {print("odbc"), click("odbc", "btnok")}),
            "Database=Sales;Driver=SQL Server;Server=acct;Pwd=" + secret + ";Uid=sa;");
  EXPECT_EQ(property("server", "text"), "acct");
  EXPECT_EQ(read(dsn()), file);

  // Cancel leaves the file as it was, byte for byte.
  login("Driver=sqlcmd;Server=x;Trusted_connection=1", SQLUTIL::SQL_LOGIN_SAVE,
        {fill("odbc", "server", "changed"), click("odbc", "btncancel")});
  EXPECT_EQ(read(dsn()), file);

  // Without the option the file is neither read nor written.
  EXPECT_EQ(login("Driver=sqlcmd;Server=x;Trusted_connection=1", 0, {click("odbc", "btnok")}),
            "Driver=SQL Native Client;Server=x;Trusted_connection=true;");
  EXPECT_EQ(read(dsn()), file);

  // A new session knows no password: the user types it again.
  SQLUTIL::SQLUTIL_UNITFINAL();
  // Blanking the unit drops the password held in memory. The fixture's secret tool is empty, so no
  // store can supply it, and Pwd comes back empty while the other fields are read from the file.
  SQLUTIL::unit = {};
  SQLUTIL::SQLUTIL_UNITINIT();
  EXPECT_EQ(login("", SQLUTIL::SQL_LOGIN_SAVE, {click("odbc", "btnok")}),
            "Database=Sales;Driver=SQL Server;Server=acct;Pwd=;Uid=sa;");
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlLoginTest, ASavedPasswordGoesToTheSecretStoreNeverOnACommandLine) {
  const std::string store_folder = root.path() + "/secrets";
  std::filesystem::create_directories(store_folder);
  test::ScopedEnv store_env{"SECRETTOOL_DIR", store_folder.c_str()};
  SQLUTIL::platform().secret_tool = [] { return std::string(IDE_BUILD_DIR "/tests/fixtures/bin/secrettool"); };
  auto new_session = [] {
    SQLUTIL::SQLUTIL_UNITFINAL();
    SQLUTIL::unit = {};
    SQLUTIL::SQLUTIL_UNITINIT();
  };
  // The semicolon forces the braces round the password in both strings below.
  const std::string secret = "pa ss;word";
  const std::string given = "Driver=osql;Server=acct;Uid=sa;Pwd={" + secret + "}";
  const std::string expected = "Driver=SQL Server;Server=acct;Pwd={" + secret + "};Uid=sa;";
  EXPECT_EQ(login(given, SQLUTIL::SQL_LOGIN_SAVE, {click("odbc", "btnok")}), expected);
  EXPECT_EQ(read(dsn()).find("pa ss"), std::string::npos);
  EXPECT_NE(read(store_folder + "/store.txt").find(secret), std::string::npos);
  EXPECT_EQ(read(store_folder + "/calls.log").find("pa ss"), std::string::npos) << "never on a command line";

  // The next session finds it in the store.
  new_session();
  EXPECT_EQ(login("", SQLUTIL::SQL_LOGIN_SAVE, {click("odbc", "btnok")}), expected);

  // An empty password clears the stored one.
  new_session();
  login("", SQLUTIL::SQL_LOGIN_SAVE, {fill("odbc", "pwd", ""), click("odbc", "btnok")});
  EXPECT_EQ(read(store_folder + "/store.txt").find(secret), std::string::npos);

  // A store that refuses: the password lasts for this session only.
  std::ofstream(store_folder + "/locked") << "";
  EXPECT_EQ(login("", SQLUTIL::SQL_LOGIN_SAVE, {kesh::act::fill("odbc", "pwd", secret), click("odbc", "btnok")}), expected);
  // No password is typed this time: it comes from the session's memory, since the store was
  // emptied above and now refuses. After new_session() that memory is gone too and Pwd is empty.
  EXPECT_EQ(login("", SQLUTIL::SQL_LOGIN_SAVE, {click("odbc", "btnok")}), expected);
  new_session();
  EXPECT_EQ(login("", SQLUTIL::SQL_LOGIN_SAVE, {click("odbc", "btnok")}),
            "Driver=SQL Server;Server=acct;Pwd=;Uid=sa;");
  EXPECT_EQ(read(dsn()).find("pa ss"), std::string::npos);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlLoginTest, APasswordAnOlderVersionStoredIsReadAndDroppedAtTheNextSave) {
  // A login file in the older form, with the password as base64 under Pwd. The stream is a
  // temporary, so the file is closed and complete before the window opens.
  std::ofstream(dsn(), std::ios::binary) << "[Odbc]\nServer=acct\nUid=sa\nPwd=" << rt::base64_encode("old pw")
                                         << "\nSql_authentication=1\nTrusted_connection=0\nDriver=SQL Server\n";
  EXPECT_EQ(login("", SQLUTIL::SQL_LOGIN_SAVE, {click("odbc", "btnok")}),
            "Driver=SQL Server;Server=acct;Pwd=old pw;Uid=sa;");
  // The save wrote the file anew without the old entry, although the string just returned did
  // carry the password.
  EXPECT_EQ(read(dsn()).find(rt::base64_encode("old pw")), std::string::npos);
}

TEST_F(SqlLoginTest, RefreshListsTheDatabasesKeepingTheOneTyped) {
  answers(HOST_OK + DATABASES);
  const std::string trusted = "Driver=sqlcmd;Server=acct;Trusted_connection=1";
  login(trusted, 0,
        {fill("odbc", "database", "Sales"), click("odbc", "refresh"), print("odbc"), click("odbc", "btncancel")});
  EXPECT_EQ(property("database", "items"), "master|Sales|tempdb");
  // Positions count from 1, so 2 is Sales in master|Sales|tempdb.
  EXPECT_EQ(property("database", "index"), "2");
  shown.str("");
  login(trusted, 0,
        {fill("odbc", "database", "sales"), click("odbc", "refresh"), print("odbc"), click("odbc", "btncancel")});
  // The names are compared with their case: sales matches no entry and the first, master, is
  // selected.
  EXPECT_EQ(property("database", "index"), "1");

  // A click on the empty list fills it; a second click runs no tool.
  shown.str("");
  const std::size_t before = runs();
  login(trusted, 0, {click("odbc", "database"), click("odbc", "database"), print("odbc"), click("odbc", "btncancel")});
  EXPECT_EQ(property("database", "items"), "master|Sales|tempdb");
  EXPECT_EQ(runs(), before + 2);  // one open, one listing
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(errors().empty());
}

TEST_F(SqlLoginTest, RefreshReportsWhyThereIsNoList) {
  answers(HOST_OK + DATABASES);
  // Fields that make no connection string: no server.
  login("", 0, {click("odbc", "refresh"), kesh::act::answer("OK"), print("odbc"), click("odbc", "btncancel")});
  ASSERT_EQ(boxes().size(), 1u);
  // The box's line breaks are recorded as a backslash and an n, hence the doubled backslashes
  // here.
  EXPECT_NE(boxes()[0].find("Cannot get the list of databases.\\nIt was not possible to connect to the database.\\n"
                            "Check the connection details and try again.\" [OK]"),
            std::string::npos)
      << boxes()[0];
  EXPECT_EQ(property("database", "items"), "");
  // The login fails.
  answers("@@ Select Len(Host_Name()) as Host\nMsg 18456, Level 14, State 1, Server acct, Line 1\n"
          "Login failed for user 'sa'.\n");
  shown.str("");
  // (the open shows the server's message first)
  login("Driver=osql;Server=acct;Uid=sa;Pwd=x", 0,
        {click("odbc", "refresh"), kesh::act::answer("OK"), kesh::act::answer("OK"), print("odbc"),
         click("odbc", "btncancel")});
  // One box from the first login and two from this one, the server's message and then the
  // refresh's own, which is why two OK answers are queued.
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_NE(boxes()[2].find("Cannot get the list of databases.\\nIt was not possible to log in to the database.\\n"
                            "Cannot connect, the driver 'osql' returned no information."),
            std::string::npos)
      << boxes()[2];
  EXPECT_EQ(property("database", "items"), "");
  // Not a combo box.
  SQLUTIL::ODBC_COMMAND_REFRESH(rt::make_reference("odbc", 0), "Driver=osql;Server=acct;Uid=sa;Pwd=x");
  // A target that is no combo box raises a runtime error; the list holding 684 alone shows that
  // the failed refreshes above raised none.
  EXPECT_EQ(errors(), (std::vector<int32_t>{684}));
}

TEST_F(SqlLoginTest, TestReportsUnderTheWindowsCaption) {
  answers(HOST_OK);
  // The test button is enabled only with SQL_LOGIN_TEST, and the queued OK has to stand between
  // the click that brings up the box and Cancel.
  login("Driver=sqlcmd;Server=acct;Trusted_connection=1", SQLUTIL::SQL_LOGIN_TEST,
        {click("odbc", "btntest"), kesh::act::answer("OK"), click("odbc", "btncancel")});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Connect"), std::string::npos) << boxes()[0];
  EXPECT_NE(boxes()[0].find("Connection succeded!"), std::string::npos) << boxes()[0];
  EXPECT_TRUE(errors().empty());
}

}  // namespace
