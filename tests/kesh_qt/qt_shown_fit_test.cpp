// Captions as the "qt" back-end shows them, in dialogs that a classic resource designer laid out
// tightly (tests/fixtures/rc/classic: each label and check box as wide as its caption measured on
// the desktop the dialogs were designed for, with a dialog unit or none to spare). A caption that
// fits there shows whole here. The share of captions cut as shown is written to the build tree
// (shown-fit.txt).
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kesh/rc/script.h"
#include "qt_fixture.h"

namespace kesh::testing {
namespace {

namespace fs = std::filesystem;

bool captioned_type(const std::string& type) {
  return type == "Label" || type == "Checkbox" || type == "Radiobutton" || type == "Pushbutton" ||
         type == "Groupbox";
}

class ShownFit : public QtTest {};

TEST_F(ShownFit, CaptionsOfTightlyDesignedDialogsShowWhole) {
  int32_t captioned = 0, cut = 0;
  std::ostringstream report;
  for (const auto& entry : fs::directory_iterator(IDE_FIXTURES "/rc/classic")) {
    const std::string path = entry.path().string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rc::Script script;
    ASSERT_EQ(rc::parse_script(text.str(), path, script).message, "") << path;
    for (const rc::Entry& e : script.entries) {
      if (e.kind != rc::Kind::Dialog) continue;
      model().set_reader({});
      int32_t extra = 0, result = 0;
      char message[1024] = {};
      ASSERT_EQ(0, Load(0, e.name.c_str(), path.c_str(), 0, &extra, nullptr, message, sizeof message)) << message;
      ASSERT_EQ(0, Show(0, e.name.c_str(), "", 0, &extra, 0, &result));
      settle();
      Window* w = driver.window(e.name);
      ASSERT_NE(nullptr, w);
      for (const Object& o : w->controls) {
        if (o.caption.empty() || !captioned_type(o.type)) continue;
        ++captioned;
        qt::View* v = view(e.name).view(o.id);
        ASSERT_NE(nullptr, v) << o.name;
        if (qt::caption_shows_whole(v->widget())) continue;
        ++cut;
        report << e.name << "." << o.name << " " << o.type << " \"" << o.caption << "\" in " << o.position.width
               << "x" << o.position.height << "\n";
      }
      Unload(e.name.c_str());
    }
  }
  std::ofstream(IDE_BUILD_DIR "/shown-fit.txt") << "captions cut as shown: " << cut << " of " << captioned << "\n"
                                                << report.str();
  RecordProperty("captions_cut", std::to_string(cut) + " of " + std::to_string(captioned));
  EXPECT_GT(captioned, 80);
  EXPECT_EQ(0, cut) << report.str();
}

}  // namespace
}  // namespace kesh::testing
