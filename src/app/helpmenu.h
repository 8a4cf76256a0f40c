// The class HELPMENU: the Help menu: help topics, the products page and the About box.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace HELPMENU {

void DO_FILECONTENTS();
void DO_FILEINDEX();
void DO_USING_HELP();
void DO_DEVELOPER_ENV();
void DO_KEYBOARD();
void DO_GETTING_STARTED();
void DO_EXAMPLE_PROGS();
void DO_HOW_DO_I();
void DO_COMPILER_ERRORS();
void DO_RUN_TIME_ERRORS();
void DO_TECH_SUPPORT();
void DO_PRODUCTS(std::string_view caption);
void DO_ABOUT(rt::Value& main);

void HELPMENU_UNITINIT();
void HELPMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace HELPMENU
