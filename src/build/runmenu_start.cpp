// RUNMENU: whether the program is up to date, and starting it with or without the debugger,
// rebuilding first when its program file is missing, empty or out of date.
//
// Started in the debugger, every class must carry full debugging information (level 2 in its
// symbol file). What to do is decided from four flags, the first row that matches winning:
//
//   up to date, program file there, all classes at level 2  -> start at once
//   every class already compiled (not stale) at level 2     -> quick build ("-fm"), then start
//   otherwise                                               -> ask; on "&OK" full build ("-fa")
//
// Each row first switches the compiler options to full debugging ("-D2") when they lack it (the
// last row only after "&OK").
#include <string>

#include "build/run_detail.h"
#include "build/runexe.h"
#include "build/runmenu.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace RUNMENU {

namespace {

constexpr const char* CLASS = "RUNMENU";
const std::string NL(SYSTEM::NEWLINE);

std::string list_of(std::string_view main_file, std::string_view option) {
  std::string list, error;
  IDECORE::LOADDEPLIST(main_file, option, true, list, error);
  return error.empty() ? list : std::string();
}

// Whether every class of the list carries full debugging information; false for an empty list.
bool all_full_debugging(const std::string& classes) {
  bool all0 = false, all1 = false, all2 = false, known = false;
  SYMBOLS::SYMGETDEBUGFLAGS(classes, SYMBOLS::SYMGETDEBUGLEVELS(classes), all0, all1, all2, known);
  return all2;
}

bool confirm_full_debugging(std::string_view caption, std::string_view main_file) {
  rt::PLAYSOUND("");
  rt::Str answer;
  rt::MSGBOX_RT(caption,
                "The following program:" + NL + NL + std::string(detail::TAB) + std::string(main_file) + NL + NL +
                    "must be compiled with 'Full debugging' information before using the debugger." + NL +
                    "Do you want to compile with 'Full debugging' information and debug it?" + NL,
                "&OK\n&Cancel\n", answer);
  return answer.str() == "&OK";
}

std::string exe_of(std::string_view main_file) { return rt::CHANGEEXTENSION(main_file, SYSTEM::EXT_EXE); }

}  // namespace

void ISUPTODATE(std::string_view main_file, bool& up_to_date) {
  rt::Call call(CLASS, "ISUPTODATE", 0, RUNMENU_ERRORHANDLER);
  up_to_date = false;
  if (main_file.empty() || main_file == detail::UNTITLED) return;
  if (detail::is_class_file(main_file) && detail::is_open(main_file)) {
    if (detail::code_modified() && detail::is_class_file(detail::code_file())) return;
    const PROJEDIT::DialogDocument& dialog = PROJEDIT::dialog_document();
    if (dialog.modified && dialog.modified()) return;
  } else if (rt::FILESIZE(main_file) <= 0 || !detail::is_class_file(main_file)) {
    return;
  }
  std::string list, error;
  IDECORE::LOADDEPLIST(main_file, "/fq", true, list, error);
  up_to_date = list.empty() && error.empty();
  rt::check();
}

void RUN_START(std::string_view caption, bool debugger, std::string_view main_file) {
  rt::Call call(CLASS, "RUN_START", 0, RUNMENU_ERRORHANDLER);
  bool up_to_date = false;
  ISUPTODATE(main_file, up_to_date);
  if (rt::check()) return;
  const std::string ini = IDECORE::GETIDEINIFILE();
  const bool options_full = PROFSTR::PROFILESTRGET(ini, "CompOptionsDlg", "Debug2") == "1";
  const int32_t trace = PROFSTR::PROFILESTRGETINT(ini, "DebugOptionsDlg", "Traceprogram");

  const bool untitled = main_file == detail::UNTITLED;
  if (main_file.empty() ||
      (untitled && !SYMBOLS::SYMISCLASS(0, rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit), PRODUCT::PRODUCT_NAME, "CLASS")) ||
      (!untitled && !detail::is_class_file(main_file))) {
    SHOWNOCLASSERROR(caption, main_file);
    return;
  }

  std::string file(main_file);
  bool built = false;
  if (!debugger) {
    if (rt::FILESIZE(exe_of(file)) > 0 && up_to_date) {
      RUNEXE::RUNEXEFILE(exe_of(file), trace, false);
      return;
    }
    RUN_BUILD(caption, "-fq", file, built);
    if (built) RUNEXE::RUNEXEFILE(exe_of(file), trace, false);
    return;
  }

  const std::string all = list_of(file, "/fa");
  const bool all_full = all_full_debugging(all);
  const std::string stale = list_of(file, "/fq");
  const bool compiled_full = all_full_debugging(IDECORE::STRREMOVEMULTILINE(all, stale));
  if (rt::check()) return;
  auto force_full_debugging = [&] {
    if (options_full) return;
    if (hooks().set_compiler_option) hooks().set_compiler_option("-D2");
    else detail::default_set_compiler_option("-D2");
  };
  // A program file that is missing or empty cannot be started, whatever the classes say.
  if (up_to_date && all_full && rt::FILESIZE(exe_of(file)) > 0) {
    force_full_debugging();
    RUNEXE::RUNEXEFILE(exe_of(file), trace, true);
    return;
  }
  if (compiled_full) {
    force_full_debugging();
    RUN_BUILD(caption, "-fm", file, built);
  } else if (confirm_full_debugging(caption, file)) {
    force_full_debugging();
    RUN_BUILD(caption, "-fa", file, built);
  }
  if (built) RUNEXE::RUNEXEFILE(exe_of(file), trace, true);
}

void DO_START() {
  rt::Call call(CLASS, "DO_START", 0, RUNMENU_ERRORHANDLER);
  RUN_START("Run-Start", false, PROJEDIT::COMPILERGETMAINFILE());
}

void DO_DEBUG() {
  rt::Call call(CLASS, "DO_DEBUG", 0, RUNMENU_ERRORHANDLER);
  RUN_START("Run-Start in Debugger", true, PROJEDIT::COMPILERGETMAINFILE());
}

void DO_START_EXAMPLE(std::string_view file) {
  rt::Call call(CLASS, "DO_START_EXAMPLE", 0, RUNMENU_ERRORHANDLER);
  RUN_START("Run-Example program", false, file);
}

}  // namespace RUNMENU
