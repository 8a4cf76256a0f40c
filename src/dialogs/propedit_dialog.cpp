// PROPEDIT's Properties dialog: one row per property (a name, a value field and, where the
// descriptor has one, a picker button), the check of every row on OK, and the dialog's callback.
//
// The rows are control arrays of `propertiesdlg`, element j forming row j: label1 (the name),
// edit1 (the value), push1 (the picker button), data1 (hidden, the descriptor) and shape1 (the
// line under the row, whose top marks where the row ends). The dialog is fitted to the rows it
// shows: the vertical grid lines reach down to the last row, the buttons stand 10 pixels below
// it and the dialog ends 10 pixels below them.
//
// Life of the dialog: loaded and filled by PROPERTIESDIALOG, shown modally; OK with every row
// valid hides it (accepted, the values are read back), Cancel, Escape and closing unload it (not
// accepted). A failed check keeps it open with the rows as normalised so far. A caller that keeps
// the values in an element of fixed length has OK refuse values that the element cannot keep
// whole (dialogs/whole_values.h).
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/propedit.h"
#include "dialogs/propedit_windows.h"
#include "dialogs/text_scan.h"
#include "dialogs/whole_values.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/arrays.h"
#include "runtime/path.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace PROPEDIT {

namespace {

const char* const CLASS = "propedit";
using windows::bound;

// Line i of a list of lines without its CR and LF; empty when there is no such line.
std::string line_of(std::string_view list, int32_t i) {
  int32_t start = 0, length = 0;
  rt::STRLINEPOS(list, i, start, length);
  if (length == 0) return {};
  return SYSTEM::STRRTRIMCRLF(list.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

int32_t top_of(const rt::Value& control) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(control, 0, x, y, w, h);
  return y;
}

int32_t upper_bound(const rt::Value& array) {
  int32_t upper = 0;
  rt::CONTROLUBOUND(array, upper);
  return upper;
}

// Stretches the grid lines down to `row_top`, puts the buttons 10 pixels below it and ends the
// dialog 10 pixels below the buttons.
void fit_to_rows(int32_t row_top) {
  windows::Bound& b = bound();
  int32_t lower = 0;
  rt::CONTROLLBOUND(b.vertical1, lower);
  const int32_t upper = upper_bound(b.vertical1);
  for (int32_t i = lower; i <= upper; ++i) {
    const rt::Value line = rt::CONTROLARRAY(b.vertical1, i);
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(line, 0, x, y, w, h);
    rt::SETPOSITION(line, 0, x, y, w, row_top - y + 1);
  }
  // The buttons are three controls of their own (each is bound by its name), so each is moved.
  int32_t button_height = 0;
  for (const rt::Value* button : {&b.pushbutton1, &b.pushbutton2, &b.pushbutton3}) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(*button, 0, x, y, w, h);
    rt::SETPOSITION(*button, 0, x, row_top + 10, w, h);
    button_height = h;
  }
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(b.propertiesdlg, 0, x, y, w, h);
  rt::SETPOSITION(b.propertiesdlg, 0, x, y, w, row_top + 10 + button_height + 10);
}

void show_help() {
  windows::Bound& b = bound();
  SYSTEM::MULTIHELP(0, rt::GETCAPTION(b.helpfile), SYSTEM::HELP_KEY, rt::GETCAPTION(b.helpkey));
}

bool is_sender(const rt::Value& bound_control, const rt::Value& sender) { return bound_control == sender; }

// The dialog while it is shown: what reading its rows back and checking them against the
// caller's element need.
struct Shown {
  std::string_view values;            // the values as they came in
  std::vector<bool> has_row;          // by property (from 1): whether it has a row
  std::vector<std::string> initial;   // by row (from 1): the text the row was shown with
  const Keeping* keeping = nullptr;   // the caller's element, when it has one
};
const Shown* shown = nullptr;

// The values list of the rows as they stand: a property with a row gives its field's text, one
// without its value as it came in; each followed by a line feed.
std::string read_back(const Shown& s) {
  std::string result;
  int32_t j = 1;
  for (std::size_t i = 1; i < s.has_row.size(); ++i) {
    result += s.has_row[i] ? rt::GETTEXT(rt::CONTROLARRAY(bound().edit1, j++))
                           : line_of(s.values, static_cast<int32_t>(i));
    result += SYSTEM::NEWLINE;
  }
  return result;
}

// The row of a property (from 1), 0 when it has none.
int32_t row_of(const Shown& s, int32_t property) {
  if (property < 1 || static_cast<std::size_t>(property) >= s.has_row.size() || !s.has_row[property]) return 0;
  int32_t row = 0;
  for (int32_t i = 1; i <= property; ++i) row += s.has_row[static_cast<std::size_t>(i)] ? 1 : 0;
  return row;
}

// The row that makes an element of several properties too long: the longest row edited, or the
// longest row when none was edited.
int32_t longest_row(const Shown& s) {
  int32_t row = 1;
  std::size_t longest = 0;
  bool edited_found = false;
  for (std::size_t j = 1; j < s.initial.size(); ++j) {
    const std::string text = rt::GETTEXT(rt::CONTROLARRAY(bound().edit1, static_cast<int32_t>(j)));
    const bool edited = text != s.initial[j];
    if ((edited && !edited_found) || (edited == edited_found && text.size() > longest)) {
      row = static_cast<int32_t>(j);
      longest = text.size();
      edited_found = edited;
    }
  }
  return row;
}

// Whether the caller's elements keep the rows' values whole; at the first that does not, its box.
bool kept_whole(const Shown& s) {
  if (s.keeping == nullptr || s.keeping->elements.empty()) return true;
  const std::string values = read_back(s);
  for (const Keeping::Element& e : s.keeping->elements) {
    const std::string stored = e.stored(values);
    if (stored.size() <= static_cast<std::size_t>(e.limit)) continue;
    const int32_t own = row_of(s, e.property);
    const int32_t row = own > 0 ? own : longest_row(s);
    return dialogs::fits_whole(rt::GETCAPTION(rt::CONTROLARRAY(bound().label1, row)), stored, e.limit);
  }
  return true;
}

}  // namespace

void PROPERTIESDIALOG(std::string_view caption, std::string_view help_file, std::string_view help_key,
                      std::string_view names, std::string_view descriptors, std::string& values, bool& accepted) {
  PROPERTIESDIALOG(caption, help_file, help_key, names, descriptors, values, accepted, Keeping{});
}

void PROPERTIESDIALOG(std::string_view caption, std::string_view help_file, std::string_view help_key,
                      std::string_view names, std::string_view descriptors, std::string& values, bool& accepted,
                      const Keeping& keeping) {
  rt::Call call(CLASS, "PROPERTIESDIALOG");
  accepted = false;
  windows::Bound& b = bound();
  rt::LOAD(b.propertiesdlg);
  if (rt::check()) return;
  rt::SETCAPTION_WINDOW(b.propertiesdlg, caption);
  rt::SETCAPTION(b.helpfile, help_file);
  rt::SETCAPTION(b.helpkey, help_key);
  if (help_file.empty() || help_key.empty()) rt::SETENABLED(b.pushbutton3, false);

  const int32_t n = rt::STRLINECOUNT(descriptors);
  const int32_t rows = upper_bound(b.label1);
  Shown now;
  now.values = values;
  now.keeping = &keeping;
  now.has_row.assign(static_cast<std::size_t>(n) + 1, false);
  now.initial.emplace_back();
  int32_t j = 1, row_top = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const std::string descriptor = line_of(descriptors, i);
    const std::string kind = os::fold(descriptor);
    if (kind == "HIDDEN" || j > rows) continue;
    rt::SETCAPTION(rt::CONTROLARRAY(b.label1, j), line_of(names, i));
    rt::SETTEXT(rt::CONTROLARRAY(b.data1, j), descriptor);
    // A value matching an option is shown as its option line; an invalid one as the default.
    std::string value = GETNEXTVALUE(descriptor, line_of(values, i), 0);
    std::string message, deflt;
    CHECKVALUE(descriptor, value, message, deflt);
    if (!message.empty()) value = deflt;
    const rt::Value field = rt::CONTROLARRAY(b.edit1, j);
    int32_t min = 0, max = 0;
    bool bounded = false;
    if (kind.substr(0, 4) == "NAME") GETMINMAX(descriptor, min, max, bounded);
    rt::SETMAXLENGTH(field, bounded ? max : 0);
    rt::SETTEXT(field, value);
    now.initial.push_back(rt::GETTEXT(field));
    rt::SETENABLED(field, kind != "CONST");
    row_top = top_of(rt::CONTROLARRAY(b.shape1, j));
    std::string unused;
    bool picker = false;
    EXTRAPROPS(descriptor, false, "", 0, 0, unused, picker);
    const rt::Value button = rt::CONTROLARRAY(b.push1, j);
    rt::SETVISIBLE(button, picker);
    if (picker) rt::SETPICTURE(button, rt::TBITMAP(picker_button_picture()));
    now.has_row[static_cast<std::size_t>(i)] = true;
    ++j;
  }
  for (int32_t k = j; k <= rows; ++k)
    for (const rt::Value* array : {&b.label1, &b.edit1, &b.push1, &b.data1, &b.shape1})
      rt::SETVISIBLE(rt::CONTROLARRAY(*array, k), false);
  fit_to_rows(row_top);
  if (rt::check()) return;

  const Shown* const outer = shown;
  shown = &now;
  rt::SHOW(b.propertiesdlg, 1);
  shown = outer;
  if (rt::check()) return;
  if (!SYSTEM::ISLOADED(b.propertiesdlg)) return;
  values = read_back(now);
  rt::UNLOAD(b.propertiesdlg);
  accepted = true;
}

int32_t PROPERTIESDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "PROPERTIESDLG");
  windows::Bound& b = bound();
  const rt::Value sender = rt::make_reference("propertiesdlg", id);
  if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) {
      rt::UNLOAD(b.propertiesdlg);
    } else if (value == SYSTEM::KEY_F1) {
      show_help();
    } else if (value == SYSTEM::KEY_UP || value == SYSTEM::KEY_DOWN) {
      const int32_t k = id != 0 ? rt::CONTROLARRAYPOS(b.edit1, sender) : -1;
      bool has_picker = false;
      if (k >= 1) rt::GETVISIBLE(rt::CONTROLARRAY(b.push1, k), has_picker);
      if (has_picker) {
        const std::string descriptor = rt::GETTEXT(rt::CONTROLARRAY(b.data1, k));
        rt::SETTEXT(sender, GETNEXTVALUE(descriptor, rt::GETTEXT(sender), value == SYSTEM::KEY_UP ? -1 : 1));
      } else {
        rt::PLAYSOUND("");
      }
      return 1;
    }
    return 0;
  }
  if (event != SYSTEM::COMMAND_EVENT) return 0;
  if (is_sender(b.pushbutton1, sender)) {
    int32_t row = 0;
    CHECKALLVALUES(b.label1, b.edit1, b.data1, row);
    if (row == 0 && (shown == nullptr || kept_whole(*shown))) rt::HIDE(b.propertiesdlg);
  } else if (is_sender(b.pushbutton2, sender)) {
    rt::UNLOAD(b.propertiesdlg);
  } else if (is_sender(b.pushbutton3, sender)) {
    show_help();
  } else if (const int32_t k = rt::CONTROLARRAYPOS(b.push1, sender); k >= 1) {
    // A picker button: the picker opens at the button's lower right corner.
    const std::string name = rt::GETCAPTION(rt::CONTROLARRAY(b.label1, k));
    const std::string descriptor = rt::GETTEXT(rt::CONTROLARRAY(b.data1, k));
    const rt::Value field = rt::CONTROLARRAY(b.edit1, k);
    const std::string text = rt::GETTEXT(field);
    int32_t dx = 0, dy = 0, dw = 0, dh = 0, bx = 0, by = 0, bw = 0, bh = 0;
    rt::GETPOSITION(b.propertiesdlg, 0, dx, dy, dw, dh);
    rt::GETPOSITION(sender, 0, bx, by, bw, bh);
    std::string picked = text;
    bool has_picker = false;
    EXTRAPROPS(descriptor, true, name + " Property", dx + bx + bw, dy + by + bh, picked, has_picker);
    if (picked != text) rt::SETTEXT(field, picked);
  }
  return 0;
}

void CHECKALLVALUES(const rt::Value& names, const rt::Value& values, const rt::Value& descriptors, int32_t& row) {
  rt::Call call(CLASS, "CHECKALLVALUES");
  row = 0;
  std::string message, name;
  const int32_t upper = upper_bound(values);
  for (int32_t i = 1; i <= upper; ++i) {
    const rt::Value field = rt::CONTROLARRAY(values, i);
    bool visible = false;
    rt::GETVISIBLE(field, visible);
    if (visible) {
      name = rt::GETCAPTION(rt::CONTROLARRAY(names, i));
      const std::string descriptor = rt::GETTEXT(rt::CONTROLARRAY(descriptors, i));
      std::string value = rt::GETTEXT(field);
      const std::string kind = os::fold(dialogs::first_token(descriptor));
      int32_t pos = 1;
      const std::string first = os::fold(dialogs::next_token(value, pos));
      const char next = pos <= static_cast<int32_t>(value.size()) ? value[static_cast<std::size_t>(pos - 1)] : '\0';
      // Normalise what the user typed or picked.
      if (kind == "BOOLEAN" && (first == "Y" || first == "YES" || first == "T" || first == "TRUE")) {
        value = "True";
      } else if (kind == "BOOLEAN" && (first == "N" || first == "NO" || first == "F" || first == "FALSE")) {
        value = "False";
      } else if ((kind == "ENUM" || kind == "INTEGER") && (ISDIGITSTR(first) || ISHEXSTR(first)) && next == '-') {
        value = first;  // an option line such as 1-Right
      } else if (kind == "FOLDER" && !value.empty()) {
        value = rt::with_separator(value);  // the separator the name already uses
      }
      rt::SETTEXT(field, value);
      std::string deflt;
      CHECKVALUE(descriptor, value, message, deflt);
    }
    row = i;
    if (!visible || !message.empty()) break;
  }
  if (message.empty()) {
    row = 0;
    return;
  }
  SYSTEM::MSGBOX("There is a problem with the '" + name + "' property." + std::string(SYSTEM::NEWLINE) + message);
}

}  // namespace PROPEDIT
