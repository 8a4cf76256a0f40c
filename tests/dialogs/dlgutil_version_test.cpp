// The version-information block: written from seven fields, read back from a block, the default
// block, and loaded from and saved to a program's resource script.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/dlgutil.h"
#include "dlgutil_session.h"
#include "runtime/errors.h"
#include "runtime/resources.h"
#include "support/temp_dir.h"

namespace {

using std::string;
using namespace kesh;
using DLGUTIL::VersionFields;

// The frame of every block around its string lines.
string frame(const string& first_line, const string& numbers, const string& strings) {
  // The same list of numbers goes to FILEVERSION and PRODUCTVERSION, so both lines must agree in
  // an expected block. Each string line must end in a line feed, because the closing END follows
  // directly.
  return first_line + " VERSIONINFO\n"
         "    FILEVERSION " + numbers + "\n"
         "    PRODUCTVERSION " + numbers + "\n"
         "    FILEFLAGSMASK 0x3f\n"
         "    FILEFLAGS 0x0\n"
         "    FILEOS 0x10004\n"
         "    FILETYPE 0x1\n"
         "    FILESUBTYPE 0x0\n"
         "BEGIN\n"
         "    BLOCK \"StringFileInfo\"\n"
         "    BEGIN\n"
         "        BLOCK \"080904b0\"\n"
         "        BEGIN\n" +
         strings +
         "        END\n"
         "    END\n"
         "    BLOCK \"VarFileInfo\"\n"
         "    BEGIN\n"
         "        VALUE \"Translation\", 0x809, 1200\n"
         "    END\n"
         "END\n";
}

const VersionFields kShop{"Built nightly", "Shop Ltd", "(c) 2011 Shop Ltd", "Shop(tm)", "Shop Manager",
                          "Manages a shop", "1 3 1127 0"};

string write(const VersionFields& f, const string& resource = "VS_VERSION_INFO", const string& internal = "shop") {
  string block;
  DLGUTIL::FIELDSTOVERSIONINFO(resource, f, internal, block);
  return block;
}

// Every field starts as "x", so a field the reader fails to set stays visible in the comparison.
VersionFields read(const string& block) {
  VersionFields f{"x", "x", "x", "x", "x", "x", "x"};
  DLGUTIL::VERSIONINFOTOFIELDS(block, f);
  return f;
}

// The string lines are sorted by key, not by field order: the description, the sixth field, makes
// the third line. The name passed as internal fills both InternalName and OriginalFilename.
TEST(VersionBlock, IsWrittenLineByLine) {
  EXPECT_EQ(write(kShop, "MYVERSION"),
            frame("MYVERSION", "1,3,1127,0",
                  "            VALUE \"Comments\", \"Built nightly\\0\"\n"
                  "            VALUE \"CompanyName\", \"Shop Ltd\\0\"\n"
                  "            VALUE \"FileDescription\", \"Manages a shop\\0\"\n"
                  "            VALUE \"FileVersion\", \"1,3,1127,0\\0\"\n"
                  "            VALUE \"InternalName\", \"shop\\0\"\n"
                  "            VALUE \"LegalCopyright\", \"(c) 2011 Shop Ltd\\0\"\n"
                  "            VALUE \"LegalTrademarks\", \"Shop(tm)\\0\"\n"
                  "            VALUE \"OriginalFilename\", \"shop\\0\"\n"
                  "            VALUE \"ProductName\", \"Shop Manager\\0\"\n"
                  "            VALUE \"ProductVersion\", \"1,3,1127,0\\0\"\n"));
}

// Whatever the separator, the block holds exactly four numbers: 2.5 is filled up to 2,5,0,0, the x
// in 1.x.3.4 counts as 0 without shifting the others, and the fifth number of 7 8 9 10 11 is
// dropped.
TEST(VersionBlock, TheVersionMaySeparateItsNumbersByPointsCommasOrBlanks) {
  struct Case {
    const char* version;
    const char* numbers;
  } cases[] = {
      {"1.3.1127.0", "1,3,1127,0"}, {"1,3,1127,0", "1,3,1127,0"}, {"1 3 1127 0", "1,3,1127,0"},
      {"2.5", "2,5,0,0"},           {"", "0,0,0,0"},              {"1.x.3.4", "1,0,3,4"},
      {"7 8 9 10 11", "7,8,9,10"},
  };
  for (const Case& c : cases) {
    VersionFields f = kShop;
    f.version = c.version;
    const string block = write(f);
    // Cuts out the second line with its line feed. The first line is 27 characters long, so its
    // line feed is at 27 and the cut starts at 28; for 2,5,0,0 the next line feed is at 51, which
    // gives a length of 24.
    EXPECT_EQ(block.substr(block.find('\n') + 1, block.find('\n', block.find('\n') + 1) - block.find('\n')),
              "    FILEVERSION " + string(c.numbers) + "\n")
        << c.version;
    EXPECT_NE(block.find("\"FileVersion\", \"" + string(c.numbers) + "\\0\""), string::npos) << c.version;
  }
}

TEST(VersionBlock, AWrittenBlockReadsBackWhateverTheFieldsHold) {
  EXPECT_EQ(read(write(kShop)), kShop);
  // Quotes, backslashes, line breaks and other control characters are written escaped, so the
  // block stays one valid entry and every field comes back as it was.
  VersionFields odd{"two\nlines", "say \"hi\"", "C:\\shop\\", "tab\there\r\n", "\"", "bell\x07 and \xC3\xA9",
                    "4 0 0 1"};
  const string block = write(odd);
  EXPECT_NE(block.find("VALUE \"CompanyName\", \"say \"\"hi\"\"\\0\"\n"), string::npos) << block;
  EXPECT_NE(block.find("VALUE \"Comments\", \"two\\nlines\\0\"\n"), string::npos) << block;
  // The backslash that ends the folder is doubled before the \0 is added. Left single, it would
  // pair with the terminator's backslash and read back as a backslash and a 0.
  EXPECT_NE(block.find("VALUE \"LegalCopyright\", \"C:\\\\shop\\\\\\0\"\n"), string::npos) << block;
  // Twenty lines of frame and ten string lines; a raw line feed from a field would raise the
  // count.
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 30) << "still thirty lines";
  EXPECT_EQ(read(block), odd);
}

// CR LF and plain LF endings are mixed, and a key and the word VALUE stand in lower case; these
// lines are still taken. ProductName comes twice and the later value stands, with both of its \0
// removed.
TEST(VersionBlock, TheReaderTakesTheKnownStringLinesAndTheFileVersion) {
  const string block =
      "VS_VERSION_INFO VERSIONINFO\r\n"
      "    FILEVERSION 4,5,6,7\r\n"
      "    PRODUCTVERSION 9,9,9,9\r\n"
      "BEGIN\n"
      "            VALUE \"companyname\", \"lower case key\\0\"\n"
      "            value \"Comments\", \"first\\nsecond\\0\"\n"
      "            VALUE \"ProductName\", \"no terminator\"\n"
      "            VALUE \"ProductName\", \"later wins\\0\\0\"\n"
      "            VALUE \"FileVersion\", \"1,1,1,1\\0\"\n"
      "            VALUE \"InternalName\", \"ignored\\0\"\n"
      "            VALUE \"LegalTrademarks\", \"last line without a line feed\\0\"";
  const VersionFields f = read(block);
  // The trademarks are expected empty although their line is there: it is the last one and has no
  // line feed. PRODUCTVERSION and the FileVersion string hold other numbers, so 4 5 6 7 can only
  // come from the FILEVERSION line.
  EXPECT_EQ(f, (VersionFields{"first\nsecond", "lower case key", "", "", "later wins", "", "4 5 6 7"}));
  // Without a FILEVERSION line the version is empty: the FileVersion string is never read.
  EXPECT_EQ(read("X VERSIONINFO\nBEGIN\n VALUE \"FileVersion\", \"1,2,3,4\\0\"\nEND\n").version, "");
  EXPECT_EQ(read(""), VersionFields());
}

// Trailing \0 marks are all cut off, while one inside the text becomes a real zero byte. That
// expected result is built with its length of 3, since a plain literal would end at the zero.
TEST(VersionBlock, RemoveTrailingNull) {
  struct Case {
    const char* text;
    string result;
  } cases[] = {
      {"Shop\\0", "Shop"},     {"Shop\\0\\0", "Shop"},     {"a\\0b\\0", string("a\0b", 3)},
      {"a\"\"b", "a\"b"},      {"C:\\\\x", "C:\\x"},       {"", ""},
      {"tab\\there", "tab\there"},
  };
  for (const Case& c : cases) {
    string result = "x";
    DLGUTIL::REMOVETRAILINGNULL(c.text, result);
    EXPECT_EQ(result, c.result) << c.text;
  }
}

TEST(VersionBlock, TheDefaultBlock) {
  string block;
  DLGUTIL::GETDEFAULTVERSIONINFO("hello", block);
  EXPECT_EQ(block, frame("VS_VERSION_INFO", "1,3,1127,0",
                         "            VALUE \"CompanyName\", \"\\0\"\n"
                         "            VALUE \"FileDescription\", \"Created by http://www.quendrel-ide.invalid\\0\"\n"
                         "            VALUE \"FileVersion\", \"1.3.1127\\0\"\n"
                         "            VALUE \"InternalName\", \"hello\\0\"\n"
                         "            VALUE \"OriginalFilename\", \"hello\\0\"\n"
                         "            VALUE \"ProductName\", \"Quendrel Application\\0\"\n"
                         "            VALUE \"ProductVersion\", \"1.3.1127\\0\"\n"));
  EXPECT_EQ(read(block), (VersionFields{"", "", "", "", "Quendrel Application",
                                        "Created by http://www.quendrel-ide.invalid", "1 3 1127 0"}));
}

// Loading and saving through the program's resource script.
class VersionFile : public testing_dialogs::DlgUtilSession {
 protected:
  const std::vector<string>& boxes() { return headless()->questions; }
  static string box(const string& text) { return "msgbox \"Test_dialogs\" \"" + text + "\" [OK] -> 1"; }
  // Must stay above the two paths, which are initialised from it in order of declaration.
  test::TempDir dir;
  const string main_file = dir.file("shop.cls");
  const string rc_file = dir.file("shop.rc");
};

TEST_F(VersionFile, ASavedEntryLoadsBackAndLeavesTheRestOfTheScript) {
  const string dialog =
      "shopdlg DIALOG\nBEGIN\n    NAME=shopdlg\n    TYPEOF=Dialog\n    POSITION=0 0 100 50\nEND\n";
  test::write_file(rc_file, dialog);
  VersionFields f = kShop;
  f.company = "Shop \"Two\"\nLtd";
  bool saved = false;
  DLGUTIL::SAVEVERSIONINFO(main_file, "VS_VERSION_INFO", f, saved);
  EXPECT_TRUE(saved);
  // Saved again with other fields: the entry is replaced, not added.
  f.version = "2.0.1.0";
  DLGUTIL::SAVEVERSIONINFO(main_file, "VS_VERSION_INFO", f, saved);
  EXPECT_TRUE(saved);
  const string text = test::read_file(rc_file);
  EXPECT_EQ(text.substr(0, dialog.size()), dialog);
  // First and last position are equal if the word occurs once or not at all; the InternalName line
  // checked next rules out the second.
  EXPECT_EQ(text.find("VERSIONINFO"), text.rfind("VERSIONINFO"));
  EXPECT_NE(text.find("VALUE \"InternalName\", \"shop\\0\""), string::npos);

  VersionFields loaded;
  DLGUTIL::LOADVERSIONINFO(main_file, "vs_version_info", loaded);
  // Saved with points, the version is read back with blanks.
  f.version = "2 0 1 0";
  EXPECT_EQ(loaded, f);
  rt::Str list, message;
  rt::RESOURCEINFO(rc_file, "*", "", 0, list, message);
  EXPECT_EQ(message.str(), "") << "the script stays valid";
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(rt::pending(), 0);
}

// The fields are filled from kShop before each load, so empty fields prove that the load cleared
// them rather than left them alone.
TEST_F(VersionFile, WithoutAScriptOrAResourceNameTheFieldsAreEmptyWithoutAMessage) {
  VersionFields f = kShop;
  DLGUTIL::LOADVERSIONINFO(main_file, "VS_VERSION_INFO", f);  // no script
  EXPECT_EQ(f, VersionFields());
  test::write_file(rc_file, "");
  f = kShop;
  DLGUTIL::LOADVERSIONINFO(main_file, "VS_VERSION_INFO", f);  // an empty script
  EXPECT_EQ(f, VersionFields());
  // A valid entry is there this time, so the empty result is due to the empty resource name alone.
  test::write_file(rc_file, write(kShop));
  f = kShop;
  DLGUTIL::LOADVERSIONINFO(main_file, "", f);
  EXPECT_EQ(f, VersionFields());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(VersionFile, FailuresAreShownAndReportedToTheCaller) {
  const string hint = "\\nOpen a file in the program window then try again.";
  // One answer for each box to come: a load and a save for each of two bad names, then the load of
  // the broken script. The sixth box gets its answer later, just before the save that shows it.
  driver.queue({act::answer("OK"), act::answer("OK"), act::answer("OK"), act::answer("OK"), act::answer("OK")});
  for (const string& bad : {string(), string("shop.cls")}) {
    VersionFields f = kShop;
    DLGUTIL::LOADVERSIONINFO(bad, "VS_VERSION_INFO", f);
    EXPECT_EQ(f, VersionFields()) << bad;
    EXPECT_EQ(boxes().back(), box("The Program Properties are not available because there is no main file." + hint));
    // Set to true first, so only a write by the failing save can make it false.
    bool saved = true;
    DLGUTIL::SAVEVERSIONINFO(bad, "VS_VERSION_INFO", kShop, saved);
    EXPECT_FALSE(saved) << bad;
    EXPECT_EQ(boxes().back(), box("The Program Properties cannot be updated because there is no main file." + hint));
  }

  // A script the library cannot read: both directions show its message, the file stays as it was.
  const string broken = "shopdlg DIALOG\nBEGIN\n";
  test::write_file(rc_file, broken);
  VersionFields f = kShop;
  DLGUTIL::LOADVERSIONINFO(main_file, "VS_VERSION_INFO", f);
  EXPECT_EQ(f, VersionFields());
  // Only the start is compared, because the text of the error itself follows it.
  EXPECT_NE(boxes().back().find("Cannot load the Program Properties. The following error occurred:\\n"), string::npos)
      << boxes().back();
  bool saved = true;
  driver.queue(act::answer("OK"));
  DLGUTIL::SAVEVERSIONINFO(main_file, "VS_VERSION_INFO", kShop, saved);
  EXPECT_FALSE(saved);
  EXPECT_NE(boxes().back().find("Cannot save the Program Properties. The following error occurred:\\n"), string::npos)
      << boxes().back();
  EXPECT_EQ(test::read_file(rc_file), broken);
  // The streamed front() runs only when the check fails, so an empty list is not asked for its
  // first element.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
