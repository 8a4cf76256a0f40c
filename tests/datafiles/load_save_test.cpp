/*
 * Loads and saves whole strings, lists, records and arrays through real files in a temporary
 * folder, for the text, delimited, binary and XML kinds and for kinds registered from outside. The
 * typed routines leave a failure in the runtime's pending error; LOADFILE_DISPATCH and
 * SAVEFILE_DISPATCH also hand back the error and the position where it arose. A failed load leaves
 * the target empty and a failed save leaves the previous file alone. Registered readers and
 * writers and the settings-file hook are global, so a test that installs them has to take them out
 * again at its end.
 */
#include "datafiles/load_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/file_io.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/memory_binding.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace {

using rt::Kind;
using rt::Value;
using testing_support::TempFolder;

// A missing value, which makes the routines fall back to the defaults of the file kind.
Value no_options() { return Value(); }

// Built through LISTAPPEND like an ordinary list. With no items it still gives a list typed as
// Integer, ready to be loaded or bound.
Value ints(std::initializer_list<int32_t> items) {
  Value list = Value::list(Value::integer(0));
  for (int32_t i : items) rt::LISTAPPEND(Value::integer(i), list);
  return list;
}

TEST(LoadFile, AnEmptyNameOrAMissingFileLeavesTheTargetEmptyWithoutAnError) {
  TempFolder dir;
  for (const std::string& name : {std::string(), dir / "missing.txt"}) {
    // Starts with content, because the point is that it is gone afterwards: the target is emptied
    // even when there is nothing to read.
    Value text = Value::string("old");
    rt::LOADFILE_STRING(name, rt::FILE_TEXT, no_options(), text);
    EXPECT_EQ(text.as_str().str(), "");
    Value list = ints({1, 2});
    rt::LOADFILE_LIST(name, rt::FILE_DELIMITED, no_options(), list);
    EXPECT_EQ(rt::list_count(list), 0);
    // For the typed routines a file that is not there counts as an empty one, so callers who need
    // to know the difference must use the dispatcher.
    EXPECT_EQ(rt::pending(), 0) << name;
  }
  // The dispatcher still tells why.
  int32_t position = -1;
  // Both out parameters start at -1, which is neither success nor one of the errors expected, so a
  // value left unwritten would show.
  int32_t error = -1;
  Value text = Value::string();
  rt::LOADFILE_DISPATCH(dir / "missing.txt", rt::FILE_TEXT, no_options(), &text, Kind::String, position, error);
  EXPECT_EQ(error, rt::ERR_FILE_DISAPPEARED);
  rt::LOADFILE_DISPATCH("", rt::FILE_TEXT, no_options(), &text, Kind::String, position, error);
  EXPECT_EQ(error, rt::ERR_FILE_NAME);
}

// A named pipe is no data file: a load of one returns at once with the read error and no writer
// on the other end is waited for.
TEST(LoadFile, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  TempFolder dir;
  // Nothing ever opens this pipe for writing. An ordinary open for reading would block here, and
  // the test would hang instead of failing.
  const std::string fifo = dir / "rows.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (int32_t kind : {rt::FILE_TEXT, rt::FILE_DELIMITED, rt::FILE_BINARY}) {
    Value list = Value::list(Value::record({Value::integer(0), Value::string()}));
    int32_t position = -1;
    int32_t error = -1;
    rt::LOADFILE_DISPATCH(fifo, kind, no_options(), &list, Kind::List, position, error);
    EXPECT_EQ(error, rt::ERR_FILE_READ) << kind;
    EXPECT_EQ(rt::list_count(list), 0) << kind;
    Value text = Value::string("old");
    rt::LOADFILE_DISPATCH(fifo, kind, no_options(), &text, Kind::String, position, error);
    EXPECT_EQ(error, rt::ERR_FILE_READ) << kind;
    EXPECT_EQ(text.as_str().str(), "") << kind;
  }
}

TEST(SaveFile, AnEmptyNameGives657) {
  // Saving is stricter than loading: an empty name is an error here, while the typed load passes
  // over it.
  rt::SAVEFILE_STRING("", rt::FILE_TEXT, no_options(), Value::string("x"));
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NAME);
}

TEST(LoadSave, AStringWithKind1IsByteForByteTheFile) {
  TempFolder dir;
  // The explicit count is needed because the text holds a zero byte, where a construction from the
  // bare literal would stop. The 31 bytes are the 30 written characters and the literal's closing
  // zero. Mixed line ends, 0xFF and 0x1A are there to reveal any translation on the way.
  const std::string bytes = std::string("first\r\nsecond\n\r\nbinary \0\xFF\x1A end", 31) + "\r\nlast without line feed";
  const std::string name = dir / "bytes.txt";
  rt::SAVEFILE_STRING(name, rt::FILE_TEXT, no_options(), Value::string(bytes));
  EXPECT_EQ(TempFolder::read(name), bytes);
  Value back = Value::string();
  rt::LOADFILE_STRING(name, rt::FILE_TEXT, no_options(), back);
  EXPECT_EQ(back.as_str().str(), bytes);
  // A bounded String takes the first bytes that fit.
  Value short_text = Value::string({}, 5);
  rt::LOADFILE_ANY(name, rt::FILE_TEXT, no_options(), short_text);
  EXPECT_EQ(short_text.as_str().str(), "first");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(LoadSave, AnUnboundedStringTakesAFileBeyondTheTextLimit) {
  TempFolder dir;
  // Ten characters more than MAX_TEXT, with a different last one, so that both a cut at the limit
  // and a wrong ending would be seen.
  std::string big(static_cast<std::size_t>(rt::MAX_TEXT) + 10, 'q');
  big.back() = '!';
  const std::string name = dir.write("big.txt", big);
  Value text = Value::string();
  rt::LOADFILE_STRING(name, rt::FILE_TEXT, no_options(), text);
  EXPECT_EQ(text.as_str().size(), big.size());
  EXPECT_EQ(text.as_str().str().back(), '!');
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The program's memory is held to 256 MiB more than it uses (in a child process, so that the
// limit ends with it); a file of 1 GiB cannot fit.
TEST(LoadSaveDeathTest, AFileLargerThanTheMemoryGivesAnErrorNotTheEndOfTheProgram) {
  // This style runs the test program anew for the child instead of merely forking, which is the
  // sounder way when threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder dir;
  const std::string name = dir.write("huge.txt", "");
  // Grows the empty file to 1 << 30 bytes without writing them, so the test takes hardly any disk
  // space.
  std::filesystem::resize_file(name, std::filesystem::path::string_type::size_type{1} << 30);  // sparse
  // The first number in statm is the size of the program in pages; times 4096, plus 256 MiB, it
  // becomes the limit on address space. The exit code tells the cases apart: 0 for the
  // out-of-memory error with an empty target, 1 for any other outcome of the load, 2 when the
  // limit could not be set up.
  EXPECT_EXIT(
      {
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) std::exit(2);
        std::fclose(statm);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * 4096 + (rlim_t{256} << 20);
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
        Value text = Value::string();
        rt::LOADFILE_STRING(name, rt::FILE_TEXT, no_options(), text);
        std::exit(rt::pending() == rt::ERR_OUT_OF_MEMORY && text.as_str().empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

TEST(LoadFileOptions, DefaultsThenTheFirstThreeIntegerComponents) {
  struct Case {
    const char* what;
    Value options;
    int32_t kind;
    // Header lines, trailer lines and the separator's character code, in this order.
    rt::FileOptions expected;
  };
  // Components are taken by place. In the row with the string "3", the first place keeps its
  // default of 2 and the Integer after it still sets the trailer lines to 1. In the row with five
  // Integers, 59 is the code of ';' and the fourth and fifth have no effect.
  const Case cases[] = {
      {"none, delimited", Value(), rt::FILE_DELIMITED, {0, 0, ','}},
      {"none, query output", Value(), rt::FILE_QUERYOUTPUT, {2, 0, '\t'}},
      {"option bits ignored", Value(), rt::FILE_QUERYOUTPUT | 0x1000000, {2, 0, '\t'}},
      {"empty record", Value::record({}), rt::FILE_QUERYOUTPUT, {2, 0, '\t'}},
      {"not a record", Value::integer(5), rt::FILE_DELIMITED, {0, 0, ','}},
      {"first not an Integer", Value::record({Value::string("3"), Value::integer(1)}), rt::FILE_QUERYOUTPUT, {2, 1, '\t'}},
      {"five Integers",
       Value::record({Value::integer(1), Value::integer(2), Value::integer(59), Value::integer(4), Value::integer(5)}),
       rt::FILE_DELIMITED,
       {1, 2, 59}},
  };
  for (const Case& c : cases) {
    rt::FileOptions o = rt::LOADFILEOPTIONS(c.options, c.kind);
    EXPECT_EQ(o.header_lines, c.expected.header_lines) << c.what;
    EXPECT_EQ(o.trailer_lines, c.expected.trailer_lines) << c.what;
    EXPECT_EQ(o.separator, c.expected.separator) << c.what;
  }
}

TEST(LoadSave, KindsWithoutReaderOrWriterDoNothingAndRaiseNothing) {
  TempFolder dir;
  const std::string name = dir.write("keep.dat", "kept");
  for (int32_t kind : {4, 8, 0x104}) {
    Value text = Value::string("x");
    rt::LOADFILE_STRING(name, kind, no_options(), text);
    // The load still empties the target although no reader takes the file, so the old "x" is lost
    // without any error.
    EXPECT_EQ(text.as_str().str(), "");
    rt::SAVEFILE_STRING(name, kind, no_options(), Value::string("new"));
    // The save leaves the file alone; without a writer it must not be emptied or replaced either.
    EXPECT_EQ(TempFolder::read(name), "kept") << kind;
    EXPECT_EQ(rt::pending(), 0) << kind;
  }
}

TEST(LoadSave, ValuesOfTheWrongKindGive764) {
  TempFolder dir;
  const std::string name = dir.write("v.txt", "1\n");
  // A number is no value a file can be loaded into, even through the routine that takes any kind.
  Value number = Value::integer(3);
  rt::LOADFILE_ANY(name, rt::FILE_TEXT, no_options(), number);
  EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE);
  rt::clear();
  Value text = Value::string();
  // The list routine is given a string and refuses it instead of treating it as text to fill.
  rt::LOADFILE_LIST(name, rt::FILE_TEXT, no_options(), text);
  EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE);
  rt::clear();
  rt::SAVEFILE_RECORD(name, rt::FILE_TEXT, no_options(), Value());
  EXPECT_EQ(rt::pending(), rt::ERR_UNIDENTIFIABLE);
  // The refused save of a missing value did not touch the file.
  EXPECT_EQ(TempFolder::read(name), "1\n");
}

TEST(LoadSave, ALoadThatFailsInItsThirdLineLeavesTheTargetEmpty) {
  TempFolder dir;
  const std::string name = dir.write("ints.txt", "1\n2\nthree\n4\n");
  // Holds a 7 beforehand, so the empty list at the end shows two things: the old element is gone,
  // and so are the 1 and 2 read before the failure.
  Value list = ints({7});
  int32_t position = 0;
  int32_t error = 0;
  rt::LOADFILE_DISPATCH(name, rt::FILE_TEXT, no_options(), &list, Kind::List, position, error);
  EXPECT_EQ(error, 991);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(rt::list_count(list), 0);
  // The typed routine ends with the same empty list, but leaves the error pending instead of
  // handing it back.
  Value again = ints({7});
  rt::LOADFILE_LIST(name, rt::FILE_TEXT, no_options(), again);
  EXPECT_EQ(rt::pending(), 991);
  EXPECT_EQ(rt::list_count(again), 0);
}

// An error that what a file holds gave is noted as such, with the file's name for its box; an
// error of the request, or of reading the file at all, is not.
TEST(LoadFile, AnErrorOfTheFilesContentsNamesTheFile) {
  TempFolder dir;
  const std::string record = dir.write("readme.txt", "plain words, no XML\n");
  const std::string ints = dir.write("ints.txt", "1\nthree\n");
  const std::string fifo = dir / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string file;
    int32_t kind;
    Value target;
    bool as_any;  // loaded by the routine for any kind: a number is no loadable value
    int32_t error;
    // Whether the error must be marked as coming from the file's contents. The pipe row expects
    // false, since it is refused before any of its contents are looked at.
    bool contents;
  };
  const Case cases[] = {
      {"an XML file not well formed", record, rt::FILE_XML, Value::record({Value::string(), Value::boolean(false)}),
       false, 672, true},
      {"a line of another kind", ints, rt::FILE_TEXT, Value::list(Value::integer(0)), false, 991, true},
      {"a target of no loadable kind", ints, rt::FILE_TEXT, Value::integer(0), true, rt::ERR_UNIDENTIFIABLE, false},
      {"a pipe", fifo, rt::FILE_TEXT, Value::string(), false, rt::ERR_FILE_READ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows are constant and the load changes its target, so each works on a copy.
    Value target = c.target;
    // Picks the routine that fits the target's kind. The flag goes first, because an Integer would
    // otherwise end up in the string routine at the bottom.
    if (c.as_any) rt::LOADFILE_ANY(c.file, c.kind, no_options(), target);
    else if (target.is(Kind::Record)) rt::LOADFILE_RECORD(c.file, c.kind, no_options(), target);
    else if (target.is(Kind::List)) rt::LOADFILE_LIST(c.file, c.kind, no_options(), target);
    else rt::LOADFILE_STRING(c.file, c.kind, no_options(), target);
    EXPECT_EQ(rt::pending(), c.error);
    EXPECT_EQ(rt::error_in_contents(), c.contents);
    const std::string detail = rt::error_detail();
    // Compares the finding with the expectation in both directions: the sentence with the file's
    // name must be there for an error of the contents and must be absent for the others.
    EXPECT_EQ(detail.find("The contents of the following file are not of the kind expected:\n\n\t'" + c.file + "'") !=
                  std::string::npos,
              c.contents)
        << detail;
    rt::clear();
    // Clearing the error takes the mark with it, so a later error does not inherit it.
    EXPECT_FALSE(rt::error_in_contents());
  }
}

TEST(LoadSave, ABoundListWithoutAFileNameGives661) {
  TempFolder dir;
  const std::string name = dir.write("l.txt", "1\n");
  Value list = ints({});
  // An empty name again means a binding without a file, and it is the list's side that fails here,
  // not the text file.
  test::bind_in_memory(list, "");
  rt::LOADFILE_LIST(name, rt::FILE_TEXT, no_options(), list);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  rt::clear();
  rt::SAVEFILE_LIST(dir / "out.txt", rt::FILE_TEXT, no_options(), list);
  EXPECT_EQ(rt::pending(), rt::ERR_FILE_NOT_OPENED);
  // The save failed before any output file came into being.
  EXPECT_FALSE(TempFolder::exists(dir / "out.txt"));
}

TEST(LoadSave, ABoundListLoadsAndSavesThroughItsDataFile) {
  TempFolder dir;
  // The last line has no line feed and still counts as an element.
  const std::string text = dir.write("in.txt", "5\n6\n7");
  Value list = ints({});
  rt::BINDFILE(list, Kind::List, dir / "l.dat");
  rt::LOADFILE_LIST(text, rt::FILE_TEXT, no_options(), list);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(rt::list_count(list), 3);
  // Three Integers of 4 bytes each: the elements went to the data file.
  EXPECT_EQ(TempFolder::read(dir / "l.dat").size(), 12u);
  rt::SAVEFILE_LIST(dir / "out.txt", rt::FILE_TEXT, no_options(), list);
  // Saving ends each line with a line feed, so the output is one character longer than the file
  // the list was loaded from.
  EXPECT_EQ(TempFolder::read(dir / "out.txt"), "5\n6\n7\n");
}

TEST(SaveFile, ASaveThatFailsHalfWayLeavesThePreviousFile) {
  TempFolder dir;
  const std::string target = dir.write("target.txt", "previous contents\n");
  Value list = ints({});
  rt::BINDFILE(list, Kind::List, dir / "l.dat");
  for (int32_t i = 1; i <= 5; ++i) rt::LISTAPPEND(Value::integer(i), list);
  // Five Integers take 20 bytes. Cut to 10, the file keeps two whole records and half of the
  // third, so the save succeeds with elements 1 and 2 and fails at 3, after output has already
  // begun. That is the position expected below.
  std::filesystem::resize_file(dir / "l.dat", 10);  // the data file loses records 3 to 5
  for (int32_t kind : {rt::FILE_TEXT, rt::FILE_DELIMITED, rt::FILE_BINARY}) {
    rt::clear();
    int32_t position = 0;
    int32_t error = 0;
    rt::SAVEFILE_DISPATCH(target, kind, no_options(), &list, Kind::List, position, error);
    EXPECT_EQ(error, 991) << kind;
    EXPECT_EQ(position, 3) << kind;
    // The old contents survive because the target is not overwritten as the elements are read.
    EXPECT_EQ(TempFolder::read(target), "previous contents\n") << kind;
  }
  // Nothing else is left behind in the folder.
  std::vector<std::string> names;
  // A directory is listed in no particular order, hence the sorting. The list would also reveal a
  // half-written helper file left by one of the three failed saves.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"l.dat", "target.txt"}));
}

// ---- The registration point of further file kinds -------------------------------------------

struct Seen {
  std::string name;
  int32_t kind = 0;
  rt::FileOptions options;
  // Starts at -2, which neither fake sets: the reader notes the size it was given and the writer
  // notes -1, so it shows which of them ran last, or that none did.
  int32_t size = -2;
};
// Global because the fakes are plain functions and have no other way to pass on what they were
// given.
Seen seen;

void fake_reader(const rt::FileRequest& r, int32_t size, Value& target, int32_t& position, int32_t& error) {
  // Copies the name into a string of its own, so it can be examined after the call is over.
  seen = {std::string(r.name), r.file_kind, r.options, size};
  // Works on a String target only, which is what the test loads.
  target.as_str().assign("loaded");
  position = 4;
  error = 0;
}
// Reports a failure on purpose, to show that a registered writer's error reaches the caller.
void fake_writer(const rt::FileRequest& r, const Value&, int32_t& position, int32_t& error) {
  seen = {std::string(r.name), r.file_kind, r.options, -1};
  position = 2;
  error = 991;
}

TEST(RegisterFileKind, ReadersAndWritersGetTheRequestAfterTheChecks) {
  TempFolder dir;
  const std::string name = dir.write("q.out", "abc");
  rt::register_file_kind(rt::FILE_QUERYOUTPUT, fake_reader, fake_writer);
  Value text = Value::string();
  // The high bit goes along with the kind. It plays no part in choosing the reader, but the reader
  // receives it unchanged in the request.
  rt::LOADFILE_STRING(name, rt::FILE_QUERYOUTPUT | 0x2000000, Value::record({Value::integer(1)}), text);
  EXPECT_EQ(text.as_str().str(), "loaded");
  EXPECT_EQ(seen.name, name);
  EXPECT_EQ(seen.kind, rt::FILE_QUERYOUTPUT | 0x2000000);
  // The record's single Integer sets the header lines to 1 in place of this kind's default of 2,
  // while the separator keeps its default, the tab.
  EXPECT_EQ(seen.options.header_lines, 1);
  EXPECT_EQ(seen.options.separator, '\t');
  // The size of "abc", found out before the reader is called.
  EXPECT_EQ(seen.size, 3);
  rt::SAVEFILE_STRING(name, rt::FILE_QUERYOUTPUT, Value(), text);
  EXPECT_EQ(rt::pending(), 991);
  // Null pointers take the fakes out again; otherwise they would stay in force for later tests in
  // the same process.
  rt::register_file_kind(rt::FILE_QUERYOUTPUT, nullptr, nullptr);
}

// ---- The settings-file cache -----------------------------------------------------------------

std::vector<std::string> flushed;
// The hook gets a view of the name, so a copy is stored that outlasts the call.
void record_flush(std::string_view name) { flushed.emplace_back(name); }

TEST(FlushIniCache, TheTextReaderAndWriterFlushSettingsFiles) {
  TempFolder dir;
  rt::set_ini_cache_flush(record_flush);
  flushed.clear();
  // The extension is in upper case, to show that settings files are recognised whatever the case.
  const std::string ini = dir / "ide.INI";
  rt::SAVEFILE_STRING(ini, rt::FILE_TEXT, no_options(), Value::string("[a]\nb=1\n"));
  Value lines = Value::list(Value::string({}, 100));
  rt::LOADFILE_LIST(ini, rt::FILE_TEXT, no_options(), lines);
  rt::SAVEFILE_STRING(dir / "plain.txt", rt::FILE_TEXT, no_options(), Value::string("x"));
  // Names a settings file that does not exist, and the hook is not called for it.
  rt::FLUSHINICACHE(dir / "missing.ini");
  rt::SAVEFILE_STRING(dir / "other.ini", rt::FILE_DELIMITED, no_options(), Value::string("x"));
  // Two calls, both for the same file: one from the text save and one from the text load. The
  // plain text file, the missing file and the file written as delimited add none.
  EXPECT_EQ(flushed, (std::vector<std::string>{ini, ini}));
  rt::set_ini_cache_flush(nullptr);
}

// ---- Binary files --------------------------------------------------------------------------

TEST(BinaryFile, ARecordMustMatchItsStoredSize) {
  TempFolder dir;
  Value record = Value::record({Value::integer(1), Value::string("ab", 3)});  // 4 + 7 bytes
  rt::SAVEFILE_RECORD(dir / "r.bin", rt::FILE_BINARY, no_options(), record);
  EXPECT_EQ(test::hex(TempFolder::read(dir / "r.bin")), "00 00 00 01 00 00 00 02 61 62 00");
  Value back = record.empty_like();
  rt::LOADFILE_RECORD(dir / "r.bin", rt::FILE_BINARY, no_options(), back);
  EXPECT_EQ(back, record);

  // One byte more than the 11 of the record. The size must agree exactly, so the load fails with
  // 987 and empties the target instead of taking the first 11 bytes.
  dir.write("long.bin", TempFolder::read(dir / "r.bin") + "x");
  rt::LOADFILE_RECORD(dir / "long.bin", rt::FILE_BINARY, no_options(), back);
  EXPECT_EQ(rt::pending(), 987);
  EXPECT_EQ(back, record.empty_like());

  rt::clear();
  dir.write("empty.bin", "");
  // Filled before the load. An empty file is no error, unlike one of the wrong size, but it does
  // empty the record, whatever the variable is called.
  Value untouched = record;
  rt::LOADFILE_RECORD(dir / "empty.bin", rt::FILE_BINARY, no_options(), untouched);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(untouched, record.empty_like());
}

TEST(BinaryFile, ElementsAreWholeStoredSizesAndTrailingBytesAreIgnored) {
  TempFolder dir;
  // Two Integers of 4 bytes, high byte first, and two bytes left over: 10 / 4 gives 2 whole
  // elements. The count is passed because the text begins with zero bytes.
  const std::string name = dir.write("ten.bin", std::string("\0\0\0\1\0\0\0\2zz", 10));
  // Bounds 1 to 0 make it empty, and the last argument lets it grow to the number of elements in
  // the file.
  Value array = Value::array(1, 0, Value::integer(0), true);
  rt::LOADFILE_ARRAY(name, rt::FILE_BINARY, no_options(), array);
  EXPECT_EQ(rt::pending(), 0);
  ASSERT_EQ(array.as_array().count(), 2u);
  EXPECT_EQ(array.as_array().elements[1], Value::integer(2));

  // The same file and a fixed array of one element: two do not fit and the load is refused with
  // 990.
  Value fixed = Value::array(1, 1, Value::integer(0));
  rt::LOADFILE_ARRAY(name, rt::FILE_BINARY, no_options(), fixed);
  EXPECT_EQ(rt::pending(), 990);
}

TEST(BinaryFile, ListsRoundTripAndUnstorableElementsAreRefused) {
  TempFolder dir;
  // A real takes 8 bytes and a boolean 1, so a record is 9 bytes and the two records make the 18
  // checked below.
  Value records = Value::list(Value::record({Value::real(0), Value::boolean(false)}));
  // 0.1 has no exact binary form, so reading back an equal value shows that the real is stored in
  // full and not rounded on the way.
  rt::LISTAPPEND(Value::record({Value::real(0.1), Value::boolean(true)}), records);
  rt::LISTAPPEND(Value::record({Value::real(-2.5), Value::boolean(false)}), records);
  rt::SAVEFILE_LIST(dir / "l.bin", rt::FILE_BINARY, no_options(), records);
  EXPECT_EQ(TempFolder::read(dir / "l.bin").size(), 18u);
  Value back = records.empty_like();
  rt::LOADFILE_LIST(dir / "l.bin", rt::FILE_BINARY, no_options(), back);
  EXPECT_EQ(back, records);
  EXPECT_EQ(rt::pending(), 0);

  // A string without a maximum has no fixed stored size, so its elements could not be found again
  // in the file. The save fails with 991 and creates no file.
  Value texts = Value::list(Value::string());
  rt::LISTAPPEND(Value::string("unbounded"), texts);
  rt::SAVEFILE_LIST(dir / "t.bin", rt::FILE_BINARY, no_options(), texts);
  EXPECT_EQ(rt::pending(), 991);
  EXPECT_FALSE(TempFolder::exists(dir / "t.bin"));

  rt::clear();
  // An array of two dimensions is refused for saving, with the same 990 as an array whose size
  // does not fit.
  Value grid = Value::array({{1, 2}, {1, 2}}, Value::integer(0));
  rt::SAVEFILE_ARRAY(dir / "g.bin", rt::FILE_BINARY, no_options(), grid);
  EXPECT_EQ(rt::pending(), 990);
}

}  // namespace
