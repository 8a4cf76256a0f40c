// Escape and Enter in modal windows, by a person's own keys: in the option windows (Tools -
// Options - Paths and General) Enter keeps what the person typed and Escape drops it; the example
// browser draws the selected example's picture, goes with Escape and opens the selected example
// with Enter or a double click (the example's folder and its main file joined by a backslash, as
// the browser names it); the window tester (Tools - Test Dialog) opens the tested window's menu
// at a click on its title and ends with Escape or Enter, also while the person types in the
// tested window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/designer_scripts.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/value.h"

// Qt's headers after the run-time's, whose names its macros would meet, and before X's, whose
// macros would meet Qt's names.
#include <QColor>
#include <QImage>

#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Printed;
using test::Seen;
using test::XInput;

// The colour of the first example's picture, which no window of the browser shows otherwise.
constexpr uint32_t PICTURE = 0x2080C0;

// A tested dialog with an edit, a default OK button, a Cancel button and a menu.
const char* const kForms =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=200 150 160 80\n    CAPTION=\"Probe\"\n"
    "    MENU=probemenu\n"
    "    CONTROL\n    BEGIN\n        NAME=edit1\n        TYPEOF=Edit\n        POSITION=8 8 120 12\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idok\n        TYPEOF=Pushbutton\n        POSITION=8 50 50 14\n"
    "        CAPTION=\"OK\"\n        DEFAULT=1\n    END\n"
    "    CONTROL\n    BEGIN\n        NAME=idcancel\n        TYPEOF=Pushbutton\n        POSITION=64 50 50 14\n"
    "        CAPTION=\"Cancel\"\n    END\nEND\n"
    "probemenu MENU\nBEGIN\n    NAME=probemenu\n    POSITION=0\n"
    "    MENUITEM\n    BEGIN\n        NAME=mnufile\n        CAPTION=\"&File\"\n        POSITION=1\n    END\n"
    "    MENUITEM\n    BEGIN\n        NAME=file_open\n        CAPTION=\"&Open\"\n        POSITION=2\n    END\nEND\n";

// The window should have gone after the key; one that stayed is closed with its frame's close
// button (Alt+F4), so that the rows after it start from the main window.
void gone_after(Person& p, const std::string& window, const std::string& chord) {
  if (p.x.wait_role_gone(window)) return;
  ADD_FAILURE() << window << " stayed after " << chord;
  p.key(p.window(window), "alt+F4");
  EXPECT_TRUE(p.x.wait_role_gone(window));
}

// Types into an edit of a shown window over what it holds, then presses a key there.
std::function<void(Person&)> type_then(std::string window, std::string edit, std::string text, std::string chord) {
  return [=](Person& p) {
    const Window w = p.window(window);
    p.click(w, window, edit);
    p.key(w, "ctrl+a");
    EXPECT_TRUE(p.x.type(text)) << text;
    p.key(w, chord);
    gone_after(p, window, chord);
  };
}

std::function<void(Person&)> press(std::string window, std::string chord) {
  return [=](Person& p) {
    p.key(p.window(window), chord);
    gone_after(p, window, chord);
  };
}

// An example folder with its readme.txt (title, program flag, picture, files, further text) and
// its main file.
void example(const std::string& folder, const std::string& title, const std::string& main,
             const std::string& picture = "") {
  std::filesystem::create_directories(folder);
  rt::Value info = rt::Value::record({rt::Value::string(title, 32767), rt::Value::boolean(true),
                                      rt::Value::string(picture, 255), rt::Value::string(main + " *\n", 25500),
                                      rt::Value::string("", 32767)});
  ASSERT_TRUE(SYSTEM::SAVEFILE(folder + "/readme.txt", SYSTEM::FILE_XML, info));
  test::write_file(folder + "/" + main, "// " + title + "\n");
}

TEST(ModalWindowsByHand, EscapeAndEnter) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  const std::string rc = s.dir.file("Forms.rc");
  test::write_file(rc, kForms);
  with_tools(s.dir, s.ide);
  const std::string examples = s.dir.file("examples/");
  example(examples + "alpha", "Alpha", "alpha.cls", "alpha.bmp");
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(QColor::fromRgb(PICTURE));
  ASSERT_TRUE(picture.save(QString::fromStdString(examples + "alpha/alpha.bmp"), "BMP"));
  example(examples + "beta", "Beta", "beta.cls");
  const std::string ini = s.ide.ini();
  const std::string grid = PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "GridWidth");
  auto setting = [ini](const char* section, const char* key) { return PROFSTR::PROFILESTRGET(ini, section, key); };
  const std::string code_file = "print main\n";
  auto opened = [](std::string file) {
    return [=](const Seen& seen) { EXPECT_EQ(Printed::of(seen.printed, "main").caption("codelabel"), file); };
  };
  const std::vector<PersonRow> rows = {
      {"Escape in Tools - Options - Paths drops what was typed", "menu main tools_options_paths\nprint pathsoptionsdlg\n",
       type_then("pathsoptionsdlg", "edit4", "/nowhere/", "Escape"), "",
       [&](const Seen&) { EXPECT_NE(setting("PathsOptionsDlg", "Edit4"), "/nowhere/"); }},
      {"Enter in it keeps what was typed", "menu main tools_options_paths\nprint pathsoptionsdlg\n",
       type_then("pathsoptionsdlg", "edit4", examples, "Return"), "",
       [&](const Seen&) { EXPECT_EQ(setting("PathsOptionsDlg", "Edit4"), examples); }},
      {"Escape in Tools - Options - General drops what was typed", "menu main tools_options_gen\nprint genoptionsdlg\n",
       type_then("genoptionsdlg", "gridwidth", "5", "Escape"), "",
       [&](const Seen&) { EXPECT_EQ(setting("GenOptionsDlg", "GridWidth"), grid); }},
      {"Enter in it keeps what was typed", "menu main tools_options_gen\nprint genoptionsdlg\n",
       type_then("genoptionsdlg", "gridwidth", "12", "Return"), "",
       [&](const Seen&) { EXPECT_EQ(setting("GenOptionsDlg", "GridWidth"), "12"); }},
      {"Escape closes the example browser and opens nothing", "menu main file_open_examples\n",
       press("openexampledlg", "Escape"), code_file, opened("")},
      {"the example browser draws the selected example's picture", "menu main file_open_examples\n",
       [](Person& p) {
         const Window w = p.window("openexampledlg");
         std::optional<test::XRect> drawn;
         XInput::until([&] { return (drawn = p.x.find_colour(w, PICTURE)).has_value(); });
         EXPECT_TRUE(drawn) << "no pixel of the picture is shown";
         if (drawn) {
           EXPECT_EQ(drawn->width, 48);
           EXPECT_EQ(drawn->height, 32);
         }
         press("openexampledlg", "Escape")(p);
       },
       code_file, opened("")},
      {"Enter opens the selected example", "menu main file_open_examples\n", press("openexampledlg", "Return"),
       code_file, opened(examples + "alpha/alpha.cls")},
      {"a double click on an example opens it", "menu main file_open_examples\nprint openexampledlg\n",
       [](Person& p) {
         // The second example's icon, below the first one's in the list's first column.
         const Window w = p.window("openexampledlg");
         const auto [x, y] = p.middle(w, "openexampledlg", "iconlist1");
         const Printed printed = Printed::of(p.printed, "openexampledlg");
         const test::XRect list = printed.controls.at("iconlist1");
         p.x.double_click(w, x - list.width / 2 + 60, y - list.height / 2 + 30);
         gone_after(p, "openexampledlg", "a double click");
       },
       code_file, opened(examples + "beta/beta.cls")},
      {"a click on a menu title of the tested window opens its menu, whose command gives the hint",
       test_dialog(rc, "Probe") + "print testdlg\n",
       [](Person& p) {
         const Window w = p.window("testdlg");
         // The menu bar lies above the client area; its first title at its left.
         const int bar = p.x.geometry(w).height - Printed::of(p.printed, "testdlg").client.height;
         const std::vector<Window> before = p.x.popups();
         p.x.click(w, 14, bar / 2);
         Window menu = 0;
         XInput::until([&] {
           for (Window m : p.x.popups())
             if (std::find(before.begin(), before.end(), m) == before.end()) menu = m;
           return menu != 0;
         });
         EXPECT_NE(menu, 0u) << "no menu opened";
         if (menu != 0) p.answer_new([&] { p.x.click(menu, 24, 10); }, "Return");
         press("testdlg", "Escape")(p);
       },
       "", [](const Seen& seen) { EXPECT_TRUE(seen.has_box("This is a test window. Press Escape to close it.")); }},
      {"Escape ends the test", test_dialog(rc, "Probe"), press("testdlg", "Escape"), "",
       [](const Seen& seen) { EXPECT_FALSE(seen.has_box("This is a test window.")); }},
      {"Escape ends it while the person types in an edit", test_dialog(rc, "Probe") + "print testdlg\n",
       type_then("testdlg", "edit1", "abc", "Escape"), "",
       [](const Seen& seen) { EXPECT_FALSE(seen.has_box("This is a test window.")); }},
      {"Enter ends it", test_dialog(rc, "Probe") + "print testdlg\n", type_then("testdlg", "edit1", "abc", "Return"),
       "", [](const Seen& seen) { EXPECT_FALSE(seen.has_box("This is a test window.")); }},
  };
  s.run("", rows, kQuit);
}

}  // namespace
