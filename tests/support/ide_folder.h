// The environment laid out in a temporary folder for one test: the executable reported as
// "<folder>/bin/ide" (so the settings file ide.ini lies in <folder>/bin), and a compiler folder
// <folder>/tools holding the tool chain's stand-ins (tessel.exe, clsbuild.exe and program.bin,
// built under tests/fixtures/bin). The stand-ins write their messages and the arguments they got
// into that compiler folder, so tests running side by side never share them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "os/files.h"
#include "support/temp_folder.h"

namespace test {

class IdeFolder : public testing_support::TempFolder {
 public:
  IdeFolder() {
    make_folder("bin");
    make_folder("tools");
    os::set_executable_path(file("bin/ide"));
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      std::filesystem::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, tools() + tool);
  }
  ~IdeFolder() { os::set_executable_path(std::nullopt); }

  std::string ini() const { return file("bin/ide.ini"); }
  // The compiler folder with its trailing separator.
  std::string tools() const { return file("tools/"); }
  // What a stand-in wrote into the compiler folder ("tessel.args", "clsmsgs.err" ...).
  std::string tool_file(std::string_view name) const { return read(tools() + std::string(name)); }
};

}  // namespace test
