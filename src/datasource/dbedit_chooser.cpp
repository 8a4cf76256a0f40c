// DBEDIT: the data source chooser. CHOOSEDATASOURCE asks for one data source of a kind (a data
// file through the file dialog, or an SQL Server table or view through the login window and the
// list of the database's tables and views); the page `choosedatasourcedlg` shows the kind and the
// data source string and hands the string on as its window value "DataSource".
#include <string>
#include <vector>

#include "datasource/dbedit.h"
#include "datasource/dbedit_lists.h"
#include "datasource/dbutil.h"
#include "datasource/sqlutil.h"
#include "dialogs/whole_values.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DBEDIT {

namespace {

const char* const PAGE = "choosedatasourcedlg";

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool is_sql(std::string_view text) {
  bool valid = false;
  SQLUTIL::ISSQLCONNECTIONSTRING(text, valid);
  return valid;
}

// The description of each kind, in the combo box's order.
std::vector<std::string> kinds() {
  std::vector<std::string> out;
  for (const char* sample : {".dbf", ".i1", ".xml", ".Tab", ".SQL"}) {
    std::string description;
    DATASOURCETODESCRIPTION(sample, description);
    out.push_back(description);
  }
  return out;
}

// The kind (1 to 5) a current data source belongs to, 0 for none.
int32_t kind_of(std::string_view data_source) {
  const std::string ext = upper(SYSTEM::FILEGETEXT(data_source));
  if (data_source.empty() || ext == ".DBF" || ext == ".XBF") return 1;
  if (ext == ".I1" || ext == ".I2" || ext == ".I3" || ext == ".I4" || ext == ".I5") return 2;
  if (ext == ".XML") return 3;
  if (ext == ".TAB" || ext == ".TSV" || ext == ".CSV") return 4;
  if (is_sql(data_source)) return 5;
  return 0;
}

std::string tab_filter(const std::string& ext) {
  const std::string tab = "Tab-separated files (*.tab)|*.tab|";
  const std::string tsv = "Tab-separated files (*.tsv)|*.tsv|";
  const std::string csv = "CSV files (*.csv)|*.csv|";
  if (ext == ".TAB") return tab + tsv + csv;
  if (ext == ".TSV") return tsv + tab + csv;
  if (ext == ".CSV") return csv + tab + tsv;
  return "All files (*.*)|*.*|";
}

std::string ask(std::string_view title, std::string_view initial, std::string_view filter) {
  rt::Str file;
  rt::OPENFILEDIALOG_FILTER(title, 0, initial, filter, file);
  return file.str();
}

std::string choose_sql(std::string_view title, std::string_view current) {
  std::string connection;
  if (is_sql(current)) connection = current;
  else SQLUTIL::SQLDEFAULTCONNECTION(connection);
  std::string login;
  SQLUTIL::SQLLOGINDIALOG(title, "SQL Server Table or View", connection, SQLUTIL::SQL_LOGIN_TEST, login);
  if (login.empty()) return {};
  std::string result;
  SQLUTIL::Tsqlconnection record;
  std::string error;
  SQLUTIL::SQLOPEN(login, record, error);
  if (!error.empty()) {
    SYSTEM::MSGBOX(error, SYSTEM::MB_ICONEXCLAMATION, title);
  } else {
    std::string database;
    SQLUTIL::SQLGETDB(record, database);
    rt::Value objects;
    SQLUTIL::SQLOBJECTS(record, database, "TV", objects);
    std::string chosen;
    int32_t answer = 0;
    DBUTIL::TABLEVIEWDIALOG(title, 1, false, "", objects, chosen, answer);
    if (!chosen.empty() && answer == SYSTEM::IDOK) {
      const std::vector<std::string> fields = lists::split(chosen, TAB);
      // The names are the server's: braced when they could end the value or add a keyword.
      if (fields.size() >= 4)
        result = login + "Dataschema=" + SQLUTIL::written_value(fields[2] + "." + fields[3]) + ";";
    }
  }
  SQLUTIL::SQLCLOSE(record);
  return result;
}

void help(std::string_view topic) { SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, topic); }

}  // namespace

void CHOOSEDATASOURCE(std::string_view title, std::string_view kind, std::string_view current, std::string& result) {
  rt::Call call("DBEDIT", "CHOOSEDATASOURCE", 0, DBEDIT_ERRORHANDLER);
  result.clear();
  const std::string prefix = upper(std::string(kind.substr(0, 3)));
  const std::string ext = upper(SYSTEM::FILEGETEXT(current));
  if (prefix == "DBF" || prefix == "XBF") {
    result = ask(title, ext == ".DBF" || ext == ".XBF" ? current : std::string_view(),
                 "Dbase files (*.dbf)|*.dbf|Dbase files (*.xbf)|*.xbf|");
  } else if (prefix == "IND") {
    result = ask(title, ext >= ".I1" && ext <= ".I5" ? current : std::string_view(), "Index files (*.i?)|*.i?|");
  } else if (prefix == "XML") {
    result = ask(title, ext == ".XML" ? current : std::string_view(), "XML files (*.xml)|*.xml|");
  } else if (prefix == "TAB" || prefix == "CSV") {
    result = ask(title, current, tab_filter(ext));
  } else if (prefix == "SQL") {
    result = choose_sql(title, current);
  }
  rt::check();
}

int32_t CHOOSEDATASOURCEDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call("DBEDIT", "CHOOSEDATASOURCEDLG", 0, DBEDIT_ERRORHANDLER);
  rt::Value& page = window(PAGE);
  const rt::Value& combo = control(PAGE, "cbotypeofdata");
  const rt::Value& edit = control(PAGE, "edtdatasource");
  if (event == SYSTEM::LOAD_EVENT) {
    for (const std::string& kind : kinds()) rt::ADDITEM(combo, kind);
    const std::string data_source = rt::GETARRAYVALUE(page, "DataSource");
    if (const int32_t kind = kind_of(data_source); kind > 0) rt::SETLISTINDEX(combo, kind);
    rt::SETTEXT(edit, data_source);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(page);
    else if (value == SYSTEM::KEY_F1) help("Choose Data Source");
  } else if (event == SYSTEM::COMMAND_EVENT) {
    const rt::Value sender = rt::make_reference(PAGE, id);
    if (sender == control(PAGE, "btnchoose")) {
      int32_t selected = 0;
      rt::GETLISTINDEX(combo, selected);
      const std::string kind = selected >= 1 ? rt::GETLIST(combo, selected) : std::string();
      std::string chosen;
      CHOOSEDATASOURCE("Choose " + kind, kind, rt::GETTEXT(edit), chosen);
      if (!chosen.empty()) rt::SETTEXT(edit, chosen);
    } else if (sender == control(PAGE, "idretry") || sender == control(PAGE, "idcancel")) {
      rt::UNLOAD(page);
    } else if (sender == control(PAGE, "idok")) {
      const std::string text = rt::GETTEXT(edit);
      if (SYSTEM::STRTRIM(text).empty()) {
        SYSTEM::MSGBOX("Choose a Data Source before clicking 'Next'", SYSTEM::MB_ICONEXCLAMATION,
                       rt::GETCAPTION_WINDOW(page));
      } else if (dialogs::fits_whole("Data Source", "DataSource=" + text, rt::STRING_ELEMENT_MAX)) {
        // (The wizard carries the page's values on as "key=value" strings of a fixed length.)
        rt::SETARRAYVALUE(page, "DataSource", text);
        rt::HIDE(page);
      }
    } else if (sender == control(PAGE, "idhelp")) {
      help("Choose Data Source");
    }
  }
  rt::check();
  return 0;
}

}  // namespace DBEDIT
