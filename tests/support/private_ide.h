// The built ide program laid out in a folder of its own: linked (or copied) beside its resource
// file, its pictures and a fresh copy of the settings file. Programs that tests start at the same
// time then never share the settings file beside the built executable, which each of them writes
// when it ends.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace test {

inline std::string place_ide(const std::string& root) {
  namespace fs = std::filesystem;
  const std::string bin = root + "/bin";
  fs::create_directories(bin);
  std::error_code linked;
  fs::create_hard_link(IDE_BUILD_DIR "/bin/ide", bin + "/ide", linked);
  if (linked) fs::copy_file(IDE_BUILD_DIR "/bin/ide", bin + "/ide");
  for (const auto& e : fs::directory_iterator(IDE_BUILD_DIR "/bin")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".rcx" || ext == ".bmp" || ext == ".ico") fs::copy_file(e.path(), bin + "/" + e.path().filename().string());
  }
  fs::copy_file(IDE_FIXTURES "/../../resources/ide.ini", bin + "/ide.ini");
  return bin + "/ide";
}

}  // namespace test
