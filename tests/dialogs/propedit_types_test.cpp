// PROPEDIT's predicates and type descriptors.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/propedit.h"
#include "runtime/errors.h"
#include "runtime/files.h"

namespace {

using std::string;

// The unit started, as every caller starts it (SYSTEM's file-name characters come with it).
class Predicates : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so the unit is started again before
  // every one. TypeDescriptors is an alias of this class, which gives its tests the same start
  // under their own suite name.
  Predicates() { PROPEDIT::PROPEDIT_UNITINIT(); }
};
using TypeDescriptors = Predicates;

// Each row pairs a predicate with one text, so a new case needs no new code. An empty text is
// refused wherever it is tried, and a sign counts as part of a number only with a digit after it:
// "+" fails and "+0" passes.
TEST_F(Predicates, ClassifyTexts) {
  using Predicate = bool (*)(std::string_view);
  struct Case {
    const char* name;
    Predicate test;
    string text;
    bool expected;
  };
  const Case cases[] = {
      {"digits", PROPEDIT::ISDIGITSTR, "+", false},
      {"digits", PROPEDIT::ISDIGITSTR, "", false},
      {"digits", PROPEDIT::ISDIGITSTR, "1a", false},
      {"digits", PROPEDIT::ISDIGITSTR, "1 ", false},
      {"digits", PROPEDIT::ISDIGITSTR, "7", true},
      {"digits", PROPEDIT::ISDIGITSTR, "-12", true},
      {"digits", PROPEDIT::ISDIGITSTR, "+0", true},
      {"hex", PROPEDIT::ISHEXSTR, "0x1F", true},
      {"hex", PROPEDIT::ISHEXSTR, "ff", true},
      {"hex", PROPEDIT::ISHEXSTR, "10", true},
      {"hex", PROPEDIT::ISHEXSTR, "A", false},
      {"hex", PROPEDIT::ISHEXSTR, "0x", false},
      {"hex", PROPEDIT::ISHEXSTR, "0xG", false},
      {"symbol", PROPEDIT::ISSYMBOLSTR, "_a", false},
      {"symbol", PROPEDIT::ISSYMBOLSTR, "1a", false},
      {"symbol", PROPEDIT::ISSYMBOLSTR, "", false},
      {"symbol", PROPEDIT::ISSYMBOLSTR, "a_1", true},
      {"alpha", PROPEDIT::ISALPHASTR, "abC", true},
      {"alpha", PROPEDIT::ISALPHASTR, "ab1", false},
      {"alpha", PROPEDIT::ISALPHASTR, "", false},
      {"alnum", PROPEDIT::ISALNUMSTR, "ab1", true},
      {"alnum", PROPEDIT::ISALNUMSTR, "a_1", false},
      {"file name", PROPEDIT::ISFILENAMESTR, "my file.txt", true},
      {"file name", PROPEDIT::ISFILENAMESTR, "a:b.cls", true},  // ":" is ordinary in names here
      {"file name", PROPEDIT::ISFILENAMESTR, "a\"b", false},
      {"file name", PROPEDIT::ISFILENAMESTR, "a\\b", false},
      {"file name", PROPEDIT::ISFILENAMESTR, "", false},
      {"web", PROPEDIT::ISWEBSITESTR, "http://www.example.com", true},
      {"web", PROPEDIT::ISWEBSITESTR, "http://www.my-site.co.uk", true},
      {"web", PROPEDIT::ISWEBSITESTR, "http://www.example.com/", false},
      {"web", PROPEDIT::ISWEBSITESTR, "HTTP://www.example.com", false},
      {"web", PROPEDIT::ISWEBSITESTR, "http://www.example", false},
      {"mail", PROPEDIT::ISMAILTOSTR, "mailto:jo@example.com", true},
      {"mail", PROPEDIT::ISMAILTOSTR, "mailto:j.o@example.com", false},
      {"mail", PROPEDIT::ISMAILTOSTR, "mailto:jo@example", false},
      {"mail", PROPEDIT::ISMAILTOSTR, "mailto:@example.com", false},
      {"mail", PROPEDIT::ISMAILTOSTR, "mailto:jo@example.com.", true},
  };
  // The text is printed in quotes so that an empty one or a trailing blank can be seen in a
  // failure.
  for (const Case& c : cases) EXPECT_EQ(c.test(c.text), c.expected) << c.name << " \"" << c.text << "\"";
}

TEST_F(Predicates, ClassifyCharacters) {
  EXPECT_TRUE(PROPEDIT::ISSPACE(' '));
  EXPECT_FALSE(PROPEDIT::ISSPACE('\t'));
  EXPECT_TRUE(PROPEDIT::ISSYMBOL('_'));
  EXPECT_FALSE(PROPEDIT::ISALNUM('_'));
  EXPECT_FALSE(PROPEDIT::ISALPHA(0));
  // The argument is 305, whose low byte is 49, the code of '1'. A predicate that cut its argument
  // to one byte would wrongly answer true here.
  EXPECT_FALSE(PROPEDIT::ISDIGIT(256 + '1'));  // outside 0 .. 255
  EXPECT_TRUE(PROPEDIT::ISFILENAME(':'));
  EXPECT_FALSE(PROPEDIT::ISFILENAME('|'));
  EXPECT_TRUE(PROPEDIT::ISFILENAME(' '));
}

// A letter is raised at the start and after a blank, "-" or ".", and the others are lowered. "_"
// and digits do not begin a new word, so "push_button" becomes "Push_button" and "x2y" becomes
// "X2y".
TEST_F(Predicates, NameCase) {
  const std::pair<string, string> cases[] = {
      {"PUSHBUTTON", "Pushbutton"}, {"my list", "My List"}, {"push_button", "Push_button"},
      {"x2y", "X2y"},               {"", ""},               {"a-b.c", "A-B.C"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(PROPEDIT::STRNAMECASE(text), name) << text;
}

// The descriptor and value go into CHECKVALUE; message and deflt are what it must write to its two
// output arguments.
struct CheckCase {
  string descriptor, value, message, deflt;
};

// The messages in full; "" for a valid value.
TEST_F(TypeDescriptors, CheckValues) {
  // Sixteen colors with a line feed after the eighth. The break is part of the expected message,
  // so it must stay where it is.
  const string palette =
      "0x00000000,0x00800000,0x00008000,0x00808000,0x00000080,0x00800080,0x00008080,0x00808080,\n"
      "0x00c0c0c0,0x00ff0000,0x0000ff00,0x00ffff00,0x000000ff,0x00ff00ff,0x0000ffff,0x00ffffff";
  const string bad_bool = "A True/False value should be used.\n(True, False, Yes, No, T, F, Y, N)\n";
  const string bad_palette = "One of the following color values should be used.\n(" + palette + ")\n";
  // Without bounds the message gives the largest int32_t as the limit. With bounds, as in
  // NAME(1:3), it gives the range instead.
  const string bad_name = "A name should be used.\n(consisting of letters, numbers, or '_' with a max length of 2147483647)\n";
  // The default comes from the descriptor, whether or not the value is valid: the lower bound of a
  // range (1 for 1:72), the first listed option (1 for 1-Yes,0-No), the first letter of a CHAR
  // set, or one 0 for each list element. CONST and FILENAME hand back the value itself. Flags in
  // braces are combined bits: 3 is 1 and 2 together and passes, while 4 has a bit that no option
  // names. In the palette form numbers are compared, so 8388608 passes as 0x00800000.
  const CheckCase cases[] = {
      {"BOOLEAN", "yes", "", "False"},
      {"boolean", "F", "", "False"},
      {"BOOLEAN", " yes", bad_bool, "False"},
      {"BOOLEAN", "maybe", bad_bool, "False"},
      {"CHAR(\"LCR\")", "C", "", "L"},
      {"CHAR(\"LCR\")", "c",
       "One of the following letters should be used, with lower or upper case as shown.\n(LCR)\n", "L"},
      {"CHAR(\"LCR\")", "LC",
       "One of the following letters should be used, with lower or upper case as shown.\n(LCR)\n", "L"},
      {"COLOUR", "-5", "", "0x000000"},
      {"COLOR", "0x12345678", "", "0x000000"},
      {"COLOUR", "red", "A color value should be used.\n(0xBBGGRR where BB=blue, GG=green, RR=red byte)\n",
       "0x000000"},
      {"COLOUR(0:15)", "0x0000ff", "", "0x000000"},
      {"color(0:15)", "8388608", "", "0x000000"},
      {"COLOUR(0:15)", "0x0000fe", bad_palette, "0x000000"},
      {"COLOUR(0:15)", "red", bad_palette, "0x000000"},
      {"COLOUR( 0:15)", "0x0000fe", "", "0x000000"},  // not the palette form
      {"CONST", "anything", "", "anything"},
      {"FILENAME(txt)", "a?b", "", "a?b"},
      {"ENUM(a,b,c)", "2", "", "0"},
      {"ENUM(a,b,c)", "1-b", "", "0"},  // an option line: only its first token is read
      {"ENUM(a,b,c)", "3", "One of the following options should be used.\n(0-a 1-b 2-c)\n", "0"},
      {"ENUM(a,b,c)", "b", "One of the following options should be used.\n(0-a 1-b 2-c)\n", "0"},
      {"HIDDEN", "x", "", ""},
      {"MISSPELT", "x", "", ""},
      {"", "x", "", ""},
      {"INTEGER", "-2147483647", "", "0"},
      {"INTEGER", "1.5", "A number should be used.\n(must consist of digits)\n", "0"},
      {"INTEGER(0:15)", "15", "", "0"},
      {"INTEGER(0:15)", "16", "A number should be used.\n(between 0 and 15)\n", "0"},
      {"INTEGER(1:72)", "x", "A number should be used.\n(between 1 and 72)\n", "1"},
      {"INTEGER(5:)", "4", "A number should be used.\n(must consist of digits)\n", "5"},
      {"INTEGER (0-A,1-B)", "7", "", "0"},  // a blank before the bracket: a range from 0
      {"INTEGER(1-Yes,0-No)", "0", "", "1"},
      {"INTEGER(1-Yes,0-No)", "0x0", "", "1"},
      {"INTEGER(1-Yes,0-No)", "2", "One of the following options should be used.\n(1-Yes,0-No)\n", "1"},
      {"INTEGER{1-Bold,2-Italic}", "3", "", "0"},
      {"INTEGER{1-Bold,2-Italic}", "0x2", "", "0"},
      {"INTEGER{1-Bold,2-Italic}", "4",
       "Any number of the following options should be used.\n(1-Bold,2-Italic)\n", "0"},
      {"INTEGER[1:3]", "1 -2 3", "", "0 0 0"},
      {"INTEGER[1:3]", "1 2", "A list of numbers should be used.\n(3 numbers total)\n", "0 0 0"},
      {"INTEGER[1:3]", "1 2 3 4", "A list of numbers should be used.\n(3 numbers total)\n", "0 0 0"},
      {"INTEGER[1:3]", "1,2,3", "A list of numbers should be used.\n(3 numbers total)\n", "0 0 0"},
      {"INTEGER[1:4]", "0 0 0 0", "", "0 0 0 0"},
      {"NAME", "ok_1", "", "Name"},
      {"NAME", "", bad_name, "Name"},
      {"NAME", "1abc", bad_name, "Name"},
      {"NAME(0:10)", "", "", "Name"},
      {"NAME(1:3)", "abcd",
       "A name should be used.\n(consisting of letters, numbers, or '_' with length of 1 to 3)\n", "Name"},
      {"NAME(x:y)", "a",
       "A name should be used.\n(consisting of letters, numbers, or '_' with length of 0 to 0)\n", "Name"},
      {"STRING", string(5000, 's'), "", ""},
      {"STRING(80)", string(80, 's'), "", ""},
      {"STRING(80)", string(81, 's'), "A string should be used.\n(consisting of any characters with a max length of 80)\n",
       ""},
      {"STRING(\"Left\",\"Right\")", "left", "", "\"Left\""},
      {"STRING(\"Left\",\"Right\")", "Le",
       "One of the following options should be used.\n(\"Left\",\"Right\")\n", "\"Left\""},
  };
  for (const CheckCase& c : cases) {
    // Both outputs start as "x" because many rows expect "". An output that CHECKVALUE left
    // untouched would otherwise pass unnoticed.
    string message = "x", deflt = "x";
    PROPEDIT::CHECKVALUE(c.descriptor, c.value, message, deflt);
    EXPECT_EQ(message, c.message) << c.descriptor << " / " << c.value;
    EXPECT_EQ(deflt, c.deflt) << c.descriptor << " / " << c.value;
  }
  // Refused values are reported through the message alone: even texts that are no numbers leave no
  // runtime error behind.
  EXPECT_EQ(rt::pending(), 0);
}

// A path from the root passes with either kind of separator, with or without one at its end, and
// gives an empty default. A relative path is refused, and the default then becomes the current
// folder.
TEST_F(TypeDescriptors, CheckFolders) {
  string message, deflt;
  for (const char* folder : {"/tmp/", "/tmp", "C:\\work\\", "C:\\work"}) {
    PROPEDIT::CHECKVALUE("FOLDER", folder, message, deflt);
    EXPECT_EQ(message, "") << folder;
    EXPECT_EQ(deflt, "") << folder;
  }
  PROPEDIT::CHECKVALUE("FOLDER", "work/sub", message, deflt);
  EXPECT_EQ(message,
            "A folder name should be used\n(must be a drive letter and a full directory path starting from the root "
            "directory)\n");
  // The expected folder is asked for at run time, since it depends on where the tests are started.
  EXPECT_EQ(deflt, rt::CURRENTFOLDER());
}

// Each option becomes one line that ends in a line feed. ENUM options are numbered from 0, while
// INTEGER options keep their number as written, so 0x10 stays hexadecimal. Quotes around an
// option's text are dropped. Descriptors without options, such as a range or a length, give an
// empty text, and so does STRING with a blank right after the bracket.
TEST_F(TypeDescriptors, MakeOptionLists) {
  const std::pair<string, string> cases[] = {
      {"ENUM(Left,Right)", "0-Left\n1-Right\n"},
      {"enum ( a , b )", "0-a\n1-b\n"},
      {"INTEGER(1-Yes,0-No)", "1-Yes\n0-No\n"},
      {"INTEGER(1-\"Box left\",0x10-\"Box right\")", "1-Box left\n0x10-Box right\n"},
      {"INTEGER{1-Bold,2-Italic}", "1-Bold\n2-Italic\n"},
      {"INTEGER(0:15)", ""},
      {"INTEGER{}", ""},
      {"STRING(\"Left\",\"Right\")", "Left\nRight\n"},
      {"STRING( \"Left\",\"Right\")", ""},
      {"STRING(80)", ""},
      {"BOOLEAN", ""},
  };
  for (const auto& [descriptor, options] : cases) EXPECT_EQ(PROPEDIT::MAKEOPTIONSSTRING(descriptor), options) << descriptor;
}

// The current option is looked up first, then the step is taken with wrap-around: in three
// options, 2 plus 1 leads to 0 and 0 minus 1 leads to 2. Step 0 turns a bare value into its full
// option line. Numbers are matched by value, so "16" finds 0x10-No. String options are matched
// without regard to case, and the beginning is enough: "le" finds Left, although CHECKVALUE
// refuses "Le". A value that matches no option comes back unchanged.
TEST_F(TypeDescriptors, StepThroughOptions) {
  struct Case {
    string descriptor, value;
    int32_t step;
    string result;
  };
  const Case cases[] = {
      {"ENUM(a,b,c)", "2", 1, "0-a"},
      {"ENUM(a,b,c)", "0", -1, "2-c"},
      {"ENUM(a,b,c)", "1", 0, "1-b"},
      {"ENUM(a,b,c)", "1-b", 1, "2-c"},
      {"ENUM(a,b,c)", "", 0, "0-a"},
      {"ENUM(a,b,c)", "c", 0, "0-a"},  // no number: 0
      {"ENUM(a,b,c)", "7", 1, "7"},    // no option
      {"INTEGER(1-Yes,0-No)", "0", 1, "1-Yes"},
      {"INTEGER(1-Yes,0x10-No)", "16", 0, "0x10-No"},
      {"STRING(\"Left\",\"Right\")", "le", 0, "Left"},
      {"STRING(\"Left\",\"Right\")", "left", 1, "Right"},
      {"INTEGER{1-Bold,2-Italic}", "1", 1, "1"},  // flags are never stepped
      {"INTEGER(0:15)", "3", 1, "3"},
      {"ENUM (a,b)", "0", 1, "0"},  // the form reads the character right after the word
      {"FOLDER", "/x/", 1, "/x/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PROPEDIT::GETNEXTVALUE(c.descriptor, c.value, c.step), c.result) << c.descriptor << " / " << c.value;
}

TEST_F(TypeDescriptors, BoundsDescriptionsAndPalette) {
  struct Case {
    string descriptor;
    int32_t min, max;
    bool ok;
  };
  // Bounds are read only if a name is followed directly by a bracket holding two numbers;
  // otherwise both are 0 and ok is false. An open range such as NAME(1:) therefore fails here,
  // although CHECKVALUE takes 5 as the default of INTEGER(5:).
  for (const Case& c : {Case{"NAME(1:8)", 1, 8, true}, Case{"NAME", 0, 0, false}, Case{"NAME(1:)", 0, 0, false},
                        Case{"NAME (1:8)", 0, 0, false}, Case{"1(1:8)", 0, 0, false}}) {
    // The three outputs start with values that no row expects, ok as the opposite of its result,
    // so GETMINMAX has to write them all, also when it fails.
    int32_t min = -1, max = -1;
    bool ok = !c.ok;
    PROPEDIT::GETMINMAX(c.descriptor, min, max, ok);
    // Tying the three values compares them in one check, so a failure shows them together.
    EXPECT_EQ(std::tie(min, max, ok), std::tie(c.min, c.max, c.ok)) << c.descriptor;
  }
  // The extension is matched without regard to case and with or without its leading dot.
  EXPECT_EQ(PROPEDIT::GETFILEDESCRIPTION("bmp"), "Bitmap Files");
  EXPECT_EQ(PROPEDIT::GETFILEDESCRIPTION(".BMP"), "Bitmap Files");
  EXPECT_EQ(PROPEDIT::GETFILEDESCRIPTION("txt"), "Text Files");
  EXPECT_EQ(PROPEDIT::GETFILEDESCRIPTION(".ico"), "Icon Files");
  EXPECT_EQ(PROPEDIT::GETFILEDESCRIPTION("rc"), "RC Files");

  // An array that starts at 1 gives an empty text, although its elements are valid integers. The
  // unit's own palette below does give one.
  const rt::Value shifted = rt::Value::array(1, 16, rt::Value::integer(0));
  EXPECT_EQ(PROPEDIT::COLORSTOHEX(shifted), "");
  // Each entry takes ten characters and a comma, so 22 characters cover exactly the first two
  // colors.
  EXPECT_EQ(PROPEDIT::COLORSTOHEX(PROPEDIT::palette()).substr(0, 22), "0x00000000,0x00800000,");
}

}  // namespace
