// Symbol tables of the data lexer: adding, replacing, refusing, removing, looking up, the
// queries that describe codes, and the match index against the sorted table it stands for.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "datafiles/lexer.h"
#include "datafiles/lexer_detail.h"

namespace {

using namespace rt;

// Walks entries 1 to count(), as the table numbers its entries from one. The names come back in
// stored order, so a comparison with the whole vector catches a misplaced entry as well as a
// missing or extra one.
std::vector<std::string> names_of(const LEXTABLE& t) {
  std::vector<std::string> names;
  for (int32_t i = 1; i <= t.count(); ++i) names.emplace_back(t.entry(i).name);
  return names;
}

TEST(LexTable, EntriesStaySortedInByteOrderAndClassNamesAreUpperCased) {
  LEXTABLE t;
  // The names go in unsorted, and one of them carries a lower-case class name.
  for (const char* name : {"b", "a", "<!--", "<", "ab", "##id", "Z", "_"})
    EXPECT_EQ(LEXADDSYMBOL(&t, 1, name, ""), 1) << name;
  // Byte order puts '#' (0x23) before '<' (0x3C), 'Z' (0x5A), '_' (0x5F) and 'a' (0x61), and a
  // name before its own extensions: "<" before "<!--", "a" before "ab". "##id" is stored as
  // "##ID".
  EXPECT_EQ(names_of(t), (std::vector<std::string>{"##ID", "<", "<!--", "Z", "_", "a", "ab", "b"}));
  EXPECT_EQ(LEXSYMCOUNT(&t), 8);
  // A null table counts as an empty one.
  EXPECT_EQ(LEXSYMCOUNT(nullptr), 0);
}

TEST(LexTable, NamesAndTerminatorsAreCutTo40AndTerminatorsBeginningWithHashesUpperCased) {
  LEXTABLE t;
  // Five characters longer than a name may be.
  const std::string long_name(45, 'k');
  ASSERT_EQ(LEXADDSYMBOL(&t, 3, long_name, "##eol"), 1);
  ASSERT_EQ(LEXADDSYMBOL(&t, 4, "rem", "end of it, which is written out far longer than forty"), 1);
  // The cut name is entry 1 and "rem" entry 2, since 'k' sorts before 'r'.
  EXPECT_EQ(std::string(t.entry(1).name), std::string(40, 'k'));
  EXPECT_EQ(std::string(t.entry(1).terminator), "##EOL");
  // Without the leading "##" the terminator keeps its case and is only cut, here in the middle of
  // "longer" after 40 characters.
  EXPECT_EQ(std::string(t.entry(2).terminator), "end of it, which is written out far long");
  // Looking up the long name finds nothing; the first 40 characters find the entry.
  EXPECT_EQ(LEXSYMBOLCODE(&t, false, long_name), -1);
  EXPECT_EQ(LEXSYMBOLCODE(&t, false, std::string(40, 'k')), 3);
}

TEST(LexTable, AddingAnExistingNameReplacesCodeAndTerminator) {
  LEXTABLE t;
  ASSERT_EQ(LEXADDSYMBOL(&t, 5, "/*", "*/"), 1);
  ASSERT_EQ(LEXADDSYMBOL(&t, 6, "x", ""), 1);
  ASSERT_EQ(LEXADDSYMBOL(&t, 7, "/*", ""), 1);
  EXPECT_EQ(t.count(), 2);
  EXPECT_EQ(LEXSYMBOLCODE(&t, false, "/*"), 7);
  EXPECT_FALSE(LEXISDELIMITEDNAME(&t, "/*", false));
}

TEST(LexTable, RefusedAdditionsLeaveTheTableUnchanged) {
  struct Case {
    const char* what;
    // The code handed in; a negative one is refused while 0 passes, as the last line of the test
    // shows.
    int32_t code;
    std::string name;
    const char* terminator;
  };
  const std::vector<Case> cases = {
      {"negative code", -1, "x", ""},
      {"empty name", 1, "", ""},
      {"leading blank", 1, " x", ""},
      {"trailing blank", 1, "x ", ""},
      {"tab", 1, "a\tb", ""},
      {"code 127", 1, "a\x7f", ""},
      {"code 200", 1, "a\xc8", ""},
      {"line feed", 1, "a\n", ""},
      {"missing terminator", 1, "x", nullptr},
  };
  for (const Case& c : cases) {
    // A fresh table with one entry for each row: a refused addition that still shifted, counted or
    // stored something would change the list of names, which must stay exactly "keep".
    LEXTABLE t;
    ASSERT_EQ(LEXADDSYMBOL(&t, 9, "keep", ""), 1);
    EXPECT_EQ(LEXADDSYMBOL(&t, c.code, c.name, c.terminator), 0) << c.what;
    EXPECT_EQ(names_of(t), std::vector<std::string>{"keep"}) << c.what;
  }
  // A null table refuses the addition with the same 0 as a bad argument.
  EXPECT_EQ(LEXADDSYMBOL(nullptr, 1, "x", ""), 0);
  // Code 0 and inner blanks are accepted.
  LEXTABLE t;
  EXPECT_EQ(LEXADDSYMBOL(&t, 0, "a b", ""), 1);
}

TEST(LexTable, HoldsAtMost255Entries) {
  LEXTABLE t;
  // Entry "s0" gets code 1 and "s254" code 255, so "s7" holds code 8.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(LEXADDSYMBOL(&t, i + 1, "s" + std::to_string(i), ""), 1) << i;
  EXPECT_EQ(LEXADDSYMBOL(&t, 1, "another", ""), 0);
  // A full table refuses even a name it holds.
  EXPECT_EQ(LEXADDSYMBOL(&t, 999, "s7", ""), 0);
  // Still 8 and not 999: the room check comes before a replacement could take place, so callers
  // can't update an entry of a full table by adding its name again.
  EXPECT_EQ(LEXSYMBOLCODE(&t, false, "s7"), 8);
  EXPECT_EQ(t.count(), 255);
}

TEST(LexTable, RemovingTakesTheExactNameAndClearsTheFreedEntry) {
  LEXTABLE t;
  // Together with "##ID" this makes four entries in the order "##ID", "a", "b", "c".
  for (const char* name : {"a", "b", "c"}) LEXADDSYMBOL(&t, 1, name, "x");
  LEXADDSYMBOL(&t, 4, "##ID", "");
  LEXREMOVESYMBOL(&t, "B");  // no such name: case counts
  // Adding raises a class name to upper case, but removing compares the name as given, so "##id"
  // does not find the stored "##ID" and the count stays 4.
  LEXREMOVESYMBOL(&t, "##id");
  EXPECT_EQ(t.count(), 4);
  LEXREMOVESYMBOL(&t, "b");
  // A null table and an empty name are passed over without effect.
  LEXREMOVESYMBOL(nullptr, "a");
  LEXREMOVESYMBOL(&t, "");
  EXPECT_EQ(names_of(t), (std::vector<std::string>{"##ID", "a", "c"}));
  // Taking out "b" moves "c" from place 3 or later down to close the gap, leaving three entries.
  // Place 4 now lies just past the count; it is read here to show that no old name, terminator or
  // code stays behind in it.
  const struct LEXSYMBOL& freed = t.entry(4);
  EXPECT_STREQ(freed.name, "");
  EXPECT_STREQ(freed.terminator, "");
  EXPECT_EQ(freed.code, 0);
}

TEST(LexTable, LookupsExactOrFolded) {
  LEXTABLE t;
  LEXADDSYMBOL(&t, 11, "BEGIN", "");
  LEXADDSYMBOL(&t, 12, "END", "");
  LEXADDSYMBOL(&t, 13, "REM", "##EOL");
  struct Case {
    std::string name;
    // With fold set, "end" and "eNd" find the stored "END"; without it the case must agree.
    bool fold;
    int32_t code;
    int32_t index;
  };
  const std::vector<Case> cases = {
      {"END", false, 12, 2}, {"end", false, -1, -1}, {"end", true, 12, 2}, {"eNd", true, 12, 2},
      {"REM", false, 13, 3}, {"ENDX", true, -1, -1}, {"", true, -1, -1},
  };
  for (const Case& c : cases) {
    // The two lookups take their last arguments in opposite order: the code lookup has the fold
    // flag before the name, the index lookup after it. Index 2 for "END" is its place in the
    // sorted table, counted from one.
    EXPECT_EQ(LEXSYMBOLCODE(&t, c.fold, c.name), c.code) << c.name << c.fold;
    EXPECT_EQ(LEXSYMBOLINDEX(&t, c.name, c.fold), c.index) << c.name << c.fold;
  }
  LEXTABLE empty;
  EXPECT_EQ(LEXSYMBOLCODE(&empty, false, "END"), -1);
  // Not found is -1 rather than 0, because 0 is a code an entry may have. A null table gives the
  // same answer as an empty one.
  EXPECT_EQ(LEXSYMBOLCODE(nullptr, false, "END"), -1);
  EXPECT_EQ(LEXSYMBOLINDEX(nullptr, "END", false), -1);
}

TEST(LexTable, ClassNamesAndKinds) {
  struct Case {
    std::string text;
    // Expected answer when case counts; the next field is the answer with folding.
    bool exact;
    bool folded;
    std::string kind;
  };
  const std::vector<Case> cases = {
      {"##ID", true, true, "identifier"},
      {"##XMLID", true, true, "identifier"},
      {"##SQSTR", true, true, "string"},
      {"##DQSTR", true, true, "string"},
      {"##MLSQSTR", true, true, "MLstring"},
      {"##MLDQSTR", true, true, "MLstring"},
      {"##WHITESPACE", true, true, "Whitespace"},
      {"##EOL", true, true, "EndOfLine"},
      {"##UREAL", true, true, "real"},
      {"##UFIXED", true, true, "fixed"},
      {"##UINT", true, true, "integer"},
      {"##HEXCONST", true, true, "hex"},
      {"##uint", false, true, "integer"},
      {"##INT", false, false, ""},
      {"ID", false, false, ""},
      {"", false, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LEXISCLASSNAME(c.text, false), c.exact) << c.text;
    EXPECT_EQ(LEXISCLASSNAME(c.text, true), c.folded) << c.text;
    // The kind lookup has no fold flag and disregards case by itself: "##uint" is "integer"
    // although the exact class test refuses it. Text that is no class gives an empty kind.
    EXPECT_EQ(LEXCLASSKIND(c.text), c.kind) << c.text;
  }
}

TEST(LexTable, CodeQueries) {
  // Sorted, the table reads "##EOL", "##FOO", "##SQSTR", "##XMLID", "'", "<", "<!--". Code 31
  // stands there twice, and the class name comes first because '#' sorts before the quote; that is
  // why its text is the string class and not "'".
  LEXTABLE t;
  LEXADDSYMBOL(&t, 18, "##XMLID", "");
  LEXADDSYMBOL(&t, 27, "<!--", "-->");
  LEXADDSYMBOL(&t, 17, "<", "");
  LEXADDSYMBOL(&t, 0, "##EOL", "");
  LEXADDSYMBOL(&t, 30, "##FOO", "");
  LEXADDSYMBOL(&t, 31, "##SQSTR", "");
  LEXADDSYMBOL(&t, 31, "'", "");
  struct Case {
    // Code 0 belongs to "##EOL" in this table, yet the queries treat it like a code that is
    // absent: no class, not delimited, "<Unknown>".
    int32_t code;
    bool class_code;
    bool delimited_code;
    std::string text;
  };
  const std::vector<Case> cases = {
      {18, true, false, "<XmlIdentifier>"},
      {27, false, true, "<!--"},
      {17, false, false, "<"},
      {30, true, false, "##FOO"},            // begins "##" but is no class: its name
      {31, true, false, "<SingleQuoteString>"},  // the first entry in table order
      {0, false, false, "<Unknown>"},
      {-2, false, false, "<Unknown>"},
      {99, false, false, "<Unknown>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LEXISCLASSCODE(&t, c.code), c.class_code) << c.code;
    EXPECT_EQ(LEXISDELIMITEDCODE(&t, c.code), c.delimited_code) << c.code;
    // Filled beforehand, so that a text left unwritten or without its closing zero would show.
    char buf[64] = "junk";
    EXPECT_EQ(LEXCODETEXT(&t, c.code, buf, sizeof buf), static_cast<int32_t>(c.text.size())) << c.code;
    EXPECT_EQ(std::string(buf), c.text) << c.code;
  }
  EXPECT_TRUE(LEXISDELIMITEDNAME(&t, "<!--", false));
  EXPECT_FALSE(LEXISDELIMITEDNAME(&t, "<", false));
  // "<!" begins an entry but is none itself, and a mere prefix does not count.
  EXPECT_FALSE(LEXISDELIMITEDNAME(&t, "<!", false));
  EXPECT_FALSE(LEXISCLASSCODE(nullptr, 18));
  EXPECT_FALSE(LEXISDELIMITEDCODE(nullptr, 27));

  // Five bytes hold four characters and the closing zero. "<XmlIdentifier>" is cut to "<Xml", and
  // the result is the 4 characters written, not the 15 of the full text.
  char small[5];
  EXPECT_EQ(LEXCODETEXT(&t, 18, small, sizeof small), 4);
  EXPECT_STREQ(small, "<Xml");
  // Without a buffer nothing is written and the result is 0, whatever size is claimed.
  EXPECT_EQ(LEXCODETEXT(&t, 18, nullptr, 10), 0);
  EXPECT_EQ(LEXCODETEXT(nullptr, 18, small, sizeof small), 4);
  EXPECT_STREQ(small, "<Unk");
}

TEST(LexTable, CopiesAreIndependent) {
  LEXTABLE a;
  LEXADDSYMBOL(&a, 1, "x", "");
  // Both sides change after the copy, one by adding and one by removing, so storage shared in
  // either direction would be noticed.
  LEXTABLE b = a;
  LEXADDSYMBOL(&b, 2, "y", "");
  LEXREMOVESYMBOL(&a, "x");
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(names_of(b), (std::vector<std::string>{"x", "y"}));
}

}  // namespace

namespace {

using namespace rt;

// The longest match by narrowing a range of the sorted table one input character at a time.
lexer_detail::Match narrowing_match(const LEXTABLE& t, const std::string& input, bool fold) {
  // The bounds lo and hi enclose the entries that agree with the input so far; at the start that
  // is the whole table, numbered from one.
  int32_t lo = 1;
  int32_t hi = t.count();
  int32_t best = 0;
  int32_t best_length = 0;
  // The loop has no bound of its own. It ends when no name continues with the next character, and
  // the line feed that the caller puts at the end of the input makes sure of that, since names
  // with a line feed are refused.
  for (std::size_t k = 0;; ++k) {
    char c = input[k];
    // Only the input is raised to upper case, by the ASCII distance of 32; names are compared as
    // stored. With fold set, an entry "a" can therefore not be matched, while an entry "A" matches
    // both cases.
    if (fold && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    int32_t first = 0;
    int32_t last = -1;
    // The entries in the range share their first k characters, so in a sorted table those that
    // continue with c stand side by side, and first and last describe them completely. Names that
    // end at k characters drop out here.
    for (int32_t i = lo; i <= hi; ++i) {
      std::string_view name = t.entry(i).name;
      if (name.size() > k && name[k] == c) {
        if (first == 0) first = i;
        last = i;
      }
    }
    // No name goes on, so the longest name completed on the way wins. With entries "<" and "<!--"
    // and input "<!a", the range is empty at k = 2 and the answer is "<" with length 1. If nothing
    // was completed, entry 0 comes with the number of characters that still agreed with some name.
    if (first == 0) return best > 0 ? lexer_detail::Match{best, best_length, false, t.entry(best).code}
                                     : lexer_detail::Match{0, static_cast<int32_t>(k), false, 0};
    lo = first;
    hi = last;
    // Looking at the first entry is enough: of names that share k + 1 characters, the one ending
    // there sorts first.
    if (std::string_view(t.entry(lo).name).size() == k + 1) {
      // A single name left and complete can't be outdone by a longer one, so the search stops.
      // This is the path that reports a delimited symbol; a name that other entries extend goes
      // through best and comes back as not delimited, even when it has a terminator.
      if (lo == hi) return {lo, static_cast<int32_t>(k + 1), t.entry(lo).terminator[0] != 0, t.entry(lo).code};
      best = lo;
      best_length = static_cast<int32_t>(k + 1);
    }
  }
}

TEST(LexTable, MatchIndexAgreesWithNarrowingTheSortedTable) {
  // The fixed seed repeats the same sequence, so a failing round can be run again.
  std::mt19937 random(20240611);
  // Few characters make names that share beginnings frequent, which is where the longest match is
  // hard; 'a' and 'A' are both there for the folded probes.
  const std::string alphabet = "ab<!-A";
  auto word = [&](std::size_t max) {
    std::string w(1 + random() % max, ' ');
    for (char& c : w) c = alphabet[random() % alphabet.size()];
    return w;
  };
  for (int round = 0; round < 300; ++round) {
    LEXTABLE t;
    const int entries = 1 + static_cast<int>(random() % 30);
    // A word may come up twice and then replaces its entry, so the table can hold fewer names than
    // the loop adds. About one in three gets a terminator.
    for (int i = 0; i < entries; ++i) LEXADDSYMBOL(&t, i, word(4), random() % 3 == 0 ? "-->" : "");
    for (int probe = 0; probe < 40; ++probe) {
      // Up to six characters against names of at most four, so that input often runs on past a
      // match. The line feed occurs in no name and ends the search.
      const std::string input = word(6) + "\n";
      for (bool fold : {false, true}) {
        lexer_detail::Match want = narrowing_match(t, input, fold);
        lexer_detail::Match got = lexer_detail::LEXMATCHSYMBOL(t.match_index(), input.c_str(), fold);
        ASSERT_EQ(got.entry, want.entry) << input << fold;
        ASSERT_EQ(got.length, want.length) << input << fold;
        ASSERT_EQ(got.delimited, want.delimited) << input << fold;
        ASSERT_EQ(got.code, want.code) << input << fold;
      }
    }
  }
}

}  // namespace
