// Looking at processes a test's program started: whether one is gone, the ended children a
// process has not collected, and the lines of the file the outside programs' stand-ins write their
// ids to (tests/fixtures/bin/hold.h).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test {

// The state of a process's main thread as the kernel shows it ('R' running, 'S' sleeping, 'T'
// stopped...); 0 when there is no such process.
inline char process_state(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return 0;
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && text.size() > close + 2 ? text[close + 2] : 0;
}

// A process is gone when there is no such process, or only its end is left for a parent that is
// not this test to collect.
inline bool process_gone(const std::string& pid) {
  const char state = process_state(pid);
  return state == 0 || state == 'Z';
}

// Whether the process is gone within a few seconds: a signal takes a moment to end a process,
// and only its parent's wait sees it end.
inline bool process_ends(const std::string& pid) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!process_gone(pid) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return process_gone(pid);
}

// The children of a process that have ended and wait for it to collect their end.
inline std::vector<std::string> ended_children(const std::string& parent) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    // After the name in parentheses: the state, then the parent's id.
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    std::string state, ppid;
    if (rest >> state >> ppid && state == "Z" && ppid == parent) out.push_back(pid);
  }
  return out;
}

inline std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace test
