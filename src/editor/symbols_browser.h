// VIEWMENU's symbol browser: the Browser window `browseinfodlg`, listing every symbol of the
// current program's classes from their .sym files, and the details window `moreinfodlg`.
//
// Layer: editor. The units above (the main window's View menu, the Program window, the Code
// window) reach in through the hooks, which their start-ups set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace VIEWMENU {

// A row of the symbol list, the list's column headings and the sorts it shows.
inline constexpr std::string_view BROWSER_PATTERN = "$NAME$\t$SORT$\t$CLASSNAME$\t$FILENAME$\t$DECLINE$\t$TYPENAME$";
inline constexpr std::string_view BROWSER_HEADINGS = "Name\tSort\tClass\tFilename\tLine\tType";
inline constexpr std::string_view BROWSER_SORTS = "const type function visualobject class";
inline constexpr std::string_view SOURCE_EXT = ".cls";

struct BrowserHooks {
  // The program's main file (the Program window's, else the Code window's).
  std::function<std::string()> main_file;
  // A make-tool query with full file names: the list (one file per line) and an error text.
  std::function<void(std::string_view main, std::string_view option, std::string& list, std::string& error)> dep_list;
  // Opens the file in the Code window with the line selected; a file already open is not read
  // again. Then the Code window's file name.
  std::function<void(std::string_view file, int32_t line)> open_code;
  std::function<std::string()> code_file;
};
// Defaults: no main file, the make tool through IDECORE, and a plain Code window loader.
BrowserHooks& browser_hooks();

// View - Browse Info: loads the Browser and shows it modeless when its load kept it.
void DO_BROWSE_INFO();
int32_t BROWSEINFODLG(int32_t event, int32_t id, int32_t value);
// Opens the selected row's class file at the row's line in the Code window, shows the window
// again and records the Code window's file in the main window's `codelabel`.
void VIEWCODE(rt::Value& window, const rt::Value& list);
// The lines of the file list whose file name (no folder, no extension) is not the class.
void REMOVECLASS(std::string_view files, std::string_view classname, std::string& out);
// Fills the details window from the row and shows it modally.
void MOREINFODIALOG(std::string_view row);
int32_t MOREINFODLG(int32_t event, int32_t id, int32_t value);

// The class file and line of row n (from 1) of the open Browser's list; false when none.
bool browser_row_place(int32_t n, std::string& file, int32_t& line);

// Binds and releases the two windows; from VIEWMENU's start-up and clean-up.
void browser_bind();
void browser_release();

}  // namespace VIEWMENU
