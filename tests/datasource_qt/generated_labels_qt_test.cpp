// The labels of a generated Record View and Data View in real windows (offscreen): each shows its
// column's own name whole, however long or wide its letters, and a name too long for any screen
// is cut where the label says so ("..."), never by the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The data-file headers come before Qt's, whose "slots" macro they would meet.
#include "datasource/dbedit.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/qt/qt.h"
#include "kesh/qt/register.h"
#include "kesh/util.h"
#include "runtime/errors.h"
#include "shell/idecore.h"
#include "support/environment_session.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using namespace kesh;

// Generates dialog templates with DBEDIT, loads them as real windows and measures their labels.
// For each set of columns the test builds field names and declarations, has CREATERCTEMPLATE write
// the resource text, saves it, then loads and shows it. Each label is then checked twice: its
// caption against the column name, and its widget for text that the window cuts off. The fixture
// keeps DBEDIT initialised and driver alive for the whole run.
class GeneratedLabelsQt : public ::testing::Test {
 protected:
  GeneratedLabelsQt() : driver(make_qt_backend()) {
    test::read_environment_windows();
    IDECORE::set_ide_ini_file(IDE_BUILD_DIR "/bin/ide.ini");
    DBEDIT::DBEDIT_UNITINIT();
  }
  // DBEDIT is closed and the settings file cleared first, while driver is still there; members are
  // destroyed after this body.
  ~GeneratedLabelsQt() override {
    DBEDIT::DBEDIT_UNITFINAL();
    IDECORE::set_ide_ini_file(std::nullopt);
    model().stop_listening();
  }

  test::TempDir dir;
  // Declared between dir and driver because it needs the folder's path and must be set before the
  // backend is made.
  test::ScopedEnv runtime_env{"XDG_RUNTIME_DIR", dir.path().c_str()};
  Driver driver;
};

TEST_F(GeneratedLabelsQt, EveryLabelShowsItsColumnsNameWhole) {
  // The array is not const because the last entry gets its columns below. The first accented name
  // is split into two literals since the "ce" after \xAF would be read as more hex digits.
  struct Case {
    const char* what;
    std::vector<std::string> columns;
  } cases[] = {
      {"long names of small letters",
       {"Customer delivery address line two", "Customer delivery address line three", "note"}},
      {"wide capitals", {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMMMMMMMMMMM", "ID"}},
      {"accented letters and signs", {"pr\xC3\xAF" "ce (\xE2\x82\xAC) & tax", "Na\xC3\xAFve caf\xC3\xA9 % rate", "a b"}},
      {"48 fields of long names", {}},
  };
  // The index is tied to the position of the empty entry above, so a new case belongs after it.
  for (int i = 1; i <= 48; ++i) cases[3].columns.push_back("Quantity of the delivered goods, line " + std::to_string(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string fields, declarations;
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
      const std::string id = "F" + std::to_string(i + 1);
      fields += id + "\n";
      // The identifier is just F1, F2 and so on; the real column name travels in the comment, as
      // in "F1 : string[255]  // note", and the label must show that name.
      declarations += id + " : string[255]  // " + c.columns[i] + "\n";
    }
    for (int32_t browse : {0, 1}) {
      const std::string dialog = browse == 1 ? "KDlg" : "KRecDlg";
      std::string text, error;
      DBEDIT::CREATERCTEMPLATE("k.tab", "K", dialog, fields, "k.tab", "F1\n",
                               16 * static_cast<int32_t>(c.columns.size()) + 9, browse, text, error, declarations);
      ASSERT_EQ(error, "");
      const std::string rc = dir.file(dialog + ".rc");
      test::write_file(rc, text);
      int32_t extra = 0, result = 0;
      char message[1024] = {};
      model().set_reader({});  // the window from the generated file, not the environment's own
      ASSERT_EQ(0, Load(0, dialog.c_str(), rc.c_str(), 0, &extra, nullptr, message, sizeof message)) << message;
      ASSERT_EQ(0, Show(0, dialog.c_str(), "", 0, &extra, 0, &result));
      // Lets the pending window events run, so that the labels have their final size when they are
      // measured.
      DoEvents();
      Window* w = driver.window(dialog);
      ASSERT_NE(nullptr, w);
      qt::WindowView* v = qt::qt_backend()->view_of(w->self.handle);
      ASSERT_NE(nullptr, v);
      std::size_t labels = 0;
      for (const Object& o : w->controls) {
        // Other controls, and labels not named "label" plus a number, are passed over; std::stoi
        // below would throw on a name without digits.
        if (o.type != "Label" || o.name.rfind("label", 0) != 0) continue;
        ++labels;
        // Column names may hold "&", so the caption is turned back into plain text before it is
        // compared.
        const std::string shown = strip_access_keys(unescape_caption(o.caption));
        // Label numbers start at 1: "label2" gives 2 and so the column at index 1.
        const std::string column = c.columns[static_cast<std::size_t>(std::stoi(o.name.substr(5)) - 1)];
        // A shortened caption must be a true beginning of the name: "Customer del...:" loses its
        // last four characters and "Customer del" has to start the column. The size test demands
        // at least one letter before the dots.
        EXPECT_TRUE(shown == column + ":" ||
                    (shown.size() > 4 && shown.substr(shown.size() - 4) == "...:" &&
                     column.rfind(shown.substr(0, shown.size() - 4), 0) == 0))
            << o.name << " shows " << shown;
        EXPECT_TRUE(qt::caption_shows_whole(v->view(o.id)->widget()))
            << o.name << " \"" << shown << "\" in " << o.position.width << " units";
      }
      // Without this count, a window with no matching labels would pass unnoticed.
      EXPECT_EQ(labels, c.columns.size());
      // The next set of columns uses the same two dialog names, so the window has to go before it
      // is loaded again.
      Unload(dialog.c_str());
    }
  }
}

}  // namespace
