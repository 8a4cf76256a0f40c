// TEXTVIEW's start-up, clean-up.
#include "app/textview.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "shell/idecore.h"

namespace TEXTVIEW {

rt::UnitState unit;

// Used units, in order: SYSTEM, PROFSTR, DBUTIL, DLGUTIL, PRODUCT, IDECORE, TEXTEDIT, PROJEDIT.
// DBUTIL, DLGUTIL go in their places once those units have their start-ups.
void TEXTVIEW_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
}

void TEXTVIEW_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

}  // namespace TEXTVIEW
