// Program - Copy EXE File through the environment's own menu: a program in the Code window, not
// yet built, shows its program file crossed out with the copy buttons off; built from the
// command's question it is listed with its size, and the window's Zip button makes a real zip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/menu_session.h"
#include "build/packager.h"
#include "editor/textedit.h"
#include "kesh/kesh_fixture.h"
#include "kesh/stand_in.h"
#include "os/process.h"
#include "support/look_during_wait.h"
#include "support/packager_pictures.h"

namespace {

using std::string;
namespace act = kesh::act;

class CopyExeMenu : public testing_app::MenuSession {
 protected:
  CopyExeMenu() {
    test::copy_packager_pictures(folder_.file("bin/"));
    setting("PathsOptionsDlg", "Edit1", "");
    callback_ = kesh::register_callback([this](int32_t h, int32_t e, int32_t id, int32_t v) {
      return on_event_ ? on_event_(kesh::testing::Event{h, e, id, v}) : 0;
    });
    look_.install(callback_, on_event_);
  }
  ~CopyExeMenu() override { kesh::unregister_callback(callback_); }

  // The packager's rows while it is open, as "text [picture]", and its buttons' states.
  void look_at_packager(std::vector<string>& rows, std::vector<bool>& enabled) {
    look_.at_next_wait(driver, [&, this] {
      const string tick = folder_.read(folder_.file("bin/tick.bmp"));
      if (kesh::Object* list = driver.control("packagerdlg", "iconlist1"))
        for (const kesh::Item& item : list->items)
          rows.push_back(item.text + (item.picture == tick ? " [tick]" : " [cross]"));
      for (int i = 1; i <= 6; ++i)
        enabled.push_back(driver.control("packagerdlg", "bitmapbutton" + std::to_string(i))->enabled);
    });
  }

  int32_t callback_ = 0;
  std::function<int32_t(const kesh::testing::Event&)> on_event_;
  test::LookDuringWait look_;
};

TEST_F(CopyExeMenu, TheBuiltProgramIsListedAndZipped) {
  start();
  rt::LOAD(TEXTEDIT::sdiedit);
  const string main = folder_.write("prog/Shop.cls", "class Shop\nUses Stock\nfunction main\nend function\nend\n");
  folder_.write("prog/Stock.cls", "class Stock\nend\n");
  const string exe = folder_.file("prog/Shop.exe");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main, false, 0);
  IDE::UPDATEMAINWINDOW();

  // Not built, and not brought up to date: the program file is missing.
  std::vector<string> rows;
  std::vector<bool> enabled;
  driver.queue(act::answer("No"));
  look_at_packager(rows, enabled);
  driver.queue(act::click("packagerdlg", "bitmapbutton6"));
  menu("program_copy_exe");
  EXPECT_EQ(routines.back(), "PROGMENU.DO_COPY_EXE");
  EXPECT_EQ(rows, (std::vector<string>{exe + "\t [cross]"}));
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, true, true}));

  // Brought up to date from the question, then zipped from the window.
  rows.clear();
  enabled.clear();
  const string zip = folder_.file("prog/Shop.zip");
  driver.queue(act::answer("Yes"));
  look_at_packager(rows, enabled);
  driver.queue({act::click("packagerdlg", "bitmapbutton3"), act::file(zip), act::answer("OK"),
                act::click("packagerdlg", "bitmapbutton6")});
  menu("program_copy_exe");
  ASSERT_TRUE(std::filesystem::exists(exe));
  EXPECT_EQ(rows, (std::vector<string>{exe + "\t" + std::to_string(std::filesystem::file_size(exe)) +
                                       " byte(s) [tick]"}));
  EXPECT_EQ(enabled, (std::vector<bool>(6, true)));
  const string unzip = os::find_program("unzip", {});
  string listing;
  EXPECT_EQ(os::run_with_input(unzip, {unzip, "-Z1", zip}, "", listing), 0);
  EXPECT_EQ(listing, "Shop.exe\n");
  const std::vector<string>& asked = boxes();
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(asked.back().find("Successfully zipped 1 file to"), string::npos) << asked.back();
  EXPECT_TRUE(driver.failures().empty()) << driver.failures()[0];
  EXPECT_EQ(halts, 0);
}

}  // namespace
