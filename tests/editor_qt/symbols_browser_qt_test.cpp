// The symbol browser in a real window, listing a small class: a picture of it as a person sees
// it, written under the build tree (build/editor_qt/browseinfodlg.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/symbols.h"
#include "editor/symbols_browser.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "support/environment_session.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/window_shot.h"

#include <QImage>
#include <QTreeWidget>

namespace {

using namespace kesh;

// Opens the symbol browser on a real window with a prepared symbol file, takes its picture and
// checks the tree widget behind it. The browser learns the main class and its files through global
// hooks, which the test replaces after binding and puts back before release.
TEST(BrowserQt, ASmallClassUnderItsHeadings) {
  test::TempDir runtime_folder;
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", runtime_folder.path().c_str()};
  Driver driver(make_qt_backend());
  test::read_environment_windows();
  test::TempDir folder;
  const std::string cls = folder.path() + "/shapes.cls";
  std::filesystem::copy_file(IDE_FIXTURES "/editor/shapes.sym", folder.path() + "/shapes.sym");
  // The class file only has to exist beside its .sym, so the same fixture serves for both.
  std::filesystem::copy_file(IDE_FIXTURES "/editor/shapes.sym", cls);
  SYMBOLS::SYMBOLS_UNITINIT();
  VIEWMENU::browser_bind();
  VIEWMENU::BrowserHooks& h = VIEWMENU::browser_hooks();
  const VIEWMENU::BrowserHooks saved = h;
  // The hooks refer to locals of this test, so they must not outlive it.
  h.main_file = [&] { return cls; };
  h.dep_list = [&](std::string_view, std::string_view option, std::string& list, std::string& error) {
    // Only the option "/fa" gets a file list, holding just this class; any other gets an empty one
    // and no error.
    list = option == "/fa" ? cls + "\n" : "";
    error.clear();
  };
  VIEWMENU::DO_BROWSE_INFO();
  ASSERT_EQ(rt::pending(), 0);
  ASSERT_NE(driver.window("browseinfodlg"), nullptr);
  driver.select("browseinfodlg", "iconlist1", 2);
  const QImage shot = test::shoot_window(driver, "browseinfodlg", "editor_qt", "browseinfodlg");
  EXPECT_FALSE(shot.isNull());
  QTreeWidget* tree =
      qt::qt_backend()->view_of(driver.window("browseinfodlg")->self.handle)->frame()->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->columnCount(), 6);
  EXPECT_EQ(tree->topLevelItemCount(), 7);
  EXPECT_EQ(tree->headerItem()->text(0).toStdString(), "Name");
  // The window is dismissed while the test's hooks are still in place.
  driver.click("browseinfodlg", "pushbutton3");
  h = saved;
  VIEWMENU::browser_release();
  SYMBOLS::SYMBOLS_UNITFINAL();
  model().stop_listening();
}

}  // namespace
