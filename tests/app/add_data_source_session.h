// The environment with a program and a data file beside it, for running the Add Data Source
// wizard as the Program window does and building the program with what it gave: the tool
// chain's stand-ins in <folder>/tools, the library classes the generated class uses in
// <folder>/lib, the main class Shop.cls and the Xbase file "Sales 2009.dbf" in <folder>/prog.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ide_session.h"
#include "datasource/dbedit.h"
#include "editor/textedit.h"
#include "library/profstr.h"
#include "program/projedit.h"
#include "runtime/windows.h"

namespace testing_app {

class AddDataSourceSession : public IdeSession {
 protected:
  explicit AddDataSourceSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : IdeSession(std::move(backend)) {
    folder_.make_folder("tools");
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      std::filesystem::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, folder_.file("tools/") + tool);
    for (const char* name : {"System", "Dbutil", "Dbprint"})
      folder_.write(std::string("lib/") + name + ".cls", std::string("class ") + name + "\nend\n");
    PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit3", folder_.file("tools/"));
    PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit1", folder_.file("lib/"));
  }

  // Starts the environment with the main class in the Code window and the data file made.
  void prepare() {
    start();
    rt::LOAD(TEXTEDIT::sdiedit);
    main = folder_.write("prog/Shop.cls", "class Shop\nUses System\nfunction main\nend function\nend\n");
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main, false, 0);
    data = folder_.file("prog/Sales 2009.dbf");
    driver.queue(kesh::act::answer("OK"));
    DBEDIT::DATASOURCEMODIFYDLG(data,
                                {"REGION\tTchars[1:12]\t1", "MONTH\tTnumeric[1:2]\t2", "TOTAL\tTnumeric[1:12]\t3"});
    IDE::UPDATEMAINWINDOW();
    clear_boxes();
  }

  // Runs the wizard through the Program window's hook: every step, every field with REGION the
  // key, both layouts saved on closing the Dialog window, then Close. `look` comes before each
  // step button is pressed (index 0 to 4) and before Close (5); `in_editor` while the Dialog
  // window shows each layout.
  void run_wizard(const std::vector<kesh::Action> look[6], const std::vector<kesh::Action>& in_editor = {}) {
    const char* const W = "createdatasourcedlg";
    const char* const C = "chooseitemsdlg";
    using kesh::act::answer;
    using kesh::act::click;
    const std::vector<kesh::Action> steps[6] = {
        {click(W, "pushbutton1"), kesh::act::file(data)},
        {click(W, "pushbutton2"), click(C, "btnallright"), kesh::act::select(C, "lstright", 1), click(C, "btnkey"),
         click(C, "btnok")},
        {click(W, "pushbutton3")},
        {click(W, "pushbutton4")},
        {click(W, "pushbutton5")},
        {click(W, "cancelbutton")},
    };
    for (int i = 0; i < 6; ++i) {
      driver.queue(look[i]);
      driver.queue(steps[i]);
      if (i == 2 || i == 3) {
        driver.queue(in_editor);
        driver.queue({kesh::act::close("dialogdlg"), answer("&Yes")});
      }
    }
    const auto& wizard = PROJEDIT::data_source_wizard_unit().run;
    ASSERT_TRUE(wizard) << "set when the Program window's unit started the wizard's";
    wizard("Program-Add Data Source", folder_.file("prog/"), main + "\n", rc_text, class_text);
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(halts, 0);
  }

  // Stores both texts as the Program window does (the class and its dialogs in the main folder,
  // used by the main class) and builds the program from the Run menu.
  void store_and_build() {
    folder_.write("prog/Sales2009.rc", rc_text);
    folder_.write("prog/Sales2009.cls", class_text);
    for (const char* used : {"Dbutil", "Dbprint", "Sales2009"}) {
      bool changed = false;
      PROJEDIT::UPDATEUSESCLAUSE(main, "ADD", used, changed);
      EXPECT_TRUE(changed) << used;
    }
    IDE::UPDATEMAINWINDOW();
    clear_boxes();
    driver.queue(kesh::act::answer("OK"));
    ASSERT_TRUE(driver.choose_menu("main", "run_quickbuild"));
    if (kesh::headless() != nullptr) {  // only the headless display records its boxes
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_NE(boxes()[0].find("Finished rebuilding '" + main + "'"), std::string::npos) << boxes()[0];
    }
    EXPECT_EQ(folder_.read(folder_.file("tools/clsmsgs.err")), "Shop.cls: 0 errors.\n");
    EXPECT_TRUE(folder_.exists(folder_.file("prog/Shop.exe")));
  }

  void clear_boxes() {
    if (kesh::headless() != nullptr) kesh::headless()->questions.clear();
  }

  std::string main, data, rc_text, class_text;
};

}  // namespace testing_app
