// The class WNDMENU: the Window menu over the five tool windows.
//
// The command routines that the main window's dispatcher calls. Those whose work is not
// built yet give the environment's "nothing to act on" answer, the default beep, and do
// nothing else.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace WNDMENU {

// Whether the window is one of the five tool windows: projecteditordlg, sdiedit, dialogdlg,
// browseinfodlg and viewdlg (its resource name, letters in any case).
bool ISSDIWINDOW(const rt::Value& window);

void DO_WINDOW_ARRANGE();
void DO_WINDOW_CLOSE_ALL();
void DO_WINDOW_WINDOWS();
void DO_WINDOW_PROGRAM();
void DO_WINDOW_CODE();
void DO_WINDOW_DIALOG();
void DO_WINDOW_BROWSER();
void DO_WINDOW_ERROR();

void WNDMENU_UNITINIT();
void WNDMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace WNDMENU
