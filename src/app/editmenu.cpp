// EDITMENU's start-up, clean-up and command routines.
#include "app/editmenu.h"
#include "dialogs/propedit.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "program/projedit.h"
#include "shell/idecore.h"
#include "runtime/system_services.h"

namespace EDITMENU {

rt::UnitState unit;

// Used units, in order: SYSTEM, PROFSTR, COMMDLGS, SYMBOLS, PRODUCT, DBUTIL, PROPEDIT, TIMEUTIL,
// IDECORE, TEXTEDIT, PROJEDIT. COMMDLGS, DBUTIL go in their places once those units have
// their start-ups.
void EDITMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  undo_bind();
}

void EDITMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  undo_release();
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

void DO_CUT() { rt::PLAYSOUND(""); }

void DO_COPY() { rt::PLAYSOUND(""); }

void DO_PASTE([[maybe_unused]] rt::Value& programlabel) { rt::PLAYSOUND(""); }

void DO_DELETE() { rt::PLAYSOUND(""); }

void DO_SELECT_ALL() { rt::PLAYSOUND(""); }

void DO_COMMENT_BLOCK() { rt::PLAYSOUND(""); }

void DO_UNCOMMENT_BLOCK() { rt::PLAYSOUND(""); }

void DO_INSERT_FILE() { rt::PLAYSOUND(""); }

void DO_FIND() { rt::PLAYSOUND(""); }

void DO_FIND_NEXT() { rt::PLAYSOUND(""); }

void DO_REPLACE() { rt::PLAYSOUND(""); }

void DO_PROPERTIES() { rt::PLAYSOUND(""); }

}  // namespace EDITMENU
