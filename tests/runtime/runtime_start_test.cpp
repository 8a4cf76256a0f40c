// The run-time's start: the single-instance name and lock (807 after a wait of 1000 ms on an
// injected wait clock, whatever the script driver's clock does), a holder killed without
// release, and the end that shows a pending error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/clock.h"
#include "os/files.h"
#include "os/instance_lock.h"
#include "os/wait_clock.h"
#include "runtime/errors.h"
#include "runtime/runtime_start.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

TEST(InstanceName, IsTheBaseNameWithAToZUpperCased) {
  struct Case {
    const char* module;
    const char* name;
  } cases[] = {
      {"/opt/quendrel/bin/ide", "IDE"},
      {"C:\\Quendrel\\bin\\Ide.exe", "IDE"},
      {"/home/u/my-ide.v2.bin", "MY-IDE.V2"},
      {"ide", "IDE"},
      {"C:ide.exe", "IDE"},
      {"/x/\xc3\xa4" "dit\xc3\xa9", "\xc3\xa4" "DIT\xc3\xa9"},  // bytes above 127 unchanged
      {"/x/.hidden", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::instance_name(c.module), c.name) << c.module;
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() : runtime_env_("HOME", folder_.path().c_str()) {
    os::set_wait_clock([this] { return now_; });
    os::set_sleep([this](int64_t ms) {
      slept_ += ms;
      now_ += ms;
    });
  }
  ~SingleInstanceTest() override {
    rt::release_single_instance();
    os::set_wait_clock(nullptr);
    os::set_sleep(nullptr);
    os::set_executable_path(std::nullopt);
  }
  // CHECKSINGLEINSTANCE for a program file; the error it left and the time it waited.
  int32_t check(const std::string& module) {
    rt::release_single_instance();
    rt::clear();
    slept_ = 0;
    os::set_executable_path(module);
    rt::CHECKSINGLEINSTANCE();
    return rt::pending();
  }

  testing_support::TempFolder folder_;
  test::ScopedEnv runtime_env_;
  int64_t now_ = 0;
  int64_t slept_ = 0;
};

TEST_F(SingleInstanceTest, ProgramsOfOneBaseNameExcludeEachOther) {
  os::InstanceLock running;
  ASSERT_TRUE(running.acquire("IDE", 0));
  struct Case {
    std::string module;
    int32_t error;
  } cases[] = {
      {"/opt/a/ide", rt::ERR_ALREADY_RUNNING},
      {"/home/b/IDE.exe", rt::ERR_ALREADY_RUNNING},  // another folder, same base name
      {"/opt/a/ide2", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(c.module), c.error) << c.module;
    EXPECT_EQ(slept_, c.error != 0 ? rt::INSTANCE_WAIT_MS : 0) << c.module;
    EXPECT_EQ(rt::holds_single_instance(), c.error == 0);
  }
  running.release();
  EXPECT_EQ(check("/opt/a/ide"), 0);
  EXPECT_TRUE(rt::holds_single_instance());
}

TEST_F(SingleInstanceTest, AHolderThatEndsWithoutReleaseLetsTheNextOneRun) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    os::InstanceLock lock;
    if (!lock.acquire("IDE", 0)) ::_exit(1);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(check("/opt/a/ide"), 0);
  EXPECT_EQ(slept_, 0);
}

// A script driver's clock moves only with its script; the lock's wait runs on the real clock.
TEST(SingleInstanceWait, EndsWhileAScriptClockStandsStill) {
  testing_support::TempFolder folder;
  test::ScopedEnv runtime("HOME", folder.path().c_str());
  os::InstanceLock running;
  ASSERT_TRUE(running.acquire("IDE", 0));
  os::set_clock(os::Clock{nullptr, [] { return int64_t{0}; }});
  os::InstanceLock second;
  EXPECT_FALSE(second.acquire("IDE", 50));
  os::set_clock(os::Clock{});
}

TEST(RuntimeEnd, ShowsThePendingErrorWithoutLocationThenHalts) {
  int halts = 0;
  rt::set_halt_hook([&] { ++halts; });
  testing::internal::CaptureStderr();
  rt::raise(615);
  rt::RUNTIMEEND();
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(halts, 1);
  EXPECT_NE(shown.find("Error 615"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("File "), std::string::npos) << shown;
}

}  // namespace
