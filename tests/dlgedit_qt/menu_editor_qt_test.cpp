// The menu editor filled with a menu of three levels and a separator, on the "qt" back-end,
// under build/dlgedit_qt/menu_editor.png to look at as the dialog editor's user sees it.
#include <QImage>

#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit2.h"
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
#include "support/window_shot.h"

namespace {

using kesh::testing::props;

// Fills the menu editor straight from a list of items, with no edited dialog open behind it.
class MenuEditorQt : public kesh::testing::KeshTest {
 protected:
  MenuEditorQt() : KeshTest(kesh::make_qt_backend()) {
    test::read_environment_windows();
    DLGEDIT::DLGEDIT_UNITINIT();
    rt::clear();
  }
  // The editor window goes before the unit's shutdown, and only if the test got as far as loading
  // it.
  ~MenuEditorQt() override {
    if (SYSTEM::ISLOADED(DLGEDIT2::menueditdlg)) rt::UNLOAD(DLGEDIT2::menueditdlg);
    DLGEDIT::DLGEDIT_UNITFINAL();
  }
};

TEST_F(MenuEditorQt, AMenuOfThreeLevels) {
  // The order and POSITION together make the tree: recent1 at level 3 belongs to "recent", the
  // level 2 item before it, and "quit" at level 2 is back under "file". The item with neither name
  // nor caption is the separator.
  const std::vector<std::string> items = {
      props("NAME=mainmenu;POSITION=0"),
      props("NAME=file;CAPTION=&File;POSITION=1;CHECKED=0;ENABLED=1"),
      props("NAME=open;CAPTION=&Open...;POSITION=2;CHECKED=0;ENABLED=1"),
      props("NAME=recent;CAPTION=&Recent files;POSITION=2;CHECKED=0;ENABLED=1"),
      props("NAME=recent1;CAPTION=orders.rc;POSITION=3;CHECKED=1;ENABLED=1"),
      props("NAME=;CAPTION=;POSITION=2;CHECKED=0;ENABLED=1"),
      props("NAME=quit;CAPTION=E&xit;POSITION=2;CHECKED=0;ENABLED=1"),
      props("NAME=help;CAPTION=&Help;POSITION=1;CHECKED=0;ENABLED=1")};
  rt::LOAD(DLGEDIT2::menueditdlg);
  DLGEDIT2::SETMENUINFO(DLGEDIT2::menu.listbox1, DLGEDIT2::menu.data1, items);
  // The selected line, the properties shown and the number in the label are set separately, so all
  // three must use the same 4 for the picture to agree with itself.
  rt::SETLISTINDEX(DLGEDIT2::menu.listbox1, 4);
  DLGEDIT2::SHOWMENUITEMPROPS(4);
  rt::SETCAPTION(DLGEDIT2::menu.label5, "Updating 4");
  // Shown only after the lists and fields are filled, so the window first appears with its final
  // contents.
  rt::SHOW(DLGEDIT2::menueditdlg, 0);
  EXPECT_EQ(0, rt::pending());
  EXPECT_FALSE(test::shoot_window(driver, "menueditdlg", "dlgedit_qt", "menu_editor").isNull());
}

}  // namespace
