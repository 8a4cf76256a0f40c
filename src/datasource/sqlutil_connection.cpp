// SQLUTIL: connection strings, the tool's switches and the database of a connection.
#include <string>

#include "datasource/sqlutil.h"
#include "library/system.h"
#include "os/files.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/registry.h"

namespace SQLUTIL {

namespace {

// One piece of a connection string between two semicolons. Without an equals sign the keyword is
// empty and the trimmed text stands in `value`, where PARSESQLCONNECTION takes it for its message.
struct Part {
  std::string keyword;
  std::string value;
  // Tells an empty piece, as after a closing ";", from a lone "=". The first is ignored, the
  // second is reported as an unknown option.
  bool has_equals = false;
  bool too_long = false;
};

// Splits at ";" outside braces; a part is cut at its first "=" and both sides trimmed. A value
// that begins with "{" runs to its closing "}" ("}}" stands for one "}"), so a value written in
// braces may hold ";".
std::vector<Part> split_parts(std::string_view text) {
  std::vector<Part> parts;
  std::size_t i = 0;
  // The test includes the end position, so "A=1;" gives the part A and then an empty one, and an
  // empty text gives one empty part. PARSESQLCONNECTION skips such empty parts.
  while (i <= text.size()) {
    Part part;
    std::string raw_key;
    std::string raw_value;
    bool in_value = false;
    while (i < text.size() && text[i] != ';') {
      char c = text[i];
      // Only the first "=" divides the part; later ones belong to the value, so "Pwd=a=b" gives
      // the value "a=b".
      if (!in_value && c == '=') {
        in_value = true;
        part.has_equals = true;
        ++i;
        // a braced value: skip blanks, then read to the closing brace
        std::size_t j = i;
        while (j < text.size() && text[j] == ' ') ++j;
        if (j < text.size() && text[j] == '{') {
          // The outer braces are kept in the value and only "}}" is reduced here. "Pwd={a;b}}c}"
          // is stored as "{a;b}c}", and unbrace then gives "a;b}c". SQLGETCONNECTIONKEYWORD needs
          // the outer braces to return DRIVER as written.
          std::string braced = "{";
          std::size_t k = j + 1;
          bool closed = false;
          while (k < text.size()) {
            if (text[k] == '}') {
              if (k + 1 < text.size() && text[k + 1] == '}') {
                braced += '}';
                k += 2;
                continue;
              }
              closed = true;
              ++k;
              break;
            }
            braced += text[k++];
          }
          // Without a closing brace `i` is left alone, so the text is read again as a plain value
          // that ends at the next ";". "Pwd={ab;Uid=x" gives "{ab" and a separate Uid part.
          if (closed) {
            braced += '}';
            raw_value += braced;
            i = k;
          }
        }
        continue;
      }
      (in_value ? raw_value : raw_key) += c;
      ++i;
    }
    if (part.has_equals) {
      part.keyword = SYSTEM::STRTRIM(raw_key);
      part.value = SYSTEM::STRTRIM(raw_value);
    } else {
      part.value = SYSTEM::STRTRIM(raw_key);
    }
    part.too_long = part.keyword.size() > PART_MAX || part.value.size() > PART_MAX;
    parts.push_back(std::move(part));
    ++i;
  }
  return parts;
}

// A braced value loses its braces, except the driver's, which its own rule removes.
std::string unbrace(const std::string& value) {
  // Removes just the outer pair, and only when both braces are there; a single "{" is too short
  // and stays. Inner braces must not be reduced again, since split_parts has already done that.
  if (value.size() >= 2 && value.front() == '{' && value.back() == '}') return value.substr(1, value.size() - 2);
  return value;
}

// Brings the names a driver may be written with down to the tool names: "{SQL Server}" gives
// "osql" and "SQLCMD" gives "sqlcmd". An unknown name comes back in lower case, and
// PARSESQLCONNECTION refuses it. The lower case matters because the driver is compared exactly
// from then on and also forms the tool's file name.
std::string driver_value(const std::string& written) {
  std::string d = unbrace(written);
  if (os::equal_fold(d, "SQL Native Client")) return "sqlcmd";
  if (os::equal_fold(d, "SQL Server")) return "osql";
  if (os::equal_fold(d, "ODBC")) return "tabsql";
  std::string lower;
  for (char c : d) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

}  // namespace

std::string written_value(std::string_view value) {
  // The empty test comes first because front() and back() need at least one character. An empty
  // value counts as plain and is written as nothing.
  const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain) return std::string(value);
  std::string out = "{";
  // The counterpart of split_parts and unbrace: "a;b}c" is written as "{a;b}}c}" and read back as
  // "a;b}c". A change to the quoting on one side needs the same change on the other.
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

// Reads all parts first and then checks the fields against each other. Any message empties the
// whole record, so a caller gets either a complete record or one that counts as not open. When a
// keyword comes twice the later value stays, and of several faulty parts the last one gives the
// message.
void PARSESQLCONNECTION(std::string_view text, Tsqlconnection& record, std::string& message) {
  rt::Call call("SQLUTIL", "PARSESQLCONNECTION", 0, ERRORHANDLER);
  record = {};
  message.clear();
  if (SYSTEM::STRTRIM(text).empty()) {
    message = "No connection string";
    return;
  }
  for (const Part& part : split_parts(text)) {
    if (part.too_long) {
      // A part beyond the limit makes the text no connection string; it is not cut and used.
      message = MSG_PART_TOO_LONG;
      continue;
    }
    // The keyword is folded before it is compared, so the names below must be written in upper
    // case to match.
    const std::string key = os::fold(part.keyword);
    if (key == "DATABASE" || key == "INITIAL CATALOG") {
      record.database = unbrace(part.value);
    } else if (key == "DRIVER") {
      record.driver = driver_value(part.value);
    } else if (key == "PWD" || key == "PASSWORD") {
      record.pwd = unbrace(part.value);
    } else if (key == "SERVER" || key == "DATA SOURCE") {
      record.server = unbrace(part.value);
    } else if (key == "TRUSTED_CONNECTION" || key == "INTEGRATED SECURITY") {
      const std::string& v = part.value;
      if (os::equal_fold(v, "TRUE") || os::equal_fold(v, "YES") || v == "1") {
        record.trusted_connection = true;
      } else if (os::equal_fold(v, "FALSE") || os::equal_fold(v, "NO") || v == "0") {
        record.trusted_connection = false;
      } else {
        message = "Trusted_Connection must be one of: true, false, yes, no, 1, 0";
      }
    } else if (key == "UID" || key == "USERNAME" || key == "USER ID") {
      record.uid = unbrace(part.value);
    } else if (key == "DATASCHEMA") {
      // accepted, read with SQLGETCONNECTIONKEYWORD
    } else if (key.empty()) {
      // Passes over the empty piece that a final ";" or a doubled ";;" leaves.
      if (part.value.empty() && !part.has_equals) continue;
      message = "Unknown option with value of: " + part.value;
    } else {
      message = "Unknown option: " + part.keyword;
    }
  }
  // These checks need the finished record and run only when every part was accepted. Their order
  // decides which message appears: a missing server is reported before a missing user name, and
  // that before an unknown driver.
  if (message.empty()) {
    if (record.driver.empty() || record.server.empty()) {
      message = "The Driver and Server are both required";
    } else if (!record.uid.empty() && record.trusted_connection) {
      message = "Cannot mix UID and Trusted connections (Windows authentication)";
    } else if (record.uid.empty() && !record.trusted_connection) {
      message = "User name is missing (SQL authentication)";
    } else if (record.driver != "sqlcmd" && record.driver != "osql" && record.driver != "tabsql") {
      message = "Unknown driver setting: " + record.driver;
    } else if (record.driver == "tabsql" && record.trusted_connection) {
      message = "TABSQL driver cannot use Trusted connections (Windows authentication)";
    }
  }
  if (!message.empty()) {
    record = {};
    return;
  }
  record.tool = record.driver + ".exe";
  // Called once the fields are final, because the switches depend on driver, database, server and
  // login.
  MAKECOMMANDLINE(record, record.commandline);
  // The folder must end in a separator, as the names are simply appended. Records that get the
  // same folder share both files, so an output has to be read before the next statement runs on
  // any of them.
  const std::string folder = platform().work_folder();
  record.infile = folder + "in.tab";
  record.outfile = folder + "out.tab";
  if (record.driver == "tabsql") record.batchend = "\r\nGo\r\n";
}

// Parses into a scratch record, so no connection of the caller changes. True means that the text
// is well formed and consistent; no server is contacted.
void ISSQLCONNECTIONSTRING(std::string_view text, bool& result) {
  Tsqlconnection scratch;
  std::string message;
  PARSESQLCONNECTION(text, scratch, message);
  result = message.empty();
}

void BUILDCONNECTIONSTRING(std::string_view database, std::string_view driver, std::string_view pwd,
                           std::string_view server, bool trusted, std::string_view uid, std::string& result) {
  // Cleared before the parameters are read, so none of the views may point into `result`.
  result.clear();
  const std::string db = SYSTEM::STRTRIM(database);
  const std::string dr = SYSTEM::STRTRIM(driver);
  const std::string sv = SYSTEM::STRTRIM(server);
  if (!db.empty()) result += "Database=" + written_value(db) + ";";
  if (!dr.empty()) result += "Driver=" + written_value(dr) + ";";
  if (!sv.empty()) result += "Server=" + written_value(sv) + ";";
  // A trusted connection leaves out user and password, since PARSESQLCONNECTION refuses a user
  // name together with it. Otherwise both are written even when empty, and parsing "Uid=;" then
  // reports the missing user name.
  if (trusted) {
    result += "Trusted_connection=true;";
  } else {
    result += "Pwd=" + written_value(SYSTEM::STRTRIM(pwd)) + ";";
    result += "Uid=" + written_value(SYSTEM::STRTRIM(uid)) + ";";
  }
}

// Proposes a connection string from what is installed here. Without a SQL Server folder it is only
// a start for the user to fill in: its server is empty, and PARSESQLCONNECTION does not accept
// that.
void SQLDEFAULTCONNECTION(std::string& result) {
  std::string folder;
  GETSQLSERVERDIRECTORY(folder);
  if (folder.empty()) {
    result = "DRIVER={tabsql};SERVER=;UID=sa;";
    return;
  }
  // A size above zero serves as the test that sqlcmd.exe is there; otherwise osql is proposed.
  result = os::file_info(folder + "sqlcmd.exe").size > 0 ? "DRIVER={sqlcmd};" : "DRIVER={osql};";
  rt::Value names;
  rt::REGGETALLSETTINGS(SYSTEM::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Microsoft SQL Server\\Instance Names\\SQL",
                        names);
  bool express = false;
  // rows of name and data: the name is the first element of each row
  if (names.is(rt::Kind::Array)) {
    const rt::Array& rows = names.as_array();
    // The array is flat, so the step is the row length: with two columns the names stand at 0, 2,
    // 4. Any other shape, or a row length of zero, gives step 1, which also keeps the loop from
    // standing still.
    const std::size_t step = rows.dims == 2 && rows.extent(1) > 0 ? static_cast<std::size_t>(rows.extent(1)) : 1;
    for (std::size_t i = 0; i < rows.elements.size(); i += step) {
      const rt::Value& name = rows.elements[i];
      express = express || (name.is(rt::Kind::String) && name.as_str().str() == "SQLEXPRESS");
    }
  }
  rt::clear();  // a computer without the key has no instance names
  // The Express edition is reached by its instance name on this computer, a default instance by
  // "." alone.
  result += express ? "SERVER=.\\SQLEXPRESS;" : "SERVER=.;";
  result += "TRUSTED_CONNECTION=1;";
}

// Returns the first part with this keyword, in any case of letters. Other names for the same
// setting are not tried: asking for "DATABASE" does not find "Initial Catalog". An absent keyword
// and an empty value both give an empty result.
void SQLGETCONNECTIONKEYWORD(std::string_view text, std::string_view keyword, std::string& value) {
  value.clear();
  const std::string wanted = os::fold(keyword);
  for (const Part& part : split_parts(text)) {
    if (part.too_long) continue;
    if (os::fold(part.keyword) == wanted) {
      // DRIVER comes back as written, braces and all; the braces that quote another value (one
      // that holds ";") are no part of it.
      value = wanted == "DRIVER" ? part.value : unbrace(part.value);
      return;
    }
  }
}

void SQLGETDB(const Tsqlconnection& record, std::string& database) { database = record.database; }

void SQLSETDB(std::string_view database, Tsqlconnection& record) {
  // A record that is not open stays untouched, so setting a database cannot make it look half
  // filled.
  if (record.driver.empty()) return;
  record.database = database.empty() ? std::string("Master") : std::string(database);
  // Keeps the displayed switches in step with the new database.
  MAKECOMMANDLINE(record, record.commandline);
}

// Drops single quotes, so "O'Brien" becomes "OBrien". The result can differ from the name on the
// server; sql_text_value in the catalogue keeps the name by doubling the quote. `text` must not
// point into `result`, which is cleared first.
void REMOVEBADCHARACTERS(std::string_view text, std::string& result) {
  result.clear();
  for (char c : text)
    if (c != '\'') result += c;
}

// Gives each switch and its value as entries of their own, in the order the tool receives them;
// empty fields add no switch. The TAB given with -s is the separator the output is later split at,
// so the two must change together. A record that is not open gives an empty list.
std::vector<std::string> command_arguments(const Tsqlconnection& record) {
  std::vector<std::string> args;
  const std::string width = std::to_string(SQL_WIDTH);
  const std::string separator(1, SQL_SEPARATOR);
  if (record.driver == "sqlcmd" || record.driver == "osql") {
    if (!record.database.empty()) args.insert(args.end(), {"-d", record.database});
    if (!record.server.empty()) args.insert(args.end(), {"-S", record.server});
    if (record.trusted_connection) args.push_back("-E");
    if (!record.trusted_connection && !record.uid.empty()) args.insert(args.end(), {"-U", record.uid});
    if (record.driver == "sqlcmd")
      args.insert(args.end(), {"-W", "-w", width, "-s", separator});
    else
      args.insert(args.end(), {"-n", "-m-1", "-w", width, "-s", separator});
  } else if (record.driver == "tabsql") {
    if (!record.database.empty()) args.insert(args.end(), {"-d", record.database});
    // the server is one value of the ODBC connection text: braced when it could end that value
    if (!record.server.empty()) args.insert(args.end(), {"-C", "Server=" + written_value(record.server) + ";Driver={SQL Server}"});
    if (!record.uid.empty()) args.insert(args.end(), {"-U", record.uid});
    args.insert(args.end(), {"-n", "-z", "-w", width, "-s", separator});
  }
  return args;
}

void MAKECOMMANDLINE(const Tsqlconnection& record, std::string& result) {
  // `result` is often the record's own `commandline`, so it is emptied while the record is still
  // being read. That works only as long as command_arguments does not use that field.
  result.clear();
  for (const std::string& arg : command_arguments(record)) {
    if (!result.empty()) result += ' ';
    // Quotes make blanks and empty values visible, as in -d "My Data" -S . -E. A double quote
    // inside a value is not marked in any way, so the text cannot be split back into arguments;
    // use command_arguments for those.
    const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    result += quote ? "\"" + arg + "\"" : arg;
  }
}

}  // namespace SQLUTIL
