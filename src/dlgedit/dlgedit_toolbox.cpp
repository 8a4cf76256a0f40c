// DLGEDIT's toolbox `toolboxdlg`: a small window above the others whose add tools add one kind of
// object each to the open dialog, and whose up and down tools move the selected control in the
// drawing order.
//
// A tool's resource name says what it adds: the type, "_" and a qualifier ("scrollbar_vertical",
// "label_ctl"); the add tools are the controls from `icon_ctl` to `menuitem_ctl` in the window's
// control order. The toolbox holds no copy of the dialog.
#include <string>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/drawing.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"

namespace DLGEDIT {

void split_tool_name(std::string_view name, std::string& type, std::string& qualifier) {
  const std::size_t cut = name.find('_');
  type = std::string(name.substr(0, cut));
  qualifier = cut == std::string_view::npos ? std::string() : std::string(name.substr(cut + 1));
  // Words are blank-separated: a qualifier holding a further blank keeps its first word only.
  if (const std::size_t blank = qualifier.find(' '); blank != std::string::npos) qualifier.resize(blank);
}

void TOOLBOXOPEN(std::string_view help_file, std::string_view help_key) {
  if (!SYSTEM::ISLOADED(toolboxdlg)) rt::LOAD(toolboxdlg);
  rt::SETCAPTION(toolbox.helpfile, help_file);
  rt::SETCAPTION(toolbox.helpkey, help_key);
  bool visible = false;
  rt::GETVISIBLE_WINDOW(toolboxdlg, visible);
  if (!visible) rt::SHOW(toolboxdlg, 0);
}

void TOOLBOXCLOSE() { rt::UNLOAD(toolboxdlg); }

void TOOLBOXGETVISIBLE(bool& visible) {
  visible = false;
  if (SYSTEM::ISLOADED(toolboxdlg)) rt::GETVISIBLE_WINDOW(toolboxdlg, visible);
}

void TOOLBOXGETSELECTION(std::string& type, std::string& qualifier) {
  type.clear();
  qualifier.clear();
  if (!SYSTEM::ISLOADED(toolboxdlg)) return;
  const rt::Value chosen = rt::CONTROLSELECTION(toolbox.pointer_tool);
  split_tool_name(rt::GETNAME(chosen), type, qualifier);
}

int32_t TOOLBOXDLG(int32_t event, int32_t id, int32_t value) {
  if (event == SYSTEM::LOAD_EVENT) {
    const int32_t screen_height = rt::GETPAGEHEIGHT(SYSTEM::Sysscreen);
    int32_t x = 0, y = 0, width = 0, height = 0;
    rt::GETPOSITION(toolboxdlg, 1, x, y, width, height);
    const int32_t free = screen_height - height;
    const int32_t top = free >= 0 ? free / 3 : -((-free + 2) / 3);  // the floor, also above the screen
    rt::SETPOSITION(toolboxdlg, 1, 20, top, width, height);
    bool done = false;
    rt::SETWINDOWPOS_RT(rt::GETHANDLE(toolboxdlg), SYSTEM::HWND_TOPMOST, 0, 0, 0, 0,
                        SYSTEM::SWP_NOSIZE + SYSTEM::SWP_NOMOVE + SYSTEM::SWP_NOACTIVATE, done);
    return 0;
  }
  if (event == SYSTEM::KEY_EVENT) {
    switch (value) {
      case SYSTEM::KEY_ESCAPE:
        rt::UNLOAD(toolboxdlg);
        return 0;
      case SYSTEM::KEY_F1:
        SYSTEM::MULTIHELP(0, rt::GETCAPTION(toolbox.helpfile), SYSTEM::HELP_KEY,
                          rt::GETCAPTION(toolbox.helpkey));
        return 0;
      case SYSTEM::KEY_UP:
      case SYSTEM::KEY_DOWN:
      case SYSTEM::KEY_LEFT:
      case SYSTEM::KEY_RIGHT:
      case SYSTEM::KEY_DEL:
      case SYSTEM::KEY_F2:
      case SYSTEM::KEY_F3:
      case SYSTEM::KEY_F4:
      case SYSTEM::KEY_ENTER:
        BEEP();
        return 1;
      default:
        return 0;
    }
  }
  if (event != SYSTEM::COMMAND_EVENT) return 0;
  const rt::Value sender = rt::make_reference("toolboxdlg", id);
  if (sender == toolbox.up_tool || sender == toolbox.down_tool) {
    bool changed = false;
    MOVECONTROLZ(dlg.datalist, dlg.hilite1, sender == toolbox.up_tool ? 1 : -1, changed);
    if (changed) {
      mark_changed();
      redraw();
    }
  } else if (rt::CONTROLINRANGE(sender, toolbox.icon_ctl, toolbox.menuitem_ctl)) {
    std::string type, qualifier;
    split_tool_name(rt::GETNAME(sender), type, qualifier);
    ADDOBJECT(dialogdlg, type, qualifier, -1, -1);
  }
  return 0;
}

}  // namespace DLGEDIT
