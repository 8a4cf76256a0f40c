// What the system tells about itself: free disk space, its name and version, the running
// processes; and the terminal bell, the only sound there is to make.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os {

struct DiskFigures {
  int64_t free_bytes = 0;   // free to this user
  int64_t total_bytes = 0;  // the file system's size
};
// The figures of the file system that holds `path`; nothing when there is no such path.
std::optional<DiskFigures> disk_space(const std::string& path);

struct SystemVersion {
  std::string name;  // the system's name, such as "Linux"
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;
};
// The running kernel's name and the first three numbers of its release ("6.1.0-18" gives 6, 1, 0).
SystemVersion system_version();

// The executable file names, without folder, of the running processes in the order of their
// process ids. A process whose executable cannot be read (another user's) is named by the first
// word of its command line; kernel threads, which have neither, are left out.
std::vector<std::string> process_names();

// The computer's name: the host name up to its first "."; empty when the system gives none.
std::string computer_name();
// The name of the user the program runs as; empty when the system cannot tell.
std::string user_name();

struct MemoryFigures {
  uint64_t total_physical = 0;
  uint64_t available_physical = 0;
  uint64_t available_swap = 0;
};
// The machine's memory in bytes; all 0 when the system cannot tell.
MemoryFigures memory_figures();
// The bytes of the calling thread's stack below the current position; 0 when unknown.
uint64_t stack_space_left();

// Rings the bell of the terminal open as `fd` (standard error by default). Returns false, having
// written nothing, when `fd` is no terminal.
bool ring_bell(int fd = 2);

}  // namespace os
