// RUNMENU: building the program with the make tool, compiling the Code window's class with the
// class compiler, and judging the class compiler's error file.
//
// The error file "clsmsgs.err" in the compiler folder is deleted (that one name) before a tool
// runs. Afterwards: a tool that could not start gives no verdict at all (its failure has been
// reported); a tool that a signal ended has failed, and so has one that ended with a failing
// exit code while the file reports no errors (missing, empty or ": 0 errors."); otherwise the
// file decides (UPDATEERRORWINDOW).
#include <string>

#include "build/run_detail.h"
#include "build/runmenu.h"
#include "datafiles/load_save.h"
#include "dialogs/dlgutil.h"
#include "dialogs/unit_windows.h"
#include "dialogs/whole_values.h"
#include "editor/outline.h"
#include "editor/textedit.h"
#include "library/dbutil.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/fonts.h"
#include "runtime/launch.h"
#include "runtime/program_wait.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace RUNMENU {

namespace {

constexpr const char* CLASS = "RUNMENU";
constexpr int32_t EXEC_WAIT_SHOWNORMAL = 1;
constexpr std::string_view ERROR_CAPTION = "View Errors";
const std::string NL(SYSTEM::NEWLINE);

std::string quoted_line(std::string_view name) { return std::string(detail::TAB) + "'" + std::string(name) + "'"; }


// The error file's text; empty when it is missing.
std::string error_file_text(const std::string& file) {
  rt::Value loaded = rt::Value::string();
  if (rt::FILESIZE(file) >= 0) rt::LOADFILE_STRING(file, rt::FILE_TEXT, rt::Value(), loaded);
  return loaded.kind() == rt::Kind::String ? loaded.as_str().str() : std::string();
}

// Runs a tool, modally, after deleting the error file it will write. False when it could not
// start (reported by the handler), when a signal ended it, or when it ended with a failing exit
// code while the error file reports no errors (both reported here): a failed tool is never taken
// for a build without errors.
bool run_tool(const std::string& tool, const std::string& arguments, const std::string& error_file) {
  rt::DELETEFILE(error_file);
  if (rt::check()) return false;
  rt::ProgramEnd end;
  const rt::BuildToolWaits build_limit;
  const int32_t error = rt::RUNPROCESS(tool.c_str(), arguments.c_str(), EXEC_WAIT_SHOWNORMAL, end);
  if (error != 0) {
    rt::raise(error);
    rt::check();
    return false;
  }
  if (end.signal != 0) {
    SYSTEM::MSGBOX("The following program " + rt::program_end_text(end) + " before it finished:" + NL + NL +
                   quoted_line(tool) + NL);
    return false;
  }
  if (!end.failed()) return true;
  const std::string text = error_file_text(error_file);
  if (rt::check()) return false;
  if (!reports_success(text)) return true;  // the Error window shows what went wrong
  SYSTEM::MSGBOX("The following program " + rt::program_end_text(end) + " without reporting its errors:" + NL + NL +
                 quoted_line(tool) + NL);
  return false;
}

// What follows the first word of a command line (a word in double quotes runs to its closing
// quote): the arguments after the program's name.
std::string after_first_word(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::size_t end = line[start] == '"' ? line.find('"', start + 1) : line.find(' ', start);
  if (end == std::string_view::npos) return {};
  if (line[start] == '"') ++end;
  return std::string(line.substr(end));
}

// Whether a tool's command line can take the names, each as one argument; if not, a box says
// which cannot (IDECORE::unpassable_text).
bool passable(std::string_view tool, std::initializer_list<std::string_view> names) {
  const std::string refusal = IDECORE::unpassable_text(tool, names);
  if (refusal.empty()) return true;
  SYSTEM::MSGBOX(refusal);
  return false;
}

}  // namespace

// ---- Shared with the other source files ------------------------------------------------------

namespace detail {

std::string code_file() { return TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit); }

bool code_modified() {
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) return false;
  bool modified = false;
  rt::GETMODIFY_WINDOW(TEXTEDIT::sdiedit, modified);
  return modified;
}

// The file itself, under whatever name the window holds it.
bool is_open(std::string_view file) {
  return SYSTEM::same_file(file, PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg())) ||
         TEXTEDIT::holds_file(TEXTEDIT::sdiedit, file);
}

bool is_class_file(std::string_view file) { return os::equal_fold(SYSTEM::FILEGETEXT(file), ".cls"); }

namespace {

std::string compiler_line(const std::string& ini, const std::string& inherit, const std::string& resdir,
                          int32_t show_code, bool store) {
  auto integer = [&](std::string_view key) { return PROFSTR::PROFILESTRGETINT(ini, "CompOptionsDlg", key); };
  return IDECORE::SAVECOMMANDLINE(integer("Precond1") + 2 * integer("Precond2"),
                                  integer("Debug1") + 2 * integer("Debug2"), integer("Quiet0"),
                                  integer("Verification"), integer("Manifest"), integer("ShortcutFile"),
                                  integer("Symbols"), PROFSTR::PROFILESTRGET(ini, "CompOptionsDlg", "Extra"), inherit,
                                  resdir, show_code, store);
}

}  // namespace

std::string stored_compiler_line(bool store, int32_t show_code) {
  const std::string ini = IDECORE::GETIDEINIFILE();
  return compiler_line(ini, PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit1"),
                       PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit5"), show_code, store);
}

std::string compiler_line_with_folders(const std::string& inherit, const std::string& resdir) {
  return compiler_line(IDECORE::GETIDEINIFILE(), inherit, resdir, 0, false);
}

bool compiler_line_fits(std::string_view field, std::string_view line) {
  return dialogs::fits_whole(field, SYSTEM::STRTRIM(after_first_word(line)), static_cast<int32_t>(rt::ARGUMENTS_MAX));
}

void default_set_compiler_option(std::string_view option) {
  const std::string upper = os::fold(option);
  std::string group;
  if (upper == "-P0" || upper == "-P1" || upper == "-P2") group = "Precond";
  else if (upper == "-D0" || upper == "-D1" || upper == "-D2") group = "Debug";
  else return;  // an option that is none of the six changes nothing
  const std::string ini = IDECORE::GETIDEINIFILE();
  for (char level : {'0', '1', '2'})
    PROFSTR::PROFILESTRPUT(ini, "CompOptionsDlg", group + level, upper[2] == level ? "1" : "0");
  stored_compiler_line(true);
}

void default_view_errors(std::string_view caption, std::string_view file, std::string_view font, int32_t size) {
  // The Error window as far as it goes without its own unit: the file's text, read only.
  static rt::Value window;
  if (!rt::ISREFERENCE(window)) dialogs::bind_window(window, "viewdlg", [](int32_t, int32_t, int32_t) { return 0; });
  rt::Value text = rt::Value::string();
  if (rt::FILESIZE(file) >= 0) rt::LOADFILE_STRING(file, rt::FILE_TEXT, rt::Value(), text);
  if (rt::check()) return;
  rt::SHOW(window, 0);
  rt::SETCAPTION_WINDOW(window, caption);
  if (!font.empty()) rt::SETFONTNAME(window, font);
  if (size > 0) rt::SETFONTSIZE(window, size);
  rt::SETTEXT_WINDOW(window, text.as_str().str());
  rt::check();
}

}  // namespace detail

bool reports_success(std::string_view text) {
  if (text.empty()) return true;
  if (rt::STRSEARCH(text, ": 0 errors.", 1, rt::STR_IGNORECASE) == 0) return false;
  // Every count ":", blanks, digits, blanks, "error" or "errors" and ".": one pass, each
  // character looked at a bounded number of times, so that no text can exhaust time or stack.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  const std::size_t n = text.size();
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', colon + 1)) {
    std::size_t i = colon + 1;
    while (i < n && space(text[i])) ++i;
    const std::size_t digits = i;
    bool nonzero = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) nonzero = nonzero || text[i] != '0';
    if (i == digits || i >= n || !space(text[i])) continue;
    while (i < n && space(text[i])) ++i;
    if (!os::equal_fold(text.substr(i, std::min<std::size_t>(5, n - i)), "error")) continue;
    i += 5;
    if (i < n && (text[i] == 's' || text[i] == 'S')) ++i;
    if (i < n && text[i] == '.' && nonzero) return false;
  }
  return true;
}

// ---- RUNMENU's routines ----------------------------------------------------------------------

void UPDATEERRORWINDOW(std::string_view folder, bool& success) {
  rt::Call call(CLASS, "UPDATEERRORWINDOW", 0, RUNMENU_ERRORHANDLER);
  success = false;
  const std::string file = std::string(folder) + std::string(IDECORE::COMPILER_ERRFILE);
  const std::string text = error_file_text(file);
  if (rt::check()) return;
  if (reports_success(text)) {
    success = true;
    rt::Value open;
    DLGUTIL::GETWINDOW("viewdlg", open);
    if (rt::ISREFERENCE(open) && SYSTEM::ISLOADED(open)) rt::SETTEXT_WINDOW(open, text);
    rt::check();
    return;
  }
  int32_t size = 0;
  std::string font;
  if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) {
    font = rt::GETFONTNAME(TEXTEDIT::sdiedit);
    rt::GETFONTSIZE(TEXTEDIT::sdiedit, size);
  }
  const auto& view = hooks().view_errors ? hooks().view_errors : detail::default_view_errors;
  view(ERROR_CAPTION, file, font, size);
  rt::check();
}

void SHOWNOCLASSERROR(std::string_view caption, std::string_view file) {
  rt::Call call(CLASS, "SHOWNOCLASSERROR", 0, RUNMENU_ERRORHANDLER);
  std::string text = "It is not possible to use the '" + std::string(caption) + "' command." + NL;
  if (file.empty()) {
    text += "There is no file to build or run." + NL;
  } else {
    text += "'" + std::string(file) + "' is not a class, it does not have the correct extension (*" +
            std::string(PRODUCT::SOURCE_EXT) + ")." + NL;
  }
  SYSTEM::MSGBOX(text);
}

void RUN_BUILD(std::string_view caption, std::string_view option, std::string& main_file, bool& success) {
  rt::Call call(CLASS, "RUN_BUILD", 0, RUNMENU_ERRORHANDLER);
  success = false;
  const std::string tessel = IDECORE::GETTESSELEXE();
  const std::string folder = IDECORE::GETCOMPILERDIR();
  // An empty compiler folder names no folder: no tool in the root is taken for the make tool.
  if (const std::string unset = IDECORE::unset_compiler_folder_text(tessel); !unset.empty()) {
    SYSTEM::MSGBOX("Cannot find the TESSEL program." + NL + unset);
    return;
  }
  if (rt::FILESIZE(tessel) <= 0) {
    SYSTEM::MSGBOX("Cannot find the TESSEL program. It should be in the following file:" + NL + NL +
                   quoted_line(tessel) + NL + NL + "Use Tools-Options-Paths to make sure the Compiler File Path folder" +
                   NL + "contains the TESSEL.EXE program file." + NL);
    return;
  }

  bool go_on = false;
  if (main_file == detail::UNTITLED) {
    PROJEDIT::SAVEALL();
    if (rt::check()) return;
    main_file = detail::code_file();
    if (!detail::is_class_file(main_file)) {
      SHOWNOCLASSERROR(caption, main_file);
      return;
    }
    go_on = rt::FILESIZE(main_file) > 0;
  } else if (!detail::is_class_file(main_file)) {
    SHOWNOCLASSERROR(caption, main_file);
    return;
  } else if (detail::is_open(main_file)) {
    PROJEDIT::SAVEALL();
    if (rt::check()) return;
    const PROJEDIT::DialogDocument& dialog = PROJEDIT::dialog_document();
    if (detail::code_modified() && detail::is_class_file(detail::code_file())) {
      SYSTEM::MSGBOX("You must save this class before using '" + std::string(caption) + "'.");
      return;
    }
    if (dialog.modified && dialog.modified()) {
      SYSTEM::MSGBOX("You must save this dialog before using '" + std::string(caption) + "'.");
      return;
    }
    go_on = true;
  } else if (rt::FILESIZE(main_file) <= 0) {
    SYSTEM::MSGBOX("It is not possible to use the '" + std::string(caption) + "' command." + NL +
                   "The following file:" + NL + NL + quoted_line(main_file) + NL + NL + "is empty or does not exist." +
                   NL);
    return;
  } else {
    go_on = true;
  }
  if (!go_on || main_file.empty()) return;

  if (!rt::ISMAINCLASS(main_file, rt::FILE_TEXT)) {
    if (rt::check()) return;
    SYSTEM::MSGBOX("File '" + main_file + "' is not a main class." + NL + "'" + std::string(caption) +
                   "' only works with main classes." + NL + NL +
                   "Instead, compile this class using the 'Run-Compile' command." + NL);
    return;
  }
  const std::string inherited = IDECORE::GETINHERITEDPATHS();
  const std::string output = folder + std::string(IDECORE::TESSEL_ERRFILE);
  if (!passable("make tool", {main_file, inherited, output})) return;
  const std::string tool_arguments = IDECORE::make_tool_arguments(option, main_file, inherited, output, false);
  if (!run_tool(tessel, tool_arguments, folder + std::string(IDECORE::COMPILER_ERRFILE))) return;
  UPDATEERRORWINDOW(folder, success);
}

void RUN_COMPILE(const rt::Value& editor) {
  rt::Call call(CLASS, "RUN_COMPILE", 0, RUNMENU_ERRORHANDLER);
  const std::string compiler = IDECORE::GETCOMPILEREXE();
  if (const std::string unset = IDECORE::unset_compiler_folder_text(compiler); !unset.empty()) {
    SYSTEM::MSGBOX("Cannot find the compiler." + NL + unset);
    return;
  }
  if (rt::FILESIZE(compiler) <= 0) {
    SYSTEM::MSGBOX("Cannot find the compiler. It should be in the following file:" + NL + NL + quoted_line(compiler) +
                   NL + NL + "Use Tools-Options-Paths to make sure it is in the" + NL +
                   "directory specified by the compiler file path." + NL);
    return;
  }
  if (TEXTEDIT::EDITWNDGETFILENAME(editor).empty()) {
    SYSTEM::MSGBOX("There is no file to compile." + NL + "Use File-Open to open a file first.");
    return;
  }
  bool modified = false;
  rt::GETMODIFY_WINDOW(editor, modified);
  if (modified) {
    rt::Value window = editor;
    TEXTEDIT::EDITWNDSAVE(window, false);
    if (rt::check()) return;
    rt::GETMODIFY_WINDOW(editor, modified);
  }
  if (modified) {
    SYSTEM::MSGBOX("You have to save this class before compiling it.");
    return;
  }
  // The file compiled is the file shown: another extension is refused, never swapped for ".cls".
  const std::string file = TEXTEDIT::EDITWNDGETFILENAME(editor);
  if (!detail::is_class_file(file)) {
    SHOWNOCLASSERROR("Run-Compile", file);
    return;
  }
  // The compiler's own name starts its line; the class file and the folder settings go onto it.
  const std::string ini = IDECORE::GETIDEINIFILE();
  if (!passable("class compiler", {compiler, file, PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit1"),
                                   PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit5")}))
    return;
  // The compiler's window is shown normally. The class-file marker ("^" and the source
  // extension) becomes the file's own name: its extension keeps the letter case it has on disk.
  std::string templ = detail::stored_compiler_line(false, SYSTEM::SW_SHOWNORMAL);
  const std::string marker = "^" + std::string(PRODUCT::SOURCE_EXT);
  for (std::size_t at = 0; (at = templ.find(marker, at)) != std::string::npos; at += marker.size())
    templ.replace(at + 1, PRODUCT::SOURCE_EXT.size(), SYSTEM::FILEGETEXT(file));
  const std::string line = DBUTIL::FILESUBSTITUTENAME(templ, "^", rt::CHANGEEXTENSION(file, ""));
  if (rt::check()) return;
  const std::string tool_arguments = SYSTEM::STRTRIM(after_first_word(line));
  const std::string folder = SYSTEM::FILEGETDRIVE(compiler) + SYSTEM::FILEGETDIR(compiler);
  if (!run_tool(compiler, tool_arguments, folder + std::string(IDECORE::COMPILER_ERRFILE))) return;
  bool success = false;
  UPDATEERRORWINDOW(folder, success);
}

void DO_QUICKBUILD(bool show_message, bool& success) {
  rt::Call call(CLASS, "DO_QUICKBUILD", 0, RUNMENU_ERRORHANDLER);
  std::string file = PROJEDIT::COMPILERGETMAINFILE();
  RUN_BUILD("Run-Quickbuild", "-fm", file, success);
  if (success && show_message)
    SYSTEM::MSGBOX("Finished rebuilding '" + file + "'" + NL + "The class was rebuilt with no errors.");
}

void DO_QUICKBUILD() {
  bool success = false;
  DO_QUICKBUILD(true, success);
}

void DO_REBUILD() {
  rt::Call call(CLASS, "DO_REBUILD", 0, RUNMENU_ERRORHANDLER);
  std::string file = PROJEDIT::COMPILERGETMAINFILE();
  bool success = false;
  RUN_BUILD("Run-Full Rebuild", "-fa", file, success);
  if (success) SYSTEM::MSGBOX("Finished rebuilding '" + file + "'" + NL + "The class was rebuilt with no errors.");
}

void DO_COMPILE() {
  rt::Call call(CLASS, "DO_COMPILE", 0, RUNMENU_ERRORHANDLER);
  RUN_COMPILE(TEXTEDIT::sdiedit);
}

}  // namespace RUNMENU
