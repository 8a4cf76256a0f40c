// Data files recognised by their first bytes and described as type-description text; empty values
// built from such texts.
#include "datafiles/data_describe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/index_file.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "datafiles/typetext.h"
#include "datafiles/typetext_values.h"
#include "datafiles/xbase_header.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

// Holds the two texts that describe_data_file fills in. In the tests below a file that is
// described leaves message empty, and a file that is refused leaves description empty.
struct Described {
  std::string description;
  std::string message;
};

// An Xbase file with the fields given and no records.
std::string xbase_bytes(const std::vector<rt::XbaseField>& fields) {
  // Each field is given as name, type letter, length and decimals. The result is the header alone,
  // which is enough to describe a file because its fields are read from there.
  rt::XbaseFieldTable table;
  table.fields = fields;
  std::string header;
  EXPECT_EQ(rt::xbase_header_bytes(table, 1, header), 0);
  return header;
}

class Describe : public ::testing::Test {
 protected:
  Described describe(const std::string& name, const Value& options = Value()) {
    // Both texts start as "left", so a call that fails to set one of them shows up in the
    // comparison.
    Described d{"left", "left"};
    rt::describe_data_file(name, options, d.description, d.message);
    // A file that cannot be described is reported through message; no runtime error may stay
    // pending.
    EXPECT_EQ(rt::pending(), 0);
    return d;
  }
  // The file name matters as well as the bytes: its base name becomes the name of the described
  // table.
  Described describe_bytes(std::string_view file, std::string_view bytes, const Value& options = Value()) {
    return describe(dir.write(file, bytes), options);
  }
  TempFolder dir;
};

TEST_F(Describe, FilesOfNoKnownKind) {
  // The first byte is that of an Xbase file, and the next three hold the year, month and day of
  // its last change. 0D would be month 13, so the file is not taken as Xbase; fake.dbf below, with
  // month 05, is.
  const std::string odd = dir.write("odd.dat", std::string("\x03\x79\x0D\x11rest", 8));
  EXPECT_EQ(describe(odd).message, "File '" + odd + "' is an unknown file type (first four bytes = 03 79 0D 11).");
  EXPECT_EQ(describe(odd).description, "");

  struct Case {
    std::string file;
    std::string bytes;
  };
  // An empty file, one of three bytes and one of zero bytes get the same message as a missing
  // file. The zeros are made by count because a plain literal would end at the first of them.
  for (const Case& c : std::vector<Case>{{"empty.dat", ""}, {"short.dat", "ab\n"}, {"zero.dat", std::string(8, '\0')}}) {
    const std::string name = dir.write(c.file, c.bytes);
    EXPECT_EQ(describe(name).message, "File '" + name + "' is invalid, does not exist or is empty.");
  }
  const std::string missing = dir / "missing.csv";
  EXPECT_EQ(describe(missing).message, "File '" + missing + "' is invalid, does not exist or is empty.");
  EXPECT_EQ(describe(missing).description, "");
  // A name that opens but cannot be read (here a folder) counts as held by another program.
  const std::string folder = dir.make_folder("folder.csv");
  EXPECT_EQ(describe(folder).message,
            "File '" + folder + "' cannot be opened, it is currently locked by another application.");

  // The String form leaves everything empty unless all three are Strings.
  Value description = Value::string("x");
  Value message = Value::string("y");
  // The name is an Integer, so both texts given in are emptied and no file is described.
  rt::DESCRIBEDATAFILE(Value::integer(1), Value(), description, message);
  EXPECT_EQ(description.as_str().str(), "");
  EXPECT_EQ(message.as_str().str(), "");
  rt::DESCRIBEDATAFILE(Value::string(odd), Value(), description, message);
  EXPECT_EQ(message.as_str().str(), "File '" + odd + "' is an unknown file type (first four bytes = 03 79 0D 11).");
}

TEST_F(Describe, XbaseFiles) {
  const std::string name = dir.write("parts list.dbf", xbase_bytes({{"NAME", 'C', 20, 0},
                                                                     {"BORN", 'D', 8, 0},
                                                                     {"OK", 'L', 1, 0},
                                                                     {"QTY", 'N', 6, 2}}));
  Described d = describe(name);
  EXPECT_EQ(d.message, "");
  // The blank in the file name becomes an underscore, and the record takes the table's name with a
  // T in front. delete_flag is put ahead of the fields, and the 2 decimals of QTY do not appear.
  EXPECT_EQ(d.description,
            "parts_list : table\n"
            "\tTparts_list : record\n"
            "\t\tdelete_flag : Tchar\n"
            "\t\tNAME : Tchars[1:20]\n"
            "\t\tBORN : Tdate[1:8]\n"
            "\t\tOK : Tlogical[1:1]\n"
            "\t\tQTY : Tnumeric[1:6]\n"
            "\tend record\n"
            "end table\n");

  // Field names that would break the text's lines are quoted, without the bytes that cannot
  // stand in a quoted name.
  d = describe_bytes("names.dbf", xbase_bytes({{"A\nB:\"C", 'C', 2, 0}, {"end", 'N', 3, 0}, {"9X", 'C', 1, 0},
                                              {std::string(3, '\x01'), 'C', 1, 0}}));
  // The line feed and the quote are dropped, leaving AB:C, which needs quotes for its colon. An
  // unquoted end would close the record, and 9X starts with a digit. Nothing is left of the three
  // control characters, so that field is named by its number, 4.
  EXPECT_EQ(d.description,
            "names : table\n"
            "\tTnames : record\n"
            "\t\tdelete_flag : Tchar\n"
            "\t\t\"AB:C\" : Tchars[1:2]\n"
            "\t\t\"end\" : Tnumeric[1:3]\n"
            "\t\t\"9X\" : Tchars[1:1]\n"
            "\t\tFIELD4 : Tchars[1:1]\n"
            "\tend record\n"
            "end table\n");

  d = describe_bytes("memo.dbf", xbase_bytes({{"NAME", 'C', 20, 0}, {"NOTES", 'M', 10, 0}}));
  // One field of an unknown type refuses the whole file. Fields are counted from 1 without the
  // delete flag.
  EXPECT_EQ(d.message, "Xbase field number 2 is type M which is not a standard Xbase type");
  EXPECT_EQ(d.description, "");

  // A file that only starts like an Xbase file: the header's own message.
  d = describe_bytes("fake.dbf", std::string("\x03\x79\x05\x11", 4));
  // Four bytes are enough to choose the Xbase reader, which then refuses the file with its own
  // message.
  EXPECT_EQ(d.message, "Xbase file does not start with a valid signature byte");
  EXPECT_EQ(d.description, "");
}

TEST_F(Describe, XmlFilesGiveTheReadersStructure) {
  Described d = describe_bytes("r.xml", "<?xml version=\"1.0\"?>\n<r><a>1</a><b>x</b><a>2</a></r>");
  // The position is the end of the repeated element: <r> takes 3 characters and the three elements
  // 8 each, so 3 + 24 = 27.
  EXPECT_EQ(d.message, "Element 'a' occurred multiple times in the record 'r' (Line 2, Position 27)");
  EXPECT_EQ(d.description, "");
  d = describe_bytes("r.xml", "<r>\n<row><id>1</id><name/></row>\n<row><id>2</id><name>x</name></row>\n</r>");
  EXPECT_EQ(d.message, "");
  // The repeated row becomes a list of records. name is empty in the first row and takes its
  // length from the "x" in the second.
  EXPECT_EQ(d.description,
            "r : list\n"
            "\trow : record\n"
            "\t\tid : integer\n"
            "\t\tname : string[1]\n"
            "\tend record\n"
            "end list\n");
  d = describe_bytes("empty.xml", "<r><a/></r>");
  // An element without text in the whole file gives no length to go by and becomes string[1024].
  EXPECT_EQ(d.description, "r : record\n\ta : string[1024]\nend record\n");
  // An element named "end" stays one field of its record.
  d = describe_bytes("times.xml", "<times><start>1</start><end>2</end><note>x</note></times>");
  Value record = Value::record({});
  rt::RECORDFROMTYPETEXT(Value::string(d.description), record);
  // Reading the text back is the real check: an unquoted end line would close the record after
  // start and leave 1 component instead of 3.
  EXPECT_EQ(record.component_count(), 3) << d.description;
  d = describe_bytes("bad.xml", "<r>\n<a>1</b>\n</r>");
  // The position is the last character of the wrong end tag, the eighth on its line.
  EXPECT_EQ(d.message, "Start tag \"a\" and end tag \"b\" are different (Line 2, Position 8)");
  EXPECT_EQ(d.description, "");
}

// A field's name in a file of many fields: mostly plain, some that lines must quote or that
// hold "." "-" ":", one of 40 characters.
std::string many_field_name(int f) {
  switch (f) {
    case 7: return "end";
    case 11: return "a.b";
    case 13: return "x-y";
    case 17: return "ns:c";
    case 19: return "_u";
    case 23: return std::string(40, 'n');
    default: return "f" + std::to_string(f);
  }
}

TEST_F(Describe, XmlRowsOfManyFieldsKeepEveryFieldInOrder) {
  constexpr int FIELDS = 330;
  // Four rows: the second leaves out every third field, the fourth every fifth; fields 2, 6 ...
  // are empty elements everywhere.
  std::string xml = "<?xml version=\"1.0\"?>\n<rows>\n";
  for (int row = 0; row < 4; ++row) {
    xml += "<row>\n";
    for (int f = 0; f < FIELDS; ++f) {
      // Rows are counted from 0 here. Rows 0 and 2 hold every field, so the fields missing from
      // the other two must change neither the order nor the types.
      if ((row == 1 && f % 3 == 1) || (row == 3 && f % 5 == 2)) continue;
      const std::string name = many_field_name(f);
      static const char* const VALUES[] = {"", "t", "", "yes"};
      // The remainder of f by 4 picks the value: 8 gives "8", 5 gives "t5", 6 gives an empty
      // element and 7 gives "yes".
      const std::string value = f % 4 == 0 ? std::to_string(f) : VALUES[f % 4] + (f % 4 == 1 ? std::to_string(f) : "");
      xml += value.empty() ? "<" + name + "/>\n" : "<" + name + ">" + value + "</" + name + ">\n";
    }
    xml += "</row>\n";
  }
  xml += "</rows>\n";
  std::string expected = "rows : list\n\trow : record\n";
  for (int f = 0; f < FIELDS; ++f) {
    // Of the odd names only end is quoted in a description made from XML; x-y and ns:c stand as
    // they are, although the reader of delimited files quotes such names.
    const std::string name = f == 7 ? "\"end\"" : many_field_name(f);
    // The types follow the same remainders. The second entry is left empty because its length
    // depends on the field: "t5" gives string[2] and "t101" gives string[4].
    static const char* const TYPES[] = {"integer", "", "string[1024]", "boolean"};
    expected += "\t\t" + name + " : " +
                (f % 4 == 1 ? "string[" + std::to_string(1 + std::to_string(f).size()) + "]" : TYPES[f % 4]) + "\n";
  }
  expected += "\tend record\nend list\n";
  const Described d = describe_bytes("rows.xml", xml);
  EXPECT_EQ(d.message, "");
  EXPECT_EQ(d.description, expected);

  // A name met again far down a record of many fields, in any case, is refused where it is met.
  for (const std::string& again : std::vector<std::string>{"End", "F300", "A.B", std::string(40, 'N')}) {
    std::string text = "<?xml version=\"1.0\"?>\n<r>\n";
    for (int f = 0; f < FIELDS; ++f) text += "<" + many_field_name(f) + ">1</" + many_field_name(f) + ">\n";
    const std::string line = "<" + again + ">2</" + again + ">";
    text += line + "\n</r>\n";
    const Described twice = describe_bytes("twice.xml", text);
    EXPECT_EQ(twice.message, "Element '" + again + "' occurred multiple times in the record 'r' (Line " +
                                 std::to_string(FIELDS + 3) + ", Position " + std::to_string(line.size()) + ")");
    EXPECT_EQ(twice.description, "");
  }
}

TEST_F(Describe, IndexFilesGiveTheirKeyText) {
  const std::string key = "Index1 : record\n\tid : integer\nend record\n";
  const std::string index = dir / "parts.i1";
  // The data file parts.dat is never written here: the description comes from the key text stored
  // in the index file itself.
  ASSERT_EQ(rt::index_file_create(index, dir / "parts.dat", key), 0);
  Described d = describe(index);
  EXPECT_EQ(d.message, "");
  EXPECT_EQ(d.description, key);
}

TEST_F(Describe, DelimitedFilesAreSampled) {
  struct Case {
    const char* what;
    std::string bytes;
    Value options;
    std::string description;  // the record's column lines, at two TABs
  };
  // The sampled string lengths are each one below a multiple of 4 with room for the longest text:
  // the 12 characters of "washer & nut" give 15, and "ab" gives 3. A column mixing numbers and
  // words becomes string[40].
  const std::vector<Case> cases = {
      {"a header and a line of dashes, then the rows",
       "id,name,price\n--,---------------,\n1,bolt,1.50\n2,nut,2\n3,washer & nut,\n", Value(),
       "id : integer\nname : string[15]\nprice : fixed\n"},
      {"the file's last line is sampled", "count\n-----\n5", Value(), "count : integer\n"},
      {"samples 12, 7 and empty; 12 and abc; empty or NULL only",
       "a,b,c\n\n12,12,\n7,abc,NULL\n,12,\n", Value(), "a : integer\nb : string[40]\nc : string[1024]\n"},
      {"only the header lines", "first,second\n-----,------\n", Value(), "first : string[1024]\nsecond : string[1024]\n"},
      {"names that are no plain names are quoted", "Unit Price,2nd,a:b,end,x-y,\"q\",ok.1\n\n1,2,3,4,5,6,7\n", Value(),
       "\"Unit Price\" : integer\n\"2nd\" : integer\n\"a:b\" : integer\n\"end\" : integer\n\"x-y\" : integer\n"
       "q : integer\nok.1 : integer\n"},
      {"a TAB in the first line makes it tab-delimited", "id\tname\n--\t----\n1\tab\n", Value(),
       "id : integer\nname : string[3]\n"},
      {"options give one header line", "id,when\n1,2024-01-31\n", Value::record({Value::integer(1)}),
       "id : integer\nwhen : Tdatetime[24]\n"},
      {"no header: columns are named by number", "1,xa\n2,yy\n", Value::record({Value::integer(0)}),
       "FIELD1 : integer\nFIELD2 : string[3]\n"},
  };
  for (const Case& c : cases) {
    // Every case goes to the same file name, so the extension plays no part in finding the
    // delimiter: the TAB case is a .csv file too.
    Described d = describe_bytes("sample data.csv", c.bytes, c.options);
    EXPECT_EQ(d.message, "") << c.what;
    std::string columns;
    // Indents each expected column line by two TABs. A last line without a line feed would be
    // dropped, so the descriptions in the table must all end with one.
    for (std::size_t p = 0, e = 0; (e = c.description.find('\n', p)) != std::string::npos; p = e + 1)
      columns += "\t\t" + c.description.substr(p, e - p + 1);
    EXPECT_EQ(d.description, "sample_data : table\n\tTsample_data : record\n" + columns + "\tend record\nend table\n")
        << c.what;
  }

  // 100 rows are sampled, every row when the options ask for all (-1): a later row's longer text
  // and a word in a column of numbers then shape the description too.
  std::string long_file = "id\tname\n";
  // The first 100 rows hold numbers and "ab" throughout; the row that differs is the 151st and is
  // met only when every row is read.
  for (int i = 1; i <= 150; ++i) long_file += std::to_string(i) + "\tab\n";
  long_file += "x7\ta much longer name\n";
  // Must outlive the table below, which keeps a pointer to its characters. The x7 turns id into
  // string[40], and the 18 characters of the long name give string[19].
  const std::string all_rows = "\t\tid : string[40]\n\t\tname : string[19]\n";
  struct Sampled {
    Value options;
    const char* columns;
  } sampled[] = {
      {Value(), "\t\tid : integer\n\t\tname : string[3]\n"},
      {Value::record({Value::integer(1), Value::integer(0), Value::integer(9), Value::integer(0)}),
       "\t\tid : integer\n\t\tname : string[3]\n"},
      {Value::record({Value::integer(1), Value::integer(0), Value::integer(9), Value::integer(-1)}), all_rows.c_str()},
  };
  for (const Sampled& s : sampled) {
    const Described d = describe_bytes("long.tab", long_file, s.options);
    EXPECT_EQ(d.message, "");
    EXPECT_EQ(d.description, std::string("long : table\n\tTlong : record\n") + s.columns + "\tend record\nend table\n");
  }

  std::string wide;
  for (int i = 1; i <= 50; ++i) wide += (i > 1 ? "," : "") + std::to_string(i);
  Described d = describe_bytes("wide.csv", wide + "\n", Value::record({Value::integer(0)}));
  // The line has 50 columns, but 48 elements are counted at the record's level.
  EXPECT_EQ(rt::TYPETEXTCOUNTELEMENTS(d.description, 2), 48);

  d = describe_bytes("blank.csv", "    \n");
  // Four blanks make the file long enough to be looked at, but they hold no row to take a
  // structure from.
  EXPECT_EQ(d.message, "Cannot find the structure of 'blank.csv', there is no data in the file");
  EXPECT_EQ(d.description, "");
  d = describe_bytes("mixed.csv", "number\n------\n1\n2.5E3\n");
  // An integer followed by a number with an exponent is refused, whereas 1.50 and 2 in the price
  // column above go together as fixed.
  EXPECT_EQ(d.message, "The type of element 'number' changed, from integer to real");
  EXPECT_EQ(d.description, "");
}

TEST(DescribeHelpers, LinePositionsDelimitersAndAnyLines) {
  std::string message = "Bad";
  rt::APPENDLINEPOSITION(message, 1025, 0, 4);
  EXPECT_EQ(message, "Bad");
  rt::APPENDLINEPOSITION(message, 1025, 3, 4);
  EXPECT_EQ(message, "Bad (Line 3, Position 4)");

  struct Case {
    std::string text;
    int32_t delimiter;
    std::string after;
  };
  for (const Case& c : std::vector<Case>{{"\tab\t", 9, "ab"}, {"\t\t", 9, ""}, {"\t", 9, "\t"}, {",ab,", 44, ",ab,"},
                                         {"\tab", 9, "\tab"}}) {
    std::string s = c.text;
    // One TAB is taken off each end, and only when both ends have one: a single TAB cannot count
    // as both and stays. Commas are left alone.
    rt::STRIPOUTERDELIMITERS(s, c.delimiter);
    EXPECT_EQ(s, c.after) << c.text;
  }

  std::string text = "r : record\n\ta : Any\n\tb : integer\n\tc : ANY[5]\nend record\n";
  rt::TYPETEXTANYTOSTRING(text);
  // The type Any is matched in any case and its [5] goes with it; the other lines are kept as they
  // are.
  EXPECT_EQ(text, "r : record\n\ta : string[1024]\n\tb : integer\n\tc : string[1024]\nend record\n");
  // A last line without its line feed gets one.
  text = "b : Anything\n  a : any";
  rt::TYPETEXTANYTOSTRING(text);
  // Only the whole word is replaced, so Anything stays.
  EXPECT_EQ(text, "b : Anything\n  a : string[1024]\n");
  // Lines beyond the first 8192 characters are not read; a text that grows is cut to 8192.
  text = std::string(8200, '\n') + "a : Any\n";
  // The 8200 line feeds push the Any line past the limit. Nothing is replaced, so the text also
  // keeps its full length beyond 8192.
  const std::string long_text = text;
  rt::TYPETEXTANYTOSTRING(text);
  EXPECT_EQ(text, long_text);
  std::string lines;
  std::string replaced;
  for (int n = 100; n < 500; ++n) {
    lines += "\tv" + std::to_string(n) + " : Any\n";
    replaced += "\tv" + std::to_string(n) + " : string[1024]\n";
  }
  rt::TYPETEXTANYTOSTRING(lines);
  EXPECT_EQ(lines, replaced.substr(0, 8192));
}

// ---- Values from texts ---------------------------------------------------------------------

const char* const RECORD_TEXT = "Tparts : record\n\tid : integer\n\tname : string[20]\n\tok : boolean\nend record\n";
const char* const TABLE_TEXT =
    "parts : table\n\tTparts : record\n\t\tid : integer\n\t\tname : string[20]\n\tend record\nend table";
const char* const LIST_TEXT = "names : list\n\tname : string[8]\nend list\n";

TEST(ValuesFromTypeText, RecordsArraysAndLists) {
  Value record = Value::record({Value::integer(5)});
  rt::RECORDFROMTYPETEXT(Value::string(RECORD_TEXT), record);
  EXPECT_EQ(rt::pending(), 0);
  // The fields and their empty values come from the text; the integer 5 that was there before is
  // gone.
  EXPECT_EQ(record, Value::record({Value::integer(0), Value::string("", 20), Value::boolean(false)}));
  EXPECT_EQ(record.component(2)->as_str().max(), 20);

  // A text of another kind: 757 and the record cleared.
  record = Value::record({Value::integer(5)});
  rt::RECORDFROMTYPETEXT(Value::string(LIST_TEXT), record);
  EXPECT_EQ(rt::pending(), rt::ERR_RECORD_TYPE);
  // Cleared means that the record keeps its own shape and its value goes back to empty: 5 becomes
  // 0.
  EXPECT_EQ(record, Value::record({Value::integer(0)}));
  rt::clear();

  Value array = Value::array(1, 3, Value::integer(1));
  rt::ARRAYFROMTYPETEXT(Value::string(LIST_TEXT), array);
  EXPECT_EQ(rt::pending(), 0);
  // The list's element type becomes that of the array. The fixed bounds 1 to 3 are lost: the array
  // is growable and starts with no elements.
  EXPECT_TRUE(array.as_array().growable);
  EXPECT_EQ(array.as_array().count(), 0u);
  EXPECT_EQ(array.as_array().element.as_str().max(), 8);
  // A text of a single line is itself the element type; it needs no list around it.
  rt::ARRAYFROMTYPETEXT(Value::string("n : integer"), array);
  EXPECT_TRUE(array.as_array().element.is(Kind::Integer));

  Value list = Value::list(Value::integer(0));
  rt::LISTFROMTYPETEXT(Value::string(LIST_TEXT), list);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(list.as_list().element.as_str().max(), 8);
  EXPECT_EQ(rt::list_count(list), 0);

  struct Case {
    const char* what;
    // The four functions share this signature, so one table can hold cases for each of them.
    void (*build)(const Value&, Value&);
    Value text;
    Value target;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"text no String", rt::RECORDFROMTYPETEXT, Value::integer(1), Value::record({}), rt::ERR_STRING_TYPE},
      {"record into a list", rt::RECORDFROMTYPETEXT, Value::string(RECORD_TEXT), Value::list(Value()),
       rt::ERR_RECORD_TYPE},
      {"array into a record", rt::ARRAYFROMTYPETEXT, Value::string(LIST_TEXT), Value::record({}), rt::ERR_ARRAY_TYPE},
      {"list of a record text", rt::LISTFROMTYPETEXT, Value::string(RECORD_TEXT), Value::list(Value()), 761},
      {"table into a list", rt::TABLEFROMTYPETEXT, Value::string(TABLE_TEXT), Value::list(Value()), 762},
      {"table of a list text", rt::TABLEFROMTYPETEXT, Value::string(LIST_TEXT), Value::table(Value()), 762},
  };
  // Each case is copied because the call changes its target and the table is const.
  for (Case c : cases) {
    c.build(c.text, c.target);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    rt::clear();
  }
}

TEST(ValuesFromTypeText, TablesTakeTheDefaultKey) {
  Value table;
  // The table starts without a record or keys, so what is checked below must have come from the
  // text.
  rt::TABLECREATE(table, rt::UNBOUNDED, Value(), rt::TABLE_UNTYPED, false, {}, Value());
  rt::TABLEFROMTYPETEXT(Value::string(TABLE_TEXT), table);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(table.as_table().record, Value::record({Value::integer(0), Value::string("", 20)}));
  EXPECT_EQ(table.as_table().type_text, "id : integer\nname : string[20]\n");
  // Components 1 and 2, id and name, make up the default key, one byte each from the highest down.
  EXPECT_EQ(rt::TABLEKEYSPEC(table, 1), 0x01020000);
  EXPECT_FALSE(table.as_table().bounded());
  // A record without a field that can be a key makes no table: the key is refused.
  rt::TABLEFROMTYPETEXT(Value::string("r : record\n\ta : boolean\nend record\n"), table);
  EXPECT_EQ(rt::pending(), 763);
  // The refused text also takes away the layout the table had from the call before, leaving it
  // untyped.
  EXPECT_FALSE(table.as_table().typed());
  rt::clear();

  // A described Xbase file: the key skips the delete flag.
  TempFolder dir;
  // The L field is described as characters, so unlike a boolean it can be part of a key; it comes
  // first here to show that.
  const std::string name = dir.write("stock.dbf", xbase_bytes({{"OK", 'L', 1, 0}, {"CODE", 'C', 6, 0}, {"QTY", 'N', 5, 0}}));
  std::string description;
  std::string message;
  rt::describe_data_file(name, Value(), description, message);
  Value stock = Value::table(Value());
  rt::TABLEFROMTYPETEXT(Value::string(description), stock);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(stock.as_table().type_text,
            "delete_flag : Tchar\nOK : Tlogical[1:1]\nCODE : Tchars[1:6]\nQTY : Tnumeric[1:5]\n");
  // The key is made of components 2, 3 and 4. Component 1 is delete_flag, which the description
  // puts ahead of the file's own fields.
  EXPECT_EQ(rt::TABLEKEYSPEC(stock, 1), 0x02030400);

  Value names = Value::string();
  // The numbers start at -1, so a call that does not set them cannot pass for one that does.
  int32_t count = -1;
  int32_t packed = -1;
  rt::CHECKTYPETEXT(Value::string(description), names, count, packed);
  EXPECT_EQ(names.as_str().str(), "OK,CODE,QTY");
  // The count takes in all four fields, delete_flag too, while the names and the packed key hold
  // the three that form the key.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(packed, 0x02030400);

  rt::CHECKTYPETEXT(Value::string("r : record\n\ta : boolean\n\tb : boolean\nend record\n"), names, count, packed);
  EXPECT_EQ(names.as_str().str(), "");
  // The record has two fields, but since neither can be a key the count is 0 as well.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(packed, 0);
  rt::CHECKTYPETEXT(Value::string(LIST_TEXT), names, count, packed);
  EXPECT_EQ(count, 0);
  // A text that gives no table is answered with empty results and raises no error.
  EXPECT_EQ(rt::pending(), 0);
  // The names are returned in a String; a target of another kind is an error even when the text
  // itself is good.
  Value not_text = Value::integer(0);
  rt::CHECKTYPETEXT(Value::string(RECORD_TEXT), not_text, count, packed);
  EXPECT_EQ(rt::pending(), rt::ERR_STRING_TYPE);
}

}  // namespace
