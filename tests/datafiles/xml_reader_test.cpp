// Reading XML files: well-formedness errors and their messages, the text the reader gives an
// element (entities, character references, CDATA, comments, instructions), limits and nesting
// depth, and the reference decoding and attribute routines on their own.
#include <gtest/gtest.h>

#include <string>

#include "datafiles/lexer.h"
#include "datafiles/xml_reader.h"
#include "datafiles/xml_support.h"

namespace {

using namespace rt;
using xml_test::Outcome;

// Checks the reader through files, either in check mode, which yields only the error outputs, or
// by loading the root into a String to see its text. The later tests call the decoding, entity,
// error and attribute routines directly with their own entity table and error record. An error
// record keeps the first problem while parsing goes on, so several tests look at the message and
// at the text read after it. The tables use EXPECT and print the failing input, so one bad case
// does not hide the rest.
class XmlRead : public ::testing::Test {
 protected:
  // The text the reader hands over for a root element read into a String.
  std::string text_of(std::string_view xml, Outcome* outcome = nullptr) {
    Value target = Value::string();
    xml_test::RecordingBinding binding;
    Outcome o = files.load(xml, target, binding);
    // A caller that passes an outcome takes over checking the error; without one, a message fails
    // the test here.
    if (outcome != nullptr) *outcome = o;
    else EXPECT_EQ(o.message, "") << xml;
    return target.as_str().str();
  }
  xml_test::XmlFiles files;
};

struct ErrorCase {
  const char* xml;
  int32_t number;
  const char* message;
};

TEST_F(XmlRead, WellFormednessErrorsGiveTheirMessages) {
  const std::string long_name(41, 'n');
  // The table keeps the pointer from c_str(), so this string needs a name and must outlive the
  // loop. Its 41-character name is reported with the same message as a blank after "<".
  const std::string long_element = "<" + long_name + "/>";
  const ErrorCase cases[] = {
      {"<?xml version=\"1.0\"?>\n", 672, "Symbol \"\\x1A\" is not allowed here"},
      {"", 672, "Symbol \"\\x1A\" is not allowed here"},
      {"< data></data>", 672, "No spaces allowed between \"<\" and \"Name\""},
      {"<\ndata></data>", 672, "No spaces allowed between \"<\" and \"Name\""},
      {long_element.c_str(), 672, "No spaces allowed between \"<\" and \"Name\""},
      {"<a>x</ a>", 672, "No spaces allowed between \"</\" and \"Name\""},
      {"<a>x</b>", 672, "Start tag \"a\" and end tag \"b\" are different"},
      {"<a>&x;</a>", 672, "The entity reference &x; is not allowed"},
      {"<a>&amp</a>", 672, "Symbol \";\" must occur at end of an entity reference"},
      {"<a>&#65</a>", 672, "Symbol \";\" must occur at end of a character reference"},
      {"<a><!-- never\nclosed", 672, "Comment which started on line 1 was not terminated"},
      {"<a x=\"1>\n</a>", 672, "String was not terminated"},
      {"<a/><b/>", 672, "There was an unexpected symbol following the final end tag"},
      {"<a/>text", 672, "There was an unexpected symbol following the final end tag"},
      {"<a x=1/>", 672, "Symbol \"1\" is not allowed here"},
      {"<a></a x>", 672, "Symbol \"<XmlIdentifier>\" is not allowed here"},
      {"<?xml version=\"1.0\"?><?xml-stylesheet href=\"s\"?><a/>", 672, "Symbol \"<?xml\" is not allowed here"},
      {"<?xml encoding=\"x\"?><a/>", 672, "Symbol \"encoding\" is not allowed here"},
      {"<!DOCTYPE a [ % x; ]><a/>", 672, "No spaces allowed between \"%\" and \"Name\""},
      {"<!DOCTYPE a [ %x ]><a/>", 672, "%Name must be followed by \";\""},
      {"<!DOCTYPE a [<!ENTITY e SYSTEM \"e.xml\">]><a>&e;</a>", 672, "The entity reference &e; is not allowed"},
  };
  // A file without a root element ends in the symbol written as the four characters \x1A in the
  // message, not as the raw byte.
  for (const ErrorCase& c : cases) {
    Outcome o = files.check(c.xml);
    EXPECT_EQ(o.number, c.number) << c.xml;
    EXPECT_EQ(o.message, c.message) << c.xml;
  }
}

TEST_F(XmlRead, WellFormedFilesGiveNoError) {
  // Words of the prolog such as version, SYSTEM and encoding are ordinary names inside the root. A
  // bare "<" or "&" followed by a blank counts as character data there, which is looser than the
  // XML standard.
  const char* cases[] = {
      "<a/>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone='yes'?>\n<!-- c -->\n<a x='1' y=\"2\">t</a>\n",
      "<?pi before?><a><?pi inside?></a><!-- after --><?pi after?>",
      "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>",
      "<!DOCTYPE a PUBLIC \"-//x//y\" \"a.dtd\" [\n<!ELEMENT a (#PCDATA)>\n<!ATTLIST a x CDATA \"1\">\n"
      "<!NOTATION n SYSTEM \"n\">\n<!ENTITY % p \"x\">\n%p;\n<!ENTITY u SYSTEM \"u\" NDATA n>\n<?pi x?>\n"
      "<!-- c -->\n]>\n<a/>",
      "<a version=\"1\" SYSTEM=\"2\"><encoding/><PUBLIC>x</PUBLIC></a>",
      "<a>1 < 2 & 3</a>",
      "<a\n  x = \"1\"\n  y='2'\n/>",
  };
  for (const char* xml : cases) {
    Outcome o = files.check(xml);
    EXPECT_EQ(o.number, 0) << xml << ": " << o.message;
    EXPECT_EQ(o.message, "") << xml;
  }
}

TEST_F(XmlRead, ErrorsKeepTheLineAndPositionOfTheFirstProblem) {
  Outcome o = files.check("<r>\n  <a>x</b>\n  <c>&y;</c>\n</r>");
  EXPECT_EQ(o.message, "Start tag \"a\" and end tag \"b\" are different");
  EXPECT_EQ(o.line, 2);
  EXPECT_EQ(o.position, 10);  // after the end tag

  o = files.check("<a/>");
  EXPECT_EQ(o.line, 0);
  EXPECT_EQ(o.position, 0);
}

TEST_F(XmlRead, AMissingFileHasAnEmptySymbol) {
  // Calls read_file directly because check would create the file first. The symbol is empty here,
  // while an existing empty file gives \x1A.
  Outcome o = xml_test::XmlFiles::read_file("/no/such/folder/x.xml", nullptr, nullptr, false);
  EXPECT_EQ(o.number, 672);
  EXPECT_EQ(o.message, "Symbol \"\" is not allowed here");
  EXPECT_EQ(LEXFILENAME(), "");  // the lexer is free again
}

TEST_F(XmlRead, ParsingGoesOnAfterAnError) {
  Outcome o;
  // The blank before the name is reported, yet the element is still opened and its content
  // decoded.
  EXPECT_EQ(text_of("< data>5 &lt; 6</data>", &o), "5 < 6");
  EXPECT_EQ(o.message, "No spaces allowed between \"<\" and \"Name\"");
  EXPECT_EQ(text_of("<a>x</b>", &o), "x");
  // A refused reference adds nothing, and the text after it is kept.
  EXPECT_EQ(text_of("<a>&x;y</a>", &o), "y");
}

// Shared by the test of whole files and the test of XMLDECODETEXT, which differ in how they treat
// a bare "&".
struct TextCase {
  const char* xml;
  const char* text;
};

TEST_F(XmlRead, CharacterDataWithReferencesCdataCommentsAndInstructions) {
  // The first declaration of an entity wins, and lt keeps its built-in meaning even when declared
  // as 'X'. Replacement text is inserted as it stands, so the "&amp;<b>" of m is neither decoded
  // nor parsed again. Character codes are cut to one byte: 321 - 256 = 65 gives "A". A CR LF pair
  // becomes a single LF, and CDATA is copied without decoding.
  const TextCase cases[] = {
      {"<!DOCTYPE d [<!ENTITY x \"hello\">]><d>&x; world</d>", "hello world"},
      {"<!DOCTYPE d [<!ENTITY x '1'><!ENTITY x '2'>]><d>&x;</d>", "1"},
      {"<!DOCTYPE d [<!ENTITY lt 'X'>]><d>&lt;</d>", "<"},
      {"<!DOCTYPE d [<!ENTITY m '&amp;<b>'>]><d>&m;</d>", "&amp;<b>"},
      {"<d>&lt;&gt;&amp;&apos;&quot;</d>", "<>&'\""},
      {"<d>&#65;&#x41;&#x6a;&#321;</d>", "AAjA"},
      {"<d><![CDATA[a < b && c]]></d>", "a < b && c"},
      {"<d><![CDATA[x]y]]z]]></d>", "x]y]]z"},
      {"<d>a<!-- comment -->b<?pi x?>c</d>", "abc"},
      {"<d>a\r\nb\n</d>", "a\nb\n"},
      {"<d>caf\xE9</d>", "caf\xE9"},
      {"<d>a < b > c</d>", "a < b > c"},
      {"<d>x & y</d>", "x & y"},
      {"<d>one\n  two\t\r\nthree</d>", "one\n  two\t\nthree"},
      {"<d><![CDATA[first\n]second]]]></d>", "first\n]second]"},
      {"<d>a&lt;b<![CDATA[&lt;]]>c&#x3c;d</d>", "a<b&lt;c<d"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(text_of(c.xml), c.text) << c.xml;
}

TEST_F(XmlRead, ABadCharacterReferenceAddsNothing) {
  Outcome o;
  // Without its ";" the reference yields no "A", and the character found in that place is consumed
  // with it. XMLDECODETEXT is more lenient and gives "A" for the same slip.
  EXPECT_EQ(text_of("<d>a&#65 b</d>", &o), "ab");  // the blank stood in the place of ";"
  EXPECT_EQ(o.message, "Symbol \";\" must occur at end of a character reference");
}

TEST_F(XmlRead, LimitsOfLinesCharacterDataAndEntities) {
  // One line of more than 8192 characters meets the line limit before the limit on character data
  // matters.
  Outcome o = files.check("<a>" + std::string(9000, 'x') + "</a>");
  EXPECT_EQ(o.number, 671);
  EXPECT_EQ(o.message, "Line too long, max length is 8192");
  EXPECT_EQ(o.line, 1);

  std::string lines;
  // Each line is far below the line limit, but 100 lines of 91 characters make 9100, so it is the
  // sum that is too long. The text is cut to 8191 characters.
  for (int i = 0; i < 100; ++i) lines += std::string(90, 'x') + "\n";
  std::string text = text_of("<a>" + lines + "</a>", &o);
  EXPECT_EQ(o.number, 671);
  EXPECT_EQ(o.message, "Character data at this nesting level is too long, max length is 8192");
  EXPECT_EQ(text.size(), 8191u);

  // The two line breaks count too: 8190 + 2 = 8192 is one too many, while 8189 + 2 = 8191 below
  // just fits.
  text = text_of("<a>\n" + std::string(8190, 'y') + "\n</a>", &o);
  EXPECT_EQ(o.message, "Character data at this nesting level is too long, max length is 8192");
  EXPECT_EQ(text.size(), 8191u);  // 8192 characters fill the text
  text = text_of("<a>\n" + std::string(8189, 'y') + "\n</a>", &o);
  EXPECT_EQ(o.message, "");
  EXPECT_EQ(text.size(), 8191u);

  std::string doctype = "<!DOCTYPE a [";
  for (int i = 0; i < 96; ++i) doctype += "<!ENTITY e" + std::to_string(i) + " 'v'>\n";
  o = files.check(doctype + "]><a/>");
  EXPECT_EQ(o.number, 671);
  EXPECT_EQ(o.message, "Too many entities, the maximum number is 100");
  EXPECT_EQ(o.line, 97);  // 5 predefined and 95 declared fill the table; entered after its ">"

  // Counted with the three characters of "&e;", 496 makes 499 and is refused, while 495 makes 498
  // and is accepted.
  o = files.check("<!DOCTYPE a [<!ENTITY e '" + std::string(496, 'v') + "'>]><a/>");
  EXPECT_EQ(o.message, "Entity and replacement text is too long, max combined length is 500");
  o = files.check("<!DOCTYPE a [<!ENTITY e '" + std::string(495, 'v') + "'>]><a>&e;</a>");
  EXPECT_EQ(o.message, "");
}

TEST_F(XmlRead, BlanksBetweenChildElementsDoNotFillTheCharacterData) {
  std::string xml = "<list>\n";
  // The line break and two blanks before each child add up to about 15000 characters, well over
  // the 8192 limit, so the file passes only if such runs are not collected.
  for (int i = 0; i < 5000; ++i) xml += "  <c>" + std::to_string(i) + "</c>\n";
  xml += "</list>\n";
  Outcome o = files.check(xml);
  EXPECT_EQ(o.message, "");
}

TEST_F(XmlRead, NestingIsBoundedWithoutExhaustingTheStack) {
  auto nested = [](int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<e>\n";
    xml += "x";
    for (int i = 0; i < depth; ++i) xml += "</e>\n";
    return xml;
  };
  // The deepest level allowed must still be read without an error; one more is refused below.
  Outcome o = files.check(nested(XML_DEPTH_MAX));
  EXPECT_EQ(o.message, "");

  o = files.check(nested(XML_DEPTH_MAX + 1));
  EXPECT_EQ(o.number, 674);
  EXPECT_EQ(o.message, "XML file structure is too large or too deeply nested");
  // Every start tag ends its line, so the first element that is too deep stands on the line with
  // its own depth as number.
  EXPECT_EQ(o.line, XML_DEPTH_MAX + 1);

  // Recursion that followed the file this far down would risk running out of stack, so deeper
  // elements must be passed over without it.
  o = files.check(nested(100000));
  EXPECT_EQ(o.number, 674);

  // Deeper elements of every kind, left unclosed: all of them are stepped over.
  std::string xml;
  for (int i = 0; i < 3000; ++i) {
    xml += "<b x='1'>\n<a/>\n<!-- c -->\n<![CDATA[x]]>\n";
    // Past the limit a start tag is left open as well, so the skipping also meets tags without a
    // ">". The missing end tags do not replace the first error, 674.
    if (i > XML_DEPTH_MAX) xml += "<c\n";
  }
  o = files.check(xml);
  EXPECT_EQ(o.number, 674);
}

TEST(XmlDecodeText, ReferencesInAText) {
  XMLENTITIES entities;
  XMLERROR error;
  // Entities are entered and looked up with their "&" and ";" as part of the name.
  XMLADDENTITY(entities, "&x;", "[x]", error);
  // The character after a reference is taken as its end whatever it is, so "&#65x" loses the x and
  // "&x " its blank. An "&" that starts no reference is dropped alone: "a & b" keeps both blanks,
  // and "&#X41;" keeps the rest because only a small x marks a hexadecimal code. None of these
  // records an error.
  const TextCase cases[] = {
      {"a&amp;b&lt;&gt;&apos;&quot;", "a&b<>'\""},
      {"&#65;&#x61;&#x4A;", "AaJ"},
      {"&#65x", "A"},
      {"&#65", "A"},
      {"&#X41;", "#X41;"},
      {"&#;", "#;"},
      {"&#xg;", "#xg;"},
      {"a & b", "a  b"},
      {"&x;&x ", "[x][x]"},
      {"&#321;", "A"},
  };
  for (const TextCase& c : cases) {
    std::string out;
    XMLDECODETEXT(&entities, error, c.xml, out, XML_TEXT_BUFFER);
    EXPECT_EQ(out, c.text) << c.xml;
  }
  EXPECT_EQ(error.number, 0);

  std::string out;
  XMLDECODETEXT(&entities, error, "a&y;b", out, XML_TEXT_BUFFER);
  EXPECT_EQ(out, "ab");
  EXPECT_EQ(error.message, "The entity reference &y; is not allowed");

  // The size counts one place more than the text can hold, so 4 leaves three characters. The
  // output is replaced, not appended to.
  XMLDECODETEXT(nullptr, error, "abcdef", out, 4);
  EXPECT_EQ(out, "abc");
  XMLDECODETEXT(nullptr, error, "abcdef&amp;", out, 4);
  EXPECT_EQ(out, "abc");
  // Built-in references work without an entity table. The decoded "&" counts as one character, not
  // five, so "c" still fits.
  XMLDECODETEXT(nullptr, error, "ab&amp;cdef", out, 5);
  EXPECT_EQ(out, "ab&c");
}

TEST(XmlEntities, TheFirstDeclarationWinsAndErrorsAreKeptOnce) {
  XMLENTITIES entities;
  XMLERROR error;
  XMLADDENTITY(entities, "&b;", "1", error);
  XMLADDENTITY(entities, "&a;", "2", error);
  XMLADDENTITY(entities, "&b;", "3", error);
  XMLADDENTITY(entities, "&c;", "", error);
  // The second "&b;" and the empty "&c;" are not entered, which leaves two. They are kept in order
  // of name, so "&a;" comes first although it was added later.
  ASSERT_EQ(entities.entries.size(), 2u);
  EXPECT_EQ(entities.entries[0].first, "&a;");
  std::string out;
  XMLFINDENTITY(&entities, error, "&b;", out, 10);
  EXPECT_EQ(out, "1");
  EXPECT_EQ(error.number, 0);

  XMLSETERROR(error, 672, 3, 4, "first");
  XMLSETERROR(error, 671, 5, 6, "second");
  EXPECT_EQ(error.number, 672);
  EXPECT_EQ(error.message, "first");
  XMLERROR blank;
  // Neither an empty message nor the number 0 makes an error, so the record stays free and takes
  // the long message that follows, cut to XML_MESSAGE_MAX.
  XMLSETERROR(blank, 672, 1, 1, "");
  XMLSETERROR(blank, 0, 1, 1, "x");
  EXPECT_EQ(blank.number, 0);
  XMLSETERROR(blank, 672, 1, 1, std::string(2000, 'm'));
  EXPECT_EQ(blank.message.size(), static_cast<std::size_t>(XML_MESSAGE_MAX));
}

struct AttrCase {
  const char* text;
  const char* name;
  bool fold;
  const char* value;
};

TEST(XmlAttrValue, TheValueAfterTheFirstOccurrence) {
  // The name is searched as plain text and its first occurrence decides: x is found inside ax and
  // gives 9, while in xx the next character is another x, so the result is empty and the later
  // x='1' is not tried. A quote must follow at once or after "=", and a missing closing quote lets
  // the value run to the end of the text.
  const AttrCase cases[] = {
      {"<a x=\"1\" y='2'>", "y", false, "2"},
      {"<a X=\"1\">", "x", true, "1"},
      {"<a X=\"1\">", "x", false, ""},
      {"<a x = \"1\">", "x", false, ""},
      {"<a x\"1\">", "x", false, "1"},
      {"<a ax='9' x='1'>", "x", false, "9"},
      {"<a xx='9' x='1'>", "x", false, ""},
      {"<a x='open", "x", false, "open"},
      {"<a>", "y", false, ""},
  };
  for (const AttrCase& c : cases) {
    // Starting with old text shows that a name without a value empties the output.
    std::string out = "old";
    XMLATTRVALUE(c.text, c.name, c.fold, out, 100);
    EXPECT_EQ(out, c.value) << c.text;
  }
  std::string out;
  XMLATTRVALUE("x='abcdef'", "x", false, out, 4);
  EXPECT_EQ(out, "abc");
}

}  // namespace
