// SQLUTIL: the query tools, running one statement, faults in a tool's output, opening, testing
// and closing a connection, and the unit.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "datasource/sqlutil.h"
#include "library/system.h"
#include "os/files.h"
#include "os/local_socket.h"
#include "os/process.h"
#include "os/system_info.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/launch.h"
#include "runtime/program_wait.h"
#include "runtime/strings.h"

namespace SQLUTIL {

// Handed to rt::unit_start and rt::unit_final by the unit's start-up and clean-up, which is why it
// stands outside the unnamed namespace.
rt::UnitState unit;

namespace {

// The members are functions, not stored values, so each call asks the system afresh, and one of
// them can be replaced through platform() without touching the code that uses it.
Platform defaults() {
  Platform p;
  p.processes = [] { return os::process_names(); };
  p.computer_name = [] { return os::computer_name(); };
  p.executable_folder = [] {
    std::string exe = os::executable_path();
    const auto slash = exe.find_last_of('/');
    // The slash is kept because callers append a file name directly: "/opt/app/run" gives
    // "/opt/app/" here and "run" in executable_name.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
  };
  p.executable_name = [] {
    std::string exe = os::executable_path();
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
  };
  p.secret_tool = [] {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The secret store is reached over the session bus. Without one the path is empty,
    // run_secret_tool gives false, and a login's password is kept in memory for the session.
    if (bus == nullptr || *bus == '\0') return std::string();
    const std::string tool = os::find_program("secret-tool", {});
    // A result without a slash is a bare name and not the place of a program, so it counts as not
    // found.
    return os::is_executable(tool) && tool.find('/') != std::string::npos ? tool : std::string();
  };
  // A folder of this user and process, so that no other user can read or plant the files and no
  // other copy of the program shares them.
  p.work_folder = [] {
    const std::string folder = os::process_folder("sql-");
    // An empty folder must stay empty; adding the slash would turn a failure into "/", the root
    // folder.
    return folder.empty() ? folder : folder + "/";
  };
  return p;
}

// A file (links followed) with something in it; a folder has no size.
bool file_not_empty(const std::string& path) { return os::file_info(path).size > 0; }

// A file that cannot be opened reads as empty text, the same as an empty file, so callers cannot
// tell the two apart.
std::string read_file(const std::string& path, std::size_t limit = std::string::npos) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  if (limit == std::string::npos) {
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  text.resize(limit);
  in.read(text.data(), static_cast<std::streamsize>(limit));
  // A file shorter than the limit ends the read early; gcount gives the bytes that did arrive, and
  // the unused rest of the buffer is cut off.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// Line n (from 1) of a text without its line end; empty when there is none.
std::string line_of(const std::string& text, int n) {
  std::size_t start = 0;
  // Steps over n - 1 line feeds. For "a", line feed, "b" and n = 2, start moves to 2 and the rest,
  // "b", is the line; a last line needs no line feed of its own.
  for (int i = 1; i < n; ++i) {
    const auto lf = text.find('\n', start);
    if (lf == std::string::npos) return {};
    start = lf + 1;
  }
  const auto lf = text.find('\n', start);
  return SYSTEM::STRRTRIMCRLF(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
}

// Writes the statement file afresh: the old one is removed and the new one created exclusively.
bool write_statement(const std::string& path, const std::string& text) {
  static_cast<void>(os::remove_file(path));  // one that stays makes the exclusive create below fail
  os::File file;
  int64_t written = 0;
  // Mode 0600 lets only the owner read the statement, and the write is tried only after the create
  // succeeded.
  return file.create_native(path, 0600) == 0 &&
         file.write(text.data(), static_cast<int64_t>(text.size()), written) == 0;
}

// The tool file of a driver in a folder: "<driver>.exe", or the name without ".exe" that the
// tools carry here.
std::string tool_in(const std::string& folder, const std::string& driver) {
  // The ".exe" name wins when both exist, and an empty file does not count as a tool. The folder
  // must already end in a slash.
  for (const std::string& name : {driver + ".exe", driver})
    if (file_not_empty(folder + name)) return folder + name;
  return {};
}

// Without a "Microsoft SQL Server" folder, sqlcmd may still be installed as the Linux tools'
// own sqlcmd on PATH.
std::string linux_sqlcmd() {
  const char* path = std::getenv("PATH");
  std::string entries = path ? path : "";
  std::size_t start = 0;
  // The bound includes the size so that the last entry is handled like the others. For "/a:/b"
  // start goes 0, 3, 6, and 6 is past the size of 5. An unset PATH gives one empty entry.
  while (start <= entries.size()) {
    auto end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    std::string folder = entries.substr(start, end - start);
    // In PATH an empty entry means the current folder; it is passed over, so no tool is taken from
    // wherever the program happens to run.
    if (!folder.empty()) {
      if (folder.back() != '/') folder += '/';
      if (file_not_empty(folder + "sqlcmd") && os::is_executable(folder + "sqlcmd")) return folder + "sqlcmd";
    }
    start = end + 1;
  }
  return {};
}

// tabsql is expected beside this program, the other drivers in the server's folder on PATH. An
// empty return comes with message set, and looked_in tells which folder was searched, if any.
std::string find_tool(const std::string& driver, std::string& looked_in, std::string& message) {
  if (driver == "tabsql") {
    looked_in = platform().executable_folder();
    std::string found = tool_in(looked_in, driver);
    if (found.empty())
      message = "Cannot find " + driver + ".exe, looked in: " + looked_in + "\nThe ODBC driver is not installed on this computer.";
    return found;
  }
  GETSQLSERVERDIRECTORY(looked_in);
  if (looked_in.empty()) {
    // Only sqlcmd has this second chance; osql without a server folder is reported as missing.
    std::string found = driver == "sqlcmd" ? linux_sqlcmd() : std::string();
    if (found.empty())
      message = "Cannot find " + driver + ".exe\nMicrosoft SQL Server is not installed on this computer.";
    return found;
  }
  std::string found = tool_in(looked_in, driver);
  if (found.empty())
    message = "Cannot find " + driver + ".exe, looked in: " + looked_in +
              "\nMicrosoft SQL Server is not installed on this computer.";
  return found;
}

// With the computer named PC, the names ".", ".\INST", "PC" and "PC\INST" are local. "PC2" is not,
// because a longer name must go on with a backslash.
bool is_local(const std::string& server, const std::string& computer) {
  if (server.rfind(".\\", 0) == 0 || server == ".") return true;
  // An unknown computer name must not be compared: an empty one would match an empty server name
  // and each name that starts with a backslash.
  if (computer.empty()) return false;
  return server == computer || server.rfind(computer + "\\", 0) == 0;
}

bool holds_fold(const std::string& text, std::string_view what) {
  return os::fold(text).find(os::fold(what)) != std::string::npos;
}

}  // namespace

// Built on first use, so there is no dependence on the order in which static objects start. The
// reference is to the one shared object, and a change through it holds for the whole unit until
// reset_platform.
Platform& platform() {
  static Platform p = defaults();
  return p;
}

void reset_platform() { platform() = defaults(); }

void GETSQLSERVERDIRECTORY(std::string& result) {
  result.clear();
  const char* path = std::getenv("PATH");
  const std::string entries = path ? path : "";
  std::size_t start = 0;
  while (start <= entries.size()) {
    auto end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    std::string folder = entries.substr(start, end - start);
    // The first matching entry wins, compared without regard to case. The match also proves folder
    // is not empty, which back() on the next line needs. With no match the result stays empty, and
    // find_tool relies on that.
    if (holds_fold(folder, "Microsoft SQL Server")) {
      if (folder.back() != '/') folder += '/';
      result = folder;
      return;
    }
    start = end + 1;
  }
}

void GETWINDOWSDIRECTORY(std::string& result) {
  const char* windir = std::getenv("WINDIR");
  result = windir ? windir : "";
  // The result can be joined to a file name as it is, while an unset variable stays empty instead
  // of becoming a lone backslash.
  if (!result.empty() && result.back() != '\\' && result.back() != '/') result += '\\';
}

void FILECHECKERROR(std::string_view file, std::string& message, int32_t& number, int32_t& level) {
  message.clear();
  number = 0;
  level = 0;
  // A fault stands at the very start of the output, so the first 1024 bytes are enough and a large
  // result is not read twice in full.
  const std::string text = read_file(std::string(file), 1024);
  std::vector<std::string> tokens;
  int32_t position = 1;
  // Six entries are stored even when the text runs out sooner, so the indexes up to 5 below are
  // valid for an empty file too.
  for (int i = 0; i < 6; ++i) {
    rt::Str token;
    rt::STRNEXTTOKEN(text, position, token);
    tokens.push_back(token.str());
  }
  // "Msg 208, Level 16, State 1" splits into Msg, 208, comma, Level, 16, comma, which gives number
  // 208 and level 16. Output that starts otherwise is taken as a normal result and leaves message
  // empty.
  if (tokens[0] != "Msg" || tokens[2] != "," || tokens[3] != "Level" || tokens[5] != ",") return;
  std::string line = line_of(text, 2);
  // The driver puts these tags before the server's words; without them the user reads just the
  // fault itself.
  for (std::string_view prefix : {"[Microsoft]", "[ODBC SQL Server Driver]", "[SQL Server]"})
    line = SYSTEM::STRCHG(line, prefix, "");
  message = line;
  number = rt::int_of_text(tokens[1]);
  level = rt::int_of_text(tokens[4]);
}

// Failures come back in two ways: what the server said about the statement goes into message,
// while a tool or file that could not be used raises an error. Output is filled only when neither
// happened.
void run_statement(const Tsqlconnection& record, std::string_view statement, std::string& output,
                   std::string& message, int32_t& number, int32_t& level) {
  output.clear();
  message.clear();
  number = 0;
  level = 0;
  if (record.driver.empty()) {
    message = SQL_NOTOPEN;
    return;
  }
  // Leaves before the files are touched, so the previous output file is still there. Callers that
  // load from it must test for an empty statement themselves.
  if (statement.empty()) return;
  // The batch end is added here, so callers pass the bare statement. An error 652 raised here is
  // one that ERRORHANDLER marks as handled, and SQLOPEN looks for it afterwards.
  if (record.infile.empty() || record.outfile.empty() || !write_statement(record.infile, std::string(statement) + record.batchend)) {
    rt::raise(652);
    return;
  }
  // A tool that fails to write must not leave the last statement's result behind.
  if (const int err = os::remove_file(record.outfile); err != 0 && !os::is_not_found(err)) {
    rt::raise(652);
    return;
  }
  // SQLOPEN stored the path it found, which spares a search for each statement. A record without
  // one is searched for now, and the search's message gives way to the raised error.
  std::string path = record.tool_path;
  if (path.empty()) {
    std::string looked_in, missing;
    path = find_tool(record.driver, looked_in, missing);
  }
  if (path.empty()) {
    rt::raise(rt::ERR_EXE_NOT_FOUND);
    return;
  }
  // The first argument is the name the tool sees for itself; the file that is started is path.
  std::vector<std::string> argv{record.tool};
  for (std::string& arg : command_arguments(record)) argv.push_back(std::move(arg));
  argv.insert(argv.end(), {"-i", record.infile, "-o", record.outfile});
  os::Child child;
  os::SpawnOptions options;
  options.own_group = true;  // a tool over its time limit is ended with what it started
  // The password goes through the tool's own environment, never its command line nor this
  // process's environment.
  if (!record.trusted_connection) options.environment.emplace_back(PASSWORD_VARIABLE, record.pwd);
  const int started = child.start(path, argv, options);
  if (started != 0) {
    // ENOENT means the program is not at that path; other start failures share one general error.
    rt::raise(started == ENOENT ? rt::ERR_EXE_NOT_FOUND : rt::ERR_EXE_OTHER);
    return;
  }
  int32_t exit_code = 0;
  if (const int32_t error = rt::wait_program(child, rt::LAUNCH_MODAL_WAIT, path, rt::ProgramKind::Tool, exit_code)) {
    // A tool stopped at its time limit leaves neither the statement nor half an output behind
    // (what cannot be removed is written over or removed before the next statement runs).
    static_cast<void>(os::remove_file(record.infile));
    static_cast<void>(os::remove_file(record.outfile));
    rt::raise(error);
    return;
  }
  // The text of the output decides whether the statement failed; exit_code is not consulted.
  FILECHECKERROR(record.outfile, message, number, level);
  if (message.empty()) output = read_file(record.outfile);
}

// The interactive form: a server message is shown in a box and not returned, so the caller sees
// just an empty output.
void SQLCOMMAND(const Tsqlconnection& record, std::string_view statement, std::string& output) {
  rt::Call call("SQLUTIL", "SQLCOMMAND", 0, ERRORHANDLER);
  std::string message;
  int32_t number = 0, level = 0;
  run_statement(record, SYSTEM::STRTRIM(statement), output, message, number, level);
  rt::check();  // errors of the run go to this unit's handler
  if (!message.empty()) {
    int32_t answer = 0;
    SYSTEM::MSGBOX(message, SYSTEM::MB_OK + SYSTEM::MB_ICONSTOP, answer);
  }
}

void SQLCOMMAND(const Tsqlconnection& record, std::string_view statement) {
  std::string output;
  SQLCOMMAND(record, statement, output);
}

// Parses the text, finds the tool, checks the service of a local server, then runs a trial query.
// Each step runs only while message is empty, so the first fault is the one reported. On failure
// the record comes back cleared.
void SQLOPEN(std::string_view text, Tsqlconnection& record, std::string& message) {
  rt::Call call("SQLUTIL", "SQLOPEN", 0, ERRORHANDLER);
  record = {};
  message.clear();
  const std::string computer = platform().computer_name();
  PARSESQLCONNECTION(text, record, message);
  if (message.empty()) {
    std::string looked_in;
    record.tool_path = find_tool(record.driver, looked_in, message);
  }
  if (message.empty() && is_local(record.server, computer)) {
    // The failure is assumed first and withdrawn once the server's process is seen in the list. A
    // remote server skips this check, as its processes cannot be seen from here.
    message = "The server name '" + record.server + "' specified a local SQL Server.\n" +
              "No connection can be made because the SQL server service '" + std::string(SERVER_PROCESS) +
              "' is not running.\nUse the Microsoft SQL Server Configuration Manager to start the SQL server service.";
    for (const std::string& name : platform().processes()) {
      if (os::equal_fold(name, SERVER_PROCESS)) {
        message.clear();
        break;
      }
    }
  }
  if (message.empty()) {
    // Clears what an earlier call left, so that a 651 or 652 found below belongs to this trial
    // query.
    rt::set_last_handled(0);
    std::string output;
    // The answer is the length of this computer's name, so a number of at least 1 shows that the
    // login worked and a query came back. A fault in the Msg form is shown by SQLCOMMAND and
    // leaves output empty.
    SQLCOMMAND(record, "Select Len(Host_Name()) as Host", output);
    std::string line = line_of(output, 3);
    if (line.size() >= 2 && line.front() == SQL_SEPARATOR && line.back() == SQL_SEPARATOR)
      line = line.substr(1, line.size() - 2);
    int32_t host = 0;
    bool number = false;
    rt::STRTOINT(line, host, number);
    bool failure = false;
    // Connection faults may arrive as plain text without the Msg heading, which FILECHECKERROR
    // lets through as output, so they are recognised by their wording.
    for (std::string_view what : {"Error locating server/instance", "No such host is known",
                                  "SQL Server does not exist or access denied", "No connection could be made",
                                  "Login failed for user", "No user selected"})
      failure = failure || holds_fold(output, what);
    const std::string none = "Cannot connect, the driver '" + record.driver + "' returned no information.";
    // The order matters: a fault text is not a number either, and an empty output has no words to
    // show, so the general case comes last and passes on whatever the tool printed.
    if (failure) {
      message = output;
    } else if (output.find_first_not_of(" \t\r\n") == std::string::npos) {
      const int32_t last = rt::last_handled();
      if (record.pwd.empty())
        message = none + "\nThis may be caused by a missing password.";
      else if (last == 651 || last == 652)
        message = none + "\nThis may be because another application has locked the file '" + record.outfile + "'.";
      else
        message = none;
    } else if (!number || host < 1) {
      message = output;
    }
  }
  // An empty driver is what marks a record as closed, so a failed open can never look open to
  // ISSQLCONNECTIONOPEN or run_statement.
  if (!message.empty()) record = {};
}

// The message is dropped here; a caller learns of failure by asking ISSQLCONNECTIONOPEN.
void SQLOPEN(std::string_view text, Tsqlconnection& record) {
  std::string message;
  SQLOPEN(text, record, message);
}

void SQLCLOSE(Tsqlconnection& record) {
  // Closing always succeeds; a statement or output file that cannot be removed is only left over.
  if (!record.infile.empty()) static_cast<void>(os::remove_file(record.infile));
  if (!record.outfile.empty()) static_cast<void>(os::remove_file(record.outfile));
  // With the file names gone as well, closing a second time removes nothing and does no harm.
  record = {};
}

void ISSQLCONNECTIONOPEN(const Tsqlconnection& record, bool& result) { result = !record.driver.empty(); }

// Works on a record of its own, so a test leaves the caller's open connection alone.
void SQLTESTCONNECTION(std::string_view caption, std::string_view text) {
  Tsqlconnection scratch;
  std::string message;
  SQLOPEN(text, scratch, message);
  const std::string head = "Connection string: " + std::string(text);
  if (message.empty())
    SYSTEM::MSGBOX(head + "\nConnection succeded!", SYSTEM::MB_OK + SYSTEM::MB_ICONINFORMATION, caption);
  else
    SYSTEM::MSGBOX(head + "\n\n" + message, SYSTEM::MB_OK + SYSTEM::MB_ICONSTOP, caption);
  // Needed after a success, to remove the trial's files; after a failure the record is already
  // empty and this does nothing.
  SQLCLOSE(scratch);
}

// Errors 651 and 652 are noted and the caller goes on, with an empty output as the sign. SQLOPEN
// reads that note through rt::last_handled to explain a silent driver. Other errors go to the
// default handler.
void ERRORHANDLER(int32_t number) {
  if (number == 651 || number == 652) {
    rt::mark_handled();
    return;
  }
  rt::default_handler()(number);
}

}  // namespace SQLUTIL
