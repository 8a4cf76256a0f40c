// HELPMENU's start-up, clean-up and command routines.
#include "app/helpmenu.h"
#include "library/product.h"
#include "library/system.h"
#include "shell/idecore.h"
#include "tools/toolmenu.h"
#include "runtime/system_services.h"

namespace HELPMENU {

rt::UnitState unit;

// Used units, in order: SYSTEM, COMMDLGS, PRODUCT, IDECORE, TOOLMENU. COMMDLGS goes in its place
// once that unit has its start-up.
void HELPMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TOOLMENU::TOOLMENU_UNITINIT();
}

void HELPMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TOOLMENU::TOOLMENU_UNITFINAL();
}

void DO_FILECONTENTS() { rt::PLAYSOUND(""); }

void DO_FILEINDEX() { rt::PLAYSOUND(""); }

void DO_USING_HELP() { rt::PLAYSOUND(""); }

void DO_DEVELOPER_ENV() { rt::PLAYSOUND(""); }

void DO_KEYBOARD() { rt::PLAYSOUND(""); }

void DO_GETTING_STARTED() { rt::PLAYSOUND(""); }

void DO_EXAMPLE_PROGS() { rt::PLAYSOUND(""); }

void DO_HOW_DO_I() { rt::PLAYSOUND(""); }

void DO_COMPILER_ERRORS() { rt::PLAYSOUND(""); }

void DO_RUN_TIME_ERRORS() { rt::PLAYSOUND(""); }

void DO_TECH_SUPPORT() { rt::PLAYSOUND(""); }

void DO_PRODUCTS([[maybe_unused]] std::string_view caption) { rt::PLAYSOUND(""); }

void DO_ABOUT([[maybe_unused]] rt::Value& main) { rt::PLAYSOUND(""); }

}  // namespace HELPMENU
