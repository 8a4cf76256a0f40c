// A session for the dialog document's tests: the environment's windows from its resource file on
// the headless back-end, DLGEDIT started, and the Dialog window loaded on a dialog written in the
// test (the way the opener fills its hidden controls), with halts counted instead of ending the
// test program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/propedit.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "dlgedit/dlgedit_geometry.h"
#include "editor/textedit.h"
#include "kesh/kesh_fixture.h"
#include "library/system.h"
#include "runtime/drawing.h"
#include "runtime/fonts.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "support/environment_session.h"
#include "support/ide_folder.h"

namespace dlgedit::testing {

using std::string;
using Lines = std::vector<string>;

inline const string& kResources = test::kEnvironmentResources;

// Windows are read from the environment's own resource file, a window loaded from another file
// (a temporary copy of a dialog) from that file.
inline void read_windows_from_their_files() {
  kesh::model().set_reader([](const string& file, const string& name, kesh::rc::WindowDefinition& out) {
    const bool own = file.size() >= 4 && file.compare(file.size() - 4, 4, ".rcx") == 0;
    return kesh::rc::read_window(own ? kResources : file, name, out);
  });
}

// A property list from "KEY=value" items separated by ";", each line ended by a line feed.
inline string props(std::string_view items) { return kesh::testing::props(items); }

class DialogSession : public test::EnvironmentSession {
 protected:
  explicit DialogSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : EnvironmentSession(std::move(backend)) {
    DLGEDIT::DLGEDIT_UNITINIT();
    rt::clear();
  }
  ~DialogSession() override {
    if (SYSTEM::ISLOADED(DLGEDIT::dialogdlg)) close_dialog();
    if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::UNLOAD(TEXTEDIT::sdiedit);
    DLGEDIT::DLGEDIT_UNITFINAL();
    SYSTEM::reset_errorhandler();
  }

  // Loads the Dialog window on the objects (the window first) and the menu, as the opener does.
  void open(const string& rc_file, const string& dlg_name, const Lines& objects, const Lines& menu = {}) {
    rt::LOAD(DLGEDIT::dialogdlg);
    rt::SETCAPTION_WINDOW(DLGEDIT::dialogdlg, "Dialog Window - " + dlg_name);
    for (const string& o : objects) rt::ADDITEM(DLGEDIT::dlg.datalist, o);
    for (const string& m : menu) rt::ADDITEM(DLGEDIT::dlg.menulist, m);
    rt::SETCAPTION(DLGEDIT::dlg.rcfile, rc_file);
    rt::SETCAPTION(DLGEDIT::dlg.dlgname, dlg_name);
    rt::SETCAPTION(DLGEDIT::dlg.marginstr, "10 10 10 10");
    rt::SETCAPTION(DLGEDIT::dlg.modestr, "2");
    rt::SETCAPTION(DLGEDIT::dlg.linkstr, "1");
    rt::SETCAPTION(DLGEDIT::dlg.gridstr, "8 8");
    rt::SETCAPTION(DLGEDIT::dlg.ctlprotectstr, "0");
    rt::SETCAPTION(DLGEDIT::dlg.hilite1, "0");
    rt::SETVALUE_RT(DLGEDIT::dlg.changedflag, 0);
    beeps_at_open = DLGEDIT::beeps;
  }

  // Closes the Dialog window as a person who drops the changes does: a changed dialog's save
  // question is answered "&No".
  void close_dialog() {
    if (DLGEDIT::DIALOGGETMODIFY()) driver.queue(kesh::act::answer("&No"));
    rt::UNLOAD(DLGEDIT::dialogdlg);
  }

  // The items of a hidden list of the Dialog window.
  Lines items(const rt::Value& list) {
    Lines out;
    int32_t n = 0;
    rt::GETLISTCOUNT(list, n);
    for (int32_t i = 1; i <= n; ++i) out.push_back(rt::GETLIST(list, i));
    return out;
  }
  string caption(const rt::Value& ref) { return rt::GETCAPTION(ref); }
  string title() { return rt::GETCAPTION_WINDOW(DLGEDIT::dialogdlg); }
  int32_t beeps() const { return DLGEDIT::beeps - beeps_at_open; }
  // The message boxes asked so far, as the headless back-end records them.
  const std::vector<string>& questions() { return screen().questions; }

  test::IdeFolder ide;
  int32_t beeps_at_open = 0;
};

}  // namespace dlgedit::testing
