// The class TOOLMENU: the Tools menu, the option windows and the resource file tester.
//
// Layer: the top class unit below the main unit; it starts the units it uses (the data source
// wizard, the dialog editor and the Program window among them) and is started by the main unit,
// the Run menu and the Help menu.
//
// What the start-up prepares for every routine of the unit, and keeps unchanged until the
// clean-up: the constants, twenty built-in pictures (packed 16-colour bitmaps without file
// header), the window class text of the run-time debugger, and the bindings of the six Tools
// windows with their controls and of the Dialog window's grid label.
//
// Syntax colours: a Hilite value is stored as "0x", six upper-case hexadecimal digits red, green,
// blue, and optionally a blank and "BOLD" or "ITALIC". A colour list is an icon list of the 16
// palette colours ("0-Black" ... "15-White", each with its swatch); a style group is a radio
// button array (normal, bold, italic) given by its first button.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace TOOLMENU {

// ---- Constants -----------------------------------------------------------------------------
inline constexpr int32_t MAX_PATH_LENGTH = 255;  // a path is accepted only when shorter
inline constexpr char SLASH = 47;                // characters that may end a path
inline constexpr char BACKSLASH = 92;
inline constexpr char TAB = 9;                   // breakpoint item separator, bad-path indent
inline constexpr int32_t MAX_BACKUP_INTERVAL = 60;
inline constexpr int32_t MAX_BACKUP_FILES = 99;

// ---- Built-in pictures ---------------------------------------------------------------------
struct Pictures {
  std::string passed;      // green tick, 16 x 15
  std::string failed;      // red cross, 16 x 15
  std::string untested;    // white, 16 x 15
  std::string breakpoint;  // red disc, 16 x 13
  std::array<std::string, 16> swatches;  // colour number n, 32 x 16
};
// The pictures; empty until the start-up has run and after the clean-up.
const Pictures& pictures();
// The window class text of the run-time debugger's window, "DEBUG.<version>.<release>".
const std::string& debugger_class();

// ---- Bindings ------------------------------------------------------------------------------
// The controls of each Tools window, in binding order.
#define TOOLMENU_RCFILETESTDLG_CONTROLS(X) \
  X(pushbutton1) X(iconlist1) X(label4) X(pushbutton2) X(pushbutton3) X(pushbutton4)
#define TOOLMENU_COMPOPTIONSDLG_CONTROLS(X)                                                             \
  X(lblinheritstr) X(lblresourcestr) X(symbols) X(precond0) X(debug0) X(quiet0) X(verification)          \
  X(manifest) X(shortcutfile) X(extra) X(edit1) X(chkok) X(pushbutton1) X(pushbutton2) X(pushbutton3)   \
  X(precond1) X(precond2) X(debug1) X(debug2)
#define TOOLMENU_DEBUGOPTIONSDLG_CONTROLS(X)                                                             \
  X(traceide) X(traceprogram) X(lstbreakpoints) X(tracefilename) X(tracefilesize) X(lbldebugwarning)     \
  X(pushbutton1) X(pushbutton2) X(pushbutton3) X(tracefileview) X(tracefiledel) X(newbreakpoint)         \
  X(removebreakpoint)
#define TOOLMENU_EDITOROPTIONSDLG_CONTROLS(X)                                                            \
  X(lstkeywords) X(lststrings) X(lstcomments) X(lstfuturekeywords) X(rbkeywords1) X(rbstrings1)          \
  X(rbcomments1) X(rbfuturekeywords1) X(lblkeywords) X(lblstrings) X(lblcomments) X(lblfuturekeywords)   \
  X(hiliteon) X(autobackupinterval) X(autobackupmaxfiles) X(btnautobackupdelete) X(pushbutton1)          \
  X(label1) X(label3) X(statusbaron) X(numberbaron) X(autoindenton) X(pushbutton2) X(pushbutton3)
#define TOOLMENU_GENOPTIONSDLG_CONTROLS(X) X(combo1) X(pushbutton1) X(pushbutton2) X(pushbutton3)
#define TOOLMENU_PATHSOPTIONSDLG_CONTROLS(X) \
  X(pushbutton1) X(edit1) X(edit2) X(edit3) X(edit4) X(edit5) X(pushbutton2) X(pushbutton3)

#define TOOLMENU_CONTROL_MEMBER(name) rt::Value name;
struct RcFileTestDlg {
  rt::Value window;
  TOOLMENU_RCFILETESTDLG_CONTROLS(TOOLMENU_CONTROL_MEMBER)
};
struct CompOptionsDlg {
  rt::Value window;
  TOOLMENU_COMPOPTIONSDLG_CONTROLS(TOOLMENU_CONTROL_MEMBER)
};
struct DebugOptionsDlg {
  rt::Value window;
  TOOLMENU_DEBUGOPTIONSDLG_CONTROLS(TOOLMENU_CONTROL_MEMBER)
};
struct EditorOptionsDlg {
  rt::Value window;
  TOOLMENU_EDITOROPTIONSDLG_CONTROLS(TOOLMENU_CONTROL_MEMBER)
};
struct GenOptionsDlg {
  rt::Value window;
  TOOLMENU_GENOPTIONSDLG_CONTROLS(TOOLMENU_CONTROL_MEMBER)
};
struct PathsOptionsDlg {
  rt::Value window;
  TOOLMENU_PATHSOPTIONSDLG_CONTROLS(TOOLMENU_CONTROL_MEMBER)
};
#undef TOOLMENU_CONTROL_MEMBER

struct Bound {
  RcFileTestDlg rcfiletestdlg;
  CompOptionsDlg compoptionsdlg;
  DebugOptionsDlg debugoptionsdlg;
  EditorOptionsDlg editoroptionsdlg;
  GenOptionsDlg genoptionsdlg;
  rt::Value gridstr;  // the Dialog window's grid label (the window itself is the dialog editor's)
  PathsOptionsDlg pathsoptionsdlg;
};
// The references bound by the start-up (empty references before it and after the clean-up).
Bound& bound();

// ---- Window callbacks (event code, sender control id, value) ---------------------------------
int32_t RCFILETESTDLG(int32_t event, int32_t id, int32_t value);
int32_t COMPOPTIONSDLG(int32_t event, int32_t id, int32_t value);
int32_t DEBUGOPTIONSDLG(int32_t event, int32_t id, int32_t value);
int32_t EDITOROPTIONSDLG(int32_t event, int32_t id, int32_t value);
int32_t GENOPTIONSDLG(int32_t event, int32_t id, int32_t value);
int32_t PATHSOPTIONSDLG(int32_t event, int32_t id, int32_t value);

// ---- Syntax colours ------------------------------------------------------------------------
// Fills an icon list with the 16 palette colours; any other control is left as it is.
void ADDCOLORITEMS(const rt::Value& list);
// The Hilite value a colour list and a style group show; empty unless they are an icon list and
// a radio button. A list index outside 1..16 stands for black.
void HILITEVALUESTOSTR(const rt::Value& list, const rt::Value& group, std::string& value);
// Stores that value under the section and key of an existing settings file; nothing when the
// file is missing (or a folder) or the section or key is empty.
void SAVEHILITEVALUES(std::string_view file, std::string_view section, std::string_view key, const rt::Value& list,
                      const rt::Value& group);
// Reads a stored value (blanks at both ends removed) into `value` and, when it is not empty and
// the controls are a colour list and a style group, shows it: the palette colour (black for any
// other colour) and the style (none: normal; "BOLD", "ITALIC"; another word leaves the group).
void LOADHILITEVALUES(std::string_view file, std::string_view section, std::string_view key, const rt::Value& list,
                      const rt::Value& group, std::string& value);

// ---- The unit ------------------------------------------------------------------------------
void TOOLMENU_UNITINIT();
void TOOLMENU_UNITFINAL();
extern rt::UnitState unit;

// The Tools menu's commands, called by the main window's dispatcher.
// Asks for a resource file and shows it in the Program window as a program is shown, after every
// other window was closed (a window that stays open ends the command); the label gets the file.
void DO_EXPLORE_RCFILE(rt::Value& programlabel);
// Runs the data source chooser and the structure window read-only ("ReadOnly=1") as the two
// pages of a wizard; nothing is generated or changed.
void DO_EXPLORE_DB();
// Runs a dialog in the window tester: the one being edited or selected in the Program window, or
// the one the user then chooses; a cancelled choice ends the command.
void DO_TEST_DIALOG();
// Shows the resource file tester modally.
void DO_TEST_RCFILE();
// Turns a chosen bitmap file into source text on the clipboard (CR LF line ends) and says so; a
// failed conversion leaves an empty clipboard text; a cancelled, missing or empty file does nothing.
void DO_CONVERT_BMP();
// CREATERCFILEDIALOG with the caption.
void DO_OPTIONS_RCFILE(std::string_view caption);
// Creates a new resource file with a new dialog when neither the Program window has a program
// nor the Code window a file; otherwise says which must be closed first.
void CREATERCFILEDIALOG(std::string_view caption);
void DO_OPTIONS_COMP();
void DO_OPTIONS_DEBUG();
void DO_OPTIONS_EDITOR(rt::Value& main, rt::Value& autobackuptimer);
void DO_OPTIONS_FONTS();
void DO_OPTIONS_GEN(rt::Value& main);
void DO_OPTIONS_PATHS();

// Sets one compiler switch as the compiler options window's OK would: "-P0" to "-P2" choose the
// precondition level, "-D0" to "-D2" the debugging level (any case); the window's fields and the
// stored command line are then written. Any other option changes nothing.
void SETCOMPILEROPTION(std::string_view option);

// Checks folder paths, one a line: each must be an existing folder and, with a closing
// separator, shorter than MAX_PATH_LENGTH. Bad ones are listed (at most 20) in a box titled
// `title` that asks whether to keep them; `accepted` when none is bad or the answer is OK.
void CHECKPATHS(std::string_view title, std::string_view lines, bool& accepted);

// Breakpoints: the stored list ("MyClass 10 25 Other 7": a class word, then its line numbers)
// and the items of a list box or icon list (class, TAB, line, with the breakpoint picture).
// Any other control is left alone (an empty list, index -1).
void SETBREAKPOINTS(const rt::Value& list, std::string_view words);
void GETBREAKPOINTS(const rt::Value& list, std::string& words);
// The 1-based index of the first item of the class (any case) and line (as text) that words 1
// and 2 of `text` name, or -1.
void FINDBREAKPOINT(const rt::Value& list, std::string_view text, int32_t& index);
// The trace file the debugger options show, open and delete: the one trace level 2 writes,
// "\trace.txt" (IDECORE::TRACE_FILE).
std::string trace_file();
// The setting of the section "Tools" that names the trace file's viewer.
inline constexpr std::string_view TRACE_VIEWER_KEY = "TraceViewer";

namespace detail {
// Opens the help topic named by a window's caption, every "-" made "_".
void help(const rt::Value& window);
}  // namespace detail

}  // namespace TOOLMENU
