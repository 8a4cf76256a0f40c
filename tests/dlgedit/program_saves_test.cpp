// The program model's saving of the open windows reaches the edited dialog: Save All writes it
// and a build counts it as unsaved while it is changed.
#include <gtest/gtest.h>

#include <string>

#include "dialog_session.h"
#include "program/projedit.h"

namespace dlgedit::testing {
namespace {

TEST_F(DialogSession, SaveAllSavesTheEditedDialog) {
  const string rc =
      ide.write("prog/Demo.rc", "Main DIALOG\nBEGIN\n    NAME=Main\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n"
                                "    CAPTION=\"Main\"\nEND\n\n");
  open(rc, "Main", {props("NAME=Main;TYPEOF=Dialog;POSITION=10 10 200 120;CAPTION=Moved")});
  PROJEDIT::SAVEALL();
  EXPECT_EQ(ide.read(rc).find("Moved"), string::npos) << "nothing was changed: nothing is written";

  DLGEDIT::DIALOGSETMODIFY(true);
  ASSERT_TRUE(PROJEDIT::dialog_document().modified());
  PROJEDIT::SAVEALL();
  EXPECT_FALSE(DLGEDIT::DIALOGGETMODIFY());
  EXPECT_NE(ide.read(rc).find("Moved"), string::npos);
  EXPECT_EQ(screen().questions.size(), 0u);

  // Without the Dialog window no dialog is changed.
  rt::UNLOAD(DLGEDIT::dialogdlg);
  EXPECT_FALSE(PROJEDIT::dialog_document().modified());
}

}  // namespace
}  // namespace dlgedit::testing
