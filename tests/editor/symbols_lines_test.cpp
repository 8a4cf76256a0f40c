// SYMBOLS on class sources as lines: the line list and its limits, the Uses clause, the class
// header and deleting lines, on texts and on files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/symbols.h"
#include "library/product.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using SYMBOLS::LineList;
constexpr int32_t TEXT = 0;
constexpr int32_t FILE = 1;

std::string numbered_lines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

TEST(SymbolsLines, LineListLimitAndLineEnds) {
  LineList lines;
  bool toomany = true;
  SYMBOLS::LOADSTRINGLIST(TEXT, numbered_lines(8000), lines, toomany);
  EXPECT_FALSE(toomany);
  EXPECT_EQ(lines.size(), 8000u);
  EXPECT_EQ(lines.back(), "line 8000\n");
  SYMBOLS::LOADSTRINGLIST(TEXT, numbered_lines(8001), lines, toomany);
  EXPECT_TRUE(toomany);
  EXPECT_TRUE(lines.empty());

  // A text without a last line feed gets one; written back every line ends with one CR LF.
  SYMBOLS::LOADSTRINGLIST(TEXT, "a", lines, toomany);
  EXPECT_EQ(lines, LineList{"a\n"});
  lines = {"a\r\r\n\n", "b", "c\n\r"};
  std::string target;
  SYMBOLS::SAVESTRINGLIST(TEXT, target, lines);
  EXPECT_EQ(target, "a\r\nb\r\nc\r\n");
  EXPECT_EQ(lines, (LineList{"a\r\n", "b\r\n", "c\r\n"}));

  // From a file, lines come without their line ends; saved to a file, with CR LF.
  testing_support::TempFolder dir;
  std::string file = dir.write("a.cls", "one\r\ntwo\nthree");
  SYMBOLS::LOADSTRINGLIST(FILE, file, lines, toomany);
  EXPECT_EQ(lines, (LineList{"one", "two", "three"}));
  SYMBOLS::SAVESTRINGLIST(FILE, file, lines);
  EXPECT_EQ(dir.read(file), "one\r\ntwo\r\nthree\r\n");
}

TEST(SymbolsLines, LongLinesAreCutAndTold) {
  LineList lines;
  bool toomany = false;
  bool toolong = false;
  // 1024 characters and a CR LF lose only their line end; 1025 characters lose text.
  SYMBOLS::LOADSTRINGLIST(TEXT, std::string(1024, 'x') + "\r\n", lines, toomany, toolong);
  EXPECT_FALSE(toolong);
  EXPECT_EQ(lines[0], std::string(1024, 'x'));
  SYMBOLS::LOADSTRINGLIST(TEXT, std::string(1025, 'x') + "\n", lines, toomany, toolong);
  EXPECT_TRUE(toolong);
  EXPECT_EQ(lines[0].size(), 1024u);
}

TEST(SymbolsLines, DeclarationKeywords) {
  for (const char* word : {"PUBLIC", "PRIVATE", "CONST", "TYPE", "CALLBACK", "FUNCTION", "END"})
    EXPECT_TRUE(SYMBOLS::ISDECLARATIONSYMBOL(word)) << word;
  for (const char* word : {"public", "USES", "CLASS", "ENDS", ""}) EXPECT_FALSE(SYMBOLS::ISDECLARATIONSYMBOL(word)) << word;
}

const std::string USES_CLASS =
    "Quendrel class Demo\n"
    "Uses System Profstr\n"
    "     Dbutil\n"
    "public function Foo()\n";

TEST(SymbolsLines, GetUses) {
  struct Case {
    std::string source;
    const char* names;
  } cases[] = {
      {USES_CLASS, "System Profstr Dbutil"},
      {"Quendrel class A\n// Uses Old\nfunction f\n", ""},
      {"Quendrel class A\nUses\npublic const x = 1\nuses Late\n", "Late"},  // a clause without names goes on
      {"Quendrel class A\nUses System, Profstr\nend class\n", "System , Profstr"},
      // A class name is read whole, its bytes beyond ASCII included.
      {"Quendrel class A\nUses r\xE9sum\xE9 caf\xC3\xA9_2 Other\nend class\n", "r\xE9sum\xE9 caf\xC3\xA9_2 Other"},
      // Every "Uses" statement of the clause, a comment line between them.
      {"Quendrel class A\nUses Alpha\n// parts\nUses System Beta\nfunction f\nUses Late\n", "Alpha System Beta"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SYMBOLS::SYMGETUSES(TEXT, c.source), c.names) << c.source;
}

TEST(SymbolsLines, SetUses) {
  struct Case {
    std::string source;
    const char* names;
    std::string result;
  } cases[] = {
      // A name removed goes from its line alone; the clause's other lines stay as they are.
      {USES_CLASS, "System Dbutil", "Quendrel class Demo\nUses System\n     Dbutil\npublic function Foo()\n"},
      // Empty names remove the whole clause.
      {USES_CLASS, "", "Quendrel class Demo\npublic function Foo()\n"},
      // No clause: one goes right after the line holding "class", ended as that line is.
      {"// Demo\nQuendrel class Demo\nfunction f\n", "System", "// Demo\nQuendrel class Demo\nUses System\nfunction f\n"},
      {"// Demo\r\nQuendrel class Demo\r\nfunction f", "System",
       "// Demo\r\nQuendrel class Demo\r\nUses System\r\nfunction f"},
      // ... also when that line is the last one and has no line end: nor has the new last line.
      {"// Demo\nQuendrel class Demo", "System", "// Demo\nQuendrel class Demo\nUses System"},
      {"Quendrel class Demo", "System", "Quendrel class Demo\r\nUses System"},
      // A bare Uses is no clause: it stays, and a new clause is inserted.
      {"Quendrel class Demo\nUses\nfunction f\n", "System", "Quendrel class Demo\nUses System\nUses\nfunction f\n"},
      // Text sharing the clause's lines stays.
      {"Quendrel class Demo Uses A\n  B // bases\nfunction f\n", "C",
       "Quendrel class Demo Uses C\n  // bases\nfunction f\n"},
      {"Quendrel class Demo\nUses A B public const X = 1\n", "", "Quendrel class Demo\npublic const X = 1\n"},
      {"Quendrel class Demo\nUses A B public const X = 1\n", "A B C",
       "Quendrel class Demo\nUses A B C public const X = 1\n"},
      // A name added goes after the clause's last name, a statement left without names goes.
      {"Quendrel class Demo\nUses Alpha\nUses System Beta\nfunction f\n", "Alpha System Beta Extra",
       "Quendrel class Demo\nUses Alpha\nUses System Beta Extra\nfunction f\n"},
      {"Quendrel class Demo\nUses A // first\n\n// between\nUses B\nUses\n  C public const X = 1\n", "A C",
       "Quendrel class Demo\nUses A // first\n\n// between\nUses\n  C public const X = 1\n"},
      {"Quendrel class Demo\nUses A\nUses B\n\nfunction f\n", "", "Quendrel class Demo\n\nfunction f\n"},
      // A "Uses" after a declaration is no part of the clause, also on the same line.
      {"Quendrel class Demo\nUses A\nfunction f\nUses B\n", "A C", "Quendrel class Demo\nUses A C\nfunction f\nUses B\n"},
      {"Quendrel class Demo\nUses A const X = 1 Uses B\n", "A C", "Quendrel class Demo\nUses A C const X = 1 Uses B\n"},
      // Neither clause nor class: nothing changes.
      {"function f\nend function\n", "System", "function f\nend function\n"},
      // TABs, blanks and comments stay; the name goes before the last line's comment.
      {"\tUses\tSystem\tAlpha\t// tabbed\n", "System Alpha Extra", "\tUses\tSystem\tAlpha Extra\t// tabbed\n"},
      {"\tUses\tSystem\tAlpha\t// tabbed\n", "System", "\tUses\tSystem\t// tabbed\n"},
      {"\tUses\tSystem\tAlpha\t// tabbed\n", "Alpha", "\tUses\tAlpha\t// tabbed\n"},
      {"Uses System // base\r\n     Alpha // parts\r\n", "System Alpha Extra",
       "Uses System // base\r\n     Alpha Extra // parts\r\n"},
      {"Uses System // base\r\n     Alpha // parts\r\n", "System", "Uses System // base\r\n     // parts\r\n"},
      {"Uses System // base\r\n     Alpha // parts\r\n", "Alpha", "Uses // base\r\n     Alpha // parts\r\n"},
      {"  Uses System // base\n  Uses Alpha // parts\n", "System", "  Uses System // base\n  // parts\n"},
      {"Uses System\n     Alpha\n     Beta\nend class\n", "System Beta", "Uses System\n     Beta\nend class\n"},
      {"Uses System Alpha Beta\n", "System Beta", "Uses System Beta\n"},
      // The first of a name listed twice goes.
      {"Uses Alpha\nUses Alpha System\n", "Alpha System", "Uses Alpha System\n"},
      // A missing final line end stays missing, also when the last line goes.
      {"Quendrel class A\nUses System", "System Extra", "Quendrel class A\nUses System Extra"},
      {"Quendrel class A\r\n\r\nUses System", "", "Quendrel class A\r\n"},
      // Names beyond ASCII, Latin-1 and UTF-8, are read and kept whole.
      {"Quendrel class M\nUses r\xE9sum\xE9 Other\n", "r\xE9sum\xE9 Other Extra",
       "Quendrel class M\nUses r\xE9sum\xE9 Other Extra\n"},
      {"Quendrel class M\nUses r\xE9sum\xE9 Other\n", "Other", "Quendrel class M\nUses Other\n"},
      {"Quendrel class M\nUses caf\xC3\xA9 \xC3\xA9t\xC3\xA9\n", "caf\xC3\xA9", "Quendrel class M\nUses caf\xC3\xA9\n"},
  };
  for (const Case& c : cases) {
    std::string source = c.source;
    std::string message = "x";
    SYMBOLS::SYMSETUSES(c.names, TEXT, source, message);
    EXPECT_EQ(message, "") << c.source;
    EXPECT_EQ(source, c.result) << c.source << " -> " << c.names;
  }
}

// A clause of 1200 names over 12 lines: a name removed from the middle and one added at the end
// change only their two lines; all of them set in the reverse order would not fit a line, and the
// class stays as it was.
TEST(SymbolsLines, SetUsesOfManyNames) {
  std::vector<std::string> lines;
  std::vector<std::string> all;
  for (int line = 0; line < 12; ++line) {
    std::string text = line == 0 ? "Uses" : "    ";
    for (int i = 0; i < 100; ++i) {
      all.push_back("N" + std::to_string(line * 100 + i));
      text += " " + all.back();
    }
    lines.push_back(text + "\n");
  }
  auto joined = [](const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : between) + part;
    return out;
  };
  const std::string source = "Quendrel class Demo\n" + joined(lines, "") + "end class\n";

  std::vector<std::string> names = all;
  names.erase(names.begin() + 600);
  names.push_back("Extra");
  std::string edited = source;
  std::string message = "x";
  SYMBOLS::SYMSETUSES(joined(names, " "), TEXT, edited, message);
  EXPECT_EQ(message, "");
  std::vector<std::string> expected = lines;
  expected[6].erase(expected[6].find(" N600"), 5);
  expected[11].insert(expected[11].size() - 1, " Extra");
  EXPECT_EQ(edited, "Quendrel class Demo\n" + joined(expected, "") + "end class\n");

  std::vector<std::string> reversed(all.rbegin(), all.rend());
  edited = source;
  SYMBOLS::SYMSETUSES(joined(reversed, " "), TEXT, edited, message);
  EXPECT_EQ(message, "Class has a line that is too long, maximum is 1024 characters.");
  EXPECT_EQ(edited, source);
}

TEST(SymbolsLines, SetUsesRefusals) {
  std::string message;
  std::string source = "Quendrel class Demo\n" + numbered_lines(8000);
  const std::string before = source;
  SYMBOLS::SYMSETUSES("System", TEXT, source, message);
  EXPECT_EQ(message, "Class has too many lines, maximum is 8000.");
  EXPECT_EQ(source, before);

  // A line longer than a line list holds: the file stays.
  testing_support::TempFolder dir;
  const std::string content = "Quendrel class Demo\r\nUses A\r\n// " + std::string(1100, '-') + "\r\nend class\r\n";
  std::string file = dir.write("demo.cls", content);
  SYMBOLS::SYMSETUSES("B", FILE, file, message);
  EXPECT_EQ(message, "Class has a line that is too long, maximum is 1024 characters.");
  EXPECT_EQ(dir.read(file), content);

  // A clause that holds more than class names cannot be read back whole: it stays as it is.
  struct Refusal {
    const char* source;
    const char* names;
    const char* message;
  } refusals[] = {
      {"Uses Alpha, Beta\n", "Alpha Beta Extra", "Its Uses clause holds text that is not a class name: 'Alpha,'."},
      {"Uses Alpha Foo-Bar\nend class\n", "Alpha", "Its Uses clause holds text that is not a class name: 'Foo-Bar'."},
      {"Uses Alpha\n#define Beta\nfunction f\n", "Alpha X",
       "Its Uses clause holds text that is not a class name: '#define'."},
      {"Uses Alpha; // x\n", "", "Its Uses clause holds text that is not a class name: 'Alpha;'."},
      // Names that would not read back as themselves.
      {"Uses Alpha\n", "Alpha Foo-Bar", "These names cannot be written as its Uses clause: 'Alpha Foo-Bar'."},
  };
  for (const Refusal& r : refusals) {
    source = r.source;
    SYMBOLS::SYMSETUSES(r.names, TEXT, source, message);
    EXPECT_EQ(message, r.message) << r.source;
    EXPECT_EQ(source, r.source);
  }

  // A file is written as the text is edited: its own line ends, no line end added at its end.
  file = dir.write("short.cls", "Quendrel class Demo\nUses A\nend class");
  SYMBOLS::SYMSETUSES("B C", FILE, file, message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(dir.read(file), "Quendrel class Demo\nUses B C\nend class");
}

TEST(SymbolsLines, ClassHeader) {
  const auto product = PRODUCT::PRODUCT_NAME;
  EXPECT_TRUE(SYMBOLS::SYMISCLASS(TEXT, "// x\nquendrel CLASS Foo\nfunction f\n", product, "CLASS"));
  EXPECT_FALSE(SYMBOLS::SYMISCLASS(TEXT, "function f\nQuendrel class Foo\n", product, "CLASS"));
  EXPECT_FALSE(SYMBOLS::SYMISCLASS(TEXT, "", product, "CLASS"));
  EXPECT_FALSE(SYMBOLS::SYMISCLASS(2, "Quendrel class Foo", product, "CLASS"));

  struct Case {
    const char* text;
    const char* name;
    int32_t position;
  } cases[] = {
      {"Quendrel class Foo", "Foo", 16},
      {"// Quendrel class Old\r\n  Quendrel  class\tBar_2 uses X", "Bar_2", 42},
      {"end class", "", 0},
      {"Quendrel class function", "", 0},
      {"' Quendrel class Foo", "", 0},
      {"Quendrel class r\xE9sum\xE9 // Latin-1", "r\xE9sum\xE9", 16},
      {"Quendrel class caf\xC3\xA9\r\n", "caf\xC3\xA9", 16},
      // The header's name is a class name: a quoted text, a number or punctuation after "class"
      // is none.
      {"Queendrel class\"Pcrtndrel class\"Pcrt\n' n a", "", 0},
      {"Quendrel class \"Two words\"\nQuendrel class Later", "", 0},
      {"Quendrel class 9Lives", "", 0},
      {"Quendrel class [1 .. 2] Foo", "", 0},
      {"Quendrel class #x", "", 0},
      {"Quendrel class , Foo", "", 0},
  };
  for (const Case& c : cases) {
    std::string name = "x";
    int32_t position = -1;
    SYMBOLS::FINDCLASSNAMEPOS(c.text, product, name, position);
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
  }
  EXPECT_EQ(SYMBOLS::SYMGETCLASSNAME(TEXT, "Quendrel class Foo\n", product), "Foo");
}

TEST(SymbolsLines, SetClassName) {
  const auto product = PRODUCT::PRODUCT_NAME;
  std::string message;
  std::string source = "// head\r\nQuendrel class Foo\nfunction Foo\n";
  SYMBOLS::SYMSETCLASSNAME("LongerName", TEXT, product, source, message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(source, "// head\r\nQuendrel class LongerName\nfunction Foo\n");

  source = "function f\n";
  SYMBOLS::SYMSETCLASSNAME("Bar", TEXT, product, source, message);
  EXPECT_EQ(message, "The class name could not be found.");
  source = "Quendrel class \"Foo Bar\"\n";
  SYMBOLS::SYMSETCLASSNAME("Baz", TEXT, product, source, message);
  EXPECT_EQ(message, "The class name could not be found.");
  EXPECT_EQ(source, "Quendrel class \"Foo Bar\"\n");
  SYMBOLS::SYMSETCLASSNAME("", TEXT, product, source, message);
  EXPECT_EQ(message, "The class name is missing, or the source text does not contain a class.");

  testing_support::TempFolder dir;
  std::string file = dir.write("foo.cls", "Quendrel class Foo\nend class");
  SYMBOLS::SYMSETCLASSNAME("Bar", FILE, product, file, message);
  EXPECT_EQ(dir.read(file), "Quendrel class Bar\nend class");
  std::string missing = dir / "none.cls";
  SYMBOLS::SYMSETCLASSNAME("Bar", FILE, product, missing, message);
  EXPECT_EQ(message, "The class name is missing, or the source text does not contain a class.");
}

TEST(SymbolsLines, DeleteLinesOfTexts) {
  struct Case {
    int32_t first, last;
    const char* text;
    const char* result;
  } cases[] = {
      {2, 3, "a\nb\nc\nd\n", "a\nd\n"},
      {3, 4, "a\nb\nc\nd", "a\nb\nc\nd"},  // line 4 has no line feed
      {0, 2, "a\nb\n", "a\nb\n"},
      {2, 1, "a\nb\n", "a\nb\n"},
      {1, 1, "a\r\nb\n", "b\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    SYMBOLS::DELETELINES(c.first, c.last, 0, text);
    EXPECT_EQ(text, c.result) << c.first << "-" << c.last << " of " << c.text;
  }
}

TEST(SymbolsLines, DeleteLinesOfFiles) {
  testing_support::TempFolder dir;
  // Only the lines go: the others keep their bytes, their line ends and a missing final one.
  std::string file = dir.write("a.cls", "a\nb\r\nc\nd\r\ne");
  SYMBOLS::DELETELINES(2, 3, 1, file);
  EXPECT_EQ(dir.read(file), "a\nd\r\ne");
  // A range past the last line deletes to the end.
  SYMBOLS::DELETELINES(3, 9, 1, file);
  EXPECT_EQ(dir.read(file), "a\nd");
  SYMBOLS::DELETELINES(1, 1, 1, file);
  EXPECT_EQ(dir.read(file), "d");

  // The bytes are erased as they are: a line longer than a line list holds stays whole.
  const std::string long_line = std::string(1500, 'x') + "\r\n";
  file = dir.write("long.cls", "a\n" + long_line + "b\nc");
  SYMBOLS::DELETELINES(3, 3, 1, file);
  EXPECT_EQ(dir.read(file), "a\n" + long_line + "c");
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
