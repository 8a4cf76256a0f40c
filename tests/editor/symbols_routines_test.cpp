// SYMBOLS on routines of class sources: finding both occurrences, adding, deleting, renaming and
// re-indenting, on texts and on files.
#include <gtest/gtest.h>

#include <string>

#include "editor/symbols.h"
#include "runtime/errors.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

#include <vector>

namespace {

constexpr int32_t TEXT = 0;
constexpr int32_t FILE = 1;
using SYMBOLS::LineList;

// Numbered lines: the declaration of Foo on line 5, its body on lines 20 to 31.
std::string two_occurrences() {
  std::string s;
  for (int i = 1; i <= 33; ++i) {
    switch (i) {
      case 1: s += "Quendrel class Demo\n"; break;
      case 5: s += "Public Function Foo(x : integer) : integer\n"; break;
      case 7: s += "public const LIMIT = 3\n"; break;
      case 20: s += "function Foo(x : integer) : integer\n"; break;
      case 30: s += "end function\n"; break;
      case 32: s += "function Foo2()\n"; break;
      case 33: s += "end class\n"; break;
      default: s += "  // " + std::to_string(i) + "\n";
    }
  }
  return s;
}

TEST(SymbolsRoutines, FindBothOccurrences) {
  const std::string source = two_occurrences();
  int32_t f1 = -1, l1 = -1, f2 = -1, l2 = -1;
  SYMBOLS::SYMFINDFUNCTION("foo", TEXT, source, f1, l1, f2, l2);
  EXPECT_EQ((std::vector<int32_t>{f1, l1, f2, l2}), (std::vector<int32_t>{5, 6, 20, 31}));

  bool found = false;
  std::string prefix;
  SYMBOLS::SYMFINDFUNCTION("Foo", TEXT, source, found, prefix);
  EXPECT_TRUE(found);
  EXPECT_EQ(prefix, "Public");
  SYMBOLS::SYMFINDFUNCTION("Fo", TEXT, source, found, prefix);
  EXPECT_FALSE(found);

  // One occurrence is the last one; Foo2 is not Foo.
  SYMBOLS::SYMFINDFUNCTION("Foo2", TEXT, source, f1, l1, f2, l2);
  EXPECT_EQ((std::vector<int32_t>{f1, l1, f2, l2}), (std::vector<int32_t>{0, 0, 32, 32}));
  SYMBOLS::SYMFINDFUNCTION("MainDlg", TEXT, "Public Callback Function MainDlg(\n  in a)\nend function\n", found, prefix);
  EXPECT_EQ(prefix, "Public Callback");
}

const char* const ADD_CLASS = "Quendrel class Demo\nfunction a\nend function\nEnd class\n";

TEST(SymbolsRoutines, AddFunction) {
  // The routine's lines end as the line before them does; every other byte stays (LF, CR LF, a
  // missing final line end).
  struct Case {
    std::string source;
    const char* result;
  } cases[] = {
      {ADD_CLASS, "Quendrel class Demo\nfunction a\nend function\n\nfunction b\nend function\n\nEnd class\n"},
      {"Quendrel class Demo\n\nEnd class", "Quendrel class Demo\n\nfunction b\nend function\n\nEnd class"},
      {"Quendrel class Demo\r\nfunction a\r\nend function\r\nEnd class\r\n",
       "Quendrel class Demo\r\nfunction a\r\nend function\r\n\r\nfunction b\r\nend function\r\n\r\nEnd class\r\n"},
      {"Quendrel class Demo\nfunction a\nend function\r\nEnd class",
       "Quendrel class Demo\nfunction a\nend function\r\n\r\nfunction b\r\nend function\r\n\r\nEnd class"},
      // A name beyond ASCII that ends in "class" is read whole: its line closes no class.
      {"Quendrel class Demo\nEnd class\n\xC3\x89" "class\n",
       "Quendrel class Demo\n\nfunction b\nend function\n\nEnd class\n\xC3\x89" "class\n"},
  };
  for (const Case& c : cases) {
    std::string source = c.source;
    std::string message = "x";
    SYMBOLS::SYMADDFUNCTION("function b\nend function\r\n\n", TEXT, source, message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(source, c.result);
  }

  std::string source = "Quendrel class Demo\nfunction a\n";
  std::string message;
  SYMBOLS::SYMADDFUNCTION("function b\n", TEXT, source, message);
  EXPECT_EQ(message, "Class syntax is wrong, cannot find 'Class' or 'End class'.");
  EXPECT_EQ(source, "Quendrel class Demo\nfunction a\n");
  SYMBOLS::SYMADDFUNCTION("", TEXT, source, message);
  EXPECT_EQ(message, "The text being modified does not contain a class.");
  // A routine with a line longer than a line list holds is not cut into the class.
  source = ADD_CLASS;
  SYMBOLS::SYMADDFUNCTION("function b\n// " + std::string(1100, '-') + "\nend function\n", TEXT, source, message);
  EXPECT_EQ(message, "Class has a line that is too long, maximum is 1024 characters.");
  EXPECT_EQ(source, ADD_CLASS);
}

TEST(SymbolsRoutines, DeleteFunction) {
  std::string source = two_occurrences();
  bool deleted = false;
  SYMBOLS::SYMDELETEFUNCTION("Foo", TEXT, source, deleted);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(source.find("Foo("), std::string::npos);
  EXPECT_NE(source.find("function Foo2()\nend class\n"), std::string::npos);
  EXPECT_NE(source.find("public const LIMIT"), std::string::npos);
  EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 33 - 2 - 12);
  const std::string text_after = source;

  // Nothing deleted is reported as nothing deleted: the absent routine, and a last routine that
  // reaches a last line without a line feed.
  SYMBOLS::SYMDELETEFUNCTION("Absent", TEXT, source, deleted);
  EXPECT_FALSE(deleted);
  source = "Quendrel class Demo\nfunction f\n  x = 1";
  SYMBOLS::SYMDELETEFUNCTION("f", TEXT, source, deleted);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(source, "Quendrel class Demo\nfunction f\n  x = 1");

  testing_support::TempFolder dir;
  std::string file = dir.write("demo.cls", two_occurrences());
  SYMBOLS::SYMDELETEFUNCTION("Foo", FILE, file, deleted);
  EXPECT_TRUE(deleted);
  // The file loses the same lines as the text does, and nothing else: its line ends stay.
  EXPECT_EQ(dir.read(file), text_after);

  // Deleting erases bytes: a line longer than a line list holds, in the routine or out of it, is
  // no reason to leave the routine in place.
  const std::string kept = "// " + std::string(1100, '-') + "\r\n";
  file = dir.write("long.cls", "Quendrel class Demo\n" + kept + "function f\n// " + std::string(1100, '=') +
                                   "\nend function\n\nend class");
  SYMBOLS::SYMDELETEFUNCTION("f", FILE, file, deleted);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(dir.read(file), "Quendrel class Demo\n" + kept + "end class");
}

TEST(SymbolsRoutines, RenameFunction) {
  std::string message;
  std::string source = two_occurrences();
  SYMBOLS::SYMRENAMEFUNCTION("Foo", "Foo2", TEXT, source, message);
  EXPECT_EQ(message, "Cannot rename, the text being modified already contains 'Foo2'");
  EXPECT_EQ(source, two_occurrences());
  SYMBOLS::SYMRENAMEFUNCTION("Nope", "Bar", TEXT, source, message);
  EXPECT_EQ(message, "Cannot rename, the text being modified does not contain 'Nope'");
  SYMBOLS::SYMRENAMEFUNCTION("", "Bar", TEXT, source, message);
  EXPECT_EQ(message, "The function names are missing, or there are no functions to rename.");

  SYMBOLS::SYMRENAMEFUNCTION("Foo", "Bar", TEXT, source, message);
  EXPECT_EQ(message, "");
  std::string renamed = two_occurrences();
  renamed.replace(renamed.find("Function Foo("), 13, "Function Bar(");
  renamed.replace(renamed.find("function Foo("), 13, "function Bar(");
  EXPECT_EQ(source, renamed);

  // A routine whose name stands inside a keyword before it: the keyword stays.
  source = "Quendrel class Demo\npublic callback function Pub(a)\nend function\nend class\n";
  SYMBOLS::SYMRENAMEFUNCTION("Pub", "Handler", TEXT, source, message);
  EXPECT_EQ(source, "Quendrel class Demo\npublic callback function Handler(a)\nend function\nend class\n");
}

TEST(SymbolsRoutines, RenameKeepsParametersAligned) {
  LineList lines = {"callback function MainDlg(in a : integer,", "                          in b : integer,",
                    "   out c)", "  body with ) inside", "end function"};
  SYMBOLS::SYMCHANGENAME(1, 5, "MainDlg", "Dlg", lines);
  EXPECT_EQ(lines, (LineList{"callback function Dlg(in a : integer,", "                      in b : integer,",
                             "   out c)", "  body with ) inside", "end function"}));
  SYMBOLS::SYMCHANGENAME(1, 5, "Dlg", "LongDlg", lines);
  EXPECT_EQ(lines[1], "                          in b : integer,");
  EXPECT_EQ(lines[2], "       out c)");
}

TEST(SymbolsRoutines, IndentHeaders) {
  std::string i1, i2, i3;
  SYMBOLS::SETUPINDENTS("MyDlg", "public function MyDlg(", i1, i2, i3);
  EXPECT_EQ(i1.size(), 35u);
  EXPECT_EQ(i3.size(), 31u);
  SYMBOLS::SETUPINDENTS("MyDlg", "private callback function MyDlg(", i1, i2, i3);
  EXPECT_EQ(i2.size(), 36u);
  SYMBOLS::SETUPINDENTS("MyDlg", "callback function Other(", i1, i2, i3);
  EXPECT_EQ(i1 + i2 + i3, "");

  const std::string header = "public callback function MyDlg(in a : integer,\n";
  std::string source = "Quendrel class Demo\n" + header + "in b : integer,\r\n  in c : integer,\n out d)\nend function\n"
                       "function Other(\nx)\nend function\nend class";
  std::string message;
  SYMBOLS::SYMINDENTFUNCHEADER("mydlg", TEXT, source, message);
  EXPECT_EQ(message, "");
  const std::string b35(35, ' ');
  // Only the header's lines change; each keeps its own line end.
  EXPECT_EQ(source, "Quendrel class Demo\npublic callback function MyDlg(in a : integer,\n" + b35 + "in b : integer,\r\n" +
                        b35 + "in c : integer,\n" + std::string(31, ' ') +
                        "out d)\nend function\nfunction Other(\nx)\nend function\nend class");

  SYMBOLS::SYMINDENTFUNCHEADER("", TEXT, source, message);
  EXPECT_EQ(message, "The function name is missing, or the source text does not contain a class.");
}

}  // namespace

namespace {

std::vector<int32_t> handled;
void record_error(int32_t number) {
  handled.push_back(number);
  rt::mark_handled();
}

TEST(SymbolsRewrites, FailuresLeaveTheFileAsItWas) {
  handled.clear();
  rt::set_default_handler(record_error);
  testing_support::TempFolder dir;
  // A NUL byte and CR LF line ends travel through a rewrite unchanged.
  const std::string content = std::string("Quendrel class Demo\r\nfunction f\r\n  s = \"a\0b\"\r\nend function\r\nend class\r\n", 71);
  std::string file = dir.write("demo.cls", content);
  std::string message;
  SYMBOLS::SYMRENAMEFUNCTION("f", "g", FILE, file, message);
  EXPECT_EQ(message, "");
  std::string expected = content;
  expected.replace(expected.find("function f"), 10, "function g");
  EXPECT_EQ(dir.read(file), expected);
  EXPECT_TRUE(handled.empty());

  // A disk that fills during the save: the error is left for the caller's handler and the old
  // file stays whole.
  {
    test::FileSizeLimit limit(expected.size() + 4);
    SYMBOLS::SYMADDFUNCTION("function added()\nend function\n", FILE, file, message);
  }
  EXPECT_EQ(rt::pending(), 654);  // "Disk drive full up"
  rt::check();
  EXPECT_EQ(handled, std::vector<int32_t>{654});
  EXPECT_EQ(dir.read(file), expected);
}

}  // namespace
