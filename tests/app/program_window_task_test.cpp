// A programmer's task in the whole environment: open a program, move in the Program window,
// open its classes with Enter and a double click, then take a class out of the program with
// Program - Remove File and refresh the window with Program - Refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ide.h"
#include "dlgedit/dlgedit_editing.h"
#include "menu_session.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "shell/idecore.h"

namespace {

using testing_app::MenuSession;
namespace act = kesh::act;

class ProgramWindowTask : public MenuSession {
 protected:
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const kesh::Item& item : driver.control("projecteditordlg", "iconlist1")->items) out.push_back(item.text);
    return out;
  }
  void select(int32_t row) { ASSERT_TRUE(driver.select("projecteditordlg", "iconlist1", row)); }
  // Program - Remove File on the row, "Also delete file(s)" checked, the box answered OK.
  void remove_with_files(int32_t row) {
    select(row);
    IDE::UPDATEMAINWINDOW();
    driver.queue({act::click("confirmremovedlg", "checkbox2"), act::click("confirmremovedlg", "pushbutton2"),
                  act::answer("OK")});
    menu("program_remove_file");
  }
};

TEST_F(ProgramWindowTask, OpenEditAndRemoveAClass) {
  start();
  const std::string demo = write("work/Demo.cls",
                                 "class Demo\nUses Util\n\nfunction Main()\n  x = 1\nend function\n\nend class\n");
  const std::string util = write("work/Util.cls", "class Util\n\nfunction Helper()\nend function\n\nend class\n");
  const std::string util_sym = write("work/Util.sym", "");
  open(demo);
  ASSERT_TRUE(loaded("projecteditordlg"));
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[1], "Class \x02Util\x02 (Util.cls)");

  // Enter on the class opens it in the Code window, whose file the main window's label follows.
  select(2);
  ASSERT_TRUE(driver.perform(act::key("projecteditordlg", 13, "iconlist1")));
  EXPECT_EQ(code_file(), util);
  EXPECT_EQ(rt::GETCAPTION(IDE::control("codelabel")), util);
  // A double click on the main class opens that one.
  select(1);
  ASSERT_TRUE(driver.perform(act::double_click("projecteditordlg", "iconlist1")));
  EXPECT_EQ(code_file(), demo);

  // Program - Remove File on the class, its files deleted too.
  remove_with_files(2);
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(says(boxes().back(), "Removed class 'Util' from Uses clause of '" + demo + "'\nDeleted file '" + util +
                                       "'\nDeleted file '" + util_sym + "'\n"))
      << boxes().back();
  EXPECT_FALSE(std::filesystem::exists(util));
  EXPECT_EQ(folder_.read(demo).find("Util"), std::string::npos) << "the open class was saved without it";
  EXPECT_EQ(rows().size(), 1u) << "the window shows the program as it is now";

  // Program - Refresh asks the make tool again.
  std::filesystem::remove(file("tools/tessel.args"));
  menu("program_refresh");
  EXPECT_TRUE(std::filesystem::exists(file("tools/tessel.args")));
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(rt::pending(), 0);
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace

namespace {

// Removing a class with "Also delete file(s)" while the Dialog window edits the class's resource
// script is refused, as removing the script's own row is: nothing is changed, and the Dialog
// window's next save cannot write a deleted file back.
TEST_F(ProgramWindowTask, RemovingAClassWhoseDialogIsOpenIsRefused) {
  start();
  const std::string demo = write("work/Demo.cls",
                                 "class Demo\nUses Util\n\nfunction Main()\n  x = 1\nend function\n\nend class\n");
  const std::string util = write("work/Util.cls", "class Util\n\nfunction Helper()\nend function\n\nend class\n");
  const std::string util_rc = write("work/Util.rc",
                                    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n"
                                    "    CAPTION=\"Probe\"\nEND\n");
  open(demo);
  ASSERT_EQ(rows().size(), 2u);
  DLGEDIT::DIALOGOPEN(util_rc, IDECORE::GETHELPFILE(), IDECORE::HELPKEY_DIALOG_EDITOR, IDECORE::HELPKEY_TOOLBOX,
                      IDECORE::HELPKEY_PROPERTIES, IDECORE::HELPKEY_MENU_EDITOR, "8 8", 0, util_rc, "Probe");
  ASSERT_TRUE(loaded("dialogdlg"));

  remove_with_files(2);
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(says(boxes().back(), "The file is currently open in an editor.")) << boxes().back();
  EXPECT_TRUE(says(boxes().back(), util_rc)) << boxes().back();
  EXPECT_TRUE(std::filesystem::exists(util_rc));
  EXPECT_TRUE(std::filesystem::exists(util));
  EXPECT_NE(folder_.read(demo).find("Uses Util"), std::string::npos) << "nothing was changed";
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace
