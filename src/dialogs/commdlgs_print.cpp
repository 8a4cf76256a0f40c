// COMMDLGS's Go to line dialog, printer choice and printing of an editor window's text.
//
// Lines: a line runs up to and including a line feed; a last stretch of text without one is a
// line too, so that it can be reached and printed (most source files end without a line feed).
#include <string>
#include <string_view>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_windows.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace COMMDLGS {

namespace {

const char* const CLASS = "COMMDLGS";
using windows::bound;

// The 1-based start of line `line` of the text, a last line without a line feed counted; 0 when
// the text has no such line.
int32_t line_start(std::string_view text, int32_t line) {
  if (line < 1) return 0;
  std::size_t pos = 0;
  for (int32_t k = 1; k < line; ++k) {
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) return 0;
    pos = lf + 1;
  }
  return pos < text.size() ? static_cast<int32_t>(pos) + 1 : 0;
}

}  // namespace

void GOTOLINEDIALOG(std::string_view caption, const rt::Value& window, std::string_view help_file,
                    std::string_view help_topic) {
  rt::Call call(CLASS, "GOTOLINEDIALOG", 0, COMMDLGS_ERRORHANDLER);
  auto& d = bound().gotoline;
  if (!windows::load_dialog(d.window, caption, d.pushbutton3, d.helpfile, d.helpkey, help_file, help_topic)) return;
  std::string proposed, text;
  bool visible = false;
  if (SYSTEM::ISLOADED(window)) rt::GETVISIBLE_WINDOW(window, visible);
  if (visible) {
    int32_t start = 0, length = 0;
    rt::GETSELECTION_WINDOW(window, start, length);
    text = rt::GETTEXT_WINDOW(window);
    proposed = SYSTEM::STR(GETLINENUMBER(text, start));
  }
  rt::SETTEXT(d.edit1, proposed);
  rt::SETSELECTION(d.edit1, 1, static_cast<int32_t>(proposed.size()));
  if (rt::check()) return;
  rt::SHOW(d.window, 1);
  if (rt::check()) return;
  if (SYSTEM::ISLOADED(d.window)) {
    const std::string entered = rt::GETTEXT(d.edit1);
    if (!entered.empty()) {
      int32_t line = 0;
      bool number = false;
      rt::STRTOINT(SYSTEM::STRTRIM(entered), line, number);
      if (!number) {
        rt::PLAYSOUND("");
      } else if (const int32_t position = line_start(text, line); position != 0) {
        rt::Value target = window;
        rt::SETSELECTION_WINDOW(target, position, 0);
        rt::SHOW(target, 0);
      }
    }
  }
  rt::UNLOAD(d.window);
  rt::check();
}

int32_t GOTOLINEDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "GOTOLINEDLG", 0, COMMDLGS_ERRORHANDLER);
  auto& d = bound().gotoline;
  const rt::Value sender = rt::make_reference("gotolinedlg", id);
  if (event == SYSTEM::LOAD_EVENT) {
    rt::SETMAXLENGTH(d.edit1, 6);
  } else if (event == SYSTEM::KEY_EVENT) {
    windows::dialog_key(d.window, value, d.pushbutton3, d.helpfile, d.helpkey);
  } else if (event == SYSTEM::COMMAND_EVENT) {
    if (sender == d.pushbutton1) rt::HIDE(d.window);
    else if (sender == d.pushbutton2) rt::UNLOAD(d.window);
    else if (sender == d.pushbutton3) windows::show_help(d.helpfile, d.helpkey);
  }
  rt::check();
  return 0;
}

std::string PRINTERSETUPDIALOG() {
  rt::Call call(CLASS, "PRINTERSETUPDIALOG", 0, COMMDLGS_ERRORHANDLER);
  rt::Str chosen;
  rt::LISTBOX_RT("Printer Setup", "Choose printer from list below:", SYSTEM::PRINTERS(), chosen);
  rt::check();
  return chosen.take();
}

void PRINT(const rt::Value& window) {
  rt::Call call(CLASS, "PRINT", 0, COMMDLGS_ERRORHANDLER);
  std::string text = rt::GETTEXT_WINDOW(window);
  const std::string title = rt::GETCAPTION_WINDOW(window);
  if (rt::check()) return;
  if (title.empty() || text.empty()) {
    SYSTEM::MSGBOX("Nothing to print");
    rt::check();
    return;
  }
  std::string selected = rt::GETSELTEXT_WINDOW(window);
  if (rt::check()) return;
  const bool has_selection = !selected.empty();
  // With PRINT_SELECTION the first integer carries the print-selection choice in and out.
  rt::Str chosen("");
  int32_t print_selection = has_selection ? 1 : 0, unused1 = 0, unused2 = 0;
  SYSTEM::PRINTDIALOG("Print", has_selection ? SYSTEM::PRINT_SELECTION : 0, chosen, print_selection, unused1,
                      unused2);
  if (rt::check()) return;
  // The first listed printer of that name; after a fruitless search, the last one listed.
  rt::Value printer = SYSTEM::Sysprinter;
  const rt::Value printers = rt::PRINTERLIST(SYSTEM::Sysprinter);
  for (const rt::Value& p : printers.as_list().items) {
    printer = p;
    if (rt::GETNAME(p) == chosen.str()) break;
  }
  if (chosen.empty()) return;
  std::string font = rt::GETFONTNAME(window);
  int32_t size = 0;
  rt::GETFONTSIZE(window, size);
  if (font.empty()) {
    font = "Courier New";
    size = 10;
  }
  if (!(has_selection && print_selection != 0)) {
    text = rt::GETTEXT_WINDOW(window);
    selected.clear();
  }
  const std::string_view lines = has_selection && print_selection != 0 ? std::string_view(selected) : text;
  if (rt::check()) return;
  rt::STARTPRINT(printer);
  rt::SETFONTNAME_PRINTER(printer, font);
  rt::SETFONTSIZE_PRINTER(printer, size);
  // Line by line in one walk, each with its line feed; a last line without one too.
  for (std::size_t pos = 0; pos < lines.size();) {
    const std::size_t lf = lines.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? lines.size() : lf + 1;
    rt::DRAWTEXTSTR_PRINTER(printer, lines.substr(pos, end - pos));
    pos = end;
  }
  rt::ENDPRINT(printer);
  rt::check();
}

}  // namespace COMMDLGS
