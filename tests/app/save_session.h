// Saves through the real ide program run as a user without the test's privileges ("nobody"): the
// user, and the folders and files a test lays out for that user, in a folder of the test's own.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace test {

struct User {
  uid_t uid = 0;
  gid_t gid = 0;
};

// The unprivileged user the program runs as.
inline User nobody() {
  const passwd* pw = ::getpwnam("nobody");
  const group* gr = ::getgrnam("nogroup");
  return {pw != nullptr ? pw->pw_uid : 65534, gr != nullptr ? gr->gr_gid : 65534};
}

inline struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
  return st;
}

inline int entries_in(const std::string& folder) {
  namespace fs = std::filesystem;
  return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class SaveSession : public testing::Test {
 protected:
  SaveSession() {
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
    ide.run_as(user.uid, user.gid);
  }

  // A folder of the test's: the user may pass through it but not make files in it.
  std::string test_folder(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string folder = dir.path() + "/" + name;
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    return folder;
  }
  // A folder of the user's.
  std::string user_folder(const std::string& name) {
    const std::string folder = test_folder(name);
    EXPECT_EQ(::chown(folder.c_str(), user.uid, user.gid), 0);
    return folder;
  }
  // A file of the user's, with the mode given.
  std::string user_file(const std::string& path, const std::string& text, mode_t mode = 0640) {
    write_file(path, text);
    EXPECT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }

  User user = nobody();
  TempDir dir;
  IdeProgram ide{dir.path() + "/ide"};
};

}  // namespace test
