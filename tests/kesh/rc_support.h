// Helpers of the resource-script tests: a temporary folder, whole-file reads and writes, and
// element buffers shaped as the binding routines pass them (256 elements of 1,024 characters).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rc_test {

inline std::string fixture(const std::string& name) { return std::string(IDE_FIXTURES) + "/rc/" + name; }

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rc_test_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // A copy of a fixture script inside the folder.
  std::string copy(const std::string& fixture_name) const {
    std::string target = file(fixture_name);
    spit(target, slurp(fixture(fixture_name)));
    return target;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  std::string path_;
};

struct Elements {
  static constexpr int COUNT = 256;
  static constexpr int CAPACITY = 1024;
  explicit Elements(int count = COUNT, int capacity = CAPACITY)
      : storage(static_cast<std::size_t>(count), std::string(static_cast<std::size_t>(capacity) + 1, '\0')),
        count(count),
        capacity(capacity) {
    for (auto& s : storage) pointers.push_back(s.data());
  }
  std::string at(int i) const { return std::string(storage[static_cast<std::size_t>(i)].c_str()); }
  void set(int i, const std::string& text) {
    storage[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(capacity) + 1, '\0');
    storage[static_cast<std::size_t>(i)].replace(0, text.size(), text);
    pointers[static_cast<std::size_t>(i)] = storage[static_cast<std::size_t>(i)].data();
  }
  // The elements before the first empty one.
  std::vector<std::string> used() const {
    std::vector<std::string> out;
    for (int i = 0; i < count && !at(i).empty(); ++i) out.push_back(at(i));
    return out;
  }
  std::vector<std::string> storage;
  std::vector<char*> pointers;
  int count;
  int capacity;
};

struct Message {
  char text[1024];
  Message() {
    std::fill(std::begin(text), std::end(text), 'x');
    text[sizeof text - 1] = '\0';
  }
  std::string str() const { return std::string(text); }
};

}  // namespace rc_test
