// What the Program window's commands reach of the dialog editor: opening a dialog of a resource
// file for design, and the open dialog's state.
#include "dialog_session.h"
#include "program/projedit.h"

namespace dlgedit::testing {
namespace {

class ProgramHooks : public DialogSession {
 protected:
  ProgramHooks() {
    read_windows_from_their_files();
  }
  void open(const string& rc, const string& name) {
    PROJEDIT::dialog_editor().open(rc, "ide.hlp", "Dialog Editor", "View_Visual Object Toolbox",
                                   "Design Time Properties", "Menu Editor", "8 8", 0, rc, name);
  }
};

TEST_F(ProgramHooks, ADialogOpensForDesignWithItsMenu) {
  const string rc = ide.write("work/App1.rc",
                              "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\n    POSITION=20 20 240 120\n"
                              "    CAPTION=\"Main\"\n    MENU=MainMenu\n    CONTROL\n    BEGIN\n        NAME=idok\n"
                              "        TYPEOF=Pushbutton\n        POSITION=183 99 50 14\n    END\nEND\n\n"
                              "MainMenu MENU\nBEGIN\n    NAME=MainMenu\n    MENUITEM\n    BEGIN\n        NAME=mnufile\n"
                              "        CAPTION=\"&File\"\n    END\nEND\n");
  PROJEDIT::DialogEditor& editor = PROJEDIT::dialog_editor();
  EXPECT_EQ(editor.file_name(), "");
  open(rc, "Main");
  ASSERT_TRUE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
  EXPECT_EQ(title(), rc);
  EXPECT_EQ(items(DLGEDIT::dlg.datalist).size(), 2u);
  EXPECT_EQ(items(DLGEDIT::dlg.menulist).size(), 2u);
  EXPECT_EQ(caption(DLGEDIT::dlg.dlgname), "Main");
  EXPECT_EQ(caption(DLGEDIT::dlg.helpkey), "Dialog Editor");
  EXPECT_EQ(editor.file_name(), rc);
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());

  // An edited dialog is offered for saving before another opens; "&Cancel" keeps it open.
  DLGEDIT::DIALOGSETMODIFY(true);
  driver.queue(kesh::act::answer("&Cancel"));
  open(rc, "Missing");
  EXPECT_TRUE(DLGEDIT::DIALOGGETMODIFY());
  EXPECT_EQ(caption(DLGEDIT::dlg.dlgname), "Main");

  // A dialog that cannot be read is reported and nothing stays open.
  DLGEDIT::DIALOGSETMODIFY(false);
  driver.queue(kesh::act::answer("OK"));
  open(rc, "Missing");
  ASSERT_FALSE(questions().empty());
  EXPECT_NE(questions().back().find("Can't load properties for 'Missing' from file '" + rc + "'."), string::npos)
      << questions().back();
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg));
  EXPECT_EQ(halts, 0);

  DLGEDIT::DLGEDIT_UNITFINAL();
  open(rc, "Main");
  EXPECT_FALSE(SYSTEM::ISLOADED(DLGEDIT::dialogdlg)) << "without the dialog editor nothing opens";
}

}  // namespace
}  // namespace dlgedit::testing
