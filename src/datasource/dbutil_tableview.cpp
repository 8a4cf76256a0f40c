// DBUTIL's table view window and the unit's start-up and clean-up.
//
// Life of `tableviewdlg`: TABLEVIEWDIALOG loads it, fills its list and shows it. Shown modally,
// OK (or a double click on a row, which posts OK's command) hides it and TABLEVIEWDIALOG reads the
// selected row and unloads it; Cancel and the close button unload it. Shown modeless, OK and
// Cancel both unload it. The window cannot be made smaller than it was loaded; when it is resized
// the list follows the window and the buttons stay together, centred, at the bottom.
#include <string>
#include <string_view>

#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "datasource/dbutil.h"
#include "dialogs/unit_windows.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/windows.h"

namespace DBUTIL {

rt::UnitState unit;

namespace {

const char* const CLASS = "dbutil";
const char* const WINDOW = "tableviewdlg";

struct Bound {
  rt::Value tableviewdlg, idok, idcancel, iconlist1;
};

Bound& bound() {
  static Bound b;
  return b;
}

// The table's field names, each followed by a TAB, without the last TAB.
std::string field_headings(const rt::Value& table) {
  rt::Value names;
  rt::TABLEFIELDNAMES(table, names);
  std::string out;
  const int32_t count = rt::list_count(names);
  for (int32_t n = 1; n <= count; ++n) {
    rt::Value name = rt::Value::string();
    rt::LISTGET(names, n, name);
    out += name.as_str().str();
    out += TAB;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

using SYSTEM::Place;
using SYSTEM::place_of;

// The list follows the window; the OK buttons are centred at the bottom, and Cancel keeps its
// place to the right of them with the block of both centred.
void follow_size(int32_t value) {
  Bound& b = bound();
  SYSTEM::ADJUSTCONTROLPOS(b.tableviewdlg, b.iconlist1, 1, value, SYSTEM::DRAW_STRETCH, SYSTEM::DRAW_STRETCH);
  int32_t upper = 0;
  rt::CONTROLUBOUND(b.idok, upper);
  const Place ok_before = place_of(b.idok);
  const Place cancel = place_of(b.idcancel);
  const int32_t gap = cancel.x - (ok_before.x + ok_before.width);
  SYSTEM::ADJUSTCONTROLPOS(b.tableviewdlg, b.idok, upper, value, SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_BOTTOM);
  // Shift the centred OK block left by half of what Cancel adds, and put Cancel beside it.
  const int32_t shift = (gap + cancel.width) / 2;
  for (int32_t i = 1; i <= upper; ++i) {
    const rt::Value element = rt::CONTROLARRAY(b.idok, i);
    const Place p = place_of(element);
    rt::SETPOSITION(element, 0, p.x - shift, p.y, p.width, p.height);
  }
  const Place last = place_of(rt::CONTROLARRAY(b.idok, upper));
  rt::SETPOSITION(b.idcancel, 0, last.x + last.width + gap, last.y, cancel.width, cancel.height);
}

}  // namespace

void TABLEVIEWDIALOG(std::string_view caption, int32_t mode, bool skip_first, std::string_view headings,
                     rt::Value& table, std::string& selected, int32_t& result) {
  rt::Call call(CLASS, "TABLEVIEWDIALOG");
  selected.clear();
  result = 0;
  Bound& b = bound();
  rt::LOAD(b.tableviewdlg);
  if (rt::check()) return;
  rt::SETCAPTION_WINDOW(b.tableviewdlg, caption);
  const std::string all = headings.empty() ? field_headings(table) : std::string(headings);
  std::string_view shown = all;
  int32_t first = 1;
  if (skip_first) {
    first = 2;
    if (const std::size_t tab = shown.find(TAB); tab != std::string_view::npos) shown.remove_prefix(tab + 1);
  }
  FILLLISTBOX(b.iconlist1, first, shown, table);
  if (rt::check()) {
    rt::UNLOAD(b.tableviewdlg);
    return;
  }
  rt::SHOW_RESULT(b.tableviewdlg, mode, result);
  if (rt::check()) return;
  if (mode != 1 || !SYSTEM::ISLOADED(b.tableviewdlg)) return;
  int32_t index = 0;
  rt::GETLISTINDEX(b.iconlist1, index);
  selected = index >= 1 ? rt::GETLIST(b.iconlist1, index) : std::string();
  rt::UNLOAD(b.tableviewdlg);
}

void TABLEVIEWDIALOG(std::string_view caption, int32_t mode, bool skip_first, std::string_view headings,
                     rt::Value& table) {
  std::string selected;
  int32_t result = 0;
  TABLEVIEWDIALOG(caption, mode, skip_first, headings, table, selected, result);
}

int32_t TABLEVIEWDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "TABLEVIEWDLG");
  Bound& b = bound();
  const rt::Value sender = rt::make_reference(WINDOW, id);
  if (event == SYSTEM::LOAD_EVENT) {
    Place p;
    rt::GETPOSITION(b.tableviewdlg, 1, p.x, p.y, p.width, p.height);
    rt::SETMINPOSITION(b.tableviewdlg, 1, p.x, p.y, p.width, p.height);
  } else if (event == SYSTEM::COMMAND_EVENT && (sender == b.idok || rt::CONTROLARRAYPOS(b.idok, sender) >= 1)) {
    bool modal = false;
    rt::ISMODAL(b.tableviewdlg, modal);
    if (modal) rt::HIDE(b.tableviewdlg);
    else rt::UNLOAD(b.tableviewdlg);
  } else if (event == SYSTEM::COMMAND_EVENT && sender == b.idcancel) {
    rt::UNLOAD(b.tableviewdlg);
  } else if (event == SYSTEM::DBLCLICK_EVENT && sender == b.iconlist1) {
    SYSTEM::POSTMESSAGE(rt::GETHANDLE(b.tableviewdlg), SYSTEM::WM_COMMAND, SYSTEM::IDOK, rt::GETHANDLE(b.idok));
  } else if (event == SYSTEM::RESIZE_EVENT) {
    follow_size(value);
  }
  return 0;
}

void DBUTIL_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  Bound& b = bound();
  dialogs::bind_window(b.tableviewdlg, WINDOW, TABLEVIEWDLG);
  b.idok = dialogs::bind_control(WINDOW, "idok");
  b.idcancel = dialogs::bind_control(WINDOW, "idcancel");
  b.iconlist1 = dialogs::bind_control(WINDOW, "iconlist1");
}

void DBUTIL_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  Bound& b = bound();
  dialogs::release_window(b.tableviewdlg);
  b = Bound();
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace DBUTIL
