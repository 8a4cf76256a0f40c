// The Add Data Source wizard inside the running environment: a program's data file becomes a
// database class with its Data View and Record View dialogs, and the program still builds with
// them through the Run menu and the tool chain's stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ide_session.h"
#include "app/textview.h"
#include "datasource/dbedit.h"
#include "dialogs/dlgutil.h"
#include "editor/textedit.h"
#include "library/profstr.h"
#include "program/projedit.h"
#include "runtime/resources.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace {

using std::string;
using kesh::act::answer;
using kesh::act::click;

class AddDataSource : public testing_app::IdeSession {
 protected:
  AddDataSource() {
    folder_.make_folder("tools");
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      std::filesystem::copy_file(string(IDE_FIXTURE_BIN) + "/" + tool, folder_.file("tools/") + tool);
    // The library classes the generated class uses.
    for (const char* name : {"System", "Dbutil", "Dbprint"})
      folder_.write(string("lib/") + name + ".cls", string("class ") + name + "\nend\n");
    PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit3", folder_.file("tools/"));
    PROFSTR::PROFILESTRPUT(ini(), "PathsOptionsDlg", "Edit1", folder_.file("lib/"));
    // The wizard's unit is started by the Program window's unit, as at every start.
    DBEDIT::unit = {};
  }
  string error_text() {
    rt::Value view;
    DLGUTIL::GETWINDOW("viewdlg", view);
    return SYSTEM::ISLOADED(view) ? rt::GETTEXT_WINDOW(view) : string("(no Error window)");
  }
};

TEST_F(AddDataSource, ADataFileBecomesAClassWithTwoDialogsAndTheProgramBuilds) {
  start();
  rt::LOAD(TEXTEDIT::sdiedit);
  const string main = folder_.write("prog/Shop.cls", "class Shop\nUses System\nfunction main\nend function\nend\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, main, false, 0);
  const string data = folder_.file("prog/Sales 2009.dbf");
  driver.queue(answer("OK"));
  DBEDIT::DATASOURCEMODIFYDLG(data, {"REGION\tTchars[1:12]\t1", "MONTH\tTnumeric[1:2]\t2", "TOTAL\tTnumeric[1:12]\t3"});
  IDE::UPDATEMAINWINDOW();
  kesh::headless()->questions.clear();

  const char* const W = "createdatasourcedlg";
  const char* const C = "chooseitemsdlg";
  driver.queue({click(W, "pushbutton1"), kesh::act::file(data),
                click(W, "pushbutton2"), click(C, "btnallright"), kesh::act::select(C, "lstright", 1),
                click(C, "btnkey"), click(C, "btnok"),
                click(W, "pushbutton3"), kesh::act::close("dialogdlg"), answer("&Yes"),
                click(W, "pushbutton4"), kesh::act::close("dialogdlg"), answer("&Yes"),
                click(W, "pushbutton5"), click(W, "cancelbutton")});
  string rc_text, class_text;
  const auto& wizard = PROJEDIT::data_source_wizard_unit().run;
  ASSERT_TRUE(wizard) << "set when the Program window's unit started the wizard's";
  wizard("Program-Add Data Source", folder_.file("prog/"), main + "\n", rc_text, class_text);
  EXPECT_EQ(driver.pending(), 0u);
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(halts, 0);

  // Both dialogs read back from the resource text, the class from the environment's template.
  const string rc = folder_.write("prog/Sales2009.rc", rc_text);
  rt::Str listing, message;
  rt::RESOURCEINFO(rc, "DIALOG", "*", 0, listing, message);
  EXPECT_EQ(message.str(), "");
  EXPECT_NE(listing.str().find("Sales2009Dlg"), string::npos) << listing.str();
  EXPECT_NE(listing.str().find("Sales2009RecDlg"), string::npos) << listing.str();
  EXPECT_NE(class_text.find("class Sales2009"), string::npos) << class_text;
  EXPECT_NE(class_text.find("const DATA_FILE = \"" + data + "\""), string::npos) << class_text;
  EXPECT_NE(class_text.find("const PRIMARY_KEY = \"REGION\""), string::npos) << class_text;

  // Stored as the Program window stores them, the program builds with them.
  folder_.write("prog/Sales2009.cls", class_text);
  for (const char* used : {"Dbutil", "Dbprint", "Sales2009"}) {
    bool changed = false;
    PROJEDIT::UPDATEUSESCLAUSE(main, "ADD", used, changed);
    EXPECT_TRUE(changed) << used;
  }
  IDE::UPDATEMAINWINDOW();
  kesh::headless()->questions.clear();
  driver.queue(answer("OK"));
  ASSERT_TRUE(driver.choose_menu("main", "run_quickbuild"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Finished rebuilding '" + main + "'"), string::npos) << boxes()[0];
  EXPECT_EQ(folder_.read(folder_.file("tools/clsmsgs.err")), "Shop.cls: 0 errors.\n");
  EXPECT_EQ(error_text(), "(no Error window)");
  EXPECT_TRUE(folder_.exists(folder_.file("prog/Shop.exe")));
}

}  // namespace
