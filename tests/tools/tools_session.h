// A window session on the environment's resource file with TOOLMENU and the units it starts
// started afresh, on the headless back-end or the one given.
#pragma once

#include <memory>
#include <string>

#include "datasource/dbedit.h"
#include "datasource/dbutil.h"
#include "datasource/sqlutil.h"
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/proputil.h"
#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "dialogs/propedit.h"
#include "editor/textedit.h"
#include "editor/symbols.h"
#include "kesh/kesh_fixture.h"
#include "kesh/rc/resources.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "shell/idecore.h"
#include "tools/bmptotxt.h"
#include "tools/toolmenu.h"

namespace testtools {

inline const std::string kResources = IDE_BUILD_DIR "/bin/ide.rcx";

class ToolsSession : public kesh::testing::KeshTest {
 protected:
  explicit ToolsSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : KeshTest(std::move(backend)) {
    kesh::rc::set_application_file(kResources);
    kesh::model().set_reader([](const std::string&, const std::string& name, kesh::rc::WindowDefinition& out) {
      return kesh::rc::read_window(kResources, name, out);
    });
    reset_units();
    TOOLMENU::TOOLMENU_UNITINIT();
  }
  // Every unit TOOLMENU starts as if never started.
  static void reset_units() {
    SYSTEM::unit = {};
    PROFSTR::unit = {};
    PROPEDIT::unit = {};
    PRODUCT::unit = {};
    SYMBOLS::unit = {};
    DBUTIL::unit = {};
    BMPTOTXT::unit = {};
    IDECORE::unit = {};
    PROJEDIT::unit = {};
    DBEDIT::unit = {};
    SQLUTIL::unit = {};
    TOOLMENU::unit = {};
    TEXTEDIT::unit = {};
    COMMDLGS::unit = {};
    DLGUTIL::unit = {};
    PROPUTIL::unit = {};
    DLGEDIT::unit = {};
    DLGEDIT2::unit = {};
    DLGDRAW::unit = {};
  }
  ~ToolsSession() override { TOOLMENU::TOOLMENU_UNITFINAL(); }
};

}  // namespace testtools
