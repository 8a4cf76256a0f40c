// Another user for a test that runs as root: files that user may not read or write, and the
// built ide program run as that user (IdeProgram::run_as). Root may read any file whatever
// its mode; "nobody" (uid and gid 65534) may not read a file of root's of mode 600, which is how a
// file another user keeps to himself looks to the environment.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test {

inline constexpr uid_t OTHER_UID = 65534;
inline constexpr gid_t OTHER_GID = 65534;

// Gives the folder and everything below it to the other user, so that the ide run as that user
// may work there (its settings, its runtime folder, the files of its program). A file linked from
// elsewhere (the built program, linked in rather than copied) stays its owner's: the other user
// only runs it.
inline void give_to_other_user(const std::string& folder) {
  namespace fs = std::filesystem;
  auto give = [](const fs::path& entry) {
    struct stat st {};
    if (::lstat(entry.c_str(), &st) == 0 && !(S_ISREG(st.st_mode) && st.st_nlink > 1))
      ::lchown(entry.c_str(), OTHER_UID, OTHER_GID);
  };
  give(folder);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) give(it->path());
}

// A file of root's that nobody else may read or write (mode 600), holding the text.
inline void make_unreadable_file(const std::string& path, const std::string& text) {
  std::filesystem::remove(path);
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  ::chown(path.c_str(), 0, 0);
  ::chmod(path.c_str(), 0600);
}

// A named pipe that nobody writes to: opened for reading and read, it would wait for ever.
inline void make_fifo(const std::string& path) {
  std::filesystem::remove(path);
  ::mkfifo(path.c_str(), 0666);
  ::chown(path.c_str(), OTHER_UID, OTHER_GID);
}

}  // namespace test
