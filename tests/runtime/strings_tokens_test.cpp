/*
 * Checks how rt cuts text into tokens, escapes and unescapes it, and finds words in short texts.
 * Positions count from 1, and the tokenizer moves the caller's position past whatever it has
 * consumed, so repeated calls walk a text. The tables list an input beside the exact result, and
 * the targets often start as "old" so that an empty result shows the routine really wrote it.
 * Targets with a maximum length show what happens when a result does not fit: error 615 stays
 * pending until rt::clear() is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/errors.h"
#include "runtime/strings.h"

namespace {

using rt::Str;

// The text has 8 characters, so position 9 is one past the end. Calls made there give an empty
// token and leave the position alone, which is how a caller's loop can tell it is done.
TEST(StringsTokens, WalksATextAndStopsAtTheEnd) {
  const std::string text = "abc = 12";
  const struct {
    const char* token;
    int32_t position;
  } steps[] = {{"abc", 4}, {"=", 6}, {"12", 9}, {"", 9}, {"", 9}};
  int32_t position = 1;
  for (const auto& step : steps) {
    Str token("old");
    rt::STRNEXTTOKEN(text, position, token);
    EXPECT_EQ(token.str(), step.token);
    EXPECT_EQ(position, step.position);
  }
}

TEST(StringsTokens, OneTokenPerClass) {
  struct Case {
    std::string text;
    int32_t start;
    const char* token;
    int32_t position;  // after the call
  };
  // An empty token does not mean the position stood still. "1e+" has a signed exponent without
  // digits and ends at 4 with no token, while "1E" gives "1" and leaves the E for the next call.
  // An unknown character such as ";" is not passed at all.
  const Case cases[] = {
      // white space is passed even when no token follows
      {"  <x", 1, "", 3},
      {"<>", 1, "<>", 3},
      {"=>x", 1, "=>", 3},
      {"==", 1, "=", 2},
      {"\t\r\n(", 1, "(", 5},
      {"),.{|}", 1, ")", 2},
      {"),.{|}", 6, "}", 7},
      // numbers
      {"-x", 1, "-", 2},
      {"+", 1, "+", 2},
      {"0x1fL", 1, "0x1fL", 6},
      {"  0x1FL,", 1, "0x1FL", 8},
      {"0Xg", 1, "0X", 3},
      {"0x1fl", 1, "0x1f", 5},
      {"1.5e+3", 1, "1.5e+3", 7},
      {"-12.50E7;", 1, "-12.50E7", 9},
      {"1e+", 1, "", 4},
      {"1e-x", 1, "", 4},
      {"1E", 1, "1", 2},
      {"1.x", 1, "1", 2},
      {"1..9", 1, "1", 2},
      {"-.5", 1, "-.5", 4},
      // names and identifiers
      {"#", 1, "#", 2},
      {"$ab_1 x", 1, "$ab_1", 6},
      {"abc_1(", 1, "abc_1", 6},
      {"_abc", 1, "", 1},
      {"; : * / > ] ! ?", 1, "", 1},
      {"\xC8", 1, "", 1},
      {"", 1, "", 1},
      {"abc", 0, "", 0},
      {"abc", 7, "", 7},
      // strings keep doubled quotes and stop at a control character
      {"\"a\"\"b\" x", 1, "\"a\"\"b\"", 7},
      {"\"\"", 1, "\"\"", 3},
      {"\"a\\\"", 1, "\"a\\\"", 5},
      {"\"\t\"", 1, "", 2},
      {"\"abc", 1, "", 5},
      // bounds
      {"[1:5, 7..9]", 1, "[1:5, 7..9]", 12},
      {"[ ]", 1, "[ ]", 4},
      {"[a]", 1, "", 2},
      {"[-1 .. +3 ,2,]", 1, "[-1 .. +3 ,2,]", 15},
      {"[1:5", 1, "", 5},
      {"[1;", 1, "", 3},
  };
  for (const Case& c : cases) {
    int32_t position = c.start;
    Str token("old");
    rt::STRNEXTTOKEN(c.text, position, token);
    EXPECT_EQ(token.str(), c.token) << "[" << c.text << "]";
    EXPECT_EQ(position, c.position) << "[" << c.text << "]";
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST(StringsTokens, TokenDeliveryIsExact) {
  int32_t position = 1;
  // The target holds at most 2 characters, so "abc" does not fit. It keeps its old text instead of
  // receiving a cut one, yet the position still moves on to 4.
  Str small("ab", 2);
  rt::STRNEXTTOKEN("abc", position, small);
  EXPECT_EQ(small.str(), "ab");
  EXPECT_EQ(position, 4);
  EXPECT_EQ(rt::pending(), 615);
  rt::clear();
  Str self("x yz");
  position = 2;
  // The same string is source and target, so the routine must finish reading the text before it
  // overwrites it.
  rt::STRNEXTTOKEN(self, position, self);
  EXPECT_EQ(self.str(), "yz");
}

TEST(StringsTokens, Escape) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"a\"b", "a\"\"b"},
      {"\t\n\r\\", "\\t\\n\\r\\\\"},
      {"\xFF", "\\xFF"},
      {std::string("\0\x01\x1F\x7F\x80", 5), "\\x00\\x01\\x1F\\x7F\\x80"},
      {" ~'", " ~'"},
      {"", ""},
  };
  for (const Case& c : cases) {
    Str out;
    rt::STRESCAPE(c.text, out);
    EXPECT_EQ(out.str(), c.escaped);
    Str back;
    rt::STRUNESCAPE(out, back);
    EXPECT_EQ(back.str(), c.text);
  }
  // All 256 byte values go through both directions, and the way back uses one string as input and
  // output.
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  Str out;
  rt::STRESCAPE(every, out);
  rt::STRUNESCAPE(out, out);
  EXPECT_EQ(out.str(), every);

  Str small("", 3);
  // The escaped form has 4 characters and the target takes 3, so the text is cut and 615 is left.
  // Unescaping into a full target, tested below, keeps the old text instead.
  rt::STRESCAPE("\xFF", small);  // copy delivery
  EXPECT_EQ(small.str(), "\\xF");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(StringsTokens, Unescape) {
  struct Case {
    std::string text;
    std::string result;
  };
  // After \x up to two characters are consumed, and one that is no hex digit adds nothing: in
  // "\xg1z" the g is passed, the 1 gives byte 1 and the z stays. Octal values keep their low byte,
  // so 0401 = 257 becomes 1. Unknown escapes such as \q vanish, and so does a lone backslash at
  // the end.
  const Case cases[] = {
      {"\\101", "A"},
      {"\\401", "\x01"},
      {"\\1011", "\x09"},  // octal digits run on: 01011 = 521, low byte 9
      {"\\0", std::string(1, '\0')},
      {"\\x4", "\x04"},
      {"\\x", std::string(1, '\0')},
      {"\\xg1z", "\x01z"},
      {"\\x4g", "\x04"},
      {"\\X41", "41"},
      {"\\q", ""},
      {"\\\"", ""},
      {"a\\", "a"},
      {"\\N\\R\\T\\n\\r\\t", "\n\r\t\n\r\t"},
      {"\"\"", "\""},
      {"a\"b", "a\"b"},
      {"\"\"\"", "\"\""},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    Str out("old");
    rt::STRUNESCAPE(c.text, out);
    EXPECT_EQ(out.str(), c.result) << c.text;
  }
  Str small("old", 3);
  rt::STRUNESCAPE("four", small);  // exact delivery
  EXPECT_EQ(small.str(), "old");
  EXPECT_EQ(rt::pending(), 615);
}

TEST(StringsTokens, WordsOfShortTexts) {
  const rt::ShortText s = rt::short_text("  alpha  beta\tgamma\x7F");
  auto word = [&s](int32_t n) { return std::string(rt::short_view(rt::PSTRWORD(s, n))); };
  EXPECT_EQ(word(1), "alpha");
  EXPECT_EQ(word(2), "beta");
  EXPECT_EQ(word(3), "gamma");
  EXPECT_EQ(word(4), "");
  EXPECT_EQ(word(0), "");
  EXPECT_EQ(rt::PSTRWORDCOUNT(s), 3);
  EXPECT_EQ(rt::PSTRWORDCOUNT(rt::short_text("")), 0);
  // Byte 0xC8 separates words just as white space does. The literal is split in two because a
  // following b would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(rt::PSTRWORDCOUNT(rt::short_text("a\xC8" "b")), 2);
}

}  // namespace
