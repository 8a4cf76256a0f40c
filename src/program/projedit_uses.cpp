// PROJEDIT: keeping a class source's Uses clause in step with the program.
//
// The clause is read and rewritten by SYMBOLS; this file decides what it becomes. A class open
// in the Code window is edited there and the window saved, so that the programmer's unsaved
// work and the new clause reach the file together and the file on disk is not read. A class not
// open is read once, rewritten in memory and saved whole through a temporary file, so a save
// that fails leaves the file as it was; the failure is reported by this unit's handler.
#include <string>

#include "dialogs/dlgutil.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "datafiles/load_save.h"
#include "runtime/errors.h"
#include "runtime/strings.h"
#include "runtime/text.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";

// Whether the clause names the class, as a whole word without regard to case.
bool names(std::string_view clause, std::string_view class_name) {
  return rt::STRSEARCH(" " + std::string(clause) + " ", " " + std::string(class_name) + " ", 1,
                       rt::STR_IGNORECASE) > 0;
}

// The clause after the operation, or nothing when the operation changes nothing.
bool new_clause(std::string_view clause, std::string_view operation, std::string_view class_name,
                std::string& result) {
  const std::string padded = " " + std::string(clause) + " ";
  const std::string key = " " + std::string(class_name) + " ";
  const bool listed = names(clause, class_name);
  const std::string op = os::fold(operation);
  if (op == "ADD" && !listed) {
    result = SYSTEM::STRTRIM(padded + std::string(class_name));
    return true;
  }
  if (op == "DEL" && listed) {
    result = SYSTEM::STRTRIM(SYSTEM::STRCHG(padded, key, " ", 1, 1, true));
    return true;
  }
  return false;
}

void show_refusal(std::string_view file, std::string_view reason) {
  const std::string nl(SYSTEM::NEWLINE);
  SYSTEM::MSGBOX("Cannot update the Uses clause of the following file:" + nl + nl + "\t" + std::string(file) + nl +
                 nl + std::string(reason));
}

}  // namespace

void UPDATEUSESCLAUSE(std::string_view class_file, std::string_view operation, std::string_view class_name,
                      bool& changed) {
  bool unsaved = false;
  bool listed = false;
  UPDATEUSESCLAUSE(class_file, operation, class_name, changed, unsaved, listed);
}

void UPDATEUSESCLAUSE(std::string_view class_file, std::string_view operation, std::string_view class_name,
                      bool& changed, bool& unsaved, bool& listed) {
  rt::Call call(CLASS, "UPDATEUSESCLAUSE", 0, PROJEDIT_ERRORHANDLER);
  changed = false;
  unsaved = false;
  listed = false;
  if (os::fold(SYSTEM::FILEGETEXT(class_file)) != ".CLS") return;

  // The class is in the editor when the Code window holds that very file, under whatever name;
  // a window without unsaved changes first takes what another program wrote into it.
  rt::Value& editor = TEXTEDIT::sdiedit;
  const bool in_editor = TEXTEDIT::holds_file_to_edit(editor, class_file);
  std::string text;
  if (in_editor) {
    text = rt::GETTEXT_WINDOW(editor);
  } else {
    rt::Value loaded = rt::Value::string();
    rt::LOADFILE_STRING(class_file, rt::FILE_TEXT, rt::Value(), loaded);
    // A class that cannot be read may name the class: it is not taken as naming none.
    listed = true;
    if (rt::check()) return;
    text = loaded.as_str().take();
  }

  const std::string old_clause = SYMBOLS::SYMGETUSES(0, text);
  listed = names(old_clause, class_name);
  std::string clause;
  if (!new_clause(old_clause, operation, class_name, clause)) return;
  std::string message;
  const std::string before = text;
  SYMBOLS::SYMSETUSES(clause, 0, text, message);
  if (rt::check()) return;
  if (!message.empty()) {
    show_refusal(class_file, message);
    return;
  }
  if (text == before) return;  // no class header to put a new clause under
  // What the clause says once the new text stands (a name listed twice loses one of them).
  const bool listed_after = names(SYMBOLS::SYMGETUSES(0, text), class_name);

  if (in_editor) {
    // A clause the window's text has no room for is not put in: the box said so.
    if (!DLGUTIL::replace_text(editor, text)) {
      rt::check();
      return;
    }
    TEXTEDIT::EDITWNDSAVE(editor, false);
    if (rt::check()) return;
    // A save that failed has been reported and leaves the text marked changed.
    bool modified = true;
    rt::GETMODIFY_WINDOW(editor, modified);
    changed = !modified;
    unsaved = modified;
    // The file keeps the old clause; the window holds the new one.
    listed = changed ? listed_after : listed;
  } else {
    const bool written = SYSTEM::write_shown_file(class_file, [&] {
      rt::SAVEFILE_STRING(class_file, rt::FILE_TEXT, rt::Value(), rt::Value::string(text));
      return true;
    });
    changed = !rt::check() && written;
    if (changed) listed = listed_after;
  }
}

}  // namespace PROJEDIT
