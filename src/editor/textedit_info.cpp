// The file-information window of the Code window's file.
#include <string>

#include "editor/outline.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace TEXTEDIT {

// Filled in and reset by the unit's start-up and clean-up; the routines below work only through
// these bound controls.
FileInfoControls fileinfo;

namespace {

// Texts the window keeps in at most 255 characters.
std::string cut(std::string s) {
  // The cut counts bytes, so a name of 300 bytes keeps its first 255.
  if (s.size() > 255) s.resize(255);
  return s;
}

// The help key is the window's own caption with each hyphen turned into an underscore, so changing
// the caption also changes the topic looked up.
void help() {
  std::string key = rt::GETCAPTION(fileinfo.window);
  for (char& c : key)
    if (c == '-') c = '_';
  SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, key);
}

// Takes one snapshot of the Code window and writes it into the labels. Class, size and line count
// come from the text in the window, unsaved changes included, while the date comes from the file
// on disk, so the two can describe different states.
void fill() {
  const std::string name = cut(EDITWNDGETFILENAME(sdiedit));
  const std::string text = rt::GETTEXT(sdiedit);
  const std::string cls = cut(SYMBOLS::SYMGETCLASSNAME(0, text, "Quendrel"));
  std::string kind;
  // Without a class name the kind stays empty too, and the label shows nothing.
  if (!cls.empty()) kind = rt::ISMAINCLASS(text, 0) ? "Main class" : "Non-main class";
  const std::string size = std::to_string(text.size()) + (text.size() == 1 ? " Byte" : " Bytes") + ", " +
                           std::to_string(rt::STRLINECOUNT(text)) + " lines";
  std::string date = "(not saved)";
  // A negative size means that no file could be found under this name, as for an untitled text,
  // and "(not saved)" then stays.
  if (rt::FILESIZE(name) >= 0)
    date = TIMEUTIL::FORMATTIME(rt::FILEDATETEXT(rt::Value::string(name)), "YYYY-MM-DD hh:mm:ss");
  bool modified = false;
  rt::GETMODIFY(sdiedit, modified);
  int32_t flags = 0;
  rt::GETFLAGS(sdiedit, flags);
  std::string flag_names;
  FLAGSTOSTR(flags, flag_names);
  rt::SETCAPTION(fileinfo.label2, name);
  rt::SETCAPTION(fileinfo.label4, cls);
  rt::SETCAPTION(fileinfo.label6, kind);
  rt::SETCAPTION(fileinfo.label8, size);
  rt::SETCAPTION(fileinfo.label10, date);
  rt::SETCAPTION(fileinfo.label12, modified ? "True" : "False");
  rt::SETCAPTION(fileinfo.label14, flag_names);
}

}  // namespace

void FILEINFODIALOG() {
  rt::Call call("TEXTEDIT", "FILEINFODIALOG", 0, TEXTEDIT_ERRORHANDLER);
  rt::SHOW(fileinfo.window, 1);
}

// The labels are filled on the load event only, so they don't follow later changes while the
// window is open. Escape and pushbutton1 both close it; F1 and pushbutton3 both open help.
int32_t FILEINFODLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call("TEXTEDIT", "FILEINFODLG", 0, TEXTEDIT_ERRORHANDLER);
  const rt::Value sender = rt::make_reference("fileinfodlg", id);
  if (event == SYSTEM::LOAD_EVENT) {
    fill();
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(fileinfo.window);
    else if (value == SYSTEM::KEY_F1) help();
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == fileinfo.pushbutton1) rt::UNLOAD(fileinfo.window);
    else if (sender == fileinfo.pushbutton3) help();
  }
  return 0;
}

}  // namespace TEXTEDIT
