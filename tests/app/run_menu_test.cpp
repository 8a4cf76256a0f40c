// The Run menu through the environment's own dispatch: a program in the Code window is built with
// the tool chain's stand-ins from the menu, and its errors appear in the Error window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ide_session.h"
#include "app/textview.h"
#include "dialogs/dlgutil.h"
#include "editor/textedit.h"
#include "library/profstr.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace {

using std::string;

class RunMenu : public testing_app::IdeSession {
 protected:
  RunMenu() {
    folder_.make_folder("tools");
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      std::filesystem::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, folder_.file("tools/") + tool);
    PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit3", folder_.file("tools/"));
    PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit1", "");
  }
  string error_text() {
    rt::Value view;
    DLGUTIL::GETWINDOW("viewdlg", view);
    return SYSTEM::ISLOADED(view) ? rt::GETTEXT_WINDOW(view) : string("(no Error window)");
  }
};

TEST_F(RunMenu, QuickbuildFromTheMenuShowsTheProgramsErrors) {
  start();
  rt::LOAD(TEXTEDIT::sdiedit);  // the start-up's Code window
  const string main = folder_.write("prog/Shop.cls", "class Shop\nUses Stock\nfunction main\nend function\nend\n");
  const string stock = folder_.write("prog/Stock.cls", "class Stock\nfunction Count\n@error 2010 'Totl' is not declared\nend function\nend\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main, false, 0);
  IDE::UPDATEMAINWINDOW();  // as after every command: the Run items follow the Code window's class
  ASSERT_TRUE(driver.choose_menu("main", "run_quickbuild"));
  EXPECT_EQ(routines.back(), "RUNMENU.DO_QUICKBUILD");
  EXPECT_EQ(error_text(), stock + "(3): error 2010 'Totl' is not declared\nShop.cls: 1 errors.\n");
  EXPECT_EQ(boxes().size(), 0u) << boxes()[0];

  // A double click on the error line opens the class at that line.
  rt::SETSELECTION(TEXTVIEW::viewdlg(), 1, 0);
  ASSERT_TRUE(driver.perform(kesh::act::double_click("viewdlg")));
  EXPECT_EQ(TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit), stock);
  int32_t start = 0, length = 0;
  rt::GETSELECTION(TEXTEDIT::sdiedit, start, length);
  EXPECT_EQ(rt::GETTEXT(TEXTEDIT::sdiedit).substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)),
            "@error 2010 'Totl' is not declared\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main, false, 0);

  // Mended, built again from the toolbar: the finished message, and the Error window shows the
  // file's verdict.
  folder_.write("prog/Stock.cls", "class Stock\nfunction Count\nend function\nend\n");
  driver.queue(kesh::act::answer("OK"));
  ASSERT_TRUE(driver.click("main", "btnrun_quickbuild"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Finished rebuilding '" + main + "'"), string::npos) << boxes()[0];
  EXPECT_EQ(error_text(), "Shop.cls: 0 errors.\n");
  EXPECT_EQ(halts, 0);
}

}  // namespace
