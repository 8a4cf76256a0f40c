// Waiting for a file that a program started on its own writes (a stand-in's ".ran" mark): it
// comes at once; the limit only ends a test whose program never ran.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace test {

// Whether the file exists within the limit.
inline bool wait_for_file(const std::string& file, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace test
