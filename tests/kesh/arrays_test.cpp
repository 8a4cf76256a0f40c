// Control arrays, radio groups, the control list and named values.
#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// Checks how controls that share a name act as an array, how a radio group reports its selection,
// how a window's controls are listed and walked, and how named values are kept. The constructor
// defines one dialog and loads it, so a test starts with the window ready and its handle in h.
// Most calls address the window by name and a control by id; the calls about siblings, children
// and ids go by handle.
class ArraysTest : public KeshTest {
 protected:
  ArraysTest() {
    // Members of an array count from 1 in the order listed here, so label1 with ID 13 is position
    // 3. The radio buttons have three different names and form a group without being an array.
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=label1;TYPEOF=Label;POSITION=0 0 10 10;ID=11",
            "NAME=label1;TYPEOF=Label;POSITION=0 10 10 10;ID=12",
            "NAME=label1;TYPEOF=Label;POSITION=0 20 10 10;ID=13",
            "NAME=push1;TYPEOF=Pushbutton;POSITION=20 0 10 10;ID=21",
            "NAME=push1;TYPEOF=Pushbutton;POSITION=20 10 10 10;ID=22",
            "NAME=single;TYPEOF=Edit;POSITION=40 0 10 10;ID=30",
            "NAME=r1;TYPEOF=Radiobutton;POSITION=60 0 10 10;ID=41",
            "NAME=r2;TYPEOF=Radiobutton;POSITION=60 10 10 10;ID=42",
            "NAME=r3;TYPEOF=Radiobutton;POSITION=60 20 10 10;ID=43",
            "NAME=;TYPEOF=Groupbox;POSITION=80 0 10 10;ID=50"});
    h = load("dlg");
  }
  int32_t h = 0;
};

TEST_F(ArraysTest, MembersPositionsAndBounds) {
  int32_t id = 0, pos = 0, lo = 0, hi = 0;
  EXPECT_EQ(0, Controlarray("dlg", 11, 3, &id));
  EXPECT_EQ(13, id);
  // Three labels leave position 4 empty. That is no error: the call returns 0 and only the id
  // tells, unlike the 707 for a control that is in no array.
  EXPECT_EQ(0, Controlarray("dlg", 12, 4, &id));
  EXPECT_EQ(-1, id) << "outside the array";
  EXPECT_EQ(0, Controlarraypos("dlg", 11, "dlg", 13, &pos));
  EXPECT_EQ(3, pos);
  Controlarraypos("dlg", 21, "dlg", 13, &pos);
  EXPECT_EQ(-1, pos) << "a member of another array";
  ControlLbound("dlg", 22, &lo);
  ControlUbound("dlg", 22, &hi);
  EXPECT_EQ(1, lo);
  EXPECT_EQ(2, hi);
  ControlUbound("dlg", 30, &hi);
  EXPECT_EQ(-1, hi) << "not a control array";
  EXPECT_EQ(707, Controlarray("dlg", 30, 1, &id));
  EXPECT_EQ(-1, id);
}

TEST_F(ArraysTest, ParallelRowsPairUpByPosition) {
  int32_t pos = 0, id = 0;
  // Button 22 is position 2 of push1, and position 2 of label1 is id 12.
  Controlarraypos("dlg", 21, "dlg", 22, &pos);
  Controlarray("dlg", 11, pos, &id);
  EXPECT_EQ(12, id);
}

TEST_F(ArraysTest, RadioGroupSelection) {
  int32_t id = 0, pos = 0;
  Controlselectionpos("dlg", 41, &pos);
  EXPECT_EQ(-1, pos);
  Controlselection("dlg", 41, &id);
  EXPECT_EQ(-1, id);
  SetValue("dlg", 42, 1);
  Controlselectionpos("dlg", 41, &pos);
  Controlselection("dlg", 41, &id);
  EXPECT_EQ(2, pos);
  EXPECT_EQ(42, id);
  // Setting r1 has to clear r2. The -1 in v shows that the 0 was really written.
  SetValue("dlg", 41, 1);
  int32_t v = -1;
  GetValue("dlg", 42, &v);
  EXPECT_EQ(0, v);
  Controlselectionpos("dlg", 41, &pos);
  EXPECT_EQ(1, pos);
}

TEST_F(ArraysTest, ControlListLinesReadAsTokensWithTheHandleLast) {
  char buf[65535] = {};
  int32_t count = 0;
  EXPECT_EQ(0, ControlList("dlg", 1, buf, sizeof buf, &count));
  EXPECT_EQ(10, count);
  std::vector<std::string> lines = os::lines_as_is(buf);
  ASSERT_EQ(10u, lines.size());
  char expected[64];
  std::snprintf(expected, sizeof expected, "label1,Label,0x%X", GetHandle("dlg", 11, 0));
  EXPECT_EQ(expected, lines[0]);
  // An empty name is listed as two quotes, so the line still has its three fields.
  std::snprintf(expected, sizeof expected, "\"\",Groupbox,0x%X", GetHandle("dlg", 50, 0));
  EXPECT_EQ(expected, lines[9]);
  for (const std::string& line : lines) {
    auto handle = parse_int(line.substr(line.rfind(',') + 1));
    ASSERT_TRUE(handle.has_value()) << line;
    EXPECT_NE(0, get_dlg_ctrl_id(*handle)) << line;
  }
}

TEST_F(ArraysTest, SiblingsFollowTheDrawingOrder) {
  // The second argument picks the relation: 5 the first child, 2 the next sibling, 3 the previous
  // one, 1 the last.
  int32_t first = get_window(h, 5);
  EXPECT_EQ(GetHandle("dlg", 11, 0), first);
  EXPECT_EQ(GetHandle("dlg", 12, 0), get_window(first, 2));
  EXPECT_EQ(0, get_window(first, 3));
  EXPECT_EQ(GetHandle("dlg", 50, 0), get_window(first, 1));
  EXPECT_EQ(GetHandle("dlg", 42, 0), get_dlg_item(h, 42));
  EXPECT_EQ(0, get_dlg_item(h, 4711));
  EXPECT_EQ(1, is_child(h, first));
}

TEST_F(ArraysTest, NamedValuesOfWindowsAndControls) {
  EXPECT_EQ(0, SetArrayValue("dlg", 0, "DataSource", "a.dbf"));
  EXPECT_EQ(0, SetArrayValue("dlg", 0, "Columns[1]", "NAME"));
  // Names match whatever their case. The new value takes the old one's place and the first
  // spelling stays.
  EXPECT_EQ(0, SetArrayValue("dlg", 0, "datasource", "b.dbf"));
  EXPECT_EQ(0, SetArrayValue("dlg", 30, "own", "1"));
  const char* text = nullptr;
  int32_t length = 0;
  // The length counts the NUL that closes each entry: 17 + 16 = 33.
  EXPECT_EQ(0, GetArrayValues("dlg", 0, "*", &text, &length));
  EXPECT_EQ(std::string("DataSource=b.dbf\0Columns[1]=NAME\0", 33), std::string(text, length));
  EXPECT_EQ('\0', text[length]);
  GetArrayValues("dlg", 0, "Columns[1]", &text, &length);
  EXPECT_EQ(std::string("NAME\0", 5), std::string(text, length));
  GetArrayValues("dlg", 0, "none", &text, &length);
  EXPECT_EQ(0, length);

  // An empty entry ends the block. An entry without an equals sign gets an empty value and reads
  // back as "Empty=".
  const char block[] = "ReadOnly=1\0Empty\0\0";
  EXPECT_EQ(0, SetArrayValues("dlg", 0, block));
  char value[1025] = "x";
  GetArrayValue("dlg", 0, "DataSource", value, sizeof value);
  EXPECT_STREQ("", value) << "a whole set replaces the old one";
  GetArrayValues("dlg", 0, "*", &text, &length);
  EXPECT_EQ(std::string("ReadOnly=1\0Empty=\0", 18), std::string(text, length));
  GetArrayValue("dlg", 30, "own", value, sizeof value);
  EXPECT_STREQ("1", value);
}

}  // namespace
}  // namespace kesh::testing
