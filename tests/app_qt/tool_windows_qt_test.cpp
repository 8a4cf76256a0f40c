// The Go to Function window and the Error window in real windows, as a person sees them (pictures
// written to build/app_qt/gotofuncdlg.png and viewdlg.png).
#include <QImage>
#include <QSet>

#include "app/menu_session.h"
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
