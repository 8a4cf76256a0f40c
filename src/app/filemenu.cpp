// FILEMENU's start-up, clean-up and command routines.
#include "app/filemenu.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/end_keep.h"
#include "app/textview.h"
#include "build/runmenu.h"
#include "datasource/dbutil.h"
#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/dlgutil.h"
#include "dlgedit/dlgedit.h"
#include "editor/outline.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/clock.h"
#include "os/files.h"
#include "os/text.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/datetime.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace FILEMENU {

rt::UnitState unit;

namespace {

const char* const CLASS = "filemenu";
constexpr int32_t CHR_TAB = 9;
constexpr int32_t FILE_NAME_LENGTH = 255;
constexpr std::string_view KEPT_COPY_TITLE = "Save Did Not Finish";
std::string tab;  // a tab character, set by the start-up

bool is_loaded(std::string_view window) {
  rt::Value w;
  DLGUTIL::GETWINDOW(window, w);
  return SYSTEM::ISLOADED(w);
}

bool code_window_modified() {
  bool modified = false;
  if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::GETMODIFY(TEXTEDIT::sdiedit, modified);
  return modified;
}

// The window File - Save applies to, in lower case: the active one of the Code window and the
// Dialog window; else the one holding unsaved changes, the Code window first; else none.
std::string save_window() {
  rt::Value active;
  SYSTEM::ACTIVEWINDOW(active);
  if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit) && active == TEXTEDIT::sdiedit) return "sdiedit";
  if (SYSTEM::ISLOADED(DLGEDIT::dialogdlg) && active == DLGEDIT::dialogdlg) return "dialogdlg";
  if (code_window_modified()) return "sdiedit";
  if (DLGEDIT::DIALOGGETMODIFY()) return "dialogdlg";
  return {};
}

// Whether the Code window took the file: it now holds that very file, under this name or another.
bool code_window_shows(std::string_view file) { return TEXTEDIT::holds_file(TEXTEDIT::sdiedit, file); }

void remember(std::string_view file) {
  TEXTEDIT::SAVEMRUITEM(IDECORE::GETIDEINIFILE(), MRU_SECTION, MAX_MRU, file);
}

// A main class: a ".cls" file (extension in any letter case) whose source defines main.
bool is_main_class(std::string_view file) {
  return os::equal_fold(SYSTEM::FILEGETEXT(file), PRODUCT::SOURCE_EXT) && rt::ISMAINCLASS(file, SYSTEM::FILE_TEXT);
}

// The Code window is loaded at start-up; a command that opens a file in it loads it when it is
// not (yet) loaded.
void load_code_window() {
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::LOAD(TEXTEDIT::sdiedit);
}

// The example's folder becomes the current folder when no program is open.
void enter_example_folder(std::string_view file) {
  if (PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg()).empty())
    rt::SETCURRENTFOLDER(SYSTEM::FILEGETDRIVE(file) + SYSTEM::FILEGETDIR(file));
}

}  // namespace

// Used units, in order: SYSTEM, PROFSTR, SYMBOLS, PRODUCT, COMMDLGS, DBUTIL, DLGUTIL, IDECORE,
// TEXTEDIT, TEXTVIEW, PROJEDIT, DLGEDIT, RUNMENU.
void FILEMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  DBUTIL::DBUTIL_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  TEXTVIEW::TEXTVIEW_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  RUNMENU::RUNMENU_UNITINIT();
  tab = SYSTEM::CHR(CHR_TAB);
}

void FILEMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  DBUTIL::DBUTIL_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  TEXTVIEW::TEXTVIEW_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
  RUNMENU::RUNMENU_UNITFINAL();
}

void DO_NEW_TEXTFILE(rt::Value& codelabel) {
  rt::Call call(CLASS, "DO_NEW_TEXTFILE");
  PROJEDIT::PROJECTNEWTEXTFILE(codelabel);
}

void DO_NEW_CLASS(rt::Value& codelabel) {
  rt::Call call(CLASS, "DO_NEW_CLASS");
  PROJEDIT::PROJECTNEWNONMAIN(codelabel, "New Class");
}

void DO_NEW_PROGRAM(rt::Value& programlabel, rt::Value& codelabel) {
  rt::Call call(CLASS, "DO_NEW_PROGRAM");
  PROJEDIT::PROJECTNEWMAIN(programlabel, codelabel, "New Program", true);
}

std::string on_day_at(int64_t ns) {
  const os::LocalTime t = os::local_time(ns / 1000000000);
  const std::string text = rt::DATETIMEFIELDSTOTEXT({t.year, t.month, t.day, t.hour, t.minute, t.second, 0});
  return "on " + text.substr(0, 10) + " at " + text.substr(11, 8);
}

std::optional<os::KeptCopy> OFFER_KEPT_COPY(std::string_view file, std::string_view except) {
  std::vector<os::KeptCopy> copies = os::kept_copies(file.empty() ? std::string() : os::native_path(file));
  if (file.empty() && !except.empty()) {
    for (const os::KeptCopy& own : os::kept_copies(os::native_path(except)))
      std::erase_if(copies, [&](const os::KeptCopy& kept) { return kept.record == own.record; });
  }
  for (const os::KeptCopy& kept : copies) {
    // Each save of a file that was cut off has a copy of its own, the newest first: the time the
    // save began tells them apart.
    rt::Str answer;
    rt::MSGBOX_RT(KEPT_COPY_TITLE,
                  "A save of '" + kept.target +
                      "' did not finish: the environment ended while the file was being written (the save "
                      "began " + on_day_at(kept.saved) +
                      ").\n\nThe text the file had before that save is kept in '" + kept.copy +
                      "'.\n\nOpen the file with that text now? It is not saved until you save the file.\n\n"
                      "No keeps the copy where it is: it is offered again at each start until the file is saved. "
                      "Discard deletes the copy.",
                  "&Yes\n&No\n&Discard\n", answer);
    if (rt::check()) return std::nullopt;
    if (answer.str() == "&Yes") return kept;
    if (answer.str() != "&Discard") {
      // No, or the box closed without an answer: the copy stays until the file is saved whole.
      os::decline_kept_copy(kept);
    } else if (const int err = os::discard_kept_copy(kept); err != 0) {
      SYSTEM::MSGBOX("The following copy could not be deleted:\n\n\t'" + kept.copy + "'\n\n" +
                     std::strerror(err) + ". It is offered again at the next start.");
      if (rt::check()) return std::nullopt;
    }
  }
  return std::nullopt;
}

namespace {

// Opens the file (it exists): as a program when it is a main class, else in the Code window alone.
void open_file(const std::string& name, rt::Value& programlabel) {
  const bool main_class = is_main_class(name);
  if (rt::check()) return;
  if (main_class) {
    // A program replaces whatever other tool windows are open; the Code window alone does not
    // count. A window that stays open (a cancelled save question) ends the command.
    const bool others = SYSTEM::ISLOADED(PROJEDIT::projecteditordlg()) || SYSTEM::ISLOADED(DLGEDIT::dialogdlg) ||
                        is_loaded("BrowseInfoDlg") || SYSTEM::ISLOADED(TEXTVIEW::viewdlg());
    if (others && !COMMDLGS::CLOSEALL()) {
      rt::check();
      return;
    }
  }
  load_code_window();
  if (rt::check()) return;
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, name, true, 0);
  if (rt::check() || !code_window_shows(name)) return;
  const std::string shown = TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit);
  if (main_class) {
    PROJEDIT::PROJECTOPEN(PROJEDIT::projecteditordlg(), "Program Window", name, programlabel, 1, 0);
    if (rt::check()) return;
  }
  remember(shown);
  rt::check();
}

// The Code window takes the text of `text_file` as a change of its own (marked " *"), so that
// File - Save writes it over its file and the question on closing guards it. A text the Code
// window cannot open whole is refused with the box File - Open gives: false then, and the window
// is as it was.
bool take_text(const std::string& text_file) {
  // A copy's name may be longer than a file routine takes (its folder's path and its own name):
  // it is read as it is.
  const std::optional<std::string> text = TEXTEDIT::copy_text_to_open(TEXTEDIT::sdiedit, text_file);
  if (!text) {
    rt::check();
    return false;
  }
  // A text longer than the window holds is refused with a box that says so.
  const bool taken = DLGUTIL::replace_text(TEXTEDIT::sdiedit, *text);
  return !rt::check() && taken;
}

// The kept copy's text comes into the Code window that shows its file `name`; the copy and its
// record go once that save succeeds, and a copy whose text did not come in stays to be offered
// again.
void put_back(const os::KeptCopy& kept, const std::string& name) {
  if (code_window_shows(name) && take_text(kept.copy)) os::take_kept_copy(kept);
}

}  // namespace

void TAKE_BACK_KEPT_COPY(const os::KeptCopy& kept, rt::Value& programlabel) {
  rt::Call call(CLASS, "TAKE_BACK_KEPT_COPY");
  if (rt::FILESIZE(kept.target) < 0) {
    SYSTEM::MSGBOX("The following file cannot be opened:\n\n\t" + kept.target +
                   "\n\nThe text it had before the save that did not finish is kept in '" + kept.copy + "'.");
    rt::check();
    return;
  }
  if (open_with_text(kept.target, kept.copy, programlabel)) os::take_kept_copy(kept);
}

bool open_with_text(std::string_view file, std::string_view text_file, rt::Value& programlabel) {
  rt::Call call(CLASS, "open_with_text");
  const std::string name(file);
  open_file(name, programlabel);
  return !rt::check() && code_window_shows(name) && take_text(std::string(text_file));
}

bool new_text_with(std::string_view text_file, rt::Value& codelabel) {
  rt::Call call(CLASS, "new_text_with");
  DO_NEW_TEXTFILE(codelabel);
  if (rt::check() || TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit) != TEXTEDIT::UNTITLED) return false;
  bool modified = false;
  rt::GETMODIFY(TEXTEDIT::sdiedit, modified);
  return !modified && take_text(std::string(text_file));
}

void DO_OPEN(std::string_view file, rt::Value& programlabel) {
  rt::Call call(CLASS, "DO_OPEN");
  std::string name(file);
  if (name.empty()) {
    rt::Str answer(FILE_NAME_LENGTH);
    rt::OPENFILEDIALOG("File-Open", 0, "*" + std::string(PRODUCT::SOURCE_EXT), answer);
    if (rt::check()) return;
    name = answer.str();
  }
  if (name.empty() || rt::FILESIZE(name) < 0) return;
  // A save of the file that ended half-way left its old text aside: the person may take it back.
  const std::optional<os::KeptCopy> kept = OFFER_KEPT_COPY(name);
  if (rt::check()) return;
  open_file(name, programlabel);
  if (kept && !rt::check()) put_back(*kept, name);
}

void DO_OPEN_EXAMPLES(std::string_view caption, rt::Value& programlabel) {
  rt::Call call(CLASS, "DO_OPEN_EXAMPLES");
  const std::string folder = IDECORE::GETEXAMPLEDIR();
  const std::string main_file = PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg());
  // An examples folder left empty names no folder (not the root, where every folder would be an example).
  if (rt::is_unset_folder(folder)) {
    SYSTEM::MSGBOX("Can't open examples, no examples folder is set.\nSet the Examples folder in Tools-Options-Paths.");
    rt::check();
    return;
  }
  if (rt::DISKSPACE(folder) < 0) {
    SYSTEM::MSGBOX("Can't open examples, the path to the example files cannot be found.\nThe following path is "
                   "invalid:\n\n" +
                   tab + "'" + folder + "'\n\nUse Tools-Options-Paths to set up the paths correctly.");
    rt::check();
    return;
  }
  std::string example, button;
  COMMDLGS::OPENEXAMPLEDIALOG(caption, true, folder, IDECORE::GETRESOURCEDIR(), IDECORE::GETCOMPILERDIR(), main_file,
                              "&Open\n&Run\n&Cancel\n&Help\n", IDECORE::GETHELPFILE(), "File_Open Examples", example,
                              button);
  if (rt::check() || example.empty() || button == "Cancel" || button == "&Cancel") return;
  if (button == "Open" || button == "&Open") {
    enter_example_folder(example);
    DO_OPEN(example, programlabel);
  } else if (button == "Run" || button == "&Run") {
    enter_example_folder(example);
    RUNMENU::DO_START_EXAMPLE(example);
  }
  rt::check();
}

void DO_SAVE() {
  rt::Call call(CLASS, "DO_SAVE");
  const std::string window = save_window();
  if (!window.empty() && window == rt::GETNAME(TEXTEDIT::sdiedit))
    TEXTEDIT::EDITWNDSAVE(TEXTEDIT::sdiedit, false);
  else if (!window.empty() && window == rt::GETNAME(DLGEDIT::dialogdlg))
    DLGEDIT::DIALOGSAVE();
  else
    rt::PLAYSOUND("");
  rt::check();
}

void DO_SAVE_AS() {
  rt::Call call(CLASS, "DO_SAVE_AS");
  TEXTEDIT::EDITWNDSAVE(TEXTEDIT::sdiedit, true);
  rt::check();
}

// Saves the Code window and the edited dialog when they hold unsaved changes.
void DO_SAVE_ALL() {
  rt::Call call(CLASS, "DO_SAVE_ALL");
  PROJEDIT::SAVEALL();
  rt::check();
}

void DO_CLOSE_ALL() {
  rt::Call call(CLASS, "DO_CLOSE_ALL");
  COMMDLGS::CLOSEALL();
  rt::check();
}

void DO_CLOSE(std::string_view window) {
  rt::Call call(CLASS, "DO_CLOSE");
  if (!window.empty() && window == rt::GETNAME(TEXTEDIT::sdiedit)) {
    rt::UNLOAD(TEXTEDIT::sdiedit);
  } else if (!window.empty() && window == rt::GETNAME(DLGEDIT::dialogdlg)) {
    rt::UNLOAD(DLGEDIT::dialogdlg);
  } else {
    rt::PLAYSOUND("");  // File - Close closes only the Code window and the Dialog window
  }
  rt::check();
}

void DO_PRINT() {
  rt::Call call(CLASS, "DO_PRINT");
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) {
    rt::PLAYSOUND("");
    return;
  }
  COMMDLGS::PRINT(TEXTEDIT::sdiedit);
  rt::check();
}

void DO_PRINTER_SETUP(rt::Value& printername) {
  rt::Call call(CLASS, "DO_PRINTER_SETUP");
  const std::string printer = COMMDLGS::PRINTERSETUPDIALOG();
  if (!printer.empty()) rt::SETCAPTION(printername, printer);
  rt::check();
}

void DO_MRU(rt::Value& first, rt::Value& item, std::string_view file, rt::Value& programlabel) {
  rt::Call call(CLASS, "DO_MRU");
  if (rt::GETTYPEOF(first) != "Menuitem" || rt::GETTYPEOF(item) != "Menuitem" ||
      rt::GETTYPEOF(programlabel) != "Label")
    return;
  // The name as the list holds it, byte for byte: blanks at its ends are part of it.
  const std::string name(file);
  if (name.empty()) {
    rt::PLAYSOUND("");
    return;
  }
  // A stored name holding "\" would be read as another file: refused before it is looked for.
  if (!rt::name_can_be_held(name)) return;
  if (rt::FILESIZE(name) < 0) {
    SYSTEM::MSGBOX("File '" + name + "' was not found.");
    const std::string ini = IDECORE::GETIDEINIFILE();
    TEXTEDIT::REMOVEMRUITEM(ini, MRU_SECTION, name);
    TEXTEDIT::LOADMRULIST(ini, MRU_SECTION, MAX_MRU, first, item);
    rt::check();
    return;
  }
  DO_OPEN(name, programlabel);
}

void DO_EXIT() {
  int32_t answer = 0;
  SYSTEM::MSGBOX("Exit now? Any unsaved changes will be lost.",
                 SYSTEM::MB_YESNO + SYSTEM::MB_ICONQUESTION + SYSTEM::MB_DEFBUTTON2, answer);
  if (answer != SYSTEM::IDYES) return;
  // The person let every window's unsaved changes go, those taken back from an earlier end too.
  end_keep::settle_at_end();
  rt::HALTPROGRAM();
}

}  // namespace FILEMENU
