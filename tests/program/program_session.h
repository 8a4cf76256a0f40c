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
#include "support/ide_folder.h"

namespace testing_program {

using std::string;
using namespace kesh;

inline const string kResources = IDE_BUILD_DIR "/bin/ide.rcx";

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

class ProgramSession : public kesh::testing::KeshTest {
 protected:
  explicit ProgramSession(std::unique_ptr<Backend> backend = make_headless_backend())
      : KeshTest(std::move(backend)) {
    rc::set_application_file(kResources);
    model().set_reader([](const string&, const string& name, rc::WindowDefinition& out) {
      return rc::read_window(kResources, name, out);
    });
    set_folders();
    rt::set_halt_hook([this] { ++halts; });
    // Every unit PROJEDIT uses starts afresh too: an earlier test's clean-up released their windows.
    SYSTEM::unit = {};
    COMMDLGS::unit = {};
    DLGUTIL::unit = {};
    PRODUCT::unit = {};
    PROFSTR::unit = {};
    PROPEDIT::unit = {};
    PROPUTIL::unit = {};
    SYMBOLS::unit = {};
    TIMEUTIL::unit = {};
    IDECORE::unit = {};
    TEXTEDIT::unit = {};
    CODEWIZ::unit = {};
    PROJEDIT::unit = {};
    PROJEDIT::PROJEDIT_UNITINIT();
  }
  ~ProgramSession() override {
    PROJEDIT::PROJEDIT_UNITFINAL();
    SYSTEM::reset_errorhandler();
    rt::set_halt_hook(nullptr);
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
  int halts = 0;
};

}  // namespace testing_program
