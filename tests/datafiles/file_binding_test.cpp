/*
 * Binds list values to files in a temporary folder, changes them through the runtime's list calls,
 * and checks both sides: the elements as the list reports them and the bytes left on disk. Calls
 * report trouble through a pending error code, so a test that provokes an error reads
 * rt::pending() and then calls rt::clear() before the next step that checks it. Several tests bind
 * a second, fresh list to the same file, which proves that the data comes from disk and not from
 * state kept in the first list. The Xbase tests compare against file images built by hand, so a
 * change of header or record layout shows up as a byte difference.
 */
#include "datafiles/file_binding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/value_text.h"
#include "datafiles/memory_binding.h"
#include "datafiles/xbase_header.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

// A record of an Integer and a String of at most 5 characters: 4 + 9 = 13 bytes.
Value item_type() { return Value::record({Value::integer(0), Value::string({}, 5)}); }
// Gives the element the same shape as item_type(), so it can be appended to lists of that type and
// compared with what they return. Keep the text within 5 characters. In the file the string takes
// 4 bytes more than its maximum, hence 9.
Value item(int32_t n, std::string_view text) { return Value::record({Value::integer(n), Value::string(text, 5)}); }
constexpr int64_t ITEM_SIZE = 13;

// An array with bounds 1 to n of one-byte characters, starting as blanks. It adds exactly n bytes
// to a record, with no length in front, which is what a character field of an Xbase file needs.
Value chars(int32_t n) { return Value::array(1, n, Value::enumeration(' ', 256)); }
// The Xbase record shape: the delete flag, then character fields.
Value xbase_type() { return Value::record({Value::enumeration(' ', 256), chars(3), chars(2)}); }

// Gives -1 when the size cannot be read. The error_code overload keeps a missing file from
// throwing, and -1 keeps it distinct from an existing empty file, which gives 0.
int64_t size_of(const std::string& name) {
  std::error_code ec;
  auto n = std::filesystem::file_size(name, ec);
  return ec ? -1 : static_cast<int64_t>(n);
}

// Reads element n, counted from 1. The result starts as an empty value of the element type, so a
// read that fails returns that blank element and leaves the reason in rt::pending().
Value get(const Value& list, int32_t n) {
  Value out = list.is(Kind::List) ? list.as_list().element.empty_like() : list.as_table().record.empty_like();
  rt::LISTGET(list, n, out);
  return out;
}

TEST(BindFile, AMissingFileIsCreatedEmptyAndGrowsWithAppends) {
  TempFolder dir;
  const std::string name = dir / "x.dat";
  Value list = Value::list(item_type());
  rt::BINDFILE(list, Kind::List, name);
  ASSERT_EQ(rt::pending(), 0);
  // A list without a maximum is stored as bare records, with no header and no count, so zero bytes
  // is a complete file of zero elements.
  EXPECT_EQ(size_of(name), 0);
  EXPECT_EQ(rt::list_count(list), 0);
  EXPECT_EQ(rt::STORAGEKIND(list), rt::STORAGE_PLAIN);

  rt::LISTAPPEND(item(1, "a"), list);
  rt::LISTAPPEND(item(2, "bb"), list);
  rt::LISTAPPEND(item(3, "ccc"), list);
  EXPECT_EQ(size_of(name), 3 * ITEM_SIZE);
  EXPECT_EQ(rt::list_count(list), 3);

  // The new binding has just the file's length to work from: 39 bytes / 13 per record = 3
  // elements.
  Value fresh = Value::list(item_type());
  rt::BINDFILE(fresh, Kind::List, name);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(fresh), 3);
  EXPECT_EQ(get(fresh, 2), item(2, "bb"));
}

TEST(BindFile, AListWithAMaximumGetsAllItsRecordsBlankAndACountOfZero) {
  TempFolder dir;
  const std::string name = dir / "ten.dat";
  Value list = Value::list(item_type(), 10);
  rt::BINDFILE(list, Kind::List, name);
  ASSERT_EQ(rt::pending(), 0);
  // The full size is reserved at once: a 4-byte count and 10 records of 13 bytes make 134 bytes,
  // all zero.
  EXPECT_EQ(TempFolder::read(name), std::string(4 + 10 * ITEM_SIZE, '\0'));
  EXPECT_EQ(rt::STORAGEKIND(list), rt::STORAGE_COUNTED);

  rt::LISTAPPEND(item(7, "seven"), list);
  rt::LISTAPPEND(item(8, "eight"), list);
  // The count is stored with its high byte first. The explicit length 4 is needed because the
  // literal would otherwise end at its first zero byte.
  EXPECT_EQ(TempFolder::read(name).substr(0, 4), std::string("\0\0\0\2", 4));
  // Removing the last element keeps the file's size and blanks the record.
  rt::LISTREMOVELAST(list);
  EXPECT_EQ(size_of(name), 4 + 10 * ITEM_SIZE);
  // The second record starts at byte 4 + 13 = 17. Since the file does not shrink here, the count
  // in the header is what tells used records from blank ones.
  EXPECT_EQ(TempFolder::read(name).substr(4 + ITEM_SIZE, ITEM_SIZE), std::string(ITEM_SIZE, '\0'));
  EXPECT_EQ(rt::list_count(list), 1);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(BindFile, AnExistingFileOfTheWrongSizeGives655AndLeavesTheValueUnbound) {
  TempFolder dir;
  // 14 bytes is one record and one byte over, so it cannot be divided into records of 13.
  const std::string odd = dir.write("odd.dat", std::string(ITEM_SIZE + 1, 'x'));
  Value list = Value::list(item_type());
  rt::BINDFILE(list, Kind::List, odd);
  EXPECT_EQ(rt::pending(), rt::ERR_DISK_WRONG_SIZE);
  EXPECT_EQ(rt::BOUNDFILENAME(list), 0);
  // A refused binding must not trim, extend or clear the file it was pointed at.
  EXPECT_EQ(TempFolder::read(odd), std::string(ITEM_SIZE + 1, 'x'));

  // With a maximum the file must hold the header and all the records, and the count must fit.
  rt::clear();
  // The length is right for two records (4 + 26 = 30 bytes), so the size check alone would accept
  // the file. The count of 3 in its low byte is what exceeds the maximum of 2.
  std::string counted(4 + 2 * ITEM_SIZE, '\0');
  counted[3] = 3;
  const std::string over = dir.write("over.dat", counted);
  Value two = Value::list(item_type(), 2);
  rt::BINDFILE(two, Kind::List, over);
  EXPECT_EQ(rt::pending(), rt::ERR_DISK_WRONG_SIZE);
  EXPECT_EQ(rt::BOUNDFILENAME(two), 0);
}

TEST(BindFile, Refusals) {
  TempFolder dir;
  // Serves the "already bound" case below. Copying it into the table keeps the binding, because
  // copies of a bound value share it.
  Value bound = Value::list(item_type());
  rt::BINDFILE(bound, Kind::List, dir / "bound.dat");
  ASSERT_EQ(rt::pending(), 0);
  // One refused call: the label printed on failure, the arguments for BINDFILE, and the error it
  // must leave pending. The value is not const because BINDFILE takes it by reference and may
  // change it.
  struct Case {
    const char* what;
    Value value;
    Kind kind;
    std::string name;
    int32_t error;
  };
  // Untyped elements and strings without a maximum give no fixed record size, so there is nothing
  // to calculate positions from. The Xbase row fails for another reason: its record can be stored,
  // but does not begin with a delete flag followed by character fields.
  Case cases[] = {
      {"no value", Value(), Kind::List, dir / "a.dat", rt::ERR_UNIDENTIFIABLE},
      {"a record", item(1, "a"), Kind::Record, dir / "a.dat", rt::ERR_NOT_STORABLE},
      {"kind not the value's", Value::list(item_type()), Kind::Table, dir / "a.dat", rt::ERR_NOT_STORABLE},
      {"untyped list", Value::list(Value()), Kind::List, dir / "a.dat", rt::ERR_NOT_STORABLE},
      {"untyped table", Value::table(Value()), Kind::Table, dir / "a.dat", rt::ERR_NOT_STORABLE},
      {"unbounded strings", Value::list(Value::string()), Kind::List, dir / "a.dat", rt::ERR_NOT_STORABLE},
      {"already bound", bound, Kind::List, dir / "a.dat", rt::ERR_NOT_STORABLE},
      {"empty name", Value::list(item_type()), Kind::List, "", rt::ERR_FILE_NAME},
      {"folder only", Value::list(item_type()), Kind::List, dir.dir(), rt::ERR_FILE_NAME},
      {"255 characters", Value::list(item_type()), Kind::List, dir.dir() + std::string(255, 'n'), rt::ERR_FILE_NAME},
      {"Xbase name, other record", Value::list(item_type()), Kind::List, dir / "a.dbf", rt::ERR_NOT_REPRESENTABLE},
  };
  for (Case& c : cases) {
    // Drops the code of the row before, so the one read below belongs to this call.
    rt::clear();
    rt::BINDFILE(c.value, c.kind, c.name);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    // A refusal has to come before the file is created. Both names are looked for after every row,
    // so a file left behind is reported with the row that made it.
    EXPECT_FALSE(TempFolder::exists(dir / "a.dat")) << c.what;
    EXPECT_FALSE(TempFolder::exists(dir / "a.dbf")) << c.what;
  }
}

TEST(BindFile, TheConstructorsBindThroughTheInstalledRoutine) {
  TempFolder dir;
  // Installs the hooks through which a constructor given a file name can bind its new value.
  // NEWSTRINGLIST below depends on this call having come first.
  rt::start_file_binding();
  Value lines;
  rt::NEWSTRINGLIST(lines, 3, dir / "lines.dat");
  // The hooks are global to the process. They are removed before the ASSERT, which returns from
  // the test on failure and would otherwise leave them installed for the tests that follow.
  rt::set_bindfile(nullptr);  // other tests see the run-time as it starts
  rt::set_binding_maker(nullptr);
  ASSERT_EQ(rt::pending(), 0);
  // A count of 4 bytes, then three records that each hold 4 bytes and the longest string allowed
  // for an element.
  EXPECT_EQ(size_of(dir / "lines.dat"), 4 + 3 * (4 + rt::STRING_ELEMENT_MAX));
  // The hooks are already gone here: they are needed to make a binding, not to use one.
  rt::LISTAPPEND(Value::string("first"), lines);
  EXPECT_EQ(get(lines, 1), Value::string("first", rt::STRING_ELEMENT_MAX));
}

TEST(BindFile, CopiesOfABoundValueShareItsFile) {
  TempFolder dir;
  Value list = Value::list(item_type());
  Value unbound_copy = list;
  rt::BINDFILE(list, Kind::List, dir / "shared.dat");
  EXPECT_EQ(rt::BOUNDFILENAME(unbound_copy), 0);  // a copy made before stays in memory
  // Taken after the binding, so it refers to the same file and the same count: the append through
  // copy is seen through list.
  Value copy = list;
  rt::LISTAPPEND(item(1, "a"), copy);
  EXPECT_EQ(rt::list_count(list), 1);
  // Unbinding detaches this one value and leaves it empty in memory. The elements are not carried
  // over from the file, and list keeps its binding.
  rt::UNBINDFILE(copy, Kind::List);
  EXPECT_EQ(rt::list_count(copy), 0);
  EXPECT_EQ(rt::BOUNDFILENAME(copy), 0);
  EXPECT_EQ(get(list, 1), item(1, "a"));
  EXPECT_EQ(size_of(dir / "shared.dat"), ITEM_SIZE);  // the file stays
  EXPECT_EQ(rt::pending(), 0);
}

TEST(BindFile, ClearingAListWithoutAMaximumCutsItsFileToTheHeader) {
  TempFolder dir;
  Value list = Value::list(item_type());
  rt::BINDFILE(list, Kind::List, dir / "c.dat");
  rt::LISTAPPEND(item(1, "a"), list);
  rt::LISTAPPEND(item(2, "b"), list);
  rt::LISTCLEAR(list);
  // Plain storage has a header of zero bytes, so cutting the file to the header leaves it empty
  // but present.
  EXPECT_EQ(size_of(dir / "c.dat"), 0);
  EXPECT_EQ(rt::list_count(list), 0);
  EXPECT_EQ(rt::pending(), 0);
}

TEST(BindFile, AFileThatWentAwayGives653AtTheNextAccess) {
  TempFolder dir;
  Value list = Value::list(item_type());
  rt::BINDFILE(list, Kind::List, dir / "gone.dat");
  rt::LISTAPPEND(item(1, "a"), list);
  // Removed behind the binding's back. The binding does not notice until the next call has to
  // reach the file.
  std::filesystem::remove(dir / "gone.dat");
  Value out = get(list, 1);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_DISAPPEARED);
  // get() hands back the blank element it started with, since the failed read stored nothing in
  // it.
  EXPECT_EQ(out, item_type());
  rt::clear();
  rt::LISTREMOVELAST(list);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_DISAPPEARED);
  // The removal failed, so the count must not drop: the list still reports the one element it had.
  EXPECT_EQ(rt::list_count(list), 1);
}

TEST(BindFile, LoadingABoundListReplacesItsFileOnlyWhenTheLoadSucceeds) {
  TempFolder dir;
  const std::string name = dir / "x.dat";
  Value list = Value::list(item_type());
  rt::BINDFILE(list, Kind::List, name);
  for (int32_t n = 1; n <= 3; ++n) rt::LISTAPPEND(item(n, "i" + std::to_string(n)), list);
  // The bytes of the three records, kept as the reference for the loads below that must not change
  // the file.
  const std::string held = TempFolder::read(name);

  // From its own data file: the records are read before the file is written again.
  rt::LOADFILE_LIST(name, rt::FILE_BINARY, Value(), list);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(list), 3);
  EXPECT_EQ(get(list, 3), item(3, "i3"));
  EXPECT_TRUE(TempFolder::read(name) == held);

  // A load that fails, or finds no file, leaves the data file as it was.
  const struct {
    const char* what;
    std::string file;
    int32_t error;
  } failing[] = {
      {"a line that does not convert", dir.write("bad.csv", "4,\"d\"\nfive,\"e\"\n"), rt::conversion_error(Kind::List)},
      {"no such file", dir / "missing.csv", 0},
  };
  // The first file has a good line before the bad one, so a load that wrote records as it read
  // them would already have replaced the data. The missing file is not an error: nothing is left
  // pending and the list keeps its three elements.
  for (const auto& c : failing) {
    rt::LOADFILE_LIST(c.file, rt::FILE_DELIMITED, Value(), list);
    EXPECT_EQ(rt::pending(), c.error) << c.what;
    rt::clear();
    EXPECT_EQ(rt::list_count(list), 3) << c.what;
    EXPECT_TRUE(TempFolder::read(name) == held) << c.what;
  }

  rt::LOADFILE_LIST(dir.write("good.csv", "4,\"d\"\n"), rt::FILE_DELIMITED, Value(), list);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(list), 1);
  // Bound after the load to show that the new record reached the disk and that nothing of the
  // three older ones remains: the file now holds a single record.
  Value fresh = Value::list(item_type());
  rt::BINDFILE(fresh, Kind::List, name);
  EXPECT_EQ(get(fresh, 1), item(4, "d"));
}

// ---- Xbase data files --------------------------------------------------------------------------

// An Xbase file of the fields C 3 and C 2 holding the records given (each 1 + 3 + 2 bytes).
std::string xbase_file(const std::vector<std::string>& records, bool end_mark) {
  // Bytes not set below stay zero, and tests compare whole files with this image, so the header
  // written by the binding has to match it byte for byte.
  std::string h(32, '\0');
  h[0] = 3;
  // The record count is stored low byte first from offset 4. Filling one byte is enough for up to
  // 255 records.
  h[4] = static_cast<char>(records.size());
  // One block of 32 bytes for the file, two of 32 for the fields, and the closing carriage return.
  h[8] = 32 * 3 + 1;  // header length 97
  h[10] = 6;          // record length
  // Describes one field in 32 bytes: the name from byte 0, padded with zeros, the type at byte 11
  // and the width at byte 16. The name replaces as many zeros as it has characters, so the length
  // stays 32.
  auto field = [](const char* name, char width) {
    std::string d(32, '\0');
    d.replace(0, std::string_view(name).size(), name);
    d[11] = 'C';
    d[16] = width;
    return d;
  };
  h += field("CODE", 3) + field("XY", 2) + "\r";
  for (const std::string& r : records) h += r;
  if (end_mark) h += '\x1A';
  return h;
}

TEST(BindFile, AnAppendCutShortLeavesTheFileAsItWas) {
  // The disk fills up after a few bytes of the new record, or of an Xbase record written over
  // the end-of-file mark.
  TempFolder dir;
  struct Case {
    const char* what;
    std::string name;
    Value list;
    Value element;
  };
  // Both records and the end mark are in place before binding: 97 + 2 * 6 + 1 = 110 bytes.
  const std::string xbase = dir.write("x.dbf", xbase_file({" abcde", " fghij"}, true));
  Case cases[] = {
      {"records without header", dir / "p.dat", Value::list(item_type()), item(9, "z")},
      {"Xbase file with its end mark", xbase, Value::list(xbase_type()), xbase_type()},
  };
  for (Case& c : cases) {
    rt::BINDFILE(c.list, Kind::List, c.name);
    // Tells the two rows apart by their first component: an Integer in item_type(), the delete
    // flag in the Xbase shape. The plain file is new and gets two elements here; the Xbase file
    // already has two, so both rows expect the same counts.
    if (c.list.as_list().element.component(1)->is(Kind::Integer))
      for (int32_t n = 1; n <= 2; ++n) rt::LISTAPPEND(item(n, "a"), c.list);
    ASSERT_EQ(rt::pending(), 0) << c.what;
    const std::string before = TempFolder::read(c.name);
    {
      // Leaves room for part of a record. The plain file may grow from 26 to 29 bytes, 3 of the 13
      // needed. The Xbase record starts on the end mark at byte 109 and may reach 113, so 4 of its
      // 6 bytes fit and the mark has been overwritten by then. The limit lasts until the end of
      // this block.
      test::FileSizeLimit full(before.size() + 3);
      rt::LISTAPPEND(c.element, c.list);
      EXPECT_EQ(rt::pending(), rt::ERR_DISK_FULL) << c.what;
      rt::clear();
    }
    EXPECT_TRUE(TempFolder::read(c.name) == before) << c.what;
    EXPECT_EQ(rt::list_count(c.list), 2) << c.what;
    // A leftover piece would show here: 29 bytes is not a multiple of 13, and the plain file would
    // be refused.
    Value fresh = Value::list(c.list.as_list().element.empty_like());
    rt::BINDFILE(fresh, Kind::List, c.name);
    EXPECT_EQ(rt::pending(), 0) << c.what;
    EXPECT_EQ(rt::list_count(fresh), 2) << c.what;
    // With room again the append goes through.
    rt::LISTAPPEND(c.element, c.list);
    EXPECT_EQ(rt::pending(), 0) << c.what;
    EXPECT_EQ(rt::list_count(c.list), 3) << c.what;
  }
}

TEST(BindFileXbase, ANewFileGetsTheHeaderOfTheFieldsAfterTheDeleteFlag) {
  TempFolder dir;
  // The extension selects Xbase storage in capitals as well as in small letters.
  const std::string name = dir / "new.DBF";
  Value list = Value::list(xbase_type());
  rt::BINDFILE(list, Kind::List, name);
  ASSERT_EQ(rt::pending(), 0);
  const std::string file = TempFolder::read(name);
  ASSERT_EQ(file.size(), 97u);
  EXPECT_EQ(file[0], 3);
  EXPECT_EQ(static_cast<unsigned char>(file[8]), 97);
  // The record length counts the delete flag: 1 + 3 + 2.
  EXPECT_EQ(file[10], 6);
  // Fields are named after the component's position in the record. The flag is component 1 and
  // gets no descriptor, so the names begin at FIELD2.
  EXPECT_EQ(file.substr(32, 6), std::string("FIELD2", 6));
  EXPECT_EQ(file[32 + 11], 'C');
  EXPECT_EQ(file[32 + 16], 3);
  EXPECT_EQ(file.substr(64, 6), std::string("FIELD3", 6));
  EXPECT_EQ(file[96], '\r');

  Value r = xbase_type();
  r.component(2)->as_array().elements[0].as_enum() = 'A';
  rt::LISTAPPEND(r, list);
  // Low byte first, unlike the count in front of a list with a maximum.
  EXPECT_EQ(TempFolder::read(name).substr(4, 4), std::string("\1\0\0\0", 4));
  // A blank flag for a live record, then "A" padded to 3 characters and an untouched field of 2
  // blanks.
  EXPECT_EQ(TempFolder::read(name).substr(97), " A    ");
  EXPECT_EQ(rt::HEADERSIZE(list), 97);
}

// The record of the Xbase shape holding the texts given (3 and 2 characters).
Value xbase_record(std::string_view code, std::string_view xy) {
  // Starts from blanks, so a shorter text is padded and the flag marks the record as live. The
  // loops index the arrays by the length of the text, so code must not exceed 3 characters, nor xy
  // 2.
  Value r = xbase_type();
  for (std::size_t i = 0; i < code.size(); ++i) r.component(2)->as_array().elements[i].as_enum() = code[i];
  for (std::size_t i = 0; i < xy.size(); ++i) r.component(3)->as_array().elements[i].as_enum() = xy[i];
  return r;
}

TEST(BindFileXbase, BindingReadsAFileAsItIsWithoutRewritingIt) {
  TempFolder dir;
  // The first character of a record is its flag: a blank for a live record, an asterisk for a
  // deleted one.
  const std::string bytes = xbase_file({" abcde", "*fghij", " klmno"}, true);
  const std::string name = dir.write("old.dbf", bytes);
  Value list = Value::list(xbase_type());
  rt::BINDFILE(list, Kind::List, name);
  ASSERT_EQ(rt::pending(), 0);
  EXPECT_EQ(TempFolder::read(name), bytes);  // the end mark and the deleted record stay
  // The deleted record is out of sight.
  EXPECT_EQ(rt::list_count(list), 2);
  // Element 2 is the third record of the file, since the deleted one between them takes no number.
  EXPECT_EQ(get(list, 2), xbase_record("klm", "no"));

  // Packing is the write that removes deleted records (and the end mark with them).
  rt::LISTPACK(list);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(list), 2);
  EXPECT_EQ(TempFolder::read(name), xbase_file({" abcde", " klmno"}, false));
}

TEST(BindFileXbase, ElementsSkipTheDeletedRecordsAsTheListChanges) {
  TempFolder dir;
  // Deleted records lie before, between and after the live ones, so elements 1 and 2 are records 2
  // and 4. Code that used the element number as the record number would fail at the first read.
  const std::string name = dir.write("hidden.dbf", xbase_file({"*aaaaa", " bbbbb", "*ccccc", " ddddd", "*eeeee"}, true));
  Value list = Value::list(xbase_type());
  rt::BINDFILE(list, Kind::List, name);
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_EQ(rt::list_count(list), 2);
  EXPECT_EQ(get(list, 1), xbase_record("bbb", "bb"));
  EXPECT_EQ(get(list, 2), xbase_record("ddd", "dd"));

  // Writing an element writes its own record.
  rt::LISTSET(xbase_record("DDD", "DD"), 2, list);
  // Element 2 is record 4, which starts after the header and three records: 97 + 18 = 115.
  EXPECT_EQ(TempFolder::read(name).substr(97 + 3 * 6, 6), " DDDDD");
  // Appending goes after the last record (over the end mark); the header counts every record.
  rt::LISTAPPEND(xbase_record("fff", "ff"), list);
  EXPECT_EQ(rt::list_count(list), 3);
  EXPECT_EQ(get(list, 3), xbase_record("fff", "ff"));
  EXPECT_EQ(TempFolder::read(name), xbase_file({"*aaaaa", " bbbbb", "*ccccc", " DDDDD", "*eeeee", " fffff"}, false));
  // The walk of a cursor and the text of the list see the same elements.
  std::vector<std::string> seen;
  int32_t failed_at = 0;
  EXPECT_EQ(rt::for_each_element(list, [&seen](const Value& e) {
    // The first letter of the code field is enough to identify an element. Returning true lets the
    // walk go on to the next one.
    seen.push_back(std::string(1, static_cast<char>(e.component(2)->as_array().elements[0].as_enum())));
    return true;
  }, failed_at), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "D", "f"}));
  // Removing the last element cuts the file after the element before it, hidden records too.
  rt::LISTREMOVELAST(list);
  EXPECT_EQ(rt::list_count(list), 2);
  // "*eeeee" lay between the last two live records and goes with the removed one. "*aaaaa" and
  // "*ccccc" lie before the new last element and stay, so the header counts four records.
  EXPECT_EQ(TempFolder::read(name), xbase_file({"*aaaaa", " bbbbb", "*ccccc", " DDDDD"}, false));
  // Another binding of the file sees the same elements.
  Value again = Value::list(xbase_type());
  rt::BINDFILE(again, Kind::List, name);
  EXPECT_EQ(rt::list_count(again), 2);
  EXPECT_EQ(get(again, 2), xbase_record("DDD", "DD"));
  // Copying the bound list copies its elements only.
  Value memory = Value::list(xbase_type());
  EXPECT_EQ(rt::COPYFILETOMEMORY(list, memory, Kind::List), 0);
  EXPECT_EQ(rt::list_count(memory), 2);
  Value target = Value::list(xbase_type());
  rt::BINDFILE(target, Kind::List, dir / "copy.dbf");
  EXPECT_EQ(rt::COPYFILETOFILE(list, target, Kind::List), 0);
  // The copy holds two records in a row, without the deleted ones that separate them in the
  // source.
  EXPECT_EQ(TempFolder::read(dir / "copy.dbf").substr(97), " bbbbb DDDDD");
  // Clearing leaves the header only.
  rt::LISTCLEAR(list);
  EXPECT_EQ(rt::list_count(list), 0);
  EXPECT_EQ(TempFolder::read(name), xbase_file({}, false));
  EXPECT_EQ(rt::pending(), 0);
}

TEST(BindFileXbase, AFileOfDeletedRecordsOnlyBindsEmpty) {
  TempFolder dir;
  const std::string name = dir.write("gone.dbf", xbase_file({"*aaaaa", "*bbbbb"}, false));
  Value list = Value::list(xbase_type());
  rt::BINDFILE(list, Kind::List, name);
  ASSERT_EQ(rt::pending(), 0);
  // The file has two records, but neither is live, so there is no element to read until one is
  // appended.
  EXPECT_EQ(rt::list_count(list), 0);
  rt::LISTAPPEND(xbase_record("ccc", "cc"), list);
  EXPECT_EQ(get(list, 1), xbase_record("ccc", "cc"));
  // Setting the count writes the file anew without the hidden records first.
  rt::LISTSETCOUNT(2, false, list);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(list), 2);
  // The appended record has moved from third place to first, which shows that the two deleted ones
  // are gone. The second argument false keeps existing elements; the element added to reach 2 is
  // blank.
  EXPECT_EQ(TempFolder::read(name).substr(0, 97 + 6).substr(97), " ccccc");
  EXPECT_EQ(TempFolder::read(name).size(), 97u + 2 * 6);
}

TEST(BindFileXbase, AHeaderThatDoesNotFitTheRecordTypeGives658) {
  TempFolder dir;
  const std::string name = dir.write("other.dbf", xbase_file({" abcde"}, false));
  // Widths 4 and 1 give the same record length as 3 and 2, so the file's size fits this type.
  // Comparing the field descriptors is what reveals the difference.
  Value wider = Value::list(Value::record({Value::enumeration(' ', 256), chars(4), chars(1)}));
  // The result is 2 for a header that does not fit, 1 when the file is missing, and 0 when the
  // header fits or the storage kind is not Xbase.
  EXPECT_EQ(rt::XBASEHEADERMISMATCH(name, rt::STORAGE_XBASE, wider.as_list().element), 2);
  rt::BINDFILE(wider, Kind::List, name);
  EXPECT_EQ(rt::pending(), rt::ERR_NOT_REPRESENTABLE);
  EXPECT_EQ(rt::BOUNDFILENAME(wider), 0);
  EXPECT_EQ(rt::XBASEHEADERMISMATCH(name, rt::STORAGE_XBASE, xbase_type()), 0);
  EXPECT_EQ(rt::XBASEHEADERMISMATCH(name, rt::STORAGE_PLAIN, wider.as_list().element), 0);
  EXPECT_EQ(rt::XBASEHEADERMISMATCH(dir / "missing.dbf", rt::STORAGE_XBASE, xbase_type()), 1);
}

TEST(WriteFileHeader, HeadersByStorageKind) {
  std::string header;
  EXPECT_EQ(rt::WRITEFILEHEADER(rt::STORAGE_PLAIN, item_type(), "", 1, header), 0);
  EXPECT_EQ(header, "");
  EXPECT_EQ(rt::WRITEFILEHEADER(rt::STORAGE_COUNTED, item_type(), "", 1, header), 0);
  EXPECT_EQ(header, std::string(4, '\0'));
  EXPECT_EQ(rt::WRITEFILEHEADER(rt::STORAGE_XML, item_type(), "", 1, header), 0);
  EXPECT_EQ(header.substr(0, 23), "<?xml version=\"1.0\"?>\r\n");
  // A nested record cannot be an Xbase field.
  Value nested = Value::record({Value::integer(0), item_type()});
  EXPECT_EQ(rt::WRITEFILEHEADER(rt::STORAGE_XBASE, nested, "FIELD1 : integer\nFIELD2 : adt\n", 1, header),
            rt::ERR_NOT_REPRESENTABLE);
}

// ---- Count, packing, record access --------------------------------------------------------------

TEST(ListSetCount, InMemoryAndBound) {
  Value memory = Value::list(Value::integer(0), 3);
  rt::LISTAPPEND(Value::integer(9), memory);
  // 5 is over the maximum of 3. The call reports the error but still leaves the list at its
  // maximum, and the 9 is gone even though the second argument is false: element 1 reads 0.
  rt::LISTSETCOUNT(5, false, memory);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_LIST);
  EXPECT_EQ(rt::list_count(memory), 3);
  EXPECT_EQ(get(memory, 1), Value::integer(0));

  rt::clear();
  TempFolder dir;
  Value bound = Value::list(item_type());
  rt::BINDFILE(bound, Kind::List, dir / "n.dat");
  rt::LISTAPPEND(item(1, "a"), bound);
  // With true the existing element is blanked too, so the file becomes four records of zero bytes
  // and nothing of item(1, "a") is left.
  rt::LISTSETCOUNT(4, true, bound);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(bound), 4);
  EXPECT_EQ(TempFolder::read(dir / "n.dat"), std::string(4 * ITEM_SIZE, '\0'));

  Value unnamed = Value::list(item_type());
  test::bind_in_memory(unnamed, "");
  rt::LISTSETCOUNT(1, false, unnamed);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
}

TEST(ListPack, DropsRecordsOfZeroBytesFromOtherFiles) {
  TempFolder dir;
  Value list = Value::list(item_type());
  rt::BINDFILE(list, Kind::List, dir / "p.dat");
  rt::LISTAPPEND(item(1, "a"), list);
  // This record has no delete flag, so packing goes by its bytes. A zero number with an empty
  // string is 13 zero bytes, which means that a valid element with these values is dropped as
  // well.
  rt::LISTAPPEND(item(0, ""), list);  // all zero bytes
  rt::LISTAPPEND(item(3, "c"), list);
  rt::LISTPACK(list);
  EXPECT_EQ(rt::list_count(list), 2);
  EXPECT_EQ(get(list, 2), item(3, "c"));
  EXPECT_EQ(size_of(dir / "p.dat"), 2 * ITEM_SIZE);

  Value memory = Value::list(item_type());
  rt::LISTPACK(memory);
  // Packing works on a file, so a list in memory is refused. A value that is no list at all gets a
  // different error below.
  EXPECT_EQ(rt::pending(), rt::ERR_NOT_STORABLE);
  rt::clear();
  Value text = Value::string("x");
  rt::LISTPACK(text);
  EXPECT_EQ(rt::pending(), rt::ERR_LIST_TYPE);
}

TEST(BoundCursor, ReadsEveryRecordInOrderAndChecksTheElementNumber) {
  TempFolder dir;
  Value list = Value::list(Value::integer(0));
  rt::BINDFILE(list, Kind::List, dir / "i.dat");
  for (int32_t i = 1; i <= 5000; ++i) rt::LISTAPPEND(Value::integer(i * 3), list);
  rt::BoundCursor cursor;
  int32_t err = -1;
  ASSERT_TRUE(rt::BOUNDLISTOPEN(list, 'R', cursor, err));
  Value out = Value::integer(0);
  int64_t sum = 0;
  // There is no step in the loop header because BOUNDLISTREAD moves n on to the next element
  // itself. The ASSERT ends the test on a failed read, which might otherwise leave n unchanged and
  // loop forever.
  for (int32_t n = 1; n <= 5000;) {
    ASSERT_EQ(rt::BOUNDLISTREAD(list, out, cursor, n), 0);
    sum += out.as_int();
  }
  // 3 times the sum of 1 to 5000, which is 37,507,500. A record skipped, or read twice in place of
  // another, would change the total.
  EXPECT_EQ(sum, 3LL * 5000 * 5001 / 2);
  int32_t n = 5001;
  EXPECT_EQ(rt::BOUNDLISTREAD(list, out, cursor, n), rt::ERR_LIST_BOUNDS);
  // Back within range, so that the type of the receiving value is the one thing wrong with the
  // next read.
  n = 1;
  Value wrong = Value::string("x");
  EXPECT_EQ(rt::BOUNDLISTREAD(list, wrong, cursor, n), rt::ERR_WRONG_DATATYPE);
  rt::BOUNDLISTCLOSE(cursor);

  Value unnamed = Value::list(Value::integer(0));
  test::bind_in_memory(unnamed, "");
  EXPECT_FALSE(rt::BOUNDLISTOPEN(unnamed, 'R', cursor, err));
  EXPECT_EQ(err, rt::ERR_FILE_NOT_OPENED);
  EXPECT_FALSE(rt::BOUNDLISTOPEN(Value::integer(1), 'R', cursor, err));
  EXPECT_EQ(err, rt::ERR_LIST_TYPE);
}

// ---- Copying ------------------------------------------------------------------------------------

TEST(CopyLists, MemoryToFileToFileToMemory) {
  TempFolder dir;
  Value memory = Value::list(item_type());
  // The texts grow from "z" to "zzzz", within the 5 characters allowed, so records with different
  // string lengths are carried through every copy.
  for (int32_t i = 1; i <= 4; ++i) rt::LISTAPPEND(item(i, std::string(static_cast<std::size_t>(i), 'z')), memory);
  Value a = Value::list(item_type());
  rt::BINDFILE(a, Kind::List, dir / "a.dat");
  EXPECT_EQ(rt::COPYMEMORYTOFILE(memory, a, Kind::List), 0);
  EXPECT_EQ(rt::list_count(a), 4);

  Value b = Value::list(item_type(), 6);
  rt::BINDFILE(b, Kind::List, dir / "b.dat");
  EXPECT_EQ(rt::COPYFILETOFILE(a, b, Kind::List), 0);
  EXPECT_EQ(rt::list_count(b), 4);
  // The target keeps room for its maximum of 6 records, 82 bytes, although 4 are used. Its layout
  // differs from that of the plain source, so the copy cannot be a copy of the file's bytes.
  EXPECT_EQ(size_of(dir / "b.dat"), 4 + 6 * ITEM_SIZE);

  Value back = Value::list(item_type());
  EXPECT_EQ(rt::COPYFILETOMEMORY(b, back, Kind::List), 0);
  EXPECT_EQ(back, memory);
}

TEST(CopyLists, RefusalsLeaveTheTargetAsItWas) {
  TempFolder dir;
  Value source = Value::list(item_type());
  rt::BINDFILE(source, Kind::List, dir / "s.dat");
  for (int32_t i = 1; i <= 3; ++i) rt::LISTAPPEND(item(i, "s"), source);

  // Three elements do not fit in two places. The one already here shows whether the target was
  // emptied or partly filled before the refusal.
  Value small = Value::list(item_type(), 2);
  rt::LISTAPPEND(item(9, "keep"), small);
  EXPECT_EQ(rt::COPYFILETOMEMORY(source, small, Kind::List), rt::ERR_FIXED_LIST);
  EXPECT_EQ(rt::list_count(small), 1);
  EXPECT_EQ(get(small, 1), item(9, "keep"));

  rt::clear();
  // Both sides are bound lists, but their records are 4 and 13 bytes long.
  Value ints = Value::list(Value::integer(0));
  rt::BINDFILE(ints, Kind::List, dir / "ints.dat");
  EXPECT_EQ(rt::COPYFILETOFILE(source, ints, Kind::List), rt::ERR_DISK_WRONG_SIZE);

  struct Case {
    const char* what;
    // The three copying routines share this signature, so one table can drive them. The error is
    // taken from the return value.
    int32_t (*copy)(const Value&, Value&, Kind);
    Value from;
    Value to;
    Kind kind;
    int32_t error;
  };
  Case cases[] = {
      {"to memory, no source", rt::COPYFILETOMEMORY, Value(), Value::list(item_type()), Kind::List, rt::ERR_UNIDENTIFIABLE},
      {"to memory, a set", rt::COPYFILETOMEMORY, source, Value::set(1, 2), Kind::Set, rt::ERR_NOT_STORABLE},
      {"to memory, source in memory", rt::COPYFILETOMEMORY, Value::list(item_type()), Value::list(item_type()), Kind::List,
       rt::ERR_FILE_NOT_OPENED},
      {"to memory, bound target", rt::COPYFILETOMEMORY, source, source, Kind::List, rt::ERR_UNIDENTIFIABLE},
      {"to file, bound source", rt::COPYMEMORYTOFILE, source, source, Kind::List, rt::ERR_UNIDENTIFIABLE},
      {"to file, target in memory", rt::COPYMEMORYTOFILE, Value::list(item_type()), Value::list(item_type()), Kind::List,
       rt::ERR_FILE_NOT_OPENED},
      {"to file, other elements", rt::COPYMEMORYTOFILE, Value::list(Value::integer(0)), source, Kind::List, rt::ERR_LIST_TYPE},
      {"file to file, target in memory", rt::COPYFILETOFILE, source, Value::list(item_type()), Kind::List,
       rt::ERR_FILE_NOT_OPENED},
  };
  for (Case& c : cases) {
    rt::clear();
    EXPECT_EQ(c.copy(c.from, c.to, c.kind), c.error) << c.what;
  }
  // Rows that pass source as the target hold a copy bound to the same file, so a copy that went
  // ahead by mistake would be likely to show in this count.
  EXPECT_EQ(rt::list_count(source), 3);
}

TEST(TempFileName, TakesTheFirstFreeNumberAndCreatesTheFile) {
  TempFolder dir;
  dir.write("1.tmp", "one");
  dir.write("2.tmp", "");
  // TEMPFILENAME works in the current folder, so the test has to move there before the first call.
  std::filesystem::current_path(dir.path());
  std::string name = rt::TEMPFILENAME();
  // 2.tmp is empty but still counts as taken: a number is free when no file has it, whatever the
  // file contains.
  EXPECT_EQ(name, dir.dir() + "3.tmp");
  EXPECT_TRUE(TempFolder::exists(dir / "3.tmp"));
  // The next number follows because the first call left 3.tmp behind. Without that file, two
  // callers in a row would be given the same name.
  EXPECT_EQ(rt::TEMPFILENAME(), dir.dir() + "4.tmp");
  EXPECT_EQ(TempFolder::read(dir / "1.tmp"), "one");
}

}  // namespace
