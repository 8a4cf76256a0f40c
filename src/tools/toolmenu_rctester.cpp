// The resource file tester `rcfiletestdlg`: the programmer picks resource files into an icon
// list and tests them all; every dialog of every file goes through the dialog editor's save and
// reload check, in order, stopping at a file's first failure.
//
// A list item is a file's full name; after a run it carries the suffix " <n window(s)>" (n the
// file's dialog count, 0 for a file that cannot be read) and the passed or failed picture. A new
// run first takes the suffix off and gives every item the untested picture, so two runs agree.
// The status label shows the file, window and result last seen; a failure of the last file is
// shown there after a beep, a failure of an earlier one only by its picture.
#include <string>
#include <vector>

#include "dlgedit/dlgedit_reload.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

constexpr const char* CLASS = "TOOLMENU";
constexpr std::string_view SUFFIX_START = " <";
constexpr std::string_view SUFFIX_END = " window(s)>";

std::string status(std::string_view file, std::string_view second_line, std::string_view result) {
  return "File: " + std::string(file) + "\n" + std::string(second_line) + "\nResult: " + std::string(result) + "\n";
}

// The item's text without the suffix a run gave it. Only that exact suffix is taken off: a "<"
// is an ordinary character of file names here.
std::string without_suffix(std::string text) {
  if (!text.ends_with(SUFFIX_END)) return text;
  const std::size_t start = text.rfind(SUFFIX_START, text.size() - SUFFIX_END.size());
  if (start == std::string::npos) return text;
  const std::string_view count =
      std::string_view(text).substr(start + SUFFIX_START.size(), text.size() - SUFFIX_END.size() - start - SUFFIX_START.size());
  if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos) return text;
  text.erase(start);
  return text;
}

void pick_files(RcFileTestDlg& w) {
  rt::Str chosen(rt::UNBOUNDED);
  rt::OPENFILEDIALOG(rt::GETCAPTION(w.window), SYSTEM::OPENDLG_MULTISELECT + SYSTEM::OPENDLG_OPTION,
                     "*" + std::string(SYSTEM::EXT_RC), chosen);
  if (rt::check() || chosen.empty()) return;
  // One item per chosen file, the earlier items dropped.
  rt::SETLIST_ALL(w.iconlist1, chosen.str());
  rt::SETCAPTION(w.label4, "");
  rt::check();
}

void test_all(RcFileTestDlg& w) {
  rt::SETCAPTION(w.label4, "");
  const Pictures& p = pictures();
  int32_t items = 0;
  rt::GETLISTCOUNT(w.iconlist1, items);
  for (int32_t i = 1; i <= items; ++i) {
    rt::SETLIST(w.iconlist1, i, without_suffix(rt::GETLIST(w.iconlist1, i)));
    rt::SETLIST_BITMAP(w.iconlist1, i, p.untested);
  }
  if (rt::check()) return;
  std::string file, dialog, result;
  for (int32_t i = 1; i <= items; ++i) {
    rt::SETLISTINDEX(w.iconlist1, i);
    file = rt::GETLIST(w.iconlist1, i);
    // Each file's outcome is its own: a file without dialogs after a failed one passes.
    dialog.clear();
    result.clear();
    std::vector<std::string> names;
    DLGEDIT::dialog_names(file, names, result);
    const int32_t count = result.empty() ? static_cast<int32_t>(names.size()) : 0;
    if (result.empty() && names.empty()) rt::SETCAPTION(w.label4, status(file, "No Windows", "OK"));
    if (result.empty()) {
      for (const std::string& name : names) {
        dialog = name;
        DLGEDIT::TESTPROPERTIES(file, dialog, result);
        if (!result.empty()) break;
        rt::SETCAPTION(w.label4, status(file, "Window: " + dialog, "OK"));
        dialog.clear();
      }
    }
    rt::SETLIST_BITMAP(w.iconlist1, i, result.empty() ? p.passed : p.failed);
    rt::SETLIST(w.iconlist1, i, file + std::string(SUFFIX_START) + std::to_string(count) + std::string(SUFFIX_END));
    if (rt::check()) return;
  }
  if (result.empty()) return;
  rt::PLAYSOUND("");
  rt::SETCAPTION(w.label4, status(file, "Window: " + dialog, result));
  rt::check();
}

}  // namespace

int32_t RCFILETESTDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "RCFILETESTDLG");
  RcFileTestDlg& w = bound().rcfiletestdlg;
  if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(w.window);
    else if (value == SYSTEM::KEY_F1) detail::help(w.window);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (id == rt::ref_id(w.pushbutton1)) pick_files(w);
    else if (id == rt::ref_id(w.pushbutton2)) test_all(w);
    else if (id == rt::ref_id(w.pushbutton3)) rt::UNLOAD(w.window);
    else if (id == rt::ref_id(w.pushbutton4)) detail::help(w.window);
  }
  rt::check();
  return 0;
}

void DO_TEST_RCFILE() {
  rt::Call call(CLASS, "DO_TEST_RCFILE");
  rt::SHOW(bound().rcfiletestdlg.window, 1);
  rt::check();
}

}  // namespace TOOLMENU
