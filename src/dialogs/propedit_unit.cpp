// PROPEDIT's start-up and clean-up.
#include "dialogs/propedit.h"
#include "library/system.h"

namespace PROPEDIT {

rt::UnitState unit;

void PROPEDIT_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void PROPEDIT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace PROPEDIT
