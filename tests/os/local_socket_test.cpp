// What a process finds of other processes in the runtime folder. A process id tells nothing
// there: processes of other process-id namespaces (containers sharing the folder) have ids that
// are no process here. A socket is left over only when connecting to it is refused; a work folder
// only when nobody holds its lock.
#include "os/local_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "os/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// The id of a process that has ended: here it is no process.
string gone_id() {
  os::Child gone;
  EXPECT_EQ(gone.start("/bin/true", {"true"}), 0);
  const string id = std::to_string(gone.pid());
  gone.wait(-1);
  return id;
}

// A socket file at `path` that nobody listens on any more.
void leave_socket(const string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

class RuntimeFolder : public ::testing::Test {
 protected:
  // The runtime folder lies in the home's cache folder, one for each computer.
  RuntimeFolder() : runtime_("HOME", dir_.file("home").c_str()) {
    fs::create_directory(dir_.file("home"));
    fs::permissions(dir_.file("home"), fs::perms::owner_all);
  }
  string folder() const {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return dir_.file("home/.cache/quendrel-ide/run-") + host;
  }

  test::TempDir dir_;
  test::ScopedEnv runtime_;
};

TEST_F(RuntimeFolder, OnlyASocketThatRefusesConnectionsIsLeftOver) {
  ASSERT_FALSE(os::runtime_folder().empty());
  // A live server under the id of a process that is none here, as one of another namespace.
  os::LocalServer live;
  ASSERT_TRUE(live.listen(folder() + "/kesh-" + gone_id() + ".sock"));
  const string left = folder() + "/kesh-" + gone_id() + "-2.sock";
  leave_socket(left);
  os::LocalServer own;
  ASSERT_TRUE(own.listen_in_runtime_folder("kesh-", ".sock"));
  EXPECT_EQ(own.path(), folder() + "/kesh-" + std::to_string(::getpid()) + ".sock");

  EXPECT_EQ(os::process_sockets("kesh-", ".sock", own.path()), std::vector<string>{live.path()});
  EXPECT_TRUE(fs::exists(fs::symlink_status(live.path())));
  EXPECT_FALSE(fs::exists(fs::symlink_status(left)));
  // One left under the id of a process that runs here is removed by the request it refuses.
  const string reused = folder() + "/kesh-1.sock";
  leave_socket(reused);
  EXPECT_EQ(os::local_request(reused, "x", 0), std::nullopt);
  EXPECT_FALSE(fs::exists(fs::symlink_status(reused)));
}

// Another namespace's process of this process's id listens on the first name: this one takes the
// next, and each finds the other.
TEST_F(RuntimeFolder, AProcessOfTheSameIdElsewhereKeepsItsSocketName) {
  ASSERT_FALSE(os::runtime_folder().empty());
  const string first = folder() + "/kesh-" + std::to_string(::getpid()) + ".sock";
  os::LocalServer other;
  ASSERT_TRUE(other.listen(first));
  os::LocalServer own;
  ASSERT_TRUE(own.listen_in_runtime_folder("kesh-", ".sock"));
  EXPECT_EQ(own.path(), folder() + "/kesh-" + std::to_string(::getpid()) + "-2.sock");
  EXPECT_EQ(os::process_sockets("kesh-", ".sock", own.path()), std::vector<string>{first});
  EXPECT_EQ(os::process_sockets("kesh-", ".sock", first), std::vector<string>{own.path()});
}

TEST_F(RuntimeFolder, OnlyAWorkFolderNobodyHoldsIsLeftOver) {
  ASSERT_FALSE(os::runtime_folder().empty());
  // A folder held by a live process of another namespace (its lock taken here for it), and one
  // that a killed process left.
  const string held = folder() + "/sql-" + gone_id(), left = folder() + "/sql-" + gone_id() + "-2";
  for (const string& f : {held, left}) {
    fs::create_directory(f);
    fs::permissions(f, fs::perms::owner_all);
    test::write_file(f + "/statement.sql", "select 1");
  }
  const int holder = ::open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_SH | LOCK_NB), 0);

  const string own = os::process_folder("sql-");
  EXPECT_EQ(own, folder() + "/sql-" + std::to_string(::getpid()));
  EXPECT_EQ(os::process_folder("sql-"), own) << "the same folder on a later call";
  EXPECT_TRUE(fs::exists(held + "/statement.sql"));
  EXPECT_FALSE(fs::exists(left));
  ::close(holder);
}

}  // namespace
