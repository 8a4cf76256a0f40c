// List items and menu items.
#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// These tests edit the items of a listbox, a combobox and a menu through the public calls and read
// them back. The constructor loads window "main" afresh for every test, so no test sees another's
// items. Calls address it by window name and id: 10 and 11 are lists, 12 is a pushbutton for the
// refusals, 100 to 201 are menu items. The helpers drop the return codes, so tests that care about
// a code call the function directly.
class ItemsTest : public KeshTest {
 protected:
  ItemsTest() {
    define("NAME=main;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=list;TYPEOF=Listbox;POSITION=0 0 50 50;ID=10",
            "NAME=combo;TYPEOF=Combobox;POSITION=60 0 50 50;ID=11;COMBOSTYLE=2",
            "NAME=button;TYPEOF=Pushbutton;POSITION=0 60 50 14;ID=12"},
           {"NAME=file;CAPTION=&File;POSITION=1;ID=100",
            "NAME=file_mru_1;CAPTION=;POSITION=2;ID=101;INDEX=1",
            "NAME=file_exit;CAPTION=E&xit;POSITION=2;ID=109",
            "NAME=edit;CAPTION=&Edit;POSITION=1;ID=200",
            "NAME=edit_undo_01;CAPTION=;POSITION=2;ID=201;INDEX=1"});
    load("main");
  }
  // Every item comes back followed by a line feed, also the last, and an empty list gives "". The
  // vector starts as zeros, so the conversion to a string ends behind the last item.
  std::string all(int32_t id) {
    std::vector<char> buf(4096000);
    GetList("main", id, WHOLE_LIST, buf.data(), static_cast<int32_t>(buf.size()), "String");
    return buf.data();
  }
  // Positions count from 1. The zeroed buffer makes a read that writes nothing come back as "".
  std::string item(int32_t id, int32_t n) {
    char buf[1025] = {};
    GetList("main", id, n, buf, sizeof buf, "String");
    return buf;
  }
  int32_t bound(int32_t id, bool upper) {
    int32_t b = 0;
    (upper ? ControlUbound : ControlLbound)("main", id, &b);
    return b;
  }
};

TEST_F(ItemsTest, AddingRemovingAndReadingItems) {
  // Position -1 appends, a position in the list inserts in front of that item, and one past the
  // end appends too. The list grows b, then a b, then a b d, then a b c d.
  AddItem("main", 10, -1, "b", nullptr, 0);
  AddItem("main", 10, 1, "a", nullptr, 0);
  AddItem("main", 10, 99, "d", nullptr, 0);
  AddItem("main", 10, 3, "c", nullptr, 0);
  EXPECT_EQ("a\nb\nc\nd\n", all(10));
  int32_t count = 0;
  GetListCount("main", 10, &count);
  EXPECT_EQ(4, count);
  EXPECT_EQ(0, RemoveItem("main", 10, 2));
  EXPECT_EQ("a\nc\nd\n", all(10));
  // Three items are left, so position 4 names none. Removing is strict here where adding at 99 was
  // not, but 0 is refused for adding as well.
  EXPECT_EQ(603, RemoveItem("main", 10, 4));
  EXPECT_EQ(603, AddItem("main", 10, 0, "x", nullptr, 0));
  EXPECT_EQ("c", item(10, 2));
  EXPECT_EQ("", item(10, 0)) << "a position outside the items reads as empty";
  EXPECT_EQ("", item(10, 9));
  EXPECT_EQ(0, Clear("main", 10));
  EXPECT_EQ("", all(10));
}

TEST_F(ItemsTest, TheSelectionFollowsItsItem) {
  SetList("main", 10, WHOLE_LIST, "a\nb\nc\n", -1, "String");
  SetListIndex("main", 10, 2);
  // The selected "b" moves from position 2 to 3, and the selection must move with it.
  AddItem("main", 10, 1, "first", nullptr, 0);
  int32_t index = 0;
  GetListIndex("main", 10, &index);
  EXPECT_EQ(3, index);
  // This removes the selected item itself, which leaves nothing selected: index 0, not a
  // neighbour.
  RemoveItem("main", 10, 3);
  GetListIndex("main", 10, &index);
  EXPECT_EQ(0, index);
  // An index past the end is no error, but it selects nothing.
  EXPECT_EQ(0, SetListIndex("main", 10, 77));
  GetListIndex("main", 10, &index);
  EXPECT_EQ(0, index);
}

TEST_F(ItemsTest, SettingTheWholeListAndSingleItems) {
  // Both kinds of line end separate items, the carriage return does not become part of "one", and
  // "three" counts without a line feed behind it.
  EXPECT_EQ(0, SetList("main", 11, WHOLE_LIST, "one\r\ntwo\nthree", -1, "String"));
  EXPECT_EQ("one\ntwo\nthree\n", all(11));
  EXPECT_EQ(0, SetList("main", 11, 2, "TWO", -1, "String"));
  // Position 4 is one past the last item: setting replaces an item and never appends, unlike
  // AddItem.
  EXPECT_EQ(603, SetList("main", 11, 4, "x", -1, "String"));
  SetListIndex("main", 11, 2);
  char text[64] = {};
  GetCombotext("main", 11, text, sizeof text);
  EXPECT_STREQ("TWO", text);
}

TEST_F(ItemsTest, ItemPicturesComeBackByteForByte) {
  // The length 11 is needed because the bytes hold a NUL, at which a plain literal would be cut to
  // "BM".
  const std::string picture("BM\0\1picture", 11);
  AddItem("main", 10, -1, "with", picture.data(), static_cast<int32_t>(picture.size()));
  std::string buf(65535, '\0');
  GetList("main", 10, 1, buf.data(), static_cast<int32_t>(buf.size()), "Tbitmap");
  EXPECT_EQ(picture, buf.substr(0, picture.size()));
  // Null with length 0 takes the picture off and leaves the item's text alone.
  SetList("main", 10, 1, nullptr, 0, "Tbitmap");
  std::string empty(16, 'x');
  GetList("main", 10, 1, empty.data(), 16, "Tbitmap");
  EXPECT_EQ(std::string(16, 'x'), empty) << "no picture writes no byte";
  EXPECT_EQ("with", item(10, 1));
}

TEST_F(ItemsTest, ListRoutinesRefuseOtherControls) {
  int32_t count = 0;
  // The codes tell three failures apart: 703 for a control that is no list, 702 for an unknown
  // window, 727 for an unknown id.
  EXPECT_EQ(703, GetListCount("main", 12, &count));
  EXPECT_EQ(703, AddItem("main", 12, -1, "x", nullptr, 0));
  EXPECT_EQ(702, Clear("nowhere", 10));
  EXPECT_EQ(727, Clear("main", 4711));
}

TEST_F(ItemsTest, AddedMenuItemsGrowTheControlArrayAndRemovingLeavesTheFirst) {
  EXPECT_EQ(1, bound(201, false));
  EXPECT_EQ(1, bound(201, true));
  // Each new item names the one before it, so 202 goes behind 201, 203 behind 202 and 204 behind
  // 203. The array then runs from 1 to 4, and any member's id can be used to ask for its bounds.
  for (int32_t n = 2; n <= 4; ++n) ASSERT_EQ(0, AddMenuitem("main", 200 + n - 1, 200 + n, ""));
  EXPECT_EQ(1, bound(201, false));
  EXPECT_EQ(4, bound(203, true));
  int32_t member = 0;
  Controlarray("main", 201, 3, &member);
  EXPECT_EQ(203, member);
  EXPECT_EQ(0, SetCaption("main", 204, "&4 restore"));

  // Only 202, 203 and 204 follow, so a count of 4 stops at the array's end and still returns 0.
  EXPECT_EQ(0, RemoveMenuitems("main", 202, 4));  // more than there are
  EXPECT_EQ(1, bound(201, true));
  EXPECT_EQ(727, RemoveMenuitems("main", 202, 1));
  EXPECT_EQ(0, AddMenuitem("main", 201, 202, "again"));
  EXPECT_EQ(2, bound(201, true));
}

TEST_F(ItemsTest, MenuItemsGoAfterTheItemBeforeThem) {
  ASSERT_EQ(0, AddMenuitem("main", 101, 102, "&2 b.cls"));
  // The ids pair up with the lines of the text, 103 with the first and 104 with the second; a zero
  // ends them.
  int32_t ids[255] = {103, 104, 0};
  ASSERT_EQ(0, AddMenuitems("main", 102, ids, "&3 c.cls\n&4 d.cls\n"));
  Window* w = model().window("main");
  std::vector<int32_t> order;
  for (const Object& m : w->menu) order.push_back(m.id);
  // The menu is one flat list in display order, nested items behind their parent. The added items
  // land between 101 and 109, not at the end.
  EXPECT_EQ((std::vector<int32_t>{100, 101, 102, 103, 104, 109, 200, 201}), order);
  char caption[256] = {};
  GetCaption("main", 104, caption, sizeof caption);
  EXPECT_STREQ("&4 d.cls", caption);
  EXPECT_EQ(727, AddMenuitem("main", 101, 109, "taken"));
  EXPECT_EQ(0, RemoveMenuitem("main", 100));
  EXPECT_EQ(nullptr, w->object(109)) << "an item goes with the items below it";
}

// Removing a run of a menu array's items takes each with the items nested below it and keeps
// every other item in its order, wherever the run starts and however far it reaches.
TEST_F(ItemsTest, RemovingMenuItemsKeepsTheRestInOrder) {
  struct Case {
    // First item to remove, and how many array members from there on.
    int32_t from, count;
    std::vector<int32_t> left;
  };
  // The count of 9 reaches past the array's last member, yet 109 stays because it is no member. A
  // count of 0 removes nothing.
  const Case cases[] = {
      {102, 1, {100, 101, 103, 104, 109, 200, 201}},
      {102, 2, {100, 101, 104, 109, 200, 201}},
      {103, 9, {100, 101, 102, 109, 200, 201}},
      {101, 0, {100, 101, 102, 103, 104, 109, 200, 201}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " x " + std::to_string(c.count));
    ASSERT_EQ(0, AddMenuitem("main", 101, 102, "&2 b.cls"));
    int32_t ids[255] = {103, 104, 0};
    ASSERT_EQ(0, AddMenuitems("main", 102, ids, "&3 c.cls\n&4 d.cls\n"));
    EXPECT_EQ(0, RemoveMenuitems("main", c.from, c.count));
    std::vector<int32_t> order;
    for (const Object& m : model().window("main")->menu) order.push_back(m.id);
    EXPECT_EQ(c.left, order);
    // Back to the menu as loaded for the next case.
    for (int32_t id : {102, 103, 104})
      if (model().window("main")->object(id) != nullptr) RemoveMenuitem("main", id);
  }
  // A menu goes whole, with the items nested below it.
  ASSERT_EQ(0, RemoveMenuitem("main", 100));
  std::vector<int32_t> order;
  for (const Object& m : model().window("main")->menu) order.push_back(m.id);
  EXPECT_EQ((std::vector<int32_t>{200, 201}), order);
}

TEST_F(ItemsTest, MenuStateByCommand) {
  int32_t menu = get_menu(GetHandle("main", 0, 0));
  EXPECT_EQ(1, is_menu(menu));
  SetChecked("main", 109, 1);
  SetEnabled("main", 201, 0);
  // A checked item reads 8 and a disabled one 3. An item with neither reads 0, so an unknown item
  // or menu has to answer -1 to be told apart.
  EXPECT_EQ(8, get_menu_state(menu, 109, 0));
  EXPECT_EQ(3, get_menu_state(menu, 201, 0));
  EXPECT_EQ(0, get_menu_state(menu, 100, 0));
  EXPECT_EQ(-1, get_menu_state(menu, 4711, 0));
  EXPECT_EQ(-1, get_menu_state(4711, 100, 0));
}

}  // namespace
}  // namespace kesh::testing
