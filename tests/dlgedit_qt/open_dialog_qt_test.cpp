// A dialog of a resource script opened in the dialog editor on the "qt" back-end, with the
// toolbox beside it and a push button added from the toolbox, under build/dlgedit_qt/ as
// opened_dialog.png and toolbox.png to look at as the dialog editor's user sees them.
#include <QImage>

#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "editor/textedit.h"
#include "kesh/kesh_fixture.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "support/environment_session.h"
#include "support/ide_folder.h"
#include "support/window_shot.h"

namespace {

const char* const kScript =
    "Order DIALOG\nBEGIN\n    NAME=Order\n    TYPEOF=Dialog\n    POSITION=0 0 210 100\n"
    "    CAPTION=\"New order\"\n    BORDERSTYLE=2\n    FONTNAME=\"MS Sans Serif\"\n    FONTSIZE=8\n"
    "    MENU=ordermenu\n    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n"
    "        POSITION=8 10 40 10\n        CAPTION=\"&Article:\"\n    END\n    CONTROL\n    BEGIN\n"
    "        NAME=edit1\n        TYPEOF=Edit\n        POSITION=52 8 150 12\n        BORDERSTYLE=1\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=list1\n        TYPEOF=Listbox\n        POSITION=52 26 150 40\n"
    "    END\nEND\n\n"
    "ordermenu MENU\nBEGIN\n    NAME=ordermenu\n    POSITION=0\n    MENUITEM\n    BEGIN\n        NAME=file\n"
    "        CAPTION=\"&File\"\n        POSITION=1\n    END\n    MENUITEM\n    BEGIN\n        NAME=help\n"
    "        CAPTION=\"&Help\"\n        POSITION=1\n    END\nEND\n\n";

class OpenedDialogQt : public kesh::testing::KeshTest {
 protected:
  OpenedDialogQt() : KeshTest(kesh::make_qt_backend()) {
    test::read_environment_windows();
    DLGEDIT::DLGEDIT_UNITINIT();
    rt::clear();
  }
  ~OpenedDialogQt() override {
    DLGEDIT::DIALOGSETMODIFY(false);
    if (SYSTEM::ISLOADED(DLGEDIT::dialogdlg)) rt::UNLOAD(DLGEDIT::dialogdlg);
    DLGEDIT::TOOLBOXCLOSE();
    DLGEDIT::DLGEDIT_UNITFINAL();
  }
  test::IdeFolder ide;
};

TEST_F(OpenedDialogQt, ADialogWithTheToolboxAndANewButton) {
  const std::string rc = ide.write("prog/Order.rc", kScript);
  DLGEDIT::DIALOGOPEN("Dialog Window - Order", "", "Dialog Editor", "View_Visual Object Toolbox",
                      "Design Time Properties", "Menu Editor", "8 8", 0, rc, "Order");
  ASSERT_TRUE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
  ASSERT_TRUE(SYSTEM::ISLOADED(DLGEDIT::toolboxdlg));
  ASSERT_TRUE(driver.click("toolboxdlg", "pushbutton_ctl"));
  int32_t count = 0;
  rt::GETLISTCOUNT(DLGEDIT::dlg.datalist, count);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(PROPUTIL::GETPROPVALUE(rt::GETLIST(DLGEDIT::dlg.datalist, 5), "NAME"), "Pushbutton1");
  EXPECT_EQ(rt::GETCAPTION_WINDOW(DLGEDIT::dialogdlg), "Dialog Window - Order *");
  EXPECT_EQ(0, rt::pending());
  EXPECT_FALSE(test::shoot_window(driver, "dialogdlg", "dlgedit_qt", "opened_dialog").isNull());
  EXPECT_FALSE(test::shoot_window(driver, "toolboxdlg", "dlgedit_qt", "toolbox").isNull());
}

}  // namespace
