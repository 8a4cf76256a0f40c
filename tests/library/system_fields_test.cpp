// Xbase field values: the encoders TCHARS, TDATE, TLOGICAL, TNUMERIC and their decoders.
#include <gtest/gtest.h>

#include <string>

#include "library/system.h"
#include "runtime/errors.h"

namespace {

using std::string;

// Checks that the encoder built an array starting at 1 before returning its characters as text.
// The checks are EXPECT ones because gtest's ASSERT macros can't be used in a function that
// returns a value.
template <char L>
string codes(const SYSTEM::XbaseField<L>& field) {
  EXPECT_TRUE(field.array.is(rt::Kind::Array));
  EXPECT_EQ(field.array.as_array().lo[0], 1);
  return SYSTEM::STR(field);
}

// One variable is encoded into repeatedly, so each call must also resize what the last one left,
// as from 5 characters to 2. Short character fields are filled with blanks, short dates with zero
// bytes up to eight, and longer texts are cut.
TEST(XbaseFields, EncodersLayTheCharactersOutAsTheRecordStoresThem) {
  SYSTEM::Tchars chars;
  SYSTEM::TCHARS("abc", 5, chars);
  EXPECT_EQ(codes(chars), "abc  ");
  SYSTEM::TCHARS("abc", 2, chars);
  EXPECT_EQ(codes(chars), "ab");

  SYSTEM::Tdate date;
  SYSTEM::TDATE("2024", date);
  EXPECT_EQ(codes(date), string("2024\0\0\0\0", 8));
  SYSTEM::TDATE("20240517xx", date);
  EXPECT_EQ(codes(date), "20240517");

  SYSTEM::Tlogical logical;
  SYSTEM::TLOGICAL(false, logical);
  EXPECT_EQ(codes(logical), "F");
  SYSTEM::TLOGICAL(true, logical);
  EXPECT_EQ(codes(logical), "T");

  struct Case {
    int32_t value, width, decimals;
    const char* want;
  };
  // The number is right-aligned, and when too long it loses its end, not its start: 123456 in four
  // places leaves "1234", and 5 with five decimals in three places leaves "5.0".
  const Case numbers[] = {
      {42, 6, 2, " 42.00"}, {123456, 4, 0, "1234"}, {-7, 3, 0, " -7"},
      {5, 3, 5, "5.0"},     {-2147483647 - 1, 12, 0, " -2147483648"}, {1, 4, 2000000000, "1.00"},
  };
  SYSTEM::Tnumeric numeric;
  for (const Case& c : numbers) {
    SYSTEM::TNUMERIC(c.value, c.width, c.decimals, numeric);
    EXPECT_EQ(codes(numeric), c.want) << c.value;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST(XbaseFields, LengthsOutsideTheArrayRangeOrFixedBoundsLeaveTheirErrors) {
  SYSTEM::Tchars chars;
  SYSTEM::TCHARS("abc", 3, chars);
  // The field is filled first, so the empty text below shows that the failed call also dropped the
  // earlier characters.
  SYSTEM::TCHARS("abc", 0, chars);
  EXPECT_EQ(rt::pending(), 602);
  EXPECT_EQ(SYSTEM::STR(chars), "");
  rt::clear();
  SYSTEM::Tnumeric numeric;
  SYSTEM::TNUMERIC(1, 32768, 0, numeric);
  EXPECT_EQ(rt::pending(), 602);
  rt::clear();
  // 32767 is the longest length accepted; one more left 602 above.
  SYSTEM::TNUMERIC(1, 32767, 0, numeric);
  EXPECT_EQ(SYSTEM::STR(numeric), string(32766, ' ') + "1");

  // A field declared with fixed bounds cannot be redimensioned.
  SYSTEM::Tchars declared{rt::Value::array(1, 3, rt::Value::enumeration(0, 256))};
  // A copy to compare with: the refused call must leave bounds and characters as they were.
  const rt::Value before = declared.array;
  rt::clear();
  SYSTEM::TCHARS("xyz", 3, declared);
  EXPECT_EQ(rt::pending(), 612);
  EXPECT_EQ(declared.array, before);
}

TEST(XbaseFields, DecodersReadTheFieldText) {
  SYSTEM::Tnumeric numeric;
  SYSTEM::TNUMERIC(42, 6, 0, numeric);
  EXPECT_EQ(SYSTEM::CVTI(numeric), 42);
  EXPECT_EQ(SYSTEM::CVTF(numeric), rt::Fixed::of(42));
  EXPECT_EQ(SYSTEM::CVTR(numeric), 42.0);
  EXPECT_EQ(rt::pending(), 0);

  SYSTEM::TNUMERIC(42, 6, 2, numeric);
  EXPECT_EQ(SYSTEM::CVTF(numeric), rt::Fixed::of(42));
  EXPECT_EQ(SYSTEM::CVTR(numeric), 42.0);
  EXPECT_EQ(rt::pending(), 0);
  // The field holds " 42.00", and the point that the fixed and real readers accept makes the
  // integer reader give 0 and 983.
  EXPECT_EQ(SYSTEM::CVTI(numeric), 0);  // decimal digits only
  EXPECT_EQ(rt::pending(), 983);
  rt::clear();

  SYSTEM::Tchars chars;
  SYSTEM::TCHARS("ab", 2, chars);
  // TNUMERIC writes numbers only, so a numeric field with letters is made by wrapping a character
  // field's array.
  const SYSTEM::Tnumeric letters{chars.array};
  EXPECT_EQ(SYSTEM::CVTF(letters), rt::Fixed{0});
  EXPECT_EQ(rt::pending(), 984);
  rt::clear();
  EXPECT_EQ(SYSTEM::CVTR(letters), 0.0);
  EXPECT_EQ(rt::pending(), 985);
}

TEST(XbaseFields, LogicalFieldsDecodeFromOneOfEightLetters) {
  struct Case {
    string text;
    bool value;
    int32_t error;
  };
  const Case cases[] = {
      {"y", true, 0}, {"T", true, 0},    {"n", false, 0},   {"F", false, 0},
      {"?", false, 981}, {"TT", false, 981}, {"", false, 981},
  };
  for (const Case& c : cases) {
    rt::clear();
    SYSTEM::Tchars chars;
    // Encoding a length of 0 would leave 602 pending and hide the 981 expected for an empty field,
    // so that case keeps the array as constructed.
    if (!c.text.empty()) SYSTEM::TCHARS(c.text, static_cast<int32_t>(c.text.size()), chars);
    const SYSTEM::Tlogical field{chars.array};
    EXPECT_EQ(SYSTEM::CVTB(field), c.value) << c.text;
    EXPECT_EQ(rt::pending(), c.error) << c.text;
  }
}

TEST(XbaseFields, AFieldOfMoreThanOneDimensionLeaves613) {
  // Each element is the digit 1, so the characters themselves are valid; the two dimensions alone
  // cause the error, and CVTI reports 613 rather than its own 983.
  SYSTEM::Tnumeric grid{rt::Value::array({{1, 2}, {1, 2}}, rt::Value::enumeration('1', 256))};
  EXPECT_EQ(SYSTEM::STR(grid), "");
  EXPECT_EQ(rt::pending(), 613);
  rt::clear();
  EXPECT_EQ(SYSTEM::CVTI(grid), 0);
  EXPECT_EQ(rt::pending(), 613);
}

}  // namespace
