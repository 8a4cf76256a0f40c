// RUNMENU's and RUNEXE's start-up, clean-up and error handlers, and the hooks through which the
// units above this folder hand over the Error window and the compiler options.
#include "build/runmenu.h"

#include <string>

#include "build/copyutil.h"
#include "build/packager.h"
#include "build/run_detail.h"
#include "build/runexe.h"
#include "dialogs/propedit.h"
#include "dialogs/unit_windows.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "program/projedit.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/error_detail.h"
#include "runtime/system_services.h"
#include "shell/idecore.h"

namespace RUNMENU {

// Runs the life cycle of RUNMENU and RUNEXE: each start-up brings up the units it uses and each
// clean-up ends the same ones. RUNMENU's start-up also ties the two dialog records to their
// windows and message routines, and its clean-up releases those windows before it empties the
// records. Both error handlers end in one shared routine and differ only in the sentence shown for
// a failed start. The hooks live apart from this cycle, so neither start-up nor clean-up resets
// them.
rt::UnitState unit;
ArgumentsControls arguments;
RunInfoControls runinfo;

void RUNMENU_ERRORHANDLER(int32_t number) {
  detail::class_errorhandler(number, "Cannot run external program.");
}

// The table is built on the first call, so a unit may set a hook before RUNMENU_UNITINIT has run.
// It is handed out by reference: assigning to a member replaces the default for later callers.
Hooks& hooks() {
  static Hooks h{detail::default_view_errors, detail::default_set_compiler_option};
  return h;
}

// Used units, in order: SYSTEM, PROFSTR, PROPEDIT, SYMBOLS, PRODUCT, TIMEUTIL, IDECORE, TEXTEDIT,
// PROJEDIT, RUNEXE, COPYUTIL. DBUTIL's data-source part, TEXTVIEW, DLGEDIT and TOOLMENU sit above
// this folder: the main unit starts them.
void RUNMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  RUNEXE::RUNEXE_UNITINIT();
  COPYUTIL::COPYUTIL_UNITINIT();
  using dialogs::bind_control;
  // The window name must be the one ARGUMENTSDLG uses to build its sender. The buttons bound below
  // are compared with that sender, so a name changed in one place only would leave clicks
  // unrecognised.
  dialogs::bind_window(arguments.window, "argumentsdlg", ARGUMENTSDLG);
  arguments.pushbutton1 = bind_control("argumentsdlg", "pushbutton1");
  arguments.pushbutton2 = bind_control("argumentsdlg", "pushbutton2");
  arguments.pushbutton3 = bind_control("argumentsdlg", "pushbutton3");
  dialogs::bind_window(runinfo.window, "runinfodlg", RUNINFODLG);
  runinfo.lblclassfile = bind_control("runinfodlg", "lblclassfile");
  runinfo.lblclassdetails = bind_control("runinfodlg", "lblclassdetails");
  runinfo.lstinherit = bind_control("runinfodlg", "lstinherit");
  runinfo.lblexefile = bind_control("runinfodlg", "lblexefile");
  runinfo.lblexedetails = bind_control("runinfodlg", "lblexedetails");
  runinfo.lbldebuglevel = bind_control("runinfodlg", "lbldebuglevel");
  runinfo.lblresourcefile = bind_control("runinfodlg", "lblresourcefile");
  runinfo.lblresourcedetails = bind_control("runinfodlg", "lblresourcedetails");
  runinfo.lstrecompile = bind_control("runinfodlg", "lstrecompile");
  runinfo.pushbutton1 = bind_control("runinfodlg", "pushbutton1");
  runinfo.pushbutton2 = bind_control("runinfodlg", "pushbutton2");
  // Started last, once the used units have been started; RUNMENU_UNITFINAL ends it before it ends
  // those units.
  PROGMENU::packager_init();
}

void RUNMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  // Release comes before the records are emptied below, because the window references are read
  // from them.
  dialogs::release_window(arguments.window);
  dialogs::release_window(runinfo.window);
  PROGMENU::packager_final();
  arguments = {};
  runinfo = {};
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
  RUNEXE::RUNEXE_UNITFINAL();
  COPYUTIL::COPYUTIL_UNITFINAL();
}

namespace detail {

// Sorts an error into three outcomes: nothing when enter_errorhandler refuses, the general
// decision box for numbers that are not failed starts, and otherwise a plain box after which work
// goes on.
void class_errorhandler(int32_t number, std::string_view start_failure) {
  if (!SYSTEM::enter_errorhandler()) return;
  if (!SYSTEM::is_failed_start(number)) {
    SYSTEM::ERRORBOX_DECIDE(number, SYSTEM::is_continuable_after_start(number));
    return;
  }
  rt::PLAYSOUND("");
  // A program stopped at its time limit is named on a line of its own.
  const std::string detail = rt::error_detail();
  // For number 902 the box reads the error's text, then " (error 902).", then start_failure on the
  // next line. A non-empty detail adds one more line.
  SYSTEM::MSGBOX("Error",
                 std::string(rt::ERRORTEXT(number)) + " (error " + SYSTEM::STR(number) + ")." +
                     std::string(SYSTEM::NEWLINE) + std::string(start_failure) +
                     (detail.empty() ? std::string() : std::string(SYSTEM::NEWLINE) + detail),
                 "OK\n");
  SYSTEM::reset_errorhandler();
  rt::mark_handled();
}

}  // namespace detail

}  // namespace RUNMENU

namespace RUNEXE {

rt::UnitState unit;

void RUNEXE_ERRORHANDLER(int32_t number) {
  RUNMENU::detail::class_errorhandler(number,
                                      "There is something wrong with the EXE file and it cannot be run.\n"
                                      "If running under Windows XP, the manifest file may be incorrect.\n"
                                      "Rebuild the program and run the EXE file again.");
}

// Used units, in order: SYSTEM, PROFSTR, IDECORE.
void RUNEXE_UNITINIT() {
  // This unit has its own state, separate from RUNMENU's. RUNMENU_UNITINIT has by then called the
  // same three start-ups itself, so they are called again here.
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
}

void RUNEXE_UNITFINAL() {
  // Ends just the three units started above, so the calls of start-up and clean-up stay paired.
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
}

}  // namespace RUNEXE
