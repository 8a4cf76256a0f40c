// Names that something has already, as anyone who may make names in a shared folder can leave
// them for the copies the environment is about to make (the automatic backups of the coming
// seconds, the copy a restore keeps): a symbolic link to a private file elsewhere, one leading
// nowhere, a named pipe a reader holds open (so that a writer's open would succeed), a folder, a
// file. And the check that nothing was written into or through them: the bytes and the mode of
// what they are or lead to are as they were, no pipe got a byte, no link's target came to be, and
// no file among them was opened for writing (inotify: a close after writing, a change of bytes or
// rights).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace test {

enum class Taker { LinkToPrivateFile, LinkToNowhere, NamedPipe, Folder, File };
inline constexpr Taker TAKERS[] = {Taker::LinkToPrivateFile, Taker::LinkToNowhere, Taker::NamedPipe, Taker::Folder,
                                   Taker::File};

inline const char* describe(Taker t) {
  switch (t) {
    case Taker::LinkToPrivateFile: return "a link to a private file";
    case Taker::LinkToNowhere: return "a link leading nowhere";
    case Taker::NamedPipe: return "a named pipe a reader holds open";
    case Taker::Folder: return "a folder";
    case Taker::File: return "a file";
  }
  return "";
}

// The names of the automatic backups of `file` for each local second from `from` to `to`.
inline std::vector<std::string> backup_names(const std::string& file, time_t from, time_t to) {
  std::vector<std::string> names;
  for (time_t at = from; at <= to; ++at) {
    struct tm local {};
    ::localtime_r(&at, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, " (%Y-%m-%d %H-%M-%S).bak", &local);
    names.push_back(file + stamp);
  }
  return names;
}

class TakenNames {
 public:
  // Gives each name to `taker`; the links lead to `private_file` (made with "private bytes", mode
  // 0600) or to the name beside it that nothing has.
  TakenNames(Taker taker, std::vector<std::string> names, std::string private_file)
      : taker_(taker), names_(std::move(names)), private_(std::move(private_file)) {
    std::filesystem::create_directories(std::filesystem::path(private_).parent_path());
    write_file(private_, "private bytes");
    EXPECT_EQ(::chmod(private_.c_str(), 0600), 0);
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const std::string& name : names_) {
      switch (taker_) {
        case Taker::LinkToPrivateFile: EXPECT_EQ(::symlink(private_.c_str(), name.c_str()), 0) << name; break;
        case Taker::LinkToNowhere: EXPECT_EQ(::symlink(nowhere().c_str(), name.c_str()), 0) << name; break;
        case Taker::NamedPipe:
          EXPECT_EQ(::mkfifo(name.c_str(), 0666), 0) << name;
          readers_.push_back(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
          break;
        case Taker::Folder: EXPECT_EQ(::mkdir(name.c_str(), 0777), 0) << name; break;
        case Taker::File: write_file(name, "a file of its own"); break;
      }
      if (taker_ != Taker::LinkToNowhere && taker_ != Taker::LinkToPrivateFile) watch(name);
    }
    watch(private_);
  }
  ~TakenNames() {
    for (const int fd : readers_)
      if (fd >= 0) ::close(fd);
    if (watch_ >= 0) ::close(watch_);
  }
  TakenNames(const TakenNames&) = delete;
  TakenNames& operator=(const TakenNames&) = delete;

  const std::vector<std::string>& names() const { return names_; }

  // Nothing was written into or through any of the names, nor opened for writing.
  void expect_untouched() const {
    alignas(struct inotify_event) char events[4096];
    EXPECT_LE(::read(watch_, events, sizeof events), 0) << "a file was opened for writing, changed or given other rights";
    for (const int fd : readers_) {
      char byte = 0;
      EXPECT_LE(::read(fd, &byte, 1), 0) << "bytes were written into a pipe";
    }
    EXPECT_EQ(read_file(private_), "private bytes");
    struct stat st {};
    EXPECT_EQ(::stat(private_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(nowhere(), ec))) << "a link was written through";
    for (const std::string& name : names_) {
      const std::filesystem::file_status own = std::filesystem::symlink_status(name, ec);
      switch (taker_) {
        case Taker::LinkToPrivateFile:
        case Taker::LinkToNowhere: EXPECT_TRUE(std::filesystem::is_symlink(own)) << name; break;
        case Taker::NamedPipe: EXPECT_TRUE(std::filesystem::is_fifo(own)) << name; break;
        case Taker::Folder: EXPECT_TRUE(std::filesystem::is_directory(own) && std::filesystem::is_empty(name)) << name; break;
        case Taker::File: EXPECT_EQ(read_file(name), "a file of its own") << name; break;
      }
    }
  }

 private:
  std::string nowhere() const { return private_ + ".none"; }
  void watch(const std::string& path) {
    if (watch_ >= 0) ::inotify_add_watch(watch_, path.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB);
  }

  Taker taker_;
  std::vector<std::string> names_;
  std::string private_;
  std::vector<int> readers_;
  int watch_ = -1;
};

}  // namespace test
