// DLGEDIT's way from an object of the edited dialog to the code that handles its events: the
// window's callback routine in the class source beside the resource script, at the branch for the
// object's kind of event.
#include <string>

#include "dialogs/dlgutil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "editor/outline.h"
#include "editor/textedit.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"

namespace DLGEDIT {

namespace {

// The kind of event whose branch handles the object type; empty for the types without one.
std::string_view event_kind(std::string_view type) {
  for (std::string_view t : {"Dialog", "Editwindow", "Richeditwindow"})
    if (type == t) return "LOAD_EVENT";
  for (std::string_view t : {"Edit", "Combobox", "Listbox", "Iconlist", "Scrollbar"})
    if (type == t) return "CHANGE_EVENT";
  for (std::string_view t : {"Pushbutton", "Radiobutton", "Checkbox", "Bitmapbutton", "Menuitem"})
    if (type == t) return "COMMAND_EVENT";
  return {};
}

// The start line of the first outline entry named exactly `entry` (letter case ignored); 0 when
// there is none. An outline line is "NAME() first last": a routine whose name merely ends in
// the window's name is another routine.
int32_t entry_line(std::string_view outline, std::string_view entry) {
  const std::string wanted = os::fold(entry) + "()";
  std::size_t start = 0;
  while (start < outline.size()) {
    std::size_t end = outline.find('\n', start);
    if (end == std::string_view::npos) end = outline.size();
    std::string_view line = outline.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.size() <= wanted.size() || line[wanted.size()] != ' ') continue;
    if (os::fold(line.substr(0, wanted.size())) != wanted) continue;
    int32_t number = 0;
    bool ok = false;
    std::string_view rest = line.substr(wanted.size() + 1);
    rt::STRTOINT(rest.substr(0, rest.find(' ')), number, ok);
    return ok && number > 0 ? number : 0;
  }
  return 0;
}

}  // namespace

void SHOWCODEFILE(std::string_view rc_file, std::string_view window_name, std::string_view, std::string_view type) {
  if (rt::FILESIZE(rc_file) <= 0 || window_name.empty()) return;
  const std::string kind(event_kind(type));
  const std::string source = rt::CHANGEEXTENSION(rc_file, ".cls");

  const int32_t flags = SYSTEM::FUNCLIST_PARENS + SYSTEM::FUNCLIST_LINES + SYSTEM::FUNCLIST_DOTTED;
  std::string outline;
  // The Code window, which opens at the line found here, first takes what another program wrote.
  if (TEXTEDIT::holds_file_to_edit(TEXTEDIT::sdiedit, source)) {
    outline = rt::GETFUNCTIONLIST(rt::GETTEXT_WINDOW(TEXTEDIT::sdiedit), flags);
  } else {
    outline = rt::GETFUNCTIONLIST(source, flags + SYSTEM::FILE_TEXT);
  }

  int32_t line = entry_line(outline, window_name);
  if (line > 0) {
    if (!kind.empty()) {
      if (const int32_t branch = entry_line(outline, std::string(window_name) + "." + kind); branch > 0) line = branch;
    }
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, source, false, line);
    rt::Value label;
    DLGUTIL::GETCONTROL("Main", "CodeLabel", label);
    if (rt::GETTYPEOF(label) == "Label") rt::SETCAPTION(label, TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit));
    return;
  }

  const std::string nl(SYSTEM::NEWLINE);
  const std::string w(window_name);
  BEEP();
  std::string text = "It is not possible to view code for the window object '" + w + "'." + nl +
                     "The code should be in the following file:" + nl + nl + "\t" + source + nl + nl;
  if (rt::FILESIZE(source) < 0) {
    text += "but the file does not exist.";
  } else {
    text += "but the file does not contain an event handler for the object." + nl +
            "The event handler should be declared 'callback function " + w + "()'.";
  }
  SYSTEM::MSGBOX(text);
}

}  // namespace DLGEDIT
