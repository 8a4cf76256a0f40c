// The edited dialog painted into the real Dialog window: caption bar with its buttons, menu bar,
// grid, control pictures and the selected control's handles, under
// build/dlgedit_qt/edited_dialog.png to look at as the dialog editor's user sees it.
#include <QImage>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_geometry.h"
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
#include "support/window_shot.h"

namespace {

using kesh::testing::props;

// Fills the Dialog window's hidden lists by hand and calls the painting directly, so the picture
// needs neither a resource script nor the editor's opening steps.
class EditedDialogQt : public kesh::testing::KeshTest {
 protected:
  // The environment's windows are read first, since the test loads the Dialog window by its name.
  // Clearing comes last, so that nothing left over from the set-up reaches the test's check for
  // pending errors.
  EditedDialogQt() : KeshTest(kesh::make_qt_backend()) {
    test::read_environment_windows();
    DLGEDIT::DLGEDIT_UNITINIT();
    rt::clear();
  }
  // Also runs when a test stops early, so it unloads the window only if it is loaded, and does so
  // before the unit is shut down.
  ~EditedDialogQt() override {
    if (SYSTEM::ISLOADED(DLGEDIT::dialogdlg)) rt::UNLOAD(DLGEDIT::dialogdlg);
    DLGEDIT::DLGEDIT_UNITFINAL();
  }
};

TEST_F(EditedDialogQt, AnEditedDialogWithItsSelection) {
  // The window's own properties must come first, as item 1; the controls follow in drawing order,
  // which makes edit1 item 3.
  const std::vector<std::string> objects = {
      props("NAME=Customer;TYPEOF=Dialog;POSITION=0 0 200 110;BORDERSTYLE=2;CAPTION=Customer details;"
            "FONTNAME=MS Sans Serif;FONTSIZE=8;MENU=custmenu;CLOSEBOX=1;MINBUTTON=1;MAXBUTTON=1"),
      props("NAME=label1;TYPEOF=Label;POSITION=8 10 40 10;CAPTION=&Name:"),
      props("NAME=edit1;TYPEOF=Edit;POSITION=52 8 140 12;BORDERSTYLE=1"),
      props("NAME=label2;TYPEOF=Label;POSITION=8 28 40 10;CAPTION=&City:"),
      props("NAME=combo1;TYPEOF=Combobox;POSITION=52 26 140 12"),
      props("NAME=check1;TYPEOF=Checkbox;POSITION=8 46 90 12;CAPTION=Regular customer;ALIGNMENT=1"),
      props("NAME=ok;TYPEOF=Pushbutton;POSITION=88 88 50 14;CAPTION=OK;DEFAULT=1"),
      props("NAME=cancel;TYPEOF=Pushbutton;POSITION=142 88 50 14;CAPTION=Cancel")};
  // In a menu POSITION is the nesting level: 0 for the menu itself, 1 for entries of the bar, 2
  // for an entry below the level 1 entry before it, so "open" belongs to "file".
  const std::vector<std::string> menu = {props("NAME=custmenu;POSITION=0"),
                                         props("NAME=file;CAPTION=&File;POSITION=1"),
                                         props("NAME=open;CAPTION=&Open;POSITION=2"),
                                         props("NAME=help;CAPTION=&Help;POSITION=1")};
  rt::LOAD(DLGEDIT::dialogdlg);
  rt::SHOW(DLGEDIT::dialogdlg, 0);
  for (const std::string& o : objects) rt::ADDITEM(DLGEDIT::dlg.datalist, o);
  for (const std::string& m : menu) rt::ADDITEM(DLGEDIT::dlg.menulist, m);
  rt::Value o, m;
  // The painting takes arrays rather than the lists, so they are filled once all objects and menu
  // items have been added.
  DLGEDIT::INITSTRARRAY(DLGEDIT::dlg.datalist, o);
  DLGEDIT::INITSTRARRAY(DLGEDIT::dlg.menulist, m);
  // The caption is set before the modified mark, because the mark is added to the caption: " *"
  // follows "Customer". In the other order the new caption would overwrite it.
  rt::SETCAPTION_WINDOW(DLGEDIT::dialogdlg, "Dialog Window - Customer");
  DLGEDIT::DIALOGSETMODIFY(true);
  // The edit field selected (datalist item 3).
  DLGEDIT::DRAWWINDOW(DLGEDIT::dialogdlg, o, m, "8 8", "10 10 10 10", "2", "1", "", "", "3");
  EXPECT_EQ(rt::GETCAPTION_WINDOW(DLGEDIT::dialogdlg), "Dialog Window - Customer *");
  EXPECT_EQ(0, rt::pending());
  const QImage shot = test::shoot_window(driver, "dialogdlg", "dlgedit_qt", "edited_dialog");
  ASSERT_FALSE(shot.isNull());
}

}  // namespace
