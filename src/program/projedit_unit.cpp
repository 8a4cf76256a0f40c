// PROJEDIT's error handler, start-up and clean-up, and the lookups its routines share.
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dialogs/unit_windows.h"
#include "editor/codewiz.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/arrays.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"

namespace PROJEDIT {

// Routines of the unit name PROJEDIT_ERRORHANDLER in their rt::Call, and it either reports an
// error and clears it or leaves the decision to SYSTEM. Start-up runs the units this one relies
// on, then binds two dialogs and their controls into objects held in function-local statics;
// clean-up empties those objects before finishing the units. The lookups turn window and control
// names into references, and picture names into bytes that are kept for reuse. This state guards
// start-up and clean-up through unit_start and unit_final.
rt::UnitState unit;

namespace {

// Errors a programmer may go on after: failed preconditions, postconditions and assertions,
// and the run-time's continuable range.
bool continuable(int32_t n) {
  return n == SYSTEM::ERR_PRECONDITIONS || n == SYSTEM::ERR_POSTCONDITIONS || n == SYSTEM::ERR_ASSERT ||
         SYSTEM::is_continuable_after_start(n);
}

}  // namespace

// The order of the tests matters: a failed start is looked for first, then a write error, and what
// remains goes to ERRORBOX_DECIDE.
void PROJEDIT_ERRORHANDLER(int32_t number) {
  if (!SYSTEM::enter_errorhandler()) return;
  const std::string nl(SYSTEM::NEWLINE);
  const std::string message = std::string(rt::ERRORTEXT(number)) + " (error " + SYSTEM::STR(number) + ")." + nl;
  if (SYSTEM::is_failed_start(number)) {
    rt::PLAYSOUND("");
    SYSTEM::MSGBOX("Error", message + "Cannot run EXE file. The file is invalid or does not exist." + nl, "OK\n");
  } else if (SYSTEM::is_write_error(number)) {  // a full disk or a missing folder is no reason to end either
    rt::PLAYSOUND("");
    SYSTEM::MSGBOX("Error", SYSTEM::not_saved_text(number), "OK\n");
  } else {
    // Continue or Halt for the numbers one may go on after, the box of a failed read, else the
    // end of the program.
    SYSTEM::ERRORBOX_DECIDE(number, continuable(number));
    return;
  }
  // Reached only after one of the two message boxes. The number is recorded before the pending
  // error is cleared, so the interrupted routine can go on without meeting the same error at its
  // next check.
  SYSTEM::reset_errorhandler();
  rt::set_last_handled(number);
  rt::clear();
}

namespace detail {

// Passes a list of one name, so the result always has an element 0; it is a none value when the
// window is not loaded or nothing matches.
rt::Value find_control(const rt::Value& window, std::string_view name, std::string_view type) {
  const ControlName wanted[] = {{name, type}};
  return std::move(find_controls(window, wanted)[0]);
}

// Results stand at the same index as their names in `wanted`, and entries without a match stay
// none, so callers test each one before use.
std::vector<rt::Value> find_controls(const rt::Value& window, std::span<const ControlName> wanted) {
  std::vector<rt::Value> found(wanted.size());
  if (!rt::ISREFERENCE(window) || !SYSTEM::ISLOADED(window)) return found;
  // One listing of the window's controls serves every name: each takes the first control of
  // its name.
  std::vector<bool> seen(wanted.size(), false);
  // Counts the names not yet met, so the walk stops as soon as the last one is settled.
  std::size_t left = wanted.size();
  const rt::Value controls = rt::CONTROLLIST(window);
  for (const rt::Value& control : controls.as_list().items) {
    if (left == 0) break;
    const std::string name = rt::GETNAME(control);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      // Names compare without regard to case, types exactly. A name is settled by its first bearer
      // even if the type is wrong: with "Iconlist1" wanted as "Iconlist", a Label of that name met
      // first leaves the entry none, and a later Iconlist1 is not considered.
      if (seen[i] || !os::equal_fold(name, wanted[i].name)) continue;
      seen[i] = true;
      --left;
      if (rt::GETTYPEOF(control) == wanted[i].type) found[i] = control;
    }
  }
  return found;
}

rt::Value find_window(std::string_view name) {
  rt::Value window;
  DLGUTIL::GETWINDOW(name, window);
  return window;
}

std::string code_window_file() { return TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit); }

// Failures are kept as empty bytes too, so a picture that cannot be loaded is tried once per
// RowPictures object, not once per row.
const std::string& RowPictures::operator()(std::string_view picture) {
  auto it = loaded_.find(picture);
  if (it != loaded_.end()) return it->second;
  rt::Str bytes;
  if (!picture.empty()) {
    // A missing picture is no reason to end the environment: the row goes without one.
    const bool was_pending = rt::failed();
    rt::LOADPICTURE(picture_file(picture), bytes);
    // Only an error raised by this load is cleared. One that was already pending stays for the
    // caller's own check.
    if (!was_pending && rt::failed()) {
      rt::clear();
      bytes.clear();
    }
  }
  return loaded_.emplace(std::string(picture), bytes.str()).first->second;
}

// A negative position selects the call that takes no position. The caller owns `pictures` and
// passes the same object for a run of rows, so repeated pictures are read once.
void add_picture_item(const rt::Value& list, int32_t position, std::string_view text, std::string_view picture,
                      RowPictures& pictures) {
  const std::string& bytes = pictures(picture);
  if (position < 0) {
    rt::ADDITEM_BITMAP(list, text, bytes);
  } else {
    rt::ADDITEM_AT_BITMAP(list, position, text, bytes);
  }
}

// An empty name or a failed load leaves the row's picture as it is. The cache lives for this call
// only, so the file is read anew each time.
void set_item_picture(const rt::Value& list, int32_t position, std::string_view picture) {
  if (picture.empty()) return;
  RowPictures pictures;
  const std::string& bytes = pictures(picture);
  if (!bytes.empty()) rt::SETLIST_BITMAP(list, position, bytes);
}

WindowControls& window_controls() {
  static WindowControls controls;
  return controls;
}

ConfirmControls& confirm_controls() {
  static ConfirmControls controls;
  return controls;
}

}  // namespace detail

// A name holding a slash, backslash or colon is used unchanged, as "c:logo.bmp" is; a bare
// "logo.bmp" gets the drive and folder of the application's resource file in front.
std::string picture_file(std::string_view picture) {
  if (picture.find_first_of("/\\:") != std::string_view::npos) return std::string(picture);
  const std::string own = SYSTEM::APPRESOURCEFILE();
  return SYSTEM::FILEGETDRIVE(own) + SYSTEM::FILEGETDIR(own) + std::string(picture);
}

const std::string& loading_picture() {
  static const std::string picture = SYMBOLS::small_picture({
      "................", "................", "................", "................", "................",
      "................", "................", "................", "................", "................",
      "................", "................", "................", "................", "................",
  });
  return picture;
}

rt::Value& projecteditordlg() {
  static rt::Value window;
  return window;
}

// The hooks must be set before PROJEDIT_UNITINIT runs, since an empty one is simply skipped.
UpperUnit& data_source_wizard_unit() {
  static UpperUnit hooks;
  return hooks;
}

void PROJEDIT_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  // DBUTIL's data-source part, DBEDIT and DLGEDIT sit above this unit's folder: the main unit
  // starts them, DBUTIL before and DLGEDIT right after the units below.
  SYSTEM::SYSTEM_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  PROPUTIL::PROPUTIL_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  if (data_source_wizard_unit().init) data_source_wizard_unit().init();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  CODEWIZ::CODEWIZ_UNITINIT();
  dialogs::bind_window(projecteditordlg(), "projecteditordlg", PROJECTEDITORDLG);
  dialogs::bind_window(confirmremovedlg(), "confirmremovedlg", CONFIRMREMOVEDLG);
  detail::ConfirmControls& c = detail::confirm_controls();
  const auto confirm = [](const char* name) { return dialogs::bind_control("confirmremovedlg", name); };
  // The list is positional: its order must follow the members of ConfirmControls.
  c = {confirm("data1"),  confirm("pushbutton1"), confirm("pushbutton2"), confirm("pushbutton3"),
       confirm("label2"), confirm("label3"),      confirm("checkbox1"),   confirm("checkbox2")};
  detail::WindowControls& w = detail::window_controls();
  // Index 0 holds bitmapbutton1 and index 6 holds bitmapbutton7.
  for (int i = 0; i < 7; ++i)
    w.buttons[i] = dialogs::bind_control("projecteditordlg", "bitmapbutton" + std::to_string(i + 1));
  w.iconlist1 = dialogs::bind_control("projecteditordlg", "iconlist1");
}

void PROJEDIT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  // This unit's windows and control references go first, while the units below are still started.
  // Those units then finish in the order they were started, not in reverse.
  dialogs::release_window(projecteditordlg());
  dialogs::release_window(confirmremovedlg());
  detail::confirm_controls() = {};
  detail::window_controls() = {};
  SYSTEM::SYSTEM_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  PROPUTIL::PROPUTIL_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  if (data_source_wizard_unit().final) data_source_wizard_unit().final();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  CODEWIZ::CODEWIZ_UNITFINAL();
}

}  // namespace PROJEDIT
