// PROJEDIT: the Program window's events: its seven picture buttons, the keys and clicks on its
// tree, and keeping its place between runs.
//
// Left and Right move in the two-level tree as in a folder tree: Left goes from an entry up to
// its group row and closes an open group, Right opens a closed group and goes down to the first
// entry of an open one. The dialog editor refreshes the window by sending a command to
// bitmapbutton1, so the buttons act on the command alone, whatever its value.
#include <string>

#include "dialogs/dlgutil.h"
#include "library/profstr.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
constexpr std::string_view WINDOW = "projecteditordlg";
constexpr std::string_view HELP_TOPIC = "View_Program Window";
constexpr int32_t PICTURE_WIDTH = 48;
constexpr int32_t PICTURE_HEIGHT = 64;

struct Button {
  const char* icon;
  const char* caption;  // two lines, each ended by a line feed
};
constexpr Button BUTTONS[7] = {
    {"refresh.ico", "Refresh\n\n"}, {"bin.ico", "Remove\n\n"},         {"default.ico", "Edit\n\n"},
    {"code4.ico", "New\nclass\n"},  {"dialog03.ico", "New\ndialog\n"}, {"disk10.ico", "New data\nsource\n"},
    {"help95.ico", "Help\n\n"},
};

// The main window's label that names the Code window's file.
rt::Value code_label() {
  rt::Value label;
  DLGUTIL::GETCONTROL("Main", "CodeLabel", label);
  return label;
}

void help() { SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, HELP_TOPIC); }

void on_load(const rt::Value& window) {
  const detail::WindowControls& c = detail::window_controls();
  // The dialog editor finds the window and its Refresh button by these names.
  if (!os::equal_fold(rt::GETNAME(window), WINDOW) || !os::equal_fold(rt::GETNAME(c.buttons[0]), "bitmapbutton1")) {
    rt::raise_assertion("The Program window must be 'projecteditordlg' with a button 'bitmapbutton1'.");
    if (rt::check()) return;
  }
  for (int i = 0; i < 7; ++i) {
    std::string picture;
    DLGUTIL::CREATELABELEDBUTTON(picture_file(BUTTONS[i].icon), BUTTONS[i].caption, PICTURE_WIDTH, PICTURE_HEIGHT,
                                 picture);
    rt::SETPICTURE(c.buttons[i], picture);
  }
  int32_t x = 0, y = 0, width = 0, height = 0;
  rt::GETPOSITION(window, 0, x, y, width, height);
  rt::SETMINPOSITION(window, 0, x, y, width, height);
  PROFSTR::LOADINIFILE(IDECORE::GETIDEINIFILE(), window, true, false);
}

void on_resize(const rt::Value& window, int32_t value) {
  const detail::WindowControls& c = detail::window_controls();
  int32_t upper = 0;
  rt::CONTROLUBOUND(c.buttons[0], upper);
  SYSTEM::ADJUSTCONTROLPOS(window, c.buttons[0], upper, value, SYSTEM::ALIGN_LEFT, SYSTEM::ALIGN_TOP);
  SYSTEM::ADJUSTCONTROLPOS(window, c.iconlist1, 1, value, SYSTEM::DRAW_STRETCH, SYSTEM::DRAW_STRETCH);
}

// The list's selected row when the sender is an icon list and a row of it is selected; else 0.
int32_t selected_row(const rt::Value& sender) {
  if (rt::GETTYPEOF(sender) != "Iconlist") return 0;
  int32_t row = 0, count = 0;
  rt::GETLISTINDEX(sender, row);
  rt::GETLISTCOUNT(sender, count);
  return row >= 1 && row <= count ? row : 0;
}

// Left and Right on row r; the result of the key event.
int32_t arrow(rt::Value& window, const rt::Value& list, int32_t r, bool left) {
  int32_t group = 0, entry = 0, group2 = 0, entry2 = 0;
  PROJECTITEMGETPOS(window, r, group, entry);
  PROJECTITEMGETPOS(window, r + 1, group2, entry2);
  bool changed = false;
  if (left) {
    if (entry > 0) {
      rt::SETLISTINDEX(list, r - entry);
    } else if (group2 == group) {
      PROJECTITEMSELECT(window, list, r, changed);
    }
  } else if (group2 == group && entry2 == 1) {
    rt::SETLISTINDEX(list, r + 1);
  } else {
    PROJECTITEMSELECT(window, list, r, changed);
  }
  return 1;
}

std::string size_text(std::string_view file) { return SYSTEM::STR(rt::FILESIZE(file)); }

std::string date_text(std::string_view file) {
  const std::string date = rt::FILEDATETEXT(rt::Value::string(std::string(file)));
  return date.empty() ? std::string() : TIMEUTIL::FORMATTIME(date, "YYYY-MM-DD hh:mm:ss");
}

}  // namespace

int32_t PROJECTEDITORDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "PROJECTEDITORDLG", 0, PROJEDIT_ERRORHANDLER);
  rt::Value& window = projecteditordlg();
  const rt::Value sender = rt::make_reference(WINDOW, id);
  int32_t result = 0;
  if (event == SYSTEM::LOAD_EVENT) {
    on_load(window);
  } else if (event == SYSTEM::RESIZE_EVENT) {
    on_resize(window, value);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (rt::GETTYPEOF(sender) == "Bitmapbutton") PROJECT_COMMAND(window, sender);
  } else if (event == SYSTEM::DBLCLICK_EVENT) {
    if (const int32_t row = selected_row(sender); row > 0) PROJECT_DBLCLICK(window, sender, row);
  } else if (event == SYSTEM::RCLICK_EVENT) {
    if (const int32_t row = selected_row(sender); row > 0) PROJECT_RCLICK(window, sender, row);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_LEFT || value == SYSTEM::KEY_RIGHT) {
      if (const int32_t row = selected_row(sender); row > 0)
        result = arrow(window, sender, row, value == SYSTEM::KEY_LEFT);
    } else if (value == SYSTEM::KEY_ENTER) {
      PROJECTITEMEDIT(window, code_label());
    } else if (value == SYSTEM::KEY_DEL) {
      PROJECTITEMDELETE(window);
    } else if (value == SYSTEM::KEY_F1) {
      help();
    }
  } else if (event == SYSTEM::CLOSE_EVENT) {
    PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), window, true, false);
  }
  rt::check();
  return result;
}

void PROJECT_COMMAND(rt::Value& window, const rt::Value& button) {
  rt::Call call(CLASS, "PROJECT_COMMAND", 0, PROJEDIT_ERRORHANDLER);
  const std::string name = os::fold(rt::GETNAME(button));
  if (name == "BITMAPBUTTON1") {
    PROJECTREFRESH(window);
  } else if (name == "BITMAPBUTTON2") {
    PROJECTITEMDELETE(window);
  } else if (name == "BITMAPBUTTON3") {
    PROJECTITEMEDIT(window, code_label());
  } else if (name == "BITMAPBUTTON4") {
    PROJECTNEWNONMAIN(code_label(), "New Class");
  } else if (name == "BITMAPBUTTON5") {
    PROJECTNEWDIALOG();
  } else if (name == "BITMAPBUTTON6") {
    PROJECTNEWDATASOURCE();
  } else if (name == "BITMAPBUTTON7") {
    help();
  }
  rt::check();
}

void PROJECT_DBLCLICK(rt::Value& window, const rt::Value& list, int32_t row) {
  rt::Call call(CLASS, "PROJECT_DBLCLICK", 0, PROJEDIT_ERRORHANDLER);
  bool changed = false;
  PROJECTITEMSELECT(window, list, row, changed);
  if (!changed) PROJECTITEMEDIT(window, code_label());
  rt::check();
}

void PROJECT_RCLICK(rt::Value& window, const rt::Value& list, int32_t row) {
  rt::Call call(CLASS, "PROJECT_RCLICK", 0, PROJEDIT_ERRORHANDLER);
  std::string kind, name, file, parent;
  int32_t selected = 0, group = 0, entry = 0;
  PROJECTITEMINFO(window, kind, name, file, selected);
  PROJECTITEMGETPOS(window, selected, group, entry);
  PROJECTITEMGETPARENT(window, row, parent);
  const std::string nl(SYSTEM::NEWLINE);
  const std::string text = "CtlName = " + rt::GETNAME(list) + "(" + SYSTEM::STR(row) + ")" + nl +  //
                           "MainFile = " + PROJECTGETMAINFILE(window) + nl +                       //
                           "ItemType = " + kind + nl +                                            //
                           "ItemName = " + name + nl +                                            //
                           "ItemFile = " + file + nl +                                            //
                           "ItemFileSize = " + size_text(file) + nl +                             //
                           "ItemFileDate = " + date_text(file) + nl +                             //
                           "SelItemIdx = " + SYSTEM::STR(selected) + nl +                         //
                           "ItemPos = " + SYSTEM::STR(group) + nl +                               //
                           "ItemSubPos = " + SYSTEM::STR(entry) + nl +                            //
                           "ParentFile = " + parent + nl +                                        //
                           "ParentFileSize = " + size_text(parent) + nl +                         //
                           "ParentFileDate = " + date_text(parent) + nl;
  SYSTEM::MSGBOX(text);
  rt::check();
}

}  // namespace PROJEDIT
