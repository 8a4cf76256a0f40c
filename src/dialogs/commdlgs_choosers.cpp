// The resource chooser (a resource of a type from a resource script) and the font chooser of an
// edit window.
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/strings.h"

namespace COMMDLGS {

namespace {
// Lets the user pick a resource or a font, with the caller's own values as the starting point. The
// resource chooser asks only for what is still empty, first the file, then the name. The font
// chooser reads the window's current font, passes it through the dialog and writes the result back
// to the same window.
const char* const CLASS = "COMMDLGS";
}  // namespace

void OPENRESOURCEDIALOG(std::string_view caption, std::string_view type, std::string& file, std::string& name) {
  rt::Call call(CLASS, "OPENRESOURCEDIALOG", 0, COMMDLGS_ERRORHANDLER);
  if (file.empty()) {
    rt::Str chosen;
    rt::OPENFILEDIALOG_FILTER(caption, 0, "*.rc", "Resource files (*.rc)|*.rc|Dialog files (*.dlg)|*.dlg|", chosen);
    file = chosen.str();
  }
  // A given name ends the work here, after the file has been asked for if it was empty. An empty
  // file means that none was chosen.
  if (file.empty() || !name.empty()) return;
  rt::Str list, report;
  rt::RESOURCEINFO(file, type, "*", 0, list, report);
  if (!report.str().empty()) {
    SYSTEM::MSGBOX("Can't load resource file '" + file + "'\n" + report.str());
  } else if (list.str().empty()) {
    SYSTEM::MSGBOX("Resource file '" + file + "'\ncontains no resources of type " + std::string(type) + ".");
  } else {
    rt::Str answer;
    rt::LISTBOX_RT(caption, "Choose " + std::string(type) + " from the list below:", list.str(), answer);
    int32_t position = 1;
    rt::Str token;
    // Only the first token of the chosen list line becomes the name; reading starts at position 1.
    rt::STRNEXTTOKEN(answer.str(), position, token);
    name = token.str();
  }
}

void CHOOSEFONT(const rt::Value& ref, bool option) {
  rt::Call call(CLASS, "CHOOSEFONT", 0, COMMDLGS_ERRORHANDLER);
  const std::string type = rt::GETTYPEOF(ref);
  // References of other types are ignored without a message.
  if (type != "Editwindow" && type != "Richeditwindow") return;
  rt::Str font(rt::GETFONTNAME(ref), 32);
  int32_t size = 0;
  bool bold = false, italic = false;
  rt::GETFONTSIZE(ref, size);
  rt::GETFONTBOLD(ref, bold);
  rt::GETFONTITALIC(ref, italic);
  rt::FONTDIALOG("Tools-Options-Fonts", option ? 16 : 0, font, size, bold, italic);
  // An empty font name after the dialog leaves the window's font, size and styles untouched.
  if (font.str().empty()) return;
  rt::SETFONTNAME(ref, font.str());
  rt::SETFONTSIZE(ref, size);
  rt::SETFONTBOLD(ref, bold);
  rt::SETFONTITALIC(ref, italic);
}

}  // namespace COMMDLGS
