// Structure text and column lines: the words of a structure line, record lines as column lines,
// the field lines of a data file with their messages, and the file of a DBFILE entry.
#include <string>

#include "datasource/dbutil_fixture.h"
#include "os/files.h"
#include "support/temp_folder.h"

namespace {

using rt::Value;
using testing_support::TempFolder;

TEST(DbutilWords, ThreeWordsOfALine) {
  struct Case {
    const char* line;
    const char* a;
    const char* b;
    const char* c;
  };
  const Case cases[] = {
      {"   \t  ", "", "", ""},
      {"a\t b c d", "a", "b", "c"},
      {"\t\taddr : record\n", "addr", ":", "record"},
      {"addr:record", "addr:record", "", ""},
      {"ab\x01 cd ef", "ab", "", ""},          // a control character ends the words
      {"ab \xC3\xA9t cd", "ab", "\xC3\xA9t", "cd"},  // UTF-8 letters belong to words
      {"pr\xC3\xAF" "ce : fixed", "pr\xC3\xAF" "ce", ":", "fixed"},
      {"\t\"nom \xC3\xA9t\xC3\xA9\" : string[3]", "\"nom \xC3\xA9t\xC3\xA9\"", ":", "string[3]"},  // a quoted name is one word
      {"\"Say \"\"hi\"\"\" : varchar[5]", "\"Say \"\"hi\"\"\"", ":", "varchar[5]"},
      {"end record", "end", "record", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string a = "x", b = "x", w = "x";
    DBUTIL::GETLINETOKENS(c.line, a, b, w);
    EXPECT_EQ(a + "|" + b + "|" + w, std::string(c.a) + "|" + c.b + "|" + c.c) << c.line;
  }
}

TEST(DbutilColumns, RecordLinesBecomeColumnLines) {
  struct Case {
    const char* record;
    int32_t first;
    const char* separator;
    const char* columns;
  };
  const Case cases[] = {
      {"{7,\"Smith\",\"NY\"}", 1, "\t", "7\tSmith\tNY\t"},
      {"{7,\"Smith\",\"NY\"}", 2, "\t", "Smith\tNY\t"},
      {"{7,\"Smith\",\"NY\"}", 4, "\t", "\t"},       // beyond the fields: the closing separator
      {"{ 7 , \"a b\" }", 1, "\t", "7\ta b\t"},      // blanks between tokens are dropped
      {"{}", 1, "\t", "\t"},
      {"7,\"a\"", 1, "|", "7|a|"},                   // no braces: the tokens as they stand
      {"{1,2}", 1, "", "12"},                        // no separator: nothing between or after
      {"{1,2}", 1, "<>", "1<>2<>"},
      {"{\"a\"\"b\",2}", 1, "|", "a\"b|2|"},         // the value text's escapes are undone
      {"{\"Caf\\xC3\\xA9\",\"a\\\\b\"}", 1, "|", "Caf\xC3\xA9|a\\b|"},
      {"{\"a\\tb\\n\",1}", 1, "|", "a\\tb\\n|1|"},      // but control characters stay escaped
      {"{1,{2,3},4}", 1, "|", "1|{2|3}|4|"},         // a nested record's braces stand for themselves
      {"{1,'x',3}", 1, "|", "1|"},                   // reading stops where no token starts
      {"{\"a\tb\",3}", 1, "|", "|"},                 // a string meeting a TAB is no token
  };
  for (const Case& c : cases)
    EXPECT_EQ(DBUTIL::PARSESTRUCTEXP(c.record, c.first, c.separator), c.columns) << c.record << " " << c.first;
}

class DbutilStructure : public testing_dbutil::DbutilTest {
 protected:
  TempFolder dir;
};

TEST_F(DbutilStructure, FieldLinesOfDataFilesAndTheirMessages) {
  dir.write("orders.csv", "id,name,qty\n1,tea,3\n2,milk,1\n");
  dir.write("empty.csv", "");
  // The third field of each order is a record of its own.
  dir.write("nested.xml",
            "<?xml version=\"1.0\"?>\n<orders>"
            "<order><id>1</id><name>x</name><addr><street>a</street><city>b</city></addr></order>"
            "<order><id>2</id><name>y</name><addr><street>c</street><city>d</city></addr></order>"
            "</orders>\n");
  const Value no_options;
  const Value two_options = Value::record({Value::integer(1), Value::integer(0)});
  const Value four_options =
      Value::record({Value::integer(1), Value::integer(0), Value::integer(','), Value::integer(0)});
  struct Case {
    std::string file;
    const Value& options;
    const char* fields;
    const char* message;
  };
  const Case cases[] = {
      {dir / "orders.csv", no_options, "\t\tid : integer\n\t\tname : string[4]\n\t\tqty : integer\n", ""},
      {dir / "orders.csv", four_options, "\t\tid : integer\n\t\tname : string[4]\n\t\tqty : integer\n", ""},
      {dir / "orders.csv", two_options, "", "Options record must be empty or must contain 4 integer values"},
      {dir / "missing.csv", two_options, "", "Data Source is missing or empty"},
      {dir / "empty.csv", no_options, "", "Data Source is missing or empty"},
      {dir.path(), no_options, "", "Data Source is missing or empty"},
      {dir / "nested.xml", no_options,
       "\t\tid : integer\n\t\tname : string[40]\n\t\taddr : record\n\t\t\tstreet : string[1]\n\t\t\tcity : "
       "string[1]\n\t\tend record\n",
       "Field number 3 'addr' contains a nested record - database records cannot be nested"},
  };
  for (const Case& c : cases) {
    std::string fields = "x", message = "x";
    DBUTIL::FILETYPEINFOSTRUCTURE(c.file, c.options, fields, message);
    EXPECT_EQ(fields, c.fields) << c.file;
    EXPECT_EQ(message, c.message) << c.file;
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(DbutilStructure, ADescriptionThatFailsKeepsItsOwnMessage) {
  dir.write("odd.dat", "\x01\x02\x03\x04 not a data file");
  std::string fields, message;
  DBUTIL::FILETYPEINFOSTRUCTURE(dir / "odd.dat", Value(), fields, message);
  EXPECT_EQ(fields, "");
  EXPECT_EQ(message, "File '" + dir / "odd.dat" + "' is an unknown file type (first four bytes = 01 02 03 04).");
}

TEST_F(DbutilStructure, TheFileOfADbfileEntryIsCompletedAgainstTheResourceFilesFolder) {
  // The program runs as dir/prog, so its resource file is dir/prog.rcx.
  os::set_executable_path(dir / "prog");
  dir.write("prog.rcx",
            "Customers DBFILE DISCARDABLE \"data/cust.dbf\"\n"
            "Archive DBFILE DISCARDABLE \"/srv/archive.dbf\"\n");
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"Customers", dir / "data\\cust.dbf"},
      {"Archive", "/srv/archive.dbf"},
      {"Nothing", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DBUTIL::GETDBFILENAME(c.name), c.file) << c.name;
  EXPECT_TRUE(errors().empty());

  // A resource file name that does not fit in 255 characters is refused, not cut.
  os::set_executable_path("/" + std::string(260, 'p'));
  EXPECT_EQ(DBUTIL::GETDBFILENAME("Customers"), "");
  EXPECT_EQ(errors(), std::vector<int32_t>{615});
  os::set_executable_path(std::nullopt);
}

}  // namespace
