// The class RUNMENU: the Run menu: building and starting the open program.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace RUNMENU {

void DO_QUICKBUILD();
void DO_REBUILD();
void DO_COMPILE();
void DO_START();
void DO_DEBUG();
void DO_ARGUMENTS();
void DO_INFO();
// Builds the example program when needed and starts it ("Run-Example program").
void DO_START_EXAMPLE(std::string_view file);

void RUNMENU_UNITINIT();
void RUNMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace RUNMENU
