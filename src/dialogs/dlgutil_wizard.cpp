// DLGUTIL's wizard runner: a list of dialogs shown one after another as the pages of a wizard.
//
// A page is a dialog with push buttons named IDRETRY, IDOK and IDCANCEL, shown as Back, Next
// (Done on the last page) and Cancel. The runner moves between pages by the result of each
// page's modal show:
//
//   IDRETRY (Back)  -> the previous page (the first page stays the first)
//   IDOK (Next)     -> the next page; past the last page the wizard ends
//   0               -> the same page again
//   anything else   -> the wizard ends (Cancel, Escape and the close box give IDCANCEL)
//
// A failed show ends the wizard too, so that no result can keep it showing a page for ever.
// Only one page is loaded at a time; the page data travel as the load arguments and come back
// from a page that accepted (hid itself) as its named values.
#include <string>

#include "dialogs/dlgutil.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"

namespace DLGUTIL {

namespace {

const char* const CLASS = "dlgutil";

struct WizardButton {
  const char* name;
  int32_t id;
  const char* caption;
  const char* missing;
};

constexpr WizardButton BUTTONS[] = {
    {"IDRETRY", SYSTEM::IDRETRY, "&Back <<", " does not have a 'Back' button (IDRETRY)"},
    {"IDOK", SYSTEM::IDOK, "&Next >>", " does not have a 'Next' button (IDOK)"},
    {"IDCANCEL", SYSTEM::IDCANCEL, "Cancel", " does not have a 'Cancel' button (IDCANCEL)"},
};

// Puts the page's buttons into their wizard state; a button the page lacks is passed over (the
// page was reported and is shown all the same).
void set_buttons(const rt::Value& page, bool first, bool last) {
  for (const WizardButton& b : BUTTONS) {
    rt::Value button;
    GETCONTROL(page, b.name, button);
    if (rt::GETNAME(button).empty()) continue;
    rt::SETVISIBLE(button, true);
    rt::SETCAPTION(button, b.caption);
    rt::SETENABLED(button, true);
    if (b.id == SYSTEM::IDRETRY && first) rt::SETENABLED(button, false);
    if (b.id == SYSTEM::IDOK && last) rt::SETCAPTION(button, "Done");
  }
}

}  // namespace

void CHECKALLOWEDINWIZARD(const rt::Value& window) {
  rt::Call call(CLASS, "CHECKALLOWEDINWIZARD");
  const int32_t handle = rt::GETHANDLE(window);
  const std::string name = rt::GETNAME(window);
  std::string message;
  for (const WizardButton& b : BUTTONS) {
    int32_t item = 0;
    rt::GETDLGITEM(handle, b.id, item);
    if (item == 0) message += name + b.missing + std::string(SYSTEM::NEWLINE);
  }
  if (!message.empty()) SYSTEM::MSGBOX(message);
}

void WIZARDDIALOG(std::string_view title, const rt::Value& pages, rt::Value& data) {
  rt::Call call(CLASS, "WIZARDDIALOG");
  if (!pages.is(rt::Kind::List) || pages.as_list().items.empty()) {
    rt::raise(SYSTEM::ERR_PRECONDITIONS);
    rt::check();
    return;
  }
  const int32_t n = static_cast<int32_t>(pages.as_list().items.size());
  int32_t i = 1;
  int32_t result = 0;
  while (i <= n && (result == 0 || result == SYSTEM::IDRETRY || result == SYSTEM::IDOK)) {
    rt::Value page = pages.as_list().items[static_cast<std::size_t>(i - 1)];
    rt::LOAD_ARGS(page, data);
    if (rt::check()) return;
    if (!SYSTEM::ISLOADED(page)) {
      rt::raise(SYSTEM::ERR_PRECONDITIONS);
      rt::check();
      return;
    }
    CHECKALLOWEDINWIZARD(page);
    rt::SETCAPTION_WINDOW(page, std::string(title) + " (" + SYSTEM::STR(i) + " of " + SYSTEM::STR(n) + ")");
    set_buttons(page, i == 1, i == n);
    if (rt::check()) return;
    result = 0;
    rt::SHOW_RESULT(page, 1, result);
    if (rt::check()) return;
    if (SYSTEM::ISLOADED(page)) {
      data = rt::GETARRAYVALUES(page, "*");
      rt::UNLOAD(page);
    }
    if (result == SYSTEM::IDRETRY) i = i > 1 ? i - 1 : 1;
    else if (result == SYSTEM::IDOK) ++i;
  }
}

}  // namespace DLGUTIL
