// Captions the environment builds while it runs (a file's name, a backup's date and weekday,
// sizes and counts, sentences put together from them) in real windows, measured in the font they
// are shown in: every label of the window shows its caption whole.
#include <string>

#include "app/editmenu.h"
#include "app/ide_session.h"
#include "editor/textedit.h"
#include "kesh/kesh.h"
#include "kesh/kesh_fixture.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "support/look_during_wait.h"

namespace {

using std::string;
namespace act = kesh::act;

class BuiltCaptionsQt : public testing_app::IdeSession {
 protected:
  BuiltCaptionsQt() : IdeSession(kesh::make_qt_backend()) {
    callback_ = kesh::register_callback([this](int32_t h, int32_t e, int32_t id, int32_t v) {
      return on_event_ ? on_event_(kesh::testing::Event{h, e, id, v}) : 0;
    });
    look_.install(callback_, on_event_);
  }
  ~BuiltCaptionsQt() override { kesh::unregister_callback(callback_); }

  // The shown labels of a shown window whose captions do not show whole, a line each.
  string cut_labels(const string& window) {
    const kesh::Window* w = driver.window(window);
    if (w == nullptr || !w->visible()) return window + " is not shown\n";
    kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(w->self.handle);
    if (view == nullptr) return window + " has no view\n";
    string cut;
    for (const kesh::Object& o : w->controls) {
      if (o.type != "Label" || !o.visible || o.caption.empty()) continue;
      kesh::qt::View* v = view->view(o.id);
      if (v == nullptr || v->widget()->isHidden()) continue;
      if (!kesh::qt::caption_shows_whole(v->widget()))
        cut += window + "." + o.name + " " + std::to_string(v->widget()->width()) + "x" +
               std::to_string(v->widget()->height()) + " \"" + o.caption + "\"\n";
    }
    return cut;
  }

  // Looks at the window at the next wait of the person: its cut labels are added to `cut`.
  void look_at(const string& window, string& cut) {
    look_.at_next_wait(driver, [this, window, &cut] {
      kesh::DoEvents();
      cut += cut_labels(window);
    });
  }

  int32_t callback_ = 0;
  std::function<int32_t(const kesh::testing::Event&)> on_event_;
  test::LookDuringWait look_;
};

// Edit - Undo's question names the file, the weekday and the time the person chooses by; the
// dialog shows the file and the backup by name, and, with its details, the steps of the restore.
TEST_F(BuiltCaptionsQt, TheRestoreDialogShowsItsQuestionAndDetailsWhole) {
  start();
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::LOAD(TEXTEDIT::sdiedit);
  const string file = folder_.write("src/Prog1.cls", "Quendrel class Prog1\nend\n");
  const string backup = folder_.write("src/Prog1.cls (2026-12-16 12-00-00).bak", "Quendrel class Prog1\nend\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
  rt::SETTEXT(TEXTEDIT::sdiedit, "Quendrel class Prog1\n// changed\nend\n");
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  string cut;
  look_at("undodlg", cut);
  driver.queue(act::click("undodlg", "pushbutton2"));  // Details...
  look_at("undodlg", cut);
  driver.queue(act::click("undodlg", "pushbutton3"));  // Cancel
  EDITMENU::DO_UNDO("Edit-Undo (restore from backup)", backup, IDE::control("lblautobackuptimer"));
  EXPECT_TRUE(look_.done());
  EXPECT_EQ(cut, "");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(rt::pending(), 0);
}

// File Information names the file, its class and kind, its size and lines, the date it was saved
// and the editor's flags.
TEST_F(BuiltCaptionsQt, FileInformationShowsItsRowsWhole) {
  start();
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::LOAD(TEXTEDIT::sdiedit);
  string text = "Quendrel class Inventory\nfunction main\nend function\n";
  for (int i = 0; i < 20000; ++i) text += "// line " + std::to_string(i) + "\n";
  const string file = folder_.write("src/Inventory.cls", text + "end\n");
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
  rt::SETTEXT(TEXTEDIT::sdiedit, "// changed\n" + text + "end\n");
  rt::SETMODIFY(TEXTEDIT::sdiedit, true);
  TEXTEDIT::SETMODIFYPRIVATE(TEXTEDIT::sdiedit, true);
  string cut;
  look_at("fileinfodlg", cut);
  driver.queue(act::key("fileinfodlg", SYSTEM::KEY_ESCAPE));
  TEXTEDIT::FILEINFODIALOG();
  EXPECT_TRUE(look_.done());
  EXPECT_EQ(cut, "");
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(rt::pending(), 0);
}

}  // namespace
