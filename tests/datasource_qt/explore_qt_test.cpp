// The data source chooser and the structure window in real windows: pictures of them as a person
// sees them, written under the build tree (build/datasource_qt/*.png).
#include <gtest/gtest.h>

#include <filesystem>

// The data-file headers come before Qt's, whose "slots" macro they would meet.
#include "datafiles/table.h"
#include "datasource/dbedit.h"
#include "datasource/dbutil.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "os/files.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "support/environment_session.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/temp_folder.h"
#include "support/window_shot.h"

#include <QImage>

namespace {

using namespace kesh;

// Opens the data source windows on the Qt backend, fills them and saves a picture of each. The
// fixture sets up the environment, the settings and DBEDIT before a test, and load() or the test
// itself then loads and shows a window that shoot() captures through driver. A window is unloaded
// after its picture, before the same one is loaded with other arguments. The checks prove that a
// picture was made, not that it looks right.
class ExploreQt : public ::testing::Test {
 protected:
  test::TempDir ini_;
  ExploreQt() : driver(make_qt_backend()) {
    test::read_environment_windows();
    os::set_executable_path(IDE_BUILD_DIR "/bin/ide");
    // The windows store their places in a copy of the settings, not in the one beside the
    // executable that other tests' programs read meanwhile.
    std::filesystem::copy_file(IDE_FIXTURES "/../../resources/ide.ini", ini_.file("ide.ini"));
    IDECORE::set_ide_ini_file(ini_.file("ide.ini"));
    DBEDIT::DBEDIT_UNITINIT();
  }
  // The body runs before the members are destroyed, so DBEDIT is shut down and the model stops
  // listening while driver still exists. The path and settings file are cleared because they would
  // otherwise outlast ini_ and reach the next test.
  ~ExploreQt() override {
    DBEDIT::DBEDIT_UNITFINAL();
    os::set_executable_path(std::nullopt);
    IDECORE::set_ide_ini_file(std::nullopt);
    model().stop_listening();
  }
  void load(const char* name, std::vector<std::string> args) {
    rt::Value array;
    // The argument array counts from 1, so two arguments get the places 1 and 2, and i starts at 1
    // to match.
    rt::NEWSTRINGARRAY1D(array, 1, static_cast<int32_t>(args.size()));
    int32_t i = 1;
    for (const std::string& t : args) *array.as_array().at(i++) = rt::Value::string(t);
    rt::LOAD_ARGS(DBEDIT::window(name), array);
    // A failed ASSERT leaves just this helper: the window is not shown, but the calling test goes
    // on.
    ASSERT_EQ(rt::pending(), 0);
    rt::SHOW(DBEDIT::window(name), 0);
  }
  // The name is separate from the window so that one window can be pictured in several states
  // without overwriting a file.
  QImage shoot(const char* window, const std::string& name) {
    return test::shoot_window(driver, window, "datasource_qt", name);
  }

  test::TempDir runtime_folder;
  // Members are built in this order: the folder, then the variable that points to it, then driver.
  // Moving driver up would create the Qt backend before XDG_RUNTIME_DIR is set.
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime_folder.path().c_str()};
  Driver driver;
  testing_support::TempFolder dir;
};

TEST_F(ExploreQt, TheChooserAndTheStructureOfAFile) {
  // The / binds tighter than the +, so the path is joined first and then put after "DataSource=".
  // The file does not exist yet; the chooser is given just its name.
  load("choosedatasourcedlg", {"DataSource=" + dir / "orders.csv", "ReadOnly=1"});
  EXPECT_FALSE(shoot("choosedatasourcedlg", "choosedatasourcedlg").isNull());
  rt::UNLOAD(DBEDIT::window("choosedatasourcedlg"));

  dir.write("orders.csv", "id,name,qty,shipped\n1,tea,3,2026-01-04\n2,milk,1,2026-01-05\n");
  load("datasourcestructuredlg", {"DataSource=" + dir / "orders.csv", "ReadOnly=0"});
  const QImage editable = shoot("datasourcestructuredlg", "datasourcestructuredlg");
  EXPECT_GT(editable.width(), 0);
  rt::UNLOAD(DBEDIT::window("datasourcestructuredlg"));

  // This file is never written, so the window is pictured in the state it takes when the structure
  // cannot be read.
  load("datasourcestructuredlg", {"DataSource=" + dir / "missing.dbf", "ReadOnly=1"});
  EXPECT_FALSE(shoot("datasourcestructuredlg", "datasourcestructuredlg_readonly_failed").isNull());
  rt::UNLOAD(DBEDIT::window("datasourcestructuredlg"));
}

TEST_F(ExploreQt, TheFieldChooserWithAKey) {
  rt::Value& dialog = DBEDIT::window("chooseitemsdlg");
  // Loaded without arguments, the dialog is filled by hand below in place of the code that
  // normally opens it.
  rt::LOAD(dialog);
  ASSERT_EQ(rt::pending(), 0);
  rt::SETCAPTION_WINDOW(dialog, "Add Data Source");
  rt::SETCAPTION(DBEDIT::control("chooseitemsdlg", "lblleft"), "(people.dbf)");
  rt::SETCAPTION(DBEDIT::control("chooseitemsdlg", "lblright"), "(32 fields maximum)");
  const rt::Value& left = DBEDIT::control("chooseitemsdlg", "lstleft");
  const rt::Value& right = DBEDIT::control("chooseitemsdlg", "lstright");
  for (const char* name : {"ID", "NAME", "STREET", "CITY", "BIRTHDAY"}) rt::ADDITEM(left, name);
  rt::ADDITEM_BITMAP(right, "ID (field 1 of primary key)", DBEDIT::KEY_ICON());
  rt::ADDITEM_BITMAP(right, "NAME", DBEDIT::FIELD_ICON());
  rt::ADDITEM_BITMAP(right, "CITY", DBEDIT::FIELD_ICON());
  // The label is worked out from the right-hand list, so this call has to follow the three
  // additions.
  DBEDIT::UPDATEKEYLABEL(right, DBEDIT::control("chooseitemsdlg", "lblprimarykey"));
  rt::SHOW(dialog, 0);
  EXPECT_FALSE(shoot("chooseitemsdlg", "chooseitemsdlg").isNull());
  rt::UNLOAD(dialog);
}

}  // namespace
