// Items of list-type controls and menu items.
#include "runtime/items.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "kesh/bitmap.h"
#include "runtime/arrays.h"
#include "support/temp_dir.h"

namespace rt::testing {
namespace {

using namespace std::string_literals;

// What AddItem, AddMenuitem and AddMenuitems were given.
struct ItemSpy : kesh::Recorder {
  // Starts at 0, which is neither the -1 of an append nor the 1 of an insertion.
  int32_t position = 0;
  // Tells a null pointer from a picture of length 0, as both leave `picture` empty.
  bool picture_given = false;
  std::string picture;
  std::vector<int32_t> ids;  // AddMenuitem's (before, new) or AddMenuitems' id list up to its first 0
  std::string menu_window;
  int32_t AddItem(const char* name, int32_t id, int32_t pos, const char* text, const char* p, int32_t n) override {
    position = pos;
    picture_given = p != nullptr;
    // Built from pointer and length because picture bytes may include 0.
    picture = p != nullptr ? std::string(p, static_cast<std::size_t>(n)) : std::string();
    return Recorder::AddItem(name, id, pos, text, p, n);
  }
  int32_t AddMenuitem(const char* name, int32_t before, int32_t id, const char* caption) override {
    menu_window = name;
    // Replaces the former content, so `ids` describes the latest call only.
    ids = {before, id};
    return Recorder::AddMenuitem(name, before, id, caption);
  }
  // Records without passing the call on, so the ids need not suit the menu. The name is added to
  // `calls` by hand because the tests count it.
  int32_t AddMenuitems(const char* name, int32_t before, const int32_t* list, const char* captions) override {
    calls.emplace_back("AddMenuitems");
    ids.clear();
    // The bound comes first, so a full list of 255 ids is never read past its last element.
    for (int i = 0; i < 255 && list[i] != 0; ++i) ids.push_back(list[i]);
    return 0;
  }
};

class ItemsTest : public GuiTest {
 protected:
  // The button is there as a control without a list. Menu item 201 has INDEX=1 and is the start of
  // the control array that the menu tests extend; 210 stands outside it.
  ItemsTest() {
    define("NAME=main;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=list;TYPEOF=Listbox;POSITION=0 0 50 50;ID=10",
            "NAME=icons;TYPEOF=Iconlist;POSITION=60 0 50 50;ID=11",
            "NAME=button;TYPEOF=Pushbutton;POSITION=0 60 50 14;ID=12"},
           {"NAME=edit;CAPTION=&Edit;POSITION=1;ID=200",
            "NAME=edit_undo;CAPTION=;POSITION=2;ID=201;INDEX=1",
            "NAME=edit_cut;CAPTION=Cu&t;POSITION=2;ID=210"});
    load("main");
  }
  const Value list = control("main", 10);
  const Value icons = control("main", 11);
  test::TempDir dir;
};

std::string bitmap(int32_t w, int32_t h) {
  // The encoder gets w * h pixels, all 0. The cast comes before the product so that it is computed
  // as size_t.
  return kesh::encode_bmp(w, h, std::vector<int32_t>(static_cast<std::size_t>(w) * h, 0));
}

TEST_F(ItemsTest, AddingAtTheEndAndAtAPosition) {
  ItemSpy k;
  kesh::ScopedApi use(k);
  ADDITEM(list, "b");
  EXPECT_EQ(-1, k.position);
  ADDITEM_BITMAP(list, "c", "");
  EXPECT_EQ(-1, k.position);
  // Positions count from 1: "a" goes before "b" and "c", which were appended in that order.
  ADDITEM_AT(list, 1, "a");
  EXPECT_EQ(1, k.position);
  EXPECT_FALSE(k.picture_given);
  EXPECT_EQ("a\nb\nc\n", GETLIST_ALL(list));
  int32_t count = 0;
  GETLISTCOUNT(list, count);
  EXPECT_EQ(3, count);
  REMOVEITEM(list, 2);
  EXPECT_EQ("a\nc\n", GETLIST_ALL(list));
  EXPECT_EQ(0, pending());
  // Only two items are left, so position 7 does not exist.
  REMOVEITEM(list, 7);
  EXPECT_EQ(603, pending());
}

TEST_F(ItemsTest, ItemPicturesPassTheAcceptanceTest) {
  const std::string good = bitmap(2, 2);
  struct Case {
    std::string picture;
    bool given;
  };
  // No bytes, 12 bytes that are no bitmap, a bitmap with one byte too many, and an exact one. Only
  // the last is handed over; the others still add their item, without an error.
  const Case cases[] = {{"", false}, {std::string(12, 'B'), false}, {good + "x", false}, {good, true}};
  for (const Case& c : cases) {
    ItemSpy k;
    kesh::ScopedApi use(k);
    // Each pass inserts at 1 and pushes the earlier items down. After the loop the good picture is
    // at 1 and the refused one with the extra byte at 2.
    ADDITEM_AT_BITMAP(icons, 1, "item", c.picture);
    EXPECT_EQ(c.given, k.picture_given) << c.picture.size();
    EXPECT_EQ(1, k.count("AddItem"));
    EXPECT_EQ(0, pending());
  }
  EXPECT_EQ(good, GETLIST_BITMAP(icons, 1));
  EXPECT_EQ("", GETLIST_BITMAP(icons, 2)) << "no picture";
}

TEST_F(ItemsTest, ItemPicturesFromFiles) {
  const std::string picture = bitmap(3, 3);
  test::write_file(dir.file("a.bmp"), picture);
  ADDITEM_PICTUREFILE(icons, "a", dir.file("a.bmp"));
  ADDITEM_AT_PICTUREFILE(icons, 1, "first", dir.file("a.bmp"));
  EXPECT_EQ("first\na\n", GETLIST_ALL(icons));
  EXPECT_EQ(picture, GETLIST_BITMAP(icons, 1));
  EXPECT_EQ(0, pending());

  // Installed after the first two additions, so its count covers the missing file alone. That item
  // lands at position 3.
  ItemSpy k;
  kesh::ScopedApi use(k);
  ADDITEM_PICTUREFILE(icons, "missing", dir.file("missing.bmp"));
  EXPECT_EQ(1, k.count("AddItem")) << "the item is added all the same";
  EXPECT_FALSE(k.picture_given);
  EXPECT_EQ(651, pending()) << "LoadPicture's error stays";
  EXPECT_EQ("missing", GETLIST(icons, 3));
}

TEST_F(ItemsTest, ReadingAnItemsText) {
  SETLIST_ALL(list, "one\ntwo\n"s + std::string(2000, 'x') + "\n");
  EXPECT_EQ("two", GETLIST(list, 2));
  EXPECT_EQ(std::string(1024, 'x'), GETLIST(list, 3)) << "at most 1,024 characters";
  // Written straight into the driver's item, since a C string would end at the 0. Index 0 here is
  // position 1 for GETLIST.
  driver.control("main", "list")->items[0].text = "ab\0cd"s;
  EXPECT_EQ("ab", GETLIST(list, 1)) << "cut before a character of code 0";
  // A position past the end gives an empty text and no error.
  EXPECT_EQ("", GETLIST(list, 9));
  EXPECT_EQ(0, pending());
  SETLIST(list, 2, "TWO");
  EXPECT_EQ("TWO", GETLIST(list, 2));
  // A pushbutton has no list, so here the empty text comes with error 703.
  EXPECT_EQ("", GETLIST(control("main", 12), 1));
  EXPECT_EQ(703, pending());
}

TEST_F(ItemsTest, TheWholeListAsLines) {
  const std::string files = "a.cls\nb.cls\nc.rc\n";
  SETLIST_ALL(list, files);
  EXPECT_EQ(files, GETLIST_ALL(list));
  SETLIST_ALL(list, "");
  EXPECT_EQ("", GETLIST_ALL(list));
  CLEAR(list);
  ALIGNITEMS(icons);
  EXPECT_EQ(0, pending());
}

TEST_F(ItemsTest, AnItemsPictureIsCutByTheSizeItReports) {
  const std::string picture = bitmap(4, 1);  // its pixels are bytes of code 0
  // Guards the premise: without a 0 byte in the picture, a cut at the first 0 would go unnoticed.
  ASSERT_NE(std::string::npos, picture.find('\0', 20));
  ADDITEM(icons, "x");
  SETLIST_BITMAP(icons, 1, picture);
  EXPECT_EQ(picture, GETLIST_BITMAP(icons, 1));
  // A picture the acceptance test refuses becomes no picture.
  SETLIST_BITMAP(icons, 1, picture + "x");
  EXPECT_EQ("", GETLIST_BITMAP(icons, 1));
  // Bytes that form no picture report size 0.
  kesh::AddItem("main", 11, -1, "raw", "not a picture, but long", 23);
  // "x" holds position 1, so the raw item is the second. Its 23 bytes went directly to kesh, past
  // the acceptance test in the routines.
  EXPECT_EQ("", GETLIST_BITMAP(icons, 2));
  EXPECT_EQ(0, pending());
}

TEST_F(ItemsTest, TheSelection) {
  SETLIST_ALL(list, "a\nb\nc\n");
  // An unlikely start value, so the 0 must have been written.
  int32_t index = -5;
  GETLISTINDEX(list, index);
  EXPECT_EQ(0, index) << "below 1: nothing selected";
  SETLISTINDEX(list, 2);
  GETLISTINDEX(list, index);
  EXPECT_EQ(2, index);
  EXPECT_EQ(0, pending());
}

TEST_F(ItemsTest, CountAndIndexKeepTheirValueWhenKeshFails) {
  int32_t count = 7, index = 8;
  GETLISTCOUNT(control("gone", 10), count);
  EXPECT_EQ(7, count);
  EXPECT_EQ(702, pending());
  // A different failure, on a control without a list, does not replace the 702 already pending.
  GETLISTINDEX(control("main", 12), index);
  EXPECT_EQ(8, index);
  EXPECT_EQ(702, pending()) << "the first error stays";

  kesh::Recorder k;
  kesh::ScopedApi use(k);
  // The list is empty, so the 7 kept above is now overwritten with 0: a pending error stops
  // neither the call nor its answer.
  GETLISTCOUNT(list, count);
  EXPECT_EQ(1, k.count("GetListCount")) << "called with an error pending";
  EXPECT_EQ(0, count);
  EXPECT_EQ(702, pending());
}

TEST_F(ItemsTest, RestorePointsGrowAndShrinkAMenuControlArray) {
  const Value window_ref = window("main");
  // Each pass puts the new item next to the one before it: 202 with 201, 203 with 202, 204 with
  // 203. The order matters, as each pass names an item made by the last. The array then runs from
  // 1 to 4.
  for (int32_t n = 2; n <= 4; ++n) ADDMENUITEM(window_ref, control("main", 199 + n), control("main", 200 + n), "");
  int32_t lo = 0, hi = 0;
  CONTROLLBOUND(control("main", 201), lo);
  CONTROLUBOUND(control("main", 201), hi);
  EXPECT_EQ(1, lo);
  EXPECT_EQ(4, hi);
  EXPECT_EQ(0, pending());

  // Starting at 202 there are three items to remove, not 40. The surplus raises no error, and 201
  // remains as the only element.
  REMOVEMENUITEMS(control("main", 202), 40);  // more than there are
  CONTROLUBOUND(control("main", 201), hi);
  EXPECT_EQ(1, hi);
  EXPECT_EQ(0, pending());
  REMOVEMENUITEM(control("main", 210));
  // The item is gone after the first removal, so the second one raises 727.
  REMOVEMENUITEM(control("main", 210));
  EXPECT_EQ(727, pending());
}

TEST_F(ItemsTest, AddMenuitemNamesTheWindowOnly) {
  ItemSpy k;
  kesh::ScopedApi use(k);
  // Id 77 belongs to nothing in the window. It does no harm, as only the name is taken from the
  // first reference.
  ADDMENUITEM(control("main", 77), control("main", 201), control("main", 202), "&2 b");
  EXPECT_EQ("main", k.menu_window);
  EXPECT_EQ((std::vector<int32_t>{201, 202}), k.ids);
  EXPECT_EQ(0, pending());
}

TEST_F(ItemsTest, AddMenuitemsPassesAtMost255Ids) {
  ItemSpy k;
  kesh::ScopedApi use(k);
  Value many = Value::array(1, 300, make_reference({}));
  // The array's bounds are 1 to 300 but `elements` counts from 0, so element i holds id 1000 + i.
  // The first 255 are 1000 to 1254.
  for (int32_t i = 0; i < 300; ++i) many.as_array().elements[static_cast<std::size_t>(i)] = control("main", 1000 + i);
  ADDMENUITEMS(window("main"), control("main", 201), many, "");
  // An assertion that stops the test, because front() and back() must not be called on an empty
  // vector.
  ASSERT_EQ(255u, k.ids.size());
  EXPECT_EQ(1000, k.ids.front());
  EXPECT_EQ(1254, k.ids.back());

  Value two = Value::array(1, 2, make_reference({}));
  two.as_array().elements[0] = control("main", 301);
  two.as_array().elements[1] = control("main", 302);
  ADDMENUITEMS(window("main"), control("main", 201), two, "&2\n&3\n");
  EXPECT_EQ((std::vector<int32_t>{301, 302}), k.ids) << "a shorter list ends with a 0";
  EXPECT_EQ(0, pending());
}

TEST_F(ItemsTest, AddMenuitemsRefusesAnArrayOfAnythingElse) {
  ItemSpy k;
  kesh::ScopedApi use(k);
  // An array of integers, a two-dimensional array of references, and no array at all.
  const Value refusals[] = {
      Value::array(1, 2, Value::integer(0)),
      Value::array({{1, 2}, {1, 2}}, make_reference({})),
      Value::integer(3),
  };
  for (const Value& v : refusals) {
    // Cleared in each pass so that every 760 belongs to its own value.
    clear();
    ADDMENUITEMS(window("main"), control("main", 201), v, "");
    EXPECT_EQ(760, pending());
  }
  // The refusal comes before kesh is called, in all three cases.
  EXPECT_EQ(0, k.count("AddMenuitems"));
}

TEST_F(ItemsTest, AnUnreadableReferenceStillCallsKesh) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  // An integer is no reference, which raises 756. Unlike a refused id array, this does not hold
  // back the call.
  ADDITEM(Value::integer(1), "x");
  EXPECT_EQ(756, pending());
  EXPECT_EQ(1, k.count("AddItem"));
}

}  // namespace
}  // namespace rt::testing
