/*
 * Checks text coding by key and mode, the machine key, the plain key shift, CRC-32 and the joining
 * of character arrays. Codings run through one helper that returns what was written to an empty
 * text, so expected values can be compared directly or fed back in for a round trip. The machine
 * key tests point the settings store at a temporary folder, and a product id written there changes
 * the key that later codings in the same test use.
 */
#include "runtime/codec.h"

#include <gtest/gtest.h>

#include <string>

#include "os/settings_store.h"
#include "runtime/errors.h"
#include "runtime/registry.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// out starts empty, so a mode that writes nothing and one that writes an empty text both give "".
std::string code(std::string_view key, int32_t mode, std::string_view text) {
  rt::Str out;
  rt::STRINGCODEC(key, mode, text, out);
  return out.str();
}

const std::string ONE(1, '\x01');

// Mode 1 adds the key's bytes to the text, repeating the key: "ab" over three bytes of 1 gives
// "bcb". Sums wrap, so 0xFF plus 1 is 0, and mode -1 subtracts. An unknown mode gives an empty
// text.
TEST(StringCodec, EveryModeAndItsTwin) {
  struct Case {
    std::string key;
    int32_t mode;
    // HEXD takes two characters at a time and skips blanks between pairs; a character that is no
    // hex digit counts as 0. So 6 and tab make 0x60, 1 and CR make 0x10, LF is skipped, 62 follows
    // and zz makes 0.
    std::string text, coded;
  } cases[] = {
      {ONE, 1, "abc", "bcd"},
      {ONE, -1, "bcd", "abc"},
      {ONE, 1, "\xff", std::string(1, '\0')},
      {"", 1, "abc", "abc"},
      {"ab", 1, "\x01\x01\x01", "bcb"},
      {"", rt::codec_mode("B64X"), "abc", "YWJj"},
      {"", rt::codec_mode("B64X"), "ab", "YWI="},
      {"", rt::codec_mode("B64X"), "a", "YQ=="},
      {"", rt::codec_mode("B64X"), std::string("\0\xff", 2), "AP8="},
      {"", rt::codec_mode("B64D"), "YW\nJ j", "abc"},
      {"", rt::codec_mode("B64D"), "YWJ", ""},
      {"", rt::codec_mode("B64D"), "YWI=", "ab"},
      {"", rt::codec_mode("B64D"), "YQ==", "a"},
      {"", rt::codec_mode("HEXX"), "abc", "61 62 63 "},
      {"", rt::codec_mode("HEXX"), std::string("\0\xff", 2), "00 FF "},
      {"", rt::codec_mode("HEXD"), "61 62 63 ", "abc"},
      {"", rt::codec_mode("HEXD"), "4a", "J"},
      {"", rt::codec_mode("HEXD"), "6\t1\r\n62zz", std::string("\x60\x10\x62\x00", 4)},  // pairs first, then blanks skipped
      {"", rt::codec_mode("HEXD"), "a", ""},
      {ONE, 1, "", ""},
      {ONE, 0, "abc", ""},
      {ONE, 2, "abc", ""},
      {ONE, rt::codec_mode("B64Y"), "abc", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(code(c.key, c.mode, c.text), c.coded) << c.text << " mode " << c.mode;
}

// 57 bytes become 57 / 3 * 4 = 76 characters, and the full line ends with a newline, 77 in total.
// The 58th byte starts a new line, which is not full and gets no newline.
TEST(StringCodec, Base64BreaksLinesAfter76Characters) {
  const std::string b57(57, 'x'), b58(58, 'x');
  std::string line = code("", rt::codec_mode("B64X"), b57);
  ASSERT_EQ(line.size(), 77u);
  EXPECT_EQ(line.back(), '\n');
  std::string longer = code("", rt::codec_mode("B64X"), b58);
  EXPECT_EQ(longer, line + "eA==");
  EXPECT_EQ(code("", rt::codec_mode("B64D"), longer), b58);
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(code("", rt::codec_mode("B64D"), code("", rt::codec_mode("B64X"), all)), all);
  EXPECT_EQ(code("", rt::codec_mode("HEXD"), code("", rt::codec_mode("HEXX"), all)), all);
}

class MachineKey : public ::testing::Test {
 protected:
  // Must stay before store, whose initialiser asks dir for a path; members are built in the order
  // they are declared.
  test::TempDir dir;
  test::ScopedEnv store{"IDE_SETTINGS_STORE", dir.file("store").c_str()};
};

TEST_F(MachineKey, ComesFromTheProductIdOrTheMachineIdAndIsStable) {
  std::string key = rt::MACHINEKEY();
  EXPECT_FALSE(key.empty());
  EXPECT_LE(key.size(), 255u);
  EXPECT_EQ(rt::MACHINEKEY(), key);
  int32_t result = -1;
  rt::REGSAVESETTING_TYPED(static_cast<int32_t>(os::HKEY_LOCAL_MACHINE), "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                           "ProductId", "12345-OEM", rt::REG_TEXT, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(rt::MACHINEKEY(), "12345-OEM");
  // The empty key makes these modes use the machine key, and adding it to zero bytes shows its
  // first three characters.
  EXPECT_EQ(code("", rt::codec_mode("PIDX"), std::string(3, '\0')), "123");
  EXPECT_EQ(code("", rt::codec_mode("PIDD"), "123"), std::string(3, '\0'));
}

// The coded length is checked as a range, up to 80 characters above the text. A control character
// inside the text survives the round trip, unlike those at its ends.
TEST_F(MachineKey, PaddedCodingComesBack) {
  const std::string text = "Pwd: s3cr\x01t";
  for (int round = 0; round < 20; ++round) {
    std::string coded = code("", rt::codec_mode("PICX"), text);
    EXPECT_GE(coded.size(), text.size());
    EXPECT_LE(coded.size(), text.size() + 80);
    EXPECT_EQ(code("", rt::codec_mode("PICD"), coded), text);
  }
  EXPECT_EQ(code("", rt::codec_mode("PICD"), code("", rt::codec_mode("PICX"), "\x02inner\x03")), "inner")
      << "control characters at the ends are lost";
}

TEST(KeyShift, WritesNothingForAnEmptyKeyOrTextOrAnotherDirection) {
  rt::Str out("kept");
  rt::KEYSHIFT("", 1, "abc", out);
  rt::KEYSHIFT(ONE, 1, "", out);
  rt::KEYSHIFT(ONE, 0, "abc", out);
  EXPECT_EQ(out.str(), "kept");
  rt::KEYSHIFT(ONE, -1, "bcd", out);
  EXPECT_EQ(out.str(), "abc");
}

TEST(Crc32, StandardCheckValueBothDirections) {
  int32_t out = -1;
  EXPECT_EQ(rt::STRCRC32("123456789", 1, out), static_cast<int32_t>(0xCBF43926u));
  EXPECT_EQ(out, static_cast<int32_t>(0xCBF43926u));
  // Direction 0 reads the text from its end, so the reversed digits give the same sum.
  EXPECT_EQ(rt::STRCRC32("987654321", 0, out), static_cast<int32_t>(0xCBF43926u));
  EXPECT_EQ(rt::STRCRC32("", 1, out), 0);
  EXPECT_EQ(rt::STRCRC32(std::string("\0", 1), 1, out), static_cast<int32_t>(0xD202EF8Du));
}

TEST(CharArrayToText, OnlyACharacterArrayFromOne) {
  rt::Value chars = rt::Value::array(1, 3, rt::Value::enumeration(0, 256));
  const char* word = "a\0c";
  for (int i = 0; i < 3; ++i) chars.as_array().elements[static_cast<std::size_t>(i)].as_enum() = word[i];
  rt::Str out("old");
  rt::CHARARRAYTOTEXT(chars, out);
  EXPECT_EQ(out.str(), std::string("a\0c", 3));
  // An array from 0, one of strings and a plain string each replace the old text with an empty
  // one, without an error.
  for (const rt::Value& other : {rt::Value::array(0, 2, rt::Value::enumeration(0, 256)),
                                 rt::Value::array(1, 2, rt::Value::string()), rt::Value::string("abc")}) {
    rt::Str o("old");
    rt::CHARARRAYTOTEXT(other, o);
    EXPECT_EQ(o.str(), "");
  }
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
