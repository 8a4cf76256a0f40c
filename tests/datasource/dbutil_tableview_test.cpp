// The table view window: its headings and rows, picking a row modally, the ways of closing it,
// its size limits, and the list filling behind it.
#include <string>
#include <vector>

#include "datafiles/table.h"
#include "datasource/dbutil_fixture.h"
#include "kesh/headless/headless.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/windows.h"

namespace {

using rt::Value;
using namespace kesh;

// The lengths of 10 match the string[10] declarations that abc_table gives for b and c.
Value row(int32_t a, std::string_view b, std::string_view c) {
  return Value::record({Value::integer(a), Value::string(b, 10), Value::string(c, 10)});
}

// A table of the fields a (its key), b and c, holding rows 1 to 3 inserted out of order.
Value abc_table() {
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, row(0, "", ""), rt::TABLE_RECORD, false, {0x01000000, 0, 0, 0, 0},
                  Value::string("a : integer\nb : string[10]\nc : string[10]\n"));
  // Inserting keys 2, 1, 3 lets the tests see that the view lists rows by key: Smith, tea, jam,
  // and not tea first.
  rt::TABLEINSERT(row(2, "tea", "NY"), table);
  rt::TABLEINSERT(row(1, "Smith", "LA"), table);
  rt::TABLEINSERT(row(3, "jam", "SF"), table);
  return table;
}

class TableView : public testing_dbutil::DbutilTest {
 protected:
  // The control is looked up at each call, because a test may close the window and open another,
  // which has a list of its own.
  Object* list() { return driver.control("tableviewdlg", "iconlist1"); }
  std::vector<std::string> items() {
    std::vector<std::string> out;
    for (const Item& i : list()->items) out.push_back(i.text);
    return out;
  }
  HeadlessBackend& screen() { return *headless(); }

  // Shows the table modally with the user's actions queued; the line picked.
  std::string pick(std::vector<Action> user, bool skip_first = false) {
    // The actions have to be queued first: the modal call below returns after the window has
    // closed, so nothing could be sent to it from here in between.
    driver.queue(std::move(user));
    // A value that no row can give shows whether the dialog sets the result. After a cancel it
    // must be empty, not "unset".
    std::string selected = "unset";
    int32_t result = -1;
    DBUTIL::TABLEVIEWDIALOG("Tables", 1, skip_first, "", table, selected, result);
    EXPECT_EQ(driver.pending(), 0u);
    // The message is evaluated when the check fails, so front() is not called on an empty list of
    // failures.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.window("tableviewdlg"), nullptr) << "the window is unloaded";
    return selected;
  }

  // The base class is constructed before this member, so DBUTIL is started and the error handler
  // is in place when the table is created.
  Value table = abc_table();
};

TEST_F(TableView, ShowsTheRowsFromTheSecondFieldUnderTheOtherHeadings) {
  std::string selected = "unset";
  int32_t result = -1;
  // The 0 makes the window modeless: the call returns with the window still open and the selection
  // already set to empty, before the user has done anything.
  DBUTIL::TABLEVIEWDIALOG("Customers", 0, true, "", table, selected, result);
  ASSERT_NE(driver.window("tableviewdlg"), nullptr);
  EXPECT_EQ(selected, "");
  EXPECT_EQ(driver.control("tableviewdlg", "")->caption, "Customers");
  EXPECT_EQ(list()->caption, "b\tc");
  // The rows stand in the order of field a although that column is hidden. Each line has a TAB
  // after its last field too, while the headings have none.
  EXPECT_EQ(items(), (std::vector<std::string>{"Smith\tLA\t", "tea\tNY\t", "jam\tSF\t"}));
  // Modeless, OK closes the window.
  driver.click("tableviewdlg", "idok");
  EXPECT_EQ(driver.window("tableviewdlg"), nullptr);
  EXPECT_TRUE(errors().empty());
}

TEST_F(TableView, HeadingsGivenOrTakenFromTheFields) {
  struct Case {
    const char* headings;
    bool skip_first;
    const char* shown;
    const char* first_row;
  };
  // When the first field is skipped, given headings lose their text up to and including the first
  // TAB, so "Id, Name, City" separated by TABs shows Name and City.
  const Case cases[] = {
      {"", false, "a\tb\tc", "1\tSmith\tLA\t"},
      {"Id\tName\tCity", true, "Name\tCity", "Smith\tLA\t"},
      {"Everything", true, "Everything", "Smith\tLA\t"},  // no TAB: all of it, rows still from field 2
  };
  for (const Case& c : cases) {
    DBUTIL::TABLEVIEWDIALOG("T", 0, c.skip_first, c.headings, table);
    EXPECT_EQ(list()->caption, c.shown) << c.headings;
    EXPECT_EQ(items().at(0), c.first_row) << c.headings;
    // The window is closed before the next case, so each case reads the list of a newly opened
    // one.
    driver.click("tableviewdlg", "idcancel");
  }
}

TEST_F(TableView, APickedRowComesBackAsItsColumnLine) {
  EXPECT_EQ(pick({act::select("tableviewdlg", "iconlist1", 2), act::double_click("tableviewdlg", "iconlist1")}, true),
            "tea\tNY\t");
  EXPECT_EQ(pick({act::select("tableviewdlg", "iconlist1", 3), act::click("tableviewdlg", "idok")}), "3\tjam\tSF\t");
  EXPECT_EQ(pick({act::select("tableviewdlg", "iconlist1", 1), act::click("tableviewdlg", "idcancel")}), "");
  EXPECT_EQ(pick({act::select("tableviewdlg", "iconlist1", 1), act::close("tableviewdlg")}), "");
  EXPECT_EQ(pick({act::click("tableviewdlg", "idok")}), "");  // OK with nothing selected
  EXPECT_TRUE(errors().empty());
}

TEST_F(TableView, TheWindowKeepsItsLoadSizeAsMinimumAndItsLayoutWhenResized) {
  DBUTIL::TABLEVIEWDIALOG("T", 0, false, "", table);
  // This is a copy, so it keeps the size at load while the window is resized below.
  const Rect loaded = driver.control("tableviewdlg", "")->position;
  const Rect list_before = list()->position;
  EXPECT_EQ(driver.control("tableviewdlg", "")->min_position.width, loaded.width);
  EXPECT_EQ(driver.control("tableviewdlg", "")->min_position.height, loaded.height);

  // A size below the minimum in both directions is brought back to the load size.
  driver.perform(act::resize("tableviewdlg", loaded.width - 100, loaded.height - 50));
  EXPECT_EQ(driver.control("tableviewdlg", "")->position.width, loaded.width);
  EXPECT_EQ(driver.control("tableviewdlg", "")->position.height, loaded.height);

  driver.perform(act::resize("tableviewdlg", loaded.width + 200, loaded.height + 100));
  const Rect l = list()->position;
  EXPECT_EQ(l.x, list_before.x);
  // The list takes up the whole growth, 200 in width and 100 in height, while its left edge stays.
  // The buttons keep their size and move.
  EXPECT_EQ(l.width, list_before.width + 200);
  EXPECT_EQ(l.height, list_before.height + 100);
  const Rect ok = driver.control("tableviewdlg", "idok")->position;
  const Rect cancel = driver.control("tableviewdlg", "idcancel")->position;
  EXPECT_EQ(ok.y, cancel.y);
  EXPECT_GT(ok.y, l.y + l.height);
  EXPECT_GT(cancel.x, ok.x + ok.width);
  // The two buttons stand centred under the list.
  EXPECT_NEAR((ok.x + cancel.x + cancel.width) / 2.0, l.x + l.width / 2.0, 1.5);
  driver.click("tableviewdlg", "idcancel");
}

TEST_F(TableView, ATableWithoutAKeyIsReportedAndTheProgramGoesOn) {
  // This table has the same fields and declarations as abc_table but is made without a key, which
  // the view needs to read the rows in order.
  Value unkeyed = Value::table(row(0, "", ""), "a : integer\nb : string[10]\nc : string[10]\n");
  // The message box waits for its answer inside the call, so the answer must be queued beforehand.
  driver.queue(act::answer("OK"));
  DBUTIL::TABLEVIEWDIALOG("T", 0, false, "", unkeyed);
  EXPECT_EQ(screen().questions.size(), 1u);
  EXPECT_NE(screen().questions.at(0).find("Table index value is incorrect"), std::string::npos)
      << screen().questions.at(0);
  // The fault reaches the user through the message box, not the error handler, and the window
  // still opens, with an empty list.
  EXPECT_TRUE(errors().empty());
  ASSERT_NE(driver.window("tableviewdlg"), nullptr);
  EXPECT_TRUE(items().empty());
  driver.click("tableviewdlg", "idcancel");
}

TEST_F(TableView, FillingTheListChecksTheControlAndKeepsItForValuesWithoutRecords) {
  DBUTIL::TABLEVIEWDIALOG("T", 0, false, "", table);
  // The list box is passed as a reference made of the window's name and the control's resource
  // value.
  const Value iconlist = rt::make_reference("tableviewdlg", rt::RESOURCEVALUE("iconlist1"));
  // No record type: the list keeps its items and caption.
  Value text = Value::string("no table");
  DBUTIL::FILLLISTBOX(iconlist, 1, "x\ty", text);
  EXPECT_EQ(items().size(), 3u);
  EXPECT_EQ(list()->caption, "a\tb\tc");
  // Empty headings keep the caption.
  DBUTIL::FILLLISTBOX(iconlist, 3, "", table);
  // Starting at field 3 leaves just c, so the row of key 1 becomes "LA" and the closing TAB.
  EXPECT_EQ(items().at(0), "LA\t");
  EXPECT_EQ(list()->caption, "a\tb\tc");
  EXPECT_TRUE(errors().empty());
  // A button is no list: 684, and the call is made all the same.
  DBUTIL::FILLLISTBOX(rt::make_reference("tableviewdlg", rt::RESOURCEVALUE("idok")), 1, "", table);
  EXPECT_EQ(errors(), std::vector<int32_t>{684});
  driver.click("tableviewdlg", "idcancel");
}

// This is a plain test without the fixture, whose constructor would already have started DBUTIL,
// so it needs a driver of its own.
TEST(DbutilUnit, StartUpAndCleanUpRunOnce) {
  kesh::Driver driver;
  DBUTIL::DBUTIL_UNITFINAL();  // before any start-up: nothing
  EXPECT_FALSE(DBUTIL::unit.started);
  DBUTIL::DBUTIL_UNITINIT();
  DBUTIL::DBUTIL_UNITINIT();
  EXPECT_TRUE(DBUTIL::unit.started);
  // Starting DBUTIL also starts SYSTEM, which the test never does itself.
  EXPECT_TRUE(SYSTEM::unit.started);
  DBUTIL::DBUTIL_UNITFINAL();
  DBUTIL::DBUTIL_UNITFINAL();
  EXPECT_TRUE(DBUTIL::unit.finished);
}

}  // namespace
