// DLGEDIT's adding of objects: a new control on top of the others, or the window's menu.
#include <string>

#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_geometry.h"
#include "library/system.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/windows.h"

namespace DLGEDIT {

namespace {

// Default sizes in dialog units.
struct Size {
  int32_t width = 0, height = 0;
};

// Whether the qualifier is a leading part (one letter or more, any case) of the word.
bool leads(std::string_view qualifier, std::string_view word) {
  if (qualifier.empty() || qualifier.size() > word.size()) return false;
  for (std::size_t i = 0; i < qualifier.size(); ++i) {
    const char c = qualifier[i] >= 'A' && qualifier[i] <= 'Z' ? static_cast<char>(qualifier[i] - 'A' + 'a') : qualifier[i];
    if (c != word[i]) return false;
  }
  return true;
}

// The default size of a type with a rectangle; false for the types that keep the defaults'.
bool default_size(const rt::Value& window, const std::string& type, bool horizontal, Size& size) {
  if (type == "Label" || type == "Edit" || type == "Checkbox" || type == "Radiobutton") {
    size = {80, 12};
  } else if (type == "Scrollbar" || type == "Progressbar") {
    size = horizontal ? Size{80, 12} : Size{12, 64};
  } else if (type == "Pushbutton") {
    size = {55, 15};
  } else if (type == "Bitmapbutton") {
    size = {16, 16};
  } else if (type == "Groupbox" || type == "Combobox" || type == "Listbox" || type == "Iconlist" ||
             type == "Image") {
    size = {80, 64};
  } else if (type == "Shape") {
    size = {24, 24};
  } else if (type == "Icon") {
    int32_t x = 0, y = 0;
    size = {32, 32};
    PIXELSTORCUNITS(window, x, y, size.width, size.height);
  } else {
    return false;
  }
  return true;
}

// The first free top-left corner on the diagonal (0, 0), (8, 8), ...; y starts again at 0 below
// the window's height, and the search stops once the next corner would pass its width.
void free_corner(int32_t& x, int32_t& y) {
  int32_t wx = 0, wy = 0, ww = 0, wh = 0;
  PROPUTIL::GETPROPPOSITION(rt::GETLIST(dlg.datalist, 1), wx, wy, ww, wh);
  int32_t count = 0;
  rt::GETLISTCOUNT(dlg.datalist, count);
  x = 0;
  y = 0;
  for (;;) {
    bool taken = false;
    for (int32_t i = count; i >= 2 && !taken; --i) {
      int32_t cx = 0, cy = 0, cw = 0, ch = 0;
      PROPUTIL::GETPROPPOSITION(rt::GETLIST(dlg.datalist, i), cx, cy, cw, ch);
      taken = cx == x && cy == y;
    }
    if (!taken) return;
    x += 8;
    y = y + 8 > wh ? 0 : y + 8;
    if (x + 8 > ww) return;
  }
}

}  // namespace

void ADDOBJECT(const rt::Value& window, std::string_view type_text, std::string_view qualifier, int32_t x, int32_t y) {
  if (!SYSTEM::ISLOADED(window) || rt::GETTYPEOF(window) != "Dialog") return;
  const std::string file = rt::GETCAPTION(dlg.rcfile);
  if (SYSTEM::FILECHK(file) != 1) return;
  std::string object = PROPEDIT::GETOBJECTDEFAULTS(type_text);
  if (object.empty()) return;

  const std::string nl(SYSTEM::NEWLINE);
  const std::string type = PROPEDIT::STRNAMECASE(type_text);
  int32_t items = 0;
  rt::GETLISTCOUNT(dlg.datalist, items);
  const int32_t controls = items - 1;

  std::string name;
  if (type == "Menuitem") {
    rt::Str listing, message;
    rt::RESOURCEINFO(file, "MENU", "*", 0, listing, message);
    name = PROPEDIT::GETNEXTNAME(listing.str(), "Menu");
  } else {
    name = PROPEDIT::GETNEXTNAME(PROPUTIL::GETPROPVALUE(dlg.datalist, "NAME"), type);
    if (type != "Iconlist") PROPUTIL::SETPROPVALUE("CAPTION", name, object);
  }
  PROPUTIL::SETPROPVALUE("NAME", name, object);

  // An empty qualifier lays a bar out horizontally and keeps the default alignment.
  bool horizontal = qualifier.empty();
  if (leads(qualifier, "horizontal")) {
    PROPUTIL::SETPROPVALUE("ALIGNMENT", "4", object);
    horizontal = true;
  } else if (leads(qualifier, "vertical")) {
    PROPUTIL::SETPROPVALUE("ALIGNMENT", "5", object);
  }

  if (type == "Menuitem") {
    PROPUTIL::SETPROPINT("POSITION", 0, object);
  } else {
    if (x == -1 && y == -1) {
      free_corner(x, y);
    } else {
      int32_t ox = 0, oy = 0;
      CALCOFFSETS(window, rt::GETLIST(dlg.datalist, 1) + "\n", rt::GETCAPTION(dlg.marginstr),
                  rt::GETCAPTION(dlg.modestr), ox, oy);
      x -= ox;
      y -= oy;
      int32_t none_w = 0, none_h = 0;
      PIXELSTORCUNITS(window, x, y, none_w, none_h);
    }
    Size size;
    if (default_size(window, type, horizontal, size)) PROPUTIL::SETPROPPOSITION(object, x, y, size.width, size.height);
  }

  std::string properties = rt::GETLIST(dlg.datalist, 1);
  if (type != "Menuitem") {
    const std::string window_type = PROPUTIL::GETPROPVALUE(properties, "TYPEOF");
    if (window_type != "Dialog") {
      SYSTEM::MSGBOX("Cannot add a control object, controls can only be added to Dialogs." + nl +
                     "The type of the current window is " + window_type + ".");
    } else if (controls >= MAX_CONTROLS) {
      SYSTEM::MSGBOX("Cannot add a control object, this dialog has too many control objects." + nl +
                     "The maximum number allowed is " + std::to_string(MAX_CONTROLS) + "." + nl);
    } else {
      rt::ADDITEM(dlg.datalist, SYSTEM::STRRTRIMCRLF(object));
      rt::SETCAPTION(dlg.hilite1, std::to_string(items + 1));
      mark_changed();
    }
  } else if (!PROPUTIL::GETPROPVALUE(properties, "MENU").empty()) {
    SYSTEM::MSGBOX("Cannot add a menu, this window already has a menu.");
  } else {
    rt::ADDITEM(dlg.menulist, SYSTEM::STRRTRIMCRLF(object));
    rt::SETCAPTION(dlg.hilite1, "-1");
    mark_changed();
    PROPUTIL::SETPROPVALUE("MENU", name, properties);
    // A window whose list has no MENU line gets one: the menu it now has must be named to be saved.
    if (PROPUTIL::GETPROPVALUE(properties, "MENU") != name) {
      if (!properties.empty() && properties.back() != '\n') properties += '\n';
      properties += "MENU=" + name;
    }
    rt::SETLIST(dlg.datalist, 1, SYSTEM::STRRTRIMCRLF(properties));
  }
  redraw();
  rt::Value shown = window;
  rt::SHOW(shown, 0);
}

}  // namespace DLGEDIT
