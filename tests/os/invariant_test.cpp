#include "os/invariant.h"

#include <gtest/gtest.h>

namespace {

int broken() { return 2 + 2; }

// The debug and sanitizer builds stop at a broken invariant and name it; the others compile the
// check away without evaluating it.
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

}  // namespace
