// Looking at processes a test's program started: whether one is gone, and the lines of the file
// the outside programs' stand-ins write their ids to (tests/fixtures/bin/hold.h).
#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace test {

// A process is gone when there is no such process, or only its end is left for a parent that is
// not this test to collect.
inline bool process_gone(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z';
}

// Whether the process is gone within a few seconds: a signal takes a moment to end a process,
// and only its parent's wait sees it end.
inline bool process_ends(const std::string& pid) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!process_gone(pid) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return process_gone(pid);
}

inline std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace test
