// DLGEDIT's Dialog window `dialogdlg`: the design surface's answers to keys, clicks, drags,
// resizing and closing. Every event reads the open dialog afresh from the hidden controls.
#include <algorithm>
#include <string>

#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_geometry.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/drawing.h"
#include "runtime/items.h"
#include "runtime/properties.h"

namespace DLGEDIT {

namespace {

rt::Value four(int32_t a, int32_t b, int32_t c, int32_t d) {
  return rt::Value::record({rt::Value::integer(a), rt::Value::integer(b), rt::Value::integer(c), rt::Value::integer(d)});
}

std::string window_list() { return rt::GETLIST(dlg.datalist, 1) + "\n"; }

void edit(int32_t index) {
  bool changed = false;
  EDITOBJECT(dlg.datalist, dlg.menulist, index, rt::GETCAPTION(dlg.helpfile), rt::GETCAPTION(dlg.prophelpkey),
             rt::GETCAPTION(dlg.menuhelpkey), changed);
  if (changed) {
    mark_changed();
    redraw();
  }
}

// The object's size in dialog units and pixels, and the units the pixels give back.
void unit_report(int32_t s) {
  const std::string object = rt::GETLIST(dlg.datalist, s);
  const std::string type = PROPUTIL::GETPROPVALUE(object, "TYPEOF");
  const std::string nl(SYSTEM::NEWLINE);
  int32_t ux = 0, uy = 0, uw = 4, uh = 8;
  RCUNITSTOPIXELS(dialogdlg, ux, uy, uw, uh);
  int32_t x = 0, y = 0, w = 0, h = 0;
  PROPUTIL::GETPROPPOSITION(object, x, y, w, h);
  int32_t px = x, py = y, pw = w, ph = h;
  RCUNITSTOPIXELS(dialogdlg, px, py, pw, ph);
  int32_t rx = px, ry = py, rw = pw, rh = ph;
  PIXELSTORCUNITS(dialogdlg, rx, ry, rw, rh);
  std::string text = "Size of 4 x 8 RC file units in pixels = " +
                     SYSTEM::STR(rt::Value::record({rt::Value::integer(uw), rt::Value::integer(uh)})) + nl +
                     "Size of " + type + " in RC file units = " + SYSTEM::STR(four(x, y, w, h)) + nl + "Size of " +
                     type + " in pixels = " + SYSTEM::STR(four(px, py, pw, ph)) + nl;
  if (rx != x || ry != y || rw != w || rh != h)
    text += "Recalculated size in RC file units = " + SYSTEM::STR(four(rx, ry, rw, rh)) + nl;
  SYSTEM::MSGBOX(PROPUTIL::GETPROPVALUE(object, "NAME") + ":" + type, text, "OK");
}

int32_t on_key(int32_t key) {
  const int32_t s = selection();
  switch (key) {
    case SYSTEM::KEY_F1:
      SYSTEM::MULTIHELP(0, rt::GETCAPTION(dlg.helpfile), SYSTEM::HELP_KEY, rt::GETCAPTION(dlg.helpkey));
      return 0;
    case SYSTEM::KEY_F2:
    case SYSTEM::KEY_ENTER:
      edit(s);
      return 1;
    case SYSTEM::KEY_F3: {
      int32_t n = 0;
      rt::GETLISTCOUNT(dlg.datalist, n);
      if (s >= 1 && s <= n) unit_report(s);
      return 1;
    }
    case SYSTEM::KEY_F4:
      SYSTEM::LISTBOX("Object properties", "", PROPUTIL::GETPROPERTYLISTS(dlg.datalist, dlg.menulist));
      return 1;
    case SYSTEM::KEY_DEL: {
      bool changed = false;
      DELETEOBJECT(dlg.datalist, dlg.menulist, s, dlg.ctlprotectstr, changed);
      if (changed) {
        mark_changed();
        rt::SETCAPTION(dlg.hilite1, "");
        redraw();
      }
      return 0;
    }
    case SYSTEM::KEY_ESCAPE:
      rt::SETCAPTION(dlg.hilite1, "");
      redraw();
      return 0;
    case SYSTEM::KEY_UP:
    case SYSTEM::KEY_DOWN:
    case SYSTEM::KEY_LEFT:
    case SYSTEM::KEY_RIGHT: {
      if (s <= 1) {
        BEEP();
        return 0;
      }
      const int32_t dx = key == SYSTEM::KEY_LEFT ? -1 : key == SYSTEM::KEY_RIGHT ? 1 : 0;
      const int32_t dy = key == SYSTEM::KEY_UP ? -1 : key == SYSTEM::KEY_DOWN ? 1 : 0;
      bool changed = false;
      MOVECONTROLXY(dlg.datalist, dlg.hilite1, dx, dy, changed);
      if (changed) {
        mark_changed();
        redraw();
      }
      return 0;
    }
    default:
      return 0;
  }
}

// The fewest dialog units across (or down) that are at least `pixels` pixels.
int32_t units_reaching(int32_t pixels, bool across) {
  int32_t x = 0, y = 0, w = across ? pixels : 0, h = across ? 0 : pixels;
  PIXELSTORCUNITS(dialogdlg, x, y, w, h);
  int32_t units = across ? w : h;
  int32_t back_w = across ? units : 0, back_h = across ? 0 : units;
  RCUNITSTOPIXELS(dialogdlg, x, y, back_w, back_h);
  return (across ? back_w : back_h) < pixels ? units + 1 : units;
}

// One axis of a control dragged or sized to `pos` and `len` units from `old_pos` and `old_len`,
// in a window `window_len` units across. Pixels inside the window can still give units one past
// its edge, as position and size are each rounded: the control is put back wholly inside, and a
// sized one keeps the least size the drag allowed (`least` units) while the window has room.
void keep_inside(int32_t& pos, int32_t& len, int32_t old_pos, int32_t old_len, int32_t window_len, int32_t least) {
  const bool sized = len != old_len;
  if (sized && len < least) len = std::min(least, std::max(window_len, 0));
  const int32_t over = pos + len - window_len;
  if (over > 0) {
    if (sized && pos == old_pos && len - over >= least)
      len -= over;  // the far edge was dragged: the near one stays
    else
      pos = std::max(window_len - len, 0);
  }
  if (pos < 0) pos = 0;
  if (pos + len > window_len) len = std::max(window_len - pos, 0);
}

// Selects the object under the mouse; a control is dragged to its new place.
void on_click(int32_t x, int32_t y) {
  const int32_t old = selection();
  int32_t index = 0;
  GETCLICKINDEX(x, y, dialogdlg, dlg.datalist, rt::GETCAPTION(dlg.marginstr), rt::GETCAPTION(dlg.modestr), index);
  rt::SETCAPTION(dlg.hilite1, std::to_string(index));
  if (index == 0) return;
  if (index == -1) return redraw();
  if (index == 1) {
    if (old == -1 || old > 1) redraw();
    return;
  }
  const std::string window = window_list();
  int32_t wx = 0, wy = 0, ww = 0, wh = 0;
  PROPUTIL::GETPROPPOSITION(window, wx, wy, ww, wh);
  const int32_t window_width = ww, window_height = wh;
  RCUNITSTOPIXELS(dialogdlg, wx, wy, ww, wh);
  int32_t ox = 0, oy = 0;
  CALCOFFSETS(dialogdlg, window, rt::GETCAPTION(dlg.marginstr), rt::GETCAPTION(dlg.modestr), ox, oy);

  std::string control = rt::GETLIST(dlg.datalist, index);
  int32_t cx = 0, cy = 0, cw = 0, ch = 0;
  PROPUTIL::GETPROPPOSITION(control, cx, cy, cw, ch);
  int32_t px = cx, py = cy, pw = cw, ph = ch;
  RCUNITSTOPIXELS(dialogdlg, px, py, pw, ph);
  px += ox;
  py += oy;
  rt::TRACKRECT(dialogdlg, 1, four(HANDLE_SIZE, MIN_TRACK_WIDTH, MIN_TRACK_HEIGHT, TRACK_FLAGS),
                four(ox, oy, ox + ww, oy + wh), px, py, pw, ph);
  px -= ox;
  py -= oy;
  PIXELSTORCUNITS(dialogdlg, px, py, pw, ph);
  if (px != cx || py != cy || pw != cw || ph != ch) {
    keep_inside(px, pw, cx, cw, window_width, units_reaching(MIN_TRACK_WIDTH, true));
    keep_inside(py, ph, cy, ch, window_height, units_reaching(MIN_TRACK_HEIGHT, false));
  }
  if (px != cx || py != cy || pw != cw || ph != ch) {
    const bool had_line_feed = !control.empty() && control.back() == '\n';
    PROPUTIL::SETPROPPOSITION(control, px, py, pw, ph);
    if (!had_line_feed && !control.empty() && control.back() == '\n') control.pop_back();
    rt::SETLIST(dlg.datalist, index, control);
    mark_changed();
  }
  redraw();
}

void on_double_click() {
  const std::string window = window_list();
  const int32_t s = selection();
  int32_t n = 0;
  rt::GETLISTCOUNT(dlg.datalist, n);
  std::string name, type;
  if (s == -1) {
    type = "Menuitem";
  } else if (s == 1) {
    type = PROPUTIL::GETPROPVALUE(window, "TYPEOF");
  } else if (s > 1 && s <= n) {
    const std::string object = rt::GETLIST(dlg.datalist, s);
    name = PROPUTIL::GETPROPVALUE(object, "NAME");
    type = PROPUTIL::GETPROPVALUE(object, "TYPEOF");
  }
  SHOWCODEFILE(rt::GETCAPTION(dlg.rcfile), PROPUTIL::GETPROPVALUE(window, "NAME"), name, type);
}

// The dialog follows the Dialog window's size. Only its width and height: where the editor's
// window lies on the screen is not where the dialog lies.
void on_resize() {
  if (rt::GETCAPTION(dlg.linkstr) != "1" || painting > 0) return;
  int32_t x = 0, y = 0, width = 0, height = 0;
  rt::GETPOSITION(dialogdlg, 0, x, y, width, height);
  std::string window = window_list();
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  CALCOFFSETS(dialogdlg, window, rt::GETCAPTION(dlg.marginstr), rt::GETCAPTION(dlg.modestr), left, top, right, bottom);
  // A window smaller than its frame and the least client area keeps the least size: the
  // repaint then gives the window the size of its drawing again.
  int32_t none_x = 0, none_y = 0, w = width - left - right, h = height - top - bottom;
  const bool too_small = w < MIN_TRACK_WIDTH || h < MIN_TRACK_HEIGHT;
  w = std::max(w, MIN_TRACK_WIDTH);
  h = std::max(h, MIN_TRACK_HEIGHT);
  PIXELSTORCUNITS(dialogdlg, none_x, none_y, w, h);
  int32_t dx = 0, dy = 0, dw = 0, dh = 0;
  PROPUTIL::GETPROPPOSITION(window, dx, dy, dw, dh);
  if (w == dw && h == dh && !too_small) return;
  if (w != dw || h != dh) {
    PROPUTIL::SETPROPPOSITION(window, dx, dy, w, h);
    window.pop_back();
    rt::SETLIST(dlg.datalist, 1, window);
    mark_changed();
  }
  bound_dialog_window();
  redraw();
}

int32_t on_close() {
  std::string answer = "&No";
  if (DIALOGGETMODIFY()) {
    const std::string nl(SYSTEM::NEWLINE);
    rt::Str pressed;
    rt::MSGBOX_RT("Dialog Editor",
                  "Dialog " + PROPUTIL::GETPROPVALUE(window_list(), "NAME") + " has been edited." + nl +
                      "Do you want to save the changes?" + nl,
                  "&Yes\n&No\n&Cancel\n", pressed);
    answer = pressed.str();
  }
  if (answer == "&Yes") {
    DIALOGSAVE();
    if (DIALOGGETMODIFY()) return 1;
  } else if (answer != "&No") {
    return 1;
  }
  TOOLBOXCLOSE();
  return 0;
}

}  // namespace

int32_t DIALOGDLG(int32_t event, int32_t, int32_t value) {
  const auto x = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
  const auto y = static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFFu);
  switch (event) {
    case SYSTEM::KEY_EVENT:
      return on_key(value);
    case SYSTEM::CLICK_EVENT:
      on_click(x, y);
      return 0;
    case SYSTEM::RCLICK_EVENT: {
      int32_t index = 0;
      GETCLICKINDEX(x, y, dialogdlg, dlg.datalist, rt::GETCAPTION(dlg.marginstr), rt::GETCAPTION(dlg.modestr),
                    index);
      edit(index);
      return 0;
    }
    case SYSTEM::DBLCLICK_EVENT:
      on_double_click();
      return 0;
    case SYSTEM::RESIZE_EVENT:
      on_resize();
      return 0;
    case SYSTEM::CLOSE_EVENT:
      return on_close();
    default:
      return 0;
  }
}

}  // namespace DLGEDIT
