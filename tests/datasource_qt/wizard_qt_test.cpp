// The Add Data Source wizard in a real window at each of its stages, and a generated Data View
// and Record View in the Dialog window: pictures under the build tree (build/datasource_qt/).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The data-file headers come before Qt's, whose "slots" macro they would meet.
#include "datafiles/table.h"
#include "datasource/dbedit.h"
#include "datasource/dbutil.h"
#include "dialogs/propedit.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
#include "dlgedit/dlgedit_editing.h"
#include "editor/textedit.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "os/files.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "support/environment_session.h"
#include "support/ide_folder.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/window_shot.h"

#include <QImage>

namespace {

using namespace kesh;

// Walks the wizard through its numbered push buttons on the Qt back-end. Each step queues the
// answers for the windows its button opens, clicks, and expects the queue to be used up. The test
// reaches the wizard's controls through DBEDIT::window and DBEDIT::control, while the driver finds
// the same window by the name in W. The generated dialogs are then built from text, written to
// disk and opened in the dialog editor, one after the other.
const char* const W = "createdatasourcedlg";
const char* const C = "chooseitemsdlg";

class WizardQt : public ::testing::Test {
 protected:
  // copy_file without options fails when the target exists, so nothing may have put an ide.ini in
  // the IDE folder before this.
  WizardQt() : driver(make_qt_backend()) {
    test::read_environment_windows();
    // The environment's own settings, templates included.
    std::filesystem::copy_file(IDE_BUILD_DIR "/bin/ide.ini", ide.ini());
    ide.make_folder("prog");
    DBEDIT::DBEDIT_UNITINIT();
  }
  ~WizardQt() override {
    // A finished wizard is still loaded here and its button reads "Close". The caption goes back
    // to "Cancel" before the unload, and the unload comes before the unit's own shutdown.
    if (SYSTEM::ISLOADED(DBEDIT::window(W))) {
      rt::SETCAPTION(DBEDIT::control(W, "cancelbutton"), "Cancel");
      rt::UNLOAD(DBEDIT::window(W));
    }
    DBEDIT::DBEDIT_UNITFINAL();
    model().stop_listening();
  }
  QImage shoot(const char* window, const std::string& name) {
    return test::shoot_window(driver, window, "datasource_qt", name);
  }
  // The answers go in before the click because the windows it opens take them while the click is
  // still running. A failed ASSERT leaves only this helper; the test itself goes on.
  void step(int n, std::vector<Action> answers) {
    driver.queue(std::move(answers));
    ASSERT_TRUE(driver.click(W, "pushbutton" + std::to_string(n)));
    EXPECT_EQ(driver.pending(), 0u);
  }

  test::TempDir runtime_folder;
  // Declared after runtime_folder, whose path it needs. Members are destroyed in reverse, so the
  // driver goes before the variable and the folder.
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime_folder.path().c_str()};
  test::IdeFolder ide;
  Driver driver;
};

TEST_F(WizardQt, EveryStageOfTheWizard) {
  const std::string file = ide.file("prog/Customer Orders.dbf");
  driver.queue(act::answer("OK"));
  DBEDIT::DATASOURCEMODIFYDLG(file, {"ORDERNO\tTnumeric[1:8]\t1", "CUSTOMER\tTchars[1:30]\t2",
                                     "ORDERED\tTdate[1:8]\t3", "AMOUNT\tTnumeric[1:12]\t4"});
  rt::Value& wizard = DBEDIT::window(W);
  rt::LOAD(wizard);
  ASSERT_EQ(rt::pending(), 0);
  rt::SETCAPTION_WINDOW(wizard, "Program-Add Data Source");
  rt::SETTEXT(DBEDIT::control(W, "edtmaindir"), ide.file("prog/"));
  rt::SHOW(wizard, 0);
  EXPECT_FALSE(shoot(W, "createdatasourcedlg_1_start").isNull());

  step(1, {act::file(file)});
  // The proposed class name is the file name without folder, extension and space.
  EXPECT_EQ(rt::GETCAPTION(DBEDIT::control(W, "lblclassname1")), "CustomerOrders");
  EXPECT_FALSE(shoot(W, "createdatasourcedlg_2_file").isNull());

  // Takes all fields over to the right-hand list, marks its first line, ORDERNO, as the key and
  // confirms.
  step(2, {act::click(C, "btnallright"), act::select(C, "lstright", 1), act::click(C, "btnkey"),
           act::click(C, "btnok")});
  EXPECT_EQ(rt::GETCAPTION(DBEDIT::control(W, "lblinfo2")), "ORDERNO");
  EXPECT_FALSE(shoot(W, "createdatasourcedlg_3_fields").isNull());

  for (int n : {3, 4}) step(n, {act::close("dialogdlg"), act::answer("&Yes")});
  step(5, {});
  EXPECT_EQ(rt::GETCAPTION(DBEDIT::control(W, "cancelbutton")), "Close");
  EXPECT_FALSE(shoot(W, "createdatasourcedlg_4_finished").isNull());

  // The two dialogs as the programmer lays them out.
  const std::string keys = "ORDERNO\n";
  const std::string fields = "ORDERNO (field 1 of primary key)\nCUSTOMER\nORDERED\nAMOUNT\n";
  struct View {
    const char* name;
    int32_t browse;
  } views[] = {{"CustomerOrdersDlg", 1}, {"CustomerOrdersRecDlg", 0}};
  // Both views come from the same fields and key; only the name and the browse flag differ.
  for (const View& v : views) {
    std::string text, error;
    DBEDIT::CREATERCTEMPLATE("Customer Orders.dbf", "CustomerOrders", v.name, fields, file, keys, 16 * 4 + 9,
                             v.browse, text, error);
    ASSERT_EQ(error, "");
    const std::string rc = ide.write(std::string("prog/") + v.name + ".rc", text);
    DLGEDIT::DIALOGOPEN(std::string("Program-Add Data Source"), "", "Dialog Editor", "View_Visual Object Toolbox",
                        "Design Time Properties", "Menu Editor", "4 4", DLGEDIT::DLGOPEN_PROTECT, rc, v.name);
    EXPECT_FALSE(shoot("dialogdlg", std::string("createdatasourcedlg_") + v.name).isNull());
    // The editor window is unloaded in each round so that the next view opens in a fresh one.
    DLGEDIT::TOOLBOXCLOSE();
    rt::UNLOAD(DLGEDIT::dialogdlg);
  }
}

}  // namespace
