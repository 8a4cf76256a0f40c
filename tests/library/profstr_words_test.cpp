// PROFSTR's words and tokens, and its placeholder sentences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/profstr.h"

namespace {

using std::string;
using Items = std::vector<string>;

TEST(ProfstrWords, WordsAndTokens) {
  struct Case {
    string text;
    Items words, tokens;
  } cases[] = {
      {"", {}, {}},
      {" \t\r\n  ", {}, {}},
      {"  alpha\tbeta\r\n gamma  ", {"alpha", "beta", "gamma"}, {"alpha", "beta", "gamma"}},
      // "=", ";" and a double quote inside a word keep it one word and one token.
      {"a=b;c\"d e", {"a=b;c\"d", "e"}, {"a=b;c\"d", "e"}},
      // A quote, a blank, a letter, a quote and a letter.
      {"\" a\"b", {"\"", "a\"b"}, {"\" a\"", "b"}},
      // An unclosed quote makes one token of the rest.
      {"x \"open quote  rest ", {"x", "\"open", "quote", "rest"}, {"x", "\"open quote  rest "}},
      {"\"\"", {"\"\""}, {"\"\""}},
      // Bytes 128-255 (UTF-8 letters) belong to words; DEL separates, like a control character.
      {"caf\xE9s na\xEFve\x7F!", {"caf\xE9s", "na\xEFve", "!"}, {"caf\xE9s", "na\xEFve", "!"}},
      // A doubled quote inside a quoted token belongs to it.
      {"\"Say \"\"hi\"\"\" : x", {"\"Say", "\"\"hi\"\"\"", ":", "x"}, {"\"Say \"\"hi\"\"\"", ":", "x"}},
      {"$CLASSNAME$ = \"$CLASSNAME$\"", {"$CLASSNAME$", "=", "\"$CLASSNAME$\""}, {"$CLASSNAME$", "=", "\"$CLASSNAME$\""}},
      {"x \"$NAME$ here\" $NAME$", {"x", "\"$NAME$", "here\"", "$NAME$"}, {"x", "\"$NAME$ here\"", "$NAME$"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PROFSTR::STRWORDCOUNT(c.text), static_cast<int32_t>(c.words.size())) << c.text;
    EXPECT_EQ(PROFSTR::STRTOKENCOUNT(c.text), static_cast<int32_t>(c.tokens.size())) << c.text;
    for (int32_t n : {-1, 0, static_cast<int32_t>(c.words.size()) + 1}) EXPECT_EQ(PROFSTR::STRWORD(c.text, n), "");
    for (int32_t n : {-1, 0, static_cast<int32_t>(c.tokens.size()) + 1}) EXPECT_EQ(PROFSTR::STRTOKEN(c.text, n), "");
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(PROFSTR::STRWORD(c.text, static_cast<int32_t>(i + 1)), c.words[i]) << c.text;
      EXPECT_EQ(PROFSTR::STRWORDPOS(c.text, c.words[i]), static_cast<int32_t>(i + 1)) << c.text;
    }
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
      EXPECT_EQ(PROFSTR::STRTOKEN(c.text, static_cast<int32_t>(i + 1)), c.tokens[i]) << c.text;
      EXPECT_EQ(PROFSTR::STRTOKENPOS(c.text, c.tokens[i]), static_cast<int32_t>(i + 1)) << c.text;
    }
  }
}

TEST(ProfstrWords, LookupsCompareExactly) {
  struct Case {
    string text, item;
    int32_t word_pos, token_pos;
  } cases[] = {
      {"One two one", "one", 3, 3},             // case counts; the first equal item
      {"One two", "ONE", 0, 0},
      {"x \"$NAME$\"", "$NAME$", 0, 0},         // a quoted placeholder only with its quotes
      {"x \"$NAME$\"", "\"$NAME$\"", 2, 2},
      {"a b", "", 0, 0},
      {"", "a", 0, 0},
      {"ab", "a", 0, 0},                        // whole items only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PROFSTR::STRWORDPOS(c.text, c.item), c.word_pos) << c.text << " / " << c.item;
    EXPECT_EQ(PROFSTR::STRTOKENPOS(c.text, c.item), c.token_pos) << c.text << " / " << c.item;
  }
  // A word is looked up by its first 1000 characters.
  const string long_word(1500, 'w');
  const string text = "x " + long_word;
  EXPECT_EQ(PROFSTR::STRWORDPOS(text, long_word.substr(0, 1000)), 2);
  EXPECT_EQ(PROFSTR::STRWORDPOS(text, long_word), 0);
  EXPECT_EQ(PROFSTR::STRTOKENPOS(text, long_word), 2);
}

TEST(ProfstrPlaceholder, ArticlesAgreeWithTheNextWord) {
  struct Case {
    string phrase, next, result;
  } cases[] = {
      {"a ", "avaricious", "an "},
      {"the a ", "emu", "the an "},
      {"x a  ", "orange", "x an  "},       // the blanks after the article stay
      {"a", "undiscovered treasure", "an"},
      {"an ", "banana", "a "},
      {"an ", "", "a "},
      {"a ", "banana", "a "},
      {"an ", "insect", "an "},
      {"A ", "apple", "A "},               // an article in upper case is never changed
      {"a ", "Apple", "a "},               // a next word in upper case counts as a consonant
      {"an ", "Apple", "a "},
      {"banana ", "egg", "banana "},
      {"", "egg", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PROFSTR::FIXINDEFINITEPART(c.phrase, c.next), c.result) << "'" << c.phrase << "' " << c.next;
}

TEST(ProfstrPlaceholder, WordsWrapBelowTheLineWidth) {
  struct Case {
    string text, word;
    int32_t width;
    string result;
  } cases[] = {
      {"", "word", 3, "word"},
      {"abc", "de", 7, "abc de"},          // 3 + 1 + 2 < 7
      {"abc", "def", 7, "abc\ndef"},       // 3 + 1 + 3 is not
      {"x\nabc", "de", 7, "x\nabc de"},    // only the last line counts
      {"a", "b", 1, "a\nb"},
      {"a", "b", -5, "a\nb"},
  };
  for (const Case& c : cases) {
    string text = c.text;
    PROFSTR::ADDWORD(c.word, c.width, text);
    EXPECT_EQ(text, c.result) << c.text << " + " << c.word;
  }
}

// Whether every "a" is followed by a word that does not begin with a vowel and every "an" by one
// that does, across the whole text.
bool articles_agree(const string& text) {
  const string vowels = "aeiou";
  for (int32_t n = 1; n < PROFSTR::STRWORDCOUNT(text); ++n) {
    const string article = PROFSTR::STRWORD(text, n);
    const string next = PROFSTR::STRWORD(text, n + 1);
    const bool vowel = vowels.find(next[0]) != string::npos;
    if ((article == "a" && vowel) || (article == "an" && !vowel)) return false;
  }
  return true;
}

TEST(ProfstrPlaceholder, TextIsMadeOfWholeWrappedSentences) {
  EXPECT_EQ(PROFSTR::CREATEAUTOTEXT(0, 40), "");
  EXPECT_EQ(PROFSTR::CREATEAUTOTEXT(-3, 40), "");

  const string text = PROFSTR::CREATEAUTOTEXT(2000, 30);
  ASSERT_GE(text.size(), 2000u);
  EXPECT_EQ(text.back(), '.');
  EXPECT_TRUE(articles_agree(text));
  // Lines hold at most 29 characters, unless a line is one longer word.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == string::npos) end = text.size();
    const string line = text.substr(start, end - start);
    EXPECT_TRUE(line.size() <= 29 || line.find(' ') == string::npos) << line;
    EXPECT_FALSE(line.empty());
    start = end + 1;
  }
  // A width of 1 or less puts every word on a line of its own.
  const string narrow = PROFSTR::CREATEAUTOTEXT(50, 1);
  EXPECT_EQ(narrow.find(' '), string::npos);
  EXPECT_EQ(static_cast<int32_t>(std::count(narrow.begin(), narrow.end(), '\n')) + 1, PROFSTR::STRWORDCOUNT(narrow));
}

TEST(ProfstrPlaceholder, SentencesStartWithACapitalAndEndWithAPoint) {
  bool saw_an = false;
  for (int i = 0; i < 300; ++i) {
    const string s = PROFSTR::CREATEAUTOSENTENCE();
    const string first = PROFSTR::STRWORD(s, 1);
    EXPECT_TRUE(first == "The" || first == "A" || first == "An") << s;
    EXPECT_EQ(s.back(), '.') << s;
    EXPECT_EQ(s.find("  "), string::npos) << s;
    saw_an = saw_an || first == "An";
    string lower = s;
    lower[0] = static_cast<char>(PROFSTR::TOLOWER(lower[0]));
    EXPECT_TRUE(articles_agree(lower)) << s;
  }
  EXPECT_TRUE(saw_an);
}

// The first sentences of a fresh process, written where the death test's matcher reads them.
[[noreturn]] void print_first_sentences() {
  const string a = PROFSTR::CREATEAUTOSENTENCE();
  const string b = PROFSTR::CREATEAUTOSENTENCE();
  std::fprintf(stderr, "first: %s | %s\n", a.c_str(), b.c_str());
  std::exit(0);
}

TEST(ProfstrPlaceholderDeathTest, EveryRunMakesTheSameSentences) {
  // "threadsafe" starts each death test in a newly executed process, not a fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* first =
      "first: A dopey xenophobic quokka contemplated the pineapple\\. \\| "
      "An effervescent zealous yak nibbled a doormat\\.";
  EXPECT_EXIT(print_first_sentences(), ::testing::ExitedWithCode(0), first);
  EXPECT_EXIT(print_first_sentences(), ::testing::ExitedWithCode(0), first);
}

}  // namespace
