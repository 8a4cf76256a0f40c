// PROGMENU's start-up, clean-up and command routines.
#include "program/progmenu.h"
#include "library/system.h"
#include "runtime/system_services.h"

namespace PROGMENU {

rt::UnitState unit;

// Used units: SYSTEM; PROJEDIT goes after it once that unit is there.
void PROGMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void PROGMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

void DO_ADD_CLASS() { rt::PLAYSOUND(""); }

void DO_ADD_RCFILE() { rt::PLAYSOUND(""); }

void DO_ADD_DIALOG() { rt::PLAYSOUND(""); }

void DO_ADD_DATABASE() { rt::PLAYSOUND(""); }

void DO_ADD_FILE() { rt::PLAYSOUND(""); }

void DO_EDIT_PROPERTIES() { rt::PLAYSOUND(""); }

void DO_REFRESH() { rt::PLAYSOUND(""); }

void DO_REMOVE_FILE() { rt::PLAYSOUND(""); }

void DO_SHOW_INPUT() { rt::PLAYSOUND(""); }

void DO_SHOW_OUTPUT() { rt::PLAYSOUND(""); }

void DO_COPY_EXE() { rt::PLAYSOUND(""); }

}  // namespace PROGMENU
