// DBEDIT: the unit's start-up, clean-up, pictures, bound windows and error handler.
//
// One flag serves start-up and clean-up: the start-up runs while it is clear and sets it, the
// clean-up runs while it is set and clears it, so a start-up after a clean-up binds everything
// again. The four windows are bound to their event routines, and the Program window reaches the
// Add Data Source wizard through PROJEDIT's hook for this unit.
#include <map>
#include <string>

#include "datasource/dbedit.h"
#include "datasource/dbutil.h"
#include "datasource/sqlutil.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dialogs/unit_windows.h"
#include "dlgedit/dlgedit.h"
#include "editor/codewiz.h"
#include "editor/symbols.h"
#include "kesh/bitmap.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/system_services.h"
#include "shell/idecore.h"

namespace DBEDIT {

// Keeps the references to DBEDIT's windows and controls and hands them out by name to the unit's
// other code. Start-up walks one table, layout(), to bind them, and clean-up walks it again to
// release the windows before the references are dropped. Lookups through window and control
// therefore find something only between the two. The error handler here is the one DBEDIT's entry
// routines name in their rt::Call.
rt::UnitState unit;

namespace {

struct WindowControls {
  const char* window;
  std::vector<const char*> controls;
  // May stay null; bind then supplies a routine that answers 0 to every event.
  dialogs::WindowCallback callback = nullptr;
};

// The windows in binding order with their controls in binding order; chooseitemsdlg comes first,
// the tones are set after it, then the other three.
const std::vector<WindowControls>& layout() {
  // Built at the first call and kept. A control missing from its window's list is not bound, and
  // control then returns an empty value for it.
  static const std::vector<WindowControls> windows = {
      {"chooseitemsdlg",
       {"lstleft", "lblmaxfields", "lstright", "lblmaxclickableitems", "lblprimarykey", "btnright", "btnallright",
        "btnleft", "btnallleft", "btnup", "btndown", "btnkey", "btnok", "btncancel", "btnhelp", "lblleft",
        "lblright"},
       CHOOSEITEMSDLG},
      {"createdatasourcedlg",
       {"pushbutton2", "last", "pushbutton1", "lblinfo1", "edtmaindir", "edtfilelist", "edtdbdeclares1",
        "lblclassname1", "pushbutton3", "listinfo2", "lblinfo2", "pushbutton4", "edtdataviewrctext",
        "edtrecordviewrctext", "pushbutton5", "edtclasstext", "lblinfo5", "cancelbutton", "helpbutton"},
       CREATEDATASOURCEDLG},
      {"choosedatasourcedlg",
       {"cbotypeofdata", "edtdatasource", "btnchoose", "idretry", "idok", "idcancel", "idhelp"},
       CHOOSEDATASOURCEDLG},
      {"datasourcestructuredlg",
       {"lstdbfields", "edtname", "cbodatatype", "lbltypeofdata", "lbldbstatus", "btnstatus", "edtdatasource",
        "btnup", "btndown", "btnnew", "btnremove", "btnsave", "idretry", "idok", "idcancel", "idhelp",
        "btnviewcode"},
       DATASOURCESTRUCTUREDLG},
  };
  return windows;
}

// A map's elements stay where they are while others are added, so a reference handed out remains
// good until clean-up replaces the maps.
struct Bound {
  std::map<std::string, rt::Value, std::less<>> windows;
  std::map<std::string, rt::Value, std::less<>> controls;  // "window.control"
};

Bound& bound() {
  static Bound b;
  return b;
}

// The window's name is part of a control's key, because windows share control names:
// "chooseitemsdlg.btnup" and "datasourcestructuredlg.btnup" are two entries.
void bind(const WindowControls& w) {
  Bound& b = bound();
  dialogs::bind_window(b.windows[w.window], w.window,
                       w.callback ? w.callback : [](int32_t, int32_t, int32_t) { return 0; });
  for (const char* name : w.controls)
    b.controls[std::string(w.window) + "." + name] = dialogs::bind_control(w.window, name);
}

// `rows` holds one character per pixel, row after row without separators: 16 * 15 = 240
// characters.
std::string icon(std::string_view rows) {
  return kesh::encode_dib4(16, 15, kesh::STANDARD_PALETTE, rows, 3790, 3800);
}

}  // namespace

const std::string& FIELD_ICON() {
  static const std::string picture = icon(std::string(15 * 16, 'f'));
  return picture;
}

// Encoded at the first call and kept, like FIELD_ICON; the reference returned stays good.
const std::string& KEY_ICON() {
  static const std::string picture = icon(
      "ffffffffffffffff"
      "ff000fffffffffff"
      "f0bbb0ffffffffff"
      "0b33330fffffffff"
      "0b3033000000000f"
      "0b0f030bbbbbbbb0"
      "0b0f030333333330"
      "0b3033000000000f"
      "0b33330fff0330ff"
      "f03330fff803308f"
      "ff000ffff033330f"
      "fffffffff030030f"
      "fffffffff00ff00f"
      "ffffffffffffffff"
      "ffffffffffffffff");
  return picture;
}

rt::Value& window(std::string_view name) {
  static rt::Value none;
  auto found = bound().windows.find(name);
  if (found != bound().windows.end()) return found->second;
  // The caller may have written to the shared empty value, so it is emptied again at each miss.
  none = rt::Value();
  return none;
}

const rt::Value& control(std::string_view window_name, std::string_view name) {
  static const rt::Value none;
  auto found = bound().controls.find(std::string(window_name) + "." + std::string(name));
  return found == bound().controls.end() ? none : found->second;
}

// After start-up this is 4 windows and 60 controls, 64 in all; after clean-up it is 0.
int32_t bound_references() {
  return static_cast<int32_t>(bound().windows.size() + bound().controls.size());
}

// The two type errors get a box with added advice and are then cleared, so that work goes on;
// other numbers go to the general error box.
void DBEDIT_ERRORHANDLER(int32_t number) {
  if (number == SYSTEM::ERR_RECORD_TYPE || number == SYSTEM::ERR_TABLE_TYPE) {
    if (!SYSTEM::enter_errorhandler()) return;
    rt::PLAYSOUND("");
    SYSTEM::MSGBOX("Error " + SYSTEM::STR(number), rt::ERRORBOXTEXT() + std::string(INDEX_STRUCTURE_ERROR), "OK\n");
    // This branch ends the handling itself, so it must undo enter_errorhandler before returning.
    SYSTEM::reset_errorhandler();
    rt::set_last_handled(number);
    rt::clear();
    return;
  }
  if (!SYSTEM::enter_errorhandler()) return;
  SYSTEM::ERRORBOX_DECIDE(number, SYSTEM::is_continuable(number));
}

void DBEDIT_UNITINIT() {
  // This unit may start again after its clean-up.
  if (unit.started) return;
  unit.finished = false;
  rt::unit_start(unit);
  SYSTEM::SYSTEM_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  DBUTIL::DBUTIL_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PROPUTIL::PROPUTIL_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  SQLUTIL::SQLUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  CODEWIZ::CODEWIZ_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  // Called for their effect only: both pictures are encoded now and not at their first use.
  FIELD_ICON();
  KEY_ICON();
  for (const WindowControls& w : layout()) bind(w);
  // Set last, when the wizard's window and controls are already bound.
  PROJEDIT::data_source_wizard_unit().run = CREATEDATASOURCEDIALOG;
}

void DBEDIT_UNITFINAL() {
  if (!unit.started) return;
  unit.started = false;
  // The hook goes first, so that the wizard cannot be started through it once its window is
  // released.
  PROJEDIT::data_source_wizard_unit().run = nullptr;
  Bound& b = bound();
  // Must come before the maps are emptied, since release_window needs the references they hold.
  for (const WindowControls& w : layout()) dialogs::release_window(b.windows[w.window]);
  b = Bound();
  // The units are finished in the order in which start-up started them, not in reverse; a unit
  // added there needs its counterpart here.
  SYSTEM::SYSTEM_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  DBUTIL::DBUTIL_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PROPUTIL::PROPUTIL_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  SQLUTIL::SQLUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  CODEWIZ::CODEWIZ_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
}

}  // namespace DBEDIT
