/*
 * Checks the system clock's readings, then fixed ones set in their place.
 */
#include <gtest/gtest.h>

#include "os/clock.h"

TEST(Clock, SystemClockGivesAPlausibleDateAndTestsCanFixIt) {
  os::LocalTime now = os::local_now();
  EXPECT_GE(now.year, 2000);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  int64_t a = os::monotonic_ms();
  // Equal readings pass, as both calls may fall within one millisecond.
  EXPECT_LE(a, os::monotonic_ms());

  os::set_clock({[] { return os::LocalTime{2000, 1, 31, 1, 1, 1, 432, 1}; }, [] { return int64_t{42}; }});
  EXPECT_EQ(os::local_now().day, 31);
  EXPECT_EQ(os::monotonic_ms(), 42);
  // Without this, later tests in the process could still read the fixed time.
  os::set_clock({});
  EXPECT_GE(os::local_now().year, 2000);
}
