// EDITMENU's start-up, clean-up, error handler and the Edit menu's commands on the Code window.
#include "app/editmenu.h"

#include <algorithm>

#include "datasource/dbutil.h"
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "kesh/utf8.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "program/projedit.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace EDITMENU {

rt::UnitState unit;

namespace {

constexpr const char* CLASS = "EDITMENU";
constexpr int32_t ERR_PRECONDITION = 684;
// The file-open dialog's options value for Insert File.
constexpr int32_t INSERT_FILE_OPTIONS = 32;

rt::Value& code() { return TEXTEDIT::sdiedit; }

bool holds_file() { return !TEXTEDIT::EDITWNDGETFILENAME(code()).empty(); }

void beep() { rt::PLAYSOUND(""); }

// A flag of the settings file: set only when stored as exactly "1".
bool get_flag(std::string_view ini, std::string_view section, std::string_view key) {
  return PROFSTR::PROFILESTRGET(ini, section, key) == "1";
}
void put_flag(std::string_view ini, std::string_view section, std::string_view key, bool on) {
  PROFSTR::PROFILESTRPUT(ini, section, key, on ? "1" : "0");
}

// Copy (and, for Cut, remove) the selection: the clipboard gets every bare LF as CR LF.
void copy_selection(bool remove) {
  if (!holds_file()) {
    beep();
    return;
  }
  const std::string selected = rt::GETSELTEXT_WINDOW(code());
  if (rt::check() || selected.empty()) return;
  rt::SETTEXT_CLIPBOARD(SYSTEM::Sysclipboard, SYSTEM::STRNL2CRNL(selected));
  if (rt::check()) return;  // not on the clipboard: the text stays where it is
  if (remove) DLGUTIL::replace_selection(code(), "");
}

// The selection widened to whole lines, each line changed by `change`, the result put in its
// place and selected. A final line without a line feed (the end of the text) is a line too.
template <typename Change>
void change_lines(Change change) {
  TEXTEDIT::EDITWNDSELECTLINES(code());
  if (rt::check()) return;
  int32_t start = 0, length = 0;
  rt::GETSELECTION_WINDOW(code(), start, length);
  if (rt::check()) return;
  if (length <= 0) {
    beep();
    return;
  }
  const std::string selected = rt::GETSELTEXT_WINDOW(code());
  // A selection too long to be read whole is left as it is, never replaced by part of it.
  if (rt::check() || selected.size() != static_cast<std::size_t>(length)) return;
  std::string result;
  result.reserve(selected.size() + selected.size() / 8 + 2);
  std::size_t at = 0;
  while (at < selected.size()) {
    std::size_t end = selected.find('\n', at);
    end = end == std::string::npos ? selected.size() : end + 1;
    change(std::string_view(selected).substr(at, end - at), result);
    at = end;
  }
  if (!DLGUTIL::replace_selection(code(), result)) {
    rt::check();
    return;
  }
  rt::SETSELECTION_WINDOW(code(), start, static_cast<int32_t>(result.size()));
  rt::check();
}

}  // namespace

// ---- Shared with the example code ----------------------------------------------------------

bool paste_text(std::string_view text) {
  if (!holds_file()) {
    TEXTEDIT::EDITWNDNEW(code(), "");
    if (rt::check()) return false;
    rt::SHOW(code(), 0);
    if (rt::check()) return false;
  }
  const bool pasted = DLGUTIL::replace_selection(code(), text);
  return !rt::check() && pasted;
}

// ---- Unit ----------------------------------------------------------------------------------

// Used units, in order: SYSTEM, PROFSTR, COMMDLGS, SYMBOLS, PRODUCT, DBUTIL, PROPEDIT, TIMEUTIL,
// IDECORE, TEXTEDIT, PROJEDIT.
void EDITMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  DBUTIL::DBUTIL_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  TIMEUTIL::TIMEUTIL_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  undo_bind();
}

void EDITMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  undo_release();
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  DBUTIL::DBUTIL_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  TIMEUTIL::TIMEUTIL_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

void EDITMENU_ERRORHANDLER(int32_t number) {
  if (!SYSTEM::enter_errorhandler()) return;
  if (number == rt::ERR_BLOCK_TOO_LARGE) {
    // A clipboard or window text too long to be read whole: the command goes on with its start.
  } else if (SYSTEM::is_write_error(number)) {
    beep();
    SYSTEM::MSGBOX("Error", SYSTEM::not_saved_text(number), "OK\n");
  } else {
    SYSTEM::ERRORBOX_DECIDE(number, SYSTEM::is_continuable(number));
    return;
  }
  SYSTEM::reset_errorhandler();
  rt::mark_handled();
}

// ---- Commands ------------------------------------------------------------------------------

void DO_CUT() {
  rt::Call call(CLASS, "DO_CUT", 0, EDITMENU_ERRORHANDLER);
  copy_selection(true);
}

void DO_COPY() {
  rt::Call call(CLASS, "DO_COPY", 0, EDITMENU_ERRORHANDLER);
  copy_selection(false);
}

void DO_PASTE(rt::Value& programlabel) {
  rt::Call call(CLASS, "DO_PASTE", 0, EDITMENU_ERRORHANDLER);
  if (rt::GETTYPEOF(SYSTEM::Sysclipboard) != "Clipboard") {
    rt::raise(ERR_PRECONDITION);
    rt::check();
    return;
  }
  std::string text = GETCLIPBOARDTEXT(SYSTEM::Sysclipboard);
  rt::check();  // 804: the paste goes on with the text's start
  // The editor's limit is known only for a loaded window: an unloaded Code window is loaded
  // first, so that the paste it will receive is not cut to nothing.
  if (!SYSTEM::ISLOADED(code())) {
    rt::LOAD(code());
    if (rt::check()) return;
  }
  int32_t limit = 0;
  TEXTEDIT::EDITWNDGETMAXLENGTH(code(), limit);
  const bool cut = text.size() > static_cast<std::size_t>(std::max(limit, 0));
  // Cut where a whole character ends, never between a CR and its LF.
  if (cut) text.resize(kesh::whole_characters(text, static_cast<std::size_t>(std::max(limit, 0))));
  if (ISEXAMPLE(text)) {
    if (rt::GETTYPEOF(programlabel) != "Label") {
      rt::raise(ERR_PRECONDITION);
      rt::check();
      return;
    }
    PASTEEXAMPLE(text, programlabel);
    return;
  }
  // What the clipboard held past the limit was left out: the person is told.
  if (paste_text(text) && cut)
    DLGUTIL::past_limit_box(limit, "Only the clipboard's first " + std::to_string(text.size()) + " bytes were pasted.");
}

void DO_DELETE() {
  rt::Call call(CLASS, "DO_DELETE", 0, EDITMENU_ERRORHANDLER);
  if (!holds_file()) {
    beep();
    return;
  }
  const std::string selected = rt::GETSELTEXT_WINDOW(code());
  if (rt::check() || selected.empty()) return;
  DLGUTIL::replace_selection(code(), "");
  rt::check();
}

void DO_SELECT_ALL() {
  rt::Call call(CLASS, "DO_SELECT_ALL", 0, EDITMENU_ERRORHANDLER);
  if (!holds_file()) {
    beep();
    return;
  }
  const std::string text = rt::GETTEXT_WINDOW(code());
  if (rt::check() || text.empty()) return;
  rt::SETSELECTION_WINDOW(code(), 1, static_cast<int32_t>(text.size()));
  rt::check();
}

void DO_COMMENT_BLOCK() {
  rt::Call call(CLASS, "DO_COMMENT_BLOCK", 0, EDITMENU_ERRORHANDLER);
  change_lines([](std::string_view line, std::string& out) {
    out += COMMENT;
    out += line;
  });
}

void DO_UNCOMMENT_BLOCK() {
  rt::Call call(CLASS, "DO_UNCOMMENT_BLOCK", 0, EDITMENU_ERRORHANDLER);
  change_lines([](std::string_view line, std::string& out) {
    std::size_t p = line.find_first_not_of(" \t");
    if (p != std::string_view::npos && line.substr(p, COMMENT.size()) == COMMENT) {
      out += line.substr(0, p);
      out += line.substr(p + COMMENT.size());
    } else {
      out += line;
    }
  });
}

void DO_INSERT_FILE() {
  rt::Call call(CLASS, "DO_INSERT_FILE", 0, EDITMENU_ERRORHANDLER);
  if (!holds_file()) {
    beep();
    return;
  }
  const std::string ext(PRODUCT::SOURCE_EXT);
  const std::string filter = "Text files (*.txt)|*.txt|Source files (*" + ext + ")|*" + ext + "|";
  // The chosen name is used whole: a cut name would be another file.
  rt::Str chosen(rt::UNBOUNDED);
  rt::OPENFILEDIALOG_FILTER("Edit-Insert File", INSERT_FILE_OPTIONS, "*.txt", filter, chosen);
  if (rt::check() || chosen.empty()) return;
  rt::Value loaded = rt::Value::string();
  if (!SYSTEM::LOADFILE(chosen.str(), SYSTEM::FILE_TEXT, loaded)) {
    rt::check();
    return;
  }
  const std::string& text = loaded.as_str().str();
  // A file holding a NUL is refused whole, as File - Open refuses it: the Code window's text would
  // end at the NUL and the rest of the file would be lost without a word.
  if (text.empty() || TEXTEDIT::refused_for_nul(chosen.str(), text)) return;
  // A file that would make the text pass the window's limit, less the selection it replaces, is
  // refused with the box that names the limit.
  if (!DLGUTIL::replace_selection(code(), text) && rt::pending() == 0) beep();
  rt::check();
}

void DO_FIND() {
  rt::Call call(CLASS, "DO_FIND", 0, EDITMENU_ERRORHANDLER);
  const std::string ini = IDECORE::GETIDEINIFILE();
  std::string text = PROFSTR::PROFILESTRGET(ini, SECTION_FIND, "FindString");
  bool word = get_flag(ini, SECTION_FIND, "MatchWord");
  bool match_case = get_flag(ini, SECTION_FIND, "MatchCase");
  bool from_start = get_flag(ini, SECTION_FIND, "FromStart");
  COMMDLGS::FINDDIALOG("Edit-Find", code(), IDECORE::GETHELPFILE(), SECTION_FIND, text, word, match_case, from_start);
  rt::check();
  PROFSTR::PROFILESTRPUT(ini, SECTION_FIND, "FindString", text);
  put_flag(ini, SECTION_FIND, "MatchWord", word);
  put_flag(ini, SECTION_FIND, "MatchCase", match_case);
  put_flag(ini, SECTION_FIND, "FromStart", from_start);
  rt::check();
}

void DO_FIND_NEXT() {
  rt::Call call(CLASS, "DO_FIND_NEXT", 0, EDITMENU_ERRORHANDLER);
  const std::string ini = IDECORE::GETIDEINIFILE();
  const std::string text = PROFSTR::PROFILESTRGET(ini, SECTION_FIND, "FindString");
  const bool word = get_flag(ini, SECTION_FIND, "MatchWord");
  const bool match_case = get_flag(ini, SECTION_FIND, "MatchCase");
  COMMDLGS::FINDNEXT(code(), text, word, match_case, false);
  rt::check();
}

void DO_REPLACE() {
  rt::Call call(CLASS, "DO_REPLACE", 0, EDITMENU_ERRORHANDLER);
  const std::string ini = IDECORE::GETIDEINIFILE();
  std::string old_text = PROFSTR::PROFILESTRGET(ini, SECTION_REPLACE, "OldString");
  std::string new_text = PROFSTR::PROFILESTRGET(ini, SECTION_REPLACE, "NewString");
  bool word = get_flag(ini, SECTION_REPLACE, "MatchWord");
  bool match_case = get_flag(ini, SECTION_REPLACE, "MatchCase");
  bool confirm = get_flag(ini, SECTION_REPLACE, "ConfirmEach");
  bool from_start = get_flag(ini, SECTION_REPLACE, "FromStart");
  COMMDLGS::REPLACEDIALOG("Edit-Replace", code(), IDECORE::GETHELPFILE(), SECTION_REPLACE, old_text, new_text, word,
                          match_case, confirm, from_start);
  rt::check();
  PROFSTR::PROFILESTRPUT(ini, SECTION_REPLACE, "OldString", old_text);
  PROFSTR::PROFILESTRPUT(ini, SECTION_REPLACE, "NewString", new_text);
  put_flag(ini, SECTION_REPLACE, "MatchWord", word);
  put_flag(ini, SECTION_REPLACE, "MatchCase", match_case);
  put_flag(ini, SECTION_REPLACE, "ConfirmEach", confirm);
  put_flag(ini, SECTION_REPLACE, "FromStart", from_start);
  rt::check();
}

void DO_PROPERTIES() {
  rt::Call call(CLASS, "DO_PROPERTIES", 0, EDITMENU_ERRORHANDLER);
  TEXTEDIT::FILEINFODIALOG();
  rt::check();
}

}  // namespace EDITMENU
