// The source outline: routine spans, closed and unclosed routines, event branches, the output
// flags, sources read from files, and the main-class test.
#include <gtest/gtest.h>

#include <string>

#include "editor/outline.h"
#include "library/system_constants.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using SYSTEM::FUNCLIST_DOTTED;
using SYSTEM::FUNCLIST_INDENT;
using SYSTEM::FUNCLIST_LINES;
using SYSTEM::FUNCLIST_PARENS;
using SYSTEM::FUNCLIST_PLAIN;

// Every line gets a line feed, the last one too, so the n-th string is line n of the source and
// the expected line numbers can be read off the lists.
std::string lines(std::initializer_list<const char*> ls) {
  std::string out;
  for (const char* l : ls) out += std::string(l) + "\n";
  return out;
}

const std::string FOO_CLASS = lines({
    "Quendrel class Demo",         // 1
    "Uses System",                 // 2
    "Function Foo(x)",             // 3
    "  y = x",                     // 4
    "  // function Old()",         // 5
    "  const limit = 3",           // 6  a local declaration
    "  return y",                  // 7
    "",                            // 8
    "End Function",                // 9
    "",                            // 10
    "// trailing comment",         // 11
    "End Class",                   // 12
});

TEST(Outline, RoutineSpanEndsBeforeTheClosingDeclaration) {
  EXPECT_EQ(rt::GETFUNCTIONLIST(FOO_CLASS, FUNCLIST_PARENS + FUNCLIST_LINES), "Foo() 3 11\n");
  EXPECT_EQ(rt::GETFUNCTIONLIST(FOO_CLASS, FUNCLIST_PARENS + FUNCLIST_LINES + FUNCLIST_INDENT), "   Foo() 3 11\n");
  EXPECT_EQ(rt::GETFUNCTIONLIST(FOO_CLASS, 0), "Foo\n");
  // The same source with CR LF line ends and without a last line feed.
  std::string crlf;
  for (char c : FOO_CLASS) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  crlf.resize(crlf.size() - 2);
  EXPECT_EQ(rt::GETFUNCTIONLIST(crlf, FUNCLIST_PARENS + FUNCLIST_LINES), "Foo() 3 11\n");
}

TEST(Outline, EntriesAndFilters) {
  const std::string source = lines({
      "Quendrel class Dlg",                               // 1
      "public function Bar(x : integer) : integer",       // 2  declared only
      "private callback function MainDlg(",               // 3
      "  in a : integer)",                                // 4
      "  case LOAD_EVENT =>",                             // 5
      "  case _EVENT =>",                                 // 6  six characters: no entry
      "  CASE Click_Event => x = 1",                      // 7
      "end function",                                     // 8
      "const after = 1",                                  // 9  ends MainDlg on line 8
      "function Foo",                                     // 10 not closed before the next header
      "    FUNCTION Baz()",                                // 11
      "end function",                                     // 12
      "case LOOSE_EVENT =>",                              // 13 outside a routine
      "end class",                                        // 14
  });
  const int32_t lines_parens = FUNCLIST_PARENS + FUNCLIST_LINES;
  struct Case {
    int32_t flags;
    const char* outline;
  } cases[] = {
      {lines_parens, "MainDlg() 3 8\nBaz() 11 13\n"},
      {lines_parens + FUNCLIST_PLAIN, "Bar() 2 2\nMainDlg() 3 8\nFoo() 10 10\nBaz() 11 13\n"},
      {FUNCLIST_LINES + FUNCLIST_DOTTED,
       "MainDlg.LOAD_EVENT 5 0\nMainDlg.Click_Event 7 0\nMainDlg 3 8\nBaz 11 13\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::GETFUNCTIONLIST(source, c.flags), c.outline) << c.flags;
}

TEST(Outline, SourcesThatGiveNothing) {
  const int32_t all = FUNCLIST_PARENS + FUNCLIST_LINES + FUNCLIST_PLAIN + FUNCLIST_DOTTED;
  EXPECT_EQ(rt::GETFUNCTIONLIST("", all), "");
  // The lowest part of the flags names the source: 0 takes the text itself and 1 a file name,
  // while 2 gives an empty outline.
  EXPECT_EQ(rt::GETFUNCTIONLIST(FOO_CLASS, all + 2), "");  // source kind 2
  // A header on the very last line is not listed; nor is anything for a source without routines.
  EXPECT_EQ(rt::GETFUNCTIONLIST("function A\nx\nfunction B", all), "A() 1 2\n");
  EXPECT_EQ(rt::GETFUNCTIONLIST("Quendrel class X\nend class\n\n", all), "");
}

TEST(Outline, LongLinesAreScannedByTheirFirst1024Characters) {
  const std::string long_comment(2000, 'x');
  const std::string source = "function A\n" + long_comment + " function B\nend function\n";
  EXPECT_EQ(rt::GETFUNCTIONLIST(source, FUNCLIST_LINES), "A 1 3\n");
  // The keyword begins at character 1031, beyond the part that is scanned.
  EXPECT_EQ(rt::GETFUNCTIONLIST(std::string(1030, ' ') + "function Hidden\n", FUNCLIST_PLAIN), "");
}

TEST(Outline, KeywordsAfterAnyWhiteSpaceInAnyCase) {
  // Tabs and stray carriage returns before the first word are white space; a line of other
  // words is no header even when a keyword follows.
  const std::string source = "\tPuBlIc\tfunction Tabbed\n\r  x = 1\n\r\tEND function\nx function Not\nfunction Last";
  EXPECT_EQ(rt::GETFUNCTIONLIST(source, FUNCLIST_LINES + FUNCLIST_PLAIN), "Tabbed 1 4\n");
}

TEST(Outline, TheOutlineCanBeListedFromItsOwnText) {
  std::string text = FOO_CLASS;
  // The text is source and result at once, so the result must not be cleared before the source has
  // been read.
  rt::GETFUNCTIONLIST(text, FUNCLIST_PARENS + FUNCLIST_LINES, text);
  EXPECT_EQ(text, "Foo() 3 11\n");
}

TEST(Outline, FileSource) {
  testing_support::TempFolder dir;
  const std::string file = dir.write("demo.cls", FOO_CLASS);
  EXPECT_EQ(rt::GETFUNCTIONLIST(file, 1 + FUNCLIST_LINES), "Foo 3 11\n");
  EXPECT_EQ(rt::GETFUNCTIONLIST(dir / "missing.cls", 1 + FUNCLIST_LINES), "");
  // The missing file above must not leave an error pending either.
  EXPECT_EQ(rt::pending(), 0);
}

TEST(Outline, MainClass) {
  // The name must be main as a whole, in any letter case: mainloop, a header in a comment and a
  // MAIN_EVENT branch do not count. A routine that is never closed does.
  struct Case {
    const char* source;
    bool main;
  } cases[] = {
      {"Quendrel class P\nfunction Main\n  x = 1\n  y = 2\n", true},   // never closed
      {"Quendrel class P\n    FUNCTION main()\nend function\nend class\n", true},
      {"Quendrel class P\nfunction mainloop\nend function\n", false},
      {"Quendrel class P\n// function main()\nfunction other\nend function\n", false},
      {"Quendrel class P\nfunction Dlg\n case MAIN_EVENT =>\nend function\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::ISMAINCLASS(c.source, 0), c.main) << c.source;

  testing_support::TempFolder dir;
  EXPECT_TRUE(rt::ISMAINCLASS(dir.write("p.cls", "function main\nend function\n"), 1));
  EXPECT_FALSE(rt::ISMAINCLASS(dir / "none.cls", 1));
}

}  // namespace
