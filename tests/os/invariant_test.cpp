#include "os/invariant.h"

#include <gtest/gtest.h>

#include <cassert>

namespace {

int broken() { return 2 + 2; }

// The builds with the invariants on stop at a broken invariant and name it: the build the tests
// run on (scripts/build, -DIDE_CHECK_INVARIANTS=ON), the sanitizer build (-DIDE_SANITIZE=ON) and
// any build without NDEBUG (a debug build). The others (the person's build from scripts/ide, the
// fuzzers' build, the benchmarks' release build) compile the check away without evaluating it.
TEST(Invariant, StopsTheProgramOnlyWhereChecksAreOn) {
  int evaluated = 0;
  IDE_INVARIANT(++evaluated > 0);
  EXPECT_EQ(evaluated, os::invariants_on ? 1 : 0);
  if constexpr (os::invariants_on) {
    EXPECT_DEATH(IDE_INVARIANT(broken() == 5), "invariant failed: broken\\(\\) == 5 \\(.*invariant_test.cpp:[0-9]+\\)");
  } else {
    IDE_INVARIANT(broken() == 5);
  }
}

// The tests run on a build with the invariants on, so that a check of the code's own can fire in
// them; so are plain assert()s there (CMakeLists.txt).
TEST(Invariant, AreOnInTheBuildTheTestsRunOn) {
#ifdef IDE_CHECK_INVARIANTS
  EXPECT_TRUE(os::invariants_on);
  EXPECT_DEATH(assert(broken() == 5), "broken\\(\\) == 5");
#else
  GTEST_SKIP() << "not the tests' build (scripts/build makes it with -DIDE_CHECK_INVARIANTS=ON)";
#endif
}

}  // namespace
