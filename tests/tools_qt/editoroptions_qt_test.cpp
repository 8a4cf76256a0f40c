// The editor options window's colour lists and style groups in a real window: a picture of it as
// a person sees it, written under the build tree (build/tools_qt/editoroptionsdlg.png).
#include <QDir>
#include <QImage>
#include <QTreeWidget>
#include <QRadioButton>
#include <QWidget>

#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "runtime/items.h"
#include "runtime/windows.h"
#include "support/temp_dir.h"
#include "tools/tools_session.h"

namespace {

using std::string;

// Runs the session on the Qt back-end instead of the headless default, so the driver's clicks
// reach real widgets.
class EditorOptionsQt : public testtools::ToolsSession {
 protected:
  EditorOptionsQt() : ToolsSession(kesh::make_qt_backend()) {}
};

// Fills and loads the four colour lists from one settings file, then saves a picture. The selected
// positions are checked here; the styles are left to be seen in the picture.
TEST_F(EditorOptionsQt, ColourListsShowSwatchesAndTheStoredStyles) {
  test::TempDir dir;
  const string ini = dir.file("ide.ini");
  test::write_file(ini,
                   "[Hilite.cls]\r\nKeywords=0x000080 BOLD\r\nStrings=0x800000\r\nComments=0x008000 ITALIC\r\n"
                   "FutureKeywords=0xFF00FF\r\n");
  TOOLMENU::EditorOptionsDlg& w = TOOLMENU::bound().editoroptionsdlg;
  // The window is loaded but not yet shown, so its controls can be filled first and the picture
  // shows them complete.
  rt::LOAD(w.window);
  // The rows refer to the bound controls without copying them. The expected index is the colour
  // number plus one: 0xFF00FF is light magenta, number 13, position 14.
  const struct {
    const rt::Value& list;
    const rt::Value& group;
    const char* key;
    int32_t index;
  } pairs[] = {
      {w.lstkeywords, w.rbkeywords1, "Keywords", 2},
      {w.lststrings, w.rbstrings1, "Strings", 5},
      {w.lstcomments, w.rbcomments1, "Comments", 3},
      {w.lstfuturekeywords, w.rbfuturekeywords1, "FutureKeywords", 14},
  };
  for (const auto& p : pairs) {
    // The items must be there before the stored value is loaded, since loading selects one of
    // them.
    TOOLMENU::ADDCOLORITEMS(p.list);
    string value;
    TOOLMENU::LOADHILITEVALUES(ini, "Hilite.cls", p.key, p.list, p.group, value);
    int32_t index = 0;
    rt::GETLISTINDEX(p.list, index);
    EXPECT_EQ(index, p.index) << p.key;
  }
  rt::SHOW(w.window, 0);

  kesh::Window* window = driver.window("editoroptionsdlg");
  ASSERT_NE(window, nullptr);
  kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(window->self.handle);
  ASSERT_NE(view, nullptr);
  // grab() draws the widget with its children into a pixmap, so the picture does not depend on
  // what covers the window on the screen.
  const QImage shot = view->frame()->grab().toImage();
  const QString folder = QStringLiteral(IDE_BUILD_DIR) + QStringLiteral("/tools_qt");
  // Saving an image does not create folders, so the folder is made first; one that already exists
  // is no error.
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/editoroptionsdlg.png"));
  EXPECT_FALSE(shot.isNull());
}

// Colouring switched off: the real window greys out the four colour lists and their twelve style
// buttons; switched on again, it gives them back.
TEST_F(EditorOptionsQt, ColouringOffGreysOutExactlyTheColourControls) {
  TOOLMENU::EditorOptionsDlg& w = TOOLMENU::bound().editoroptionsdlg;
  rt::SHOW(w.window, 0);
  // The box may start on or off, and a click toggles it. It is clicked only when on, so that
  // colouring is off from here.
  if (driver.control("editoroptionsdlg", "hiliteon")->value != 0) {
    ASSERT_TRUE(driver.click("editoroptionsdlg", "hiliteon"));
  }
  kesh::qt::WindowView* view = kesh::qt::qt_backend()->view_of(driver.window("editoroptionsdlg")->self.handle);
  ASSERT_NE(view, nullptr);
  // The search covers all levels below the frame. The same widget pointers serve both states, so
  // the test also relies on the switch changing these widgets in place.
  const auto lists = view->frame()->findChildren<QTreeWidget*>();
  const auto radios = view->frame()->findChildren<QRadioButton*>();
  // The counts, 4 lists with 3 buttons each, must hold before the loops: a loop over an empty list
  // would pass without checking anything.
  ASSERT_EQ(lists.size(), 4);
  ASSERT_EQ(radios.size(), 12);
  for (const QTreeWidget* list : lists) EXPECT_FALSE(list->isEnabled());
  for (const QRadioButton* radio : radios) EXPECT_FALSE(radio->isEnabled()) << radio->text().toStdString();
  ASSERT_TRUE(driver.click("editoroptionsdlg", "hiliteon"));
  for (const QTreeWidget* list : lists) EXPECT_TRUE(list->isEnabled());
  for (const QRadioButton* radio : radios) EXPECT_TRUE(radio->isEnabled()) << radio->text().toStdString();
  rt::UNLOAD(w.window);
}

}  // namespace
