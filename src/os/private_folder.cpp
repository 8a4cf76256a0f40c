// Folders the program keeps to itself (see private_folder.h).
#include "os/private_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace os {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The folder a complete path lies in ("/" for one right below it).
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The path without symbolic links, "." or ".."; empty (errno set) when it cannot be had.
std::string real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  ::free(real);
  return out;
}

// The folders a complete path names, each as a complete path: "/a", "/a/b", ... (empty components
// and "." passed over).
std::vector<std::string> folders_of(std::string_view path) {
  std::vector<std::string> out;
  std::string at;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    at += '/';
    at += part;
    out.push_back(at);
  }
  return out;
}

// Why a folder above a private one lets another user rename what is in it; empty when it does not.
std::string unsafe_above(const std::string& path, const struct stat& st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return "the folder '" + path + "' above it belongs to another user";
  if ((st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0)
    return "other users may write in the folder '" + path + "' above it";
  return {};
}

// Checks a folder named without links and the folders above it, up to `stop` (the home folder
// named without links) or "/".
int check_upwards(std::string real, const std::string& stop, std::string& why) {
  for (;;) {
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    why = unsafe_above(real, st);
    if (!why.empty()) return EACCES;
    if (real == stop || real == "/") return 0;
    real = parent_of(real);
  }
}

// Why the private folder itself cannot be trusted; empty when it can.
std::string unsafe_itself(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::geteuid()) return "it belongs to another user";
  if ((st.st_mode & 077) != 0) return "other users may open it";
  return {};
}

int private_folder(const std::string& path, bool make, std::string& why) {
  why.clear();
  const std::vector<std::string> folders = absolute(path.c_str()) ? folders_of(path) : std::vector<std::string>{};
  if (folders.empty()) return ENOENT;
  // The check begins at the home folder when the path lies in it, else at "/".
  const std::vector<std::string> home = folders_of(home_folder());
  const bool in_home = !home.empty() && home.size() < folders.size() && folders[home.size() - 1] == home.back();
  const std::size_t first = in_home ? home.size() - 1 : 0;
  const std::string real_home = home.empty() ? std::string() : real_path(home.back());
  if (!in_home) {
    struct stat root {};
    if (::stat("/", &root) != 0) return errno;
    why = unsafe_above("/", root);
    if (!why.empty()) return EACCES;
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string& folder = folders[i];
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
      if (errno != ENOENT || !make) return errno;
      // Made only below folders already checked, so nothing is made where another user rules.
      if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
      if (::lstat(folder.c_str(), &st) != 0) return errno;
    }
    if (i + 1 == folders.size()) {
      why = unsafe_itself(st);
      return why.empty() ? 0 : EACCES;
    }
    if (i < first) continue;
    if (S_ISLNK(st.st_mode)) {
      // Followed: the folders its target lies in must be as safe.
      const std::string real = real_path(folder);
      if (real.empty()) return errno != 0 ? errno : ENOENT;
      if (const int err = check_upwards(real, real_home, why); err != 0) return err;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    why = unsafe_above(folder, st);
    if (!why.empty()) return EACCES;
  }
  return 0;
}

}  // namespace

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); absolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      absolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

int make_private_folder(const std::string& path, std::string& why) {
  return private_folder(path, true, why);
}

int check_private_folder(const std::string& path, std::string& why) {
  return private_folder(path, false, why);
}

}  // namespace os
