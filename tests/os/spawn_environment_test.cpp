// The environment a started program gets: this process's, with the variables of its start in
// place of those of the same names, and this process's own left as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "os/process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

TEST(SpawnEnvironment, TheProgramGetsItsOwnVariablesAndThisProcessKeepsItsEnvironment) {
  test::TempDir dir;
  const std::string out = dir.path() + "/out.txt";
  test::ScopedEnv kept("IDE_SPAWN_KEPT", "kept");
  test::ScopedEnv replaced("IDE_SPAWN_REPLACED", "old");
  test::ScopedEnv added("IDE_SPAWN_ADDED", nullptr);
  os::SpawnOptions options;
  options.environment = {{"IDE_SPAWN_REPLACED", "new"}, {"IDE_SPAWN_ADDED", "a secret"}};
  options.output = os::open_redirection(out, os::Redirect::Write);
  ASSERT_GE(options.output, 0);
  os::Child child;
  // The values, and how many entries the replaced name has (one).
  const int started = child.start("/bin/sh", {"sh", "-c",
      "printf '%s|%s|%s|%s' \"$IDE_SPAWN_KEPT\" \"$IDE_SPAWN_REPLACED\" \"$IDE_SPAWN_ADDED\" "
      "\"$(env | grep -c '^IDE_SPAWN_REPLACED=')\""}, options);
  os::close_descriptor(options.output);
  ASSERT_EQ(started, 0);
  ASSERT_EQ(child.wait(-1), os::Child::Wait::Ended);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_EQ(text.str(), "kept|new|a secret|1");
  EXPECT_EQ(std::getenv("IDE_SPAWN_ADDED"), nullptr);
  EXPECT_STREQ(std::getenv("IDE_SPAWN_REPLACED"), "old");
}

}  // namespace
