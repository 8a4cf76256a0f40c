// The restore dialog in real windows, as a person sees it before and after "Details..."
// (pictures written to build/app_qt/undodlg.png and undodlg-details.png).
#include "app/editmenu.h"
#include "app/ide_session.h"
#include "kesh/kesh.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "support/window_shot.h"

namespace {

class UndoDialogQt : public testing_app::IdeSession {
 protected:
  UndoDialogQt() : IdeSession(kesh::make_qt_backend()) {}
};

// Fills the dialog with fixed texts, takes a picture, sends the command of pushbutton2 straight to
// the dialog's handler and takes a second picture to compare with the first.
TEST_F(UndoDialogQt, TheDetailsFitBetweenTheQuestionAndOk) {
  start();
  EDITMENU::UndoControls& u = EDITMENU::undo_controls();
  rt::LOAD(u.window);
  rt::SETCAPTION(u.lblcurrentfile, "/home/ann/src/a.cls");
  rt::SETCAPTION(u.lblbackupfile, "/home/ann/src/a.cls (2005-01-31 12-00-00).bak");
  rt::SETCAPTION(u.lblprompt, "Restore 'a.cls' to how it was on Monday 2005-01-31 12:00.");
  // Set before the first picture, so the two pictures differ by the command alone and not by a
  // change of text.
  rt::SETCAPTION(u.lblmoredetails,
                 "1. You will be prompted whether to save changes in the text editor.\n"
                 "2. The copy of 'a.cls' in the editor will be closed.\n"
                 "3. '/home/ann/src/a.cls' will be renamed to '/home/ann/src/a.cls (2005-02-01 09-30-00).bak'.\n"
                 "4. '/home/ann/src/a.cls (2005-01-31 12-00-00).bak' will be copied to '/home/ann/src/a.cls'.\n");
  rt::SHOW(u.window, 0);
  kesh::DoEvents();
  const QImage plain = test::shoot_window(driver, "undodlg", "app_qt", "undodlg");
  EDITMENU::UNDODLG(SYSTEM::COMMAND_EVENT, rt::ref_id(u.pushbutton2), 0);
  // Lets the window handle what the command changed before it is pictured again.
  kesh::DoEvents();
  const QImage details = test::shoot_window(driver, "undodlg", "app_qt", "undodlg-details");
  // The window has to grow to make room for the details. A null second picture has height 0 and
  // fails here too.
  EXPECT_GT(details.height(), plain.height());
  EXPECT_EQ(rt::pending(), 0);
  rt::UNLOAD(u.window);
}

}  // namespace
