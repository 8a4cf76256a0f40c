// Every fuzz target replays its seed corpus (tests/fuzz/corpus/<target>/ and the project's files
// that tests/fuzz/fixture_seeds.txt names for it) and every input that once failed
// (tests/fuzz/regressions/<target>/), so that what fuzzing found stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "runtime/errors.h"
#include "support/temp_dir.h"

namespace fuzz {

namespace {

std::map<std::string, Body>& targets() {
  static std::map<std::string, Body> all;
  return all;
}

const std::filesystem::path FUZZ_DIR = std::filesystem::path(IDE_FIXTURES).parent_path() / "fuzz";

// The files of a folder, sorted; none when it is missing.
std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The project's files named for `target` in fixture_seeds.txt ("target path" per line, the path
// from the project's top; "#" starts a comment).
std::vector<std::filesystem::path> fixture_seeds(const std::string& target) {
  std::vector<std::filesystem::path> out;
  std::ifstream list(FUZZ_DIR / "fixture_seeds.txt");
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream words(line);
    std::string name, path;
    if (!(words >> name >> path) || name[0] == '#' || name != target) continue;
    out.push_back(FUZZ_DIR.parent_path().parent_path() / path);
  }
  return out;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, SeedsAndEveryFormerFindingPassTheTargetsChecks) {
  const std::string& name = GetParam();
  std::vector<std::filesystem::path> inputs = fixture_seeds(name);
  for (const char* set : {"corpus", "regressions"})
    for (auto& p : files_in(FUZZ_DIR / set / name)) inputs.push_back(p);
  EXPECT_FALSE(inputs.empty()) << "no seeds for " << name;
  for (const auto& path : inputs) {
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    rt::reset_error_state();
    prepare();
    try {
      targets().at(name)(test::read_file(path.string()));
    } catch (const std::logic_error& broken) {
      ADD_FAILURE() << path << ": " << broken.what();
    }
  }
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& [name, body] : targets()) out.push_back(name);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(names()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

// Every target has a folder of seeds or fixture seeds, and no folder names a target that is gone.
TEST(FuzzCorpus, EverySeedFolderBelongsToATarget) {
  for (const char* set : {"corpus", "regressions"}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(FUZZ_DIR / set, ec))
      EXPECT_TRUE(targets().count(e.path().filename().string())) << e.path();
  }
}

}  // namespace

bool register_target(const char* name, Body body) {
  targets()[name] = body;
  return true;
}

}  // namespace fuzz
