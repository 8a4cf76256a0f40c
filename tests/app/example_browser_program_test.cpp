// File - Open Examples in the ide program, as a user meets it: each example is listed by its
// folder's name with the folder pictures that lie beside the program ("open2.bmp" on every item,
// "open3.bmp" on the selected one), and the title of the selected example has room for more
// than one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/system.h"
#include "runtime/value.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An example folder with its readme.txt (title, program flag, picture, files, further text).
void example(const std::string& folder, const std::string& title, const std::string& files) {
  fs::create_directories(folder);
  rt::Value info = rt::Value::record({rt::Value::string(title, 32767), rt::Value::boolean(true),
                                      rt::Value::string("", 255), rt::Value::string(files, 25500),
                                      rt::Value::string("", 32767)});
  ASSERT_TRUE(SYSTEM::SAVEFILE(folder + "/readme.txt", SYSTEM::FILE_XML, info));
}

// The value of `key=value` or `key="value"` in the line of `control` in a printed window.
std::string field(const std::string& printed, const std::string& control, const std::string& key) {
  const size_t line = printed.find("control " + control + " ");
  if (line == std::string::npos) return "<no control " + control + ">";
  const size_t end = printed.find('\n', line);
  const size_t at = printed.find(" " + key + "=", line);
  if (at == std::string::npos || at > end) return "<no " + key + ">";
  size_t start = at + key.size() + 2;
  const bool quoted = printed[start] == '"';
  start += quoted ? 1 : 0;
  return printed.substr(start, printed.find_first_of(quoted ? "\"" : " \n", start) - start);
}

TEST(ExampleBrowser, ListsExamplesByNameWithTheirPicturesAndRoomForTheTitle) {
  test::TempDir dir;
  test::IdeProgram ide(dir.path() + "/ide");
  for (const char* picture : {"open2.bmp", "open3.bmp"})
    EXPECT_GT(fs::file_size(ide.bin() + picture), 0u) << picture << " beside the program";
  const std::string examples = dir.path() + "/examples/";
  const std::string title = "Orders and invoices: a program with a data source, two dialogs and a report";
  example(examples + "alpha", title, "alpha.rc\nalpha.cls *\n");
  example(examples + "beta", "Beta", "beta.cls\n");
  std::string ini = test::read_file(ide.ini());
  const size_t at = ini.find("\nEdit4=");
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, ini.find('\n', at + 1) - at, "\nEdit4=" + examples);
  test::write_file(ide.ini(), ini);

  const test::IdeRun run = ide.run(
      "menu main file_open_examples\nprint openexampledlg\nclick openexampledlg pushbutton1(3)\n"
      "menu main file_exit\nanswer &Yes\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
  const std::string marker(1, '\x02');
  EXPECT_EQ(field(run.out, "iconlist1", "items"), marker + "alpha" + marker + "|" + marker + "beta" + marker);
  const std::string pictures = field(run.out, "iconlist1", "pictures");
  EXPECT_EQ(pictures.find("0"), std::string::npos) << "every item has its picture: " << pictures;
  EXPECT_NE(pictures.find('|'), std::string::npos) << pictures;
  EXPECT_EQ(field(run.out, "label1", "caption"), title);
  // At the headless back-end's 13 pixels a line, the title label holds the title's lines.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(field(run.out, "label1", "position").c_str(), "%d %d %d %d", &x, &y, &w, &h), 4);
  const int letters = static_cast<int>(title.size()) * 6;
  EXPECT_GE(h / 13, (letters + w - 1) / w) << "a " << w << " x " << h << " title label";

  // As a person sees it in a real window (offscreen): a picture under the build tree.
  const std::string shot = IDE_BUILD_DIR "/app/example-browser.png";
  fs::create_directories(IDE_BUILD_DIR "/app");
  fs::remove(shot);
  const test::IdeRun seen = ide.run("menu main file_open_examples\nshot openexampledlg " + shot +
                                        "\nclick openexampledlg pushbutton1(3)\nmenu main file_exit\nanswer &Yes\n",
                                    {}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, 120000, "qt");
  EXPECT_EQ(seen.exit_code, 0) << seen.err << seen.box_text();
  EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 0) << shot;
}

}  // namespace
