// The suites beside the person's own environment: while the environment runs for the same user
// with the person's home and no runtime folder named (a shell after su or ssh), it keeps its
// single-instance lock in the home's cache folder. The tests that start the ide program, or the
// environment inside the test program, then pass all the same, and leave that home as they found
// it: each has places of its own (support/private_places.h).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "os/process_end.h"
#include "support/run_ide.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// Every entry below a folder with its kind, mode, size and last change.
std::map<string, string> entries(const string& folder) {
  std::map<string, string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    out[it->path().string().substr(folder.size())] =
        std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
        "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return out;
}

// The variables of a person's shell whose home is `home` and that names no folder of its own
// for the runtime files, the cache, the configuration or the settings.
std::vector<std::pair<const char*, const char*>> persons_shell(const string& home) {
  return {{"HOME", home.c_str()},          {"XDG_RUNTIME_DIR", nullptr}, {"XDG_CACHE_HOME", nullptr},
          {"XDG_CONFIG_HOME", nullptr},    {"XDG_DATA_HOME", nullptr},   {"XDG_STATE_HOME", nullptr},
          {"IDE_SETTINGS_STORE", nullptr}};
}

bool lock_in(const string& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() == "IDE.lock") return true;
  return false;
}

TEST(BesideTheOwnEnvironment, TheTestsThatStartTheEnvironmentPassAndLeaveThePersonsHomeAsItWas) {
  test::TempDir dir;
  test::XDisplay display(dir.path(), false);
  if (!display.ready()) GTEST_SKIP() << "no X server for the person's environment: " << display.failure;
  const string home = dir.file("person");
  fs::create_directory(home);
  fs::permissions(home, fs::perms::owner_all);

  // The person's environment, in real windows, waiting for the person.
  const string acting = dir.file("acting");
  test::IdeProgram own(dir.file("own"));
  std::vector<std::pair<const char*, const char*>> env = persons_shell(home);
  env.emplace_back("DISPLAY", display.display.c_str());
  env.emplace_back("QT_QPA_PLATFORM", nullptr);
  const std::unique_ptr<test::IdeProgram::Started> running =
      own.start("person " + acting + "\nmenu main file_exit\nanswer &Yes\n", {}, env, {}, "qt");
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(acting) && running->child.wait(0) != os::Child::Wait::Ended &&
         std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(acting)) << "the person's environment did not start:\n" << test::read_file(running->err_file);
  ASSERT_TRUE(lock_in(home + "/.cache")) << "its lock is not in the home's cache folder";
  const std::map<string, string> before = entries(home);

  const struct {
    const char* program;
    const char* tests;
    std::vector<std::pair<const char*, const char*>> env;  // the suite's own (tests/*/CMakeLists.txt)
  } suites[] = {
      {IDE_BUILD_DIR "/tests/app/test_app", "IdeProgram.*:Startup.*:SaveAs.*:UnknownContents.*",
       {{"KESH_BACKEND", "headless"}}},
      {IDE_BUILD_DIR "/tests/app_qt/test_app_qt", "AddToProgram.*:IdeProgram.*:IdeProgramTasks.*:BuiltCaptionsQt.*",
       {{"KESH_BACKEND", nullptr}, {"QT_QPA_PLATFORM", "offscreen"}}},
      {IDE_BUILD_DIR "/tests/kesh/test_kesh", "ProgramTest.*", {{"KESH_BACKEND", "headless"}}},
      {IDE_BUILD_DIR "/tests/x_input/test_x_input", "MainMenuKeys.*", {{"KESH_BACKEND", "headless"}}},
  };
  for (const auto& suite : suites) {
    std::vector<std::unique_ptr<test::ScopedEnv>> scoped;
    for (const auto& [name, value] : persons_shell(home)) scoped.push_back(std::make_unique<test::ScopedEnv>(name, value));
    for (const auto& [name, value] : suite.env) scoped.push_back(std::make_unique<test::ScopedEnv>(name, value));
    string output;
    const int32_t code = os::run_with_input(
        suite.program, {suite.program, string("--gtest_filter=") + suite.tests, "--gtest_brief=1"}, "", output, 600000);
    EXPECT_EQ(code, 0) << suite.program << " " << suite.tests << ":\n" << output;
  }
  EXPECT_EQ(entries(home), before) << "the tests changed the person's home";

  fs::remove(acting);
  const test::IdeRun ended = test::IdeProgram::finish(*running, 60000);
  EXPECT_EQ(ended.exit_code, 0) << ended.err << ended.box_text();
}

}  // namespace
