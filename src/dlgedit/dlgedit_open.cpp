// DLGEDIT's opening of a dialog: one DIALOG entry of a resource script, with the MENU entry its
// window names, becomes the document of the Dialog window (dlgedit.h), is painted and shown.
#include <string>

#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_detail.h"
#include "dlgedit/dlgedit_editing.h"
#include "dlgedit/dlgedit_geometry.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/resources.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace DLGEDIT {

namespace {

constexpr std::string_view MARGINS = "10 10 10 10";

std::string element(const rt::Value& array, int32_t i) {
  const rt::Value* v = array.as_array().at(i);
  return v != nullptr ? v->as_str().str() : std::string();
}

void empty_element(rt::Value& array, int32_t i) {
  if (rt::Value* v = array.as_array().at(i)) *v = rt::Value::string({}, DIALOG_ELEMENT_MAX);
}

std::string four(int32_t a, int32_t b, int32_t c, int32_t d) {
  return SYSTEM::STR(rt::Value::record({rt::Value::integer(a), rt::Value::integer(b), rt::Value::integer(c),
                                        rt::Value::integer(d)}));
}

// Whether the object's POSITION comes back unchanged from pixels; raises 687 with the reason
// when it does not.
bool invertible(std::string_view object) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  PROPUTIL::GETPROPPOSITION(object, x, y, w, h);
  int32_t rx = x, ry = y, rw = w, rh = h;
  RCUNITSTOPIXELS(dialogdlg, rx, ry, rw, rh);
  PIXELSTORCUNITS(dialogdlg, rx, ry, rw, rh);
  if (rx == x && ry == y && rw == w && rh == h) return true;
  const std::string nl(SYSTEM::NEWLINE);
  rt::raise_assertion("Position of " + PROPUTIL::GETPROPVALUE(object, "NAME") + " is not invertible." + nl +
                      "Start position=" + four(x, y, w, h) + nl + "Recalculated position=" + four(rx, ry, rw, rh));
  return false;
}

}  // namespace

void DIALOGOPEN(std::string_view caption, std::string_view help_file, std::string_view help_key,
                std::string_view toolbox_help_key, std::string_view prop_help_key, std::string_view menu_help_key,
                std::string_view grid, int32_t flags, std::string_view rc_file, std::string_view dlg_name) {
  bool done = false;
  DIALOGSAVEIFMODIFIED(done);
  if (DIALOGGETMODIFY()) return;
  if (rc_file.empty() || dlg_name.empty()) return;

  const std::string nl(SYSTEM::NEWLINE);
  const std::string file(rc_file), name(dlg_name);
  // Read as a save reads it again to find another program's change: a menu that cannot be read
  // now is then no change while it stays so.
  detail::DialogCopy read;
  const std::string message = detail::read_dialog(file, name, read);
  rt::Value& objects = read.objects;
  const rt::Value& menu = read.menu;
  if (!message.empty() && !read.menu_read) {
    SYSTEM::MSGBOX("Can't load properties for '" + name + "' from file '" + file + "'." + nl + message);
    empty_element(objects, 0);
  }

  if (!element(objects, 0).empty()) {
    if (flags & DLGOPEN_MODAL) {
      rt::UNLOAD(dialogdlg);
    } else {
      TOOLBOXOPEN(help_file, toolbox_help_key);
    }
    rt::LOAD(dialogdlg);
    rt::SETCAPTION_WINDOW(dialogdlg, caption);
    rt::SETCAPTION(dlg.helpfile, help_file);
    rt::SETCAPTION(dlg.helpkey, help_key);
    rt::SETCAPTION(dlg.prophelpkey, prop_help_key);
    rt::SETCAPTION(dlg.menuhelpkey, menu_help_key);
    rt::SETCAPTION(dlg.gridstr, grid);
    rt::SETCAPTION(dlg.marginstr, MARGINS);
    rt::SETCAPTION(dlg.modestr, "2");
    rt::SETCAPTION(dlg.linkstr, "1");
    rt::SETCAPTION(dlg.resourcedir, IDECORE::GETRESOURCEDIR());
    rt::SETCAPTION(dlg.compilerdir, IDECORE::GETCOMPILERDIR());
    rt::SETCAPTION(dlg.ctlprotectstr, (flags & DLGOPEN_PROTECT) ? "1" : "0");
    rt::SETCAPTION(dlg.rcfile, file);
    rt::SETCAPTION(dlg.dlgname, name);
    // The Dialog window may still be loaded on another dialog: nothing of the new one is
    // selected yet, so an old selection can never name one of its objects.
    rt::SETCAPTION(dlg.hilite1, "0");
    rt::CLEAR(dlg.datalist);
    rt::CLEAR(dlg.menulist);
    // The lists hold each object without its line ends: turning them back into arrays adds one.
    for (int32_t i = 0; i <= MAX_CONTROLS; ++i) {
      const std::string object = element(objects, i);
      if (object.empty()) break;
      if (!invertible(object)) {
        rt::UNLOAD(dialogdlg);
        return;
      }
      rt::ADDITEM(dlg.datalist, SYSTEM::STRRTRIMCRLF(object));
    }
  }

  if (!element(objects, 0).empty()) {
    if (!message.empty()) {
      BEEP();
      rt::Str answer;
      rt::MSGBOX_RT("Error",
                    "An error occurred while loading the menu of '" + name + "' from file '" + file + "'." + nl +
                        message + nl + nl + "Do you want to continue loading '" + name + "'?",
                    "&Yes\n&No\n", answer);
      if (answer.str() != "&Yes") empty_element(objects, 0);
    }
    if (!element(objects, 0).empty()) {
      for (int32_t i = 0; i <= MAX_CONTROLS; ++i) {
        const std::string item = element(menu, i);
        if (item.empty()) break;
        rt::ADDITEM(dlg.menulist, SYSTEM::STRRTRIMCRLF(item));
      }
    }
  }

  if (!element(objects, 0).empty()) {
    bound_dialog_window();
    if (flags & DLGOPEN_CHANGED) mark_changed();
  }

  if (!element(objects, 0).empty()) {
    detail::remember_dialog(file, name, read, message);
    redraw();
    rt::SHOW(dialogdlg, (flags & DLGOPEN_MODAL) ? 1 : 0);
  } else {
    rt::UNLOAD(dialogdlg);
  }
}

}  // namespace DLGEDIT
