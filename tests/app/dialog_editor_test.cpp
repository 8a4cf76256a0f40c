// The dialog editor used end to end in the whole environment: a program's dialog opened, a
// button added from the toolbox and renamed in its properties, a menu with two items made in the
// menu editor, the dialog saved on closing, and the resource script read back.
#include <string>
#include <vector>

#include "dialogs/proputil.h"
#include "dlgedit/dlgedit.h"
#include "dlgedit/dlgedit_editing.h"
#include "ide_session.h"
#include "kesh/driver.h"
#include "runtime/properties.h"
#include "runtime/resources.h"
#include "shell/idecore.h"

namespace testing_app {
namespace {

const char* const kProgramScript =
    "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"Orders\"\n"
    "    CONTROL\n    BEGIN\n        NAME=label1\n        TYPEOF=Label\n        POSITION=5 5 50 10\n"
    "        CAPTION=\"Article\"\n    END\nEND\n\n";

// What the programmer does, as a script of the GUI library's test driver.
const char* const kEditing =
    "# a push button from the toolbox, renamed in its properties (F2)\n"
    "click toolboxdlg pushbutton_ctl\n"
    "key dialogdlg 113\n"
    "fill propertiesdlg edit1(1) okbutton\n"
    "click propertiesdlg pushbutton1\n"
    "# a menu with two items in the menu editor (F2 on the new menu bar)\n"
    "click toolboxdlg menuitem_ctl\n"
    "key dialogdlg 113\n"
    "fill menueditdlg edit1 &Open\n"
    "fill menueditdlg edit4 open\n"
    "click menueditdlg addbutton\n"
    "fill menueditdlg edit1 &Close\n"
    "fill menueditdlg edit4 close\n"
    "click menueditdlg addbutton\n"
    "click menueditdlg pushbutton1\n"
    "# closing saves\n"
    "close dialogdlg\n"
    "answer &Yes\n";

std::vector<std::string> read_entry(const std::string& file, const std::string& name) {
  rt::Value array = rt::Value::array(0, rt::MAX_CONTROLS, rt::Value::string({}, 1024));
  rt::Str message;
  rt::RESOURCEREAD(file, name, array, message);
  EXPECT_EQ(message.str(), "") << name;
  std::vector<std::string> out;
  for (int32_t i = 0; i <= rt::MAX_CONTROLS; ++i) {
    const std::string e = array.as_array().at(i)->as_str().str();
    if (e.empty()) break;
    out.push_back(e);
  }
  return out;
}

std::string value(const std::string& list, const char* key) { return PROPUTIL::GETPROPVALUE(list, key); }

TEST_F(IdeSession, ADialogIsEditedAndSavedEndToEnd) {
  start();
  folder_.make_folder("prog");
  const std::string rc = folder_.write("prog/Demo.rc", kProgramScript);
  const std::vector<std::string> before = read_entry(rc, "Main");


  // The Program window's Edit command opens a dialog row this way.
  DLGEDIT::DIALOGOPEN(rc, IDECORE::GETHELPFILE(), IDECORE::HELPKEY_DIALOG_EDITOR, IDECORE::HELPKEY_TOOLBOX,
                      IDECORE::HELPKEY_PROPERTIES, IDECORE::HELPKEY_MENU_EDITOR, "8 8", 0, rc, "Main");
  ASSERT_TRUE(SYSTEM::ISLOADED(DLGEDIT::toolboxdlg));

  // With the Dialog window shown, View - Toolbox closes and opens the toolbox by its check mark.
  IDE::UPDATEMAINWINDOW();
  ASSERT_TRUE(driver.choose_menu("main", "view_toolbox"));
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::toolboxdlg));
  ASSERT_TRUE(driver.choose_menu("main", "view_toolbox"));
  EXPECT_TRUE(SYSTEM::ISLOADED(DLGEDIT::toolboxdlg));

  std::vector<kesh::Action> actions;
  ASSERT_EQ(kesh::parse_script(kEditing, actions), "");
  driver.queue(actions);
  EXPECT_TRUE(driver.run());
  for (const std::string& f : driver.failures()) ADD_FAILURE() << f;
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::toolboxdlg));

  // The script reads back with the new button and the menu, and nothing else changed.
  const std::vector<std::string> after = read_entry(rc, "Main");
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(value(after[0], "MENU"), "Menu1");
  for (const char* key : {"NAME", "TYPEOF", "POSITION", "CAPTION"})
    EXPECT_EQ(value(after[0], key), value(before[0], key)) << key;
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(value(after[2], "NAME"), "okbutton");
  EXPECT_EQ(value(after[2], "TYPEOF"), "Pushbutton");
  EXPECT_EQ(value(after[2], "CAPTION"), "Pushbutton1");
  EXPECT_EQ(value(after[2], "POSITION"), "0 0 55 15");

  const std::vector<std::string> menu = read_entry(rc, "Menu1");
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(value(menu[0], "NAME"), "Menu1");
  // Add puts the new item in the selected one's place: the second item added comes first.
  EXPECT_EQ(value(menu[1], "NAME"), "close");
  EXPECT_EQ(value(menu[1], "CAPTION"), "&Close");
  EXPECT_EQ(value(menu[2], "NAME"), "open");
  EXPECT_EQ(value(menu[2], "CAPTION"), "&Open");
  EXPECT_EQ(value(menu[2], "POSITION"), "1");
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
}

}  // namespace
}  // namespace testing_app
