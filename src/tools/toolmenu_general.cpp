// The general options window (caption, grid, Program window, start-up) and the paths options
// window (the five folders, checked before they are stored), with the path check they use.
#include <algorithm>

#include "build/run_detail.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/whole_values.h"
#include "library/dbutil.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/product_tokens.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

constexpr int32_t MAX_LISTED_PATHS = 20;

// Escape and Cancel unload, F1 and Help open the window's help topic; true when the event was
// one of these.
bool common_event(rt::Value& window, const rt::Value& cancel, const rt::Value& help, int32_t event, int32_t id,
                  int32_t value) {
  if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(window);
    else if (value == SYSTEM::KEY_F1) detail::help(window);
    return true;
  }
  if (event != SYSTEM::COMMAND_EVENT) return false;
  if (id == rt::ref_id(cancel)) {
    rt::UNLOAD(window);
    return true;
  }
  if (id == rt::ref_id(help)) {
    detail::help(window);
    return true;
  }
  return false;
}

// A bad path as the message lists it: too long with its closing separator, or no folder.
bool bad_path(std::string path) {
  const char last = path.back();
  if (last != SLASH && last != BACKSLASH) path += BACKSLASH;
  return static_cast<int32_t>(path.size()) >= MAX_PATH_LENGTH || rt::DISKSPACE(path) < 0;
}

// Whether the settings can hold every folder of the fields whole (the first field a list of
// folders separated by ";"): each fits in the bytes a folder setting is held in, and the folder
// settings' rule (IDECORE::folder_refusal, the one "Update folders" follows) takes it. At the
// first that cannot be held, a box names it and says why, and nothing is saved or cut.
bool paths_held_whole(const PathsOptionsDlg& w) {
  struct Field {
    const rt::Value* edit;
    const char* name;
    bool list;      // folders separated by ";"
    bool to_tools;  // the folder reaches the make tool or the class compiler (the help folder does not)
  };
  const Field fields[] = {{&w.edit1, "Inherited class folders", true, true},
                          {&w.edit2, "Help folder", false, false},
                          {&w.edit3, "Compiler folder", false, true},
                          {&w.edit4, "Examples folder", false, true},
                          {&w.edit5, "Resource folder", false, true}};
  for (const Field& f : fields) {
    const std::string text = rt::GETTEXT(*f.edit);
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = f.list ? std::min(text.find(';', start), text.size()) : text.size();
      const std::string_view folder = std::string_view(text).substr(start, end - start);
      if (!dialogs::fits_whole(f.name, folder, IDECORE::NAME_HELD)) return false;
      if (const std::string reason = IDECORE::folder_refusal(folder, f.list, f.to_tools); !reason.empty()) {
        rt::Str answer;
        rt::MSGBOX_RT(rt::GETCAPTION(w.window),
                      "The following folder of '" + std::string(f.name) + "':\n\n\t'" + std::string(folder) +
                          "'\n\ncannot be kept. " + reason +
                          "\nNothing has been saved: please change the folder, then try again.\n",
                      "OK\n", answer);
        return false;
      }
      start = end + 1;
    }
  }
  return true;
}

void paths_ok(PathsOptionsDlg& w) {
  const std::string drive = SYSTEM::FILEGETDRIVE(rt::CURRENTFOLDER());
  const rt::Value* fields[] = {&w.edit1, &w.edit2, &w.edit3, &w.edit4, &w.edit5};
  for (const rt::Value* field : fields) rt::SETTEXT(*field, DBUTIL::ADDDRIVELETTERS(drive, rt::GETTEXT(*field)));
  if (!paths_held_whole(w)) return;
  // The inherited class folders go into the compiler's command line too: a list that would make
  // its arguments longer than a start passes is refused as well.
  if (!RUNMENU::detail::compiler_line_fits(
          "Inherited class folders", RUNMENU::detail::compiler_line_with_folders(rt::GETTEXT(w.edit1), rt::GETTEXT(w.edit5))))
    return;
  std::string lines = SYSTEM::STRCHG(rt::GETTEXT(w.edit1), ";", "\n", 1, SYSTEM::MAXINT, false) + "\n";
  for (const rt::Value* field : {&w.edit2, &w.edit3, &w.edit4, &w.edit5}) lines += rt::GETTEXT(*field) + "\n";
  bool accepted = false;
  CHECKPATHS(rt::GETCAPTION(w.window), lines, accepted);
  if (!accepted) return;
  PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), w.window, false, false);
  RUNMENU::detail::stored_compiler_line(true);
  rt::UNLOAD(w.window);
}

}  // namespace

void CHECKPATHS(std::string_view title, std::string_view lines, bool& accepted) {
  accepted = false;
  std::string bad;
  int32_t count = 0;
  const int32_t total = rt::STRLINECOUNT(lines);
  for (int32_t n = 1; n <= total; ++n) {
    std::string line = SYSTEM::STRLINES(lines, n, 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (SYSTEM::STRTRIM(line).empty()) continue;
    if (!bad_path(line)) continue;
    bad += line + "\n";
    ++count;
  }
  if (count == 0) {
    accepted = true;
    return;
  }
  rt::PLAYSOUND("");
  if (count > MAX_LISTED_PATHS) bad = SYSTEM::STRLINES(bad, 1, MAX_LISTED_PATHS - 1) + "...(more)...\n";
  const std::string text = "The following path(s) are too long or do not exist:\n\n" + std::string(1, TAB) +
                           SYSTEM::STRCHG(bad, "\n", "\n" + std::string(1, TAB), 1, SYSTEM::MAXINT, false) +
                           "\nDo you want to save them anyway (OK), or go back and fix them (Cancel)?\n";
  rt::Str answer;
  rt::MSGBOX_RT(title, text, "OK\nCancel", answer);
  accepted = answer.str() == "OK";
}

int32_t GENOPTIONSDLG(int32_t event, int32_t id, int32_t value) {
  GenOptionsDlg& w = bound().genoptionsdlg;
  if (common_event(w.window, w.pushbutton2, w.pushbutton3, event, id, value)) return 0;
  if (event == SYSTEM::LOAD_EVENT) {
    for (std::string_view phrase : {" Integrated Development Environment v", " Development Studio v"})
      rt::ADDITEM(w.combo1, std::string(PRODUCT::PRODUCT_NAME) + std::string(phrase) +
                                std::string(PRODUCT::VERSION_NUMBER));
    PROFSTR::LOADINIFILE(IDECORE::GETIDEINIFILE(), w.window, false, false);
    // A stored caption may hold product tokens: the combo shows it as the main window will.
    rt::SETCOMBOTEXT(w.combo1, CODEWIZ::MAKEPRODUCTREPLACEMENTS(rt::GETCOMBOTEXT(w.combo1)));
  } else if (event == SYSTEM::COMMAND_EVENT && id == rt::ref_id(w.pushbutton1)) {
    // The title is stored as the combo box's text is read, at most COMBOTEXT_MAX bytes on one
    // line: a longer one, or one holding a line end, is refused rather than kept cut.
    const std::string title = rt::GETTEXT(w.combo1);
    if (!dialogs::held_on_one_line("Main window title", title) ||
        !dialogs::fits_whole("Main window title", title, rt::COMBOTEXT_MAX))
      return 0;
    PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), w.window, false, false);
    rt::HIDE(w.window);
  }
  return 0;
}

void DO_OPTIONS_GEN(rt::Value& main) {
  Bound& b = bound();
  rt::SHOW(b.genoptionsdlg.window, 1);
  if (!SYSTEM::ISLOADED(b.genoptionsdlg.window)) return;
  rt::UNLOAD(b.genoptionsdlg.window);
  const std::string ini = IDECORE::GETIDEINIFILE();
  const std::string width = PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridWidth");
  const std::string height = PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridHeight");
  rt::Value dialog;
  DLGUTIL::GETWINDOW("dialogdlg", dialog);
  if (rt::ISREFERENCE(dialog) && SYSTEM::ISLOADED(dialog) && PROPEDIT::ISDIGITSTR(width) && PROPEDIT::ISDIGITSTR(height))
    rt::SETCAPTION(b.gridstr, width + " " + height);
  rt::Value& program = PROJEDIT::projecteditordlg();
  if (SYSTEM::ISLOADED(program)) PROJEDIT::PROJECTREFRESH(program);
  rt::SETCAPTION(main, IDECORE::GETMAINCAPTIONSTR());
}

int32_t PATHSOPTIONSDLG(int32_t event, int32_t id, int32_t value) {
  PathsOptionsDlg& w = bound().pathsoptionsdlg;
  if (common_event(w.window, w.pushbutton2, w.pushbutton3, event, id, value)) return 0;
  if (event == SYSTEM::LOAD_EVENT) PROFSTR::LOADINIFILE(IDECORE::GETIDEINIFILE(), w.window, false, false);
  else if (event == SYSTEM::COMMAND_EVENT && id == rt::ref_id(w.pushbutton1)) paths_ok(w);
  return 0;
}

void DO_OPTIONS_PATHS() { rt::SHOW(bound().pathsoptionsdlg.window, 1); }

}  // namespace TOOLMENU
