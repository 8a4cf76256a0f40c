// The Program window with a small program in a real window: a picture of it as a person sees it,
// written under the build tree (build/program_qt/projecteditordlg.png).
#include <QDir>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

#include "dialogs/unit_windows.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "program/program_session.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "support/qt_input.h"

namespace {

using std::string;
using namespace kesh;
using testing_program::dialog;
using testing_program::version_info;

// Each test gets its own ProgramSession on the Qt backend, so the windows opened here are Qt
// widgets that can be grabbed as images and sent key presses.
class ProgramWindowQt : public testing_program::ProgramSession {
 protected:
  // The build's bin folder has to exist, or directory_iterator throws. copy_file throws when the
  // target name is already there, so the environment's own bin folder must not hold these pictures
  // yet.
  ProgramWindowQt() : ProgramSession(make_qt_backend()) {
    // The rows' and buttons' pictures beside the executable, as the build puts them beside the
    // environment.
    for (const auto& entry : std::filesystem::directory_iterator(IDE_BUILD_DIR "/bin"))
      if (entry.path().extension() == ".bmp" || entry.path().extension() == ".ico")
        std::filesystem::copy_file(entry.path(), ide.file("bin/" + entry.path().filename().string()));
  }

  // A missing window or view is recorded with EXPECT, because ASSERT cannot be used in a function
  // that returns a value, and a null image comes back. Callers therefore assert that the image is
  // not null.
  QImage shoot(const string& name, const string& window = "projecteditordlg") {
    Window* w = driver.window(window);
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return {};
    qt::WindowView* view = qt::qt_backend()->view_of(w->self.handle);
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return {};
    DoEvents();
    const QImage shot = view->frame()->grab().toImage();
    const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/program_qt");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + QString::fromStdString(name) + ".png"));
    return shot;
  }
};

TEST_F(ProgramWindowQt, AProgramWithItsDialogsAndFiles) {
  const string main = ide.write("prog/Demo.cls", "class Demo\nUses Util\n");
  ide.write("prog/Util.cls", "class Util\n");
  ide.write("prog/Demo.rc", dialog("Customers") + dialog("Orders") + dialog("About") + version_info("VS_VERSION_INFO") +
                                "readme INCFILE \"readme.txt\"\nlogo BITMAP \"logo.bmp\"\n"
                                "Customers_db DBFILE DISCARDABLE \"cust.dbf\"\n");
  setting("GenOptionsDlg", "ShowFiles", "1");
  PROJEDIT::PROJECTOPEN(window(), "Program Window", main, rt::Value(), 3, 2);
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_EQ(rows().size(), 10u);
  // rows() is indexed from zero while selected() counts from one, so index 4 here and the 5 below
  // mean the same Orders row.
  EXPECT_EQ(rows()[4], "DIALOG *Orders* (Demo.rc)");
  EXPECT_EQ(selected(), 5);
  const QImage shot = shoot("projecteditordlg");
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(driver.failures().empty());
}

// What a key does depends on the state the previous one left, so the order of the presses matters.
// Row 2, the group, starts selected: Right opens it and its two dialogs bring the list from two
// rows to four, and Right again moves to row 3. Left goes back to row 2, and Left on the open
// group closes it.
TEST_F(ProgramWindowQt, TheArrowKeysOpenAndCloseGroupsInTheRealList) {
  const string main = ide.write("prog/Demo.cls", "class Demo\n");
  ide.write("prog/Demo.rc", dialog("Customers") + dialog("Orders"));
  PROJEDIT::PROJECTOPEN(window(), "Program Window", main, rt::Value(), 2, 0);
  ASSERT_EQ(rows().size(), 2u);
  ASSERT_EQ(selected(), 2);
  Window* w = driver.window("projecteditordlg");
  qt::WindowView* view = qt::qt_backend()->view_of(w->self.handle);
  ASSERT_NE(view, nullptr);
  QWidget* list = view->view(control("iconlist1")->id)->widget();
  list->setFocus();
  test::qt_input::key(list, Qt::Key_Right);
  DoEvents();
  EXPECT_EQ(rows().size(), 4u) << "the group opened";
  test::qt_input::key(list, Qt::Key_Right);
  DoEvents();
  EXPECT_EQ(selected(), 3) << "down to its first entry";
  test::qt_input::key(list, Qt::Key_Left);
  DoEvents();
  EXPECT_EQ(selected(), 2) << "back to the group row";
  test::qt_input::key(list, Qt::Key_Left);
  DoEvents();
  EXPECT_EQ(rows().size(), 2u) << "the group closed";
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(ProgramWindowQt, TheRemoveQuestion) {
  rt::Value& dialog = PROJEDIT::confirmremovedlg();
  rt::LOAD(dialog);
  ASSERT_EQ(rt::pending(), 0);
  auto set = [](const char* name, const string& caption) {
    rt::SETCAPTION(dialogs::bind_control("confirmremovedlg", name), caption);
  };
  set("label2", "Class 'CustomerOrders'");
  set("label3", "Warning: if you select the 'Also delete file(s)' checkbox, the class file and dialog file will be "
                "permanently deleted.");
  rt::SETENABLED(dialogs::bind_control("confirmremovedlg", "checkbox1"), false);
  // The captions and the disabled box are set between LOAD and SHOW, so the window is shown with
  // them in place. SHOW has to return while the window is still open, because the picture is taken
  // next.
  rt::SHOW(dialog, 0);
  const QImage shot = shoot("confirmremovedlg", "confirmremovedlg");
  ASSERT_FALSE(shot.isNull());
  rt::UNLOAD(dialog);
  EXPECT_TRUE(driver.failures().empty());
}

}  // namespace
