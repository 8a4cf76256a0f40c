// A session for PROJEDIT's tests: the environment laid out in a temporary folder (settings file,
// compiler folder with the make tool's stand-in, a library folder), the environment's windows
// from its resource file on the headless back-end, PROJEDIT started, and halts counted instead of
// ending the test program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "editor/codewiz.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "kesh/kesh_fixture.h"
#include "library/product.h"
#include "library/timeutil.h"
#include "shell/idecore.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "support/environment_session.h"
#include "support/ide_folder.h"

namespace testing_program {

using std::string;
using namespace kesh;

inline const string& kResources = test::kEnvironmentResources;

// A dialog entry of a resource script.
inline string dialog(const string& name) {
  return name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 100 80\n" +
         "    CAPTION=\"" + name + "\"\nEND\n\n";
}

// A version-information entry of a resource script.
inline string version_info(const string& name) {
  return name + " VERSIONINFO\n    FILEVERSION 1,0,0,0\nBEGIN\n    BLOCK \"StringFileInfo\"\n    BEGIN\n" +
         "        BLOCK \"080904b0\"\n        BEGIN\n            VALUE \"FileVersion\", \"1.0\\0\"\n" +
         "        END\n    END\nEND\n\n";
}

class ProgramSession : public test::EnvironmentSession {
 protected:
  explicit ProgramSession(std::unique_ptr<Backend> backend = make_headless_backend())
      : EnvironmentSession(std::move(backend)) {
    set_folders();
    PROJEDIT::PROJEDIT_UNITINIT();
  }
  ~ProgramSession() override {
    PROJEDIT::PROJEDIT_UNITFINAL();
    SYSTEM::reset_errorhandler();
  }

  void setting(const string& section, const string& key, const string& value) {
    PROFSTR::PROFILESTRPUT(ide.ini(), section, key, value);
  }

  // The session's library, compiler and resource folders in the settings file.
  void set_folders() {
    setting("PathsOptionsDlg", "Edit1", ide.file("lib"));
    setting("PathsOptionsDlg", "Edit3", ide.tools());
    setting("PathsOptionsDlg", "Edit5", ide.file("res/"));
  }
  // The environment's own settings file (its code templates), with the session's folders.
  void use_own_settings() {
    std::filesystem::copy_file(IDE_FIXTURES "/../../resources/ide.ini", ide.ini(),
                               std::filesystem::copy_options::overwrite_existing);
    set_folders();
  }

  rt::Value& window() { return PROJEDIT::projecteditordlg(); }
  Object* control(const string& name) { return driver.control("projecteditordlg", name); }

  // The texts of a list control's items.
  std::vector<string> texts(const string& list) {
    std::vector<string> out;
    if (Object* o = control(list))
      for (const Item& item : o->items) out.push_back(item.text);
    return out;
  }
  // The captions of the visible rows with the bold marks written as "*".
  std::vector<string> rows() {
    std::vector<string> out = texts("iconlist1");
    for (string& s : out)
      for (char& c : s)
        if (c == PROJEDIT::BOLD_MARK) c = '*';
    return out;
  }
  int32_t selected() {
    Object* o = control("iconlist1");
    return o != nullptr ? o->list_index : -1;
  }

  test::IdeFolder ide;
};

}  // namespace testing_program
