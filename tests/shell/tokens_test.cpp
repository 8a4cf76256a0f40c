// The syntax-colouring token string and the product tokens.
#include <gtest/gtest.h>

#include <string>

#include "library/profstr.h"
#include "runtime/errors.h"
#include "shell/idecore.h"
#include "shell/product_tokens.h"
#include "support/temp_dir.h"

namespace {

using test::write_file;

// Checks how highlighting settings in an ini file become token strings, and how percent-delimited
// product tokens are replaced in text. The fixture points the environment at an ini path in the
// test's own temporary folder, and each fixture test then writes that file itself. Some tests go
// through MAKETOKENSTR, which picks the section from a file extension. The others call
// GETHILITELIST for a single style and list pair.
class Tokens : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear();
    ini = dir.file("ide.ini");
    IDECORE::set_ide_ini_file(ini);
    IDECORE::IDECORE_UNITINIT();
  }
  // Drops the path, which lies in this test's own folder, so that it does not carry over into
  // later tests in the same process.
  void TearDown() override { IDECORE::set_ide_ini_file(std::nullopt); }
  std::string list(std::string_view style_key, std::string_view list_key) {
    return IDECORE::GETHILITELIST(ini, "Hilite.cls", style_key, list_key);
  }

  test::TempDir dir;
  std::string ini;
};

TEST_F(Tokens, TokenStringListsEveryCategoryInOrder) {
  write_file(ini,
             "[Hilite.cls]\r\n"
             "Keywords=0x0000FF BOLD\r\n"
             "FutureKeywords=0x00FF00\r\n"
             "Strings=0x808080 ITALIC\r\n"
             "Comments=0x008000\r\n"
             "KeywordsList=a b c\r\n"
             "FutureKeywordsList=async\r\n"
             "StringsList=\"\r\n"
             "CommentsList=// /*\r\n");
  // Each list entry becomes one line with its category's style, so "a b c" gives three lines.
  // Comment entries take " ##EOL " instead of " - " before the style.
  const std::string expected =
      "a - 0x0000FF BOLD\nb - 0x0000FF BOLD\nc - 0x0000FF BOLD\n"
      "async - 0x00FF00\n"
      "\" - 0x808080 ITALIC\n"
      "// ##EOL 0x008000\n/* ##EOL 0x008000\n";
  // Neither the case of the extension nor a leading dot changes the section found.
  for (const char* ext : {"CLS", "cls", ".cls", ".CLS"}) EXPECT_EQ(IDECORE::MAKETOKENSTR(ext), expected) << ext;
  EXPECT_EQ(IDECORE::MAKETOKENSTR(""), "");
  EXPECT_EQ(IDECORE::MAKETOKENSTR("."), "");
  EXPECT_EQ(IDECORE::MAKETOKENSTR("rc"), "");  // no such section
  // Lookups that find nothing must not leave a run-time error pending either.
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Tokens, NoTokenStringWithoutASettingsFileOrKeys) {
  // Must come before the first write_file, since SetUp only names the file.
  EXPECT_EQ(IDECORE::MAKETOKENSTR("cls"), "");  // missing file
  write_file(ini, "");
  EXPECT_EQ(IDECORE::MAKETOKENSTR("cls"), "");  // empty file
  write_file(ini, "[Hilite.cls]\r\n\r\n[Other]\r\nKeywords=x\r\n");
  EXPECT_EQ(IDECORE::MAKETOKENSTR("cls"), "");  // section without keys
}

TEST_F(Tokens, CategoryListsAreSplitByTheirOwnRules) {
  struct Case {
    const char* style_key;
    const char* list;  // nullptr: key missing
    const char* style;
    const char* expected;
  } cases[] = {
      {"Keywords", "a, b", "S", "a - S\n, - S\nb - S\n"},        // a comma is a token of its own
      {"Keywords", "a ; b", "S", "a - S\n"},                     // ";" starts no token: the list ends
      {"Keywords", "if then\telse", nullptr, "if - \nthen - \nelse - \n"},  // missing style
      {"Keywords", nullptr, "S", ""},
      {"FutureKeywords", "x1 \"s t\"", "S", "x1 - S\n\"s t\" - S\n"},
      {"Strings", "'\"'", "S", "\" - S\n"},                      // single quotes removed
      {"Strings", "\"'\"", "S", "' - S\n"},
      {"Strings", "", "S", " - S\n"},                            // always one entry
      {"Strings", nullptr, "S", " - S\n"},
      {"Comments", "// ;", "S", "// ##EOL S\n; ##EOL S\n"},     // words, not tokens
      {"Comments", "", "S", ""},
  };
  for (const Case& c : cases) {
    std::string text = "[Hilite.cls]\r\n";
    if (c.style) text += std::string(c.style_key) + "=" + c.style + "\r\n";
    // A null list leaves the key out, while an empty one still writes "KeywordsList=", so the two
    // cases stay distinct.
    if (c.list) text += std::string(c.style_key) + "List=" + c.list + "\r\n";
    write_file(ini, text);
    EXPECT_EQ(list(c.style_key, std::string(c.style_key) + "List"), c.expected) << c.style_key << " " << (c.list ? c.list : "-");
  }
}

// Unknown names such as %FOO% stay as they are. With doubled percent signs only the inner pair
// belongs to the token, so one sign remains on each side.
TEST(ProductTokens, EveryTokenInAnyCaseOtherWordsStay) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"%PRODUCT_NAME%", "Quendrel"},
      {"%product_name% and %Product_Name%", "Quendrel and Quendrel"},
      {"%FOO% %PRODUCT%", "%FOO% %PRODUCT%"},
      {"%APPLICATION_ICON%|%APPLICATION_ID%|%BUSINESS_NAME%", "ide3.ico|Quendrel v1.3.1127|Quendrel Software"},
      {"%MAX_COMMPORTS% %MAX_ID% %MAX_SYMBOLS%", "255 40 3000"},
      {"%RELEASE_NUMBER% %SOURCE_EXT% %VERSION_NUMBER%", "1127 .cls 1.3"},
      {"%%PRODUCT_NAME%%", "%Quendrel%"},
      {"no tokens", "no tokens"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CODEWIZ::MAKEPRODUCTREPLACEMENTS(c.text), c.expected) << c.text;
  // Only checks that the token is replaced, so the test does not depend on the address itself.
  EXPECT_NE(CODEWIZ::MAKEPRODUCTREPLACEMENTS("%WEB_ADDRESS%"), "%WEB_ADDRESS%");
  EXPECT_NE(CODEWIZ::MAKEPRODUCTREPLACEMENTS("%EMAIL_ADDRESS%"), "%EMAIL_ADDRESS%");
}

}  // namespace
