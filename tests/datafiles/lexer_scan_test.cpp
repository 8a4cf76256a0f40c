// Scanning files with the data lexer: the token classes, longest match, delimited constructs,
// strings, statuses, long lines, the previous symbol, stepping over characters and the state
// accessors.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "datafiles/lexer.h"
#include "support/temp_dir.h"

namespace {

using namespace rt;

// Each text goes through a file into the lexer, and the symbols that come back are compared as
// pairs of code and text. The fixture owns the symbol table and a temporary directory: a test
// fills the table, opens a text, which already reads the first symbol, and steps on from there.
// The lexer's routines take no handle, so its position, current symbol and previous symbol are
// state shared by all tests. A second open is refused while a file is open, so each scan has to
// end with a close.
struct Sym {
  int32_t code;
  std::string text;
  friend bool operator==(const Sym&, const Sym&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Sym& s) {
    return os << "{" << s.code << ", \"" << s.text << "\"}";
  }
};
using Syms = std::vector<Sym>;

// The end symbol's text is the four characters \x1A, not the raw byte 26 that LEXCHAR and
// LEXLINETEXT give at the same place.
const Sym END{LEX_EOF, "\\x1A"};

// Goes through the buffer form because the plain LEXSYMBOLTEXT stops at 255 characters. The extra
// byte holds the terminating null, and returning a std::string copies the text out before the
// static buffer is used again.
std::string symbol_text() {
  static char buf[LEX_TEXT_MAX + 1];
  LEXSYMBOLTEXT_BUF(buf, sizeof buf);
  return buf;
}

// Reads the lexer's state without moving it, so it can be called repeatedly between two reads.
Sym current() { return {LEXSYMBOL(), symbol_text()}; }

class LexScan : public ::testing::Test {
 protected:
  // Runs after a failed assertion too. Without the close, a file left open would make the next
  // test's open be refused.
  void TearDown() override { LEXCLOSE(); }

  // Entries are code, name and terminator, and further calls add to the same table. A symbol of
  // code 0 is recognized but skipped, so it does not show up in a scan's result.
  void add(std::initializer_list<std::tuple<int32_t, const char*, const char*>> entries) {
    // A failed ASSERT returns from this helper only: the remaining entries are not added and the
    // test body carries on.
    for (const auto& [code, name, terminator] : entries) ASSERT_EQ(LEXADDSYMBOL(&table, code, name, terminator), 1);
  }
  // Every text goes to the same path, so a text lasts only until the next call.
  std::string write(std::string_view text) {
    std::string path = dir.file("in.txt");
    test::write_file(path, text);
    return path;
  }
  // Opens a file holding the text; the status of the open.
  int32_t open(std::string_view text, bool fold = false) {
    // No test expects -99, so a call that fails to set the status is noticed.
    int32_t status = -99;
    LEXOPEN(write(text), &table, fold, status);
    return status;
  }
  // Passes the table again on each read, which is how changes made to it after the open reach the
  // lexer.
  int32_t next() {
    int32_t status = -99;
    LEXNEXT(&table, status);
    return status;
  }
  // Every symbol of the text up to the end of the file, which is checked and left out.
  Syms scan(std::string_view text, bool fold = false) {
    Syms out;
    // The status is dropped here; tests that care about it call open themselves. The open has
    // already read the first symbol, so the loop records before it advances.
    open(text, fold);
    // The guard ends the loop if the lexer stops making progress; the check after the loop then
    // fails instead of the test hanging.
    for (int guard = 0; LEXSYMBOL() != LEX_EOF && guard < 10000; ++guard) {
      out.push_back(current());
      next();
    }
    EXPECT_EQ(current(), END) << text;
    // Closing here lets a test scan one text after another.
    LEXCLOSE();
    return out;
  }

  // Members are destroyed after TearDown, so the lexer has closed its file before the directory
  // object goes.
  test::TempDir dir;
  LEXTABLE table;
};

TEST_F(LexScan, NumbersAndHexadecimalConstants) {
  add({{1, "##ID", ""}, {2, "##UINT", ""}, {3, "##UFIXED", ""}, {4, "##UREAL", ""}, {5, "##HEXCONST", ""},
       {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // An upper-case L belongs to a hexadecimal constant, a lower-case l does not. An incomplete
  // exponent has two outcomes: "1e" falls back to the number 1 and the identifier e, while "1e+"
  // has read too far and comes back whole as unknown. A point needs a digit after it, so "1." is 1
  // and an unknown point, and "1.5.3" splits into 1.5 and .3.
  const std::vector<std::pair<std::string, Syms>> cases = {
      {"0x1F", {{5, "0x1F"}}},
      {"0x1FL", {{5, "0x1FL"}}},
      {"0x1Fl", {{5, "0x1F"}, {1, "l"}}},
      {"0Xa0", {{5, "0Xa0"}}},
      {"0xG", {{-2, "0x"}, {1, "G"}}},
      {"12", {{2, "12"}}},
      {"1.5", {{3, "1.5"}}},
      {".5", {{3, ".5"}}},
      {"1.5e-3", {{4, "1.5e-3"}}},
      {"1e5", {{4, "1e5"}}},
      {"2E+10", {{4, "2E+10"}}},
      {"1e", {{2, "1"}, {1, "e"}}},
      {"1e+", {{-2, "1e+"}}},
      {"1.", {{2, "1"}, {-2, "."}}},
      {"1.5.3", {{3, "1.5"}, {3, ".3"}}},
      {"12ab", {{2, "12"}, {1, "ab"}}},
      {"007", {{2, "007"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
}

TEST_F(LexScan, NumberClassesMissingFromTheTableGiveUnknownSymbols) {
  // ##EOL is needed although the text has no newline: the lexer adds a line end to an unterminated
  // last line, which would otherwise come back as one more unknown symbol.
  add({{1, "##ID", ""}, {0, "##EOL", ""}});
  // Numbers are recognized by shape even when their class is not in the table, so 0x1F stays one
  // symbol and just gets the code -2.
  EXPECT_EQ(scan("0x1F 12"), (Syms{{-2, "0x1F"}, {-2, " "}, {-2, "12"}}));
}

TEST_F(LexScan, LongestMatchFallsBackToTheLongestCompleteName) {
  add({{17, "<", ""}, {27, "<!--", "-->"}, {8, "<!DOCTYPE", ""}, {18, "##XMLID", ""}, {0, "##WHITESPACE", ""},
       {0, "##EOL", ""}});
  // In "<!DOC" the characters up to C are still the start of <!DOCTYPE, but no name is complete
  // there except "<". The scan goes back to just after it, so "!" and "DOC" are read afresh.
  const std::vector<std::pair<std::string, Syms>> cases = {
      {"<!x", {{17, "<"}, {-2, "!"}, {18, "x"}}},
      {"<!-- c -->", {{27, "<!-- c -->"}}},
      {"<!DOCTYPE a", {{8, "<!DOCTYPE"}, {18, "a"}}},
      {"<!DOC", {{17, "<"}, {-2, "!"}, {18, "DOC"}}},
      {"<a", {{17, "<"}, {18, "a"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
}

TEST_F(LexScan, KeywordsAndIdentifiers) {
  add({{5, "end", ""}, {7, "endwhile", ""}, {6, "(", ""}, {1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // A keyword counts only if no identifier character follows it: "endif" and "endwhilex" are
  // identifiers though they begin with keywords. "endw(" stops partway into endwhile and becomes
  // the identifier endw rather than end and w.
  const std::vector<std::pair<std::string, Syms>> cases = {
      {"endif", {{1, "endif"}}},
      {"end", {{5, "end"}}},
      {"end(", {{5, "end"}, {6, "("}}},
      {"endwhile", {{7, "endwhile"}}},
      {"endw(", {{1, "endw"}, {6, "("}}},
      {"endwhilex", {{1, "endwhilex"}}},
      {"_end9 e", {{1, "_end9"}, {1, "e"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
}

// Names whose first character settles the symbol and names that need the longest match, side
// by side: keywords made of identifier characters or not, one-character marks that another
// name extends or not, marks of code 0, one-letter names, with and without the case folded.
TEST_F(LexScan, FirstCharactersOfNamesAndTheLongestMatch) {
  add({{5, "ab", ""}, {6, "ab-c", ""}, {7, "OR", ""}, {8, "=", ""}, {9, "==", ""}, {10, ";", ""}, {0, "~", ""},
       {11, "x", ""}, {12, "q", "##EOL"}, {1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // "ab-d" fails at the d and falls back to ab, leaving "-" unknown. With folding, the input is
  // compared in upper case, so OR matches or, Or and OR, while the lower-case entries ab and x
  // match nothing and even "ab" is an identifier. q runs to the line end, but "qu" is an
  // identifier.
  const std::vector<std::tuple<std::string, bool, Syms>> cases = {
      {"ab abc ab-c ab-d", false, {{5, "ab"}, {1, "abc"}, {6, "ab-c"}, {5, "ab"}, {-2, "-"}, {1, "d"}}},
      {"a ab_ ab9;", false, {{1, "a"}, {1, "ab_"}, {1, "ab9"}, {10, ";"}}},
      {"= == === ;;", false, {{8, "="}, {9, "=="}, {9, "=="}, {8, "="}, {10, ";"}, {10, ";"}}},
      {"a~b ~ ;", false, {{1, "a"}, {1, "b"}, {10, ";"}}},
      {"x xy y", false, {{11, "x"}, {1, "xy"}, {1, "y"}}},
      {"q rest\nqu z", false, {{12, "q rest"}, {1, "qu"}, {1, "z"}}},
      {"or Or OR ore", true, {{7, "or"}, {7, "Or"}, {7, "OR"}, {1, "ore"}}},
      {"or OR", false, {{1, "or"}, {7, "OR"}}},
      {"AB ab x;", true, {{1, "AB"}, {1, "ab"}, {1, "x"}, {10, ";"}}},
  };
  for (const auto& [input, fold, expected] : cases) EXPECT_EQ(scan(input, fold), expected) << input << " " << fold;
}

// Characters that begin only names of one or two characters: the one after them settles the
// name, as the longest match does. A one-character name with a terminator begins a delimited
// construct only when no other name extends it.
TEST_F(LexScan, NamesOfOneOrTwoCharacters) {
  add({{8, "=", ""}, {9, "==", ""}, {20, "<", "x"}, {21, "<=", ""}, {22, "{", "}"}, {23, "!=", ""},
       {24, "%", ""}, {25, "%*", "*%"}, {26, "-b", ""}, {27, "-", ""}, {28, "/Q", ""}, {1, "##ID", ""},
       {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // "<=" extends "<", so the terminator of "<" is ignored and "< x" gives two symbols; nothing
  // extends "{", so it runs to "}". "!" alone is unknown because just "!=" is in the table. The
  // look at the second character stops at a line end, so "=" followed by "==" on the next line
  // stays two symbols. With folding, the lower-case -b no longer matches, while /Q takes both
  // cases.
  const std::vector<std::tuple<std::string, bool, Syms>> cases = {
      {"= == ===;", false, {{8, "="}, {9, "=="}, {9, "=="}, {8, "="}, {-2, ";"}}},
      {"< x <= <<", false, {{20, "<"}, {1, "x"}, {21, "<="}, {20, "<"}, {20, "<"}}},
      {"{ a } b", false, {{22, "{ a }"}, {1, "b"}}},
      {"! != !", false, {{-2, "!"}, {23, "!="}, {-2, "!"}}},
      {"% %* a *% %", false, {{24, "%"}, {25, "%* a *%"}, {24, "%"}}},
      {"-b -B -", false, {{26, "-b"}, {27, "-"}, {1, "B"}, {27, "-"}}},
      {"-b -B /q /Q", true, {{27, "-"}, {1, "b"}, {27, "-"}, {1, "B"}, {28, "/q"}, {28, "/Q"}}},
      {"=\n==", false, {{8, "="}, {9, "=="}}},
  };
  for (const auto& [input, fold, expected] : cases) EXPECT_EQ(scan(input, fold), expected) << input << " " << fold;
}

TEST_F(LexScan, XmlNames) {
  add({{5, "version", ""}, {18, "##XMLID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // A colon may begin an XML name, a hyphen may only continue one. The byte E9 does neither, so it
  // cuts the name on both sides and is unknown each time.
  const std::vector<std::pair<std::string, Syms>> cases = {
      {"version", {{5, "version"}}},
      {"versions", {{18, "versions"}}},
      {"version-2", {{18, "version-2"}}},
      {"a:b-c.d", {{18, "a:b-c.d"}}},
      {":x", {{18, ":x"}}},
      {"-x", {{-2, "-"}, {18, "x"}}},
      {"\xe9t\xe9", {{-2, "\xe9"}, {18, "t"}, {-2, "\xe9"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
}

TEST_F(LexScan, IdentifiersXmlNamesAndStringsBesideNamesOfTheTable) {
  // Names of the table that begin like an identifier, an XML name or a string take the longest
  // match first; the classes take what no name begins, and the characters of a failed match.
  add({{1, "##ID", ""}, {18, "##XMLID", ""}, {25, "##MLDQSTR", ""}, {7, "\"!", ""}, {8, ":=", ""},
       {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // With both name classes present, a letter or underscore starts a ##ID, which stops at "-" or
  // "."; only the colon, which no ##ID can begin with, leads to the XML name. The entry that
  // begins with a double quote keeps the string class from being tried, so the quotes in "a b" are
  // unknown on their own.
  const std::vector<std::pair<std::string, Syms>> cases = {
      {"a-b", {{1, "a"}, {-2, "-"}, {1, "b"}}},
      {"_x.y", {{1, "_x"}, {-2, "."}, {1, "y"}}},
      {":a-b.c", {{18, ":a-b.c"}}},
      {":= :", {{8, ":="}, {18, ":"}}},
      {"\"!", {{7, "\"!"}}},
      {"\"a b\"", {{-2, "\""}, {1, "a"}, {1, "b"}, {-2, "\""}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
  // Without ##ID, letters go to the XML names, and without the quote entry, double quotes go to
  // the string class.
  LEXREMOVESYMBOL(&table, "##ID");
  LEXREMOVESYMBOL(&table, "\"!");
  const std::vector<std::pair<std::string, Syms>> xml_cases = {
      {":a-b.c d", {{18, ":a-b.c"}, {18, "d"}}},
      {"\"a b\" 'c'", {{25, "\"a b\""}, {-2, "'c'"}}},  // single quotes have no class here
      {"\"a\nb\"", {{25, "\"a\nb\""}}},
  };
  for (const auto& [input, expected] : xml_cases) EXPECT_EQ(scan(input), expected) << input;
}

TEST_F(LexScan, WithoutNameClassesLettersAreSingleUnknownSymbols) {
  add({{9, ";", ""}, {0, "##EOL", ""}});
  EXPECT_EQ(scan("ab;"), (Syms{{-2, "a"}, {-2, "b"}, {9, ";"}}));
  // The table is changed between two scans, so the next open finds the new class. The colon stays
  // unknown because it is no part of an ##ID.
  LEXADDSYMBOL(&table, 1, "##ID", "");
  EXPECT_EQ(scan(":x"), (Syms{{-2, ":"}, {1, "x"}}));
}

TEST_F(LexScan, WhiteSpaceAndLineEnds) {
  add({{1, "##ID", ""}});
  // Without the classes blanks and line ends come back as unknown symbols.
  EXPECT_EQ(scan("a \t b\n"), (Syms{{1, "a"}, {-2, " \t "}, {1, "b"}, {-2, "\\n"}}));
  add({{0, "##WHITESPACE", ""}, {9, "##EOL", ""}});
  // CR LF counts as one line end, and the unterminated last line gets one of its own, hence the
  // second line-end symbol after c.
  EXPECT_EQ(scan("a \t b\r\nc"), (Syms{{1, "a"}, {1, "b"}, {9, "\\n"}, {1, "c"}, {9, "\\n"}}));
  // A text that ends in a newline gets no extra empty line: two newlines give exactly two symbols.
  EXPECT_EQ(scan("\n\n"), (Syms{{9, "\\n"}, {9, "\\n"}}));
}

TEST_F(LexScan, ControlCharactersAndTheEndOfFileByte) {
  add({{1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // A control character's text is its escape in upper-case hexadecimal. Only the CR directly
  // before LF belongs to the line end, so "a\r\r\n" leaves one CR as a symbol. The text with a
  // null byte needs an explicit length, or the string would end there.
  const std::vector<std::pair<std::string, Syms>> cases = {
      {std::string("a\x01", 2), {{1, "a"}, {-2, "\\x01"}}},
      {"a\x7f", {{1, "a"}, {-2, "\\x7F"}}},
      {"a\rb", {{1, "a"}, {-2, "\\x0D"}, {1, "b"}}},
      {"a\r\r\n", {{1, "a"}, {-2, "\\x0D"}}},
      {std::string("a\0b", 3), {{1, "a"}, {-2, "\\x00"}, {1, "b"}}},
      {"@", {{-2, "@"}}},
      // A byte 26 ends the scan wherever it stands.
      {"a\x1a b\nc", {{1, "a"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
}

TEST_F(LexScan, ClassNamesInTheInputAreUnknown) {
  add({{1, "##ID", ""}, {2, "##UINT", ""}, {8, "##foo", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // A class name written out in the input is matched like any other name, but gives -2 instead of
  // the class's code. ##foo is no class and keeps its code 8, and it matches ##FOO even without
  // folding.
  EXPECT_EQ(scan("##ID ##UINTx ##FOO"), (Syms{{-2, "##ID"}, {-2, "##UINT"}, {1, "x"}, {8, "##FOO"}}));
  // "##" begins names of the table but i does not continue one, so the two characters read come
  // back together and the scan resumes at "id". With folding, the whole of "##id" matches ##ID.
  EXPECT_EQ(scan("##id"), (Syms{{-2, "##"}, {1, "id"}}));
  EXPECT_EQ(scan("##id", true), (Syms{{-2, "##id"}}));
}

TEST_F(LexScan, AFailedMatchGivesTheCharactersItReadAsOneUnknownSymbol) {
  add({{2, "?>", ""}, {3, "begin", ""}, {1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // "?" alone is only the beginning of "?>", so it is unknown, and the character that broke the
  // match is scanned again as the next symbol. "beg;" breaks off inside begin, but its characters
  // form an identifier.
  const std::vector<std::pair<std::string, Syms>> cases = {
      {"?x", {{-2, "?"}, {1, "x"}}},
      {"? >", {{-2, "?"}, {-2, ">"}}},
      {"?>", {{2, "?>"}}},
      {"beg;", {{1, "beg"}, {-2, ";"}}},
      {"begx", {{1, "begx"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
}

TEST_F(LexScan, CaseFlagMatchesUpperCaseNamesAndKeepsTheInputsCase) {
  add({{11, "BEGIN", ""}, {12, "END", ""}, {13, "REM", "##EOL"}, {1, "##ID", ""}, {0, "##WHITESPACE", ""},
       {0, "##EOL", ""}});
  // Folding affects the comparison alone; the symbol's text is what the input holds. Without it,
  // lower-case "begin" is an identifier.
  EXPECT_EQ(scan("begin x End", true), (Syms{{11, "begin"}, {1, "x"}, {12, "End"}}));
  EXPECT_EQ(scan("rem note", true), (Syms{{13, "rem note"}}));
  EXPECT_EQ(scan("begin BEGIN"), (Syms{{1, "begin"}, {11, "BEGIN"}}));
}

TEST_F(LexScan, Strings) {
  add({{20, "##SQSTR", ""}, {21, "##DQSTR", ""}, {1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  struct Case {
    std::string input;
    Syms expected;
    int32_t status;  // of the open
  };
  // A doubled quote does not end a string and stays doubled in the text. A string still open at
  // the line end gets a closing quote added and status 3. A control character other than a tab
  // also ends it with an added quote, but with status 0; the quote left over after z then begins a
  // string of its own, giving the final ''.
  const std::vector<Case> cases = {
      {"'it''s'", {{20, "'it''s'"}}, 0},
      {"''''", {{20, "''''"}}, 0},
      {"\"a\tb\" x", {{21, "\"a\tb\""}, {1, "x"}}, 0},
      {"\"it's\"", {{21, "\"it's\""}}, 0},
      {"'open", {{20, "'open'"}}, 3},
      {"'open\nx", {{20, "'open'"}, {1, "x"}}, 3},
      {"'a\x07z'", {{20, "'a'"}, {-2, "\\x07"}, {1, "z"}, {20, "''"}}, 0},
  };
  for (const Case& c : cases) {
    // A separate open checks the status, since scan drops it; it must be closed again before scan
    // can open the file.
    EXPECT_EQ(open(c.input), c.status) << c.input;
    LEXCLOSE();
    EXPECT_EQ(scan(c.input), c.expected) << c.input;
  }
  // Without the classes a string is scanned the same and comes back unknown.
  LEXTABLE bare;
  LEXADDSYMBOL(&bare, 0, "##EOL", "");
  table = bare;
  EXPECT_EQ(scan("'x'"), (Syms{{-2, "'x'"}}));
}

TEST_F(LexScan, MultiLineStrings) {
  add({{22, "##MLDQSTR", ""}, {20, "##SQSTR", ""}, {1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  EXPECT_EQ(open("\"a\n b\" c"), LEX_NEWLINE);  // the line number changed during the call
  EXPECT_EQ(current(), (Sym{22, "\"a\n b\""}));
  EXPECT_EQ(next(), LEX_OK);  // "c" is on the line where the scan started
  EXPECT_EQ(current(), (Sym{1, "c"}));
  LEXCLOSE();
  // The multi-line class is for its own quote only.
  EXPECT_EQ(open("'a\nb'"), LEX_OPEN_STRING);
  EXPECT_EQ(current(), (Sym{20, "'a'"}));
  LEXCLOSE();
  // An unclosed multi-line string runs to the end of the file: its newline is kept, a quote is
  // added, and the open-string status is reported.
  EXPECT_EQ(open("\"a\n"), LEX_OPEN_STRING);
  EXPECT_EQ(current(), (Sym{22, "\"a\n\""}));
  EXPECT_EQ(LEXSYMBOLLINE(), 1);
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), END);
}

TEST_F(LexScan, DelimitedConstructs) {
  add({{30, "/*", "*/"}, {31, "//", "##EOL"}, {32, "REM", "##EOL"}, {1, "##ID", ""}, {0, "##WHITESPACE", ""},
       {0, "##EOL", ""}});
  const std::vector<std::pair<std::string, Syms>> cases = {
      {"/* a */ x", {{30, "/* a */"}, {1, "x"}}},
      {"/* a\tb */", {{30, "/* a\tb */"}}},
      {"/**/", {{30, "/**/"}}},
      {"/* a\nb */x", {{30, "/* a\nb */"}, {1, "x"}}},
      {"/* * / */", {{30, "/* * / */"}}},
      // A form feed ends a comment early; its terminator is added though it was not read.
      {"/* a \x0c b */", {{30, "/* a */"}, {-2, "\\x0C"}, {1, "b"}, {-2, "*"}, {-2, "/"}}},
      {"// rest */\nx", {{31, "// rest */"}, {1, "x"}}},
      {"// a ##EOL b", {{31, "// a ##EOL b"}}},
      {"// a \x0c b", {{31, "// a "}, {-2, "\\x0C"}, {1, "b"}}},
      // A start that is an identifier going on is an identifier.
      {"REMARK x", {{1, "REMARK"}, {1, "x"}}},
      {"REM x", {{32, "REM x"}}},
      {"REM", {{32, "REM"}}},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(scan(input), expected) << input;
}

TEST_F(LexScan, AnUnclosedCommentComesBackOnceWithStatus4ThenTheEnd) {
  add({{27, "<!--", "-->"}, {18, "##XMLID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // This status belongs to x alone; the unclosed comment is met at the next read.
  EXPECT_EQ(open("x <!-- never\nclosed"), LEX_OK);
  EXPECT_EQ(current(), (Sym{18, "x"}));
  EXPECT_EQ(next(), LEX_OPEN_COMMENT);
  EXPECT_EQ(current(), (Sym{27, "\\x1A"}));
  EXPECT_EQ(LEXSYMBOLLINE(), 1);
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), END);
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), END);
}

TEST_F(LexScan, CommentsOfCodeZeroAreSkipped) {
  add({{0, "/*", "*/"}, {1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  EXPECT_EQ(scan("a /* b */ c /* d\ne */"), (Syms{{1, "a"}, {1, "c"}}));
  // Skipped or not, an unclosed one reports status 4.
  EXPECT_EQ(open("/* x"), LEX_OPEN_COMMENT);
  // With code 0 there is no symbol to return, so the open that reports the status already stands
  // at the end.
  EXPECT_EQ(current(), END);
}

TEST_F(LexScan, StatusOfASymbolOnALaterLine) {
  add({{1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  // The two empty lines are passed within the open, so the line number moves to 3 before the first
  // symbol is returned.
  EXPECT_EQ(open("\n\na b\nc"), LEX_NEWLINE);
  EXPECT_EQ(LEXSYMBOLLINE(), 3);
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), (Sym{1, "b"}));
  EXPECT_EQ(next(), LEX_NEWLINE);
  EXPECT_EQ(current(), (Sym{1, "c"}));
  EXPECT_EQ(LEXSYMBOLLINE(), 4);
  EXPECT_EQ(LEXLINENUMBER(), 4);
  EXPECT_EQ(next(), LEX_OK);  // the end of the file reads no line
  EXPECT_EQ(LEXLINENUMBER(), 4);
}

TEST_F(LexScan, LongLines) {
  add({{1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  struct Case {
    std::size_t length;
    std::string line_end;
    int32_t status;
    std::size_t kept;
  };
  // A line keeps at most 8191 characters besides its line end, and a CR before the LF is not
  // counted: 8191 with CR LF still fits, 8192 is cut by one. Without a line end in the text, the
  // next symbol is the end of the file instead of b.
  const std::vector<Case> cases = {
      {9000, "\n", LEX_LINE_TOO_LONG, 8191}, {9000, "", LEX_LINE_TOO_LONG, 8191},
      {8192, "\n", LEX_LINE_TOO_LONG, 8191}, {8192, "\r\n", LEX_LINE_TOO_LONG, 8191},
      {8191, "\n", LEX_OK, 8191},            {8191, "\r\n", LEX_OK, 8191},
      {100000, "\n", LEX_LINE_TOO_LONG, 8191},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.length) + (c.line_end == "\r\n" ? " CRLF" : "");
    const bool last_line = c.line_end.empty();
    EXPECT_EQ(open(std::string(c.length, 'a') + c.line_end + (last_line ? "" : "b")), c.status) << what;
    EXPECT_EQ(symbol_text(), std::string(c.kept, 'a')) << what;
    // The spare room makes sure that the count returned is the line's own length, 8191 characters
    // and the line end, not the buffer's limit.
    char line[LEX_LINE_MAX + 10];
    EXPECT_EQ(LEXLINETEXT_BUF(line, sizeof line), static_cast<int32_t>(c.kept + 1)) << what;
    // The rest of a long line is not scanned.
    EXPECT_EQ(next(), last_line ? LEX_OK : LEX_NEWLINE) << what;
    EXPECT_EQ(current(), last_line ? END : (Sym{1, "b"})) << what;
    LEXCLOSE();
  }
  // A long line read during a call reports 2 rather than 1.
  EXPECT_EQ(open("x\n" + std::string(9000, 'y')), LEX_OK);
  EXPECT_EQ(next(), LEX_LINE_TOO_LONG);
  EXPECT_EQ(symbol_text().size(), 8191u);
}

TEST_F(LexScan, ASymbolsTextIsCutAt8192Characters) {
  add({{30, "/*", "*/"}, {0, "##EOL", ""}});
  std::string body;
  for (int i = 0; i < 200; ++i) body += std::string(60, 'c') + "\n";
  EXPECT_EQ(open("/*" + body + "*/"), LEX_NEWLINE);
  EXPECT_EQ(LEXSYMBOL(), 30);
  EXPECT_EQ(symbol_text(), ("/*" + body).substr(0, 8192));
}

TEST_F(LexScan, OpeningAndClosing) {
  add({{1, "##ID", ""}});
  // An empty file: the first line is already the end of the file.
  EXPECT_EQ(open(""), LEX_OK);
  EXPECT_EQ(current(), END);
  // No line has been read, so the number stays 0.
  EXPECT_EQ(LEXLINENUMBER(), 0);
  EXPECT_EQ(LEXLINETEXT(), "\x1a");
  LEXCLOSE();

  // A file that cannot be opened leaves the lexer closed with no current symbol.
  int32_t status = -99;
  LEXOPEN(dir.file("missing.txt"), &table, false, status);
  // The status does not tell a missing file from an opened one; the empty file name does.
  EXPECT_EQ(status, LEX_OK);
  EXPECT_EQ(current(), (Sym{0, ""}));
  EXPECT_EQ(LEXFILENAME(), "");
  // Reading with no file open gives the end symbol, so a loop that waits for it still stops.
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), END);

  // Refused: an empty name, no table, an empty table, a file already open.
  const std::string path = write("first");
  LEXTABLE empty;
  for (auto [name, t] : {std::pair<std::string, const LEXTABLE*>{"", &table}, {path, nullptr}, {path, &empty}}) {
    LEXOPEN(name, t, false, status);
    EXPECT_EQ(LEXFILENAME(), "");
  }
  LEXOPEN(path, &table, false, status);
  std::string other = dir.file("other.txt");
  test::write_file(other, "second");
  // The refused open leaves the first file, its name and its current symbol as they were.
  LEXOPEN(other, &table, false, status);
  EXPECT_EQ(LEXFILENAME(), path);
  EXPECT_EQ(current(), (Sym{1, "first"}));

  LEXCLOSE();
  EXPECT_EQ(LEXFILENAME(), "");
  EXPECT_EQ(LEXLINENUMBER(), 0);
  EXPECT_EQ(LEXLINETEXT(), "");
  EXPECT_EQ(LEXCHAR(), 0);
}

TEST_F(LexScan, ClosingClearsTheCurrentSymbol) {
  add({{1, "##ID", ""}});
  open("word");
  LEXCLOSE();
  EXPECT_EQ(current(), (Sym{0, ""}));
  EXPECT_EQ(LEXPREVTEXT(), "");
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), END);
}

TEST_F(LexScan, PreviousSymbolText) {
  add({{1, "##ID", ""}, {2, "=", ""}, {30, "/*", "*/"}, {0, "##WHITESPACE", ""}, {9, "##EOL", ""}});
  open("a = /*c*/ b ? d\ne");
  struct Step {
    Sym current;
    std::string previous;
  };
  // At the comment the previous text stays "a", so "=" never appears as a previous symbol, while
  // the comment itself does at b. The unknown "?" and the line end work the other way round: b and
  // d become previous when they are read, but they do not become previous themselves.
  const std::vector<Step> steps = {
      {{1, "a"}, ""},      {{2, "="}, "a"},   {{30, "/*c*/"}, "a"},     // a delimited construct keeps it
      {{1, "b"}, "/*c*/"}, {{-2, "?"}, "b"},  {{1, "d"}, "b"},          // so does an unknown symbol
      {{9, "\\n"}, "d"},   {{1, "e"}, "d"},   {{9, "\\n"}, "e"},        // and a line end
      {END, "e"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) next();
    EXPECT_EQ(current(), steps[i].current) << i;
    EXPECT_EQ(LEXPREVTEXT(), steps[i].previous) << i;
    char buf[4];
    LEXPREVTEXT_BUF(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), steps[i].previous.substr(0, 3)) << i;
  }
}

TEST_F(LexScan, SteppingOverCharacters) {
  add({{1, "##ID", ""}, {2, "<", ""}});
  open("<a\nb");
  int32_t status = -99;
  struct Step {
    char at;
    int32_t status;
    int32_t line;
  };
  const std::vector<Step> steps = {{'\n', LEX_OK, 1}, {'b', LEX_NEWLINE, 2}, {'\n', LEX_OK, 2},
                                   {'\x1a', LEX_OK, 2}, {'\x1a', LEX_OK, 2}};
  for (const Step& s : steps) {
    LEXSKIPCHAR(&table, status);
    EXPECT_EQ(status, s.status) << s.at;
    EXPECT_EQ(LEXCHAR(), s.at);
    EXPECT_EQ(LEXLINENUMBER(), s.line);
    // Stepping drops the current symbol without making it the previous one; the previous text is
    // empty here because "<" was the first symbol.
    EXPECT_EQ(current(), (Sym{0, ""}));
    EXPECT_EQ(LEXPREVTEXT(), "");
  }
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), END);
}

TEST_F(LexScan, SteppingOverARunOfCharacters) {
  add({{1, "##ID", ""}, {2, "<", ""}});
  open("ab<c\nd");
  EXPECT_EQ(LEXLINEREST(), "<c");
  LEXSKIPCHARS(1);
  EXPECT_EQ(LEXCHAR(), 'c');
  EXPECT_EQ(current(), (Sym{0, ""}));
  EXPECT_EQ(LEXPREVTEXT(), "");
  // From c at position 3 only one character is left before the line end at position 4, so the
  // other four are ignored.
  LEXSKIPCHARS(5);  // no further than the line end
  EXPECT_EQ(LEXCHAR(), '\n');
  EXPECT_EQ(LEXPOS(), 4);
  EXPECT_EQ(LEXLINEREST(), "");
  LEXSKIPCHARS(0);
  EXPECT_EQ(LEXPOS(), 4);
  int32_t status = -99;
  // Crossing to the next line takes LEXSKIPCHAR, since a run stops at the line end.
  LEXSKIPCHAR(&table, status);
  EXPECT_EQ(LEXLINEREST(), "d");
  LEXSKIPCHARS(1);
  LEXSKIPCHAR(&table, status);
  EXPECT_EQ(LEXCHAR(), '\x1a');
  EXPECT_EQ(LEXLINEREST(), "");  // the end mark is never part of a run
  LEXSKIPCHARS(3);
  EXPECT_EQ(LEXCHAR(), '\x1a');
  EXPECT_EQ(next(), LEX_OK);
  EXPECT_EQ(current(), END);
  LEXCLOSE();
  EXPECT_EQ(LEXLINEREST(), "");
}

TEST_F(LexScan, Accessors) {
  add({{1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  const std::string path = write("ab cd\nefg");
  int32_t status = -99;
  LEXOPEN(path, &table, false, status);
  EXPECT_EQ(LEXFILENAME(), path);
  // Positions count from 0 and name the character after the symbol: "ab" fills 0 and 1.
  EXPECT_EQ(LEXPOS(), 2);
  EXPECT_EQ(LEXCHAR(), ' ');
  EXPECT_EQ(LEXNEXTCHAR(), 'c');
  EXPECT_EQ(LEXTHIRDCHAR(), 'd');
  EXPECT_EQ(LEXLINETEXT(), "ab cd\n");
  EXPECT_EQ(LEXREMAINDER(), " cd\n");
  char buf[4];
  // The count is of characters copied, without the null: three in a buffer of four.
  EXPECT_EQ(LEXLINETEXT_BUF(buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "ab ");
  EXPECT_EQ(LEXREMAINDER_BUF(buf, sizeof buf), 3);
  EXPECT_STREQ(buf, " cd");
  EXPECT_EQ(LEXREMAINDER_BUF(nullptr, 10), 0);
  LEXSYMBOLTEXT_BUF(buf, 2);
  EXPECT_STREQ(buf, "a");

  next();  // "cd": the position is on the line's LF
  EXPECT_EQ(LEXCHAR(), '\n');
  // Nothing follows the LF within the line, and the lexer does not look into the next line.
  EXPECT_EQ(LEXNEXTCHAR(), 0);
  EXPECT_EQ(LEXTHIRDCHAR(), 0);
  EXPECT_EQ(LEXREMAINDER(), "\n");

  next();  // "efg" on the last line, which had no line end
  EXPECT_EQ(LEXLINETEXT(), "efg\n");
  EXPECT_EQ(LEXPOS(), 3);
  next();
  EXPECT_EQ(LEXCHAR(), '\x1a');
  EXPECT_EQ(LEXNEXTCHAR(), 0);
  EXPECT_EQ(LEXTHIRDCHAR(), 0);
}

TEST_F(LexScan, PlainTextFormsGiveAtMost255Characters) {
  add({{1, "##ID", ""}});
  open(std::string(300, 'w'));
  EXPECT_EQ(LEXSYMBOLTEXT(), std::string(255, 'w'));
  EXPECT_EQ(symbol_text(), std::string(300, 'w'));
  EXPECT_EQ(LEXLINETEXT(), std::string(255, 'w'));
  // The table has no ##EOL, so this reads the added line end as an unknown symbol, and the long
  // word becomes the previous one.
  next();
  EXPECT_EQ(LEXPREVTEXT(), std::string(255, 'w'));
}

TEST_F(LexScan, StateText) {
  add({{1, "##ID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  const std::string path = write("ab \"cd\"\t\n");
  int32_t status = -99;
  LEXOPEN(path, &table, false, status);
  // In the line texts each double quote is doubled, and tab and LF are written as \t and \n. Char
  // and ExtraChar, the current character and the one after it, are shown as they are, so the quote
  // in ExtraChar is single.
  const std::string expected = "Char =  \nExtraChar = \"\nInputFilename = " + path +
                               "\nLineNumber = 1\nLineStr = ab \"\"cd\"\"\\t\\n\nLineRemainder =  \"\"cd\"\"\\t\\n\n"
                               "PreviousSymbolStr = \nSymbolStr = ab\n";
  char buf[512];
  LEXSTATETEXT(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), expected);
  char small[12];
  LEXSTATETEXT(small, sizeof small);
  // Twelve bytes leave room for 11 characters and the null.
  EXPECT_EQ(std::string(small), expected.substr(0, 11));
  LEXCLOSE();
  LEXSTATETEXT(buf, sizeof buf);
  EXPECT_EQ(std::string(buf),
            "Char = \nExtraChar = \nInputFilename = \nLineNumber = 0\nLineStr = \nLineRemainder = \n"
            "PreviousSymbolStr = \nSymbolStr = \n");
}

TEST_F(LexScan, ChangesToTheTableTakeEffectAtTheNextSymbol) {
  add({{5, "version", ""}, {18, "##XMLID", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  open("version version <");
  EXPECT_EQ(current(), (Sym{5, "version"}));
  LEXREMOVESYMBOL(&table, "version");
  LEXADDSYMBOL(&table, 17, "<", "");
  // The classes looked up at the open stay: blanks are still skipped.
  LEXREMOVESYMBOL(&table, "##WHITESPACE");
  next();
  // Names are looked up in the table at each symbol, so the same word is now an XML name, and "<",
  // added after the open, is found too.
  EXPECT_EQ(current(), (Sym{18, "version"}));
  next();
  EXPECT_EQ(current(), (Sym{17, "<"}));
}

// Symbols read one after another on a line, with the routines that move the position, change
// the table or report the state in between: each step sees the line exactly where the symbol
// before it ended.
TEST_F(LexScan, RoutinesBetweenSymbolsOfOneLine) {
  add({{1, "##ID", ""}, {2, "(", ""}, {3, ")", ""}, {4, "=", ""}, {5, "==", ""}, {6, "##UINT", ""},
       {0, "##WHITESPACE", ""}, {0, "##EOL", ""}});
  enum Action { NEXT, SKIP_CHAR, SKIP_TWO, DROP_DOUBLE_EQUALS, RECODE_PAREN };
  struct Step {
    Action action;
    Sym symbol;
    int32_t status;
    int32_t pos;
    std::string remainder;
    std::string previous;
    int32_t line;
  };
  // SKIP_TWO passes the blank and "(", so "(" never becomes a symbol. SKIP_CHAR drops b, which is
  // why the next "=" still has "a" as its previous text. With "==" removed, the same two
  // characters give "=" twice. Adding ")" again replaces its code 3 with 9 and leaves the current
  // symbol 12 untouched.
  const std::vector<Step> steps = {
      {NEXT, {4, "="}, LEX_OK, 3, " (b == 12) c\n", "a", 1},
      {SKIP_TWO, {0, ""}, LEX_OK, 5, "b == 12) c\n", "a", 1},
      {NEXT, {1, "b"}, LEX_OK, 6, " == 12) c\n", "a", 1},
      {SKIP_CHAR, {0, ""}, LEX_OK, 7, "== 12) c\n", "a", 1},
      {DROP_DOUBLE_EQUALS, {0, ""}, LEX_OK, 7, "== 12) c\n", "a", 1},
      {NEXT, {4, "="}, LEX_OK, 8, "= 12) c\n", "a", 1},
      {NEXT, {4, "="}, LEX_OK, 9, " 12) c\n", "=", 1},
      {NEXT, {6, "12"}, LEX_OK, 12, ") c\n", "=", 1},
      {RECODE_PAREN, {6, "12"}, LEX_OK, 12, ") c\n", "=", 1},
      {NEXT, {9, ")"}, LEX_OK, 13, " c\n", "12", 1},
      {NEXT, {1, "c"}, LEX_OK, 15, "\n", ")", 1},
      {NEXT, {1, "d"}, LEX_NEWLINE, 1, " e\n", "c", 2},
      {NEXT, {1, "e"}, LEX_OK, 3, "\n", "d", 2},
      {NEXT, END, LEX_OK, 0, "\x1a", "e", 2},
  };
  EXPECT_EQ(open("a = (b == 12) c\nd e"), LEX_OK);
  EXPECT_EQ(current(), (Sym{1, "a"}));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // Actions that report no status keep this value, which is what their steps expect.
    int32_t status = LEX_OK;
    switch (s.action) {
      case NEXT: status = next(); break;
      case SKIP_CHAR: LEXSKIPCHAR(&table, status); break;
      case SKIP_TWO: LEXSKIPCHARS(2); break;
      case DROP_DOUBLE_EQUALS: LEXREMOVESYMBOL(&table, "=="); break;
      case RECODE_PAREN: LEXADDSYMBOL(&table, 9, ")", ""); break;
    }
    EXPECT_EQ(current(), s.symbol) << "step " << i;
    EXPECT_EQ(status, s.status) << "step " << i;
    EXPECT_EQ(LEXPOS(), s.pos) << "step " << i;
    EXPECT_EQ(LEXREMAINDER(), s.remainder) << "step " << i;
    EXPECT_EQ(LEXCHAR(), s.remainder[0]) << "step " << i;
    EXPECT_EQ(LEXPREVTEXT(), s.previous) << "step " << i;
    EXPECT_EQ(LEXLINENUMBER(), s.line) << "step " << i;
    // After a step over characters there is no current symbol, so its line is not checked.
    if (s.symbol.code != 0) {
      EXPECT_EQ(LEXSYMBOLLINE(), s.line) << "step " << i;
    }
  }
}

}  // namespace
