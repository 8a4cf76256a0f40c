// DBEDIT: the data source structure window `datasourcestructuredlg` and the creation of a new
// empty data file from a column list.
//
// A column entry is a column's name, TAB, its type, TAB and its original position (empty for a
// column added in the window). The window lists the entries of its window value "DataSource";
// Next or Done hands them on as the window values "Columns[1]" ... "Columns[n]". With
// "ReadOnly" true the editing buttons are hidden and the edit fields disabled.
#include <string>
#include <vector>

#include "datasource/dbedit.h"
#include "datasource/dbedit_lists.h"
#include "datasource/dbutil.h"
#include "datasource/sqlutil.h"
#include "datafiles/load_save.h"
#include "datafiles/typetext_values.h"
#include "dialogs/propedit.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/files.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DBEDIT {

namespace {

using lists::count_of;
using lists::index_of;
using lists::split;

// Fills the window from a data source, lets its column list be edited and hands the result on. The
// list control itself holds the columns between events: loading fills it, the editing buttons
// rewrite its items, and Next reads them back. DATASOURCESTRUCTUREDLG receives the events and
// passes them to the helpers below, which look their controls up again at each use.
// DATASOURCEMODIFYDLG works without the window, from a file name and column entries alone, and
// writes an empty table only where nothing of that name exists.
const char* const PAGE = "datasourcestructuredlg";
// Raised by show_entry when a control is not of the type it works on.
constexpr int32_t ERR_PRECONDITION = 684;

// The name must be one the unit binds for this window: for another, control returns an empty value
// and raises no error.
const rt::Value& ctl(std::string_view name) { return control(PAGE, name); }

// Changes the letters A to Z only, which is enough for comparing file extensions; other bytes stay
// as they are.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

void beep() { rt::PLAYSOUND(""); }

void help() { SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, "Data Source Structure"); }

// The window's pictures lie beside the environment's resource file; a picture that cannot be
// read leaves the button without one rather than ending the environment.
std::string status_picture(std::string_view name) {
  const std::string own = SYSTEM::APPRESOURCEFILE();
  rt::Str bytes;
  // An error that was pending before the load is left pending; only a failure of this load itself
  // is cleared.
  const bool was_pending = rt::failed();
  rt::LOADPICTURE(SYSTEM::FILEGETDRIVE(own) + SYSTEM::FILEGETDIR(own) + std::string(name), bytes);
  if (!was_pending && rt::failed()) {
    rt::clear();
    return {};
  }
  return bytes.str();
}

// The control types are tested first, so that the update routine is not run on a control of the
// wrong kind. The error raised here is picked up by the rt::check that ends the event.
void show_entry() {
  const rt::Value& list = ctl("lstdbfields");
  const rt::Value& edit = ctl("edtname");
  const rt::Value& combo = ctl("cbodatatype");
  if (rt::GETTYPEOF(list) != "Iconlist" || rt::GETTYPEOF(edit) != "Edit" || rt::GETTYPEOF(combo) != "Combobox") {
    rt::raise(ERR_PRECONDITION);
    return;
  }
  UPDATEEDITCONTROLSFROMLISTBOX(list, edit, combo);
}

// A structure that cannot be read raises no error here: it ends in the status text and the cross
// picture, and no entries are added.
void load(rt::Value& page) {
  const rt::Value& list = ctl("lstdbfields");
  // The three headings stand over the three TAB-separated parts of an entry.
  rt::SETCAPTION(list, std::string("Column Name") + TAB + "Data Type" + TAB + "Original Position");
  rt::SETMAXLENGTH(ctl("edtname"), MAX_NAME_LENGTH);
  rt::SETMAXLENGTH(ctl("cbodatatype"), MAX_NAME_LENGTH);
  std::string types;
  GETDEFAULTTYPES(types);
  rt::SETLIST_ALL(ctl("cbodatatype"), types);
  const std::string data_source = rt::GETARRAYVALUE(page, "DataSource");
  const bool read_only = SYSTEM::CVTB(rt::GETARRAYVALUE(page, "ReadOnly"));
  rt::check();
  std::string description;
  DATASOURCETODESCRIPTION(data_source, description);
  rt::SETCAPTION(ctl("lbltypeofdata"), description);

  bool found = false;
  // The first text of `status` stays when the data source is neither a file nor an SQL connection
  // string, since neither branch after the reading replaces it.
  std::string fields, error, status = "Error: Cannot determine the structure";
  bool read = true;
  bool sql = false;
  // A file that exists is read as a file; only a text with no file behind it is tested as a
  // connection string.
  if (rt::FILESIZE(data_source) >= 0) {
    DBUTIL::FILETYPEINFOSTRUCTURE(data_source, rt::Value(), fields, error);
  } else if (SQLUTIL::ISSQLCONNECTIONSTRING(data_source, sql); sql) {
    SQLUTIL::SQLTYPEINFOSTRUCTURE(data_source, fields, error);
  } else {
    read = false;
  }
  if (read && !error.empty()) {
    status = "Error: " + error;
  } else if (read) {
    status = description + "\nSuccessfully found the columns in the data source";
    found = true;
  }
  rt::SETCAPTION(ctl("lbldbstatus"), status);
  const std::string tick = status_picture("tick.bmp");
  const std::string cross = status_picture("cross.bmp");
  rt::SETPICTURE(ctl("btnstatus"), found ? tick : cross);
  rt::SETTEXT(ctl("edtdatasource"), data_source);

  if (found) {
    const std::string ext = lower(SYSTEM::FILEGETEXT(data_source));
    // An Xbase structure begins with the deletion flag, which is no column of the user's. With the
    // lines flag, NAME, AGE the loop starts at 2 and gives NAME position 1 and AGE position 2.
    const std::size_t first = ext == ".dbf" || ext == ".xbf" ? 2 : 1;
    const std::vector<std::string> lines = split(fields, '\n');
    for (std::size_t i = first; i <= lines.size(); ++i) {
      const std::string& line = lines[i - 1];
      // The type is the third token of a structure line but the second part of a list entry.
      rt::ADDITEM(list, PROFSTR::STRTOKEN(line, 1) + TAB + PROFSTR::STRTOKEN(line, 3) + TAB +
                            SYSTEM::STR(static_cast<int32_t>(i - first + 1)));
    }
    rt::ALIGNITEMS(list);
  }
  // The status, code and closing buttons keep working in a read-only window.
  if (read_only) {
    for (const char* name : {"btnup", "btndown", "btnnew", "btnremove"}) rt::SETVISIBLE(ctl(name), false);
    for (const char* name : {"edtname", "cbodatatype", "btnsave"}) rt::SETENABLED(ctl(name), false);
  }
  // An empty list has no item 1 to select, so the edit fields are then left alone.
  if (count_of(list) > 0) {
    rt::SETLISTINDEX(list, 1);
    show_entry();
  }
}

// Each branch tests the selection itself, because `n` is below 1 when nothing is selected. An
// order that cannot be carried out beeps, except Save, which then does nothing.
void edit_command(const rt::Value& sender) {
  const rt::Value& list = ctl("lstdbfields");
  const int32_t n = index_of(list);
  const int32_t count = count_of(list);
  // Whole entries change places, so the original position travels with its column: Up on B in
  // A(1), B(2) gives B(2), A(1).
  auto exchange = [&](int32_t a, int32_t b) {
    const std::string first = rt::GETLIST(list, a);
    rt::SETLIST(list, a, rt::GETLIST(list, b));
    rt::SETLIST(list, b, first);
  };
  if (sender == ctl("btnup")) {
    if (n > 1) {
      exchange(n - 1, n);
      rt::SETLISTINDEX(list, n - 1);
    } else {
      beep();
    }
  } else if (sender == ctl("btndown")) {
    // Testing `n < count` alone would let a missing selection through, as 0 is below any count of
    // a filled list.
    if (n > 0 && n < count) {
      exchange(n, n + 1);
      rt::SETLISTINDEX(list, n + 1);
    } else {
      beep();
    }
  } else if (sender == ctl("btnnew")) {
    std::string type;
    GETDEFAULTTYPE(type);
    // The entry ends with a TAB, leaving the original position empty: this marks a column that was
    // added here.
    const std::string entry = PROPEDIT::GETNEXTNAME(rt::GETLIST_ALL(list), "New") + TAB + type + TAB;
    // The new column goes behind the selected one: with item 2 selected it becomes item 3 and is
    // selected in its turn.
    if (n > 0 && n <= count) {
      rt::ADDITEM_AT(list, n + 1, entry);
      rt::SETLISTINDEX(list, n + 1);
      show_entry();
    } else if (count == 0) {
      // In an empty list nothing can be selected, so the entry simply becomes item 1. A filled
      // list without a selection falls to the beep instead.
      rt::ADDITEM(list, entry);
      rt::SETLISTINDEX(list, 1);
      show_entry();
      rt::ALIGNITEMS(list);
    } else {
      beep();
    }
  } else if (sender == ctl("btnremove")) {
    if (n > 0 && n <= count) {
      rt::REMOVEITEM(list, n);
      // Shows whatever the list has selected after the removal; with no selection an empty entry
      // is shown.
      show_entry();
    } else {
      beep();
    }
  } else if (sender == ctl("btnsave")) {
    if (n > 0) {
      // The third part is carried over so that a renamed column keeps its original position: AGE,
      // integer, 3 saved as YEARS, real becomes YEARS, real, 3. An added column splits into two
      // parts only, as split makes no element after the final TAB, and so keeps an empty position.
      const std::vector<std::string> old = split(rt::GETLIST(list, n), TAB);
      std::string entry = rt::GETTEXT(ctl("edtname")) + TAB + rt::GETCOMBOTEXT(ctl("cbodatatype")) + TAB +
                          (old.size() >= 3 ? old[2] : std::string());
      while (!entry.empty() && (entry.back() == '\r' || entry.back() == '\n')) entry.pop_back();
      rt::SETLIST(list, n, entry);
      rt::ALIGNITEMS(list);
    }
  }
}

void view_code(const rt::Value& page) {
  const rt::Value& list = ctl("lstdbfields");
  if (count_of(list) == 0) {
    beep();
    return;
  }
  std::string code;
  COLUMNSTOCODE(rt::GETTEXT(ctl("edtdatasource")), split(rt::GETLIST_ALL(list), '\n'), code);
  if (code.empty()) return;
  // The list shows one line per item: the declaration's CR LF line ends become line feeds there.
  rt::Str answer;
  rt::LISTBOX_RT(rt::GETCAPTION_WINDOW(page), "To copy to clipboard, click anywhere below then click OK.",
                 SYSTEM::STRCHG(code, "\r\n", "\n"), answer);
  // An empty answer leaves the clipboard untouched. Any other copies the whole declaration with
  // its own line ends, whichever line was clicked.
  if (answer.str().empty()) return;
  rt::SETTEXT_CLIPBOARD(SYSTEM::Sysclipboard, code);
  SYSTEM::MSGBOX("Successfully copied table declaration to clipboard.");
}

}  // namespace

// The type a column added with New starts with; GETDEFAULTTYPES offers it too.
void GETDEFAULTTYPE(std::string& type) { type = "string[255]"; }

// One type per line, each ended by a line feed, in the form SETLIST_ALL is given. The sizes built
// from constants follow the unit's limits when these change.
void GETDEFAULTTYPES(std::string& types) {
  const std::string name = SYSTEM::STR(MAX_NAME_LENGTH);
  types = "boolean\nenum\ninteger\nfixed\nreal\nstring[" + name + "]\nstring[255]\nstring[" +
          SYSTEM::STR(MAX_STRING_LENGTH) + "]\nTdatetime[" + SYSTEM::STR(DATETIME_LENGTH) + "]\nTchars[1:" + name +
          "]\nTchars[1:255]\nTnumeric[1:20]\nTlogical[1:1]\nTdate[1:8]\n";
}

void UPDATEEDITCONTROLSFROMLISTBOX(const rt::Value& list, const rt::Value& edit, const rt::Value& combo) {
  rt::Call call("DBEDIT", "UPDATEEDITCONTROLSFROMLISTBOX", 0, DBEDIT_ERRORHANDLER);
  const int32_t n = index_of(list);
  const std::string entry = n >= 1 ? rt::GETLIST(list, n) : std::string();
  const std::string name = PROFSTR::STRTOKEN(entry, 1);
  const std::string type = PROFSTR::STRTOKEN(entry, 2);
  // The controls are written only when one of them differs, and then both together, so showing the
  // same entry twice changes nothing.
  if (name != rt::GETTEXT(edit) || type != rt::GETCOMBOTEXT(combo)) {
    rt::SETTEXT(edit, name);
    rt::SETCOMBOTEXT(combo, type);
  }
  rt::check();
}

// The sender is a reference made from the control's number and compared with the bound controls.
// The result is 0 for every event, and errors left by the helpers are checked once at the end.
int32_t DATASOURCESTRUCTUREDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call("DBEDIT", "DATASOURCESTRUCTUREDLG", 0, DBEDIT_ERRORHANDLER);
  rt::Value& page = window(PAGE);
  const rt::Value sender = rt::make_reference(PAGE, id);
  if (event == SYSTEM::LOAD_EVENT) {
    DATASOURCESTRUCTUREDLG_LOAD(page);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(page);
    else if (value == SYSTEM::KEY_F1) help();
  } else if (event == SYSTEM::CHANGE_EVENT && sender == ctl("lstdbfields")) {
    show_entry();
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == ctl("btnstatus")) {
      const std::string status = rt::GETCAPTION(ctl("lbldbstatus"));
      // The message box's icon depends on the status text alone: each failure text set in load
      // must begin with "Error".
      const bool failed = status.substr(0, 5) == "Error";
      SYSTEM::MSGBOX(status, SYSTEM::MB_OK + (failed ? SYSTEM::MB_ICONSTOP : SYSTEM::MB_ICONINFORMATION), "Status");
    } else if (sender == ctl("btnup") || sender == ctl("btndown") || sender == ctl("btnnew") ||
               sender == ctl("btnremove") || sender == ctl("btnsave")) {
      edit_command(sender);
    } else if (sender == ctl("idretry") || sender == ctl("idcancel")) {
      rt::UNLOAD(page);
    } else if (sender == ctl("idok")) {
      const rt::Value& list = ctl("lstdbfields");
      const int32_t count = count_of(list);
      // Copies the entries in their present order, numbered from 1; an empty list stores none.
      for (int32_t i = 1; i <= count; ++i)
        rt::SETARRAYVALUE(page, "Columns[" + SYSTEM::STR(i) + "]", rt::GETLIST(list, i));
      // Hidden, not unloaded, so that the window values just set can still be read.
      rt::HIDE(page);
    } else if (sender == ctl("idhelp")) {
      help();
    } else if (sender == ctl("btnviewcode")) {
      view_code(page);
    }
  }
  rt::check();
  return 0;
}

void DATASOURCESTRUCTUREDLG_LOAD(rt::Value& page) {
  rt::Call call("DBEDIT", "DATASOURCESTRUCTUREDLG_LOAD", 0, DBEDIT_ERRORHANDLER);
  load(page);
  rt::check();
}

// Turns the entries into the text of a record type, makes an empty table from it and saves that in
// the format the extension names.
void DATASOURCEMODIFYDLG(std::string_view file, const std::vector<std::string>& columns) {
  rt::Call call("DBEDIT", "DATASOURCEMODIFYDLG", 0, DBEDIT_ERRORHANDLER);
  // Nothing that is already there is written over: an existing file, and also a folder or a
  // link of that name, for which the size reads -1.
  if (!file.empty() && os::file_info(file).exists) {
    rt::Value list = rt::Value::array(1, static_cast<int32_t>(columns.size()), rt::Value::string());
    // The array is declared from 1, but its elements are counted from 0.
    for (std::size_t i = 0; i < columns.size(); ++i) list.as_array().elements[i] = rt::Value::string(columns[i]);
    SYSTEM::MSGBOX(SYSTEM::STR(list), SYSTEM::MB_OK, std::string(file) + " (modify)");
    rt::check();
    return;
  }
  // The record type's name must be an identifier whatever the file is called.
  const std::string type_name = "T" + SYSTEM::STRTOIDENTIFIER(SYSTEM::FILEGETFNAME(file), MAX_NAME_LENGTH, "_");
  std::string declarations;
  COLUMNSTOTYPEINFO(file, columns, declarations);
  declarations = SYSTEM::STRCHG(declarations, "delete_flag : Tchar\n", "");
  const std::string ext = lower(SYSTEM::FILEGETEXT(file));
  // 0 stands for an extension without a format, so no FILE_ constant used here may be 0.
  int32_t kind = 0;
  if (ext == ".dbf" || ext == ".xbf") kind = rt::FILE_XBASE;
  else if (ext == ".xml") kind = rt::FILE_XML;
  else if (ext == ".tab" || ext == ".tsv") kind = rt::FILE_QUERYOUTPUT;
  if (kind == 0) {
    SYSTEM::MSGBOX("'" + std::string(file) + "'\nCannot create Data Source, this file format is not allowed");
    rt::check();
    return;
  }
  rt::Value table = rt::Value::table(rt::Value::record({}));
  rt::TABLEFROMTYPETEXT(rt::Value::string(type_name + " : record\n" + declarations + "end record\n"), table);
  // Nothing has been written so far: a type text that is not accepted ends here without leaving a
  // file.
  if (rt::check()) return;
  // The data-file engine writes a temporary file beside the target and renames it over it. A
  // window that shows the file saves its changes first and shows the new file afterwards.
  if (!SYSTEM::write_shown_file(file, [&] {
        // The step returns true whatever the save did; a failed save is found by the report that
        // follows.
        rt::SAVEFILE_TABLE(file, kind, rt::Value::record({}), table);
        return true;
      }))
    return;
  // The unit's handler has no box for a failed write: it is reported here, with the file.
  if (SYSTEM::report_not_saved(file) || rt::check()) return;
  SYSTEM::MSGBOX("Created: " + std::string(file));
  rt::check();
}

}  // namespace DBEDIT
