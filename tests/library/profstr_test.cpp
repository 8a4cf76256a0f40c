// PROFSTR's INI files in a temporary folder: reading, writing and deleting byte for byte, file
// names, interrupted writes, the unit's error handler and its helpers.
#include "library/profstr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "library/profstr_read.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "support/file_size_limit.h"
#include "support/read_only_folder.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "handled_errors.h"
#include "unit_fixture.h"

namespace {

using std::string;

using testlib::handled;
using testlib::record_error;

// The file's inode: a save replaces the file, so a new inode means the file was written.
ino_t inode_of(const string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

class Profstr : public testlib::FreshUnits {
 protected:
  void SetUp() override {
    SYSTEM::reset_errorhandler();
    PROFSTR::PROFSTR_UNITINIT();
    handled.clear();
    rt::set_default_handler(record_error);
  }

  // The settings file "s.ini" holding `text`; its name.
  string ini(const string& text) { return dir.write("s.ini", text); }
  // Answers the unit's own boxes about the settings file ("OK", `count` times).
  void answer_boxes(int count) {
    for (int i = 0; i < count; ++i) driver.queue(kesh::act::answer("OK"));
  }
  // The errors the unit's own box reported about the settings file, in order.
  static std::vector<int32_t> reported() {
    std::vector<int32_t> out;
    for (const string& box : kesh::headless()->questions) {
      const std::size_t at = box.find(" (error ");
      if (box.find("It was not possible to read or write the INI file.") != string::npos && at != string::npos)
        out.push_back(std::stoi(box.substr(at + 8)));
    }
    return out;
  }

  testing_support::TempFolder dir;
  kesh::Driver driver;
};

// A settings text with the cases of reading: letter case, quotes, blanks, "=" in values, comment
// lines, a blank before "=", a CR LF line, a blank line, headers with comments and blanks,
// a name with a hyphen, a second header of one name and an unterminated last line.
const string READ_TEXT =
    "top=1\n"
    "[Main]\n"
    "Key=Value\n"
    "quoted=\"a b\"\n"
    "spaced=  x  \n"
    "eq=a=b\n"
    ";hidden=1\n"
    "blank =1\n"
    "lower=low\r\n"
    "\n"
    "after=blank\n"
    "[Hdr] ; comment\n"
    "k=1\n"
    "[ Hdr]\n"
    "k=2\n"
    "[my-sec]\n"
    "k=3\n"
    "[Main]\n"
    "dup=second\n"
    "[Quotes]\n"
    "one=\"\n"
    "two=\"\"\n"
    "open=\"x\n"
    "[Tail]\n"
    "t=1\n"
    "unterminated=1";

TEST_F(Profstr, GetReturnsTheValueExactlyAsStored) {
  const string file = ini(READ_TEXT);
  struct Case {
    string section, key, value;
  } cases[] = {
      {"Main", "Key", "Value"},
      {"MAIN", "KEY", "Value"},        // names compare without regard to case
      {"main", "key", "Value"},
      {"Main", "quoted", "\"a b\""},   // quotes stay
      {"Main", "spaced", "  x  "},     // blanks stay
      {"Main", "eq", "a=b"},           // everything after the first "="
      {"Main", "hidden", ""},          // a comment line is never found
      {"Main", ";hidden", ""},
      {"Main", "blank", ""},           // a blank before "=": no key line
      {"Main", "LOWER", "low"},        // CR LF removed
      {"Main", "after", "blank"},      // the search goes on past a blank line
      {"Main", "dup", ""},             // only the first header of a name counts
      {"Main", "top", ""},             // above every section
      {"Hdr", "k", "1"},               // a comment after the header
      {" Hdr", "k", "2"},              // the blank is part of the name
      {"my-sec", "k", ""},             // a name outside the section characters is never found
      {"Quotes", "one", "\""},
      {"Tail", "t", "1"},
      {"Tail", "unterminated", ""},    // the last line without LF is no line
      {"Missing", "k", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PROFSTR::PROFILESTRGET(file, c.section, c.key), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(PROFSTR::PROFILESTRGET(dir / "missing.ini", "Main", "Key"), "");
  EXPECT_EQ(PROFSTR::PROFILESTRGET("", "Main", "Key"), "");
  EXPECT_TRUE(handled.empty());
}

TEST_F(Profstr, ListingsKeysAndSections) {
  const string file = ini(READ_TEXT + "\n[Next]\nn=1\n[Last]=x\nm=2\n");
  struct Case {
    string section, values, keys;
  } cases[] = {
      // The listing removes one pair of quotes and ends at the blank line; Keys go on past it.
      {"Main", "Value\na b\n  x  \na=b\n1\nlow\n", "Key\nquoted\nspaced\neq\nblank\nlower\nafter\n"},
      {"Quotes", "\"\n\n\"x\n", "one\ntwo\nopen\n"},
      {"Hdr", "1\n", "k\n"},
      {"Tail", "1\n1\n", "t\nunterminated\n"},  // the unterminated line ended with READ_TEXT
      // The line beginning with "[" that ends a section is still taken.
      {"Next", "1\nx\n", "n\n[Last]\n"},
      {"Missing", "", ""},
      {"my-sec", "", ""},
  };
  const PROFSTR::SettingsRead read(file);  // one reading for several sections' keys
  for (const Case& c : cases) {
    EXPECT_EQ(PROFSTR::PROFILESTRGET(file, c.section, ""), c.values) << c.section;
    EXPECT_EQ(PROFSTR::PROFILESTRKEYS(file, c.section), c.keys) << c.section;
    EXPECT_EQ(read.keys(c.section), c.keys) << c.section;
  }
  EXPECT_EQ(PROFSTR::PROFILESTRSECTIONS(file), "Main\nHdr\n Hdr\nMain\nQuotes\nTail\nNext\nLast\n");
  EXPECT_EQ(PROFSTR::PROFILESTRSECTIONS(dir / "missing.ini"), "");
  EXPECT_EQ(PROFSTR::PROFILESTRKEYS(dir / "missing.ini", "Main"), "");
}

TEST_F(Profstr, IntegerValues) {
  const string file = ini("[N]\na= 42 \nb=-7\nc=12a\nd=\ne=\"5\"\nf=+3\n");
  struct Case {
    string key;
    int32_t value;
  } cases[] = {{"a", 42}, {"b", -7}, {"c", 0}, {"d", 0}, {"e", 0}, {"f", 3}, {"missing", 0}};
  for (const Case& c : cases) EXPECT_EQ(PROFSTR::PROFILESTRGETINT(file, "N", c.key), c.value) << c.key;
}

TEST_F(Profstr, PutToAMissingFileWritesAnEmptyLineTheHeaderAndTheEntry) {
  const string file = dir / "new.ini";
  PROFSTR::PROFILESTRPUT(file, "Sec", "Key", "Val");
  EXPECT_EQ(dir.read(file), "\r\n[Sec]\r\nKey=Val\r\n");
  PROFSTR::PROFILESTRPUT(file, "sec", "Other", "2");
  EXPECT_EQ(dir.read(file), "\r\n[Sec]\r\nKey=Val\r\nOther=2\r\n");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "SEC", "key"), "Val");
  EXPECT_TRUE(handled.empty());
}

TEST_F(Profstr, PutChangesOnlyWhatItWrites) {
  struct Case {
    string before, section, key, value, after;
  } cases[] = {
      // A key in other letter case is replaced, and then holds the caller's case.
      {"[S]\r\nkey=old\r\nb=2\r\n", "s", "KEY", "new", "[S]\r\nKEY=new\r\nb=2\r\n"},
      // Other lines keep their own line ends.
      {"[S]\nA=1\nB=2\n", "S", "B", "3", "[S]\nA=1\nB=3\r\n"},
      // A new key goes to the end of the entry run: before a blank line, after comment lines.
      {"[S]\nA=1\n\n[T]\n", "S", "C", "3", "[S]\nA=1\nC=3\r\n\n[T]\n"},
      {"[S]\n;c\nA=1\n x=1\n", "S", "C", "3", "[S]\n;c\nA=1\nC=3\r\n x=1\n"},
      {"[S]\n[T]\n", "S", "C", "3", "[S]\nC=3\r\n[T]\n"},
      // A key after the blank line is replaced where it stands.
      {"[S]\nA=1\n\nB=2\n[T]\n", "S", "B", "9", "[S]\nA=1\n\nB=9\r\n[T]\n"},
      // An unterminated last line stays after the new key.
      {"[S]\nA=1\nlast", "S", "B", "2", "[S]\nA=1\nB=2\r\nlast"},
      // A blank before "=" makes no key line: a second line is added.
      {"[S]\nk =1\n", "S", "k", "2", "[S]\nk =1\nk=2\r\n"},
      // The first of two headers of one name.
      {"[S]\nA=1\n[S]\nB=1\n", "S", "B", "2", "[S]\nA=1\nB=2\r\n[S]\nB=1\n"},
      // A value keeps its blanks and quotes as given.
      {"[S]\n", "S", "q", " \"a\" ", "[S]\nq= \"a\" \r\n"},
      // A missing section follows a line end.
      {"[S]\nA=1\n", "T", "K", "V", "[S]\nA=1\n\r\n[T]\r\nK=V\r\n"},
      {"x", "T", "K", "V", "x\r\n[T]\r\nK=V\r\n"},
      // An empty key replaces the entry run by numbered lines.
      {"[S]\nA=1\n;c\n\nkeep=1\n", "S", "", "x\ny\n", "[S]\n1=x\r\n2=y\r\n\nkeep=1\n"},
      {"[S]\nA=1\n", "S", "", "x\r\ny", "[S]\n1=x\r\n"},  // a last line without LF is not written
      {"[S]\nA=1\n[T]\n", "S", "", "", "[S]\n[T]\n"},
      {"[S]\nA=1\nlast", "S", "", "\"q\"\n", "[S]\n1=\"q\"\r\nlast"},
      {"a\n", "S", "", "x\n", "a\n\r\n[S]\r\n1=x\r\n"},
      // A value is written up to its first line feed and without the CRs that end it: the rest
      // would be read as lines of their own (here a section), a trailing CR as the line end.
      {"[S]\nA=1\n", "S", "A", "x\r\n[T]\r\nB=2", "[S]\nA=x\r\n"},
      {"[S]\n", "S", "A", "Northwind\r", "[S]\nA=Northwind\r\n"},
      {"[S]\n", "S", "A", "a\rb", "[S]\nA=a\rb\r\n"},
  };
  for (const Case& c : cases) {
    const string file = ini(c.before);
    PROFSTR::PROFILESTRPUT(file, c.section, c.key, c.value);
    EXPECT_EQ(dir.read(file), c.after) << c.before;
  }
  EXPECT_TRUE(handled.empty());
}

TEST_F(Profstr, ASectionThatCanNeverBeFoundIsAppendedOnEveryPut) {
  const string file = ini("");
  PROFSTR::PROFILESTRPUT(file, "my-sec", "k", "1");
  PROFSTR::PROFILESTRPUT(file, "my-sec", "k", "1");
  EXPECT_EQ(dir.read(file), "\r\n[my-sec]\r\nk=1\r\n\r\n[my-sec]\r\nk=1\r\n");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "my-sec", "k"), "");
}

TEST_F(Profstr, APutWithoutFileNameOrSectionWritesNothing) {
  const string file = ini("[S]\nA=1\n");
  const ino_t before = inode_of(file);
  PROFSTR::PROFILESTRPUT(file, "", "A", "2");
  PROFSTR::PROFILESTRPUT("", "S", "A", "2");
  EXPECT_EQ(inode_of(file), before);
  EXPECT_EQ(dir.read(file), "[S]\nA=1\n");
}

TEST_F(Profstr, Delete) {
  struct Case {
    string before, section, key, after;
  } cases[] = {
      {"[S]\nA=1\nB=2\n", "S", "a", "[S]\nB=2\n"},
      {"[S]\r\nA=1\r\n\r\nB=2\r\n[T]\r\n", "s", "B", "[S]\r\nA=1\r\n\r\n[T]\r\n"},
      // A section goes with every line up to the next header, comments and blank lines included.
      {"[R]\nr=1\n[S]\nA=1\n\n;c\n[T]\nt=1\n", "S", "", "[R]\nr=1\n[T]\nt=1\n"},
      // The last section goes to the end of the text, its unterminated line included.
      {"[R]\nr=1\n[S]\nA=1\ntail", "S", "", "[R]\nr=1\n"},
  };
  for (const Case& c : cases) {
    const string file = ini(c.before);
    PROFSTR::PROFILESTRDEL(file, c.section, c.key);
    EXPECT_EQ(dir.read(file), c.after) << c.before;
  }

  // Nothing found, nothing written.
  const string file = ini("[S]\nA=1\n;B=2\n");
  const ino_t before = inode_of(file);
  for (const auto& [section, key] : std::vector<std::pair<string, string>>{
           {"S", "B"}, {"S", "Z"}, {"T", ""}, {"T", "A"}, {"", "A"}})
    PROFSTR::PROFILESTRDEL(file, section, key);
  EXPECT_EQ(inode_of(file), before);
  PROFSTR::PROFILESTRDEL(dir / "missing.ini", "S", "");
  EXPECT_FALSE(dir.exists(dir / "missing.ini"));
  EXPECT_TRUE(handled.empty());
}

TEST_F(Profstr, OddlySpelledNamesReachTheFileAndKeepItsKeys) {
  const string folder = dir.path();
  // A name of exactly 255 characters is taken whole (a longer one is refused: see the file tests).
  const string long_name = folder + "/" + string(255 - folder.size() - 5, 'n') + ".ini";
  ASSERT_EQ(long_name.size(), 255u);
  struct Case {
    string real, spelled;
  } cases[] = {
      {folder + "/s.ini", folder + "\\\\s.ini"},
      {folder + "/s.ini", folder + "//s.ini"},
      {folder + "/s.ini", testing_support::backslashed(folder) + "\\\\\\s.ini"},
      {long_name, long_name},
  };
  for (const Case& c : cases) {
    test::write_file(c.real, "[S]\r\nA=1\r\nB=2\r\n");
    EXPECT_EQ(PROFSTR::PROFILESTRGET(c.spelled, "S", "B"), "2") << c.spelled;
    PROFSTR::PROFILESTRPUT(c.spelled, "S", "C", "3");
    EXPECT_EQ(dir.read(c.real), "[S]\r\nA=1\r\nB=2\r\nC=3\r\n") << c.spelled;
  }
  EXPECT_TRUE(handled.empty());
}

TEST_F(Profstr, AnInterruptedWriteLeavesTheOldFileWhole) {
  string text = "[S]\r\n";
  for (int i = 0; i < 200; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  const string file = ini(text);
  {
    test::FileSizeLimit limit(text.size() / 2);  // the write stops half-way
    answer_boxes(1);
    PROFSTR::PROFILESTRPUT(file, "S", "Key7", "changed");
  }
  // A full disk is a failed write too: the unit's own box, and the program goes on.
  EXPECT_EQ(reported(), std::vector<int32_t>{SYSTEM::ERR_DISK_FULL});
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(dir.read(file), text);
  std::vector<string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<string>{"s.ini"});  // no temporary file is left

  PROFSTR::PROFILESTRPUT(file, "S", "Key7", "changed");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "S", "Key7"), "changed");
}

TEST_F(Profstr, AFileLargerThanATextValueIsRefusedWhole) {
  // Beyond 4,096,000 bytes the file is neither read nor rewritten: each routine reports 804.
  const string filler = ";" + string(static_cast<std::size_t>(rt::MAX_TEXT), 'x') + "\r\n";
  const string before = "[S]\r\nA=1\r\n\r\n" + filler + "[T]\r\nt=1\r\n";
  const string file = ini(before);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "S", "A"), "");
  PROFSTR::PROFILESTRPUT(file, "T", "u", "2");
  PROFSTR::PROFILESTRDEL(file, "S", "A");
  EXPECT_TRUE(dir.read(file) == before);
  EXPECT_EQ(handled, std::vector<int32_t>(3, rt::ERR_BLOCK_TOO_LARGE));
  // A file of exactly the bound is read.
  handled.clear();
  const string at_bound = ini("[S]\r\nA=1\r\n;" + string(static_cast<std::size_t>(rt::MAX_TEXT) - 13, 'x') + "\r\n");
  ASSERT_EQ(rt::FILESIZE(at_bound), rt::MAX_TEXT);
  EXPECT_EQ(PROFSTR::PROFILESTRGET(at_bound, "S", "A"), "1");
  EXPECT_TRUE(handled.empty());
}

// A file whose last line has no line end: a put goes under that section or key, once.
TEST_F(Profstr, APutAfterALastLineWithoutLineEnd) {
  struct Case {
    string before, section, key, after, sections;
  } cases[] = {
      {"[S]", "S", "k", "[S]\r\nk=v\r\n", "S\n"},
      {"[A]\r\nx=1\r\n[S]", "S", "k", "[A]\r\nx=1\r\n[S]\r\nk=v\r\n", "A\nS\n"},
      {"[T]\r\n[S] note", "S", "k", "[T]\r\n[S] note\r\nk=v\r\n", "T\nS\n"},
      {"[S]\r\nj=1\r\n[T]", "S", "k", "[S]\r\nj=1\r\nk=v\r\n[T]\r\n", "S\nT\n"},
  };
  for (const Case& c : cases) {
    const string file = ini(c.before);
    PROFSTR::PROFILESTRPUT(file, c.section, c.key, "v");
    EXPECT_EQ(dir.read(file), c.after) << c.before;
    EXPECT_EQ(PROFSTR::PROFILESTRGET(file, c.section, c.key), "v") << c.before;
    EXPECT_EQ(PROFSTR::PROFILESTRSECTIONS(file), c.sections) << c.before;
  }
  EXPECT_TRUE(handled.empty());
}

// A settings file that cannot be read is reported at its first failed read: the reads after it
// fail without a box of their own (a start-up reads the file some forty times).
TEST_F(Profstr, AFolderNamedAsTheFileIsReportedAndKeptAsItIs) {
  dir.make_folder("s.ini");
  dir.write("s.ini/inside.txt", "x");
  answer_boxes(1);
  PROFSTR::PROFILESTRDEL(dir / "s.ini", "S", "");
  PROFSTR::PROFILESTRDEL(dir / "s.ini", "S", "A");
  EXPECT_EQ(reported(), (std::vector<int32_t>{SYSTEM::ERR_FILE_READ}));
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(dir.read(dir / "s.ini/inside.txt"), "x");
}

TEST_F(Profstr, AFailedReadWritesNothing) {
  const string file = ini("[S]\nA=1\n");
  rt::DATAFILE holder;
  ASSERT_EQ(rt::FILEOPEN(file, 'U', holder), 0);  // another program holds the file
  answer_boxes(1);
  EXPECT_FALSE(PROFSTR::PROFILESTRPUT(file, "S", "B", "2"));
  PROFSTR::PROFILESTRDEL(file, "S", "A");
  rt::FILECLOSE(holder);
  // Each read failed, the first reported by the unit's own box; neither tried to write (that
  // would have failed with 652).
  EXPECT_EQ(reported(), (std::vector<int32_t>{SYSTEM::ERR_FILE_READ}));
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(dir.read(file), "[S]\nA=1\n");
  // Once a read of it succeeds, the next failure is reported again.
  EXPECT_EQ(PROFSTR::PROFILESTRGET(file, "S", "A"), "1");
  ASSERT_EQ(rt::FILEOPEN(file, 'U', holder), 0);
  answer_boxes(1);
  PROFSTR::PROFILESTRDEL(file, "S", "A");
  rt::FILECLOSE(holder);
  EXPECT_EQ(reported(), (std::vector<int32_t>{SYSTEM::ERR_FILE_READ, SYSTEM::ERR_FILE_READ}));
}

// A settings file in a folder that refuses writes: the unit's own box reports each put that had
// something to write, and the program goes on; a put of what the file already holds writes
// nothing and so meets no failure.
TEST_F(Profstr, AFileThatCannotBeWrittenIsReportedByTheUnitsOwnBox) {
  const string file = ini("[S]\nA=1\n");
  test::ReadOnlyFolder read_only(dir.path());
  ASSERT_TRUE(read_only.ok()) << "no read-only mount here";
  answer_boxes(1);
  EXPECT_FALSE(PROFSTR::PROFILESTRPUT(file, "S", "A", "2"));
  EXPECT_EQ(reported(), std::vector<int32_t>{SYSTEM::ERR_FILE_WRITE});
  EXPECT_TRUE(PROFSTR::PROFILESTRPUT(file, "S", "A", "1"));
  EXPECT_TRUE(PROFSTR::PROFILESTRPUT(file, "s", "A", "1\r\nB=2"));  // written up to its line end
  EXPECT_EQ(reported().size(), 1u);
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(dir.read(file), "[S]\nA=1\n");
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(Profstr, TheHandlerExplainsAFileInUseAndGoesOn) {
  for (int32_t number : {SYSTEM::ERR_FILE_READ, SYSTEM::ERR_FILE_WRITE}) {
    driver.queue(kesh::act::answer("OK"));
    rt::Call call("PROFSTR", "PROFILESTRPUT", 0, PROFSTR::PROFSTR_ERRORHANDLER);
    rt::raise(number);
    EXPECT_TRUE(rt::check());
    EXPECT_EQ(rt::pending(), 0);
    EXPECT_EQ(rt::last_handled(), number);
  }
  const std::vector<string>& boxes = kesh::headless()->questions;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0],
            "msgbox \"Error\" \"Cannot read from file (error 651).\\n"
            "It was not possible to read or write the INI file. The file is currently\\n"
            "being used by another application or by another instance of this application.\\n"
            "Close the other application then re-try the operation.\" [OK] -> 1");
  EXPECT_NE(boxes[1].find("Cannot write to file (error 652)."), string::npos);

  // Any other error goes to the standard handler.
  {
    rt::Call call("PROFSTR", "SAVEINIFILE", 0, PROFSTR::PROFSTR_ERRORHANDLER);
    rt::raise(702);
    rt::check();
  }
  EXPECT_EQ(handled, std::vector<int32_t>{702});
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(driver.failures().empty());
}

// A library whose message box notes whether an error handler was running while it was up.
struct BoxNotingTheHandler : kesh::Recorder {
  std::vector<bool> running;
  int32_t MsgBox(int32_t, const char*, const char*, const char*, int32_t) override {
    running.push_back(SYSTEM::errorhandler_running());
    return 101;
  }
};

TEST_F(Profstr, TheHandlersFlagIsSetWhileItsBoxIsUp) {
  BoxNotingTheHandler library;
  kesh::ScopedApi use(library);
  rt::Call call("PROFSTR", "PROFILESTRGET", 0, PROFSTR::PROFSTR_ERRORHANDLER);
  rt::raise(SYSTEM::ERR_FILE_READ);
  rt::check();
  EXPECT_EQ(library.running, std::vector<bool>{true});  // an error inside the box shows no second one
  EXPECT_FALSE(SYSTEM::errorhandler_running());         // and the program goes on
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Profstr, TheHandlerStandsBackWhileTheStandardOneEndsTheProgram) {
  // The standard handler shows its box and ends the program; here the end returns and leaves its
  // flag set.
  rt::set_default_handler(SYSTEM::SYSTEM_ERRORHANDLER);
  int halts = 0;
  rt::set_halt_hook([&halts] { ++halts; });
  driver.queue(kesh::act::answer("OK"));
  rt::Call call("PROFSTR", "PROFILESTRGET", 0, PROFSTR::PROFSTR_ERRORHANDLER);
  rt::raise(615);
  rt::check();
  EXPECT_EQ(halts, 1);
  EXPECT_TRUE(SYSTEM::errorhandler_running());
  rt::clear();
  rt::raise(651);
  rt::check();
  EXPECT_EQ(rt::pending(), 651);  // left alone: the program is ending
  EXPECT_EQ(kesh::headless()->questions.size(), 1u);
  SYSTEM::reset_errorhandler();
}

TEST_F(Profstr, WindowsFolder) {
  struct Case {
    const char* windir;
    string folder;
  } cases[] = {
      {"C:\\Windows", "C:\\Windows\\"},
      {"C:\\Windows\\", "C:\\Windows\\"},
      {"/opt/windows", "/opt/windows/"},
      {"/opt/windows/", "/opt/windows/"},
      {"", "/"},
      {nullptr, "/"},
  };
  for (const Case& c : cases) {
    test::ScopedEnv env("WINDIR", c.windir);
    EXPECT_EQ(PROFSTR::PROFILESTROSDIR(), c.folder) << (c.windir ? c.windir : "(unset)");
  }
}

TEST(ProfstrHelpers, LineNumbersHeadersAndKeys) {
  const string text = "a=1\n[S] x\nk=1\n;K=2\n\nK=3\n[T\nk=4\n[S]\nk=5\n[U]\nlast=1";
  struct Case {
    string section, key;
    int32_t line;
  } cases[] = {
      {"s", "", 2}, {"S", "K", 3}, {"S", ";K", 0}, {"S", "k=", 0}, {"T", "", 0},
      {"U", "", 11}, {"U", "last", 0}, {"X", "", 0}, {"X", "k", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PROFSTR::PROFILESTRINGFIND(text, c.section, c.key), c.line) << c.section << "/" << c.key;
    if (c.key.empty()) {
      EXPECT_EQ(PROFSTR::PROFILESECTIONFIND(text, c.section), c.line) << c.section;
    }
  }
  // The "[T" line ends the section: the key after it is not found.
  EXPECT_EQ(PROFSTR::PROFILESTRINGFIND("[S]\n[T\nk=1\n", "S", "k"), 0);

  struct Line {
    string line, section, key;
  } lines[] = {
      {"[Main] ; c\r\n", "[Main]", ""},
      {"[]\n", "[]", ""},
      {"[A b.c_1]", "[A b.c_1]", ""},
      {"[a-b]\n", "", ""},
      {"[abc\n", "", ""},
      {" [a]\n", "", ""},
      {"Key_1=2\n", "", "Key_1"},
      {"k ey=1\n", "", "k"},
      {";k=1\n", "", ""},
  };
  for (const Line& l : lines) {
    EXPECT_EQ(PROFSTR::GETSECTION(l.line), l.section) << l.line;
    EXPECT_EQ(PROFSTR::STRGETKEY(l.line), l.key) << l.line;
  }

  for (int32_t code : {int32_t{'a'}, int32_t{'z'}, int32_t{'A'}, int32_t{'Z'}, int32_t{'0'}, int32_t{'_'}, 0xE9, 0xC9, -1, 256}) {
    const bool lower = code >= 'a' && code <= 'z';
    const bool upper = code >= 'A' && code <= 'Z';
    EXPECT_EQ(PROFSTR::TOUPPER(code), lower ? code - 32 : code) << code;
    EXPECT_EQ(PROFSTR::TOLOWER(code), upper ? code + 32 : code) << code;
  }
}

}  // namespace
