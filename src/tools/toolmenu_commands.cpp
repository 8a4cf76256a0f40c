// The Tools menu's commands that are not option windows: exploring a resource file or a data
// source, testing one dialog, turning a bitmap file into source text on the clipboard and
// creating a resource file. Each command names itself by its menu path and uses that text as the
// title of the dialogs it opens.
#include <string>

#include "datasource/dbedit.h"
#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/dlgutil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_reload.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "tools/bmptotxt.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

constexpr const char* CLASS = "TOOLMENU";

}  // namespace

void DO_EXPLORE_RCFILE(rt::Value& programlabel) {
  rt::Call call(CLASS, "DO_EXPLORE_RCFILE");
  rt::Str file(rt::UNBOUNDED);
  rt::OPENFILEDIALOG("Tools-Explore Resource File", 0, "*" + std::string(SYSTEM::EXT_RC), file);
  if (rt::check() || file.empty()) return;
  // The resource file is shown as a program is: every other window goes first.
  if (!COMMDLGS::CLOSEALL()) return;
  PROJEDIT::PROJECTOPEN(PROJEDIT::projecteditordlg(), "Program Window", file.str(), programlabel, 1, 0);
  rt::check();
}

void DO_EXPLORE_DB() {
  rt::Call call(CLASS, "DO_EXPLORE_DB");
  rt::Value pages;
  rt::NEWWINDOWLIST(pages, rt::UNBOUNDED);
  pages.as_list().items.push_back(DBEDIT::window("choosedatasourcedlg"));
  pages.as_list().items.push_back(DBEDIT::window("datasourcestructuredlg"));
  rt::Value arguments;
  rt::NEWSTRINGARRAY1D(arguments, 1, 1);
  *arguments.as_array().at(1) = rt::Value::string("ReadOnly=1");
  DLGUTIL::WIZARDDIALOG("Tools-Explore Data Source", pages, arguments);
  rt::check();
}

void DO_TEST_DIALOG() {
  rt::Call call(CLASS, "DO_TEST_DIALOG");
  constexpr std::string_view caption = "Tools-Test Dialog";
  std::string file, name;
  PROJEDIT::GETCURRENTRESOURCE(file, name);
  COMMDLGS::OPENRESOURCEDIALOG(caption, "dialog", file, name);
  if (rt::check() || file.empty() || name.empty()) return;
  DLGEDIT::WINDOWTESTERDIALOG(caption, file, name);
  rt::check();
}

void DO_CONVERT_BMP() {
  rt::Call call(CLASS, "DO_CONVERT_BMP");
  rt::Str file(rt::UNBOUNDED);
  rt::OPENFILEDIALOG("Tools-Convert BMP File", SYSTEM::OPENDLG_OPTION, "*.bmp", file);
  // Cancelled, missing and empty files end the command without a word.
  if (rt::check() || rt::FILESIZE(file.str()) <= 0) return;
  const std::string text = BMPTOTXT::BMPFILETOTEXT(file.str());
  // A failed conversion empties the clipboard's text too.
  rt::SETTEXT_CLIPBOARD(SYSTEM::Sysclipboard, SYSTEM::STRNL2CRNL(text));
  if (rt::check() || text.empty()) return;
  SYSTEM::MSGBOX("'" + file.str() + "'\nwas successfully converted.");
}

void CREATERCFILEDIALOG([[maybe_unused]] std::string_view caption) {
  rt::Call call(CLASS, "CREATERCFILEDIALOG");
  if (!PROJEDIT::PROJECTGETMAINFILE(PROJEDIT::projecteditordlg()).empty()) {
    SYSTEM::MSGBOX("Cannot create a new RC file.\nThe program window must be closed first.\n");
    return;
  }
  if (!TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit).empty()) {
    SYSTEM::MSGBOX("Cannot create a new RC file.\nThe code editor must be closed first.\n");
    return;
  }
  PROJEDIT::PROJECTNEWDIALOG();
  rt::check();
}

void DO_OPTIONS_RCFILE(std::string_view caption) { CREATERCFILEDIALOG(caption); }

}  // namespace TOOLMENU
