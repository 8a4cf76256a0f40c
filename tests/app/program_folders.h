// The folders of a run that works on a program: beside the ide program, the library, the tool
// chain's stand-ins and the program folder "work" (the current folder at start), and a program
// made by the environment itself (File - New Program) to lay out in them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "library/profstr.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace test {

// Every file below the folder with its bytes, by its name relative to the folder.
inline std::map<std::string, std::string> files_below(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = read_file(e.path().string());
  return files;
}

// Makes the folders under `root` ("work", "parts", "elsewhere", "lib", "tools", "res") and names
// them in the run's settings file; "work" is the folder the last run ended in, which each start
// goes back to ("Remember the current folder" ticked).
inline void make_program_folders(const IdeProgram& ide, const std::string& root) {
  namespace fs = std::filesystem;
  for (const char* sub : {"work", "parts", "elsewhere", "lib", "tools", "res"}) fs::create_directories(root + "/" + sub);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, root + "/tools/" + tool,
                  fs::copy_options::overwrite_existing);
  write_file(root + "/lib/System.cls", "Quendrel class System\r\n\r\nEnd class\r\n");
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit1", root + "/lib");
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", root + "/tools/");
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit5", root + "/res/");
  PROFSTR::PROFILESTRPUT(ide.ini(), "Main", "LastPath", "\"" + root + "/work\"");
  PROFSTR::PROFILESTRPUT(ide.ini(), "GenOptionsDlg", "SavePath", "1");
}

// The files of a program the environment makes (File - New Program, its main class App1.cls),
// made once in a run of its own; empty when that failed.
inline const std::map<std::string, std::string>& new_program() {
  static const std::map<std::string, std::string> files = [] {
    TempDir dir;
    IdeProgram ide(dir.path());
    make_program_folders(ide, dir.path());
    const IdeRun run = ide.run("menu main file_new_program\nclick propertiesdlg pushbutton1\n"
                               "menu main file_exit\nanswer &Yes\n",
                               {}, {}, dir.path() + "/work");
    EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
    return run.exit_code == 0 ? files_below(dir.path() + "/work") : std::map<std::string, std::string>();
  }();
  return files;
}

}  // namespace test
