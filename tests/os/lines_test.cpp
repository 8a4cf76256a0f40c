/*
 * Runs one table of texts through six ways of splitting text into lines, which differ in the CRs
 * they strip and the lines they leave out.
 */
#include "os/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct Case {
  const char* what;
  // Holds its length, so the row with NUL bytes is not cut at the first one.
  std::string text;
  // Filled by position and all of one type: lists in the wrong order would still compile.
  Lines as_is, without_ends, without_last_cr, trimmed, nonempty_trimmed, ended_trimmed;
};

TEST(Lines, EachVariantSplitsTheSameTextsItsOwnWay) {
  const std::vector<Case> cases = {
      {"empty text", "", {}, {}, {}, {}, {}, {}},
      {"LF", "a\nb", {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a"}},
      {"trailing LF", "a\nb\n", {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a\r", "b\r"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}},
      {"CR alone inside a line", "a\rb\n", {"a\rb"}, {"a\rb"}, {"a\rb"}, {"a\rb"}, {"a\rb"}, {"a\rb"}},
      {"lone CR at the end", "a\nb\r", {"a", "b\r"}, {"a", "b\r"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a"}},
      {"two CRs before LF", "a\r\r\n", {"a\r\r"}, {"a\r"}, {"a\r"}, {"a"}, {"a"}, {"a"}},
      {"empty lines", "\n\r\nx\n\n", {"", "\r", "x", ""}, {"", "", "x", ""}, {"", "", "x", ""}, {"", "", "x", ""}, {"x"}, {"", "", "x", ""}},
      {"only a CR", "\r", {"\r"}, {"\r"}, {""}, {""}, {}, {}},
      {"NUL bytes", "a\0b\n\0\n"s, {"a\0b"s, "\0"s}, {"a\0b"s, "\0"s}, {"a\0b"s, "\0"s}, {"a\0b"s, "\0"s}, {"a\0b"s, "\0"s},
       {"a\0b"s, "\0"s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(os::lines_as_is(c.text), c.as_is);
    EXPECT_EQ(os::lines_without_ends(c.text), c.without_ends);
    // For "a\nb\r" the last line is "b" here but "b\r" above, where a CR goes only before an LF.
    EXPECT_EQ(os::lines_without_last_cr(c.text), c.without_last_cr);
    EXPECT_EQ(os::lines_trimmed(c.text), c.trimmed);
    EXPECT_EQ(os::nonempty_lines_trimmed(c.text), c.nonempty_trimmed);
    // A last line without an LF is left out: "a\nb" gives only "a".
    EXPECT_EQ(os::ended_lines_trimmed(c.text), c.ended_trimmed);
  }
}

}  // namespace
