// PROPUTIL: property lists, parallel lists, object Listboxes and the control-name checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/proputil.h"
#include "kesh/kesh_fixture.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/reference.h"

namespace {

using std::string;

// One property list, the key to look up in it and the value expected back.
struct ValueCase {
  string list, key, value;
};

TEST(PropertyList, ReadsTheValueOfAKey) {
  // Keys are compared without regard to case, from the start of a line up to the first "=". The
  // row with code 0 passes the length 7 (A, =, 1, the zero, z, z and the line feed), because a
  // string built from the bare literal would end at the zero.
  const ValueCase cases[] = {
      {"NAME=ok\nTYPEOF=Pushbutton", "typeof", "Pushbutton"},  // last line without a line feed
      {"NAME=ok\nTYPEOF=Pushbutton\n", "name", "ok"},          // the first line like any other
      {" NAME=a\nXNAME=1\n", "NAME", ""},                       // a blank before, a longer key
      {"NAME =a\n", "NAME", ""},                                // a blank after
      {"CAPTION=\"Hello\"\n", "CAPTION", "Hello"},              // one pair of quotes removed
      {"CAPTION=\"\"Hi\"\"\n", "CAPTION", "\"Hi\""},            // only one pair
      {"CAPTION=\"\n", "CAPTION", ""},                          // a lone quote
      {"CAPTION=\"Hello\n", "CAPTION", "\"Hello"},              // a quote at one end only
      {"A=x=y\n", "A", "x=y"},                                  // only the first "=" separates
      {"A=1\r\nB=2\n", "A", "1\r"},                             // a CR belongs to the value
      {"A=1\nA=2\n", "a", "1"},                                 // the topmost line counts
      {string("A=1\0zz\n", 7), "A", "1"},                       // code 0 ends a value
      {"A=1\n", "B", ""},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(PROPUTIL::GETPROPVALUE(c.list, c.key), c.value) << c.list;
}

// With an empty key the values come back one per line, each without its pair of quotes, so C="3"
// gives 3.
TEST(PropertyList, AnEmptyKeyListsTheValuesAndTheNamesListsTheKeys) {
  // The line B has no "=": it has no value, but it stands among the names.
  EXPECT_EQ(PROPUTIL::GETPROPVALUE("A=1\nB\nC=\"3\"\n", ""), "1\n3\n");
  EXPECT_EQ(PROPUTIL::GETPROPNAMES("A=1\nB\nC=3\n"), "A\nB\nC\n");
  // The last line is left out for want of a line feed, not of an "=", as B above shows.
  // GETPROPVALUE does read such a last line.
  EXPECT_EQ(PROPUTIL::GETPROPNAMES("A=1\nC=3\ntrailing"), "A\nC\n");
  EXPECT_EQ(PROPUTIL::GETPROPNAMES(""), "");
}

// The first three members stand in the order of SETPROPVALUE's arguments.
struct SetCase {
  string key, value, list, result;
};

// The topmost line with the key is rewritten in place, with the key in upper case and a line feed
// at its end, even if the old line had none. A missing key is not added: the list stays exactly as
// it was, without even a line feed appended.
TEST(PropertyList, SettingAKeyReplacesItsLine) {
  const SetCase cases[] = {
      {"CAPTION", "Hi", "NAME=a\nCAPTION=x", "NAME=a\nCAPTION=Hi\n"},
      {"caption", "Hi", "NAME=a\ncaption=x\nPOSITION=1 2 3 4\n", "NAME=a\nCAPTION=Hi\nPOSITION=1 2 3 4\n"},
      {"NAME", "b", "NAME=a\nX=1\n", "NAME=b\nX=1\n"},
      {"X", "2", "X=1\nX=3\n", "X=2\nX=3\n"},
      {"MISSING", "v", "NAME=a", "NAME=a"},
      {"X", "v", "", ""},
  };
  for (const SetCase& c : cases) {
    // SETPROPVALUE changes the list in place, so it works on a copy and the row stays intact for
    // the failure text.
    string list = c.list;
    PROPUTIL::SETPROPVALUE(c.key, c.value, list);
    EXPECT_EQ(list, c.result) << c.key << " in " << c.list;
  }
  string list = "X=1\nY=2\n";
  PROPUTIL::SETPROPINT("y", -5, list);
  EXPECT_EQ(list, "X=1\nY=-5\n");
  EXPECT_EQ(rt::pending(), 0);
}

TEST(PropertyList, APartLongerThanAPropertyListIsCutAndReported) {
  // The part before B has 2 + 1100 + 1 = 1103 characters. Cut to 1024 it loses its line feed too,
  // so in the result "B=2" follows directly after the last x.
  const string long_line = "A=" + string(1100, 'x') + "\n";
  string list = long_line + "B=1\n";
  PROPUTIL::SETPROPVALUE("B", "2", list);
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  EXPECT_EQ(list, long_line.substr(0, 1024) + "B=2\n");
}

// The form a list would take, compared with its element before it is stored: what SETPROPVALUE
// gives for every list that fits, and for a longer one the whole text, without an error.
TEST(PropertyList, TheFormToCompareWithTheElementIsSetValueUncut) {
  const SetCase cases[] = {
      {"CAPTION", "Hi", "NAME=a\nCAPTION=x", "NAME=a\nCAPTION=Hi\n"},
      {"caption", "Hi", "NAME=a\ncaption=x\nPOSITION=1 2 3 4\n", "NAME=a\nCAPTION=Hi\nPOSITION=1 2 3 4\n"},
      {"MISSING", "v", "NAME=a", "NAME=a"},
  };
  // The list comes first here and the result is returned, whereas SETPROPVALUE takes the list last
  // and changes it.
  for (const SetCase& c : cases) EXPECT_EQ(PROPUTIL::with_prop_value(c.list, c.key, c.value), c.result) << c.key;
  const string long_line = "A=" + string(1100, 'x') + "\n";
  EXPECT_EQ(PROPUTIL::with_prop_value(long_line + "B=1\n", "B", "2"), long_line + "B=2\n");
  // A long new value is kept whole as well, not only a long part around the replaced line.
  EXPECT_EQ(PROPUTIL::with_prop_value("A=1\nB=2\n", "A", string(1100, 'y')), "A=" + string(1100, 'y') + "\nB=2\n");
  EXPECT_EQ(rt::pending(), 0);
}

// Hexadecimal is read with either case of the prefix, and blanks around the number are skipped. A
// quoted number gives 0, although GETPROPVALUE would remove the quotes. Since a missing key and a
// text that is no number also give 0, the result alone cannot tell these from a stored 0.
TEST(PropertyList, ReadsIntegers) {
  const std::pair<string, int32_t> cases[] = {
      {"X=0x1F\n", 31}, {"X=0X1f\n", 31}, {"X=12\n", 12}, {"X=\"12\"\n", 0},
      {"X= 7 \n", 7},   {"X=abc\n", 0},   {"Y=1\n", 0},   {"X=-3", -3},
  };
  for (const auto& [list, value] : cases) EXPECT_EQ(PROPUTIL::GETPROPINT(list, "X"), value) << list;
  // An empty key gives 0 even when a line has nothing before its "=".
  EXPECT_EQ(PROPUTIL::GETPROPINT("=5\n", ""), 0);
}

// Positions count from 1, and pos ends on the first character not read. In "  -12ab" the blanks
// are 1 and 2, the sign is 3 and the digits are 4 and 5, so it ends at 6. 4294967297 is 2 to the
// 32nd plus 1, which wraps to 1, and its ten digits are still all passed.
TEST(PropertyList, ReadsNumbersAtAPosition) {
  struct Case {
    string text;
    int32_t from, value, after;
  };
  const Case cases[] = {
      {"  -12ab", 1, -12, 6},
      {"+", 1, 0, 2},            // a lone sign: moved past it
      {"x", 1, 0, 1},            // nothing to read: not moved
      {"\t5", 1, 0, 1},          // a TAB is no blank
      {"4294967297", 1, 1, 11},  // 32-bit wrap-around
      {"1 2", 2, 2, 4},
      {"7", 5, 0, 5},            // past the end
  };
  for (const Case& c : cases) {
    int32_t pos = c.from;
    EXPECT_EQ(PROPUTIL::GETINT(c.text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.after) << c.text;
  }
}

// Only blanks separate the four numbers. A comma stops the reading, so "1,2,3,4" gives 1 and three
// zeros. Reading also ends with the line: the 9s of NEXT do not fill the two numbers that POSITION
// lacks.
TEST(PropertyList, ReadsAndWritesThePosition) {
  struct Case {
    string list;
    std::array<int32_t, 4> position;
  };
  const Case cases[] = {
      {"NAME=a\nPOSITION=10 20 -5 +7\n", {10, 20, -5, 7}},
      {"position=1,2,3,4\n", {1, 0, 0, 0}},
      {"POSITION=3 4\nNEXT=9 9\n", {3, 4, 0, 0}},
      {"5 6 7 8", {5, 6, 7, 8}},  // a bare position
      {"NAME=a\n", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The start value -1 shows that numbers missing from the list are written as 0 and not left
    // alone.
    std::array<int32_t, 4> p{-1, -1, -1, -1};
    PROPUTIL::GETPROPPOSITION(c.list, p[0], p[1], p[2], p[3]);
    EXPECT_EQ(p, c.position) << c.list;
  }
  string list = "NAME=a\nposition=1 2 3 4\nX=1\n";
  PROPUTIL::SETPROPPOSITION(list, 5, -6, 70, 80);
  EXPECT_EQ(list, "NAME=a\nPOSITION=5 -6 70 80\nX=1\n");
  // A bare position can be read but not set: without a POSITION line the text stays unchanged.
  string bare = "5 6 7 8";
  PROPUTIL::SETPROPPOSITION(bare, 1, 1, 1, 1);
  EXPECT_EQ(bare, "5 6 7 8");
}

// Line n of the names belongs to line n of the values. A name must match a whole line, without
// regard to case, so "program" does not find "program type".
TEST(ParallelLists, ReadAndWriteTheValuesLineOfAName) {
  const string names = "Name\nprogram type\nLast";
  const string values = "a\nb\nc\n";
  EXPECT_EQ(PROPUTIL::GETPROPVALUE("Program Type", names, values), "b");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE("name", names, values), "a");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE("Last", names, values), "");  // no line feed: never found
  EXPECT_EQ(PROPUTIL::GETPROPVALUE("program", names, values), "");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE("program type", names, "a\n"), "");  // too few values

  string changed = values;
  // The quotes are stored as given; nothing is removed when a value is set.
  PROPUTIL::SETPROPVALUE("PROGRAM TYPE", "\"z\"", names, changed);
  EXPECT_EQ(changed, "a\n\"z\"\nc\n");
  string short_values = "a\n";
  PROPUTIL::SETPROPVALUE("program type", "z", names, short_values);
  EXPECT_EQ(short_values, "a\n");
}

// Two object Listboxes as the dialog editor keeps them, and an edit field that is no Listbox.
class ObjectListboxes : public kesh::testing::KeshTest {
 protected:
  // The dialog must be defined and loaded before its controls are looked up, because ctl needs
  // their ids.
  ObjectListboxes() {
    define("NAME=ed;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=objects;TYPEOF=Listbox;POSITION=0 0 50 50", "NAME=menu;TYPEOF=Listbox;POSITION=50 0 50 50",
            "NAME=field;TYPEOF=Edit;POSITION=0 60 50 12"});
    load("ed");
    objects = ctl("objects");
    menu = ctl("menu");
    field = ctl("field");
  }
  rt::Value ctl(const string& name) { return rt::make_reference("ed", id_of("ed", name)); }
  void fill(const string& listbox, const std::vector<string>& items) {
    // Items are appended, so their order in the call gives the item numbers, counted from 1, that
    // the tests expect.
    for (const string& item : items) rt::ADDITEM(ctl(listbox), item);
  }
  rt::Value objects, menu, field;
};

// GETPROPVALUE gives one line per item, and an item without the key gives an empty line, so line n
// still belongs to item n. An empty key gives nothing here, unlike with a plain property list. The
// search ignores case and quotes and returns the first match: "ok" finds item 2, whose name is
// "OK" in quotes, and not item 4.
TEST_F(ObjectListboxes, ReadAndSearchTheItems) {
  fill("objects", {"NAME=Dlg1\nTYPEOF=Dialog", "NAME=\"OK\"\nTYPEOF=Pushbutton\n", "TYPEOF=Label\n",
                   "NAME=ok\nTYPEOF=Edit\n"});
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(objects, "name"), "Dlg1\nOK\n\nok\n");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(objects, ""), "");
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(field, "NAME"), "");
  EXPECT_EQ(PROPUTIL::SEARCHPROPLIST(objects, "NAME", "ok"), 2);
  EXPECT_EQ(PROPUTIL::SEARCHPROPLIST(objects, "TYPEOF", "edit"), 4);
  EXPECT_EQ(PROPUTIL::SEARCHPROPLIST(objects, "NAME", "none"), -1);
  EXPECT_EQ(PROPUTIL::SEARCHPROPLIST(objects, "", "ok"), -1);
  // An empty value is not searched for, even though item 3 has no name.
  EXPECT_EQ(PROPUTIL::SEARCHPROPLIST(objects, "NAME", ""), -1);
  EXPECT_EQ(PROPUTIL::SEARCHPROPLIST(field, "NAME", "ok"), -1);
}

// The items of the second Listbox come first. The heading shows name and type without quotes,
// while the indented lines keep the text as stored. If either control is no Listbox, the whole
// result is empty, even when the other one has items.
TEST_F(ObjectListboxes, ListsEveryObjectMenuItemsFirst) {
  fill("objects", {"NAME=ok\nTYPEOF=Pushbutton\nPOSITION=1 2 3 4"});
  fill("menu", {"NAME=\"mnufile\"\nTYPEOF=Menuitem"});
  EXPECT_EQ(PROPUTIL::GETPROPERTYLISTS(objects, menu),
            "mnufile:Menuitem\n"
            "      NAME=\"mnufile\"\n"
            "      TYPEOF=Menuitem\n"
            "END\n\n"
            "ok:Pushbutton\n"
            "      NAME=ok\n"
            "      TYPEOF=Pushbutton\n"
            "      POSITION=1 2 3 4\n"
            "END\n\n");
  EXPECT_EQ(PROPUTIL::GETPROPERTYLISTS(objects, field), "");
  EXPECT_EQ(PROPUTIL::GETPROPERTYLISTS(field, menu), "");
}

TEST_F(ObjectListboxes, AnItemOfAPropertyListsSizeLosesItsLastCharacters) {
  const string item = "NAME=a\nCAPTION=" + string(1100, 'c');
  fill("objects", {item});
  // "NAME=a" with its line feed takes 7 characters and "CAPTION=" takes 8, so 15 of the 1024 are
  // used and 1009 c's remain.
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(objects, "CAPTION"), string(1024 - 15, 'c') + "\n");
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
}

class NameChecks : public ObjectListboxes {
 protected:
  // The tests refer to these items by number: ok1 is 2, dlg1 3, OK1 4, the empty name 5, the
  // missing name 6, file 7, Printer 8 and board 9; File is 2 in the menu. Add new items at the
  // end, or the expected numbers shift.
  NameChecks() {
    fill("objects", {"NAME=Dlg1\nTYPEOF=Dialog\n", "NAME=ok1\nTYPEOF=Pushbutton\n", "NAME=dlg1\nTYPEOF=Edit\n",
                     "NAME=OK1\nTYPEOF=Checkbox\n", "NAME=\nTYPEOF=Label\n", "TYPEOF=Label\n",
                     "NAME=file\nTYPEOF=Edit\n", "NAME=Printer\nTYPEOF=Label\n", "NAME=board\nTYPEOF=Label\n"});
    fill("menu", {"NAME=mainmenu\nTYPEOF=Menuitem\n", "NAME=File\nTYPEOF=Menuitem\n"});
  }
  struct Result {
    string message;
    int32_t found;
  };
  // An item of -1 checks all objects. Otherwise it is a number in the first Listbox, or in the
  // second if in_second is set. The result starts as "x" and 0, which are neither a finding nor
  // the -1 for none, so both must be written.
  Result duplicates(int32_t item, bool in_second) {
    Result r{"x", 0};
    PROPUTIL::CHECKDUPLICATES(objects, menu, item, in_second, r.message, r.found);
    return r;
  }
  Result bad_names(int32_t item, bool in_second, const string& reserved = kReserved) {
    Result r{"x", 0};
    PROPUTIL::CHECKBADNAMES(objects, menu, item, in_second, reserved, r.message, r.found);
    return r;
  }
  // Names are separated by blanks and compared as whole words: Printer conflicts, but board does
  // not, although Clipboard ends with it.
  static inline const string kReserved =
      "Sysclipboard Sysscreen Sysprinter Control Window Printer Screen Clipboard";
};

// The dialog Dlg1 and the control dlg1 do not count as a pair, so the first duplicate is ok1 at 2
// with OK1 at 4. The message names the earlier object, and found gives the later one.
TEST_F(NameChecks, ReportsTheFirstDuplicateWithTheNamesakesItemNumber) {
  const Result all = duplicates(-1, false);
  EXPECT_EQ(all.message,
            "All control objects in a dialog must be unique (ie have different names).\n"
            "However the following control object:\n"
            "\n"
            "\t'ok1:Pushbutton'\n"
            "\n"
            "has a duplicate of type:\n"
            "\n"
            "\t'Checkbox'\n"
            "\n"
            "The duplicate should be renamed to something else.\n");
  EXPECT_EQ(all.found, 4);
}

// The number found counts within the Listbox that holds the namesake, which may be the other one:
// menu item 2 finds control 7, and control 7 finds menu item 2. The number alone does not tell
// which Listbox is meant.
TEST_F(NameChecks, ChecksOneObjectAgainstAllOthers) {
  struct Case {
    int32_t item;
    bool in_second;
    int32_t found;
    string shown;  // the object and the namesake's type as the message shows them
  };
  const Case cases[] = {
      {4, false, 2, "\t'OK1:Checkbox'\n\nhas a duplicate of type:\n\n\t'Pushbutton'"},  // one before it
      {2, false, 4, "\t'ok1:Pushbutton'\n\nhas a duplicate of type:\n\n\t'Checkbox'"},
      {2, true, 7, "\t'File:Menuitem'\n\nhas a duplicate of type:\n\n\t'Edit'"},  // a control's number
      {7, false, 2, "\t'file:Edit'\n\nhas a duplicate of type:\n\n\t'Menuitem'"},  // a menu item's number
      {3, false, -1, ""},  // named like the dialog: the dialog takes no part
      {5, false, -1, ""},  // an empty name
      {6, false, -1, ""},  // no name at all
      {1, false, -1, ""},
      {0, false, -1, ""},
      {-2, false, -1, ""},
  };
  for (const Case& c : cases) {
    const Result r = duplicates(c.item, c.in_second);
    EXPECT_EQ(r.found, c.found) << c.item;
    // Searching for an empty text succeeds at position 0, so this check says nothing for rows
    // without a finding. The next one makes sure that their message is empty.
    EXPECT_NE(r.message.find(c.shown), string::npos) << c.item << ": " << r.message;
    EXPECT_EQ(r.message.empty(), c.shown.empty()) << c.item;
  }
  EXPECT_EQ(rt::pending(), 0);
}

// The first Listbox has nine items, so 30 is past its end. The caller gets -1 as for no duplicate,
// and only the pending error tells the two apart.
TEST_F(NameChecks, AnItemThatIsNotThereIsReported) {
  const Result r = duplicates(30, false);
  EXPECT_EQ(r.found, -1);
  EXPECT_EQ(rt::pending(), 603);
}

TEST_F(NameChecks, ReportsAReservedName) {
  const Result all = bad_names(-1, false);
  // The object is shown as stored, while the conflicting name in brackets is in lower case.
  EXPECT_EQ(all.message,
            "The following control object:\n"
            "\n"
            "\tPrinter:Label\n"
            "\n"
            "should be given a different name. Its current name (printer) conflicts with existing library "
            "objects.\n");
  EXPECT_EQ(all.found, 8);

  // Unlike in the duplicate check, the dialog itself is tested here, so item 1 conflicts with
  // "DLG1". Case does not matter, and an empty reserved list matches nothing.
  const std::tuple<int32_t, bool, string, int32_t> cases[] = {
      {8, false, kReserved, 8},
      {9, false, kReserved, -1},  // the end of a reserved name is no reserved name
      {2, true, "File Menu", 2},  // a menu item, counted in its own Listbox
      {1, false, "x DLG1", 1},    // the dialog itself
      {7, false, "", -1},         // no reserved names
      {0, false, kReserved, -1},
  };
  for (const auto& [item, in_second, reserved, found] : cases)
    EXPECT_EQ(bad_names(item, in_second, reserved).found, found) << item << " " << reserved;
}

// One control that is no Listbox is enough to end a check without a finding, whichever of the two
// it is. The duplicates in objects are not reported then.
TEST_F(NameChecks, OtherControlsThanListboxesGiveNothing) {
  string message = "x";
  int32_t found = 0;
  PROPUTIL::CHECKDUPLICATES(objects, field, -1, false, message, found);
  EXPECT_EQ(message, "");
  EXPECT_EQ(found, -1);
  PROPUTIL::CHECKBADNAMES(field, menu, -1, false, kReserved, message, found);
  EXPECT_EQ(found, -1);
}

}  // namespace
