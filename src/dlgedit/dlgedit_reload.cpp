// DLGEDIT's save and reload check and the repairs of a copied dialog.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/commdlgs.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_geometry.h"
#include "dlgedit/dlgedit_reload.h"
#include "kesh/rc/script.h"
#include "kesh/rc/store.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DLGEDIT {

namespace detail {

// Gives every element from 0 to MAX_CONTROLS an empty string, so code can index the whole range
// without asking how many objects a dialog has. Element 0 stands for the window itself, or for the
// menu itself in a menu array, and an empty element means no object.
rt::Value empty_dialog_array() {
  return rt::Value::array(0, MAX_CONTROLS, rt::Value::string({}, DIALOG_ELEMENT_MAX));
}

// The result is a copy. A caller that edits it must put it back with set_element before the array
// is written.
std::string element(const rt::Value& array, int32_t i) { return array.as_array().at(i)->as_str().str(); }

void set_element(rt::Value& array, int32_t i, std::string_view list) { array.as_array().at(i)->as_str() = list; }

// An empty return means that everything asked for was read. The menu is tried only when the dialog
// was read without a message and its window has a MENU value, so a message can come from either
// read, and menu_read stays unset for a dialog without a menu.
std::string read_dialog(std::string_view file, std::string_view name, DialogCopy& d) {
  rt::Str message;
  rt::RESOURCEREAD(file, name, d.objects, message);
  d.menu_name = PROPUTIL::GETPROPVALUE(element(d.objects, 0), "MENU");
  d.menu_read = message.str().empty() && !d.menu_name.empty();
  if (d.menu_read) rt::RESOURCEREAD(file, d.menu_name, d.menu, message);
  return message.str();
}

// The dialog and its menu go out in one call, so a caller that changed only the window still
// writes the menu it read before. Empty return on success.
std::string write_dialog(const DialogCopy& d, std::string_view file) {
  rt::Str message;
  rt::RESOURCEWRITE(d.objects, d.menu, file, message);
  return message.str();
}

}  // namespace detail

namespace {

using detail::DialogCopy;
using detail::element;

const std::string NL(SYSTEM::NEWLINE);

bool is_test_window_name(std::string_view name) { return os::equal_fold(name, "testdlg"); }

// Line i (from 1) of a list with its line feed; empty past the end.
std::string_view line_of(std::string_view list, int32_t i) {
  // Walks past i - 1 line feeds. With "a\nb\n", i = 2 starts at offset 2 and gives "b\n"; i = 3
  // starts at 4, the end of the text, and gives an empty view.
  std::size_t start = 0;
  for (int32_t k = 1; k < i; ++k) {
    const std::size_t lf = list.find('\n', start);
    if (lf == std::string_view::npos) return {};
    start = lf + 1;
  }
  if (start >= list.size()) return {};
  const std::size_t lf = list.find('\n', start);
  return list.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf + 1 - start);
}

// Takes the text's first token; the unbounded buffer keeps a long one from being cut.
std::string first_token(std::string_view text) {
  int32_t position = 1;
  rt::Str token(rt::UNBOUNDED);
  rt::STRNEXTTOKEN(text, position, token);
  return token.str();
}

// The first element in which the two arrays differ, as the check's message; empty when none.
std::string compare_arrays(const rt::Value& first, const rt::Value& reloaded, std::string_view what) {
  // The range includes element 0, so the window or the menu itself is compared too, and the number
  // in the message is the array index.
  for (int32_t n = 0; n <= MAX_CONTROLS; ++n) {
    const std::string a = element(first, n);
    const std::string b = element(reloaded, n);
    // The comparison is exact: order and letter case count. Lists that differ only after their
    // last line feed are reported as well, with empty brackets, because FINDDIFFERENCE finds no
    // property to name.
    if (a == b) continue;
    std::string difference;
    FINDDIFFERENCE(a, b, difference);
    return std::string(what) + " " + std::to_string(n) + " (" + PROPUTIL::GETPROPVALUE(a, "NAME") + " of type " +
           PROPUTIL::GETPROPVALUE(a, "TYPEOF") + ") had different properties when reloaded (" + difference + ")";
  }
  return {};
}

// Whether a control's symbol resolved to no value: the listing gives 0, or gives a number the GUI
// library assigned itself because the script has no #define for the symbol (such numbers start
// at FIRST_AUTO_ID; a #define may use them too, so the script's own definitions decide).
bool has_no_value(const kesh::rc::Script* script, std::string_view symbol, std::string_view value) {
  if (value == "0") return true;
  // Without a loaded script the definitions cannot be consulted, so the symbol is not reported.
  if (script == nullptr) return false;
  int32_t id = 0;
  for (char c : value) {
    // The limit is tested before the multiplication: id is at most 100000000 there, so the next
    // value is at most 1000000009 and fits in 32 bits. A value with a sign or any other non-digit
    // is not an automatic number.
    if (c < '0' || c > '9' || id > 100000000) return false;
    id = id * 10 + (c - '0');
  }
  if (id < kesh::rc::FIRST_AUTO_ID) return false;
  // The symbol is folded first because the definitions are looked up by folded name, so its letter
  // case does not matter.
  return script->defines.find(os::fold(symbol)) == script->defines.end();
}

// A listing writes a name that is no plain identifier (such as "100") in double quotes, a quote
// in it doubled.
std::string unquoted(std::string_view word) {
  if (word.size() < 2 || word.front() != '"' || word.back() != '"') return std::string(word);
  std::string out;
  for (std::size_t i = 1; i + 1 < word.size(); ++i) {
    out += word[i];
    // Skips the second quote of a doubled pair: "a""b" in quotes becomes a"b. The loop condition
    // keeps i + 1 inside the word.
    if (word[i] == '"' && word[i + 1] == '"') ++i;
  }
  return out;
}

// A failure to build a window from the copy, told of the checked script: its file, the dialog's
// own name (the copy's window is named TestDlg) and the line where the dialog begins.
std::string build_failure(std::string_view rc_file, std::string_view dlg_name, std::string_view window_name,
                          std::string message) {
  // The quotes belong to the search text, so only a quoted window name is replaced. Each search
  // resumes behind the inserted name; otherwise a dialog that is itself called TestDlg would be
  // found again without end.
  const std::string copy_name = "'" + std::string(window_name) + "'";
  for (std::size_t at = message.find(copy_name); at != std::string::npos;
       at = message.find(copy_name, at + dlg_name.size() + 2))
    message.replace(at, copy_name.size(), "'" + std::string(dlg_name) + "'");
  kesh::rc::Failure failure;
  // The script is loaded only to find the line number. If that fails or the dialog is not found,
  // the message simply lacks the line.
  const auto script = kesh::rc::load_script(std::string(rc_file), failure);
  const kesh::rc::Entry* entry = script ? script->find(dlg_name, kesh::rc::Kind::Dialog) : nullptr;
  const std::string line = entry != nullptr ? " at line " + std::to_string(entry->line) : std::string();
  return "DIALOG " + std::string(dlg_name) + " in '" + std::string(rc_file) + "'" + line + ": " + message;
}

// The lists of controls named by integers and of symbols without a #define, as the check
// appends them.
std::string identifier_report(std::string_view rc_file, std::string_view dlg_name) {
  // Reads the checked script, not the copy. The listing has one control per line: its symbol is
  // the first word, its resolved value the second.
  rt::Str listing(rt::UNBOUNDED), message(rt::UNBOUNDED);
  rt::RESOURCEINFO(rc_file, "CONTROLS", dlg_name, 0, listing, message);
  kesh::rc::Failure failure;
  const auto script = kesh::rc::load_script(std::string(rc_file), failure);
  std::string integers, undefined;
  std::string_view text = listing.str();
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    const std::string id = unquoted(PROFSTR::STRWORD(line, 1));
    const std::string value = PROFSTR::STRWORD(line, 2);
    // Controls with the identifier -1 belong in neither list. They must be skipped here, since the
    // sign is dropped below and -1 would count as an integer.
    if (id.empty() || id == "-1") continue;
    // A leading sign is set aside so that +5 and -5 count as integers too. The test above
    // guarantees that id has a first character.
    const std::string_view digits = id[0] == '+' || id[0] == '-' ? std::string_view(id).substr(1) : std::string_view(id);
    if (!digits.empty() && PROPEDIT::ISDIGITSTR(digits)) {
      integers += id + " ";
    } else if (has_no_value(script.get(), id, value) && rt::RESOURCECOMMONID(id) == 0) {
      // A symbol for which RESOURCECOMMONID gives a non-zero number needs no #define and does not
      // get here.
      undefined += id + " ";
    }
  }
  std::string out;
  integers = SYSTEM::STRTRIM(integers);
  undefined = SYSTEM::STRTRIM(undefined);
  if (!integers.empty()) out += "The following controls were defined using integer values:" + NL + integers + NL;
  if (!undefined.empty()) out += "The following controls have no #define statement:" + NL + undefined + NL;
  return out;
}

std::string folder_of(std::string_view file) { return SYSTEM::FILEGETDIR(file); }

}  // namespace

void FINDDIFFERENCE(std::string_view a, std::string_view b, std::string& text) {
  text.clear();
  if (a == b) return;
  // Lines are counted by line feeds, and the larger count is used so that extra lines of the
  // longer list are reached.
  const auto count = [](std::string_view s) { return static_cast<int32_t>(std::count(s.begin(), s.end(), '\n')); };
  const int32_t n = std::max(count(a), count(b));
  for (int32_t i = 1; i <= n && text.empty(); ++i) {
    const std::string_view la = line_of(a, i), lb = line_of(b, i);
    if (la == lb) continue;
    const std::string ta = first_token(la), tb = first_token(lb);
    // The same key on both sides means that the value differs. Two lines without any token name
    // nothing, and the search goes on.
    if (ta == tb) {
      if (!ta.empty()) text = "Property " + ta;
    } else if (!ta.empty() && !tb.empty()) {
      text = "Property " + ta + " or " + tb + " is missing from one of the lists";
    } else if (!ta.empty()) {
      text = "Property " + ta + " is missing from one of the lists";
    } else {
      text = "Property " + tb + " is missing from one of the lists";
    }
  }
}

void TESTPROPERTIES(std::string_view rc_file, std::string_view dlg_name, std::string& message) {
  std::string temp_file;
  TESTPROPERTIES(rc_file, dlg_name, false, temp_file, message);
}

// Each stage runs only while message is empty, so the first failure is the one reported. With
// keep_copy the file name is handed back after a failure too; if the failure came before the
// renaming, the copy still holds the dialog under its own name.
void TESTPROPERTIES(std::string_view rc_file, std::string_view dlg_name, bool keep_copy, std::string& temp_file,
                    std::string& message) {
  temp_file.clear();
  DialogCopy d;
  message = detail::read_dialog(rc_file, dlg_name, d);
  // Remembered now and cleared only after the comparison, which needs the copy to match the
  // script.
  const int32_t owner = PROPUTIL::GETPROPINT(element(d.objects, 0), "OWNER");

  // Owns the temporary file and deletes it on every way out unless release is called.
  detail::RemoveOnExit copy;
  if (message.empty()) {
    copy.hold(detail::new_temporary_file(folder_of(rc_file), {}));
    if (copy.name().empty()) message = "Cannot create a temporary file in '" + folder_of(rc_file) + "'.";
  }
  if (message.empty()) message = detail::write_dialog(d, copy.name());

  DialogCopy reloaded;
  if (message.empty()) {
    rt::Str read_message;
    // The menu is looked up under the name read from the script, so the copy must contain it under
    // that very name.
    rt::RESOURCEREAD(copy.name(), dlg_name, reloaded.objects, read_message);
    if (read_message.str().empty() && !d.menu_name.empty())
      rt::RESOURCEREAD(copy.name(), d.menu_name, reloaded.menu, read_message);
    message = read_message.str();
  }
  if (message.empty()) message = compare_arrays(d.objects, reloaded.objects, "Visual object");
  if (message.empty()) message = compare_arrays(d.menu, reloaded.menu, "Menu item object");

  if (message.empty()) {
    std::string window_name(dlg_name);
    // Renaming changes the copy, so it has to follow the comparison, which reads the dialog by its
    // own name.
    if (!is_test_window_name(dlg_name)) {
      rt::Str ignored;
      rt::RESOURCERENAME(copy.name(), dlg_name, "TestDlg", ignored);
      window_name = "TestDlg";
    }
    // Uses the new name, since the dialog has already been renamed in the copy.
    if (owner != 0) FIXPROPERTY_OWNER(copy.name(), window_name);
    rt::Str load_message(rt::UNBOUNDED);
    int32_t result = 0;
    rt::LOAD_RESULT(testdlg, copy.name(), load_message, result);
    // The window was built only to see whether it can be; it must not stay loaded, as testdlg is
    // shared with SCREENRCUNITS.
    if (SYSTEM::ISLOADED(testdlg)) rt::UNLOAD(testdlg);
    if (!load_message.str().empty()) message = build_failure(rc_file, dlg_name, window_name, load_message.str());
  }
  if (message.empty()) message = identifier_report(rc_file, dlg_name);

  if (keep_copy) {
    // From here on the caller owns the file and has to delete it.
    temp_file = copy.release();
  }
}

void dialog_names(std::string_view rc_file, std::vector<std::string>& names, std::string& message) {
  names.clear();
  rt::Str listing(rt::UNBOUNDED), info_message(rt::UNBOUNDED);
  rt::RESOURCEINFO(rc_file, "DIALOG", "*", 0, listing, info_message);
  message = info_message.str();
  if (!message.empty()) return;
  std::string_view text = listing.str();
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    // Blank lines give no token and are left out.
    std::string name = first_token(line);
    if (!name.empty()) names.push_back(std::move(name));
  }
}

void TESTFILEPROPERTIES(std::string_view rc_file, std::string& message) {
  std::vector<std::string> names;
  dialog_names(rc_file, names, message);
  if (!message.empty()) return;
  for (const std::string& name : names) {
    // Each dialog gets a temporary copy of its own, and message is set afresh by each call.
    TESTPROPERTIES(rc_file, name, message);
    if (!message.empty()) {
      message = "(Dialog " + name + ") " + message;
      return;
    }
  }
}

void FIXPROPERTY_OWNER(std::string_view rc_file, std::string_view dlg_name) {
  DialogCopy d;
  if (!detail::read_dialog(rc_file, dlg_name, d).empty()) return;
  std::string window = element(d.objects, 0);
  // An owner of 0 needs no repair, and the file is not rewritten.
  if (PROPUTIL::GETPROPINT(window, "OWNER") == 0) return;
  PROPUTIL::SETPROPINT("OWNER", 0, window);
  detail::set_element(d.objects, 0, window);
  detail::write_dialog(d, rc_file);
}

void SCREENRCUNITS(std::string_view font_name, int32_t font_size, int32_t& width, int32_t& height) {
  int32_t x = 0, y = 0;
  width = height = 0;
  rt::GETPOSITION(SYSTEM::Sysscreen, 0, x, y, width, height);
  // The conversion depends on a window's font, so the test window is loaded just to carry it and
  // is unloaded afterwards.
  rt::LOAD(testdlg);
  if (!font_name.empty() && font_size > 0) {
    rt::SETFONTNAME(testdlg, font_name);
    rt::SETFONTSIZE(testdlg, font_size);
  }
  // Converts width and height in place from pixels to dialog units.
  PIXELSTORCUNITS(testdlg, x, y, width, height);
  if (SYSTEM::ISLOADED(testdlg)) rt::UNLOAD(testdlg);
}

void FIXPROPERTY_POSITION(std::string_view rc_file, std::string_view dlg_name) {
  DialogCopy d;
  const std::string message = detail::read_dialog(rc_file, dlg_name, d);
  std::string window = element(d.objects, 0);
  int32_t screen_width = 0, screen_height = 0;
  SCREENRCUNITS(PROPUTIL::GETPROPVALUE(window, "FONTNAME"), PROPUTIL::GETPROPINT(window, "FONTSIZE"), screen_width,
                screen_height);
  if (!message.empty()) return;
  int32_t x = 0, y = 0, width = 0, height = 0;
  PROPUTIL::GETPROPPOSITION(window, x, y, width, height);
  // One coordinate out of range is enough to recentre both. On a screen 640 units wide, x = 600
  // stays and x = 601 does not. Negative positions pass unchanged.
  if (x <= screen_width - 40 && y <= screen_height - 40) return;
  // With a screen of 640 by 400 and a window of 200 by 380, x becomes 220, while y would be 10 and
  // is raised to 40.
  x = std::max((screen_width - width) / 2, 40);
  y = std::max((screen_height - height) / 2, 40);
  PROPUTIL::SETPROPPOSITION(window, x, y, width, height);
  detail::set_element(d.objects, 0, window);
  detail::write_dialog(d, rc_file);
}

void FIXPROPERTY_PICTURE(std::string_view rc_file, std::string_view dlg_name, std::string_view resource_dir,
                         std::string_view compiler_dir) {
  DialogCopy d;
  if (!detail::read_dialog(rc_file, dlg_name, d).empty()) return;
  bool changed = false;
  for (int32_t i = 0; i <= MAX_CONTROLS; ++i) {
    std::string object = element(d.objects, i);
    // Objects fill the array without gaps, so the first empty element ends the list.
    if (object.empty()) break;
    const std::string picture = PROPUTIL::GETPROPVALUE(object, "PICTURE");
    if (picture.empty() || picture.find('<') == std::string::npos) continue;
    PROPUTIL::SETPROPVALUE("PICTURE", COMMDLGS::FILERESOLVEPATHS(picture, resource_dir, compiler_dir), object);
    detail::set_element(d.objects, i, object);
    changed = true;
  }
  // All pictures are resolved first and the file is written once, or not at all when nothing
  // changed.
  if (changed) detail::write_dialog(d, rc_file);
}

void FIXPROPERTY_MENU(std::string_view rc_file, std::string_view dlg_name, std::string_view names) {
  DialogCopy d;
  // Nothing is done for a dialog without a menu or when the menu's name is not in the list and so
  // clashes with nothing.
  if (!detail::read_dialog(rc_file, dlg_name, d).empty() || d.menu_name.empty() ||
      !IDECORE::ISINNAMELIST(names, d.menu_name))
    return;
  std::string fresh;
  // For dialog Main with Main_Menu1 already in the list, n = 2 gives Main_Menu2 and the loop ends.
  // If every candidate is taken, the menu keeps its name.
  for (int32_t n = 1; n <= 10000 && fresh.empty(); ++n) {
    const std::string candidate = std::string(dlg_name) + "_Menu" + std::to_string(n);
    if (!IDECORE::ISINNAMELIST(names, candidate)) fresh = candidate;
  }
  if (fresh.empty()) return;
  // The window's MENU and the menu's own NAME must change together and go out in the same write,
  // or the window would refer to a menu under another name.
  std::string window = element(d.objects, 0), menu = element(d.menu, 0);
  PROPUTIL::SETPROPVALUE("MENU", fresh, window);
  PROPUTIL::SETPROPVALUE("NAME", fresh, menu);
  detail::set_element(d.objects, 0, window);
  detail::set_element(d.menu, 0, menu);
  detail::write_dialog(d, rc_file);
}

}  // namespace DLGEDIT
