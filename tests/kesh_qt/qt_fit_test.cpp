// How captions fit their controls in real windows: every dialog of every resource script the
// project has (its test fixtures and the environment's windows) is loaded on the "qt" back-end
// and each captioned control's caption is measured against the room the control gives it. The
// share of cut captions is written to the build tree (caption-fit.txt).
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QFontInfo>

#include "kesh/dialog_units.h"
#include "kesh/rc/script.h"
#include "qt_fixture.h"

namespace kesh::testing {
namespace {

namespace fs = std::filesystem;

// The room a control leaves its caption across: a button's bevel, a check or radio button's
// box and gap, a group box's frame on both sides.
int32_t room_for_caption(const Object& o, int32_t base_x) {
  if (o.type == "Pushbutton") return o.position.width - base_x;
  if (o.type == "Checkbox" || o.type == "Radiobutton") return o.position.width - 2 * base_x - 4;
  if (o.type == "Groupbox") return o.position.width - 2 * base_x;
  return o.position.width;
}

// Whether the caption's lines fit the control (a label wraps at blanks when it has room for more
// than one line).
bool caption_fits(const Object& o) {
  Backend& b = backend();
  const BaseUnits units = base_units_of(o.font);
  const int32_t room = room_for_caption(o, units.x);
  const int32_t line_height = b.measure(o.font, "X").height;
  int32_t lines = 0;
  for (const std::string& line : os::lines_as_is(strip_access_keys(o.caption) + "\n")) {
    std::string current;
    std::istringstream words(line);
    std::string word;
    ++lines;
    while (words >> word) {
      const std::string longer = current.empty() ? word : current + " " + word;
      if (b.measure(o.font, longer).width <= room) {
        current = longer;
        continue;
      }
      if (current.empty() || o.type != "Label") return false;  // one word wider than the room
      ++lines;
      current = word;
      if (b.measure(o.font, current).width > room) return false;
    }
  }
  return lines == 1 || lines * line_height <= o.position.height + 1;
}

std::vector<fs::path> resource_scripts() {
  std::vector<fs::path> out;
  for (const char* root : {IDE_FIXTURES, IDE_FIXTURES "/../../resources"})
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".rc") out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

class CaptionFit : public QtTest {};

TEST_F(CaptionFit, CaptionsOfEveryDialogFitTheirControls) {
  int32_t captioned = 0, cut = 0;
  std::ostringstream report;
  for (const fs::path& path : resource_scripts()) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rc::Script script;
    if (!rc::parse_script(text.str(), path.string(), script).message.empty()) continue;
    for (const rc::Entry& e : script.entries) {
      if (e.kind != rc::Kind::Dialog) continue;
      model().set_reader({});
      int32_t extra = 0;
      char message[1024] = {};
      if (Load(0, e.name.c_str(), path.c_str(), 0, &extra, nullptr, message, sizeof message) != 0) continue;
      Window* w = driver.window(e.name);
      ASSERT_NE(nullptr, w) << e.name;
      for (const Object& o : w->controls) {
        if (o.caption.empty() || !o.visible || o.has_own_text() || o.is_list()) continue;
        ++captioned;
        if (caption_fits(o)) continue;
        ++cut;
        report << path.filename().string() << " " << e.name << "." << o.name << " \"" << o.caption
               << "\" in " << o.position.width << "x" << o.position.height << "\n";
      }
      Unload(e.name.c_str());
    }
  }
  const BaseUnits units = base_units_of(default_font());
  std::ofstream(IDE_BUILD_DIR "/caption-fit.txt")
      << "font " << qt::qfont(default_font()).family().toStdString() << " "
      << QFontInfo(qt::qfont(default_font())).family().toStdString() << ", letters "
      << backend().measure(default_font(), AVERAGE_WIDTH_TEXT).width << " wide; base units " << units.x << "x" << units.y << "; captions cut: " << cut << " of " << captioned << "\n"
      << report.str();
  RecordProperty("captions_cut", std::to_string(cut) + " of " + std::to_string(captioned));
  EXPECT_GT(captioned, 20);
  EXPECT_EQ(0, cut) << report.str();
}

}  // namespace
}  // namespace kesh::testing
