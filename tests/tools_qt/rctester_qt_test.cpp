// The resource file tester in a real window after a run over a passing, a failing and a damaged
// script, and after a damaged one: pictures of it as a person sees it (build/tools_qt/rcfiletestdlg*.png).
#include <string>

#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/windows.h"
#include "support/ide_folder.h"
#include "support/window_shot.h"
#include "tools/tools_session.h"

namespace {

// The control's name is a parameter so that a script can use one it defines (label1) or one it
// does not (nodef).
std::string dialog(const std::string& name, const std::string& control) {
  return name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 160 80\n" +
         "    CONTROL\n    BEGIN\n        NAME=" + control +
         "\n        TYPEOF=Label\n        POSITION=5 5 50 10\n    END\nEND\n\n";
}

class RcTesterQt : public testtools::ToolsSession {
 protected:
  RcTesterQt() : ToolsSession(kesh::make_qt_backend()) {
    // An empty file name or one ending in .rcx is read from testtools::kResources; a path such as
    // work/Orders.rc is read as it stands, so the scripts written below come from disk.
    kesh::model().set_reader([](const std::string& file, const std::string& name, kesh::rc::WindowDefinition& out) {
      const bool own = file.empty() || file.ends_with(".rcx");
      return kesh::rc::read_window(own ? testtools::kResources : file, name, out);
    });
  }
  test::IdeFolder ide;
};

TEST_F(RcTesterQt, AfterARun) {
  const std::string good = ide.write("work/Orders.rc", "#define label1 1100\n" + dialog("Orders", "label1") +
                                                           dialog("Invoices", "label1") + dialog("Customers", "label1"));
  const std::string none = ide.write("work/Empty.rc", "");
  // Summary's control has its #define, while Detail's nodef has none.
  const std::string bad = ide.write("work/Reports.rc", "#define label1 1100\n" + dialog("Summary", "label1") +
                                                           dialog("Detail", "nodef"));
  TOOLMENU::RcFileTestDlg& w = TOOLMENU::bound().rcfiletestdlg;
  rt::SHOW(w.window, 0);
  // The paths, one to a line, are queued before the click, so that the answer is waiting when
  // pushbutton1 needs it.
  driver.queue(kesh::act::file(good + "\n" + none + "\n" + bad + "\n"));
  ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton1"));
  ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton2"));
  // Row 3 is the third path queued; its count of 2 takes in Detail despite the undefined name.
  EXPECT_EQ(rt::GETLIST(w.iconlist1, 3), bad + " <2 window(s)>");
  test::shoot_window(driver, "rcfiletestdlg", "tools_qt", "rcfiletestdlg");
  // A damaged script last: its long message wraps inside the status.
  const std::string damaged =
      ide.write("work/Damaged.rc", "Detail DIALOG\nBEGIN\n    NAME=Detail\n    CAPTION\nEND\n");
  // The damage is a CAPTION line without = or a value.
  driver.queue(kesh::act::file(good + "\n" + damaged + "\n"));
  ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton1"));
  ASSERT_TRUE(driver.click("rcfiletestdlg", "pushbutton2"));
  test::shoot_window(driver, "rcfiletestdlg", "tools_qt", "rcfiletestdlg_damaged");
  // Unloading comes before the check below, so a failure the driver records while the window
  // closes counts too.
  rt::UNLOAD(w.window);
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
}

}  // namespace
