// Control arrays, control lists, selections, ranges and named values.
#include "runtime/arrays.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "runtime/strings.h"

namespace rt::testing {
namespace {

// Loads two windows before each test. In dlg, controls that share a name form a control array:
// label1 has ids 11 to 13 and push1 has 21 and 22, while single (30) belongs to none. The menu
// item file_mru (101) carries INDEX=1 and so starts an array of its own. The window other repeats
// label1 with id 11, which lets a test tell a reference by its window as well as its id. No window
// named gone is defined, so it serves as the one not loaded.
class ArraysTest : public GuiTest {
 protected:
  ArraysTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=label1;TYPEOF=Label;POSITION=0 0 10 10;ID=11",
            "NAME=label1;TYPEOF=Label;POSITION=0 10 10 10;ID=12",
            "NAME=label1;TYPEOF=Label;POSITION=0 20 10 10;ID=13",
            "NAME=push1;TYPEOF=Pushbutton;POSITION=20 0 10 10;ID=21",
            "NAME=push1;TYPEOF=Pushbutton;POSITION=20 10 10 10;ID=22",
            "NAME=single;TYPEOF=Edit;POSITION=40 0 10 10;ID=30",
            "NAME=r1;TYPEOF=Radiobutton;POSITION=60 0 10 10;ID=41",
            "NAME=r2;TYPEOF=Radiobutton;POSITION=60 10 10 10;ID=42",
            "NAME=r3;TYPEOF=Radiobutton;POSITION=60 20 10 10;ID=43"},
           {"NAME=file;CAPTION=&File;POSITION=1;ID=100",
            "NAME=file_mru;CAPTION=;POSITION=2;ID=101;INDEX=1",
            "NAME=file_exit;CAPTION=E&xit;POSITION=2;ID=109",
            "NAME=edit;CAPTION=&Edit;POSITION=1;ID=200"});
    define("NAME=other;TYPEOF=Dialog;POSITION=0 0 100 100",
           {"NAME=label1;TYPEOF=Label;POSITION=0 0 10 10;ID=11", "NAME=_hidden;TYPEOF=Label;POSITION=0 0 10 10;ID=50"});
    load("dlg");
    load("other");
  }
};

// Positions count from one: the third member from id 11 is 13, and 12 has position 2. A control
// outside the array, such as 21 for label1, gives -1 and leaves no error pending.
TEST_F(ArraysTest, MembersByPositionAndPositionsOfMembers) {
  EXPECT_EQ(control("dlg", 13), CONTROLARRAY(control("dlg", 11), 3));
  EXPECT_EQ(2, CONTROLARRAYPOS(control("dlg", 11), control("dlg", 12)));
  // Parallel rows pair up by position: the second button goes with the second label.
  EXPECT_EQ(control("dlg", 12), CONTROLARRAY(control("dlg", 11), CONTROLARRAYPOS(control("dlg", 21), control("dlg", 22))));
  EXPECT_EQ(-1, CONTROLARRAYPOS(control("dlg", 11), control("dlg", 21)));
  EXPECT_EQ(0, pending());
}

TEST_F(ArraysTest, AFailedLookupGivesTheReferenceItWasGiven) {
  const Value window_ref = window("dlg");
  Value given = window_ref;
  given.component(2)->as_int() = 12;  // a member that still carries its window's callback and handle
  EXPECT_EQ(given, CONTROLARRAY(given, 4)) << "outside the array";
  EXPECT_EQ(0, pending());
  // A control that is in no array also comes back unchanged, but here 707 is left pending, whereas
  // position 4 of a three-member array left nothing.
  EXPECT_EQ(control("dlg", 30), CONTROLARRAY(control("dlg", 30), 1));
  EXPECT_EQ(707, pending()) << "KESH's result is kept";
}

// Whichever member is passed, the bounds are those of its whole array: id 22 is the second push1
// and still gives 1 and 2.
TEST_F(ArraysTest, Bounds) {
  int32_t lo = 0, hi = 0;
  CONTROLLBOUND(control("dlg", 22), lo);
  CONTROLUBOUND(control("dlg", 22), hi);
  EXPECT_EQ(1, lo);
  EXPECT_EQ(2, hi);
  EXPECT_EQ(0, pending());

  CONTROLUBOUND(control("dlg", 30), hi);
  EXPECT_EQ(-1, hi);
  EXPECT_EQ(707, pending());
  // An error already pending is not replaced by a later one, so without this the next check would
  // pass on the old 707.
  clear();
  CONTROLLBOUND(control("dlg", 30), lo);
  EXPECT_EQ(707, pending());

  // KESH's own result is not examined: a window not loaded leaves the caller's integer.
  clear();
  // A value that neither bound nor failure would produce, so that an untouched integer can be told
  // from a written one.
  hi = 5;
  CONTROLUBOUND(control("gone", 22), hi);
  EXPECT_EQ(5, hi);
  EXPECT_EQ(0, pending());
}

// With no button chosen the position is -1 and CONTROLSELECTION hands back the reference it was
// given, both without an error. After a choice the position counts from one within the group, so
// id 42 gives 2. A window not loaded also gives -1, and 702 tells the two cases apart.
TEST_F(ArraysTest, SelectionOfARadioGroup) {
  EXPECT_EQ(-1, CONTROLSELECTIONPOS(control("dlg", 41)));
  EXPECT_EQ(control("dlg", 41), CONTROLSELECTION(control("dlg", 41)));
  kesh::SetValue("dlg", 42, 1);
  EXPECT_EQ(2, CONTROLSELECTIONPOS(control("dlg", 41)));
  EXPECT_EQ(control("dlg", 42), CONTROLSELECTION(control("dlg", 41)));
  kesh::SetValue("dlg", 41, 1);
  EXPECT_EQ(1, CONTROLSELECTIONPOS(control("dlg", 41)));
  EXPECT_EQ(0, pending());
  EXPECT_EQ(-1, CONTROLSELECTIONPOS(control("gone", 41)));
  EXPECT_EQ(702, pending());
}

// The items come in the order the controls were defined, and the menu items 100 to 200 are not
// among them.
TEST_F(ArraysTest, ControlListOfAWindow) {
  const Value list = CONTROLLIST(window("dlg"));
  const std::vector<int32_t> ids{11, 12, 13, 21, 22, 30, 41, 42, 43};
  ASSERT_EQ(ids.size(), list.as_list().items.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(control("dlg", ids[i]), list.as_list().items[i]) << i;
  EXPECT_FALSE(list.as_list().bounded());
  const Value other = CONTROLLIST(window("other"));
  ASSERT_EQ(2u, other.as_list().items.size());
  EXPECT_EQ(control("other", 50), other.as_list().items[1]) << "a name that is no identifier";
  EXPECT_TRUE(CONTROLLIST(window("gone")).as_list().items.empty());
  EXPECT_EQ(0, pending()) << "KESH's result is not examined";
}

// Names that are long or hold blanks, quotes or control characters: each control still comes
// back with its own id, and no name leaves 615.
TEST_F(ArraysTest, ControlListOfOddlyNamedControls) {
  const std::vector<std::string> names = {std::string(60, 'n'), "two words", "tab\there", "cr\rname",
                                          "say \"hi\"", std::string(30, '"'), "\x01\x7f"};
  std::vector<std::string> controls;
  for (std::size_t i = 0; i < names.size(); ++i)
    controls.push_back("NAME=" + names[i] + ";TYPEOF=Label;POSITION=0 0 10 10;ID=" + std::to_string(60 + i));
  define("NAME=odd;TYPEOF=Dialog;POSITION=0 0 100 100", controls);
  load("odd");
  const Value list = CONTROLLIST(window("odd"));
  ASSERT_EQ(names.size(), list.as_list().items.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(control("odd", static_cast<int32_t>(60 + i)), list.as_list().items[i]) << names[i];
  EXPECT_EQ(0, pending());
}

// KESH answers with lines of its own making.
struct ListedLines : kesh::Recorder {
  std::string lines;
  int32_t count = 0;
  // The count is reported apart from the text, so a test can announce more lines than it supplies.
  // snprintf cuts the text to the caller's buffer and ends it with a NUL.
  int32_t ControlList(const char*, int32_t, char* buf, int32_t size, int32_t* n) override {
    calls.emplace_back("ControlList");
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", lines.c_str());
    *n = count;
    return 0;
  }
};

TEST_F(ArraysTest, HandleTextsOfTheControlList) {
  char hex[16];
  // The handle is read before k takes over KESH's calls, and its hex digits are then spelled in
  // several ways below.
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(kesh::GetHandle("dlg", 12, 0)));
  const std::string digits = hex;
  struct Case {
    std::string handle;
    int32_t id;
  };
  // Leading zeros, a capital X and a trailing L still lead to id 12. The fourth case puts enough
  // ones in front to make nine digits, for example seven before a two-digit handle, which is more
  // than 32 bits can hold, and reads as handle 0, hence id 0. So does a text that is no hex
  // number.
  const Case cases[] = {
      {"0x" + digits, 12},
      {"0x000" + digits, 12},
      {"0X" + digits + "L", 12},
      {"0x" + std::string(9 - digits.size(), '1') + digits, 0},  // nine significant digits
      {"1.5", 0},
  };
  for (const Case& c : cases) {
    clear();
    ListedLines k;
    k.lines = "label1,Label," + c.handle + "\n";
    k.count = 1;
    // k is declared before use, so C++ destroys use first and k outlives the redirection.
    kesh::ScopedApi use(k);
    const Value list = CONTROLLIST(window("dlg"));
    ASSERT_EQ(1u, list.as_list().items.size()) << c.handle;
    EXPECT_EQ(c.id, ref_id(list.as_list().items[0])) << c.handle;
  }
}

TEST_F(ArraysTest, ControlListLinesBeyondTheTextAndTooLongTokens) {
  ListedLines k;
  char line[64];
  std::snprintf(line, sizeof line, "label1,Label,0x%X\n", static_cast<unsigned>(kesh::GetHandle("dlg", 13, 0)));
  k.lines = line;
  // Two lines are announced but one is supplied. The list still gets two items, because its length
  // follows the count and not the text.
  k.count = 2;
  kesh::ScopedApi use(k);
  const Value list = CONTROLLIST(window("dlg"));
  ASSERT_EQ(2u, list.as_list().items.size());
  EXPECT_EQ(13, ref_id(list.as_list().items[0]));
  EXPECT_EQ(0, ref_id(list.as_list().items[1])) << "a line beyond the text reads as handle 0";
  EXPECT_EQ(0, pending());

  k.lines = std::string(42, 'a') + ",Label,0x1\n";
  k.count = 1;
  CONTROLLIST(window("dlg"));
  EXPECT_EQ(615, pending()) << "a first field longer than 41 characters";

  clear();
  // The first line has 13 + 1100 + 3 = 1,116 characters. It costs its own item and leaves 615, but
  // the line after it is still read in step and gives id 13.
  k.lines = "label1,Label," + std::string(1100, ' ') + "0x1\n" + line;
  k.count = 2;
  const Value after_long = CONTROLLIST(window("dlg"));
  ASSERT_EQ(2u, after_long.as_list().items.size());
  EXPECT_EQ(0, ref_id(after_long.as_list().items[0])) << "a line longer than 1,024 characters reads as empty";
  EXPECT_EQ(13, ref_id(after_long.as_list().items[1]));
  EXPECT_EQ(615, pending());
}

// The siblings stand in the order 11, 12, 13, 21 and so on, and both ends belong to the range.
// With 13 as first and 11 as last, no sibling after 13 ends the range, so 21 is inside, while 12
// stands before the first and is outside.
TEST_F(ArraysTest, ControlsInRangeFollowTheSiblingOrder) {
  struct Case {
    int32_t a, first, last;
    bool inside;
  };
  const Case cases[] = {
      {11, 11, 13, true},   // a is the first
      {12, 11, 13, true},
      {13, 11, 13, true},   // a is the last
      {21, 11, 13, false},  // after the last
      {11, 12, 13, false},  // before the first
      // the last before the first: everything from the first on is inside
      {21, 13, 11, true},
      {13, 13, 11, true},
      {12, 13, 11, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.inside, CONTROLINRANGE(control("dlg", c.a), control("dlg", c.first), control("dlg", c.last)))
        << c.a << " in " << c.first << ".." << c.last;
  EXPECT_EQ(0, pending());
}

TEST_F(ArraysTest, MenuItemsInRangeFollowTheirControlArray) {
  // Each new item is added from the one before it, 102 from 101 and so on, so the loop must run
  // upwards. It leaves the array 101 to 104.
  for (int32_t id = 102; id <= 104; ++id) ASSERT_EQ(0, kesh::AddMenuitem("dlg", id - 1, id, ""));
  EXPECT_TRUE(CONTROLINRANGE(control("dlg", 103), control("dlg", 101), control("dlg", 104)));
  EXPECT_TRUE(CONTROLINRANGE(control("dlg", 101), control("dlg", 101), control("dlg", 104)));
  EXPECT_FALSE(CONTROLINRANGE(control("dlg", 104), control("dlg", 101), control("dlg", 103)));
  EXPECT_FALSE(CONTROLINRANGE(control("dlg", 109), control("dlg", 101), control("dlg", 104)));
  // Menu items of the window, none of them in the first item's control array.
  EXPECT_FALSE(CONTROLINRANGE(control("dlg", 109), control("dlg", 100), control("dlg", 200)));
  EXPECT_EQ(0, pending());
}

// A control, first or last from another window, or a value that is no reference, simply gives
// false. An error, 702, is left when the window itself is not loaded.
TEST_F(ArraysTest, RangesAcrossWindowsAndOfWindowsNotLoaded) {
  EXPECT_FALSE(CONTROLINRANGE(control("dlg", 11), control("other", 11), control("other", 11)));
  EXPECT_FALSE(CONTROLINRANGE(control("dlg", 11), control("dlg", 11), control("other", 11)));
  EXPECT_FALSE(CONTROLINRANGE(Value::integer(11), control("dlg", 11), control("dlg", 13)));
  EXPECT_EQ(0, pending());
  EXPECT_FALSE(CONTROLINRANGE(control("gone", 11), control("gone", 11), control("gone", 13)));
  EXPECT_EQ(702, pending());
}

// Names match whatever their case, a name that was not set reads as empty without an error, and a
// value of 2,000 characters comes back cut to 1,024.
TEST_F(ArraysTest, NamedValuesOneByOne) {
  SETARRAYVALUE(window("dlg"), "DataSource", "a.dbf");
  EXPECT_EQ("a.dbf", GETARRAYVALUE(window("dlg"), "datasource"));
  EXPECT_EQ("", GETARRAYVALUE(window("dlg"), "Columns[1]"));
  SETARRAYVALUE(window("dlg"), "Long", std::string(2000, 'v'));
  EXPECT_EQ(std::string(1024, 'v'), GETARRAYVALUE(window("dlg"), "Long"));
  EXPECT_EQ(0, pending());
  EXPECT_EQ("", GETARRAYVALUE(window("gone"), "DataSource"));
  EXPECT_EQ(702, pending());
}

TEST_F(ArraysTest, AWindowLoadedWithNamedValuesHandsThemOn) {
  define("NAME=page;TYPEOF=Dialog;POSITION=0 0 10 10");
  // The entries are separated by NUL, and the literal's own closing NUL adds the second one that
  // ends the block.
  load("page", "ReadOnly=1\0DataSource=x.dbf\0");
  EXPECT_EQ("1", GETARRAYVALUE(window("page"), "ReadOnly"));
  const Value all = GETARRAYVALUES(window("page"), "*");
  const Array& a = all.as_array();
  ASSERT_EQ(2u, a.count());
  EXPECT_EQ(1, a.lo[0]);
  EXPECT_EQ("ReadOnly=1", a.elements[0].as_str());
  EXPECT_EQ("DataSource=x.dbf", a.elements[1].as_str());
  EXPECT_TRUE(a.growable);
  EXPECT_EQ(STRING_ELEMENT_MAX, a.element.as_str().max());
}

// KESH answers GetArrayValues with a text of its own making.
struct GivenValues : kesh::Recorder {
  std::string text;
  int32_t result = 0;
  // The caller gets a pointer into text, not a copy, so text must stay unchanged while the answer
  // is in use. The length counts the NULs inside it.
  int32_t GetArrayValues(const char*, int32_t, const char*, const char** out, int32_t* length) override {
    calls.emplace_back("GetArrayValues");
    *out = text.data();
    *length = static_cast<int32_t>(text.size());
    return result;
  }
};

TEST_F(ArraysTest, ValuesSplitAtEachNul) {
  struct Case {
    std::string text;
    int32_t result;
    std::vector<std::string> elements;
  };
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs that a plain literal would lose on becoming a string. In
  // the first case the final NUL closes b=2 and does not start a third, empty entry. When the call
  // fails, its text is dropped and the array is empty.
  const Case cases[] = {
      {"a=1\0b=2\0"s, 0, {"a=1", "b=2"}},
      {"a\0\0c\0"s, 0, {"a", "", "c"}},  // an empty entry between two others is kept
      {"\0x\0"s, 0, {}},                 // a text starting with NUL is no entry
      {""s, 0, {}},
      {"a\0"s, 702, {}},                 // a failing call
  };
  for (const Case& c : cases) {
    clear();
    GivenValues k;
    k.text = c.text;
    k.result = c.result;
    kesh::ScopedApi use(k);
    const Value array = GETARRAYVALUES(window("dlg"), "*");
    std::vector<std::string> got;
    for (const Value& e : array.as_array().elements) got.push_back(e.as_str().str());
    EXPECT_EQ(c.elements, got) << c.text.size();
    EXPECT_EQ(c.result, pending());
  }
}

struct TakenValues : kesh::Recorder {
  std::string block;
  int32_t SetArrayValues(const char* name, int32_t id, const char* entries) override {
    // The block is noted before the base class stores the entries, so a test can check the raw
    // form and still read the value back.
    block = entry_block(entries);
    return Recorder::SetArrayValues(name, id, entries);
  }
};

TEST_F(ArraysTest, ValuesAreJoinedWithNulAndEndedByTwo) {
  using namespace std::string_literals;
  TakenValues k;
  kesh::ScopedApi use(k);
  Value one = Value::array(1, 1, Value::string({}, STRING_ELEMENT_MAX));
  one.as_array().elements[0].as_str() = "ReadOnly=1";
  SETARRAYVALUES(window("dlg"), one);
  EXPECT_EQ("ReadOnly=1\0\0"s, k.block);
  EXPECT_EQ("1", GETARRAYVALUE(window("dlg"), "ReadOnly"));

  // Bounds 1 to 0 make an array without elements, which is sent as a lone NUL.
  SETARRAYVALUES(window("dlg"), Value::array(1, 0, Value::string(), true));
  EXPECT_EQ("\0"s, k.block);
  EXPECT_EQ(0, pending());

  SETARRAYVALUES(window("dlg"), Value::array(1, 2, Value::integer(0)));
  EXPECT_EQ(760, pending());
  EXPECT_EQ("\0"s, k.block) << "KESH receives an empty list";
}

// A bad reference raises its own error, 756 for a value that is no record and 753 for an id that
// is text, yet the library call is still made once.
TEST_F(ArraysTest, AnUnreadableReferenceStillCallsKesh) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  EXPECT_EQ(-1, CONTROLARRAYPOS(Value::string("dlg"), control("dlg", 11)));
  EXPECT_EQ(756, pending());
  EXPECT_EQ(1, k.count("Controlarraypos"));
  clear();
  Value no_id = Value::record({Value::string("dlg"), Value::string("11")});
  CONTROLSELECTIONPOS(no_id);
  EXPECT_EQ(753, pending());
  EXPECT_EQ(1, k.count("Controlselectionpos"));
}

}  // namespace
}  // namespace rt::testing
