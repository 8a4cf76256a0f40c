// The test programs keep off the person's own home (support/own_home.h): a test that makes,
// changes or removes anything there fails and names what it touched, and the home stays as it
// was.
#include "support/own_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/process_end.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Run only by the test below, in a test program of its own: touches every home guarded there.
TEST(OwnHome, DISABLED_TouchesThePersonsHome) {
  ASSERT_FALSE(test::guarded_homes().empty()) << test::home_not_guarded();
  for (const std::string& home : test::guarded_homes()) {
    test::write_file(home + "/.ide-test-made", "made by a test\n");
    if (fs::exists(home + "/kept.txt")) test::write_file(home + "/kept.txt", "changed by a test\n");
    fs::remove(home + "/gone.txt");
  }
}

TEST(OwnHome, ATestThatTouchesThePersonsHomeFailsAndTheHomeStaysAsItWas) {
  ASSERT_FALSE(test::guarded_homes().empty()) << "the check cannot fire: " << test::home_not_guarded();
  const std::string account_home = test::guarded_homes().front();
  test::TempDir person;
  const std::string home = person.file("home");
  fs::create_directory(home);
  test::write_file(home + "/kept.txt", "the person's\n");
  test::write_file(home + "/gone.txt", "the person's too\n");

  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string output;
  int32_t code = -1;
  {
    test::ScopedEnv person_home("HOME", home.c_str());
    code = os::run_with_input(self, {self, "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=OwnHome.DISABLED_TouchesThePersonsHome"},
                              "", output, 60000);
  }
  EXPECT_EQ(code, 1) << output;
  EXPECT_NE(output.find("the test made, changed or removed in the person's own home"), std::string::npos) << output;
  for (const std::string& touched : {home + "/.ide-test-made", home + "/kept.txt", home + "/gone.txt (removed)",
                                     account_home + "/.ide-test-made"})
    EXPECT_NE(output.find("\n  " + touched + "\n"), std::string::npos) << touched << "\n" << output;

  EXPECT_EQ(test::read_file(home + "/kept.txt"), "the person's\n");
  EXPECT_EQ(test::read_file(home + "/gone.txt"), "the person's too\n");
  EXPECT_FALSE(fs::exists(home + "/.ide-test-made"));
  EXPECT_FALSE(fs::exists(account_home + "/.ide-test-made"));
}

}  // namespace
