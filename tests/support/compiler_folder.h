// The tool chain's stand-ins (the make tool, the class compiler and the built program, from
// tests/fixtures/bin) in a compiler folder of a placed ide program's own, which its settings name
// (Tools - Options - Paths): a new program asks the make tool for the program's files.
#pragma once

#include <filesystem>
#include <string>

#include "support/run_ide.h"

namespace test {

// The folder, ending in "/".
inline std::string use_compiler_folder(const IdeProgram& ide) {
  namespace fs = std::filesystem;
  const std::string tools = ide.root() + "/tools/";
  fs::create_directories(tools);
  for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
    fs::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, tools + tool, fs::copy_options::overwrite_existing);
  std::string ini = read_file(ide.ini());
  const std::string key = "\nEdit3=";
  const size_t at = ini.find(key);
  if (at != std::string::npos) ini.replace(at, ini.find('\n', at + 1) - at, key + tools);
  write_file(ide.ini(), ini);
  return tools;
}

}  // namespace test
