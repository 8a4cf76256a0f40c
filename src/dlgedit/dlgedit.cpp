// DLGEDIT's start-up, clean-up and command routines.
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgdraw.h"
#include "library/system.h"

namespace DLGEDIT {

rt::UnitState unit;

void DLGEDIT_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  DLGDRAW::DLGDRAW_UNITINIT();
}

void DLGEDIT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  DLGDRAW::DLGDRAW_UNITFINAL();
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace DLGEDIT
