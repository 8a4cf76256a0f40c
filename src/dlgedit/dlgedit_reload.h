// DLGEDIT's save and reload check, the repairs of a copied dialog and the window tester.
//
// The check proves three things about one dialog of a resource script: written out and read
// back through the GUI library it gives exactly the same property lists, the GUI library builds
// a window from the written copy, and every control is named by a symbol with a #define. It
// works on a temporary copy beside the script ("file" + the smallest free number + ".tmp",
// created exclusively so that nothing planted under that name is written through), holding only
// the dialog and its menu; the checked script is only read.
//
// The repairs change the file they are given (callers give them copies) and report nothing: a
// failed read or write leaves the file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace DLGEDIT {

// ---- The check ------------------------------------------------------------------------------
// Empty message: passed. Otherwise the first failure: the GUI library's message of a read or
// write; a window that cannot be built: "DIALOG NAME in 'FILE' at line N: " and the GUI library's
// message about it; "Visual object n (NAME of type T) had different properties when reloaded (...)" or
// "Menu item object n ..." for the first element that changed; then the lists of controls named
// by integers and of symbols without #define. The copy is deleted unless `keep_copy`; a kept
// copy holds the dialog as "TestDlg" (unless its name is "testdlg" in any case) with OWNER 0,
// and its name comes back in `temp_file` (empty otherwise).
void TESTPROPERTIES(std::string_view rc_file, std::string_view dlg_name, std::string& message);
void TESTPROPERTIES(std::string_view rc_file, std::string_view dlg_name, bool keep_copy, std::string& temp_file,
                    std::string& message);
// The names of the file's dialogs in script order (each line's first word of the GUI library's
// listing); none, and the library's message, when the file cannot be read.
void dialog_names(std::string_view rc_file, std::vector<std::string>& names, std::string& message);
// The check of every dialog of the file in order, stopping at the first failure, whose message
// then starts "(Dialog NAME) ". A file without dialogs passes.
void TESTFILEPROPERTIES(std::string_view rc_file, std::string& message);
// The first property in which two property lists differ: "Property KEY", or "Property A or B is
// missing from one of the lists" when the keys on that line differ; empty when the lists are
// equal or differ only after their last line feed.
void FINDDIFFERENCE(std::string_view a, std::string_view b, std::string& text);

// ---- Repairs of a copy ----------------------------------------------------------------------
// A non-zero OWNER of the window becomes 0.
void FIXPROPERTY_OWNER(std::string_view rc_file, std::string_view dlg_name);
// A window whose x lies beyond the screen's width - 40 or y beyond its height - 40 (dialog units,
// in the dialog's font) is centred, but never nearer than 40 to the left or top edge.
void FIXPROPERTY_POSITION(std::string_view rc_file, std::string_view dlg_name);
// PICTURE values holding "<" get their path macros resolved with the two folders.
void FIXPROPERTY_PICTURE(std::string_view rc_file, std::string_view dlg_name, std::string_view resource_dir,
                         std::string_view compiler_dir);
// A menu whose name is in the name list (lines starting with a resource name) is renamed to the
// first free dialog name + "_Menu" + n, n from 1 to 10000.
void FIXPROPERTY_MENU(std::string_view rc_file, std::string_view dlg_name, std::string_view names);

// The screen's size in dialog units of the font (the environment's test window's own font when
// the name is empty or the size not above 0).
void SCREENRCUNITS(std::string_view font_name, int32_t font_size, int32_t& width, int32_t& height);

// ---- The window tester ----------------------------------------------------------------------
// Runs the dialog live: a repaired copy (no owner, on the screen, pictures found) renamed to
// "TestDlg" is loaded as `testdlg` and shown modally until Escape or Enter closes it. A failure
// to read, copy or load is shown in a plain message box. The caption is not used. The copy is
// always deleted.
void WINDOWTESTERDIALOG(std::string_view caption, std::string_view rc_file, std::string_view dlg_name);

// The text the test window's command buttons and menu items show.
inline constexpr std::string_view TEST_WINDOW_HINT = "This is a test window. Press Escape to close it.";

}  // namespace DLGEDIT
