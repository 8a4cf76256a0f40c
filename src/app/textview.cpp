// TEXTVIEW's start-up, clean-up, the Error window and its callback.
#include "app/textview.h"

#include <string>

#include "build/runmenu.h"
#include "datasource/dbutil.h"
#include "dialogs/dlgutil.h"
#include "dialogs/unit_windows.h"
#include "editor/textedit.h"
#include "library/dbutil.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace TEXTVIEW {

// Handed to unit_start and unit_final, whose answers decide whether the start-up and clean-up
// below do their work.
rt::UnitState unit;

namespace {

const char* const CLASS = "textview";
constexpr int32_t CHR_TAB = 9;
std::string tab;  // a tab character, set by the start-up

// A function-local static is built at its first use, so set_help_opener works before the start-up
// and does not depend on the order in which other files build their globals. It starts empty,
// which selects MULTIHELP.
HelpOpener& help_opener() {
  static HelpOpener opener;
  return opener;
}

// Returned by reference, so the binding, the callback and viewdlg() all work on one and the same
// value.
rt::Value& bound_window() {
  static rt::Value w;
  return w;
}

// The drive and folder of a class file, ";" after them; empty for any other file.
std::string class_folder(std::string_view file) {
  // The extension test ignores the case of letters. An empty result adds nothing to the search
  // path, and the ";" at the end lets the results be joined as they are.
  if (!os::equal_fold(SYSTEM::FILEGETEXT(file), PRODUCT::SOURCE_EXT)) return {};
  return SYSTEM::FILEGETDRIVE(file) + SYSTEM::FILEGETDIR(file) + ";";
}

// The defaults mean "not found": jump_to_source needs a file and a line other than 0,
// help_on_error a number other than 0.
struct ErrorReference {
  std::string file;
  int32_t line = 0;
  int32_t number = 0;
};

// The error line at the caret of the Error window, its source looked for in the Code window's
// folder, the main file's folder, then the inherited class folders.
ErrorReference find_error_reference() {
  const std::string path = class_folder(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit)) +
                           class_folder(PROJEDIT::COMPILERGETMAINFILE()) + IDECORE::GETINHERITEDPATHS();
  int32_t caret = 0, length = 0;
  rt::GETSELECTION_WINDOW(bound_window(), caret, length);
  const std::string reference = DBUTIL::FILEGETERROR(rt::GETTEXT_WINDOW(bound_window()), caret, path);
  ErrorReference r;
  // DBUTIL answers with one text of three tokens: file, line and error number. The quotes come off
  // the file because it is used as a plain path from here on.
  r.file = SYSTEM::STRREMOVEQUOTES(PROFSTR::STRTOKEN(reference, 1));
  r.line = rt::int_of_text(PROFSTR::STRTOKEN(reference, 2));
  r.number = rt::int_of_text(PROFSTR::STRTOKEN(reference, 3));
  return r;
}

// Each test ends the jump before the Code window is touched, so a reference that cannot be used
// leaves the text open there as it was.
void jump_to_source() {
  const ErrorReference r = find_error_reference();
  if (rt::check()) return;
  if (r.file.empty() || r.line == 0) {
    SYSTEM::MSGBOX("Cannot jump to source code.\nThe file name and line number of the source file cannot be found.");
    return;
  }
  // A negative size means that there is no such file; an empty file has size 0 and is opened.
  if (rt::FILESIZE(r.file) < 0) {
    SYSTEM::MSGBOX("Cannot jump to source code. The following source file:\n\n" + tab + "'" + r.file +
                   "'\n\ndoes not exist.");
    return;
  }
  // The Code window may have been closed since the build, so it is loaded before a file is opened
  // in it.
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::LOAD(TEXTEDIT::sdiedit);
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, r.file, false, r.line);
  if (rt::check()) return;
  // Shown again, modeless, because opening the source may have put the Code window in front of the
  // error list.
  rt::SHOW(bound_window(), 0);
  rt::Value codelabel;
  DLGUTIL::GETCONTROL("Main", IDECORE::CODELABEL_NAME, codelabel);
  // The type is tested first, so the caption is set only when the lookup really gave a label. The
  // name is read back from the Code window rather than taken from `r.file`, so the label shows
  // what that window holds.
  if (rt::GETTYPEOF(codelabel) == "Label")
    rt::SETCAPTION(codelabel, TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit));
}

// Needs only the error number, so help also opens for an error whose source file or line was not
// found.
void help_on_error() {
  const ErrorReference r = find_error_reference();
  if (rt::check()) return;
  if (r.number == 0) {
    SYSTEM::MSGBOX("Cannot get help for the error.\nThe error number cannot be found.");
    return;
  }
  const std::string file = IDECORE::GETHELPFILE(), keyword = SYSTEM::STR(r.number);
  if (help_opener())
    help_opener()(file, SYSTEM::HELP_KEY, keyword);
  else
    SYSTEM::MULTIHELP(0, file, SYSTEM::HELP_KEY, keyword);
}

}  // namespace

rt::Value& viewdlg() { return bound_window(); }

void set_help_opener(HelpOpener opener) { help_opener() = std::move(opener); }

// Used units, in order: SYSTEM, PROFSTR, DBUTIL, DLGUTIL, PRODUCT, IDECORE, TEXTEDIT, PROJEDIT.
void TEXTVIEW_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  DBUTIL::DBUTIL_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  // Set after SYSTEM's start-up because CHR belongs to that unit; until then the text is empty.
  tab = SYSTEM::CHR(CHR_TAB);
  dialogs::bind_window(bound_window(), "viewdlg", VIEWDLG);
  // Build errors are shown here.
  RUNMENU::hooks().view_errors = VIEWDIALOG;
}

void TEXTVIEW_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  // The hook goes first, so that a build cannot call VIEWDIALOG once the window is released. The
  // used units end last, as the release may still need them.
  RUNMENU::hooks().view_errors = nullptr;
  dialogs::release_window(bound_window());
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  DBUTIL::DBUTIL_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

void VIEWDIALOG(std::string_view, std::string_view file, std::string_view font_name, int32_t font_size) {
  rt::Call call(CLASS, "VIEWDIALOG");
  rt::Value& w = bound_window();
  // The font and the text are set on a loaded window, so loading comes first; a window already
  // open is used again.
  if (!SYSTEM::ISLOADED(w)) rt::LOAD(w);
  if (rt::check()) return;
  // A Code window that is not loaded has no font to pass on; the window keeps its own then.
  if (!font_name.empty()) rt::SETFONTNAME(w, font_name);
  if (font_size > 0) rt::SETFONTSIZE(w, font_size);
  rt::Value text = rt::Value::string();
  // A missing file counts as read with an empty text, which clears the errors shown before. A file
  // that exists but cannot be loaded returns below, leaving the old text in place and the window
  // not shown.
  const bool read = rt::FILESIZE(file) < 0 || SYSTEM::LOADFILE(file, SYSTEM::FILE_TEXT, text);
  if (rt::check() || !read) return;
  rt::SETTEXT_WINDOW(w, text.as_str().str());
  rt::SHOW(w, 0);
  rt::check();
}

// The control's id is ignored: the events handled here concern the window as a whole.
int32_t VIEWDLG(int32_t event, int32_t, int32_t value) {
  rt::Call call(CLASS, "VIEWDLG");
  switch (event) {
    case SYSTEM::DBLCLICK_EVENT:
      jump_to_source();
      break;
    case SYSTEM::KEY_EVENT:
      if (value == SYSTEM::KEY_ESCAPE)
        rt::UNLOAD(bound_window());
      else if (value == SYSTEM::KEY_F1)
        help_on_error();
      break;
    case SYSTEM::LOAD_EVENT:
      // Loading and saving pass the same two flags and must stay alike, so that what the close
      // stores is what the next load looks for.
      PROFSTR::LOADINIFILE(IDECORE::GETIDEINIFILE(), bound_window(), true, false);
      break;
    case SYSTEM::CLOSE_EVENT:
      PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), bound_window(), true, false);
      break;
    default:
      break;
  }
  rt::check();
  return 0;
}

}  // namespace TEXTVIEW
