// Helpers of the resource-script tests: fixture copies, and element buffers shaped as the binding
// routines pass them (256 elements of 1,024 characters).
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace rc_test {

inline std::string fixture(const std::string& name) { return std::string(IDE_FIXTURES) + "/rc/" + name; }

using test::TempDir;

// A copy of a fixture script inside `dir`.
inline std::string copy_fixture(const TempDir& dir, const std::string& name) {
  std::string target = dir.file(name);
  test::write_file(target, test::read_file(fixture(name)));
  return target;
}

// The names of the files in `dir`.
inline std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
  return out;
}

struct Elements {
  static constexpr int COUNT = 256;
  static constexpr int CAPACITY = 1024;
  explicit Elements(int elements = COUNT, int element_capacity = CAPACITY)
      : storage(static_cast<std::size_t>(elements), std::string(static_cast<std::size_t>(element_capacity) + 1, '\0')),
        count(elements),
        capacity(element_capacity) {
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
