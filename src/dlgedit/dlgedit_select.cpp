// DLGEDIT's selection routines: which object lies under a click, moving the selected control by
// keyboard steps, moving it above or below the controls it overlaps, and deleting an object.
//
// Each works on the Dialog window's hidden list boxes directly and reports whether it changed
// them; the caller marks the dialog changed and repaints it. Refusals beep and change nothing.
#include <string>
#include <vector>

#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_geometry.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"

namespace DLGEDIT {

namespace {

// Treats item 1 of the data list as the dialog window's own property list and the items from 2 up
// as its controls, a later item lying above an earlier one. The hit test turns a click into an
// index into that list, or -1 for the menu bar. The move and delete routines edit the list by such
// an index, the moves reading theirs from the selection label. They take an item's text out,
// change its properties and write it back, so position in the list is the only record of the
// drawing order.
bool is(const rt::Value& ref, std::string_view type) { return rt::GETTYPEOF(ref) == type; }

// The selection index of the label; false when its caption is not a number.
bool read_selection(const rt::Value& label, int32_t& index) {
  bool ok = false;
  index = 0;
  rt::STRTOINT(rt::GETCAPTION(label), index, ok);
  // MOVECONTROLZ ignores the return value and relies on this 0 to fail its range check.
  if (!ok) index = 0;
  return ok;
}

int32_t item_count(const rt::Value& list) {
  int32_t n = 0;
  rt::GETLISTCOUNT(list, n);
  return n;
}

// Dialog units as read from a property list; GETCLICKINDEX converts its copy to pixels in place.
struct Box {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// Writes an edited property list back as the item was: with or without its last line feed.
void store(const rt::Value& list, int32_t i, std::string text, bool had_line_feed) {
  if (!had_line_feed && !text.empty() && text.back() == '\n') text.pop_back();
  rt::SETLIST(list, i, text);
}

bool ends_in_line_feed(std::string_view text) { return !text.empty() && text.back() == '\n'; }

Box position_of(std::string_view properties) {
  Box b;
  PROPUTIL::GETPROPPOSITION(properties, b.x, b.y, b.w, b.h);
  return b;
}

// The right and bottom edges are outside: with x = 10 and w = 20, px 29 is a hit and 30 is not.
bool inside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  return px >= x && px < x + w && py >= y && py < y + h;
}

// Two objects overlap when their spans share at least one dialog unit both ways.
bool overlap(const Box& a, const Box& b) {
  // An object without width or height covers no unit, so it overlaps nothing.
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  // Last units are compared, so touching is not overlapping: x 10, w 20 ends at 29, and a
  // neighbour starting at 30 is clear of it.
  return a.x <= b.x + b.w - 1 && b.x <= a.x + a.w - 1 && a.y <= b.y + b.h - 1 && b.y <= a.y + a.h - 1;
}

}  // namespace

void GETCLICKINDEX(int32_t x, int32_t y, const rt::Value& window, const rt::Value& datalist,
                   std::string_view margins, std::string_view mode, int32_t& index) {
  index = 0;
  if (!is(window, "Dialog") || !is(datalist, "Listbox")) return;
  const std::string properties = rt::GETLIST(datalist, 1) + "\n";
  DLGDRAW::TRECT client, frame, caption, menu_bar;
  CALCOFFSETS(window, properties, margins, mode, client, frame, caption, menu_bar);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  PROPUTIL::GETPROPPOSITION(margins, left, top, right, bottom);

  // Control positions count from the client area's corner, so the click is moved to that origin
  // before the comparison.
  const int32_t px = x - (client.x + left);
  const int32_t py = y - (client.y + top);
  // Runs from the last item down because later items lie on top: where two controls cover the
  // point, the upper one is found.
  for (int32_t i = item_count(datalist); i >= 2; --i) {
    Box c = position_of(rt::GETLIST(datalist, i));
    RCUNITSTOPIXELS(window, c.x, c.y, c.w, c.h);
    if (inside(px, py, c.x, c.y, c.w, c.h)) {
      index = i;
      return;
    }
  }
  // Tested after the controls, so a control reaching over the menu bar wins. The bar's box is not
  // relative to the client area, hence only the margins come off here.
  if (inside(x - left, y - top, menu_bar.x, menu_bar.y, menu_bar.width, menu_bar.height)) {
    index = -1;
    return;
  }
  // Any other point counts as the window itself; 0 is left only when an argument has the wrong
  // type.
  index = 1;
}

void MOVECONTROLXY(const rt::Value& datalist, const rt::Value& selection, int32_t dx, int32_t dy, bool& changed) {
  changed = false;
  if (!is(datalist, "Listbox") || !is(selection, "Label")) return;
  const Box window = position_of(rt::GETLIST(datalist, 1));
  int32_t s = 0;
  if (!read_selection(selection, s) || s <= 1 || s > item_count(datalist)) return;
  std::string item = rt::GETLIST(datalist, s);
  Box c = position_of(item);
  c.x += dx;
  c.y += dy;
  // The control must stay wholly inside: 50 units wide in a window of 200, it may go up to x =
  // 150. One larger than the window can't be moved at all.
  if (c.x < 0 || c.x > window.w - c.w || c.y < 0 || c.y > window.h - c.h) {
    BEEP();
    return;
  }
  // Noted before the edit, since store() needs to know how the item ended originally.
  const bool had_line_feed = ends_in_line_feed(item);
  PROPUTIL::SETPROPPOSITION(item, c.x, c.y, c.w, c.h);
  store(datalist, s, item, had_line_feed);
  changed = true;
}

void MOVECONTROLZ(const rt::Value& datalist, const rt::Value& selection, int32_t direction, bool& changed) {
  changed = false;
  if (!is(datalist, "Listbox") || !is(selection, "Label") || (direction != 1 && direction != -1)) {
    BEEP();
    return;
  }
  const int32_t count = item_count(datalist);
  int32_t s = 0;
  read_selection(selection, s);
  if (s < 2 || s > count) {
    BEEP();
    return;
  }
  const std::string selected = rt::GETLIST(datalist, s);
  const Box box = position_of(selected);
  const std::string nl(SYSTEM::NEWLINE);

  int32_t target = 0;
  std::vector<std::string> lines;
  // Walks away from the selected control and keeps the last overlap, so target is the farthest
  // one. Stopping at 2 keeps the window's item first.
  for (int32_t j = s + direction; j >= 2 && j <= count; j += direction) {
    const std::string other = rt::GETLIST(datalist, j);
    if (!overlap(box, position_of(other))) continue;
    target = j;
    lines.push_back("\t" + PROPUTIL::GETPROPVALUE(other, "NAME") + ":" + PROPUTIL::GETPROPVALUE(other, "TYPEOF"));
  }
  if (target == 0) {
    BEEP();
    return;
  }
  std::string list;
  // Only the message is cut to ten names; target still takes account of every overlap.
  for (std::size_t i = 0; i < lines.size() && i < 10; ++i) list += lines[i] + nl;
  if (lines.size() > 10) list += "\t...(more)..." + nl;

  const std::string type = PROPUTIL::GETPROPVALUE(selected, "TYPEOF");
  const std::string name = PROPUTIL::GETPROPVALUE(selected, "NAME");
  const std::string question =
      type + " object " + name +
      (direction == 1 ? " is underneath the following control(s):" : " is above the following control(s):") + nl +
      nl + list + nl + (direction == 1 ? "Do you want to move it on top of these?" : "Do you want to move it underneath these?");
  rt::Str answer;
  rt::MSGBOX_RT("Move Control?", question, "Yes please\nNo thanks\n", answer);
  if (answer.str() != "Yes please") return;
  // Removing first makes target right both ways. Moving item 2 above item 5, the old 5 slides to 4
  // and the control goes in at 5, just after it; moving 5 below 2, it takes place 2 and pushes the
  // old 2 to 3.
  rt::REMOVEITEM(datalist, s);
  rt::ADDITEM_AT(datalist, target, selected);
  // The selection follows the control to its new index.
  rt::SETCAPTION(selection, std::to_string(target));
  changed = true;
}

void DELETEOBJECT(const rt::Value& datalist, const rt::Value& menulist, int32_t index, const rt::Value& protection,
                  bool& changed) {
  changed = false;
  if (!is(datalist, "Listbox") || !is(menulist, "Listbox") || !is(protection, "Label")) return;
  // Any caption but "0" blocks deletion, the menu's included.
  if (rt::GETCAPTION(protection) != "0") {
    BEEP();
    return;
  }
  // Index 1, the window, falls through to the beep. The selection is left alone here, so the
  // caller must clear it, as the Delete key's handler does.
  if (index > 1 && index <= item_count(datalist)) {
    rt::REMOVEITEM(datalist, index);
    changed = true;
  } else if (index == -1) {
    std::string window = rt::GETLIST(datalist, 1);
    const bool had_line_feed = ends_in_line_feed(window);
    // The menu is held in two places, the window's MENU property and the menu list, and both are
    // emptied together.
    PROPUTIL::SETPROPVALUE("MENU", "", window);
    store(datalist, 1, window, had_line_feed);
    rt::CLEAR(menulist);
    changed = true;
  } else {
    BEEP();
  }
}

}  // namespace DLGEDIT
