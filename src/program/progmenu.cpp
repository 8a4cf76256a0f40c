// PROGMENU's start-up, clean-up and command routines.
#include "program/progmenu.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/system_services.h"

namespace PROGMENU {

rt::UnitState unit;

// Used units, in order: SYSTEM, PROJEDIT.
void PROGMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
}

void PROGMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

void DO_ADD_CLASS() { rt::PLAYSOUND(""); }

void DO_ADD_RCFILE() { rt::PLAYSOUND(""); }

void DO_ADD_DIALOG() { rt::PLAYSOUND(""); }

void DO_ADD_DATABASE() { rt::PLAYSOUND(""); }

void DO_ADD_FILE() { rt::PLAYSOUND(""); }

void DO_EDIT_PROPERTIES() { rt::PLAYSOUND(""); }

void DO_REFRESH() { PROJEDIT::PROJECTREFRESH(PROJEDIT::projecteditordlg()); }

void DO_REMOVE_FILE() { PROJEDIT::PROJECTITEMDELETE(PROJEDIT::projecteditordlg()); }

void DO_SHOW_INPUT() { rt::PLAYSOUND(""); }

void DO_SHOW_OUTPUT() { rt::PLAYSOUND(""); }

std::function<void()>& copy_exe_command() {
  static std::function<void()> command;
  return command;
}

void DO_COPY_EXE() {
  if (copy_exe_command()) {
    copy_exe_command()();
  } else {
    rt::PLAYSOUND("");
  }
}

}  // namespace PROGMENU
