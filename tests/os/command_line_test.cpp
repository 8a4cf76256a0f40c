#include "os/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(CommandLineSplit, QuotedStretchesAndLiteralBackslashes) {
  struct Case {
    std::string line;
    Words words;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  \"C:\\Program Files\\x.exe\"  /a\t\"b c\"", {"C:\\Program Files\\x.exe", "/a", "b c"}},
      {"\"C:\\dir\\\"x\" y", {"C:\\dir\\", "x y"}},  // no escape in the name; an open quote runs on
      {"p a\\\\b \"c\\\\\" d", {"p", "a\\\\b", "c\\\\", "d"}},
      {"p \"C:\\out dir\\\" next", {"p", "C:\\out dir\\", "next"}},  // a backslash never escapes
      {"p \"a\"\"b\" \"\" x\"y z\"", {"p", "a\"b", "", "xy z"}},
      {"p C:\\x\\ \"open", {"p", "C:\\x\\", "open"}},
      {"p ;$(id) `x`", {"p", ";$(id)", "`x`"}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(os::split_command_line(c.line), c.words) << c.line;
}

TEST(CommandLineSplit, QuotedWordsReadBackUnchanged) {
  const Words words = {"C:\\My Tools\\p.exe", "", "plain", "two words", "tab\there", "quote\"inside", "end\\",
                       "end\\\\", "\\\"", "C:\\Program Files\\", "a\\\\\"b", "\n", "\"", "\"\"", "'x'", "it's"};
  EXPECT_EQ(os::split_command_line(os::join_command_line(words)), words);
  // The arguments alone read back the same.
  const Words arguments(words.begin() + 1, words.end());
  const std::string line = os::join_command_line(words);
  EXPECT_EQ(os::split_arguments(line.substr(os::quote_program_name(words[0]).size() + 1)), arguments);
  // A word in single quotes is put in double ones, so that nobody takes the single ones away.
  EXPECT_EQ(os::quote_argument("'x'"), "\"'x'\"");
  EXPECT_EQ(os::quote_argument("C:\\x\\"), "C:\\x\\");
  EXPECT_EQ(os::quote_argument("a \"b\"\\"), "\"a \"\"b\"\"\\\"");
  EXPECT_EQ(os::quote_program_name("/usr/bin/prog"), "/usr/bin/prog");
}

TEST(CommandLineSplit, TheProcessCommandLineSplitsIntoItsArguments) {
  Words words = os::split_command_line(os::process_command_line());
  ASSERT_FALSE(words.empty());
  EXPECT_NE(words[0].find("test_os"), std::string::npos);
}

}  // namespace
