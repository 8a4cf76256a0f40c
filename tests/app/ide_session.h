// The environment laid out in a temporary folder for one test: the executable reported as
// "<folder>/bin/ide" with the built ide.rcx and the default ide.ini beside it, private places of
// its own (support/private_places.h: the runtime folder for locks and sockets, a home, the
// settings store), the headless back-end driven by the test, every class unit not yet started,
// and HALTPROGRAM counted instead of ending the process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ide.h"
#include "build/copyutil.h"
#include "build/runexe.h"
#include "datasource/dbedit.h"
#include "datasource/sqlutil.h"
#include "dlgedit/dlgdraw.h"
#include "dlgedit/dlgedit2.h"
#include "tools/bmptotxt.h"
#include "dialogs/proputil.h"
#include "editor/codewiz.h"
#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "os/files.h"
#include "runtime/errors.h"
#include "runtime/launch.h"
#include "runtime/windows.h"
#include "support/private_places.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "tools/bmptotxt.h"

namespace testing_app {

class IdeSession : public ::testing::Test {
 protected:
  explicit IdeSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : places_(folder_.path()), in_places_(places_), driver(std::move(backend)) {
    folder_.make_folder("bin");
    std::filesystem::copy_file(IDE_BUILD_DIR "/bin/ide.rcx", folder_.file("bin/ide.rcx"));
    std::filesystem::copy_file(IDE_SOURCE_DIR "/resources/ide.ini", folder_.file("bin/ide.ini"));
    os::set_executable_path(folder_.file("bin/ide"));
    kesh::rc::set_application_file(folder_.file("bin/ide.rcx"));
    rt::set_command_line(std::string("ide"));
    rt::set_halt_hook([this] { ++halts; });
    SYSTEM::reset_errorhandler();
    IDE::set_command_observer([this](std::string_view routine, int32_t value) {
      routines.emplace_back(routine);
      values.push_back(value);
    });
  }
  ~IdeSession() override {
    IDE::set_command_observer(nullptr);
    IDE::set_unit_observer(nullptr);
    rt::set_command_line(std::nullopt);
    os::set_executable_path(std::nullopt);
    kesh::model().stop_listening();
  }

  // Starts the IDE unit and loads `main` as the main block does (its load event shows it).
  void start() {
    IDE::IDE_UNITINIT();
    rt::LOAD(IDE::main_window());
  }

  // The box questions the headless back-end was asked, in order.
  const std::vector<std::string>& boxes() { return kesh::headless()->questions; }
  std::string ini() const { return folder_.file("bin/ide.ini"); }

  testing_support::TempFolder folder_;
  test::PrivatePlaces places_;
  test::InPrivatePlaces in_places_;
  kesh::Driver driver;
  int halts = 0;
  std::vector<std::string> routines;
  std::vector<int32_t> values;
};

}  // namespace testing_app
