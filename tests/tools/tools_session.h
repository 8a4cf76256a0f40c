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
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "shell/idecore.h"
#include "support/environment_session.h"
#include "tools/bmptotxt.h"
#include "tools/toolmenu.h"

namespace testtools {

inline const std::string& kResources = test::kEnvironmentResources;

class ToolsSession : public test::EnvironmentSession {
 protected:
  explicit ToolsSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : EnvironmentSession(std::move(backend)) {
    TOOLMENU::TOOLMENU_UNITINIT();
  }
  ~ToolsSession() override { TOOLMENU::TOOLMENU_UNITFINAL(); }
};

}  // namespace testtools
