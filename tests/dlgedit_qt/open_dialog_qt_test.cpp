// A dialog of a resource script opened in the dialog editor on the "qt" back-end, with the
// toolbox beside it and a push button added from the toolbox, under build/dlgedit_qt/ as
// opened_dialog.png and toolbox.png to look at as the dialog editor's user sees them; and every
// dialog of the environment's resource scripts opened and saved there, its objects unmoved.
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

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
#include "runtime/resources.h"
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

// The objects' places of a dialog as the resource script holds them: "NAME POSITION" lines.
std::vector<std::string> places(const std::string& rc, const std::string& dialog) {
  rt::Value objects = rt::Value::array(0, rt::MAX_CONTROLS, rt::Value::string({}, 1024));
  rt::Str message;
  rt::RESOURCEREAD(rc, dialog, objects, message);
  EXPECT_EQ(message.str(), "") << rc << " " << dialog;
  std::vector<std::string> out;
  for (int32_t i = 0; i <= rt::MAX_CONTROLS; ++i) {
    const std::string object = objects.as_array().at(i)->as_str().str();
    if (object.empty()) break;
    out.push_back(PROPUTIL::GETPROPVALUE(object, "NAME") + " " + PROPUTIL::GETPROPVALUE(object, "POSITION"));
  }
  return out;
}

// Every dialog of the environment's own resource scripts, opened in the editor with the real
// fonts, marked changed and saved: every object is saved where it was, its units having gone to
// pixels and back.
TEST_F(OpenedDialogQt, EveryDialogOfTheEnvironmentIsSavedWithItsObjectsWhereTheyWere) {
  int dialogs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(IDE_FIXTURES) + "/../../resources")) {
    if (entry.path().extension() != ".rc") continue;
    const std::string rc = ide.file("prog/" + entry.path().filename().string());
    std::filesystem::create_directories(ide.file("prog"));
    std::filesystem::copy_file(entry.path(), rc, std::filesystem::copy_options::overwrite_existing);
    const rt::ResourceScript script(rc);
    for (std::size_t e = 0; e < script.size(); ++e) {
      if (script.kind(e) != "DIALOG") continue;
      const std::string name(script.name(e));
      SCOPED_TRACE(entry.path().filename().string() + " " + name);
      const std::vector<std::string> before = places(rc, name);
      ASSERT_FALSE(before.empty());
      DLGEDIT::DIALOGOPEN("Dialog Window - " + name, "", "Dialog Editor", "View_Visual Object Toolbox",
                          "Design Time Properties", "Menu Editor", "8 8", 0, rc, name);
      ASSERT_TRUE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg)) << rt::assertion_text();
      // The save's checks that the environment's own dialogs do not pass (radio buttons of a
      // group share a name) are answered "Ignore", as the person who saves them anyway does.
      const std::string window = rt::GETLIST(DLGEDIT::dlg.datalist, 1);
      const std::string type = PROPUTIL::GETPROPVALUE(window, "TYPEOF");
      int32_t count = 0, index = 0;
      rt::GETLISTCOUNT(DLGEDIT::dlg.datalist, count);
      std::string bad, duplicate;
      PROPUTIL::CHECKBADNAMES(DLGEDIT::dlg.datalist, DLGEDIT::dlg.menulist, -1, false, DLGEDIT::RESERVED_NAMES, bad,
                              index);
      PROPUTIL::CHECKDUPLICATES(DLGEDIT::dlg.datalist, DLGEDIT::dlg.menulist, -1, false, duplicate, index);
      if ((type == "Editwindow" || type == "Richeditwindow") && count > 1) driver.queue(kesh::act::answer("Ignore"));
      if (!bad.empty()) driver.queue(kesh::act::answer("Ignore"));
      if (!duplicate.empty()) driver.queue(kesh::act::answer("Ignore"));
      DLGEDIT::DIALOGSETMODIFY(true);
      DLGEDIT::DIALOGSAVE();
      EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY()) << "not saved";
      EXPECT_EQ(places(rc, name), before);
      EXPECT_EQ(0, rt::pending());
      rt::clear();
      ++dialogs;
    }
  }
  EXPECT_GT(dialogs, 30);
}

}  // namespace
