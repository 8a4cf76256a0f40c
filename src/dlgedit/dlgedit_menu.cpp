// DLGEDIT2: the menu editor. See dlgedit2.h for the items and the window's controls.
#include <algorithm>
#include <string>

#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dialogs/unit_windows.h"
#include "dialogs/whole_values.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/binding.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace DLGEDIT2 {

rt::UnitState unit;
rt::Value menueditdlg;
// The controls are bound in DLGEDIT2_UNITINIT and work as shared state. data1 holds each item's
// full property list and listbox1 its display text, so both must keep the same count and order.
// checkbox1 marks unsaved changes, label5 names the last action, and label6 keeps the index of the
// item whose fields are shown.
MenuEditControls menu;

namespace {

// Set when a list click refused the fields: the change event of the same click then leaves the
// programmer's text in the fields for correction instead of showing the reselected item.
bool keep_fields = false;

// Counted on data1 but used as the upper bound for listbox1 too, which works only while both lists
// grow and shrink together.
int32_t count() {
  int32_t n = 0;
  rt::GETLISTCOUNT(menu.data1, n);
  return n;
}

// Starts from 0, which the callers treat as no selection because list indexes begin at 1.
int32_t selected() {
  int32_t i = 0;
  rt::GETLISTINDEX(menu.listbox1, i);
  return i;
}

int32_t level_of(std::string_view item) { return PROPUTIL::GETPROPINT(item, "POSITION"); }

// A separator has no flag of its own: it is an item without caption and name. Empty text would
// pass this test too, so callers that may hold no item check for that first.
bool is_separator(std::string_view item) {
  return PROPUTIL::GETPROPVALUE(item, "CAPTION").empty() && PROPUTIL::GETPROPVALUE(item, "NAME").empty();
}

// Stores the item and its display text at the index of both lists.
void put(int32_t index, const std::string& item) {
  std::string text;
  PROPLISTTOLISTITEM(item, text);
  rt::SETLIST(menu.data1, index, SYSTEM::STRRTRIMCRLF(item));
  rt::SETLIST(menu.listbox1, index, text);
}

// The checkbox set here is what MENUEDITDIALOG reads after OK and items_shown reads at any time;
// an edit that skipped this call would be dropped when the window closes.
void changed(std::string_view what, int32_t index) {
  rt::SETCAPTION(menu.label5, std::string(what) + std::to_string(index));
  rt::SETVALUE_RT(menu.checkbox1, 1);
}

void show_help() {
  SYSTEM::MULTIHELP(0, rt::GETCAPTION(menu.helpfile), SYSTEM::HELP_KEY, rt::GETCAPTION(menu.helpkey));
}

void remember_selection() { rt::SETCAPTION(menu.label6, std::to_string(selected())); }

// Gives 0 when the label holds no number, so a click before any selection was remembered stores
// nothing.
int32_t label6() {
  int32_t n = 0;
  bool ok = false;
  rt::STRTOINT(rt::GETCAPTION(menu.label6), n, ok);
  return ok ? n : 0;
}

std::string not_allowed(std::string_view name) {
  const std::string nl(SYSTEM::NEWLINE);
  return "The following Name property is not allowed:" + nl + nl + TAB + "'" + std::string(name) + "'" + nl + nl;
}

// A caption as the item's property list keeps it: in double quotes, as a script writes every
// caption and as the Properties dialog stores one.
std::string stored_caption(std::string_view caption) { return "\"" + std::string(caption) + "\""; }

// An item with the four fields as they are stored, nothing cut.
std::string item_with(std::string item, std::string_view caption, std::string_view checked, std::string_view enabled,
                      std::string_view name) {
  // Only these four properties are replaced; the rest of the item, POSITION among them, passes
  // through, so an edit never changes the level.
  item = PROPUTIL::with_prop_value(std::move(item), "CAPTION", stored_caption(caption));
  item = PROPUTIL::with_prop_value(std::move(item), "CHECKED", checked);
  item = PROPUTIL::with_prop_value(std::move(item), "ENABLED", enabled);
  return PROPUTIL::with_prop_value(std::move(item), "NAME", name);
}

// Whether the item holds the four fields' values already.
bool same_fields(std::string_view item, std::string_view caption, std::string_view checked, std::string_view enabled,
                 std::string_view name) {
  // The caption is compared bare, not in the quoted form that item_with writes.
  const auto value = [&](std::string_view key) { return PROPUTIL::GETPROPVALUE(item, key); };
  return value("CAPTION") == caption && value("CHECKED") == checked && value("ENABLED") == enabled &&
         value("NAME") == name;
}

// A new item of the level, from the defaults of its type.
std::string new_item(int32_t level) {
  std::string item = PROPEDIT::GETOBJECTDEFAULTS("Menuitem");
  PROPUTIL::SETPROPINT("POSITION", level, item);
  return item;
}

// The level a new item gets: that of the selected item (1 when none is).
int32_t new_level(int32_t index) { return index >= 1 && index <= count() ? level_of(rt::GETLIST(menu.data1, index)) : 1; }

}  // namespace

void STRDELCHARS(std::string_view text, std::string_view pattern, std::string& result) {
  result = std::string(text);
  // An empty pattern is found at position 0 every time and erases nothing, so without this return
  // the loop would not end.
  if (pattern.empty()) return;
  // Each search starts again from the front, so a match formed by an erasure goes too: "aabb"
  // without "ab" becomes "ab" and then empty.
  for (std::size_t at = result.find(pattern); at != std::string::npos; at = result.find(pattern))
    result.erase(at, pattern.size());
}

void PROPLISTTOLISTITEM(std::string_view item, std::string& text) {
  const int32_t level = level_of(item);
  text.clear();
  // Level 1 gets no mark and level 3 gets two. A level below 1 is shown like level 1.
  for (int32_t i = 1; i < level; ++i) text += LEVEL_MARK;
  text += is_separator(item) ? std::string(SEPARATOR_TEXT) : PROPUTIL::GETPROPVALUE(item, "CAPTION");
}

void SETMENUINFO(const rt::Value& list, const rt::Value& data, const std::vector<std::string>& items) {
  rt::CLEAR(data);
  rt::CLEAR(list);
  // Element 0 is the menu's own entry and is not shown, so items[i] lands at list index i.
  for (std::size_t i = 1; i < items.size(); ++i) {
    std::string text;
    PROPLISTTOLISTITEM(items[i], text);
    rt::ADDITEM(data, SYSTEM::STRRTRIMCRLF(items[i]));  // GETMENUINFO gives the line feed back
    rt::ADDITEM(list, text);
  }
}

void GETMENUINFO(const rt::Value& data, std::vector<std::string>& items) {
  // Keeps at most the menu's own entry in element 0 and drops the old items, which are then
  // appended anew from the list.
  items.resize(std::min<std::size_t>(items.size(), 1));
  int32_t n = 0;
  rt::GETLISTCOUNT(data, n);
  for (int32_t i = 1; i <= n; ++i) items.push_back(rt::GETLIST(data, i) + "\n");
}

namespace {

// The fields read and checked for the item at the index (-1 a new item), as CHECKMENUITEMPROPS
// does; with `say` false, a refusal shows no box.
bool check_fields(int32_t index, std::string& caption, std::string& checked, std::string& enabled, std::string& name,
                  bool say) {
  caption = SYSTEM::STRTRIM(rt::GETTEXT(menu.edit1));
  checked = SYSTEM::STRTRIM(rt::GETTEXT(menu.edit2));
  enabled = SYSTEM::STRTRIM(rt::GETTEXT(menu.edit3));
  name = SYSTEM::STRTRIM(rt::GETTEXT(menu.edit4));
  if (checked != "0" && checked != "1") checked = "0";
  if (enabled != "0" && enabled != "1") enabled = "1";
  // The search also finds the item being edited, and its own name is no clash. A new item passes
  // -1, so a match at any list index counts as a duplicate for it.
  int32_t other = PROPUTIL::SEARCHPROPLIST(menu.data1, "NAME", name);
  if (other == index) other = -1;

  const std::string nl(SYSTEM::NEWLINE);
  const auto refuse = [&](const std::string& text) {
    if (say) SYSTEM::MSGBOX(text);
    return false;
  };
  // A caption of dashes alone, such as "---", turns the item into a separator. Its name is cleared
  // as well, since is_separator needs both empty, and the checks below are skipped.
  if (!caption.empty() && caption.find_first_not_of('-') == std::string::npos) {
    caption.clear();
    name.clear();
    return true;
  }
  if (!name.empty() && !PROPEDIT::ISSYMBOLSTR(name))
    return refuse(not_allowed(name) + "Names should start with a letter and contain letters, digits or the underscore." +
                  nl + "Please fix up the Name property, then try again.");
  if (!name.empty() && other > 0) return refuse(not_allowed(name) + "It is already being used for another menu item.");
  // An empty caption is refused even with a valid name; dashes are the way to ask for a separator.
  // A missing name is accepted here and only caught on OK, by PROCESSMENUITEMPROPS.
  if (caption.empty()) return refuse("This menu item is not valid. It should have a Caption property.");
  // The name is one the GUI library holds, and the item is held with its line feed in ITEM_MAX
  // characters: a longer one is refused rather than cut.
  const std::string item =
      item_with(index >= 1 ? rt::GETLIST(menu.data1, index) : new_item(new_level(selected())), caption, checked,
                enabled, name) +
      "\n";
  // The silent form compares sizes only, so items_shown can run these checks without opening a
  // box.
  const auto fits = [&](std::string_view field, std::string_view stored, std::size_t limit) {
    return say ? dialogs::fits_whole(field, stored, static_cast<int32_t>(limit)) : stored.size() <= limit;
  };
  // The name's own limit comes first, and a failure there ends the test. If the whole item is too
  // long, the longer of the two texts is named as the cause: a caption of 5 characters and a name
  // of 9 gives "Name".
  return fits("Name", name, rt::KESH_NAME_MAX) &&
         fits(caption.size() >= name.size() ? "Caption" : "Name", item, static_cast<std::size_t>(ITEM_MAX));
}

}  // namespace

void CHECKMENUITEMPROPS(int32_t index, std::string& caption, std::string& checked, std::string& enabled,
                        std::string& name, bool& ok) {
  ok = check_fields(index, caption, checked, enabled, name, true);
}

void SHOWMENUITEMPROPS(int32_t index) {
  // An index outside the list is shown as an empty item. This happens when the menu has no items
  // yet or nothing is selected after a deletion.
  const std::string item = index >= 1 && index <= count() ? rt::GETLIST(menu.data1, index) : std::string();
  // The test for empty text comes first because no item at all would otherwise be shown as a
  // separator.
  rt::SETTEXT(menu.edit1, !item.empty() && is_separator(item) ? std::string(SEPARATOR_TEXT)
                                                              : PROPUTIL::GETPROPVALUE(item, "CAPTION"));
  rt::SETTEXT(menu.edit2, PROPUTIL::GETPROPVALUE(item, "CHECKED"));
  rt::SETTEXT(menu.edit3, PROPUTIL::GETPROPVALUE(item, "ENABLED"));
  rt::SETTEXT(menu.edit4, PROPUTIL::GETPROPVALUE(item, "NAME"));
}

void STOREMENUITEMPROPS(int32_t index, bool& ok) {
  ok = true;
  // With no item to store into, ok stays true, so the caller carries on as after a successful
  // store.
  if (index < 1 || index > count()) return;
  std::string caption, checked, enabled, name;
  CHECKMENUITEMPROPS(index, caption, checked, enabled, name, ok);
  rt::SETCAPTION(menu.label5, "");
  if (!ok) return;
  std::string item = rt::GETLIST(menu.data1, index);
  // Returning before changed() keeps a mere walk through the list from marking the menu as
  // modified.
  if (same_fields(item, caption, checked, enabled, name)) return;
  changed("Updating ", index);
  put(index, item_with(item, caption, checked, enabled, name));
}

void ADDMENUITEMPROPS(int32_t index) {
  // The new item takes the selected item's index, or the first place when nothing is selected.
  const int32_t position = index >= 1 && index <= count() ? index : 1;
  std::string caption, checked, enabled, name;
  bool ok = false;
  // The fields usually still show the selected item, so adding with its name left unchanged is
  // refused as a duplicate.
  CHECKMENUITEMPROPS(-1, caption, checked, enabled, name, ok);
  if (!ok) return;
  const std::string item = item_with(new_item(new_level(index)), caption, checked, enabled, name);
  changed("Adding ", position);
  std::string text;
  PROPLISTTOLISTITEM(item, text);
  rt::ADDITEM_AT(menu.data1, position, SYSTEM::STRRTRIMCRLF(item));
  rt::ADDITEM_AT(menu.listbox1, position, text);
  rt::SETLISTINDEX(menu.listbox1, position);
}

void DELETEMENUITEMPROPS(int32_t index) {
  rt::SETCAPTION(menu.label5, "");
  if (index < 1 || index > count()) return;
  changed("Deleting ", index);
  rt::REMOVEITEM(menu.listbox1, index);
  rt::REMOVEITEM(menu.data1, index);
  // Shows whatever the list has selected after the removal; an index of 0 clears the fields.
  SHOWMENUITEMPROPS(selected());
}

void MOVEMENUITEMPROPS(int32_t index, std::string_view command_text) {
  rt::SETCAPTION(menu.label5, "");
  const int32_t n = count();
  if (index < 1 || index > n) return;
  std::string command;
  // The command is the button's caption without "&" and in capitals, so "&Move Up" becomes "MOVE
  // UP". The captions in the window layout must therefore keep matching the words compared below.
  STRDELCHARS(command_text, "&", command);
  for (char& c : command) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::string item = rt::GETLIST(menu.data1, index);
  const int32_t level = level_of(item);

  // Exchanges the contents of the two places and lets the selection follow the moved item. Both
  // items keep their levels, and items below a popup do not move with it.
  const auto swap_with = [&](int32_t other) {
    changed("Moving ", index);
    const std::string moved = item;
    put(index, rt::GETLIST(menu.data1, other));
    put(other, moved);
    rt::SETLISTINDEX(menu.listbox1, other);
  };
  if (command == "MOVE UP") {
    if (index == 1) return DLGEDIT::BEEP();
    swap_with(index - 1);
  } else if (command == "MOVE DOWN") {
    if (index == n) return DLGEDIT::BEEP();
    swap_with(index + 1);
  } else if (command == "INDENT" || command == "UNINDENT") {
    const bool in = command == "INDENT";
    // Indenting works up to level 10 and so reaches 11 at most; unindenting stops at level 1.
    if (in ? level > 10 : level < 2) return DLGEDIT::BEEP();
    changed(in ? "Indenting " : "Unindenting ", index);
    PROPUTIL::SETPROPINT("POSITION", in ? level + 1 : level - 1, item);
    put(index, item);
  }
}

void PROCESSMENUITEMPROPS(const rt::Value& data, bool& ok) {
  ok = true;
  int32_t n = 0;
  rt::GETLISTCOUNT(data, n);
  // Every item lies at most one level below the (repaired) item before it: a jump is lowered to
  // the level that follows on, so no item is left hanging under a popup that does not exist.
  bool repaired = false;
  // Starting from 0 forces the first item to level 1. Levels 2, 4 become 1, 2: the first is
  // lowered to 0 + 1, the second to 1 + 1.
  int32_t previous = 0;
  for (int32_t i = 1; i <= n; ++i) {
    std::string item = rt::GETLIST(data, i);
    const int32_t level = level_of(item);
    if (level > previous + 1) {
      PROPUTIL::SETPROPINT("POSITION", previous + 1, item);
      // put writes to menu.data1 and its display list, so data must be that same list for the
      // second pass to see the repaired levels.
      put(i, item);
      repaired = true;
      previous = previous + 1;
    } else {
      previous = level;
    }
  }
  if (repaired) rt::SETVALUE_RT(menu.checkbox1, 1);

  const std::string nl(SYSTEM::NEWLINE);
  for (int32_t i = 1; i <= n; ++i) {
    const std::string item = rt::GETLIST(data, i);
    // A deeper next item means this one opens a popup and needs no name. The last item has nothing
    // after it and counts 0, so it needs a name unless it is a separator.
    const int32_t next = i < n ? level_of(rt::GETLIST(data, i + 1)) : 0;
    if (is_separator(item) || next > level_of(item) || !PROPUTIL::GETPROPVALUE(item, "NAME").empty()) continue;
    // Selects the item, fills the fields and sets label6 before the box opens, so the programmer
    // returns to the item to be named. Only the first such item is reported.
    rt::SETLISTINDEX(menu.listbox1, i);
    SHOWMENUITEMPROPS(i);
    rt::SETCAPTION(menu.label6, std::to_string(i));
    SYSTEM::MSGBOX("The following Menuitem does not have a name:" + nl + nl + TAB + "'" +
                   PROPUTIL::GETPROPVALUE(item, "CAPTION") + "'" + nl + nl +
                   "Please choose a name for this Menuitem. All Menuitems must have a name," + nl +
                   "except for separators and menuitems that lead to popup menus." + nl);
    ok = false;
    return;
  }
}

void MENUEDITDIALOG(std::string_view caption, std::string_view help_file, std::string_view help_key,
                    std::vector<std::string>& items, bool& changed_out) {
  (void)caption;  // the window keeps the title of its layout
  changed_out = false;
  keep_fields = false;
  if (!items.empty()) {
    rt::LOAD(menueditdlg);
    SETMENUINFO(menu.listbox1, menu.data1, items);
    rt::SETLISTINDEX(menu.listbox1, 1);
    SHOWMENUITEMPROPS(1);
  }
  if (!SYSTEM::ISLOADED(menueditdlg)) return;
  rt::SETCAPTION(menu.helpfile, help_file);
  rt::SETCAPTION(menu.helpkey, help_key);
  // Shown modally, so the code below runs once the window has been hidden or unloaded.
  rt::SHOW(menueditdlg, 1);
  // OK only hides the window, while Cancel and Escape unload it. A window still loaded therefore
  // means the edits were accepted and the lists can still be read.
  if (SYSTEM::ISLOADED(menueditdlg)) {
    int32_t value = 0;
    rt::GETVALUE(menu.checkbox1, value);
    if (value == 1) {
      GETMENUINFO(menu.data1, items);
      changed_out = true;
    }
  }
  rt::UNLOAD(menueditdlg);
}

bool items_shown(std::vector<std::string>& items) {
  items.clear();
  if (!SYSTEM::ISLOADED(menueditdlg)) return false;
  int32_t value = 0;
  rt::GETVALUE(menu.checkbox1, value);
  bool changed = value == 1;
  const int32_t n = count();
  // Unlike GETMENUINFO, this gives the items without line feeds and without the menu's own entry.
  for (int32_t i = 1; i <= n; ++i) items.push_back(rt::GETLIST(menu.data1, i));
  // The fields of the item shown, as OK would store them.
  const int32_t shown = selected();
  std::string caption, checked, enabled, name;
  // Fields that fail the checks are left out and the item stays as last stored. Valid ones go only
  // into the copy, so the window itself is not altered.
  if (shown >= 1 && shown <= n && check_fields(shown, caption, checked, enabled, name, false)) {
    std::string& item = items[static_cast<std::size_t>(shown) - 1];
    if (!same_fields(item, caption, checked, enabled, name)) {
      item = SYSTEM::STRRTRIMCRLF(item_with(item, caption, checked, enabled, name));
      changed = true;
    }
  }
  return changed;
}

int32_t MENUEDITDLG(int32_t event, int32_t id, int32_t value) {
  const rt::Value sender = rt::make_reference("menueditdlg", id);
  if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) {
      rt::UNLOAD(menueditdlg);
    } else if (value == SYSTEM::KEY_F1) {
      show_help();
    } else if (sender == menu.listbox1 && (value == SYSTEM::KEY_UP || value == SYSTEM::KEY_DOWN ||
                                           value == SYSTEM::KEY_HOME || value == SYSTEM::KEY_END)) {
      bool ok = true;
      // On a key the selection has not moved yet, so selected() is still the item shown. Refused
      // fields return 1, the one case where this handler does not return 0.
      STOREMENUITEMPROPS(selected(), ok);
      if (!ok) return 1;
    }
    return 0;
  }
  if (event == SYSTEM::CLICK_EVENT && sender == menu.listbox1) {
    // On a click the list may already have the new item selected, so the fields belong to the
    // index in label6. Storing to selected() would overwrite the item just clicked.
    const int32_t shown = label6();
    if (shown >= 1) {
      bool ok = true;
      STOREMENUITEMPROPS(shown, ok);
      if (!ok) {
        // Puts the selection back on the item whose fields were refused, so that list and fields
        // still agree.
        rt::SETLISTINDEX(menu.listbox1, shown);
        keep_fields = true;
        return 0;
      }
    }
    remember_selection();
    return 0;
  }
  if (event == SYSTEM::CHANGE_EVENT) {
    if (sender == menu.listbox1) {
      if (keep_fields) {
        keep_fields = false;
        return 0;
      }
      SHOWMENUITEMPROPS(selected());
      remember_selection();
    } else if (sender == menu.edit2 || sender == menu.edit3) {
      // Anything but digits is replaced by "0" at once; a number other than 0 or 1 is only
      // replaced in check_fields.
      if (!PROPEDIT::ISDIGITSTR(rt::GETTEXT(sender))) rt::SETTEXT(sender, "0");
    }
    return 0;
  }
  if (event != SYSTEM::COMMAND_EVENT) return 0;
  if (sender == menu.upbutton || sender == menu.downbutton || sender == menu.indentbutton ||
      sender == menu.unindentbutton) {
    MOVEMENUITEMPROPS(selected(), rt::GETCAPTION(sender));
    remember_selection();
  } else if (sender == menu.addbutton) {
    ADDMENUITEMPROPS(selected());
    remember_selection();
  } else if (sender == menu.deletebutton) {
    DELETEMENUITEMPROPS(selected());
    remember_selection();
  } else if (sender == menu.pushbutton1) {
    bool ok = true;
    // Each step runs only if the one before succeeded: store the shown fields, check the whole
    // menu, then hide. On a refusal the window stays open.
    STOREMENUITEMPROPS(selected(), ok);
    if (ok) PROCESSMENUITEMPROPS(menu.data1, ok);
    if (ok) rt::HIDE(menueditdlg);
  } else if (sender == menu.pushbutton2) {
    rt::UNLOAD(menueditdlg);
  } else if (sender == menu.pushbutton3) {
    show_help();
  }
  return 0;
}

void DLGEDIT2_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  PROPUTIL::PROPUTIL_UNITINIT();
  dialogs::bind_window(menueditdlg, "menueditdlg", MENUEDITDLG);
  const auto c = [](std::string_view name) { return dialogs::bind_control("menueditdlg", name); };
  // The names are matched to the members of MenuEditControls by position alone, so this order must
  // follow the declaration; two swapped names would compile and bind the wrong controls.
  menu = {c("edit1"),         c("edit2"),          c("edit3"),       c("edit4"),        c("data1"),
          c("label5"),        c("checkbox1"),      c("listbox1"),    c("helpkey"),      c("helpfile"),
          c("label6"),        c("upbutton"),       c("downbutton"),  c("indentbutton"), c("unindentbutton"),
          c("addbutton"),     c("deletebutton"),   c("pushbutton1"), c("pushbutton2"),  c("pushbutton3")};
}

void DLGEDIT2_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  dialogs::release_window(menueditdlg);
  // Drops the control references along with the released window; DLGEDIT2_UNITINIT binds them
  // again.
  menu = {};
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  PROPUTIL::PROPUTIL_UNITFINAL();
}

}  // namespace DLGEDIT2
