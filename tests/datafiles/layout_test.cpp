/*
 * Checks the byte layout in which values are stored in data files, and the helpers for bound
 * lists, file headers and packed table keys that build on it. Values are written to a buffer and
 * read back through a position that counts from 1 and moves past what was handled. Errors are
 * collected in a pending code that stays until it is cleared, so the tests clear it before a case
 * that must start clean. The table routines and the consistency switch are also global, and the
 * tests that set them put them back.
 */
#include "datafiles/layout.h"

#include <gtest/gtest.h>

#include "datafiles/list_access.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "datafiles/memory_binding.h"
#include "support/temp_dir.h"

namespace {

using rt::Kind;
using rt::Value;
using test::hex;

// The items are appended directly to the list's storage, so the caller has to keep their number
// within `max`.
Value int_list(int32_t max, std::initializer_list<int32_t> items) {
  Value l = Value::list(Value::integer(0), max);
  for (int32_t i : items) l.as_list().items.push_back(Value::integer(i));
  return l;
}

Value set_of(int32_t lo, int32_t hi, std::initializer_list<int32_t> members) {
  Value s = Value::set(lo, hi);
  for (int32_t m : members) s.as_set().add(m);
  return s;
}

// Elements beyond the text stay 0, and `text` must not be longer than `hi`. The cast to unsigned
// char keeps bytes above 127 from turning into negative ordinals.
Value char_array(int32_t hi, std::string_view text = {}) {
  Value a = Value::array(1, hi, Value::enumeration(0));
  for (std::size_t i = 0; i < text.size(); ++i)
    a.as_array().elements[i] = Value::enumeration(static_cast<unsigned char>(text[i]));
  return a;
}

// Starts at position 1 of an empty buffer and drops the final position. A refused value leaves the
// buffer empty, and the error is still pending for the caller.
std::string encode(const Value& v) {
  std::string buffer;
  int32_t position = 1;
  rt::VALUETORECORD(v, buffer, position);
  return buffer;
}

// `bytes` is written the way hex() prints: two upper-case digits per byte, separated by blanks.
struct LayoutCase {
  const char* what;
  Value value;
  const char* bytes;
};

TEST(StoredLayout, BytesOfEveryKindAndBackAgain) {
  Value matrix = Value::array({{1, 2}, {1, 2}}, Value::integer(0));
  for (int i = 0; i < 4; ++i) matrix.as_array().elements[static_cast<std::size_t>(i)] = Value::integer(i + 1);
  // Integers and Fixed are stored most significant byte first, Real least significant first. Fixed
  // counts ten-thousandths, so 1.0 is 10000, or 27 10. Set bytes are aligned so that 1 to 8 share
  // a byte, with the lowest member in the highest bit. For 0..9, member 0 is therefore the last
  // bit of one byte (01) and 9 the first bit of the third (80), which makes three bytes for ten
  // members.
  const LayoutCase cases[] = {
      {"Integer 1", Value::integer(1), "00 00 00 01"},
      {"Integer -2", Value::integer(-2), "FF FF FF FE"},
      {"Fixed 1.0", Value::fixed(10000), "00 00 00 00 00 00 27 10"},
      {"Fixed -0.0001", Value::fixed(-1), "FF FF FF FF FF FF FF FF"},
      {"Real 1.0", Value::real(1.0), "00 00 00 00 00 00 F0 3F"},
      {"Boolean true", Value::boolean(true), "01"},
      {"Enum 65", Value::enumeration(65), "41"},
      {"String[10] ab", Value::string("ab", 10), "00 00 00 02 61 62 00 00 00 00 00 00 00 00"},
      {"Set 1..16 {1,16}", set_of(1, 16, {1, 16}), "80 01"},
      {"Set 0..9 {0,9}", set_of(0, 9, {0, 9}), "01 00 80"},
      {"Set -3..4 {-3,4}", set_of(-3, 4, {-3, 4}), "08 10"},
      {"List[3] of 7", int_list(3, {7}), "00 00 00 01 00 00 00 07 00 00 00 00 00 00 00 00"},
      {"Record (Integer, String[5])", Value::record({Value::integer(5), Value::string("x", 5)}),
       "00 00 00 05 00 00 00 01 78 00 00 00 00"},
      {"Union stores every component", Value::union_of({Value::boolean(true), Value::integer(2)}), "01 00 00 00 02"},
      {"Array 2x2, last index fastest", matrix, "00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04"},
      {"character array", char_array(3, "ab"), "61 62 00"},
  };
  for (const LayoutCase& c : cases) {
    // Without this an error from one row would still be pending in the next and be reported there.
    rt::clear();
    std::string bytes = encode(c.value);
    EXPECT_EQ(hex(bytes), c.bytes) << c.what;
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), rt::STOREDSIZE(c.value)) << c.what;
    // Reading takes the type and sizes from the target, as the bytes carry no type; the target
    // must have the same shape as the value written.
    Value back = c.value.empty_like();
    int32_t position = 1;
    rt::VALUEFROMRECORD(back, bytes, position);
    EXPECT_EQ(back, c.value) << c.what;
    EXPECT_EQ(position, static_cast<int32_t>(bytes.size()) + 1) << c.what;
    EXPECT_EQ(rt::pending(), 0) << c.what;
  }
}

TEST(StoredLayout, WritesFromThePositionAndMovesPastIt) {
  std::string buffer = "XY";
  int32_t position = 3;
  rt::VALUETORECORD(Value::integer(258), buffer, position);
  rt::VALUETORECORD(Value::boolean(true), buffer, position);
  // 258 is 01 02 in its low bytes. Two old bytes, four for the Integer and one for the Boolean
  // make seven, so the next free position is 8.
  EXPECT_EQ(hex(buffer), "58 59 00 00 01 02 01");
  EXPECT_EQ(position, 8);
  // Zero bytes overwrite what a reused buffer held before.
  buffer.assign(20, '\x7F');
  position = 1;
  rt::VALUETORECORD(Value::string("a", 3), buffer, position);
  // Four bytes of length and three of room; the two unused characters must be 00 and not the 7F
  // the buffer held before.
  EXPECT_EQ(hex(buffer.substr(0, 7)), "00 00 00 01 61 00 00");
}

TEST(StoredLayout, StoredSizes) {
  Value unbounded_list = Value::list(Value::fixed(0));
  EXPECT_EQ(rt::STOREDSIZE(unbounded_list), 0);
  unbounded_list.as_list().items.assign(3, Value::fixed(0));
  // A bounded String takes four bytes for its length plus its maximum, so String[10] takes 14. A
  // bounded list takes four bytes for its count plus room for its maximum, while an unbounded list
  // is just its current elements: 3 x 8 = 24, without a count.
  const std::pair<Value, int64_t> cases[] = {
      {Value(), 0},
      {Value::string("abc", 10), 14},
      {Value::string("abc"), 3},  // an unbounded String: its current length
      {Value::record({Value::integer(0), Value::string({}, 5)}), 13},
      {Value::array({{1, 2}, {1, 3}}, Value::fixed(0)), 48},
      {Value::list(Value::string({}, 6), 4), 4 + 4 * 10},
      {unbounded_list, 24},
      {Value::set(1, 16), 2},
  };
  for (const auto& [value, size] : cases) EXPECT_EQ(rt::STOREDSIZE(value), size) << rt::kind_name(value.kind());
  int32_t size = 0;
  rt::STOREDSIZEOF(Value::real(0), size);
  EXPECT_EQ(size, 8);
}

// A size can be computed for some of these values, such as an unbounded String, yet none of them
// may be stored, since a reader could not tell where the value ends. The refusal leaves both
// buffer and position as they were.
TEST(StoredLayout, ValuesWithoutAFixedSizeAreRefusedAtAnyDepth) {
  Value untyped_table = Value::table(Value());
  Value unbounded_table = Value::table(Value::record({Value::integer(0)}));
  const std::pair<const char*, Value> refused[] = {
      {"unbounded String", Value::string("ab")},
      {"record holding an unbounded String", Value::record({Value::integer(1), Value::string("ab")})},
      {"dynamic array", Value::array(1, 3, Value::integer(0), true)},
      {"unbounded list", Value::list(Value::integer(0))},
      {"untyped list", Value::list(Value(), 2)},
      {"table without a maximum", unbounded_table},
      {"untyped table", untyped_table},
      {"no value", Value()},
  };
  for (const auto& [what, value] : refused) {
    rt::clear();
    // The old content shows that the type is checked before anything is written: in the record row
    // the Integer in front of the unbounded String could otherwise have reached the buffer.
    std::string buffer = "keep";
    int32_t position = 1;
    rt::VALUETORECORD(value, buffer, position);
    EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE) << what;
    EXPECT_EQ(buffer, "keep") << what;
    EXPECT_EQ(position, 1) << what;
    rt::clear();
    Value target = value;
    // With 64 bytes on hand the refusal comes from the type of the target and not from a short
    // buffer.
    rt::VALUEFROMRECORD(target, std::string(64, '\0'), position);
    EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE) << what;
    EXPECT_EQ(position, 1) << what;
  }
  rt::clear();
  std::string buffer;
  // Positions start at 1, so 0 is refused with the same error even though an Integer can be
  // stored.
  int32_t position = 0;
  rt::VALUETORECORD(Value::integer(1), buffer, position);
  EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE);
}

TEST(StoredLayout, LengthsAndCountsOutOfRangeReadAsZero) {
  const std::pair<const char*, const char*> strings[] = {
      {"length above the maximum", "\x00\x00\x00\x04" "abc"},
      {"negative length", "\xFF\xFF\xFF\xFF" "abc"},
  };
  for (const auto& [what, bytes] : strings) {
    Value s = Value::string("old", 3);
    int32_t position = 1;
    // The length 7 must be given, because a view built from the pointer alone would end at the
    // first zero byte.
    rt::VALUEFROMRECORD(s, std::string_view(bytes, 7), position);
    EXPECT_EQ(s.as_str().str(), "") << what;
    EXPECT_EQ(position, 8) << what;  // the whole room is read
  }
  Value list = int_list(2, {9});
  int32_t position = 1;
  // The count 3 exceeds the maximum of 2, so the list is emptied, but the position still passes
  // the count and both places: 4 + 2 x 4 = 12 bytes, next position 13.
  rt::VALUEFROMRECORD(list, std::string_view("\x00\x00\x00\x03" "\x00\x00\x00\x01" "\x00\x00\x00\x02", 12), position);
  EXPECT_EQ(rt::list_count(list), 0);
  EXPECT_EQ(position, 13);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(StoredLayout, ReadingAListReplacesItsElements) {
  Value list = int_list(3, {1, 2, 3});
  int32_t position = 1;
  rt::VALUEFROMRECORD(list, encode(int_list(3, {7, 8})), position);
  EXPECT_EQ(list, int_list(3, {7, 8}));
  // Room for all three places is passed over, although two are in use: 4 + 3 x 4 = 16 bytes.
  EXPECT_EQ(position, 17);
}

// The record needs eight bytes and six are there. The first Integer is complete in the buffer, yet
// the target keeps its 5: nothing is taken over from a buffer that is too short.
TEST(StoredLayout, ABufferThatEndsTooSoonIsNotRead) {
  Value v = Value::record({Value::integer(5), Value::integer(6)});
  int32_t position = 1;
  rt::VALUEFROMRECORD(v, std::string_view("\x00\x00\x00\x01\x00\x00", 6), position);
  EXPECT_EQ(rt::pending(), rt::ERR_ADT_LOAD);
  EXPECT_EQ(v, Value::record({Value::integer(5), Value::integer(6)}));
  EXPECT_EQ(position, 1);
}

TEST(StoredLayout, CheckingSwitchLeavesSoundValuesAlone) {
  rt::set_consistency_checks(true);
  Value v = Value::record({Value::integer(5), Value::string("ab", 4), set_of(1, 8, {3}), int_list(2, {4})});
  std::string bytes = encode(v);
  Value back = v.empty_like();
  int32_t position = 1;
  rt::VALUEFROMRECORD(back, bytes, position);
  // The switch is global, so it is turned off before the expectations and does not reach later
  // tests.
  rt::set_consistency_checks(false);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(back, v);
}

// ---- Tables in the stored layout --------------------------------------------------------------

int insert_calls = 0;
void test_table_clear(Value& table) { table.as_table().rows.clear(); }
// Appends without looking at keys or the maximum, and counts the calls so that the test can tell
// that reading went through this routine.
void test_table_insert(const Value& record, Value& table) {
  ++insert_calls;
  table.as_table().rows.push_back(record);
}

// Three places of five bytes each (Integer and Boolean) plus the count give the stored size of 19.
// The packed key names field 1 as the one field of key 1.
Value small_table() {
  Value t = Value::table(Value::record({Value::integer(0), Value::boolean(false)}), "id : integer\nok : boolean\n");
  t.as_table().max = 3;
  t.as_table().packed_keys[0] = 0x01000000;
  return t;
}

TEST(StoredLayout, TablesAreTheirRecordListAndAreReadThroughTheTableRoutines) {
  Value t = small_table();
  t.as_table().rows.push_back(Value::record({Value::integer(1), Value::boolean(true)}));
  t.as_table().rows.push_back(Value::record({Value::integer(2), Value::boolean(false)}));
  std::string bytes = encode(t);
  // The count 2, two records of five bytes, then five zero bytes for the unused third place.
  EXPECT_EQ(hex(bytes), "00 00 00 02 00 00 00 01 01 00 00 00 02 00 00 00 00 00 00");
  EXPECT_EQ(rt::STOREDSIZE(t), 19);

  // Without the table layer a table cannot be read: 762, the position still moves past it.
  rt::set_table_routines({});
  Value target = small_table();
  // This row is not in `bytes`; it must be gone after the successful read below, which shows that
  // the clear routine was called.
  target.as_table().rows.push_back(Value::record({Value::integer(9), Value::boolean(true)}));
  int32_t position = 1;
  rt::VALUEFROMRECORD(target, bytes, position);
  EXPECT_EQ(rt::pending(), rt::ERR_TABLE_TYPE);
  EXPECT_EQ(position, 20);
  rt::clear();

  insert_calls = 0;
  rt::set_table_routines({test_table_clear, test_table_insert});
  position = 1;
  rt::VALUEFROMRECORD(target, bytes, position);
  // Takes the two test routines out again before the checks, so that later tests do not find them
  // installed.
  rt::set_table_routines({});
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(insert_calls, 2);
  EXPECT_EQ(target, t);
  EXPECT_EQ(position, 20);
}

// ---- Bound lists -------------------------------------------------------------------------------

TEST(BoundLists, StorageKindNameRecordAndHeaderSizes) {
  // The storage kind follows from the list and its file name: without a name it is 0, an xBase
  // extension in any letter case decides first, and otherwise an unbounded list is plain and a
  // bounded one counted. `in_memory` is never bound and serves as the contrast.
  Value unbounded = Value::list(Value::record({Value::integer(0), Value::string({}, 6)}));
  Value bounded = Value::list(Value::integer(0), 10);
  Value in_memory = Value::list(Value::integer(0), 10);
  test::bind_in_memory(unbounded, "parts.dat");
  test::MemoryBinding& b = test::bind_in_memory(bounded, "");

  EXPECT_EQ(rt::STORAGEKIND(unbounded), rt::STORAGE_PLAIN);
  EXPECT_EQ(rt::STORAGEKIND(bounded), 0);  // no file name yet
  EXPECT_EQ(rt::STORAGEKIND(in_memory), 0);
  EXPECT_EQ(rt::STORAGEKIND(Value::integer(1)), 0);
  b.set_file_name("counts.bin");
  EXPECT_EQ(rt::STORAGEKIND(bounded), rt::STORAGE_COUNTED);
  for (const char* name : {"C:\\data\\parts.DBF", "/data/parts.xbf", "parts.Dbf"}) {
    rt::SETBOUNDFILENAME(unbounded, name);
    EXPECT_EQ(rt::STORAGEKIND(unbounded), rt::STORAGE_XBASE) << name;
  }

  rt::Str name(5);
  // The result is the full length of the name, 10, even though the target holds five characters.
  // The cut is reported as error 615, so a caller can detect it either way.
  EXPECT_EQ(rt::BOUNDFILENAME(bounded, &name), 10);
  EXPECT_EQ(name.str(), "count");
  EXPECT_EQ(rt::pending(), 615);
  rt::clear();
  EXPECT_EQ(rt::BOUNDFILENAME(in_memory), 0);
  rt::SETBOUNDFILENAME(bounded, std::string(300, 'n'));
  EXPECT_EQ(rt::BOUNDFILENAME(bounded), rt::BOUND_NAME_MAX);

  // An Integer takes 4 bytes and a String[6] takes 4 + 6, which makes 14. A list that is not bound
  // reports 0.
  EXPECT_EQ(rt::BOUNDRECORDSIZE(unbounded), 14);
  EXPECT_EQ(rt::BOUNDRECORDSIZE(bounded), 4);
  EXPECT_EQ(rt::BOUNDRECORDSIZE(in_memory), 0);
  // The header of a counted file is its four-byte record count; a plain file has none.
  EXPECT_EQ(rt::HEADERSIZE(bounded), 4);
  rt::SETBOUNDFILENAME(unbounded, "parts.dat");
  EXPECT_EQ(rt::HEADERSIZE(unbounded), 0);
}

TEST(BoundLists, XbaseHeaderLengthComesFromTheFile) {
  test::TempDir dir;
  std::string header(32, '\0');
  header[0] = 3;
  header[8] = static_cast<char>(0x81);  // 129 = 32 x 3 + 33
  header[9] = 0;
  std::string name = dir.file("parts.dbf");
  // The file is 32 + 97 = 129 bytes long, matching the header length stored in bytes 8 and 9,
  // least significant byte first.
  test::write_file(name, header + std::string(97, ' '));
  Value list = Value::list(Value::record({Value::enumeration(0), char_array(10)}));
  test::bind_in_memory(list, name);
  EXPECT_EQ(rt::XBASEHEADERLENGTH(name), 129);
  EXPECT_EQ(rt::HEADERSIZE(list), 129);
  EXPECT_EQ(rt::XBASEHEADERLENGTH(""), 0);
  test::write_file(name, header.substr(0, 20));
  EXPECT_EQ(rt::XBASEHEADERLENGTH(name), 0);  // no 32 bytes to read
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::XBASEHEADERLENGTH(dir.file("missing.dbf")), 0);
  // A file that is too short and a missing file both give 0; only the missing one also leaves an
  // error, so a caller has to look at the pending code to tell them apart.
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_DISAPPEARED);
}

TEST(DataFiles, RecordCountsByStorageKind) {
  test::TempDir dir;
  std::string plain = dir.file("plain.dat");
  std::string counted = dir.file("counted.dat");
  std::string xbase = dir.file("x.dbf");
  test::write_file(plain, std::string(30, 'r'));
  // The stored count is 258, though just 12 bytes follow it: for a counted file the header is
  // believed, not the file size. The explicit length 4 keeps the leading zero bytes in the string.
  test::write_file(counted, std::string("\x00\x00\x01\x02", 4) + std::string(12, 'r'));
  std::string xb(32, '\0');
  xb[4] = 5;
  xb[5] = 1;  // 261, least significant byte first
  test::write_file(xbase, xb);

  EXPECT_EQ(rt::FILERECORDCOUNT(plain, rt::STORAGE_PLAIN, 10), 3);
  // A plain file has no count, so it comes from the size: 30 / 7 gives 4, and the two bytes left
  // over are ignored.
  EXPECT_EQ(rt::FILERECORDCOUNT(plain, rt::STORAGE_PLAIN, 7), 4);
  EXPECT_EQ(rt::FILERECORDCOUNT(counted, rt::STORAGE_COUNTED, 4), 258);
  EXPECT_EQ(rt::FILERECORDCOUNT(xbase, rt::STORAGE_XBASE, 4), 261);
  EXPECT_EQ(rt::FILERECORDCOUNT("", rt::STORAGE_COUNTED, 4), 0);
  EXPECT_EQ(rt::FILERECORDCOUNT(plain, 6, 4), -1);
  // For a missing plain file -1 comes back without an error, while the counted kind below also
  // sets one.
  EXPECT_EQ(rt::FILERECORDCOUNT(dir.file("none.dat"), rt::STORAGE_PLAIN, 4), -1);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::FILERECORDCOUNT(dir.file("none.dat"), rt::STORAGE_COUNTED, 4), -1);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_DISAPPEARED);
  rt::clear();

  // The four count bytes are overwritten in place, most significant first; the fifth byte, 72, is
  // the first 'r' of the records and must survive.
  rt::WRITERECORDCOUNT(counted, rt::STORAGE_COUNTED, 0x01020304);
  EXPECT_EQ(hex(test::read_file(counted).substr(0, 5)), "01 02 03 04 72");
  rt::WRITERECORDCOUNT(xbase, rt::STORAGE_XBASE, 0x01020304);
  // The xBase count sits in bytes 4 to 7, least significant byte first, so the same number appears
  // reversed.
  EXPECT_EQ(hex(test::read_file(xbase).substr(0, 9)), "00 00 00 00 04 03 02 01 00");
  // There is no count to write in a plain file, so the call leaves the file as it is and raises no
  // error.
  rt::WRITERECORDCOUNT(plain, rt::STORAGE_PLAIN, 5);
  EXPECT_EQ(test::read_file(plain), std::string(30, 'r'));
  EXPECT_EQ(rt::pending(), 0);
  rt::WRITERECORDCOUNT(dir.file("none.dat"), rt::STORAGE_COUNTED, 1);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_DISAPPEARED);
}

// Ordinary files get zero bytes. In an xBase file the first byte of a record is its deletion mark,
// so a blank record is an asterisk followed by spaces, and the extension is recognised in any
// letter case.
TEST(DataFiles, BlankRecords) {
  std::string record = "old";
  rt::BLANKRECORD("parts.dat", record, 4);
  EXPECT_EQ(record, std::string(4, '\0'));
  rt::BLANKRECORD("parts.XBF", record, 4);
  EXPECT_EQ(record, "*   ");
  rt::BLANKRECORD("parts.dbf", record, 0);
  EXPECT_EQ(record, "");
}

// ---- Keys ------------------------------------------------------------------------------------

TEST(PackedKeys, PackingAndFieldCounts) {
  int32_t packed = 0;
  // Field 1 goes into the most significant byte, so 1 and then 2 give 01 02 00 00.
  rt::SETKEYFIELDNUMBER(packed, 1, 1);
  rt::SETKEYFIELDNUMBER(packed, 2, 2);
  EXPECT_EQ(packed, 0x01020000);
  rt::SETKEYFIELDNUMBER(packed, 2, 0x1FF);  // the low byte only
  rt::SETKEYFIELDNUMBER(packed, 5, 9);      // no such byte
  EXPECT_EQ(packed, 0x01FF0000);
  // The count is the place of the last non-zero byte, so 0x01000300 counts as 3 although its
  // second byte is zero; rejecting such a gap is left to the validity check.
  const std::pair<int32_t, int32_t> counts[] = {{0, 0}, {0x01000000, 1}, {0x01020000, 2}, {0x01000300, 3}, {0x00000004, 4}};
  for (const auto& [s, count] : counts) EXPECT_EQ(rt::KEYFIELDCOUNT(s), count) << std::hex << s;
  // The top byte must come back as 254, so the sign bit of the packed number must not be carried
  // into the result.
  EXPECT_EQ(rt::KEYFIELDNUMBER(static_cast<int32_t>(0xFE030201), 1), 0xFE);
  EXPECT_EQ(rt::KEYFIELDNUMBER(0x01020304, 4), 4);
  EXPECT_EQ(rt::KEYFIELDNUMBER(0x01020304, 0), 0);
}

TEST(PackedKeys, Validity) {
  // Fields 1 to 8 cover the kinds to tell apart: Integer, bounded String, Real, character array
  // and Boolean are accepted as key fields, while Set, Record and an unbounded String are not.
  Value type = Value::record({Value::integer(0), Value::string({}, 10), Value::real(0), Value::set(1, 8),
                              Value::record({Value::integer(0)}), char_array(4), Value::string(), Value::boolean(false)});
  const std::pair<int32_t, bool> cases[] = {
      {0x01000000, true},  {0x01020300, true},  {0x06080000, true},  {0x01020306, true},
      {0x01000300, false},  // a zero field before the last
      {0, false},           {0x09000000, false},  // beyond the record
      {0x04000000, false},  // a Set
      {0x05000000, false},  // a Record
      {0x07000000, false},  // an unbounded String
  };
  for (const auto& [packed, valid] : cases) EXPECT_EQ(rt::KEYSPECVALID(type, packed), valid) << std::hex << packed;
  EXPECT_FALSE(rt::KEYSPECVALID(Value::integer(1), 0x01000000));
}

// Key 1 is field 1 and key 2 is fields 2 and 3. The blank before "code" in the type text is
// deliberate and matters to the field name test.
Value keyed_table() {
  Value t = Value::table(Value::record({Value::integer(0), Value::string({}, 30), char_array(10), Value::real(0)}),
                         "id : integer\nname : string[30]\n code : Tchars[1:10]\nlast_one : real");
  t.as_table().packed_keys = {0x01000000, 0x02030000, 0, 0, 0};
  return t;
}

TEST(TableKeys, PackedFieldsKindsSizesAndNames) {
  Value t = keyed_table();
  EXPECT_EQ(rt::TABLEKEYCOUNT(t), 2);
  EXPECT_EQ(rt::TABLEKEYSPEC(t, 2), 0x02030000);
  EXPECT_EQ(rt::TABLEKEYSPEC(t, 6), 0);
  EXPECT_EQ(rt::KEYFIELDKINDS(t, 2), (std::vector<Kind>{Kind::String, Kind::Array}));
  EXPECT_EQ(rt::KEYSIZE(t, 1), 4);
  // The key is stored like a record of its fields: 4 + 30 bytes for the String and 10 for the
  // character array.
  EXPECT_EQ(rt::KEYSIZE(t, 2), 34 + 10);
  int32_t size = -1;
  rt::TABLEKEYSIZEOF(Value::integer(3), 1, size);
  EXPECT_EQ(size, 0);
  rt::Str names;
  rt::TABLEFIELDNAMETEXT(t, names);
  // The indented line for code yields an empty name but keeps its line, so that last_one is still
  // the fourth line, matching its field number.
  EXPECT_EQ(names.str(), "id\nname\n\nlast_one");
  EXPECT_EQ(rt::TABLETYPETEXTREF(Value::table(Value())), "");
  EXPECT_EQ(rt::TABLEKEYCOUNT(Value::integer(1)), 0);
}

// The fields of the record are compared in order with the fields of a key, not with those of the
// table. A lone Real gives 0 although the table has a Real field, because no key uses it.
TEST(TableKeys, MatchingKeyIsTheHighestWhoseFieldsTheRecordHas) {
  Value t = keyed_table();
  const std::pair<Value, int32_t> cases[] = {
      {Value::record({Value::string({}, 2), char_array(10)}), 2},  // Strings of any length
      {Value::record({Value::integer(0)}), 1},
      {Value::record({Value::real(0)}), 0},
      {Value::record({Value::string({}, 2), char_array(9)}), 0},   // another array shape
      {Value::record({Value::string({}, 2)}), 0},                  // too few fields
      {Value::integer(0), 0},
  };
  for (const auto& [record, key] : cases) EXPECT_EQ(rt::MATCHINGKEY(t, record), key);
}

}  // namespace
