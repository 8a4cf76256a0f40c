// The class WNDMENU: the Window menu over the five tool windows (Program, Code, Dialog, Browser
// and Error window), which are separate top-level windows beside the main window `main`.
//
// Layer: the top (src/app). The unit keeps no state: every command looks the windows up among
// the loaded ones by name. A window counts only while it is visible; hidden and unloaded windows
// are left alone, and no command here opens a closed tool window. Errors reach the standard
// default handler.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace WNDMENU {

// Whether the window is visible and one of the five tool windows: projecteditordlg, sdiedit,
// dialogdlg, browseinfodlg and viewdlg (its resource name, letters in any case).
bool ISSDIWINDOW(const rt::Value& window);

// Lays the visible tool windows out in the area below the main window, as wide as the screen:
// the Error window a strip of five CodeLabel heights at the bottom, the Program window at the
// right edge down to it, the Code window filling the rest (or only moved to the area's corner
// when it is at least as large as the area), the Dialog window and the Browser cascaded 20 and
// 40 from the corner with their sizes kept.
void DO_WINDOW_ARRANGE();
// Unloads every window but `main`, stopping at the first that stays open.
void DO_WINDOW_CLOSE_ALL();
// Lists the captions of the visible windows and shows the first visible window with the chosen
// caption.
void DO_WINDOW_WINDOWS();
// Each shows its tool window modeless, which brings it to the front, when it is visible.
void DO_WINDOW_PROGRAM();
void DO_WINDOW_CODE();
void DO_WINDOW_DIALOG();
void DO_WINDOW_BROWSER();
void DO_WINDOW_ERROR();

void WNDMENU_UNITINIT();
void WNDMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace WNDMENU
