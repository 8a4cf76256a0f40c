// Xbase files: the header check, values saved and loaded with file kind 5 (read back by a small
// reader of the format written here, independent of the code under test), and files in the
// common form, written byte by byte, loaded.
#include "datafiles/xbase_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "os/clock.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

// ---- The format, independently of the code under test -------------------------------------

struct Field {
  std::string name;
  char type = 'C';
  // Bytes the field takes in every record. The descriptor keeps the width in a single byte, so it
  // cannot exceed 255.
  int width = 0;
  int decimals = 0;
};

// An Xbase file in the common form: version 3, dated 2024-05-07, the descriptors, 0x0D, `extra`
// bytes more in the header, the records (each given with its flag byte), an optional end mark.
std::string xbase_bytes(const std::vector<Field>& fields, const std::vector<std::string>& records,
                        const std::string& extra = "", bool end_mark = false) {
  // Starts at 1 for the flag byte in front of each record: fields of 3 and 2 characters give a
  // record length of 6.
  int record_length = 1;
  for (const Field& f : fields) record_length += f.width;
  // The fixed part and each descriptor take 32 bytes and the terminator one more, so two fields
  // without extra bytes give 32 + 64 + 1 = 97.
  const std::size_t header_length = 32 + 32 * fields.size() + 1 + extra.size();
  std::string b(32, '\0');
  b[0] = 3;
  b[1] = 124;
  b[2] = 5;
  b[3] = 7;
  // Only the lowest byte of the record count is set, so a file built here can hold at most 255
  // records.
  b[4] = static_cast<char>(records.size());
  // The lengths are stored low byte first; a header of 392 bytes becomes 0x88 followed by 0x01.
  b[8] = static_cast<char>(header_length & 0xFF);
  b[9] = static_cast<char>(header_length >> 8);
  b[10] = static_cast<char>(record_length & 0xFF);
  b[11] = static_cast<char>(record_length >> 8);
  for (const Field& f : fields) {
    std::string d(32, '\0');
    // Overwrites the first bytes and leaves the descriptor at 32, with zeros after the name. A
    // name may have at most 11 characters, since the type letter goes to offset 11.
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    b += d;
  }
  b += '\r';
  b += extra;
  // Records are appended as they are given. Each must be exactly record_length characters long,
  // flag included, because nothing here pads or checks them.
  for (const std::string& r : records) b += r;
  if (end_mark) b += '\x1A';
  return b;
}

// A file read as the common readers read it: the header, the descriptors up to 0x0D, the records
// (flag byte first) at header length + n x record length.
struct ReadBack {
  int version = 0, year = 0, month = 0, day = 0;
  uint32_t count = 0;
  int header_length = 0, record_length = 0;
  std::vector<Field> fields;
  std::vector<std::vector<std::string>> records;  // the flag, then each field's text
  // Length of the whole file, so that a test can prove that nothing follows the last record.
  std::size_t size = 0;
};

// Takes the field count from the descriptors and the places of the records from the stored
// lengths, so a header whose numbers disagree with its content shows up as wrong texts or as an
// exception.
ReadBack read_back(const std::string& b) {
  // at() throws on an index past the end, so a file cut short fails the test instead of being read
  // out of bounds. The unsigned type keeps bytes above 127 from turning negative.
  auto byte = [&b](std::size_t i) { return static_cast<unsigned char>(b.at(i)); };
  ReadBack r;
  r.size = b.size();
  r.version = byte(0);
  r.year = 1900 + byte(1);
  r.month = byte(2);
  r.day = byte(3);
  // The top byte is made unsigned before the shift by 24, as an int could not hold the result once
  // that byte reaches 128.
  r.count = byte(4) | byte(5) << 8 | byte(6) << 16 | static_cast<uint32_t>(byte(7)) << 24;
  r.header_length = byte(8) | byte(9) << 8;
  r.record_length = byte(10) | byte(11) << 8;
  for (std::size_t at = 32; byte(at) != 0x0D; at += 32) {
    Field f;
    f.name = std::string(b.c_str() + at);
    // A name of 11 characters has no zero after it, so reading it as a C string runs on into the
    // type letter; the cut removes that tail.
    f.name.resize(std::min<std::size_t>(f.name.size(), 11));
    f.type = static_cast<char>(byte(at + 11));
    f.width = byte(at + 16);
    f.decimals = byte(at + 17);
    r.fields.push_back(f);
  }
  for (uint32_t n = 0; n < r.count; ++n) {
    // Counts from the stored header length and not from the last descriptor, so extra bytes
    // between the terminator and the first record are passed over.
    std::size_t at = static_cast<std::size_t>(r.header_length) + n * static_cast<std::size_t>(r.record_length);
    std::vector<std::string> texts{b.substr(at, 1)};
    ++at;
    for (const Field& f : r.fields) {
      texts.push_back(b.substr(at, static_cast<std::size_t>(f.width)));
      at += static_cast<std::size_t>(f.width);
    }
    r.records.push_back(texts);
  }
  return r;
}

Value chars(int32_t n) { return Value::array(1, n, Value::enumeration(' ', 256)); }

// Text longer than n is cut, and shorter text keeps the blanks of the fresh array: chars_of("q",
// 4) holds q and three blanks.
Value chars_of(std::string_view text, int32_t n) {
  Value a = chars(n);
  for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(n); ++i)
    a.as_array().elements[i].as_enum() = static_cast<unsigned char>(text[i]);
  return a;
}

// Gives each test its own temporary folder and a clock fixed at 2024-05-07, so the date bytes in
// saved headers can be compared. The clock and the checking switch outlast a test, so TearDown
// resets both, even when an assertion ended the test early.
class XbaseFiles : public testing::Test {
 protected:
  void SetUp() override {
    rt::start_xbase_files();
    os::LocalTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 7;
    t.hour = 10;
    os::set_clock({[t] { return t; }, [] { return int64_t{0}; }});
  }
  void TearDown() override {
    os::set_clock({});
    rt::set_consistency_checks(false);
  }
  TempFolder dir;
};

// ---- Header check ----------------------------------------------------------------------------

TEST_F(XbaseFiles, HeaderChecksAndTheirMessages) {
  // Both fields and the flag byte make a record length of 6. Each case below starts from this
  // valid header or a close copy and spoils one thing, so that one check alone explains the
  // message.
  const std::vector<Field> two{{"CODE", 'C', 3}, {"XY", 'C', 2}};
  std::string bad_version = xbase_bytes(two, {});
  bad_version[0] = 2;
  std::string small = xbase_bytes(two, {});
  small[8] = 32;
  std::string many = xbase_bytes(two, {});
  // The count of fields is worked out from the header length: (1601 - 33) / 32 = 49. The file
  // still holds only two descriptors, so the limit has to be tested before the descriptors are
  // read.
  many[8] = static_cast<char>((32 * 49 + 33) & 0xFF);
  many[9] = static_cast<char>((32 * 49 + 33) >> 8);
  std::string bad_type = xbase_bytes({{"CODE", '?', 3}, {"XY", 'C', 2}}, {});
  std::string sizes = xbase_bytes(two, {});
  sizes[10] = 7;
  // These 72 bytes hold the fixed part, the first descriptor and just 8 bytes of the second, while
  // the header length still promises both.
  std::string cut = xbase_bytes(two, {}).substr(0, 32 + 40);
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"version", bad_version, "Xbase file does not start with a valid signature byte"},
      {"32 bytes only", xbase_bytes(two, {}).substr(0, 32), "Xbase file header is incomplete"},
      {"header length 32", small, "Xbase file header is too small"},
      {"49 fields", many, "Xbase file has 49 fields (maximum is 48)"},
      {"type letter", bad_type, "Field type characters must be A-Z or 0-9"},
      {"record length", sizes,
       "Field sizes do not match the size stored in the header (calculated size = 6, size in header = 7)"},
      {"descriptors cut short", cut, "Could not read field descriptors from Xbase file"},
  };
  for (const Case& c : cases) {
    rt::XbaseFieldTable table;
    std::string message;
    EXPECT_FALSE(rt::XBASEREADHEADER(dir.write("h.dbf", c.bytes), table, &message)) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    EXPECT_TRUE(table.empty()) << c.what;
  }
  std::string message;
  rt::XbaseFieldTable table;
  EXPECT_FALSE(rt::XBASEREADHEADER(dir / "missing.dbf", table, &message));
  // rfind with position 0 matches only at the start of the message. The error number after it
  // depends on the platform, so it is not compared.
  EXPECT_EQ(message.rfind("Could not open the file (error ", 0), 0u) << message;
  EXPECT_NE(rt::pending(), 0);
}

TEST_F(XbaseFiles, HeaderLengthsThatTheCommonWritersLeave) {
  // A second terminator byte (header length 32 x 3 + 34) and a descriptor list ended early by
  // 0x0D (a header with room after the descriptors) both give the fields that are there.
  const std::vector<Field> three{{"A", 'C', 1}, {"B", 'N', 2}, {"C", 'L', 1}};
  // With 263 extra bytes the header length is 392, which has room for 11 descriptors; only the
  // 0x0D after the third tells the reader to stop there.
  for (const std::string& extra : {std::string(1, '\0'), std::string(263, '\0')}) {
    rt::XbaseFieldTable table;
    ASSERT_TRUE(rt::XBASEREADHEADER(dir.write("h.dbf", xbase_bytes(three, {" x12T"}, extra)), table)) << extra.size();
    ASSERT_EQ(table.fields.size(), 3u);
    EXPECT_EQ(table.header_length, static_cast<int32_t>(32 * 3 + 33 + extra.size()));
    EXPECT_EQ(table.fields[1].name, "B");
    EXPECT_EQ(table.fields[1].type, 'N');
    EXPECT_EQ(table.fields[1].width, 2);
  }
}

// ---- Saving ----------------------------------------------------------------------------------

TEST_F(XbaseFiles, ARecordOfABooleanAnIntegerAndAStringIsWrittenAsTheCommonReadersReadIt) {
  const std::string name = dir / "rec.dbf";
  Value rec = Value::record({Value::boolean(true), Value::integer(42), Value::string("abc", 10)});
  rt::SAVEFILE_RECORD(name, rt::FILE_XBASE, Value(), rec);
  ASSERT_EQ(rt::pending(), 0);
  const std::string bytes = TempFolder::read(name);
  ReadBack r = read_back(bytes);
  EXPECT_EQ(r.version, 3);
  EXPECT_EQ(r.year, 2024);  // 124: years since 1900
  EXPECT_EQ(r.month, 5);
  EXPECT_EQ(r.day, 7);
  // The header is 32 + 3 x 32 + 1 = 129 bytes, and a record is the flag byte plus 1 + 12 + 10 =
  // 24.
  EXPECT_EQ(r.header_length, 129);
  EXPECT_EQ(r.record_length, 24);
  EXPECT_EQ(bytes[128], '\r');
  EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
  ASSERT_EQ(r.fields.size(), 3u);
  const char* names[] = {"FIELD1", "FIELD2", "FIELD3"};
  const char types[] = {'L', 'N', 'C'};
  const int widths[] = {1, 12, 10};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.fields[i].name, names[i]);
    EXPECT_EQ(r.fields[i].type, types[i]);
    EXPECT_EQ(r.fields[i].width, widths[i]);
    EXPECT_EQ(r.fields[i].decimals, 0);
  }
  EXPECT_EQ(r.count, 1u);
  // The flag is a blank, the Boolean is Y, the integer is set to the right in 12 columns and the
  // String to the left in 10.
  EXPECT_EQ(bytes.substr(129), " Y          42abc       ");
  EXPECT_EQ(r.size, 129u + 24u);  // nothing after the last record
}

TEST_F(XbaseFiles, EveryKindOfFieldReadsBackFieldForField) {
  // One record type holding every field the mapping gives, saved as a list of two records.
  auto row = [](bool b, int32_t e, int32_t i, int64_t fixed, double real, std::string_view s, std::string_view c) {
    // The Fixed argument is a raw count of ten-thousandths, so 125000 is written as 12.5000. The
    // String and the character array have fixed sizes, which become the field widths 6 and 4.
    return Value::record({Value::boolean(b), Value::enumeration(e, 256), Value::integer(i), Value::fixed(fixed),
                          Value::real(real), Value::string(s, 6), chars_of(c, 4)});
  };
  Value list = Value::list(row(false, 0, 0, 0, 0, "", ""));
  rt::LISTAPPEND(row(true, 7, -2147483647, 125000, 3.14159, "abc", "wxyz"), list);
  rt::LISTAPPEND(row(false, 255, 0, -5, -1234567.25, "", "q"), list);
  const std::string name = dir / "all.DBF";
  rt::SAVEFILE_LIST(name, rt::FILE_XBASE, Value(), list);
  ASSERT_EQ(rt::pending(), 0);
  ReadBack r = read_back(TempFolder::read(name));
  ASSERT_EQ(r.fields.size(), 7u);
  // The widths leave room for signs: an Enum up to 255 gets 4 columns and an Integer 12, where
  // -2147483647 needs 11. Fixed and Real share 20 columns with four decimals.
  const struct {
    char type;
    int width, decimals;
  } expected_fields[] = {{'L', 1, 0}, {'N', 4, 0}, {'N', 12, 0}, {'N', 20, 4}, {'N', 20, 4}, {'C', 6, 0}, {'C', 4, 0}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(r.fields[i].name, "FIELD" + std::to_string(i + 1));
    EXPECT_EQ(r.fields[i].type, expected_fields[i].type) << i;
    EXPECT_EQ(r.fields[i].width, expected_fields[i].width) << i;
    EXPECT_EQ(r.fields[i].decimals, expected_fields[i].decimals) << i;
  }
  EXPECT_EQ(r.header_length, 32 * 7 + 33);
  EXPECT_EQ(r.record_length, 1 + 1 + 4 + 12 + 20 + 20 + 6 + 4);
  ASSERT_EQ(r.count, 2u);
  EXPECT_EQ(r.size, static_cast<std::size_t>(r.header_length + 2 * r.record_length));
  // Numbers are padded on the left and texts on the right. The Real 3.14159 is rounded to the four
  // decimals of its field and appears as 3.1416.
  const std::vector<std::vector<std::string>> expected = {
      {" ", "Y", "   7", " -2147483647", "             12.5000", "              3.1416", "abc   ", "wxyz"},
      {" ", "N", " 255", "           0", "             -0.0005", "       -1234567.2500", "      ", "q   "},
  };
  EXPECT_EQ(r.records, expected);
  // Plain decimal numbers, as a reader that takes them with strtod sees them.
  EXPECT_DOUBLE_EQ(std::strtod(r.records[1][5].c_str(), nullptr), -1234567.25);

  // And the engine reads its own file back as it was.
  Value back = Value::list(row(false, 0, 0, 0, 0, "", ""));
  rt::LOADFILE_LIST(name, rt::FILE_XBASE, Value(), back);
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_EQ(rt::list_count(back), 2);
  // Only the second row is compared, because its Real -1234567.25 fits into four decimals; the
  // first row's 3.14159 was rounded in the file and could not come back equal.
  Value second = row(false, 0, 0, 0, 0, "", "");
  rt::LISTGET(back, 2, second);
  EXPECT_EQ(second, row(false, 255, 0, -5, -1234567.25, "", "q"));
}

TEST_F(XbaseFiles, NumbersInPlainDecimal) {
  // The raw number counts ten-thousandths, and halves round away from zero: 125000 is 12.5 and
  // gives 13 without decimals, -125000 gives -13. A result that rounds to zero carries no minus
  // sign, as -4 with three decimals shows. INT64_MIN is included because its positive counterpart
  // does not fit into int64_t.
  struct Case {
    int64_t raw;
    int32_t decimals;
    const char* text;
  } cases[] = {
      {125000, 4, "12.5000"}, {125000, 0, "13"},  {-125000, 0, "-13"}, {-5, 4, "-0.0005"},
      {-4, 3, "0.000"},       {15, 3, "0.002"},   {1, 6, "0.000100"},  {INT64_MIN, 2, "-922337203685477.58"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::xbase_decimal_text(c.raw, c.decimals), c.text) << c.raw;
}

TEST_F(XbaseFiles, ExtremeNumbersReadBack) {
  const std::string name = dir / "extremes.dbf";
  // 5e-5 lies halfway between 0.0000 and 0.0001, the neighbours that four decimals can express,
  // and is expected back as 1e-4. INT32_MIN takes 11 of the 12 columns.
  Value rec = Value::record({Value::integer(INT32_MIN), Value::integer(INT32_MAX), Value::real(5e-5), Value::real(0)});
  rt::SAVEFILE_RECORD(name, rt::FILE_XBASE, Value(), rec);
  ASSERT_EQ(rt::pending(), 0);
  // The last Real starts at 1, so that a zero which was never loaded could not look like a zero
  // read from the file.
  Value back = Value::record({Value::integer(0), Value::integer(0), Value::real(0), Value::real(1)});
  rt::LOADFILE_RECORD(name, rt::FILE_XBASE, Value(), back);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(back, Value::record({Value::integer(INT32_MIN), Value::integer(INT32_MAX), Value::real(1e-4),
                                 Value::real(0)}));
}

TEST_F(XbaseFiles, WhatCannotBeWrittenGivesTheConversionErrorAndLeavesNoFile) {
  // Each value has one part that its field cannot hold. 1e30 needs 31 digits where the field has
  // 20 columns, and -4e-5 would round to zero. The last String is empty, so its declared size of
  // 300 alone must be enough to refuse it.
  struct Case {
    const char* what;
    Value value;
  } cases[] = {
      {"a String longer than its field", Value::record({Value::string(std::string(256, 'x'))})},
      {"a nested record", Value::record({Value::integer(1), Value::record({Value::integer(2)})})},
      {"a Real too large for its field", Value::record({Value::real(1e30)})},
      {"a Real that is no number", Value::record({Value::real(std::numeric_limits<double>::quiet_NaN())})},
      // Written with the field's four decimals it would read back as 0.
      {"a Real too small for its decimals", Value::record({Value::real(1e-7)})},
      {"a negative Real too small for its decimals", Value::record({Value::real(-4e-5)})},
      {"a String of more than 255 characters", Value::record({Value::string("", 300)})},
  };
  for (const Case& c : cases) {
    // An error left by the previous case would otherwise still be pending and could hide a save
    // that wrongly succeeds.
    rt::clear();
    const std::string name = dir / "bad.dbf";
    rt::SAVEFILE_RECORD(name, rt::FILE_XBASE, Value(), c.value);
    EXPECT_EQ(rt::pending(), 987) << c.what;
    EXPECT_FALSE(TempFolder::exists(name)) << c.what;
  }
}

TEST_F(XbaseFiles, StringsAndSetsTakeOneRecordPerLineOrPart) {
  const std::string name = dir / "lines.dbf";
  // The last line counts without its line feed.
  rt::SAVEFILE_STRING(name, rt::FILE_XBASE, Value(), Value::string("abc\n\nde"));
  ASSERT_EQ(rt::pending(), 0);
  ReadBack r = read_back(TempFolder::read(name));
  ASSERT_EQ(r.fields.size(), 1u);
  EXPECT_EQ(r.fields[0].width, 255);
  ASSERT_EQ(r.count, 3u);
  EXPECT_EQ(r.records[2][1], "de" + std::string(253, ' '));
  Value text = Value::string();
  rt::LOADFILE_STRING(name, rt::FILE_XBASE, Value(), text);
  // Loading puts a line feed after each record, the last one too, so the text returns with one
  // more than was saved.
  EXPECT_EQ(text.as_str().str(), "abc\n\nde\n");

  Value set = Value::set(0, 20);
  // The members form the parts 1..3, 5 and 20, and each part becomes a record of its own, hence
  // three records for five members.
  for (int32_t m : {1, 2, 3, 5, 20}) set.as_set().add(m);
  rt::SAVEFILE_SET(name, rt::FILE_XBASE, Value(), set);
  r = read_back(TempFolder::read(name));
  EXPECT_EQ(r.fields[0].width, 72);
  ASSERT_EQ(r.count, 3u);
  EXPECT_EQ(r.records[0][1], "1..3" + std::string(68, ' '));
  Value back = Value::set(0, 20);
  rt::LOADFILE_SET(name, rt::FILE_XBASE, Value(), back);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(back, set);
  Value small = Value::set(0, 10);  // 20 lies outside
  rt::LOADFILE_SET(name, rt::FILE_XBASE, Value(), small);
  EXPECT_EQ(rt::pending(), 989);
}

// ---- Loading ---------------------------------------------------------------------------------

TEST_F(XbaseFiles, AFileInTheCommonFormLoadsWithoutItsDeletedRecords) {
  // The widths and the flag byte add up to 1 + 8 + 8 + 5 + 7 + 1 = 30, the length of each record
  // string below. The second record begins with an asterisk, which marks it as deleted, and the
  // third has a blank logical field.
  const std::vector<Field> fields{{"NAME", 'C', 8}, {"BORN", 'D', 8}, {"QTY", 'N', 5}, {"PRICE", 'N', 7, 2},
                                  {"OK", 'L', 1}};
  const std::string name = dir.write("people.dbf", xbase_bytes(fields,
                                                               {" Alice   20240507   12  12.50T",
                                                                "*Bob     19991231    3   1.00F",
                                                                " Carol   20000101  100 100.25 "},
                                                               std::string(1, '\0'), true));
  Value person = Value::record({Value::string({}, 8), chars(8), Value::integer(0), Value::fixed(0), Value::boolean(false)});
  Value list = Value::list(person);
  rt::LOADFILE_LIST(name, rt::FILE_XBASE, Value(), list);
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_EQ(rt::list_count(list), 2);
  Value got = person;
  rt::LISTGET(list, 1, got);
  EXPECT_EQ(got, Value::record({Value::string("Alice", 8), chars_of("20240507", 8), Value::integer(12),
                                Value::fixed(125000), Value::boolean(true)}));
  // Carol is the third record in the file but the second element of the list, since the deleted
  // one takes no place. Her blank logical field loads as false.
  rt::LISTGET(list, 2, got);
  EXPECT_EQ(got, Value::record({Value::string("Carol", 8), chars_of("20000101", 8), Value::integer(100),
                                Value::fixed(1002500), Value::boolean(false)}));

  // A date field loads into a String as its text; a record takes the first live record.
  Value first = Value::record({Value::string(), Value::string()});
  // The target has two components for five fields: surplus fields at the end are ignored, whereas
  // a target with more components than fields gives 987.
  rt::LOADFILE_RECORD(name, rt::FILE_XBASE, Value(), first);
  EXPECT_EQ(first, Value::record({Value::string("Alice"), Value::string("20240507")}));
  // A String too short for its field's text keeps what fits and gives 615.
  Value short_name = Value::record({Value::string({}, 3)});
  rt::LOADFILE_RECORD(name, rt::FILE_XBASE, Value(), short_name);
  EXPECT_EQ(rt::pending(), 615);
  EXPECT_EQ(short_name, Value::record({Value::string("Ali", 3)}));
  rt::clear();
  // A table gets the live records too.
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, person, rt::TABLE_RECORD, false, {0x01000000, 0, 0, 0, 0},
                  Value::string("name : string[8]\nborn : Tdate[1:8]\nqty : integer\nprice : fixed\nok : boolean\n"));
  rt::LOADFILE_TABLE(name, rt::FILE_XBASE, Value(), table);
  EXPECT_EQ(rt::list_count(table), 2);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(XbaseFiles, FieldsThatDoNotConvertGiveTheConversionErrorOfTheTarget) {
  // The first character of each record is the flag, so the N field holds 12 in the first and only
  // blanks in the second. A blank number does not convert to an Integer, and the list ends up
  // empty although its first record was good.
  const std::string blank = dir.write("blank.dbf", xbase_bytes({{"N", 'N', 4}}, {"   12", "     "}));
  Value list = Value::list(Value::integer(0));
  rt::LOADFILE_LIST(blank, rt::FILE_XBASE, Value(), list);
  EXPECT_EQ(rt::pending(), 991);
  EXPECT_EQ(rt::list_count(list), 0);

  struct Case {
    const char* what;
    Value target;
    int32_t error;
  } cases[] = {
      {"an N field into a String", Value::record({Value::string()}), 987},
      {"an N field into a Boolean", Value::record({Value::boolean(false)}), 987},
      {"more components than fields", Value::record({Value::integer(0), Value::integer(0)}), 987},
      {"a set from an N field", Value::set(0, 100), 0},
      {"an array of Enums", Value::array(1, 2, Value::enumeration(0, 256), true), 0},
  };
  const std::string numbers = dir.write("numbers.dbf", xbase_bytes({{"N", 'N', 4}}, {"   12", "   15"}));
  // The reference is not const because loading writes into the target held in the case.
  for (Case& c : cases) {
    rt::clear();
    rt::LOADFILE_ANY(numbers, rt::FILE_XBASE, Value(), c.target);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
  }
  // A header that fails its checks loads nothing and says so; an empty file is no error.
  rt::clear();
  Value target = Value::list(Value::integer(0));
  // The text begins with the valid version byte 3 but has only 21 bytes, fewer than the 32 of the
  // fixed part. A list target reports this as 991, the same number as a field that does not
  // convert.
  rt::LOADFILE_LIST(dir.write("short.dbf", "\x03 not an Xbase header"), rt::FILE_XBASE, Value(), target);
  EXPECT_EQ(rt::pending(), 991);
  rt::clear();
  rt::LOADFILE_LIST(dir.write("empty.dbf", ""), rt::FILE_XBASE, Value(), target);
  EXPECT_EQ(rt::pending(), 0);
}

// ---- Field table and record shape -------------------------------------------------------------

TEST_F(XbaseFiles, TheFieldTableOfAValue) {
  // Builds a record of n Booleans together with the matching type text, B1 to Bn with one line
  // each, since the field table takes its names from that text. With n at 48 and 49 it tests both
  // sides of the field limit.
  auto booleans = [](int n) {
    std::vector<Value> parts(static_cast<std::size_t>(n), Value::boolean(false));
    std::string text;
    for (int i = 1; i <= n; ++i) text += "B" + std::to_string(i) + " : boolean\n";
    return std::pair{Value::record(parts), text};
  };
  const auto [fields48, text48] = booleans(48);
  const auto [fields49, text49] = booleans(49);
  // For a character array inside a record, the type name in the text decides the field letter:
  // Tdate gives D, Tnumeric gives N with four decimals, tlogical gives L in either case of the T,
  // and Txyz is refused. A name of 14 letters is cut to 11.
  struct Case {
    const char* what;
    Value value;
    std::string type_text;
    int32_t error;
    rt::XbaseField last;  // the last field, when there is no error
  } cases[] = {
      {"a date", Value::record({Value::integer(0), chars(8)}), "N : integer\nDUE : Tdate[1:8]\n", 0,
       {"DUE", 'D', 8, 0}},
      {"a numeric text", Value::record({chars(6)}), "AMOUNT : Tnumeric[1:6]\n", 0, {"AMOUNT", 'N', 6, 4}},
      {"a logical letter", Value::record({chars(1)}), "OK : tlogical[1:1]\n", 0, {"OK", 'L', 1, 0}},
      {"a long name", Value::integer(0), "ABCDEFGHIJKLMN : integer\n", 0, {"ABCDEFGHIJK", 'N', 12, 0}},
      {"an unbounded String", Value::string(), "S : string\n", 0, {"S", 'C', 255, 0}},
      {"48 fields", fields48, text48, 0, {"B48", 'L', 1, 0}},
      {"49 fields", fields49, text49, rt::ERR_NOT_REPRESENTABLE, {}},
      {"a String of 256", Value::string({}, 256), "S : string[256]\n", rt::ERR_NOT_REPRESENTABLE, {}},
      {"another letter", Value::record({chars(4)}), "X : Txyz[1:4]\n", rt::ERR_NOT_REPRESENTABLE, {}},
      {"a nested record", Value::record({Value::record({Value::integer(0)})}), "R : record\n",
       rt::ERR_NOT_REPRESENTABLE, {}},
      {"a set", Value::set(0, 9), "S : set of 0..9\n", rt::ERR_NOT_REPRESENTABLE, {}},
      {"a character array by itself", chars(4), "C : Tchars[1:4]\n", rt::ERR_NOT_REPRESENTABLE, {}},
      {"a list", Value::list(Value::integer(0)), "L : list of integer\n", rt::ERR_NOT_REPRESENTABLE, {}},
      {"an empty type text", Value::integer(0), "", rt::ERR_NOT_REPRESENTABLE, {}},
      {"no value", Value(), "X : integer\n", rt::ERR_UNIDENTIFIABLE, {}},
  };
  for (const Case& c : cases) {
    rt::XbaseFieldTable table;
    int32_t field = 1;
    int32_t err = 0;
    rt::XBASEFIELDTABLE(c.value, c.type_text, field, table, err);
    EXPECT_EQ(err, c.error) << c.what;
    // After an error there is no last field to compare, so these cases end with the check of the
    // error number.
    if (c.error != 0 || table.fields.empty()) continue;
    const rt::XbaseField& f = table.fields.back();
    EXPECT_EQ(f.name, c.last.name) << c.what;
    EXPECT_EQ(f.type, c.last.type) << c.what;
    EXPECT_EQ(f.width, c.last.width) << c.what;
    EXPECT_EQ(f.decimals, c.last.decimals) << c.what;
    int32_t widths = 0;
    for (const rt::XbaseField& each : table.fields) widths += each.width;
    EXPECT_EQ(table.record_length, widths + 1) << c.what;
    EXPECT_EQ(table.header_length, 32 * static_cast<int32_t>(table.fields.size()) + 33) << c.what;
  }
}

TEST_F(XbaseFiles, TheRecordShapeOfXbaseBoundLists) {
  const Value flag = Value::enumeration(' ', 256);
  // The shape needs a delete flag first, then character arrays with an index from 1 and at most
  // 255 elements; each false case breaks a single one of these rules.
  struct Case {
    const char* what;
    Value type;
    bool shape;
  } cases[] = {
      {"flag and character arrays", Value::record({flag, chars(3), chars(255)}), true},
      {"no delete flag", Value::record({Value::integer(0), chars(3)}), false},
      {"a String field", Value::record({flag, Value::string({}, 3)}), false},
      {"256 characters", Value::record({flag, chars(256)}), false},
      {"an array from index 0", Value::record({flag, Value::array(0, 3, Value::enumeration(' ', 256))}), false},
      {"not a record", chars(3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::ISXBASERECORD(c.type), c.shape) << c.what;
}

TEST_F(XbaseFiles, TheRecordCodecByItself) {
  rt::XbaseFieldTable table;
  int32_t field = 1;
  int32_t err = 0;
  Value rec = Value::record({Value::boolean(true), Value::string("ab", 3)});
  rt::XBASEFIELDTABLE(rec, "A : boolean\nB : string[3]\n", field, table, err);
  ASSERT_EQ(err, 0);
  std::string record;
  // The position in the record and the field number both count from 1 and are moved on by the
  // codec. Five bytes (flag, Y and three for the String) leave the position at 6, and two fields
  // leave the field number at 3.
  int32_t position = 1;
  field = 1;
  int32_t at = 0;
  rt::XBASEENCODERECORD(rec, table, field, record, position, at, err);
  EXPECT_EQ(record, " Yab ");
  EXPECT_EQ(position, 6);
  EXPECT_EQ(field, 3);
  // The wrong letter for a field: 658 at that field, and the others still go on.
  Value swapped = Value::record({Value::string("x", 3), Value::boolean(false)});
  // Both counters were moved by the call before, so they must go back to 1 to encode a new record
  // from its start.
  position = 1;
  field = 1;
  rt::XBASEENCODERECORD(swapped, table, field, record, position, at, err);
  EXPECT_EQ(err, rt::ERR_NOT_REPRESENTABLE);
  EXPECT_EQ(at, 1);
  // The position still reaches the end of the record, so a field that fails takes up its full
  // width and the later ones keep their places.
  EXPECT_EQ(position, 6);
  // Decoding: a field that fails keeps the component's earlier value.
  Value out = Value::record({Value::integer(9), Value::string({}, 3)});
  position = 1;
  field = 1;
  // The error number still holds the failure of the encoding above; clearing it makes the next
  // check speak for the decoding alone.
  err = 0;
  rt::XBASEDECODERECORD(" Yab ", position, table, field, out, at, err);
  EXPECT_EQ(err, rt::ERR_NOT_REPRESENTABLE);
  // Y cannot become an Integer, so the 9 stays, while the String after it is still decoded and
  // loses its padding blank.
  EXPECT_EQ(out, Value::record({Value::integer(9), Value::string("ab", 3)}));
  // With the checking switch, a record that is not filled to its end.
  rt::set_consistency_checks(true);
  rt::XbaseFieldTable wide = table;
  // The fields fill only 5 bytes of the 9 that the table now claims, which is the mismatch the
  // switched-on check has to report.
  wide.record_length = 9;
  position = 1;
  field = 1;
  err = 0;
  rt::XBASEENCODERECORD(rec, wide, field, record, position, at, err);
  EXPECT_EQ(err, rt::ERR_ADT_SAVE);
}

}  // namespace
