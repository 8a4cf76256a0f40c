// XML data files: the file the save writes, values saved and loaded back through the load and save
// engine, the value binding's errors, and saves the reader could not read back.
#include "datafiles/xml_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/index_support.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

Value ints(std::initializer_list<int32_t> items) {
  Value list = Value::list(Value::integer(0));
  for (int32_t i : items) rt::LISTAPPEND(Value::integer(i), list);
  return list;
}

// A stock table's records: id (key 1), name, qty, price.
const char* const PARTS_TEXT = "id : integer\nname : string[20]\nqty : integer\nprice : fixed\n";
Value part(int32_t id, std::string_view name = "", int32_t qty = 0, int64_t price = 0) {
  return Value::record({Value::integer(id), Value::string(name, 20), Value::integer(qty), Value::fixed(price)});
}
Value parts_table(int32_t max = rt::UNBOUNDED) {
  return test::make_table(part(0), PARTS_TEXT, {0x01000000, 0, 0, 0, 0}, max);
}

// The lines of a file written with CR LF; a line left without CR LF comes last as it is.
std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", start)) {
    lines.push_back(bytes.substr(start, p - start));
    start = p + 2;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// The records of a table in the order of key 1.
std::vector<Value> in_key_order(const Value& table) {
  std::vector<Value> records;
  rt::for_each_in_key_order(table, [&](const Value& r) {
    records.push_back(r);
    return true;
  });
  return records;
}

class XmlFiles : public ::testing::Test {
 protected:
  std::string save(const Value& v, int32_t options = 0, const std::string& file = "data.xml") {
    const std::string name = dir / file;
    rt::SAVEFILE_ANY(name, rt::FILE_XML | options, Value(), v);
    return name;
  }
  // The file's data lines: everything after the header and the empty line.
  std::vector<std::string> data_lines(const std::string& name) {
    std::vector<std::string> lines = crlf_lines(TempFolder::read(name));
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3) return lines;
    return {lines.begin() + 3, lines.end()};
  }
  // The file loaded through the engine into `target` (emptied first), without an error.
  Value loaded(const std::string& name, Value target) {
    rt::LOADFILE_ANY(name, rt::FILE_XML, Value(), target);
    EXPECT_EQ(rt::pending(), 0) << name;
    return target;
  }
  // Reads the text into the target as LOADXMLFILE does, with the reader's message.
  rt::XMLERROR load(std::string_view xml, Value& target) {
    const std::string name = dir.write("in.xml", xml);
    rt::XMLERROR e;
    rt::XmlValueBinding binding;
    rt::XMLREAD(name, e.number, e.line, e.position, e.message, rt::XML_MESSAGE_BUFFER, &target,
                rt::kind_code(target.kind()), &binding, nullptr, 0);
    return e;
  }
  TempFolder dir;
};

TEST_F(XmlFiles, AListOfThreeIntegersIsTheHeaderAndOneComponentLinePerElement) {
  const std::string name = save(ints({1, -20, 300}));
  EXPECT_EQ(rt::pending(), 0);
  const std::string bytes = TempFolder::read(name);
  const std::regex layout(
      "<\\?xml version=\"1\\.0\"\\?>\r\n"
      "<!-- \"Quendrel XML file\" \"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{4}\" -->\r\n"
      "\r\n"
      "<data>\r\n"
      "  <component type=\"integer\">1</component>\r\n"
      "  <component type=\"integer\">-20</component>\r\n"
      "  <component type=\"integer\">300</component>\r\n"
      "</data>\r\n");
  EXPECT_TRUE(std::regex_match(bytes, layout)) << bytes;

  // FILE_XMLTYPES gives the "data" element of a container its type too.
  Value bounded = Value::list(Value::string("", 10), 5);
  rt::LISTAPPEND(Value::string("a", 10), bounded);
  EXPECT_EQ(data_lines(save(bounded, rt::FILE_XMLTYPES)),
            (std::vector<std::string>{"<data type=\"list[5]\">", "  <component type=\"string[10]\">a</component>",
                                      "</data>"}));
  Value back = Value::list(Value::string("", 10), 5);
  rt::LOADFILE_LIST(dir / "data.xml", rt::FILE_XML, Value(), back);
  EXPECT_EQ(back, bounded);
}

TEST_F(XmlFiles, StringsRoundTrip) {
  struct Case {
    std::string text;
    std::string written;  // the "data" line
    std::string read;     // what loads back
  };
  const std::vector<Case> cases = {
      {"a < b & c", "<data type=\"string\">a &lt; b &amp; c</data>", "a < b & c"},
      {"\"q\" 'a' >", "<data type=\"string\">&quot;q&quot; &apos;a&apos; &gt;</data>", "\"q\" 'a' >"},
      {"", "<data type=\"string\"></data>", ""},
      {"  two  ", "<data type=\"string\">  two  </data>", "  two  "},
      // The reader's lines end in LF.
      {"one\r\ntwo\nthree", "<data type=\"string\">one", "one\ntwo\nthree"},
      // Bytes the reader cannot take as they stand go as character references.
      {std::string("nul\0end\x1A!", 9), "<data type=\"string\">nul&#0;end&#26;!</data>",
       std::string("nul\0end\x1A!", 9)},
  };
  for (const Case& c : cases) {
    const std::string name = save(Value::string(c.text));
    EXPECT_EQ(rt::pending(), 0);
    EXPECT_EQ(data_lines(name).at(0), c.written);
    Value back = Value::string("old");
    rt::LOADFILE_STRING(name, rt::FILE_XML, Value(), back);
    EXPECT_EQ(rt::pending(), 0) << c.written;
    EXPECT_EQ(back.as_str().str(), c.read) << c.written;
  }
}

TEST_F(XmlFiles, RecordsHaveNumberedFieldsAndTypedElements) {
  Value set = Value::set(0, 20);
  for (int32_t m : {1, 2, 3, 5, 7, 8}) set.as_set().add(m);
  Value record = Value::record({Value::boolean(true), Value::enumeration(200), Value::integer(-7),
                                Value::fixed(-123400), Value::real(3.14159), Value::string("x", 10), set,
                                Value::record({Value::integer(4)})});
  const std::string name = save(record);
  EXPECT_EQ(data_lines(name), (std::vector<std::string>{
                                  "<data type=\"record\">",
                                  "  <Field1 type=\"boolean\">True</Field1>",
                                  "  <Field2 type=\"enum\">200</Field2>",
                                  "  <Field3 type=\"integer\">-7</Field3>",
                                  "  <Field4 type=\"fixed\">-12.3400</Field4>",
                                  "  <Field5 type=\"real\">+3.14159E+0000</Field5>",
                                  "  <Field6 type=\"string[10]\">x</Field6>",
                                  "  <Field7 type=\"set[0:20]\">[1:3,5,7:8]</Field7>",
                                  "  <Field8 type=\"record\">",
                                  "    <Field1 type=\"integer\">4</Field1>",
                                  "  </Field8>",
                                  "</data>",
                              }));
  EXPECT_EQ(loaded(name, record), record);
}

TEST_F(XmlFiles, AttributesHoldScalarRecordsAndLoadBack) {
  Value record = Value::record({Value::integer(12), Value::string("a\"b", 10), Value::boolean(false)});
  const std::string name = save(record, rt::FILE_XMLATTRIBUTES);
  EXPECT_EQ(data_lines(name), (std::vector<std::string>{
                                  "<data type=\"record\" Field1=\"12\" Field2=\"a&quot;b\" Field3=\"False\"/>"}));
  EXPECT_EQ(loaded(name, record), record);

  // A table's records as attributes, named after its fields; a record holding more than scalars
  // keeps the element form.
  Value table = parts_table();
  rt::TABLEINSERT(part(2, "bolt", 5, 1500), table);
  rt::TABLEINSERT(part(1, "nut & washer", 9, 25), table);
  const std::string table_name = save(table, rt::FILE_XMLATTRIBUTES, "table.xml");
  EXPECT_EQ(data_lines(table_name),
            (std::vector<std::string>{
                "<data>",
                "  <component type=\"record\" id=\"1\" name=\"nut &amp; washer\" qty=\"9\" price=\"0.0025\"/>",
                "  <component type=\"record\" id=\"2\" name=\"bolt\" qty=\"5\" price=\"0.1500\"/>",
                "</data>",
            }));
  Value loaded = parts_table();
  rt::LOADFILE_TABLE(table_name, rt::FILE_XML, Value(), loaded);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(in_key_order(loaded), in_key_order(table));

  Value nested = Value::record({Value::integer(1), ints({2})});
  EXPECT_EQ(data_lines(save(nested, rt::FILE_XMLATTRIBUTES)).at(0), "<data type=\"record\">");
}

TEST_F(XmlFiles, EachTableOfAValueChoosesItsOwnForm) {
  // Two tables side by side: the first's rows fit attributes, the second's have a field named
  // "type" and keep the element form.
  Value parts = parts_table();
  rt::TABLEINSERT(part(1, "nut", 9, 25), parts);
  Value typed = test::make_table(Value::record({Value::integer(0), Value::string("", 5)}),
                                 "id : integer\ntype : string[5]\n", {0x01000000, 0, 0, 0, 0});
  rt::TABLEINSERT(Value::record({Value::integer(1), Value::string("big", 5)}), typed);
  const std::vector<std::string> lines = data_lines(save(Value::record({parts, typed}), rt::FILE_XMLATTRIBUTES));
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("    <component type=\"record\" id=\"1\" name=\"nut\" qty=\"9\" price=\"0.0025\"/>"));
  EXPECT_TRUE(has("    <component type=\"record\">"));
  EXPECT_TRUE(has("      <type type=\"string[5]\">big</type>"));
}

TEST_F(XmlFiles, FieldNamesTheReaderWouldMistakeKeepTheElementForm) {
  // A field named "type" would be taken for the type attribute and shift the fields after it; a
  // field name that is no XML name is written as Field and its number.
  Value table = test::make_table(Value::record({Value::integer(0), Value::string("", 5), Value::integer(0)}),
                                 "id : integer\ntype : string[5]\n\"2nd\" : integer\n", {0x01000000, 0, 0, 0, 0});
  rt::TABLEINSERT(Value::record({Value::integer(1), Value::string("big", 5), Value::integer(3)}), table);
  const std::string name = save(table, rt::FILE_XMLATTRIBUTES);
  EXPECT_EQ(data_lines(name), (std::vector<std::string>{
                                  "<data>",
                                  "  <component type=\"record\">",
                                  "    <id type=\"integer\">1</id>",
                                  "    <type type=\"string[5]\">big</type>",
                                  "    <Field3 type=\"integer\">3</Field3>",
                                  "  </component>",
                                  "</data>",
                              }));
  Value back = table;
  rt::LOADFILE_TABLE(name, rt::FILE_XML, Value(), back);
  EXPECT_EQ(back, table);
}

TEST_F(XmlFiles, ATableLoadsBackEqualInTheOrderOfKey1) {
  Value table = parts_table();
  for (int32_t id : {30, 10, 20}) rt::TABLEINSERT(part(id, "p" + std::to_string(id), id * 2, id * 10000), table);
  const std::string name = save(table, rt::FILE_XMLTYPES);
  const std::vector<std::string> lines = data_lines(name);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "<data type=\"table\">");
  EXPECT_EQ(lines[2], "    <id type=\"integer\">10</id>");
  EXPECT_EQ(lines[8], "    <id type=\"integer\">20</id>");

  Value back = parts_table();
  rt::LOADFILE_TABLE(name, rt::FILE_XML, Value(), back);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(in_key_order(back), in_key_order(table));
  Value record = part(0);
  Value key = Value::record({Value::integer(20)});
  rt::TABLEGET(back, 1, key, record);
  EXPECT_EQ(record, part(20, "p20", 40, 200000));  // the keys were built as the records came in
}

TEST_F(XmlFiles, ArraysCarryTheirIndexesAndRoundTrip) {
  Value grid = Value::array({{1, 2}, {0, 1}}, Value::integer(0));
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 0; j <= 1; ++j) *grid.as_array().at(i, j) = Value::integer(i * 10 + j);
  const std::string name = save(grid, rt::FILE_XMLTYPES);
  EXPECT_EQ(data_lines(name), (std::vector<std::string>{
                                  "<data type=\"array[1:2,0:1]\">",
                                  "  <component type=\"integer\" index=\"1,0\">10</component>",
                                  "  <component type=\"integer\" index=\"1,1\">11</component>",
                                  "  <component type=\"integer\" index=\"2,0\">20</component>",
                                  "  <component type=\"integer\" index=\"2,1\">21</component>",
                                  "</data>",
                              }));
  EXPECT_EQ(loaded(name, Value::array({{1, 2}, {0, 1}}, Value::integer(0))), grid);
  // A dynamic array takes the bounds the indexes give.
  EXPECT_EQ(loaded(name, Value::array({{1, 1}, {0, 0}}, Value::integer(0), true)), grid);

  // Nested containers are written inside their record, always typed.
  Value nested = Value::record({Value::array(1, 2, Value::string("", 3)), ints({5, 6})});
  *nested.component(1)->as_array().at(2) = Value::string("ab", 3);
  const std::string nested_name = save(nested);
  EXPECT_EQ(data_lines(nested_name), (std::vector<std::string>{
                                         "<data type=\"record\">",
                                         "  <Field1 type=\"array[1:2]\">",
                                         "    <component type=\"string[3]\" index=\"1\"></component>",
                                         "    <component type=\"string[3]\" index=\"2\">ab</component>",
                                         "  </Field1>",
                                         "  <Field2 type=\"list\">",
                                         "    <component type=\"integer\">5</component>",
                                         "    <component type=\"integer\">6</component>",
                                         "  </Field2>",
                                         "</data>",
                                     }));
  EXPECT_EQ(loaded(nested_name, nested), nested);
}

TEST_F(XmlFiles, ArrayElementsGoByIndexOrByPosition) {
  // Without indexes a fixed array fills in row-major order, a dynamic one along its first index.
  Value fixed = Value::array({{1, 2}, {1, 2}}, Value::integer(0));
  rt::XMLERROR e = load("<data><c>1</c><c>2</c><c>3</c></data>", fixed);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(fixed.as_array().at(2, 1)->as_int(), 3);

  Value dynamic = Value::array(1, 0, Value::integer(0), true);
  e = load("<data><c>7</c><c>8</c><c index=\"5\">9</c></data>", dynamic);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(dynamic.as_array().hi[0], 5);
  EXPECT_EQ(dynamic.as_array().at(2)->as_int(), 8);
  EXPECT_EQ(dynamic.as_array().at(5)->as_int(), 9);

  // A dynamic two-dimensional array grows both dimensions and keeps what it held.
  Value grid = Value::array({{1, 1}, {1, 1}}, Value::integer(0), true);
  e = load("<data><c index='1,1'>1</c><c index=' 3 , 2 '>32</c></data>", grid);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(grid.as_array().hi, (std::array<int32_t, 3>{3, 2, -1}));
  EXPECT_EQ(grid.as_array().at(1, 1)->as_int(), 1);
  EXPECT_EQ(grid.as_array().at(3, 2)->as_int(), 32);
  EXPECT_EQ(grid.as_array().at(2, 2)->as_int(), 0);

  // Outside the array: 602 naming the element; the others are still read.
  struct Case {
    Value array;
    std::string xml;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Value::array({{1, 2}, {0, 4}}, Value::integer(0)), "<a><c index='1,1'>5</c><c index='3,0'>6</c></a>",
       "XML element (number 2) caused a bounds error in the following array: a[1:2,0:4]"},
      {Value::array(1, 2, Value::integer(0)), "<a><c>1</c><c>2</c><c>3</c></a>",
       "XML element (number 3) caused a bounds error in the following array: a[1:2]"},
      {Value::array(1, 2, Value::integer(0), true), "<a><c index='0'>1</c></a>",
       "XML element (number 1) caused a bounds error in the following array: a[1:2]"},
      {Value::array(1, 2, Value::integer(0)), "<a><c index='x'>1</c></a>",
       "XML element (number 1) caused a bounds error in the following array: a[1:2]"},
      // A dynamic array does not grow without end on a file's word.
      {Value::array({{1, 1}, {1, 1}}, Value::integer(0), true), "<a><c index='30000,30000'>1</c></a>",
       "XML element (number 1) caused a bounds error in the following array: a[1:1,1:1]"},
  };
  for (Case c : cases) {
    e = load(c.xml, c.array);
    EXPECT_EQ(e.number, 602) << c.xml;
    EXPECT_EQ(e.message, c.message);
  }
}

TEST_F(XmlFiles, TextThatIsNoValueOfItsKindIsAnError) {
  struct Case {
    Value target;
    std::string xml;
    int32_t number;
    std::string message;
  };
  Value set = Value::set(1, 9);
  const std::vector<Case> cases = {
      {Value::boolean(false), "<data>maybe</data>", 981, "True/False expected here"},
      // An Integer or Enum that is not a number is an error, not a silent 0.
      {Value::integer(0), "<data>12x</data>", 983, "Integer value expected here"},
      {Value::integer(0), "<data>2147483648</data>", 983, "Integer value expected here"},
      {Value::enumeration(0), "<data>one</data>", 982, "Enum value expected here"},
      {Value::fixed(0), "<data>1.2.3</data>", 984, "Fixed point number expected here"},
      {Value::real(0), "<data>e</data>", 985, "Real number expected here"},
      {Value::string("", 3), "<data>abcd</data>", 986, "String text is too long, maximum length is 3 character(s)"},
      {set, "<data>[1,12]</data>", 989, "Set literal expected here, with values between 1 and 9"},
      {set, "<data>[1,2] 3</data>", 989, "Set literal expected here, with values between 1 and 9"},
      {Value::integer(0), "<data>1<x>2</x></data>", 983, "Integer value expected here, instead of element tags"},
      {Value::string(), "<data><x/></data>", 986, "String text expected here, instead of element tags"},
  };
  for (Case c : cases) {
    Value field = Value::record({c.target});
    rt::XMLERROR e = load(c.xml, c.target);
    EXPECT_EQ(e.number, c.number) << c.xml;
    EXPECT_EQ(e.message, c.message) << c.xml;
    EXPECT_EQ(rt::pending(), 0);
    // The same text in an attribute of a record.
    if (c.xml.find("<x") == std::string::npos) {
      const std::string text = c.xml.substr(6, c.xml.size() - 13);
      e = load("<r a=\"" + text + "\"/>", field);
      EXPECT_EQ(e.number, c.number) << text;
    }
  }

  // A bounded String keeps its first characters; Integer text with blanks and the most negative
  // Integer read; an Enum keeps its number modulo 256; empty text is no value.
  Value s = Value::string("", 3);
  load("<data>abcd</data>", s);
  EXPECT_EQ(s.as_str().str(), "abc");
  Value record = Value::record({Value::integer(5), Value::integer(5), Value::enumeration(0), Value::boolean(true)});
  rt::XMLERROR e = load("<r a=' -2147483648\t' b='' c='-1'><x>\n 12 \n</x><y/><z>257</z><w> </w></r>", record);
  EXPECT_EQ(e.number, 0) << e.message;
  EXPECT_EQ(record.component(1)->as_int(), 12);
  EXPECT_EQ(record.component(2)->as_int(), 0);
  EXPECT_EQ(record.component(3)->as_enum(), 1);
  EXPECT_FALSE(record.component(4)->as_bool());  // the record was emptied for its content
  e = load("<r a=' -2147483648\t' b='' c='-1'/>", record);
  EXPECT_EQ(record.component(1)->as_int(), INT32_MIN);
  EXPECT_EQ(record.component(3)->as_enum(), 255);
}

TEST_F(XmlFiles, FullListsAndTablesAndRepeatedKeys) {
  Value list = Value::list(Value::integer(0), 2);
  rt::XMLERROR e = load("<d><c>1</c><c>2</c><c>3</c></d>", list);
  EXPECT_EQ(e.number, 618);
  EXPECT_EQ(e.message, "List filled up after 2 element(s)");
  EXPECT_EQ(rt::list_count(list), 2);

  Value small = parts_table(1);
  e = load("<d><c><i>1</i></c><c><i>2</i></c></d>", small);
  EXPECT_EQ(e.number, 619);
  EXPECT_EQ(e.message, "Table filled up after 1 element(s)");

  // A repeated key keeps the first record; the reader reads on.
  Value table = parts_table();
  e = load("<d>\n<c><i>1</i><n>first</n></c>\n<c><i>1</i><n>again</n></c>\n<c><i>2</i></c>\n</d>", table);
  EXPECT_EQ(e.number, 635);
  EXPECT_EQ(e.message, "Cannot add record, field(s) are not unique.");
  EXPECT_EQ(e.line, 3);
  ASSERT_EQ(rt::list_count(table), 2);
  Value record = part(0);
  rt::LISTGET(table, 1, record);
  EXPECT_EQ(record.component(2)->as_str().str(), "first");
  EXPECT_EQ(rt::pending(), 0);

  // Through the engine a failed load leaves the target empty and raises the error.
  const std::string name = dir.write("dup.xml", "<d><c><i>1</i></c><c><i>1</i></c></d>");
  rt::LOADFILE_TABLE(name, rt::FILE_XML, Value(), table);
  EXPECT_EQ(rt::pending(), 635);
  EXPECT_EQ(rt::list_count(table), 0);
  rt::clear();

  // A list without an element type has nothing to read elements into.
  Value untyped = Value::list(Value());
  e = load("<d><c>1</c></d>", untyped);
  EXPECT_EQ(e.number, 991);
}

TEST_F(XmlFiles, LoadingEdgeCases) {
  // An empty file: an empty value, no error; extra children of a record are read and dropped.
  Value list = ints({4});
  int32_t number = -1;
  int32_t line = -1;
  int32_t position = -1;
  rt::LOADXMLFILE(dir.write("empty.xml", ""), list, number, line, position);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(rt::list_count(list), 0);
  Value record = Value::record({Value::integer(0)});
  rt::XMLERROR e = load("<r><a>1</a><b><c>2</c></b><d>3</d></r>", record);
  EXPECT_EQ(e.number, 0);
  EXPECT_EQ(record, Value::record({Value::integer(1)}));

  // The outputs: 657 for an empty name, 764 for no target; a reader error with its line.
  rt::LOADXMLFILE("", record, number, line, position);
  EXPECT_EQ(number, rt::ERR_FILE_NAME);
  Value none;
  rt::LOADXMLFILE(dir.write("x.xml", "<a/>"), none, number, line, position);
  EXPECT_EQ(number, rt::ERR_UNIDENTIFIABLE);
  int32_t at = 0;
  rt::LOADFILE_DISPATCH(dir.write("bad.xml", "<data>\n<c>1</c>\n<c>2</b>\n</data>"), rt::FILE_XML, Value(), &list,
                        Kind::List, at, number);
  EXPECT_EQ(number, rt::XML_ERR_FORM);
  EXPECT_EQ(at, 3);
}

TEST_F(XmlFiles, ASaveTheReaderCouldNotReadBackFailsAndKeepsTheOldFile) {
  const std::string name = dir.write("keep.xml", "old");
  struct Case {
    const char* what;
    Value value;
    int32_t options;
  };
  Value long_list = Value::list(Value::string());
  rt::LISTAPPEND(Value::string("short"), long_list);
  rt::LISTAPPEND(Value::string(std::string(9000, 'x')), long_list);
  Value wide = Value::record({});
  for (int i = 0; i < 40; ++i) wide.as_record().components.push_back(Value::string(std::string(250, 'w')));
  const std::vector<Case> cases = {
      {"text of 8192 characters", Value::string(std::string(8192, 'a')), 0},
      {"an element of a list", long_list, 0},
      {"one line of attributes", wide, rt::FILE_XMLATTRIBUTES},
      {"an attribute value of escapes", Value::record({Value::string(std::string(2000, '&'))}),
       rt::FILE_XMLATTRIBUTES},
  };
  for (const Case& c : cases) {
    rt::SAVEFILE_ANY(name, rt::FILE_XML | c.options, Value(), c.value);
    EXPECT_EQ(rt::pending(), rt::XML_ERR_LIMIT) << c.what;
    rt::clear();
    EXPECT_EQ(TempFolder::read(name), "old") << c.what;
  }

  // What fits is written whatever the size of the whole element: lines and texts below the
  // reader's limits. A text counts as the reader gets it back: an entity is one character.
  std::string ampersands;
  for (int i = 0; i < 6; ++i) ampersands += std::string(1000, '&') + "\n";
  const std::vector<std::pair<Value, Value>> fitting = {
      {Value::string(std::string(8000, 'a') + "\r\n" + std::string(190, 'b')),
       Value::string(std::string(8000, 'a') + "\n" + std::string(190, 'b'))},
      {Value::string(ampersands), Value::string(ampersands)},
      {wide, wide},
  };
  for (const auto& [v, expected] : fitting) {
    rt::SAVEFILE_ANY(name, rt::FILE_XML, Value(), v);
    EXPECT_EQ(rt::pending(), 0);
    EXPECT_EQ(loaded(name, v), expected);
  }
}

TEST(XmlWriter, TagsTypesAndEscapes) {
  std::string out;
  rt::XMLWRITETAG("c", Value::string("", 10), true, true, 4, {3, {1, 2, 3}}, out);
  EXPECT_EQ(out, "    <c type=\"string[10]\" index=\"1,2,3\"");
  out.clear();
  rt::XMLWRITETAG("c", Value::integer(1), false, false, 2, {}, out);
  EXPECT_EQ(out, "  </c");
  rt::XMLWRITETAG("", Value::integer(1), true, true, 0, {}, out);
  rt::XMLWRITETAG("c", Value(), true, true, 0, {}, out);
  EXPECT_EQ(out, "  </c");

  EXPECT_EQ(rt::xml_type_text(Value::set(-3, 40)), "set[-3:40]");
  EXPECT_EQ(rt::xml_type_text(Value::array({{1, 10}, {0, 4}}, Value::integer(0))), "array[1:10,0:4]");
  EXPECT_EQ(rt::xml_type_text(Value::table(Value::record({Value::integer(0)}))), "table");
  EXPECT_EQ(rt::xml_type_text(Value::union_of({})), "union");

  Value target = Value::string("", 5);
  rt::XMLESCAPE(Value::string("<&>"), target);
  EXPECT_EQ(target.as_str().str(), "&lt;&");
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  rt::clear();
  rt::XMLESCAPE(Value::integer(1), target);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);
  rt::clear();

  out.clear();
  rt::XMLWRITEVALUE(Value::record({Value()}), 0, 0, "r", nullptr, {}, out);
  EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE);
}

}  // namespace
