// DBEDIT: the Data View field chooser `chooseitemsdlg`. The left list holds every field of the
// data source, the right list the chosen fields in Data View order, each with the plain picture
// or the key picture; a key item's text carries its key number ("Name (field 2 of primary key)").
// The key items are always numbered 1 to k without gaps; the picture decides what is a key.
#include <algorithm>
#include <string>
#include <vector>

#include "datasource/dbedit.h"
#include "datasource/dbedit_lists.h"
#include "dialogs/dlgutil.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DBEDIT {

namespace {

using lists::count_of;
using lists::index_of;

// Runs a modal-style choice between two icon lists: CHOOSEITEMSDIALOG fills the controls, shows
// the window and reads the result back, while CHOOSEITEMSDLG handles the events in between. The
// controls themselves are the shared state: two labels hold the field and key limits, the right
// list's pictures and texts hold the keys, and a third label holds the finished key expression.
// Code that changes a key therefore has to renumber the remaining ones and then call refresh,
// because the caller's primary key is read from that label and not from the list.
const char* const DIALOG = "chooseitemsdlg";
constexpr int32_t ERR_PRECONDITION = 684;

const rt::Value& ctl(std::string_view name) { return control(DIALOG, name); }

void beep() { rt::PLAYSOUND(""); }

bool is_key(const rt::Value& list, int32_t position) { return rt::GETLIST_BITMAP(list, position) == KEY_ICON(); }

// Only the first word of the item survives, so an item that already carries a key number can be
// passed in again to renumber it. The blanks matter: GETINDEXFIELD finds the number as the third
// word, after the name and "(field".
std::string key_text(std::string_view item, int32_t number) {
  return PROFSTR::STRWORD(item, 1) + " (field " + SYSTEM::STR(number) + " of primary key)";
}

// After the key numbered `removed` is gone, every key numbered above it moves down by one.
void close_gap(const rt::Value& list, int32_t removed) {
  const int32_t count = count_of(list);
  for (int32_t i = 1; i <= count; ++i) {
    const std::string item = rt::GETLIST(list, i);
    int32_t number = 0;
    GETINDEXFIELD(item, number);
    // Plain items read as 0 and stay untouched. With keys 1, 2 and 3 and `removed` 1, key 2
    // becomes 1 and key 3 becomes 2.
    if (number > removed) rt::SETLIST(list, i, key_text(item, number - 1));
  }
}

void refresh() { UPDATEKEYLABEL(ctl("lstright"), ctl("lblprimarykey")); }

void add_selected() {
  const rt::Value& label = ctl("lblmaxfields");
  const rt::Value& left = ctl("lstleft");
  const rt::Value& right = ctl("lstright");
  if (rt::GETTYPEOF(label) != "Label" || rt::GETTYPEOF(left) != "Iconlist" || rt::GETTYPEOF(right) != "Iconlist") {
    // COPYLHTORH makes the same test but returns silently; here a control of the wrong type is
    // raised as an error.
    rt::raise(ERR_PRECONDITION);
    return;
  }
  COPYLHTORH(label, left, right);
}

void add_all() {
  const rt::Value& left = ctl("lstleft");
  const rt::Value& right = ctl("lstright");
  const int32_t limit = rt::int_of_text(rt::GETCAPTION(ctl("lblmaxfields")));
  const int32_t n = count_of(left);
  // The right list is rebuilt from nothing, so earlier key marks and the user's own order are
  // lost. With 5 fields and a limit of 3, the first 3 are added as plain fields and the message
  // follows.
  rt::CLEAR(right);
  for (int32_t i = 1; i <= std::min(n, limit); ++i) rt::ADDITEM_BITMAP(right, rt::GETLIST(left, i), FIELD_ICON());
  if (n > limit)
    SYSTEM::MSGBOX("The Data file has " + SYSTEM::STR(n) + " fields.\nA maximum of " + SYSTEM::STR(limit) +
                       " fields can be shown in the Data view.",
                   SYSTEM::MB_OK, "");
}

void remove_selected() {
  const rt::Value& right = ctl("lstright");
  const int32_t s = index_of(right);
  if (s < 1 || s > count_of(right)) {
    beep();
    return;
  }
  int32_t number = 0;
  // The number must be read before the removal, since it exists only in the item's text. It stays
  // 0 for a plain field, and then no renumbering takes place.
  if (is_key(right, s)) GETINDEXFIELD(rt::GETLIST(right, s), number);
  COPYRHTOLH(right);
  if (number > 0) close_gap(right, number);
}

void move(int32_t step) {
  const rt::Value& right = ctl("lstright");
  const int32_t s = index_of(right);
  const int32_t c = count_of(right);
  // `step` is -1 for up and 1 for down; a move past either end only beeps.
  const int32_t to = s + step;
  if (s < 1 || s > c || to < 1 || to > c) {
    beep();
    return;
  }
  const std::string text = rt::GETLIST(right, s);
  const std::string picture = rt::GETLIST_BITMAP(right, s);
  rt::REMOVEITEM(right, s);
  // Once the item is out, `to` is its final position in both directions: moving item 2 of 3 down
  // leaves two items and inserts at 3, the end. The text moves unchanged, so the order of fields
  // changes but the key numbers do not.
  rt::ADDITEM_AT_BITMAP(right, to, text, picture);
  // Keeps the moved item selected, so that pressing the button again moves the same item further.
  rt::SETLISTINDEX(right, to);
}

void help() {
  // The help topic follows the caption the caller gave the window, with hyphens turned into
  // underscores.
  const std::string topic = SYSTEM::STRCHG(rt::GETCAPTION_WINDOW(window(DIALOG)), "-", "_", 1, 100);
  SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, topic);
}

}  // namespace

// In "Name (field 2 of primary key)" the third word is "2". A plain item has no third word, and
// callers take the resulting 0 as "not a key".
void GETINDEXFIELD(std::string_view item, int32_t& number) {
  number = rt::int_of_text(PROFSTR::STRWORD(item, 3));
}

void COPYLHTORH(const rt::Value& limit_label, const rt::Value& source, const rt::Value& target) {
  if (rt::GETTYPEOF(limit_label) != "Label" || rt::GETTYPEOF(source) != "Iconlist" ||
      rt::GETTYPEOF(target) != "Iconlist")
    return;
  const int32_t limit = rt::int_of_text(rt::GETCAPTION(limit_label));
  const int32_t s = index_of(source);
  if (s < 1 || s > count_of(source)) {
    beep();
    return;
  }
  const std::string text = rt::GETLIST(source, s);
  int32_t found = -1;
  DLGUTIL::LISTBOXFIND(target, text, true, found);
  // Refuses a field the search finds in the target, and any field once the target holds `limit`
  // items.
  if (found > 0 || count_of(target) >= limit) {
    beep();
    return;
  }
  rt::ADDITEM_BITMAP(target, text, FIELD_ICON());
}

// Nothing is copied back: the left list keeps every field all the time, so removing the item is
// enough. Closing the gap in the key numbers is left to the caller.
void COPYRHTOLH(const rt::Value& list) {
  const std::string type = rt::GETTYPEOF(list);
  if (type != "Listbox" && type != "Iconlist") return;
  const int32_t s = index_of(list);
  if (s >= 1 && s <= count_of(list)) rt::REMOVEITEM(list, s);
}

void TOGGLEKEYSTATUS(const rt::Value& list, std::string_view key_limit) {
  if (rt::GETTYPEOF(list) != "Iconlist") return;
  const int32_t s = index_of(list);
  const int32_t count = count_of(list);
  if (s < 1 || s > count) return;
  int32_t keys = 0;
  for (int32_t i = 1; i <= count; ++i)
    if (is_key(list, i)) ++keys;
  const int32_t limit = rt::int_of_text(key_limit);
  const std::string item = rt::GETLIST(list, s);
  if (!is_key(list, s)) {
    // The limit stops only new keys; an existing key can still be cleared when the limit is
    // reached.
    if (limit <= keys) {
      beep();
      return;
    }
    // Because keys run from 1 without gaps, the count plus one is the next free number: with two
    // keys the new one becomes 3.
    rt::SETLIST(list, s, key_text(item, keys + 1));
    rt::SETLIST_BITMAP(list, s, KEY_ICON());
    return;
  }
  int32_t number = 0;
  GETINDEXFIELD(item, number);
  rt::SETLIST(list, s, PROFSTR::STRWORD(item, 1));
  rt::SETLIST_BITMAP(list, s, FIELD_ICON());
  close_gap(list, number);
}

void UPDATEKEYLABEL(const rt::Value& list, const rt::Value& label) {
  if (rt::GETTYPEOF(list) != "Iconlist" || rt::GETTYPEOF(label) != "Label") return;
  const int32_t count = count_of(list);
  // One slot per possible key number, so names come out in key order whatever their place in the
  // list. "B" as key 2 above "A" as key 1 gives "A,B".
  std::vector<std::string> names(static_cast<std::size_t>(std::max(1, count)));
  for (int32_t i = 1; i <= count; ++i) {
    if (!is_key(list, i)) continue;
    const std::string item = rt::GETLIST(list, i);
    int32_t number = 0;
    GETINDEXFIELD(item, number);
    if (number >= 1 && number <= static_cast<int32_t>(names.size()))
      names[static_cast<std::size_t>(number - 1)] = PROFSTR::STRWORD(item, 1);
  }
  std::string caption;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (!caption.empty()) caption += ",";
    caption += name;
  }
  rt::SETCAPTION(label, caption);
}

void CHOOSEITEMSDIALOG(std::string_view caption, std::string_view left_caption, std::string_view right_caption,
                       int32_t field_limit, int32_t key_limit, std::string_view all_fields, std::string& chosen,
                       std::string& primary_key, bool& cancelled) {
  rt::Call call("DBEDIT", "CHOOSEITEMSDIALOG", 0, DBEDIT_ERRORHANDLER);
  rt::Value& dialog = window(DIALOG);
  // `chosen` is both input and output. It is copied before being cleared, so every early return
  // leaves empty results and `cancelled` true.
  const std::string start = chosen;
  chosen.clear();
  primary_key.clear();
  cancelled = true;
  rt::LOAD(dialog);
  if (rt::check()) return;
  rt::SETCAPTION_WINDOW(dialog, caption);
  rt::SETCAPTION(ctl("lblleft"), left_caption);
  rt::SETCAPTION(ctl("lblright"), right_caption);
  // The event handler receives only event numbers, so both limits travel to it as label captions.
  rt::SETCAPTION(ctl("lblmaxfields"), SYSTEM::STR(field_limit));
  rt::SETCAPTION(ctl("lblmaxclickableitems"), SYSTEM::STR(key_limit));
  const rt::Value& left = ctl("lstleft");
  const rt::Value& right = ctl("lstright");
  rt::CLEAR(left);
  // The last line may lack its line feed; an empty line within the text is still passed on as an
  // item.
  auto each_line = [](std::string_view text, auto&& f) {
    std::string::size_type at = 0;
    while (at < text.size()) {
      auto end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      f(line);
      at = end + 1;
    }
  };
  each_line(all_fields, [&](std::string_view line) { rt::ADDITEM(left, PROFSTR::STRWORD(line, 1)); });
  rt::CLEAR(right);
  each_line(start, [&](std::string_view line) {
    int32_t number = 0;
    GETINDEXFIELD(line, number);
    // The text comes in the form this function returns, so a key number in it restores the key
    // picture.
    rt::ADDITEM_BITMAP(right, line, number == 0 ? FIELD_ICON() : KEY_ICON());
  });
  refresh();
  if (rt::check()) {
    rt::UNLOAD(dialog);
    return;
  }
  rt::SHOW(dialog, 1);
  if (rt::check()) return;
  // OK only hides the window, while Cancel and Escape unload it. A window no longer loaded thus
  // means cancelled, and its lists must not be read.
  if (!SYSTEM::ISLOADED(dialog)) return;
  const int32_t count = count_of(right);
  for (int32_t i = 1; i <= count; ++i) chosen += rt::GETLIST(right, i) + "\n";
  primary_key = rt::GETCAPTION(ctl("lblprimarykey"));
  cancelled = false;
  rt::UNLOAD(dialog);
  rt::check();
}

int32_t CHOOSEITEMSDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call("DBEDIT", "CHOOSEITEMSDLG", 0, DBEDIT_ERRORHANDLER);
  rt::Value& dialog = window(DIALOG);
  // Turns the control number into a reference that can be compared with the named controls.
  const rt::Value sender = rt::make_reference(DIALOG, id);
  const rt::Value& right = ctl("lstright");
  const std::string key_limit = rt::GETCAPTION(ctl("lblmaxclickableitems"));
  if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(dialog);
    else if (value == SYSTEM::KEY_F1) help();
  } else if (event == SYSTEM::DBLCLICK_EVENT) {
    if (sender == ctl("lstleft")) {
      add_selected();
    } else if (sender == right) {
      TOGGLEKEYSTATUS(right, key_limit);
      refresh();
    }
  } else if (event == SYSTEM::CHANGE_EVENT && sender == right) {
    refresh();
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == ctl("btnright")) {
      add_selected();
    } else if (sender == ctl("btnallright")) {
      add_all();
      refresh();
    } else if (sender == ctl("btnleft")) {
      remove_selected();
      refresh();
    } else if (sender == ctl("btnallleft")) {
      rt::CLEAR(right);
      refresh();
    } else if (sender == ctl("btnup") || sender == ctl("btndown")) {
      move(sender == ctl("btnup") ? -1 : 1);
      refresh();
    } else if (sender == ctl("btnkey")) {
      // TOGGLEKEYSTATUS returns without a sound when nothing is selected, so the beep is given
      // here.
      if (index_of(right) >= 1) TOGGLEKEYSTATUS(right, key_limit);
      else beep();
      refresh();
    } else if (sender == ctl("btnok")) {
      // Hiding keeps the controls loaded for CHOOSEITEMSDIALOG, which reads them and then unloads
      // the window; unloading here would count as a cancel.
      rt::HIDE(dialog);
    } else if (sender == ctl("btncancel")) {
      rt::UNLOAD(dialog);
    } else if (sender == ctl("btnhelp")) {
      help();
    }
  }
  rt::check();
  return 0;
}

}  // namespace DBEDIT
