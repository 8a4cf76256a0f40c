// The reader in describe mode: the structure of an XML file as type-description text, the
// conflicts that stop it and the bounds of the text.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/xml_describe.h"
#include "datafiles/xml_reader.h"
#include "datafiles/xml_support.h"

namespace {

using namespace rt;
using xml_test::Outcome;

// Checks the text the reader gives when it has a structure to describe and no value to fill. The
// table-driven tests hand each XML text to the fixture and compare the Outcome: a description
// comes with an empty message, a failure with an empty structure. The last two tests cover sizes,
// one through whole files and XMLREAD itself, the other through the append and clear helpers
// alone.
struct StructureCase {
  const char* xml;
  const char* structure;
};

class XmlDescribe : public ::testing::Test {
 protected:
  xml_test::XmlFiles files;
};

TEST_F(XmlDescribe, ElementsBecomeLinesRecordsAndLists) {
  // Children with one repeated name make a list, while a lone child or differing names make a
  // record. Later values may widen a type: 1, 2.5 and -3 end as fixed. Attributes count as fields
  // only if the element has no text but blanks, and "type" and "index" are left out, so x="1"
  // type="t" index="2" is a plain integer. An empty attribute gets no line but still makes its
  // element a record, as x="" y="2" shows.
  const StructureCase cases[] = {
      {"<r><a>1</a><a>2</a></r>", "r : list\n\ta : integer\nend list\n"},
      {"<r><a>1</a></r>", "r : record\n\ta : integer\nend record\n"},
      {"<r><a>1</a><a>x</a></r>", "r : list\n\ta : string[40]\nend list\n"},
      {"<r><a>1</a><a>2.5</a><a>-3</a></r>", "r : list\n\ta : fixed\nend list\n"},
      {"<r><a>1</a><b>abc</b><c>2020-01-02</c></r>",
       "r : record\n\ta : integer\n\tb : string[3]\n\tc : Tdatetime[24]\nend record\n"},
      {"<r><a/><b>1</b></r>", "r : record\n\ta : Any\n\tb : integer\nend record\n"},
      {"<r><a/><a>1</a></r>", "r : list\n\ta : integer\nend list\n"},
      {"<r>true</r>", "r : boolean\n"},
      {"<r>  </r>", ""},
      {"<r/>", ""},
      {"<r x=\"1\" y=\"abc\"/>", "r : record\n\tx : integer\n\ty : string[3]\nend record\n"},
      {"<r x=\"1.5\"/>", "r : fixed\n"},
      {"<r x=\"1\" type=\"t\" index=\"2\"/>", "r : integer\n"},
      {"<r x=\"\"/>", ""},
      {"<r x=\"\" y=\"2\"/>", "r : record\n\ty : integer\nend record\n"},
      {"<r x=\"1\" y=\"2\">text</r>", "r : string[4]\n"},
      {"<r x=\"1\" y=\"2\"> </r>", "r : record\n\tx : integer\n\ty : integer\nend record\n"},
      {"<data>\n  <p><n>ann</n><age>31</age></p>\n  <p><n>bob</n><age>7</age></p>\n</data>\n",
       "data : list\n\tp : record\n\t\tn : string[3]\n\t\tage : integer\n\tend record\nend list\n"},
      {"<r><l><a>1</a><a>2</a></l><m x='1' y='2'/></r>",
       "r : record\n\tl : list\n\t\ta : integer\n\tend list\n\tm : record\n\t\tx : integer\n\t\ty : integer\n"
       "\tend record\nend record\n"},
      // A name that would close a block is quoted wherever it stands.
      {"<r><start>1</start><END>2</END><z>x</z></r>",
       "r : record\n\tstart : integer\n\t\"END\" : integer\n\tz : string[1]\nend record\n"},
      {"<end><a end='1'/><a end='2'/></end>", "\"end\" : list\n\ta : integer\nend list\n"},
      {"<r><end/><end>1</end></r>", "r : list\n\t\"end\" : integer\nend list\n"},
      {"<r><end>1</end></r>", "r : record\n\t\"end\" : integer\nend record\n"},
  };
  for (const StructureCase& c : cases) {
    Outcome o = files.describe(c.xml);
    // An empty structure is also the right answer for an element without content, so the message
    // is what tells that from a failure.
    EXPECT_EQ(o.message, "") << c.xml;
    EXPECT_EQ(o.structure, c.structure) << c.xml;
  }
}

struct ConflictCase {
  const char* xml;
  int32_t number;
  const char* message;
};

TEST_F(XmlDescribe, ConflictsGiveTheirMessageAndNoStructure) {
  // Names match without regard to case, so A repeats a. Two a's in a row settle on a list, which b
  // then breaks. Integer widens to fixed for 2.5 but not to real for 2.5e3.
  const ConflictCase cases[] = {
      {"<r><a>1</a><b>x</b><a>2</a></r>", 673, "Element 'a' occurred multiple times in the record 'r'"},
      {"<r><a>1</a><b>x</b><A>2</A></r>", 673, "Element 'A' occurred multiple times in the record 'r'"},
      {"<r><a>1</a><a>2</a><b>3</b></r>", 673, "The name of an element changed, from 'a' to 'b'"},
      {"<r><a>1</a><a>2</a><b>3\n</b></r>", 673,
       "The name of an element changed, from 'a' to 'b', between line 1 and 2"},
      {"<r><a>1</a><a>2.5e3</a></r>", 673, "The type of element 'a' changed, from integer to real"},
      {"<r><a>1</a><a>x</b></r>", 672, "Start tag \"a\" and end tag \"b\" are different"},
      {"<r><end>1</end><b>x</b><end>2</end></r>", 673, "Element 'end' occurred multiple times in the record 'r'"},
  };
  for (const ConflictCase& c : cases) {
    Outcome o = files.describe(c.xml);
    EXPECT_EQ(o.number, c.number) << c.xml;
    EXPECT_EQ(o.message, c.message) << c.xml;
    // Elements described before the conflict must not leave partial text behind.
    EXPECT_EQ(o.structure, "") << c.xml;
  }
}

TEST_F(XmlDescribe, AStructureTextThatFillsItsBufferIsTooComplex) {
  std::string xml = "<r>\n";
  // Distinct names avoid the repeated-element error, and short lines leave the size of the
  // description as the limit: 250 field lines come to over 11,000 characters.
  for (int i = 0; i < 250; ++i) xml += "<field_with_a_long_name_number_" + std::to_string(i) + ">1</field_with_a_long_name_number_" + std::to_string(i) + ">\n";
  xml += "</r>\n";
  Outcome o = files.describe(xml);
  EXPECT_EQ(o.number, 674);
  EXPECT_EQ(o.message, "XML file structure is too large or too deeply nested");
  EXPECT_EQ(o.structure, "");

  // The root's text is held to the caller's buffer.
  std::string structure;
  std::string path = files.write("<r><a>1</a><b>2</b></r>");
  int32_t number = 0, line = 0, position = 0;
  std::string message;
  // The full description takes 48 characters, more than the 20 allowed. The message size of 10
  // cuts the error text too, to the nine characters of "XML file ".
  XMLREAD(path, number, line, position, message, 10, nullptr, 0, nullptr, &structure, 20);
  EXPECT_EQ(number, 674);
  EXPECT_EQ(message, "XML file ");
  EXPECT_EQ(structure, "");
}

TEST(XmlStructureText, AppendingKeepsWithinTheSize) {
  std::string text = "abc";
  // A size of 6 leaves room for five characters, so only "de" of the addition fits; appending to
  // the full text then changes nothing.
  XMLAPPENDTEXT(text, 6, "defg");
  EXPECT_EQ(text, "abcde");
  XMLAPPENDTEXT(text, 6, "x");
  EXPECT_EQ(text, "abcde");
  XMLCLEARTEXT(text, 6);
  EXPECT_EQ(text, "");
}

}  // namespace
