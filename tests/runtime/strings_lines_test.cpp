/*
 * Tests finding lines in a text, searching with and without regard to case, and replacing or
 * removing stretches. Routines that do related work are run on the same rows so that they must
 * agree, and the search is also compared with std::string::find over generated and repetitive
 * texts. Text positions and line numbers count from 1 with 0 for not found, whereas the replace
 * routines take a start counted from 0. Output variables and buffers are mostly preset to values
 * such as -1 or 'z', so that a result that was never written shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/strings.h"

namespace {

using rt::Str;

TEST(StringsLines, ALastLineWithoutLineFeedIsNoLine) {
  const std::string text = "a\nbc\nd";
  int32_t count = -1;
  EXPECT_EQ(rt::STRLINECOUNT(text, count), 2);
  EXPECT_EQ(count, 2);
  struct Case {
    int32_t line;
    int32_t start;
    int32_t length;
    const char* text;
  };
  const Case cases[] = {{1, 1, 2, "a\n"}, {2, 3, 3, "bc\n"}, {3, 0, 0, ""}, {0, 0, 0, ""}, {-1, 0, 0, ""}, {9, 0, 0, ""}};
  for (const Case& c : cases) {
    int32_t start = -1;
    int32_t length = -1;
    rt::STRLINEPOS(text, c.line, start, length);
    EXPECT_EQ(start, c.start) << c.line;
    EXPECT_EQ(length, c.length) << c.line;
    Str line("old");
    rt::STRLINE(text, c.line, line);
    EXPECT_EQ(line.str(), c.text) << c.line;
    char buf[16];
    // The filler makes a missing terminating zero visible, since the comparison below would run on
    // into the z characters.
    std::memset(buf, 'z', sizeof buf);
    rt::CSTRGETLINE(text.c_str(), c.line, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text) << c.line;
    const char* p = rt::CSTRLINEPTR(text.c_str(), c.line);
    // The position counts from 1 and the pointer offset from 0, so start 3 corresponds to
    // text.c_str() + 2. A line that does not exist, reported as start 0, corresponds to a null
    // pointer.
    EXPECT_EQ(p, c.start > 0 ? text.c_str() + c.start - 1 : nullptr) << c.line;
  }
  EXPECT_EQ(rt::STRLINECOUNT(""), 0);
}

TEST(StringsLines, EmptyLinesAndALeadingLineFeed) {
  int32_t start = 0;
  int32_t length = 0;
  // A lone line feed is a complete line of length 1. The text has three lines, starting at
  // positions 1, 2 and 4.
  rt::STRLINEPOS("\nx\n\n", 1, start, length);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(length, 1);
  rt::STRLINEPOS("\nx\n\n", 3, start, length);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(length, 1);
  Str line;
  rt::STRLINE("\nx\n", 1, line);
  EXPECT_EQ(line.str(), "\n");
}

TEST(StringsLines, LineDeliveryIsExactAndMayReadItsOwnTarget) {
  // The line with its line feed needs four places and the target has two, so the old value stays
  // and 615 is raised.
  Str small("ok", 2);
  rt::STRLINE("abc\n", 1, small);
  EXPECT_EQ(small.str(), "ok");
  EXPECT_EQ(rt::pending(), 615);
  rt::clear();
  // Source and target are the same Str, so the second line has to be taken out before the text is
  // replaced.
  Str self("one\ntwo\n");
  rt::STRLINE(self, 2, self);
  EXPECT_EQ(self.str(), "two\n");
}

TEST(StringsLines, ZeroTerminatedLineIntoASmallBuffer) {
  // A size of 4 leaves room for three characters and the terminating zero; a size of 1 holds just
  // the zero. A null text still terminates the buffer and so gives an empty string.
  char buf[4] = {'x', 'x', 'x', 'x'};
  rt::CSTRGETLINE("abcdef\n", 1, buf, 4);
  EXPECT_STREQ(buf, "abc");
  char one[1] = {'x'};
  rt::CSTRGETLINE("a\n", 1, one, 1);
  EXPECT_EQ(one[0], 0);
  rt::CSTRGETLINE(nullptr, 1, buf, 4);
  EXPECT_STREQ(buf, "");
  rt::CSTRGETLINE("a\n", 1, buf, 0);  // no room at all: nothing happens
  rt::CSTRGETLINE("a\n", 1, nullptr, 4);
  EXPECT_EQ(rt::CSTRLINEPTR(nullptr, 1), nullptr);
}

// STRSEARCH and STRSEARCHLINE find the same occurrence from a start of 1 or more; below 1
// STRSEARCH finds nothing while STRSEARCHLINE searches from 1.
TEST(StringsLines, SearchAndSearchLine) {
  struct Case {
    const char* text;
    const char* pattern;
    int32_t start;
    int32_t mode;
    int32_t position;       // STRSEARCH
    int32_t line_position;  // STRSEARCHLINE
    int32_t line;
  };
  const Case cases[] = {
      {"xxabcabc", "abc", 1, 0, 3, 3, 1}, {"xxabcabc", "abc", 4, 0, 6, 6, 1}, {"xxabcabc", "abc", 7, 0, 0, 0, 0},
      {"xxabcabc", "abc", 9, 0, 0, 0, 0}, {"xxabcabc", "abc", 0, 0, 0, 3, 1}, {"xxabcabc", "abc", -3, 0, 0, 3, 1},
      {"xabc", "ABC", 1, 0, 0, 0, 0},     {"xabc", "ABC", 1, 1, 2, 2, 1},     {"xabc", "ABC", 1, 2, 0, 0, 0},
      {"xABC", "abc", 1, 1, 2, 2, 1},     {"abc", "", 1, 0, 0, 0, 0},         {"ab", "abc", 1, 0, 0, 0, 0},
      {"aaab", "aab", 1, 0, 2, 2, 1},     {"abcab", "b", 3, 0, 5, 5, 1},      {"a\xC8z", "\xC8", 1, 1, 2, 2, 1},
      {"x_z", "_", 1, 1, 2, 2, 1},        {"abab", "abab", 1, 0, 1, 1, 1},
      {"a\nb", "b", 1, 0, 3, 3, 2},       {"a\nb", "b", 4, 0, 0, 0, 0},       {"a\nb", "B", 1, 1, 3, 3, 2},
      {"a\nb", "B", 1, 2, 0, 0, 0},       {"ab\ncd", "\nc", 1, 0, 3, 3, 1},   {"x\ny\nxy", "xy", 1, 0, 5, 5, 3},
      {"a\nb", "b\n", 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t out = -1;
    EXPECT_EQ(rt::STRSEARCH(c.text, c.pattern, c.start, c.mode, out), c.position)
        << c.text << " / " << c.pattern << " from " << c.start << " mode " << c.mode;
    EXPECT_EQ(out, c.position);
    int32_t position = -1;
    int32_t line = -1;
    rt::STRSEARCHLINE(c.text, c.pattern, c.start, c.mode, position, line);
    EXPECT_EQ(position, c.line_position) << c.text << " / " << c.pattern << " from " << c.start << " mode " << c.mode;
    EXPECT_EQ(line, c.line) << c.text << " / " << c.pattern << " from " << c.start << " mode " << c.mode;
  }
}

// The search against a plain scan, over patterns with repeats, folding and every start.
TEST(StringsLines, SearchAgreesWithAPlainScan) {
  // A fixed seed gives the same 300 rounds on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  // Few symbols, in both cases, make full and partial matches frequent in texts of up to 39
  // characters with patterns of 1 to 5.
  const char alphabet[] = "abAB\n";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    std::string pattern;
    for (int i = static_cast<int>(next() % 40); i > 0; --i) text += alphabet[(next() >> 16) % 5];
    for (int i = static_cast<int>(next() % 5) + 1; i > 0; --i) pattern += alphabet[(next() >> 16) % 5];
    for (int32_t mode = 0; mode <= 1; ++mode) {
      // The plain scan cannot ignore case itself, so text and pattern are both raised to upper
      // case first. This keeps the length, and the position found is valid for the original text
      // too.
      auto fold = [mode](std::string s) {
        if (mode == 1)
          for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        return s;
      };
      for (int32_t start = 1; start <= static_cast<int32_t>(text.size()); ++start) {
        // find counts from 0 and STRSEARCH from 1, hence the subtraction for the start, the
        // addition for the hit, and 0 in place of npos.
        std::size_t hit = fold(text).find(fold(pattern), static_cast<std::size_t>(start) - 1);
        int32_t want = hit == std::string::npos ? 0 : static_cast<int32_t>(hit) + 1;
        ASSERT_EQ(rt::STRSEARCH(text, pattern, start, mode), want) << text << " / " << pattern << " " << start;
      }
    }
  }
}

// Long texts: the block-wise candidate scan, its tail, and texts that repeat pieces of the
// pattern so often that the search goes on in linear time; every answer as a plain scan gives it.
TEST(StringsLines, SearchOnLongAndRepetitiveTexts) {
  auto upper = [](std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return s;
  };
  uint32_t seed = 777;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto random_text = [&](std::size_t n, const char* alphabet, std::size_t letters) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += alphabet[next() % letters];
    return t;
  };
  struct Case {
    std::string text;
    std::string pattern;
  };
  const std::string run(9000, 'a');
  // The expected positions come from the plain scan below. In the second row the b stands at
  // position 9001 after 39 matching letters, so the match begins at 8962; in the third the b is at
  // 9002 with 30 letters before it, which gives 8972.
  const Case cases[] = {
      {run, std::string(39, 'a') + "b"},                       // never found, every position a candidate
      {run + "b", std::string(39, 'a') + "b"},                 // found at the very end after the switch
      {run + "ab" + run, std::string(30, 'a') + "b" + std::string(30, 'a')},
      {std::string(5000, 'A') + "aAb", "aab"},                 // folding: upper-case run
      {random_text(3000, "ab", 2) + "abbabbbaab", "abbabbbaab"},
      {random_text(4000, "aAbB\n", 5), "abA"},
      {random_text(500, "xyz", 3) + "\xC8\xE8", "\xE8"},
      {random_text(40, "ab", 2) + "tail" + std::string(10, 'b'), "tailb"},  // inside the last block
      {"0123456789abcdefghijklmnopqrstuvwxyz" + std::string(20, '-') + "Qz", "qZ"},
  };
  for (const Case& c : cases) {
    for (int32_t mode = 0; mode <= 1; ++mode) {
      const std::string text = mode == 1 ? upper(c.text) : c.text;
      const std::string pattern = mode == 1 ? upper(c.pattern) : c.pattern;
      // The step grows with the position (1, 2, 3, 5, 7, 10, 14 and so on), which tries the early
      // starts closely and keeps the number of searches small on texts of thousands of characters.
      for (std::size_t start = 1; start <= c.text.size(); start += 1 + start / 3) {
        std::size_t hit = text.find(pattern, start - 1);
        int32_t want = hit == std::string::npos ? 0 : static_cast<int32_t>(hit) + 1;
        ASSERT_EQ(rt::STRSEARCH(c.text, c.pattern, static_cast<int32_t>(start), mode), want)
            << c.pattern << " in a text of " << c.text.size() << " from " << start << " mode " << mode;
      }
    }
  }
}

// The length and count are those reported by the routine, kept apart from text so that a test can
// check them against it.
struct Replaced {
  std::string text;
  int32_t length;
  int32_t count;
};

Replaced replace(const std::string& source, const std::string& pattern, const std::string& replacement,
                 int32_t start = 0, int32_t max_count = 1000, int32_t options = 0, char wildcard = 0) {
  // Four times the source plus eight bytes leaves room for the longest result in the table, and
  // the z filler exposes bytes the routine did not write.
  std::vector<char> out(source.size() * 4 + 8, 'z');
  Replaced r{{}, -1, -1};
  rt::MEMREPLACE(source.data(), static_cast<int32_t>(source.size()), pattern.data(), static_cast<int32_t>(pattern.size()),
                 replacement.data(), static_cast<int32_t>(replacement.size()), start, max_count, options, wildcard,
                 out.data(), static_cast<int32_t>(out.size()), &r.length, &r.count);
  // The string is read up to the first zero, so this relies on the routine filling the rest of the
  // output with zeros; otherwise the filler would become part of the text.
  r.text = out.data();
  return r;
}

TEST(StringsLines, MemReplace) {
  struct Case {
    const char* source;
    const char* pattern;
    const char* replacement;
    int32_t start;
    int32_t max_count;
    int32_t options;
    char wildcard;
    const char* result;
    int32_t count;
  };
  // Matches do not overlap: "aaaa" gives "bb", but from start 1 only the middle pair is replaced,
  // giving "aba". Option 1 ignores case, 2 accepts whole words only, and 3 combines them. The
  // underscore counts as part of a word, so "_id" is left alone. A wildcard character stands for
  // any one character, and 0 means there is none.
  const Case cases[] = {
      {"aaaa", "aa", "b", 0, 1000, 0, 0, "bb", 2},
      {"aaaa", "aa", "b", 0, 1, 0, 0, "baa", 1},
      {"aaaa", "aa", "b", 1, 1000, 0, 0, "aba", 1},
      {"id(x)", "id", "key", 0, 1000, 2, 0, "key(x)", 1},
      {"ids", "id", "key", 0, 1000, 2, 0, "ids", 0},
      {"_id", "id", "key", 0, 1000, 2, 0, "_id", 0},
      {"x id", "id", "key", 0, 1000, 2, 0, "x key", 1},
      {"idid id", "id", "k", 0, 1000, 2, 0, "idid k", 1},
      {"abc a?c axc", "a?c", "#", 0, 1000, 0, '?', "# # #", 3},
      {"abc", "?", "x", 1, 1000, 0, '?', "axx", 2},
      {"aBcb", "b", "x", 0, 1000, 1, 0, "axcx", 2},
      {"abc ABC", "abc", "x", 0, 1000, 1, 0, "x x", 2},
      {"abc ABC", "abc", "x", 0, 1000, 0, 0, "x ABC", 1},
      {"Id ID", "id", "k", 0, 1000, 3, 0, "k k", 2},
      {"abc", "b", "", 0, 1000, 0, 0, "ac", 1},
      {"abc", "x", "y", 0, 1000, 0, 0, "abc", 0},
      {"a\nb\n", "\n", "\r\n", 0, 1000, 0, 0, "a\r\nb\r\n", 2},
  };
  for (const Case& c : cases) {
    Replaced r = replace(c.source, c.pattern, c.replacement, c.start, c.max_count, c.options, c.wildcard);
    EXPECT_EQ(r.text, c.result) << c.source << " / " << c.pattern;
    EXPECT_EQ(r.count, c.count) << c.source << " / " << c.pattern;
    EXPECT_EQ(r.length, static_cast<int32_t>(std::strlen(c.result))) << c.source << " / " << c.pattern;
  }
}

TEST(StringsLines, MemReplaceRefusesInvalidCallsAndZeroFillsTheOutput) {
  struct Case {
    const char* source;
    int32_t source_length;
    const char* pattern;
    int32_t pattern_length;
    const char* replacement;
    int32_t replacement_length;
    int32_t start;
    int32_t max_count;
  };
  // Refused are an empty or null source, an empty or null pattern, a null replacement or one of
  // negative length, a start outside the source, and a max_count of 0. As start counts from 0, a
  // source of three characters allows 0 to 2, so 3 is already invalid.
  const Case cases[] = {
      {"abc", 0, "b", 1, "x", 1, 0, 5},       {nullptr, 3, "b", 1, "x", 1, 0, 5}, {"abc", 3, "b", 0, "x", 1, 0, 5},
      {"abc", 3, nullptr, 1, "x", 1, 0, 5},   {"abc", 3, "b", 1, nullptr, 1, 0, 5}, {"abc", 3, "b", 1, "x", -1, 0, 5},
      {"abc", 3, "b", 1, "x", 1, 3, 5},       {"abc", 3, "b", 1, "x", 1, -1, 5},  {"abc", 3, "b", 1, "x", 1, 0, 0},
  };
  for (const Case& c : cases) {
    char out[8];
    std::memset(out, 'z', sizeof out);
    int32_t length = -1;
    int32_t count = -1;
    rt::MEMREPLACE(c.source, c.source_length, c.pattern, c.pattern_length, c.replacement, c.replacement_length, c.start,
                   c.max_count, 0, 0, out, sizeof out, &length, &count);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(count, 0);
    // Comparing the eight bytes by length, not as a C string, proves that the entire output was
    // zeroed and not just its first byte.
    EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '\0'));
  }
}

TEST(StringsLines, MemReplaceCountsWithoutAnOutputAndCutsToTheOutputSize) {
  int32_t length = -1;
  int32_t count = -1;
  // Without an output buffer the call only measures: three kept characters plus two replacements
  // of three make 9. A caller can use this to size the buffer.
  rt::MEMREPLACE("a-b-c", 5, "-", 1, "+++", 3, 0, 100, 0, 0, nullptr, 0, &length, &count);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(count, 2);
  // Five bytes take "a+++b" with no room for a terminating zero, so the buffer is read with its
  // size. The reported length is still the full 9, which tells the caller that the output was cut.
  char out[5];
  rt::MEMREPLACE("a-b-c", 5, "-", 1, "+++", 3, 0, 100, 0, 0, out, sizeof out, &length, &count);
  EXPECT_EQ(std::string(out, sizeof out), "a+++b");
  EXPECT_EQ(length, 9);
  // A result no String could hold is refused.
  std::string big(3000000, 'a');
  // Replacing each of 3,000,000 characters by 1000 would give 3,000,000,000, more than a 32-bit
  // length can express, so the size must be worked out in wider arithmetic before it is judged.
  std::string wide(1000, 'b');
  rt::MEMREPLACE(big.data(), static_cast<int32_t>(big.size()), "a", 1, wide.data(), 1000, 0, INT32_MAX, 0, 0, nullptr,
                 0, &length, &count);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(count, 0);
}

TEST(StringsLines, ReplaceIntoKeepsTheTargetLength) {
  // The target keeps its ten characters: seven of result followed by three zeros. The real length
  // therefore comes from the length argument, not from target.size().
  Str target("0123456789");
  int32_t length = -1;
  int32_t count = -1;
  rt::STRREPLACEINTO("a-b-c", "-", "++", 0, 100, 0, 0, target, length, count);
  EXPECT_EQ(target.str(), std::string("a++b++c\0\0\0", 10));
  EXPECT_EQ(length, 7);
  EXPECT_EQ(count, 2);
  // A target of three characters is not extended either; it receives just the first three of the
  // result.
  Str shorter("abc");
  rt::STRREPLACEINTO("a-b-c", "-", "++", 0, 100, 0, 0, shorter, length, count);
  EXPECT_EQ(shorter.str(), "a++");
  // The text may be the target itself.
  Str self("x.y.z");
  // The result is shorter than the text, so two zeros fill the five places of the unchanged size.
  rt::STRREPLACEINTO(self, ".", "", 0, 100, 0, 0, self, length, count);
  EXPECT_EQ(self.str(), std::string("xyz\0\0", 5));
}

TEST(StringsLines, RemoveAllAndRemoveBetween) {
  // Of the three hyphens before c, the first two form a match and the third stays, which gives
  // "ab-c".
  char a[] = "a--b---c";
  rt::CSTRREMOVEALL(a, "--");
  EXPECT_STREQ(a, "ab-c");
  char b[] = "abc";
  // An empty or null pattern leaves the buffer unchanged, and a null buffer is accepted.
  rt::CSTRREMOVEALL(b, "");
  rt::CSTRREMOVEALL(b, nullptr);
  rt::CSTRREMOVEALL(nullptr, "a");
  EXPECT_STREQ(b, "abc");

  struct Case {
    const char* text;
    const char* result;
  };
  // The removed stretch runs from an opening mark to the next closing mark, both included, without
  // nesting: in "a(*b(*c*)d*)e" it ends at the first "*)", leaving "ad*)e". An opening mark with
  // no closing mark after it stays. The closing mark must start after the whole opening mark, so
  // the single star in "(*)" cannot serve both.
  const Case cases[] = {
      {"a(*b*)c", "ac"},       {"a(*b", "a(*b"},   {"(*x*)(*y*)z", "z"},    {"a*)(*b", "a*)(*b"},
      {"a(*b(*c*)d*)e", "ad*)e"}, {"(**)", ""},    {"x(*)", "x(*)"},
  };
  for (const Case& c : cases) {
    std::string buf = c.text;
    rt::CSTRREMOVEBETWEEN(buf.data(), "(*", "*)");
    // The routine shortens the text by moving its terminating zero, which the std::string does not
    // notice. Its size() stays the old one, so the comparison reads buf as a C string.
    EXPECT_STREQ(buf.c_str(), c.result) << c.text;
  }
  char d[] = "abc";
  // If either mark is empty or null nothing is removed, even though the text contains the other
  // one.
  rt::CSTRREMOVEBETWEEN(d, "", "c");
  rt::CSTRREMOVEBETWEEN(d, "a", nullptr);
  rt::CSTRREMOVEBETWEEN(nullptr, "a", "c");
  EXPECT_STREQ(d, "abc");
}

}  // namespace
