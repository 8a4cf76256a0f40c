// The trace file of trace level 2 is "\trace.txt", in the root folder: /trace.txt, one file for
// the whole machine. A test that traces to it, reads it or deletes it holds this guard for its
// whole run: the guard waits for any other test that holds one (a lock file, across the test
// programs that ctest runs side by side), keeps a trace file found there aside, and on leaving
// removes what the test left and puts the kept file back.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace test {

class RootTraceFile {
 public:
  static constexpr const char* PATH = "/trace.txt";

  RootTraceFile() : aside_(std::string(PATH) + ".kept-" + std::to_string(::getpid())) {
    lock_ = ::open("/tmp/quendrel-test-trace-file.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    std::error_code ec;
    kept_ = std::filesystem::exists(std::filesystem::symlink_status(PATH, ec));
    if (kept_) std::filesystem::rename(PATH, aside_, ec);
  }
  ~RootTraceFile() {
    std::error_code ec;
    std::filesystem::remove(PATH, ec);
    if (kept_) std::filesystem::rename(aside_, PATH, ec);
    if (lock_ >= 0) ::close(lock_);  // closing lets the lock go
  }
  RootTraceFile(const RootTraceFile&) = delete;
  RootTraceFile& operator=(const RootTraceFile&) = delete;

  static bool exists() {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(PATH, ec));
  }
  static std::string read() { return read_file(PATH); }
  static void write(const std::string& bytes) { write_file(PATH, bytes); }

 private:
  std::string aside_;
  bool kept_ = false;
  int lock_ = -1;
};

}  // namespace test
