// SQLUTIL: SQL Server data sources reached through command-line query tools (sqlcmd, osql and
// tabsql). A connection string names the server; parsing it fills the connection record; every
// statement is written to a statement file, the tool runs on it and writes an output file, which
// is checked for a server message and read back.
//
// Safety: the tool is run by the absolute path that was checked, never through a shell, and
// every switch value is an argument of its own, so a value holding blanks or starting with "-"
// adds no switch. The password never goes on a command line: the tool gets it through its
// password environment variable (PASSWORD_VARIABLE). The statement and output files live in a
// private folder of this user and process (mode 0700); the output file is deleted before every
// run, so a tool that fails never hands back an older result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace SQLUTIL {

inline constexpr char SQL_SEPARATOR = '\t';
inline constexpr int32_t SQL_WIDTH = 8192;
inline constexpr std::string_view SQL_NOTOPEN = "SQL connection is not open";
inline constexpr std::string_view SQL_NOTNUMBER = "SQL command did not return a number";
// A connection-string keyword or value holds at most this many characters.
inline constexpr std::size_t PART_MAX = 128;
inline constexpr std::string_view MSG_PART_TOO_LONG = "Connection string part longer than 128 characters";
// The environment variable through which the query tools get the password.
inline constexpr const char* PASSWORD_VARIABLE = "SQLCMDPASSWORD";
inline constexpr std::string_view SERVER_PROCESS = "sqlservr.exe";

// The connection record. A record is open when `driver` is not empty.
struct Tsqlconnection {
  std::string tool;         // the tool's file name: the driver and ".exe"
  std::string commandline;  // the tool's switches as text, for display (never the password)
  std::string infile;       // the statement file
  std::string outfile;      // the output file
  std::string batchend;     // appended to every statement: CR LF "Go" CR LF for tabsql
  std::string database;
  std::string driver;  // "sqlcmd", "osql" or "tabsql"; empty when not open
  std::string pwd;
  std::string server;
  bool trusted_connection = false;
  std::string uid;
  std::string tool_path;  // the tool's absolute file name, set when SQLOPEN found it
};

// What the routines ask of the computer; tests replace it.
struct Platform {
  std::function<std::vector<std::string>()> processes;  // running executables' names
  std::function<std::string()> computer_name;
  std::function<std::string()> executable_folder;  // with its trailing separator
  std::function<std::string()> executable_name;    // the file name, without folder
  // The desktop secret store's command-line tool ("secret-tool"), or empty when there is no
  // session bus or no such tool: then saved passwords live only as long as this session.
  std::function<std::string()> secret_tool;
  std::function<std::string()> work_folder;        // the private folder of in.tab and out.tab
};
Platform& platform();
void reset_platform();

// ---- Connection strings ---------------------------------------------------------------------
void PARSESQLCONNECTION(std::string_view text, Tsqlconnection& record, std::string& message);
void ISSQLCONNECTIONSTRING(std::string_view text, bool& result);
// Every value as written_value writes it, so that no value adds or overrides a keyword.
void BUILDCONNECTIONSTRING(std::string_view database, std::string_view driver, std::string_view pwd,
                           std::string_view server, bool trusted, std::string_view uid, std::string& result);
// A value as it goes into a connection string: in braces, each "}" doubled, when it holds ";",
// "{" or "}" or begins or ends with a blank, so that it reads back whole and adds no keyword.
std::string written_value(std::string_view value);
void SQLDEFAULTCONNECTION(std::string& result);
// The value of a keyword, without the braces it was written in; DRIVER's value as written, in
// its braces ("{sqlcmd}").
void SQLGETCONNECTIONKEYWORD(std::string_view text, std::string_view keyword, std::string& value);
void SQLGETDB(const Tsqlconnection& record, std::string& database);
void SQLSETDB(std::string_view database, Tsqlconnection& record);
void REMOVEBADCHARACTERS(std::string_view text, std::string& result);

// ---- Tools and connections ------------------------------------------------------------------
// The tool's switches, one argument each (the password excluded).
std::vector<std::string> command_arguments(const Tsqlconnection& record);
// The switches as one text: arguments joined by blanks, those holding a blank, a TAB or nothing
// in double quotes.
void MAKECOMMANDLINE(const Tsqlconnection& record, std::string& result);
// The first PATH folder whose name holds "Microsoft SQL Server" (any case), with a trailing "/".
void GETSQLSERVERDIRECTORY(std::string& result);
void GETWINDOWSDIRECTORY(std::string& result);
void FILECHECKERROR(std::string_view file, std::string& message, int32_t& number, int32_t& level);
void SQLOPEN(std::string_view text, Tsqlconnection& record, std::string& message);
void SQLOPEN(std::string_view text, Tsqlconnection& record);
void SQLCLOSE(Tsqlconnection& record);
void ISSQLCONNECTIONOPEN(const Tsqlconnection& record, bool& result);
void SQLTESTCONNECTION(std::string_view caption, std::string_view text);

// ---- Statements -----------------------------------------------------------------------------
// Runs one statement: the output text and the server message (with number and level), without
// showing anything.
void run_statement(const Tsqlconnection& record, std::string_view statement, std::string& output,
                   std::string& message, int32_t& number, int32_t& level);
// Reads a tool's output file as a described table with all its rows (a message when it cannot
// be described); what SQLSELECT and SQLRUNTABLE do after the run.
void load_output_table(const std::string& outfile, rt::Value& table, std::string& message);
// The load options of a tool's output: two heading lines skipped, the empty line and the row
// count not loaded, TAB between values, every row.
rt::Value query_options();
// Reads a tool's output file as a table of the type text given (one record block in a table
// block), whatever its values look like: a name column stays text when a name reads as a number
// or a truth value; a row short of fields has the rest empty.
void load_output_table(const std::string& outfile, const std::string& type_text, rt::Value& table);
// A non-empty message in a box with the stop icon.
void show_failure(const std::string& message);
void SQLCOMMAND(const Tsqlconnection& record, std::string_view statement, std::string& output);
void SQLCOMMAND(const Tsqlconnection& record, std::string_view statement);
// The statement a builder sends: `head` + table + " " + the where part.
std::string with_where(std::string head, std::string_view table, std::string_view where);
void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table,
               std::string_view where, int32_t& result);
void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table,
               int32_t& result);
void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table,
               std::string_view where, std::string& result);
void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table,
               std::string& result);
void SQLCOUNT(const Tsqlconnection& record, std::string_view expression, std::string_view table,
              std::string_view where, int32_t& result);
void SQLCOUNT(const Tsqlconnection& record, std::string_view expression, std::string_view table,
              int32_t& result);
void SQLLOOKUPROW(const Tsqlconnection& record, std::string_view columns, std::string_view table,
                  std::string_view where, rt::Value& result);
void SQLLOOKUPROW(const Tsqlconnection& record, std::string_view columns, std::string_view table,
                  rt::Value& result);
void SQLSELECT(const Tsqlconnection& record, std::string_view columns, std::string_view table,
               std::string_view where, rt::Value& result);
void SQLSELECT(const Tsqlconnection& record, std::string_view columns, std::string_view table,
               rt::Value& result);
void SQLRUNARRAY(const Tsqlconnection& record, std::string_view statement, rt::Value& result, std::string& message,
                 int32_t& number, int32_t& level);
void SQLRUNLIST(const Tsqlconnection& record, std::string_view statement, rt::Value& result, std::string& message,
                int32_t& number, int32_t& level);
void SQLRUNTABLE(const Tsqlconnection& record, std::string_view statement, rt::Value& result, std::string& message,
                 int32_t& number, int32_t& level);

// ---- The catalogue -------------------------------------------------------------------------
// The names of the server's databases matching the LIKE pattern, a list of strings; a failure is
// shown in a box and gives an empty list.
void SQLDATABASES(const Tsqlconnection& record, std::string_view pattern, rt::Value& list);
// The tables ("T"), views ("V"), procedures ("P") and functions ("F") of a database ("*" all; no
// letter known: all) as a table of Database, Type, Schema and Name; the database is set on a copy
// of the record ("Master" when empty). A failure is shown and gives an empty table.
// The table SQLOBJECTS reads the tool's output as: the four columns are names, read as text
// whatever they look like (a table "T", "12"); a name of the server holds at most 128
// characters, 512 bytes in UTF-8.
inline constexpr std::string_view OBJECTS_TYPE_TEXT =
    "out : table\n\tTout : record\n\t\tDatabase : string[512]\n\t\tType : string[512]\n"
    "\t\tSchema : string[512]\n\t\tName : string[512]\n\tend record\nend table\n";
void SQLOBJECTS(const Tsqlconnection& record, std::string_view database, std::string_view kinds, rt::Value& table);
// The columns of the table or view a data source string names ("Dataschema=schema.name;") as
// type-description lines "name : type"; the failure as the message, nothing shown.
void SQLTYPEINFOSTRUCTURE(std::string_view data_source, std::string& type_text, std::string& message);

// ---- The login window ----------------------------------------------------------------------
inline constexpr int32_t SQL_LOGIN_SAVE = 1;  // read the login file first and write it after OK
inline constexpr int32_t SQL_LOGIN_TEST = 2;  // enable the Test button
// Shows the login window; the connection string of its fields after OK, empty otherwise. The
// login file "<program>.dsn" beside the program never holds the password: a saved login's
// password goes to the desktop's secret store where one runs, else it is kept for the rest of
// the session only (saved_password).
void SQLLOGINDIALOG(std::string_view caption, std::string_view banner, std::string_view connection, int32_t options,
                    std::string& result);
int32_t ODBC(int32_t event, int32_t id, int32_t value);
// Fills the combo box with the server's databases (684 when it is no combo box).
void ODBC_COMMAND_REFRESH(const rt::Value& combo, std::string_view connection);
// The login file of the running program: its folder, its name without extension and ".dsn".
std::string login_file();
// The password saved for a login file: from the secret store, else from this session (empty
// when none).
std::string saved_password(const std::string& file);

// ---- The unit -------------------------------------------------------------------------------
// Drops 651 and 652 (remembered as the last error); every other error goes to the default handler.
void ERRORHANDLER(int32_t number);
extern rt::UnitState unit;
void SQLUTIL_UNITINIT();
void SQLUTIL_UNITFINAL();

}  // namespace SQLUTIL
