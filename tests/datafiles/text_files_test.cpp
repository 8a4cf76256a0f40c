/*
 * These tests write values to files in a temporary folder, compare the bytes with literal texts,
 * then load the files into fresh values and compare those with the originals. Text-line files come
 * first, then delimited files, raw reads of whole files, the routines that change a file in place,
 * and the splitting of a text into data lines. Most failures are seen through the error code that
 * rt::pending() reports, which outlives the call that set it, so tests that expect several errors
 * call rt::clear() between them. A load needs a target that already has the right type, hence the
 * many empty lists and the calls of empty_like().
 */
#include "datafiles/text_files.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>

#include "datafiles/file_binding.h"
#include "datafiles/file_io.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/value_text.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

// The prototype element fixes the type and the maximum of what a later load puts in the list. With
// no items the result is an empty but typed list, ready to be a load target; a maximum of 4 makes
// "abcdefgh" load as "abcd".
Value strings(std::initializer_list<std::string_view> items, int32_t element_max = 1024) {
  Value list = Value::list(Value::string({}, element_max));
  for (std::string_view s : items) rt::LISTAPPEND(Value::string(s), list);
  return list;
}

// Every element must be a String. The texts are copied out, so a comparison sees characters only
// and not the maxima of the Strings.
std::vector<std::string> texts_of(const Value& list) {
  std::vector<std::string> out;
  for (const Value& e : list.as_list().items) out.push_back(e.as_str().str());
  return out;
}

// The order of the three components matters: header line count, trailer line count, then
// separator. Tests that want neither header nor trailer pass an empty Value() instead of this
// record.
Value options(int32_t header, int32_t trailer, int32_t separator) {
  return Value::record({Value::integer(header), Value::integer(trailer), Value::integer(separator)});
}

// ---- Text-line files -----------------------------------------------------------------------

TEST(TextFile, ListsOfStringsAreOneLinePerElement) {
  TempFolder dir;
  const std::string name = dir / "lines.txt";
  // The elements cover both line ends, an empty text and a tab inside. Two of them already bring
  // their own line feed, and five elements must still give five lines.
  Value list = strings({"alpha", "", "beta\r\n", "gamma\n", "tab\there"});
  rt::SAVEFILE_LIST(name, rt::FILE_TEXT, Value(), list);
  // A String that ends with a line feed is written as it is.
  EXPECT_EQ(TempFolder::read(name), "alpha\n\nbeta\r\ngamma\ntab\there\n");
  Value back = strings({});
  rt::LOADFILE_LIST(name, rt::FILE_TEXT, Value(), back);
  // Line ends are not part of a loaded element, so "beta\r\n" comes back as "beta" and this list
  // is not equal to the one saved.
  EXPECT_EQ(texts_of(back), (std::vector<std::string>{"alpha", "", "beta", "gamma", "tab\there"}));
  EXPECT_EQ(rt::pending(), 0);
}

// A carriage return at the end of an element is content, not a line end: it is followed by CR LF,
// so the element loads back with it, and a file whose lines end that way saves back as it was.
TEST(TextFile, AnElementEndingInACarriageReturnKeepsIt) {
  TempFolder dir;
  const std::string name = dir / "cr.txt";
  struct Case {
    const char* element;
    const char* written;
  };
  // Loading takes off one line end only: from a CR CR LF it removes the last two bytes and leaves
  // "a\r". In "a\rb" the CR is not at the end, so a plain line feed is enough.
  const Case cases[] = {
      {"a\r", "a\r\r\n"},
      {"a\r\r", "a\r\r\r\n"},
      {"\r", "\r\r\n"},
      {"a\rb", "a\rb\n"},
  };
  for (const Case& c : cases) {
    // The second element shows that the added bytes neither create an extra line nor leak into the
    // text that follows.
    Value list = strings({c.element, "next"});
    rt::SAVEFILE_LIST(name, rt::FILE_TEXT, Value(), list);
    EXPECT_EQ(TempFolder::read(name), std::string(c.written) + "next\n") << c.element;
    Value back = strings({});
    rt::LOADFILE_LIST(name, rt::FILE_TEXT, Value(), back);
    EXPECT_EQ(texts_of(back), (std::vector<std::string>{c.element, "next"}));
  }
  // A file's lines load, save and load back the same: a CR at the very end of the file is read
  // as a line end, as a CR before a line feed is.
  struct File {
    const char* bytes;
    const char* last;
  };
  // The lists of the two loads are compared, not the bytes of the files. "x\ny\r" loads as x and y
  // and is saved with a line feed after y, so the files differ while the lines agree. In
  // "x\ny\r\r" one CR ends the line and the other stays in the element.
  for (const File& f : {File{"x\ny\r", "y"}, File{"x\r\r\ny\r\r\n", "y\r"}, File{"x\ny\r\r", "y\r"}}) {
    const char* file = f.bytes;
    const std::string path = dir.write("last.txt", file);
    Value once = strings({});
    rt::LOADFILE_LIST(path, rt::FILE_TEXT, Value(), once);
    rt::SAVEFILE_LIST(name, rt::FILE_TEXT, Value(), once);
    Value twice = strings({});
    rt::LOADFILE_LIST(name, rt::FILE_TEXT, Value(), twice);
    EXPECT_EQ(texts_of(twice), texts_of(once)) << file;
    EXPECT_EQ(texts_of(once).back(), f.last) << file;
  }
  EXPECT_EQ(rt::pending(), 0);
}

// Each file is loaded into a list, whose texts are checked, and into an array, whose element count
// must equal the number of lines.
TEST(TextFile, LinesAsElements) {
  TempFolder dir;
  struct Case {
    const char* what;
    const char* file;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"last line without line feed", "a\nb", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR kept inside", "a\rb\n", {"a\rb"}},
      {"empty lines", "\n\n", {"", ""}},
      {"cut to the element", "abcdefgh\n", {"abcd"}},
  };
  for (const Case& c : cases) {
    const std::string name = dir.write("case.txt", c.file);
    // The list starts with one element, which must be gone after the load: loading replaces the
    // content and does not append, even for the empty file. The maximum of 4 matters only to the
    // case that is cut.
    Value list = strings({"old"}, 4);
    rt::LOADFILE_LIST(name, rt::FILE_TEXT, Value(), list);
    EXPECT_EQ(texts_of(list), c.lines) << c.what;
    // With bounds 1 to 0 the array starts empty and grows to the number of lines. Arrays built
    // without the last argument keep their size, as the
    // ScalarsAreTheirTextFormsAndOtherValuesAreDelimited test shows.
    Value array = Value::array(1, 0, Value::string({}, 4), true);
    rt::LOADFILE_ARRAY(name, rt::FILE_TEXT, Value(), array);
    EXPECT_EQ(array.as_array().count(), c.lines.size()) << c.what;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST(TextFile, ScalarsAreTheirTextFormsAndOtherValuesAreDelimited) {
  TempFolder dir;
  Value reals = Value::list(Value::real(0));
  rt::LISTAPPEND(Value::real(0.1), reals);
  rt::LISTAPPEND(Value::real(-1e-300), reals);
  rt::SAVEFILE_LIST(dir / "r.txt", rt::FILE_TEXT, Value(), reals);
  EXPECT_EQ(TempFolder::read(dir / "r.txt"), "+1.0E-0001\n-1.0E-0300\n");
  // An empty list of the same type is the target, so the comparison with the original also proves
  // that the written text loses nothing of either Real.
  Value back = reals.empty_like();
  rt::LOADFILE_LIST(dir / "r.txt", rt::FILE_TEXT, Value(), back);
  EXPECT_EQ(back, reals);

  // An element that is not a scalar takes the delimited form even in a text-line file, which is
  // why the String stands in quotes here while a list of plain Strings is written without them.
  Value records = Value::list(Value::record({Value::integer(0), Value::string({}, 5)}));
  rt::LISTAPPEND(Value::record({Value::integer(1), Value::string("x")}), records);
  rt::SAVEFILE_LIST(dir / "rec.txt", rt::FILE_TEXT, Value(), records);
  EXPECT_EQ(TempFolder::read(dir / "rec.txt"), "1,\"x\"\n");

  // One element cannot take two lines, and the load reports 990 instead of dropping the second
  // line.
  Value fixed = Value::array(1, 1, Value::integer(0));
  dir.write("two.txt", "1\n2\n");
  rt::LOADFILE_ARRAY(dir / "two.txt", rt::FILE_TEXT, Value(), fixed);
  EXPECT_EQ(rt::pending(), 990);

  // The next failure has the same code, so an error left from this one could satisfy the second
  // check.
  rt::clear();
  // An array of two dimensions has no form as lines. The save is refused with 990 and leaves no
  // file behind.
  Value grid = Value::array({{1, 2}, {1, 2}}, Value::string({}, 4));
  rt::SAVEFILE_ARRAY(dir / "grid.txt", rt::FILE_TEXT, Value(), grid);
  EXPECT_EQ(rt::pending(), 990);
  EXPECT_FALSE(TempFolder::exists(dir / "grid.txt"));
}

// ---- Delimited files -----------------------------------------------------------------------

TEST(DelimitedFile, DataLines) {
  TempFolder dir;
  // Neighbouring members are joined to a range when written: 1, 2, 3 and 5 become [1..3,5].
  Value set = Value::set(0, 9);
  for (int32_t m : {1, 2, 3, 5}) set.as_set().add(m);
  struct Case {
    const char* what;
    Value value;
    const char* file;
  };
  // A comma inside a String is protected by the quotes around it, and a quote inside is doubled,
  // so say "x" gains a quote on each side of the x besides the outer pair.
  const Case cases[] = {
      {"record", Value::record({Value::integer(1), Value::string("a,b"), Value::boolean(true)}), "1,\"a,b\",True\n"},
      {"set", set, "[1..3,5]\n"},
      {"string", Value::string("say \"x\""), "\"say \"\"x\"\"\"\n"},
      {"list of records",
       [] {
         // The list needs an append after its construction, hence the lambda called on the spot.
         // The set in the appended record has no members and is written as [].
         Value l = Value::list(Value::record({Value::integer(0), Value::set(1, 3)}));
         rt::LISTAPPEND(Value::record({Value::integer(4), Value::set(1, 3)}), l);
         return l;
       }(),
       "4,[]\n"},
  };
  for (const Case& c : cases) {
    const std::string name = dir / "d.csv";
    rt::SAVEFILE_ANY(name, rt::FILE_DELIMITED, Value(), c.value);
    EXPECT_EQ(TempFolder::read(name), c.file) << c.what;
    // The target has the type of the saved value but none of its content, so equality can only
    // come from what the file holds.
    Value back = c.value.empty_like();
    rt::LOADFILE_ANY(name, rt::FILE_DELIMITED, Value(), back);
    EXPECT_EQ(back, c.value) << c.what;
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST(DelimitedFile, ARealReadsBackAsTheSameDouble) {
  TempFolder dir;
  // One third has no finite decimal form. The exact comparisons below hold only if the written
  // text has enough digits to lead back to the same double.
  Value record = Value::record({Value::real(3.14159), Value::real(1.0 / 3.0)});
  rt::SAVEFILE_RECORD(dir / "r.csv", rt::FILE_DELIMITED, Value(), record);
  Value back = record.empty_like();
  rt::LOADFILE_RECORD(dir / "r.csv", rt::FILE_DELIMITED, Value(), back);
  EXPECT_EQ(back.component(1)->as_real(), 3.14159);
  EXPECT_EQ(back.component(2)->as_real(), 1.0 / 3.0);
}

TEST(DelimitedFile, HeaderAndTrailerLines) {
  TempFolder dir;
  Value list = Value::list(Value::record({Value::integer(0), Value::string({}, 8), Value::boolean(false)}));
  rt::LISTAPPEND(Value::record({Value::integer(1), Value::string("one"), Value::boolean(true)}), list);
  rt::LISTAPPEND(Value::record({Value::integer(2), Value::string("two"), Value::boolean(false)}), list);
  const std::string name = dir / "h.txt";
  // Two header lines are the field names and a rule of dashes; two trailer lines are a blank line
  // and the row count. The tab separates only the header fields, while the data lines keep their
  // commas.
  rt::SAVEFILE_LIST(name, rt::FILE_DELIMITED, options(2, 2, '\t'), list);
  EXPECT_EQ(TempFolder::read(name),
            "FIELD1\tFIELD2\tFIELD3\n"
            "------\t------\t------\n"
            "1,\"one\",True\n"
            "2,\"two\",False\n"
            "\n"
            "(2 rows affected)\n");
  Value back = list.empty_like();
  // The counts must equal those used for saving, or header lines would be read as data. The
  // separator is 0 here and the rows still load, as they do not use it.
  rt::LOADFILE_LIST(name, rt::FILE_DELIMITED, options(2, 2, 0), back);
  EXPECT_EQ(back, list);
  EXPECT_EQ(rt::pending(), 0);

  // A value that is not a record counts as a single field called FIELD1. One header line gives the
  // names without the dashes, zero lines give an empty text, and a single trailer line is the row
  // count without the blank line before it.
  EXPECT_EQ(rt::header_lines_text(Value::string(), 1, ';'), "FIELD1\n");
  EXPECT_EQ(rt::header_lines_text(list, 0, ';'), "");
  EXPECT_EQ(rt::trailer_lines_text(1, 1), "(1 row affected)\n");
}

TEST(DelimitedFile, LongLinesAreNeitherCutNorRefused) {
  TempFolder dir;
  // The String has no maximum, so nothing but a limit on the line itself could shorten it. The
  // Integer behind the 20000 characters shows that the rest of the line is read too.
  Value record = Value::record({Value::string(std::string(20000, 'w')), Value::integer(42)});
  rt::SAVEFILE_RECORD(dir / "long.csv", rt::FILE_DELIMITED, Value(), record);
  Value back = record.empty_like();
  rt::LOADFILE_RECORD(dir / "long.csv", rt::FILE_DELIMITED, Value(), back);
  EXPECT_EQ(back, record);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(DelimitedFile, Failures) {
  TempFolder dir;
  // In a delimited file a String must stand in quotes, so the bare abc is refused with 986.
  const std::string unquoted = dir.write("abc.csv", "abc\n");
  Value text = Value::string();
  rt::LOADFILE_STRING(unquoted, rt::FILE_DELIMITED, Value(), text);
  EXPECT_EQ(rt::pending(), 986);

  rt::clear();
  const std::string rows = dir.write("rows.csv", "1,2\n3\n4,5\n");
  Value list = Value::list(Value::record({Value::integer(0), Value::integer(0)}));
  int32_t position = 0;
  int32_t error = 0;
  // This entry point returns the error and the line through its last two arguments, so the checks
  // read those and not rt::pending().
  rt::LOADFILE_DISPATCH(rows, rt::FILE_DELIMITED, Value(), &list, Kind::List, position, error);
  EXPECT_EQ(error, 991);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(rt::list_count(list), 0);
}

// A list of records of Integers, Strings, Reals and Booleans reads each line as the same line
// read into a single record, whether the line is of plain fields or needs the general reader;
// the lines that load are then read together, plain and other lines mixed, as one list.
TEST(DelimitedFile, PlainLinesReadAsTheGeneralReaderReadsThem) {
  TempFolder dir;
  // The table does not say which lines are valid; the load into a single record decides that for
  // each. The entries with zero bytes are built with an explicit length, since a plain literal
  // would end at the first zero.
  const std::string lines[] = {
      "1,\"ab\",2.5,True",
      "-7,\"\",+1.5E+0002,false",
      "+5,\"toolongname\",-0.25e-3,Yes",
      "007,,0,No",
      "2147483647,\"a\",1,No",
      "2147483648,\"a\",1,No",
      "-2147483648,\"a\",1,No",
      "-2147483647,\"a\",1,No",
      "0x1F,\"a\",1,No",
      "1.5,\"a\",1,No",
      " 1 , \"ab\" , 2.5 , True ",
      "1 \"ab\" 2.5 True",
      "1,\"a\"\"b\",2,True",
      "1,\"a\\tb\",2,True",
      "1,\"a\"\"\"\"b\\\\c\",2,True",
      "1,\"\\x41\\101\\n\\q\\x4\",2,True",
      "1,\"\"\"\",2,True",
      "1,\"a\\\",2,True",
      "1,\"a\\\"\",2,True",
      "1,\"a\"\"\",2,True",
      "+000000009,\"a\",2,True",
      "-123456789,\"a\",2,True",
      "1234567890,\"a\",2,True",
      "-0,\"a\",2,True",
      "1,\"a,b\",2,True",
      "1,\"a\",2,True,",
      "1,\"a\",2",
      "1,\"a\",2,True\r",
      "1,\"a\",1E999,True",
      "1,\"a\",1E-999,True",
      "1,\"a\"," + std::string(150, '7') + ",True",
      "1,\"a\",1" + std::string(120, '0') + ".5,True",
      "1,\"a\",.5,True",
      "1,\"a\",1.,True",
      "1,\"a\",1E,True",
      "1,\"a\",1e+,True",
      "1,\"a\",2,TRUE",
      "1,\"a\",2,True1",
      "1,\"a\",2,Tru e",
      "1,\"a\",2,True}",
      "1,\"a\",2,True)",
      "1,abc,2,True",
      "1,\"a\"b,2,True",
      "1,\"caf\xc3\xa9\",2,True",
      std::string("1,\"a\0b\",2,True", 15),
      std::string("1,\"ab\",2,True\0", 14),
      "1,\"a\x01\",2,True",
      "1,\"unterminated,2,True",
      "-,\"a\",2,True",
      "+,\"a\",-,True",
      "0000000001,\"a\",2,True",
      "+-1,\"a\",2,True",
      "1-,\"a\",2,True",
      "1,\"a\",1e22,True",
      "1,\"a\",1e23,True",
      "1,\"a\",9007199254740993,True",
      "1,\"a\",1234567890123456789012,True",
      "1,\"a\",1.0000000000000000001,True",
      "1,\"a\",4.35E-0022,True",
      "1,\"a\",1E00001,True",
      "1,\"a\",-0.0,True",
      "1,\"a\",2.5x,True",
      "1,\"a\",2.5e+1.5,True",
      "1,\"a\",2 ,True",
  };
  // A String of a maximum (texts cut to it) and one without.
  for (const Value& type : {Value::record({Value::integer(0), Value::string({}, 6), Value::real(0), Value::boolean(false)}),
                            Value::record({Value::integer(0), Value::string(), Value::real(0), Value::boolean(false)})}) {
    // Collects the lines that load, while expected collects their records in the same order, for
    // the joint load after the loop.
    std::string loaded;
    Value expected = Value::list(type);
    for (const std::string& line : lines) {
      const std::string name = dir.write("line.csv", line + "\n");
      Value single = type.empty_like();
      int32_t position = 0;
      int32_t error = 0;
      // This load gives the reference result: its error decides whether the line is valid, and its
      // record is what the list must contain.
      rt::LOADFILE_DISPATCH(name, rt::FILE_DELIMITED, Value(), &single, Kind::Record, position, error);
      Value list = Value::list(type);
      int32_t list_position = 0;
      int32_t list_error = 0;
      rt::LOADFILE_DISPATCH(name, rt::FILE_DELIMITED, Value(), &list, Kind::List, list_position, list_error);
      if (error != 0) {
        EXPECT_EQ(list_error, 991) << line;
        EXPECT_EQ(list_position, 1) << line;
        EXPECT_EQ(rt::list_count(list), 0) << line;
        continue;
      }
      EXPECT_EQ(list_error, 0) << line;
      // This check ends the test on failure, because the next one reads the first element.
      ASSERT_EQ(rt::list_count(list), 1) << line;
      EXPECT_EQ(list.as_list().items[0], single) << line;
      loaded += line + "\n";
      rt::LISTAPPEND(single, expected);
    }
    // If both readers refused nearly every line they would agree and the comparisons above would
    // say little, so a minimum number of valid lines is required.
    EXPECT_GT(rt::list_count(expected), 15);
    Value all = Value::list(type);
    // The valid lines of all forms now stand in one file, so a switch between the two ways of
    // reading must not disturb order or content.
    rt::LOADFILE_LIST(dir.write("all.csv", loaded), rt::FILE_DELIMITED, Value(), all);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(rt::pending(), 0);
  }
}

// The numbers of plain lines read to the same doubles as from_chars reads their texts, bit for
// bit, and to the same Integers as their decimal values: short numbers, numbers at and past the
// limits of exact arithmetic (more than 19 digits, 2^53 and above, powers of ten past 22),
// signs, zero of either sign and exponents of any case and length.
TEST(DelimitedFile, PlainNumbersReadToTheirExactValues) {
  TempFolder dir;
  const std::string reals[] = {
      "0", "-0", "+0.0", "1", "-1", "0.1", "0.3", "2.5", "+5.345E+0002", "-0.25e-3", "123456.789",
      "1e22", "1E+22", "1e23", "1e-22", "1e-23", "4.35E-0022", "9007199254740992", "9007199254740993",
      "18014398509481985", "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
      "0.12345678901234567891", "1E0001", "1E00001", "179769313486231570000000000000000e-1",
      "2.2250738585072014e-308", "5e-324", "1.7976931348623157e308", "7.0e-10", "0000000000000000000000.5",
  };
  const std::string integers[] = {"0", "-0", "+7", "123456789", "-123456789", "000000042", "2147483647", "-2147483648"};
  Value type = Value::record({Value::integer(0), Value::real(0)});
  std::string text;
  // The Integers repeat when their table is used up: the ninth row pairs "+5.345E+0002" with the
  // first Integer, "0", again. The checks below use the same remainder to find the expected value.
  for (std::size_t n = 0; n < std::size(reals); ++n) text += integers[n % std::size(integers)] + "," + reals[n] + "\n";
  Value list = Value::list(type);
  rt::LOADFILE_LIST(dir.write("numbers.csv", text), rt::FILE_DELIMITED, Value(), list);
  EXPECT_EQ(rt::pending(), 0);
  ASSERT_EQ(rt::list_count(list), static_cast<int32_t>(std::size(reals)));
  for (std::size_t n = 0; n < std::size(reals); ++n) {
    const std::string& real = reals[n];
    const bool minus = real[0] == '-';
    double magnitude = 0;
    // from_chars does not accept a plus sign, so the sign is skipped by hand and a minus is
    // applied afterwards. Negating also turns a magnitude of zero into negative zero, as "-0"
    // requires.
    std::from_chars(real.data() + (minus || real[0] == '+' ? 1 : 0), real.data() + real.size(), magnitude);
    const double expected = minus ? -magnitude : magnitude;
    const Value& row = list.as_list().items[n];
    const double got = row.component(2)->as_real();
    // An ordinary comparison takes 0.0 and -0.0 as equal; comparing the bytes also catches a lost
    // sign.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << real << " read as " << got;
    EXPECT_EQ(row.component(1)->as_int(), std::stoi(integers[n % std::size(integers)])) << integers[n % std::size(integers)];
  }
}

// The readers of whole files give the same bytes whether the file has a size or not (a file of
// the kernel's that says 0 and is longer than the first room given), whether it is empty, and
// the same errors for a file that is not there.
TEST(FileBytes, WholeFilesWithAndWithoutASize) {
  TempFolder dir;
  std::string long_text;
  // The text comes to 357,780 bytes, so it is long enough to be read in several pieces. Another
  // file adds a last line without a line feed, which must be counted as well.
  for (int n = 0; n < 20000; ++n) long_text += std::to_string(n) + ",\"row " + std::to_string(n) + "\"\r\n";
  std::vector<std::string> names = {dir.write("long.csv", long_text), dir.write("empty.csv", ""),
                                    dir.write("one.csv", "x"), dir.write("open.csv", long_text + "last")};
  // The file is used only where it exists, so the test also runs on systems that have no /proc.
  if (std::filesystem::exists("/proc/kallsyms")) names.push_back("/proc/kallsyms");
  for (const std::string& name : names) {
    std::string expected;
    ASSERT_EQ(rt::read_file_bytes(name, expected), 0) << name;
    rt::FileBytes bytes;
    ASSERT_EQ(rt::read_file_bytes(name, bytes), 0) << name;
    // The views are compared inside EXPECT_TRUE, so a mismatch prints the two sizes and not the
    // whole contents.
    EXPECT_TRUE(bytes.view() == expected) << name << ": " << bytes.view().size() << " bytes, not " << expected.size();
    // The lines counted as the file was read, in pieces, are those of the whole text.
    EXPECT_EQ(bytes.line_count(), rt::text_line_count(expected)) << name;
  }
  rt::FileBytes missing;
  std::string missing_text;
  // Both overloads must report the same error for a missing file; the next check makes sure that
  // this shared result is not 0.
  EXPECT_EQ(rt::read_file_bytes(dir / "none.csv", missing), rt::read_file_bytes(dir / "none.csv", missing_text));
  EXPECT_NE(rt::read_file_bytes(dir / "none.csv", missing), 0);
  EXPECT_TRUE(missing.view().empty());
}

// ---- Utilities -----------------------------------------------------------------------------

TEST(SortTextFile, SortsInPlaceKeepingTheLineEnds) {
  TempFolder dir;
  const std::string crlf = dir.write("crlf.txt", "pear\r\napple\r\n\r\nFig\r\npear\r\n");
  // The blank line and the second pear are gone from the result, and Fig stands between apple and
  // pear, so case is ignored here. The CR LF ends of the input are kept.
  rt::SORTTEXTFILE(crlf, 100, 'A', 1, true);
  EXPECT_EQ(TempFolder::read(crlf), "apple\r\nFig\r\npear\r\n");
  const std::string lf = dir.write("lf.txt", "b\nC\na");
  // Descending order with case respected puts C last, since capitals have lower codes than small
  // letters. The line "a" had no line feed and receives one.
  rt::SORTTEXTFILE(lf, 100, 'D', 0, false);
  EXPECT_EQ(TempFolder::read(lf), "b\na\nC\n");
  const std::string cut = dir.write("cut.txt", "abcdef\nxy\n");
  // A limit of 4 leaves three characters of each line, so "abcdef" becomes "abc". A limit of 0,
  // tried next, leaves the file untouched and raises no error.
  rt::SORTTEXTFILE(cut, 4, 'A', 0, false);
  EXPECT_EQ(TempFolder::read(cut), "abc\nxy\n");
  rt::SORTTEXTFILE(cut, 0, 'A', 0, false);
  EXPECT_EQ(TempFolder::read(cut), "abc\nxy\n");
  EXPECT_EQ(rt::pending(), 0);
}

// A folder where a file is named cannot be read: each routine reports it instead of passing it
// over as an empty or missing file.
TEST(TextFileUtilities, AFolderNamedAsTheFileIsAFailure) {
  TempFolder dir;
  dir.make_folder("a.txt");
  const std::string folder = dir / "a.txt";
  // The calls capture by reference and run while the folder name is still in scope. Each must end
  // with the same error, and the error is cleared before each so that none can pass on the result
  // of the one before.
  const std::function<void()> calls[] = {
      [&] { rt::SORTTEXTFILE(folder, 100, 'A', 0, false); },
      [&] { rt::FILEREPLACETEXT(folder, "x", rt::Value::string("y"), 1, -1, 0); },
      [&] {
        rt::Value text = rt::Value::string();
        rt::LOADFILE_STRING(folder, rt::FILE_TEXT, rt::Value(), text);
      },
  };
  for (const auto& call : calls) {
    rt::clear();
    call();
    EXPECT_EQ(rt::pending(), rt::ERR_FILE_READ);
  }
  rt::clear();
  // A routine that writes its result in place of the file must not have replaced the folder.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(FileReplaceText, PlainAndSpanReplacements) {
  TempFolder dir;
  // The start counts characters from 1, and a maximum of -1 means no limit. Option 1 ignores case
  // and option 2 accepts whole words only.
  struct Case {
    const char* what;
    const char* file;
    const char* search;
    const char* with;
    int32_t start;
    int32_t max;
    int32_t options;
    const char* result;
  };
  const Case cases[] = {
      {"every occurrence", "a-b-a-b", "a", "xy", 1, -1, 0, "xy-b-xy-b"},
      {"at most one", "a-b-a-b", "a", "", 1, 1, 0, "-b-a-b"},
      {"from a start", "a-b-a-b", "a", "Z", 2, -1, 0, "a-b-Z-b"},
      {"ignore case", "Ab ab", "AB", "c", 1, -1, 1, "c c"},
      {"whole words", "cat concat cat", "cat", "dog", 1, -1, 2, "dog concat dog"},
      {"span", "x<!-- one -->y<!-- two -->z", "<!--*-->", "", 1, -1, 0, "xyz"},
      {"span to the end", "keep/* rest", "/*", "!", 1, -1, 0, "keep!"},
      {"the first star splits", "a/b*c*d", "/**", "", 1, -1, 0, "ac*d"},
      {"span not closed", "a<b", "<*>", "", 1, -1, 0, "a<b"},
      {"everything replaced", "abab", "ab", "", 1, -1, 0, ""},
      {"nothing found", "abc", "z", "y", 1, -1, 0, "abc"},
  };
  for (const Case& c : cases) {
    const std::string name = dir.write("r.txt", c.file);
    rt::FILEREPLACETEXT(name, c.search, Value::string(c.with), c.start, c.max, c.options);
    EXPECT_EQ(TempFolder::read(name), c.result) << c.what;
  }
  const std::string name = dir.write("r.txt", "abc");
  // A replacement without a value leaves the file as it is, in contrast to an empty String, which
  // deletes what was found.
  rt::FILEREPLACETEXT(name, "b", Value(), 1, -1, 0);
  EXPECT_EQ(TempFolder::read(name), "abc");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(TextUtilities, LastByteAndLinesOfZeroTerminatedTexts) {
  TempFolder dir;
  EXPECT_EQ(rt::FILELASTBYTE(dir.write("a.txt", "ab\n")), '\n');
  // An empty file and a missing one both give 0 and raise no error, so the result alone does not
  // tell them apart.
  EXPECT_EQ(rt::FILELASTBYTE(dir.write("e.txt", "")), 0);
  EXPECT_EQ(rt::FILELASTBYTE(dir / "missing.txt"), 0);
  EXPECT_EQ(rt::pending(), 0);

  char line[8];
  rt::CTEXTLINE("one\ntwo\nthree", 2, line, sizeof line);
  EXPECT_STREQ(line, "two\n");
  rt::CTEXTLINE("one", 0, line, sizeof line);
  EXPECT_STREQ(line, "");
  rt::CTEXTLINE(nullptr, 1, line, sizeof line);
  EXPECT_STREQ(line, "");

  // The line is removed inside this buffer, so the text must be a writable array and not a pointer
  // to a literal.
  char text[] = "one\ntwo\nthree";
  rt::CTEXTDELETELINE(text, 2);
  EXPECT_STREQ(text, "one\nthree");
  rt::CTEXTDELETELINE(text, 2);  // a last line without a line feed stays
  EXPECT_STREQ(text, "one\nthree");
  rt::CTEXTDELETELINE(text, 5);
  EXPECT_STREQ(text, "one\nthree");
}

}  // namespace

namespace {

// The data lines lie between the header and the trailer lines, each without its line end.
TEST(DataLines, HeaderAndTrailerLinesAreLeftOut) {
  struct Case {
    const char* what;
    std::string_view text;
    int32_t header;
    int32_t trailer;
    std::vector<std::string_view> expected;
  };
  // Negative counts act as 0, and a header count beyond the number of lines gives an empty result.
  // In the blank line case the CR at the very end is taken off as a line end, which leaves "x".
  const Case cases[] = {
      {"all lines", "a\r\nb\nc", 0, 0, {"a", "b", "c"}},
      {"header and trailer", "h\nh2\na\nb\nt\n", 2, 1, {"a", "b"}},
      {"negative counts", "a\nb\n", -1, -5, {"a", "b"}},
      {"nothing left", "h\na\nt\n", 2, 1, {}},
      {"more skipped than there are", "h\n", 3, 0, {}},
      {"blank lines kept", "h\n\n\r\nx\r", 1, 0, {"", "", "x"}},
      {"empty text", "", 0, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::data_lines(c.text, c.header, c.trailer), c.expected) << c.what;
}

// Texts long enough to be counted in blocks: lines of every length up to past two blocks, line
// feeds on either side of block boundaries, CR LF ends and a last line with or without its end.
TEST(DataLines, EveryLineOfALongTextIsFound) {
  for (const char* end : {"\n", "\r\n"}) {
    for (bool last_end : {true, false}) {
      std::string text;
      std::vector<std::string> expected;
      for (std::size_t length = 0; length <= 140; ++length) {
        // The letter changes with the length, so lines next to each other differ in content as
        // well as in size: length 25 is filled with z, length 26 with a again.
        expected.push_back(std::string(length, static_cast<char>('a' + length % 26)));
        text += expected.back();
        // Only the longest line can lack its end. It has 140 characters, so it is counted either
        // way and both settings expect 141 lines.
        if (length < 140 || last_end) text += end;
      }
      // The views point into the text, which must stay unchanged while they are used; they are
      // copied to strings for the comparison.
      const std::vector<std::string_view> lines = rt::data_lines(text, 0, 0);
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), expected) << end << last_end;
      EXPECT_EQ(rt::text_line_count(text), static_cast<int32_t>(expected.size()));
      // Here each byte of a 64-byte run is a line feed. The next check puts the only line feed on
      // byte 64 and a full run without one behind it, which still counts as a second line.
      EXPECT_EQ(rt::text_line_count(std::string(64, '\n')), 64);
      EXPECT_EQ(rt::text_line_count(std::string(63, 'x') + "\n" + std::string(64, 'y')), 2);
    }
  }
}

}  // namespace
