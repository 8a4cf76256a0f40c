// COMMDLGS's find and replace in the edit area of a window: the word at the caret, line numbers,
// the whole-word search, Find Next, Replace and the Find and Replace dialogs with their callbacks.
//
// Life of a dialog: loaded and filled by its entry routine, shown modally; the find or replace
// button hides it (accepted: the entry routine reads the fields back and acts), Cancel, Escape
// and closing unload it (nothing is done). It is unloaded before the entry routine returns.
#include <string>
#include <string_view>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_windows.h"
#include "dialogs/dlgutil.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace COMMDLGS {

namespace {

const char* const CLASS = "COMMDLGS";
using windows::bound;

// The character code at a 1-based position; 0 outside the text.
int32_t char_at(std::string_view text, int64_t position) {
  if (position < 1 || position > static_cast<int64_t>(text.size())) return 0;
  return static_cast<unsigned char>(text[static_cast<std::size_t>(position - 1)]);
}

int32_t length_of(std::string_view text) { return static_cast<int32_t>(text.size()); }

int32_t search_mode(bool match_case) { return match_case ? rt::STR_MATCHCASE : rt::STR_IGNORECASE; }

// The position after the selection of the window's edit area, or 1 from the start.
int32_t search_start(const rt::Value& window, bool from_start) {
  if (from_start) return 1;
  int32_t start = 0, length = 0;
  rt::GETSELECTION_WINDOW(window, start, length);
  return start + length;
}

// The search text (all of it selected) and the options into the Find or Replace dialog.
template <typename Dialog>
void fill_search_fields(const Dialog& d, std::string_view text, bool match_word, bool match_case, bool from_start) {
  rt::SETTEXT(d.edit1, text);
  rt::SETSELECTION(d.edit1, 1, length_of(text));
  rt::SETVALUE_RT(d.check1, match_word ? 1 : 0);
  rt::SETVALUE_RT(d.check2, match_case ? 1 : 0);
  rt::SETVALUE_RT(from_start ? d.radio1 : d.radio2, 1);
}

template <typename Dialog>
void read_search_fields(const Dialog& d, std::string& text, bool& match_word, bool& match_case, bool& from_start) {
  text = rt::GETTEXT(d.edit1);
  match_word = windows::is_on(d.check1);
  match_case = windows::is_on(d.check2);
  from_start = windows::is_on(d.radio1);
}

}  // namespace

// Up to `limit` occurrences of old_text at or after `start` replaced by new_text in one pass; the
// search goes on after each inserted text, and a whole-word test sees the text as rebuilt so far
// (the character before a match may be the last one inserted). The number replaced.
int32_t replace_occurrences(std::string_view text, std::string_view old_text, std::string_view new_text,
                            int32_t start, bool match_word, bool match_case, int32_t limit, std::string& out) {
  out.clear();
  const std::size_t m = old_text.size();
  const int32_t mode = search_mode(match_case);
  std::size_t copied = 0;  // text[0, copied) is in `out`, replaced where it matched
  int32_t count = 0;
  int32_t i = start;
  while (count < limit) {
    const int32_t found = rt::STRSEARCH(text, old_text, i, mode);
    if (found == 0) break;
    const std::size_t q = static_cast<std::size_t>(found) - 1;
    if (match_word) {
      const int32_t before = q > copied ? char_at(text, found - 1)
                             : out.empty() ? 0
                                           : static_cast<unsigned char>(out.back());
      if (is_word_char(before) || is_word_char(char_at(text, static_cast<int64_t>(found) + static_cast<int64_t>(m)))) {
        i = found + 1;
        continue;
      }
    }
    if (out.empty()) out.reserve(text.size() + (new_text.size() > m ? text.size() / 4 : 0));
    out.append(text.substr(copied, q - copied));
    out.append(new_text);
    copied = q + m;
    ++count;
    i = static_cast<int32_t>(copied) + 1;
  }
  if (count == 0) {
    out.assign(text);
    return 0;
  }
  out.append(text.substr(copied));
  return count;
}

std::string GETWORDATCURSOR(const rt::Value& window) {
  rt::Call call(CLASS, "GETWORDATCURSOR", 0, COMMDLGS_ERRORHANDLER);
  std::string word;
  int32_t start = 0, length = 0;
  rt::GETSELECTION_WINDOW(window, start, length);
  if (rt::check()) return word;
  const std::string text = rt::GETTEXT_WINDOW(window);
  if (rt::check()) return word;
  int64_t i = 0;
  if (is_word_char(char_at(text, start))) i = start;
  else if (is_word_char(char_at(text, int64_t{start} - 1))) i = int64_t{start} - 1;
  else return word;
  while (i > 1 && is_word_char(char_at(text, i - 1))) --i;
  while (is_word_char(char_at(text, i))) word += static_cast<char>(char_at(text, i++));
  return word;
}

int32_t GETLINENUMBER(std::string_view text, int32_t position) {
  if (position <= 0) return 1;
  const std::string_view head = text.substr(0, std::min(text.size(), static_cast<std::size_t>(position)));
  int32_t line = 1;
  for (char c : head) line += c == '\n';
  return line;
}

int32_t STRFINDEX(std::string_view text, std::string_view pattern, int32_t start, bool match_word,
                  bool match_case) {
  rt::Call call(CLASS, "STRFINDEX", 0, COMMDLGS_ERRORHANDLER);
  int32_t i = start;
  while (true) {
    i = rt::STRSEARCH(text, pattern, i, search_mode(match_case));
    if (i == 0 || !match_word) return i;
    if (!is_word_char(char_at(text, int64_t{i} - 1)) &&
        !is_word_char(char_at(text, int64_t{i} + length_of(pattern))))
      return i;
    ++i;
  }
}

void FINDNEXT(const rt::Value& window, std::string_view text, bool match_word, bool match_case, bool from_start) {
  rt::Call call(CLASS, "FINDNEXT", 0, COMMDLGS_ERRORHANDLER);
  if (text.empty()) {
    rt::PLAYSOUND("");
    return;
  }
  const std::string whole = rt::GETTEXT_WINDOW(window);
  if (rt::check()) return;
  const int32_t start = search_start(window, from_start);
  if (rt::check()) return;
  const int32_t found = STRFINDEX(whole, text, start, match_word, match_case);
  if (found != 0) {
    rt::SETSELECTION_WINDOW(window, found, length_of(text));
    rt::check();
    return;
  }
  SYSTEM::MSGBOX("Cannot find search string:" + std::string(SYSTEM::NEWLINE) + "'" + std::string(text) + "'");
  rt::check();
}

void FINDDIALOG(std::string_view caption, const rt::Value& window, std::string_view help_file,
                std::string_view help_topic, std::string& text, bool& match_word, bool& match_case,
                bool& from_start) {
  rt::Call call(CLASS, "FINDDIALOG", 0, COMMDLGS_ERRORHANDLER);
  auto& d = bound().find;
  if (!windows::load_dialog(d.window, caption, d.pushbutton3, d.helpfile, d.helpkey, help_file, help_topic)) return;
  const std::string word = GETWORDATCURSOR(window);
  if (!word.empty()) {
    text = word;
  } else if (text.empty()) {
    match_word = match_case = from_start = false;
  }
  fill_search_fields(d, text, match_word, match_case, from_start);
  if (rt::check()) return;
  rt::SHOW(d.window, 1);
  if (rt::check()) return;
  if (!SYSTEM::ISLOADED(d.window)) return;
  read_search_fields(d, text, match_word, match_case, from_start);
  if (rt::check()) return;
  FINDNEXT(window, text, match_word, match_case, from_start);
  rt::UNLOAD(d.window);
}

void REPLACENEXT(const rt::Value& window, std::string_view old_text, std::string_view new_text, bool match_word,
                 bool match_case, bool confirm_each, bool from_start, bool replace_all) {
  rt::Call call(CLASS, "REPLACENEXT", 0, COMMDLGS_ERRORHANDLER);
  if (old_text.empty()) {
    rt::PLAYSOUND("");
    return;
  }
  int32_t position = search_start(window, from_start);
  if (rt::check()) return;
  bool cancel = false;
  int32_t count = 0;
  if (confirm_each) {
    std::string text = rt::GETTEXT_WINDOW(window);
    if (rt::check()) return;
    int32_t found = STRFINDEX(text, old_text, position, match_word, match_case);
    const std::string question = "Replace this occurrence of '" + std::string(old_text) + "'?";
    while (found != 0 && !cancel) {
      rt::SETSELECTION_WINDOW(window, found, length_of(old_text));
      rt::Str answer;
      rt::MSGBOX_RT("Replace", question, "&Yes\n&No\n&Cancel\n", answer);
      if (rt::check()) return;
      if (answer.str() == "&Yes") {
        // One that would make the text too long ends the replacing: the box said so.
        if (!DLGUTIL::replace_selection(window, new_text)) {
          rt::check();
          return;
        }
        ++count;
        position = found + length_of(new_text);
      } else if (answer.str() == "&No") {
        position = found + length_of(old_text);
      } else {
        cancel = true;
      }
      if (!replace_all) cancel = true;
      if (cancel) break;
      text = rt::GETTEXT_WINDOW(window);
      if (rt::check()) return;
      found = STRFINDEX(text, old_text, position, match_word, match_case);
    }
  } else {
    const std::string text = rt::GETTEXT_WINDOW(window);
    if (rt::check()) return;
    std::string copy;
    count = replace_occurrences(text, old_text, new_text, position, match_word, match_case,
                                replace_all ? SYSTEM::MAXINT : 1, copy);
    // Nothing replaced: the text, the caret and the modified flag stay as they are.
    // Nor when the text would grow too long: the box said so, and no count follows.
    if (count > 0 && !DLGUTIL::replace_text(window, copy)) {
      rt::check();
      return;
    }
  }
  if (cancel) return;
  SYSTEM::MSGBOX(SYSTEM::STR(count) + (count == 1 ? " replacement was made." : " replacements were made."));
  rt::check();
}

void REPLACEDIALOG(std::string_view caption, const rt::Value& window, std::string_view help_file,
                   std::string_view help_topic, std::string& old_text, std::string& new_text, bool& match_word,
                   bool& match_case, bool& confirm_each, bool& from_start) {
  rt::Call call(CLASS, "REPLACEDIALOG", 0, COMMDLGS_ERRORHANDLER);
  auto& d = bound().replace;
  if (!windows::load_dialog(d.window, caption, d.pushbutton4, d.helpfile, d.helpkey, help_file, help_topic)) return;
  const std::string word = GETWORDATCURSOR(window);
  if (!word.empty()) {
    old_text = word;
  } else if (old_text.empty()) {
    new_text.clear();
    match_word = match_case = from_start = false;
    confirm_each = true;
  }
  fill_search_fields(d, old_text, match_word, match_case, from_start);
  rt::SETTEXT(d.edit2, new_text);
  rt::SETVALUE_RT(d.check3, confirm_each ? 1 : 0);
  if (rt::check()) return;
  rt::SHOW(d.window, 1);
  if (rt::check()) return;
  if (!SYSTEM::ISLOADED(d.window)) return;
  read_search_fields(d, old_text, match_word, match_case, from_start);
  new_text = rt::GETTEXT(d.edit2);
  confirm_each = windows::is_on(d.check3);
  const bool replace_all = windows::is_on(d.replaceall);
  if (rt::check()) return;
  REPLACENEXT(window, old_text, new_text, match_word, match_case, confirm_each, from_start, replace_all);
  rt::UNLOAD(d.window);
}

int32_t FINDDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "FINDDLG", 0, COMMDLGS_ERRORHANDLER);
  auto& d = bound().find;
  const rt::Value sender = rt::make_reference("finddlg", id);
  if (event == SYSTEM::KEY_EVENT) {
    windows::dialog_key(d.window, value, d.pushbutton3, d.helpfile, d.helpkey);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == d.pushbutton1) {
      if (rt::GETTEXT(d.edit1).empty()) rt::PLAYSOUND("");
      else rt::HIDE(d.window);
    } else if (sender == d.pushbutton2) {
      rt::UNLOAD(d.window);
    } else if (sender == d.pushbutton3) {
      windows::show_help(d.helpfile, d.helpkey);
    }
  }
  rt::check();
  return 0;
}

int32_t REPLACEDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "REPLACEDLG", 0, COMMDLGS_ERRORHANDLER);
  auto& d = bound().replace;
  const rt::Value sender = rt::make_reference("replacedlg", id);
  if (event == SYSTEM::KEY_EVENT) {
    windows::dialog_key(d.window, value, d.pushbutton4, d.helpfile, d.helpkey);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == d.pushbutton1 || sender == d.pushbutton2) {
      if (rt::GETTEXT(d.edit1).empty()) {
        rt::PLAYSOUND("");
      } else {
        if (sender == d.pushbutton2) rt::SETVALUE_RT(d.replaceall, 1);
        rt::HIDE(d.window);
      }
    } else if (sender == d.pushbutton3) {
      rt::UNLOAD(d.window);
    } else if (sender == d.pushbutton4) {
      windows::show_help(d.helpfile, d.helpkey);
    }
  }
  rt::check();
  return 0;
}

}  // namespace COMMDLGS
