/*
 * Asks the kernel and the C library about the machine and turns their raw answers into plain
 * figures and texts. A failed call gives an empty, zero or false result rather than an error, so
 * callers must read those values as unknown. The process list takes the longest path: it picks the
 * numeric folders of /proc, names each process from its executable link or else its command line,
 * and sorts by process id. Nothing is kept between calls.
 */
#include "os/system_info.h"

#include <dirent.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "os/atomic_file.h"
#include "os/files.h"

namespace os {

namespace {

int64_t bytes(unsigned long long blocks, unsigned long long block_size) {
  // Dividing first finds an overflow before it happens: with 4096-byte blocks the limit is 2^51 -
  // 1 blocks, so 2^51 blocks give INT64_MAX instead of a negative size. A block size of 0 skips
  // the division and gives 0.
  if (block_size != 0 && blocks > static_cast<unsigned long long>(INT64_MAX) / block_size) return INT64_MAX;
  return static_cast<int64_t>(blocks * block_size);
}

std::string base_name(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The name of the executable of process `pid`, or "" for a kernel thread.
std::string process_name(const std::string& pid) {
  std::string proc = "/proc/" + pid;
  std::string target = link_target(proc + "/exe");
  if (!target.empty()) {
    std::string_view exe(target);
    constexpr std::string_view DELETED = " (deleted)";
    // Linux adds this ending to the link when the running file was removed, so "/usr/bin/foo
    // (deleted)" still gives "foo".
    if (exe.size() > DELETED.size() && exe.substr(exe.size() - DELETED.size()) == DELETED)
      exe.remove_suffix(DELETED.size());
    return base_name(exe);
  }
  std::string cmdline;
  if (read_whole_file(proc + "/cmdline", 1 << 20, cmdline) != 0) return "";
  return base_name(std::string_view(cmdline.c_str()));  // the first word, up to its NUL
}

}  // namespace

std::optional<DiskFigures> disk_space(const std::string& path) {
  struct statvfs fs {};
  if (path.empty() || ::statvfs(path.c_str(), &fs) != 0) return std::nullopt;
  // Both counts are in units of f_frsize, not f_bsize.
  return DiskFigures{bytes(fs.f_bavail, fs.f_frsize), bytes(fs.f_blocks, fs.f_frsize)};
}

SystemVersion system_version() {
  SystemVersion v;
  utsname u{};
  if (::uname(&u) != 0) return v;
  v.name = u.sysname;
  int32_t* parts[] = {&v.major, &v.minor, &v.patch};
  const char* p = u.release;
  for (int32_t* part : parts) {
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    if (end == p) break;
    *part = static_cast<int32_t>(std::clamp<long>(n, 0, INT32_MAX));
    // "6.1-rc2" stops at the "-" after 6 and 1, so patch stays 0.
    if (*end != '.') break;
    p = end + 1;
  }
  return v;
}

std::vector<std::string> process_names() {
  std::vector<std::pair<long, std::string>> found;
  if (DIR* dir = ::opendir("/proc")) {
    while (const dirent* e = ::readdir(dir)) {
      std::string_view name = e->d_name;
      if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      std::string exe = process_name(std::string(name));
      if (!exe.empty()) found.emplace_back(std::strtol(e->d_name, nullptr, 10), std::move(exe));
    }
    ::closedir(dir);
  }
  // Ids are compared as numbers, so 9 comes before 10, whatever order readdir gave.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& f : found) names.push_back(std::move(f.second));
  return names;
}

bool ring_bell(int fd) {
  if (::isatty(fd) != 1) return false;
  return ::write(fd, "\a", 1) == 1;
}

std::string computer_name() {
  char host[256] = {};
  // One byte less than the zeroed array, so that a cut name still ends in a NUL.
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  std::string_view name(host);
  return std::string(name.substr(0, name.find('.')));
}

std::string user_name() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buf[4096];
  // A user id without an entry gives 0 with a null result, hence both tests.
  if (::getpwuid_r(::geteuid(), &entry, buf, sizeof buf, &found) == 0 && found != nullptr && found->pw_name != nullptr)
    return found->pw_name;
  return {};
}

MemoryFigures memory_figures() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return {};
  const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  return MemoryFigures{info.totalram * unit, info.freeram * unit + info.bufferram * unit, info.freeswap * unit};
}

uint64_t stack_space_left() {
  pthread_attr_t attr;
  if (::pthread_getattr_np(::pthread_self(), &attr) != 0) return 0;
  void* base = nullptr;
  std::size_t size = 0;
  int r = ::pthread_attr_getstack(&attr, &base, &size);
  ::pthread_attr_destroy(&attr);
  if (r != 0 || base == nullptr) return 0;
  // The address of a local stands for the current position; the stack grows downwards, so what is
  // left lies between it and the lowest address.
  volatile char here = 0;
  const auto position = reinterpret_cast<std::uintptr_t>(&here);
  const auto lowest = reinterpret_cast<std::uintptr_t>(base);
  return position > lowest ? position - lowest : 0;
}

}  // namespace os
