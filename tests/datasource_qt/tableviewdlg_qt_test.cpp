// The table view window in a real window: a picture of it as a person sees it, written under the
// build tree (build/datasource_qt/*.png), before and after it is made larger.
#include <gtest/gtest.h>

// The data-file headers come before Qt's, whose "slots" macro they would meet.
#include "datafiles/table.h"
#include "datasource/dbutil.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "support/environment_session.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/window_shot.h"

#include <QImage>
#include <QTreeWidget>
#include <QWidget>

namespace {

using rt::Value;
using namespace kesh;

Value row(int32_t id, std::string_view name, std::string_view city) {
  return Value::record({Value::integer(id), Value::string(name, 20), Value::string(city, 20)});
}

class TableViewQt : public ::testing::Test {
 protected:
  TableViewQt() : driver(make_qt_backend()) {
    test::read_environment_windows();
    DBUTIL::DBUTIL_UNITINIT();
  }
  ~TableViewQt() override {
    DBUTIL::DBUTIL_UNITFINAL();
    model().stop_listening();
  }

  // A picture of the window's frame, saved as build/datasource_qt/<name>.png.
  QImage shoot(const std::string& name) { return test::shoot_window(driver, "tableviewdlg", "datasource_qt", name); }

  test::TempDir runtime_folder;
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime_folder.path().c_str()};
  Driver driver;
};

TEST_F(TableViewQt, TheRowsOfASmallTableUnderTheirHeadings) {
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, row(0, "", ""), rt::TABLE_RECORD, false, {0x01000000, 0, 0, 0, 0},
                  Value::string("id : integer\nname : string[20]\ncity : string[20]\n"));
  rt::TABLEINSERT(row(1, "Smith", "New York"), table);
  rt::TABLEINSERT(row(2, "Jones", "Los Angeles"), table);
  rt::TABLEINSERT(row(3, "Miller", "San Francisco"), table);
  DBUTIL::TABLEVIEWDIALOG("Customers", 0, false, "Id\tName\tCity", table);
  ASSERT_EQ(rt::pending(), 0);
  driver.select("tableviewdlg", "iconlist1", 2);
  const QImage loaded = shoot("tableviewdlg");
  // Each column line ends with a TAB, so the list has a last column without heading: it shows none.
  QTreeWidget* tree = qt::qt_backend()->view_of(driver.window("tableviewdlg")->self.handle)->frame()->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->columnCount(), 4);
  EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("City"));
  EXPECT_EQ(tree->headerItem()->text(3), QString());
  const Object* self = driver.control("tableviewdlg", "");
  driver.perform(act::resize("tableviewdlg", self->position.width + 160, self->position.height + 80));
  const QImage larger = shoot("tableviewdlg_larger");
  EXPECT_GT(larger.width(), loaded.width());
  EXPECT_GT(larger.height(), loaded.height());
  driver.click("tableviewdlg", "idcancel");
  EXPECT_EQ(driver.window("tableviewdlg"), nullptr);
}

}  // namespace
