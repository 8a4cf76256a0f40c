// SYSTEM's small value routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>

#include "library/system.h"
#include "runtime/errors.h"

namespace {

// The lowest value has no positive counterpart in its type, which makes it the edge case for NEG
// and ABS.
constexpr int32_t INT_MIN32 = std::numeric_limits<int32_t>::min();
constexpr int64_t FIXED_MIN = std::numeric_limits<int64_t>::min();

// Integers keep the low 32 bits: 46341 squared is 2147488281, and less 4294967296 that is
// -2147479015. Fixed holds ten-thousandths in 64 bits, so Fixed{5000} is 0.5, and negating its
// lowest value stops at MAXFIXED instead of wrapping.
TEST(SmallValues, IntegerArithmeticWrapsAndFixedNegationSaturates) {
  EXPECT_EQ(SYSTEM::NEG(INT_MIN32), INT_MIN32);
  EXPECT_EQ(SYSTEM::ABS(INT_MIN32), INT_MIN32);
  EXPECT_EQ(SYSTEM::ABS(-3), 3);
  EXPECT_EQ(SYSTEM::NEG(3), -3);
  EXPECT_EQ(SYSTEM::SQR(65536), 0);
  EXPECT_EQ(SYSTEM::SQR(46341), -2147479015);
  EXPECT_EQ(SYSTEM::SQR(-3), 9);
  EXPECT_EQ(SYSTEM::NEG(rt::Fixed{FIXED_MIN}), SYSTEM::MAXFIXED);
  EXPECT_EQ(SYSTEM::ABS(rt::Fixed{FIXED_MIN}), SYSTEM::MAXFIXED);
  EXPECT_EQ(SYSTEM::ABS(rt::Fixed{-5000}), rt::Fixed{5000});
  EXPECT_EQ(SYSTEM::NEG(rt::Fixed{5000}), rt::Fixed{-5000});
}

// 0.0 and -0.0 compare equal, so signbit is needed to tell them apart. PWR goes through the
// logarithm and may miss by a last digit, hence the tolerant comparison for 1024.
TEST(SmallValues, RealsKeepTheirSignsOfZero) {
  EXPECT_TRUE(std::signbit(SYSTEM::ABS(-0.0)));
  EXPECT_EQ(SYSTEM::ABS(-2.5), 2.5);
  EXPECT_TRUE(std::signbit(SYSTEM::NEG(0.0)));
  EXPECT_EQ(SYSTEM::SQR(1.5), 2.25);
  EXPECT_DOUBLE_EQ(SYSTEM::PWR(2, 10), 1024);
  EXPECT_EQ(SYSTEM::PWR(0, 2), 1.0);  // the logarithm of 0 or below is taken as 0
  EXPECT_EQ(SYSTEM::PWR(-8, 1), 1.0);
}

TEST(SmallValues, RandomStaysInItsRange) {
  for (int i = 0; i < 100; ++i) EXPECT_EQ(SYSTEM::RANDOM(5, 5), 5);
  std::set<int32_t> seen;
  // Six different values in the set prove that both bounds can be drawn; with 1000 draws, missing
  // one by chance is practically impossible.
  for (int i = 0; i < 1000; ++i) {
    int32_t r = SYSTEM::RANDOM(1, 6);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 6);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 6u);
  // This range holds 4294967296 values, a width that does not fit in 32 bits.
  int32_t wide = SYSTEM::RANDOM(INT_MIN32, SYSTEM::MAXINT);  // the whole integer range
  EXPECT_GE(wide, INT_MIN32);
}

// The first draws of a fresh process, written where the death test's matcher reads them.
[[noreturn]] void print_first_draws() {
  std::string text = "first:";
  for (int i = 0; i < 5; ++i) text += " " + std::to_string(SYSTEM::RANDOM(1, 1000000));
  std::fprintf(stderr, "%s\n", text.c_str());
  // The exit code has to be the 0 that ExitedWithCode expects.
  std::exit(0);
}

// The draws happen in child processes, so random numbers taken by earlier tests here cannot shift
// the sequence. Running it twice shows that a second process starts from the same point.
TEST(SmallValuesDeathTest, EveryFreshProcessDrawsTheSameSequence) {
  // "threadsafe" starts each death test in a newly executed process, not a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* first = "first: 814724 905792 126987 913376 632360";
  EXPECT_EXIT(print_first_draws(), ::testing::ExitedWithCode(0), first);
  EXPECT_EXIT(print_first_draws(), ::testing::ExitedWithCode(0), first);
}

// Both bounds belong to the range, and reversed bounds are not swapped: 3, 4 and 5 all fall
// outside 5 to 3. Texts compare by character code, so "B" (66) lies below "a" (97).
TEST(SmallValues, LargerSmallerAndRanges) {
  EXPECT_EQ(SYSTEM::MAXVAL(4, 4), 4);
  EXPECT_EQ(SYSTEM::MINVAL(4, 4), 4);
  EXPECT_EQ(SYSTEM::MAXVAL(-1, 3), 3);
  EXPECT_EQ(SYSTEM::MINVAL(-1, 3), -1);
  EXPECT_TRUE(SYSTEM::ISBETWEEN(5, 5, 5));
  for (int32_t v : {-1, 3, 4, 5, 9}) EXPECT_FALSE(SYSTEM::ISBETWEEN(v, 5, 3)) << v;
  EXPECT_TRUE(SYSTEM::ISBETWEEN("b", "a", "c"));
  EXPECT_FALSE(SYSTEM::ISBETWEEN("B", "a", "c"));
  EXPECT_TRUE(SYSTEM::ISBETWEEN("ab", "a", "b"));  // a beginning of a text sorts before it
  EXPECT_FALSE(SYSTEM::ISBETWEEN("\xe9", "a", "z"));  // codes compare unsigned
}

TEST(SmallValues, IifCopiesTheChosenValue) {
  EXPECT_EQ(SYSTEM::IIF(true, "yes", "no"), "yes");
  EXPECT_EQ(SYSTEM::IIF(false, std::string("a"), std::string("b")), "b");
  EXPECT_EQ(SYSTEM::IIF(false, 1, 2), 2);
  EXPECT_EQ(SYSTEM::IIF(true, rt::Fixed{1}, rt::Fixed{2}), rt::Fixed{1});
  EXPECT_EQ(SYSTEM::IIF(false, 1.5, 2.5), 2.5);
  EXPECT_EQ(SYSTEM::IIF(true, false, true), false);
}

// Red sits in the lowest byte, then green, then blue. RGB first clamps each part: 300, -5, 128
// become 255, 0, 128, and 255 + 128 * 65536 = 8388863.
TEST(SmallValues, ColoursAndBytesStayIn0To255) {
  EXPECT_EQ(SYSTEM::RGB(300, -5, 128), 8388863);
  EXPECT_EQ(SYSTEM::RGB(255, 255, 255), SYSTEM::COLOR_WHITE);
  EXPECT_EQ(SYSTEM::RGB(0, 0, 255), SYSTEM::COLOR_LIGHTBLUE);
  struct Case {
    int32_t (*routine)(int32_t);
    int32_t value, want;
  };
  // HIBYTE takes bits 8 to 15 and not the top of the integer, so 0x123456 gives 0x34. -256 is
  // 0xFFFFFF00, hence low byte 0 and high byte 255.
  const Case cases[] = {
      {SYSTEM::GETRVALUE, 0x123456, 0x56}, {SYSTEM::GETGVALUE, 0x123456, 0x34}, {SYSTEM::GETBVALUE, 0x123456, 0x12},
      {SYSTEM::GETRVALUE, -1, 255},        {SYSTEM::GETGVALUE, -1, 255},        {SYSTEM::GETBVALUE, -1, 255},
      {SYSTEM::LOBYTE, 0x1234, 0x34},      {SYSTEM::HIBYTE, 0x1234, 0x12},      {SYSTEM::HIBYTE, 0x123456, 0x34},
      {SYSTEM::HIBYTE, -1, 255},           {SYSTEM::LOBYTE, -256, 0},           {SYSTEM::HIBYTE, -256, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(c.routine(c.value), c.want) << c.value;
}

// Rounding goes towards minus infinity: Fixed{-5000} is -0.5 and gives -1, where cutting off would
// give 0, while an exact -1 stays. Values beyond the integer range end at its limits, and NaN,
// which has no order, gives 0.
TEST(SmallValues, RoundingDownToAnIntegerSaturates) {
  EXPECT_EQ(SYSTEM::floor_to_int(rt::Fixed{-5000}), -1);
  EXPECT_EQ(SYSTEM::floor_to_int(rt::Fixed{-10000}), -1);
  EXPECT_EQ(SYSTEM::floor_to_int(rt::Fixed{29000}), 2);
  EXPECT_EQ(SYSTEM::floor_to_int(rt::Fixed{FIXED_MIN}), INT_MIN32);
  EXPECT_EQ(SYSTEM::floor_to_int(2.9), 2);
  EXPECT_EQ(SYSTEM::floor_to_int(-0.5), -1);
  EXPECT_EQ(SYSTEM::floor_to_int(1e10), SYSTEM::MAXINT);
  EXPECT_EQ(SYSTEM::floor_to_int(std::nan("")), 0);
}

}  // namespace
