// The Find, Replace and Go to Line dialogs in real windows, filled as their entry routines fill
// them: pictures under build/dialogs_qt/*.png.
#include <QImage>

#include "dialogs/commdlgs.h"
#include "dialogs/dialog_session.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/window_shot.h"

namespace {

using std::string;
using namespace kesh;

// Runs the three dialogs against a Code window with known text and a known caret, and takes a
// picture of each. The fixture loads and fills that window, and the dialogs read their starting
// values from it: the word at the caret and the caret's line. Each dialog holds up its caller, so
// the picture callback and the closing Escape are set up before the entry routine is called.
class CommDlgsQt : public testing_dialogs::DialogSession {
 protected:
  CommDlgsQt() : DialogSession(make_qt_backend()) {
    COMMDLGS::COMMDLGS_UNITINIT();
    code = rt::make_reference("sdiedit", 0, callback);
    rt::LOAD(code);
    rt::SHOW(code, 0);
    rt::SETTEXT_WINDOW(code, "first line\nsecond search_word line\nthird line\n");
    // "first line" with its line feed is 11 characters and "second " is 7, so 18 characters
    // precede the word. Length 0 selects nothing, which leaves the dialogs to find the word around
    // the caret.
    rt::SETSELECTION_WINDOW(code, 20, 0);  // inside "search_word" on line 2
  }
  ~CommDlgsQt() override { COMMDLGS::COMMDLGS_UNITFINAL(); }

  rt::Value code;
};

TEST_F(CommDlgsQt, FindReplaceAndGoToLineAsTheUserSeesThem) {
  QImage find;
  at_next_wait([&] {
    find = test::shoot_window(driver, "finddlg", "dialogs_qt", "finddlg");
    EXPECT_FALSE(driver.control("finddlg", "pushbutton3")->visible);
  });
  driver.queue(act::key("finddlg", SYSTEM::KEY_ESCAPE));
  string search;
  bool word = false, match_case = false, from_start = false;
  COMMDLGS::FINDDIALOG("Edit-Find", code, "", "Edit_Find", search, word, match_case, from_start);
  // search went in empty and the dialog was cancelled, so the word came from the Code window and
  // is handed back even after Escape.
  EXPECT_EQ(search, "search_word");

  QImage replace;
  at_next_wait([&] { replace = test::shoot_window(driver, "replacedlg", "dialogs_qt", "replacedlg"); });
  driver.queue(act::key("replacedlg", SYSTEM::KEY_ESCAPE));
  // The remaining flags are passed on as FINDDIALOG left them.
  string old_text, new_text = "found_word";
  bool confirm = true;
  COMMDLGS::REPLACEDIALOG("Edit-Replace", code, "ide.hlp", "Edit_Replace", old_text, new_text, word, match_case,
                          confirm, from_start);

  QImage line;
  at_next_wait([&] {
    line = test::shoot_window(driver, "gotolinedlg", "dialogs_qt", "gotolinedlg");
    // The caret's line is offered as the starting value.
    EXPECT_EQ(driver.control("gotolinedlg", "edit1")->text, "2");
  });
  driver.queue(act::key("gotolinedlg", SYSTEM::KEY_ESCAPE));
  COMMDLGS::GOTOLINEDIALOG("View-Line", code, "ide.hlp", "View_Line");

  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_TRUE(during_.empty());
  EXPECT_EQ(rt::pending(), 0);
  // The sizes are checked last, because a failed ASSERT here leaves the test at once.
  for (const QImage* shot : {&find, &replace, &line}) {
    ASSERT_FALSE(shot->isNull());
    EXPECT_GT(shot->width(), 150);
    EXPECT_GT(shot->height(), 50);
  }
}

}  // namespace
