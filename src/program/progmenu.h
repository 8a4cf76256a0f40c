// The class PROGMENU: the Program menu's commands on the open program.
//
// The command routines that the main window's dispatcher calls. Most name themselves by their
// menu path and hand it, as the caption of every box, to the PROJEDIT routine that does the work;
// Show Input Files and Show Output Files do theirs here. Those whose work is not built yet give
// the environment's "nothing to act on" answer, the default beep, and do nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace PROGMENU {

void DO_ADD_CLASS();
void DO_ADD_RCFILE();
void DO_ADD_DIALOG();
void DO_ADD_DATABASE();
void DO_ADD_FILE();
void DO_EDIT_PROPERTIES();
void DO_REFRESH();
void DO_REMOVE_FILE();
void DO_SHOW_INPUT();
void DO_SHOW_OUTPUT();
void DO_COPY_EXE();

// Program - Copy EXE File builds and packages the program: its work lies with the build folder,
// above this one, whose start-up sets it here. Until then the command only beeps.
std::function<void()>& copy_exe_command();

void PROGMENU_UNITINIT();
void PROGMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace PROGMENU
