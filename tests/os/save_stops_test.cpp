// The hook that stops a save before a chosen step (IDE_STOP_AT_STEP, for the crash tests) is
// compiled into the tests' build alone: the build a person runs (scripts/ide) has none, so that
// no variable of the environment can make the environment, or a program built on its run-time,
// kill itself half-way through a save.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "os/process.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

using std::string;

// The project's folder (the fixtures lie in tests/fixtures).
string source_folder() { return string(IDE_FIXTURES) + "/../.."; }

// The words of the statement in `script` that begins with `lead`, its continued lines joined.
std::vector<string> statement_words(const string& script, const string& lead) {
  const std::size_t at = script.find(lead);
  if (at == string::npos) return {};
  string statement;
  for (std::size_t from = at;;) {
    const std::size_t end = script.find('\n', from);
    string line = script.substr(from, end == string::npos ? string::npos : end - from);
    const bool continued = !line.empty() && line.back() == '\\';
    if (continued) line.pop_back();
    statement += line + " ";
    if (!continued || end == string::npos) break;
    from = end + 1;
  }
  std::istringstream in(statement);
  std::vector<string> words;
  for (string word; in >> word;) words.push_back(word);
  return words;
}

// Runs a program found on the PATH in `folder`, waiting at most two minutes: whether it ended well.
bool ran(const std::vector<string>& words, const string& folder) {
  std::vector<string> argv{"env"};
  argv.insert(argv.end(), words.begin(), words.end());
  os::SpawnOptions options;
  options.folder = folder;
  os::Child child;
  child.start("/usr/bin/env", argv, options);
  return child.wait(120000) == os::Child::Wait::Ended && child.exit_code() == 0;
}

// The object compiled from src/os/files.cpp, where the save's steps are counted, holds the name of
// the variable that stops a save in the tests' build, and not in the person's build, configured
// as scripts/ide configures it: there nothing reads the variable.
TEST(SaveStops, OnlyTheTestsBuildHasTheHook) {
  const string object = "src/os/CMakeFiles/ide_os.dir/files.cpp.o";
  EXPECT_NE(test::read_file(string(IDE_BUILD_DIR) + "/" + object).find("IDE_STOP_AT_STEP"), string::npos)
      << "the tests' build has no stop hook (scripts/build configures it with -DIDE_SAVE_STOPS=ON)";

  // The script names the source tree "$root" and its build folder "$build".
  std::vector<string> words =
      statement_words(test::read_file(source_folder() + "/scripts/ide"), "cmake -S \"$root\" -B \"$build\"");
  ASSERT_GT(words.size(), 5u) << "scripts/ide configures no build-ide";
  test::TempDir dir;
  for (string& word : words) {
    if (word == "\"$root\"") word = source_folder();
    if (word == "\"$build\"") word = dir.path() + "/build-ide";
  }
  ASSERT_TRUE(ran(words, dir.path())) << "cmake could not configure the person's build";
  ASSERT_TRUE(ran({"cmake", "--build", dir.path() + "/build-ide", "--target", object}, dir.path()))
      << "the person's build could not compile src/os/files.cpp";
  const string compiled = test::read_file(dir.path() + "/build-ide/" + object);
  ASSERT_FALSE(compiled.empty());
  EXPECT_EQ(compiled.find("IDE_STOP_AT_STEP"), string::npos) << "the person's build reads IDE_STOP_AT_STEP";
}

}  // namespace
