/*
 * Serves help requests by handing the file to an outside viewer chosen by its extension, opens web
 * addresses in the browser it finds, and reads settings from the registry store. Viewers and
 * browser both start through run, which quotes the argument and does not wait for the program. Two
 * replaceable functions, one for starting programs and one for serving help, are kept in
 * function-local statics and are consulted on each call, so a replacement takes effect from the
 * next request. Problems with a help file or the browser end in a message box.
 */
#include "library/system_help.h"

#include "library/system_constants.h"
#include "library/system_errorhandler.h"
#include "library/system_paths.h"
#include "library/system_strings.h"
#include "os/command_line.h"
#include "os/process.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/launch.h"
#include "runtime/path.h"
#include "runtime/registry.h"
#include "runtime/strings.h"
#include "runtime/windows.h"

namespace SYSTEM {

namespace {

constexpr const char* CLASS = "SYSTEM";
constexpr std::string_view BROWSER_KEY = "Software\\Classes\\htmlfile\\shell\\open\\command";
// One number carries both the launch mode and the window state, which is why the two constants are
// added.
constexpr int32_t SHOW_AND_GO_ON = EXEC_NOWAIT + SW_SHOWNORMAL;
constexpr std::string_view NO_HELP_FILE =
    "No help file is set.\nSet the help folder in Tools-Options-Paths and the help file types in "
    "Tools-Options-General.";

// Held inside a function so that it is constructed on first use, whatever the order in which other
// static objects start. An empty function tests false, which makes run fall back to RUNPROGRAM.
ProgramRunner& runner() {
  static ProgramRunner r;
  return r;
}

void run(std::string_view program, std::string_view argument) {
  // Quoted here once for both paths, so a file such as "/docs/my help.chm" stays one argument
  // despite its blank. Callers must pass the plain text, or it would be quoted twice.
  const std::string arguments = os::quote_argument(argument);
  if (runner()) {
    runner()(program, arguments, SHOW_AND_GO_ON);
  } else {
    rt::RUNPROGRAM(program, arguments, SHOW_AND_GO_ON);
  }
}

void show_help_message(std::string_view text) { MSGBOX("MultiHelp" + std::string(NEWLINE) + std::string(text)); }

std::string lower(std::string_view text) {
  rt::Str out;
  rt::STRLOWER(text, out);
  return out.take();
}

// Opens the help file with the viewer the variable names, or says the file type cannot be shown.
void view(std::string_view variable, std::string_view file, std::string_view shown_file) {
  // The message names shown_file because the file to open may be another one: for HELP_HELPONHELP
  // it is the result of help_on_help, while the user asked about their own help file.
  const std::string viewer = rt::GETENVIRONMENT(variable);
  if (viewer.empty()) {
    show_help_message("Help file type '" + std::string(shown_file) + "' is not supported.");
    return;
  }
  run(viewer, file);
}

// "viewhlp.chm" beside the help file when it exists and is not empty, else "help\nthelp.chm" in
// the Windows folder (used whether it exists or not).
std::string help_on_help(std::string_view file) {
  std::string beside = FILEGETDRIVE(file) + FILEGETDIR(file) + "viewhlp.chm";
  if (rt::FILESIZE(beside) > 0) return beside;
  // The separator is taken from the folder text itself so that the joined path keeps one style:
  // with WINDIR as "C:\Windows" the result is "C:\Windows\help\nthelp.chm".
  const std::string windows = rt::with_separator(rt::GETENVIRONMENT("WINDIR"));
  return windows + "help" + rt::separator_of(windows) + "nthelp.chm";
}

}  // namespace

void set_program_runner(ProgramRunner r) { runner() = std::move(r); }

namespace {
HelpService& help_service() {
  static HelpService h;
  return h;
}
}  // namespace

void set_help_service(HelpService service) { help_service() = std::move(service); }

void MULTIHELP(int32_t owner, std::string_view file, int32_t command, std::string_view topic) {
  rt::Call call(CLASS, "MULTIHELP");
  // Asked before the file is looked at, so a replacement service also receives requests for
  // missing, empty or unsupported files.
  if (help_service()) {
    help_service()(owner, file, command, topic);
    return;
  }
  (void)topic;  // a viewer is given the file alone
  if (rt::FILESIZE(file) <= 0) {
    // The environment names no help file until its help folder and file types are set.
    show_help_message(file.empty() ? std::string(NO_HELP_FILE)
                                   : "Help file '" + std::string(file) + "' was empty or not found.");
    return;
  }
  // Lower-cased once so that ".CHM" and ".chm" take the same branch.
  const std::string ext = lower(FILEGETEXT(file));
  if (ext == EXT_HLP) {
    if (command != HELP_QUIT) view(HLP_VIEWER_VARIABLE, file, file);
  } else if (ext == EXT_CHM) {
    // The contents and keyword commands all come down to opening the file, because the viewer
    // receives neither the command nor the topic.
    switch (command) {
      case HELP_TOC:
      case HELP_CONTENTS:
      case HELP_PARTIALKEY:
      case HELP_KEY:
        view(CHM_VIEWER_VARIABLE, file, file);
        break;
      case HELP_HELPONHELP:
        view(CHM_VIEWER_VARIABLE, help_on_help(file), file);
        break;
      default:  // HELP_QUIT: no viewer of ours is open; HELP_CONTEXT and others: no translation
        break;
    }
  } else if (ext == EXT_HTM || ext == EXT_HTML) {
    show_help_message("Web file type '" + std::string(file) + "' is not supported.");
  } else {
    show_help_message("Help file type '" + std::string(file) + "' is not supported.");
  }
}

void OPENBROWSER(std::string_view caption, std::string_view address) {
  rt::Call call(CLASS, "OPENBROWSER");
  const std::string browser = REGGETBROWSER();
  // REGGETBROWSER answers with an empty text when it finds nothing usable, and that ends here too.
  if (rt::FILESIZE(browser) <= 0) {
    // Titled with the command that asked (the default title when it gives none).
    MSGBOX("It is not possible to visit the following website: " + std::string(address) + std::string(NEWLINE) +
               "The default browser cannot be found." + std::string(NEWLINE),
           MB_OK, caption);
    return;
  }
  run(browser, address);
}

std::string REGGETBROWSER() {
  rt::Call call(CLASS, "REGGETBROWSER");
  rt::Str data;
  int32_t type = 0;
  int32_t size = 0;
  rt::REGGETSETTINGINFO_RT(HKEY_LOCAL_MACHINE, BROWSER_KEY, "", data, type, size);
  // A type still at 0 after the read is taken as no stored value. Only then is the desktop's
  // opener tried; a stored value that proves unusable gives an empty result further down.
  if (type == 0) {
    // No browser is saved: the desktop's opener starts the user's own.
    const std::string opener = os::find_program(DESKTOP_OPENER, {});
    return rt::FILESIZE(opener) > 0 ? opener : std::string();
  }
  const std::string command = STRTRIM(data);
  std::string program;
  if (!command.empty() && command[0] == '"') {
    // Token positions count from 1. A quoted program may contain blanks, so it is read as a token
    // instead of being cut at the first blank.
    int32_t pos = 1;
    rt::Str token;
    rt::STRNEXTTOKEN(command, pos, token);
    program = token.take();
  } else {
    // For "/usr/bin/web %1" the blank is at index 12, which leaves "/usr/bin/web". Without a
    // blank, find gives npos and the whole command is the program.
    program = command.substr(0, command.find(' '));
  }
  // Strips one matching pair of quotes if the token still has them. The length test matters
  // because a lone quote would be both front and back, and size() - 2 would wrap round.
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
    program = program.substr(1, program.size() - 2);
  // Both conditions guard the program: the file must exist with some content, and the value must
  // be plain REG_SZ text; otherwise the result is empty.
  return rt::FILESIZE(program) > 0 && type == REG_SZ ? program : std::string();
}

void REGGETSETTINGINFO(int32_t root, std::string_view key, std::string_view name, rt::Str& data, int32_t& type) {
  // The run-time call demands a size, which this form drops; the shorter form below drops the type
  // as well.
  int32_t size = 0;
  rt::REGGETSETTINGINFO_RT(root, key, name, data, type, size);
}

void REGGETSETTINGINFO(int32_t root, std::string_view key, std::string_view name, rt::Str& data) {
  int32_t type = 0;
  REGGETSETTINGINFO(root, key, name, data, type);
}

std::string REGGETCURRENTVERSION() {
  rt::Call call(CLASS, "REGGETCURRENTVERSION");
  rt::Str name;
  int32_t major = 0;
  int32_t minor = 0;
  rt::SYSTEMINFO(name, major, minor);
  rt::Str upper;
  rt::STRUPPER(name, upper);
  // This is a view into upper, so upper must stay alive and unchanged until the comparisons are
  // done.
  const std::string_view system = upper;
  // Whole names are compared, so a longer name that merely begins with "WINDOWS 98" gets the NT
  // key. The version numbers play no part in the choice.
  if (system == "WINDOWS 95" || system == "WINDOWS 98" || system == "WINDOWS ME")
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  return "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
}

}  // namespace SYSTEM
