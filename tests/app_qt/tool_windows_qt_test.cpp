// The Go to Function window and the Error window in real windows, as a person sees them (pictures
// written to build/app_qt/gotofuncdlg.png and viewdlg.png).
#include <QImage>
#include <QSet>

#include <filesystem>

#include "app/menu_session.h"
#include "os/process.h"
#include "support/run_ide.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "app/textview.h"
#include "app/viewmenu.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/fonts.h"
#include "runtime/windows.h"
#include "support/window_shot.h"

namespace {

class ToolWindowsQt : public testing_app::MenuSession {
 protected:
  ToolWindowsQt() : MenuSession(kesh::make_qt_backend()) {}
};

int colours(const QImage& shot) {
  QSet<QRgb> seen;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) seen.insert(shot.pixel(x, y));
  return static_cast<int>(seen.size());
}

TEST_F(ToolWindowsQt, GoToFunctionAndErrorWindowsAsSeen) {
  start();
  open(write("Demo.cls",
             "class Demo\nfunction Main()\nend function\nfunction MAINDLG(e)\n  case LOAD_EVENT =>\nend function\n"
             "public function Declared(x : integer)\nfunction Helper()\nend function\nend class\n"));
  ASSERT_EQ(code_file(), file("Demo.cls"));
  rt::Value go = VIEWMENU::gotofunc_controls().gotofuncdlg;
  rt::SHOW(go, 0);
  ASSERT_TRUE(driver.click("gotofuncdlg", "checkbox1"));
  ASSERT_TRUE(driver.select("gotofuncdlg", "listbox1", 2));
  kesh::DoEvents();
  EXPECT_GT(colours(test::shoot_window(driver, "gotofuncdlg", "app_qt", "gotofuncdlg")), 3);
  rt::UNLOAD(go);

  write("tools/clsmsgs.err",
        "Compiling Demo.cls\n" + file("Demo.cls") + "(4): error 123 Unknown name 'x'\n> in function MAINDLG\n" +
            file("Demo.cls") + "(8): error 45 Missing end\nDemo.cls: 2 errors.\n");
  menu("view_errors");
  kesh::DoEvents();
  EXPECT_GT(colours(test::shoot_window(driver, "viewdlg", "app_qt", "viewdlg")), 3);
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace

namespace {

// The ide program run from a folder of its own (its settings beside it) with a script on the
// headless back-end: a class opened, edited and saved, its recent-files entry, then an error
// line of the compiler's error file opening another class at its line, where typing replaces
// that line.
TEST(IdeProgramTasks, OpenEditSaveAndJumpFromAnErrorLine) {
  testing_support::TempFolder folder;
  test::IdeProgram ide(folder.path());
  folder.make_folder("tools");
  PROFSTR::PROFILESTRPUT(folder.file("bin/ide.ini"), "PathsOptionsDlg", "Edit3", folder.file("tools/"));
  const std::string util = folder.write("src/Util.cls", "class Util\nfunction A()\nend function\nend class\n");
  const std::string other = folder.write("src/Other.cls", "class Other\n  x = 1\nend class\n");
  folder.write("tools/clsmsgs.err", "Other.cls(2): error 45 Unknown name\n");
  const test::IdeRun run = ide.run(
      "menu main file_open\nfile \"" + util + "\"\ntype sdiedit . \"// edited \"\nmenu main file_save\n" +
          "menu main view_errors\ndblclick viewdlg\ntype sdiedit . \"  y = 2\"\nmenu main file_save\n" +
          "menu main file_exit\nanswer &Yes\n",
      {}, {}, {}, 60000);
  EXPECT_EQ(run.exit_code, 0) << run.err << run.box_text();
  EXPECT_EQ(folder.read(util).substr(0, 12), "// edited cl");
  EXPECT_EQ(PROFSTR::PROFILESTRGET(folder.file("bin/ide.ini"), "MRU", "1"), util);
  // The jump selected line 2 of Other.cls (the folder of the Code window's class was searched).
  // The jump selected line 2 of Other.cls with its line feed, found beside the Code window's
  // class; typing replaced it.
  EXPECT_EQ(folder.read(other), "class Other\n  y = 2end class\n");
}

}  // namespace
