// Loading code templates from a settings file: the store's lines, "#FOR" loops, product tokens,
// the error messages and the length limit; choosing and trying a template.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/codewiz.h"
#include "kesh/recorder.h"
#include "runtime/errors.h"
#include "support/temp_dir.h"

namespace {

using test::write_file;

class Load : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear();
    CODEWIZ::CODEWIZ_UNITINIT();
    ini = dir.file("templates.ini");
  }
  void TearDown() override { rt::clear(); }

  // The section "[T]" holding the lines as entries 1, 2, 3 ...
  void store(std::initializer_list<std::string_view> lines) {
    std::string text = "[Other]\r\n1=x\r\n\r\n[T]\r\n";
    int n = 0;
    for (std::string_view line : lines) text += std::to_string(++n) + "=" + std::string(line) + "\r\n";
    text += "\r\n[After]\r\n1=y\r\n";
    write_file(ini, text);
  }
  std::string load(std::string* error = nullptr) {
    std::string text, message;
    CODEWIZ::LOADTEMPLATE(ini, "t", text, message);
    if (error != nullptr) *error = message;
    else EXPECT_EQ(message, "");
    return text;
  }

  test::TempDir dir;
  std::string ini;
};

TEST_F(Load, LoopsExpandBetweenTheirBounds) {
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> lines;
    const char* text;
  } cases[] = {
      {"one to three", {"#FOR %i%=1 TO 3", "Item%I%", "#NEXT"}, "Item1\nItem2\nItem3\n"},
      {"text around, two body lines",
       {"a", "#FOR %n%=9 TO 10", "x%n%=%N%", "y", "#NEXT", "b"},
       "a\nx9=9\ny\nx10=10\ny\nb\n"},
      {"lower case and indented", {"   #for %i%=0 to 1", "L%i%", "   #next"}, "L0\nL1\n"},
      {"upper bound below lower", {"a", "#FOR %i%=2 TO 1", "L%i%", "#NEXT", "b"}, "a\nb\n"},
      {"negative bound", {"#FOR %i%=-1 TO 3", "L%i%", "#NEXT", "b"}, "b\n"},
      {"a word as lower bound counts from 0", {"#FOR %i%=one TO 1", "L%i%", "#NEXT"}, "L0\nL1\n"},
      {"tab after the upper bound", {"#FOR %i%=1 TO 2\t", "L%i%", "#NEXT", "b"}, "b\n"},
      {"#FOR followed by letters is an unparsable loop", {"#FORMAT x", "L", "#NEXT", "b"}, "b\n"},
      {"no #NEXT: the rest is the body", {"a", "#FOR %i%=1 TO 2", "L%i%", "M"}, "a\nL1\nM\nL2\nM\n"},
      {"#NEXT outside a loop is text", {"#NEXT", "a"}, "#NEXT\na\n"},
      {"loops do not nest",
       {"#FOR %i%=1 TO 2", "#FOR %j%=1 TO 2", "%i%%j%", "#NEXT", "#NEXT"},
       "#FOR %j%=1 TO 2\n1%j%\n#FOR %j%=1 TO 2\n2%j%\n#NEXT\n"},
      {"empty body", {"#FOR %i%=0 TO 2000000000", "#NEXT", "b"}, "b\n"},
  };
  for (const Case& c : cases) {
    store(c.lines);
    EXPECT_EQ(load(), c.text) << c.what;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Load, StoreLinesAndProductTokens) {
  write_file(ini,
             "[T]\r\n"
             "; a comment line\r\n"
             "1=\"quoted value\"\r\n"
             "2=a=b=c\r\n"
             "3=\r\n"
             "4=%product_name% %Source_Ext% %MAX_ID% %UNKNOWN% 100%\r\n"
             "\r\n"
             "5=after the empty line\r\n");
  EXPECT_EQ(load(), "quoted value\na=b=c\n\nQuendrel .cls 40 %UNKNOWN% 100%\n");
}

TEST_F(Load, Messages) {
  std::string text = "stale", error;
  CODEWIZ::LOADTEMPLATE(ini, "", text, error);
  EXPECT_EQ(text, "");
  EXPECT_EQ(error, "Cannot load template, no name was provided.");

  struct Case {
    const char* what;
    const char* file_text;  // nullptr: no file
  } missing[] = {
      {"missing file", nullptr},
      {"missing section", "[Other]\r\n1=x\r\n"},
      {"only comment lines", "[T]\r\n; one\r\n;two=2\r\n"},
      {"empty section", "[T]\r\n\r\n1=x\r\n"},
  };
  for (const Case& c : missing) {
    std::filesystem::remove(ini);
    if (c.file_text != nullptr) write_file(ini, c.file_text);
    text = "stale";
    CODEWIZ::LOADTEMPLATE(ini, "T", text, error);
    EXPECT_EQ(text, "") << c.what;
    EXPECT_EQ(error, "Cannot create T, it was not in \"" + ini + "\".") << c.what;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Load, LengthLimit) {
  const std::string overflow = "Cannot create t, it was too complex and caused a string overflow.";
  std::string error;
  // A loop whose bound would run on for billions of copies stops at the limit.
  store({"#FOR %i%=0 TO 2147483647", "Item%i%", "#NEXT"});
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);

  // 65,534 characters load; 65,535 do not. Each line is 99 characters and its line feed.
  const std::string line(99, 'x');
  store({"#FOR %i%=1 TO 655", line, "#NEXT", std::string(33, 'y')});
  EXPECT_EQ(load(&error).size(), 65534u);
  EXPECT_EQ(error, "");
  store({"#FOR %i%=1 TO 655", line, "#NEXT", std::string(34, 'y')});
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);

  // Tokens that lengthen the text past the limit overflow too; a text cut at the limit
  // overflows even when its tokens would shorten it below the limit.
  store({"#FOR %i%=1 TO 655", line, "#NEXT", std::string(17, 'y') + "%BUSINESS_NAME%"});
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);
  store({"#FOR %i%=1 TO 700", "%MAX_SYMBOLS%" + std::string(86, 'x'), "#NEXT"});
  EXPECT_EQ(load(&error), "");
  EXPECT_EQ(error, overflow);
}

TEST(ForLoop, ParsesTheLoopLine) {
  struct Case {
    const char* line;
    const char* variable;
    int32_t from, to;
  } cases[] = {
      {"#FOR %i%=1 TO 3\n", "%i%", 1, 3},
      {"  #for %idx% = -2 to 12  \n", "%idx%", -2, 12},
      {"#FOR %i%=a TO 3\n", "%i%", 0, 3},
      {"#FOR %i%=1 UNTIL 3\n", "%i%", 1, 3},
      {"#FOR %i%=1 TO 3", "", -1, -1},       // no line feed: the end is not its last character
      {"#FOR %i%=1 TO 3\t\n", "", -1, -1},   // a tab is not skipped
      {"#FOR %i%=1 TO 3 x\n", "", -1, -1},   // text after the bound
      {"#FORMAT\n", "", -1, -1},
  };
  for (const Case& c : cases) {
    std::string variable = "stale";
    int32_t from = 7, to = 7;
    CODEWIZ::PARSEFORLOOP(c.line, variable, from, to);
    EXPECT_EQ(variable, c.variable) << c.line;
    EXPECT_EQ(from, c.from) << c.line;
    EXPECT_EQ(to, c.to) << c.line;
  }
}

}  // namespace
