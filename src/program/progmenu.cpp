// PROGMENU's start-up, clean-up and command routines.
#include "program/progmenu.h"

#include <string>

#include "editor/outline.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace PROGMENU {

rt::UnitState unit;

// Used units, in order: SYSTEM, PROJEDIT.
void PROGMENU_UNITINIT() {
  // When unit_start answers false, the used units are not started from here either.
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
}

void PROGMENU_UNITFINAL() {
  // The used units are cleaned up in the order they were started, SYSTEM first.
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

namespace {

// A std::string, because the messages below join it to plain C strings, which "+" cannot join to
// each other.
const std::string NL(SYSTEM::NEWLINE);

// The texts of one of the two list commands.
struct FileList {
  const char* caption;
  const char* query;
  // Whether the library files are appended to the make tool's list; only the output list has them.
  bool with_library;
  const char* failure;
  const char* not_main;
  const char* prompt[3];
};

const FileList INPUT_FILES = {"Program-Show Input Files",
                              "/fs",
                              false,
                              "It is not possible to view the list of input files.",
                              "It is only possible to view the input files of a main class.",
                              {"has the following input files:", "(the input files are the source code files and",
                               "resource files used when compiling the program)"}};
const FileList OUTPUT_FILES = {"Program-Show Output Files",
                               "/ft",
                               true,
                               "It is not possible to view the list of output files.",
                               "It is only possible to view the output files of a main class.",
                               {"has the following output files:", "(the output files are the binary files and resource",
                                "files that must be distributed to run the program)"}};

// Shows the make tool's list for the program in a list box; a line chosen with OK puts the whole
// list on the clipboard, CR LF between its lines.
void show_files(const FileList& texts) {
  // Falls back on the Code window's file when the Program window has none, so these lists also
  // work without an open program.
  const std::string main_file = PROJEDIT::COMPILERGETMAINFILE();
  std::string list, error;
  IDECORE::LOADDEPLIST(main_file, texts.query, true, list, error);
  // The query comes before the main class test, so its error is the one shown when both would
  // fail.
  if (!error.empty()) return SYSTEM::MSGBOX(texts.failure + NL + error);
  if (!rt::ISMAINCLASS(main_file, SYSTEM::FILE_TEXT)) {
    rt::clear();
    return SYSTEM::MSGBOX("File '" + main_file + "' is not a main class." + NL + texts.not_main);
  }
  if (texts.with_library) list += IDECORE::GETLIBRARYFILES();
  const std::string prompt = "The program '" + main_file + "'" + NL + texts.prompt[0] + NL + texts.prompt[1] + NL +
                             texts.prompt[2] + NL;
  rt::Str chosen;
  rt::LISTBOX_RT(texts.caption, prompt, list, chosen);
  // The chosen line only tells that something was picked; its text is not used.
  if (!chosen.str().empty()) rt::SETTEXT_CLIPBOARD(SYSTEM::Sysclipboard, SYSTEM::STRNL2CRNL(list));
  rt::check();
}

}  // namespace

// The Add commands check nothing themselves: whether a program is open, and any refusal, is left
// to PROJEDIT, which shows it under the caption given here.
void DO_ADD_CLASS() { PROJEDIT::PROJECTADDCLASS("Program-Add Class"); }

void DO_ADD_RCFILE() { PROJEDIT::PROJECTADDRESOURCE("Program-Add Resource File"); }

void DO_ADD_DIALOG() { PROJEDIT::PROJECTADDDIALOG("Program-Add Dialog Window"); }

void DO_ADD_DATABASE() { PROJEDIT::PROJECTADDDATASOURCE("Program-Add Data Source"); }

void DO_ADD_FILE() { PROJEDIT::PROJECTADDFILE("Program-Add File"); }

// The program's version information: the first VERSIONINFO entry of the main file's script.
void DO_EDIT_PROPERTIES() {
  // Unlike the list commands, this one takes the Program window's file alone and gets an empty
  // name when that window is not loaded.
  const std::string main_file = PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg());
  const std::string rc_file = rt::CHANGEEXTENSION(main_file, ".rc");
  rt::Str listing(rt::UNBOUNDED), message(rt::UNBOUNDED);
  // Without a main file there is no script to look in; the listing stays empty, and so does the
  // entry name taken from it below.
  if (!main_file.empty()) rt::RESOURCEINFO(rc_file, "VERSIONINFO", "*", 0, listing, message);
  rt::Str first(rt::UNBOUNDED), token;
  rt::STRLINE(listing.str(), 1, first);
  // Positions count from 1, as line numbers do in STRLINE above; the first token of the first line
  // is the entry's name.
  int32_t position = 1;
  rt::STRNEXTTOKEN(first.str(), position, token);
  rt::clear();
  std::string result;
  // The result is not looked at, since the dialog routine itself writes the entry and refreshes
  // the Program window after a save.
  PROJEDIT::PROGRAMPROPERTIESDIALOG("Program-Edit Program Properties", main_file, token.str(), result);
}

void DO_REFRESH() { PROJEDIT::PROJECTREFRESH(PROJEDIT::projecteditordlg()); }

void DO_REMOVE_FILE() { PROJEDIT::PROJECTITEMDELETE(PROJEDIT::projecteditordlg()); }

void DO_SHOW_INPUT() { show_files(INPUT_FILES); }

void DO_SHOW_OUTPUT() { show_files(OUTPUT_FILES); }

std::function<void()>& copy_exe_command() {
  // Made on the first call, so start-up code elsewhere can assign the command through the
  // reference without depending on the order in which globals are built.
  static std::function<void()> command;
  return command;
}

void DO_COPY_EXE() {
  // An unset command is empty, and calling an empty std::function would throw, so it is tested
  // first.
  if (copy_exe_command()) {
    // The first pair of brackets fetches the stored function, the second runs it.
    copy_exe_command()();
  } else {
    rt::PLAYSOUND("");
  }
}

}  // namespace PROGMENU
