// RUNMENU's start-up, clean-up and command routines.
#include "build/runmenu.h"
#include "library/system.h"
#include "build/copyutil.h"
#include "runtime/system_services.h"

namespace RUNMENU {

rt::UnitState unit;

void RUNMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  COPYUTIL::COPYUTIL_UNITINIT();
}

void RUNMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  COPYUTIL::COPYUTIL_UNITFINAL();
}

void DO_QUICKBUILD() { rt::PLAYSOUND(""); }

void DO_REBUILD() { rt::PLAYSOUND(""); }

void DO_COMPILE() { rt::PLAYSOUND(""); }

void DO_START() { rt::PLAYSOUND(""); }

void DO_DEBUG() { rt::PLAYSOUND(""); }

void DO_ARGUMENTS() { rt::PLAYSOUND(""); }

void DO_INFO() { rt::PLAYSOUND(""); }

void DO_START_EXAMPLE([[maybe_unused]] std::string_view file) { rt::PLAYSOUND(""); }

}  // namespace RUNMENU
