// The class TEXTVIEW: the Error window `viewdlg`, one of the five tool windows. It shows a text
// file (in practice the class compiler's error file) in the Code window's font; a double click on
// an error line opens the source at that line in the Code window, F1 opens help on the error
// number. The window keeps no copy of the text and comes back where it was left ("Viewdlg").
//
// The error reference is found in the window's text at its caret, with the source searched for
// in: the Code window's folder (when it holds a class), the program's main file's folder (when
// that is a class), then the inherited class folders.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace TEXTVIEW {

// Shows the file in the Error window, modeless, replacing what it showed (a missing file shows
// an empty window). The window keeps the title its layout gives it; the caption is not shown.
void VIEWDIALOG(std::string_view caption, std::string_view file, std::string_view font_name, int32_t font_size);
// The window's callback; 0 for every event, so its close is never refused.
int32_t VIEWDLG(int32_t event, int32_t id, int32_t value);
// How help on an error number is opened: SYSTEM.MULTIHELP with the help file, HELP_KEY and the
// number as the keyword. Tests put a recorder in its place; an empty one restores MULTIHELP.
using HelpOpener = std::function<void(std::string_view file, int32_t command, std::string_view keyword)>;
void set_help_opener(HelpOpener opener);
// The Error window as bound at start-up.
rt::Value& viewdlg();

void TEXTVIEW_UNITINIT();
void TEXTVIEW_UNITFINAL();
extern rt::UnitState unit;

}  // namespace TEXTVIEW
