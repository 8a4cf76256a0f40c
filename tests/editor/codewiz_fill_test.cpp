// Turning templates into text: placeholders listed and filled, text functions, comment and
// conditional lines, continuation lines, CR LF line ends and routines made from a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/codewiz.h"
#include "runtime/errors.h"

namespace {

// The template instantiated with the one placeholder Name set to `name` and line feeds kept.
std::string with_name(std::string_view name, std::string_view template_text) {
  // The names, types and values are parallel lists with one entry to a line, matched by their
  // position, so each needs its own line feed.
  std::string text;
  CODEWIZ::UPDATETEMPLATE("Name\n", "STRING\n", std::string(name) + "\n", template_text, false, text);
  return text;
}

// A dollar opens a placeholder and the next one closes it, whatever was meant. In "cost 5$ and
// $x$" the first pair encloses " and ", which is trimmed to "and"; x is then plain text, and the
// last dollar opens a placeholder with an empty name, which is not listed.
TEST(Placeholders, ListedOnceInOrderWithTheirTypes) {
  struct Case {
    const char* what;
    const char* text;
    const char* names;
    const char* types;
  } cases[] = {
      {"first type counts, case-blind names", "$Name$ $Count=INTEGER$ $name$ $NAME=BOOLEAN$", "Name\nCount\n",
       "STRING\nINTEGER\n"},
      {"listed also inside a branch to be dropped", "#IF 1 = 2\n$Hidden=BOOLEAN$\n#END\n", "Hidden\n", "BOOLEAN\n"},
      {"blanks trimmed, every = dropped", "$ a = INT=EGER $", "a\n", "INTEGER\n"},
      {"empty name is not listed, empty type is STRING", "$$ $=X$ $b=$", "b\n", "STRING\n"},
      {"a lone dollar takes the text up to the next one", "cost 5$ and $x$", "and\n", "STRING\n"},
      {"an unclosed placeholder runs to the end", "$Tail", "Tail\n", "STRING\n"},
      {"no placeholder", "plain text\n", "", ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that the call replaces its outputs, also when there is nothing to
    // list.
    std::string names = "stale", types = "stale", values = "stale";
    CODEWIZ::TEMPLATETOPROPLIST(c.text, names, types, values);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(types, c.types) << c.what;
    // Values come back as one empty line for each name, so that the three lists keep the same
    // length: two names give two line feeds.
    EXPECT_EQ(values, std::string(std::count(names.begin(), names.end(), '\n'), '\n')) << c.what;
  }
  // Names and types longer than 1,024 characters are cut.
  std::string names, types, values;
  // Both parts are 76 characters too long; the cut must not leave an error pending, which the last
  // check confirms.
  CODEWIZ::TEMPLATETOPROPLIST("$" + std::string(1100, 'n') + "=" + std::string(1100, 't') + "$", names, types, values);
  EXPECT_EQ(names, std::string(1024, 'n') + "\n");
  EXPECT_EQ(types, std::string(1024, 't') + "\n");
  EXPECT_EQ(rt::pending(), 0);
}

// Names are worked through in list order over the whole text. In the row with A and B, filling A
// puts "$B$" into the text, and the pass for B then turns it into 2. A placeholder that states a
// type has to match the listed one, and no blanks are allowed around its equal sign.
TEST(Instantiate, ValuesGoInByNameAndType) {
  struct Case {
    const char* what;
    const char* names;
    const char* types;
    const char* values;
    const char* text;
    const char* result;
  } cases[] = {
      {"both forms, any case", "Name\n", "STRING\n", "Shop\n", "$Name$ $NAME=STRING$ $name=string$\n",
       "Shop Shop Shop\n"},
      {"blanks around = or another type stay", "Name\n", "STRING\n", "Shop\n", "$Name = STRING$ $Name=INTEGER$\n",
       "$Name = STRING$ $Name=INTEGER$\n"},
      {"value trimmed of blanks and CR", "Name\n", "STRING\n", "  Shop \r\n", "[$Name$]\n", "[Shop]\n"},
      {"unlisted name stays", "Name\n", "STRING\n", "Shop\n", "$Other$\n", "$Other$\n"},
      {"shorter values list gives empty", "A\nB\n", "STRING\nSTRING\n", "1\n", "$A$$B$.\n", "1.\n"},
      {"inserted text is searched by later names", "A\nB\n", "STRING\nSTRING\n", "$B$\n2\n", "$A$\n", "2\n"},
      {"last list line without line feed", "A\nB", "STRING\nSTRING", "1\n2", "$A$$B$\n", "12\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    CODEWIZ::UPDATETEMPLATE(c.names, c.types, c.values, c.text, false, text);
    EXPECT_EQ(text, c.result) << c.what;
  }
}

// Placeholders are filled before functions and conditions are read. Otherwise #UCASE($Name$) would
// turn into $NAME$, which matches in any case, and would give "shop" instead of "SHOP".
TEST(Instantiate, TextFunctionsAndConditions) {
  // Some rows traced: 57 - 9 is 48, / 16 is 3, * 16 is 48, + 9 is 57. -3-4*-2 is -7 * -2 = 14,
  // where precedence would give 5. 7 / 0 counts as 0, and + 1 makes 1. "#UCASE(#uca)SE(b)" first
  // yields "#UCASE(b)", which is found again and gives B.
  struct Case {
    const char* what;
    const char* name;  // the value of $Name$
    const char* text;
    const char* result;
  } cases[] = {
      // Text functions.
      {"upper case", "shop", "#UCASE($Name$)\n", "SHOP\n"},
      {"lower case of an upper-case call", "Shop", "#LCASE(#UCASE($Name$))\n", "shop\n"},
      {"upper-case call enclosing a lower-case call", "Shop", "#UCASE(#LCASE($Name$))\n", "shop\n"},
      {"no closing parenthesis takes the rest", "Shop", "a #UCASE($Name$ b\nc\n", "a SHOP B\nC\n"},
      {"opening text in lower case is no call", "Shop", "#ucase($Name$)\n", "#ucase(Shop)\n"},
      {"file name and extension", "C:\\w\\dlg.one.cls", "#FILEGETFNAME($Name$)#FILEGETEXT($Name$)\n",
       "dlg.one.cls\n"},
      {"escaped", "a\tb\\c", "\"#STRESCAPE($Name$)\"\n", "\"a\\tb\\\\c\"\n"},
      {"two calls on one line", "x", "#UCASE(a)-#UCASE(b)\n", "A-B\n"},
      {"a result is searched again", "x", "#UCASE(#uca)SE(b)\n", "B\n"},
      // Arithmetic: left to right, no precedence.
      {"arithmetic on a value", "57", "h=#EVAL($Name$ - 9 / 16 * 16 + 9)\n", "h=57\n"},
      {"left to right, not by precedence", "x", "#EVAL(2 + 3 * 4)\n", "20\n"},
      {"mod, min and max in any case", "x", "#EVAL(37 mod 16)/#EVAL(30 MIN 16)/#EVAL(4 Max 9)\n", "5/16/9\n"},
      {"negative numbers and blanks left out", "x", "#EVAL(-3-4*-2)\n", "14\n"},
      {"division by zero gives 0", "x", "#EVAL(7 / 0 + 1)\n", "1\n"},
      {"an argument that is no expression stays", "", "#EVAL($Name$ - 9 / 16)|#EVAL(2 ** 3)\n",
       " - 9 / 16|2 ** 3\n"},
      {"after the other functions", "abc", "#EVAL(#UCASE(1 + 1) * 3)\n", "6\n"},
      // Conditional lines.
      {"equal keeps the first branch", "Shop",
       "#IF \"$Name$\" = \"Shop\"\nyes\n#ELSE\nno\n#END\nend\n", "yes\nend\n"},
      {"equal counts letter case", "shop", "#IF \"$Name$\" = \"Shop\"\nyes\n#ELSE\nno\n#END\nend\n",
       "no\nend\n"},
      {"differs", "Shop", "#IF $Name$ <> Shop\nyes\n#ELSE\nno\n#END\n", "no\n"},
      {"in: a piece of a list item, any case", "AB", "#IF $Name$ in \"abc,d\"\nyes\n#END\n", "yes\n"},
      {"in: empty left operand", "", "#IF \"$Name$\" IN \"abc,d\"\nyes\n#END\n", ""},
      {"in: not found", "x", "#IF $Name$ IN \"abc,d\"\nyes\n#END\n", ""},
      {"unquoted value with blanks compares its first word", "Shop Two",
       "#IF $Name$ = \"Shop Two\"\nyes\n#ELSE\nno\n#END\n", "no\n"},
      {"other operator is false", "Shop", "#IF Shop > Shop\nyes\n#ELSE\nno\n#END\n", "no\n"},
      {"left to right: true and false or true", "a", "#IF a = a #AND a = b #OR a = a\nyes\n#END\n", "yes\n"},
      {"left to right: true or true and false", "a", "#IF a = a #or a = a #and a = b\nyes\n#END\n", ""},
      {"marks in any case, indented, by first letters", "a",
       "  #if a = b\nno\n  #elseWHERE\nyes\n  #ENDIF\n", "yes\n"},
      {"false #IF inside a dropped branch keeps the count", "a",
       "#IF a = b\n#IF a = a\nx\n#ELSE\ny\n#END\nz\n#ELSE\nkept\n#END\nend\n", "kept\nend\n"},
      {"nested kept and dropped", "a", "#IF a = a\n1\n#IF a = b\n2\n#ELSE\n3\n#END\n4\n#END\n", "1\n3\n4\n"},
      {"comment lines dropped in kept and dropped branches", "a",
       "#// head\n#IF a = a\n  #// in\nk\n#ELSE\n#// out\nd\n#END\n", "k\n"},
      {"an extra #END changes nothing after it", "a", "#END\n#IF a = b\nno\n#END\nend\n", "end\n"},
      // Continuation lines.
      {"backslash joins lines", "a", "one \\\ntwo\\\r\nthree\n", "one twothree\n"},
      {"final backslash keeps the line", "a", "one\\\n", "one"},
  };
  // Conditions have no precedence either: "true or true and false" is (true or true) and false, so
  // its line is dropped. Inside a dropped branch a nested #IF is still counted, so its #ELSE and
  // #END do not end the outer branch.
  for (const Case& c : cases) EXPECT_EQ(with_name(c.name, c.text), c.result) << c.what;
  EXPECT_EQ(rt::pending(), 0);
}

TEST(Instantiate, CrLfEndsEveryLine) {
  std::string text;
  // A line that already ends in CR LF does not get a second CR, the joined line counts as one, and
  // the last line gets an ending although the template has none.
  CODEWIZ::UPDATETEMPLATE("", "", "", "a\nb\r\n\nc\\\nd", true, text);
  EXPECT_EQ(text, "a\r\nb\r\n\r\ncd\r\n");
  // With the flag off the text is left alone, including a CR that was there already.
  CODEWIZ::UPDATETEMPLATE("", "", "", "a\nb\r\n", false, text);
  EXPECT_EQ(text, "a\nb\r\n");
}

// Positions count from 1. In "#IF a = a #AND" the scan starts on the blank after #IF and takes
// "a", "=" and "a" at 5, 7 and 9, so it stops at 10, where the caller goes on with #AND. A line
// that runs out before the third token is false and ends one past its last character, as "x" gives
// 2.
TEST(Comparison, MovesPastTheThreeTokens) {
  struct Case {
    const char* line;
    int32_t start;
    bool result;
    int32_t end;
  } cases[] = {
      {"#IF a = a #AND", 4, true, 10},
      {"\"x y\" <> \"x y\"", 1, false, 15},
      {"\"\"\"q\"\"\" = \"\"\"q\"\"\"", 1, true, 18},  // doubled quotes stay doubled on both sides
      {"x", 1, false, 2},
  };
  for (const Case& c : cases) {
    int32_t position = c.start;
    // Set to the opposite of what is expected, so a call that leaves it unwritten fails.
    bool result = !c.result;
    CODEWIZ::PARSERELEXP(c.line, position, result);
    EXPECT_EQ(result, c.result) << c.line;
    EXPECT_EQ(position, c.end) << c.line;
  }
}

// Lines inside the open parenthesis of the header get six blanks, and the indenting stops after
// the line that closes it. $Other$ has no value here and becomes empty, leaving the blank before
// it, whereas UPDATETEMPLATE keeps a name that is not listed.
TEST(Routine, NameSetAndHeaderContinuationIndented) {
  std::string text;
  CODEWIZ::FUNCTIONFROMTEMPLATE("OnLoad",
                                "public function $Name$(w: Window,\n"
                                "e: Integer,\n"
                                "x: Integer,\n"
                                "y: Integer): Integer\n"
                                "end function // $NAME$ $Other$\n",
                                text);
  EXPECT_EQ(text,
            "public function OnLoad(w: Window,\r\n"
            "      e: Integer,\r\n"
            "      x: Integer,\r\n"
            "      y: Integer): Integer\r\n"
            "end function // OnLoad \r\n");
  // A template without a Name placeholder is instantiated as it is.
  CODEWIZ::FUNCTIONFROMTEMPLATE("Go", "a\nb\n", text);
  // The second line is indented by two blanks here, not by the six of a header continuation, and
  // the line ends become CR LF.
  EXPECT_EQ(text, "a\r\n  b\r\n");
}

}  // namespace
