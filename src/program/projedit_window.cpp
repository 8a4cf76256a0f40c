// PROJEDIT: opening, refreshing and closing the Program window, and the file the build
// commands work on.
//
// Every opening and refresh asks the make tool for the program's input files ("/fs") and builds
// the tree again from the files as they are on disk; the resource reader keeps each parsed
// script for as long as the file stays unchanged, so one refresh parses every script once.
#include <string>

#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";

bool setting_on(const std::string& ini, std::string_view key) {
  return PROFSTR::PROFILESTRGET(ini, IDECORE::GENERAL_SECTION, key) == "1";
}

// The program's items as one text, one item per line, for the main file's input files.
std::string items_text(std::string_view main_file, const rt::Value& files) {
  const std::string ini = IDECORE::GETIDEINIFILE();
  rt::Value items;
  MAKEPROJECTLIST(setting_on(ini, "ShowClasses"), setting_on(ini, "ShowFiles"), setting_on(ini, "ShowPaths"),
                  main_file, files, items);
  rt::Str text;
  rt::STRARRAYJOIN(items, SYSTEM::NEWLINE, false, text);
  return text.take();
}

}  // namespace

void PROJECTOPEN(rt::Value& window, std::string_view caption, std::string_view main_file,
                 const rt::Value& program_label, int32_t group, int32_t entry) {
  rt::Call call(CLASS, "PROJECTOPEN", 0, PROJEDIT_ERRORHANDLER);
  rt::SHOW(window, 0);
  rt::SETCAPTION_WINDOW(window, caption);
  const rt::Value visible = detail::find_control(window, "Iconlist1", "Iconlist");
  rt::check();
  if (!visible.is_none()) {
    rt::CLEAR(visible);
    rt::ADDITEM_BITMAP(visible, "Loading.....", loading_picture());
  }

  rt::Value files;
  std::string error;
  IDECORE::LOADDEPLIST(main_file, "/fs", true, files, error);
  rt::check();
  if (!error.empty()) {
    if (!visible.is_none()) rt::CLEAR(visible);
    SYSTEM::MSGBOX("The Program Window cannot be opened or updated." + std::string(SYSTEM::NEWLINE) + error);
    PROJECTCLOSE(window);
    return;
  }
  UPDATEPROJECTWINDOW(window, main_file, items_text(main_file, files), group, entry);
  if (rt::GETTYPEOF(program_label) == "Label") rt::SETCAPTION(program_label, main_file);
  rt::check();
}

void PROJECTREFRESH(rt::Value& window) {
  rt::Call call(CLASS, "PROJECTREFRESH", 0, PROJEDIT_ERRORHANDLER);
  if (!rt::ISREFERENCE(window) || !SYSTEM::ISLOADED(window)) {
    rt::PLAYSOUND("");
    return;
  }
  std::string kind, name, file;
  int32_t row = 0, group = 0, entry = 0;
  PROJECTITEMINFO(window, kind, name, file, row);
  PROJECTITEMGETPOS(window, row, group, entry);
  const rt::Value mainfile = detail::find_control(window, "Mainfile", "Label");
  const std::string main_file = mainfile.is_none() ? std::string() : rt::GETCAPTION(mainfile);

  rt::Value files;
  std::string error;
  IDECORE::LOADDEPLIST(main_file, "/fs", true, files, error);
  rt::check();
  if (!error.empty()) {
    SYSTEM::MSGBOX("It is not possible to open/update the window." + std::string(SYSTEM::NEWLINE) + error);
    return;
  }
  UPDATEPROJECTWINDOW(window, main_file, items_text(main_file, files), group, entry);
  const rt::Value label = detail::find_control(detail::find_window("Main"), IDECORE::PROGRAMLABEL_NAME, "Label");
  if (!label.is_none()) rt::SETCAPTION(label, main_file);
  rt::check();
}

void PROJECTCLOSE(rt::Value& window) {
  rt::Call call(CLASS, "PROJECTCLOSE", 0, PROJEDIT_ERRORHANDLER);
  if (rt::ISREFERENCE(window) && SYSTEM::ISLOADED(window)) rt::UNLOAD(window);
  rt::check();
}

std::string COMPILERGETMAINFILE() {
  rt::Call call(CLASS, "COMPILERGETMAINFILE", 0, PROJEDIT_ERRORHANDLER);
  std::string file = PROJECTGETMAINFILE(projecteditordlg());
  if (file.empty()) file = detail::code_window_file();
  return file;
}

}  // namespace PROJEDIT
