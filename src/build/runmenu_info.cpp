// RUNMENU: the arguments window (the command-line arguments every start passes to the program,
// kept in the settings file as typed) and the program information window (the program's
// files, their sizes and dates, its classes and their debugging levels, what waits to be
// recompiled).
#include <algorithm>
#include <string>

#include "build/run_detail.h"
#include "build/runmenu.h"
#include "dialogs/dlgutil.h"
#include "dialogs/whole_values.h"
#include "editor/outline.h"
#include "editor/symbols.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/launch.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace RUNMENU {

namespace {

// Fills and serves two dialogs. The arguments dialog moves its text between the settings file and
// the window, and checks it before saving. The information dialog collects its data during its
// load event: it asks for dependency lists, matches classes with debugging levels, and sets the
// captions only when no check has stopped it. A stopped fill unloads the window or returns early,
// which is why the routine that opens it tests whether it is still loaded before showing it.
constexpr const char* CLASS = "RUNMENU";
const std::string NL(SYSTEM::NEWLINE);
constexpr std::string_view NOT_UP_TO_DATE = "Not available, EXE file is not up to date";
constexpr std::string_view NONE_REQUIRED = "(none required)";

// Help on the window's topic: its caption with "-" written as "_".
void help(const rt::Value& window) { IDECORE::HELPONWINDOW(window); }

// Returns line n, counted from 1, without its line end; a line past the end gives an empty string.
// With "a\r\nbc\n" and n = 2, start moves to 3 and the next line feed is at 5, giving "bc". With n
// = 3, start becomes 6, the size of the text, so the result is empty.
std::string line_of(const std::string& text, int32_t n) {
  std::size_t start = 0;
  for (int32_t i = 1; i < n && start != std::string::npos; ++i) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos || start >= text.size()) return {};
  const std::size_t end = text.find('\n', start);
  std::string line = text.substr(start, end == std::string::npos ? end : end - start);
  // Drops the carriage return of a CR LF line end, which would otherwise spoil comparisons such as
  // the one with "2" in fill_information.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string debug_level_text(const std::string& all, const std::string& levels, const std::string& stale) {
  // Any text in stale settles the answer before the symbol files are asked. That covers a list of
  // files to recompile as well as the error text fill_information puts there.
  if (!stale.empty()) return std::string(NOT_UP_TO_DATE);
  bool all0 = false, all1 = false, all2 = false, known = false;
  SYMBOLS::SYMGETDEBUGFLAGS(all, levels, all0, all1, all2, known);
  // The first flag set wins, from full information down to none. The mixed answer is reached only
  // when no single level covers all classes but the levels are known.
  if (all2) return "All classes compiled with full debug info (-D2)";
  if (all1) return "All classes compiled with diagnostic info (-D1)";
  if (all0) return "All classes compiled without debug info";
  if (known) return "Classes compiled with mixed debug levels";
  return std::string(NOT_UP_TO_DATE);
}

// Gathers everything first and writes to the controls last, so an early return never leaves the
// window partly filled with new values.
void fill_information() {
  const std::string main_file = PROJEDIT::COMPILERGETMAINFILE();
  std::string inputs, all, stale, error;
  IDECORE::LOADDEPLIST(main_file, "/fs", true, inputs, error);
  // Worked out at once, because the next query is given the same error string. A query that failed
  // counts as needing no resources.
  const bool needs_resources = error.empty() && IDECORE::FINDFILEWITHEXTN(inputs, SYSTEM::EXT_RC);
  IDECORE::LOADDEPLIST(main_file, "/fa", true, all, error);
  if (rt::check()) return;
  if (!error.empty()) {
    SYSTEM::MSGBOX("It is not possible to see the program information." + NL + error);
    rt::UNLOAD(runinfo.window);
    return;
  }
  const std::string levels = SYMBOLS::SYMGETDEBUGLEVELS(all);
  std::string classes;
  // Counts line feeds, plus one for a last line without one: "a\nb" gives 1 + 1 = 2, "a\nb\n"
  // gives 2 + 0 = 2, and an empty list gives 0.
  const int32_t count = static_cast<int32_t>(std::count(all.begin(), all.end(), '\n')) +
                        (!all.empty() && all.back() != '\n' ? 1 : 0);
  // Classes and levels are matched by position: line n of levels belongs to line n of all. A
  // missing level line reads as empty and adds no suffix.
  for (int32_t n = 1; n <= count; ++n)
    classes += SYSTEM::FILEGETFNAME(line_of(all, n)) + (line_of(levels, n) == "2" ? " (+debug info)" : "") + NL;
  if (!rt::ISMAINCLASS(main_file, rt::FILE_TEXT)) {
    // A false answer may also come from a failed read, so errors are checked before the file is
    // called not a main class.
    if (rt::check()) return;
    SYSTEM::MSGBOX("File '" + main_file + "' is not a main class." + NL +
                   "It is only possible to see program information for a main class.");
    // Unloads the window from within its own load event; DO_INFO then finds it not loaded and does
    // not show it.
    rt::UNLOAD(runinfo.window);
    return;
  }
  const std::string exe = rt::CHANGEEXTENSION(main_file, SYSTEM::EXT_EXE);
  // A "/fq" query the make tool did not answer leaves the program not known to be up to date:
  // the recompile list says why instead of "(none)".
  IDECORE::LOADDEPLIST(main_file, "/fq", true, stale, error);
  if (!error.empty()) stale = error + NL;
  const std::string resources = needs_resources ? rt::CHANGEEXTENSION(main_file, SYSTEM::EXT_RCX) : std::string(NONE_REQUIRED);

  rt::SETCAPTION(runinfo.lblclassfile, main_file);
  rt::SETCAPTION(runinfo.lblclassdetails, detail::file_details(main_file, " byte(s), saved "));
  rt::SETLIST_ALL(runinfo.lstinherit, classes);
  rt::SETCAPTION(runinfo.lblexefile, exe);
  rt::SETCAPTION(runinfo.lblexedetails, detail::file_details(exe, " byte(s), built "));
  // Must come after the "/fq" query, since a non-empty stale overrides the levels read from the
  // symbols.
  rt::SETCAPTION(runinfo.lbldebuglevel, debug_level_text(all, levels, stale));
  rt::SETCAPTION(runinfo.lblresourcefile, resources);
  rt::SETCAPTION(runinfo.lblresourcedetails, needs_resources ? detail::file_details(resources, " byte(s), built ")
                                                             : std::string(NONE_REQUIRED));
  rt::SETLIST_ALL(runinfo.lstrecompile, stale.empty() ? std::string("(none)") : stale);
  rt::check();
}

}  // namespace

namespace detail {

// The words bring their own blanks: a size of 2048 with " byte(s), saved " gives "2048 byte(s),
// saved " followed by the date and time. A negative size returns early, before the date is asked
// for.
std::string file_details(std::string_view file, std::string_view words) {
  const int32_t size = rt::FILESIZE(file);
  if (size < 0) return "(missing or empty)";
  return SYSTEM::STR(size) + std::string(words) +
         TIMEUTIL::FORMATTIME(rt::FILEDATETEXT(rt::Value::string(std::string(file))), "YYYY-MM-DD hh:mm:ss");
}

}  // namespace detail

void DO_ARGUMENTS() {
  rt::Call call(CLASS, "DO_ARGUMENTS", 0, RUNMENU_ERRORHANDLER);
  rt::SHOW(arguments.window, 1);
  rt::check();
}

void DO_INFO() {
  rt::Call call(CLASS, "DO_INFO", 0, RUNMENU_ERRORHANDLER);
  // Loading sends the load event to RUNINFODLG, which fills the window and may unload it again.
  rt::LOAD(runinfo.window);
  if (rt::check()) return;
  if (SYSTEM::ISLOADED(runinfo.window)) rt::SHOW(runinfo.window, 1);
  // Escape and the close button already unload the window while it is shown, so it is unloaded
  // here only if it is still there.
  if (SYSTEM::ISLOADED(runinfo.window)) rt::UNLOAD(runinfo.window);
  rt::check();
}

int32_t ARGUMENTSDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "ARGUMENTSDLG", 0, RUNMENU_ERRORHANDLER);
  // Built from the window name and the id so that it can be compared with the controls bound in
  // RUNMENU_UNITINIT.
  const rt::Value sender = rt::make_reference("argumentsdlg", id);
  const std::string ini = IDECORE::GETIDEINIFILE();
  if (event == SYSTEM::LOAD_EVENT) {
    PROFSTR::LOADINIFILE(ini, arguments.window, false, false);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == arguments.pushbutton1) {
      // Every start passes the arguments as they are; longer ones than a start takes, or ones the
      // settings would cut at a line end, are refused here, where they are typed.
      rt::Value field;
      DLGUTIL::GETCONTROL(arguments.window, "Edit1", field);
      const std::string text = rt::GETTEXT(field);
      // The line test runs first, and the length is tested only if it passes. A refusal returns
      // with the window still open and nothing saved, so the text can be corrected.
      if (!dialogs::held_on_one_line("Arguments", text) ||
          !dialogs::fits_whole("Arguments", text, static_cast<int32_t>(rt::ARGUMENTS_MAX)))
        return 0;
      // Saving reads the window's controls, so it has to happen before the unload.
      PROFSTR::SAVEINIFILE(ini, arguments.window, false, false);
      rt::UNLOAD(arguments.window);
    } else if (sender == arguments.pushbutton2) {
      // Closes without saving, as Escape does below; the settings keep the earlier arguments.
      rt::UNLOAD(arguments.window);
    } else if (sender == arguments.pushbutton3) {
      help(arguments.window);
    }
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(arguments.window);
    else if (value == SYSTEM::KEY_F1) help(arguments.window);
  }
  rt::check();
  return 0;
}

int32_t RUNINFODLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "RUNINFODLG", 0, RUNMENU_ERRORHANDLER);
  const rt::Value sender = rt::make_reference("runinfodlg", id);
  if (event == SYSTEM::LOAD_EVENT) {
    fill_information();
  } else if ((event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) ||
             (event == SYSTEM::COMMAND_EVENT && sender == runinfo.pushbutton1)) {
    rt::UNLOAD(runinfo.window);
  } else if ((event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_F1) ||
             (event == SYSTEM::COMMAND_EVENT && sender == runinfo.pushbutton2)) {
    help(runinfo.window);
  }
  rt::check();
  return 0;
}

}  // namespace RUNMENU
