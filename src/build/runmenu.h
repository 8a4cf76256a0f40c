// The class RUNMENU: the Run menu: building the open program, compiling one class, starting the
// built program with or without the debugger, its arguments and what is known of its build.
//
// Layer: build, on the program model (PROJEDIT), the Code window (TEXTEDIT), the symbol files
// (SYMBOLS) and the shell's tool paths and dependency lists (IDECORE). The class compiler and
// the make tool do the work; their error file "clsmsgs.err" in the compiler folder decides
// whether a build succeeded. It is deleted before every build and compile, so a tool that
// cannot start, or ends without writing it, never hands back an earlier run's verdict.
//
// The Error window, the compiler options and the dialog editor sit above this folder: their
// units hand the routines used here over through hooks() and PROJEDIT::dialog_document() at
// their start-up (see Hooks for what is done until then).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace RUNMENU {

// ---- Building and compiling ----------------------------------------------------------------
// Checks the file and the open windows, runs the make tool with the option ("-fm", "-fa" or
// "-fq") on the main file and judges its error file. An "<untitled>" main file is saved first and
// replaced by the name it was saved under. `success` only when the make tool ran and reported
// no errors.
void RUN_BUILD(std::string_view caption, std::string_view option, std::string& main_file, bool& success);
// Compiles the Code window's class with the class compiler.
void RUN_COMPILE(const rt::Value& editor);
// Judges "clsmsgs.err" in the folder (with its trailing separator): success when it is missing
// or empty, or when it holds ": 0 errors." (any case) and no line reports a number of errors
// other than 0. On success an open Error window shows the file again; otherwise the Error window
// opens on it titled "View Errors".
void UPDATEERRORWINDOW(std::string_view folder, bool& success);
// Whether an error file's text reports success, as UPDATEERRORWINDOW judges it: empty, or
// ": 0 errors." (any case) and no count ":" N "errors." with N other than 0. Linear in the text.
bool reports_success(std::string_view text);
// Tells the user that the command needs a class file.
void SHOWNOCLASSERROR(std::string_view caption, std::string_view file);

void DO_QUICKBUILD(bool show_message, bool& success);
void DO_QUICKBUILD();
void DO_REBUILD();
void DO_COMPILE();

// ---- Starting ------------------------------------------------------------------------------
// True only when nothing open waits to be saved and the make tool names no file to recompile.
void ISUPTODATE(std::string_view main_file, bool& up_to_date);
// Makes sure the program file exists and is up to date (building when needed) and starts it;
// with the debugger every class must carry full debugging information.
void RUN_START(std::string_view caption, bool debugger, std::string_view main_file);
void DO_START();
void DO_DEBUG();
void DO_START_EXAMPLE(std::string_view file);

// ---- Arguments and program information -----------------------------------------------------
void DO_ARGUMENTS();
void DO_INFO();
int32_t ARGUMENTSDLG(int32_t event, int32_t id, int32_t value);
int32_t RUNINFODLG(int32_t event, int32_t id, int32_t value);

// ---- The unit ------------------------------------------------------------------------------
// Reports a failed start of an outside program (901-907) and goes on; 908-992 offer Continue
// or Halt; 651 (a file that cannot be read) is shown with the file and the work goes on; any other
// number ends the program after its box.
void RUNMENU_ERRORHANDLER(int32_t number);

// What this unit asks of the units above it (an empty one: the default below).
struct Hooks {
  // The Error window on a file: caption, file, the Code window's font name and size. Until the
  // Error window's unit sets it, the window `viewdlg` is loaded with the file's text.
  std::function<void(std::string_view caption, std::string_view file, std::string_view font, int32_t size)>
      view_errors;
  // Sets one compiler option ("-D2") as the compiler options window would on OK. Until the
  // options' unit sets it, the debugging level keys of "CompOptionsDlg" are written and the class
  // compiler's command line is stored again from them.
  std::function<void(std::string_view option)> set_compiler_option;
};
Hooks& hooks();

struct ArgumentsControls {
  rt::Value window, pushbutton1, pushbutton2, pushbutton3;
};
struct RunInfoControls {
  rt::Value window, lblclassfile, lblclassdetails, lstinherit, lblexefile, lblexedetails, lbldebuglevel,
      lblresourcefile, lblresourcedetails, lstrecompile, pushbutton1, pushbutton2;
};
extern ArgumentsControls arguments;
extern RunInfoControls runinfo;

void RUNMENU_UNITINIT();
void RUNMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace RUNMENU
