// A session for the Run menu's tests: the program session (environment folder with the tool
// chain's stand-ins, the environment's windows on the headless back-end) with RUNMENU started,
// the Code window loaded, and a small program: Main.cls (a main class using Util) and Util.cls
// in the program folder "prog".
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "build/copyutil.h"
#include "build/runexe.h"
#include "build/runmenu.h"
#include "editor/textedit.h"
#include "program/program_session.h"
#include "runtime/windows.h"
#include "support/scoped_env.h"
#include "support/wait_for_file.h"

namespace testing_build {

using std::string;

class RunSession : public testing_program::ProgramSession {
 protected:
  explicit RunSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : ProgramSession(std::move(backend)), tessel_ini_("TESSEL_INI", ide.ini().c_str()) {
    RUNMENU::RUNMENU_UNITINIT();
    rt::LOAD(TEXTEDIT::sdiedit);
    main_ = ide.write("prog/Main.cls", "class Main\nUses Util\nfunction main\nend function\nend\n");
    util_ = ide.write("prog/Util.cls", "class Util\nend\n");
  }
  ~RunSession() override {
    RUNMENU::RUNMENU_UNITFINAL();
  }

  // The arguments a stand-in got, one per element.
  std::vector<string> args(const string& tool) const {
    std::vector<string> out;
    const string text = ide.tool_file(tool + ".args");
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != string::npos; at = end + 1)
      out.push_back(text.substr(at, end - at));
    return out;
  }
  string exe() const { return ide.file("prog/Main.exe"); }
  // What the started program wrote: its arguments, one per line. The program runs on its own, so
  // the file is waited for (it comes at once; the limit only ends a test whose program never ran).
  string ran() const {
    const string file = exe() + ".ran";
    test::wait_for_file(file);
    return ide.read(file);
  }
  bool build(const string& option = "-fm") {
    string file = main_;
    bool success = false;
    RUNMENU::RUN_BUILD("Run-Quickbuild", option, file, success);
    return success;
  }
  // Class sources written afresh are newer than what was built from them; the tests date the
  // browse files and the program file after them instead of waiting for the clock.
  void age(const string& file, int seconds) {
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::seconds(seconds));
  }
  string setting(const string& section, const string& key) { return PROFSTR::PROFILESTRGET(ide.ini(), section, key); }
  using ProgramSession::setting;

  test::ScopedEnv tessel_ini_;
  string main_, util_;
};

}  // namespace testing_build
