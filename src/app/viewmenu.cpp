// VIEWMENU's start-up, clean-up and command routines.
#include "app/viewmenu.h"
#include "app/textview.h"
#include "dlgedit/dlgedit.h"
#include "editor/symbols.h"
#include "editor/symbols_browser.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "program/projedit.h"
#include "shell/idecore.h"
#include "runtime/system_services.h"

namespace VIEWMENU {

rt::UnitState unit;

// Used units, in order: SYSTEM, PROFSTR, SYMBOLS, PRODUCT, COMMDLGS, DBUTIL, DLGUTIL, TIMEUTIL,
// IDECORE, TEXTEDIT, TEXTVIEW, DLGEDIT, PROJEDIT. COMMDLGS, DBUTIL, DLGUTIL go in their
// places once those units have their start-ups.
void VIEWMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  TEXTVIEW::TEXTVIEW_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  browser_hooks().main_file = [] { return PROJEDIT::COMPILERGETMAINFILE(); };
  browser_bind();
}

void VIEWMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  browser_release();
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  TEXTVIEW::TEXTVIEW_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

void DO_LINE() { rt::PLAYSOUND(""); }

void DO_FUNCTION_LIST() { rt::PLAYSOUND(""); }

void DO_ERRORS() { rt::PLAYSOUND(""); }

void DO_PROGRAM_WINDOW([[maybe_unused]] rt::Value& programlabel) { rt::PLAYSOUND(""); }

void DO_STD_TOOLBAR([[maybe_unused]] rt::Value& main, [[maybe_unused]] rt::Value& codelabel, [[maybe_unused]] rt::Value& item) { rt::PLAYSOUND(""); }

}  // namespace VIEWMENU
