// The class VIEWMENU: the View menu: go to line, function list, browse information, errors,
// Program window, the standard toolbar and the toolbox.
//
// The unit also owns the Go to Function window `gotofuncdlg` (the routines of the Code window's
// text) and the symbol browser (editor/symbols_browser.h). VIEWMENU has no error handler of its
// own: errors of its routines reach the default handler.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace VIEWMENU {

// Caret to the start of a line of the Code window ("View-Line").
void DO_LINE();
// Shows the Go to Function window modally.
void DO_FUNCTION_LIST();
void DO_BROWSE_INFO();
// The Error window on the class compiler's error file in the Code window's font.
void DO_ERRORS();
// Shows the Program window, or opens it on the Code window's main class when it is not loaded.
void DO_PROGRAM_WINDOW(rt::Value& programlabel);
// Shows or hides the standard toolbar by sizing `main` (the toolbar lies above the bottom edge of
// `codelabel`) and stores the choice as "Main" VIEW_STD_TOOLBAR; nothing happens unless the
// three references are a Dialog, a Label and a Menuitem.
void DO_STD_TOOLBAR(rt::Value& main, rt::Value& codelabel, rt::Value& item);
// Opens or closes the dialog editor's toolbox window; the item's check mark follows.
void DO_TOOLBOX(rt::Value& item);

// The smallest widths `main` takes, and what it stays short of the screen's width.
inline constexpr int32_t MAIN_MIN_WIDTH = 632;
inline constexpr int32_t SCREEN_MARGIN = 8;

// ---- The Go to Function window ---------------------------------------------------------------
struct GotoFuncControls {
  rt::Value gotofuncdlg, listbox1, checkbox1, checkbox2, pushbutton1, pushbutton2, pushbutton3;
};
const GotoFuncControls& gotofunc_controls();
// Its callback: load fills the list (check boxes from the settings file); OK or a double click
// selects the chosen routine's first line in the Code window, saves the check boxes and closes;
// Cancel and Escape close saving nothing; the check boxes refill the list; F1 and Help open help.
int32_t GOTOFUNCDLG(int32_t event, int32_t id, int32_t value);
void gotofunc_bind();
void gotofunc_release();

void VIEWMENU_UNITINIT();
void VIEWMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace VIEWMENU
