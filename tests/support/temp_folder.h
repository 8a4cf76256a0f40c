// A test::TempDir with what the file tests need besides: names inside it, writing and reading
// files and making folders; the current folder is given back when the object goes, for tests
// that change it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace testing_support {

// The name with "\" for every "/": the drive-letter form of a name.
inline std::string backslashed(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

class TempFolder : public test::TempDir {
 public:
  TempFolder() : previous_cwd_(std::filesystem::current_path()) {}
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_cwd_, ec);
  }

  // The folder, with "/" at its end.
  std::string dir() const { return path() + "/"; }
  // A name inside the folder.
  std::string operator/(std::string_view name) const { return file(name); }

  // Writes a file with the given bytes, making the folders on its way; its name.
  std::string write(std::string_view name, std::string_view bytes) const {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path(), ec);
    test::write_file(file(name), bytes);
    return file(name);
  }
  std::string make_folder(std::string_view name) const {
    std::filesystem::create_directories(file(name));
    return file(name);
  }
  static std::string read(const std::string& name) { return test::read_file(name); }
  static bool exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
  }

 private:
  std::filesystem::path previous_cwd_;
};

}  // namespace testing_support
