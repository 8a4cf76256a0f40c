// SQLUTIL: the login window `odbc`, listing a server's databases into it, and the unit's start-up
// and clean-up.
//
// Life of `odbc`: SQLLOGINDIALOG loads it (the load event fills the driver list), fills its
// fields from the connection string given (and from the login file when asked), and shows it
// modally. OK builds the connection string into the hidden `edtconstr` and hides the window, so
// SQLLOGINDIALOG can still read it and save the login; Cancel, Escape and the close button unload
// it, which gives an empty result. SQLLOGINDIALOG always unloads it before it returns.
//
// The login file keeps the connection details only. The password never goes to disk in any
// form: the password field and the hidden connection string are emptied before the fields are
// saved. A saved login's password goes to the desktop's secret store (Secret Service, through
// its command-line tool, the password on the tool's standard input, never on its command line)
// under the login file's name; without a store, or when the store refuses, it is kept in memory
// for the rest of the session (until the unit's clean-up). A password found in a login file
// written in the older Base64 form is still read, and the next save drops it.
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "datafiles/list_access.h"
#include "datasource/sqlutil.h"
#include "dialogs/propedit.h"
#include "dialogs/unit_windows.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/files.h"
#include "os/process_end.h"
#include "runtime/codec.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/program_wait.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace SQLUTIL {

namespace {

const char* const CLASS = "SQLUTIL";
const char* const WINDOW = "odbc";
constexpr int32_t ERR_PRECONDITION = 684;
constexpr int32_t ESCAPE_KEY = 27;

struct Bound {
  rt::Value odbc, driver, pwd, refresh, database, server, trusted_connection, uid, sql_authentication, btnok,
      edtconstr, btncancel, btntest, shape1;
};

Bound& bound() {
  static Bound b;
  return b;
}

// Passwords of saved logins, by login file, for this session only.
std::map<std::string, std::string>& session_passwords() {
  static std::map<std::string, std::string> passwords;
  return passwords;
}

// Runs the secret store's tool with `input` on its standard input; true when it ended with 0,
// its standard output in `output`.
bool run_secret_tool(std::vector<std::string> args, const std::string& input, std::string& output) {
  output.clear();
  const std::string tool = platform().secret_tool ? platform().secret_tool() : std::string();
  if (tool.empty()) return false;
  args.insert(args.begin(), "secret-tool");
  const int32_t seconds = rt::time_limit_seconds(rt::ProgramKind::Tool);
  const int limit_ms = seconds > 0 ? static_cast<int>(std::min<int64_t>(int64_t{seconds} * 1000, INT32_MAX)) : -1;
  return os::run_with_input(tool, args, input, output, limit_ms) == 0;
}

std::vector<std::string> secret_attributes(const std::string& file) {
  return {"application", std::string(PRODUCT::PRODUCT_NAME) + " SQL login", "file", file};
}

void save_password(const std::string& file, const std::string& password) {
  std::string ignored;
  std::vector<std::string> args = secret_attributes(file);
  if (password.empty()) {
    args.insert(args.begin(), "clear");
    run_secret_tool(args, "", ignored);
    session_passwords().erase(file);
    return;
  }
  args.insert(args.begin(), {"store", "--label=SQL login " + file});
  if (run_secret_tool(args, password, ignored)) session_passwords().erase(file);
  else session_passwords()[file] = password;
}

int32_t value_of(const rt::Value& control) {
  int32_t v = 0;
  rt::GETVALUE(control, v);
  return v;
}

// The connection string the fields make.
std::string fields_connection() {
  Bound& b = bound();
  int32_t selected = 0;
  rt::GETLISTINDEX(b.driver, selected);
  const std::string driver = selected >= 1 ? rt::GETLIST(b.driver, selected) : std::string();
  std::string result;
  BUILDCONNECTIONSTRING(rt::GETCOMBOTEXT(b.database), driver, rt::GETTEXT(b.pwd), rt::GETTEXT(b.server),
                        value_of(b.trusted_connection) == 1, rt::GETTEXT(b.uid), result);
  return result;
}

void enable_login(bool enabled) {
  rt::SETENABLED(bound().uid, enabled);
  rt::SETENABLED(bound().pwd, enabled);
}

// The banner is drawn in the window's drawing font and colours, which are then put back: the
// controls show the window's font.
void draw_banner(std::string_view text) {
  Bound& b = bound();
  int32_t x = 0, y = 0, width = 0, height = 0;
  rt::GETPOSITION(b.shape1, 0, x, y, width, height);
  bool bold = false, italic = false;
  int32_t size = 0;
  rt::GETFONTBOLD(b.odbc, bold);
  rt::GETFONTITALIC(b.odbc, italic);
  rt::GETFONTSIZE(b.odbc, size);
  const std::string name = rt::GETFONTNAME(b.odbc);
  const int32_t fore = rt::GETFORECOLOUR_WINDOW(b.odbc);
  const int32_t back = rt::GETBACKCOLOUR_WINDOW(b.odbc);
  rt::SETFONTBOLD(b.odbc, true);
  rt::SETFONTITALIC(b.odbc, true);
  rt::SETFONTNAME(b.odbc, "Arial");
  rt::SETFONTSIZE(b.odbc, 14);
  rt::SETFORECOLOUR_WINDOW(b.odbc, SYSTEM::COLOR_DARKBLUE);
  rt::SETBACKCOLOUR_WINDOW(b.odbc, SYSTEM::COLOR_WHITE);
  rt::DRAWSHAPE_RT(b.odbc, SYSTEM::SHAPE_RECTANGLE, SYSTEM::BORDER_NONE, 0, 0, width, height);
  rt::DRAWTEXTSTR_RECT(b.odbc, " " + std::string(text), 0, 0, width, height, SYSTEM::ALIGN_LEFT);
  rt::SETFONTBOLD(b.odbc, bold);
  rt::SETFONTITALIC(b.odbc, italic);
  rt::SETFONTNAME(b.odbc, name);
  rt::SETFONTSIZE(b.odbc, size);
  rt::SETFORECOLOUR_WINDOW(b.odbc, fore);
  rt::SETBACKCOLOUR_WINDOW(b.odbc, back);
}

// Fills the fields from a connection string; a string with a fault fills empty fields.
void fill_fields(std::string_view connection) {
  Bound& b = bound();
  Tsqlconnection scratch;
  std::string ignored;
  PARSESQLCONNECTION(connection, scratch, ignored);
  if (scratch.driver == "sqlcmd") rt::SETLISTINDEX(b.driver, 1);
  else if (scratch.driver == "osql") rt::SETLISTINDEX(b.driver, 2);
  else if (scratch.driver == "tabsql") rt::SETLISTINDEX(b.driver, 3);
  rt::SETTEXT(b.server, scratch.server);
  rt::SETCOMBOTEXT(b.database, scratch.database);
  rt::SETTEXT(b.uid, scratch.uid);
  rt::SETTEXT(b.pwd, scratch.pwd);
  if (scratch.trusted_connection) rt::SETVALUE_RT(b.trusted_connection, 1);
  else rt::SETVALUE_RT(b.sql_authentication, 1);
}

void refresh_databases() { ODBC_COMMAND_REFRESH(bound().database, fields_connection()); }

}  // namespace

std::string login_file() {
  std::string name = platform().executable_name();
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return platform().executable_folder() + name + ".dsn";
}

std::string saved_password(const std::string& file) {
  const auto found = session_passwords().find(file);
  if (found != session_passwords().end()) return found->second;
  std::vector<std::string> args = secret_attributes(file);
  args.insert(args.begin(), "lookup");
  std::string password;
  return run_secret_tool(args, "", password) ? password : std::string();
}

void SQLLOGINDIALOG(std::string_view caption, std::string_view banner, std::string_view connection, int32_t options,
                    std::string& result) {
  rt::Call call(CLASS, "SQLLOGINDIALOG", 0, ERRORHANDLER);
  result.clear();
  Bound& b = bound();
  rt::LOAD(b.odbc);
  if (rt::check()) return;
  rt::SETCAPTION_WINDOW(b.odbc, caption);
  draw_banner(banner);
  rt::SETENABLED(b.btntest, (options & SQL_LOGIN_TEST) != 0);
  if (!connection.empty()) fill_fields(connection);
  const std::string file = login_file();
  const bool save = (options & SQL_LOGIN_SAVE) != 0;
  if (save && os::file_info(file).size > 0) {
    PROFSTR::LOADINIFILE(file, b.odbc);
    // A password stored by an older version in Base64 is read once; otherwise the session's.
    const std::string stored = rt::GETTEXT(b.pwd);
    rt::SETTEXT(b.pwd, stored.empty() ? saved_password(file) : rt::base64_decode(stored));
  }
  if (value_of(b.trusted_connection) == 1) enable_login(false);
  else if (value_of(b.sql_authentication) == 1) enable_login(true);
  if (rt::check()) {
    rt::UNLOAD(b.odbc);
    return;
  }
  rt::SHOW(b.odbc, 1);
  if (rt::check()) return;
  if (!SYSTEM::ISLOADED(b.odbc)) return;
  result = rt::GETTEXT(b.edtconstr);
  if (save) {
    save_password(file, rt::GETTEXT(b.pwd));
    rt::SETTEXT(b.pwd, "");
    rt::SETTEXT(b.edtconstr, "");
    PROFSTR::SAVEINIFILE(file, b.odbc);
  }
  rt::UNLOAD(b.odbc);
  rt::check();
}

int32_t ODBC(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "ODBC", 0, ERRORHANDLER);
  Bound& b = bound();
  const rt::Value sender = rt::make_reference(WINDOW, id);
  if (event == SYSTEM::LOAD_EVENT) {
    for (const char* entry : {"SQL Native Client", "SQL Server", "ODBC"}) rt::ADDITEM(b.driver, entry);
    rt::SETPASSWORDCHAR(b.pwd, '*');
  } else if (event == SYSTEM::KEY_EVENT && value == ESCAPE_KEY) {
    rt::UNLOAD(b.odbc);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == b.refresh) {
      refresh_databases();
    } else if (sender == b.trusted_connection) {
      enable_login(false);
    } else if (sender == b.sql_authentication) {
      enable_login(true);
    } else if (sender == b.btnok) {
      rt::SETTEXT(b.edtconstr, fields_connection());
      rt::HIDE(b.odbc);
    } else if (sender == b.btncancel) {
      rt::UNLOAD(b.odbc);
    } else if (sender == b.btntest) {
      SQLTESTCONNECTION(rt::GETCAPTION_WINDOW(b.odbc), fields_connection());
    }
  } else if (event == SYSTEM::CLICK_EVENT && sender == b.database) {
    int32_t count = 0;
    rt::GETLISTCOUNT(b.database, count);
    if (count == 0) {
      refresh_databases();
      SYSTEM::POSTMESSAGE(rt::GETHANDLE(b.database), SYSTEM::CB_SHOWDROPDOWN, 1, 0);
    }
  }
  rt::check();
  return 0;
}

void ODBC_COMMAND_REFRESH(const rt::Value& combo, std::string_view connection) {
  rt::Call call(CLASS, "ODBC_COMMAND_REFRESH", 0, ERRORHANDLER);
  if (rt::GETTYPEOF(combo) != "Combobox") {
    rt::raise(ERR_PRECONDITION);
    rt::check();
    return;
  }
  const std::string kept = rt::GETCOMBOTEXT(combo);
  rt::CLEAR(combo);
  const std::string head = "Cannot get the list of databases.\n";
  bool valid = false;
  ISSQLCONNECTIONSTRING(connection, valid);
  rt::Value names = rt::Value::list(rt::Value::string());
  int32_t answer = 0;
  if (!valid) {
    SYSTEM::MSGBOX(head + "It was not possible to connect to the database.\nCheck the connection details and try again.",
                   SYSTEM::MB_OK + SYSTEM::MB_ICONSTOP, answer);
  } else {
    Tsqlconnection scratch;
    std::string message;
    SQLOPEN(connection, scratch, message);
    if (message.empty())
      SQLDATABASES(scratch, "%", names);
    else
      SYSTEM::MSGBOX(head + "It was not possible to log in to the database.\n" + message,
                     SYSTEM::MB_OK + SYSTEM::MB_ICONSTOP, answer);
    SQLCLOSE(scratch);
  }
  if (rt::check()) return;
  int32_t position = 0;
  for (const rt::Value& name : names.as_list().items) {
    const std::string text = name.is(rt::Kind::String) ? name.as_str().str() : std::string();
    rt::ADDITEM(combo, text);
    ++position;
    if (!kept.empty() && text == kept) rt::SETLISTINDEX(combo, position);
  }
  int32_t count = 0, selected = 0;
  rt::GETLISTCOUNT(combo, count);
  rt::GETLISTINDEX(combo, selected);
  if (count > 0 && selected < 1) rt::SETLISTINDEX(combo, 1);
  rt::check();
}

void SQLUTIL_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  Bound& b = bound();
  dialogs::bind_window(b.odbc, WINDOW, ODBC);
  b.driver = dialogs::bind_control(WINDOW, "driver");
  b.pwd = dialogs::bind_control(WINDOW, "pwd");
  b.refresh = dialogs::bind_control(WINDOW, "refresh");
  b.database = dialogs::bind_control(WINDOW, "database");
  b.server = dialogs::bind_control(WINDOW, "server");
  b.trusted_connection = dialogs::bind_control(WINDOW, "trusted_connection");
  b.uid = dialogs::bind_control(WINDOW, "uid");
  b.sql_authentication = dialogs::bind_control(WINDOW, "sql_authentication");
  b.btnok = dialogs::bind_control(WINDOW, "btnok");
  b.edtconstr = dialogs::bind_control(WINDOW, "edtconstr");
  b.btncancel = dialogs::bind_control(WINDOW, "btncancel");
  b.btntest = dialogs::bind_control(WINDOW, "btntest");
  b.shape1 = dialogs::bind_control(WINDOW, "shape1");
}

void SQLUTIL_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  Bound& b = bound();
  dialogs::release_window(b.odbc);
  b = Bound();
  session_passwords().clear();
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
}

}  // namespace SQLUTIL
