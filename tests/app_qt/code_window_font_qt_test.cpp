// The Code window's font as a person meets it in the ide program on the "qt" back-end. The
// shipped settings give the window a fixed-pitch font, so that every character, blanks beside
// bold keywords included, takes the same room. A family chosen in the font chooser shows in the
// style picked before: choosing a family whose plain style is called "Book" does not turn the
// code italic. Pictures under build/code_window_font/.
#include <QImage>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "os/process.h"
#include "support/run_ide.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace {

using std::string;
namespace fs = std::filesystem;

const string SHOTS = IDE_BUILD_DIR "/code_window_font/";

// The settings file's value of `key` in `section`, empty when missing.
string ini_value(const string& ini, const string& section, const string& key) {
  const string text = test::read_file(ini);
  const std::size_t at = text.find("[" + section + "]");
  if (at == string::npos) return {};
  const std::size_t end = text.find("\n[", at);
  const std::size_t line = text.find("\n" + key + "=", at);
  if (line == string::npos || line > end) return {};
  const std::size_t value = line + key.size() + 2;
  string v = text.substr(value, text.find('\n', value) - value);
  while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.pop_back();
  return v;
}

// The rightmost dark pixel of each line of text in the picture, top to bottom.
std::vector<int> line_ends(const QImage& shot) {
  std::vector<int> ends;
  bool in_line = false;
  for (int y = 0; y < shot.height(); ++y) {
    int right = -1;
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 100) right = x;
    if (right < 0) {
      in_line = false;
      continue;
    }
    if (!in_line) ends.push_back(right);
    ends.back() = std::max(ends.back(), right);
    in_line = true;
  }
  return ends;
}

TEST(CodeWindowFontQt, TheShippedFontIsFixedPitch) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path());
  // Without the line numbers the text's lines are the only dark rows above the status line.
  string ini = test::read_file(ide.ini());
  ini.replace(ini.find("NumberBarOn=1"), 13, "NumberBarOn=0");
  test::write_file(ide.ini(), ini);
  const string file = dir.path() + "/fixed.cls";
  test::write_file(file, "iiiiiiiiiiM\nMMMMMMMMMMM\n");
  fs::create_directories(SHOTS);
  const string shot = SHOTS + "shipped.png";
  fs::remove(shot);
  const test::IdeRun r = ide.run("print sdiedit\nshot sdiedit " + shot + "\nmenu main file_exit\nanswer &Yes\n",
                                 {file}, {}, {}, 120000, "qt");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.box_text();
  EXPECT_NE(r.out.find("window sdiedit "), string::npos) << r.out;
  EXPECT_NE(r.out.find(" font=\"Courier New\" 10 "), string::npos) << r.out.substr(0, 400);
  const QImage picture = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  // Both lines end in an M after ten more characters: in a fixed-pitch font they end together.
  const std::vector<int> ends = line_ends(picture);
  ASSERT_GE(ends.size(), 2u);
  EXPECT_NEAR(ends[0], ends[1], 1) << "ten i take the room of ten M";
}

// Runs xdotool on the display with the arguments; what it printed.
string xdotool(const test::XDisplay& x, const string& folder, const std::vector<string>& args) {
  test::ScopedEnv d("DISPLAY", x.display.c_str());
  const string out_file = folder + "/xdotool.out";
  const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  os::SpawnOptions options;
  options.output = out;
  std::vector<string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  os::Child child;
  const bool ran = child.start(os::find_program("xdotool", {}), argv, options) == 0;
  ::close(out);
  if (ran) child.wait(-1);
  return test::read_file(out_file);
}

// A bounded wait for a condition that an outside program brings about.
template <typename Done>
bool wait_until(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The first window whose title holds `name`, as xdotool gives it ("" while there is none).
string window_named(const test::XDisplay& x, const string& folder, const string& name) {
  const string found = xdotool(x, folder, {"search", "--onlyvisible", "--name", name});
  return found.substr(0, found.find('\n'));
}

TEST(CodeWindowFontQt, AFamilyChosenByHandKeepsThePlainStyle) {
  test::TempDir dir;
  test::XDisplay x(dir.path(), true);
  if (!x.ready()) GTEST_SKIP() << x.failure;
  if (!fs::exists(os::find_program("xdotool", {}))) GTEST_SKIP() << "xdotool is not installed";
  test::IdeProgram ide(dir.path());
  const string file = dir.path() + "/shop.cls";
  test::write_file(file, "Quendrel class Shop\nend class\n");
  // The script opens the chooser and ends: from then on the person at the display acts.
  auto started = ide.start("menu main tools_options_fonts\n", {file}, {{"DISPLAY", x.display.c_str()}, {"QT_QPA_PLATFORM", nullptr}}, {}, "qt");
  string chooser;
  ASSERT_TRUE(wait_until([&] { return !(chooser = window_named(x, dir.path(), "Tools-Options-Fonts")).empty(); }))
      << test::IdeProgram::finish(*started, 0).err;
  xdotool(x, dir.path(), {"windowactivate", "--sync", chooser});
  // Typed letters find the family in the chooser's list; Enter takes the font.
  xdotool(x, dir.path(), {"type", "--delay", "40", "DejaVu Sans Mono"});
  xdotool(x, dir.path(), {"key", "Return"});
  ASSERT_TRUE(wait_until([&] { return window_named(x, dir.path(), "Tools-Options-Fonts").empty(); }));
  // Closing the Code window stores its font in the settings.
  const string code = window_named(x, dir.path(), "shop.cls");
  ASSERT_FALSE(code.empty());
  xdotool(x, dir.path(), {"windowactivate", "--sync", code});
  xdotool(x, dir.path(), {"key", "alt+F4"});
  const bool stored = wait_until([&] { return ini_value(ide.ini(), "Sdiedit", "_Fontname") == "DejaVu Sans Mono"; });
  const test::IdeRun r = test::IdeProgram::finish(*started, 0);
  ASSERT_TRUE(stored) << test::read_file(ide.ini()) << r.err;
  EXPECT_EQ(ini_value(ide.ini(), "Sdiedit", "_Fontitalic"), "0") << "the family's Book style, not its Oblique";
  EXPECT_EQ(ini_value(ide.ini(), "Sdiedit", "_Fontbold"), "0");
  EXPECT_EQ(ini_value(ide.ini(), "Sdiedit", "_Fontsize"), "10");
}

}  // namespace
