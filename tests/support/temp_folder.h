// A fresh folder for one test, removed with everything in it when the test ends. Tests that
// change the current folder get it back when the object goes.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testing_support {

// The name with "\" for every "/": the drive-letter form of a name.
inline std::string backslashed(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

class TempFolder {
 public:
  TempFolder() : previous_cwd_(std::filesystem::current_path()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ide-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_cwd_, ec);
    // Read-only entries are made writable again so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      ::chmod(it->path().c_str(), it->is_directory(ec) ? 0755 : 0644);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, with "/" at its end.
  std::string dir() const { return path_ + "/"; }
  // A name inside the folder.
  std::string operator/(std::string_view name) const { return dir() + std::string(name); }

  // Writes a file with the given bytes.
  std::string write(std::string_view name, std::string_view bytes) const {
    std::string p = *this / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::string make_folder(std::string_view name) const {
    std::string p = *this / name;
    std::filesystem::create_directories(p);
    return p;
  }
  // The bytes of a file ("" when it cannot be read).
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  }

 private:
  std::string path_;
  std::filesystem::path previous_cwd_;
};

}  // namespace testing_support
